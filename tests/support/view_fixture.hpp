#pragma once
// A headless Client with a hand-made world to draw.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "client/core/client.hpp"
#include "tests/support/headless_client.hpp"

struct ViewTest : testing::Test, HeadlessClient {
    void tile(mmo::i32 x, mmo::i32 y, mmo::u8 z, mmo::u16 ground, mmo::u16 object = 0) {
        client->groundMap[positionKey({x, y, z})] = Tile{ground, object};
    }

    CreatureView& place(mmo::u32 id, mmo::i32 x, mmo::i32 y, mmo::u8 z) {
        CreatureView& c = client->creatures[id];
        c.id = id;
        c.position = c.previousPosition = {x, y, z};
        c.drawnStartX = static_cast<float>(x);
        c.drawnStartY = static_cast<float>(y);
        return c;
    }

    CreatureView& own(mmo::i32 x, mmo::i32 y, mmo::u8 z) {
        client->ownId = 1;
        return place(1, x, y, z);
    }

    // Every piece the world frame hands out during one drawWorld.
    std::vector<WorldPiece> drawPieces(mmo::u64 now) {
        std::vector<WorldPiece> pieces;
        client->worldDrawTap = [&](const WorldPiece& p) { pieces.push_back(p); };
        client->drawWorld(now, *client->findCreature(client->ownId));
        client->worldDrawTap = nullptr;
        return pieces;
    }
};

// A texture of one colour (RGBA bytes in memory order).
inline Texture solidTexture(SDL_Renderer* renderer, int width, int height, mmo::u8 r, mmo::u8 g, mmo::u8 b) {
    std::vector<mmo::u8> px;
    for (int i = 0; i < width * height; ++i) px.insert(px.end(), {r, g, b, 255});
    return makeTexture(renderer, width, height, px.data());
}

// Reads the window back: pixel(x, y) gives red, green, blue.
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
