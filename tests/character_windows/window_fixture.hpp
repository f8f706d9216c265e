#pragma once
// A headless client in the world for the character windows: an 800 x 600
// window, a font whose every glyph advances 6 units, every text drawn and
// every request sent recorded, and its per-user files in a scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "shared/files.hpp"
#include "support.hpp"

struct DrawnText {
    std::string text;
    float x = 0, y = 0;
    Colour colour = 0;
};

struct WindowTest : testing::Test {
    Headless sdl;
    ScratchDir dir;
    std::unique_ptr<Client> client;
    std::vector<DrawnText> drawn;
    std::vector<std::vector<mmo::u8>> sent; // bodies, kind byte first
    std::string savedUserFolder;

    void SetUp() override {
        savedUserFolder = userFolder;
        userFolder = dir.path.string() + "/";
        client = makeClient();
    }
    void TearDown() override {
        client.reset();
        userFolder = savedUserFolder;
    }

    // A Client as the program builds it, over the scratch folder's assets.
    std::unique_ptr<Client> makeClient() {
        testing::internal::CaptureStderr();
        auto c = std::make_unique<Client>(sdl.renderer, (dir.path / "assets").string(), true);
        testing::internal::GetCapturedStderr();
        for (auto& g : c->glyphs) g = Glyph{0, 5, 6};
        c->textTap = [this](const std::string& t, float x, float y, Colour colour) { drawn.push_back({t, x, y, colour}); };
        c->requestTap = [this](const mmo::Writer& w) { sent.emplace_back(w.body(), w.body() + w.bodySize()); };
        c->accountStage = InWorld;
        c->ownId = 1;
        CreatureView& self = c->creatures[1];
        self.id = 1;
        self.player = 1;
        self.name = "Wren";
        self.position = self.previousPosition = {100, 100, 7};
        c->layout(800, 600);
        return c;
    }

    std::string settingsText() const {
        const auto bytes = mmo::readFile(dir.path.string() + "/settings.txt");
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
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
    static float centreX(const SDL_FRect& r) { return r.x + r.w / 2; }
    static float centreY(const SDL_FRect& r) { return r.y + r.h / 2; }
};
