#pragma once
// What a frame draws, as a list of textured triangles grouped into draw commands. Nodes append
// quads while the scene is visited; consecutive quads that share a picture (or an atlas page) and
// a blend mode join one command, so a backend can submit each command with one geometry call.

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Types.h"
#include "gfx/BlendMode.h"

namespace bw {

class Texture2D;

struct Vertex {
    float x, y;  ///< canvas points
    float u, v;  ///< 0..1 of the texture's source image
    uint8_t r, g, b, a;
};

struct DrawCommand {
    enum class Kind { Triangles, PushTarget, PopTarget, Custom };
    Kind kind = Kind::Triangles;
    /// nullptr: untextured (colour only). For atlas frames, the first frame of the command: its
    /// page is the texture, and the coordinates of every vertex are relative to that page.
    Texture2D* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    uint32_t firstIndex = 0, indexCount = 0;
    void* target = nullptr;        ///< PushTarget: the backend render target
    std::function<void()> custom;  ///< Custom: run by the backend in order
};

class RenderQueue {
public:
    /// Appends a quad given by its four corners (bottom-left, bottom-right, top-right,
    /// top-left) with their texture coordinates and one colour.
    void addQuad(Texture2D* texture, BlendMode blend, const Vertex corners[4]);
    /// Appends triangles (three indices each, relative to `vertices`).
    void addTriangles(Texture2D* texture, BlendMode blend, const std::vector<Vertex>& vertices,
                      const std::vector<int>& indices);
    /// Redirects what follows into a render target until popTarget().
    void pushTarget(void* target);
    void popTarget();
    /// A backend-specific step kept in drawing order.
    void addCustom(std::function<void()> step);

    void clear();
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    size_t quadCount() const { return quads_; }

private:
    DrawCommand& commandFor(Texture2D* texture, BlendMode blend);
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawCommand> commands_;
    size_t quads_ = 0;
};

}  // namespace bw
