// Keys: which key does what in which state, the Escape cascade, action keys.
#include <functional>

#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"
#include "input_fixture.hpp"

namespace {

constexpr int kReturn = 40, kEscape = 41, kBackspace = 42, kTab = 43, kSpace = 44, kF1 = 58, kPageUp = 75;
constexpr int kPageDown = 78, kRight = 79, kLeft = 80, kDown = 81, kUp = 82, kKeypadEnter = 88;

using Keys = InputTest;

u16 firstItem(const std::function<bool(const ItemInfo&)>& fits) {
    for (u16 id = 1; id <= kItemCount; ++id)
        if (const ItemInfo* info = itemInfo(id); info && fits(*info)) return id;
    return 0;
}

TEST_F(Keys, ReturnSendsTheChatLineOnceAndEmptiesIt) {
    client->chatLine = "hello";
    client->keyDown(kReturn, false);
    EXPECT_EQ(kinds(), std::vector<int>{8});
    EXPECT_TRUE(client->chatLine.empty());
    client->keyDown(kKeypadEnter, false);
    EXPECT_EQ(sent.size(), 1u); // an empty line sends nothing
}

TEST_F(Keys, CtrlReturnIsAnOrdinaryReturn) {
    client->chatLine = "x";
    client->keyDown(kReturn, true);
    EXPECT_EQ(kinds(), std::vector<int>{8});
}

TEST_F(Keys, BackspaceDeletesOneCharacterPerRepeat) {
    client->chatLine = "abc";
    client->keyDown(kBackspace, false);
    client->keyDown(kBackspace, false);
    EXPECT_EQ(client->chatLine, "a");
    client->keyDown(kBackspace, false);
    client->keyDown(kBackspace, false);
    EXPECT_EQ(client->chatLine, "");
}

TEST_F(Keys, EscapeClosesOneThingPerPressInOrder) {
    client->logoutDialog.open = 1;
    client->contextMenu.open = 1;
    client->spellBook.open = 1;
    client->inspectInfo.open = 1;
    client->outfitWindow.open = 1;
    client->optionsWindow.open = 1;
    client->chatLine = "typed";
    client->walkGoalActive = 1;
    client->followTarget = 9;
    client->useTargetPending = 1;
    // The options window lies over the whole window and goes first, then the modal dialog.
    const std::vector<std::function<bool()>> stillOpen = {
        [&] { return client->optionsWindow.open != 0; }, [&] { return client->logoutDialog.open != 0; },
        [&] { return client->contextMenu.open != 0; },   [&] { return client->spellBook.open != 0; },
        [&] { return client->inspectInfo.open != 0; },   [&] { return client->outfitWindow.open != 0; },
        [&] { return !client->chatLine.empty(); }};
    for (std::size_t i = 0; i < stillOpen.size(); ++i) {
        client->keyDown(kEscape, false);
        EXPECT_EQ(client->walkGoalActive, 0);
        EXPECT_EQ(client->followTarget, 0u);
        EXPECT_EQ(client->useTargetPending, 0);
        for (std::size_t j = 0; j < stillOpen.size(); ++j) EXPECT_EQ(stillOpen[j](), j > i) << i << " " << j;
    }
    EXPECT_TRUE(sent.empty());
    client->attackTarget = 5;
    client->keyDown(kEscape, false);
    EXPECT_EQ(client->attackTarget, 0u);
    EXPECT_EQ(onlyBody(), le32(0));
}

TEST_F(Keys, EscapeDropsTheLampExitSoALaterLogOutAsksTheServer) {
    client->accountName = "wren";
    client->logoutDialog.open = 1;
    client->logoutDialog.lampExit = TilePos{101, 100, 7};
    client->keyDown(kEscape, false);
    EXPECT_EQ(client->logoutDialog.open, 0);
    EXPECT_FALSE(client->logoutDialog.lampExit.has_value());
    client->logoutDialog.open = 1; // opened again by the menu's "Log out"
    client->logOut();
    EXPECT_EQ(kinds(), std::vector<int>{static_cast<int>(mmo::RequestKind::LogOut)});
}

TEST_F(Keys, EscapeClosingTheSpellBookForgetsTheKeyToFill) {
    client->spellBook.open = 1;
    client->spellBook.keyToFill = 4;
    client->keyDown(kEscape, false);
    EXPECT_EQ(client->spellBook.open, 0);
    EXPECT_EQ(client->spellBook.keyToFill, -1);
}

TEST_F(Keys, EscapeWithNothingOpenStopsAttackingEvenWithoutATarget) {
    client->keyDown(kEscape, false);
    EXPECT_EQ(kinds(), std::vector<int>{3});
}

TEST_F(Keys, TheAmountDialogTakesEveryKey) {
    client->amountDialog.open = 1;
    client->amountDialog.item.count = 3;
    client->amountDialog.value = 3;
    client->chatLine = "keep";
    struct Case {
        int key;
        int value;
    };
    for (const Case c : {Case{kUp, 3}, Case{kLeft, 2}, Case{kDown, 1}, Case{kDown, 1}, Case{kRight, 2},
                         Case{kBackspace, 2}, Case{kF1, 2}, Case{kSpace, 2}})
    {
        client->keyDown(c.key, false);
        EXPECT_EQ(client->amountDialog.value, c.value) << c.key;
    }
    EXPECT_EQ(client->chatLine, "keep");
    client->keyDown(kEscape, false);
    EXPECT_EQ(client->amountDialog.open, 0);
    EXPECT_TRUE(sent.empty()); // Escape closed only the dialog
}

TEST_F(Keys, AmountStepWithMaximumZero) {
    client->amountDialog.open = 1;
    client->amountDialog.item.count = 0;
    client->amountDialog.value = 1;
    client->keyDown(kUp, false);
    EXPECT_EQ(client->amountDialog.value, 1) << "as the slider gives";
    client->amountDialog.value = 1;
    client->keyDown(kDown, false);
    EXPECT_EQ(client->amountDialog.value, 1);
}

TEST_F(Keys, CtrlArrowsTurnAndNeedTheOwnCreature) {
    struct Case {
        int key;
        u8 direction;
    };
    for (const Case c : {Case{kUp, 0}, Case{kRight, 1}, Case{kDown, 2}, Case{kLeft, 3}}) {
        sent.clear();
        client->keyDown(c.key, true);
        ASSERT_EQ(kinds(), std::vector<int>{9});
        EXPECT_EQ(onlyBody(), std::vector<u8>{c.direction});
    }
    sent.clear();
    client->ownId = 0;
    client->keyDown(kUp, true);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Keys, FloorKeysOnlyForThePrivileged) {
    client->keyDown(kPageUp, false);
    EXPECT_TRUE(sent.empty());
    client->privileged = 1;
    client->keyDown(kPageUp, false);
    client->keyDown(kPageDown, false);
    ASSERT_EQ(kinds(), (std::vector<int>{8, 8}));
    const std::string up(sent[0].end() - 3, sent[0].end()), down(sent[1].end() - 5, sent[1].end());
    EXPECT_EQ(up, "/up");
    EXPECT_EQ(down, "/down");
}

TEST_F(Keys, ThePictureOfDeathTakesOnlyItsKeys) {
    client->deathReport.shown = 1;
    client->networkNow = 1000;
    client->keyDown(kBackspace, false);
    EXPECT_EQ(client->deathReport.shown, 1);
    client->keyDown(kSpace, false);
    EXPECT_EQ(client->deathReport.shown, 0);
    EXPECT_EQ(client->deathPictureUntil, 4000u);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Keys, SignInScreenTabCyclesTheFocus) {
    client->accountStage = SignIn;
    client->keyDown(kTab, false);
    EXPECT_EQ(client->accountFocus, 1);
    client->keyDown(kTab, false);
    EXPECT_EQ(client->accountFocus, 0);
    client->lostPasswordOpen = 1;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        client->keyDown(kTab, false);
        seen.push_back(client->accountFocus);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 0}));
    client->chatLine = "x";
    client->keyDown(kEscape, false);
    EXPECT_EQ(client->chatLine, "x"); // other keys do nothing on the account screens
}

TEST_F(Keys, AutomaticKeysTakeTheKnownSpellsInOrder) {
    for (int n : {5, 9, 40}) client->stats.knownSpells[n >> 6] |= u64{1} << (n & 63);
    EXPECT_EQ(client->actionKeyBinding(0).value, 5);
    EXPECT_EQ(client->actionKeyBinding(2).value, 40);
    EXPECT_EQ(client->actionKeyBinding(3).type, 5);
    client->keyDown(kF1 + 2, false);
    ASSERT_EQ(kinds(), std::vector<int>{8});
    const std::string words = spellTable[40].words;
    EXPECT_EQ(std::string(sent[0].end() - static_cast<long>(words.size()), sent[0].end()), words);
    client->stats.knownSpells[0] = u64{1} << 5 | u64{1} << 9;
    sent.clear();
    client->keyDown(kF1 + 2, false);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Keys, BindingsOutOfRangeReadAsEmpty) {
    client->keyBindings[0] = {1, 3}; // an unknown spell
    client->keyBindings[1] = {6, 491};
    client->keyBindings[2] = {6, 12};
    client->keyBindings[3] = {9, 4};
    EXPECT_EQ(client->actionKeyBinding(0).type, 5);
    EXPECT_EQ(client->actionKeyBinding(1).type, 5);
    EXPECT_EQ(client->actionKeyBinding(2).value, 12);
    EXPECT_EQ(client->actionKeyBinding(3).type, 9);
}

TEST_F(Keys, ItemKeys) {
    const u16 plain = firstItem([](const ItemInfo& i) { return !i.rune && !i.tool && !i.wickKind && i.food > 0; });
    const u16 rune = firstItem([](const ItemInfo& i) { return i.rune != 0; });
    ASSERT_NE(plain, 0);
    ASSERT_NE(rune, 0);
    client->keyBindings[0] = {6, plain};
    client->useActionKey(0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(client->notice.text, std::string("You have no ") + itemInfo(plain)->name + ".");

    client->backpack[4] = {plain, 2};
    client->useActionKey(0);
    EXPECT_EQ(kinds(), std::vector<int>{6});
    EXPECT_EQ(onlyBody(), (std::vector<u8>{2, 4}));

    sent.clear();
    client->backpack[7] = {rune, 1};
    client->keyBindings[1] = {6, rune};
    client->useActionKey(1); // no target: waits for a press
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(client->useTargetPending, 1);
    EXPECT_EQ(client->useTarget.slot, 7);

    place(8, 103, 98, 7);
    client->attackTarget = 8;
    client->useActionKey(1);
    ASSERT_EQ(kinds(), std::vector<int>{13});
    std::vector<u8> want{2, 7};
    for (u32 v : {103u, 98u}) for (u8 b : le32(v)) want.push_back(b);
    want.push_back(7);
    EXPECT_EQ(onlyBody(), want);
}

} // namespace
