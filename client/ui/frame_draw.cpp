// The per-frame draw. Each frame lays the interface out for the output size
// and empties the lists the last frame filled before anything is drawn, so
// only what this frame draws can be pressed. In the world it draws the world
// view with the short-lived pictures over it (whose drawing also ages them
// out); the HUD and the windows join it as they are built.
#include <SDL3/SDL.h>

#include "client/core/client.hpp"

void Client::draw(u64 now) {
    int W = 0, H = 0;
    SDL_GetCurrentRenderOutputSize(renderer, &W, &H);
    layout(W, H);
    clearFrameHits();
    SDL_SetRenderDrawColor(renderer, 12, 12, 16, 255);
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
