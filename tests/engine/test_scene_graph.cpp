// Nodes: transforms, anchors, bounding boxes, drawing order, sprites and reference counting.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/Random.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "gfx/RenderQueue.h"
#include "gfx/TextureCache.h"
#include "platform/FileUtils.h"
#include "platform/TempFolder.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace bw;

namespace {

// Writes a PNG header of w x h pixels: the engine reads only the header to size a picture.
void writePngHeader(const std::filesystem::path& path, uint32_t w, uint32_t h) {
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(signature), 8);
    const uint8_t length[4] = {0, 0, 0, 13};
    out.write(reinterpret_cast<const char*>(length), 4);
    out.write("IHDR", 4);
    uint8_t be[8] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                     uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h)};
    out.write(reinterpret_cast<const char*>(be), 8);
    const uint8_t rest[5] = {8, 6, 0, 0, 0};
    out.write(reinterpret_cast<const char*>(rest), 5);
}

class SceneGraph : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own: tests run in parallel processes.
        dir_ = bw::makeTempFolder("bw-scene");
        ASSERT_FALSE(dir_.empty());
        writePngHeader(dir_ / "wide.png", 200, 100);
        writePngHeader(dir_ / "tall.png", 30, 60);
        oldRoot_ = FileUtils::getInstance()->getResourceRoot();
        FileUtils::getInstance()->setResourceRoot(dir_.string());
        TextureCache::getInstance()->removeAllTextures();
    }
    void TearDown() override {
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setResourceRoot(oldRoot_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::string oldRoot_;
};

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}

}  // namespace

TEST(Rect, TouchingEdgesIntersectAndEdgesAreInside) {
    Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.intersectsRect(Rect(10, 0, 5, 5)));   // shares the right edge
    EXPECT_TRUE(a.intersectsRect(Rect(10, 10, 5, 5)));  // shares one corner
    EXPECT_FALSE(a.intersectsRect(Rect(10.01f, 0, 5, 5)));
    EXPECT_TRUE(a.containsPoint({10, 10}));
    EXPECT_FALSE(a.containsPoint({10.01f, 5}));
}

TEST(Random, SeededSourceRepeatsAndSystemSourceIsRestored) {
    seedRandom(42);
    uint32_t first[4] = {bw::arc4random(), bw::arc4random(), bw::arc4random(), bw::arc4random()};
    seedRandom(42);
    for (uint32_t v : first) EXPECT_EQ(bw::arc4random(), v);
    useSystemRandom();
}

TEST(Random, RangedDrawsTakeOneDrawEachAndCoverTheirRangeOrTheTablesRows) {
    // A draw of 4000000007 (above the highest int) shows the modulus is taken unsigned.
    const uint32_t draws[] = {0, 4, 5, 4000000007u};
    size_t next = 0;
    setRandomSource([&] { return draws[next++ % 4]; });
    const char* const table[] = {nullptr, "a", "b", "c", "d", "e"};  // rows 1..5
    struct Case {
        int (*draw)();
        int expected[4];
    };
    const Case cases[] = {
        {[] { return randomBelow(5); }, {0, 4, 0, 2}},
        {[] { return randomOneTo(5); }, {1, 5, 1, 3}},
        {[] { return randomOneTo(1); }, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        for (int expected : c.expected) EXPECT_EQ(c.draw(), expected);
    }
    for (int expected : {1, 5, 1, 3}) EXPECT_EQ(randomRowOf(table), expected);
    EXPECT_EQ(next, 16u);  // one draw a call
    useSystemRandom();
}

TEST(Ref, AutoreleasePoolReleasesOnceAtDrain) {
    Node* node = Node::create();
    node->retain();
    EXPECT_EQ(node->getReferenceCount(), 2u);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(node->getReferenceCount(), 1u);
    node->release();
}

TEST_F(SceneGraph, SpriteTakesPictureSizeAndSwapsWholePicture) {
    Sprite* sprite = Sprite::create("wide.png");
    EXPECT_EQ(sprite->getContentSize(), Size(200, 100));
    sprite->setTexture("tall.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 60));
    EXPECT_EQ(sprite->getImageName(), "tall.png");
    Sprite* other = Sprite::create("wide.png");
    sprite->setTexture(other->getTexture());
    EXPECT_EQ(sprite->getContentSize(), Size(200, 100));
}

TEST_F(SceneGraph, MissingPictureGivesEmptySpriteThatDrawsNothing) {
    Sprite* sprite = Sprite::create("no-such-picture.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    RenderQueue queue;
    sprite->visit(queue, AffineTransform());
    EXPECT_EQ(queue.quadCount(), 0u);
}

TEST_F(SceneGraph, TransformTranslatesRotatesScalesAboutTheAnchor) {
    Sprite* sprite = Sprite::create("wide.png");  // 200 x 100, anchor at the centre
    sprite->setPosition(500, 400);
    expectNear(sprite->convertToWorldSpace({100, 50}), {500, 400});
    sprite->setRotation(90);  // clockwise: the picture's right edge now points down
    expectNear(sprite->convertToWorldSpace({200, 50}), {500, 300});
    sprite->setScale(2, 0.5f);
    expectNear(sprite->convertToWorldSpace({200, 50}), {500, 200});
    Rect box = sprite->getBoundingBox();  // rotated 90: 100 * 0.5 wide, 200 * 2 high
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 400, 1e-3);
}

TEST_F(SceneGraph, NestedRotationAndScaleComposeOntoTheCanvas) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Sprite* child = Sprite::create("tall.png");  // 30 x 60
    child->setPosition(10, 0);
    child->setRotation(180);
    parent->addChild(child);
    // The child's centre sits at parent (10, 0), i.e. canvas (120, 100); its top-left corner
    // (0, 60) turns half round to below-right of the centre and is doubled.
    expectNear(child->convertToWorldSpace({15, 30}), {120, 100});
    expectNear(child->convertToWorldSpace({0, 60}), {120 + 30, 100 - 60});
    Rect canvasBox = child->getBoundingBoxOnCanvas();
    EXPECT_NEAR(canvasBox.size.width, 60, 1e-3);
    EXPECT_NEAR(canvasBox.size.height, 120, 1e-3);
}

TEST_F(SceneGraph, LayerIgnoresAnchorForPositionButScalesAboutIt) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(1024, 768));
    layer->setPosition(0, 0);
    layer->setAnchorPoint({0.5f, 1.0f});
    expectNear(layer->convertToWorldSpace({0, 0}), {0, 0});
    layer->setScaleY(0.9f);  // the top edge stays, the bottom rises by 76.8 points
    expectNear(layer->convertToWorldSpace({512, 768}), {512, 768});
    expectNear(layer->convertToWorldSpace({0, 0}), {0, 768 - 0.9f * 768});
}

TEST_F(SceneGraph, ChildrenDrawByZOrderThenInsertionAndNegativeBeforeParent) {
    Sprite* parent = Sprite::create("wide.png");
    Sprite* late = Sprite::create("tall.png");
    Sprite* early = Sprite::create("tall.png");
    Sprite* behind = Sprite::create("tall.png");
    parent->addChild(late, 5);
    parent->addChild(early, 1);
    parent->addChild(behind, -1);
    Sprite* sameZ = Sprite::create("wide.png");
    parent->addChild(sameZ, 5);  // ties keep insertion order
    const auto& children = parent->getChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0], behind);
    EXPECT_EQ(children[1], early);
    EXPECT_EQ(children[2], late);
    EXPECT_EQ(children[3], sameZ);
    RenderQueue queue;
    parent->visit(queue, AffineTransform());
    // behind (tall), parent (wide), early+late (tall, one batch), sameZ (wide)
    ASSERT_EQ(queue.commands().size(), 4u);
    EXPECT_EQ(queue.commands()[0].texture->getName(), "tall.png");
    EXPECT_EQ(queue.commands()[1].texture->getName(), "wide.png");
    EXPECT_EQ(queue.commands()[2].indexCount, 12u);
    EXPECT_EQ(queue.quadCount(), 5u);
}

TEST_F(SceneGraph, InvisibleNodesAndTheirChildrenDrawNothing) {
    Sprite* parent = Sprite::create("wide.png");
    parent->addChild(Sprite::create("tall.png"));
    parent->setVisible(false);
    RenderQueue queue;
    parent->visit(queue, AffineTransform());
    EXPECT_EQ(queue.quadCount(), 0u);
}

TEST_F(SceneGraph, LabelSizeFollowsItsTextAndLines) {
    Label* label = Label::createWithSystemFont("", "", 20);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    label->setString("abc");
    Size one = label->getContentSize();
    EXPECT_GT(one.width, 0);
    label->setString("abc\nabc");
    EXPECT_NEAR(label->getContentSize().width, one.width, 1e-3);
    EXPECT_GT(label->getContentSize().height, one.height * 1.5f);
}
