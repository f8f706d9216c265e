// Widget primitives.
#include <SDL3/SDL.h>

#include <algorithm>

#include "client/core/client.hpp"

void Client::fillRect(const SDL_FRect& rect, Colour colour) {
    u8 r = static_cast<u8>(colour), g = static_cast<u8>(colour >> 8), b = static_cast<u8>(colour >> 16);
    u8 a = static_cast<u8>(colour >> 24);
    // See-through glass lightens only the opaque dark panels, never the marks on them.
    if (glassFactor < 1 && a == 0xFF && std::max({r, g, b}) <= 100) a = static_cast<u8>(glassFactor * 255);
    setDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    setDrawColour(renderer, r, g, b, a);
    SDL_RenderFillRect(renderer, &rect);
}
