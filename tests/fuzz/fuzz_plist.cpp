// Fuzz entry for the property list reader, the particle effect loader and a few emitter steps.
// Built two ways: as a libFuzzer target (fuzz.cmake, clang only, BW_LIBFUZZER defined), and
// always as a replay test that runs the entry over every seed of corpus/plist/ and the particle
// fixtures, so that the seeds (and any crash once added to them) are checked by every build.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Random.h"
#include "gfx/ParticleConfig.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/Plist.h"

namespace {

// Visits every value so that lookups on any shape of tree are exercised.
size_t walk(const bw::PlistValue& v) {
    size_t n = 1;
    if (v.isDict()) {
        for (const std::string& key : v.keys())
            n += size_t(v.number(key, 0) != 0) + v.string(key).size();
    }
    for (const bw::PlistValue& child : v.items()) n += walk(child);
    return n;
}

int fuzzPlistOne(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    bw::PlistResult plist = bw::parsePlist(bytes);
    if (plist.ok()) walk(*plist.value);

    bw::ParticleConfigResult loaded = bw::loadParticleConfig(bytes, "effects");
    if (!loaded.ok()) return 0;
    bw::ParticleConfig config = *loaded.config;
    // Large pools only cost time here; their handling is the same as for small ones.
    if (config.maxParticles > 2000) config.maxParticles = 2000;
    bw::seedRandom(1);
    bw::ParticleEmitter emitter(config);
    emitter.setSourcePosition({512, 384});
    for (int i = 0; i < 8; ++i) emitter.update(1.0f / 60);
    emitter.update(0.5f);
    emitter.update(0);
    emitter.update(-1);
    emitter.update(NAN);
    float sum = 0;
    emitter.forEachParticle([&](const bw::Particle& p) { sum += p.size + p.color.a; });
    (void)sum;
    emitter.stop();
    emitter.update(1.0f / 60);
    emitter.reset();
    emitter.update(1.0f / 60);
    bw::useSystemRandom();
    return 0;
}

}  // namespace

#ifdef BW_LIBFUZZER

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzPlistOne(data, size);
}

#else

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

TEST(FuzzReplay, PlistSeedsAndParticleFixtures) {
    namespace fs = std::filesystem;
    const fs::path source(BW_SOURCE_DIR);
    size_t files = 0;
    for (const fs::path& dir :
         {source / "tests/fuzz/corpus/plist", source / "tests/fixtures/particles",
          source / "tests/fixtures/particles/malformed"}) {
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
            SCOPED_TRACE(entry.path().string());
            fuzzPlistOne(bytes.data(), bytes.size());
            ++files;
        }
    }
    EXPECT_GT(files, 10u);
}

#endif
