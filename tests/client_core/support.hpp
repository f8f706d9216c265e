#pragma once
// Helpers of the client core tests: a headless window, scratch folders and
// small PNG files.
#include <SDL3/SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A scratch folder, removed with everything in it when the test ends.
struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    std::filesystem::path path;
    void write(const std::string& relative, const std::string& contents) const;
    bool has(const std::string& relative) const;
};

// An offscreen window with the software renderer.
struct Headless {
    Headless();
    ~Headless();
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// A PNG of one colour (RGBA bytes), or of the given pixels.
std::string pngOf(int width, int height, std::uint32_t rgba);
std::string pngOf(int width, int height, const std::vector<std::uint8_t>& rgba);
