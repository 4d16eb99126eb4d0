// The touch-the-item games (colour, shape, letter) through the headless harness, one table of
// cases for the three: prompts, slots, wrong touches, the right answer, overlapping items,
// the stored toy and the hand-over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GameHarness.h"
#include "app/Globals.h"
#include "minigames/Correct_Color.h"
#include "minigames/Correct_shape.h"
#include "minigames/StartWith_Latter.h"
#include "train/Train_view.h"

#include "scene/Label.h"
#include "scene/Menu.h"

namespace {

using Slot = std::pair<float, float>;

struct GameCase {
    const char* screen;
    bw::Scene* (*createScene)();
    Train_view** train;
    std::vector<std::string> prompts;  // [0] = prompt of target 1
    const char* picture;               // prefix of "<prefix><i>.png"
    const char* background;
    std::vector<Slot> slots;
    bool hasBoxes;
    bool dimsOthers;
    float wrongEndScale;  // where a wrongly touched item settles
    int wrongTurns;       // full turns a wrong touch adds
    int backKeyAds;       // full-screen advertisements the game's own back key asks for
};

const std::vector<Slot> kUpperRow = {{109.663132f, 545.734253f},
                                     {292.362579f, 537.747375f},
                                     {479.05545f, 533.753967f},
                                     {663.751587f, 529.760498f},
                                     {878.398499f, 531.757263f}};

std::vector<Slot> withLowerRow(std::vector<Slot> lower) {
    std::vector<Slot> slots = kUpperRow;
    slots.insert(slots.end(), lower.begin(), lower.end());
    return slots;
}

const GameCase kGames[] = {
    {"Correct_Color",
     &Correct_Color::createScene,
     &train_correct_color,
     {"Touch The Blue Pencil", "Touch The Blue Shoes", "Touch The Green Pencil",
      "Touch The Orange Pencil", "Touch The Pink Shoes", "Touch The Purple Shoes",
      "Touch The Red Shoes", "Touch The Yellow Pencil"},
     "Correct_Color_",
     "Touch_color_bg.png",
     withLowerRow(
         {{106.668076f, 351.054504f}, {298.352722f, 339.074188f}, {482.050537f, 346.062714f}}),
     false,
     true,
     1.0f,
     0,
     1},
    {"Correct_shape",
     &Correct_shape::createScene,
     &train_correct_shape,
     {"Touch The Cube Shape", "Touch The Diamond Shape", "Touch The Heart Shape",
      "Touch The Octagone Shape", "Touch The Oval Shape", "Touch The Circle Shape",
      "Touch The Rectangle Shape", "Touch The Pentagon Shape", "Touch The Star Shape"},
     "Correct_shape_",
     "TrainView_Train_view_Bg.png",
     withLowerRow({{106.668076f, 371.054504f},
                   {298.352722f, 359.074188f},
                   {482.050537f, 366.062714f},
                   {678.72699f, 360.072571f}}),
     false,
     true,
     0.95f,
     0,
     2},
    {"StartWith_Latter",
     &StartWith_Latter::createScene,
     &train_startwith_latter,
     {"Start With Latter C", "Start With Latter F", "Start With Latter H", "Start With Latter P",
      "Start With Latter R", "Start With Latter S", "Start With Latter T"},
     "Start_with_latter_Toy_",
     "Start_With_Letter_view_bg.png",
     {{200, 500}, {400, 500}, {600, 500}, {800, 500}, {1000, 500}, {100, 350}, {300, 350}},
     true,
     false,
     0.8f,
     1,
     1},
};

std::string pictureOf(const GameCase& c, int i) {
    return c.picture + std::to_string(i) + ".png";
}

// A game as the level progression shows it: the finished train in front.
std::unique_ptr<GameHarness> start(const GameCase& c, uint64_t seed, int trainToy = 0) {
    auto game = std::make_unique<GameHarness>(seed);
    game->launch();
    is_trainview_complete = true;
    train_toy = trainToy;
    game->runScene(c.createScene);
    return game;
}

TouchItemGame* screenOf(GameHarness& game) {
    return game.screen<TouchItemGame>();
}

void tapItem(GameHarness& game, TouchItemGame* screen, int i) {
    bw::Vec2 at = screen->item_sprite[i]->getPosition();
    game.tap(at.x, at.y);
}

// The first seed (from `from`) whose target lies strictly between the first and the last tag,
// so that items before and after it in tag order exist.
uint64_t seedWithInnerTarget(const GameCase& c, uint64_t from = 1) {
    for (uint64_t seed = from; seed < from + 200; ++seed) {
        auto game = start(c, seed);
        int target = screenOf(*game)->target_no;
        if (target > 1 && target < static_cast<int>(c.prompts.size())) return seed;
    }
    return 0;
}

bool anyItemMoves(TouchItemGame* screen) {
    for (int i = 1; i <= screen->item_count; ++i)
        if (screen->item_sprite[i]->getNumberOfRunningActions() > 0) return true;
    return false;
}

}  // namespace

TEST(TouchItem, ThePromptNamesTheTargetAndTheItemsFillTheSlotsOnce) {
    for (const GameCase& c : kGames) {
        SCOPED_TRACE(c.screen);
        const int n = static_cast<int>(c.prompts.size());
        std::set<int> targetsSeen;
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(seed);
            auto game = start(c, seed);
            TouchItemGame* screen = screenOf(*game);
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->getDescription(), c.screen);
            ASSERT_EQ(screen->item_count, n);
            ASSERT_GE(screen->target_no, 1);
            ASSERT_LE(screen->target_no, n);
            targetsSeen.insert(screen->target_no);
            EXPECT_EQ(screen->prompt_label->getString(), c.prompts[screen->target_no - 1]);
            EXPECT_EQ(screen->bg_sprite->getImageName(), c.background);
            EXPECT_EQ((*c.train)->getParent(), screen);

            // Item i is picture i with tag i, wherever it stands; every slot holds one item.
            std::multiset<Slot> where;
            for (int i = 1; i <= n; ++i) {
                bw::Sprite* item = screen->item_sprite[i];
                EXPECT_EQ(item->getImageName(), pictureOf(c, i));
                EXPECT_EQ(item->getTag(), i);
                EXPECT_EQ(item->getOpacity(), 255);
                EXPECT_EQ(item->getLocalZOrder(), 500);
                where.insert({item->getPositionX(), item->getPositionY()});
                bw::Sprite* box = screen->box_sprite[i];
                EXPECT_EQ(box != nullptr, c.hasBoxes);
                if (box) {
                    EXPECT_EQ(box->getTag(), i);
                    EXPECT_EQ(box->getLocalZOrder(), 100);
                    EXPECT_EQ(box->getPosition(), item->getPosition());
                }
            }
            EXPECT_EQ(where, std::multiset<Slot>(c.slots.begin(), c.slots.end()));
            EXPECT_FALSE(screen->rate_sprite->isVisible());
            EXPECT_FALSE(screen->pattern_sprite->isVisible());
            EXPECT_EQ(temp, 1);
        }
        EXPECT_GE(targetsSeen.size(), static_cast<size_t>(n - 1)) << "targets hardly vary";
    }
}

TEST(TouchItem, TheFrameAroundTheItemsIsLaidOutTheSameInEachGame) {
    for (const GameCase& c : kGames) {
        SCOPED_TRACE(c.screen);
        auto game = start(c, 7);
        TouchItemGame* screen = screenOf(*game);
        Train_view* train = *c.train;
        EXPECT_EQ(train->getPosition(), bw::Vec2(0, 0));
        EXPECT_EQ(train->getLocalZOrder(), 50000);
        EXPECT_EQ(screen->bg_sprite->getPosition(), bw::Vec2(512, 384));
        EXPECT_EQ(screen->bg_sprite->getLocalZOrder(), 0);

        EXPECT_EQ(screen->name_box->getImageName(), "Correct_shape_Name_box.png");
        EXPECT_EQ(screen->name_box->getPosition(), bw::Vec2(512, 700));
        EXPECT_FLOAT_EQ(screen->name_box->getScaleX(), 1.2f);
        EXPECT_FLOAT_EQ(screen->name_box->getScaleY(), 1.0f);
        EXPECT_EQ(screen->name_box->getLocalZOrder(), 0);
        bw::Label* prompt = screen->prompt_label;
        EXPECT_EQ(prompt->getStyle().font, "Marker Felt.ttf");
        EXPECT_FLOAT_EQ(prompt->getStyle().size, 50);
        const bw::Color3B color = prompt->getColor();
        EXPECT_EQ(std::make_tuple(color.r, color.g, color.b), std::make_tuple(255, 255, 0));
        EXPECT_EQ(prompt->getPosition(), bw::Vec2(512, 700));
        EXPECT_EQ(prompt->getLocalZOrder(), 0);
        // Added after the box, so it draws above it.
        const std::vector<bw::Node*>& kids = screen->getChildren();
        EXPECT_LT(std::find(kids.begin(), kids.end(), screen->name_box),
                  std::find(kids.begin(), kids.end(), prompt));

        EXPECT_EQ(screen->rate_sprite->getImageName(), "Setting_Rate-Us.png");
        EXPECT_FLOAT_EQ(screen->rate_sprite->getScale(), 0.5f);
        EXPECT_EQ(screen->pattern_sprite->getImageName(), "Complete_toy_Pattern_2.png");
        for (bw::Node* hidden : {static_cast<bw::Node*>(screen->rate_sprite),
                                 static_cast<bw::Node*>(screen->pattern_sprite)}) {
            EXPECT_EQ(hidden->getPosition(), bw::Vec2(512, 384));
            EXPECT_EQ(hidden->getLocalZOrder(), 500);
        }
        EXPECT_EQ(screen->level_menu->getPosition(), bw::Vec2(80.303284f, 687.69812f));
        EXPECT_EQ(screen->level_menu->getLocalZOrder(), 500);
    }
}

TEST(TouchItem, ATouchOnNothingDoesNothing) {
    for (const GameCase& c : kGames) {
        SCOPED_TRACE(c.screen);
        auto game = start(c, 5);
        TouchItemGame* screen = screenOf(*game);
        game->frames(2);
        game->audio().clear();
        // Between the rows, left of the last slot: inside no item's box.
        const bw::Vec2 nowhere(950, 420);
        for (int i = 1; i <= screen->item_count; ++i)
            ASSERT_FALSE(screen->item_sprite[i]->getBoundingBox().containsPoint(nowhere)) << i;
        game->tap(nowhere.x, nowhere.y);
        game->advance(1.5);
        EXPECT_FALSE(anyItemMoves(screen));
        for (int i = 1; i <= screen->item_count; ++i) {
            EXPECT_EQ(screen->item_sprite[i]->getOpacity(), 255);
            EXPECT_FLOAT_EQ(screen->item_sprite[i]->getScale(), 1.0f);
        }
        EXPECT_TRUE(game->audio().effectFiles().empty());
        EXPECT_EQ(train_toy, 0);
        EXPECT_EQ(game->screenClass(), c.screen);
        EXPECT_EQ(temp, 2);  // only the position log moved on
    }
}

TEST(TouchItem, AWrongItemWobblesAgainEachTimeAndSettlesAtTheGamesScale) {
    for (const GameCase& c : kGames) {
        SCOPED_TRACE(c.screen);
        auto game = start(c, 9);
        TouchItemGame* screen = screenOf(*game);
        const int wrong = screen->target_no == 1 ? 2 : 1;
        bw::Sprite* item = screen->item_sprite[wrong];
        const bw::Vec2 home = item->getPosition();
        game->audio().clear();
        for (int touch = 1; touch <= 2; ++touch) {
            SCOPED_TRACE(touch);
            tapItem(*game, screen, wrong);
            EXPECT_TRUE(game->inputEnabled());
            game->advance(0.45);
            EXPECT_LT(item->getScale(), 1.0f);
            game->advance(1.2);
            EXPECT_EQ(item->getNumberOfRunningActions(), 0u);
            EXPECT_NEAR(item->getScaleX(), c.wrongEndScale, 1e-4);
            EXPECT_NEAR(item->getScaleY(), c.wrongEndScale, 1e-4);
            EXPECT_NEAR(item->getPositionX(), home.x, 1e-3);
            EXPECT_NEAR(item->getPositionY(), home.y, 1e-3);
            EXPECT_NEAR(std::fmod(item->getRotation(), 360.0f), 0, 1e-3);
            EXPECT_NEAR(item->getRotation(), 360.0f * c.wrongTurns * touch, 1e-3);
            EXPECT_EQ(item->getOpacity(), 255);  // still answerable
        }
        EXPECT_TRUE(game->audio().effectFiles().empty());
        EXPECT_EQ(train_toy, 0);
        EXPECT_EQ(game->screenClass(), c.screen);
    }
}

// However quickly a child taps a wrong item again, it comes to rest upright, at its game's
// rest scale and in its slot: wobbles never add up to a tilted toy.
TEST(TouchItem, QuickWrongTouchesLeaveTheItemUprightAtItsRestScale) {
    const std::vector<double> rhythms[] = {{0.3}, {0.1, 0.1, 0.1}, {0.45, 0.45}, {0.7, 0.2}};
    for (const GameCase& c : kGames) {
        for (const std::vector<double>& gaps : rhythms) {
            SCOPED_TRACE(std::string(c.screen) + " first gap " + std::to_string(gaps.front()));
            auto game = start(c, 9);
            TouchItemGame* screen = screenOf(*game);
            bw::Sprite* item = screen->item_sprite[screen->target_no == 1 ? 2 : 1];
            const bw::Vec2 home = item->getPosition();
            tapItem(*game, screen, item->getTag());
            for (double gap : gaps) {
                game->advance(gap);
                tapItem(*game, screen, item->getTag());
            }
            game->advance(3);
            EXPECT_EQ(item->getNumberOfRunningActions(), 0u);
            EXPECT_NEAR(std::remainder(item->getRotation(), 360.0f), 0, 1e-3);
            EXPECT_NEAR(item->getScaleX(), c.wrongEndScale, 1e-4);
            EXPECT_NEAR(item->getScaleY(), c.wrongEndScale, 1e-4);
            EXPECT_NEAR(item->getPositionX(), home.x, 1e-3);
            EXPECT_NEAR(item->getPositionY(), home.y, 1e-3);
            EXPECT_EQ(item->getOpacity(), 255);
        }
    }
}

TEST(TouchItem, TheRightItemLoadsItsOwnPictureAndFreezesTheQuestion) {
    for (const GameCase& c : kGames) {
        for (uint64_t seed : {2, 13, 31}) {
            SCOPED_TRACE(std::string(c.screen) + " seed " + std::to_string(seed));
            // Wagon 4 is next: the scene stays 6 s, long enough to touch after input is back.
            auto game = start(c, seed, 3);
            TouchItemGame* screen = screenOf(*game);
            const int target = screen->target_no;
            bw::Sprite* right = screen->item_sprite[target];
            const bw::Vec2 slot = right->getPosition();
            tapItem(*game, screen, target);

            EXPECT_FALSE(game->inputEnabled());
            EXPECT_EQ(screen->celebration_x, slot.x);
            EXPECT_EQ(screen->celebration_y, slot.y);
            const std::vector<std::string> effects = game->audio().effectFiles();
            EXPECT_NE(std::find(effects.begin(), effects.end(), "spa_glitter.mp3"), effects.end());
            EXPECT_EQ(train_toy, 4);
            EXPECT_EQ(storedToy(4), pictureOf(c, target));
            EXPECT_EQ((*c.train)->wagon_toy[4]->getTexture(), right->getTexture());
            EXPECT_TRUE((*c.train)->wagon_toy[4]->isVisible());
            for (int i = 1; i <= screen->item_count; ++i) {
                int expected = i == target ? 254 : (c.dimsOthers ? 150 : 255);
                EXPECT_EQ(screen->item_sprite[i]->getOpacity(), expected) << i;
            }

            game->advance(1.1);
            EXPECT_TRUE(game->inputEnabled());
            EXPECT_NEAR(right->getScale(), 0.8f, 1e-4);  // the success bounce's end
            // The answered item never reacts again; the others only in the letter game.
            for (int i = 1; i <= screen->item_count; ++i) {
                tapItem(*game, screen, i);
                bool reacts = i != target && !c.dimsOthers;
                EXPECT_EQ(screen->item_sprite[i]->getNumberOfRunningActions() > 0, reacts) << i;
            }
            EXPECT_EQ(train_toy, 4);
            EXPECT_EQ(screen->target_no, target);
            EXPECT_EQ(game->screenClass(), c.screen);
        }
    }
}

TEST(TouchItem, OverlappingItemsAreJudgedInTagOrderWithinOneTouch) {
    for (const GameCase& c : kGames) {
        SCOPED_TRACE(c.screen);
        uint64_t seed = seedWithInnerTarget(c);
        ASSERT_NE(seed, 0u);
        auto game = start(c, seed);
        TouchItemGame* screen = screenOf(*game);
        const int target = screen->target_no;
        // One item before the target in tag order and one after it, all on one point.
        bw::Sprite* before = screen->item_sprite[target - 1];
        bw::Sprite* after = screen->item_sprite[target + 1];
        const bw::Vec2 at = screen->item_sprite[target]->getPosition();
        before->setPosition(at);
        after->setPosition(at);

        game->tap(at.x, at.y);

        // The earlier wrong item wobbles, the right one still answers in the same touch...
        EXPECT_GT(before->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(screen->item_sprite[target]->getOpacity(), 254);
        EXPECT_EQ(train_toy, 1);
        EXPECT_EQ(storedToy(1), pictureOf(c, target));
        // ...and the later one is already dimmed by the answer, except in the letter game.
        EXPECT_EQ(after->getNumberOfRunningActions() > 0, !c.dimsOthers);
    }
}

TEST(TouchItem, TheSceneHandsOverAfterOneSecondOrSixWhenTheTrainLeaves) {
    struct HandOver {
        int trainToyBefore;
        int wagon;
        double leavesAt;
    };
    const HandOver kHandOvers[] = {{0, 1, 1.0}, {2, 3, 1.0}, {3, 4, 6.0}, {4, 1, 1.0}};
    for (const GameCase& c : kGames) {
        for (const HandOver& h : kHandOvers) {
            SCOPED_TRACE(std::string(c.screen) + " train_toy " + std::to_string(h.trainToyBefore));
            auto game = start(c, 4, h.trainToyBefore);
            TouchItemGame* screen = screenOf(*game);
            Train_view* train = *c.train;
            bw::Vec2 at = screen->item_sprite[screen->target_no]->getPosition();
            const double touched = game->gameTime();
            game->down(at.x, at.y);
            game->up(at.x, at.y);
            EXPECT_EQ(train_toy, h.wagon);
            EXPECT_EQ(storedToy(h.wagon), pictureOf(c, screen->target_no));

            game->advance(h.leavesAt - 0.1 - (game->gameTime() - touched));
            EXPECT_EQ(game->screenClass(), c.screen);
            if (h.wagon == 4) {
                EXPECT_LT(train->train_layer->getPositionX(), -1000);
            }
            ASSERT_TRUE(game->waitForScreen("Level", 0.2));
            EXPECT_EQ(game->scenes().back().transition, "");
        }
    }
}

TEST(TouchItem, TheAnswerSpotIsWhereTheItemStoodBeforeTheVerticalFit) {
    for (const GameCase& c : kGames) {
        SCOPED_TRACE(c.screen);
        auto game = std::make_unique<GameHarness>(6);
        game->launch();
        game->host().scale = 0.9f;
        is_trainview_complete = true;
        game->runScene(c.createScene);
        TouchItemGame* screen = screenOf(*game);
        game->advance(1.5);
        ASSERT_NEAR(screen->getScaleY(), 0.9f, 1e-4);
        tapItem(*game, screen, screen->target_no);
        EXPECT_EQ(screen->item_sprite[screen->target_no]->getOpacity(), 254);
    }
}

TEST(TouchItem, TheBackKeyAsksForTheGamesAdvertisementsAndFadesToTheLevelScreen) {
    for (const GameCase& c : kGames) {
        SCOPED_TRACE(c.screen);
        auto game = start(c, 3);
        game->frames(2);
        game->host().clear();
        game->back();
        // The embedded train hears the same key and asks for one of its own.
        EXPECT_EQ(game->host().callCount("showFullAd"), c.backKeyAds + 1);
        EXPECT_EQ(game->screenClass(), "Level_Screen");
        EXPECT_EQ(game->scenes().back().transition, "fade");
    }
}
