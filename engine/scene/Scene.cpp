#include "scene/Scene.h"

#include "scene/NodeRuntime.h"

namespace bw {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    if (!Node::init()) return false;
    ignoreAnchorForPosition_ = true;
    anchor_ = Vec2(0.5f, 0.5f);
    setContentSize(NodeRuntime::get().canvasSize());
    return true;
}

std::string Scene::getScreenClass() const {
    const auto& children = getChildren();
    return children.empty() ? getDescription() : children.front()->getDescription();
}

}  // namespace bw
