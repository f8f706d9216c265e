// The per-frame draw. Until the interface joins the client it only clears
// the window.
#include <SDL3/SDL.h>

#include "client/core/client.hpp"

void Client::draw(u64 /*now*/) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
}
