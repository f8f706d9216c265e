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
// Bit n of a 128-bit set; false for n outside 0..127.
bool isSpellKnown(const mmo::u64 set[2], int n);
// The placeholder icon of an empty equipment slot, 0 for names without one.
mmo::u16 emptySlotIcon(const std::string& name);
// Runs the action of the topmost entry (the last one appended) that holds the
// point; false when none does.
bool pressClickTarget(const std::vector<ClickTarget>& list, float x, float y);
// The button picture as a nine-grid with the given border width, brighter under the pointer.
void drawButtonPicture(SDL_Renderer* renderer, const Texture& picture, const SDL_FRect& r, bool hover, float border);
