// The chat: lines kept per tab, unread marks, the tab row and its presses,
// private conversations, what a typed line sends, and the log's scroll.
#include <SDL3/SDL.h>

#include <string>
#include <vector>

#include "hud_test_fixture.hpp"

namespace {

// Chat fixture whose requests end up as raw bytes in sent. The pixel numbers in the tests below
// follow from chatRect: left 0, top 300, 400 wide, 150 high.
struct Chat : HudTest {
    std::vector<std::vector<mmo::u8>> sent;

    void SetUp() override {
        HudTest::SetUp();
        client->linkAlive = true;
        // The writer is only lent for the call, so its body is copied out.
        client->requestTap = [this](const mmo::Writer& w) { sent.emplace_back(w.body(), w.body() + w.bodySize()); };
        client->chatRect = {0, 300, 400, 150};
    }

    static std::vector<mmo::u8> say(mmo::u8 channel, const std::string& text) {
        // The length takes two bytes, low byte first, with the high one fixed at 0, so this helper
        // suits texts under 256 bytes. say(3, "hello") gives 8, 3, 5, 0 and the five letters.
        std::vector<mmo::u8> body{8, channel, static_cast<mmo::u8>(text.size()), 0};
        body.insert(body.end(), text.begin(), text.end());
        return body;
    }

    static std::vector<mmo::u8> privateMessage(const std::string& to, const std::string& text) {
        // Two strings, each behind its own two-byte length. An empty partner still takes its two
        // zero bytes: with "Oda how are you" the body starts 73, 0, 0, 15, 0.
        std::vector<mmo::u8> body{73, static_cast<mmo::u8>(to.size()), 0};
        body.insert(body.end(), to.begin(), to.end());
        body.push_back(static_cast<mmo::u8>(text.size()));
        body.push_back(0);
        body.insert(body.end(), text.begin(), text.end());
        return body;
    }
};

} // namespace

TEST_F(Chat, ATabKeepsTwoHundredLinesAndMarksUnreadOnlyWhenNotShowing) {
    client->chatTab = 0;
    // One line more than a tab keeps, sent to a tab that is not showing: the oldest is dropped
    // from the front.
    for (int i = 1; i <= 201; ++i) client->addChatLine(1, "line " + std::to_string(i), 0xffffffff);
    ASSERT_EQ(client->chatLog[1].size(), 200u);
    EXPECT_EQ(client->chatLog[1].front().text, "line 2");
    EXPECT_EQ(client->chatLog[1].back().text, "line 201");
    EXPECT_EQ(client->chatLog[1].back().time.size(), 5u); // "%H:%M"
    // The unread mark is a flag, not a count: 201 lines leave it at 1.
    EXPECT_EQ(client->chatUnread[1], 1);
    client->addChatLine(0, "here", 0xffffffff);
    EXPECT_EQ(client->chatUnread[0], 0);
}

TEST_F(Chat, TheTabRowRunsLocalWorldTradeHelpGuildLootServerLogThenPrivate) {
    client->guild.inGuild = 1;
    client->privateNames[9] = "Mira";
    client->drawChat(0);
    // Four pixels a character at scale 1 ('i' two): a fixed tab is 14 + label wide, a private one 26 + label.
    const struct {
        int tab;
        float x, w;
    } cases[] = {{0, 4, 34},    {1, 40, 34},   {4, 76, 34},   {5, 112, 30},
                 {6, 144, 32},  {2, 178, 30},  {3, 210, 54},  {9, 266, 40}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(client->chatTabRects[c.tab].x, c.x) << "tab " << c.tab;
        EXPECT_FLOAT_EQ(client->chatTabRects[c.tab].w, c.w) << "tab " << c.tab;
        EXPECT_FLOAT_EQ(client->chatTabRects[c.tab].y, 303) << "tab " << c.tab;
        EXPECT_FLOAT_EQ(client->chatTabRects[c.tab].h, 16) << "tab " << c.tab;
    }
    // Tabs not shown get width 0: the private slots without a partner.
    for (const int hidden : {7, 8, 10, 11, 12}) EXPECT_EQ(client->chatTabRects[hidden].w, 0) << hidden;
    // Private slots start at tab 7, so the close box of tab 9 has index 2.
    const SDL_FRect close = client->privateCloseRects[2];
    EXPECT_FLOAT_EQ(close.x, 266 + 40 - 14);
    EXPECT_FLOAT_EQ(close.w, 12);
}

TEST_F(Chat, TheGuildTabIsHiddenOutsideAGuildAndAHiddenCurrentTabFallsBackToLocal) {
    // A current tab that is hidden is put right while drawing, so the checks come after drawChat.
    client->chatTab = 6;
    client->drawChat(0);
    EXPECT_EQ(client->chatTabRects[6].w, 0);
    EXPECT_EQ(client->chatTab, 0);
    // Without Guild, Loot starts at 144 and is 30 wide, so x 150 falls on it.
    EXPECT_TRUE(client->chatTabClick(SDL_BUTTON_LEFT, 150, 310)); // Loot moved up into the Guild tab's place
    EXPECT_EQ(client->chatTab, 2);
}

TEST_F(Chat, TabLabelsAreGoldWhenCurrentWarmWhenUnreadAndLavenderForPartners) {
    client->privateNames[7] = "Bo";
    client->chatUnread[1] = 1;
    client->drawChat(0);
    ASSERT_NE(find("Local"), nullptr);
    EXPECT_EQ(find("Local")->colour, Theme::Gold);
    EXPECT_EQ(find("World")->colour, colourOf(255, 150, 110));
    EXPECT_EQ(find("Trade")->colour, colourOf(160, 156, 150));
    EXPECT_EQ(find("Bo")->colour, colourOf(190, 170, 220));
}

TEST_F(Chat, PressesOnTheTabRowSelectAndClose) {
    client->privateNames[8] = "Quill";
    // Gives the conversation a line, so that closing it has something to clear.
    client->chatLog[8].push_back({"hi", 0xffffffff, "", {}});
    client->chatUnread[1] = 1;
    client->chatScroll = 5;
    client->drawChat(0);
    const SDL_FRect world = client->chatTabRects[1];
    // A right press on a fixed tab is not taken and selects nothing; on a private tab, further
    // down, it closes the conversation.
    EXPECT_FALSE(client->chatTabClick(SDL_BUTTON_RIGHT, world.x + 2, world.y + 2));
    EXPECT_EQ(client->chatTab, 0);
    // Selecting a tab also returns the scroll to the newest line and clears the unread mark.
    EXPECT_TRUE(client->chatTabClick(SDL_BUTTON_LEFT, world.x + 2, world.y + 2));
    EXPECT_EQ(client->chatTab, 1);
    EXPECT_EQ(client->chatScroll, 0);
    EXPECT_EQ(client->chatUnread[1], 0);
    EXPECT_FALSE(client->chatTabClick(SDL_BUTTON_LEFT, 399, 440)); // the log is no tab

    const SDL_FRect quill = client->chatTabRects[8];
    EXPECT_TRUE(client->chatTabClick(SDL_BUTTON_LEFT, quill.x + 2, quill.y + 2));
    EXPECT_EQ(client->chatTab, 8);
    EXPECT_TRUE(client->chatTabClick(SDL_BUTTON_RIGHT, quill.x + 2, quill.y + 2)); // a right press closes it
    // Closing the tab being shown falls back to Local.
    EXPECT_EQ(client->chatTab, 0);
    EXPECT_TRUE(client->privateNames[8].empty());
    EXPECT_TRUE(client->chatLog[8].empty());

    // The close above emptied the slot, so it is filled again and redrawn to get a close box to
    // press.
    client->privateNames[8] = "Quill";
    client->drawChat(0);
    const SDL_FRect box = client->privateCloseRects[1];
    EXPECT_TRUE(client->chatTabClick(SDL_BUTTON_LEFT, box.x + 1, box.y + 1));
    EXPECT_TRUE(client->privateNames[8].empty());
}

TEST_F(Chat, APartnerKeepsOneSlotWhateverTheSpelling) {
    EXPECT_EQ(client->findChatTab("Mira", false), -1);
    // An empty name gets no slot even when creation is asked for, since an empty entry is what
    // marks a slot as free.
    EXPECT_EQ(client->findChatTab("", true), -1);
    EXPECT_EQ(client->findChatTab("Mira", true), 7);
    EXPECT_EQ(client->findChatTab("Oda", true), 8);
    // The match ignores case, and even a lookup that may not create stores the newest spelling.
    EXPECT_EQ(client->findChatTab("MIRA", false), 7);
    EXPECT_EQ(client->privateNames[7], "MIRA");
}

TEST_F(Chat, ASeventhPartnerTakesTheLeastActiveSlotThatIsNotBeingRead) {
    for (int i = 0; i < 6; ++i) {
        const int tab = client->findChatTab("p" + std::to_string(i), true);
        ASSERT_EQ(tab, 7 + i);
        client->chatLog[tab].push_back({"old", 0xffffffff, "", {}});
        // privateActive is indexed from 0 while tabs start at 7, so entry i belongs to tab 7 + i.
        client->privateActive[i] = 1000 + static_cast<mmo::u64>(i);
    }
    client->privateActive[3] = 10; // least active...
    client->chatTab = 10;          // ...but being read
    // Entry 1, tab 8, is the least active once tab 10 is ruled out, so it is the one reused.
    client->privateActive[1] = 20;
    EXPECT_EQ(client->findChatTab("seventh", true), 8);
    EXPECT_EQ(client->privateNames[8], "seventh");
    // The old partner's lines must go with the slot, or the newcomer would seem to have written
    // them.
    EXPECT_TRUE(client->chatLog[8].empty());
    EXPECT_EQ(client->privateNames[10], "p3");
}

TEST_F(Chat, OpeningAConversationSelectsItAndGreetsOnce) {
    client->chatScroll = 3;
    client->openPrivateChat("Lark");
    EXPECT_EQ(client->chatTab, 7);
    EXPECT_EQ(client->chatScroll, 0);
    ASSERT_EQ(client->chatLog[7].size(), 1u);
    EXPECT_EQ(client->chatLog[7][0].text, "A private conversation with Lark. Only the two of you see it.");
    EXPECT_EQ(client->chatLog[7][0].colour, 0xff969ca0u);
    // Leaving the tab first shows that the second call selects it again; the other spelling finds
    // the same slot and adds no second greeting.
    client->chatTab = 0;
    client->openPrivateChat("lark");
    EXPECT_EQ(client->chatTab, 7);
    EXPECT_EQ(client->chatLog[7].size(), 1u);
}

TEST_F(Chat, ATypedLineGoesToTheChannelOrPartnerOfItsTab) {
    client->privateNames[9] = "Mira";
    // The tab number is not the channel: Trade 4 sends on 3, Help 5 on 4, Guild 6 on 5, while Loot
    // 2 and Server log 3 fall back to Local's 0. In the "@" line the name stays in the text and
    // the partner field is empty.
    const struct {
        int tab;
        std::string line;
        std::vector<mmo::u8> request;
    } cases[] = {
        {0, "hello", say(0, "hello")},  {1, "hello", say(1, "hello")}, {2, "hello", say(0, "hello")},
        {3, "hello", say(0, "hello")},  {4, "hello", say(3, "hello")}, {5, "hello", say(4, "hello")},
        {6, "hello", say(5, "hello")},  {9, "hello", privateMessage("Mira", "hello")},
        {0, "@ Oda how are you", privateMessage("", "Oda how are you")},
    };
    for (const auto& c : cases) {
        sent.clear();
        client->chatTab = c.tab;
        client->chatLine = c.line;
        client->sendChatLine();
        ASSERT_EQ(sent.size(), 1u) << c.tab << " " << c.line;
        EXPECT_EQ(sent[0], c.request) << c.tab << " " << c.line;
    }
    EXPECT_EQ(client->privatePending, 1);
}

TEST_F(Chat, AnAtSignWithABareNameOnlyOpensTheConversation) {
    client->privatePending = 0;
    // Neither line may take a slot either: Nimble still gets the first one, tab 7, below.
    for (const std::string line : {"@", "@   "}) {
        client->chatLine = line;
        client->sendChatLine();
    }
    EXPECT_TRUE(sent.empty());
    client->chatLine = "@  Nimble";
    client->sendChatLine();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(client->privateNames[7], "Nimble");
    EXPECT_EQ(client->chatTab, 7);
    client->chatLine = "@" + std::string(21, 'n'); // too long for a name: sent as a message
    client->sendChatLine();
    EXPECT_EQ(sent.size(), 1u);
    // An "@" line that is sent, rather than opening a tab, sets privatePending.
    EXPECT_EQ(client->privatePending, 1);
}

TEST_F(Chat, APrivilegedPlayersWhereCommandSwitchesToTheServerLog) {
    client->ownId = 1;
    // The command has to be a whole word at the start of the line, so "/whereabouts" and "hello
    // /where" stay on Local, as does a player without the privilege.
    const struct {
        mmo::u8 privileged;
        std::string line;
        int tab;
    } cases[] = {{1, "/where Mira", 3}, {1, "/gm", 3}, {1, "/help me", 3}, {1, "/whereabouts", 0},
                 {0, "/where Mira", 0}, {1, "hello /where", 0}};
    for (const auto& c : cases) {
        sent.clear();
        client->chatTab = 0;
        // Set again for each case, so that a switch to the Server log can be seen clearing it.
        client->chatUnread[3] = 1;
        client->privileged = c.privileged;
        client->say(c.line);
        EXPECT_EQ(client->chatTab, c.tab) << c.line;
        EXPECT_EQ(client->chatUnread[3], c.tab == 3 ? 0 : 1) << c.line;
        ASSERT_EQ(sent.size(), 1u);
        // The switch is local: the line still goes out unchanged on channel 0.
        EXPECT_EQ(sent[0], say(0, c.line));
    }
    // With no own id, nothing is sent at all.
    client->ownId = 0;
    sent.clear();
    client->say("nobody to say it");
    EXPECT_TRUE(sent.empty());
}

TEST_F(Chat, TheScrollIsClampedAndTheNewestLineSitsAtTheBottom) {
    for (int i = 0; i < 30; ++i) client->addChatLine(0, "l" + std::to_string(i), 0xff00ff00);
    // Log area y 319, h 127: bottom 433, lowest row 417, rows (417 - 321) / 14 + 1 = 7.
    client->chatScroll = 1000;
    client->drawChat(0);
    EXPECT_EQ(client->chatScroll, 23);
    EXPECT_EQ(client->chatLogRect.y, 319);
    ASSERT_NE(find("more below: scroll down"), nullptr);
    // Scrolled by 23, the newest visible line is index 29 - 23 = 6. From 403, l1 lands at 333,
    // while l0 would be at 319, above the 321 limit.
    EXPECT_FLOAT_EQ(find("l6")->y, 403); // one row up for the "more below" line
    EXPECT_EQ(find("l7"), nullptr);
    ASSERT_NE(find("l1"), nullptr);
    EXPECT_EQ(find("l1")->colour, 0xff00ff00u);
    EXPECT_EQ(find("l0"), nullptr); // it would lie above the log

    texts.clear();
    client->chatScroll = 0;
    client->drawChat(0);
    EXPECT_EQ(find("more below: scroll down"), nullptr);
    EXPECT_FLOAT_EQ(find("l29")->y, 417);
    // Seven rows fit, l29 down to l23; l22 would need y 319.
    EXPECT_FLOAT_EQ(find("l23")->y, 417 - 6 * 14);
    EXPECT_EQ(find("l22"), nullptr);
    // time column: 6 + width("00:00") = 26 at scale 1
    EXPECT_FLOAT_EQ(find("l29")->x, 8 + 26);
}

TEST_F(Chat, ALongLineIsWrappedToTheLogAndAgainWhenTheChatIsResized) {
    client->addChatLine(0, std::string(100, 'a'), 0xffffffff);
    // Room beside the time column: 400 - 8 - 10 - 26 = 356 pixels, 89 characters.
    client->drawChat(0);
    EXPECT_NE(find(std::string(89, 'a')), nullptr);
    // The 11 letters left over from 100 - 89 take the bottom row.
    EXPECT_FLOAT_EQ(find(std::string(11, 'a'))->y, 417);

    texts.clear();
    // No line is added between the draws, so the stored text itself must be wrapped anew: 39 + 39
    // + 22 letters.
    client->chatRect.w = 200; // 156 pixels: 39 characters
    client->drawChat(0);
    EXPECT_EQ(find(std::string(89, 'a')), nullptr);
    EXPECT_FLOAT_EQ(find(std::string(22, 'a'))->y, 417);
    // Two rows hold the same 39 letters; the one found is the lower, right above the remainder.
    EXPECT_FLOAT_EQ(find(std::string(39, 'a'))->y, 417 - 14);
}

TEST_F(Chat, TheInputLineShowsThePromptAndScrollsLeftWhenLong) {
    client->privateNames[7] = "Bo";
    client->chatTab = 7;
    client->chatLine = "hi";
    client->drawChat(1500); // odd half second: the cursor shows
    ASSERT_NE(find("To Bo> hi_"), nullptr);
    EXPECT_FLOAT_EQ(find("To Bo> hi_")->y, 435);
    texts.clear();
    // 1000 is an even half second, so the same line comes without the cursor.
    client->drawChat(1000);
    EXPECT_NE(find("To Bo> hi"), nullptr);

    texts.clear();
    client->chatTab = 1;
    // Far longer than the room: 95 - 7 leaves 88 letters, and the prompt stays while the start of
    // the text is cut.
    client->chatLine = std::string(200, 'w');
    client->drawChat(1000);
    // Room: 392 - 10 = 382 pixels, 95 characters; the prompt "World> " takes 7.
    EXPECT_NE(find("World> " + std::string(88, 'w')), nullptr);
}

namespace {
// The press handlers reach the tab row through the social windows' press routine.
TEST_F(Chat, APressOnATabThroughTheSocialPressesSelectsIt) {
    // Presses are matched against the rectangles of the last draw, so one has to come first.
    client->drawChat(0);
    const SDL_FRect world = client->chatTabRects[1];
    EXPECT_TRUE(client->socialClick(SDL_BUTTON_LEFT, world.x + 2, world.y + 2));
    EXPECT_EQ(client->chatTab, 1);
    EXPECT_FALSE(client->socialClick(SDL_BUTTON_LEFT, 399, 440));
}
} // namespace
