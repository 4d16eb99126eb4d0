#pragma once
// The languages the user has chosen for the device, as the platform reports them: its backend
// (platform/sdl/SdlLocale.h: SDL's preferred locales, which read the phone's settings on Android
// and the locale environment on Linux) is installed by the platform's start-up.

#include <functional>
#include <string>
#include <vector>

namespace bw {

/// Where the preferred locales come from: most preferred first, each "language" or
/// "language_COUNTRY" ("fr_FR", "de").
using LocaleSource = std::function<std::vector<std::string>()>;

/// Installs the platform's source; nullptr takes it away (then none is known).
void setLocaleSource(LocaleSource source);
/// The preferred locales, most preferred first; empty when no source is installed or it knows
/// none.
std::vector<std::string> preferredLocales();

}  // namespace bw
