#pragma once
// The headless client in the world as Wren for the guild windows, with the
// guild messages built as the server sends them and the guild requests read
// back field by field.
#include <SDL3/SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/window_fixture.hpp"

struct Seat {
    Seat(std::string n, mmo::u8 r = 0, std::string t = "", mmo::u32 lv = 20, mmo::u8 o = 1, mmo::u8 on = 1)
        : name(std::move(n)), rank(r), title(std::move(t)), level(lv), order(o), online(on) {}
    std::string name;
    mmo::u8 rank;
    std::string title;
    mmo::u32 level;
    mmo::u8 order;
    mmo::u8 online;
};

// Kind 70 while in a guild.
inline Body guildBody(const std::string& name, const std::string& motd, mmo::u8 rank, const std::vector<Seat>& members,
                      const std::vector<std::string>& invited = {}, const std::vector<std::string>& invitations = {}) {
    Body b(mmo::ServerKind::GuildState);
    mmo::u32 online = 0;
    for (const Seat& s : members) online += s.online;
    b.u8(1).str(name).str(motd).u8(rank).u32(online).u16(members.size());
    for (const Seat& s : members) b.str(s.name).u8(s.rank).str(s.title).u32(s.level).u8(s.order).u8(s.online);
    b.u8(invited.size());
    for (const std::string& n : invited) b.str(n);
    b.u8(invitations.size());
    for (const std::string& n : invitations) b.str(n);
    return b;
}

// Kind 70 outside a guild.
inline Body noGuildBody(const std::vector<std::string>& invitations = {}) {
    Body b(mmo::ServerKind::GuildState);
    b.u8(0).u8(invitations.size());
    for (const std::string& n : invitations) b.str(n);
    return b;
}

// One guild request read back: the sub-kind and its fields in order.
struct GuildRequest {
    mmo::u8 sub = 0;
    std::vector<std::string> texts;
    std::vector<mmo::u8> bytes; // what follows the first text (or the sub-kind)
};

struct GuildTest : WindowTest {
    static constexpr mmo::u64 kNow = 7000;

    void SetUp() override {
        WindowTest::SetUp();
        client->stats.level = 20;
        client->showNames = 0; // the own name over the figure would stand in the member list
    }
    // The classic layout writes window titles as they are (the new one spaces them out in capitals).
    void classic() { client->newLayout = false; }
    void receive(const Body& b, mmo::u64 now = kNow) { client->dispatch(b.bytes, now); }
    void frame(mmo::u64 now = kNow) {
        drawn.clear();
        client->draw(now);
    }
    void open() {
        client->toggleGuildWindow();
        frame();
    }
    // A left press on the middle of a text the last frame drew (a button's label).
    bool pressText(const std::string& text) {
        const DrawnText* d = find(text);
        if (!d) return false;
        const float w = client->textWidth(text, static_cast<float>(client->uiScale));
        client->mouseDown(SDL_BUTTON_LEFT, d->x + w / 2, d->y + 3, kNow, false);
        return true;
    }
    // A text drawn inside a rectangle (the member list), so a name drawn elsewhere does not count.
    const DrawnText* findIn(const SDL_FRect& r, const std::string& text) const {
        for (const DrawnText& d : drawn)
            if (d.text == text && mmo::pointInRect(r, d.x, d.y)) return &d;
        return nullptr;
    }
    void press(float x, float y) { client->mouseDown(SDL_BUTTON_LEFT, x, y, kNow, false); }
    void key(SDL_Scancode code) { client->keyDown(static_cast<int>(code), false); }

    std::vector<std::vector<mmo::u8>> guildSent() const {
        std::vector<std::vector<mmo::u8>> out;
        for (const auto& r : sent)
            if (!r.empty() && r[0] == mmo::kindByte(mmo::RequestKind::Guild)) out.push_back(r);
        return out;
    }
    // The last guild request as sub-kind, texts and trailing bytes; texts is
    // read for the sub-kinds that carry them.
    GuildRequest lastGuild() const {
        GuildRequest g;
        const auto all = guildSent();
        if (all.empty()) return g;
        const std::vector<mmo::u8>& r = all.back();
        g.sub = r.size() > 1 ? r[1] : 0xFF;
        std::size_t at = 2;
        auto readText = [&] {
            const std::size_t n = r[at] | r[at + 1] << 8;
            g.texts.emplace_back(r.begin() + static_cast<long>(at) + 2, r.begin() + static_cast<long>(at + 2 + n));
            at += 2 + n;
        };
        if (g.sub != 0 && g.sub != 5 && at + 2 <= r.size()) readText();
        if (g.sub == 11 && at + 2 <= r.size()) readText();
        g.bytes.assign(r.begin() + static_cast<long>(at), r.end());
        return g;
    }
};
