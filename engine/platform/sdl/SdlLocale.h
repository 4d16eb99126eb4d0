#pragma once
// The device's preferred locales through SDL (SDL_GetPreferredLocales): on Android the
// languages of the phone's settings; on Linux the locale environment, where SDL reads LANG and
// then LANGUAGE, so LC_ALL and then LC_MESSAGES, which POSIX puts before LANG for a program's
// messages, are put before SDL's list here. SDL_HINT_PREFERRED_LOCALES stands over all of them.

#include <string>
#include <vector>

namespace bw {

/// Most preferred first, "language" or "language_COUNTRY" ("fr_FR", "de"); a LocaleSource
/// (DeviceLocale.h).
std::vector<std::string> sdlPreferredLocales();

}  // namespace bw
