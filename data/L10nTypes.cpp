// Registers the localized record types, in their order of definition.
#include "data/L10nTypes.h"

#include "data/RecordTypes.h"

namespace data {
// Gives the localized record types one text column per language. The loop runs from 0 to
// kSystemLanguageCount - 1, and each column reads and writes the entry of `texts` with that same
// number, so a language's value, name and slot must stay in step. The registrations below all call
// this helper, and only Generic adds a further column.
template <class T>
void AddLanguageColumns(Record<T>& record) {
    for (int i = 0; i < kSystemLanguageCount; ++i) {
        // Captured by value in both accessors, since they are called after this loop has ended.
        auto index = static_cast<size_t>(i);
        record.Column(
            LanguageName(static_cast<SystemLanguage>(i)), ColumnType::Varchar,
            [index](const T& row) { return SqlValue(row.texts[index]); },
            [index](T& row, const SqlValue& v) { row.texts[index] = SqlToText(v); });
    }
}
}  // namespace data

using namespace L10nTypes;

RW_RECORD(L10nTypes, Generic) {
    data::AddLanguageColumns(r);
    r.Column("key", &Generic::key);
}

RW_RECORD(L10nTypes, cars) {
    data::AddLanguageColumns(r);
}
RW_RECORD(L10nTypes, car_colors) {
    data::AddLanguageColumns(r);
}
RW_RECORD(L10nTypes, driver_name) {
    data::AddLanguageColumns(r);
}
RW_RECORD(L10nTypes, driver_phrase) {
    data::AddLanguageColumns(r);
}
RW_RECORD(L10nTypes, Fines) {
    data::AddLanguageColumns(r);
}
RW_RECORD(L10nTypes, Ranks) {
    data::AddLanguageColumns(r);
}
RW_RECORD(L10nTypes, police_cars) {
    data::AddLanguageColumns(r);
}
RW_RECORD(L10nTypes, scene_matching) {
    data::AddLanguageColumns(r);
}
RW_RECORD(L10nTypes, crossroads_name) {
    data::AddLanguageColumns(r);
}
RW_RECORD(L10nTypes, crimes) {
    data::AddLanguageColumns(r);
}
RW_RECORD(L10nTypes, cargo_name) {
    data::AddLanguageColumns(r);
}
RW_RECORD(L10nTypes, Countries) {
    data::AddLanguageColumns(r);
}
