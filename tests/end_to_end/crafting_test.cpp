// The crafting window tried as a new player would: the real client, driven by
// window events through its frame loop, against the stand-in's built-in
// world. The player walks to the anvil west of the start, uses it, chooses
// the wooden shield, makes it from the four logs in the backpack, and walks
// away, which closes the window.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/frame_player.hpp"
#include "shared/files.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

constexpr mmo::u16 kWoodenShield = 6;
constexpr mmo::u16 kLog = 160;

struct Seen {
    std::string text;
    float x = 0, y = 0;
};

TEST(CraftingPlay, ANewPlayerMakesAWoodenShieldAtTheAnvilFromFourLogs) {
    StandIn server;
    HeadlessClient client;
    std::vector<Seen> drawn, frame;
    client->textTap = [&](const std::string& t, float x, float y, Colour) { frame.push_back({t, x, y}); };
    Player player(client);
    auto pass = [&] {
        frame.clear();
        player.pass();
        drawn = frame;
    };
    auto until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 6000; ++i) {
            pass();
            if (done()) return true;
        }
        return false;
    };
    auto seen = [&](const std::string& t) -> const Seen* {
        auto it = std::find_if(drawn.begin(), drawn.end(), [&](const Seen& s) { return s.text == t; });
        return it == drawn.end() ? nullptr : &*it;
    };
    auto clickText = [&](const std::string& t) {
        const Seen* s = seen(t);
        ASSERT_NE(s, nullptr) << t << " is not on the screen";
        const float x = s->x + 4, y = s->y + 3;
        player.click(x, y);
    };

    ASSERT_TRUE(enterWorld(client, player, server.port())) << client->disconnectText;
    ASSERT_EQ(player.carried(kLog), 4) << "every Warden starts with four logs";
    ASSERT_EQ(player.carried(kWoodenShield), 0);

    // Walk to the tile beside the anvil, then use the anvil with a right press.
    const SDL_FPoint beside = player.tileCentre(97, 98);
    player.click(beside.x, beside.y);
    ASSERT_TRUE(until([&] {
        const TilePos p = client->findCreature(client->ownId)->position;
        return p.x == 97 && p.y == 98;
    })) << "the player walks beside the anvil";
    player.passes(20);
    const SDL_FPoint anvil = player.tileCentre(96, 97);
    player.click(anvil.x, anvil.y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(until([&] { return seen("Iron and hide, worked into something better.") != nullptr; }))
        << "the anvil's crafting window opens";
    EXPECT_FALSE(server.logHas("kind=6 use")) << "using a station opens the window instead of asking the server";

    // Choose the wooden shield: the four logs are enough.
    clickText("Wooden shield");
    ASSERT_TRUE(until([&] { return seen("4 / 4") != nullptr; })) << "the shield's logs, held against needed";
    ASSERT_NE(seen("Make"), nullptr);
    clickText("Make");
    ASSERT_TRUE(until([&] { return server.logHas("kind=40 craft recipe=30"); })) << "Make asks the server";
    ASSERT_TRUE(until([&] { return player.carried(kWoodenShield) == 1; })) << "the shield is in the backpack";
    EXPECT_EQ(player.carried(kLog), 0) << "the logs were used up";
    EXPECT_TRUE(until([&] { return seen("You make a wooden shield.") != nullptr; }));
    EXPECT_TRUE(until([&] { return seen("0 / 4") != nullptr; })) << "the window counts the backpack again";

    // Walking away, with a press on ground the window leaves uncovered, closes it.
    const SDL_FRect window = client->craftingWindow.rect;
    SDL_FPoint away{};
    bool found = false;
    for (int dy = 2; dy <= 5 && !found; ++dy)
        for (int x = 98; x <= 101 && !found; ++x) {
            away = player.tileCentre(x, 100 + dy);
            found = !mmo::pointInRect(window, away.x, away.y) && client->overWorld(away.x, away.y);
        }
    ASSERT_TRUE(found) << "some ground south of the window is in view";
    player.click(away.x, away.y);
    ASSERT_TRUE(until([&] { return !client->craftingWindow.open; }));
    EXPECT_EQ(seen("Iron and hide, worked into something better."), nullptr);
}

} // namespace
