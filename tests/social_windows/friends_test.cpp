// The friends and ignore lists as the server sends them, private messages in
// the chat's private tabs, the Friends section with its add field, and the
// presses on its rows.
#include <SDL3/SDL.h>

#include <functional>

#include "client/session/requests.hpp"
#include "client/ui/toolkit.hpp"
#include "tests/social_windows/social_fixture.hpp"

using mmo::RequestKind;
using mmo::ServerKind;

namespace {

// Private lines are told apart by colour: one from the partner, the echo of the player's own, and
// a note from the server.
constexpr Colour kHeard = colourOf(214, 170, 255);
constexpr Colour kOwnLine = colourOf(176, 190, 235);
constexpr Colour kNote = colourOf(200, 200, 206);

Body friendsBody(const std::vector<Friend>& list) {
    Body b(ServerKind::FriendsList);
    // The count goes out as a single byte, so a test list must stay within 255 friends.
    b.u8(list.size());
    for (const Friend& f : list) b.str(f.name).u8(f.online);
    return b;
}

// Kind 0 is a line from the named partner, 1 the echo of a line the player sent to that partner,
// and 2 a note about the name. Other kinds are dropped.
Body privateBody(mmo::u8 kind, const std::string& name, const std::string& text) {
    return Body(ServerKind::PrivateMessage).u8(kind).str(name).str(text);
}

// The rows pressed here are those the last draw recorded in friendRows, so a test has to call
// drawSection before it looks up a row or presses one.
struct Friends : SocialTest {
    // The Friends section's body drawn in a side panel column of 184 x 200 pixels at (600, 100).
    void drawSection(float bottom = 300) {
        drawn.clear();
        // Emptied by hand along with the drawn texts, so that what a test finds comes from this
        // draw alone.
        client->friendRows.clear();
        client->drawFriends({600, 100, 184, 200}, 608, 100, 168, bottom);
    }
    // The add row carries an empty name, so row("") finds it. The pointer leads into friendRows
    // and must not be used after another drawSection; copy the row if it has to last.
    const FriendRow* row(const std::string& name) const {
        for (const FriendRow& r : client->friendRows)
            if (r.name == name) return &r;
        return nullptr;
    }
    // Presses the middle of the row and returns whether the client took the press. False means
    // that it goes on to whatever else is there.
    bool press(const FriendRow& r, mmo::u8 button) {
        return client->socialClick(button, r.rect.x + r.rect.w / 2, r.rect.y + r.rect.h / 2);
    }
};

} // namespace

TEST_F(Friends, TheHeadingCountsWhoIsInTheWorld) {
    // An empty list shows the bare word. Otherwise the heading gives those online over the whole
    // list: Al and Cy out of five make 2/5.
    const struct {
        std::vector<Friend> list;
        const char* heading;
    } cases[] = {
        {{}, "Friends"},
        {{{"Al", 0}}, "Friends  0/1"},
        {{{"Al", 1}, {"Bo", 0}, {"Cy", 1}, {"Di", 0}, {"Ed", 0}}, "Friends  2/5"},
    };
    for (const auto& c : cases) {
        client->friendsList = c.list;
        EXPECT_EQ(client->friendsTitle(), c.heading);
    }
}

// True means that the first friend goes before the second. Equal entries must give false, as a
// sort's comparison has to.
TEST(FriendOrder, OnlineFirstThenNamesInLowerCase) {
    EXPECT_TRUE(friendOrder({"Zed", 1}, {"Abe", 0})) << "in the world first, whatever the names";
    EXPECT_FALSE(friendOrder({"Abe", 0}, {"Zed", 1}));
    EXPECT_TRUE(friendOrder({"anna", 0}, {"Bert", 0})) << "a small a before a capital B";
    // Compared byte by byte, a capital B (66) would come before a small a (97) and this would be
    // true; lower case puts anna first.
    EXPECT_FALSE(friendOrder({"Bert", 1}, {"anna", 1}));
    EXPECT_FALSE(friendOrder({"Anna", 1}, {"anna", 1})) << "equal names keep the server's order";
}

TEST_F(Friends, ListsAreReplacedWholeAndOneThatEndsEarlyIsDropped) {
    dispatch(friendsBody({{"Mira", 1}, {"Olek", 0}}));
    ASSERT_EQ(client->friendsList.size(), 2u);
    EXPECT_EQ(client->friendsList[0].name, "Mira");
    EXPECT_EQ(client->friendsList[1].online, 0);
    const Body whole = friendsBody({{"Quill", 1}});
    // The list held has two names and the cut one has at most one, so a list applied halfway would
    // show up as a changed size.
    for (std::size_t cut = 1; cut < whole.bytes.size() - 1; ++cut) {
        dispatch(whole.cut(cut));
        EXPECT_EQ(client->friendsList.size(), 2u) << "cut by " << cut;
    }
    dispatch(Body(ServerKind::FriendsList).u8(3).str("Quill").u8(1)); // says three, holds one
    EXPECT_EQ(client->friendsList.size(), 2u);
    dispatch(whole);
    ASSERT_EQ(client->friendsList.size(), 1u);
    EXPECT_EQ(client->friendsList[0].name, "Quill");
    // A count of zero is a whole, valid list and empties the old one, unlike a list that ends
    // early.
    dispatch(friendsBody({}));
    EXPECT_TRUE(client->friendsList.empty());

    dispatch(Body(ServerKind::IgnoreList).u8(2).str("Spammer").str("Loud"));
    EXPECT_EQ(client->ignoreList, (std::vector<std::string>{"Spammer", "Loud"}));
    // The first of these promises two names and holds one, and the second loses part of its bytes.
    // Neither may touch the two names already there.
    dispatch(Body(ServerKind::IgnoreList).u8(2).str("Other"));
    dispatch(Body(ServerKind::IgnoreList).u8(1).str("Other").cut(2));
    EXPECT_EQ(client->ignoreList, (std::vector<std::string>{"Spammer", "Loud"}));
    dispatch(Body(ServerKind::IgnoreList).u8(0));
    EXPECT_TRUE(client->ignoreList.empty());
}

TEST_F(Friends, AMessageFromAWardenWithoutATabOpensOneMarkedUnreadWithAQuietClick) {
    dispatch(privateBody(0, "Mira", "hello"), 1234);
    // Private conversations use chat tabs 7 to 12. Names, lines and unread marks are indexed by
    // tab, but privateActive by slot from 0, so slot 0 belongs to tab 7.
    ASSERT_EQ(client->privateNames[7], "Mira");
    ASSERT_EQ(client->chatLog[7].size(), 1u);
    EXPECT_EQ(client->chatLog[7].back().text, "Mira: hello");
    EXPECT_EQ(client->chatLog[7].back().colour, kHeard);
    EXPECT_EQ(client->chatUnread[7], 1);
    EXPECT_EQ(client->chatTab, 0) << "the tab being read stays";
    EXPECT_EQ(client->privateActive[0], 1234u);
    EXPECT_EQ(sounds(), (std::vector<std::pair<int, float>>{{SoundId::Click, 0.6f}}));

    client->chatTab = 7;
    // Marked as read by hand, so that the next check shows whether a message in the current tab
    // sets the mark again.
    client->chatUnread[7] = 0;
    dispatch(privateBody(0, "MIRA", "again"));
    EXPECT_EQ(client->chatLog[7].size(), 2u) << "the same conversation, whatever the case";
    EXPECT_EQ(client->chatUnread[7], 0);
    EXPECT_TRUE(sounds().empty()) << "a message in the tab being read plays nothing";
}

// With all six conversations in use, the slot a seventh partner takes is as
// recent as that partner, however the conversation began: the next stranger
// takes the oldest of the others, not the conversation just begun.
TEST_F(Friends, AReusedConversationSlotIsAsRecentAsItsNewPartner) {
    const struct {
        const char* how;
        std::function<void()> begin; // the seventh conversation, at 7000
    } cases[] = {
        {"opened by the player", [this] { client->networkNow = 7000; client->openPrivateChat("Seventh"); }},
        {"a message received", [this] { dispatch(privateBody(0, "Seventh", "hello"), 7000); }},
        {"the echo of one sent", [this] { dispatch(privateBody(1, "Seventh", "hello"), 7000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The client is shared by the three cases, so all six slots are freed first; otherwise the
        // partners of the case before would still hold them.
        for (int slot = 0; slot < 6; ++slot) client->closePrivateTab(slot);
        client->chatTab = 0;
        // Partner 0 gets tab 7 at time 1000, Partner 1 tab 8 at 2000, and so on up to Partner 5 in
        // tab 12 at 6000. The seventh conversation therefore has to take tab 7.
        for (int i = 0; i < 6; ++i)
            dispatch(privateBody(0, "Partner " + std::to_string(i), "hi"), 1000 + 1000 * static_cast<mmo::u64>(i));
        c.begin();
        ASSERT_EQ(client->privateNames[7], "Seventh") << "the oldest slot is reused";
        // Back to Local, so that the tab being read is the same in each case when the eighth
        // partner writes.
        client->chatTab = 0;
        dispatch(privateBody(0, "Eighth", "hey"), 8000);
        // Had tab 7 kept Partner 0's time of 1000, it would still look oldest and Eighth would
        // push Seventh out. With 7000 in its place, Partner 1's 2000 is the oldest.
        EXPECT_EQ(client->privateNames[7], "Seventh");
        EXPECT_EQ(client->privateNames[8], "Eighth") << "the next oldest gives way";
    }
}

TEST_F(Friends, TheEchoOfALineSentFromLocalSwitchesToItsTab) {
    // A line that starts with @ and a name goes out as a private message, even though Local is the
    // current tab.
    client->chatLine = "@Mira meet me at the pond";
    client->keyDown(SDL_SCANCODE_RETURN, false);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()[0], mmo::kindByte(RequestKind::PrivateMessage));
    // Sending only notes that an echo is awaited. The tab changes when the server's echo arrives,
    // so a line that is refused moves nothing.
    EXPECT_EQ(client->privatePending, 1);
    EXPECT_EQ(client->chatTab, 0);

    dispatch(privateBody(1, "Mira", "meet me at the pond"));
    EXPECT_EQ(client->chatTab, 7);
    EXPECT_EQ(client->privatePending, 0);
    EXPECT_EQ(client->chatUnread[7], 0);
    ASSERT_EQ(client->chatLog[7].size(), 1u);
    EXPECT_EQ(client->chatLog[7].back().text, "Wren: meet me at the pond");
    EXPECT_EQ(client->chatLog[7].back().colour, kOwnLine);
    EXPECT_TRUE(sounds().empty());

    // An echo nobody waits for stays in its tab; without the own creature it reads "You".
    client->chatTab = 0;
    client->creatures.erase(1);
    // privatePending is back at 0 here, which is why this echo opens Olek's tab 8 without making
    // it current.
    dispatch(privateBody(1, "Olek", "hi"));
    EXPECT_EQ(client->chatTab, 0);
    EXPECT_EQ(client->chatLog[8].back().text, "You: hi");
}

TEST_F(Friends, ANoteGoesToItsConversationOrTheTabBeingRead) {
    client->openPrivateChat("Mira");
    client->chatTab = 1;
    // Set by hand, as if a line had been sent and its echo were still to come.
    client->privatePending = 1;
    dispatch(privateBody(2, "mira", "Mira is not in the world."));
    EXPECT_EQ(client->chatLog[7].back().text, "Mira is not in the world.");
    EXPECT_EQ(client->chatLog[7].back().colour, kNote);
    EXPECT_EQ(client->privatePending, 0) << "the line sent will get no echo";
    // No conversation has this name, so the note falls to the tab being read, here tab 1.
    dispatch(privateBody(2, "Nobody", "There is no Warden called Nobody."));
    ASSERT_FALSE(client->chatLog[1].empty());
    EXPECT_EQ(client->chatLog[1].back().text, "There is no Warden called Nobody.");
    EXPECT_TRUE(client->privateNames[8].empty()) << "a note opens no conversation";
}

TEST_F(Friends, PrivateMessagesThatAreBadOrHaveNoPartnerChangeNothing) {
    const Body whole = privateBody(0, "Mira", "hello");
    for (std::size_t cut = 1; cut < whole.bytes.size(); ++cut) dispatch(whole.cut(cut));
    dispatch(privateBody(3, "Mira", "a kind of its own"));
    dispatch(privateBody(0, "", "from nobody"));
    // A stray line could land in the tab being read as well as in a private one, so the whole
    // range of tabs is checked.
    for (int tab = 0; tab < kChatTabCount; ++tab) EXPECT_TRUE(client->chatLog[tab].empty()) << tab;
    EXPECT_TRUE(client->privateNames[7].empty());
    EXPECT_TRUE(sounds().empty());
}

TEST_F(Friends, TheAddFieldTakesLettersDigitsAndSpacesAndSendsTheNameWithoutTrailingSpaces) {
    drawSection();
    // Wrapped with the width that drawSection passes, 168, so the lines break as they do in the
    // drawn hint and can be looked up one by one.
    const auto lines = client->wrapText(
        "Nobody yet. Alt + right-click a Warden and choose \"Add to friends\", or type a name below.", 168, 1);
    ASSERT_GT(lines.size(), 1u);
    for (const std::string& line : lines) {
        ASSERT_NE(find(line), nullptr) << line;
        EXPECT_EQ(find(line)->colour, colourOf(160, 156, 150));
    }
    const FriendRow* add = row("");
    ASSERT_NE(add, nullptr);
    EXPECT_NE(find("+ Add a friend"), nullptr);
    EXPECT_TRUE(press(*add, SDL_BUTTON_LEFT));
    EXPECT_EQ(client->friendFieldFocus, 1);
    EXPECT_EQ(sounds(), (std::vector<std::pair<int, float>>{{SoundId::Click, 1.0f}}));

    client->textInput("Old-Bren 2");
    EXPECT_EQ(client->friendFieldText, "OldBren 2") << "the hyphen stays out";
    EXPECT_TRUE(client->chatLine.empty()) << "the field takes the text";
    // Two spaces go in and Backspace takes one out, which leaves a single trailing space. Spaces
    // are kept while typing and dropped only on sending.
    client->textInput("  ");
    EXPECT_TRUE(client->textFieldKey(SDL_SCANCODE_BACKSPACE));
    EXPECT_EQ(client->friendFieldText, "OldBren 2 ");
    EXPECT_FALSE(client->textFieldKey(SDL_SCANCODE_A)) << "other keys go on";
    // 1500 / 500 = 3 is odd, so the underscore is drawn after the text and its trailing space.
    client->worldNow = 1500; // the cursor's odd half second
    drawSection();
    EXPECT_NE(find("OldBren 2 _"), nullptr);

    sent.clear();
    client->textInput(" ");
    client->keyDown(SDL_SCANCODE_RETURN, false);
    ASSERT_EQ(sent.size(), 1u);
    // The action byte is 1 for adding a name and 2 for removing it. Both trailing spaces are gone
    // from the name sent.
    EXPECT_EQ(sent[0], listRequestBytes(RequestKind::Friends, 1, "OldBren 2"));
    EXPECT_EQ(client->friendFieldFocus, 0);
    EXPECT_TRUE(client->friendFieldText.empty());

    // Twenty characters at most; Escape gives up; an empty field's Backspace goes to the chat line.
    client->friendFieldFocus = 1;
    client->textInput("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(client->friendFieldText, "abcdefghijklmnopqrst");
    EXPECT_TRUE(client->textFieldKey(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(client->friendFieldFocus, 0);
    EXPECT_TRUE(client->friendFieldText.empty());
    client->friendFieldFocus = 1;
    EXPECT_FALSE(client->textFieldKey(SDL_SCANCODE_BACKSPACE));
    client->textInput("   ");
    sent.clear();
    // The keypad's Enter counts as Return. The key is used up even when nothing is sent, so it
    // does not go on to the chat line.
    EXPECT_TRUE(client->textFieldKey(SDL_SCANCODE_KP_ENTER));
    EXPECT_TRUE(sent.empty()) << "only spaces send nothing";
}

TEST_F(Friends, APressOutsideTheRowsClosesTheFieldAndGoesOn) {
    drawSection();
    client->friendFieldFocus = 1;
    client->friendFieldText = "Mi";
    // The point lies left of the column, which starts at 600. The half-typed name is thrown away,
    // and false lets the press reach what lies there.
    EXPECT_FALSE(client->socialClick(SDL_BUTTON_LEFT, 20, 20));
    EXPECT_EQ(client->friendFieldFocus, 0);
    EXPECT_TRUE(client->friendFieldText.empty());
}

TEST_F(Friends, RowsShowWhoIsInTheWorldAndOpenAConversationOrTheirMenu) {
    // The offline friend stands first in the list, so the order of the rows shows that drawing
    // sorts them.
    client->friendsList = {{"bo", 0}, {"Mira", 1}};
    drawSection();
    ASSERT_EQ(client->friendRows.size(), 3u) << "two friends and the add row";
    EXPECT_EQ(client->friendRows[0].name, "Mira") << "in the world first";
    EXPECT_EQ(client->friendRows[1].name, "bo");
    EXPECT_EQ(client->friendRows[0].rect.y + 14, client->friendRows[1].rect.y);
    const DrawnText* mira = find("Mira");
    ASSERT_NE(mira, nullptr);
    EXPECT_EQ(mira->colour, colourOf(240, 240, 240));
    EXPECT_FLOAT_EQ(mira->x, 608 + 11);
    EXPECT_EQ(find("bo")->colour, colourOf(140, 142, 150));

    // An offline friend can be opened too. The press makes the tab and switches to it at once,
    // since there is no echo to wait for.
    EXPECT_TRUE(press(*row("bo"), SDL_BUTTON_LEFT));
    EXPECT_EQ(client->chatTab, 7);
    EXPECT_EQ(client->privateNames[7], "bo");
    EXPECT_EQ(client->chatLog[7].back().text, "A private conversation with bo. Only the two of you see it.");
    EXPECT_EQ(sounds(), (std::vector<std::pair<int, float>>{{SoundId::Click, 1.0f}}));

    EXPECT_TRUE(press(*row("Mira"), SDL_BUTTON_RIGHT));
    ASSERT_EQ(client->contextMenu.open, 1);
    std::vector<std::string> labels;
    for (const MenuEntry& e : client->contextMenu.entries) labels.push_back(e.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Message", "Copy name", "Remove from friends"}));
    sent.clear();
    // Entries are called by their place in the menu, in the order of the labels checked above; a
    // new entry in the menu shifts these indices.
    client->contextMenu.entries[2].action();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], listRequestBytes(RequestKind::Friends, 2, "Mira"));
    client->networkNow = 7000;
    client->contextMenu.entries[1].action();
    EXPECT_EQ(client->notice.text, "Copied Mira.");
    // The notice stays for 3500 milliseconds from the network time at which the name was copied.
    EXPECT_EQ(client->notice.end, 7000u + 3500u);
    client->contextMenu.entries[0].action();
    // bo already holds tab 7, so Mira's conversation takes the next free one.
    EXPECT_EQ(client->privateNames[8], "Mira");
    EXPECT_EQ(client->chatTab, 8);
}

TEST_F(Friends, ARowUnderAnotherFloatingSectionTakesNoPress) {
    client->friendsList = {{"Mira", 1}};
    drawSection();
    // A copy, so that the same row can be pressed again whatever happens to friendRows in between.
    const FriendRow mira = *row("Mira");
    client->floatingPanelRects = {{580, 90, 184, 120}}; // a floating section over the column
    EXPECT_FALSE(press(mira, SDL_BUTTON_RIGHT));
    EXPECT_EQ(client->contextMenu.open, 0);
    // A floating Friends section lies over every other floating section.
    client->floatingPanels[FriendsPanel] = {600, 100};
    // The covering rectangle is still in place. What changes the answer is that the Friends
    // section now has a floating position of its own.
    EXPECT_TRUE(press(mira, SDL_BUTTON_RIGHT));
    EXPECT_EQ(client->contextMenu.open, 1);
}

TEST_F(Friends, TheSectionScrollsWithinItsHeightAndOnlyVisibleRowsArePressed) {
    // Numbers from 10 to 39 have two digits, so order by name is also order by number; with 2 and
    // 10 the names would sort the other way round.
    for (int i = 0; i < 30; ++i) client->friendsList.push_back({"Friend" + std::to_string(10 + i), 0});
    drawSection(200); // 98 pixels of room: seven rows
    EXPECT_FLOAT_EQ(client->friendsBoxRect.h, 98);
    EXPECT_EQ(client->friendRows.size(), 7u);
    EXPECT_EQ(client->friendRows.front().name, "Friend10");

    // The wheel scrolls the list only while the section is shown and the mouse is over its box, so
    // both are set up first.
    client->showFriends = 1;
    client->mouseX = 650;
    client->mouseY = 150;
    client->mouseWheel(-3);
    // A notch is 28 pixels, two rows of 14, and a negative turn goes down: 3 x 28 = 84. That hides
    // six rows, so Friend16 comes to the top.
    EXPECT_FLOAT_EQ(client->friendsScroll, 84);
    drawSection(200);
    EXPECT_EQ(client->friendRows.front().name, "Friend16");
    // This asks for 84 + 2800 pixels, far past the end. The second draw then starts from a scroll
    // already brought back into range.
    client->mouseWheel(-100);
    drawSection(200); // the draw keeps the scroll within the list
    drawSection(200);
    // 30 rows, the add row below them and 3 pixels: 30 x 14 + 1 + 14 + 3 = 438 high, 98 shown.
    EXPECT_FLOAT_EQ(client->friendsScroll, 438 - 98);
    EXPECT_TRUE(client->friendRows.back().name.empty()) << "the add row at the end";
    // The same at the other end: 340 - 2800 is below zero, and drawing brings it back to 0.
    client->mouseWheel(100);
    drawSection(200);
    EXPECT_FLOAT_EQ(client->friendsScroll, 0);

    client->showFriends = 0;
    client->mouseWheel(-1);
    EXPECT_FLOAT_EQ(client->friendsScroll, 0) << "a hidden section does not scroll";
}

TEST_F(Friends, ListRequestsCutTheNameTo20BytesAndEnteringTheWorldEmptiesTheLists) {
    const std::string longName = "Bartholomew Ironfoot the Third";
    // The kind, the action, a two-byte length and the 20 bytes kept make 24. The full name has 30.
    EXPECT_EQ(friendsRequest(true, longName).bodySize(), 1u + 1 + 2 + 20);
    sent.clear();
    // The first argument picks the list, 1 for friends and 0 for ignored names; the second is the
    // action, 1 to add and 2 to remove.
    client->sendListChange(1, 1, longName);
    client->sendListChange(0, 2, longName);
    // Exactly 20 bytes long, so it has to pass uncut.
    client->sendListChange(0, 1, "Twenty letters exact");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], listRequestBytes(RequestKind::Friends, 1, longName.substr(0, 20)));
    EXPECT_EQ(sent[1], listRequestBytes(RequestKind::Ignore, 2, longName.substr(0, 20)));
    EXPECT_EQ(sent[2], listRequestBytes(RequestKind::Ignore, 1, "Twenty letters exact"));

    client->friendsList = {{"Mira", 1}};
    client->ignoreList = {"Loud"};
    client->friendFieldFocus = 1;
    client->friendFieldText = "Ol";
    client->friendsScroll = 40;
    // Lists, half-typed name and scroll belong to the last stay in the world and must not show up
    // in the next one.
    client->resetOnEnteringWorld();
    EXPECT_TRUE(client->friendsList.empty());
    EXPECT_TRUE(client->ignoreList.empty());
    EXPECT_EQ(client->friendFieldFocus, 0);
    EXPECT_TRUE(client->friendFieldText.empty());
    EXPECT_FLOAT_EQ(client->friendsScroll, 0);
}
