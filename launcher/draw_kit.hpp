#pragma once
// The launcher's drawing records: images and bitmap fonts.
#include <SDL3/SDL_render.h>

#include <string>
#include <unordered_map>

#include "shared/types.hpp"

// A texture of the launcher's renderer; all zero when it did not load. The
// renderer owns the texture, so the record frees nothing by itself.
struct Image {
    SDL_Texture* texture = nullptr;
    mmo::i32 w = 0;
    mmo::i32 h = 0;
};

struct FontGlyph {
    mmo::i32 x = 0, y = 0, w = 0, h = 0;
    mmo::i32 xOffset = 0, yOffset = 0;
    float advance = 0;
};

struct BitmapFont {
    Image image;
    std::unordered_map<mmo::u32, FontGlyph> glyphs;
    mmo::i32 lineHeight = 16;
    mmo::i32 capHeight = 12;

    // path without extension: the image is path + ".png", the glyphs path + ".txt".
    bool load(SDL_Renderer* renderer, const std::string& path);
};

// scaleMode: 0 nearest, 1 linear.
Image loadImage(SDL_Renderer* renderer, const std::string& path, int scaleMode);
