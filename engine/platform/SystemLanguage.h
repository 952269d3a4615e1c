#pragma once
#include <optional>
#include <string_view>

namespace Engine {

// The language of the device's user interface.
enum class SystemLanguage {
    Unknown,
    English,
    French,
    German,
    Spanish,
    Italian,
    Portuguese,
    Russian,
    Japanese,
    Korean,
    Chinese,  // Chinese without a script or region
    ChineseSimplified,
    ChineseTraditional,
    Arabic,
    Turkish,
    Dutch,
    Polish,
    Ukrainian,
    Indonesian,
    Thai,
    Vietnamese,
};

// The language of a POSIX locale name such as "fr_FR.UTF-8", "pt_BR", "zh_TW" or "de".
// "C" and "POSIX" are English (their messages are); anything unrecognised is Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The enumerator's name ("French"); ignores case. Empty when the name is not a language.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);

std::string_view ToString(SystemLanguage language);

}  // namespace Engine
