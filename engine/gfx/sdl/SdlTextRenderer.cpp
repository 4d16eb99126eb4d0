#include "gfx/sdl/SdlTextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "gfx/Texture2D.h"
#include "gfx/sdl/SdlTextures.h"
#include "platform/FileUtils.h"

namespace bw {
namespace {

// Where Debian-like systems keep DejaVu Sans, tried when the game ships no default font.
const char* const kSystemFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

std::string findDefaultFont() {
    FileUtils* files = FileUtils::getInstance();
    for (const char* name : {"fonts/default.ttf", "default.ttf"}) {
        std::string path = files->fullPathForFilename(name);
        if (!path.empty()) return path;
    }
    for (const char* path : kSystemFonts)
        if (FILE* f = std::fopen(path, "rb")) {
            std::fclose(f);
            return path;
        }
    return {};
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

class SdlTextRenderer : public TextRenderer {
public:
    explicit SdlTextRenderer(std::string defaultFont) : defaultFont_(std::move(defaultFont)) {}

    ~SdlTextRenderer() override {
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
        TTF_Quit();
    }

    Size measure(const std::string& text, const TextStyle& style) override {
        TTF_Font* font = fontFor(style);
        if (!font || text.empty()) return {};
        int width = 0;
        std::vector<std::string> lines = splitLines(text);
        for (const std::string& line : lines) {
            int w = 0, h = 0;
            if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0)
                width = std::max(width, w);
        }
        int height = TTF_FontHeight(font) + TTF_FontLineSkip(font) * int(lines.size() - 1);
        return Size(float(width), float(height));
    }

    RefPtr<Texture2D> rasterize(const std::string& text, const TextStyle& style) override {
        // A bigger picture is the text set in a bigger font: glyphs are drawn at the pixel
        // size they are shown at, not stretched from small ones.
        if (style.pixelScale > 0 && style.pixelScale != 1) {
            TextStyle scaled = style;
            scaled.size = style.size * style.pixelScale;
            scaled.pixelScale = 1;
            return rasterize(text, scaled);
        }
        TTF_Font* font = fontFor(style);
        Size size = measure(text, style);
        if (!font || size.width <= 0 || size.height <= 0) return {};
        int w = int(size.width), h = int(size.height);
        SDL_Surface* picture =
            SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!picture) return {};
        SDL_FillRect(picture, nullptr, 0);
        int y = 0;
        for (const std::string& line : splitLines(text)) {
            if (!line.empty()) {
                SDL_Surface* glyphs =
                    TTF_RenderUTF8_Blended(font, line.c_str(), {255, 255, 255, 255});
                if (glyphs) {
                    // Copy, not blend: the picture is transparent and lines never overlap.
                    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
                    int x = 0;
                    if (style.align == TextStyle::Align::Center) x = (w - glyphs->w) / 2;
                    if (style.align == TextStyle::Align::Right) x = w - glyphs->w;
                    SDL_Rect at{x, y, glyphs->w, glyphs->h};
                    SDL_BlitSurface(glyphs, nullptr, picture, &at);
                    SDL_FreeSurface(glyphs);
                }
            }
            y += TTF_FontLineSkip(font);
        }
        RefPtr<Texture2D> texture = Texture2D::createRuntime("text:" + text, size, true);
        setSdlSurface(texture.get(), picture);
        return texture;
    }

private:
    TTF_Font* fontFor(const TextStyle& style) {
        std::string path;
        if (!style.systemFont && !style.font.empty()) {
            path = FileUtils::getInstance()->fullPathForFilename(style.font);
            if (path.empty() && missing_.insert(style.font).second)
                platformLog(LogLevel::Warn, "text", "font %s not found: the default font is used",
                            style.font.c_str());
        }
        if (path.empty()) path = defaultFont_;
        int points = std::max(1, int(std::lround(style.size)));
        auto key = std::make_pair(path, points);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), points);
        if (!font) {
            if (broken_.insert(path).second)
                platformLog(LogLevel::Warn, "text", "cannot open font %s: %s", path.c_str(),
                            TTF_GetError());
            if (path != defaultFont_) font = TTF_OpenFont(defaultFont_.c_str(), points);
        }
        fonts_[key] = font;
        return font;
    }

    std::string defaultFont_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<std::string> missing_;  // fonts not found, said once each
    std::set<std::string> broken_;   // fonts that do not open, said once each
};

}  // namespace

std::unique_ptr<TextRenderer> createSdlTextRenderer() {
    if (TTF_Init() != 0) {
        platformLog(LogLevel::Warn, "text", "TrueType fonts unavailable: %s", TTF_GetError());
        return nullptr;
    }
    std::string font = findDefaultFont();
    TTF_Font* probe = font.empty() ? nullptr : TTF_OpenFont(font.c_str(), 12);
    if (!probe) {
        platformLog(LogLevel::Warn, "text", "no default font: label sizes are estimated");
        TTF_Quit();
        return nullptr;
    }
    TTF_CloseFont(probe);
    return std::make_unique<SdlTextRenderer>(font);
}

}  // namespace bw
