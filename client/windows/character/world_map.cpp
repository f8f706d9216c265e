// The world map: worldmap.png fitted into the world view over a dark veil,
// with the names of the four lands written on it. The menu action for it
// opens and closes it; any left press closes it.
#include <SDL3/SDL.h>

#include <algorithm>

#include "client/core/client.hpp"

namespace {

struct MapName {
    const char* name;
    float fx, fy; // where on the picture, as a share of its width and height
};

constexpr MapName kMapNames[] = {
    {"Tallow Isle", 0.10f, 0.88f},
    {"Harrowmere", 0.56f, 0.12f},
    {"Brannoch", 0.36f, 0.72f},
    {"Cape Farewell", 0.86f, 0.52f},
};

constexpr Colour kVeil = 0xaa000000;
constexpr Colour kNameShadow = 0xffd2f0fa;
constexpr Colour kNameInk = 0xff14243c;

} // namespace

void Client::toggleWorldMap() {
    // Without its picture there is nothing to show, so it stays shut.
    worldMap.open = worldMap.open || !worldMapImage ? 0 : 1;
}

void Client::drawWorldMap() {
    worldMap.rect = {};
    if (!worldMap.open || !worldMapImage || worldMapImage.width <= 0 || worldMapImage.height <= 0) return;
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect view = viewRect;
    fillRect(view, kVeil);
    const auto pw = static_cast<float>(worldMapImage.width), ph = static_cast<float>(worldMapImage.height);
    const float factor = std::max(std::min((view.w - 40 * s) / pw, (view.h - 40 * s) / ph), 0.0f);
    const float w = pw * factor, h = ph * factor;
    const SDL_FRect map{view.x + (view.w - w) / 2, view.y + (view.h - h) / 2, w, h};
    worldMap.rect = map;
    setTextureAlphaMod(worldMapImage.texture, 255);
    SDL_RenderTexture(renderer, worldMapImage.texture, nullptr, &map);
    drawBevel({map.x - 1, map.y - 1, map.w + 2, map.h + 2}, Theme::Bronze, Theme::EdgeDark);
    for (const MapName& n : kMapNames) {
        const float x = map.x + n.fx * map.w - textWidth(n.name, s) / 2;
        const float y = map.y + n.fy * map.h - 4 * s;
        drawText(n.name, x + 1, y + 1, kNameShadow, s);
        drawText(n.name, x, y, kNameInk, s);
    }
}
