#pragma once
// A headless Client in the world for the character windows: an own Warden
// at (100, 100, 7) and its drawn texts recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/message_kinds.hpp"
#include "tests/support/headless_client.hpp"

struct DrawnText {
    std::string text;
    float x, y;
    Colour colour;
};

struct WindowTest : testing::Test, HeadlessClient {
    std::vector<DrawnText> texts;

    void SetUp() override {
        client->textTap = [this](const std::string& t, float x, float y, Colour c) { texts.push_back({t, x, y, c}); };
        client->ownId = 1;
        place(1, 100, 100, 7).name = "Wren";
        client->creatures[1].player = 1;
        client->viewRect = {0, 0, 800, 600};
    }

    CreatureView& place(mmo::u32 id, mmo::i32 x, mmo::i32 y, mmo::u8 z, bool npc = false) {
        CreatureView& c = client->creatures[id];
        c.id = id;
        c.position = c.previousPosition = {x, y, z};
        c.npc = npc;
        return c;
    }

    const DrawnText* find(const std::string& text) const {
        for (const DrawnText& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }

    // The text of the last say request on the local channel; empty when none was sent.
    std::string lastSaid() const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->size() < 4 || (*it)[0] != mmo::kindByte(mmo::RequestKind::Say) || (*it)[1] != 0) continue;
            const std::size_t n = (*it)[2] | (*it)[3] << 8;
            return std::string(it->begin() + 4, it->begin() + 4 + static_cast<long>(n));
        }
        return {};
    }

    static SDL_FPoint centre(const SDL_FRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
};
