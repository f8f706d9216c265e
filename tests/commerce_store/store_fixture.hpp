#pragma once
// A headless Client in the world with the store's record dispatched the way
// the server sends it, and every text a draw makes recorded.
#include <string>
#include <vector>

#include "tests/support/body.hpp"
#include "tests/support/toolkit_fixture.hpp"

struct StoreText {
    std::string text;
    float x, y;
    Colour colour;
};

struct StoreListingLine {
    mmo::u8 id;
    mmo::u32 price;
    mmo::u8 state = 0;
};

using mmo::ServerKind;

struct StoreTest : ToolkitTest {
    std::vector<StoreText> texts;
    static constexpr mmo::u64 kNow = 5000;

    void SetUp() override {
        ToolkitTest::SetUp();
        client->textTap = [this](const std::string& t, float x, float y, Colour c) { texts.push_back({t, x, y, c}); };
        client->accountStage = InWorld;
        client->layout(1280, 800);
    }

    // Message 49 with the given balance, premium days, titles and listings.
    void record(mmo::u32 marks, const std::vector<StoreListingLine>& listings, mmo::u32 days = 0, mmo::u32 titles = 0,
                mmo::u8 worn = 0, bool founding = false) {
        Body b(ServerKind::PremiumState);
        b.u32(marks).u32(days).u8(founding ? 1 : 0).str("").u32(titles).u8(worn).u8(0).u8(2).u8(5);
        b.u8(static_cast<mmo::u8>(listings.size()));
        for (const StoreListingLine& l : listings) b.u8(l.id).u32(l.price).u8(l.state);
        client->dispatch(b.bytes, kNow);
    }

    void open(int page) {
        client->openStore(page);
        sent.clear();
    }

    // One store draw; the texts of it alone.
    void draw(mmo::u64 now = kNow) {
        texts.clear();
        client->drawStore(now);
    }

    const StoreText* find(const std::string& text) const {
        for (const StoreText& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    int count(const std::string& text) const {
        int n = 0;
        for (const StoreText& t : texts) n += t.text == text;
        return n;
    }
    bool drawnWithPrefix(const std::string& prefix) const {
        for (const StoreText& t : texts)
            if (t.text.rfind(prefix, 0) == 0) return true;
        return false;
    }

    // A window title, which the new layout draws one spaced capital at a time.
    bool titled(const std::string& upper) const {
        std::string letters;
        for (const StoreText& t : texts)
            if (t.text.size() == 1) letters += t.text;
        return letters.find(upper) != std::string::npos;
    }

    static float cx(const SDL_FRect& r) { return r.x + r.w / 2; }
    static float cy(const SDL_FRect& r) { return r.y + r.h / 2; }
    void press(const SDL_FRect& r) { client->storeClick(cx(r), cy(r)); }
};
