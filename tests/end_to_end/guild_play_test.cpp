// Guilds tried as two new players would: two real clients, each driven by
// window events through its own frame loop, against one stand-in server on
// loopback. Maelis founds a guild and invites Aldric from the menu that Alt
// and a right press on him open; he joins on the card; she promotes him and
// sets a message of the day, he leaves, and she leaves last, which disbands it. The server's log and what each screen drew show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/support/frame_player.hpp"
#include "shared/files.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

constexpr int kGuildTab = 6;

// One player at one client: the frame loop, and the texts of the last frame drawn.
struct Warden {
    struct Seen {
        std::string text;
        float x = 0, y = 0;
    };
    HeadlessClient client;
    Player player{client};
    std::vector<Seen> drawn;

    Warden() {
        client->textTap = [this](const std::string& t, float x, float y, Colour) { drawn.push_back({t, x, y}); };
        client->firstRun = 0;   // a returning player: the panel as it was
        client->showNames = 0;  // names over the figures would stand among the window's texts
    }
    // The text as the next frame draws it; inside, when given, the rectangle it must lie in.
    std::optional<Seen> look(const std::string& text, const SDL_FRect* inside = nullptr) {
        drawn.clear();
        player.pass();
        std::optional<Seen> found;
        for (const Seen& s : drawn)
            if (s.text == text && (!inside || mmo::pointInRect(*inside, s.x, s.y))) found = s;
        return found;
    }
    bool sees(const std::string& text) { return look(text).has_value(); }
    // A press on the middle of a label the screen shows.
    bool press(const std::string& label, const SDL_FRect* inside = nullptr) {
        const std::optional<Seen> at = look(label, inside);
        if (!at) return false;
        player.click(at->x + client->textWidth(label, static_cast<float>(client->uiScale)) / 2, at->y + 3);
        return true;
    }
    std::string screen() const {
        std::string all;
        for (const Seen& s : drawn) all += "[" + s.text + "] ";
        return all;
    }
    bool serverLogged(const std::string& line) {
        return std::any_of(client->chatLog[3].begin(), client->chatLog[3].end(),
                           [&](const ChatLine& l) { return l.text == line; });
    }
};

TEST(GuildPlay, TwoWardensFoundJoinPromoteSetTheMessageAndLeave) {
    StandIn server;
    Warden maelis, aldric;
    ASSERT_TRUE(enterWorld(maelis.client, maelis.player, server.port(), "wanderer", "firstlight", "Maelis"))
        << maelis.client->lastServerText;
    ASSERT_TRUE(enterWorld(aldric.client, aldric.player, server.port())) << aldric.client->lastServerText;

    // Maelis, level 24, opens the guild window from the side panel and founds a guild.
    maelis.player.press(maelis.client->menuButtonHits, menu_actions::Guild);
    ASSERT_TRUE(maelis.player.passUntil([&] { return server.logHas("kind=70 guild sub=0"); }));
    ASSERT_TRUE(maelis.sees("You belong to no guild.")) << maelis.screen();
    ASSERT_TRUE(maelis.press("Found a guild..."));
    maelis.player.type("Lantern Wardens");
    maelis.player.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(maelis.player.passUntil([&] { return maelis.client->guild.inGuild != 0; }));
    EXPECT_TRUE(server.logHas("kind=70 guild sub=1 name=\"Lantern Wardens\""));
    EXPECT_TRUE(server.logHas("guild-founded guild=\"Lantern Wardens\" by=\"Maelis\""));
    EXPECT_TRUE(maelis.sees("Your rank: Leader      Members: 1 (1 in the world)")) << maelis.screen();
    EXPECT_TRUE(maelis.sees("You founded Lantern Wardens.")) << "the notice in the window";

    // She closes the window and invites Aldric with Alt and a right press on him in the world.
    maelis.player.key(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(maelis.client->guildWindow.open, 0);
    const u32 aldricId = aldric.client->ownId;
    ASSERT_TRUE(maelis.player.passUntil([&] { return maelis.client->findCreature(aldricId) != nullptr; }));
    const TilePos where = maelis.client->findCreature(aldricId)->position;
    const SDL_FPoint onAldric = maelis.player.tileCentre(where.x, where.y);
    maelis.player.hold(SDL_KMOD_LALT);
    maelis.player.click(onAldric.x, onAldric.y, SDL_BUTTON_RIGHT);
    maelis.player.hold(SDL_KMOD_NONE);
    ASSERT_EQ(maelis.client->contextMenu.open, 1);
    const std::vector<MenuEntry>& entries = maelis.client->contextMenu.entries;
    const auto invite = std::find_if(entries.begin(), entries.end(),
                                     [](const MenuEntry& e) { return e.label == "Invite to guild"; });
    ASSERT_NE(invite, entries.end()) << "a Leader sees the entry on a Warden of no guild";
    const float k = static_cast<float>(maelis.client->uiScale);
    const SDL_FRect menu = maelis.client->contextMenu.rect;
    maelis.player.click(menu.x + menu.w / 2,
                        menu.y + 3 * k + 18 * k * static_cast<float>(invite - entries.begin()) + 9 * k);
    ASSERT_TRUE(maelis.player.passUntil([&] { return maelis.client->guild.invited.size() == 1; }));
    EXPECT_TRUE(server.logHas("kind=70 guild sub=2 name=\"Aldric\""));
    maelis.player.press(maelis.client->menuButtonHits, menu_actions::Guild);
    ASSERT_TRUE(maelis.player.passUntil([&] { return maelis.client->guildRect.w > 0; }));
    EXPECT_TRUE(maelis.sees("Aldric x")) << "the invited row";
    ASSERT_TRUE(aldric.player.passUntil([&] { return aldric.client->guildCardRect.w > 0; }))
        << "Aldric, level 12 and in no guild, gets the card";
    EXPECT_EQ(aldric.client->guild.invitations, std::vector<std::string>{"Lantern Wardens"});
    EXPECT_TRUE(aldric.serverLogged("Maelis invites you to join Lantern Wardens."));

    // He joins on the card.
    const SDL_FRect card = aldric.client->guildCardRect;
    ASSERT_TRUE(aldric.press("Join", &card)) << aldric.screen();
    ASSERT_TRUE(aldric.player.passUntil([&] { return aldric.client->guild.inGuild != 0; }));
    EXPECT_TRUE(server.logHas("kind=70 guild sub=4 name=\"Lantern Wardens\" join=1"));
    EXPECT_EQ(aldric.client->guildCardRect.w, 0) << "no card once in the guild";
    EXPECT_TRUE(aldric.client->chatTabShown(kGuildTab)) << "the Guild chat tab comes with the guild";
    ASSERT_TRUE(maelis.player.passUntil([&] { return maelis.client->guild.members.size() == 2; }));
    EXPECT_TRUE(maelis.serverLogged("Aldric joined Lantern Wardens."));
    EXPECT_TRUE(maelis.client->guild.invited.empty());

    // She picks him in the member list and promotes him.
    const SDL_FRect list = maelis.client->guildListRect;
    ASSERT_TRUE(maelis.press("Aldric", &list)) << maelis.screen();
    EXPECT_EQ(maelis.client->guildWindow.selected, "Aldric");
    ASSERT_TRUE(maelis.press("Promote"));
    ASSERT_TRUE(maelis.player.passUntil([&] {
        const auto& m = maelis.client->guild.members;
        return std::any_of(m.begin(), m.end(), [](const GuildMember& g) { return g.name == "Aldric" && g.rank == 1; });
    }));
    EXPECT_TRUE(server.logHas("kind=70 guild sub=7 member=\"Aldric\" promote=1"));
    EXPECT_TRUE(maelis.sees("Demote")) << "an Officer is demoted by the same button";
    ASSERT_TRUE(aldric.player.passUntil([&] { return aldric.client->guild.rank == 1; }));

    // She sets the message of the day; it reaches his Guild tab.
    ASSERT_TRUE(maelis.press("Edit"));
    maelis.player.type("Meet at the well at dusk");
    maelis.player.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(aldric.player.passUntil([&] { return !aldric.client->chatLog[kGuildTab].empty(); }));
    EXPECT_EQ(aldric.client->chatLog[kGuildTab].back().text, "Message of the day: Meet at the well at dusk");
    EXPECT_TRUE(server.logHas("kind=70 guild sub=10 text=\"Meet at the well at dusk\""));
    ASSERT_TRUE(maelis.player.passUntil([&] { return maelis.sees("Meet at the well at dusk"); }));

    // Aldric, now an Officer, opens the window from his panel and leaves through the confirm dialog.
    ASSERT_TRUE(aldric.player.passUntil([&] {
        return std::any_of(aldric.client->menuButtonHits.begin(), aldric.client->menuButtonHits.end(),
                           [](const CodeHit& h) { return h.code == menu_actions::Guild; });
    })) << "the Guild button shows for a member below level 20";
    aldric.player.press(aldric.client->menuButtonHits, menu_actions::Guild);
    ASSERT_TRUE(aldric.player.passUntil([&] { return aldric.client->guildRect.w > 0; }));
    EXPECT_TRUE(aldric.sees("Your rank: Officer      Members: 2 (2 in the world)")) << aldric.screen();
    ASSERT_TRUE(aldric.press("Leave..."));
    EXPECT_TRUE(aldric.sees("Leave  (Enter)"));
    ASSERT_TRUE(aldric.press("Leave  (Enter)"));
    ASSERT_TRUE(aldric.player.passUntil([&] { return aldric.client->guild.inGuild == 0; }));
    EXPECT_TRUE(server.logHas("guild-left guild=\"Lantern Wardens\" warden=\"Aldric\""));
    EXPECT_TRUE(aldric.client->chatLog[kGuildTab].empty()) << "the Guild tab empties on leaving";
    EXPECT_FALSE(aldric.client->chatTabShown(kGuildTab));
    EXPECT_TRUE(aldric.sees("You belong to no guild."));
    ASSERT_TRUE(maelis.player.passUntil([&] { return maelis.client->guild.members.size() == 1; }));
    EXPECT_TRUE(maelis.serverLogged("Aldric left the guild."));

    // Maelis, the last member, leaves too: the dialog says the guild goes with her.
    ASSERT_TRUE(maelis.press("Leave..."));
    maelis.drawn.clear();
    maelis.player.pass();
    EXPECT_TRUE(std::any_of(maelis.drawn.begin(), maelis.drawn.end(), [](const Warden::Seen& s) {
        return s.text.rfind("You are its last member: Lantern Wardens", 0) == 0;
    })) << maelis.screen();
    maelis.player.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(maelis.player.passUntil([&] { return maelis.client->guild.inGuild == 0; }));
    EXPECT_TRUE(server.logHas("guild-disbanded guild=\"Lantern Wardens\""));
}

} // namespace
