#include "client/core/texture.hpp"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "shared/assets.hpp"

using mmo::u32;
using mmo::u8;

Texture makeTexture(SDL_Renderer* renderer, int width, int height, const void* rgba) {
    Texture t;
    if (!renderer || width <= 0 || height <= 0) return t;
    SDL_Texture* tex =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!tex) return t;
    SDL_UpdateTexture(tex, nullptr, rgba, width * 4);
    SDL_SetTextureScaleMode(tex, SDL_SCALEMODE_NEAREST);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    t.texture = tex;
    t.width = width;
    t.height = height;
    return t;
}

bool fitsTexture(SDL_Renderer* renderer, const std::vector<u8>& png) {
    // stb takes an int length: a file beyond that is no picture of ours.
    if (png.empty() || png.size() >= 0x7FFFFFFF) return false;
    constexpr long long kFallbackSide = 16384;
    long long limit = renderer ? SDL_GetNumberProperty(SDL_GetRendererProperties(renderer),
                                                       SDL_PROP_RENDERER_MAX_TEXTURE_SIZE_NUMBER, 0)
                               : 0;
    if (limit <= 0) limit = kFallbackSide;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels)) return false;
    return w > 0 && h > 0 && w <= limit && h <= limit;
}

Texture loadTexture(SDL_Renderer* renderer, const std::string& path) {
    Texture t;
    auto bytes = mmo::assets::read(path);
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = nullptr;
    if (bytes && fitsTexture(renderer, *bytes))
        pixels = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (pixels) {
        t = makeTexture(renderer, w, h, pixels);
        stbi_image_free(pixels);
    }
    if (!t.texture) std::fprintf(stderr, "Could not load %s\n", path.c_str());
    return t;
}

float nextCloudRandom(u32& seed) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
}

static u8 smoothByte(double v, double scale) {
    // The low byte, as the texture's pixels always had it.
    return static_cast<u8>(static_cast<long>((3 - 2 * v) * v * v * scale) & 0xFF);
}

std::vector<u8> paintGlow() {
    std::vector<u8> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double d = std::sqrt(double((x - 32) * (x - 32) + (y - 32) * (y - 32)));
            const double v = std::clamp(1 - d * 0.03125, 0.0, 1.0);
            const u8 value = smoothByte(v, 255);
            u8* p = &px[(y * 64 + x) * 4];
            p[0] = p[1] = p[2] = p[3] = value;
        }
    return px;
}

namespace {
struct Blob {
    float cx, cy, r;
};
} // namespace

std::vector<u8> paintClouds() {
    std::vector<u8> px(128 * 32 * 4, 0);
    u32 seed = 7;
    auto rnd = [&] { return nextCloudRandom(seed); };
    for (int j = 0; j < 4; ++j) {
        std::vector<Blob> blobs;
        auto add = [&](float spreadX, float spreadY, float rScale, float rBase) {
            Blob b;
            b.cx = (rnd() - 0.5f) * spreadX + 16;
            b.cy = (rnd() - 0.5f) * spreadY + 17;
            b.r = rScale * rnd() + rBase;
            blobs.push_back(b);
        };
        add(3, 3, 2, 5.5f);
        for (int i = 0; i < 3; ++i) add(10, 7, 2, 2.2f);
        for (int i = 0; i < j + 4; ++i) add(22, 16, 0.9f, 0.7f);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                float v = 0;
                for (const Blob& b : blobs)
                    v = std::max(v, 1 - std::hypot((x - b.cx) * 0.9f, (y - b.cy) * 1.15f) / b.r);
                if (v <= 0) continue;
                const u8 grey = v > 0.55f ? 150 : v > 0.25f ? 200 : 235;
                u8* p = &px[(y * 128 + 32 * j + x) * 4];
                p[0] = p[1] = p[2] = grey;
                p[3] = v > 0.12f ? 230 : 150;
            }
    }
    return px;
}

std::vector<u8> paintMist() {
    std::vector<u8> px(128 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double d = std::hypot(x - 63.5, y - 63.5);
            const double v = std::clamp((d * 0.015625 - 0.36) * 2, 0.0, 1.0);
            u8* p = &px[(y * 128 + x) * 4];
            p[0] = 168;
            p[1] = 176;
            p[2] = 180;
            p[3] = smoothByte(v, 238);
        }
    return px;
}
