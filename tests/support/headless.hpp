#pragma once
// An offscreen window with the software renderer, and small PNG files.
#include <SDL3/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// Sets the headless drivers unless the environment already names them, so a
// benchmark started by hand runs headless too.
struct Headless {
    explicit Headless(int width = 1280, int height = 800);
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// A PNG of one colour (RGBA bytes), or of the given pixels.
std::string pngOf(int width, int height, std::uint32_t rgba);
std::string pngOf(int width, int height, const std::vector<std::uint8_t>& rgba);
