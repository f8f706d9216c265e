/*
 * Gives each test its own surroundings and removes them when the objects go out of scope. A folder
 * name built from two random numbers keeps test programs running side by side apart. SDL failures
 * are recorded as test failures rather than thrown, so a constructor can end with null handles,
 * which the destructor checks for.
 */
#include "support.hpp"

#include <fstream>
#include <random>

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("client_core_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path);
}

ScratchDir::~ScratchDir() {
    // With an error_code a failed removal does not throw, and a throw from a destructor would end
    // the program.
    std::error_code ec;
    fs::remove_all(path, ec);
}

void ScratchDir::write(const std::string& relative, const std::string& contents) const {
    const fs::path p = path / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
}

bool ScratchDir::has(const std::string& relative) const { return fs::exists(path / relative); }

Headless::Headless() {
    if (!SDL_Init(SDL_INIT_VIDEO)) ADD_FAILURE() << SDL_GetError();
    if (!SDL_CreateWindowAndRenderer("test", 1280, 800, 0, &window, &renderer)) ADD_FAILURE() << SDL_GetError();
}

Headless::~Headless() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}

static void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string pngOf(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func(appendBytes, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

std::string pngOf(int width, int height, std::uint32_t rgba) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    // Red is the lowest byte: 0xff0000ff becomes ff 00 00 ff, opaque red.
    for (std::size_t i = 0; i < px.size(); i += 4)
        for (int c = 0; c < 4; ++c) px[i + c] = static_cast<std::uint8_t>(rgba >> (8 * c));
    return pngOf(width, height, px);
}
