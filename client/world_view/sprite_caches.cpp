// The caches of art derived from sprite sheets (tint sprites and outfit
// layers) and the one primitive that paints a sheet frame, dressed or not.
#include <SDL3/SDL.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "client/core/client.hpp"
#include "shared/assets.hpp"

namespace {

// Four bytes per pixel, rows from the top with no padding, which is the layout the split functions
// index into.
struct Decoded {
    std::vector<u8> rgba;
    int width = 0;
    int height = 0;
};

// The sheet's texture is never read back from the renderer: the PNG is decoded again.
std::optional<Decoded> decodePng(SDL_Renderer* renderer, const std::string& path) {
    auto bytes = mmo::assets::read(path);
    // The check comes before decoding, so a picture refused by fitsTexture costs no pixel buffer.
    if (!bytes || !fitsTexture(renderer, *bytes)) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the PNG holds, so the buffer is w x h x 4 bytes and
    // channels is not needed. The buffer belongs to stb_image and is freed once copied.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    Decoded d;
    d.width = w;
    d.height = h;
    d.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return d;
}

// The weights add up to 100, so the result stays within 0..255.
int luminance(const u8* px) { return (30 * px[0] + 59 * px[1] + 11 * px[2]) / 100; }

// Lifts the greys so that a tint multiplied onto them does not turn too dark: 0 becomes 24, 100
// becomes 159, and from 172 upward the result is capped at 255.
u8 greyLevel(int lum) { return static_cast<u8>(std::min(lum * 135 / 100 + 24, 255)); }

void putGrey(u8* out, int lum, u8 alpha) {
    const u8 g = greyLevel(lum);
    out[0] = out[1] = out[2] = g;
    out[3] = alpha;
}

// True for pixels that keep their own colour under an outfit tint: near-black greys, skin tones
// and, on metal sheets, bright greys. For example (200, 150, 120) passes as skin, with differences
// of 50, 30 and 80.
bool staysUntinted(const u8* px, int lum, bool metal) {
    const int r = px[0], g = px[1], b = px[2];
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const bool dark = lum < 30 && hi - lo < 22;
    const bool skin = r >= 105 && g >= 63 && b >= 41 && r > g && g > b && r - g >= 10 && r - g <= 80 && g - b >= 6 &&
                      g - b <= 70 && r - b >= 30;
    return dark || skin || (metal && lum > 100 && hi - lo < 26);
}

// A brightness below 1 darkens by colour modulation; the factor is the low
// byte of 255 x brightness.
void drawAt(SDL_Renderer* renderer, const Texture& t, const SDL_FRect* src, const SDL_FRect* dst, double angle,
            float brightness) {
    const u8 a = static_cast<u8>(static_cast<mmo::i64>(255 * brightness) & 0xFF);
    // At full brightness the colour modulation is left as the caller set it, which the warm tint
    // in drawOutfitLayers relies on. Otherwise it is set here and put back to white, since the
    // texture is shared by later draws.
    if (a != 255) setTextureColourMod(t.texture, a, a, a);
    if (angle == 0)
        SDL_RenderTexture(renderer, t.texture, src, dst);
    else
        SDL_RenderTextureRotated(renderer, t.texture, src, dst, angle, nullptr, SDL_FLIP_NONE);
    if (a != 255) setTextureColourMod(t.texture, 255, 255, 255);
}

} // namespace

// Column 0 of a row is a grey; the other 18 columns step round the hue circle by 20 degrees, and
// the row picks saturation and value. Index 21 is row 1, column 1: hue 0, S 0.5, V 1, giving (255,
// 127, 127).
void outfitColour(int index, u8& r, u8& g, u8& b) {
    if (index < 1 || index > 133) {
        r = g = b = 255;
        return;
    }
    const int row = (index - 1) / 19;
    const int column = (index - 1) % 19;
    if (column == 0) {
        // The greys fall from 255 in row 0 to 39 in row 6.
        r = g = b = static_cast<u8>(255 - 36 * row);
        return;
    }
    // In double, so the stated values (V 0.4 and the like) come out whole.
    const double h = static_cast<double>(column - 1) / 18.0 * 6.0;
    const double S = row == 0 ? 0.3 : row == 1 ? 0.5 : 0.78;
    // Rows 0 to 2 are at full value; after that each row loses 0.15, down to 0.4 in row 6.
    const double V = row <= 2 ? 1.0 : 1.0 - static_cast<double>(row - 2) * 0.15;
    const int sector = static_cast<int>(std::floor(h));
    const double f = h - static_cast<double>(sector);
    const double p = V * (1 - S), q = V * (1 - f * S), t = V * (1 - (1 - f) * S);
    double c[3];
    // The column is at most 18, so h stays below 6 and the default case is sector 5.
    switch (sector) {
    case 0: c[0] = V, c[1] = t, c[2] = p; break;
    case 1: c[0] = q, c[1] = V, c[2] = p; break;
    case 2: c[0] = p, c[1] = V, c[2] = t; break;
    case 3: c[0] = p, c[1] = q, c[2] = V; break;
    case 4: c[0] = t, c[1] = p, c[2] = V; break;
    default: c[0] = V, c[1] = p, c[2] = q; break;
    }
    r = static_cast<u8>(c[0] * 255);
    g = static_cast<u8>(c[1] * 255);
    b = static_cast<u8>(c[2] * 255);
}

TintPixels splitTintPixels(const u8* rgba, int width, int height) {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    TintPixels out{std::vector<u8>(n, 0), std::vector<u8>(n, 0)};
    for (std::size_t i = 0; i < n; i += 4) {
        const u8* px = rgba + i;
        // Alpha 254 is the mark for pixels that must not be tinted. Pixels of any other non-zero
        // alpha, 255 included, go to the grey buffer and keep their alpha.
        if (px[3] == 254) {
            std::copy(px, px + 3, &out.fixed[i]);
            out.fixed[i + 3] = 255;
        } else if (px[3] != 0) {
            putGrey(&out.grey[i], luminance(px), px[3]);
        }
    }
    return out;
}

// Measures the visible height of each whole frame and cuts it into four bands by share of that
// height. A tintable pixel moves out of base into both plain and grey of its band, so base plus
// one of the two per band gives the full figure again.
OutfitPixels splitOutfitPixels(const u8* rgba, int width, int height, int frameWidth, int frameHeight, bool metal) {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    OutfitPixels out;
    out.base.assign(rgba, rgba + n);
    for (int band = 0; band < 4; ++band) {
        out.plain[band].assign(n, 0);
        out.grey[band].assign(n, 0);
    }
    if (frameWidth < 1 || frameHeight < 1) return out;
    auto index = [&](int x, int y) { return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4; };
    // A strip at the right or bottom too small for a whole frame is not visited and stays in base.
    for (int y0 = 0; y0 + frameHeight <= height; y0 += frameHeight)
        for (int x0 = 0; x0 + frameWidth <= width; x0 += frameWidth) {
            int top = -1, bottom = -1;
            // One pixel with alpha above 40 is enough to count a row, so fainter shadows do not
            // stretch the figure's height.
            for (int y = y0; y < y0 + frameHeight; ++y)
                for (int x = x0; x < x0 + frameWidth; ++x)
                    if (rgba[index(x, y) + 3] > 40) {
                        if (top < 0) top = y;
                        bottom = y;
                        break;
                    }
            // Too few rows to tell a head from the feet: the frame stays whole.
            if (top < 0 || bottom - top < 8) continue;
            for (int y = top; y <= bottom; ++y) {
                const float f = static_cast<float>(y - top) / static_cast<float>(bottom - top);
                // With top 10 and bottom 30, row 15 has f 0.25 and is band 0, row 16 (0.3) is band
                // 1, row 22 (0.6) is band 2 and row 28 (0.9) is band 3.
                const int band = f < 0.27f ? 0 : f < 0.58f ? 1 : f < 0.86f ? 2 : 3;
                for (int x = x0; x < x0 + frameWidth; ++x) {
                    const std::size_t i = index(x, y);
                    const u8* px = rgba + i;
                    if (px[3] <= 40) continue;
                    const int lum = luminance(px);
                    if (staysUntinted(px, lum, metal)) continue;
                    std::copy(px, px + 4, &out.plain[band][i]);
                    putGrey(&out.grey[band][i], lum, px[3]);
                    // Clearing the alpha is what removes the pixel from base; left in, it would
                    // show through half-transparent band pixels drawn over it.
                    out.base[i + 3] = 0;
                }
            }
        }
    return out;
}

// The result is never null. The entry is marked loaded before the picture is read, so a failed
// read leaves empty textures behind and is not repeated on later frames.
TintSprite* Client::tintSprite(const std::string& name) {
    TintSprite& entry = tintSprites[name];
    if (entry.loaded) return &entry;
    entry.loaded = true;
    const std::optional<Decoded> png = decodePng(renderer, assetsFolder + "/" + name + ".png");
    if (!png) return &entry;
    const TintPixels split = splitTintPixels(png->rgba.data(), png->width, png->height);
    entry.fixed = makeTexture(renderer, png->width, png->height, split.fixed.data());
    entry.grey = makeTexture(renderer, png->width, png->height, split.grey.data());
    return &entry;
}

// Cached by name alone: the frame size of the first sheet passed for a name decides its split. A
// failure is remembered too, and shows as an empty base.
OutfitLayers* Client::outfitLayers(const SpriteSheet& sheet, const std::string& name) {
    OutfitLayers& entry = outfitLayerCache[name];
    if (entry.built) return &entry;
    entry.built = true;
    // gearSheetName puts "__" before a weapon variant and before a gear layer, so hats and cloaks
    // count as metal as well.
    const bool metal = name.find("__") != std::string::npos;
    if (sheet.frameWidth < 1 || sheet.frameHeight < 1) return &entry;
    const std::optional<Decoded> png = decodePng(renderer, assetsFolder + "/" + name + ".png");
    if (!png) return &entry;
    const OutfitPixels split =
        splitOutfitPixels(png->rgba.data(), png->width, png->height, sheet.frameWidth, sheet.frameHeight, metal);
    entry.base = makeTexture(renderer, png->width, png->height, split.base.data());
    for (int band = 0; band < 4; ++band)
        entry.plain[band] = makeTexture(renderer, png->width, png->height, split.plain[band].data());
    for (int band = 0; band < 4; ++band)
        entry.grey[band] = makeTexture(renderer, png->width, png->height, split.grey[band].data());
    return &entry;
}

// Draws base and four bands when at least one colour is set, else the untouched sheet. The sheet
// also stands in when the layers could not be built. The warm tint applies to the untouched sheet
// only.
void Client::drawOutfitLayers(const SpriteSheet& sheet, const std::string& name, const uint8_t* colours,
                              const SDL_FRect* src, const SDL_FRect* dst, bool warm, double angle, float brightness) {
    const bool dressed = colours && (colours[0] || colours[1] || colours[2] || colours[3]);
    if (dressed) {
        const OutfitLayers* layers = outfitLayers(sheet, name);
        if (layers->base) {
            drawAt(renderer, layers->base, src, dst, angle, brightness);
            for (int band = 0; band < 4; ++band) {
                // Colour 0 means this band is not dyed, so its original pixels are drawn instead
                // of the grey ones.
                if (colours[band] == 0) {
                    drawAt(renderer, layers->plain[band], src, dst, angle, brightness);
                    continue;
                }
                u8 r = 255, g = 255, b = 255;
                outfitColour(colours[band], r, g, b);
                // The brightness is multiplied into the dye because a texture holds one colour
                // modulation: calling drawAt with a darker brightness would replace the dye. The
                // dye stays set on the grey texture, and is set anew before each use here.
                auto times = [&](u8 c) { return static_cast<u8>(std::clamp(c * brightness, 0.0f, 255.0f)); };
                setTextureColourMod(layers->grey[band].texture, times(r), times(g), times(b));
                if (angle == 0)
                    SDL_RenderTexture(renderer, layers->grey[band].texture, src, dst);
                else
                    SDL_RenderTextureRotated(renderer, layers->grey[band].texture, src, dst, angle, nullptr,
                                             SDL_FLIP_NONE);
            }
            return;
        }
    }
    if (!sheet.texture) return;
    if (warm) {
        setTextureColourMod(sheet.texture.texture, 255, 222, 160);
        // Brightness is passed as 1 so that drawAt keeps the warm modulation; a warm sprite is
        // therefore not darkened.
        drawAt(renderer, sheet.texture, src, dst, angle, 1.0f);
        setTextureColourMod(sheet.texture.texture, 255, 255, 255);
    } else {
        drawAt(renderer, sheet.texture, src, dst, angle, brightness);
    }
}
