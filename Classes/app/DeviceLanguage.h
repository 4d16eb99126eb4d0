#pragma once
// The language the device is set to, as the platform reports it: the first of its preferred
// locales (platform/DeviceLocale.h; on the phone its settings, on the desktop the locale
// environment, both through SDL: "ar_EG" is Arabic); English when none is known. Tests may set
// it instead.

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

/// The device's language: the one set by setDeviceLanguage, else the platform's first
/// preferred locale's.
DeviceLanguage getCurrentLanguage();
/// Fixes the answer of getCurrentLanguage (std::nullopt: ask the platform again).
void setDeviceLanguage(std::optional<DeviceLanguage> language);
/// The language of a locale name such as "ar_EG.UTF-8", "de", "pt_BR@euro"; English for "", "C"
/// and "POSIX"; Other for a language without an entry.
DeviceLanguage languageOfLocale(const std::string& locale);
