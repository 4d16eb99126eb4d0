// The reward board through the headless harness: the build (advertisement, the train game
// behind, the train emptied), the placement rule, the stored keys, and the board's toys coming
// back on the next visit and after a restart.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FaultVfs.h"
#include "GameHarness.h"
#include "app/Globals.h"
#include "minigames/Board_view.h"
#include "train/Train_view.h"

#include "core/Director.h"
#include "gfx/RenderQueue.h"
#include "gfx/sdl/SdlRenderer.h"
#include "scene/PictureCache.h"
#include "storage/KeyValueStore.h"

namespace {

bw::KeyValueStore* store() {
    return bw::KeyValueStore::getInstance();
}

// The middle of `node` on the canvas.
bw::Vec2 centreOf(const bw::Node* node) {
    const bw::Rect box = node->getBoundingBoxOnCanvas();
    return {box.getMidX(), box.getMidY()};
}

class BoardView : public ::testing::Test {
protected:
    void SetUp() override { game.launch(); }

    Board_view* visit() {
        game.runScene(&Board_view::createScene);
        return game.screen<Board_view>();
    }
    // Picks offered toy i, moves over the board to `over`, lifts the finger at `end`.
    void dropToy(Board_view* screen, int i, bw::Vec2 over, bw::Vec2 end) {
        bw::Vec2 from = screen->new_toy[i]->getPosition();
        game.down(from.x, from.y);
        for (int step = 1; step <= 6; ++step)
            game.move(from.x + (over.x - from.x) * step / 6, from.y + (over.y - from.y) * step / 6);
        game.up(end.x, end.y);
    }
    void placeToy(Board_view* screen, int i, bw::Vec2 at) { dropToy(screen, i, at, at); }
    // What a restart does: a fresh process state and the launch, on the same data folder.
    void restartKeepingData() {
        bw::Director::getInstance()->reset();
        resetGlobals();
        store()->close();
        store()->open(game.dataFolder());
        game.launch();
    }

    GameHarness game{21};
};

}  // namespace

TEST_F(BoardView, TheBuildEmptiesTheTrainAndPutsATrainGameBehind) {
    for (int wagon = 1; wagon <= 4; ++wagon)
        store()->setStringForKey(stored_key::image_toy_no(wagon).c_str(), "Toy_Count_1.png");
    train_toy = 4;
    is_trainview_complete = true;
    game.host().clear();
    Board_view* screen = visit();
    EXPECT_EQ(game.host().callCount("AppLovin_FullAd"), 1);
    EXPECT_EQ(train_toy, 0);
    EXPECT_FALSE(is_trainview_complete);
    for (int wagon = 1; wagon <= 4; ++wagon)
        EXPECT_EQ(store()->getStringForKey(stored_key::image_toy_no(wagon).c_str()), "");
    ASSERT_NE(Train_board, nullptr);
    EXPECT_EQ(Train_board->getParent(), screen);
    EXPECT_EQ(Train_board->getLocalZOrder(), -1);
    EXPECT_NE(Train_board->bg_sprite, nullptr);  // game mode: the whole train game
    EXPECT_NE(Train_board->small_wagon[12], nullptr);

    for (int i = 1; i <= 4; ++i) {
        EXPECT_GE(screen->toy_number[i], 1);
        EXPECT_LE(screen->toy_number[i], 21);
        EXPECT_EQ(screen->new_toy[i]->getImageName(),
                  "Board_view_Toy_" + std::to_string(screen->toy_number[i]) + ".png");
        EXPECT_FLOAT_EQ(screen->new_toy[i]->getPositionY(), 146);
    }
    EXPECT_EQ(screen->board_toy.size(), 1u);  // nothing on the board yet
}

TEST_F(BoardView, ATapOrALowDropPlacesNothing) {
    Board_view* screen = visit();
    // A tap: the probe still stands on the board, but the finger ends in the row.
    bw::Vec2 toy = screen->new_toy[2]->getPosition();
    game.tap(toy.x, toy.y);
    EXPECT_FALSE(screen->dragging);
    EXPECT_FALSE(screen->drag_image->isVisible());
    EXPECT_EQ(_no_of_toy_Board, 0);

    // Over the board, but lifted at Y 230 or lower; and a drop beside the board.
    dropToy(screen, 1, {650, 400}, {650, 230});
    EXPECT_EQ(_no_of_toy_Board, 0);
    EXPECT_EQ(screen->drag_image->getPosition(), bw::Vec2(12313, 3113131));
    placeToy(screen, 3, {150, 600});
    EXPECT_EQ(_no_of_toy_Board, 0);
    EXPECT_EQ(store()->getStringForKey("image_toy_onBoard[1]"), "");
    EXPECT_TRUE(game.inputEnabled());
    EXPECT_EQ(game.screenClass(), "Board_view");

    // Just above the line it counts.
    dropToy(screen, 1, {650, 400}, {650, 231});
    EXPECT_EQ(_no_of_toy_Board, 1);
}

TEST_F(BoardView, OneToyPerVisitStoredWithItsDropPoint) {
    Board_view* screen = visit();
    placeToy(screen, 2, {700, 500});
    EXPECT_EQ(_no_of_toy_Board, 1);
    EXPECT_EQ(store()->getStringForKey("image_toy_onBoard[1]"),
              "Board_view_Toy_" + std::to_string(screen->toy_number[2]) + ".png");
    EXPECT_FLOAT_EQ(store()->getFloatForKey("toy_onBoard_X[1]"), 700);
    EXPECT_FLOAT_EQ(store()->getFloatForKey("toy_onBoard_Y[1]"), 500);
    EXPECT_TRUE(screen->drag_image->isVisible());
    EXPECT_EQ(screen->drag_image->getPosition(), bw::Vec2(700, 500));
    EXPECT_EQ(screen->drag_image->getLocalZOrder(), 500);
    EXPECT_FALSE(game.inputEnabled());

    // Input stays off: a second drop is not even seen.
    placeToy(screen, 1, {500, 450});
    EXPECT_EQ(_no_of_toy_Board, 1);
    game.advance(0.8);
    EXPECT_EQ(game.screenClass(), "Board_view");
    EXPECT_TRUE(game.waitForScreen("Train_view", 0.4));
}

TEST_F(BoardView, PlacedToysComeBackOnTheNextVisitAndAfterARestart) {
    const bw::Vec2 points[] = {{700, 500}, {450, 400}, {880, 600}};
    std::string pictures[3];
    for (int n = 0; n < 2; ++n) {
        Board_view* screen = visit();
        placeToy(screen, n + 1, points[n]);
        pictures[n] = "Board_view_Toy_" + std::to_string(screen->toy_number[n + 1]) + ".png";
        game.advance(1.1);
    }
    auto expectOnBoard = [&](Board_view* screen, int count) {
        ASSERT_EQ(screen->board_toy.size(), static_cast<size_t>(count) + 1);
        for (int n = 1; n <= count; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(screen->board_toy[n]->getImageName(), pictures[n - 1]);
            EXPECT_EQ(screen->board_toy[n]->getPosition(), points[n - 1]);
            EXPECT_EQ(screen->board_toy[n]->getLocalZOrder(), 1);
        }
    };
    expectOnBoard(visit(), 2);

    restartKeepingData();
    EXPECT_EQ(_no_of_toy_Board, 2);
    Board_view* screen = visit();
    expectOnBoard(screen, 2);
    // The next toy goes after them instead of over the first one.
    placeToy(screen, 4, points[2]);
    pictures[2] = "Board_view_Toy_" + std::to_string(screen->toy_number[4]) + ".png";
    EXPECT_EQ(_no_of_toy_Board, 3);
    EXPECT_EQ(store()->getStringForKey("image_toy_onBoard[1]"), pictures[0]);
    EXPECT_EQ(store()->getStringForKey("image_toy_onBoard[3]"), pictures[2]);
    game.advance(1.1);
    expectOnBoard(visit(), 3);
}

// A data folder that cannot be written (here as a read-only mount reports it, which holds for
// root too): every toy saved before is on the board, the log says once that changes will not
// be kept, and a toy placed now stays on the board for this run.
TEST_F(BoardView, OnAReadOnlyDataFolderEverySavedToyIsOnTheBoard) {
    ASSERT_EQ(placeBoardToy("Board_view_Toy_4.png", 500, 420), 1);
    ASSERT_EQ(placeBoardToy("Board_view_Toy_9.png", 700, 520), 2);
    FaultVfs vfs;
    vfs.readOnlyFolders.insert(game.dataFolder());
    struct CloseFirst {  // the store lets go of the file layer before the layer goes
        ~CloseFirst() { store()->close(); }
    } closeFirst;
    restartKeepingData();
    EXPECT_FALSE(store()->keepsChanges());
    EXPECT_EQ(game.countLogContaining("changes will not be kept"), 1);
    EXPECT_EQ(_no_of_toy_Board, 2);
    Board_view* screen = visit();
    ASSERT_EQ(screen->board_toy.size(), 3u);
    EXPECT_EQ(screen->board_toy[1]->getImageName(), "Board_view_Toy_4.png");
    EXPECT_EQ(screen->board_toy[2]->getImageName(), "Board_view_Toy_9.png");
    EXPECT_EQ(screen->board_toy[2]->getPosition(), bw::Vec2(700, 520));
    placeToy(screen, 1, {600, 500});
    EXPECT_EQ(_no_of_toy_Board, 3);
    game.advance(1.1);
    EXPECT_EQ(visit()->board_toy.size(), 4u);
    EXPECT_EQ(game.countLogContaining("changes will not be kept"), 1);
}

TEST_F(BoardView, TheBoardHasNoLimit) {
    // More toys than the board ever had room for in a fixed array.
    const int stored = 1200;
    for (int n = 1; n <= stored; ++n) {
        store()->setStringForKey(stored_key::image_toy_onBoard(n).c_str(), "Board_view_Toy_1.png");
        store()->setFloatForKey(stored_key::toy_onBoard_X(n).c_str(), 400.0f + n % 400);
        store()->setFloatForKey(stored_key::toy_onBoard_Y(n).c_str(), 400);
    }
    store()->flush();
    restartKeepingData();
    ASSERT_EQ(_no_of_toy_Board, stored);
    Board_view* screen = visit();
    EXPECT_EQ(screen->board_toy.size(), static_cast<size_t>(stored) + 1);
    EXPECT_FLOAT_EQ(screen->board_toy[stored]->getPositionX(), 400.0f + stored % 400);
    placeToy(screen, 1, {600, 500});
    EXPECT_EQ(_no_of_toy_Board, stored + 1);
    EXPECT_FLOAT_EQ(store()->getFloatForKey("toy_onBoard_X[1201]"), 600);
}

TEST_F(BoardView, TheTrainGameBehindTheBoardSleepsUntilTheHandOver) {
    Board_view* screen = visit();
    game.frames(2);
    const int coloursBefore[] = {wagon_set_no[1], wagon_set_no[2], wagon_set_no[3],
                                 wagon_set_no[4]};
    // The child drags from where the hidden train's colours lie onto its hidden wagons.
    for (int n = 1; n <= 4; ++n) {
        const bw::Vec2 from = centreOf(Train_board->small_wagon[n + 4]);
        const bw::Vec2 to = centreOf(Train_board->wagon_target[n]);
        game.drag(from.x, from.y, to.x, to.y, 0.3);
        game.advance(1.1);
    }
    game.advance(6.5);
    ASSERT_EQ(game.screenClass(), "Board_view");
    EXPECT_EQ(Train_board->coloured_count, 0);
    EXPECT_FALSE(is_trainview_complete);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(wagon_set_no[n], coloursBefore[n - 1]) << n;
    const std::vector<std::string> effects = game.audio().effectFiles();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "spa_glitter.mp3"), 0);
    EXPECT_EQ(_no_of_toy_Board, 0);

    // The back key is the board's alone: one advertisement, one fade to the level screen.
    game.host().clear();
    game.clearLog();
    game.back();
    EXPECT_EQ(game.countLog("You pressed back button"), 1);
    EXPECT_EQ(game.host().callCount("showFullAd"), 1);

    // The train game the board hands over to plays as ever.
    screen = visit();
    placeToy(screen, 1, {700, 500});
    ASSERT_TRUE(game.waitForScreen("Train_view", 1.5));
    Train_view* train = game.screen<Train_view>();
    EXPECT_FALSE(train->isHiddenBehind());
    const bw::Vec2 from = train->small_wagon[3]->getPosition();
    const bw::Vec2 to = centreOf(train->wagon_target[1]);
    game.drag(from.x, from.y, to.x, to.y, 0.3);
    EXPECT_EQ(train->coloured_count, 1);
    EXPECT_EQ(wagon_set_no[1], 3);
}

TEST_F(BoardView, TheBoardShowsEntriesOneToItsCountAndNoLookAlikes) {
    for (int n = 1; n <= 3; ++n)
        store()->setStringForKey(stored_key::image_toy_onBoard(n).c_str(),
                                 "Board_view_Toy_" + std::to_string(n) + ".png");
    store()->setFloatForKey("toy_onBoard_X[1]", 500);
    store()->setFloatForKey("toy_onBoard_Y[1]", 450);
    store()->setFloatForKey("toy_onBoard_Y[2]", 420);  // toy 2 has no X: it reads as 0
    // Past a gap, and keys that only look like board keys.
    store()->setStringForKey("image_toy_onBoard[5]", "Board_view_Toy_5.png");
    store()->setFloatForKey("toy_onBoard_X[01]", 900);
    store()->setFloatForKey("toy_onBoard_X[3]x", 900);
    store()->setStringForKey("image_toy_onBoard[3][1]", "Board_view_Toy_9.png");
    store()->setStringForKey("image_toy_onBoard[04]", "Board_view_Toy_4.png");  // no gap filler
    store()->setStringForKey("image_toy_onBoard[4294967300]", "Board_view_Toy_4.png");
    restartKeepingData();
    ASSERT_EQ(_no_of_toy_Board, 3);
    Board_view* screen = visit();
    ASSERT_EQ(screen->board_toy.size(), 4u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(screen->board_toy[n]->getImageName(),
                  "Board_view_Toy_" + std::to_string(n) + ".png");
    EXPECT_EQ(screen->board_toy[1]->getPosition(), bw::Vec2(500, 450));
    EXPECT_EQ(screen->board_toy[2]->getPosition(), bw::Vec2(0, 420));
    EXPECT_EQ(screen->board_toy[3]->getPosition(), bw::Vec2(0, 0));
}

// The count at launch is the unbroken run of entries that have a picture: an entry whose
// picture is empty or gone (its place still stored) ends the run, so the next toy placed fills
// it rather than a toy with nothing to show being counted.
TEST_F(BoardView, TheCountAtLaunchEndsAtTheFirstEntryWithoutAPicture) {
    const char* kGone = nullptr;  // the picture's key deleted, its place kept
    struct Case {
        std::vector<const char*> pictures;  // entries 1, 2, ...
        int count;
    };
    const Case cases[] = {
        {{"Board_view_Toy_1.png", "Board_view_Toy_2.png", "Board_view_Toy_3.png"}, 3},
        {{"Board_view_Toy_1.png", "", "Board_view_Toy_3.png"}, 1},
        {{"", "Board_view_Toy_2.png"}, 0},
        {{"Board_view_Toy_1.png", "Board_view_Toy_2.png", kGone, "Board_view_Toy_4.png"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.count));
        for (int n = 1; n <= 4; ++n)
            store()->deleteValueForKey(stored_key::image_toy_onBoard(n).c_str());
        for (size_t i = 0; i < c.pictures.size(); ++i) {
            const int n = int(i) + 1;
            if (c.pictures[i])
                store()->setStringForKey(stored_key::image_toy_onBoard(n).c_str(), c.pictures[i]);
            store()->setFloatForKey(stored_key::toy_onBoard_X(n).c_str(), 400.0f + 50 * n);
            store()->setFloatForKey(stored_key::toy_onBoard_Y(n).c_str(), 450);
        }
        restartKeepingData();
        EXPECT_EQ(_no_of_toy_Board, c.count);
    }
}

TEST_F(BoardView, TheBoardDrawnFromItsPictureLooksAsItsToysDrawnOneByOne) {
    const int stored = 150;
    for (int n = 1; n <= stored; ++n) {
        store()->setStringForKey(stored_key::image_toy_onBoard(n).c_str(),
                                 "Board_view_Toy_" + std::to_string(1 + n % 21) + ".png");
        store()->setFloatForKey(stored_key::toy_onBoard_X(n).c_str(), 420.0f + (n * 37) % 460);
        store()->setFloatForKey(stored_key::toy_onBoard_Y(n).c_str(), 330.0f + (n * 53) % 290);
    }
    restartKeepingData();
    Board_view* screen = visit();
    game.advance(0.5);

    // The window: SDL's software renderer, kept from frame to frame.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        bw::SdlRenderer window(renderer, false);
        auto frame = [&] {
            bw::RenderQueue queue;
            bw::Director::getInstance()->drawScene(queue);
            window.render(queue);
            const auto* p = static_cast<const uint32_t*>(surface->pixels);
            return std::vector<uint32_t>(p, p + 1024 * 768);
        };
        const std::vector<uint32_t> cached = frame();
        EXPECT_EQ(window.lastFrameStats().picturesDrawn, 1u);
        EXPECT_GT(window.lastFrameStats().hiddenTriangles, 0u);  // the train game behind
        EXPECT_EQ(frame(), cached);
        EXPECT_EQ(window.lastFrameStats().picturesDrawn, 0u);
        EXPECT_LE(window.lastFrameStats().drawCalls, 6u);

        // The same board with every toy drawn by itself, and nothing left out.
        screen->board_picture->setCaching(false);
        window.setHidesCovered(false);
        EXPECT_EQ(frame(), cached);
        const auto shown = std::count_if(screen->board_toy.begin(), screen->board_toy.end(),
                                         [](bw::Sprite* toy) { return toy != nullptr; });
        EXPECT_GT(window.lastFrameStats().triangles, 2u * size_t(shown));
        screen->board_picture->setCaching(true);
        window.setHidesCovered(true);

        // A toy picked and dropped beside the board: the row and the picture still agree.
        dropToy(screen, 2, {150, 600}, {150, 600});
        const std::vector<uint32_t> after = frame();
        screen->board_picture->setCaching(false);
        EXPECT_EQ(frame(), after);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// A board of a year of play: most toys lie under later ones. Those are left out, and the board
// looks the same, pixel for pixel, as with every toy drawn, at the canvas's size and stretched
// onto a wider window (where each canvas point is more than one pixel, and not a whole number).
TEST_F(BoardView, TheToysLeftOutUnderLaterOnesChangeNoPixel) {
    const int stored = 1500;
    for (int n = 1; n <= stored; ++n) {
        store()->setStringForKey(stored_key::image_toy_onBoard(n).c_str(),
                                 "Board_view_Toy_" + std::to_string(1 + n % 21) + ".png");
        // Drops a child makes: anywhere over the board, between whole points too.
        store()->setFloatForKey(stored_key::toy_onBoard_X(n).c_str(),
                                400.0f + float((n * 37) % 500) + float(n % 7) * 0.37f);
        store()->setFloatForKey(stored_key::toy_onBoard_Y(n).c_str(),
                                300.0f + float((n * 53) % 330) + float(n % 5) * 0.29f);
    }
    // A toy placed last but one, just off the last one's spot: a sliver of it still shows.
    store()->setStringForKey(stored_key::image_toy_onBoard(stored - 1).c_str(),
                             "Board_view_Toy_3.png");
    store()->setFloatForKey(stored_key::toy_onBoard_X(stored - 1).c_str(), 651);
    store()->setFloatForKey(stored_key::toy_onBoard_Y(stored - 1).c_str(), 470);
    store()->setFloatForKey(stored_key::toy_onBoard_X(stored).c_str(), 650);
    store()->setFloatForKey(stored_key::toy_onBoard_Y(stored).c_str(), 470);
    store()->flush();
    restartKeepingData();

    struct Window {
        int w, h;
    };
    for (const Window size : {Window{1024, 768}, Window{1500, 1000}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        auto board = [&](bool leaveOut, size_t* shown) {
            Board_view::leavesOutHiddenToys = leaveOut;
            Board_view::keepsPicture = false;  // every toy shown is drawn
            Board_view* screen = visit();
            Board_view::leavesOutHiddenToys = true;
            Board_view::keepsPicture = true;
            game.advance(0.5);
            // The row of offered toys is drawn at random: out of the comparison.
            for (int i = 1; i <= screen->no_of_toys; ++i) screen->new_toy[i]->setVisible(false);
            *shown = size_t(std::count_if(screen->board_toy.begin(), screen->board_toy.end(),
                                          [](bw::Sprite* toy) { return toy != nullptr; }));
            bw::SdlRenderer window(renderer, false);
            bw::RenderQueue queue;
            bw::Director::getInstance()->drawScene(queue);
            window.render(queue);
            const auto* p = static_cast<const uint32_t*>(surface->pixels);
            return std::vector<uint32_t>(p, p + size.w * size.h);
        };
        size_t all = 0, shown = 0;
        const std::vector<uint32_t> every = board(false, &all);
        const std::vector<uint32_t> left = board(true, &shown);
        EXPECT_EQ(all, size_t(stored));
        EXPECT_LT(shown, size_t(stored) / 3);
        EXPECT_TRUE(every == left) << "the board differs with hidden toys left out";
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The sliver shows, so that toy is drawn.
    EXPECT_NE(game.screen<Board_view>()->board_toy[stored - 1], nullptr);
}

// The board's picture is kept in the data folder: a later visit with the same first toys starts
// from it and draws only the toys placed since, and looks as the board drawn toy by toy. A kept
// picture that is damaged, or that holds other toys, is not used.
TEST_F(BoardView, ALaterVisitStartsFromTheKeptPictureAndLooksTheSame) {
    auto putToy = [](int n, float x, float y) {
        store()->setStringForKey(stored_key::image_toy_onBoard(n).c_str(),
                                 "Board_view_Toy_" + std::to_string(1 + n % 21) + ".png");
        store()->setFloatForKey(stored_key::toy_onBoard_X(n).c_str(), x);
        store()->setFloatForKey(stored_key::toy_onBoard_Y(n).c_str(), y);
    };
    for (int n = 1; n <= 200; ++n)
        putToy(n, 420.0f + float((n * 37) % 460), 330.0f + float((n * 53) % 290));
    store()->flush();
    restartKeepingData();
    const std::string kept = game.dataFolder() + "/board-picture";

    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    size_t fromKept = 0;
    auto board = [&](bool keeps) {
        Board_view::keepsPicture = keeps;
        Board_view* screen = visit();
        Board_view::keepsPicture = true;
        game.advance(0.5);
        for (int i = 1; i <= screen->no_of_toys; ++i) screen->new_toy[i]->setVisible(false);
        bw::SdlRenderer window(renderer, false);
        bw::RenderQueue queue;
        bw::Director::getInstance()->drawScene(queue);
        window.render(queue);
        fromKept = window.lastFrameStats().picturesFromKept;
        const auto* p = static_cast<const uint32_t*>(surface->pixels);
        return std::vector<uint32_t>(p, p + 1024 * 768);
    };
    board(true);
    EXPECT_EQ(fromKept, 0u);
    ASSERT_TRUE(std::filesystem::exists(kept));

    // Five more toys, one half over the others.
    for (int n = 201; n <= 205; ++n) putToy(n, 500.0f + float(n % 5) * 61, 420.5f);
    store()->flush();
    const std::vector<uint32_t> started = board(true);
    EXPECT_EQ(fromKept, 1u);
    EXPECT_TRUE(started == board(false)) << "the board differs when started from its picture";

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a damaged pixel",
         [&] {
             std::fstream file(kept, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(100000);
             file.put('\x5a');
         }},
        {"an earlier toy moved",
         [&] {
             putToy(3, 600, 500);
             store()->flush();
         }},
        {"cut short", [&] { std::filesystem::resize_file(kept, 4000); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        board(true);  // kept again with every toy
        change.make();
        const std::vector<uint32_t> after = board(true);
        EXPECT_EQ(fromKept, 0u);
        EXPECT_TRUE(after == board(false));
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
