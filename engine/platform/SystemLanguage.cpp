/*
 * Translates between locale strings, enumerator names and SystemLanguage by linear search through
 * two constant tables. A locale is cut at its first separator and the lowercased language part is
 * looked up in kCodes; only Chinese goes on to examine what follows. Names are matched through
 * kNames in both directions.
 */
#include "engine/platform/SystemLanguage.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace Engine {
namespace {

// The array size must equal the number of rows. A row short would be filled with Unknown and an
// empty name, and SystemLanguageFromName would then accept an empty string.
constexpr std::array<std::pair<SystemLanguage, std::string_view>, 21> kNames{{
    {SystemLanguage::Unknown, "Unknown"},
    {SystemLanguage::English, "English"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::Japanese, "Japanese"},
    {SystemLanguage::Korean, "Korean"},
    {SystemLanguage::Chinese, "Chinese"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    {SystemLanguage::Arabic, "Arabic"},
    {SystemLanguage::Turkish, "Turkish"},
    {SystemLanguage::Dutch, "Dutch"},
    {SystemLanguage::Polish, "Polish"},
    {SystemLanguage::Ukrainian, "Ukrainian"},
    {SystemLanguage::Indonesian, "Indonesian"},
    {SystemLanguage::Thai, "Thai"},
    {SystemLanguage::Vietnamese, "Vietnamese"},
}};

// Keys must be lowercase, since the code is lowered before the comparison. Indonesian has two rows
// because "in" is the older code for "id".
constexpr std::array<std::pair<std::string_view, SystemLanguage>, 19> kCodes{{
    {"en", SystemLanguage::English},    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
    {"es", SystemLanguage::Spanish},    {"it", SystemLanguage::Italian},    {"pt", SystemLanguage::Portuguese},
    {"ru", SystemLanguage::Russian},    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
    {"ar", SystemLanguage::Arabic},     {"tr", SystemLanguage::Turkish},    {"nl", SystemLanguage::Dutch},
    {"pl", SystemLanguage::Polish},     {"uk", SystemLanguage::Ukrainian},  {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"th", SystemLanguage::Thai},       {"vi", SystemLanguage::Vietnamese},
    {"zh", SystemLanguage::Chinese},
}};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast is needed because std::tolower is undefined for negative values other than EOF,
    // which a plain char may hold.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Chinese is told apart by script ("zh_Hant") or, failing that, by region.
SystemLanguage ChineseVariant(std::string_view rest) {
    std::string r = Lower(rest);
    // Script is tested before region, so "Hans-HK" is Simplified although HK alone means
    // Traditional.
    if (r.find("hant") != std::string::npos) return SystemLanguage::ChineseTraditional;
    if (r.find("hans") != std::string::npos) return SystemLanguage::ChineseSimplified;
    // Only the first two characters count, so "TW.UTF-8" still matches "tw".
    for (std::string_view region : {"tw", "hk", "mo"})
        if (r.substr(0, 2) == region) return SystemLanguage::ChineseTraditional;
    for (std::string_view region : {"cn", "sg"})
        if (r.substr(0, 2) == region) return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
}

}  // namespace

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; "-" as in BCP 47 tags ("pt-BR") is accepted too
    size_t end = locale.find_first_of("_-.@");
    // Without a separator, end is npos and substr takes the whole string. "C.UTF-8" is cut to "c"
    // and so reads as English.
    std::string code = Lower(locale.substr(0, end));
    if (code == "c" || code == "posix") return SystemLanguage::English;
    for (auto& [c, language] : kCodes) {
        if (c != code) continue;
        if (language != SystemLanguage::Chinese) return language;
        // The npos test must come first, as the others index the string. A codeset or modifier
        // says nothing about the region, so "zh.UTF-8" stays plain Chinese.
        if (end == std::string_view::npos || locale[end] == '.' || locale[end] == '@') return SystemLanguage::Chinese;
        return ChineseVariant(locale.substr(end + 1));
    }
    return SystemLanguage::Unknown;
}

std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
    std::string lower = Lower(name);
    // "Unknown" is in the table too, so that name gives SystemLanguage::Unknown and not nullopt.
    for (auto& [language, n] : kNames)
        if (Lower(n) == lower) return language;
    return std::nullopt;
}

std::string_view ToString(SystemLanguage language) {
    // The view points at a string literal, so it stays valid for the whole run.
    for (auto& [l, n] : kNames)
        if (l == language) return n;
    return "Unknown";
}

}  // namespace Engine
