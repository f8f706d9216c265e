#pragma once
// Helpers of the widget toolkit that need no Client.
#include <SDL3/SDL_rect.h>

#include <functional>
#include <string>
#include <vector>

#include "client/core/texture.hpp"
#include "client/ui/ui_state.hpp"
#include "shared/types.hpp"

struct SDL_Renderer;

// The overlap of two rectangles; an empty overlap has width or height 0.
SDL_FRect intersectRect(const SDL_FRect& a, const SDL_FRect& b);
// The options window's size at interface scale 1, the largest of the fixed windows.
inline constexpr float kOptionsWidth = 480, kOptionsHeight = 594;
// The interface scale of the "ui" setting (0 automatic, 1, 2) in a W x H game
// window: 2 only where the options window fits whole at that scale.
int interfaceScale(int setting, int W, int H);
// The rectangle cut to the W x H game window's size and moved in wherever it
// would stick out of it.
SDL_FRect keepInside(SDL_FRect r, float W, float H);
// A w x h window centred on `around`, then kept inside the W x H game window.
SDL_FRect placeInside(float w, float h, const SDL_FRect& around, float W, float H);
// The whole pixels of a rectangle.
SDL_Rect pixelRect(const SDL_FRect& r);
// Clips drawing to a rectangle until it ends, then puts back the clip that was
// set before, or none when there was none.
struct ClipScope {
    SDL_Renderer* renderer;
    bool had = false;
    SDL_Rect before{};
    ClipScope(SDL_Renderer* r, const SDL_Rect& clip);
    ~ClipScope();
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
};
// Bit n of a 128-bit set; false for n outside 0..127.
bool isSpellKnown(const mmo::u64 set[2], int n);
// The placeholder icon of an empty equipment slot, 0 for names without one.
mmo::u16 emptySlotIcon(const std::string& name);
// Runs the action of the topmost entry (the last one appended) that holds the
// point; false when none does.
bool pressClickTarget(const std::vector<ClickTarget>& list, float x, float y);
// The button picture as a nine-grid with the given border width, brighter under the pointer.
void drawButtonPicture(SDL_Renderer* renderer, const Texture& picture, const SDL_FRect& r, bool hover, float border);
