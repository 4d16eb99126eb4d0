#include "gfx/Prefetch.h"

#include <algorithm>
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
    std::vector<Texture2D*> pictures;
    pictures.reserve(files.size());
    for (const std::string& file : files)
        pictures.push_back(TextureCache::getInstance()->addImage(file));
    prefetchTextures(pictures);
}

void prefetchTextures(const std::vector<Texture2D*>& pictures) {
    std::vector<RefPtr<Texture2D>> request;
    request.reserve(pictures.size());
    for (Texture2D* picture : pictures) {
        // Once each: the window's side counts who holds a picture.
        const bool asked = std::any_of(request.begin(), request.end(),
                                       [picture](const auto& p) { return p.get() == picture; });
        if (picture && !asked) request.emplace_back(picture);
    }
    pending() = std::move(request);
}

std::vector<RefPtr<Texture2D>> takePrefetchRequest() {
    return std::exchange(pending(), {});
}

}  // namespace bw
