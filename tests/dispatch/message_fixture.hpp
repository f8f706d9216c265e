/*
 * Encoded message bodies go straight into a client's dispatch at a chosen time, after any
 * creatures they depend on have been placed, and each test gets a fixture of its own.
 */
#pragma once
// A headless Client fed hand-written server message bodies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "tests/support/body.hpp"
#include "tests/support/headless_client.hpp"

using mmo::ServerKind;

struct MessageTest : testing::Test, HeadlessClient {
    static constexpr mmo::u64 kNow = 100000;

    void dispatch(const Body& body, mmo::u64 now = kNow) { client->dispatch(body.bytes, now); }

    CreatureView& place(mmo::u32 id, mmo::i32 x, mmo::i32 y, mmo::u8 z, bool npc = false, bool player = false) {
        CreatureView& c = client->creatures[id];
        c.id = id;
        // Both positions are equal, so the creature starts at rest.
        c.position = c.previousPosition = {x, y, z};
        c.npc = npc;
        c.player = player;
        return c;
    }
};
