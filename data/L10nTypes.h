// The localized tables: one text column per language after `id`, read through the localization
// service's own database manager.
#pragma once

#include <array>
#include <string>

#include "data/DataType.h"
#include "data/SystemLanguage.h"

namespace L10nTypes {

// A row of a localized table: the text in every language, indexed by the language's value.
struct LocalizedType : DataType {
    std::array<std::string, kSystemLanguageCount> texts;
    const std::string& Text(SystemLanguage language) const { return texts[static_cast<size_t>(language)]; }
};

// The interface texts, looked up by `key`.
struct Generic : LocalizedType {
    std::string key;
};

struct cars : LocalizedType {};
struct car_colors : LocalizedType {};
struct driver_name : LocalizedType {};
struct driver_phrase : LocalizedType {};
struct Fines : LocalizedType {};
struct Ranks : LocalizedType {};
struct police_cars : LocalizedType {};
struct scene_matching : LocalizedType {};
struct crossroads_name : LocalizedType {};
struct crimes : LocalizedType {};
struct cargo_name : LocalizedType {};
struct Countries : LocalizedType {};

}  // namespace L10nTypes
