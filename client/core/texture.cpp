/*
 * Turns PNG assets into SDL textures and paints a few small pictures in code. Loading has two
 * halves: decodePicture reads and decodes without SDL, and uploadPicture creates the texture on
 * the calling thread. loadTexture runs them one after the other, while TextureBatch collects jobs
 * with add and finish decodes them on several threads, uploading in order as each is ready. The
 * paint functions return RGBA bytes and use fixed inputs, so their pictures are the same on every
 * run.
 */
#include "client/core/texture.hpp"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "shared/assets.hpp"

using mmo::u32;
using mmo::u8;

namespace {

// The first format a renderer lists is the one it draws from without
// converting; decoded RGBA is swapped into it where that is a plain swap, on
// the decoding thread, instead of being converted at every upload.
SDL_PixelFormat pictureFormat(SDL_Renderer* renderer) {
    const auto* formats = static_cast<const SDL_PixelFormat*>(
        SDL_GetPointerProperty(SDL_GetRendererProperties(renderer), SDL_PROP_RENDERER_TEXTURE_FORMATS_POINTER, nullptr));
    // On a little-endian machine ABGR8888 is the byte order R, G, B, A that the decoder writes, so
    // this fallback needs no swap.
    return formats && formats[0] == SDL_PIXELFORMAT_ARGB8888 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
}

long long textureSideLimit(SDL_Renderer* renderer) {
    constexpr long long kFallbackSide = 16384;
    const long long limit = renderer ? SDL_GetNumberProperty(SDL_GetRendererProperties(renderer),
                                                             SDL_PROP_RENDERER_MAX_TEXTURE_SIZE_NUMBER, 0)
                                     : 0;
    // A missing renderer or an unreported limit gives 0, which would otherwise refuse every
    // picture.
    return limit > 0 ? limit : kFallbackSide;
}

bool fitsSide(const std::vector<u8>& png, long long limit) {
    // stb takes an int length: a file beyond that is no picture of ours.
    if (png.empty() || png.size() >= 0x7FFFFFFF) return false;
    int w = 0, h = 0, channels = 0;
    // Reads only the picture's header, so an oversized one is turned away before memory for its
    // pixels is allocated.
    if (!stbi_info_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels)) return false;
    return w > 0 && h > 0 && w <= limit && h <= limit;
}

// Reads and decodes a PNG asset into `format`'s bytes; empty on any failure.
// Touches no SDL state, so it runs on any thread.
std::vector<u8> decodePicture(const std::string& path, long long sideLimit, SDL_PixelFormat format, int& w, int& h) {
    std::vector<u8> out;
    auto bytes = mmo::assets::read(path);
    if (!bytes || !fitsSide(*bytes, sideLimit)) return out;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used.
    stbi_uc* pixels = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!pixels) return out;
    // Widened before multiplying: 32768 by 32768 pixels at 4 bytes is 2^32, more than an int
    // holds.
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    out.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    if (format == SDL_PIXELFORMAT_ARGB8888)
        for (size_t i = 0; i < size; i += 4) std::swap(out[i], out[i + 2]);
    return out;
}

// pixels must hold width * height * 4 bytes without row padding. On failure the returned Texture
// has no SDL texture in it.
Texture makeTextureIn(SDL_Renderer* renderer, int width, int height, const void* pixels, SDL_PixelFormat format) {
    Texture t;
    if (!renderer || width <= 0 || height <= 0) return t;
    SDL_Texture* tex = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!tex) return t;
    SDL_UpdateTexture(tex, nullptr, pixels, width * 4);
    SDL_SetTextureScaleMode(tex, SDL_SCALEMODE_NEAREST);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    t.texture = tex;
    t.width = width;
    t.height = height;
    return t;
}

Texture uploadPicture(SDL_Renderer* renderer, const std::string& path, const std::vector<u8>& pixels, int w, int h,
                      SDL_PixelFormat format) {
    Texture t;
    if (!pixels.empty()) t = makeTextureIn(renderer, w, h, pixels.data(), format);
    // One message covers a failed read, a failed decode and a failed texture creation, since each
    // ends here without a texture.
    if (!t.texture) std::fprintf(stderr, "Could not load %s\n", path.c_str());
    return t;
}

} // namespace

Texture makeTexture(SDL_Renderer* renderer, int width, int height, const void* rgba) {
    return makeTextureIn(renderer, width, height, rgba, SDL_PIXELFORMAT_ABGR8888);
}

bool fitsTexture(SDL_Renderer* renderer, const std::vector<u8>& png) { return fitsSide(png, textureSideLimit(renderer)); }

Texture loadTexture(SDL_Renderer* renderer, const std::string& path) {
    const SDL_PixelFormat format = pictureFormat(renderer);
    int w = 0, h = 0;
    const std::vector<u8> pixels = decodePicture(path, textureSideLimit(renderer), format, w, h);
    return uploadPicture(renderer, path, pixels, w, h, format);
}

void TextureBatch::add(Texture& into, const std::string& path) {
    Job& job = jobs_.emplace_back();
    // The target is kept by address, so it must stay alive and in place until finish has written
    // to it.
    job.into = &into;
    job.path = path;
}

void TextureBatch::finish() {
    // Both renderer properties are read here, once, so that the workers need no SDL call.
    const SDL_PixelFormat format = pictureFormat(renderer_);
    const long long sideLimit = textureSideLimit(renderer_);
    std::atomic<size_t> next{0};
    auto work = [&] {
        // fetch_add gives each index to exactly one worker, and a worker ends when its index is
        // past the last job.
        for (size_t i; (i = next.fetch_add(1)) < jobs_.size();) {
            Job& job = jobs_[i];
            job.pixels = decodePicture(job.path, sideLimit, format, job.width, job.height);
            // The release pairs with the acquire in the upload loop: once done reads true there,
            // the pixels and size written above are visible too.
            job.done.store(true, std::memory_order_release);
            job.done.notify_one();
        }
    };
    // hardware_concurrency may return 0 when unknown, which becomes one thread. Sixteen cores are
    // cut to 8, and three jobs start only three threads.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::jthread> workers;
    for (unsigned n = 0; n < threads && n < jobs_.size(); ++n) workers.emplace_back(work);
    // Uploads follow the decoding, in order, while the workers go on.
    for (Job& job : jobs_) {
        job.done.wait(false, std::memory_order_acquire);
        *job.into = uploadPicture(renderer_, job.path, job.pixels, job.width, job.height, format);
        // Swapping with an empty vector frees the memory at once, where clear would keep its
        // capacity.
        std::vector<u8>().swap(job.pixels);
    }
    // Destroying the threads joins them. This must precede clearing the jobs, as a worker may
    // still be inside notify_one on a job already uploaded.
    workers.clear();
    jobs_.clear();
}

float nextCloudRandom(u32& seed) {
    seed = seed * 1103515245u + 12345u;
    // Uses bits 8 to 23 of the state, giving 0 to 1 with both ends possible.
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
}

// Eases v with 3v² - 2v³, so the slope is flat at both ends: 0.5 at scale 255 gives 127. v must be
// within 0 to 1 and scale at most 255, or the mask would wrap the value.
static u8 smoothByte(double v, double scale) {
    // The low byte, as the texture's pixels always had it.
    return static_cast<u8>(static_cast<long>((3 - 2 * v) * v * v * scale) & 0xFF);
}

std::vector<u8> paintGlow() {
    std::vector<u8> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double d = std::sqrt(double((x - 32) * (x - 32) + (y - 32) * (y - 32)));
            // 0.03125 is 1/32, so the glow is full at pixel (32, 32), 127 at 16 pixels away and
            // gone at 32.
            const double v = std::clamp(1 - d * 0.03125, 0.0, 1.0);
            const u8 value = smoothByte(v, 255);
            u8* p = &px[(y * 64 + x) * 4];
            p[0] = p[1] = p[2] = p[3] = value;
        }
    return px;
}

namespace {
// A circle in pixels, placed within one 32 by 32 cloud cell.
struct Blob {
    float cx, cy, r;
};
} // namespace

// Paints four clouds side by side, each in its own 32 by 32 cell of a 128 by 32 picture.
std::vector<u8> paintClouds() {
    std::vector<u8> px(128 * 32 * 4, 0);
    u32 seed = 7;
    auto rnd = [&] { return nextCloudRandom(seed); };
    for (int j = 0; j < 4; ++j) {
        std::vector<Blob> blobs;
        auto add = [&](float spreadX, float spreadY, float rScale, float rBase) {
            Blob b;
            // Each blob takes three draws, in the order x, y, radius; changing the order or number
            // would reshape everything after it.
            b.cx = (rnd() - 0.5f) * spreadX + 16;
            b.cy = (rnd() - 0.5f) * spreadY + 17;
            b.r = rScale * rnd() + rBase;
            blobs.push_back(b);
        };
        // One core of radius 5.5 to 7.5, then three middling blobs, then small ones spread wider:
        // four in the first cell, up to seven in the last.
        add(3, 3, 2, 5.5f);
        for (int i = 0; i < 3; ++i) add(10, 7, 2, 2.2f);
        for (int i = 0; i < j + 4; ++i) add(22, 16, 0.9f, 0.7f);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                float v = 0;
                // The strongest blob decides: v is 1 at its centre and 0 at its edge. The factors
                // make blobs wider than tall, so radius 5.5 reaches about 6.1 pixels sideways and
                // 4.8 up or down.
                for (const Blob& b : blobs)
                    v = std::max(v, 1 - std::hypot((x - b.cx) * 0.9f, (y - b.cy) * 1.15f) / b.r);
                if (v <= 0) continue;
                // Darkest in the middle: v of 0.6 gives 150, 0.3 gives 200 and 0.1 gives 235, the
                // last also with the weaker alpha.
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
            // The centre lies between the middle pixels, which keeps the picture symmetric.
            const double d = std::hypot(x - 63.5, y - 63.5);
            // 0.015625 is 1/64, so the mist is clear up to about 23 pixels from the centre and
            // reaches its full alpha of 238 at about 55.
            const double v = std::clamp((d * 0.015625 - 0.36) * 2, 0.0, 1.0);
            u8* p = &px[(y * 128 + x) * 4];
            p[0] = 168;
            p[1] = 176;
            p[2] = 180;
            p[3] = smoothByte(v, 238);
        }
    return px;
}
