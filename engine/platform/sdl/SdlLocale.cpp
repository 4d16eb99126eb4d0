#include "platform/sdl/SdlLocale.h"

#include <SDL.h>

#include <cstdlib>

namespace bw {

std::vector<std::string> sdlPreferredLocales() {
    std::vector<std::string> locales;
#if !defined(__ANDROID__)
    const char* hint = SDL_GetHint(SDL_HINT_PREFERRED_LOCALES);
    if (!hint || !*hint) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES"}) {
            const char* value = std::getenv(name);
            if (value && *value) {
                // "fr_FR.UTF-8@euro" as SDL writes it: "fr_FR".
                std::string locale(value);
                locale = locale.substr(0, locale.find_first_of(".@"));
                locales.push_back(locale);
                break;
            }
        }
    }
#endif
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return locales;
    // The list ends with an entry without a language.
    for (const SDL_Locale* locale = list; locale->language; ++locale) {
        std::string name = locale->language;
        if (locale->country && *locale->country) name += std::string("_") + locale->country;
        locales.push_back(name);
    }
    SDL_free(list);
    return locales;
}

}  // namespace bw
