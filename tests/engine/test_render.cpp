// The SDL drawing backend, probed in pictures of SDL's software renderer: where things land on
// the window for two window shapes, nested transforms, additive blending, draw calls per
// texture and blend change, labels, and render targets saved as PNG.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "core/CanvasView.h"
#include "core/Director.h"
#include "gfx/RenderQueue.h"
#include "gfx/StillLayers.h"
#include "gfx/TextureCache.h"
#include "gfx/sdl/SdlOffscreen.h"
#include "gfx/sdl/SdlRenderer.h"
#include "gfx/sdl/SdlTextRenderer.h"
#include "platform/FileUtils.h"
#include "platform/TempFolder.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/PictureCache.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace bw;

namespace {

// The PNG of `surface` (freed), written through a private temporary folder.
std::vector<uint8_t> pngOf(SDL_Surface* surface) {
    const std::string dir = makeTempFolder("bw_render");
    const std::string path = dir + "/picture.png";
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return png;
}

// A w x h PNG of one colour, registered in the texture cache under `key`.
Texture2D* solidPicture(const std::string& key, int w, int h, Color4B c) {
    if (Texture2D* known = TextureCache::getInstance()->getTextureForKey(key)) return known;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return TextureCache::getInstance()->addImageFromPngData(key, pngOf(s));
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        setFrame(1024, 768);
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        setFrame(1024, 768);
    }
    static void setFrame(int w, int h) {
        CanvasView* view = CanvasView::create("test");
        view->setFrameSize(float(w), float(h));
        Director::getInstance()->setCanvasView(view);
    }
    PixelPicture draw(int w, int h, FrameStats* stats = nullptr) {
        RenderQueue queue;
        Director::getInstance()->drawScene(queue);
        PixelPicture picture;
        EXPECT_TRUE(drawQueueToPicture(queue, w, h, Color4B(0, 0, 0, 255), picture, stats));
        return picture;
    }
    Sprite* sprite(const std::string& key, Color4B color, float x, float y, int w = 40,
                   int h = 40) {
        Sprite* s = Sprite::createWithTexture(solidPicture(key, w, h, color));
        s->setPosition(x, y);
        return s;
    }
    Scene* scene_ = nullptr;
};

bool isRed(Color4B c) {
    return c.r > 200 && c.g < 40 && c.b < 40;
}
bool isBlack(Color4B c) {
    return c.r < 20 && c.g < 20 && c.b < 20;
}

}  // namespace

TEST_F(RenderTest, CanvasCentreLandsOnWindowCentreForAnyWindowShape) {
    scene_->addChild(sprite("red8", Color4B(255, 0, 0, 255), 512, 384, 8, 8));
    struct Shape {
        int w, h;
    } shapes[] = {{1024, 768}, {800, 800}, {640, 360}};
    for (Shape s : shapes) {
        setFrame(s.w, s.h);
        PixelPicture picture = draw(s.w, s.h);
        EXPECT_TRUE(isRed(picture.at(s.w / 2, s.h / 2))) << s.w << "x" << s.h;
        // The 8-point square is stretched with the window, x and y apart: 4 points from the
        // centre is 4 * w / 1024 pixels across and 4 * h / 768 down.
        EXPECT_TRUE(isBlack(picture.at(s.w / 2 + int(6.0f * s.w / 1024) + 1, s.h / 2)));
        EXPECT_TRUE(isBlack(picture.at(s.w / 2, s.h / 2 + int(6.0f * s.h / 768) + 1)));
    }
}

TEST_F(RenderTest, RotatedChildOfScaledParentCoversItsTransformedShape) {
    // Parent stretched 2x across; the 100 x 20 child turned 90 degrees stands upright in the
    // parent, 20 wide and 100 high, which the parent's scale makes 40 x 100 on the canvas.
    Node* parent = Node::create();
    parent->setPosition(512, 384);
    parent->setScale(2, 1);
    Sprite* child = sprite("red100x20", Color4B(255, 0, 0, 255), 0, 0, 100, 20);
    child->setRotation(90);
    parent->addChild(child);
    scene_->addChild(parent);
    PixelPicture p = draw(1024, 768);
    EXPECT_TRUE(isRed(p.atCanvas(512, 384)));
    EXPECT_TRUE(isRed(p.atCanvas(512, 384 + 45)));
    EXPECT_TRUE(isRed(p.atCanvas(512, 384 - 45)));
    EXPECT_TRUE(isRed(p.atCanvas(512 + 17, 384)));
    EXPECT_TRUE(isBlack(p.atCanvas(512 + 24, 384)));
    EXPECT_TRUE(isBlack(p.atCanvas(512, 384 + 55)));
    EXPECT_TRUE(isBlack(p.atCanvas(512 + 60, 384 + 5)));  // where the unturned child would be
}

TEST_F(RenderTest, AdditiveQuadBrightensWhatIsBelow) {
    scene_->addChild(LayerColor::create(Color4B(100, 100, 100, 255)));
    Sprite* glow = sprite("dimred", Color4B(100, 0, 0, 255), 300, 300);
    glow->setBlendMode(BlendMode::Additive);
    scene_->addChild(glow);
    Sprite* plain = sprite("dimred", Color4B(100, 0, 0, 255), 700, 300);
    scene_->addChild(plain);
    PixelPicture p = draw(1024, 768);
    Color4B added = p.atCanvas(300, 300), over = p.atCanvas(700, 300),
            ground = p.atCanvas(500, 600);
    EXPECT_NEAR(ground.r, 100, 2);
    EXPECT_NEAR(added.r, 200, 3);
    EXPECT_NEAR(added.g, 100, 3);
    EXPECT_NEAR(over.r, 100, 3);  // ordinary blending covers instead
    EXPECT_NEAR(over.g, 0, 3);
}

TEST_F(RenderTest, DrawCallsFollowTextureAndBlendChanges) {
    Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
    // A A B B A(additive) A  -> four runs of the same picture and blend.
    scene_->addChild(sprite("a", red, 100, 100));
    scene_->addChild(sprite("a", red, 200, 100));
    scene_->addChild(sprite("b", blue, 300, 100));
    scene_->addChild(sprite("b", blue, 400, 100));
    Sprite* additive = sprite("a", red, 500, 100);
    additive->setBlendMode(BlendMode::Additive);
    scene_->addChild(additive);
    scene_->addChild(sprite("a", red, 600, 100));
    FrameStats stats;
    draw(1024, 768, &stats);
    EXPECT_EQ(stats.drawCalls, 4u);
    EXPECT_EQ(stats.quads, 6u);
    EXPECT_EQ(stats.triangles, 12u);
}

TEST_F(RenderTest, FullWindowPictureDrawsInTheSoftwareRenderer) {
    // A window-sized picture once crashed SDL's software triangles; it is cut up and drawn.
    Sprite* ground = sprite("full", Color4B(0, 200, 0, 255), 512, 384, 1024, 768);
    scene_->addChild(ground);
    PixelPicture p = draw(1024, 768);
    for (Vec2 at : {Vec2(1, 1), Vec2(512, 384), Vec2(1022, 766), Vec2(1, 766)})
        EXPECT_EQ(p.atCanvas(at.x, at.y).g, 200) << at.x << "," << at.y;
}

TEST_F(RenderTest, CutUpPicturesKeepTheQueueOrder) {
    // One picture, left half green and right half red, drawn twice in one batch: full-window
    // first, then a tenth of its size over the middle of the green half. The big one is cut
    // into pieces; the small one must still land on top, red on its right.
    Texture2D* halves = TextureCache::getInstance()->getTextureForKey("halves");
    if (!halves) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 0, 255));
        SDL_Rect right{512, 0, 512, 768};
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        halves = TextureCache::getInstance()->addImageFromPngData("halves", pngOf(s));
    }
    ASSERT_NE(halves, nullptr);
    Sprite* board = Sprite::createWithTexture(halves);
    board->setPosition(512, 384);
    scene_->addChild(board);
    Sprite* button = Sprite::createWithTexture(halves);
    button->setPosition(256, 384);
    button->setScale(0.1f);
    scene_->addChild(button);
    FrameStats stats;
    PixelPicture p = draw(1024, 768, &stats);
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_TRUE(isRed(p.atCanvas(256 + 25, 384))) << "the small picture is under the big one";
    EXPECT_EQ(p.atCanvas(256 - 25, 384).g, 200);
    EXPECT_EQ(p.atCanvas(100, 100).g, 200);
    EXPECT_TRUE(isRed(p.atCanvas(900, 100)));
}

TEST_F(RenderTest, APictureThatDoesNotDecodeIsSaidOnceAndDrawsNothing) {
    // A PNG header over bytes that are no picture: nothing is drawn, and the line comes once a
    // launch (each launch installs its files anew), however many frames and scenes show it.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0,
                                0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 8,
                                0,    0,   0,   8,   8,    6,    0,    0,    0};
    png.resize(200, 0x5A);
    const std::string root = FileUtils::getInstance()->getResourceRoot();
    int lines = 0;
    int sink = addLogSink([&lines](const LogLine& line) {
        lines += line.text.find("cannot decode broken-body") != std::string::npos;
    });
    for (int launch = 1; launch <= 2; ++launch) {
        FileUtils::getInstance()->setResourceRoot(root);
        Texture2D* broken = TextureCache::getInstance()->addImageFromPngData("broken-body", png);
        EXPECT_NE(broken, nullptr);
        if (!broken) break;
        for (int scene = 0; scene < 2; ++scene) {
            Sprite* shown = Sprite::createWithTexture(broken);
            shown->setPosition(512, 384);
            scene_->addChild(shown);
            for (int frame = 0; frame < 3; ++frame) {
                PixelPicture p = draw(1024, 768);
                EXPECT_TRUE(isBlack(p.atCanvas(512, 384)));
            }
            scene_->removeChild(shown);
            AutoreleasePool::instance().drain();
            TextureCache::getInstance()->releaseUnusedPixels();  // as after a scene change
        }
        EXPECT_EQ(lines, launch);
    }
    removeLogSink(sink);
}

TEST_F(RenderTest, LabelsAreMeasuredAndDrawnWithTrueTypeFonts) {
    std::unique_ptr<TextRenderer> ttf = createSdlTextRenderer();
    ASSERT_TRUE(ttf) << "no TrueType font on this machine";
    setTextRenderer(std::move(ttf));
    Label* one = Label::createWithSystemFont("Hello", "", 40);
    Label* two = Label::createWithSystemFont("Hello\nHello", "", 40);
    Label* missing = Label::createWithTTF("Hello", "No Such Font.ttf", 40);
    EXPECT_GT(one->getContentSize().width, 60);
    EXPECT_EQ(two->getContentSize().width, one->getContentSize().width);
    EXPECT_GT(two->getContentSize().height, 1.8f * one->getContentSize().height);
    EXPECT_EQ(missing->getContentSize(), one->getContentSize());  // the default font stands in
    one->setPosition(512, 384);
    one->setTextColor(Color4B(255, 255, 0, 255));
    scene_->addChild(one);
    PixelPicture p = draw(1024, 768);
    Rect box = one->getBoundingBoxOnCanvas();
    int lit = 0;
    for (float x = box.getMinX(); x < box.getMaxX(); x += 1)
        for (float y = box.getMinY(); y < box.getMaxY(); y += 1) {
            Color4B c = p.atCanvas(x, y);
            lit += (c.r > 200 && c.g > 200 && c.b < 60) ? 1 : 0;
        }
    EXPECT_GT(lit, 100);  // yellow glyphs inside the label's box
    EXPECT_TRUE(isBlack(p.atCanvas(box.getMaxX() + 10, 384)));
    setTextRenderer(nullptr);
}

TEST_F(RenderTest, RenderTargetSavesThePictureDrawnAsPng) {
    setOffscreenRenderer(createSdlOffscreenRenderer());
    const std::string dir = makeTempFolder("bw_rt") + "/";
    std::string previous = FileUtils::getInstance()->getWritablePath();
    FileUtils::getInstance()->setWritablePath(dir);
    Node* board = Node::create();
    board->setPosition(100, 0);
    board->addChild(sprite("red40", Color4B(255, 0, 0, 255), 100, 100));
    scene_->addChild(board);

    RenderTexture* picture = RenderTexture::create();
    picture->beginWithClear(Color4B(255, 255, 255, 255));
    picture->visit(board);
    picture->end();
    board->removeFromParent();  // the picture keeps what it drew
    ASSERT_TRUE(picture->saveToFile("board.png"));
    EXPECT_EQ(picture->getSavedPath(), dir + "board.png");
    EXPECT_FALSE(picture->saveToFile("../escape.png"));

    PixelPicture saved;
    ASSERT_TRUE(loadPicturePng(dir + "board.png", saved));
    EXPECT_EQ(saved.width, 1024);
    EXPECT_EQ(saved.height, 768);
    EXPECT_TRUE(isRed(saved.at(200, 768 - 100)));  // the sprite at (100, 100) of a board at x 100
    Color4B ground = saved.at(50, 50);
    EXPECT_EQ(ground.r, 255);
    EXPECT_EQ(ground.g, 255);
    EXPECT_EQ(ground.a, 255);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    FileUtils::getInstance()->setWritablePath(previous);
    setOffscreenRenderer(nullptr);
}

namespace {

// A w x h PNG without an alpha channel (every pixel opaque), registered under `key`.
Texture2D* opaquePicture(const std::string& key, int w, int h, Color3B c) {
    if (Texture2D* known = TextureCache::getInstance()->getTextureForKey(key)) return known;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c.r, c.g, c.b));
    // A stripe, so that a shifted or stretched copy would not match.
    SDL_Rect stripe{w / 3, 0, 7, h};
    SDL_FillRect(s, &stripe, SDL_MapRGB(s->format, 255, 255, 255));
    std::string path = "/tmp/bw_render_" + std::to_string(getpid()) + "_" + key;
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return TextureCache::getInstance()->addImageFromPngData(key, png);
}

// A window of the software renderer that lives from frame to frame, as the real one does.
class SoftwareWindow {
public:
    SoftwareWindow(int w, int h)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)),
          backend_(std::make_unique<SdlRenderer>(renderer_, false)) {}
    ~SoftwareWindow() {
        backend_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    SdlRenderer& backend() { return *backend_; }
    // Draws the running scene; the window's pixels.
    std::vector<uint32_t> frame() {
        RenderQueue queue;
        Director::getInstance()->drawScene(queue);
        backend_->render(queue);
        const auto* p = static_cast<const uint32_t*>(surface_->pixels);
        return std::vector<uint32_t>(p, p + surface_->w * surface_->h);
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<SdlRenderer> backend_;
};

}  // namespace

TEST_F(RenderTest, WhatAnOpaquePictureCoversIsNotDrawnAndThePictureStaysTheSame) {
    Sprite* below = sprite("cover_below", Color4B(200, 30, 30, 160), 300, 300, 200, 200);
    below->setRotation(20);
    scene_->addChild(below);
    Sprite* cover =
        Sprite::createWithTexture(opaquePicture("cover_bg", 1024, 768, Color3B(20, 90, 160)));
    cover->setPosition(512, 384);
    scene_->addChild(cover);
    Sprite* above = sprite("cover_above", Color4B(30, 200, 30, 128), 600, 400, 120, 90);
    above->setRotation(-35);
    scene_->addChild(above);

    for (auto [w, h] : {std::pair{1024, 768}, std::pair{800, 450}}) {
        SCOPED_TRACE(w);
        setFrame(w, h);
        SoftwareWindow window(w, h);
        std::vector<uint32_t> hidden = window.frame();
        EXPECT_EQ(window.backend().lastFrameStats().hiddenTriangles, 2u);  // the quad below
        window.backend().setHidesCovered(false);
        EXPECT_EQ(window.frame(), hidden);
        EXPECT_EQ(window.backend().lastFrameStats().hiddenTriangles, 0u);
        window.backend().setHidesCovered(true);

        // Not quite opaque, or not the whole window: nothing is hidden.
        cover->setOpacity(254);
        window.frame();
        EXPECT_EQ(window.backend().lastFrameStats().hiddenTriangles, 0u);
        cover->setOpacity(255);
        cover->setPositionX(513);
        window.frame();
        EXPECT_EQ(window.backend().lastFrameStats().hiddenTriangles, 0u);
        cover->setPositionX(512);
    }
}

// A frame that an opaque picture covers whole is drawn without clearing the window first, and
// shows what a cleared window would, whatever the last frame left there; one that is not
// covered whole (shifted by a point, not quite opaque) is cleared.
TEST_F(RenderTest, AWindowCoveredWholeIsNotClearedAndLooksAsIfItWere) {
    Sprite* stale = sprite("clear_stale", Color4B(230, 20, 20, 255), 512, 384, 1024, 768);
    scene_->addChild(stale);
    Sprite* cover =
        Sprite::createWithTexture(opaquePicture("clear_bg", 1024, 768, Color3B(20, 90, 160)));
    scene_->addChild(cover);
    Sprite* above = sprite("clear_above", Color4B(30, 200, 30, 128), 600, 400, 120, 90);
    above->setRotation(-35);
    scene_->addChild(above);
    struct Case {
        const char* what;
        float x;
        uint8_t opacity;
        bool cleared;
    } const cases[] = {
        {"covered whole", 512, 255, false},
        {"shifted by a point", 513, 255, true},
        {"not quite opaque", 512, 254, true},
    };
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{800, 450}}) {
        setFrame(w, h);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(w));
            SoftwareWindow window(w, h), fresh(w, h);
            fresh.backend().setSkipsCoveredClear(false);
            cover->setVisible(false);  // the last frame: red all over
            window.frame();
            fresh.frame();  // decodes the pictures for the fresh window too
            cover->setVisible(true);
            stale->setVisible(false);  // nothing beneath the cover now
            cover->setPosition(c.x, 384);
            cover->setOpacity(c.opacity);
            window.frame();  // decodes the cover: its opacity is known from then on
            const std::vector<uint32_t> drawn = window.frame();
            EXPECT_EQ(window.backend().lastFrameStats().cleared, c.cleared);
            EXPECT_TRUE(drawn == fresh.frame());
            EXPECT_TRUE(fresh.backend().lastFrameStats().cleared);
            stale->setVisible(true);
        }
    }
}

// The cover is found wherever it lies among a command's quads, after other triangles in the
// same command, and with its corners in either order; a turned full-size quad covers nothing.
TEST_F(RenderTest, TheCoverIsFoundAmongQuadsAndAfterOtherTriangles) {
    auto quad = [](float x0, float y0, float x1, float y1, uint8_t alpha) {
        std::vector<Vertex> v = {{x0, y0, 9, 9, 9, alpha, 0, 0},
                                 {x1, y0, 9, 9, 9, alpha, 0, 0},
                                 {x1, y1, 9, 9, 9, alpha, 0, 0},
                                 {x0, y1, 9, 9, 9, alpha, 0, 0}};
        return v;
    };
    const std::vector<Vertex> small = quad(10, 10, 60, 60, 255);
    const std::vector<Vertex> whole = quad(0, 0, 1024, 768, 255);
    const std::vector<Vertex> wholeFromTopRight = quad(1024, 768, 0, 0, 255);
    std::vector<Vertex> turned = whole;
    turned[1].y += 1;
    struct Case {
        const char* what;
        bool triangleFirst;
        std::vector<std::vector<Vertex>> quads;
        size_t firstIndex;  // the cover's first index in the one command; 0: none
    };
    const Case cases[] = {
        {"second of three quads", false, {small, whole, small}, 6},
        {"last quad, corners from the top right", false, {small, small, wholeFromTopRight}, 12},
        {"after a triangle", true, {small, whole}, 3 + 6},
        {"not quite opaque", false, {small, quad(0, 0, 1024, 768, 254)}, 0},
        {"turned by a point", false, {small, turned}, 0},
    };
    SoftwareWindow window(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderQueue queue;
        if (c.triangleFirst)
            queue.addTriangles(nullptr, BlendMode::Alpha, {small[0], small[1], small[2]},
                               {0, 1, 2});
        for (const std::vector<Vertex>& q : c.quads)
            queue.addQuad(nullptr, BlendMode::Alpha, q.data());
        ASSERT_EQ(queue.commands().size(), 1u);
        EXPECT_EQ(queue.commands()[0].quadsOnly, !c.triangleFirst);
        EXPECT_EQ(window.backend().findCover(queue, 0).firstIndex, c.firstIndex);
    }
}

TEST_F(RenderTest, ACachedPictureLooksLikeItsChildrenAndIsDrawnAgainOnlyWhenTheyChange) {
    auto* cache = PictureCache::create();
    cache->setOpaque(true);
    scene_->addChild(cache);
    Sprite* bg =
        Sprite::createWithTexture(opaquePicture("cache_bg", 1024, 768, Color3B(240, 200, 90)));
    bg->setPosition(512, 384);
    cache->addChild(bg);
    std::vector<Sprite*> toys;
    for (int i = 0; i < 60; ++i) {
        Sprite* toy = sprite("cache_toy" + std::to_string(i % 3),
                             Color4B(uint8_t(80 * (i % 3)), 60, 200, uint8_t(120 + i)),
                             float(100 + (i * 37) % 800), float(100 + (i * 53) % 560), 50, 40);
        toy->setRotation(float(i * 11));
        cache->addChild(toy, 1);
        toys.push_back(toy);
    }
    Sprite* front = sprite("cache_front", Color4B(10, 10, 10, 200), 500, 300, 300, 60);
    scene_->addChild(front, 2);

    for (auto [w, h] : {std::pair{1024, 768}, std::pair{777, 555}}) {
        SCOPED_TRACE(w);
        setFrame(w, h);
        SoftwareWindow window(w, h);
        auto expectSameAsUncached = [&](const std::vector<uint32_t>& cached) {
            cache->setCaching(false);
            std::vector<uint32_t> direct = window.frame();
            EXPECT_EQ(direct, cached);
            EXPECT_GT(window.backend().lastFrameStats().drawCalls, 2u);
            cache->setCaching(true);
        };
        std::vector<uint32_t> first = window.frame();
        EXPECT_EQ(window.backend().lastFrameStats().picturesDrawn, 1u);
        const uint64_t records = cache->getRecordCount();
        EXPECT_EQ(window.frame(), first);
        EXPECT_EQ(window.backend().lastFrameStats().picturesDrawn, 0u);
        EXPECT_EQ(cache->getRecordCount(), records);
        EXPECT_EQ(window.backend().lastFrameStats().drawCalls, 2u);  // the picture, the front
        expectSameAsUncached(first);

        // A toy moves, one more arrives: the picture follows.
        toys[7]->setPosition(toys[7]->getPosition() + Vec2(31, -17));
        std::vector<uint32_t> moved = window.frame();
        EXPECT_EQ(window.backend().lastFrameStats().picturesDrawn, 1u);
        EXPECT_NE(moved, first);
        expectSameAsUncached(moved);
        Sprite* added = sprite("cache_toy1", Color4B(80, 60, 200, 200), 700, 500, 50, 40);
        cache->addChild(added, 1);
        std::vector<uint32_t> more = window.frame();
        EXPECT_EQ(window.backend().lastFrameStats().picturesDrawn, 1u);
        expectSameAsUncached(more);
        added->removeFromParent();
        toys[7]->setPosition(toys[7]->getPosition() - Vec2(31, -17));
    }
}

// An opaque picture at full opacity is copied without blending; it looks as it did blended,
// turned, scaled, tinted and over what lies beneath, at the canvas's size and stretched. One
// not quite opaque is still blended.
TEST_F(RenderTest, OpaquePicturesAreCopiedWithoutBlendingAndLookTheSame) {
    Sprite* below = sprite("copy_below", Color4B(200, 30, 30, 160), 300, 300, 300, 200);
    scene_->addChild(below);
    Sprite* turned =
        Sprite::createWithTexture(opaquePicture("copy_turned", 300, 200, Color3B(20, 90, 160)));
    turned->setPosition(350, 320);
    turned->setRotation(25);
    turned->setScale(1.3f, 0.8f);
    scene_->addChild(turned);
    Sprite* tinted =
        Sprite::createWithTexture(opaquePicture("copy_tinted", 200, 150, Color3B(240, 200, 20)));
    tinted->setPosition(700, 500);
    tinted->setColor(Color3B(120, 255, 60));
    scene_->addChild(tinted);
    Sprite* faded =
        Sprite::createWithTexture(opaquePicture("copy_faded", 200, 150, Color3B(40, 220, 90)));
    faded->setPosition(420, 260);
    faded->setOpacity(200);
    scene_->addChild(faded);

    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1500, 900}}) {
        SCOPED_TRACE(w);
        setFrame(w, h);
        SoftwareWindow window(w, h);
        window.frame();  // decodes the pictures: their opacity is known from then on
        const std::vector<uint32_t> copied = window.frame();
        EXPECT_EQ(window.backend().lastFrameStats().copiedOpaque, 2u);  // turned and tinted
        window.backend().setCopiesOpaque(false);
        EXPECT_TRUE(window.frame() == copied);
        EXPECT_EQ(window.backend().lastFrameStats().copiedOpaque, 0u);
    }
}

// What stands still on a screen is drawn once into a picture and shown from it; the window shows
// the same pixels as when every quad is drawn every frame, frame after frame: with a sprite
// that keeps moving over a still one drawn after it, sparkles that come and go among the
// sprites, a line of text (its picture is made once), and a still sprite that moves at last.
TEST_F(RenderTest, WhatStandsStillIsShownFromOnePictureAndLooksTheSame) {
    std::unique_ptr<TextRenderer> ttf = createSdlTextRenderer();
    ASSERT_TRUE(ttf) << "no TrueType font on this machine";
    setTextRenderer(std::move(ttf));
    Sprite* cover =
        Sprite::createWithTexture(opaquePicture("still_bg", 1024, 768, Color3B(40, 120, 90)));
    cover->setPosition(512, 384);
    scene_->addChild(cover);
    Sprite* first = sprite("still_first", Color4B(200, 40, 40, 200), 150, 600, 120, 80);
    scene_->addChild(first);
    Sprite* moving = sprite("still_moving", Color4B(30, 30, 220, 160), 500, 400, 100, 100);
    scene_->addChild(moving);
    Node* sparkles = Node::create();
    scene_->addChild(sparkles);
    std::vector<Sprite*> stars;
    for (int i = 0; i < 4; ++i) {
        Sprite* star = sprite("still_star", Color4B(250, 250, 120, 255), 800, 600, 20, 20);
        star->setBlendMode(BlendMode::Additive);
        sparkles->addChild(star);
        stars.push_back(star);
    }
    // Drawn after the moving sprite, which always overlaps it: never from the picture.
    Sprite* under = sprite("still_under", Color4B(240, 160, 30, 230), 560, 420, 90, 60);
    scene_->addChild(under);
    Sprite* turned = sprite("still_turned", Color4B(90, 200, 240, 180), 250, 200, 160, 90);
    turned->setRotation(30);
    turned->setColor(Color3B(200, 255, 120));
    turned->setOpacity(200);
    scene_->addChild(turned);
    // Drawn after the sparkles, among them: never from the picture either.
    Sprite* behind = sprite("still_behind", Color4B(120, 60, 200, 220), 820, 610, 80, 60);
    scene_->addChild(behind);
    Label* text = Label::createWithSystemFont("Count the toys!", "", 40);
    text->setPosition(700, 120.25f);  // no edge on the middle of a pixel row at either size
    text->setTextColor(Color4B(255, 255, 0, 255));
    scene_->addChild(text);

    for (auto [w, h, frames] : {std::tuple{800, 450, 200}, std::tuple{1024, 768, 60}}) {
        SCOPED_TRACE(w);
        setFrame(w, h);
        SoftwareWindow window(w, h), direct(w, h);
        direct.backend().setKeepsStillLayers(false);
        size_t drawnAgain = 0;
        for (int frame = 0; frame < frames; ++frame) {
            moving->setPosition(500 + float(frame % 7), 400 - float(frame % 5));
            for (int i = 0; i < 4; ++i) {
                stars[size_t(i)]->setVisible(i < frame % 5);
                stars[size_t(i)]->setPosition(790 + float((frame * 7 + i * 13) % 40),
                                              590 + float((frame * 3 + i * 11) % 40));
            }
            const std::vector<uint32_t> shown = window.frame();
            ASSERT_TRUE(shown == direct.frame()) << "frame " << frame;
            const FrameStats& stats = window.backend().lastFrameStats();
            if (frame >= int(StillLayers::kStillFrames) + 5) {
                // The cover, the first sprite, the turned one and the text.
                EXPECT_EQ(stats.stillQuads, 4u) << "frame " << frame;
                drawnAgain += stats.stillDrawn;
            }
            EXPECT_EQ(direct.backend().lastFrameStats().stillQuads, 0u);
        }
        EXPECT_EQ(drawnAgain, 0u);

        // A sprite in the picture moves: the picture is drawn again without it.
        first->setPosition(160, 590);
        EXPECT_TRUE(window.frame() == direct.frame());
        EXPECT_TRUE(window.backend().lastFrameStats().stillDrawn);
        EXPECT_EQ(window.backend().lastFrameStats().stillQuads, 3u);
        first->setPosition(150, 600);
    }
    setTextRenderer(nullptr);
}

// The choice of what goes into the picture: a quad stands still for long enough, is kept
// clear of every quad drawn before it that moves (by their shapes, not their boxes), and can
// never be kept when its pixels may change; without a still cover there is no picture.
TEST(StillLayers, AQuadIsKeptWhenStillAndClearOfWhatMovesBeforeIt) {
    auto quad = [](float x0, float y0, float x1, float y1) {
        StillLayers::Quad q;
        q.corners[0] = {x0, y1, 255, 255, 255, 255, 0, 1};
        q.corners[1] = {x1, y1, 255, 255, 255, 255, 1, 1};
        q.corners[2] = {x1, y0, 255, 255, 255, 255, 1, 0};
        q.corners[3] = {x0, y0, 255, 255, 255, 255, 0, 0};
        return q;
    };
    auto diamond = [](float cx, float cy, float r) {
        StillLayers::Quad q;
        q.corners[0] = {cx, cy + r, 255, 255, 255, 255, 0, 1};
        q.corners[1] = {cx + r, cy, 255, 255, 255, 255, 1, 1};
        q.corners[2] = {cx, cy - r, 255, 255, 255, 255, 1, 0};
        q.corners[3] = {cx - r, cy, 255, 255, 255, 255, 0, 0};
        return q;
    };
    const StillLayers::Quad cover = quad(0, 0, 400, 300);
    StillLayers::Quad runtime = quad(300, 200, 350, 250);
    runtime.keepable = false;
    struct Case {
        const char* what;
        StillLayers::Quad mover;  // drawn second, nudged every frame
        StillLayers::Quad still;  // drawn third
        bool stillKept;
    };
    const Case cases[] = {
        {"far from what moves", quad(10, 10, 50, 50), quad(200, 200, 260, 240), true},
        {"overlapping what moves", quad(10, 10, 50, 50), quad(40, 40, 90, 90), false},
        {"within a pixel of what moves", quad(10, 10, 50, 50), quad(50.5f, 10, 90, 50), false},
        // The diamond's box takes in the still quad's corner; the diamond itself does not.
        {"in a turned quad's box but clear of it", diamond(100, 100, 50), quad(142, 142, 190, 190),
         true},
        {"made at run time", quad(10, 10, 50, 50), runtime, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StillLayers layers;
        for (uint32_t frame = 0; frame <= StillLayers::kStillFrames; ++frame) {
            StillLayers::Quad mover = c.mover;
            for (Vertex& v : mover.corners) v.x += 0.001f * float(frame);
            std::vector<StillLayers::Quad> quads = {cover, mover, c.still};
            const StillLayers::Plan& plan = layers.plan(quads, 400, 300);
            if (frame < StillLayers::kStillFrames) {
                EXPECT_FALSE(plan.usePicture);
                continue;
            }
            ASSERT_TRUE(plan.usePicture);
            EXPECT_TRUE(plan.redraw);
            EXPECT_EQ(plan.kept, (std::vector<uint8_t>{1, 0, uint8_t(c.stillKept)}));
        }
    }
    // The cover itself moving: no picture at all.
    StillLayers layers;
    for (uint32_t frame = 0; frame <= StillLayers::kStillFrames + 1; ++frame) {
        StillLayers::Quad moved = cover;
        moved.corners[0].r = uint8_t(frame);
        std::vector<StillLayers::Quad> quads = {moved, quad(10, 10, 50, 50)};
        EXPECT_FALSE(layers.plan(quads, 400, 300).usePicture);
    }
    EXPECT_TRUE(StillLayers::nearRowMiddle(10.5f));
    EXPECT_TRUE(StillLayers::nearRowMiddle(10.51f));
    EXPECT_FALSE(StillLayers::nearRowMiddle(10.53f));
    EXPECT_FALSE(StillLayers::nearRowMiddle(10.0f));
}
