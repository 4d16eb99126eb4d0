#include "scene/RenderTexture.h"

#include "base/Log.h"
#include "gfx/Texture2D.h"
#include "platform/FileUtils.h"
#include "scene/Node.h"

namespace bw {

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
    auto* picture = new RenderTexture();
    picture->width_ = width;
    picture->height_ = height;
    picture->autorelease();
    return picture;
}

void RenderTexture::beginWithClear(Color4B clear) {
    clear_ = clear;
    queue_.clear();
    pictures_.clear();
    open_ = true;
}

void RenderTexture::visit(Node* node) {
    if (!node) return;
    if (!open_) beginWithClear(clear_);
    // The node's parents place it on the canvas; the node then draws itself and its children.
    AffineTransform parentToCanvas =
        node->getParent() ? node->getParent()->getNodeToWorldTransform() : AffineTransform();
    size_t first = queue_.commands().size();
    node->visit(queue_, parentToCanvas);
    // The queue only points at pictures; a node removed before saving must not take its
    // picture with it (nor those of a cached picture's children).
    for (size_t i = first; i < queue_.commands().size(); ++i) keepPictures(queue_.commands()[i]);
}

void RenderTexture::keepPictures(const DrawCommand& command) {
    if (command.texture) pictures_.emplace_back(command.texture);
    if (command.recorded)
        for (const DrawCommand& inner : command.recorded->commands()) keepPictures(inner);
}

bool RenderTexture::saveToFile(const std::string& fileName) {
    savedPath_.clear();
    if (!FileUtils::isSafeRelativeName(fileName)) {
        platformLog(LogLevel::Warn, "render", "refused picture name %s", fileName.c_str());
        return false;
    }
    OffscreenRenderer* renderer = offscreenRenderer();
    if (!renderer) {
        platformLog(LogLevel::Warn, "render", "no off-screen renderer: %s not saved",
                    fileName.c_str());
        return false;
    }
    std::string path = FileUtils::getInstance()->getWritablePath() + fileName;
    if (!renderer->renderToPng(queue_, width_, height_, clear_, path)) return false;
    savedPath_ = path;
    return true;
}

}  // namespace bw
