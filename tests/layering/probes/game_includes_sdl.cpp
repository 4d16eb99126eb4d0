// A game file that includes SDL: it must not build (the game sees only the engine's modules).
#include <SDL.h>

#include "scene/Sprite.h"

int bwLayeringGameProbe() {
    return SDL_GetTicks() > 0 ? 1 : 0;
}
