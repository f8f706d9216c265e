#pragma once
// Pictures as the client keeps them, their loading from the asset store and
// the textures the client paints in code.
#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "shared/types.hpp"

struct SDL_Renderer;
struct SDL_Texture;

// A texture and its size; a null texture of 0 x 0 marks a picture that could
// not be loaded. Textures die with the renderer, never one by one.
struct Texture {
    SDL_Texture* texture = nullptr;
    mmo::i32 width = 0;
    mmo::i32 height = 0;
    explicit operator bool() const { return texture != nullptr; }
};

// Reads a PNG asset into a static texture (nearest scaling, alpha blending);
// prints "Could not load <path>" and returns the empty texture on failure,
// also for a picture larger than the renderer's texture limit.
Texture loadTexture(SDL_Renderer* renderer, const std::string& path);

// Pictures asked for one by one and loaded together: finish decodes them on
// several threads and uploads each on the calling thread, in the order they
// were asked for, with loadTexture's result and message. Each target must stay
// where it is until finish returns.
class TextureBatch {
public:
    explicit TextureBatch(SDL_Renderer* renderer) : renderer_(renderer) {}
    TextureBatch(const TextureBatch&) = delete;
    TextureBatch& operator=(const TextureBatch&) = delete;
    void add(Texture& into, const std::string& path);
    void finish();

private:
    struct Job {
        Texture* into;
        std::string path;
        std::vector<mmo::u8> pixels; // in the renderer's own layout; empty when the picture failed
        int width = 0, height = 0;
        std::atomic<bool> done{false};
    };
    SDL_Renderer* renderer_;
    std::deque<Job> jobs_; // a deque: a job never moves once its worker holds it
};

// True when the PNG's header names a picture whose sides both fit the
// renderer's texture limit (16384 when the renderer names none), checked
// before the pixels are decoded, so a huge picture costs nothing.
bool fitsTexture(SDL_Renderer* renderer, const std::vector<mmo::u8>& png);

// A static texture from RGBA bytes (red, green, blue, alpha in memory).
Texture makeTexture(SDL_Renderer* renderer, int width, int height, const void* rgba);

// The cloud generator: a 32-bit linear congruential step, result in 0..1.
float nextCloudRandom(mmo::u32& seed);

// The painted pictures as RGBA bytes, so they can be checked without a renderer.
std::vector<mmo::u8> paintGlow();   // 64 x 64
std::vector<mmo::u8> paintClouds(); // 128 x 32, four clouds side by side
std::vector<mmo::u8> paintMist();   // 128 x 128
