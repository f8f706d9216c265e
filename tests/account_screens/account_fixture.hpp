#pragma once
// A headless client on the account screens: what it draws (texts with their
// colours, the registered field hits) and the account requests it sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "tests/support/body.hpp"
#include "tests/support/headless_client.hpp"

using mmo::RequestKind;
using mmo::ServerKind;

struct DrawnText {
    std::string text;
    float x = 0, y = 0;
    Colour colour = 0;
};

// Request 14 as its builder lays it out.
struct AccountRequest {
    mmo::u8 mode = 0xFF;
    std::string name, second, third;
};

struct AccountTest : testing::Test, HeadlessClient {
    static constexpr mmo::u64 kNow = 100000;
    std::vector<DrawnText> texts;

    void SetUp() override {
        client->textTap = [this](const std::string& t, float x, float y, Colour c) { texts.push_back({t, x, y, c}); };
    }

    void dispatch(const Body& body, mmo::u64 now = kNow) { client->dispatch(body.bytes, now); }
    CreatureView& place(mmo::u32 id, mmo::i32 x, mmo::i32 y, mmo::u8 z) {
        CreatureView& c = client->creatures[id];
        c.id = id;
        c.position = c.previousPosition = {x, y, z};
        c.player = true;
        return c;
    }

    // One frame at now; the texts are those of this frame.
    void frame(mmo::u64 now = kNow) {
        texts.clear();
        client->networkNow = now;
        client->draw(now);
    }
    int drawnCount(const std::string& text) const {
        return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const DrawnText& d) { return d.text == text; }));
    }
    const DrawnText* drawn(const std::string& text) const {
        for (const DrawnText& d : texts)
            if (d.text == text) return &d;
        return nullptr;
    }
    std::vector<int> hitCodes() const {
        std::vector<int> codes;
        for (const FieldHit& f : client->fieldHits) codes.push_back(f.id);
        return codes;
    }
    // A left press in the middle of the field hit with the code drawn last frame.
    bool press(int code) {
        for (const FieldHit& f : client->fieldHits)
            if (f.id == code) {
                client->mouseDown(1, f.rect.x + f.rect.w / 2, f.rect.y + f.rect.h / 2, client->networkNow, false);
                return true;
            }
        return false;
    }
    void type(const std::string& text) { client->textInput(text.c_str()); }
    void key(int scancode) { client->keyDown(scancode, false); }

    std::vector<AccountRequest> accountRequests() const {
        std::vector<AccountRequest> out;
        for (const auto& body : sent) {
            if (body.empty() || body[0] != mmo::kindByte(RequestKind::Account)) continue;
            mmo::Reader r(body.data() + 1, body.size() - 1);
            AccountRequest a;
            EXPECT_EQ(r.u16(), 24);
            a.mode = r.u8();
            a.name = r.str(65535);
            a.second = r.str(65535);
            a.third = r.str(65535);
            EXPECT_TRUE(r.ok && r.remaining() == 0);
            out.push_back(a);
        }
        return out;
    }
    // The character list of an account as server kind 23 brings it.
    void characterList(const std::string& account, mmo::u32 premiumDays,
                       const std::vector<std::pair<std::string, std::array<mmo::u32, 3>>>& characters) {
        Body b(23);
        b.str(account).u32(premiumDays).u8(characters.size());
        for (const auto& c : characters) b.str(c.first);
        for (const auto& c : characters) b.u32(c.second[0]).u8(c.second[1]).u8(c.second[2]);
        dispatch(b);
    }
};

enum : int { kReturn = 40, kEscape = 41, kBackspace = 42, kTab = 43 };
