#pragma once
// The language the device is set to, as the platform reports it. On the desktop it comes from
// the locale environment (LC_ALL, then LC_MESSAGES, then LANG: "ar_EG.UTF-8" is Arabic); tests
// and the host glue may set it instead.

#include <optional>
#include <string>

enum class DeviceLanguage {
    English,
    Chinese,
    French,
    Italian,
    German,
    Spanish,
    Dutch,
    Russian,
    Korean,
    Japanese,
    Hungarian,
    Portuguese,
    Arabic,
    Norwegian,
    Polish,
    Turkish,
    Ukrainian,
    Romanian,
    Bulgarian,
    Other,
};

/// The device's language: the one set by setDeviceLanguage, else the locale environment's.
DeviceLanguage getCurrentLanguage();
/// Fixes the answer of getCurrentLanguage (std::nullopt: read the environment again).
void setDeviceLanguage(std::optional<DeviceLanguage> language);
/// The language of a locale name such as "ar_EG.UTF-8", "de", "pt_BR@euro"; English for "", "C"
/// and "POSIX"; Other for a language without an entry.
DeviceLanguage languageOfLocale(const std::string& locale);
