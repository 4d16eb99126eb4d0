#include "app/DeviceLanguage.h"

#include <cctype>
#include <vector>

#include "platform/DeviceLocale.h"

namespace {
std::optional<DeviceLanguage> g_override;

struct LanguageCode {
    const char* code;  ///< ISO 639-1
    DeviceLanguage language;
};

constexpr LanguageCode kLanguageCodes[] = {
    {"en", DeviceLanguage::English},   {"zh", DeviceLanguage::Chinese},
    {"fr", DeviceLanguage::French},    {"it", DeviceLanguage::Italian},
    {"de", DeviceLanguage::German},    {"es", DeviceLanguage::Spanish},
    {"nl", DeviceLanguage::Dutch},     {"ru", DeviceLanguage::Russian},
    {"ko", DeviceLanguage::Korean},    {"ja", DeviceLanguage::Japanese},
    {"hu", DeviceLanguage::Hungarian}, {"pt", DeviceLanguage::Portuguese},
    {"ar", DeviceLanguage::Arabic},    {"nb", DeviceLanguage::Norwegian},
    {"no", DeviceLanguage::Norwegian}, {"nn", DeviceLanguage::Norwegian},
    {"pl", DeviceLanguage::Polish},    {"tr", DeviceLanguage::Turkish},
    {"uk", DeviceLanguage::Ukrainian}, {"ro", DeviceLanguage::Romanian},
    {"bg", DeviceLanguage::Bulgarian},
};

}  // namespace

DeviceLanguage languageOfLocale(const std::string& locale) {
    // The language is what stands before the territory, codeset or modifier.
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.empty() || code == "c" || code == "posix") return DeviceLanguage::English;
    for (const LanguageCode& entry : kLanguageCodes)
        if (code == entry.code) return entry.language;
    return DeviceLanguage::Other;
}

DeviceLanguage getCurrentLanguage() {
    if (g_override) return *g_override;
    // The device's language is its most preferred one.
    const std::vector<std::string> locales = bw::preferredLocales();
    return languageOfLocale(locales.empty() ? std::string() : locales.front());
}

void setDeviceLanguage(std::optional<DeviceLanguage> language) {
    g_override = language;
}
