// Atlas frames: the texture cache hands out a rectangle of an atlas page for names the atlas
// index lists, loose files for the rest, and quads of one page batch into one draw call.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/Log.h"
#include "gfx/Atlas.h"
#include "gfx/RenderQueue.h"
#include "gfx/TextureCache.h"
#include "gfx/sdl/SdlOffscreen.h"
#include "gfx/sdl/SdlRenderer.h"
#include "platform/FileSource.h"
#include "platform/FileUtils.h"
#include "scene/Sprite.h"

namespace fs = std::filesystem;

namespace {

// The first bytes of a PNG of w x h pixels: all the cache reads before a picture is drawn.
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) bytes += char((v >> shift) & 0xFF);
    bytes += std::string("\x08\x06\0\0\0", 5);
    return bytes;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = bw::FileUtils::getInstance()->getResourceRoot();
        root_ = fs::temp_directory_path() / ("bw_atlas_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        writeFile(root_ / "images" / "Loose.png", pngHeader(40, 30));
        writeFile(root_ / "images" / "Outside.png", pngHeader(12, 12));
        writeFile(root_ / "atlas" / "atlas-0.png", pngHeader(256, 128));
        writeFile(root_ / "atlas" / "atlas-1.png", pngHeader(64, 64));
        bw::TextureCache::getInstance()->removeAllTextures();
    }
    void TearDown() override {
        bw::TextureCache::getInstance()->removeAllTextures();
        bw::FileUtils::getInstance()->setResourceRoot(savedRoot_);
        fs::remove_all(root_);
    }
    void useRoot() { bw::FileUtils::getInstance()->setResourceRoot(root_.string()); }
    void writeIndex(const std::string& text) { writeFile(root_ / "atlas" / "atlas.tsv", text); }

    std::string savedRoot_;
    fs::path root_;
};

const char kIndex[] =
    "# name\tpage\tx\ty\twidth\theight\n"
    "Toy.png\tatlas-0.png\t1\t1\t100\t50\n"
    "Wagon.png\tatlas-0.png\t103\t1\t60\t40\r\n"
    "Wheel.png\tatlas-1.png\t1\t1\t20\t20\n"
    "Outside.png\tatlas-1.png\t50\t50\t20\t20\n"  // runs off its 64 x 64 page
    "Lost.png\tatlas-9.png\t0\t0\t10\t10\n";      // its page is not there

TEST(AtlasIndex, ParsesRowsAndSkipsMalformedOnes) {
    auto frames = bw::parseAtlasIndex(
        "# comment\n"
        "A.png\tp.png\t0\t2\t10\t20\r\n"
        "\n"
        "Short.png\tp.png\t1\t1\t5\n"
        "Zero.png\tp.png\t1\t1\t0\t5\n"
        "Negative.png\tp.png\t-1\t1\t5\t5\n"
        "Text.png\tp.png\t1\tx\t5\t5\n"
        "B.png\tq.png\t7\t8\t9\t10");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames["A.png"].page, "p.png");
    EXPECT_EQ(frames["A.png"].rect, bw::Rect(0, 2, 10, 20));
    EXPECT_EQ(frames["B.png"].page, "q.png");
    EXPECT_EQ(frames["B.png"].rect, bw::Rect(7, 8, 9, 10));
}

TEST_F(AtlasTest, ListedNamesResolveToTheirFrameOthersToTheirFile) {
    writeIndex(kIndex);
    useRoot();
    auto* cache = bw::TextureCache::getInstance();

    bw::Texture2D* toy = cache->addImage("Toy.png");
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(toy->getSourceRect(), bw::Rect(1, 1, 100, 50));
    EXPECT_EQ(toy->getContentSize(), bw::Size(100, 50));
    EXPECT_EQ(toy->getSourceSize(), bw::Size(256, 128));
    EXPECT_EQ(toy->getPath(), (root_ / "atlas" / "atlas-0.png").string());
    EXPECT_EQ(cache->addImage("Toy.png"), toy);

    bw::Texture2D* wagon = cache->addImage("Wagon.png");
    bw::Texture2D* wheel = cache->addImage("Wheel.png");
    ASSERT_NE(wagon, nullptr);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wagon->getSourceRect(), bw::Rect(103, 1, 60, 40));
    EXPECT_EQ(wagon->batchKey(), toy->batchKey());
    EXPECT_NE(wheel->batchKey(), toy->batchKey());
    EXPECT_EQ(wheel->getSourceSize(), bw::Size(64, 64));

    bw::Texture2D* loose = cache->addImage("Loose.png");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getSourceRect(), bw::Rect(0, 0, 40, 30));
    EXPECT_EQ(loose->getSourceSize(), bw::Size(40, 30));
    EXPECT_EQ(loose->batchKey(), loose);

    // A row the page cannot hold falls back to the loose file; with none, there is no picture.
    bw::Texture2D* outside = cache->addImage("Outside.png");
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->getSourceRect(), bw::Rect(0, 0, 12, 12));
    EXPECT_EQ(cache->addImage("Lost.png"), nullptr);
    EXPECT_EQ(cache->addImage("Nothing.png"), nullptr);
}

// A picture shown away from the rest of its page can be had from its own file: a picture of its
// own, named as its frame, beside the frame; with no file of its own it is the frame.
TEST_F(AtlasTest, ALoosePictureIsItsOwnFileBesideItsFrame) {
    writeFile(root_ / "images" / "Toy.png", pngHeader(100, 50));
    writeIndex(kIndex);
    useRoot();
    auto* cache = bw::TextureCache::getInstance();
    bw::Texture2D* frame = cache->addImage("Toy.png");
    bw::Texture2D* own = cache->addLooseImage("Toy.png");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, frame);
    EXPECT_EQ(cache->addLooseImage("Toy.png"), own);
    EXPECT_EQ(cache->addImage("Toy.png"), frame);
    EXPECT_EQ(own->getName(), "Toy.png");
    EXPECT_EQ(own->getPath(), (root_ / "images" / "Toy.png").string());
    EXPECT_EQ(own->getSourceRect(), bw::Rect(0, 0, 100, 50));
    EXPECT_EQ(own->getContentSize(), frame->getContentSize());

    EXPECT_EQ(cache->addLooseImage("Wagon.png"), cache->addImage("Wagon.png"));  // no own file
    EXPECT_EQ(cache->addLooseImage("Loose.png"), cache->addImage("Loose.png"));  // no frame
    EXPECT_EQ(cache->addLooseImage("Nothing.png"), nullptr);
}

TEST_F(AtlasTest, WithoutAnIndexEveryNameIsItsOwnFile) {
    useRoot();
    auto* cache = bw::TextureCache::getInstance();
    EXPECT_EQ(cache->addImage("Toy.png"), nullptr);
    bw::Texture2D* loose = cache->addImage("Loose.png");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getSourceRect(), bw::Rect(0, 0, 40, 30));
}

TEST_F(AtlasTest, QuadsOfOnePageShareADrawCommand) {
    writeIndex(kIndex);
    useRoot();
    auto* cache = bw::TextureCache::getInstance();
    bw::Texture2D* toy = cache->addImage("Toy.png");
    bw::Texture2D* wagon = cache->addImage("Wagon.png");
    bw::Texture2D* wheel = cache->addImage("Wheel.png");
    bw::Texture2D* loose = cache->addImage("Loose.png");
    const bw::Vertex quad[4] = {};
    struct Case {
        std::vector<bw::Texture2D*> pictures;
        size_t commands;
    };
    const Case cases[] = {
        {{toy, wagon, toy, wagon}, 1}, {{toy, loose, wagon}, 3}, {{toy, wheel, wagon}, 3},
        {{loose, loose}, 1},           {{nullptr, toy}, 2},
    };
    for (const Case& c : cases) {
        bw::RenderQueue queue;
        for (bw::Texture2D* picture : c.pictures)
            queue.addQuad(picture, bw::BlendMode::Alpha, quad);
        EXPECT_EQ(queue.commands().size(), c.commands);
    }
    bw::RenderQueue queue;
    queue.addQuad(toy, bw::BlendMode::Alpha, quad);
    queue.addQuad(wagon, bw::BlendMode::Additive, quad);
    EXPECT_EQ(queue.commands().size(), 2u) << "a blend change still starts a command";
}

// The cache holds the pictures of the files in use: another folder, or the same folder through
// a new file source (each game installs its own as it starts, so a second game in the same
// process does), gives the pictures as the files are now and reports a missing one again. A
// sprite keeps the picture it was made with.
TEST_F(AtlasTest, PicturesAndTheirReportsAreThoseOfTheFilesInUse) {
    const fs::path other = root_ / "other";
    writeFile(other / "images" / "Loose.png", pngHeader(20, 10));
    writeIndex(kIndex);
    std::vector<std::string> reports;
    const int sink = bw::addLogSink([&reports](const bw::LogLine& line) {
        if (line.text.rfind("picture ", 0) == 0) reports.push_back(line.text);
    });
    auto* files = bw::FileUtils::getInstance();
    auto* cache = bw::TextureCache::getInstance();
    auto size = [cache](const char* name) {
        bw::Texture2D* picture = cache->addImage(name);
        return picture ? picture->getContentSize() : bw::Size();
    };

    useRoot();
    bw::RefPtr<bw::Sprite> shown(bw::Sprite::create("Loose.png"));
    EXPECT_EQ(size("Toy.png"), bw::Size(100, 50));
    EXPECT_EQ(size("Loose.png"), bw::Size(40, 30));

    files->setResourceRoot(other.string());
    EXPECT_EQ(cache->getTextureForKey("Loose.png"), nullptr);
    EXPECT_EQ(size("Loose.png"), bw::Size(20, 10));
    EXPECT_EQ(size("Toy.png"), bw::Size());  // no atlas there
    EXPECT_EQ(size("Toy.png"), bw::Size());
    EXPECT_EQ(reports, std::vector<std::string>{"picture Toy.png not found"});

    useRoot();
    EXPECT_EQ(size("Toy.png"), bw::Size(100, 50));
    files->setResourceRoot(other.string());
    EXPECT_EQ(size("Toy.png"), bw::Size());
    EXPECT_EQ(reports.size(), 2u) << "a folder used again is reported on again";

    // The same folder, its file changed, through a new file source: read anew.
    EXPECT_EQ(size("Loose.png"), bw::Size(20, 10));
    writeFile(other / "images" / "Loose.png", pngHeader(64, 48));
    EXPECT_EQ(size("Loose.png"), bw::Size(20, 10)) << "the same files: known already";
    files->setFileSource(bw::createLocalFileSource());
    EXPECT_EQ(size("Loose.png"), bw::Size(64, 48));
    EXPECT_EQ(size("Toy.png"), bw::Size());
    EXPECT_EQ(reports.size(), 3u);

    EXPECT_EQ(shown->getContentSize(), bw::Size(40, 30));
    EXPECT_EQ(shown->getTexture()->getPath(), (root_ / "images" / "Loose.png").string());
    bw::removeLogSink(sink);
    files->setFileSource(nullptr);
    bw::AutoreleasePool::instance().drain();  // the sprite made outside a frame
}

// The committed atlas: each frame is the size of the picture it stands for (a picture redrawn
// without repacking shows here), and two frames of one page draw in one call, pixel for pixel
// like their loose files.
TEST(CommittedAtlas, FramesMatchTheirLooseFilesAndDrawInOneCall) {
    auto* files = bw::FileUtils::getInstance();
    std::string index = files->getStringFromFile("atlas/atlas.tsv");
    if (index.empty()) GTEST_SKIP() << "no atlas in the resources";
    auto frames = bw::parseAtlasIndex(index);
    ASSERT_GT(frames.size(), 100u);
    std::map<std::string, std::vector<std::string>> byPage;
    for (const auto& [name, frame] : frames) {
        SCOPED_TRACE(name);
        std::string loose = files->fullPathForFilename("images/" + name);
        ASSERT_FALSE(loose.empty());
        std::vector<uint8_t> head = files->getDataFromFile("images/" + name);
        int w = 0, h = 0;
        ASSERT_TRUE(bw::readPngSize(head.data(), head.size(), w, h));
        EXPECT_EQ(frame.rect.size, bw::Size(float(w), float(h)));
        byPage[frame.page].push_back(name);
    }

    auto* cache = bw::TextureCache::getInstance();
    cache->removeAllTextures();
    const std::vector<std::string>& page = byPage.begin()->second;
    ASSERT_GE(page.size(), 2u);
    std::vector<std::string> names = {page[0], page[1]};
    // The same two pictures drawn from the atlas, and from their loose files ("images/NAME" is
    // not an atlas name, so it loads the file).
    auto draw = [&](const std::string& prefix, bw::PixelPicture& shot, size_t& commands) {
        bw::RenderQueue queue;
        float x = 0;
        for (const std::string& name : names) {
            bw::RefPtr<bw::Sprite> sprite(bw::Sprite::create(prefix + name));
            ASSERT_NE(sprite.get(), nullptr);
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition({x, 0});
            sprite->visit(queue, bw::AffineTransform());
            x += sprite->getContentSize().width + 4;
        }
        commands = queue.commands().size();
        bw::FrameStats stats;
        ASSERT_TRUE(bw::drawQueueToPicture(queue, 1024, 768, {0, 0, 0, 0}, shot, &stats));
        EXPECT_EQ(stats.drawCalls, commands);
    };
    bw::PixelPicture fromAtlas, fromFiles;
    size_t atlasCommands = 0, fileCommands = 0;
    draw("", fromAtlas, atlasCommands);
    draw("images/", fromFiles, fileCommands);
    EXPECT_EQ(atlasCommands, 1u);
    EXPECT_EQ(fileCommands, 2u);
    EXPECT_EQ(cache->getTextureForKey(names[0])->getSourceRect(), frames[names[0]].rect);
    int differ = 0, shown = 0;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            bw::Color4B a = fromAtlas.at(x, y), b = fromFiles.at(x, y);
            if (b.a) ++shown;
            if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2 ||
                std::abs(a.a - b.a) > 2)
                ++differ;
        }
    }
    EXPECT_GT(shown, 100);
    EXPECT_EQ(differ, 0);
    bw::AutoreleasePool::instance().drain();  // the sprites made outside a frame
    cache->removeAllTextures();
}

}  // namespace
