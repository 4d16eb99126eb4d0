#pragma once
// The root of a screen. Scenes and layers are window-sized and placed by their bottom-left
// corner (they ignore the anchor for their position but scale and rotate about it).

#include "scene/Node.h"

namespace bw {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    std::string getDescription() const override { return "Scene"; }
    /// The class name of the screen this scene shows: its first child's description.
    std::string getScreenClass() const;

protected:
    Scene() = default;
};

}  // namespace bw
