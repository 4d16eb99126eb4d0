// Every asset the game can load is in Resources/, decodes, and has the size the manifest says;
// every file name the game's code asks for is one the manifest lists.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "gfx/ParticleConfig.h"
#include "platform/FileUtils.h"

namespace {

struct Entry {
    std::string kind;
    int width = 0, height = 0;
};

std::map<std::string, Entry> readManifest() {
    std::map<std::string, Entry> manifest;
    std::ifstream in(std::string(BW_SOURCE_DIR) + "/tools/assets/manifest.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, kind, w, h;
        std::getline(fields, name, '\t');
        std::getline(fields, kind, '\t');
        std::getline(fields, w, '\t');
        std::getline(fields, h, '\t');
        if (name.empty()) continue;
        Entry e;
        e.kind = kind;
        e.width = w.empty() ? 0 : std::stoi(w);
        e.height = h.empty() ? 0 : std::stoi(h);
        manifest[name] = e;
    }
    return manifest;
}

std::vector<uint8_t> readAsset(const std::string& name) {
    auto* files = bw::FileUtils::getInstance();
    files->setResourceRoot(BW_RESOURCES_DIR);
    return files->getDataFromFile(name);
}

// A string literal that names an asset file: "<one or more characters>.<asset extension>", on
// one line. Returns the name, or "" when the quote at `at` opens no such literal.
std::string assetLiteralAt(const std::string& source, size_t at) {
    size_t close = source.find_first_of("\"\n", at + 1);
    if (close == std::string::npos || source[close] != '"' || close == at + 1) return "";
    std::string name = source.substr(at + 1, close - at - 1);
    for (const char* extension : {".png", ".mp3", ".wav", ".plist", ".ttf", ".json"}) {
        size_t n = std::strlen(extension);
        if (name.size() > n && name.compare(name.size() - n, n, extension) == 0) return name;
    }
    return "";
}

// The asset names written in the game's code: literal names and printf patterns.
std::set<std::string> namesInGameCode() {
    std::set<std::string> names;
    for (const auto& file :
         std::filesystem::recursive_directory_iterator(std::string(BW_SOURCE_DIR) + "/Classes")) {
        if (file.path().extension() != ".cpp" && file.path().extension() != ".h") continue;
        // Comment lines may name pictures loosely ("Engine_N.png"): only code counts.
        std::ifstream in(file.path());
        std::string source, line;
        while (std::getline(in, line)) {
            size_t start = line.find_first_not_of(" \t");
            if (start != std::string::npos && line.compare(start, 2, "//") == 0) continue;
            source += line;
            source += '\n';
        }
        // Like a search for the literals from left to right: a quote that opens no asset name
        // may still close one.
        for (size_t at = source.find('"'); at != std::string::npos;) {
            std::string name = assetLiteralAt(source, at);
            if (!name.empty()) names.insert(name);
            at = source.find('"', name.empty() ? at + 1 : at + name.size() + 2);
        }
    }
    return names;
}

class Assets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_Init(SDL_INIT_AUDIO);
        IMG_Init(IMG_INIT_PNG);
        Mix_Init(MIX_INIT_MP3);
        audioOpen_ = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
        TTF_Init();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        if (audioOpen_) Mix_CloseAudio();
        Mix_Quit();
        IMG_Quit();
        SDL_Quit();
    }
    static bool audioOpen_;
};

bool Assets::audioOpen_ = false;

}  // namespace

TEST_F(Assets, EveryManifestFileExistsDecodesAndHasItsSize) {
    ASSERT_TRUE(audioOpen_) << Mix_GetError();  // the dummy driver decodes without a sound card
    auto manifest = readManifest();
    ASSERT_GT(manifest.size(), 300u);
    for (const auto& [name, entry] : manifest) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = readAsset(name);
        ASSERT_FALSE(bytes.empty()) << "missing";
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        if (entry.kind == "png") {
            SDL_Surface* picture = IMG_LoadPNG_RW(rw);
            ASSERT_NE(picture, nullptr) << IMG_GetError();
            EXPECT_EQ(picture->w, entry.width);
            EXPECT_EQ(picture->h, entry.height);
            SDL_FreeSurface(picture);
        } else if (entry.kind == "mp3" || entry.kind == "wav") {
            if (audioOpen_) {
                Mix_Chunk* sound = Mix_LoadWAV_RW(rw, 0);
                ASSERT_NE(sound, nullptr) << Mix_GetError();
                EXPECT_GT(sound->alen, 0u);
                Mix_FreeChunk(sound);
            }
        } else if (entry.kind == "plist") {
            bw::ParticleConfigResult effect = bw::loadParticleConfig(bytes, "particles/");
            ASSERT_TRUE(effect.ok()) << effect.error;
            EXPECT_TRUE(bw::FileUtils::getInstance()->isFileExist(effect.config->textureFile) ||
                        !effect.config->textureImagePng.empty());
        } else if (entry.kind == "ttf") {
            TTF_Font* font = TTF_OpenFontRW(rw, 0, 24);
            ASSERT_NE(font, nullptr) << TTF_GetError();
            int w = 0, h = 0;
            EXPECT_EQ(TTF_SizeUTF8(font, "Count The Toys", &w, &h), 0);
            EXPECT_GT(w, 0);
            TTF_CloseFont(font);
        } else if (entry.kind == "json") {
            std::string text(bytes.begin(), bytes.end());
            rapidjson::Document doc;
            doc.Parse(text.c_str());
            ASSERT_FALSE(doc.HasParseError());
            ASSERT_TRUE(doc.IsObject());
            ASSERT_TRUE(doc.HasMember("name") && doc["name"].IsString());
            ASSERT_TRUE(doc.HasMember("say") && doc["say"].IsArray());
            EXPECT_GE(doc["say"].Size(), 2u);
        } else {
            ADD_FAILURE() << "unknown kind " << entry.kind;
        }
        SDL_RWclose(rw);
    }
}

TEST_F(Assets, EveryNameTheGameAsksForIsInTheManifest) {
    auto manifest = readManifest();
    std::set<std::string> names = namesInGameCode();
    ASSERT_GT(names.size(), 50u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Expand "%d" ourselves; a name built from other conversions ("%s") is checked through
        // the games' own tests instead.
        auto expand = [&name](int a, int b) {
            std::string out;
            int used = 0;
            for (size_t i = 0; i < name.size(); ++i) {
                if (name[i] == '%' && i + 1 < name.size() && name[i + 1] == 'd') {
                    out += std::to_string(used++ == 0 ? a : b);
                    ++i;
                } else {
                    out += name[i];
                }
            }
            return out;
        };
        size_t percents = std::count(name.begin(), name.end(), '%');
        size_t decimals = 0;
        for (size_t p = name.find("%d"); p != std::string::npos; p = name.find("%d", p + 2))
            ++decimals;
        if (percents != decimals) continue;
        if (decimals == 0) {
            EXPECT_TRUE(manifest.count(name)) << "not in the manifest";
            continue;
        }
        // A pattern: its first expansion exists and its expansions run from 1 without gaps.
        EXPECT_TRUE(manifest.count(expand(1, 1))) << "no " << expand(1, 1);
        if (decimals == 1) {
            int last = 0;
            for (int n = 1; n <= 40; ++n) {
                if (!manifest.count(expand(n, 0))) continue;
                EXPECT_EQ(last, n - 1) << "gap before " << expand(n, 0);
                last = n;
            }
        }
    }
}

TEST_F(Assets, TouchTargetsAreLargeEnoughForSmallFingers) {
    auto manifest = readManifest();
    for (const char* button : {"Setting_Menu.png", "Setting_Home.png", "Setting_Setting.png",
                               "Setting_Sound-On.png", "Setting_Sound-Off.png", "Setting_More.png",
                               "Setting_Share.png", "Multi_Button.png", "Setting_Play-Button.png",
                               "Setting_Video-Ads.png", "PopUp_Close.png", "Setting_Next.png"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(manifest.count(button));
        EXPECT_GE(manifest[button].width, 80);
        EXPECT_GE(manifest[button].height, 80);
    }
    // The invisible drop probe and drop areas are this picture at half size.
    EXPECT_EQ(manifest["Setting_Rate-Us.png"].width, 90);
}
