// The per-frame draw. Until the interface joins the client it clears the
// window and, in the world, draws the world view with the short-lived
// pictures over it (whose drawing also ages them out).
#include <SDL3/SDL.h>

#include "client/core/client.hpp"

void Client::draw(u64 now) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const CreatureView* own = findCreature(ownId);
    if (!own) return;
    drawWorld(now, *own);
    const SDL_Rect view{static_cast<int>(viewRect.x), static_cast<int>(viewRect.y), static_cast<int>(viewRect.w),
                        static_cast<int>(viewRect.h)};
    SDL_SetRenderClipRect(renderer, &view);
    drawEffects(now);
    drawMissiles(now);
    drawFloatingTexts(now);
    SDL_SetRenderClipRect(renderer, nullptr);
}
