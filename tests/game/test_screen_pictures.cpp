// The pictures a screen draws are known before it is built (so that a finished game has the
// next one's decoded while it waits), and a picture decoded ahead is the picture decoded when
// drawn, pixel for pixel.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "app/Globals.h"
#include "frame/ScreenPictures.h"

#include "gfx/Prefetch.h"
#include "gfx/TextureCache.h"
#include "gfx/sdl/SdlPrefetch.h"
#include "gfx/sdl/SdlTextures.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

// The files of every picture a sprite of the running scene holds, shown or not (a hidden one
// may show later), but for the pattern picture every game keeps hidden and never shows.
std::set<std::string> filesDrawn(bw::Node* node) {
    std::set<std::string> files;
    std::function<void(bw::Node*)> walk = [&](bw::Node* n) {
        if (auto* sprite = dynamic_cast<bw::Sprite*>(n))
            if (bw::Texture2D* picture = sprite->getTexture();
                picture && !picture->getPath().empty() &&
                !(picture->getName() == "Complete_toy_Pattern_2.png" && !sprite->isVisible()))
                files.insert(picture->getPath());
        for (bw::Node* child : n->getChildren()) walk(child);
    };
    walk(node);
    return files;
}

TEST(ScreenPictures, EveryScreenOfTheProgressionDrawsOnlyTheFilesListedForIt) {
    const char* screens[] = {"Main_Screen",      "Level_Screen",  "Train_view",    "Count_toys",
                             "Bigger_smaller",   "Make_Pair",     "Correct_Color", "Correct_shape",
                             "StartWith_Latter", "Jigsaw_puzzle", "Board_view"};
    for (uint64_t seed : {1, 2, 3}) {
        for (const char* screen : screens) {
            SCOPED_TRACE(std::string(screen) + " seed " + std::to_string(seed));
            GameHarness game{seed};
            game.launch();
            ASSERT_TRUE(game.startScreen(screen));
            game.advance(0.5);
            std::set<std::string> listed;
            for (const std::string& name : picturesOfScreen(screen)) {
                bw::Texture2D* picture = bw::TextureCache::getInstance()->addImage(name);
                listed.insert(picture ? picture->getPath() : "");
            }
            for (const std::string& name : ownFilesOfScreen(screen)) {
                bw::Texture2D* picture = bw::TextureCache::getInstance()->addLooseImage(name);
                listed.insert(picture ? picture->getPath() : "");
            }
            EXPECT_EQ(listed.count(""), 0u) << "a listed picture is missing";
            for (const std::string& file : filesDrawn(game.currentScene()))
                EXPECT_EQ(listed.count(file), 1u) << file << " is not listed";
        }
    }
}

TEST(ScreenPictures, AFinishedScreenAsksForTheScreensThatFollowIt) {
    GameHarness game;
    game.launch();
    struct Case {
        int stack, no;
        const char* finished;
        std::vector<std::string> next;
    };
    // level_no is the step after the running game's.
    const Case cases[] = {
        {1, 2, "Count_toys", {"Level", "Bigger_smaller"}},
        {1, 5, "Make_Pair", {"Level", "Board_view"}},
        {2, 1, "Board_view", {"Train_view"}},
        {2, 1, "Train_view", {"Level", "Make_Pair"}},
    };
    for (const Case& c : cases) {
        level_stack = c.stack;
        level_no = c.no;
        EXPECT_EQ(screensAfter(c.finished), c.next) << c.finished;
    }
    level_stack = 1;
    level_no = 5;
    prefetchScreensAfter("Make_Pair");
    std::vector<std::string> asked;
    for (const auto& picture : bw::takePrefetchRequest()) asked.push_back(picture->getName());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "Board_View_Board.png"), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "Board_view_bg.png"), asked.end());
    EXPECT_TRUE(bw::takePrefetchRequest().empty());  // taken once
}

// Draws the whole of `picture` as `renderer` holds it onto a surface of its size.
std::vector<uint32_t> pixelsOf(SDL_Renderer* renderer, SDL_Surface* surface,
                               bw::Texture2D* picture) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_Texture* texture = bw::sdlTextureFor(renderer, picture);
    if (!texture) return {};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    const auto* p = static_cast<const uint32_t*>(surface->pixels);
    return std::vector<uint32_t>(p, p + surface->w * surface->h);
}

TEST(ScreenPictures, APictureDecodedAheadIsThePictureDecodedWhenDrawn) {
    GameHarness game;
    game.launch();
    for (const char* file : {"Board_view_Toy_1.png", "Board_view_bg.png"}) {
        SCOPED_TRACE(file);
        bw::Texture2D* picture = bw::TextureCache::getInstance()->addImage(file);
        ASSERT_NE(picture, nullptr);
        // The whole file (an atlas page, for a frame of one).
        const int w = int(picture->getSourceSize().width), h = int(picture->getSourceSize().height);
        SDL_Surface* ahead = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* drawn = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* early = SDL_CreateSoftwareRenderer(ahead);
        SDL_Renderer* late = SDL_CreateSoftwareRenderer(drawn);
        {
            bw::SdlPrefetch prefetch(early);
            bw::prefetchPictures({file});
            prefetch.step();
            EXPECT_FALSE(prefetch.idle());
            EXPECT_FALSE(bw::sdlHasTexture(early, picture));
            // Frames go by while the worker decodes; each uploads its share.
            for (int frame = 0; frame < 10000 && !prefetch.idle(); ++frame) {
                prefetch.step();
                SDL_Delay(1);
            }
            EXPECT_TRUE(prefetch.idle());
            EXPECT_EQ(prefetch.fetched(), 1u);
            EXPECT_TRUE(bw::sdlHasTexture(early, picture));
            EXPECT_EQ(bw::sdlPixelsOpaque(picture), std::string(file) == "Board_view_bg.png");
            const std::vector<uint32_t> early_pixels = pixelsOf(early, ahead, picture);
            ASSERT_FALSE(early_pixels.empty());
            EXPECT_TRUE(early_pixels == pixelsOf(late, drawn, picture));
        }
        bw::forgetSdlRenderer(early);
        bw::forgetSdlRenderer(late);
        SDL_DestroyRenderer(early);
        SDL_DestroyRenderer(late);
        SDL_FreeSurface(ahead);
        SDL_FreeSurface(drawn);
    }
}

// Decoding ahead never holds two screens' pictures for nothing: what no screen shows any more
// goes before the next screen's pictures are decoded, and a picture decoded ahead is held only
// until the screen that shows it has come (a scene change before then keeps it).
TEST(ScreenPictures, DecodingAheadHoldsAPictureOnlyUntilAScreenShowsIt) {
    GameHarness game;
    game.launch();
    bw::TextureCache* cache = bw::TextureCache::getInstance();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    bw::Texture2D* gone = cache->addImage("Touch_color_bg.png");  // a gone screen's picture
    ASSERT_NE(bw::sdlTextureFor(renderer, gone), nullptr);
    {
        bw::SdlPrefetch prefetch(renderer);
        bw::prefetchPictures({"Board_view_bg.png", "Board_view_bg.png"});  // asked twice
        prefetch.step();
        EXPECT_FALSE(bw::sdlHasTexture(renderer, gone));
        for (int frame = 0; frame < 10000 && !prefetch.idle(); ++frame) {
            prefetch.step();
            SDL_Delay(1);
        }
        bw::Texture2D* ahead = cache->addImage("Board_view_bg.png");
        ASSERT_TRUE(bw::sdlHasTexture(renderer, ahead));
        cache->releaseUnusedPixels();  // a scene change before the board has come
        EXPECT_TRUE(bw::sdlHasTexture(renderer, ahead));

        bw::Sprite* shown = bw::Sprite::createWithTexture(ahead);  // the board comes
        shown->retain();
        bw::AutoreleasePool::instance().drain();
        prefetch.step();
        cache->releaseUnusedPixels();
        EXPECT_TRUE(bw::sdlHasTexture(renderer, ahead));
        shown->release();  // and goes
        cache->releaseUnusedPixels();
        EXPECT_FALSE(bw::sdlHasTexture(renderer, ahead));
    }
    bw::forgetSdlRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
