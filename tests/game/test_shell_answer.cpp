// The helpers of a right answer: the success bounce, and loading the won toy into the next
// wagon of the train (the full train drives off before the hand-over).

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "app/Globals.h"
#include "frame/ScreenFrame.h"
#include "frame/TrainLoading.h"
#include "train/Train_view.h"

#include "scene/Action.h"
#include "scene/Sprite.h"

namespace {

class AnswerProbe : public ScreenFrame {
public:
    AnswerProbe() : ScreenFrame("AnswerProbe") {}
    bool init() override {
        if (!initFrame()) return false;
        toy = bw::Sprite::create("Toy_Count_2.png");
        toy->setPosition(bw::Vec2(300, 558));
        addChild(toy, 500);
        return true;
    }
    bw::Sprite* toy = nullptr;
};

AnswerProbe* runProbe(GameHarness& game) {
    game.launch();
    AnswerProbe* probe = nullptr;
    game.runScene([&] {
        probe = ScreenFrame::createLayer<AnswerProbe>();
        return ScreenFrame::wrapInScene(probe);
    });
    return probe;
}

TEST(SuccessBounce, TurnsHopsLandsAndGivesInputBackAfterOneSecond) {
    GameHarness game;
    AnswerProbe* probe = runProbe(game);
    game.frames(1);
    bw::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    probe->toy->runAction(successBounce());
    game.advance(0.5 + GameHarness::kFrame);
    EXPECT_NEAR(probe->toy->getScale(), 0.8f, 1e-4);
    EXPECT_NEAR(probe->toy->getPositionY(), 568.0f, 1e-3);  // 10 up
    EXPECT_NEAR(probe->toy->getRotation(), 360.0f, 1e-3);
    EXPECT_FALSE(game.inputEnabled());
    game.advance(0.5);
    EXPECT_NEAR(probe->toy->getPositionY(), 558.0f, 1e-3);  // and down again
    EXPECT_NEAR(probe->toy->getPositionX(), 300.0f, 1e-3);
    EXPECT_TRUE(game.inputEnabled());
}

TEST(SuccessBounce, ShrinkAwayAndNoInputBack) {
    GameHarness game;
    AnswerProbe* probe = runProbe(game);
    game.frames(1);
    bw::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    probe->toy->runAction(successBounce(true, false));
    game.advance(1.8 + 2 * GameHarness::kFrame);
    EXPECT_NEAR(probe->toy->getScale(), 0.0f, 1e-4);
    EXPECT_FALSE(game.inputEnabled());
}

TEST(LoadingTheTrain, WagonsCountOneToFourThenStartAgain) {
    train_toy = 0;
    std::vector<int> wagons;
    for (int i = 0; i < 6; ++i) wagons.push_back(advanceTrainToy());
    EXPECT_EQ(wagons, (std::vector<int>{1, 2, 3, 4, 1, 2}));
}

struct Load {
    int trainToyBefore;
    int wagon;
    bool trainLeaves;
};

TEST(LoadingTheTrain, StoresShowsAndHandsOver) {
    registerStandInScreen("Level");
    for (Load load : {Load{0, 1, false}, Load{3, 4, true}, Load{4, 1, false}}) {
        SCOPED_TRACE(load.wagon);
        GameHarness game;
        AnswerProbe* probe = runProbe(game);
        is_trainview_complete = true;
        Train_view* train = Train_view::create();
        ASSERT_NE(train, nullptr);
        probe->addChild(train, 50000);
        game.frames(1);
        train_toy = load.trainToyBefore;
        size_t scenesBefore = game.scenes().size();

        loadTheTrain(*probe, train, probe->toy, "Toy_Count_2.png");

        EXPECT_EQ(train_toy, load.wagon);
        EXPECT_EQ(storedToy(load.wagon), "Toy_Count_2.png");
        bw::Sprite* seat = train->wagon_toy[load.wagon];
        ASSERT_NE(seat, nullptr);
        EXPECT_TRUE(seat->isVisible());
        EXPECT_EQ(seat->getTexture(), probe->toy->getTexture());

        double handOver = load.trainLeaves ? 6.0 : 1.0;
        game.advance(handOver - 0.1);
        EXPECT_EQ(game.scenes().size(), scenesBefore) << "not before the hand-over";
        if (load.trainLeaves) {
            EXPECT_LT(train->train_layer->getPositionX(), -900.0f);
        }
        game.advance(0.2);
        ASSERT_EQ(game.scenes().size(), scenesBefore + 1);
        EXPECT_EQ(game.scenes().back().screenClass, "Level");
        EXPECT_EQ(game.scenes().back().transition, "");
    }
}

}  // namespace
