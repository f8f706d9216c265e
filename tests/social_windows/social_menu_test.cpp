// The social entries of the context menu on another Warden, chosen by the
// lists the server sent last and the player's place in a guild.
#include "tests/social_windows/social_fixture.hpp"

using mmo::RequestKind;

namespace {

// Keeps the entries of the menu built last, so that a test can compare their labels and then run
// one by its label.
struct SocialMenu : SocialTest {
    std::vector<MenuEntry> entries;

    // Builds the menu afresh from the client's present lists and guild state. Entries are not
    // updated later, so a test that changes a list must call this again before choose.
    std::vector<std::string> labels(const std::string& name, const std::string& guildName = "") {
        entries.clear();
        client->socialMenu(name, guildName, [this](const std::string& label, std::function<void()> action) {
            // The action is kept, not run, so building a menu has no effect on the client.
            entries.push_back({label, std::move(action)});
        });
        std::vector<std::string> out;
        for (const MenuEntry& e : entries) out.push_back(e.label);
        return out;
    }
    // Runs the entry with that label; false when the menu has none.
    bool choose(const std::string& label) {
        for (const MenuEntry& e : entries)
            if (e.label == label) {
                // The first entry with the label runs and the search ends there.
                e.action();
                return true;
            }
        return false;
    }
};

using Labels = std::vector<std::string>;

} // namespace

TEST_F(SocialMenu, EntriesFollowTheListsWhateverTheCapitalisation) {
    EXPECT_EQ(labels("Mira"), (Labels{"Message", "Add to friends", "Report", "Ignore"}));
    // Neither list spells the name as the menu does, yet both entries switch to their opposite.
    client->friendsList = {{"MIRA", 0}};
    client->ignoreList = {"mira"};
    EXPECT_EQ(labels("Mira"), (Labels{"Message", "Remove from friends", "Report", "Stop ignoring"}));
    // The start of a listed name is not a match; the whole name has to agree.
    EXPECT_EQ(labels("Mir"), (Labels{"Message", "Add to friends", "Report", "Ignore"}));
}

// Inviting needs a guild of one's own, rank 1 or higher, and a target without a guild. Whole label
// lists are compared, so the place of the entry between the friends and report entries is checked
// too.
TEST_F(SocialMenu, OnlyOfficersAndLeadersInviteAndOnlyWardensWithoutAGuild) {
    const struct {
        mmo::u8 inGuild, rank;
        const char* theirGuild;
        bool invites;
    } cases[] = {
        {0, 2, "", false},        // no guild of one's own
        {1, 0, "", false},        // an ordinary member
        {1, 1, "", true},         // an officer
        {1, 2, "", true},         // the leader
        {1, 2, "Lamplighters", false}, // they belong to a guild already
    };
    for (const auto& c : cases) {
        client->guild.inGuild = c.inGuild;
        client->guild.rank = c.rank;
        const Labels got = labels("Mira", c.theirGuild);
        const Labels with{"Message", "Add to friends", "Invite to guild", "Report", "Ignore"};
        EXPECT_EQ(got == with, c.invites) << int(c.inGuild) << " " << int(c.rank) << " " << c.theirGuild;
    }
}

// Friends and ignore requests carry at most 20 bytes of the name, here "Bartholomew Ironfoot",
// while the invitation carries all 30.
TEST_F(SocialMenu, EachEntrySendsItsRequestAndLongNamesAreCutButForTheInvitation) {
    const std::string name = "Bartholomew Ironfoot the Third"; // 30 bytes
    const std::string cut = name.substr(0, 20);
    client->guild.inGuild = 1;
    client->guild.rank = 1;
    labels(name);
    sent.clear();
    ASSERT_TRUE(choose("Add to friends"));
    ASSERT_TRUE(choose("Ignore"));
    ASSERT_TRUE(choose("Invite to guild"));
    // The lists hold the full name, because the menu looks for the name before it is cut.
    client->friendsList = {{name, 1}};
    client->ignoreList = {name};
    // Built again so that the entries for removing appear in place of those for adding.
    labels(name);
    ASSERT_TRUE(choose("Remove from friends"));
    ASSERT_TRUE(choose("Stop ignoring"));

    // Sub-kind 2, then the length 30 in two bytes with the low one first.
    std::vector<mmo::u8> invite{mmo::kindByte(RequestKind::Guild), 2, 30, 0};
    invite.insert(invite.end(), name.begin(), name.end());
    // Stops the test here if a request is missing, since the lines below index all five.
    ASSERT_EQ(sent.size(), 5u);
    // Operation 1 adds and 2 removes, in both lists.
    EXPECT_EQ(sent[0], listRequestBytes(RequestKind::Friends, 1, cut));
    EXPECT_EQ(sent[1], listRequestBytes(RequestKind::Ignore, 1, cut));
    EXPECT_EQ(sent[2], invite) << "the guild takes the whole name";
    EXPECT_EQ(sent[3], listRequestBytes(RequestKind::Friends, 2, cut));
    EXPECT_EQ(sent[4], listRequestBytes(RequestKind::Ignore, 2, cut));
    EXPECT_TRUE(sounds().empty()) << "no entry plays a sound of its own";
}

// Both entries only prepare something for the player to finish, which is why no request has gone
// out by the end.
TEST_F(SocialMenu, MessageOpensTheConversationAndReportPreparesTheChatLine) {
    labels("Mira");
    ASSERT_TRUE(choose("Message"));
    EXPECT_EQ(client->chatTab, 7);
    // The tab's number is also the index of the name it talks to.
    EXPECT_EQ(client->privateNames[7], "Mira");

    // Report replaces a line already begun; it does not add to it.
    client->chatLine = "half a sentence";
    // The notice runs for 3500 from this clock, so it ends at 12500.
    client->networkNow = 9000;
    ASSERT_TRUE(choose("Report"));
    EXPECT_EQ(client->chatLine, "!report Mira: ");
    EXPECT_EQ(client->notice.text, "Type what happened and press Enter. It goes to the gamemasters only.");
    EXPECT_EQ(client->notice.colour, colourOf(240, 240, 240));
    EXPECT_EQ(client->notice.end, 9000u + 3500u);
    EXPECT_TRUE(sent.empty());
}
