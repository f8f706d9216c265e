#pragma once
// The launcher's drawing records: images and bitmap fonts, the palette and the
// small immediate drawing routines the screen is built from.
#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include <string>
#include <unordered_map>
#include <vector>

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
    // Falls back to '?', then to an all-zero glyph that takes no room.
    const FontGlyph& glyph(mmo::u32 code) const;
    float measure(const std::string& text) const;
    void draw(SDL_Renderer* renderer, const std::string& text, float x, float y, mmo::u32 colour) const;
    std::vector<std::string> wrap(const std::string& text, float maxWidth) const;
};

// scaleMode: 0 nearest, 1 linear.
Image loadImage(SDL_Renderer* renderer, const std::string& path, int scaleMode);
// Frees the texture and empties the record.
void destroyImage(Image& image);

// Bytes in memory red, green, blue, alpha on this little-endian platform, so a
// literal reads 0xAABBGGRR.
using Colour = mmo::u32;

constexpr Colour rgba(mmo::u8 r, mmo::u8 g, mmo::u8 b, mmo::u8 a = 255) {
    return Colour(r) | Colour(g) << 8 | Colour(b) << 16 | Colour(a) << 24;
}
constexpr mmo::u8 redOf(Colour c) { return mmo::u8(c); }
constexpr mmo::u8 greenOf(Colour c) { return mmo::u8(c >> 8); }
constexpr mmo::u8 blueOf(Colour c) { return mmo::u8(c >> 16); }
constexpr mmo::u8 alphaOf(Colour c) { return mmo::u8(c >> 24); }

struct Palette {
    static constexpr Colour Ink = rgba(8, 11, 18);
    static constexpr Colour Parchment = rgba(232, 222, 200);
    static constexpr Colour Slate = rgba(150, 156, 170);
    static constexpr Colour Gold = rgba(217, 168, 78);
    static constexpr Colour Bronze = rgba(150, 116, 60);
    static constexpr Colour Green = rgba(96, 200, 112);
    static constexpr Colour Red = rgba(214, 86, 66);
    static constexpr Colour Amber = rgba(226, 176, 70);
};

// The code point at byte i, advancing i past it; a broken sequence gives '?'.
mmo::u32 utf8Next(const std::string& text, std::size_t& i);

// Eases current towards target; the same speed whatever the frame rate.
float approach(float current, float target, float rate, float dt);
// The anim entry under key eased towards target (entries start at 0).
float animateTo(std::unordered_map<std::string, float>& anim, const std::string& key, float target, float rate,
                float dt);
// The common hover value: towards 1 while hovered, at rate 14.
float hoverValue(std::unordered_map<std::string, float>& anim, const std::string& key, bool hovered, float dt);

Colour scaleAlpha(Colour c, float factor);
Colour mixColour(Colour a, Colour b, float t);
SDL_FColor toFColor(Colour c);

void fillRect(SDL_Renderer* renderer, const SDL_FRect& r, Colour c);
void fillCircle(SDL_Renderer* renderer, float cx, float cy, float radius, Colour c);
// Vertical: a at the top, b at the bottom; horizontal: a at the left, b at the right.
void gradientRect(SDL_Renderer* renderer, const SDL_FRect& r, Colour a, Colour b, bool horizontal);
// Covers r with the image, cropping its edges; a zoom above 1 crops more. alpha 0..1.
void drawImageCover(SDL_Renderer* renderer, const Image& image, const SDL_FRect& r, float zoom, float alpha);
// Nine-grid with 24-pixel corners whatever the image size; a Bronze outline without it.
void drawFrame(SDL_Renderer* renderer, const Image& frameImage, const SDL_FRect& r);
// The image repeated over r at scale 1 with the given alpha modulation.
void tileImage(SDL_Renderer* renderer, const Image& image, const SDL_FRect& r, mmo::u8 alphaMod);
// With shadow, first the text one pixel down and right in black at 3/4 of its alpha.
void drawText(SDL_Renderer* renderer, const BitmapFont& font, const std::string& text, float x, float y, Colour c,
              bool shadow);
