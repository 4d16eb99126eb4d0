#include "frame/Navigation.h"

#include "frame/ScreenRegistry.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/Transition.h"
#include "scene/Scene.h"

bool replaceWithScreen(const std::string& className, SceneChange change, float seconds) {
    bw::Scene* scene = createScreenScene(className);
    if (!scene) {
        bw::log("screen %s is not in this build; staying here", className.c_str());
        return false;
    }
    switch (change) {
        case SceneChange::None:
            break;
        case SceneChange::Fade:
            scene = bw::TransitionFade::create(seconds, scene);
            break;
        case SceneChange::RadialCW:
            scene = bw::TransitionRadialCW::create(seconds, scene);
            break;
        case SceneChange::TiledFadeTR:
            scene = bw::TransitionTiledFadeTR::create(seconds, scene);
            break;
    }
    bw::Director::getInstance()->replaceScene(scene);
    return true;
}
