// Images, bitmap fonts and the drawing routines of the launcher screen.
#include "launcher/draw_kit.hpp"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <sstream>

#include "shared/assets.hpp"

using mmo::i32;
using mmo::u32;
using mmo::u8;

namespace {

// The picture's sides from its header, before any pixel is decoded: one
// larger than the renderer's texture limit (16384 when it names none) is no
// picture of ours and would only cost its memory.
bool fitsTexture(SDL_Renderer* renderer, const std::vector<u8>& bytes) {
    // stb_image takes the length as an int, so a file above INT_MAX bytes is refused before the
    // cast below could garble its size.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    constexpr long long kFallbackSide = 16384;
    // Without a renderer, or when the property is missing, this comes out as 0 and the fallback
    // side applies, so an unknown limit does not reject every picture.
    long long limit = renderer ? SDL_GetNumberProperty(SDL_GetRendererProperties(renderer),
                                                       SDL_PROP_RENDERER_MAX_TEXTURE_SIZE_NUMBER, 0)
                               : 0;
    if (limit <= 0) limit = kFallbackSide;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) return false;
    return w > 0 && h > 0 && w <= limit && h <= limit;
}

} // namespace

// Checks the header through fitsTexture before decoding and uploading. Each failure returns the
// all-zero Image, so callers can test the texture pointer alone.
Image loadImage(SDL_Renderer* renderer, const std::string& path, int scaleMode) {
    const auto bytes = mmo::assets::read(path);
    if (!bytes || !fitsTexture(renderer, *bytes)) return {};
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image deliver four bytes a pixel whatever the file holds; the RGBA32
    // format and the row length of 4 * w below depend on it.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!pixels) return {};
    Image image;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (texture && SDL_UpdateTexture(texture, nullptr, pixels, 4 * w)) {
        SDL_SetTextureScaleMode(texture, scaleMode == 0 ? SDL_SCALEMODE_NEAREST : SDL_SCALEMODE_LINEAR);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        image = {texture, w, h};
    } else if (texture) {
        // The texture exists but could not be filled. image does not hold the pointer yet, so this
        // is the last place that can free it.
        SDL_DestroyTexture(texture);
    }
    stbi_image_free(pixels);
    return image;
}

void destroyImage(Image& image) {
    if (image.texture) SDL_DestroyTexture(image.texture);
    // Emptying the record keeps a second call from destroying the same texture twice.
    image = {};
}

bool BitmapFont::load(SDL_Renderer* renderer, const std::string& path) {
    image = loadImage(renderer, path + ".png", 0);
    glyphs.clear();
    std::istringstream in = mmo::assets::openText(path + ".txt");
    // A failed extraction writes 0, so each value is kept only once it was read.
    i32 value = 0;
    if (in >> value) lineHeight = value;
    if (in >> value) capHeight = value;
    // Eight numbers make one glyph, and it is stored only once all of them were read. A cut-off
    // last record is dropped, the first unreadable token ends the table, and a code listed twice
    // keeps its later entry.
    for (;;) {
        u32 code = 0;
        FontGlyph g;
        if (!(in >> code >> g.x >> g.y >> g.w >> g.h >> g.xOffset >> g.yOffset >> g.advance)) break;
        glyphs[code] = g;
    }
    // Only the picture decides the result: when the glyph text cannot be read this still returns
    // true, and both heights keep the values they had.
    return image.texture != nullptr;
}

// The reference points into glyphs or at the static none, so it must not be kept across a load,
// which clears the map.
const FontGlyph& BitmapFont::glyph(u32 code) const {
    static const FontGlyph none{};
    auto it = glyphs.find(code);
    if (it != glyphs.end()) return it->second;
    it = glyphs.find('?');
    return it != glyphs.end() ? it->second : none;
}

// Adds the same unrounded advances that draw adds to its pen, so the width is the distance the pen
// travels, not the edge of the last glyph's pixels.
float BitmapFont::measure(const std::string& text) const {
    float width = 0;
    for (std::size_t i = 0; i < text.size();) width += glyph(utf8Next(text, i)).advance;
    return width;
}

void BitmapFont::draw(SDL_Renderer* renderer, const std::string& text, float x, float y, Colour colour) const {
    if (!image.texture) return;
    // Colour and alpha modulation stay on the texture after the call, so they are set before each
    // text instead of relying on the last one.
    SDL_SetTextureColorMod(image.texture, redOf(colour), greenOf(colour), blueOf(colour));
    SDL_SetTextureAlphaMod(image.texture, alphaOf(colour));
    // Adding a half and flooring picks the nearest whole pixel, which keeps the glyph rows of this
    // unscaled font aligned with the screen.
    const float top = std::floor(y + 0.5f);
    float pen = x;
    for (std::size_t i = 0; i < text.size();) {
        const u32 code = utf8Next(text, i);
        const FontGlyph& g = glyph(code);
        if (code != ' ' && g.w > 0 && g.h > 0) {
            const SDL_FRect src{float(g.x), float(g.y), float(g.w), float(g.h)};
            // Only the drawn position is rounded while the pen keeps its fraction, so rounding
            // errors do not add up: from x 0 with advances of 7.5 and no offsets, glyphs land at
            // 0, 8 and 15.
            const SDL_FRect dst{std::floor(pen + float(g.xOffset) + 0.5f), top + float(g.yOffset), float(g.w),
                                float(g.h)};
            SDL_RenderTexture(renderer, image.texture, &src, &dst);
        }
        pen += g.advance;
    }
}

// Greedy wrapping at spaces: a word joins the current line while it fits, else it starts the next
// one. A single word wider than maxWidth is not split and sticks out on its own line. Newlines get
// no special treatment.
std::vector<std::string> BitmapFont::wrap(const std::string& text, float maxWidth) const {
    const float space = glyph(' ').advance;
    std::vector<std::string> lines;
    std::string line;
    float width = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(pos, end - pos);
        const float w = measure(word);
        // An empty line takes its word whatever the width; without that test a too wide first word
        // would push an empty line. With a space of 4, a line of 50 and a word of 30, the sum is
        // 84, so a maxWidth of 80 breaks here.
        if (!line.empty() && space + width + w > maxWidth) {
            lines.push_back(line);
            line.clear();
            width = 0;
        }
        if (!line.empty()) {
            line += ' ';
            width += space;
        }
        line += word;
        width += w;
        pos = end + 1;
    }
    // Empty text still yields one empty line, so callers get at least one entry.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

u32 utf8Next(const std::string& text, std::size_t& i) {
    const std::size_t n = text.size();
    // Advancing even at the end keeps a loop that steps by i from standing still.
    if (i >= n) {
        ++i;
        return 0;
    }
    const u8 b = static_cast<u8>(text[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int expected = 0;
    u32 value = 0;
    // The lead byte tells how many continuation bytes follow, and the mask keeps its payload bits.
    // For C2 B7, one byte is expected and value starts at 2.
    if (b >= 0xF0) {
        expected = 3;
        value = b & 0x07;
    } else if (b >= 0xE0) {
        expected = 2;
        value = b & 0x0F;
    } else if (b >= 0xC0) {
        expected = 1;
        value = b & 0x1F;
    } else {
        // A continuation byte without a lead byte is skipped alone.
        ++i;
        return '?';
    }
    std::size_t j = i + 1;
    for (int taken = 0; taken < expected; ++taken, ++j) {
        if (j >= n) break;
        const u8 c = static_cast<u8>(text[j]);
        if (c < 0x80 || c > 0xBF) break;
        // Each continuation byte adds six bits: with value 2, the byte B7 gives 2 * 64 + 0x37 =
        // 0xB7, the middle dot.
        value = value << 6 | (c & 0x3F);
        if (taken + 1 == expected) {
            i = j + 1;
            return value;
        }
    }
    // The byte that broke the sequence is decoded on its own next time.
    i = j;
    return '?';
}

// The remaining distance shrinks by exp(-rate * dt), and such factors multiply, so two half steps
// equal one whole step. At rate 14 and dt 1/60 about 21% of the gap closes. With rate and dt not
// negative it cannot overshoot.
float approach(float current, float target, float rate, float dt) {
    return current + (target - current) * (1.0f - std::exp(-rate * dt));
}

float animateTo(std::unordered_map<std::string, float>& anim, const std::string& key, float target, float rate,
                float dt) {
    // Indexing creates a missing entry as 0, so a new key starts its animation from there.
    float& value = anim[key];
    value = approach(value, target, rate, dt);
    return value;
}

float hoverValue(std::unordered_map<std::string, float>& anim, const std::string& key, bool hovered, float dt) {
    return animateTo(anim, key, hovered ? 1.0f : 0.0f, 14.0f, dt);
}

Colour scaleAlpha(Colour c, float factor) {
    factor = std::clamp(factor, 0.0f, 1.0f);
    // The clamp keeps the product within a byte; the cast drops the fraction, so 255 at factor 0.5
    // becomes 127.
    const u8 a = static_cast<u8>(float(alphaOf(c)) * factor);
    return (c & 0x00FFFFFFu) | Colour(a) << 24;
}

Colour mixColour(Colour a, Colour b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Colour out = 0;
    // Takes the four bytes one at a time, alpha included, so that no channel carries into its
    // neighbour. From 0 to 255 at t 0.5 a byte becomes 127.
    for (int shift = 0; shift < 32; shift += 8) {
        const float from = float((a >> shift) & 0xFF);
        const float to = float((b >> shift) & 0xFF);
        out |= Colour(static_cast<u8>((to - from) * t + from)) << shift;
    }
    return out;
}

SDL_FColor toFColor(Colour c) {
    return {redOf(c) / 255.0f, greenOf(c) / 255.0f, blueOf(c) / 255.0f, alphaOf(c) / 255.0f};
}

// Alpha takes effect only as the renderer's current draw blend mode allows; that mode is not set
// here.
void fillRect(SDL_Renderer* renderer, const SDL_FRect& r, Colour c) {
    SDL_SetRenderDrawColor(renderer, redOf(c), greenOf(c), blueOf(c), alphaOf(c));
    SDL_RenderFillRect(renderer, &r);
}

void fillCircle(SDL_Renderer* renderer, float cx, float cy, float radius, Colour c) {
    constexpr int kSides = 24;
    const SDL_FColor colour = toFColor(c);
    SDL_Vertex v[kSides + 1];
    v[0] = {{cx, cy}, colour, {0, 0}};
    for (int k = 1; k <= kSides; ++k) {
        const float angle = float(k - 1) * 2.0f * std::numbers::pi_v<float> / float(kSides);
        v[k] = {{cx + radius * std::cos(angle), cy + radius * std::sin(angle)}, colour, {0, 0}};
    }
    int indices[kSides * 3];
    for (int k = 1; k <= kSides; ++k) {
        indices[(k - 1) * 3] = 0;
        indices[(k - 1) * 3 + 1] = k;
        // The modulo closes the fan: side 23 ends at vertex 24, and side 24 wraps round to vertex
        // 1.
        indices[(k - 1) * 3 + 2] = k % kSides + 1;
    }
    SDL_RenderGeometry(renderer, nullptr, v, kSides + 1, indices, kSides * 3);
}

void gradientRect(SDL_Renderer* renderer, const SDL_FRect& r, Colour a, Colour b, bool horizontal) {
    const SDL_FColor ca = toFColor(a), cb = toFColor(b);
    const SDL_Vertex v[4] = {
        {{r.x, r.y}, ca, {0, 0}},                          // top left
        {{r.x + r.w, r.y}, horizontal ? cb : ca, {0, 0}},  // top right
        {{r.x + r.w, r.y + r.h}, cb, {0, 0}},              // bottom right
        {{r.x, r.y + r.h}, horizontal ? ca : cb, {0, 0}},  // bottom left
    };
    // Both triangles share the diagonal from top left to bottom right. Its ends have colours a and
    // b in either direction, so the halves meet without a seam.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, nullptr, v, 4, indices, 6);
}

void drawImageCover(SDL_Renderer* renderer, const Image& image, const SDL_FRect& r, float zoom, float alpha) {
    if (!image.texture || image.w <= 0 || image.h <= 0) return;
    // The larger of the two scales fills both sides. A 200 by 100 image in a 100 by 100 rectangle
    // gives f = 1 and a source 100 wide starting at x 50; zoom 2 halves that source to 50 by 50.
    const float f = std::max(r.h / float(image.h), r.w / float(image.w)) * zoom;
    // Written as a negation so that NaN is turned away as well as zero, before the divisions by f.
    if (!(f > 0)) return;
    const SDL_FRect src{(float(image.w) - r.w / f) / 2, (float(image.h) - r.h / f) / 2, r.w / f, r.h / f};
    SDL_SetTextureColorMod(image.texture, 255, 255, 255);
    SDL_SetTextureAlphaModFloat(image.texture, std::clamp(alpha, 0.0f, 1.0f));
    SDL_RenderTexture(renderer, image.texture, &src, &r);
}

void drawFrame(SDL_Renderer* renderer, const Image& frameImage, const SDL_FRect& r) {
    // The corner is 14% of the image's width, used for all four sides. A 100 pixel image has
    // corners of 14, scaled by 24 / 14 to 24 on screen; a zero width must take the outline path,
    // as it would divide by zero.
    const float corner = float(frameImage.w) * 0.14f;
    if (frameImage.texture && corner > 0) {
        SDL_SetTextureColorMod(frameImage.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(frameImage.texture, 255);
        SDL_RenderTexture9Grid(renderer, frameImage.texture, nullptr, corner, corner, corner, corner, 24.0f / corner,
                               &r);
        return;
    }
    SDL_SetRenderDrawColor(renderer, redOf(Palette::Bronze), greenOf(Palette::Bronze), blueOf(Palette::Bronze),
                           alphaOf(Palette::Bronze));
    SDL_RenderRect(renderer, &r);
}

void tileImage(SDL_Renderer* renderer, const Image& image, const SDL_FRect& r, u8 alphaMod) {
    if (!image.texture) return;
    SDL_SetTextureColorMod(image.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(image.texture, alphaMod);
    SDL_RenderTextureTiled(renderer, image.texture, nullptr, 1.0f, &r);
}

void drawText(SDL_Renderer* renderer, const BitmapFont& font, const std::string& text, float x, float y, Colour c,
              bool shadow) {
    // The shadow's black is opaque, so the factor alone sets its alpha: text at 255 gets a shadow
    // of 191, text at 128 one of 96, and the two fade together.
    if (shadow) font.draw(renderer, text, x + 1, y + 1, scaleAlpha(rgba(0, 0, 0), float(alphaOf(c)) * 0.75f / 255.0f));
    font.draw(renderer, text, x, y, c);
}
