// The localization service: language choice, cached text lookups.
#include "data/LocalizationManager.h"

#include <algorithm>

#include "platform/device.h"
#include "platform/json.h"
#include "platform/random.h"
#include "platform/reflection.h"

namespace {
// Chooses the text language, finds texts in the localized tables and caches them. ChooseLanguage
// sets `localizationLanguage`, the column name that the lookups search for, and Data supplies the
// manager that reads the rows. A missing manager, row or language column ends in a
// LocalizationManagerException rather than an empty text. The hub lookup sits in a function-local
// static, so it is constructed on first use, even if SetHubLookup runs during static
// initialization.
LocalizationManager::HubLookup& Lookup() {
    static LocalizationManager::HubLookup lookup;
    return lookup;
}
}  // namespace

void LocalizationManager::SetHubLookup(HubLookup lookup) {
    Lookup() = std::move(lookup);
}
// Null until SetHubLookup has been given a function, so callers must check the result.
LocalizationManager* LocalizationManager::FromHub() {
    return Lookup() ? Lookup()() : nullptr;
}

void LocalizationManager::ChooseLanguage() {
    syslang = LanguageFromName(engine::Device::Language());
    systemLanguage = LanguageName(syslang);
    // The cache keys do not include the language, so old entries would return texts in the
    // previous language.
    localeText.clear();
    genericKeyText.clear();

    SystemLanguage chosen = defaultLanguage;
    if (!useDefaultLanguage) {
        chosen = syslang;
        // Only the first match applies and substitutions do not chain: with A to B and B to C
        // listed, A becomes B.
        for (const LangSubstitute& substitute : invalidLanguages) {
            if (substitute.invalidLanguage == chosen) {
                chosen = substitute.validLanguage;
                break;
            }
        }
        // Checked after the substitution, so it is the replacement that must be supported. The
        // default language is not checked against the list.
        if (std::find(supportedLanguages.begin(), supportedLanguages.end(), chosen) ==
            supportedLanguages.end())
            chosen = defaultLanguage;
    }
    loclang = chosen;
    localizationLanguage = LanguageName(chosen);
}

DataManager& LocalizationManager::Data() {
    // The manager of the localized texts on this object (the one of group L10nTypes when the
    // object holds several).
    if (!dataManager_ && gameObject()) {
        // The first manager found is taken provisionally, and one of the right group replaces it
        // if it comes later.
        for (DataManager* manager : gameObject()->GetComponents<DataManager>())
            if (!dataManager_ || manager->dataTypesNamespace == "L10nTypes") dataManager_.Reset(manager);
    }
    if (!dataManager_) throw LocalizationManagerException("No database manager for the localized texts");
    return *dataManager_;
}

// Null means not cached, which differs from a cached empty text. The pointer leads into
// `localeText`, so it must not be kept across ChooseLanguage, which clears that cache.
const std::string* LocalizationManager::CachedText(const std::string& table, int id) const {
    auto t = localeText.find(table);
    if (t == localeText.end()) return nullptr;
    auto row = t->second.find(id);
    return row == t->second.end() ? nullptr : &row->second;
}

const std::string& LocalizationManager::Remember(const std::string& table, int id, std::string text) {
    return localeText[table][id] = std::move(text);
}

// `row` must be a record of the kind that `type` describes, because the column's getter reads from
// it.
std::string LocalizationManager::LanguageText(const data::RecordTypeInfo& type, const DataType& row) const {
    const data::ColumnInfo* column = type.FindColumn(localizationLanguage);
    if (!column)
        throw LocalizationManagerException("No localization for " + localizationLanguage + " in " +
                                           type.name + "!");
    return data::SqlToText(column->get(row));
}

std::shared_ptr<DataType> LocalizationManager::PickRandom(
    const data::RecordTypeInfo& type, const std::vector<std::shared_ptr<DataType>>& rows) {
    if (rows.empty()) throw LocalizationManagerException("No rows in table " + type.name);
    // The upper bound has to be exclusive: three rows need an index from 0 to 2. The check above
    // keeps an empty table from reaching this point.
    return rows[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(rows.size())))];
}

// Scans the Generic rows until the first one with this key, then caches its text, so later calls
// skip the scan. Failures are not cached and throw again on each call.
std::string LocalizationManager::GetText(const std::string& key) {
    if (auto cached = genericKeyText.find(key); cached != genericKeyText.end()) return cached->second;
    const data::RecordTypeInfo& type = data::RecordTypes::Of<L10nTypes::Generic>();
    for (const auto& row : Data().GetTableData<L10nTypes::Generic>()) {
        if (row->key != key) continue;
        const data::ColumnInfo* column = type.FindColumn(localizationLanguage);
        if (!column)
            throw LocalizationManagerException("No localization for " + localizationLanguage +
                                               " in Generic!");
        return genericKeyText[key] = data::SqlToText(column->get(*row));
    }
    throw LocalizationManagerException("No Generic row with key '" + key + "'!");
}

std::vector<std::string> LocalizationManager::ToArray(const std::string& text) {
    // With exceptions turned off, bad JSON gives a discarded value, which is then reported by the
    // same exception as a lone number or string.
    engine::json parsed = engine::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_structured())
        throw LocalizationManagerException("Failed to generate an array of strings.");
    std::vector<std::string> out;
    // An object is accepted too and yields its values without the keys. Elements that are not
    // strings become their JSON text: ["a", 5] gives "a" and "5".
    for (const auto& element : parsed)
        out.push_back(element.is_string() ? element.get<std::string>() : element.dump());
    return out;
}

// The bool only selects the overload that returns a list; its value is not read.
std::vector<std::string> LocalizationManager::GetText(int id, bool) {
    return ToArray(GetText(id));
}
std::vector<std::string> LocalizationManager::GetText(const std::string& key, bool) {
    return ToArray(GetText(key));
}

// ChooseLanguage uses just the two language fields; `name` has no effect on the choice.
RW_STRUCT(LangSubstitute) {
    r.Field("name", &LangSubstitute::name)
        .Field("invalidLanguage", &LangSubstitute::invalidLanguage)
        .Field("validLanguage", &LangSubstitute::validLanguage);
}

RW_COMPONENT(LocalizationManager) {
    r.Base<L10nServiceBase>()
        .Field("defaultLanguage", &LocalizationManager::defaultLanguage)
        .Field("useDefaultLanguage", &LocalizationManager::useDefaultLanguage)
        .Field("supportedLanguages", &LocalizationManager::supportedLanguages)
        .Field("invalidLanguages", &LocalizationManager::invalidLanguages)
        .Field("syslang", &LocalizationManager::syslang)
        .Field("systemLanguage", &LocalizationManager::systemLanguage)
        .Field("loclang", &LocalizationManager::loclang)
        .Field("localizationLanguage", &LocalizationManager::localizationLanguage)
        .Operation("GetText", 1, [](LocalizationManager& l, const std::vector<engine::json>& args) {
            // A number selects the lookup by id and anything else is read as a string key, so the
            // id 7 and the key "7" are different requests.
            const engine::json& a = args.at(0);
            return engine::json(a.is_number() ? l.GetText(a.get<int>()) : l.GetText(a.get<std::string>()));
        });
}
