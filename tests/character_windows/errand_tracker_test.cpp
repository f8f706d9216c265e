// The errand tracker: which errands it lists, how a line reads, the fold of
// the new layout and the press that opens the Quest Log.
#include <gtest/gtest.h>

#include "tests/support/window_fixture.hpp"

namespace {

// Fills the client's errand list, draws a frame and checks the tracker's texts, height and
// response to presses. The cases turn on an errand's state: 0 is in progress, 1 is ready to return
// and 2 is completed and not listed. Drawing also leaves the panel's rectangles in questLog, which
// the presses aim at, so a frame must come after a change to the list and before a press.
Errand errand(u8 id, u8 state, const std::string& target, u16 done = 2, u16 needed = 5) {
    Errand q;
    q.id = id;
    q.state = state;
    q.giver = "Mira";
    q.target = target;
    q.done = done;
    q.needed = needed;
    return q;
}

struct TrackerTest : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        client->newLayout = false;
        client->layout(1280, 800);
    }
    void frame() {
        drawn.clear();
        client->draw(7000);
    }
};

TEST_F(TrackerTest, ListsFiveTrackedErrandsWithTheirProgress) {
    for (u8 i = 1; i <= 6; ++i) client->errands.push_back(errand(i, 0, "rat " + std::to_string(i)));
    client->errands.push_back(errand(9, 2, "finished"));
    frame();
    EXPECT_TRUE(has("Rat 5")) << "the first letter upper-cased";
    EXPECT_FALSE(has("Rat 6")) << "at most five";
    EXPECT_FALSE(has("Finished"));
    const DrawnText* progress = find("2/5");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->colour, colourOf(226, 186, 98));
    const SDL_FRect panel = client->questLog.trackerRect;
    // The three characters of 2/5 are 6 wide each, so the text ends 18 past its x.
    EXPECT_FLOAT_EQ(progress->x + 6 * 3, panel.x + panel.w - 7) << "right-aligned 7 inside the edge";

    client->errands = {errand(1, 1, "rats", 5), errand(2, 0, "a very long target name that needs three lines here ok")};
    frame();
    EXPECT_EQ(find("Return to Mira")->colour, colourOf(132, 214, 120));
    EXPECT_FALSE(has("5/5")) << "a ready errand shows no progress";
    // The parts add up to 63, and a third line for the long target would make the panel taller.
    EXPECT_FLOAT_EQ(client->questLog.trackerRect.h, 22 + 15 + 15 + 11) << "the long target keeps two lines";
}

TEST_F(TrackerTest, UntrackedOrCompletedErrandsLeaveNoPanelToPress) {
    client->errands = {errand(1, 0, "rats"), errand(2, 2, "wolves")};
    frame();
    // Copied, because the second press must hit the same place after the panel has gone and its
    // own rectangle has width 0.
    const SDL_FRect panel = client->questLog.trackerRect;
    ASSERT_GT(panel.w, 0);
    client->mouseDown(SDL_BUTTON_LEFT, centreX(panel), centreY(panel), 7000, false);
    EXPECT_EQ(client->questLog.open, 1) << "a press on the tracker opens the Quest Log";
    client->questLog.open = 0;
    client->untrackedErrands.insert(1);
    frame();
    EXPECT_EQ(client->questLog.trackerRect.w, 0);
    client->mouseDown(SDL_BUTTON_LEFT, centreX(panel), centreY(panel), 7000, false);
    EXPECT_EQ(client->questLog.open, 0);
}

TEST_F(TrackerTest, NewLayoutFoldsToItsTitleAndHidesWithItsElement) {
    // SetUp has already laid out the classic interface, so layout has to run again for the new
    // flag to take effect.
    client->newLayout = true;
    client->layout(1280, 800);
    // Six errands are in progress, but the folded title counts 5, the same limit as the open list.
    for (u8 i = 1; i <= 6; ++i) client->errands.push_back(errand(i, 0, "rats"));
    frame();
    const SDL_FRect fold = client->questLog.trackerFoldRect;
    ASSERT_GT(fold.w, 0);
    client->mouseDown(SDL_BUTTON_LEFT, centreX(fold), centreY(fold), 7000, false);
    EXPECT_EQ(client->trackerCollapsed, 1);
    EXPECT_EQ(client->questLog.open, 0) << "the fold button does not open the log";
    frame();
    EXPECT_TRUE(has("Errands (5)"));
    EXPECT_FLOAT_EQ(client->questLog.trackerRect.h, 17);
    client->hudHidden[ErrandsFrame] = 1;
    frame();
    EXPECT_EQ(client->questLog.trackerRect.w, 0);
    EXPECT_FALSE(hasStarting("Errands"));
}

} // namespace
