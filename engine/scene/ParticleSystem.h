#pragma once
// A particle effect loaded from a property list. The emitter follows the node's place on the
// canvas; particles stay where they were emitted (free positioning) and are drawn in one draw
// call per effect. A file that cannot be loaded gives an empty effect that draws nothing; a
// finished effect stays in the scene and draws nothing.

#include <functional>
#include <memory>
#include <string>

#include "base/Ref.h"
#include "gfx/BlendMode.h"
#include "scene/Node.h"

namespace bw {

class ParticleEmitter;
class Texture2D;

class ParticleSystem : public Node {
public:
    /// The effect of the property list `file` (found through the file search paths).
    static ParticleSystem* create(const std::string& file);
    ~ParticleSystem() override;

    /// Why the file was not loaded ("" when it was).
    const std::string& getLoadError() const { return error_; }
    const std::string& getFile() const { return file_; }
    /// Particles alive now.
    size_t getParticleCount() const;
    /// Still emitting.
    bool isActive() const;
    void stopSystem();
    void resetSystem();
    ParticleEmitter* emitter() const { return emitter_.get(); }
    /// The picture each particle shows; nullptr for the soft round spot.
    Texture2D* getTexture() const { return texture_.get(); }

    /// Steps the effect by `dt` seconds (the node schedules this every frame while running).
    void advance(float dt);

    void onEnter() override;
    void draw(RenderQueue& queue, const AffineTransform& toCanvas) override;
    std::string getDescription() const override { return "ParticleSystem"; }
    std::string getImageName() const override { return file_; }

    /// Told of every effect that enters a running scene: (file, canvas position). The trace
    /// writes its `particles` event from it.
    static void setStartObserver(std::function<void(const std::string&, Vec2)> observer);

protected:
    ParticleSystem();
    bool initWithFile(const std::string& file);
    Vec2 canvasPosition() const;

    std::string file_, error_;
    std::unique_ptr<ParticleEmitter> emitter_;
    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace bw
