#pragma once
// A headless client in the world for the shop, the depot and the amount
// dialog: the own Warden at (100, 100, 7), every request captured, every
// text of the last frame kept.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shared/message_kinds.hpp"
#include "tests/support/body.hpp"
#include "tests/support/view_fixture.hpp"

using mmo::ServerKind;

struct ShopTest : ViewTest {
    struct Seen {
        std::string text;
        float x = 0, y = 0;
        Colour colour = 0;
    };
    std::vector<Seen> drawn; // the texts of the last frame
    mmo::u64 now = 5000;

    void SetUp() override {
        ViewTest::SetUp();
        client->textTap = [this](const std::string& t, float x, float y, Colour c) { drawn.push_back({t, x, y, c}); };
        client->accountStage = InWorld;
        client->uiScale = 1;
        for (int c = 0; c < 128; ++c) client->glyphs[static_cast<std::size_t>(c)] = Glyph{0, 3, 4};
        CreatureView& self = own(100, 100, 7);
        self.name = "Wren";
        self.player = 1;
    }

    void frame() {
        drawn.clear();
        client->networkNow = now;
        client->updateInterface(now);
        client->draw(now);
    }
    const Seen* seen(const std::string& text) const {
        for (const Seen& s : drawn)
            if (s.text == text) return &s;
        return nullptr;
    }
    bool shown(const std::string& text) const { return seen(text) != nullptr; }
    // A window title, which the new layout draws one spaced capital at a time.
    bool titled(const std::string& upper) const {
        std::string letters;
        for (const Seen& s : drawn)
            if (s.text.size() == 1) letters += s.text;
        return letters.find(upper) != std::string::npos;
    }
    void press(const SDL_FRect& r, mmo::u8 button = SDL_BUTTON_LEFT) {
        ASSERT_GT(r.w, 0) << "not drawn";
        const float x = r.x + r.w / 2, y = r.y + r.h / 2;
        client->mouseDown(button, x, y, now, false);
        client->mouseUp(button, x, y, false);
    }
    std::vector<int> kinds() const {
        std::vector<int> k;
        for (const auto& b : sent) k.push_back(b.empty() ? -1 : b[0]);
        return k;
    }
    // The fields of request i, after its kind byte.
    std::vector<mmo::u8> fields(std::size_t i) const {
        if (i >= sent.size() || sent[i].empty()) return {};
        return {sent[i].begin() + 1, sent[i].end()};
    }
    void dispatch(const Body& b) { client->dispatch(b.bytes, now); }
};

inline std::vector<mmo::u8> le16(mmo::u16 v) { return {static_cast<mmo::u8>(v), static_cast<mmo::u8>(v >> 8)}; }
inline std::vector<mmo::u8> le32(mmo::u32 v) {
    return {static_cast<mmo::u8>(v), static_cast<mmo::u8>(v >> 8), static_cast<mmo::u8>(v >> 16),
            static_cast<mmo::u8>(v >> 24)};
}
