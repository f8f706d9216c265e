// The guild's server messages: the state applied whole or not at all, the
// message of the day in the Guild tab once per change, the tab emptied on
// leaving, the selection and the put-aside invitations following the lists,
// and the notice's three places.
#include <gtest/gtest.h>

#include "guild_fixture.hpp"

namespace {

// Places in chatLog, chatUnread and chatTab, not slots of private conversations.
constexpr int kServerLog = 3, kGuildTab = 6;

// The fields are name, rank, title, level, order and online. Olek is offline, so guildBody counts
// two of the three as online.
const std::vector<Seat> kThree = {{"Wren", 2, "Founder", 31, 3, 1}, {"Olek", 1, "", 22, 1, 0}, {"Mira", 0, "", 8, 9, 1}};

TEST_F(GuildTest, AWholeStateFillsTheRecordInTheServersOrder) {
    receive(guildBody("Lanterns", "Meet at the well", 2, kThree, {"Corin", "Tam"}, {"Old Guard"}));
    const GuildState& g = client->guild;
    EXPECT_EQ(g.inGuild, 1);
    EXPECT_EQ(g.name, "Lanterns");
    EXPECT_EQ(g.motd, "Meet at the well");
    EXPECT_EQ(g.rank, 2);
    EXPECT_EQ(g.online, 2u);
    ASSERT_EQ(g.members.size(), 3u);
    EXPECT_EQ(g.members[0].name, "Wren");
    EXPECT_EQ(g.members[0].title, "Founder");
    EXPECT_EQ(g.members[0].level, 31u);
    EXPECT_EQ(g.members[0].order, 3);
    EXPECT_EQ(g.members[1].online, 0);
    EXPECT_EQ(g.members[2].order, 9) << "kept as sent; the window shows it as -";
    EXPECT_EQ(g.invited, (std::vector<std::string>{"Corin", "Tam"}));
    EXPECT_EQ(g.invitations, (std::vector<std::string>{"Old Guard"}));

    // Outside a guild the message carries nothing but invitations, so the name and members of the
    // old guild have to be cleared by the client itself.
    receive(noGuildBody({"Ember Hand", "Old Guard"}));
    EXPECT_EQ(client->guild.inGuild, 0);
    EXPECT_TRUE(client->guild.members.empty());
    EXPECT_TRUE(client->guild.name.empty());
    EXPECT_EQ(client->guild.invitations.size(), 2u);
}

TEST_F(GuildTest, AStateCutShortAnywhereChangesNothing) {
    const Body full = guildBody("Lanterns", "Meet at the well", 1, kThree, {"Corin"}, {"Old Guard"});
    // A known state to start from: any part of the cut message that got through would change
    // inGuild or replace this invitation.
    receive(noGuildBody({"Before"}));
    // The loop covers the lengths from one byte up to one short of the whole, so the message
    // breaks off at field borders as well as inside numbers and texts.
    for (std::size_t n = 1; n < full.bytes.size(); ++n) {
        receive(full.cut(n));
        EXPECT_EQ(client->guild.inGuild, 0) << "cut " << n;
        EXPECT_EQ(client->guild.invitations, std::vector<std::string>{"Before"}) << "cut " << n;
    }
    // The message of the day stands near the front, so many of the cut states still held it whole.
    // It may reach the tab only once the entire state has been read.
    EXPECT_TRUE(client->chatLog[kGuildTab].empty());
    // A name whose count runs past the end is not read either.
    Body longName(mmo::ServerKind::GuildState);
    // The name claims 50 bytes, more than the body still holds.
    longName.u8(0).u8(1).u16(50).raw(0x41, 1);
    receive(longName);
    EXPECT_EQ(client->guild.invitations, std::vector<std::string>{"Before"});
}

TEST_F(GuildTest, TheMessageOfTheDayGoesInOncePerChangeAndJoiningDoesNotLightTheTab) {
    const Body state = guildBody("Lanterns", "Meet at the well", 0, kThree);
    receive(state);
    ASSERT_EQ(client->chatLog[kGuildTab].size(), 1u);
    EXPECT_EQ(client->chatLog[kGuildTab][0].text, "Message of the day: Meet at the well");
    // The first state after being outside a guild writes the line but leaves the tab unmarked;
    // later changes do mark it.
    EXPECT_EQ(client->chatUnread[kGuildTab], 0) << "joining";
    receive(state);
    EXPECT_EQ(client->chatLog[kGuildTab].size(), 1u) << "the same state again";
    receive(guildBody("Lanterns", "Bring torches", 0, kThree));
    ASSERT_EQ(client->chatLog[kGuildTab].size(), 2u);
    EXPECT_EQ(client->chatLog[kGuildTab][1].text, "Message of the day: Bring torches");
    EXPECT_EQ(client->chatUnread[kGuildTab], 1) << "a new message of the day lights the tab";
    receive(guildBody("Lanterns", "", 0, kThree));
    EXPECT_EQ(client->chatLog[kGuildTab].size(), 2u) << "an empty one adds nothing";
    // Entering the world again counts the next state as joining.
    receive(guildBody("Lanterns", "Bring torches", 0, kThree));
    // Forgets the guild and empties its tab. The same text is therefore written again as the only
    // line, and unmarked, as on joining.
    client->resetGuild();
    receive(guildBody("Lanterns", "Bring torches", 0, kThree));
    ASSERT_EQ(client->chatLog[kGuildTab].size(), 1u);
    EXPECT_EQ(client->chatUnread[kGuildTab], 0);
}

TEST_F(GuildTest, LeavingEmptiesTheGuildTabAndFallsBackToLocal) {
    receive(guildBody("Lanterns", "Meet at the well", 0, kThree));
    client->addChatLine(kGuildTab, "Olek: hello", 0xFFFFFFFF);
    client->chatTab = kGuildTab;
    // A scroll position in the guild's lines means nothing once they are gone, so it has to return
    // to 0 along with the tab.
    client->chatScroll = 2;
    receive(noGuildBody());
    EXPECT_TRUE(client->chatLog[kGuildTab].empty());
    EXPECT_EQ(client->chatUnread[kGuildTab], 0);
    EXPECT_EQ(client->chatTab, 0);
    EXPECT_EQ(client->chatScroll, 0);
    // Leaving while another tab is read keeps that tab.
    receive(guildBody("Lanterns", "", 0, kThree));
    // Only a player who is reading the emptied tab is moved to Local.
    client->chatTab = 1;
    receive(noGuildBody());
    EXPECT_EQ(client->chatTab, 1);
}

TEST_F(GuildTest, TheSelectionAndPutAsideInvitationsFollowTheServersLists) {
    receive(guildBody("Lanterns", "", 2, kThree));
    client->guildWindow.selected = "Olek";
    receive(guildBody("Lanterns", "", 2, kThree));
    EXPECT_EQ(client->guildWindow.selected, "Olek") << "still a member";
    // The selection is kept as a name, not as a place in the list, so it survives a new list only
    // if a member has exactly that name.
    client->guildWindow.selected = "olek";
    receive(guildBody("Lanterns", "", 2, kThree));
    EXPECT_TRUE(client->guildWindow.selected.empty()) << "names compare exactly";
    client->guildWindow.selected = "Mira";
    receive(guildBody("Lanterns", "", 2, {kThree[0], kThree[1]}));
    EXPECT_TRUE(client->guildWindow.selected.empty()) << "Mira left";

    receive(noGuildBody({"Old Guard", "Ember Hand"}));
    // Put in the opposite order to the server's, so the next check shows that the list is filtered
    // and not rebuilt from the message.
    client->guildLater = {"Ember Hand", "Old Guard"};
    receive(noGuildBody({"Old Guard", "Ember Hand"}));
    EXPECT_EQ(client->guildLater, (std::vector<std::string>{"Ember Hand", "Old Guard"}));
    receive(noGuildBody({"Old Guard"}));
    EXPECT_EQ(client->guildLater, std::vector<std::string>{"Old Guard"}) << "the order of the rest is kept";
    // Ember Hand was dropped from guildLater when its invitation went away, so its return counts
    // as new and it is not put aside again.
    receive(noGuildBody({"Ember Hand", "Old Guard"}));
    EXPECT_EQ(client->guildLater, std::vector<std::string>{"Old Guard"}) << "a new invitation shows again";
}

TEST_F(GuildTest, ANoticeGoesToTheWindowTheServerLogAndWhileClosedTheStatusLine) {
    Body bad(mmo::ServerKind::GuildNotice);
    // The first byte says whether the news is good, which picks the colour in the log; the text
    // follows.
    bad.u8(0).str("Only the leader may promote or demote.");
    client->guildWindow.open = 1;
    receive(bad, 9000);
    EXPECT_EQ(client->guildWindow.notice, "Only the leader may promote or demote.");
    EXPECT_EQ(client->guildWindow.noticeGood, 0);
    // The window shows the notice for 7000 milliseconds: 9000 + 7000 = 16000.
    EXPECT_EQ(client->guildWindow.noticeUntil, 16000u);
    ASSERT_FALSE(client->chatLog[kServerLog].empty());
    EXPECT_EQ(client->chatLog[kServerLog].back().text, "Only the leader may promote or demote.");
    EXPECT_EQ(client->chatLog[kServerLog].back().colour, colourOf(240, 240, 240));
    EXPECT_NE(client->notice.text, "Only the leader may promote or demote.") << "the open window shows it itself";

    Body good(mmo::ServerKind::GuildNotice);
    good.u8(1).str("Olek joined Lanterns.");
    // With the window closed nobody would see its notice, so the text must reach the status line
    // as well. The window's own record is still updated.
    client->guildWindow.open = 0;
    receive(good, 9000);
    EXPECT_EQ(client->chatLog[kServerLog].back().colour, colourOf(150, 230, 150));
    EXPECT_EQ(client->notice.text, "Olek joined Lanterns.");
    EXPECT_EQ(client->guildWindow.noticeGood, 1);

    // Sent at 9500, so had it been accepted the end would have moved to 16500.
    receive(good.cut(3), 9500);
    EXPECT_EQ(client->guildWindow.noticeUntil, 16000u) << "a cut notice is dropped";
}

TEST_F(GuildTest, EnteringTheWorldEmptiesTheTradeHelpAndGuildTabs) {
    receive(guildBody("Lanterns", "Meet at the well", 0, kThree));
    // Tab 1 gets a line too, to show that the reset empties only the tabs it is meant to.
    for (int tab : {1, 4, 5, 6}) client->addChatLine(tab, "a line", 0xFFFFFFFF);
    client->guildLater = {"Old Guard"};
    client->guildWindow.open = 1;
    client->guildWindow.notice = "Olek joined Lanterns.";
    client->chatTab = 5;
    client->resetGuild();
    for (int tab : {4, 5, 6}) {
        EXPECT_TRUE(client->chatLog[tab].empty()) << tab;
        EXPECT_EQ(client->chatUnread[tab], 0) << tab;
    }
    EXPECT_EQ(client->chatLog[1].size(), 1u) << "world chat stays";
    // Tab 5 was being read and has just been emptied, so the view goes back to Local.
    EXPECT_EQ(client->chatTab, 0);
    EXPECT_EQ(client->guild.inGuild, 0);
    EXPECT_TRUE(client->guildLater.empty());
    EXPECT_EQ(client->guildWindow.open, 0);
    EXPECT_TRUE(client->guildWindow.notice.empty());
    // Tab 3 is not among the emptied ones, so a second reset has no reason to move the player away
    // from it.
    client->chatTab = 3;
    client->resetGuild();
    EXPECT_EQ(client->chatTab, 3) << "the Server Log stays current";
}

} // namespace
