// The frame's fast paths give what the plain arithmetic gives: sprite corners against the
// node-to-canvas transform under several parents, the render queue reused frame after frame
// (same quads, indices that address their own vertices), and the director's queue emptied
// after each frame so that nothing drawn outlives it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Director.h"
#include "gfx/RenderQueue.h"
#include "gfx/TextureCache.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace bw;

namespace {

Texture2D* headerPicture(const std::string& key, uint8_t w, uint8_t h) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H',
                                'D',  'R', 0,   0,   0,    w,    0,    0,    0, h, 8, 6,  0,   0};
    return TextureCache::getInstance()->addImageFromPngData(key, png);
}

// Every command's indices are whole quads (b, b+1, b+2, b, b+2, b+3) of its own vertices, and
// the commands' vertices follow one another.
void expectWholeQuads(const RenderQueue& queue) {
    uint32_t nextVertex = 0;
    for (const DrawCommand& command : queue.commands()) {
        ASSERT_EQ(command.indexCount % 6, 0u);
        EXPECT_EQ(command.firstVertex, nextVertex);
        nextVertex += command.vertexCount;
        for (uint32_t i = command.firstIndex; i < command.firstIndex + command.indexCount; i += 6) {
            int b = queue.indices()[i];
            const int expected[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            for (int k = 0; k < 6; ++k) EXPECT_EQ(queue.indices()[i + size_t(k)], expected[k]);
            EXPECT_GE(b, 0);
            EXPECT_LE(uint32_t(b + 3), command.vertexCount - 1);
        }
    }
    EXPECT_EQ(nextVertex, queue.vertices().size());
}

class RenderPerf : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override { Director::getInstance()->reset(); }
};

TEST_F(RenderPerf, SpriteCornersFollowTheFullTransformUnderAnyParent) {
    struct Case {
        const char* what;
        Vec2 parentPosition;
        float parentScaleX, parentScaleY, parentRotation, rotation;
    };
    const Case cases[] = {
        {"parent that only moves, sprite unturned", {100, 50}, 1, 1, 0, 0},
        {"parent that only moves, sprite turned", {100, 50}, 1, 1, 0, 33},
        {"scaled parent", {10, 20}, 2, 0.5f, 0, 12},
        {"turned and scaled parent", {300, 200}, 1.5f, 1.5f, 45, -70},
        {"mirrored parent", {0, 0}, -1, 1, 0, 90},
    };
    Texture2D* picture = headerPicture("perf_corners", 40, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = Scene::create();
        Node* parent = Node::create();
        parent->setPosition(c.parentPosition);
        parent->setScale(c.parentScaleX, c.parentScaleY);
        parent->setRotation(c.parentRotation);
        Sprite* sprite = Sprite::createWithTexture(picture);
        sprite->setPosition(7, 9);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(true);
        parent->addChild(sprite);
        scene->addChild(parent);
        RenderQueue queue;
        scene->visit(queue, AffineTransform());
        ASSERT_EQ(queue.vertices().size(), 4u);
        AffineTransform world = sprite->getNodeToWorldTransform();
        const Vec2 corners[4] = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};
        const float u[4] = {1, 0, 0, 1}, v[4] = {1, 1, 0, 0};  // flipped in x
        for (int k = 0; k < 4; ++k) {
            Vec2 expected = world.apply(corners[k]);
            EXPECT_NEAR(queue.vertices()[size_t(k)].x, expected.x, 1e-3) << k;
            EXPECT_NEAR(queue.vertices()[size_t(k)].y, queueY(expected.y), 1e-3) << k;
            EXPECT_EQ(queue.vertices()[size_t(k)].u, u[k]);
            EXPECT_EQ(queue.vertices()[size_t(k)].v, v[k]);
        }
    }
}

TEST_F(RenderPerf, AReusedQueueDrawsEachFrameAfresh) {
    Scene* scene = Scene::create();
    scene->retain();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 50; ++i) {
        Sprite* s =
            Sprite::createWithTexture(headerPicture("perf_reuse" + std::to_string(i / 20), 8, 8));
        s->setPosition(float(i * 10), 5);
        scene->addChild(s);
        sprites.push_back(s);
    }
    RenderQueue queue;
    scene->visit(queue, AffineTransform());
    std::vector<Vertex> first(queue.vertices().begin(), queue.vertices().end());
    std::vector<int> firstIndices(queue.indices().begin(), queue.indices().end());
    ASSERT_EQ(queue.commands().size(), 3u);  // three pictures in runs of 20, 20, 10
    expectWholeQuads(queue);

    // The same scene again: the same quads, not appended to the last frame's.
    queue.clear();
    scene->visit(queue, AffineTransform());
    ASSERT_EQ(queue.vertices().size(), first.size());
    EXPECT_EQ(std::vector<int>(queue.indices().begin(), queue.indices().end()), firstIndices);
    EXPECT_EQ(queue.commands().size(), 3u);
    EXPECT_EQ(queue.quadCount(), 50u);

    // A sprite moved and one hidden between frames: the moved one is drawn where it now is.
    sprites[3]->setPosition(500, 400);
    sprites[4]->setVisible(false);
    queue.clear();
    scene->visit(queue, AffineTransform());
    EXPECT_EQ(queue.quadCount(), 49u);
    EXPECT_FLOAT_EQ(queue.vertices()[12].x, 496);  // bottom-left of the 8 x 8 picture
    EXPECT_FLOAT_EQ(queue.vertices()[12].y, queueY(396));
    expectWholeQuads(queue);

    // Triangles after quads are a command of their own, numbered from its first vertex.
    std::vector<Vertex> triangle(3, Vertex{1, 2, 255, 255, 255, 255, 0, 0});
    size_t before = queue.vertices().size();
    queue.addTriangles(nullptr, BlendMode::Alpha, triangle, {0, 1, 2});
    EXPECT_EQ(queue.commands().back().firstVertex, before);
    EXPECT_EQ(queue.commands().back().vertexCount, 3u);
    EXPECT_EQ(queue.indices()[queue.indices().size() - 1], 2);
    scene->release();
}

// Holds a frame's queue figures; the custom step's token shows when the step is let go.
class RecordingBackend : public RenderBackend {
public:
    void render(const RenderQueue& queue) override {
        quads.push_back(queue.quadCount());
        for (const DrawCommand& command : queue.commands())
            if (command.custom) command.custom();
    }
    std::vector<size_t> quads;
};

TEST_F(RenderPerf, TheDirectorsQueueHoldsNothingPastItsFrame) {
    RecordingBackend backend;
    Director* director = Director::getInstance();
    director->setRenderBackend(&backend);
    Scene* scene = Scene::create();
    for (int i = 0; i < 3; ++i)
        scene->addChild(Sprite::createWithTexture(headerPicture("perf_dir", 4, 4)));
    director->runWithScene(scene);
    director->mainLoop(1 / 60.0f);
    scene->getChildren()[0]->setPosition(1, 1);  // so that the next frame is drawn too
    director->mainLoop(1 / 60.0f);
    EXPECT_EQ(backend.quads, (std::vector<size_t>{3, 3}));  // not 3 then 6

    // A custom step that holds something: it is released when its frame is over.
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    struct Holder : Node {
        std::shared_ptr<int> held;
        void draw(RenderQueue& queue, const AffineTransform&) override {
            auto keep = held;
            queue.addCustom([keep] {});
        }
    };
    auto* holder = new Holder();
    holder->init();
    holder->held = token;
    holder->autorelease();
    scene->addChild(holder);
    token.reset();
    director->mainLoop(1 / 60.0f);
    EXPECT_FALSE(watch.expired());
    holder->removeFromParent();  // the last reference to the holder: no frame keeps the step
    EXPECT_TRUE(watch.expired());
    director->setRenderBackend(nullptr);
}

}  // namespace
