// The per-frame draw. Each frame lays the interface out for the output size
// and empties the lists the last frame filled before anything is drawn, so
// only what this frame draws can be pressed.
#include <SDL3/SDL.h>

#include "client/core/client.hpp"

void Client::draw(u64 /*now*/) {
    int W = 0, H = 0;
    SDL_GetCurrentRenderOutputSize(renderer, &W, &H);
    layout(W, H);
    clearFrameHits();
    SDL_SetRenderDrawColor(renderer, 12, 12, 16, 255);
    SDL_RenderClear(renderer);
}
