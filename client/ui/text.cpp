// The bitmap font: drawing and measuring one line of text.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"

float Client::textWidth(const std::string& text, float scale) const {
    float w = 0;
    for (const char ch : text) w += glyphs[static_cast<unsigned char>(ch) & 0x7f].advance;
    return w * scale;
}

float Client::textDepth(float scale) const {
    // Without a font nothing is drawn: a line takes no room.
    if (fontHeight <= 0) return 0;
    return static_cast<float>(fontHeight - fontTop) * scale;
}

// A label sits where the interface's narrow capitals would be centred, lifted
// where the loaded font's descenders and shadow would reach the bottom edge,
// but never onto the top edge of a box too low for the whole line.
float Client::labelTop(const SDL_FRect& box, float scale) const {
    const float lifted = std::min(box.y + (box.h - 8 * scale) / 2, box.y + box.h - scale - textDepth(scale));
    return std::max(lifted, std::min(box.y + scale, box.y + (box.h - 8 * scale) / 2));
}

void Client::drawText(const std::string& text, float x, float y, Colour colour, float scale) {
    if (textTap && !text.empty()) textTap(text, x, y, colour);
    int k = std::clamp(static_cast<int>(std::ceil(scale - 0.01f)), 1, 3);
    while (k > 1 && !fontSheets[k - 1]) --k;
    const Texture& sheet = fontSheets[k - 1];
    if (!sheet || text.empty()) return;
    const float left = std::floor(x);
    const float y0 = std::floor(y) - static_cast<float>(fontTop + 1) * scale;
    const u8 alpha = static_cast<u8>(colour >> 24);
    auto pass = [&](float pen, float top) {
        for (const char ch : text) {
            const Glyph& g = glyphs[static_cast<unsigned char>(ch) & 0x7f];
            if (ch != ' ') {
                const SDL_FRect src{static_cast<float>(k * g.x), 0, static_cast<float>(k * g.width),
                                    static_cast<float>(k * fontHeight)};
                const SDL_FRect dst{std::floor(pen - scale), top, static_cast<float>(g.width) * scale,
                                    static_cast<float>(fontHeight) * scale};
                SDL_RenderTexture(renderer, sheet.texture, &src, &dst);
            }
            pen += g.advance * scale;
        }
    };
    // The shadow lies one scale step right of and below the text.
    setTextureColourMod(sheet.texture, 0, 0, 0);
    setTextureAlphaMod(sheet.texture, static_cast<u8>(4 * alpha / 5));
    pass(left + scale, y0 + scale);
    setTextureColourMod(sheet.texture, static_cast<u8>(colour), static_cast<u8>(colour >> 8),
                           static_cast<u8>(colour >> 16));
    setTextureAlphaMod(sheet.texture, alpha);
    pass(left, y0);
}
