// The engine's own work per frame for a busy screen: 300 textured, rotated, half-transparent
// sprites from 4 pictures on the 1024 x 768 canvas. Measured: visiting the scene (transforms and
// batching into the render queue), and that plus what the SDL backend does to hand the queue to
// SDL_RenderGeometry (toSdl), without rasterising; reported: draw calls and quads per frame.
// Baseline: the same quads built by a minimal hand-written loop straight into SDL_RenderGeometry's
// vertex and index arrays.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Director.h"
#include "gfx/RenderQueue.h"
#include "gfx/Texture2D.h"
#include "gfx/TextureCache.h"
#include "gfx/sdl/SdlRenderer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace bw;

namespace {

const int kSprites = 300;
const int kPictures = 4;
const int kSide = 64;

// A picture known by its PNG header alone (the engine needs only its size here).
Texture2D* picture(int i) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G',   '\r', '\n', 0x1A, '\n', 0, 0,
                                0,    13,  'I', 'H',   'D',  'R',  0,    0,    0, kSide,
                                0,    0,   0,   kSide, 8,    6,    0,    0};
    return TextureCache::getInstance()->addImageFromPngData("bench" + std::to_string(i), png);
}

struct Placement {
    float x, y, rotation;
    uint8_t opacity;
    int picture;
};

// Sprites grouped by picture (75 of each), or interleaved (every neighbour differs).
std::vector<Placement> placements(bool grouped) {
    std::vector<Placement> out;
    for (int i = 0; i < kSprites; ++i) {
        int pictureIndex = grouped ? i * kPictures / kSprites : i % kPictures;
        out.push_back({float((i * 37) % 1024), float((i * 53) % 768), float(i * 7 % 360),
                       uint8_t(128 + i % 100), pictureIndex});
    }
    return out;
}

Scene* buildScene(const std::vector<Placement>& where) {
    Scene* scene = Scene::create();
    for (const Placement& p : where) {
        Sprite* s = Sprite::createWithTexture(picture(p.picture));
        s->setPosition(p.x, p.y);
        s->setRotation(p.rotation);
        s->setOpacity(p.opacity);
        scene->addChild(s);
    }
    return scene;
}

// Moves every sprite a little so each frame recomputes its transform.
void turn(Scene* scene, int frame) {
    for (Node* child : scene->getChildren())
        child->setRotation(child->getRotation() + 1.0f + 0.001f * frame);
}

// What the SDL backend does with a frame's queue before its SDL_RenderGeometry calls: it looks
// for what a later opaque picture hides, then hands SDL each command's arrays as they stand,
// since the queue's vertices are laid out as SDL_Vertex and already count y down (the scale to
// the window's pixels is SDL's render scale). No vertex is copied or converted.
struct GeometryCall {
    const SDL_Vertex* vertices;
    int vertexCount;
    const int* indices;
    int indexCount;
};

void toSdl(SdlRenderer& backend, const RenderQueue& queue, std::vector<GeometryCall>& calls) {
    // Which commands a later opaque full-window picture hides: searched in every frame.
    benchmark::DoNotOptimize(backend.findCover(queue, 0));
    calls.clear();
    for (const DrawCommand& command : queue.commands()) {
        if (command.kind != DrawCommand::Kind::Triangles) continue;
        calls.push_back(
            {reinterpret_cast<const SDL_Vertex*>(queue.vertices().data() + command.firstVertex),
             int(command.vertexCount), queue.indices().data() + command.firstIndex,
             int(command.indexCount)});
    }
}

void engineFrame(benchmark::State& state, bool grouped, bool convert) {
    Scene* scene = buildScene(placements(grouped));
    scene->retain();
    RenderQueue queue;
    std::vector<GeometryCall> sdl;
    // The backend over a renderer that is never drawn with (its cover search needs one).
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    auto backend = std::make_unique<SdlRenderer>(renderer, false);
    int frame = 0;
    for (auto _ : state) {
        turn(scene, frame++);
        queue.clear();
        scene->visit(queue, AffineTransform());
        if (convert) toSdl(*backend, queue, sdl);
        benchmark::DoNotOptimize(queue.vertices().data());
        benchmark::DoNotOptimize(sdl.data());
    }
    state.counters["draw_calls"] = double(queue.commands().size());
    state.counters["quads"] = double(queue.quadCount());
    scene->release();
    backend.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void BM_EngineVisit(benchmark::State& state) {
    engineFrame(state, true, false);
}
void BM_EngineVisitToSdlVertices(benchmark::State& state) {
    engineFrame(state, true, true);
}
void BM_EngineVisitInterleaved(benchmark::State& state) {
    engineFrame(state, false, false);
}

// The hand-written loop: rotate each 64 x 64 quad about its centre, write SDL vertices and
// indices, and start a new call whenever the picture changes.
void BM_BaselineHandWritten(benchmark::State& state) {
    std::vector<Placement> where = placements(true);
    std::vector<SDL_Vertex> vertices(kSprites * 4);
    std::vector<int> indices(kSprites * 6);
    int frame = 0, calls = 0;
    for (auto _ : state) {
        calls = 0;
        int lastPicture = -1;
        for (int i = 0; i < kSprites; ++i) {
            Placement& p = where[size_t(i)];
            p.rotation += 1.0f + 0.001f * frame;
            if (p.picture != lastPicture) {
                ++calls;
                lastPicture = p.picture;
            }
            float r = -p.rotation * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
            const float corner[4][2] = {{-32, -32}, {32, -32}, {32, 32}, {-32, 32}};
            const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int k = 0; k < 4; ++k) {
                float x = p.x + c * corner[k][0] - s * corner[k][1];
                float y = p.y + s * corner[k][0] + c * corner[k][1];
                vertices[size_t(i * 4 + k)] = {
                    {x, 768 - y}, {255, 255, 255, p.opacity}, {uv[k][0], uv[k][1]}};
            }
            const int quad[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 6; ++k) indices[size_t(i * 6 + k)] = i * 4 + quad[k];
        }
        ++frame;
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.counters["draw_calls"] = calls;
    state.counters["quads"] = kSprites;
}

}  // namespace

BENCHMARK(BM_EngineVisit);
BENCHMARK(BM_EngineVisitToSdlVertices);
BENCHMARK(BM_EngineVisitInterleaved);
BENCHMARK(BM_BaselineHandWritten);
BENCHMARK_MAIN();
