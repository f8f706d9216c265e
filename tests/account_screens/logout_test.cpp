// The log-out dialog in its two forms and the return to the character list
// on server kind 41.
#include <cmath>

#include "account_fixture.hpp"

namespace {

// Drives the client through server messages, direct calls and mouse or key input, then checks the
// dialog state, the texts drawn and the exact bytes sent. Both forms of the dialog share one
// logoutDialog, where lampExit marks the leave form, so the tests go from one form to the other to
// catch a leftover flag. Button rectangles are read only after frame() has drawn the open dialog.
// The last test follows the way out of the world, from the server's message to the new sign-in
// request.
struct LogOut : AccountTest {
    static constexpr mmo::u32 kOwn = 7;

    // In the world as a character standing at (100, 100, 7).
    void enterWorld() {
        client->accountName = "tester";
        client->password = "lamplight";
        characterList("tester", 0, {{"Aldric", {12, 1, 1}}});
        dispatch(Body(ServerKind::EnteredWorld).u32(kOwn).u8(0));
        place(kOwn, 100, 100, 7).name = "Aldric";
        // Drops whatever entering caused to be sent, so the tests can count their own requests
        // from zero.
        sent.clear();
    }
};

TEST_F(LogOut, TheMenusLogOutAsksUnlessTheCharacterMayNotLeave) {
    enterWorld();
    // The bits are tested, not the whole number: 6 is 4 and 2 together, and the PZ notice must win
    // over the fight notice that 2 alone gives.
    const std::pair<mmo::u8, const char*> conditions[] = {
        {6, "You are PZ-locked and may not log out yet."},
        {4, "You are PZ-locked and may not log out yet."},
        {2, "You may not log out during or right after a fight."},
    };
    for (const auto& [bits, notice] : conditions) {
        client->stats.conditions = bits;
        client->askLogOut();
        EXPECT_EQ(client->logoutDialog.open, 0) << int(bits);
        EXPECT_EQ(client->notice.text, notice);
        EXPECT_EQ(client->notice.colour, colourOf(255, 150, 110));
    }
    // A condition outside bits 2 and 4 does not hold the character back, so a non-zero value alone
    // must not refuse.
    client->stats.conditions = 1;
    client->askLogOut();
    ASSERT_EQ(client->logoutDialog.open, 1);
    frame();
    EXPECT_EQ(drawnCount("Are you sure you want to log out?"), 1);
    EXPECT_EQ(drawnCount("Stay"), 1);
    const SDL_FRect r = client->logoutDialog.rect;
    const SDL_FRect v = client->viewRect;
    EXPECT_FLOAT_EQ(r.w, 260);
    // The dialog is centred on whole pixels: a view 801 wide leaves 541, half is 270.5, and the
    // dialog starts at 270 from a whole-numbered left edge.
    EXPECT_FLOAT_EQ(r.x, std::floor(v.x + (v.w - 260) / 2));
    client->mouseDown(1, client->logoutDialog.confirm.x + 5, client->logoutDialog.confirm.y + 5, kNow, false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<mmo::u8>{mmo::kindByte(RequestKind::LogOut)}));
    EXPECT_EQ(client->logoutDialog.open, 0);
    frame();
    EXPECT_FLOAT_EQ(client->logoutDialog.rect.w, 0) << "a closed dialog keeps no rectangles";
}

TEST_F(LogOut, TheRingsLeaveFormIsForgottenOnEveryWayOfClosing) {
    enterWorld();
    client->openLampExit({100, 99, 7});
    frame();
    EXPECT_EQ(drawnCount("Step into the lamplight and leave this place?"), 1);
    EXPECT_EQ(drawnCount("Leave"), 1);
    key(kEscape);
    EXPECT_EQ(client->logoutDialog.open, 0);
    // Had Escape left the leave form set, this would draw the ring's question, and logOut() below
    // would send a Use request instead of the single LogOut byte.
    client->askLogOut();
    frame();
    EXPECT_EQ(drawnCount("Are you sure you want to log out?"), 1);
    client->logOut();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<mmo::u8>{mmo::kindByte(RequestKind::LogOut)}));

    // Stay, and a press on the dimmed world, close it too.
    for (bool stay : {true, false}) {
        // Reopened on each pass because the press closes it; the frame that follows lays out the
        // cancel button before its corner is read.
        client->openLampExit({100, 99, 7});
        frame();
        const SDL_FRect b = client->logoutDialog.cancel;
        if (stay) client->mouseDown(1, b.x + 2, b.y + 2, kNow, false);
        else client->mouseDown(1, client->viewRect.x + 2, client->viewRect.y + 2, kNow, false);
        EXPECT_EQ(client->logoutDialog.open, 0);
        EXPECT_FALSE(client->logoutDialog.lampExit);
    }
    // A press inside the dialog but on neither button is used up.
    client->openLampExit({100, 99, 7});
    frame();
    client->mouseDown(1, client->logoutDialog.rect.x + 3, client->logoutDialog.rect.y + 3, kNow, false);
    EXPECT_EQ(client->logoutDialog.open, 1);
    // Confirming the leave form uses the ring's tile.
    sent.clear();
    client->logOut();
    // Without the clear, the LogOut request from earlier in this test would still be counted.
    ASSERT_EQ(sent.size(), 1u);
    Body use(mmo::kindByte(RequestKind::Use));
    use.u8(0).pos(100, 99, 7);
    EXPECT_EQ(sent[0], use.bytes);
}

TEST_F(LogOut, ConfirmingWithoutAnAccountEndsTheProgram) {
    // Opened by hand and without enterWorld(), so this test sets no account to return to;
    // confirming then asks to quit and sends nothing.
    client->logoutDialog.open = 1;
    client->logOut();
    EXPECT_TRUE(client->quitRequested);
    EXPECT_TRUE(sent.empty());
}

TEST_F(LogOut, LeavingTheWorldClosesItsWindowsAndSignsInAgain) {
    enterWorld();
    // Everything the return must reset is first given a non-zero value, since the checks below
    // would pass on untouched state.
    client->optionsWindow.open = 1;
    client->questLog.open = 1;
    client->store.open = 1;
    client->outfitWindow.open = 1;
    client->inspectInfo.open = 1;
    client->contextMenu.open = 1;
    client->container.open = 1;
    client->dungeonRun.state = 1;
    client->premium.received = 1;
    client->followTarget = 9;
    client->attackTarget = 9;
    client->walkGoalActive = 1;
    client->thingsOnTiles[positionKey({100, 101, 7})] = {ItemSlot{3, 1}};
    client->openLampExit({100, 99, 7});
    dispatch(Body(ServerKind::BackToCharacters));
    EXPECT_EQ(client->accountStage, CharacterList);
    EXPECT_EQ(client->ownId, 0u);
    EXPECT_TRUE(client->creatures.empty());
    EXPECT_TRUE(client->thingsOnTiles.empty());
    EXPECT_TRUE(!client->optionsWindow.open && !client->questLog.open && !client->store.open &&
                !client->outfitWindow.open && !client->inspectInfo.open && !client->contextMenu.open &&
                !client->container.open && !client->logoutDialog.open);
    EXPECT_EQ(client->dungeonRun.state, 0);
    EXPECT_EQ(client->premium.received, 0);
    // The two ids joined by OR give 0 only when both are 0.
    EXPECT_EQ(client->followTarget | client->attackTarget, 0u);
    EXPECT_EQ(client->walkGoalActive, 0);
    // The client signs in by itself, once, with the name and password it kept from before entering
    // the world.
    ASSERT_EQ(accountRequests().size(), 1u);
    EXPECT_EQ(accountRequests()[0].mode, 0);
    EXPECT_EQ(accountRequests()[0].name, "tester");
    EXPECT_EQ(accountRequests()[0].second, "lamplight");
    // The list it still holds is drawn at once.
    frame();
    EXPECT_EQ(drawnCount("Aldric"), 1);
    // A refusal of the sign-in again stands under the old list.
    dispatch(Body(ServerKind::ServerText).str("The account name or password is not correct."));
    EXPECT_EQ(client->accountStage, CharacterList);
    frame();
    EXPECT_EQ(drawnCount("The account name or password is not correct."), 1);
    EXPECT_EQ(drawnCount("Aldric"), 1);
}

} // namespace
