// Locale tags and language names to the engine's language names: every language of the
// system-language list, with Chinese told apart by script or region.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/device.h"

namespace engine {
namespace {

struct LanguageCode {
    const char* code;  // ISO 639-1 (and the older codes some systems still use)
    const char* name;
};

// In the order of the system-language values; Chinese is decided apart.
constexpr LanguageCode kLanguageCodes[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},
    {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},   {"fo", "Faroese"},
    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},     {"el", "Greek"},
    {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
    {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},
    {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"nb", "Norwegian"},
    {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},    {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"},
    {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
    {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
};

// Every name of the system-language list, so a name given in full is taken as it is.
constexpr const char* kLanguageNames[] = {
    "Afrikaans", "Arabic",     "Basque",    "Belarusian", "Bulgarian",  "Catalan",       "Chinese",
    "Czech",     "Danish",     "Dutch",     "English",    "Estonian",   "Faroese",       "Finnish",
    "French",    "German",     "Greek",     "Hebrew",     "Hungarian",  "Icelandic",     "Indonesian",
    "Italian",   "Japanese",   "Korean",    "Latvian",    "Lithuanian", "Norwegian",     "Polish",
    "Portuguese", "Romanian",  "Russian",   "SerboCroatian", "Slovak",  "Slovenian",     "Spanish",
    "Swedish",   "Thai",       "Turkish",   "Ukrainian",  "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Unknown",
};

std::string LangLower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Chinese by the tag's script (Hans, Hant) or, without one, its region.
std::string ChineseVariant(const std::string& rest) {
    // `rest` is what follows the language code, lower case: "_cn.utf-8", "-hant-tw", "".
    std::string parts;
    for (char c : rest) parts += (c == '_' || c == '-' || c == '.' || c == '@') ? ' ' : c;
    parts = " " + parts + " ";
    if (parts.find(" hans ") != std::string::npos) return "ChineseSimplified";
    if (parts.find(" hant ") != std::string::npos) return "ChineseTraditional";
    for (const char* region : {" cn ", " sg ", " my "})
        if (parts.find(region) != std::string::npos) return "ChineseSimplified";
    for (const char* region : {" tw ", " hk ", " mo "})
        if (parts.find(region) != std::string::npos) return "ChineseTraditional";
    return "Chinese";
}

}  // namespace

bool Device::IsNeutralLocale(const std::string& tag) {
    std::string t = LangLower(tag);
    return t == "c" || t == "posix" || t.rfind("c.", 0) == 0;
}

std::string Device::LanguageNameFromTag(const std::string& tag) {
    std::string t = LangLower(tag);
    for (const char* name : kLanguageNames)
        if (t == LangLower(name)) return name;
    // The language code runs to the first separator: ll, ll_RR, ll-Scrp-RR, ll_RR.charset@modifier.
    size_t end = t.find_first_of("_-.@");
    std::string code = t.substr(0, end);
    std::string rest = end == std::string::npos ? "" : t.substr(end);
    if (code == "zh") return ChineseVariant(rest);
    for (const LanguageCode& l : kLanguageCodes)
        if (code == l.code) return l.name;
    return "Unknown";
}

}  // namespace engine
