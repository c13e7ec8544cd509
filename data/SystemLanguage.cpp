// Names of the system-language values.
#include "data/SystemLanguage.h"

namespace {
// Translates between language values and their names through one table, where the position of a
// name is the numeric value of its language. LanguageName indexes the table and LanguageFromName
// searches it, so the strings must stay in the order of the enum; moving one alone would pair
// values with the wrong names. The spelling matters as well: LocalizationManager passes its
// current language name to FindColumn, so a changed string would select a different database
// column.
const std::array<std::string, kSystemLanguageCount>& Names() {
    static const std::array<std::string, kSystemLanguageCount> names = {"Afrikaans",
                                                                        "Arabic",
                                                                        "Basque",
                                                                        "Belarusian",
                                                                        "Bulgarian",
                                                                        "Catalan",
                                                                        "Chinese",
                                                                        "Czech",
                                                                        "Danish",
                                                                        "Dutch",
                                                                        "English",
                                                                        "Estonian",
                                                                        "Faroese",
                                                                        "Finnish",
                                                                        "French",
                                                                        "German",
                                                                        "Greek",
                                                                        "Hebrew",
                                                                        "Hungarian",
                                                                        "Icelandic",
                                                                        "Indonesian",
                                                                        "Italian",
                                                                        "Japanese",
                                                                        "Korean",
                                                                        "Latvian",
                                                                        "Lithuanian",
                                                                        "Norwegian",
                                                                        "Polish",
                                                                        "Portuguese",
                                                                        "Romanian",
                                                                        "Russian",
                                                                        "SerboCroatian",
                                                                        "Slovak",
                                                                        "Slovenian",
                                                                        "Spanish",
                                                                        "Swedish",
                                                                        "Thai",
                                                                        "Turkish",
                                                                        "Ukrainian",
                                                                        "Vietnamese",
                                                                        "ChineseSimplified",
                                                                        "ChineseTraditional",
                                                                        "Unknown"};
    // The static array lives until the program ends, which lets LanguageName hand out references
    // instead of copies. Its size comes from kSystemLanguageCount: extra strings would not
    // compile, but missing ones would silently leave empty names at the end.
    return names;
}
}  // namespace

const std::string& LanguageName(SystemLanguage language) {
    int index = static_cast<int>(language);
    // The array access below checks no bounds, so a value cast from a stray integer, such as -1 or
    // kSystemLanguageCount itself, is turned into Unknown first.
    if (index < 0 || index >= kSystemLanguageCount) index = static_cast<int>(SystemLanguage::Unknown);
    return Names()[static_cast<size_t>(index)];
}

SystemLanguage LanguageFromName(const std::string& name) {
    const auto& names = Names();
    // The match is exact and case-sensitive, and the position found becomes the enum value:
    // "English" is at position 10 and gives the language with value 10, while "english" matches
    // nothing.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<SystemLanguage>(i);
    // A name outside the table gives the same answer as the name "Unknown", so callers cannot tell
    // the two apart.
    return SystemLanguage::Unknown;
}
