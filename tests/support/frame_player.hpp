#pragma once
// A player at the real client: window events pushed through its frame loop,
// each followed by one pass, and what the last frame drew found the way a
// player finds it on the screen.
#include <SDL3/SDL.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/core/frame_loop.hpp"
#include "client/session/requests.hpp"
#include "tests/support/headless_client.hpp"

struct Player {
    HeadlessClient& client;
    char arg0[8] = "client";
    char* argv[2] = {arg0, nullptr};
    FrameLoop<Client> loop;
    SDL_Keymod mods = SDL_KMOD_NONE;
    SDL_MouseButtonFlags buttons = 0;
    std::deque<std::string> typed; // the texts of pushed text events, kept while SDL points at them

    explicit Player(HeadlessClient& c) : client(c), loop(*c, c.sdl.window, c.sdl.renderer, 1, argv) {
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        loop.platform.ticks = [this] { return ++client.clock; };
        loop.platform.present = [] {};
        loop.platform.mouseButtons = [this] { return buttons; };
        loop.platform.modState = [this] { return mods; };
    }

    void pass() {
        loop.pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool passUntil(const std::function<bool()>& done, int most = 6000) {
        for (int i = 0; i < most; ++i) {
            pass();
            if (done()) return true;
        }
        return false;
    }
    void passes(int n) {
        for (int i = 0; i < n; ++i) pass();
    }

    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    void moveTo(float x, float y) {
        SDL_Event e{};
        e.type = SDL_EVENT_MOUSE_MOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
        pass();
    }
    void button(bool down, u8 which, float x, float y) {
        SDL_Event e{};
        e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
        e.button.button = which;
        e.button.down = down;
        e.button.x = x;
        e.button.y = y;
        buttons = down ? SDL_BUTTON_MASK(which) : 0;
        push(e);
        pass();
    }
    void click(float x, float y, u8 which = SDL_BUTTON_LEFT) {
        moveTo(x, y);
        button(true, which, x, y);
        button(false, which, x, y);
    }
    void click(const SDL_FRect& r, u8 which = SDL_BUTTON_LEFT) { click(r.x + r.w / 2, r.y + r.h / 2, which); }
    void drag(float x0, float y0, float x1, float y1) {
        moveTo(x0, y0);
        button(true, SDL_BUTTON_LEFT, x0, y0);
        moveTo((x0 + x1) / 2, (y0 + y1) / 2);
        moveTo(x1, y1);
        button(false, SDL_BUTTON_LEFT, x1, y1);
    }
    void wheel(float notches) {
        SDL_Event e{};
        e.type = SDL_EVENT_MOUSE_WHEEL;
        e.wheel.y = notches;
        push(e);
        pass();
    }
    // Held modifier keys, as the frame loop and the client's own look-ups see them.
    void hold(SDL_Keymod m) {
        mods = m;
        SDL_SetModState(m);
    }
    void type(const std::string& text) {
        typed.push_back(text);
        SDL_Event e{};
        e.type = SDL_EVENT_TEXT_INPUT;
        e.text.text = typed.back().c_str();
        push(e);
        pass();
    }
    void key(SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_EVENT_KEY_DOWN;
        e.key.scancode = code;
        e.key.down = true;
        push(e);
        pass();
    }

    // What the last frame drew, found the way a player finds it on the screen.
    const ItemSlotHit* slot(u8 place, u8 index) const {
        for (const ItemSlotHit& h : client->itemSlotHits)
            if (h.place.place == place && h.place.slot == index) return &h;
        return nullptr;
    }
    const ItemSlotHit* slotHolding(u8 place, u16 item) const {
        for (const ItemSlotHit& h : client->itemSlotHits)
            if (h.place.place == place && h.thing.item == item) return &h;
        return nullptr;
    }
    SDL_FRect keyMenuRow(i32 type) const {
        for (const KeyMenuHit& h : client->keyMenuHits)
            if (h.binding.type == type) return h.rect;
        return {};
    }
    SDL_FRect code(const std::vector<CodeHit>& list, i32 c) const {
        for (const CodeHit& h : list)
            if (h.code == c) return h.rect;
        return {};
    }
    // A button found, pointed at, and found again before the press: the tooltip line of
    // what the pointer left may have moved the buttons under it.
    void press(const std::vector<CodeHit>& list, i32 c) {
        const SDL_FRect seen = code(list, c);
        moveTo(seen.x + seen.w / 2, seen.y + seen.h / 2);
        click(code(list, c));
    }
    SDL_FPoint tileCentre(i32 x, i32 y) const {
        const SDL_FPoint p = client->tileToScreen(static_cast<float>(x), static_cast<float>(y));
        return {p.x + 16 * client->viewZoom, p.y + 16 * client->viewZoom};
    }
    // A left press on the tile, then passes until the own creature stands on it; false when it never does.
    bool walkTo(const TilePos& tile, int most = 3000) {
        const SDL_FPoint p = tileCentre(tile.x, tile.y);
        click(p.x, p.y);
        return passUntil(
            [&] {
                const CreatureView* own = client->findCreature(client->ownId);
                return own && own->position == tile;
            },
            most);
    }
    u16 carried(u16 item) const {
        int n = 0;
        for (const ItemSlot& s : client->backpack)
            if (s.item == item) n += s.count;
        return static_cast<u16>(n);
    }
};

// Signs in as the stand-in's tester and enters the world with Aldric (or with
// the character named of the account named), who starts with gear and a
// backpack; false when any step did not come.
inline bool enterWorld(HeadlessClient& client, Player& player, mmo::u16 port, const std::string& account = "tester",
                       const std::string& password = "lamplight", const std::string& character = "Aldric") {
    if (!client->connect("127.0.0.1", port)) return false;
    auto signIn = accountRequest(0, account, password, "");
    client->send(signIn);
    if (!player.passUntil([&] { return client->accountStage == CharacterList; })) return false;
    auto pick = accountRequest(1, account, password, character);
    client->send(pick);
    if (!player.passUntil([&] { return client->findCreature(client->ownId) && client->equipment[7].item != 0; }))
        return false;
    player.passes(3);
    return true;
}
