/*
 * Gives drawing tests a fixed view and exact pixels to check. SetUp pins the scale, camera and
 * floor and clears the window; a test then draws, perhaps with a painted texture, turns tiles into
 * window positions with left and top, and compares what pixel reads using near.
 */
#pragma once
// A headless Client whose camera sits on tile (0, 0) at scale 1, drawing
// straight into the window: tile (x, y) has its top-left corner at
// (224 + 32x, 160 + 32y).
#include <SDL3/SDL.h>

#include <array>
#include <functional>
#include <vector>

#include "tests/support/view_fixture.hpp"

using Rgb3 = std::array<int, 3>;
using Rgba = std::array<mmo::u8, 4>;

// A picture whose every pixel comes from paint(x, y).
inline std::vector<mmo::u8> painted(int width, int height, const std::function<Rgba(int, int)>& paint) {
    std::vector<mmo::u8> px;
    px.reserve(static_cast<std::size_t>(width * height * 4));
    // Rows run outermost, so the bytes lie row by row from the top, four to a pixel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba c = paint(x, y);
            px.insert(px.end(), c.begin(), c.end());
        }
    return px;
}

inline Texture paintedTexture(SDL_Renderer* renderer, int width, int height,
                              const std::function<Rgba(int, int)>& paint) {
    const std::vector<mmo::u8> px = painted(width, height, paint);
    return makeTexture(renderer, width, height, px.data());
}

struct DrawersTest : ViewTest {
    void SetUp() override {
        ViewTest::SetUp();
        client->worldRenderScale = 1;
        // 480 by 352 is 15 by 11 tiles of 32, so the camera's tile has seven columns to its left
        // (224) and five rows above it (160).
        client->viewBaseWidth = 480;
        client->viewBaseHeight = 352;
        client->camera = {0, 0};
        client->cameraPixel = {0, 0};
        client->floorOffset = 0;
        client->topFloor = 0;
        blank();
    }

    void blank() {
        // A null target means the window itself; without this, a texture still set as target would
        // be cleared instead.
        SDL_SetRenderTarget(sdl.renderer, nullptr);
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
    }

    static int left(int x) { return 224 + 32 * x; }
    static int top(int y) { return 160 + 32 * y; }

    Rgb3 pixel(int x, int y) {
        Shot shot(sdl.renderer);
        return shot.pixel(x, y);
    }
};

// Each channel is judged alone and the slack is inclusive: with 2, 100 matches 102 but not 103.
inline bool near(const Rgb3& a, const Rgb3& b, int slack = 2) {
    for (int i = 0; i < 3; ++i)
        if (a[i] - b[i] > slack || b[i] - a[i] > slack) return false;
    return true;
}
