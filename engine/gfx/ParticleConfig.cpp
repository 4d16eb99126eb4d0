#include "gfx/ParticleConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx/Inflate.h"
#include "gfx/Plist.h"

namespace bw {
namespace {

// Every plain number of the format and where it goes. A missing key keeps the default.
struct FloatKey {
    const char* key;
    float ParticleConfig::*field;
};
const FloatKey kFloatKeys[] = {
    {"duration", &ParticleConfig::duration},
    {"angle", &ParticleConfig::angle},
    {"angleVariance", &ParticleConfig::angleVariance},
    {"particleLifespan", &ParticleConfig::particleLifespan},
    {"particleLifespanVariance", &ParticleConfig::particleLifespanVariance},
    {"speed", &ParticleConfig::speed},
    {"speedVariance", &ParticleConfig::speedVariance},
    {"gravityx", &ParticleConfig::gravityx},
    {"gravityy", &ParticleConfig::gravityy},
    {"radialAcceleration", &ParticleConfig::radialAcceleration},
    {"radialAccelVariance", &ParticleConfig::radialAccelVariance},
    {"tangentialAcceleration", &ParticleConfig::tangentialAcceleration},
    {"tangentialAccelVariance", &ParticleConfig::tangentialAccelVariance},
    {"maxRadius", &ParticleConfig::maxRadius},
    {"maxRadiusVariance", &ParticleConfig::maxRadiusVariance},
    {"minRadius", &ParticleConfig::minRadius},
    {"minRadiusVariance", &ParticleConfig::minRadiusVariance},
    {"rotatePerSecond", &ParticleConfig::rotatePerSecond},
    {"rotatePerSecondVariance", &ParticleConfig::rotatePerSecondVariance},
    {"startParticleSize", &ParticleConfig::startParticleSize},
    {"startParticleSizeVariance", &ParticleConfig::startParticleSizeVariance},
    {"finishParticleSize", &ParticleConfig::finishParticleSize},
    {"finishParticleSizeVariance", &ParticleConfig::finishParticleSizeVariance},
    {"rotationStart", &ParticleConfig::rotationStart},
    {"rotationStartVariance", &ParticleConfig::rotationStartVariance},
    {"rotationEnd", &ParticleConfig::rotationEnd},
    {"rotationEndVariance", &ParticleConfig::rotationEndVariance},
    {"yCoordFlipped", &ParticleConfig::yCoordFlipped},
};

struct ColorKey {
    const char* prefix;
    Color4F ParticleConfig::*field;
};
const ColorKey kColorKeys[] = {
    {"startColor", &ParticleConfig::startColor},
    {"startColorVariance", &ParticleConfig::startColorVariance},
    {"finishColor", &ParticleConfig::finishColor},
    {"finishColorVariance", &ParticleConfig::finishColorVariance},
};

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPng(const std::vector<uint8_t>& b) {
    return b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0;
}

// Reads a number under `key` into `out` (clamped to the value limit). False, with `error`
// set, when the key holds something other than a number.
bool readNumber(const PlistValue& dict, const std::string& key, double& out, std::string& error) {
    const PlistValue* v = dict.find(key);
    if (!v) return true;
    if (!v->isNumber()) {
        error = "key \"" + key + "\" should hold a number";
        return false;
    }
    out = std::clamp(v->asNumber(), double(-kParticleValueLimit), double(kParticleValueLimit));
    return true;
}

// The embedded picture: base64 (or a <data> value) of a gzip or zlib stream, or of raw PNG.
void readEmbeddedTexture(const PlistValue& value, ParticleConfig& config) {
    std::vector<uint8_t> bytes;
    if (value.type() == PlistValue::Type::Data) {
        bytes = value.asData();
    } else if (value.type() == PlistValue::Type::String) {
        auto decoded = decodeBase64(value.asString());
        if (!decoded) {
            config.warnings.push_back("textureImageData is not valid base64");
            return;
        }
        bytes = std::move(*decoded);
    } else {
        config.warnings.push_back("textureImageData is neither a string nor data");
        return;
    }
    if (bytes.empty()) return;
    if (isPng(bytes)) {
        config.textureImagePng = std::move(bytes);
        return;
    }
    if (!looksCompressed(bytes)) {
        config.warnings.push_back("textureImageData is neither PNG nor gzip/zlib");
        return;
    }
    auto inflated = inflateCapped(bytes);
    if (!inflated) {
        config.warnings.push_back("textureImageData does not inflate (broken, or over 16 MiB)");
        return;
    }
    if (!isPng(*inflated)) {
        config.warnings.push_back("textureImageData is not a PNG picture");
        return;
    }
    config.textureImagePng = std::move(*inflated);
}

}  // namespace

bool isSafeRelativePath(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.find(':') != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

ParticleConfigResult loadParticleConfig(const std::vector<uint8_t>& plistBytes,
                                        const std::string& plistFolder) {
    ParticleConfigResult result;
    PlistResult parsed = parsePlist(plistBytes);
    if (!parsed.ok()) {
        result.error = parsed.error;
        return result;
    }
    const PlistValue& dict = *parsed.value;
    if (!dict.isDict()) {
        result.error = "the property list's root is not a dict";
        return result;
    }

    ParticleConfig c;
    std::string& error = result.error;
    double n = 0;
    for (const FloatKey& k : kFloatKeys) {
        n = c.*k.field;
        if (!readNumber(dict, k.key, n, error)) return result;
        c.*k.field = float(n);
    }
    static const char* const kChannels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (const ColorKey& k : kColorKeys) {
        float* parts[4] = {&(c.*k.field).r, &(c.*k.field).g, &(c.*k.field).b, &(c.*k.field).a};
        for (int i = 0; i < 4; ++i) {
            n = *parts[i];
            if (!readNumber(dict, std::string(k.prefix) + kChannels[i], n, error)) return result;
            *parts[i] = float(n);
        }
    }

    n = 0;
    if (!readNumber(dict, "emitterType", n, error)) return result;
    if (n != 0 && n != 1) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", n);
        error = std::string("emitterType must be 0 (gravity) or 1 (radius), not ") + shown;
        return result;
    }
    c.emitterType = n == 1 ? EmitterMode::Radius : EmitterMode::Gravity;

    n = 0;
    if (!readNumber(dict, "maxParticles", n, error)) return result;
    if (n < 1) {
        error = "maxParticles must be at least 1";
        return result;
    }
    if (n > kMaxParticlesLimit) {
        c.warnings.push_back("maxParticles clamped to " + std::to_string(kMaxParticlesLimit));
        n = kMaxParticlesLimit;
    }
    c.maxParticles = int(n);

    // Blend factors may be stored as reals. Files with only blendAdditive get additive.
    bool haveBlend = dict.find("blendFuncSource") || dict.find("blendFuncDestination");
    double src = c.blendFuncSource, dst = c.blendFuncDestination;
    if (!readNumber(dict, "blendFuncSource", src, error)) return result;
    if (!readNumber(dict, "blendFuncDestination", dst, error)) return result;
    c.blendFuncSource = int(std::lround(src));
    c.blendFuncDestination = int(std::lround(dst));
    if (!haveBlend && dict.number("blendAdditive", 0) != 0) c.blendFuncDestination = 1;

    double v[4] = {0, 0, 0, 0};
    if (!readNumber(dict, "sourcePositionx", v[0], error) ||
        !readNumber(dict, "sourcePositiony", v[1], error) ||
        !readNumber(dict, "sourcePositionVariancex", v[2], error) ||
        !readNumber(dict, "sourcePositionVariancey", v[3], error)) {
        return result;
    }
    c.sourcePosition = {float(v[0]), float(v[1])};
    c.sourcePositionVariance = {float(v[2]), float(v[3])};

    n = 0;
    if (!readNumber(dict, "rotationIsDir", n, error)) return result;
    c.rotationIsDir = n != 0;
    if (c.yCoordFlipped != 1 && c.yCoordFlipped != -1) {
        c.warnings.push_back("yCoordFlipped is neither 1 nor -1; its sign is used");
        c.yCoordFlipped = c.yCoordFlipped < 0 ? -1 : 1;
    }
    c.configName = dict.string("configName");

    c.textureFileName = dict.string("textureFileName");
    if (!c.textureFileName.empty()) {
        if (!isSafeRelativePath(c.textureFileName)) {
            c.warnings.push_back("textureFileName \"" + c.textureFileName +
                                 "\" leaves the effect's folder; ignored");
        } else if (plistFolder.empty()) {
            c.textureFile = c.textureFileName;
        } else {
            c.textureFile = plistFolder;
            if (c.textureFile.back() != '/') c.textureFile += '/';
            c.textureFile += c.textureFileName;
        }
    }
    if (const PlistValue* data = dict.find("textureImageData")) readEmbeddedTexture(*data, c);

    result.config = std::move(c);
    return result;
}

}  // namespace bw
