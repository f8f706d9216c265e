// A new Warden tries the character windows as a player would, through the
// frame loop's own event routing, against the stand-in's built-in world: talk
// to the townsfolk, learn a spell and put it on a key, swear to an order and
// spend a trait point.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/core/frame_loop.hpp"
#include "client/session/requests.hpp"
#include "client/ui/toolkit.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

struct Player {
    HeadlessClient client;
    FrameLoop<Client> loop{*client, client.sdl.window, client.sdl.renderer, 0, nullptr};
    mmo::u64 now = 10000;
    std::vector<std::pair<std::string, Colour>> drawn; // the last frame's texts

    Player() {
        loop.platform.ticks = [this] { return now += 16; };
        loop.platform.mouseButtons = [] { return SDL_MouseButtonFlags{0}; };
        loop.platform.modState = [] { return SDL_KMOD_NONE; };
        loop.platform.delay = [](mmo::u32) {};
        client->textTap = [this](const std::string& t, float, float, Colour c) { drawn.emplace_back(t, c); };
    }

    void pass() {
        drawn.clear();
        loop.pass();
    }

    // Frames until done(), a few seconds at most.
    bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            pass();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    void push(SDL_Event e) { ASSERT_TRUE(SDL_PushEvent(&e)) << SDL_GetError(); }

    void press(float x, float y, mmo::u8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = SDL_EVENT_MOUSE_MOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
        e = {};
        e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.down = true;
        push(e);
        e.type = SDL_EVENT_MOUSE_BUTTON_UP;
        e.button.down = false;
        push(e);
        pass();
    }
    void press(const SDL_FRect& r, mmo::u8 button = SDL_BUTTON_LEFT) { press(r.x + r.w / 2, r.y + r.h / 2, button); }

    void key(SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_EVENT_KEY_DOWN;
        e.key.scancode = code;
        e.key.down = true;
        push(e);
        pass();
    }

    void type(const char* text) {
        SDL_Event e{};
        e.type = SDL_EVENT_TEXT_INPUT;
        e.text.text = text;
        push(e);
        pass();
    }

    const TalkButton* button(const std::string& keyword) const {
        for (const TalkButton& b : client.client->talkButtons)
            if (b.keyword == keyword) return &b;
        return nullptr;
    }

    bool saw(const std::string& text, Colour colour) const {
        for (const auto& [t, c] : drawn)
            if (t == text && c == colour) return true;
        return false;
    }

    SDL_FRect onScreen(const CreatureView& c) { return client->creatureRect(c, now); }

    // A left press on a tile walks there.
    void walkTo(const TilePos& tile) {
        const SDL_FPoint p = client->tileToScreen(static_cast<float>(tile.x), static_cast<float>(tile.y));
        press(p.x + 16 * client->viewZoom, p.y + 16 * client->viewZoom);
    }
};

CreatureView* named(Client& c, const std::string& name) {
    for (auto& [id, creature] : c.creatures)
        if (creature.name == name) return &creature;
    return nullptr;
}

} // namespace

TEST(CharacterWindows, ANewWardenTalksLearnsBindsCastsSwearsAndSpendsAPoint) {
    StandIn server;
    Player player;
    Client& c = *player.client;
    ASSERT_TRUE(c.connect("127.0.0.1", server.port())) << c.disconnectText;
    auto signIn = accountRequest(0, "tester", "lamplight", "");
    c.send(signIn);
    ASSERT_TRUE(player.until([&] { return c.accountStage == CharacterList; })) << c.lastServerText;
    auto enter = accountRequest(1, "tester", "lamplight", "Brenna");
    c.send(enter);
    ASSERT_TRUE(player.until([&] { return c.findCreature(c.ownId) && named(c, "Sister Ilva") && c.npcMarkStates.size() > 6; }));

    // Sister Ilva has work on offer: her mark shows over her head.
    player.pass();
    EXPECT_TRUE(player.saw("!", colourOf(255, 206, 64)));

    // A right press on her greets her; her answer opens the conversation.
    player.press(player.onScreen(*named(c, "Sister Ilva")), SDL_BUTTON_RIGHT);
    ASSERT_TRUE(player.until([&] { return c.talk.isOpen != 0 && c.talkRect.w > 0; }));
    EXPECT_TRUE(server.logHas("greet npc=2001"));
    EXPECT_EQ(c.talk.npcName, "Sister Ilva");
    EXPECT_EQ(c.chatLog[0].back().text,
              "Sister Ilva can be asked about: mission, spells, lamp, mana, zarvobound, spina. Say bye to end.");

    // A topic button says its keyword.
    ASSERT_NE(player.button("lamp"), nullptr);
    player.press(player.button("lamp")->rect);
    ASSERT_TRUE(player.until([&] { return c.talk.npcText.rfind("The lamp keeps", 0) == 0; }));
    EXPECT_TRUE(server.logHas("say channel=0 text=\"lamp\""));

    // Spells: the teacher's list, its Attack kind, Ember Dart learned.
    player.press(player.button("spells")->rect);
    ASSERT_TRUE(player.until([&] { return player.button("#tab:0") != nullptr; }));
    player.press(player.button("#tab:0")->rect);
    player.pass();
    ASSERT_NE(player.button("ember dart"), nullptr);
    player.press(player.button("ember dart")->rect);
    ASSERT_TRUE(player.until([&] { return isSpellKnown(c.stats.knownSpells, 1); }));
    EXPECT_TRUE(server.logHas("learned spell=1"));
    ASSERT_TRUE(player.until([&] { return player.button("bye") && player.button("spells"); })) << "back to the topics";

    // Goodbye ends the talk and says so.
    player.press(player.button("bye")->rect);
    EXPECT_EQ(c.talk.isOpen, 0);
    ASSERT_TRUE(player.until([&] { return server.logHas("say channel=0 text=\"bye\""); }));

    // The side panel's Spells button opens the book on the spell learned; its close box closes it.
    const CodeHit* spells = nullptr;
    for (const CodeHit& hit : c.menuButtonHits)
        if (hit.code == menu_actions::Spells) spells = &hit;
    ASSERT_NE(spells, nullptr);
    player.press(spells->rect);
    ASSERT_EQ(c.spellBook.open, 1);
    player.pass();
    EXPECT_TRUE(player.saw("Ember Dart", colourOf(240, 240, 240))) << "listed as known";
    player.press(c.socialClicks.front().rect);
    EXPECT_EQ(c.spellBook.open, 0);

    // The book, opened for F1 as the action key's menu opens it, lists the spell under Learned.
    c.spellBook.open = 1;
    c.spellBook.tab = LearnedSpells;
    c.spellBook.scroll = 0;
    c.spellBook.keyToFill = 0;
    player.pass();
    EXPECT_EQ(c.spellBook.selection, 1);
    EXPECT_TRUE(player.saw("Learned  1", colourOf(255, 220, 120)));
    const ClickTarget* put = nullptr;
    for (const ClickTarget& t : c.socialClicks)
        if (t.rect.h == 20 * static_cast<float>(c.uiScale) && t.rect.x > c.spellBook.listRect.x + c.spellBook.listRect.w)
            put = &t;
    ASSERT_NE(put, nullptr) << "the put-it button";
    player.press(put->rect);
    EXPECT_EQ(c.spellBook.open, 0);
    EXPECT_EQ(c.keyBindings[0].type, 1);
    EXPECT_EQ(c.keyBindings[0].value, 1);
    EXPECT_EQ(c.notice.text, "F1: Ember Dart");

    // F1 casts it: its words go out and come back as spell words.
    player.key(SDL_SCANCODE_F1);
    ASSERT_TRUE(player.until([&] { return server.logHas("cast spell=1"); }));

    // Walk to the harbourmaster and ask for a vocation; the order cards answer.
    player.walkTo({102, 98, 0});
    ASSERT_TRUE(player.until([&] { return c.findCreature(c.ownId)->position == TilePos{102, 98, 0}; }));
    player.type("vocation");
    player.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.until([&] { return player.button("bulwark") && c.talk.npcName == "Harbourmaster Orrin"; }));
    player.press(player.button("bulwark")->rect);
    ASSERT_TRUE(player.until([&] { return c.stats.order == 1; }));
    EXPECT_TRUE(server.logHas("swore order=1"));

    // Walking away ends the talk.
    player.walkTo({100, 103, 0});
    ASSERT_TRUE(player.until([&] { return c.talk.isOpen == 0; }));

    // The traits window, as its menu button opens it: a point spent on the first trait.
    c.togglePaths();
    ASSERT_TRUE(player.until([&] { return c.pathTraits.path == 1 && c.pathTraits.points == 3; }));
    player.pass();
    const ClickTarget* plus = nullptr;
    for (const ClickTarget& t : c.socialClicks)
        if (!plus && t.rect.w == 30 * static_cast<float>(c.uiScale)) plus = &t;
    ASSERT_NE(plus, nullptr);
    player.press(plus->rect);
    ASSERT_TRUE(player.until([&] { return c.pathTraits.ranks[0] == 1 && c.pathTraits.points == 2; }));
    EXPECT_TRUE(server.logHas("spent trait=0"));
    EXPECT_TRUE(c.linkAlive) << c.disconnectText;
}
