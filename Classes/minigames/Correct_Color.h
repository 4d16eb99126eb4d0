#pragma once
// The colour game: eight pencils and shoes in shuffled slots; the prompt names one by its
// colour ("Touch The Blue Pencil"). A wrong picture wobbles and comes back to full size.

#include "minigames/TouchItemGame.h"

namespace bw {
class Scene;
}

class Correct_Color : public TouchItemGame {
public:
    Correct_Color();
    /// A new scene holding one game.
    static bw::Scene* createScene() { return createSceneWith<Correct_Color>(); }
};
