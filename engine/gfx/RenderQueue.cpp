#include "gfx/RenderQueue.h"

#include <algorithm>

#include "gfx/Texture2D.h"

namespace bw {
namespace {

// Frames of one atlas page are separate pictures but one texture: they batch together.
const void* batchKeyOf(const Texture2D* texture) {
    return texture ? texture->batchKey() : nullptr;
}

}  // namespace

DrawCommand& RenderQueue::commandFor(Texture2D* texture, BlendMode blend) {
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        if (last.kind == DrawCommand::Kind::Triangles &&
            batchKeyOf(last.texture) == batchKeyOf(texture) && last.blend == blend)
            return last;
    }
    DrawCommand command;
    command.texture = texture;
    command.blend = blend;
    command.firstVertex = static_cast<uint32_t>(vertices_.size());
    command.firstIndex = static_cast<uint32_t>(indices_.size());
    commands_.push_back(std::move(command));
    return commands_.back();
}

void RenderQueue::addTriangles(Texture2D* texture, BlendMode blend,
                               const std::vector<Vertex>& vertices,
                               const std::vector<int>& indices) {
    if (vertices.empty() || indices.empty()) return;
    DrawCommand& command = commandFor(texture, blend);
    const int base = static_cast<int>(command.vertexCount);
    std::copy(vertices.begin(), vertices.end(), vertices_.grow(vertices.size()));
    int* out = indices_.grow(indices.size());
    for (int i : indices) *out++ = base + i;
    command.indexCount += static_cast<uint32_t>(indices.size());
    command.vertexCount += static_cast<uint32_t>(vertices.size());
    command.quadsOnly = false;
}

void RenderQueue::pushTarget(Texture2D* target) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::PushTarget;
    command.target = target;
    commands_.push_back(command);
}

void RenderQueue::popTarget() {
    DrawCommand command;
    command.kind = DrawCommand::Kind::PopTarget;
    commands_.push_back(command);
}

void RenderQueue::addPicture(Texture2D* picture, std::shared_ptr<const RenderQueue> recorded,
                             uint64_t version, bool opaque, Color4B tint,
                             std::shared_ptr<PictureKeeping> keeping) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::Picture;
    command.texture = picture;
    command.recorded = std::move(recorded);
    command.version = version;
    command.opaque = opaque;
    command.tint = tint;
    command.keeping = std::move(keeping);
    commands_.push_back(std::move(command));
}

void RenderQueue::addCustom(std::function<void()> step) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::Custom;
    command.custom = std::move(step);
    commands_.push_back(command);
}

void RenderQueue::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    quads_ = 0;
}

}  // namespace bw
