#include "gfx/Prefetch.h"

#include <utility>

#include "gfx/TextureCache.h"

namespace bw {
namespace {

std::vector<RefPtr<Texture2D>>& pending() {
    static auto* request = new std::vector<RefPtr<Texture2D>>();
    return *request;
}

}  // namespace

void prefetchPictures(const std::vector<std::string>& files) {
    std::vector<RefPtr<Texture2D>> request;
    for (const std::string& file : files)
        if (Texture2D* picture = TextureCache::getInstance()->addImage(file))
            request.emplace_back(picture);
    pending() = std::move(request);
}

std::vector<RefPtr<Texture2D>> takePrefetchRequest() {
    return std::exchange(pending(), {});
}

}  // namespace bw
