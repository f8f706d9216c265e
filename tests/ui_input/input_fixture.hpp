#pragma once
// A headless client in the world: the player at (100, 100, 7) in the middle
// of a 480 x 352 view at zoom 1, every request captured.
#include <SDL3/SDL_mouse.h>

#include <string>
#include <vector>

#include "tests/support/view_fixture.hpp"

// Layout and settings files stay in the scratch folder (the headless client's
// user folder), so no run sees another's.
struct InputTest : ViewTest {
    void SetUp() override {
        ViewTest::SetUp();
        // Whole frames here, the length first.
        client->requestTap = [this](const mmo::Writer& w) { sent.push_back(w.data); };
        client->accountStage = InWorld;
        client->viewRect = {0, 0, 480, 352};
        client->viewZoom = 1;
        client->camera = {100, 100};
        client->uiScale = 1;
        client->windowWidth = 800;
        client->windowHeight = 600;
        for (int c = 0; c < 128; ++c) client->glyphs[static_cast<std::size_t>(c)] = Glyph{0, 3, 4};
        CreatureView& self = own(100, 100, 7);
        self.name = "Wren";
        self.player = 1;
    }

    // The screen centre of a tile.
    static float sx(mmo::i32 x) { return 240.0f + 32.0f * static_cast<float>(x - 100); }
    static float sy(mmo::i32 y) { return 176.0f + 32.0f * static_cast<float>(y - 100); }

    std::vector<int> kinds() const {
        std::vector<int> k;
        for (const auto& f : sent) k.push_back(f.size() > 2 ? f[2] : -1);
        return k;
    }
    // The body after the kind byte of the only request sent.
    std::vector<mmo::u8> onlyBody() const {
        EXPECT_EQ(sent.size(), 1u);
        if (sent.size() != 1) return {};
        return {sent[0].begin() + 3, sent[0].end()};
    }
    void thing(mmo::i32 x, mmo::i32 y, mmo::u16 item, mmo::u16 count = 1) {
        client->thingsOnTiles[positionKey({x, y, 7})].push_back({item, count});
    }
};

inline std::vector<mmo::u8> le32(mmo::u32 v) {
    return {static_cast<mmo::u8>(v), static_cast<mmo::u8>(v >> 8), static_cast<mmo::u8>(v >> 16),
            static_cast<mmo::u8>(v >> 24)};
}
