#pragma once
// The tables and pure rules of the creature overlays and of daylight, the
// seasons and the picture cover.
#include <SDL3/SDL_rect.h>

#include <array>
#include <string>

#include "client/core/texture.hpp"
#include "client/ui/ui_state.hpp" // Colour
#include "client/windows/commerce/store_state.hpp" // playerTitles

struct SDL_Renderer;

// A colour from its channels, 0..255 each.
constexpr Colour rgba(int r, int g, int b, int a) {
    return static_cast<Colour>(r) | static_cast<Colour>(g) << 8 | static_cast<Colour>(b) << 16 |
           static_cast<Colour>(a) << 24;
}


// f is health over maximum health; clamped to 0..1.
Colour healthBarColour(float f);

// Seasons 0 spring, 1 summer, 2 autumn, 3 winter; day of the 56-day year.
// The last two days of a season overlap the first two of the next.
float seasonWeight(int day, int season);

// The centred part of a width x height picture that covers destination
// when scaled into it, its overhang cropped evenly.
SDL_FRect imageCoverSource(float width, float height, const SDL_FRect& destination);

// The light map for a view of viewWidth x viewHeight world pixels: half that
// size, multiplying what lies under it; empty when it cannot be made.
Texture makeLightMap(SDL_Renderer* renderer, int viewWidth, int viewHeight);
