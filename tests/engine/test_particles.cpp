// Particle effects: loading the fixture lists (good and malformed), and the emitter stepped at
// a fixed 1/60 s against the formulas of the effect format.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Random.h"
#include "gfx/ParticleConfig.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/TextureCache.h"
#include "platform/FileUtils.h"
#include "platform/TempFolder.h"
#include "scene/ParticleSystem.h"

namespace bw {
namespace {

constexpr float kDt = 1.0f / 60;
const std::string kFixtures = std::string(BW_SOURCE_DIR) + "/tests/fixtures/particles";

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ParticleConfigResult loadFixture(const std::string& name) {
    std::vector<uint8_t> bytes = readBytes(kFixtures + "/" + name);
    EXPECT_FALSE(bytes.empty()) << name;
    return loadParticleConfig(bytes, kFixtures);
}

void step(ParticleEmitter& e, int frames) {
    for (int i = 0; i < frames; ++i) e.update(kDt);
}

// One particle, emitted in the first frame and living `life` seconds, for checking the
// formulas. Lifespan 0 makes it a burst; the life comes from its variance, which the
// OneParticle fixture turns into exactly +variance.
ParticleConfig singleParticle(EmitterMode mode, float life = 10) {
    ParticleConfig c;
    c.emitterType = mode;
    c.maxParticles = 1;
    c.particleLifespan = 0;
    c.particleLifespanVariance = life;
    c.startColor = {1, 1, 1, 1};
    c.finishColor = {1, 1, 1, 1};
    c.startParticleSize = 8;
    c.finishParticleSize = 8;
    return c;
}

class Particles : public ::testing::Test {
protected:
    void SetUp() override { seedRandom(4); }
    void TearDown() override { useSystemRandom(); }
};

class OneParticle : public Particles {
protected:
    void SetUp() override {
        setRandomSource([] { return 0xffffffffu; });  // every "± variance" draws +variance
    }
};

// ---- loading -----------------------------------------------------------------------------

TEST_F(Particles, FixtureTableLoadsAndEmitsAtMaxOverLifespan) {
    enum Texture { None, File, Png };
    struct Case {
        const char* file;
        EmitterMode mode;
        BlendMode blend;
        Texture texture;
        int maxParticles;
        float lifespan;
    };
    const Case cases[] = {
        {"gravity.plist", EmitterMode::Gravity, BlendMode::Alpha, None, 100, 1},
        {"radius.plist", EmitterMode::Radius, BlendMode::Alpha, None, 40, 2},
        {"gzip_texture.plist", EmitterMode::Gravity, BlendMode::Alpha, Png, 100, 1},
        {"zlib_texture.plist", EmitterMode::Gravity, BlendMode::Alpha, Png, 100, 1},
        {"raw_texture.plist", EmitterMode::Gravity, BlendMode::Alpha, Png, 30, 0.75f},
        {"file_texture.plist", EmitterMode::Gravity, BlendMode::Alpha, File, 100, 1},
        {"additive.plist", EmitterMode::Gravity, BlendMode::Additive, None, 200, 1},
        {"finish_size_same.plist", EmitterMode::Gravity, BlendMode::Alpha, None, 10, 2},
    };
    const std::vector<uint8_t> sparkle = readBytes(kFixtures + "/sparkle.png");
    ASSERT_FALSE(sparkle.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ParticleConfigResult r = loadFixture(c.file);
        ASSERT_TRUE(r.ok()) << r.error;
        const ParticleConfig& cfg = *r.config;
        EXPECT_TRUE(cfg.warnings.empty());
        EXPECT_EQ(cfg.emitterType, c.mode);
        EXPECT_EQ(cfg.blend(), c.blend);
        EXPECT_EQ(cfg.maxParticles, c.maxParticles);
        EXPECT_FLOAT_EQ(cfg.particleLifespan, c.lifespan);
        if (c.texture == Png) {
            EXPECT_EQ(cfg.textureImagePng, sparkle);
        } else {
            EXPECT_TRUE(cfg.textureImagePng.empty());
        }
        if (c.texture == File) {
            EXPECT_EQ(readBytes(cfg.textureFile), sparkle) << cfg.textureFile;
        }

        ParticleEmitter emitter(cfg);
        step(emitter, 30);
        double expected = std::min<double>(c.maxParticles, c.maxParticles / c.lifespan * 0.5);
        EXPECT_NEAR(double(emitter.liveCount()), expected, 1.0);
        EXPECT_TRUE(emitter.isActive());
    }
}

TEST_F(Particles, NumbersStoredAsRealsAndExtrasAreRead) {
    ParticleConfigResult r = loadFixture("gravity.plist");
    ASSERT_TRUE(r.ok()) << r.error;
    const ParticleConfig& c = *r.config;
    EXPECT_EQ(c.blendFuncSource, 770);  // written <real>770</real>
    EXPECT_EQ(c.blendFuncDestination, 771);
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.gravityy, -200);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(c.finishColor.a, 0);
    EXPECT_FLOAT_EQ(c.sourcePosition.x, 160);
    EXPECT_FLOAT_EQ(c.sourcePositionVariance.x, 10);
    EXPECT_FLOAT_EQ(c.duration, -1);
    EXPECT_EQ(c.configName, "fixture");
    // A gzip texture also names a file that does not exist; both are offered.
    ParticleConfigResult gz = loadFixture("gzip_texture.plist");
    ASSERT_TRUE(gz.ok());
    EXPECT_EQ(gz.config->textureFile, kFixtures + "/not_here.png");
}

TEST_F(Particles, MalformedFilesGiveAnErrorOrAnEffectWithoutTexture) {
    struct Case {
        const char* file;
        const char* errorPart;    // nullptr: the effect loads
        const char* warningPart;  // for effects that load: what was dropped
    };
    const Case cases[] = {
        {"not_xml.plist", "not XML", nullptr},
        {"wrong_root.plist", "root element", nullptr},
        {"array_root.plist", "not a dict", nullptr},
        {"wrong_type.plist", "angle", nullptr},
        {"huge_real.plist", "finite", nullptr},
        {"nan_real.plist", "finite", nullptr},
        {"huge_integer.plist", "out of range", nullptr},
        {"emitter_type_2.plist", "emitterType", nullptr},
        {"zero_particles.plist", "maxParticles", nullptr},
        {"key_without_value.plist", "no value", nullptr},
        {"broken_base64.plist", nullptr, "base64"},
        {"truncated_gzip.plist", nullptr, "inflate"},
        {"zlib_bomb.plist", nullptr, "inflate"},
        {"traversal.plist", nullptr, "leaves"},
        {"absolute_texture.plist", nullptr, "leaves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ParticleConfigResult r = loadFixture(std::string("malformed/") + c.file);
        if (c.errorPart) {
            EXPECT_FALSE(r.ok());
            EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(r.config->warnings.size(), 1u);
        EXPECT_NE(r.config->warnings[0].find(c.warningPart), std::string::npos)
            << r.config->warnings[0];
        EXPECT_TRUE(r.config->textureFile.empty());
        ParticleEmitter emitter(*r.config);
        step(emitter, 60);
        EXPECT_GT(emitter.liveCount(), 0u);
    }
    // The refused name does not stop the embedded picture from being used.
    ParticleConfigResult traversal = loadFixture("malformed/traversal.plist");
    ASSERT_TRUE(traversal.ok());
    EXPECT_EQ(traversal.config->textureImagePng, readBytes(kFixtures + "/sparkle.png"));
}

TEST_F(Particles, DeepNestingIsRejected) {
    std::string xml = "<plist><dict><key>k</key>";
    for (int i = 0; i < 10000; ++i) xml += "<array>";
    for (int i = 0; i < 10000; ++i) xml += "</array>";
    xml += "</dict></plist>";
    ParticleConfigResult r = loadParticleConfig({xml.begin(), xml.end()}, "");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("nesting"), std::string::npos) << r.error;
}

TEST_F(Particles, AbsurdValuesAreClampedAndTheEffectStaysFinite) {
    std::string xml =
        "<plist><dict><key>maxParticles</key><real>1e12</real>"
        "<key>particleLifespan</key><real>1e300</real><key>speed</key><real>-1e300</real>"
        "<key>gravityy</key><integer>9000000000000</integer>"
        "<key>startParticleSize</key><real>1e200</real></dict></plist>";
    ParticleConfigResult r = loadParticleConfig({xml.begin(), xml.end()}, "");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.config->maxParticles, kMaxParticlesLimit);
    EXPECT_FLOAT_EQ(r.config->speed, -kParticleValueLimit);
    EXPECT_FLOAT_EQ(r.config->gravityy, kParticleValueLimit);
    ParticleEmitter emitter(*r.config);
    step(emitter, 600);
    ASSERT_GT(emitter.liveCount(), 0u);
    emitter.forEachParticle([](const Particle& p) {
        ASSERT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y));
        ASSERT_TRUE(std::isfinite(p.size));
    });
}

TEST(ParticleBlend, GLFactorPairsMapToTheNearestMode) {
    struct Case {
        int src, dst;
        BlendMode mode;
    };
    const Case cases[] = {
        {770, 771, BlendMode::Alpha}, {770, 1, BlendMode::Additive},
        {1, 1, BlendMode::Additive},  {1, 771, BlendMode::Premultiplied},
        {1, 0, BlendMode::None},      {770, 0, BlendMode::None},
        {774, 0, BlendMode::Alpha},   {772, 1, BlendMode::Additive},
        {0, 0, BlendMode::Alpha},     {-5, 99999, BlendMode::Alpha},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blendFromGL(c.src, c.dst), c.mode) << c.src << "/" << c.dst;
}

TEST(ParticleTexturePath, OnlyNamesInsideTheFolderAreSafe) {
    for (const char* ok : {"star.png", "fx/star.png", "a..b.png", "./star.png"}) {
        EXPECT_TRUE(isSafeRelativePath(ok)) << ok;
    }
    for (const char* bad : {"", "/etc/passwd", "../star.png", "fx/../../star.png", "..",
                            "fx\\..\\star.png", "\\\\server\\x.png", "C:star.png"}) {
        EXPECT_FALSE(isSafeRelativePath(bad)) << bad;
    }
}

// ---- emission ------------------------------------------------------------------------------

TEST_F(Particles, BurstEmitsTheWholePoolOnce) {
    ParticleConfigResult r = loadFixture("burst.plist");
    ASSERT_TRUE(r.ok()) << r.error;
    ParticleEmitter emitter(*r.config);
    emitter.update(kDt);
    EXPECT_EQ(emitter.totalEmitted(), 64u);
    EXPECT_FALSE(emitter.isActive());  // duration 0: that one frame only
    step(emitter, 120);
    EXPECT_EQ(emitter.totalEmitted(), 64u);
    EXPECT_TRUE(emitter.isDone());
}

TEST_F(Particles, DurationEndsEmissionAndTheLivingPlayOut) {
    ParticleConfig c = singleParticle(EmitterMode::Gravity);
    c.maxParticles = 100;
    c.particleLifespan = 1;  // 100 per second
    c.particleLifespanVariance = 0;
    c.duration = 0.5f;
    ParticleEmitter emitter(c);
    step(emitter, 29);
    EXPECT_TRUE(emitter.isActive());
    step(emitter, 3);
    EXPECT_FALSE(emitter.isActive());
    size_t emitted = emitter.totalEmitted();
    EXPECT_NEAR(double(emitted), 100 * 0.5, 2.0);
    EXPECT_EQ(emitter.liveCount(), emitted);
    step(emitter, 30);
    EXPECT_EQ(emitter.totalEmitted(), emitted);
    step(emitter, 40);
    EXPECT_TRUE(emitter.isDone());

    // -1 emits for ever, and the pool stays full in the steady state.
    c.duration = -1;
    ParticleEmitter forever(c);
    step(forever, 60 * 120);
    EXPECT_TRUE(forever.isActive());
    EXPECT_GE(forever.liveCount(), 98u);
    EXPECT_LE(forever.liveCount(), 100u);
}

TEST_F(Particles, StopAndResetAndNoReallocation) {
    ParticleConfigResult r = loadFixture("gravity.plist");
    ASSERT_TRUE(r.ok());
    ParticleEmitter emitter(*r.config);
    const Particle* pool = emitter.particles();
    step(emitter, 200);
    EXPECT_EQ(emitter.particles(), pool);  // the dead are swapped out, never reallocated
    emitter.stop();
    size_t emitted = emitter.totalEmitted();
    step(emitter, 90);
    EXPECT_EQ(emitter.totalEmitted(), emitted);
    EXPECT_TRUE(emitter.isDone());
    emitter.reset();
    EXPECT_TRUE(emitter.isActive());
    EXPECT_EQ(emitter.liveCount(), 0u);
    step(emitter, 30);
    EXPECT_NEAR(double(emitter.liveCount()), 50, 1.0);
    EXPECT_EQ(emitter.particles(), pool);
}

TEST_F(Particles, SeededRunsRepeatExactly) {
    ParticleConfigResult r = loadFixture("gravity.plist");
    ASSERT_TRUE(r.ok());
    auto run = [&] {
        seedRandom(99);
        ParticleEmitter e(*r.config);
        step(e, 45);
        std::vector<float> out;
        e.forEachParticle([&](const Particle& p) {
            out.insert(out.end(), {p.pos.x, p.pos.y, p.size, p.color.g, p.rotation});
        });
        return out;
    };
    std::vector<float> a = run(), b = run();
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

// ---- motion --------------------------------------------------------------------------------

TEST_F(OneParticle, GravityModeFollowsTheEulerSum) {
    for (float flip : {1.0f, -1.0f}) {
        SCOPED_TRACE(flip);
        ParticleConfig c = singleParticle(EmitterMode::Gravity);
        c.angle = 30;
        c.speed = 100;
        c.gravityx = 10;
        c.gravityy = -50;
        c.yCoordFlipped = flip;
        ParticleEmitter emitter(c);
        const Vec2 origin{512, 384};
        emitter.setSourcePosition(origin);
        const int n = 45;
        step(emitter, n);
        ASSERT_EQ(emitter.liveCount(), 1u);
        // The particle moves in the frame it is born: after n frames, v_k = v0 + k g dt and
        // offset = sum of v_k dt for k = 1..n.
        const double dt = kDt, a = 30 * M_PI / 180;
        const double vx = 100 * std::cos(a), vy = 100 * std::sin(a);
        const double sumK = n * (n + 1) / 2.0;
        const double x = origin.x + n * vx * dt + 10 * dt * dt * sumK;
        const double y = origin.y + flip * (n * vy * dt - 50 * dt * dt * sumK);
        const Particle& p = emitter.particles()[0];
        EXPECT_NEAR(p.pos.x, x, 1e-2);
        EXPECT_NEAR(p.pos.y, y, 1e-2);
        EXPECT_NEAR(p.velocity.y, vy - 50 * n * dt, 1e-3);
        EXPECT_FLOAT_EQ(p.startPos.x, origin.x);
    }
}

TEST_F(OneParticle, RadialAndTangentialAccelerationPointAwayAndAnticlockwise) {
    ParticleConfig c = singleParticle(EmitterMode::Gravity);
    c.sourcePositionVariance = {10, 0};  // born 10 points right of the emitter
    c.radialAcceleration = 40;
    ParticleEmitter radial(c);
    radial.setSourcePosition({0, 0});
    step(radial, 1);
    const Particle& p = radial.particles()[0];
    EXPECT_NEAR(p.pos.x, 10 + 40 * kDt * kDt, 1e-5);
    EXPECT_NEAR(p.pos.y, 0, 1e-6);

    c.radialAcceleration = 0;
    c.tangentialAcceleration = 40;
    ParticleEmitter tangential(c);
    tangential.setSourcePosition({0, 0});
    step(tangential, 1);
    const Particle& q = tangential.particles()[0];
    EXPECT_NEAR(q.pos.x, 10, 1e-5);
    EXPECT_NEAR(q.pos.y, 40 * kDt * kDt, 1e-6);
}

TEST_F(OneParticle, RadiusModeKeepsItsRadiusPath) {
    ParticleConfig c = singleParticle(EmitterMode::Radius, 4);
    c.maxRadius = 100;
    c.minRadius = 20;
    c.rotatePerSecond = 90;
    c.angle = 0;
    ParticleEmitter emitter(c);
    const Vec2 origin{300, 200};
    emitter.setSourcePosition(origin);
    for (int n = 1; n <= 180; ++n) {
        emitter.update(kDt);
        const Particle& p = emitter.particles()[0];
        const double t = n * double(kDt);
        const double radius = 100 + (20 - 100) / 4.0 * t;
        const double angle = (90 * t) * M_PI / 180;
        ASSERT_NEAR(p.pos.x, origin.x - std::cos(angle) * radius, 2e-3) << n;
        ASSERT_NEAR(p.pos.y, origin.y - std::sin(angle) * radius, 2e-3) << n;
    }
    // minRadius -1 keeps the radius constant.
    c.minRadius = -1;
    ParticleEmitter constant(c);
    constant.setSourcePosition(origin);
    step(constant, 150);
    const Particle& p = constant.particles()[0];
    EXPECT_NEAR((p.pos - origin).length(), 100, 1e-3);
}

TEST_F(OneParticle, ColourSizeAndRotationChangeOverTheLife) {
    ParticleConfig c = singleParticle(EmitterMode::Gravity, 2);
    c.startColor = {1.5f, 0, 0.5f, 1};  // red clamps to 1
    c.finishColor = {0, 1, 0.5f, 0};
    c.startParticleSize = 10;
    c.finishParticleSize = 30;
    c.rotationStart = 0;
    c.rotationEnd = 180;
    ParticleEmitter emitter(c);
    step(emitter, 60);
    const Particle& p = emitter.particles()[0];
    EXPECT_NEAR(p.color.r, 0.5, 1e-4);
    EXPECT_NEAR(p.color.g, 0.5, 1e-4);
    EXPECT_NEAR(p.color.b, 0.5, 1e-4);
    EXPECT_NEAR(p.color.a, 0.5, 1e-4);
    EXPECT_NEAR(p.size, 20, 1e-3);
    EXPECT_NEAR(p.rotation, 90, 1e-3);

    c.finishParticleSize = -1;  // same as start
    c.startParticleSizeVariance = 5;
    ParticleEmitter same(c);
    step(same, 60);
    EXPECT_EQ(same.particles()[0].size, 15);

    c.finishParticleSize = 0;  // shrinks to nothing, never below
    c.finishParticleSizeVariance = 0;
    c.startParticleSizeVariance = 0;
    ParticleEmitter shrink(c);
    step(shrink, 119);
    EXPECT_GE(shrink.particles()[0].size, 0);
    EXPECT_LT(shrink.particles()[0].size, 0.2);
}

TEST_F(Particles, ParticlesStayWhereEmittedWhenTheSourceMoves) {
    ParticleConfig c = singleParticle(EmitterMode::Gravity);
    c.maxParticles = 2;
    c.particleLifespan = 2;  // one per second, the first after a second
    c.particleLifespanVariance = 0;
    ParticleEmitter emitter(c);
    emitter.setSourcePosition({100, 100});
    step(emitter, 70);
    ASSERT_EQ(emitter.liveCount(), 1u);
    emitter.setSourcePosition({700, 500});
    step(emitter, 60);
    ASSERT_EQ(emitter.liveCount(), 2u);
    std::vector<Vec2> positions;
    emitter.forEachParticle([&](const Particle& p) { positions.push_back(p.pos); });
    EXPECT_EQ(positions[0], Vec2(100, 100));
    EXPECT_EQ(positions[1], Vec2(700, 500));
}

TEST_F(OneParticle, RotationIsDirFacesTheTravelDirection) {
    ParticleConfig c = singleParticle(EmitterMode::Gravity);
    c.angle = 90;
    c.speed = 50;
    c.rotationIsDir = true;
    ParticleEmitter emitter(c);
    emitter.update(kDt);
    EXPECT_NEAR(emitter.particles()[0].rotation, -90, 1e-3);  // straight up, clockwise degrees
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

// Effects as the game makes them: through the file search paths of a resources folder.
class ParticleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = FileUtils::getInstance()->getResourceRoot();
        folder_ = makeTempFolder("bw-effects");
        ASSERT_FALSE(folder_.empty());
        FileUtils::getInstance()->setResourceRoot(folder_);
        sink_ = addLogSink([this](const LogLine& line) {
            if (line.level >= LogLevel::Warn) warnings_.push_back(line.text);
        });
    }
    void TearDown() override {
        AutoreleasePool::instance().drain();  // the effects made outside a frame
        removeLogSink(sink_);
        FileUtils::getInstance()->setResourceRoot(savedRoot_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    void copyFixture(const std::string& name, const std::string& as) {
        std::filesystem::copy_file(kFixtures + "/" + name, folder_ + "/" + as,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    int warningsAbout(const std::string& part) const {
        int n = 0;
        for (const std::string& w : warnings_) n += w.find(part) != std::string::npos;
        return n;
    }
    std::string savedRoot_, folder_;
    int sink_ = -1;
    std::vector<std::string> warnings_;
};

TEST_F(ParticleFiles, PicturesDeclaringTooManyPixelsAreRefusedBeforeDecoding) {
    // A 142-byte PNG whose header declares 16384 x 16384 (a gibibyte decoded), loose and
    // embedded in an effect: neither becomes a picture; each is said once.
    copyFixture("malformed/picture_bomb.png", "bomb.png");
    copyFixture("malformed/picture_bomb.plist", "bomb.plist");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TextureCache::getInstance()->addImage("bomb.png"), nullptr);
        RefPtr<ParticleSystem> effect(ParticleSystem::create("bomb.plist"));
        ASSERT_NE(effect.get(), nullptr);
        EXPECT_EQ(effect->getTexture(), nullptr);
        ASSERT_NE(effect->emitter(), nullptr);  // the effect still plays, with round spots
    }
    EXPECT_EQ(warningsAbout("bomb.png declares 16384x16384"), 1);
    EXPECT_EQ(warningsAbout("bomb.plist#textureImageData declares 16384x16384"), 1);
    // The game's largest pictures are within the budget.
    EXPECT_TRUE(withinPixelBudget(2048, 2040));
    EXPECT_TRUE(withinPixelBudget(4096, 4096));
    EXPECT_FALSE(withinPixelBudget(4097, 4096));
}

TEST_F(ParticleFiles, EachFileIsParsedOnceAndReused) {
    // The second effect from the same file is made from what was parsed the first time, even
    // when the file changed in between: nothing is read or inflated again.
    copyFixture("zlib_texture.plist", "effect.plist");
    RefPtr<ParticleSystem> first(ParticleSystem::create("effect.plist"));
    ASSERT_NE(first->emitter(), nullptr);
    const int pool = first->emitter()->config().maxParticles;
    std::ofstream(folder_ + "/effect.plist")
        << "<plist><dict><key>maxParticles</key><real>7</real>";
    RefPtr<ParticleSystem> second(ParticleSystem::create("effect.plist"));
    ASSERT_NE(second->emitter(), nullptr);
    EXPECT_EQ(second->emitter()->config().maxParticles, pool);
    EXPECT_EQ(second->getTexture(), first->getTexture());
    EXPECT_TRUE(warnings_.empty());
}

}  // namespace
}  // namespace bw
