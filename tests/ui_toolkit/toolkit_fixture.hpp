#pragma once
// A headless Client with a small hand-made font: every character 4 pixels
// wide at scale 1 except '.', 'i' and ' ', which advance 2, 2 and 4.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "client/core/client.hpp"
#include "support.hpp"

struct ToolkitTest : testing::Test {
    Headless sdl;
    ScratchDir dir;
    std::unique_ptr<Client> client;

    void SetUp() override {
        testing::internal::CaptureStderr();
        client = std::make_unique<Client>(sdl.renderer, (dir.path / "assets").string(), true);
        testing::internal::GetCapturedStderr();
        for (int c = 0; c < 128; ++c) client->glyphs[static_cast<std::size_t>(c)] = Glyph{0, 3, 4};
        client->glyphs['.'].advance = 2;
        client->glyphs['i'].advance = 2;
        client->fontHeight = 5;
        client->fontTop = 0;
        client->uiScale = 1;
    }

    void clear(mmo::u8 grey) {
        SDL_SetRenderDrawColor(sdl.renderer, grey, grey, grey, 255);
        SDL_RenderClear(sdl.renderer);
    }
};

// A texture of one colour.
inline Texture solidTexture(SDL_Renderer* renderer, int width, int height, mmo::u8 r, mmo::u8 g, mmo::u8 b) {
    std::vector<mmo::u8> px;
    for (int i = 0; i < width * height; ++i) px.insert(px.end(), {r, g, b, 255});
    return makeTexture(renderer, width, height, px.data());
}

// The window read back: pixel(x, y) gives red, green, blue.
struct Shot {
    SDL_Surface* surface = nullptr;
    explicit Shot(SDL_Renderer* renderer) : surface(SDL_RenderReadPixels(renderer, nullptr)) {}
    ~Shot() {
        if (surface) SDL_DestroySurface(surface);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    std::array<int, 3> pixel(int x, int y) const {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a);
        return {r, g, b};
    }
};
using Rgb = std::array<int, 3>;
