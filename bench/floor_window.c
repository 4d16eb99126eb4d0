/* The floor for the window figures: the least a game window can cost. It opens a window of the
 * size asked for, makes one 1024 x 768 opaque picture, and for the seconds asked for draws it
 * stretched over the whole window (linear sampling, as the game draws its backgrounds) and
 * presents, at most 60 times a second, waiting out the rest of each frame as the game's loop
 * does. At the end it prints how many frames it presented and the CPU time it used.
 *
 *   floor_window [WIDTHxHEIGHT] [SECONDS]      (defaults: 1920x1080, 10)
 */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>

static double cpuSeconds(void) {
    struct rusage use;
    getrusage(RUSAGE_SELF, &use);
    return (double)use.ru_utime.tv_sec + (double)use.ru_utime.tv_usec / 1e6 +
           (double)use.ru_stime.tv_sec + (double)use.ru_stime.tv_usec / 1e6;
}

int main(int argc, char** argv) {
    int w = 1920, h = 1080;
    double seconds = 10;
    if (argc > 1 && sscanf(argv[1], "%dx%d", &w, &h) != 2) {
        fprintf(stderr, "usage: floor_window [WIDTHxHEIGHT] [SECONDS]\n");
        return 2;
    }
    if (argc > 2) seconds = atof(argv[2]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, w, h, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : NULL;
    if (!renderer) {
        fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    /* A picture with something in every pixel: colour bands and a gradient. */
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < 768; ++y) {
        Uint8* row = (Uint8*)picture->pixels + y * picture->pitch;
        for (int x = 0; x < 1024; ++x) {
            row[3 * x] = (Uint8)(x / 4);
            row[3 * x + 1] = (Uint8)(y / 3);
            row[3 * x + 2] = (Uint8)((x + y) / 7);
        }
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
    SDL_FreeSurface(picture);
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    const double cpu0 = cpuSeconds();
    unsigned long presents = 0;
    for (;;) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        if ((double)(frameStart - start) / (double)frequency >= seconds) break;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, NULL, NULL);
        SDL_RenderPresent(renderer);
        ++presents;
        const double spent = (double)(SDL_GetPerformanceCounter() - frameStart) / (double)frequency;
        if (spent < 1.0 / 60) SDL_Delay((Uint32)((1.0 / 60 - spent) * 1000));
    }
    const double wall = (double)(SDL_GetPerformanceCounter() - start) / (double)frequency;
    printf("floor %dx%d: %lu presents in %.2f s, %.1f per second, %.1f %% of a core\n", w, h,
           presents, wall, (double)presents / wall, (cpuSeconds() - cpu0) / wall * 100);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
