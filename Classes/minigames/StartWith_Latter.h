#pragma once
// The letter game: seven toys stand in seven boxes in shuffled slots; the prompt names a letter
// ("Start With Latter P") and the toy whose name starts with it is the answer. A wrong toy
// spins and shakes sideways and stays smaller; the other toys never dim.

#include "minigames/TouchItemGame.h"

namespace bw {
class Scene;
}

class StartWith_Latter : public TouchItemGame {
public:
    StartWith_Latter();
    /// A new scene holding one game.
    static bw::Scene* createScene() { return createSceneWith<StartWith_Latter>(); }
};
