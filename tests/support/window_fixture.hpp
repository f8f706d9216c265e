#pragma once
// The headless client in the world for the windows of the game: laid out for an
// 800 x 600 window, a font whose every glyph advances 6 units, every text
// drawn and every request sent recorded, its per-user files in its folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "shared/files.hpp"
#include "shared/message_kinds.hpp"
#include "tests/support/body.hpp"
#include "tests/support/headless_client.hpp"

struct DrawnText {
    std::string text;
    float x = 0, y = 0;
    Colour colour = 0;
};

struct WindowTest : testing::Test, HeadlessClient {
    std::vector<DrawnText> drawn;

    void SetUp() override { prepare(); }

    // The Client as the program builds it again over the same folders, as after a restart.
    void restart() {
        client.reset();
        testing::internal::CaptureStderr();
        client = std::make_unique<Client>(sdl.renderer, dir.file("assets"), true);
        testing::internal::GetCapturedStderr();
        prepare();
    }

    // In the world as Wren, every text drawn and request sent recorded.
    void prepare() {
        Client& c = *client;
        for (auto& g : c.glyphs) g = Glyph{0, 5, 6};
        c.textTap = [this](const std::string& t, float x, float y, Colour colour) { drawn.push_back({t, x, y, colour}); };
        c.requestTap = [this](const mmo::Writer& w) { sent.emplace_back(w.body(), w.body() + w.bodySize()); };
        c.accountStage = InWorld;
        c.ownId = 1;
        CreatureView& self = c.creatures[1];
        self.id = 1;
        self.player = 1;
        self.name = "Wren";
        self.position = self.previousPosition = {100, 100, 7};
        c.layout(800, 600);
    }

    std::string settingsText() const { return dir.read("settings.txt"); }
    // The number a word of settings.txt holds, -1 when it is missing.
    int setting(const std::string& word) const {
        const std::string text = settingsText();
        const std::size_t at = text.find(word + " ");
        if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return -1;
        return std::stoi(text.substr(at + word.size() + 1));
    }

    const DrawnText* find(const std::string& text) const {
        auto it = std::find_if(drawn.begin(), drawn.end(), [&](const DrawnText& d) { return d.text == text; });
        return it == drawn.end() ? nullptr : &*it;
    }
    bool has(const std::string& text) const { return find(text) != nullptr; }
    bool hasStarting(const std::string& prefix) const {
        return std::any_of(drawn.begin(), drawn.end(), [&](const DrawnText& d) { return d.text.rfind(prefix, 0) == 0; });
    }
    CreatureView& place(mmo::u32 id, mmo::i32 x, mmo::i32 y, mmo::u8 z, bool npc = false) {
        CreatureView& c = client->creatures[id];
        c.id = id;
        c.position = c.previousPosition = {x, y, z};
        c.npc = npc;
        return c;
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
    static float centreX(const SDL_FRect& r) { return r.x + r.w / 2; }
    static float centreY(const SDL_FRect& r) { return r.y + r.h / 2; }
};
