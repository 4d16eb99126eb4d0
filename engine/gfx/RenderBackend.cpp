#include "gfx/RenderBackend.h"

namespace bw {
namespace {

std::unique_ptr<OffscreenRenderer>& installed() {
    static std::unique_ptr<OffscreenRenderer> renderer;
    return renderer;
}

}  // namespace

OffscreenRenderer* offscreenRenderer() {
    return installed().get();
}

void setOffscreenRenderer(std::unique_ptr<OffscreenRenderer> renderer) {
    installed() = std::move(renderer);
}

}  // namespace bw
