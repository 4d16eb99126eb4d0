// particle-preview: for whoever tunes effects. Loads a particle property list, steps it at 60
// frames per second from its start with the emitter at the canvas centre, prints one line per
// requested time (live particles and the box around their centres) and, with --out, draws the
// effect at the last requested time into a PNG on a dark background, in software.
//
//   particle-preview FILE.plist [--at SECONDS]... [--out FILE.png] [--seed N] [--resources DIR]
//
// Without --at the effect is shown at 1 second. With --resources, FILE is a name the game would
// use ("yanhua.plist"), found in DIR through the game's search paths. Exit codes: 0 done, 1 bad
// command line or the picture could not be written, 2 the effect could not be loaded.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ParseNumber.h"

#include "base/Random.h"
#include "gfx/ParticleConfig.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/PngRows.h"
#include "gfx/Texture2D.h"
#include "platform/FileUtils.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kFps = 60;
constexpr double kMaxSeconds = 3600;
const bw::Vec2 kEmitterAt{512, 384};
constexpr float kBackground[3] = {0x20 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f};

struct Options {
    std::string file;
    std::vector<double> times;
    std::string out;
    uint64_t seed = 1;
    std::string resources;  ///< "" = FILE is a path
    bool help = false;
};

const char kUsage[] =
    "usage: particle-preview FILE.plist [--at SECONDS]... [--out FILE.png] [--seed N]\n"
    "                        [--resources DIR] [--help]\n"
    "  --at SECONDS     a time to report, 0 to 3600 (repeatable; default 1)\n"
    "  --out FILE.png   draw the effect at the last --at time\n"
    "  --seed N         random seed, a whole number (default 1)\n"
    "  --resources DIR  FILE is a name found in DIR as the game finds it\n"
    "Exit codes: 0 done, 1 a bad command line or the picture not written, 2 the effect\n"
    "could not be loaded.\n";

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--at" && hasValue) {
            double t = 0;
            if (!bw::parseNumberInRange(argv[++i], 0, kMaxSeconds, t)) {
                std::fprintf(stderr, "--at wants seconds from 0 to %g, not \"%s\"\n", kMaxSeconds,
                             argv[i]);
                return false;
            }
            o.times.push_back(t);
        } else if (a == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (a == "--seed" && hasValue) {
            unsigned long long seed = 0;
            if (!bw::parseWholeNumber(argv[++i], 0, ~0ULL, seed)) {
                std::fprintf(stderr, "--seed wants a whole number, not \"%s\"\n", argv[i]);
                return false;
            }
            o.seed = seed;
        } else if (a == "--resources" && hasValue) {
            o.resources = argv[++i];
        } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
            o.file = a;
        } else {
            std::fprintf(stderr, "unexpected argument \"%s\"\n", a.c_str());
            return false;
        }
    }
    if (o.help) return true;
    if (o.file.empty()) {
        std::fprintf(stderr, "no effect file given\n");
        return false;
    }
    if (o.times.empty()) o.times.push_back(1.0);
    return true;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// ---- texture ----------------------------------------------------------------------------------

// An RGBA picture to modulate particles by; empty when the effect has none that loads.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// The picture in `png`; empty, with a line saying why, when it does not decode.
Picture fromPng(const std::vector<uint8_t>& png, const std::string& what) {
    Picture pic;
    bw::PngPicture decoded;
    const char* why = nullptr;
    if (!bw::decodePng(png.data(), png.size(), decoded, &why)) {
        std::fprintf(stderr, "%s: cannot decode: %s\n", what.c_str(), why);
        return pic;
    }
    pic.w = int(decoded.width);
    pic.h = int(decoded.height);
    pic.rgba = std::move(decoded.rgba);
    return pic;
}

// Whether PNG bytes that start with `head` may be decoded: a PNG within the game's pixel
// budget. A picture that declares more is refused with a line before any pixel is made.
bool decodable(const std::vector<uint8_t>& head, const std::string& what) {
    int w = 0, h = 0;
    if (!bw::readPngSize(head.data(), head.size(), w, h)) return true;  // the decoder says why
    if (bw::withinPixelBudget(w, h)) return true;
    std::fprintf(stderr,
                 "%s: declares %dx%d pixels, more than a picture may have (%lld): not decoded\n",
                 what.c_str(), w, h, bw::kMaxPicturePixels);
    return false;
}

// The most of a picture file read: far more than any picture within the pixel budget needs.
constexpr size_t kMostFileBytes = size_t(256) << 20;

// Up to `bytes` of the file's start (no more than the file has).
std::vector<uint8_t> fileStart(const std::string& path, size_t bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
    in.seekg(0);
    std::vector<uint8_t> head(std::min(bytes, size_t(std::max<std::streamoff>(size, 0))));
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(bytes));
    head.resize(size_t(in.gcount()));
    return head;
}

// The file beside the list first, then the embedded picture, as the game does.
Picture loadTexture(const bw::ParticleConfig& c) {
    Picture pic;
    if (!c.textureFile.empty() && decodable(fileStart(c.textureFile, 32), c.textureFile))
        pic = fromPng(fileStart(c.textureFile, kMostFileBytes), c.textureFile);
    if (pic.rgba.empty() && !c.textureImagePng.empty() &&
        decodable(c.textureImagePng, "the embedded picture"))
        pic = fromPng(c.textureImagePng, "the embedded picture");
    return pic;
}

// ---- drawing ----------------------------------------------------------------------------------

// Float RGB canvas, row 0 at the top; canvas points are pixels, y up.
struct Canvas {
    std::vector<float> rgb = std::vector<float>(size_t(kWidth) * kHeight * 3);
    Canvas() {
        for (size_t i = 0; i < rgb.size(); i += 3) std::copy(kBackground, kBackground + 3, &rgb[i]);
    }
};

// Draws one particle: a square of its size turned by its rotation, tinted by its colour and
// modulated by the texture (or a soft round spot without one).
void drawParticle(Canvas& canvas, const bw::Particle& p, const Picture& tex, bw::BlendMode mode) {
    const float s = p.size;
    if (!(s >= 0.5f) || !std::isfinite(p.pos.x) || !std::isfinite(p.pos.y) || !std::isfinite(s)) {
        return;
    }
    const float rad = p.rotation * float(M_PI) / 180;
    const float cr = std::isfinite(rad) ? std::cos(rad) : 1,
                sr = std::isfinite(rad) ? std::sin(rad) : 0;
    const float half = s / 2 * (std::fabs(cr) + std::fabs(sr));
    // Pixel rows count down from the top; clamp in float before any conversion to int.
    float x0 = std::clamp(p.pos.x - half, 0.0f, float(kWidth));
    float x1 = std::clamp(p.pos.x + half, 0.0f, float(kWidth));
    float top = std::clamp(kHeight - (p.pos.y + half), 0.0f, float(kHeight));
    float bottom = std::clamp(kHeight - (p.pos.y - half), 0.0f, float(kHeight));
    const float tint[4] = {std::clamp(p.color.r, 0.0f, 1.0f), std::clamp(p.color.g, 0.0f, 1.0f),
                           std::clamp(p.color.b, 0.0f, 1.0f), std::clamp(p.color.a, 0.0f, 1.0f)};
    for (int row = int(top); row < int(std::ceil(bottom)); ++row) {
        float dy = (kHeight - (row + 0.5f)) - p.pos.y;
        for (int col = int(x0); col < int(std::ceil(x1)); ++col) {
            float dx = (col + 0.5f) - p.pos.x;
            // Undo the clockwise turn to find the spot in the sprite, 0..1 across, v down.
            float lx = dx * cr - dy * sr, ly = dx * sr + dy * cr;
            float u = lx / s + 0.5f, v = 0.5f - ly / s;
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            float texel[4] = {1, 1, 1, 1};
            if (!tex.rgba.empty()) {
                int tx = std::min(tex.w - 1, int(u * tex.w)),
                    ty = std::min(tex.h - 1, int(v * tex.h));
                const uint8_t* t = &tex.rgba[(size_t(ty) * tex.w + tx) * 4];
                for (int k = 0; k < 4; ++k) texel[k] = t[k] / 255.0f;
            } else {
                float r2 = ((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 4;
                texel[3] = std::max(0.0f, 1 - r2);
            }
            float a = tint[3] * texel[3];
            if (mode == bw::BlendMode::None) a = texel[3] > 0 ? 1.0f : 0.0f;
            float* d = &canvas.rgb[(size_t(row) * kWidth + col) * 3];
            for (int k = 0; k < 3; ++k) {
                float src = tint[k] * texel[k];
                d[k] = mode == bw::BlendMode::Additive ? d[k] + src * a : src * a + d[k] * (1 - a);
            }
        }
    }
}

bool writePng(const Canvas& canvas, const std::string& path) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0, j = 0; i < canvas.rgb.size(); i += 3, j += 4) {
        for (int k = 0; k < 3; ++k) {
            pixels[j + k] = uint8_t(std::lround(std::clamp(canvas.rgb[i + k], 0.0f, 1.0f) * 255));
        }
        pixels[j + 3] = 255;
    }
    const std::vector<uint8_t> png = bw::encodePng(pixels.data(), kWidth, kHeight);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    out.close();
    const bool ok = !png.empty() && out.good();
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parseArgs(argc, argv, opt)) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    if (opt.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!opt.resources.empty()) {
        // As the game finds it: through the search paths of the resources folder.
        bw::FileUtils* files = bw::FileUtils::getInstance();
        files->setResourceRoot(opt.resources);
        std::string path = files->fullPathForFilename(opt.file);
        if (path.empty()) {
            std::fprintf(stderr, "%s: not found in %s\n", opt.file.c_str(), opt.resources.c_str());
            return 2;
        }
        opt.file = path;
    }
    std::ifstream in(opt.file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the file\n", opt.file.c_str());
        return 2;
    }
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    bw::ParticleConfigResult loaded = bw::loadParticleConfig(bytes, folderOf(opt.file));
    if (!loaded.ok()) {
        std::fprintf(stderr, "%s: %s\n", opt.file.c_str(), loaded.error.c_str());
        return 2;
    }
    const bw::ParticleConfig& config = *loaded.config;
    for (const std::string& w : config.warnings) {
        std::fprintf(stderr, "%s: warning: %s\n", opt.file.c_str(), w.c_str());
    }

    bw::seedRandom(opt.seed);
    bw::ParticleEmitter emitter(config);
    emitter.setSourcePosition(kEmitterAt);

    // Step once through the requested times in order; report them in the order asked.
    std::vector<size_t> order(opt.times.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return opt.times[a] < opt.times[b]; });
    std::vector<std::string> lines(opt.times.size());
    const size_t pictureAt = opt.times.size() - 1;  // the last time on the command line
    Canvas canvas;
    long frame = 0;
    for (size_t index : order) {
        const long target = std::lround(opt.times[index] * kFps);
        for (; frame < target; ++frame) emitter.update(1.0f / kFps);

        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;
        emitter.forEachParticle([&](const bw::Particle& p) {
            if (!any) {
                minX = maxX = p.pos.x;
                minY = maxY = p.pos.y;
                any = true;
            }
            minX = std::min(minX, p.pos.x);
            maxX = std::max(maxX, p.pos.x);
            minY = std::min(minY, p.pos.y);
            maxY = std::max(maxY, p.pos.y);
        });
        char line[200];
        std::snprintf(line, sizeof line, "t=%g live=%zu bbox=%.1f %.1f %.1f %.1f", opt.times[index],
                      emitter.liveCount(), minX, minY, maxX - minX, maxY - minY);
        lines[index] = line;

        if (index == pictureAt && !opt.out.empty()) {
            Picture tex = loadTexture(config);
            bw::BlendMode mode = config.blend();
            emitter.forEachParticle(
                [&](const bw::Particle& p) { drawParticle(canvas, p, tex, mode); });
        }
    }
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    if (!opt.out.empty() && !writePng(canvas, opt.out)) return 1;
    return 0;
}
