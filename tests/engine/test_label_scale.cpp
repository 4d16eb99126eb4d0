// Labels drawn enlarged are rasterised at the scale they are shown at (in steps, at most 4),
// while their content size, and so layout and hit tests, stay those of their font size.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "action/Actions.h"
#include "core/Director.h"
#include "gfx/RenderQueue.h"
#include "gfx/TextRenderer.h"
#include "gfx/Texture2D.h"
#include "gfx/sdl/SdlTextRenderer.h"
#include "scene/Label.h"
#include "scene/Scene.h"

using namespace bw;

namespace {

// Measures like 10 x 20 points a character and hands out pictures of that times the scale
// asked for, counting the requests.
class FakeTextRenderer : public TextRenderer {
public:
    explicit FakeTextRenderer(std::vector<float>* scales) : scales_(scales) {}
    Size measure(const std::string& text, const TextStyle&) override {
        return {10.0f * float(text.size()), 20};
    }
    RefPtr<Texture2D> rasterize(const std::string& text, const TextStyle& style) override {
        scales_->push_back(style.pixelScale);
        Size s = measure(text, style);
        return Texture2D::createRuntime(
            "fake:" + text, Size(s.width * style.pixelScale, s.height * style.pixelScale));
    }

private:
    std::vector<float>* scales_;
};

class LabelScale : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        setTextRenderer(nullptr);
    }
    // The picture the label's quad is drawn from this frame.
    Texture2D* drawnPicture() {
        queue_.clear();
        Director::getInstance()->drawScene(queue_);
        return queue_.commands().empty() ? nullptr : queue_.commands().back().texture;
    }
    Scene* scene_ = nullptr;
    RenderQueue queue_;
};

TEST_F(LabelScale, PictureScaleIsTheLargestAxisScaleRoundedUpToAStep) {
    struct Case {
        const char* what;
        float scaleX, scaleY, rotation, expected;
    };
    const Case cases[] = {
        {"shrunk", 0.5f, 0.5f, 0, 1},
        {"as is", 1, 1, 0, 1},
        {"a little bigger", 1.2f, 1.2f, 0, 1.5f},
        {"double", 2, 2, 0, 2},
        {"between steps", 2.5f, 2.5f, 0, 3},
        {"three times, turned", 3, 3, 30, 3},
        {"tall only", 1, 2.5f, 0, 3},
        {"mirrored", -3, 3, 0, 3},
        {"beyond the cap", 10, 10, 0, 4},
        {"vanished", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        AffineTransform t = node->getNodeToParentTransform();
        EXPECT_EQ(Label::pictureScaleFor(t), c.expected) << c.what;
    }
}

TEST_F(LabelScale, AnEnlargedLabelIsRasterisedLargerAndKeepsItsSize) {
    std::vector<float> scales;
    setTextRenderer(std::make_unique<FakeTextRenderer>(&scales));
    Label* label = Label::createWithSystemFont("Hello", "", 20);
    Size size = label->getContentSize();
    label->setPosition(512, 384);
    scene_->addChild(label);

    Texture2D* picture = drawnPicture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getContentSize(), size);  // scale 1: rasterised at 1

    Node* parent = Node::create();  // the scale may come from a parent too
    parent->setScale(1.5f);
    label->retain();
    label->removeFromParent();
    parent->addChild(label);
    label->release();
    label->setScale(2);
    scene_->addChild(parent);
    picture = drawnPicture();
    ASSERT_TRUE(picture);
    EXPECT_FLOAT_EQ(picture->getPixelsWide(), 3 * size.width);
    EXPECT_FLOAT_EQ(picture->getPixelsHigh(), 3 * size.height);
    EXPECT_EQ(label->getContentSize(), size);
    // The quad still covers the content rectangle, three times enlarged on the canvas.
    Rect box = label->getBoundingBoxOnCanvas();
    EXPECT_NEAR(box.size.width, 3 * size.width, 1e-3);
    EXPECT_NEAR(queue_.vertices()[1].x - queue_.vertices()[0].x, box.size.width, 1e-3);
    EXPECT_EQ(scales, (std::vector<float>{1, 3}));

    // Same scale next frame: no new picture. New text: one new picture at the same scale.
    drawnPicture();
    label->setString("Hello!");
    drawnPicture();
    EXPECT_EQ(scales, (std::vector<float>{1, 3, 3}));
}

TEST_F(LabelScale, AGrowingLabelIsRasterisedOncePerStepNotPerFrame) {
    std::vector<float> scales;
    setTextRenderer(std::make_unique<FakeTextRenderer>(&scales));
    Label* label = Label::createWithSystemFont("Grow", "", 20);
    scene_->addChild(label);
    label->runAction(ScaleTo::create(1.0f, 3));
    for (int frame = 0; frame < 70; ++frame) {
        Director::getInstance()->mainLoop(1 / 60.0f);
        drawnPicture();
    }
    EXPECT_EQ(scales, (std::vector<float>{1, 1.5f, 2, 3}));
}

TEST_F(LabelScale, TrueTypeTextIsRasterisedAtTheScaleItIsShownAt) {
    std::unique_ptr<TextRenderer> ttf = createSdlTextRenderer();
    ASSERT_TRUE(ttf) << "no TrueType font on this machine";
    setTextRenderer(std::move(ttf));
    Label* label = Label::createWithSystemFont("Bramble", "", 24);
    Size size = label->getContentSize();
    label->setScale(3);
    scene_->addChild(label);
    Texture2D* picture = drawnPicture();
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->getPixelsWide() / size.width, 3, 0.2);
    EXPECT_NEAR(picture->getPixelsHigh() / size.height, 3, 0.2);
    EXPECT_EQ(label->getContentSize(), size);
    label->setScale(1);
    picture = drawnPicture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getContentSize(), size);
}

}  // namespace
