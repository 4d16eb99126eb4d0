#pragma once
// The shape game: nine shapes in shuffled slots; the prompt names one ("Touch The Star
// Shape"). A wrong shape wobbles and stays a little smaller. Its back key asks the host for
// two full-screen advertisements (the back-key table).

#include "minigames/TouchItemGame.h"

namespace bw {
class Scene;
}

class Correct_shape : public TouchItemGame {
public:
    Correct_shape();
    /// A new scene holding one game.
    static bw::Scene* createScene() { return createSceneWith<Correct_shape>(); }
};
