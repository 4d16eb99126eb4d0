// A scene file that includes SDL: it must not build (SDL belongs to the backends).
#include <SDL.h>

#include "scene/Node.h"

int bwLayeringProbe() {
    return SDL_GetTicks() > 0 ? 1 : 0;
}
