/*
 * Builds a Client on a headless renderer over a scratch directory, with its start-up stderr
 * swallowed. Tests write tiles and creatures straight into the client's maps, then run whole
 * frames and look at the pieces a tap recorded.
 */
#pragma once
// A headless Client with a hand-made world to draw.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/core/client.hpp"
#include "support.hpp"

struct ViewTest : testing::Test {
    Headless sdl;
    ScratchDir dir;
    std::unique_ptr<Client> client;

    void SetUp() override {
        testing::internal::CaptureStderr();
        client = std::make_unique<Client>(sdl.renderer, (dir.path / "assets").string(), true);
        testing::internal::GetCapturedStderr();
    }

    void tile(mmo::i32 x, mmo::i32 y, mmo::u8 z, mmo::u16 ground, mmo::u16 object = 0) {
        client->groundMap[positionKey({x, y, z})] = Tile{ground, object};
    }

    CreatureView& place(mmo::u32 id, mmo::i32 x, mmo::i32 y, mmo::u8 z) {
        CreatureView& c = client->creatures[id];
        c.id = id;
        // Both positions and the drawn start agree, so a creature stands still until a test gives
        // it a step.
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
        // Dereferences the own creature, so own() has to come first.
        client->drawWorld(now, *client->findCreature(client->ownId));
        // The tap refers to the local vector and must be gone before it is.
        client->worldDrawTap = nullptr;
        return pieces;
    }
};
