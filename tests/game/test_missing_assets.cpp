// A resources folder with pieces missing or damaged: the game goes on (empty sprites, silence,
// no effect, the default font, empty description labels) and says so once per file, however
// often the file is asked for.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "GameHarness.h"
#include "menus/Description_Screen.h"

#include "audio/AudioEngine.h"
#include "gfx/TextRenderer.h"
#include "gfx/sdl/SdlTextRenderer.h"
#include "platform/FileUtils.h"
#include "platform/TempFolder.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"

namespace fs = std::filesystem;

namespace {

// The shipped assets without the atlas (each picture is its own file), as links, with the
// files the test breaks left out or written anew.
class MissingAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = bw::makeTempFolder("bw-assets");
        ASSERT_FALSE(folder_.empty());
        const fs::path shipped = BW_SOURCE_DIR "/Resources";
        const std::set<std::string> left = {"LevelScreen_BG_I-Pad-Size.png", "Tap.mp3",
                                            "Setting_Home.png", "yanhua.plist", "text.json"};
        for (const char* sub : {"images", "sounds", "particles", "fonts"}) {
            fs::create_directories(folder_ + "/" + sub);
            for (const auto& entry : fs::directory_iterator(shipped / sub))
                if (!left.count(entry.path().filename().string()))
                    fs::create_symlink(
                        entry.path(), folder_ + "/" + sub + "/" + entry.path().filename().string());
        }
        write("images/Setting_Home.png", "GIF89a, not a PNG");
        write("particles/yanhua.plist", "<plist><dict><key>maxParticles</key>");
        write("text.json", R"({"name": "Kit", "say": )");
        write("fonts/Broken.ttf", "no font at all");
        bw::setTextRenderer(bw::createSdlTextRenderer());
        game.launch();
        bw::FileUtils::getInstance()->setResourceRoot(folder_);
    }
    void TearDown() override {
        bw::Director::getInstance()->reset();
        bw::setTextRenderer(nullptr);
        bw::FileUtils::getInstance()->setResourceRoot(BW_SOURCE_DIR "/Resources");
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }

    GameHarness game{3};
    std::string folder_;
};

TEST_F(MissingAssetsTest, EachMissingOrBrokenFileIsReportedOnceAndTheGameGoesOn) {
    for (int visit = 0; visit < 3; ++visit) {
        ASSERT_TRUE(game.runScene([] { return Description_Screen::createScene(); }));
        Description_Screen* screen = game.screen<Description_Screen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->background->getContentSize().width, 0);  // an empty sprite
        bw::AudioEngine::getInstance()->playEffect("Tap.mp3");
        bw::ParticleSystem* effect = bw::ParticleSystem::create("yanhua.plist");
        ASSERT_NE(effect, nullptr);
        screen->addChild(effect);
        screen->addChild(bw::Label::createWithTTF("hi", "Nowhere.ttf", 20));
        screen->addChild(bw::Label::createWithTTF("hi", "Broken.ttf", 20));
        game.advance(0.5);  // thirty frames
        EXPECT_EQ(effect->getParticleCount(), 0u);
        EXPECT_EQ(screen->name_label->getString(), "");
    }
    const char* reports[] = {"picture LevelScreen_BG_I-Pad-Size.png not found",
                             "picture Setting_Home.png is no PNG",
                             "sound Tap.mp3 not found",
                             "effect yanhua.plist",
                             "font Nowhere.ttf not found",
                             "cannot open font",
                             "text.json: not JSON"};
    for (const char* report : reports) EXPECT_EQ(game.countLogContaining(report), 1) << report;
    for (const bw::LogLine& line : game.logLines()) {
        if (line.channel != bw::LogChannel::Platform || line.level < bw::LogLevel::Warn) continue;
        bool expected = false;
        for (const char* report : reports)
            expected = expected || line.text.find(report) != std::string::npos;
        EXPECT_TRUE(expected) << "unexpected warning: " << line.text;
    }
}

}  // namespace
