// The stand-in's long-texts fault: the longest names and texts a frame holds
// in every window that shows one, and 200 chat lines as long. The real client,
// driven by window events, keeps answering: a key press still closes a window
// and a typed line still reaches the server, a handful of frames later.
#include <gtest/gtest.h>

#include "tests/support/frame_player.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"

TEST(HostileTexts, LongNamesInEveryWindowAndLongChatLinesLeaveTheGameAnswering) {
    StandIn server({"long-texts"});
    HeadlessClient game;
    Player wren(game);
    Client& c = *game;
    ASSERT_TRUE(enterWorld(game, wren, server.port())) << c.lastServerText;
    ASSERT_TRUE(wren.passUntil([&] { return c.chatLog[0].size() == 200; })) << c.chatLog[0].size() << " chat lines";
    ASSERT_FALSE(c.friendsList.empty());
    EXPECT_GT(c.friendsList[0].name.size(), 60000u);
    EXPECT_EQ(c.trade.state, 3);
    EXPECT_GT(c.trade.partnerName.size(), 60000u);
    ASSERT_EQ(c.guild.invitations.size(), 1u);
    EXPECT_GT(c.guild.invitations[0].size(), 60000u);
    EXPECT_TRUE(c.inspectInfo.open);
    EXPECT_GT(c.shop.keeperName.size(), 60000u); // shown until the keeper is found out of reach
    EXPECT_FALSE(c.privateNames[7].empty());
    EXPECT_FALSE(c.bestiary.entries.empty());

    // Every window drawn with its long texts, the chat at its newest line.
    wren.passes(3);
    EXPECT_EQ(c.chatLog[0].back().text.rfind("Crier: Line 199 ", 0), 0u);

    // A key press is answered in the frame it arrives in: Escape cancels the trade.
    game.sent.clear();
    wren.key(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(game.sent.empty());
    EXPECT_EQ(game.sent[0][0], mmo::kindByte(mmo::RequestKind::TradeCancel));
    // A request is answered: a typed line reaches the server.
    wren.type("still here");
    wren.key(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(wren.passUntil([&] { return server.logHas("say channel=0 text=\"still here\""); }, 200));

    // The guild window asked for now comes with long names as well.
    c.guildWindow.open = 1;
    c.sendGuild(0, {}, -1, nullptr);
    ASSERT_TRUE(wren.passUntil([&] { return c.guild.inGuild != 0; }, 200));
    EXPECT_GT(c.guild.name.size(), 15000u);
    wren.passes(3);
    EXPECT_TRUE(c.guildWindow.open);
}
