#include "gfx/RenderQueue.h"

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
    command.firstIndex = static_cast<uint32_t>(indices_.size());
    commands_.push_back(command);
    return commands_.back();
}

void RenderQueue::addQuad(Texture2D* texture, BlendMode blend, const Vertex corners[4]) {
    DrawCommand& command = commandFor(texture, blend);
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i : quad) indices_.push_back(base + i);
    command.indexCount += 6;
    ++quads_;
}

void RenderQueue::addTriangles(Texture2D* texture, BlendMode blend,
                               const std::vector<Vertex>& vertices,
                               const std::vector<int>& indices) {
    if (vertices.empty() || indices.empty()) return;
    DrawCommand& command = commandFor(texture, blend);
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (int i : indices) indices_.push_back(base + i);
    command.indexCount += static_cast<uint32_t>(indices.size());
}

void RenderQueue::pushTarget(void* target) {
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
