#include "scene/ParticleSystem.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "base/Log.h"
#include "gfx/ParticleConfig.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/RenderQueue.h"
#include "gfx/TextureCache.h"
#include "platform/FileUtils.h"

namespace bw {
namespace {

std::function<void(const std::string&, Vec2)>& startObserver() {
    static std::function<void(const std::string&, Vec2)> observer;
    return observer;
}

std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The effects read so far and the files said to be broken, of one set of files: another
// resources folder or file source (a game started again in the same process) reads and
// reports them anew.
struct KnownEffects {
    uint64_t filesVersion = 0;
    std::map<std::string, std::shared_ptr<const ParticleConfigResult>> parsed;  // by full path
    std::set<std::string> reported;                                             // by name
};

KnownEffects& knownEffects() {
    static KnownEffects known;
    const uint64_t version = FileUtils::getInstance()->getFilesVersion();
    if (known.filesVersion != version) known = KnownEffects{version, {}, {}};
    return known;
}

// A broken effect draws nothing; it is said once per file, not at every celebration.
void warnOnce(const std::string& file, const std::string& error) {
    if (knownEffects().reported.insert(file).second)
        platformLog(LogLevel::Warn, "particles", "effect %s: %s", file.c_str(), error.c_str());
}

// Each effect file is read and parsed once (its embedded picture inflated once) and kept, by
// its full path, while the files stay the same: every celebration starts effects, and a child
// sees hundreds of celebrations. A file that is not there is looked for again next time.
std::shared_ptr<const ParticleConfigResult> parsedEffect(const std::string& file) {
    auto& parsed = knownEffects().parsed;
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(file);
    auto known = parsed.find(path);
    if (!path.empty() && known != parsed.end()) return known->second;

    auto result = std::make_shared<ParticleConfigResult>();
    std::vector<uint8_t> bytes =
        path.empty() ? std::vector<uint8_t>() : files->getDataFromFile(file);
    if (bytes.empty()) {
        result->error = "cannot read " + file;
        warnOnce(file, result->error);
        return result;
    }
    // The list's folder relative to the resources root, so that its texture is found beside
    // it through the same search paths.
    std::string root = files->getResourceRoot();
    std::string relative =
        path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : file;
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    *result = loadParticleConfig(bytes, folderOf(relative));
    if (!result->ok())
        warnOnce(file, result->error);
    else
        for (const std::string& warning : result->config->warnings) warnOnce(file, warning);
    parsed[path] = result;
    return result;
}

}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::setStartObserver(std::function<void(const std::string&, Vec2)> observer) {
    startObserver() = std::move(observer);
}

ParticleSystem* ParticleSystem::create(const std::string& file) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(file)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithFile(const std::string& file) {
    if (!Node::init()) return false;
    anchor_ = Vec2(0.5f, 0.5f);
    file_ = file;
    std::shared_ptr<const ParticleConfigResult> effect = parsedEffect(file);
    if (!effect->ok()) {
        error_ = effect->error;
        return true;  // an empty effect, never an error
    }
    const ParticleConfig& config = *effect->config;
    blend_ = config.blend();
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* texture = config.textureFile.empty() ? nullptr : cache->addImage(config.textureFile);
    if (!texture && !config.textureImagePng.empty())
        texture = cache->addImageFromPngData(file + "#textureImageData", config.textureImagePng);
    texture_ = texture;
    emitter_ = std::make_unique<ParticleEmitter>(config);
    return true;
}

size_t ParticleSystem::getParticleCount() const {
    return emitter_ ? emitter_->liveCount() : 0;
}

bool ParticleSystem::isActive() const {
    return emitter_ && emitter_->isActive();
}

void ParticleSystem::stopSystem() {
    if (emitter_) emitter_->stop();
}

void ParticleSystem::resetSystem() {
    if (emitter_) emitter_->reset();
}

Vec2 ParticleSystem::canvasPosition() const {
    return getParent() ? getParent()->convertToWorldSpace(position_) : position_;
}

void ParticleSystem::advance(float dt) {
    if (!emitter_) return;
    emitter_->setSourcePosition(canvasPosition());
    const size_t before = emitter_->liveCount();
    emitter_->update(dt);
    // Live particles move every frame; the frame they are gone in changes too.
    if (before > 0 || emitter_->liveCount() > 0) noteVisualChange();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    if (!isScheduled("particles.advance"))
        schedule([this](float dt) { advance(dt); }, "particles.advance");
    if (startObserver()) startObserver()(file_, canvasPosition());
    if (emitter_) emitter_->setSourcePosition(canvasPosition());
}

void ParticleSystem::draw(RenderQueue& queue, const AffineTransform&) {
    if (!emitter_ || emitter_->liveCount() == 0) return;
    // Particles are already in canvas space; each is a square of its size, turned by its
    // rotation (clockwise), tinted by its colour.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture_) {
        const Rect& r = texture_->getSourceRect();
        Size page = texture_->getSourceSize();
        u0 = r.origin.x / page.width;
        u1 = (r.origin.x + r.size.width) / page.width;
        v0 = r.origin.y / page.height;
        v1 = (r.origin.y + r.size.height) / page.height;
    }
    emitter_->forEachParticle([&](const Particle& p) {
        float half = p.size / 2;
        if (half <= 0) return;
        float radians = -p.rotation * 3.14159265f / 180.0f;
        float c = std::cos(radians) * half, s = std::sin(radians) * half;
        auto channel = [](float v) {
            return static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255));
        };
        uint8_t r = channel(p.color.r), g = channel(p.color.g), b = channel(p.color.b),
                a = channel(p.color.a);
        // corners (-1,-1), (1,-1), (1,1), (-1,1) rotated and scaled by half the size
        Vertex corners[4] = {
            {p.pos.x - c + s, queueY(p.pos.y - s - c), r, g, b, a, u0, v1},
            {p.pos.x + c + s, queueY(p.pos.y + s - c), r, g, b, a, u1, v1},
            {p.pos.x + c - s, queueY(p.pos.y + s + c), r, g, b, a, u1, v0},
            {p.pos.x - c - s, queueY(p.pos.y - s + c), r, g, b, a, u0, v0},
        };
        queue.addQuad(texture_.get(), blend_, corners);
    });
}

}  // namespace bw
