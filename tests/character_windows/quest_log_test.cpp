// The Quest Log: its tabs and groups, the selection it repairs, the tracking
// boxes kept in tracking.txt, Abandon's two presses and the scrolled list.
#include <gtest/gtest.h>

#include "shared/message_kinds.hpp"
#include "tests/support/window_fixture.hpp"

namespace {

// Builds an errand with the same words and reward each time. State 0 is under way, 1 ready to hand
// in and 2 completed. The state does not set done, so tests pass 5 of 5 themselves for a ready
// one.
Errand errand(u8 id, u8 state, const std::string& giver, u16 done = 1, u16 needed = 5) {
    Errand q;
    q.id = id;
    q.state = state;
    q.giver = giver;
    q.foundAt = "in the inn";
    q.words = "The cellar is full of rats.";
    q.target = "cellar rats";
    q.done = done;
    q.needed = needed;
    q.rewardText = "40 experience";
    return q;
}

// Runs the whole client at 1280 x 800 with the log open, so drawing and presses take the same way
// as in play.
struct QuestLogTest : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        client->layout(1280, 800);
        client->questLog.open = 1;
    }
    // Draws everything at a fixed time. Rows, boxes and buttons get their places here, so a test
    // needs a frame before each press that depends on a change.
    void frame() {
        drawn.clear();
        client->draw(7000);
    }
    void press(const SDL_FRect& r) { client->mouseDown(SDL_BUTTON_LEFT, centreX(r), centreY(r), 7000, false); }
    // Null when the errand has no row on screen. The pointer goes stale once the next frame lists
    // the rows anew.
    const QuestLogRowHit* row(u16 id) const {
        for (const QuestLogRowHit& h : client->questLog.rowHits)
            if (h.id == id) return &h;
        return nullptr;
    }
};

TEST_F(QuestLogTest, CurrentListsReadyBeforeUnderWayAndSelectsTheFirstReady) {
    client->errands = {errand(3, 0, "Mira"), errand(4, 1, "Oswin", 5), errand(5, 1, "Tamsin", 5), errand(6, 2, "Bran")};
    // No errand has id 77, so the draw must choose: it takes 4, the first ready one, although 3
    // comes earlier in the list.
    client->questLog.selection = 77;
    frame();
    // The tab counts ready and under way together, here 2 + 1.
    EXPECT_TRUE(has("Current  3"));
    EXPECT_TRUE(has("Completed  1"));
    ASSERT_TRUE(has("READY TO HAND IN  2") && has("UNDER WAY  1"));
    EXPECT_LT(find("READY TO HAND IN  2")->y, find("UNDER WAY  1")->y);
    EXPECT_EQ(client->questLog.selection, 4);
    EXPECT_TRUE(has("Ready to hand in"));
    EXPECT_TRUE(has("Go back to Oswin to hand it in."));
    EXPECT_TRUE(has("\"The cellar is full of rats.\""));
    EXPECT_TRUE(has("40 experience"));
    EXPECT_FALSE(has("Bran")) << "completed errands are on their own tab";
    press(client->questLog.tabRects[CompletedTab]);
    frame();
    EXPECT_EQ(client->questLog.selection, 6);
    EXPECT_TRUE(has("AFTERWARDS"));
    EXPECT_TRUE(has("REWARDED"));
    EXPECT_EQ(client->questLog.abandonRect.w, 0) << "a completed errand cannot be given up";
    press(client->questLog.tabRects[AvailableTab]);
    frame();
    EXPECT_TRUE(has("Nobody you have met has work for you just now."));
}

// The first press arms, the second sends. Choosing another row in between must disarm, or one
// press could give up an errand the player had only just selected.
TEST_F(QuestLogTest, AbandonNeedsTwoPressesOnTheSameErrand) {
    client->errands = {errand(3, 0, "Mira"), errand(4, 0, "Oswin")};
    frame();
    press(client->questLog.abandonRect);
    frame();
    EXPECT_TRUE(has("Click again to give it up"));
    press(row(4)->rect);
    frame();
    EXPECT_TRUE(has("Abandon")) << "another row disarms";
    press(client->questLog.abandonRect);
    frame();
    EXPECT_TRUE(sent.empty()) << "the first press on the new errand only arms";
    press(client->questLog.abandonRect);
    ASSERT_EQ(sent.size(), 1u);
    // The request carries the id of the newly chosen errand, 4, not the one armed first.
    EXPECT_EQ(sent[0], (std::vector<u8>{static_cast<u8>(mmo::RequestKind::GiveUpErrand), 4}));
    EXPECT_EQ(client->questLog.abandonArmed, 0);
    frame();
    // Arms once more, so that the press on the window's bare part has something to disarm.
    press(client->questLog.abandonRect);
    frame();
    client->mouseDown(SDL_BUTTON_LEFT, client->questLog.rect.x + 200, client->questLog.rect.y + 12, 7000, false);
    EXPECT_EQ(client->questLog.abandonArmed, 0) << "a press elsewhere in the window disarms";
    EXPECT_EQ(sent.size(), 1u);
}

// tracking.txt holds a line for each character: the name, a tab, then the ids that are not
// tracked, each followed by a space.
TEST_F(QuestLogTest, TrackingBoxesAreKeptPerCharacterInTrackingTxt) {
    dir.write("tracking.txt", "Other\t7 \n");
    client->loadTracking("Wren");
    client->errands = {errand(3, 0, "Mira"), errand(9, 1, "Oswin", 5)};
    frame();
    ASSERT_EQ(client->questLog.boxHits.size(), 2u);
    // Ready errands are listed first, so box 0 belongs to errand 9 and box 1 to errand 3.
    press(client->questLog.boxHits[1].rect);
    EXPECT_EQ(client->untrackedErrands, (std::set<u8>{3}));
    EXPECT_NE(dir.read("tracking.txt").find("Wren\t3 \n"), std::string::npos);
    EXPECT_NE(dir.read("tracking.txt").find("Other\t7 \n"), std::string::npos) << "other characters' lines are kept";
    frame();
    press(client->questLog.boxHits[1].rect);
    EXPECT_TRUE(client->untrackedErrands.empty());
    EXPECT_EQ(dir.read("tracking.txt").find("Wren\t3"), std::string::npos);
}

TEST_F(QuestLogTest, LongListScrollsNoFurtherThanItsLastRowAndCloses) {
    for (u8 i = 1; i <= 30; ++i) client->errands.push_back(errand(i, 0, "Giver " + std::to_string(i)));
    frame();
    const SDL_FRect list = client->questLog.listRect;
    client->mouseMove(centreX(list), centreY(list));
    client->mouseWheel(-1);
    // One notch of the wheel moves the list by 30.
    EXPECT_FLOAT_EQ(client->questLog.scroll, 30);
    client->mouseWheel(-1000);
    frame();
    // A margin of 6, a heading of 18, thirty rows of 35 and a margin of 6 make 1080. The furthest
    // scroll is that less the height of the list.
    const float content = 6 + 18 + 30 * 35 + 6;
    EXPECT_FLOAT_EQ(client->questLog.scroll, content - list.h);
    // The frame after the scroll was clamped shows the end of the list: the
    // last row whole, and only rows that can be seen take presses.
    frame();
    EXPECT_TRUE(has("Giver 30"));
    ASSERT_NE(row(30), nullptr);
    EXPECT_LE(row(30)->rect.y + row(30)->rect.h, list.y + list.h);
    EXPECT_EQ(row(1), nullptr) << "scrolled out of sight";
    ASSERT_GT(client->questLog.rowHits.size(), 1u);
    // A row cut by an edge may still take presses: its bottom only has to be below the list's top,
    // and its top above the list's bottom.
    for (const QuestLogRowHit& h : client->questLog.rowHits) {
        EXPECT_GT(h.rect.y + h.rect.h, list.y) << h.id;
        EXPECT_LT(h.rect.y, list.y + list.h) << h.id;
    }
    press(client->questLog.closeRect);
    EXPECT_EQ(client->questLog.open, 0);
    frame();
    EXPECT_FALSE(has("Quest Log"));
}

TEST_F(QuestLogTest, EmptyLogSaysSo) {
    frame();
    EXPECT_TRUE(has("No errands yet."));
    // With nothing to list, the list area is not laid out at all and keeps width 0.
    EXPECT_EQ(client->questLog.listRect.w, 0);
}

} // namespace
