// The frame draw's own rules: the waiting screen, the account screens'
// larger scale, the conversation that ends when the player walks away and
// the pointer's cursor.
#include "tests/support/toolkit_fixture.hpp"

namespace {

using FrameDraw = ToolkitTest;

// A frame as the loop runs it once the network is read: the interface's
// update, then the draw.
void frame(Client& c, mmo::u64 now) {
    c.updateInterface(now);
    c.draw(now);
}

} // namespace

TEST_F(FrameDraw, AnUnverifiedUpdateListTurnsIntoTheSignInFormAfterEightSeconds) {
    client->accountStage = SigningIn;
    client->updateState.listReceived = true;
    client->updateState.listTime = 1000;
    client->checkUpdateWait(9000);
    EXPECT_EQ(client->accountStage, SigningIn);
    client->checkUpdateWait(9001);
    EXPECT_EQ(client->accountStage, SignIn);
    EXPECT_EQ(client->lastServerText, "The update could not be verified, so nothing was changed.");

    client->accountStage = SigningIn;
    client->lastServerText.clear();
    client->updateState.sealVerified = true; // a verified list waits as long as it takes
    client->checkUpdateWait(60000);
    EXPECT_EQ(client->accountStage, SigningIn);
    EXPECT_TRUE(client->lastServerText.empty());
}

TEST_F(FrameDraw, TheAccountScreensDrawLargeInALargeWindow) {
    const struct {
        int W, H;
        mmo::i32 stage;
        mmo::i32 scale;
    } cases[] = {{1600, 900, SignIn, 2}, {1440, 900, SignIn, 1}, {1600, 849, CharacterList, 1},
                 {1600, 900, CharacterList, 2}, {1600, 900, EnteringWorld, 1}};
    for (const auto& c : cases) {
        client->uiScale = 1;
        client->accountStage = c.stage;
        client->drawWaiting(c.W, c.H, 0);
        EXPECT_EQ(client->uiScale, c.scale) << c.W << "x" << c.H << " stage " << c.stage;
    }
}

TEST_F(FrameDraw, WalkingAwayFromTheNpcEndsTheConversation) {
    client->ownId = 1;
    CreatureView& own = client->creatures[1];
    own.id = 1;
    own.position = own.previousPosition = {100, 100, 7};
    CreatureView& npc = client->creatures[50];
    npc.id = 50;
    npc.npc = 1;
    npc.position = npc.previousPosition = {103, 98, 7};
    client->talk.isOpen = 1;
    client->talk.npcId = 50;
    frame(*client, 1000);
    EXPECT_EQ(client->talk.isOpen, 1); // three tiles away: still talking
    npc.position = {104, 100, 7};
    frame(*client, 2000);
    EXPECT_EQ(client->talk.isOpen, 0);
    EXPECT_EQ(client->talkBlockedNpc, 50u);
    EXPECT_EQ(client->talkBlockedUntil, 4500u);
    frame(*client, 3000); // a closed conversation stays as it was closed
    EXPECT_EQ(client->talkBlockedUntil, 4500u);

    npc.position = {101, 100, 7};
    client->talk.isOpen = 1;
    client->shop.keeper = 50; // the shop of the same keeper hides the conversation without ending it
    client->shop.open = 1;
    frame(*client, 5000);
    EXPECT_EQ(client->talk.isOpen, 1);
    EXPECT_EQ(client->talkRect.w, 0);
    client->shop.open = 0;
    frame(*client, 5100);
    EXPECT_GT(client->talkRect.w, 0);
}

TEST_F(FrameDraw, ThePointerIsACrosshairWhileAPressIsAwaitedForAnItem) {
    const struct {
        mmo::u8 useTargetPending;
        mmo::i32 itemKeyPending;
        mmo::u8 crosshair;
    } cases[] = {{0, -1, 0}, {1, -1, 1}, {0, 3, 1}, {1, 0, 1}, {0, -1, 0}};
    for (const auto& c : cases) {
        client->useTargetPending = c.useTargetPending;
        client->itemKeyPending = c.itemKeyPending;
        client->draw(1000);
        EXPECT_EQ(client->cursors.crosshairWanted, c.crosshair) << int(c.useTargetPending) << " " << c.itemKeyPending;
        EXPECT_TRUE(client->cursors.made) << "made on the first frame and kept";
    }
}
