#include "platform/DeviceLocale.h"

#include <utility>

namespace bw {
namespace {
LocaleSource& source() {
    static LocaleSource installed;
    return installed;
}
}  // namespace

void setLocaleSource(LocaleSource locales) {
    source() = std::move(locales);
}

std::vector<std::string> preferredLocales() {
    return source() ? source()() : std::vector<std::string>{};
}

}  // namespace bw
