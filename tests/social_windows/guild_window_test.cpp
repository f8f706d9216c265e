// The guild window, the invitation card and the confirm dialog on a headless
// client: what each rank may press, the text field and its commit, the member
// list's order and scroll, the card's invitations and Later, and the dialog
// that blocks the window under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "guild_fixture.hpp"

namespace {

// Builds n seats, with Wren as leader first and the rest plain members. Numbering starts at 101,
// so for the sizes used here each number has three digits and text order matches numeric order:
// manyMembers(30) ends with "Member 129".
std::vector<Seat> manyMembers(int n) {
    std::vector<Seat> seats{{"Wren", 2}};
    for (int i = 1; i < n; ++i) seats.push_back({"Member " + std::to_string(100 + i), 0});
    return seats;
}

// The field and the dialog are left half used on purpose before opening, so the checks below prove
// that opening clears them rather than that they started out clear.
TEST_F(GuildTest, OpeningAsksForTheStateAndClosingSendsNothing) {
    client->guildWindow.fieldMode = MotdField;
    client->guildWindow.pending = PendingLeave;
    client->guildWindow.fieldText = "half typed";
    open();
    ASSERT_EQ(guildSent().size(), 1u);
    // Sub-kind 0 carries no payload, so the whole request is the kind byte and a zero.
    EXPECT_EQ(guildSent()[0], (std::vector<mmo::u8>{mmo::kindByte(mmo::RequestKind::Guild), 0}));
    EXPECT_EQ(client->guildWindow.fieldMode, NoGuildField);
    EXPECT_EQ(client->guildWindow.pending, NothingPending);
    EXPECT_TRUE(client->guildWindow.fieldText.empty());
    EXPECT_TRUE(has("You belong to no guild."));
    EXPECT_GT(client->guildWindow.rect.w, 0);
    client->toggleGuildWindow();
    frame();
    // The count is still the one request from opening, which is how closing is shown to send
    // nothing.
    EXPECT_EQ(guildSent().size(), 1u);
    EXPECT_FALSE(has("You belong to no guild."));
    EXPECT_EQ(client->guildWindow.rect.w, 0) << "a closed window leaves an empty rectangle";
}

// Compares whole request bodies byte by byte. A text goes out as a two-byte length, low byte
// first, and then its characters: "Olek" becomes 4, 0, 'O', 'l', 'e', 'k'. The literal 70 pins the
// Guild kind byte, so renumbering that kind fails here.
TEST_F(GuildTest, SendGuildWritesEachSubKindsFields) {
    const std::string title = "Torchbearer";
    const struct {
        mmo::u8 sub;
        std::string text;
        // A value of -1 leaves the trailing byte out, while 0 is a real value and is written, as
        // the case for sub-kind 7 shows.
        mmo::i32 byte;
        // Null means no second text. When there is one, it follows the first with a length of its
        // own.
        const std::string* text2;
        // Sub-kinds 0 and 5 drop the text they are given, but 10 writes an empty text as the
        // length 0, 0, so the server can tell an emptied message from a missing one.
        std::vector<mmo::u8> body;
    } cases[] = {
        {0, "ignored", -1, nullptr, {70, 0}},
        {5, "ignored", -1, nullptr, {70, 5}},
        {2, "Olek", -1, nullptr, {70, 2, 4, 0, 'O', 'l', 'e', 'k'}},
        {4, "Ash", 1, nullptr, {70, 4, 3, 0, 'A', 's', 'h', 1}},
        {7, "Ash", 0, nullptr, {70, 7, 3, 0, 'A', 's', 'h', 0}},
        {10, "", -1, nullptr, {70, 10, 0, 0}},
        {11, "Ash", -1, &title, {70, 11, 3, 0, 'A', 's', 'h', 11, 0, 'T', 'o', 'r', 'c', 'h', 'b', 'e', 'a', 'r', 'e', 'r'}},
    };
    for (const auto& c : cases) {
        sent.clear();
        client->sendGuild(c.sub, c.text, c.byte, c.text2);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], c.body) << int(c.sub);
    }
}

// Walks one client through both sides of the level limit, then through the three ways out of the
// name field: Return, Cancel and, with the field already closed, Escape on the window itself.
TEST_F(GuildTest, FoundingNeedsLevelTwentyAndTakesTheNameFromTheField) {
    client->stats.level = 19;
    open();
    EXPECT_TRUE(has("You are level 19."));
    EXPECT_TRUE(has("Found a guild..."));
    // pressText succeeds even on a disabled button, because the label is still drawn. Whether the
    // button acted has to be read from the state afterwards.
    ASSERT_TRUE(pressText("Found a guild..."));
    EXPECT_EQ(client->guildWindow.fieldMode, NoGuildField) << "disabled below level 20";
    EXPECT_TRUE(hasStarting("A Warden of level 20 or more may found a guild. The fee is 2g,"));

    client->stats.level = 20;
    frame();
    EXPECT_FALSE(hasStarting("You are level"));
    ASSERT_TRUE(pressText("Found a guild..."));
    EXPECT_EQ(client->guildWindow.fieldMode, GuildNameField);
    client->textInput("  Lanterns of the Deep Wood"); // 27 characters: the 25th on are dropped
    // The two leading spaces count towards the 24 characters, so the cut falls after the "W".
    // Trimming happens at commit, not while typing.
    EXPECT_EQ(client->guildWindow.fieldText, "  Lanterns of the Deep W");
    // Removes the "W" and leaves a space at the end, so the commit below has spaces to trim on
    // both sides.
    key(SDL_SCANCODE_BACKSPACE);
    frame();
    EXPECT_TRUE(has("Name"));
    EXPECT_TRUE(has("OK"));
    sent.clear();
    key(SDL_SCANCODE_RETURN);
    GuildRequest r = lastGuild();
    EXPECT_EQ(r.sub, 1);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0], "Lanterns of the Deep") << "spaces trimmed at both ends";
    EXPECT_EQ(client->guildWindow.fieldMode, NoGuildField);

    // Cancel and Escape close the field and send nothing.
    frame();
    ASSERT_TRUE(pressText("Found a guild..."));
    client->textInput("Ash");
    frame();
    // Drops what was sent so far, so that the emptiness check after Cancel sees that press alone.
    sent.clear();
    ASSERT_TRUE(pressText("Cancel"));
    EXPECT_EQ(client->guildWindow.fieldMode, NoGuildField);
    EXPECT_TRUE(client->guildWindow.fieldText.empty());
    EXPECT_TRUE(guildSent().empty());
    // Escape with no field open closes the window.
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->guildWindow.open, 0);
}

// With more than one invitation each row has its own Join and Decline, so the test presses by
// position to be sure which row answers.
TEST_F(GuildTest, HeldInvitationsAreAnsweredFromTheWindow) {
    receive(noGuildBody({"Old Guard", "Ember Hand", "Tide", "Fourth"}));
    open();
    EXPECT_FALSE(has("You belong to no guild."));
    EXPECT_TRUE(has("Old Guard has invited you."));
    EXPECT_TRUE(has("Tide has invited you."));
    EXPECT_FALSE(has("Fourth has invited you.")) << "three at most";
    // The row's text is the anchor for the button presses below. Rows are 22 apart, which the
    // check after it confirms.
    const DrawnText* second = find("Ember Hand has invited you.");
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->y - find("Old Guard has invited you.")->y, 22);
    EXPECT_EQ(client->guildWindow.cardRect.w, 0) << "the window lists them, so no card";
    // The Join of the second row.
    sent.clear();
    const SDL_FRect& w = client->guildWindow.rect;
    // The content starts 12 in from the window's left edge and is 446 wide. Join begins 144 before
    // its right end, and 10 more lands inside it: w.x + 324. The button's top is 5 above the text,
    // so 9 below that is inside as well.
    press(w.x + 12 + 446 - 144 + 10, second->y - 5 + 9);
    GuildRequest r = lastGuild();
    EXPECT_EQ(r.sub, 4);
    EXPECT_EQ(r.texts, std::vector<std::string>{"Ember Hand"});
    EXPECT_EQ(r.bytes, std::vector<mmo::u8>{1});
    // Decline begins 70 before the right end, so the press lands at w.x + 398. The row is still
    // there after Join, because the invitations come from the server's last state and no new one
    // has arrived.
    press(w.x + 12 + 446 - 70 + 10, second->y - 5 + 9);
    r = lastGuild();
    EXPECT_EQ(r.texts, std::vector<std::string>{"Ember Hand"});
    // Both answers share sub-kind 4 and differ in this byte alone: 1 accepts and 0 declines.
    EXPECT_EQ(r.bytes, std::vector<mmo::u8>{0});
}

// Runs each rank against different selected members on one client and judges every button by its
// effect: a request, a waiting dialog, an open field or a closed window. Presses are not asserted,
// since a disabled button is a valid outcome.
TEST_F(GuildTest, ARanksButtonsFollowWhatTheServerAllows) {
    // Tam is the offline member: the last value of a seat is its online flag, and the three before
    // it are title, level and order.
    const std::vector<Seat> seats = {{"Wren", 2}, {"Olek", 1}, {"Mira", 0}, {"Tam", 0, "", 5, 1, 0}};
    struct Case {
        mmo::u8 ownRank;
        std::string selected;
        // One button serves both ways. It reads "Demote" when the selected member is an Officer
        // and "Promote" otherwise, also with nobody selected.
        std::string firstLabel;
        // Whether each button should act. A leader who selects himself may still set his own
        // title, but may not promote, hand over to, remove or message himself.
        bool promote, title, handOver, remove, message;
    };
    const Case cases[] = {
        {2, "Olek", "Demote", true, true, true, true, true},
        {2, "Mira", "Promote", true, true, true, true, true},
        {2, "Wren", "Promote", false, true, false, false, false},
        {2, "Tam", "Promote", true, true, true, true, false}, // offline: no message
        {1, "Mira", "Promote", false, false, false, true, true},
        {1, "Olek", "Demote", false, false, false, false, true}, // an Officer may not remove an Officer
        {0, "Mira", "Promote", false, false, false, false, true},
        {2, "", "Promote", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        std::vector<Seat> mine = seats;
        // The player's own seat must carry the same rank as the guild body, so that the list and
        // the rights agree.
        mine[0].rank = c.ownRank;
        mine[1].name = "Olek";
        receive(guildBody("Lanterns", "", c.ownRank, mine));
        // The window state is set by hand because the cases share a client, and a dialog, a field
        // or a closed window left by one would spoil the next.
        client->guildWindow.open = 1;
        client->guildWindow.selected = c.selected;
        client->guildWindow.pending = NothingPending;
        client->guildWindow.fieldMode = NoGuildField;
        frame();
        const std::string what = "rank " + std::to_string(c.ownRank) + " on " + c.selected;
        EXPECT_TRUE(has(c.firstLabel)) << what;
        EXPECT_EQ(has("Choose a member."), c.selected.empty()) << what;
        sent.clear();
        pressText(c.firstLabel);
        EXPECT_EQ(!guildSent().empty(), c.promote) << what;
        if (c.promote) {
            EXPECT_EQ(lastGuild().sub, 7);
            EXPECT_EQ(lastGuild().texts, std::vector<std::string>{c.selected});
            // The byte gives the direction: 1 promotes and 0 demotes.
            EXPECT_EQ(lastGuild().bytes, std::vector<mmo::u8>{static_cast<mmo::u8>(c.firstLabel == "Promote")});
        }
        pressText("Make leader...");
        EXPECT_EQ(client->guildWindow.pending == PendingHandOver, c.handOver) << what;
        // A waiting dialog blocks the buttons under it, so it has to be cleared and a new frame
        // drawn before the next button can be tried.
        client->guildWindow.pending = NothingPending;
        frame();
        pressText("Remove...");
        EXPECT_EQ(client->guildWindow.pending == PendingRemove, c.remove) << what;
        client->guildWindow.pending = NothingPending;
        frame();
        pressText("Rank title");
        EXPECT_EQ(client->guildWindow.fieldMode == TitleField, c.title) << what;
        // The title field is closed again so that Message is tried on the plain window.
        client->guildWindow.fieldMode = NoGuildField;
        frame();
        pressText("Message");
        // Message leaves the guild window and moves to a chat tab named after the member, so a
        // closed window is the sign that it worked.
        EXPECT_EQ(client->guildWindow.open == 0, c.message) << what;
        if (c.message) {
            EXPECT_EQ(client->chatTabName(client->chatTab), c.selected);
        }
    }
}

// The same place in the window offers leaving or disbanding, depending on the player's rank and
// the number of members. Three bodies are received in turn while the window stays open.
TEST_F(GuildTest, TheLeaderAloneLeavesAndWithMembersDisbands) {
    classic();
    receive(guildBody("Lanterns", "", 2, {{"Wren", 2}}));
    open();
    EXPECT_TRUE(has("Leave..."));
    EXPECT_FALSE(has("Disband..."));
    ASSERT_TRUE(pressText("Leave..."));
    frame();
    EXPECT_TRUE(has("Leave the guild?"));
    EXPECT_TRUE(hasStarting("You are its last member: Lanterns will be")) << "wrapped to the dialog";
    EXPECT_TRUE(has("Leave  (Enter)"));
    sent.clear();
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(lastGuild().sub, 5);
    // Leaving names neither guild nor member, so the request ends after the sub-kind.
    EXPECT_EQ(guildSent()[0], (std::vector<mmo::u8>{70, 5}));
    EXPECT_EQ(client->guildWindow.pending, NothingPending);

    // A second member is enough to turn Leave into Disband for the leader.
    receive(guildBody("Lanterns", "", 2, {{"Wren", 2}, {"Olek", 0}}));
    frame();
    EXPECT_FALSE(has("Leave..."));
    ASSERT_TRUE(pressText("Disband..."));
    frame();
    EXPECT_TRUE(has("Disband the guild?"));
    sent.clear();
    ASSERT_TRUE(pressText("Disband  (Enter)"));
    EXPECT_EQ(lastGuild().sub, 9);
    // Disbanding sends the guild's name along, unlike leaving.
    EXPECT_EQ(lastGuild().texts, std::vector<std::string>{"Lanterns"});

    // A Member leaves with the other text.
    receive(guildBody("Lanterns", "", 0, {{"Wren", 0}, {"Olek", 2}}));
    frame();
    ASSERT_TRUE(pressText("Leave..."));
    frame();
    EXPECT_TRUE(hasStarting("You will need a new invitation to come back to"));
}

// Follows one dialog through the things it must block and the ways out of it: Escape, its confirm
// button, its Back button and the window's close box.
TEST_F(GuildTest, TheConfirmDialogBlocksTheWindowButNotItsCloseBox) {
    classic();
    receive(guildBody("Lanterns", "Meet at the well", 2, {{"Wren", 2}, {"Olek", 0}, {"Mira", 0}}, {"Corin"}));
    open();
    // Searched inside the list's rectangle, because a member's name can also be drawn elsewhere in
    // the window, as in the dialog's own text.
    const DrawnText* olek = findIn(client->guildWindow.listRect, "Olek");
    ASSERT_NE(olek, nullptr);
    press(olek->x + 5, olek->y + 3);
    EXPECT_EQ(client->guildWindow.selected, "Olek");
    frame();
    ASSERT_TRUE(pressText("Remove..."));
    // The dialog's texts and buttons are found through what was last drawn, so a frame has to pass
    // between opening it and looking at it.
    frame();
    EXPECT_TRUE(has("Remove Olek?"));
    EXPECT_TRUE(has("Olek will no longer be a member of Lanterns."));
    sent.clear();
    // Rows, buttons, invited names and typing do nothing under the dialog.
    const DrawnText* mira = findIn(client->guildWindow.listRect, "Mira");
    ASSERT_NE(mira, nullptr);
    press(mira->x + 5, mira->y + 3);
    EXPECT_EQ(client->guildWindow.selected, "Olek");
    // The results of these three presses are ignored on purpose. What counts is that no request
    // goes out and the dialog still waits.
    pressText("Promote");
    pressText("Corin x");
    pressText("Edit");
    // Characters and keys reach the client by separate calls, so both are tried. Without the
    // dialog, typing could end up in the chat line checked below.
    client->textInput("abc");
    key(SDL_SCANCODE_A);
    EXPECT_TRUE(guildSent().empty());
    EXPECT_EQ(client->guildWindow.pending, PendingRemove);
    EXPECT_TRUE(client->chatLine.empty()) << "typing is swallowed";
    // A press outside every window is used up too.
    press(5, 5);
    EXPECT_EQ(client->guildWindow.pending, PendingRemove);
    // Escape steps back; the dialog again, then its confirm button.
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->guildWindow.pending, NothingPending);
    // One Escape undoes one layer: the dialog goes and the window stays.
    EXPECT_EQ(client->guildWindow.open, 1);
    frame();
    ASSERT_TRUE(pressText("Remove..."));
    frame();
    ASSERT_TRUE(pressText("Remove  (Enter)"));
    EXPECT_EQ(lastGuild().sub, 6);
    // The name comes from the selection, which the blocked press on Mira's row left at Olek.
    EXPECT_EQ(lastGuild().texts, std::vector<std::string>{"Olek"});
    // Back with the button; then the close box works over a waiting dialog.
    frame();
    ASSERT_TRUE(pressText("Make leader..."));
    frame();
    EXPECT_TRUE(hasStarting("Olek will lead Lanterns, and you will be an"));
    ASSERT_TRUE(pressText("Back  (Esc)"));
    EXPECT_EQ(client->guildWindow.pending, NothingPending);
    frame();
    ASSERT_TRUE(pressText("Make leader..."));
    frame();
    const SDL_FRect& w = client->guildWindow.rect;
    // The close box starts at 448, 6 within the window, and adding 7 both ways lands inside it. It
    // is the one control of the window that must keep working under a dialog.
    press(w.x + 448 + 7, w.y + 6 + 7);
    EXPECT_EQ(client->guildWindow.open, 0);
}

// Calls the confirm step directly with a selection that is not in the member list, a state the
// buttons would not offer.
TEST_F(GuildTest, RemoveAndHandOverWithoutASelectedMemberSendNothing) {
    receive(guildBody("Lanterns", "", 2, {{"Wren", 2}, {"Olek", 0}}));
    // Set directly, because open() sends a request for the state and would break the check at the
    // end that nothing was sent.
    client->guildWindow.open = 1;
    for (mmo::i32 pending : {PendingRemove, PendingHandOver}) {
        client->guildWindow.pending = pending;
        client->guildWindow.selected = "Gone";
        client->guildConfirm();
        // The dialog closes even though there is nobody to act on, so it can't stay up and block
        // the window.
        EXPECT_EQ(client->guildWindow.pending, NothingPending);
    }
    EXPECT_TRUE(guildSent().empty());
}

// One text field serves several purposes, and its mode decides what a commit sends and whether an
// empty text counts.
TEST_F(GuildTest, TheFieldCommitsByModeAndTrimsSpaces) {
    receive(guildBody("Lanterns", "Old words", 2, {{"Wren", 2}, {"Olek", 0}}));
    open();
    // The message of the day opens with its text; only spaces send an empty one.
    ASSERT_TRUE(pressText("Edit"));
    EXPECT_EQ(client->guildWindow.fieldText, "Old words");
    // Replaces the old words directly instead of pressing Backspace for each of them.
    client->guildWindow.fieldText = "   ";
    frame();
    EXPECT_TRUE(has("Message"));
    sent.clear();
    ASSERT_TRUE(pressText("OK"));
    EXPECT_EQ(lastGuild().sub, 10);
    // One empty text, not an empty list: the request is sent, and it clears the message.
    EXPECT_EQ(lastGuild().texts, std::vector<std::string>{""});
    // Only spaces as an invitee send nothing.
    frame();
    ASSERT_TRUE(pressText("Invite..."));
    client->textInput("   ");
    sent.clear();
    // An empty name can't be invited, so the same three spaces that cleared the message are
    // dropped here.
    key(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(guildSent().empty());
    frame();
    ASSERT_TRUE(pressText("Invite..."));
    client->textInput(" Corin ");
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(lastGuild().sub, 2);
    EXPECT_EQ(lastGuild().texts, std::vector<std::string>{"Corin"});
    // A rank title for the selected member, labelled with the name.
    client->guildWindow.selected = "Olek";
    frame();
    ASSERT_TRUE(pressText("Rank title"));
    client->textInput("Torchbearer");
    frame();
    EXPECT_TRUE(has("Title for Olek"));
    // The keypad's Enter commits just as Return does.
    key(SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(lastGuild().sub, 11);
    // The member comes first and the title second, as sub-kind 11 expects.
    EXPECT_EQ(lastGuild().texts, (std::vector<std::string>{"Olek", "Torchbearer"}));
    // Backspace is used on an empty field; other keys are not.
    frame();
    ASSERT_TRUE(pressText("Invite..."));
    // The return value says whether the field used the key. A used Backspace goes no further even
    // when there is nothing left to delete.
    EXPECT_TRUE(client->textFieldKey(SDL_SCANCODE_BACKSPACE));
    EXPECT_FALSE(client->textFieldKey(SDL_SCANCODE_LEFT));
    EXPECT_TRUE(client->textFieldKey(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(client->guildWindow.fieldMode, NoGuildField);
    EXPECT_EQ(client->guildWindow.open, 1) << "Escape closed the field, not the window";
}

// Checks the order of a small list first, then the scroll limits with longer ones. The rows are 14
// high, and the scroll is kept between 0 and the last row.
TEST_F(GuildTest, TheMemberListSortsScrollsAndStaysWithinItsRows) {
    // The seats are given out of order, with two offline members and two orders, 0 and 7, outside
    // the valid range.
    std::vector<Seat> seats = {{"bran", 0, "", 3, 0, 0},    {"Ash", 0, "", 4, 2, 1},      {"Wren", 2, "Founder", 9, 1, 1},
                               {"Cole", 1, "", 7, 4, 1}, {"Dara", 1, "", 7, 7, 0}};
    receive(guildBody("Lanterns", "", 2, seats));
    open();
    const SDL_FRect box = client->guildWindow.listRect;
    // Online members come first and higher ranks lead within each half. So Dara, an Officer but
    // offline, stands below Ash, an ordinary member who is online.
    const std::vector<std::string> order = {"Wren", "Cole", "Ash", "Dara", "bran"};
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Both names must be found before their positions are read, since findIn gives null for a
        // name that isn't drawn in the box.
        ASSERT_TRUE(findIn(box, order[i]) && findIn(box, order[i - 1])) << order[i];
        EXPECT_FLOAT_EQ(findIn(box, order[i])->y - findIn(box, order[i - 1])->y, 14) << order[i];
    }
    EXPECT_TRUE(has("Founder")) << "a title stands for the rank";
    EXPECT_EQ(find("Founder")->colour, colourOf(255, 220, 120));
    EXPECT_EQ(findIn(box, "Wren")->colour, colourOf(255, 220, 120)) << "the own name when online";
    EXPECT_EQ(findIn(box, "Dara")->colour, colourOf(140, 142, 150)) << "offline";
    EXPECT_TRUE(has("-")) << "an order outside 1 to 4";
    EXPECT_TRUE(has("Zarvospeaker"));

    receive(guildBody("Lanterns", "", 2, manyMembers(30)));
    frame();
    const SDL_FRect list = client->guildWindow.listRect;
    // The wheel acts on what lies under the pointer, so the pointer goes over the list first.
    client->mouseMove(list.x + 30, list.y + 30);
    // Far more than the list can scroll, so the result shows the limit and not the step.
    client->mouseWheel(-100);
    frame();
    // Thirty rows of 14 and 4 of padding make 424. The box shows 110 of that, which leaves 314 to
    // scroll.
    const float most = 30 * 14 + 4 - 110;
    EXPECT_FLOAT_EQ(client->guildWindow.scroll, most) << "never past the last row";
    EXPECT_TRUE(findIn(list, "Member 129"));
    EXPECT_FALSE(findIn(list, "Wren")) << "scrolled out of the box";
    receive(guildBody("Lanterns", "", 2, manyMembers(12)));
    frame();
    // The old scroll of 314 is past the end of the shorter list, so the next frame pulls it back
    // to 12 * 14 + 4 - 110 = 62.
    EXPECT_FLOAT_EQ(client->guildWindow.scroll, 12 * 14 + 4 - 110) << "members left";
    client->mouseWheel(1);
    frame();
    // One notch moves two rows, 28, so 62 becomes 34.
    EXPECT_FLOAT_EQ(client->guildWindow.scroll, 12 * 14 + 4 - 110 - 28);
    client->mouseWheel(50);
    frame();
    EXPECT_FLOAT_EQ(client->guildWindow.scroll, 0) << "never above the first";
    client->guildWindow.pending = PendingLeave;
    // Without the dialog this notch would scroll down by 28, so a scroll of 0 shows that it was
    // ignored.
    client->mouseWheel(-1);
    EXPECT_FLOAT_EQ(client->guildWindow.scroll, 0) << "no scrolling under the dialog";
}

// Uses the largest 32-bit level, whose ten digits are wider than the column, to show that it is
// shortened and doesn't run into the next one.
TEST_F(GuildTest, ALevelTooLongForItsColumnIsCutBeforeTheOrder) {
    receive(guildBody("Lanterns", "", 2, {{"Wren", 2, "", 4294967295u, 1, 1}}));
    open();
    ASSERT_TRUE(has("4294...")) << "cut to its column";
    EXPECT_FALSE(has("4294967295"));
    ASSERT_TRUE(has("Bulwark"));
    // The right end of the cut text may touch the order's left edge but not pass it.
    EXPECT_LE(find("4294...")->x + client->textWidth("4294...", 1), find("Bulwark")->x);
}

// Twenty invitations are more than the row can hold, and how many fit depends on text widths, so
// the test counts them instead of fixing a number.
TEST_F(GuildTest, InvitedNamesAreWithdrawnByAPressAndCutWhereTheyNoLongerFit) {
    std::vector<std::string> invited;
    for (int i = 0; i < 20; ++i) invited.push_back("Invitee" + std::to_string(i));
    receive(guildBody("Lanterns", "", 1, {{"Wren", 1}, {"Olek", 2}}, invited));
    open();
    EXPECT_TRUE(has("Invited:"));
    EXPECT_TRUE(has("Invitee0 x"));
    int shown = 0;
    while (shown < 20 && has("Invitee" + std::to_string(shown) + " x")) ++shown;
    EXPECT_GT(shown, 3);
    EXPECT_LT(shown, 20) << "cut at the first that does not fit";
    // Once a name has been left out, no later one may appear, so the row shows an unbroken run
    // from the start of the list.
    for (int i = shown; i < 20; ++i) EXPECT_FALSE(has("Invitee" + std::to_string(i) + " x")) << i;
    sent.clear();
    // The name and its "x" are one text, and pressing it withdraws that invitation under sub-kind
    // 3.
    ASSERT_TRUE(pressText("Invitee1 x"));
    EXPECT_EQ(lastGuild().sub, 3);
    EXPECT_EQ(lastGuild().texts, std::vector<std::string>{"Invitee1"});
    // A Member sees no invited row.
    receive(guildBody("Lanterns", "", 0, {{"Wren", 0}, {"Olek", 2}}, invited));
    frame();
    EXPECT_FALSE(has("Invited:"));
}

// Later works in the client alone: it puts a guild's name aside without answering, and the card
// moves on to the next name. Join and Decline do send an answer, but leave the card where it is.
TEST_F(GuildTest, TheCardShowsTheFirstInvitationNotPutAside) {
    classic();
    receive(noGuildBody({"Old Guard", "Ember Hand"}));
    frame();
    EXPECT_TRUE(has("Old Guard invites you to join"));
    const SDL_FRect card = client->guildWindow.cardRect;
    ASSERT_GT(card.w, 0);
    EXPECT_FLOAT_EQ(card.w, 300);
    // The card sits 14 below the view's top, or below the window's top when the view starts above
    // it, rounded down to a whole pixel.
    EXPECT_FLOAT_EQ(card.y, std::floor(std::max(0.0f, client->viewRect.y) + 14));
    sent.clear();
    ASSERT_TRUE(pressText("Join"));
    EXPECT_EQ(lastGuild().sub, 4);
    EXPECT_EQ(lastGuild().texts, std::vector<std::string>{"Old Guard"});
    EXPECT_EQ(lastGuild().bytes, std::vector<mmo::u8>{1});
    // The card is still drawn from the same frame, so Decline can be pressed straight after Join.
    ASSERT_TRUE(pressText("Decline"));
    EXPECT_EQ(lastGuild().bytes, std::vector<mmo::u8>{0});
    EXPECT_TRUE(has("Old Guard invites you to join")) << "the card stays until the server drops it";

    ASSERT_TRUE(pressText("Later"));
    frame();
    EXPECT_TRUE(has("Ember Hand invites you to join")) << "the next one at once";
    ASSERT_TRUE(pressText("Later"));
    frame();
    EXPECT_FALSE(hasStarting("Ember Hand invites"));
    // With no card to show, its rectangle is emptied as well.
    EXPECT_EQ(client->guildWindow.cardRect.w, 0);
    // The server repeats the two names that were put aside. They stay hidden because they are
    // remembered by name, so Tide is the first one left.
    receive(noGuildBody({"Old Guard", "Ember Hand", "Tide"}));
    frame();
    EXPECT_TRUE(has("Tide invites you to join"));

    // Below the trade prompt while it is up; never with the window open or in a guild.
    client->trade.state = 1;
    frame();
    // The card moves down by 104 to make room for the trade prompt.
    EXPECT_FLOAT_EQ(client->guildWindow.cardRect.y, card.y + 104);
    client->trade.state = 0;
    client->guildWindow.open = 1;
    frame();
    EXPECT_FALSE(hasStarting("Tide invites"));
    client->guildWindow.open = 0;
    // The last argument still holds an invitation from Tide, so it is being in a guild that keeps
    // the card away.
    receive(guildBody("Lanterns", "", 0, {{"Wren", 0}}, {}, {"Tide"}));
    frame();
    EXPECT_FALSE(hasStarting("Tide invites"));
}

// The window must not outlive the character it belongs to. A dialog left waiting would go on
// blocking input on the character list.
TEST_F(GuildTest, ReturningToTheCharacterListClosesTheWindowAndItsDialog) {
    receive(guildBody("Lanterns", "", 2, {{"Wren", 2}}));
    open();
    ASSERT_TRUE(pressText("Leave..."));
    EXPECT_EQ(client->guildWindow.pending, PendingLeave);
    receive(Body(mmo::ServerKind::BackToCharacters));
    EXPECT_EQ(client->guildWindow.open, 0);
    EXPECT_EQ(client->guildWindow.pending, NothingPending);
    EXPECT_FALSE(client->modalWindowShown()) << "no waiting dialog swallows presses";
}

// With two things open, each Escape closes one of them, and the log-out dialog comes before the
// guild window.
TEST_F(GuildTest, EscapeLeavesTheLogOutDialogFirst) {
    open();
    client->logoutDialog.open = 1;
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->logoutDialog.open, 0);
    EXPECT_EQ(client->guildWindow.open, 1);
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->guildWindow.open, 0);
}

// Covers both sides of the overlap: slots hidden by the window are not offered for pressing, and
// the window itself uses up presses that land on it.
TEST_F(GuildTest, ItemSlotsUnderTheGuildWindowTakeNoPress) {
    receive(guildBody("Lanterns", "", 2, {{"Wren", 2}}));
    open();
    const SDL_FRect w = client->guildWindow.rect;
    for (const ItemSlotHit& hit : client->itemSlotHits) {
        // The centre decides, so a slot that only reaches under the window's edge may still be
        // listed.
        const float cx = hit.rect.x + hit.rect.w / 2, cy = hit.rect.y + hit.rect.h / 2;
        EXPECT_FALSE(mmo::pointInRect(w, cx, cy));
    }
    // A press anywhere on the window is used up by it.
    EXPECT_TRUE(client->windowsTakePress({SDL_BUTTON_RIGHT, w.x + 20, w.y + w.h - 5, 0, false}));
    EXPECT_FALSE(client->windowsTakePress({SDL_BUTTON_LEFT, w.x - 5, w.y - 5, 0, false}));
}

} // namespace
