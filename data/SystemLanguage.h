// The platform's system-language values; their names are also the text columns of every
// localized table.
#pragma once

#include <array>
#include <string>

enum class SystemLanguage {
    Afrikaans = 0,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown
};

constexpr int kSystemLanguageCount = static_cast<int>(SystemLanguage::Unknown) + 1;

// "English" for SystemLanguage::English, and so on.
const std::string& LanguageName(SystemLanguage language);
// The language of that exact name; Unknown for any other text.
SystemLanguage LanguageFromName(const std::string& name);
