#pragma once
// The placing rules of the short-lived pictures, apart from their drawing.
#include <SDL3/SDL_rect.h>

#include <vector>

#include "shared/types.hpp"

// Moves a text's box of width w and line height h up by one line while it
// overlaps a box placed earlier this frame (at most six lines), records it
// and gives its final top.
float placeFloatingText(std::vector<SDL_FRect>& placed, float x, float y, float w, float h, float pad);

// The tiles of the straight line from (x0, y0) to (x1, y1) after the first
// and before the last, in stepping order.
std::vector<SDL_Point> lineBetween(mmo::i32 x0, mmo::i32 y0, mmo::i32 x1, mmo::i32 y1);
