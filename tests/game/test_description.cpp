// The description screen: the speaker's name and the first line typed out from "text.json",
// every rejection of a malformed file (empty labels, a working screen), the labels' growth from
// (100, 500), the home button and the back key.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "menus/Description_Screen.h"

#include "platform/FileUtils.h"
#include "platform/TempFolder.h"
#include "scene/Label.h"
#include "scene/Menu.h"

namespace {

/// A description screen whose "text.json" is the test's own (or none), in a temporary
/// resources folder.
class DescriptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = bw::makeTempFolder("bw-desc");
        ASSERT_FALSE(folder_.empty());
    }
    void TearDown() override {
        bw::FileUtils::getInstance()->setResourceRoot(BW_SOURCE_DIR "/Resources");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    Description_Screen* start(const char* json) {
        if (json) std::ofstream(folder_ + "/text.json", std::ios::binary) << json;
        game.launch();
        bw::FileUtils::getInstance()->setResourceRoot(folder_);
        EXPECT_TRUE(game.runScene([] { return Description_Screen::createScene(); }));
        return game.screen<Description_Screen>();
    }

    GameHarness game{6};
    std::string folder_;
};

TEST_F(DescriptionTest, ShowsTheNameAndTypesOnlyTheFirstLine) {
    Description_Screen* screen = start(R"({"name": "Kit", "say": ["hello", "second line"]})");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name_label->getString(), "");
    game.advance(0.12);
    EXPECT_EQ(screen->name_label->getString(), "Kit");
    EXPECT_EQ(screen->text_label->getString(), "h");
    game.advance(0.2);
    EXPECT_EQ(screen->text_label->getString(), "hel");
    game.advance(3.0);
    EXPECT_EQ(screen->text_label->getString(), "hello");
    EXPECT_EQ(screen->subtitles.getCurrentIndex(), 0);
    EXPECT_EQ(screen->name_label->getColor(), bw::Color3B(255, 0, 0));
}

TEST_F(DescriptionTest, NameGrowsUpAndSpeechGrowsDownFromTheSamePoint) {
    Description_Screen* screen = start(R"({"name": "Kit", "say": ["one\ntwo"]})");
    game.advance(1.0);
    ASSERT_EQ(screen->text_label->getString(), "one\ntwo");
    bw::Rect name = screen->name_label->getBoundingBox();
    bw::Rect text = screen->text_label->getBoundingBox();
    EXPECT_NEAR(name.getMinX(), 100, 1e-3);
    EXPECT_NEAR(name.getMinY(), 500, 1e-3);
    EXPECT_NEAR(text.getMinX(), 100, 1e-3);
    EXPECT_NEAR(text.getMaxY(), 500, 1e-3);
    EXPECT_GT(text.size.height, name.size.height * 1.5f);  // two lines, downwards
    EXPECT_FLOAT_EQ(screen->text_label->getScaleX(), 3);
}

TEST_F(DescriptionTest, MalformedFilesAreRejectedWithoutTouchingTheList) {
    const char* rejected[] = {
        R"(["Kit", "hello"])",                           // root is an array
        R"({"name": "Kit", "say": ["hello", 7]})",       // a line that is not a string
        R"({"say": ["hello"]})",                         // no name
        R"({"name": 3, "say": ["hello"]})",              // name not a string
        R"({"name": "Kit"})",                            // no lines
        R"({"name": "Kit", "say": "hello"})",            // lines not an array
        R"({"name": "Kit", "say": ["hello",]})",         // trailing comma
        R"({"name": "Kit", /* hi */ "say": []})",        // comment
        R"({"name": "Kit", "say": ["hello")",            // cut off
        "\xEF\xBB\xBF{\"name\": \"Kit\", \"say\": []}",  // byte-order mark kept
        "",
    };
    for (const char* json : rejected) {
        std::vector<DialogueData> entries = {DialogueData("keep", "me", nullptr)};
        EXPECT_FALSE(Description_Screen::parseDescriptionText(json, entries)) << json;
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, "keep");
    }
    std::vector<DialogueData> entries;
    ASSERT_TRUE(Description_Screen::parseDescriptionText(
        R"({"name": "Kit", "say": ["a", "b"], "extra": 1})", entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].text, "b");
    EXPECT_EQ(entries[1].name, "Kit");
    EXPECT_EQ(entries[1].userData, nullptr);
}

TEST_F(DescriptionTest, RejectedOrMissingFileLeavesEmptyLabelsAndAWorkingScreen) {
    const char* files[] = {R"(["Kit", "hello"])", R"({"name": "Kit", "say": ["a", 7]})", nullptr};
    for (const char* json : files) {
        Description_Screen* screen = start(json);
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->subtitles.isRunning());
        game.advance(0.9);
        EXPECT_EQ(screen->name_label->getString(), "");
        EXPECT_EQ(screen->text_label->getString(), "");
        game.back();  // key input is off until 1 s
        EXPECT_EQ(game.screenClass(), "Description_Screen");
        game.advance(0.2);
        game.back();
        EXPECT_TRUE(game.waitForScreen("Level_Screen", 0.1));
        EXPECT_EQ(game.scenes().back().transition, "");
        EXPECT_TRUE(game.hasLog("You pressed back button"));
    }
}

TEST_F(DescriptionTest, EmptyLinesListRunsButNeverReports) {
    Description_Screen* screen = start(R"({"name": "Kit", "say": []})");
    EXPECT_TRUE(screen->subtitles.isRunning());
    game.advance(1.0);
    EXPECT_EQ(screen->name_label->getString(), "");
}

TEST_F(DescriptionTest, HomeButtonSlidesInAndLeadsHomeThroughATiledFade) {
    game.launch();  // the shipped assets and text
    ASSERT_TRUE(game.runScene([] { return Description_Screen::createScene(); }));
    Description_Screen* screen = game.screen<Description_Screen>();
    EXPECT_NEAR(screen->home_menu->getPositionX(), -136.30328f, 1e-3);
    game.advance(0.9);
    EXPECT_NEAR(screen->home_menu->getPositionX(), -136.30328f, 1e-3);
    game.advance(1.2);
    EXPECT_NEAR(screen->home_menu->getPositionX(), 75, 1e-3);
    EXPECT_NEAR(screen->home_menu->getPositionY(), 700, 1e-3);
    EXPECT_EQ(screen->name_label->getString(), "Bramble");
    game.tap(75, 700);
    ASSERT_TRUE(game.waitForScreen("Main_Screen", 1.5));
    EXPECT_EQ(game.scenes().back().transition, "fade_tr");
    EXPECT_FLOAT_EQ(game.scenes().back().duration, 1.0f);
}

}  // namespace

TEST_F(DescriptionTest, DeeplyNestedTextIsRefusedWithOneLineAndEmptyLabels) {
    // A million levels once overflowed the parser's stack; now the file is refused when it
    // passes the depth limit, and a legitimately nested extra member still reads.
    auto nested = [](int depth) {
        return R"({"name": "Kit", "say": ["hi"], "extra": )" + std::string(size_t(depth), '[') +
               std::string(size_t(depth), ']') + "}";
    };
    std::vector<DialogueData> entries;
    std::string why;
    EXPECT_TRUE(Description_Screen::parseDescriptionText(nested(30), entries, &why)) << why;
    EXPECT_FALSE(Description_Screen::parseDescriptionText(nested(40), entries, &why));
    EXPECT_EQ(why, "nested deeper than 32 levels");

    const std::string bomb = nested(1000000);
    Description_Screen* screen = start(bomb.c_str());
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->subtitles.isRunning());
    game.advance(1.5);
    EXPECT_EQ(screen->name_label->getString(), "");
    EXPECT_EQ(game.countLogContaining("text.json: nested deeper than 32 levels"), 1);
    game.back();
    EXPECT_TRUE(game.waitForScreen("Level_Screen", 0.1));
}
