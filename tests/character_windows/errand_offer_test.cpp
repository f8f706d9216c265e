// The errand offer window: its rewards and headings, the two answers, the
// reach that declines it and the hand-in byte.
#include <gtest/gtest.h>

#include "shared/message_kinds.hpp"
#include "tests/support/window_fixture.hpp"

namespace {

// Feeds errand offers from creature 50 to the client and checks the window's texts and the answer
// it sends back. An offer goes in through dispatch, frame updates and then draws the interface,
// and a press, Escape or distance closes the window. The answer repeats the offer's context byte,
// followed by 1 for accept or 0 for decline. An offer is answered once, so later frames must add
// nothing to the sent list.
struct OfferTest : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        client->layout(1280, 800);
        CreatureView& npc = client->creatures[50];
        npc.id = 50;
        npc.npc = 1;
        npc.name = "Mira";
        npc.position = npc.previousPosition = {104, 104, 7};
    }
    void offer(Body body) {
        client->dispatch(body.bytes, 7000);
    }
    static Body message(u8 context, u32 experience, u16 item, u16 count, u8 level, u8 handIn) {
        return Body(mmo::ServerKind::ErrandOffer)
            .u32(50).u8(context).str("Rats in the cellar").str("They ate the cheese.").str("Kill 5 cellar rats.")
            .str("").u32(experience).u32(0).u16(item).u16(count).str("").u8(level).u8(handIn);
    }
    void frame() {
        drawn.clear();
        client->updateInterface(7000);
        client->draw(7000);
    }
    const std::vector<u8> answer(u8 context, u8 choice) {
        return {static_cast<u8>(mmo::RequestKind::ErrandAnswer), context, choice};
    }
};

TEST_F(OfferTest, OfferShowsItsRewardsAndAcceptAnswersOnce) {
    // With no experience, item or count the window falls back to a line of thanks, and level 0
    // leaves out the advice about level.
    offer(message(7, 0, 0, 0, 0, 0));
    frame();
    EXPECT_TRUE(has("Their thanks"));
    EXPECT_FALSE(hasStarting("This is work for a Warden"));
    EXPECT_FALSE(has("Where"));
    offer(message(7, 40, 0, 0, 12, 0));
    frame();
    EXPECT_TRUE(has("40 experience"));
    EXPECT_FALSE(has("Their thanks"));
    EXPECT_TRUE(hasStarting("This is work for a Warden of about level 12."));
    const SDL_FRect accept = client->errandOffer.accept;
    client->mouseDown(SDL_BUTTON_LEFT, 2, 2, 7000, false);
    EXPECT_EQ(client->errandOffer.open, 1) << "a press beside the buttons does nothing";
    EXPECT_TRUE(sent.empty());
    client->mouseDown(SDL_BUTTON_LEFT, centreX(accept), centreY(accept), 7000, false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], answer(7, 1));
    EXPECT_EQ(client->errandOffer.open, 0);
}

TEST_F(OfferTest, HandInReadsDoneAndCompleteWhateverItsByte) {
    offer(message(9, 0, 0, 0, 0, 5));
    EXPECT_EQ(client->errandOffer.handIn, 1);
    frame();
    EXPECT_TRUE(has("Done") && has("Your reward") && has("Complete") && has("Not yet"));
    client->keyDown(SDL_SCANCODE_ESCAPE, false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], answer(9, 0));
}

TEST_F(OfferTest, WalkingAwayDeclinesOnlyBeyondFourTiles) {
    offer(message(3, 10, 0, 0, 0, 0));
    // Moving from 104 to 96 keeps the giver four tiles off on both axes, and the change of floor
    // does not count.
    client->creatures[50].position = {96, 96, 5}; // four tiles diagonally, another floor
    frame();
    EXPECT_EQ(client->errandOffer.open, 1);
    // Five tiles along x is out of reach even with no distance along y, so the larger axis
    // decides.
    client->creatures[50].position = {105, 100, 7};
    frame();
    EXPECT_EQ(client->errandOffer.open, 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], answer(3, 0));
    frame();
    EXPECT_EQ(sent.size(), 1u) << "answered once";
}

} // namespace
