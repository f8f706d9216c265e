// The interface scale, the world view and the HUD frames per layout and
// size, and the layout's reset.
#include <string>

#include "shared/files.hpp"
#include "tests/support/toolkit_fixture.hpp"

namespace {
// Turns a rectangle into a vector so that one EXPECT_EQ compares all four numbers and prints them
// on a mismatch; SDL_FRect is a plain C struct without an equality operator. The comparison is
// exact, so it suits rectangles that come out in whole pixels. Where a value carries a fraction,
// such as the zoom, the tests use EXPECT_NEAR instead.
std::vector<float> box(const SDL_FRect& r) { return {r.x, r.y, r.w, r.h}; }
} // namespace

using Layout = ToolkitTest;

TEST_F(Layout, TheScaleFollowsTheSettingAndTheWindow) {
    // The setting is a request, not the result. 1 keeps scale 1 even at 2560x1440, 2 still falls
    // back to 1 where the window lacks room, and 0 gives 1 or 2 by the window's size.
    struct Case {
        int setting, W, H, scale;
    };
    // The rows sit on both sides of the limits. Twice 594 is 1188, so with setting 2 a 1600x1188
    // window gets scale 2 and 1600x1187 gets 1. For the width, 1500 is enough at 1188 tall, while
    // 1499 gives 1 although the window is 1500 tall.
    const Case cases[] = {
        {0, 1920, 1080, 1}, {0, 2560, 1440, 2}, {2, 1400, 900, 1}, {2, 1600, 1188, 2},
        {2, 1600, 879, 1},  {1, 2560, 1440, 1}, {0, 1499, 1500, 1}, {2, 1500, 1188, 2},
        // Large only where the options window, 594 tall at scale 1, fits whole.
        {2, 1600, 900, 1},  {2, 1600, 1187, 1}, {2, 1920, 1200, 2},
    };
    for (const Case& c : cases) {
        client->uiScaleSetting = c.setting;
        client->layout(c.W, c.H);
        EXPECT_EQ(client->uiScale, c.scale) << c.setting << " " << c.W << "x" << c.H;
        EXPECT_EQ(client->windowWidth, c.W);
        EXPECT_EQ(client->windowHeight, c.H);
    }
}

// The classic layout shares the window out: a side column of 184 on the right, then status line,
// view, bars and chat stacked in what is left. The view's zoom follows from the space that
// remains.
TEST_F(Layout, ClassicViewAndColumns) {
    client->newLayout = false;
    client->layout(1280, 800);
    EXPECT_EQ(client->viewBaseWidth, 480);
    // The height left for the view is 800 - 24 (status) - 34 (bars) - 124 (chat) = 618, and the
    // view is 352 tall at zoom 1. The width at that zoom is 480 * 1.756 = 842.7, which fits in the
    // 1096 beside the right column, so the height decides.
    EXPECT_NEAR(client->viewZoom, 618.0f / 352, 1e-4);
    // aw = 1096 leaves 253 beside the view at z0 = 1.756: room for a second column.
    EXPECT_EQ(box(client->leftColumnRect), (std::vector<float>{912, 0, 184, 800}));
    EXPECT_EQ(box(client->rightColumnRect), (std::vector<float>{1096, 0, 184, 800}));
    EXPECT_EQ(box(client->chatRect), (std::vector<float>{0, 676, 912, 124}));
    EXPECT_EQ(box(client->barsRect), (std::vector<float>{0, 642, 912, 34}));
    EXPECT_EQ(box(client->statusRect), (std::vector<float>{0, 0, 912, 24}));
    // With the second column taken, 912 wide remain. The view is centred in them: (912 - 842.7) /
    // 2 = 34.6, floored to 34.
    EXPECT_FLOAT_EQ(client->viewRect.x, 34);
    EXPECT_FLOAT_EQ(client->viewRect.w, 842);
    EXPECT_FLOAT_EQ(client->viewRect.y, 24);
    EXPECT_FLOAT_EQ(client->viewRect.h, 618);

    client->layout(1000, 800); // aw = 816: only 0 left over, no second column
    EXPECT_FLOAT_EQ(client->leftColumnRect.w, 0);
    EXPECT_FLOAT_EQ(client->chatRect.w, 816);

    client->layout(10, 10); // far too small: the zoom stops at a quarter
    EXPECT_FLOAT_EQ(client->viewZoom, 0.25f);
}

// The new layout takes the larger of the two zooms, so the view leaves no bare strip and overhangs
// the window in one direction. Here 1920 / 608 = 3.158 beats 1080 / 352 = 3.068, so the view is
// about 1112 tall and 16 pixels are cut off at the top. The side columns shrink to zero width at
// the right edge.
TEST_F(Layout, NewLayoutCoversTheWindow) {
    client->layout(1920, 1080);
    EXPECT_EQ(client->viewBaseWidth, 608);
    EXPECT_NEAR(client->viewZoom, 1920.0f / 608, 1e-4);
    EXPECT_FLOAT_EQ(client->viewRect.x, 0);
    EXPECT_FLOAT_EQ(client->viewRect.y, -16); // floor((1080 - 1111.6) / 2)
    EXPECT_FLOAT_EQ(client->viewRect.w, 1920);
    EXPECT_FLOAT_EQ(client->viewRect.h, 1112);
    EXPECT_EQ(box(client->leftColumnRect), (std::vector<float>{1920, 0, 0, 1080}));
    EXPECT_EQ(box(client->rightColumnRect), (std::vector<float>{1920, 0, 0, 1080}));

    client->layout(3000, 1000); // wider than 2.05 H: fit the height
    EXPECT_NEAR(client->viewZoom, 1000.0f / 352, 1e-4);
    // At this zoom the view is 608 * 2.841 = 1727.3 wide, narrower than the window, and is
    // centred: (3000 - 1727.3) / 2 = 636.4, floored.
    EXPECT_FLOAT_EQ(client->viewRect.x, 636);
    EXPECT_FLOAT_EQ(client->viewRect.y, 0);
}

TEST_F(Layout, HudFramesAtTheirDefaults) {
    client->layout(1920, 1080);
    // A reference, so after the second layout below it reads the new places without being fetched
    // again.
    const auto& placed = client->hudFrames.placed;
    // Frames keep 8 pixels from the window's edges at scale 1. The target frame starts 8 past the
    // character frame (8 + 304 + 8 = 320), the round map at 1920 - 172 - 8 = 1740, and the action
    // bar is centred: (1920 - 447) / 2, floored to 736.
    EXPECT_EQ(box(placed[CharacterFrame]), (std::vector<float>{8, 8, 304, 86}));
    EXPECT_EQ(box(placed[TargetFrame]), (std::vector<float>{320, 8, 236, 42}));
    EXPECT_EQ(box(placed[RoundMapFrame]), (std::vector<float>{1740, 8, 172, 206}));
    EXPECT_EQ(box(placed[ErrandsFrame]), (std::vector<float>{1722, 220, 190, 17}));
    EXPECT_EQ(box(placed[ChatFrame]), (std::vector<float>{8, 948, 470, 124}));
    EXPECT_EQ(box(placed[ActionBarFrame]), (std::vector<float>{736, 1030, 447, 42}));
    EXPECT_EQ(box(client->statusRect), box(placed[CharacterFrame]));
    EXPECT_EQ(box(client->chatRect), box(placed[ChatFrame]));
    EXPECT_EQ(box(client->barsRect), box(placed[ActionBarFrame]));

    client->uiScaleSetting = 2;
    client->layout(2560, 1440);
    EXPECT_EQ(box(placed[CharacterFrame]), (std::vector<float>{16, 16, 608, 172}));
    // The chat's default width is 0.34 W here, and the bar keeps clear of it.
    EXPECT_EQ(box(placed[ChatFrame]), (std::vector<float>{16, 1176, 870, 248}));
    // Centred, the bar would start at (2560 - 894) / 2 = 833 and overlap the chat, which ends at
    // 886. It is pushed right to 16 + 870 + 16 = 902.
    EXPECT_EQ(box(placed[ActionBarFrame]), (std::vector<float>{902, 1340, 894, 84}));
}

// Offsets are stored in unscaled pixels and multiplied by the scale when the frames are placed, so
// {10, 5} at scale 2 moves the character frame from 16, 16 to 36, 26. The result is then held
// inside the window, whatever the stored offset says.
TEST_F(Layout, OffsetsMoveFramesInUnscaledPixelsWithinTheWindow) {
    client->uiScaleSetting = 2;
    client->hudFrameOffset[CharacterFrame] = {10, 5};
    client->hudFrameOffset[ChatFrame] = {5000, 0};
    client->hudFrameOffset[TargetFrame] = {-5000, -5000};
    client->layout(2560, 1440);
    const auto& placed = client->hudFrames.placed;
    EXPECT_FLOAT_EQ(placed[CharacterFrame].x, 36);
    EXPECT_FLOAT_EQ(placed[CharacterFrame].y, 26);
    EXPECT_FLOAT_EQ(placed[ChatFrame].x, 1689); // floor(2560 - 870.4)
    EXPECT_FLOAT_EQ(placed[TargetFrame].x, 0);
    EXPECT_FLOAT_EQ(placed[TargetFrame].y, 0);
    // The action bar stays where the chat's default width puts it.
    EXPECT_FLOAT_EQ(placed[ActionBarFrame].x, 902);

    client->uiScaleSetting = 0;
    client->layout(300, 200); // a frame wider than the window sticks to 0
    // The bar is 447 wide in a window of 300, so no place fits it whole; the left edge wins. The
    // round map, 206 tall in a window of 200, sticks to the top in the same way.
    EXPECT_FLOAT_EQ(placed[ActionBarFrame].x, 0);
    EXPECT_FLOAT_EQ(placed[RoundMapFrame].y, 0);
}

TEST_F(Layout, HidingTheActionBarEmptiesItsRectangle) {
    const std::string saved = userFolder;
    // Toggling a panel writes the layout file, so the global folder points at the test's own
    // directory meanwhile. The slash at the end matters: file names are appended to it directly.
    userFolder = dir.path.string() + "/";
    client->layout(1920, 1080);
    client->toggleHudPanel(ActionBarFrame);
    EXPECT_EQ(client->hudHidden[ActionBarFrame], 1);
    // The toggle lays the window out again itself; no call to layout stands between it and this
    // check.
    EXPECT_EQ(box(client->barsRect), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_TRUE(dir.has("layout_hud1.txt"));
    client->toggleHudPanel(ActionBarFrame);
    EXPECT_FLOAT_EQ(client->barsRect.w, 447);
    client->newLayout = false; // the classic layout has no HUD frames to hide
    client->toggleHudPanel(RoundMapFrame);
    EXPECT_EQ(client->hudHidden[RoundMapFrame], 0);
    userFolder = saved;
}

// At 1920x1080 the sections on the left stand in steps of 192 from x 8: equipment 8, skills 200,
// friends 392, spells 584. On the right, battle and backpack start at 1728 and the container one
// step further in, at 1536. The map gets the middle of the window.
TEST_F(Layout, FloatingSectionsDefaultSpots) {
    client->layout(1920, 1080);
    const struct {
        mmo::i32 panel;
        float x, y;
    } cases[] = {
        {SkillsPanel, 200, 104},  {SpellsPanel, 584, 104},     {FriendsPanel, 392, 104},
        {EquipmentPanel, 8, 104}, {BattlePanel, 1728, 328},    {BackpackPanel, 1728, 780},
        {ContainerPanel, 1536, 780}, {MapPanel, 960, 540},
    };
    for (const auto& c : cases) {
        const SDL_FPoint p = client->floatingDefault(c.panel);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.panel;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.panel;
    }
}

TEST_F(Layout, ResetForgetsWhereThePiecesWereAndSavesTheFile) {
    const std::string saved = userFolder;
    userFolder = dir.path.string() + "/";
    client->floatingPanels[SkillsPanel] = {40, 50};
    client->followsDefault.insert(SkillsPanel);
    client->panelHeightLimit[BattlePanel] = 80;
    client->panelFolded[BackpackPanel] = 1;
    client->hudFrameOffset[ChatFrame] = {300, -20};
    client->keyIconOffset[3] = {12, 0};
    client->hudHidden[ErrandsFrame] = 1;
    client->mapZoomStep = 4;
    client->mapPan = {3, -2};
    client->trackerCollapsed = 1;
    // No layout has run in this test yet, so the size that the reset lays out for is set by hand.
    client->windowWidth = 1920;
    client->windowHeight = 1080;
    const auto columns = client->panelColumns;
    client->resetLayout();
    EXPECT_TRUE(client->floatingPanels.empty());
    EXPECT_TRUE(client->followsDefault.empty());
    EXPECT_TRUE(client->panelHeightLimit.empty());
    EXPECT_EQ(client->panelFolded[BackpackPanel], 0);
    EXPECT_FLOAT_EQ(client->hudFrameOffset[ChatFrame][0], 0);
    EXPECT_FLOAT_EQ(client->keyIconOffset[3][0], 0);
    EXPECT_EQ(client->hudHidden[ErrandsFrame], 0);
    EXPECT_EQ(client->mapZoomStep, 1);
    EXPECT_FLOAT_EQ(client->mapPan.x, 0);
    EXPECT_EQ(client->trackerCollapsed, 0);
    EXPECT_EQ(client->panelColumns, columns);
    EXPECT_TRUE(client->newLayout);
    EXPECT_FLOAT_EQ(client->hudFrames.placed[ChatFrame].x, 8); // laid out again
    const auto text = mmo::readFile(userFolder + "layout_hud1.txt", mmo::kTextFileLimit);
    ASSERT_TRUE(text.has_value());
    // Once everything is back at its default, only the zoom and tracker lines are written; the
    // moved chat, the shifted icon and the hidden errands leave no line of their own.
    EXPECT_EQ(std::string(text->begin(), text->end()), "zoom 1 0 0\ntracker 0 0 0\n");
    userFolder = saved;
}

// Alt-drags of the HUD frames and action-key icons.
struct HudDrag : ToolkitTest {
    std::string saved;
    void SetUp() override {
        ToolkitTest::SetUp();
        saved = userFolder;
        userFolder = dir.path.string() + "/";
        client->layout(1920, 1080);
        // These tests draw nothing, so the rectangles of the last drawn frame are filled in by
        // hand to give the presses something to land on.
        for (int i = 0; i < kHudFrameCount; ++i) client->hudFrames.drawn[i] = client->hudFrames.placed[i];
        SDL_SetModState(SDL_KMOD_LALT);
    }
    void TearDown() override {
        // The modifier state is global to SDL; left set, Alt would still count as held in the
        // tests that follow.
        SDL_SetModState(SDL_KMOD_NONE);
        userFolder = saved;
    }
};

TEST_F(HudDrag, AFrameFollowsThePointerInUnscaledPixels) {
    // The chat covers 8 to 478 across and 948 to 1072 down, so 20, 1000 lies on it. The drag to
    // 120, 950 then gives the offset 100, -50, which equals the pointer's movement because the
    // scale is 1.
    EXPECT_TRUE(client->hudDragStart(SDL_BUTTON_LEFT, 20, 1000)); // on the chat
    EXPECT_EQ(client->hudFrames.dragged, ChatFrame);
    client->hudDrag(120, 950);
    EXPECT_FLOAT_EQ(client->hudFrameOffset[ChatFrame][0], 100);
    EXPECT_FLOAT_EQ(client->hudFrameOffset[ChatFrame][1], -50);
    EXPECT_FLOAT_EQ(client->chatRect.x, 108); // laid out again at once
    EXPECT_TRUE(client->hudRelease(120, 950, false));
    EXPECT_EQ(client->hudFrames.dragged, -1);
    EXPECT_TRUE(dir.has("layout_hud1.txt"));
    // The right button puts it back.
    client->hudFrames.drawn[ChatFrame] = client->hudFrames.placed[ChatFrame];
    EXPECT_TRUE(client->hudDragStart(SDL_BUTTON_RIGHT, 120, 960));
    EXPECT_FLOAT_EQ(client->hudFrameOffset[ChatFrame][0], 0);
    EXPECT_FLOAT_EQ(client->chatRect.x, 8);
}

TEST_F(HudDrag, WithoutAltOrOutsideEveryFrameNothingStarts) {
    EXPECT_FALSE(client->hudDragStart(SDL_BUTTON_LEFT, 960, 500)); // open world
    SDL_SetModState(SDL_KMOD_NONE);
    EXPECT_FALSE(client->hudDragStart(SDL_BUTTON_LEFT, 20, 1000));
    EXPECT_FALSE(client->hudRelease(20, 1000, false));
    client->newLayout = false;
    SDL_SetModState(SDL_KMOD_LALT);
    EXPECT_FALSE(client->hudDragStart(SDL_BUTTON_LEFT, 20, 1000));
}

TEST_F(HudDrag, AKeyIconIsTestedBeforeTheFrameUnderIt) {
    client->keyRects[2] = {826, 1035, 36, 36};
    EXPECT_TRUE(client->hudDragStart(SDL_BUTTON_LEFT, 830, 1040));
    // One field tells both kinds of drag apart: a frame is stored as its own index, an action-key
    // icon as 100 plus its index, and -1 means no drag.
    EXPECT_EQ(client->hudFrames.dragged, 102);
    client->hudDrag(850, 1000);
    EXPECT_FLOAT_EQ(client->keyIconOffset[2][0], 20);
    EXPECT_FLOAT_EQ(client->keyIconOffset[2][1], -40);
    // The release takes the offset from where the icon was drawn last.
    client->keyRects[2] = {846, 995, 36, 36};
    EXPECT_TRUE(client->hudRelease(850, 1000, false));
    // Icon 2 belongs 90 pixels right of the bar's left edge at 736, so this is 20. The vertical
    // offset counts from the bar's top at 1030 and becomes -35, replacing the -40 that the
    // pointer's movement gave during the drag.
    EXPECT_FLOAT_EQ(client->keyIconOffset[2][0], 846 - 736 - 90);
    EXPECT_FLOAT_EQ(client->keyIconOffset[2][1], 995 - 1030);
    // With Shift the frame under the icon is taken instead.
    SDL_SetModState(static_cast<SDL_Keymod>(SDL_KMOD_LALT | SDL_KMOD_LSHIFT));
    EXPECT_TRUE(client->hudDragStart(SDL_BUTTON_LEFT, 850, 1040));
    EXPECT_EQ(client->hudFrames.dragged, ActionBarFrame);
}

using RoundMapPress = HudDrag;

TEST_F(RoundMapPress, ButtonsZoomRecentreAndFoldTheTracker) {
    // The shared set-up holds Alt down, but these are plain presses.
    SDL_SetModState(SDL_KMOD_NONE);
    client->roundMap.zoomIn = {1800, 190, 16, 16};
    client->roundMap.zoomOut = {1820, 190, 16, 16};
    client->roundMap.recentre = {1840, 190, 16, 16};
    client->questLog.trackerRect = {1722, 220, 190, 17};
    client->questLog.trackerFoldRect = {1722, 220, 24, 16};
    client->mapZoomStep = 3;
    EXPECT_TRUE(client->hudClick(SDL_BUTTON_LEFT, 1805, 195));
    EXPECT_TRUE(client->hudClick(SDL_BUTTON_LEFT, 1805, 195));
    EXPECT_EQ(client->mapZoomStep, 4); // the last step holds
    EXPECT_TRUE(client->hudClick(SDL_BUTTON_LEFT, 1825, 195));
    EXPECT_EQ(client->mapZoomStep, 3);
    client->mapPan = {5, 6};
    EXPECT_TRUE(client->hudClick(SDL_BUTTON_LEFT, 1845, 195));
    EXPECT_FLOAT_EQ(client->mapPan.x, 0);
    // The point is on the tracker but right of its fold box, which ends at 1746. Returning false
    // leaves the press for other code to handle.
    EXPECT_FALSE(client->hudClick(SDL_BUTTON_LEFT, 1800, 225)) << "the rest of the tracker opens the Quest Log";
    EXPECT_TRUE(client->hudClick(SDL_BUTTON_LEFT, 1730, 225));
    EXPECT_EQ(client->trackerCollapsed, 1);
    EXPECT_FALSE(client->hudClick(SDL_BUTTON_LEFT, 960, 500));
    client->newLayout = false;
    EXPECT_FALSE(client->hudClick(SDL_BUTTON_LEFT, 1730, 225));
}

TEST_F(RoundMapPress, AStillPressWalksToTheTileAndADragPans) {
    SDL_SetModState(SDL_KMOD_NONE);
    client->ownId = 1;
    CreatureView& own = client->creatures[1];
    own.id = 1;
    own.position = {100, 200, 7};
    client->mapZoomStep = 2; // 3 pixels a tile at scale 1
    const SDL_FRect map = client->hudFrames.drawn[RoundMapFrame]; // 1740, 8, 172 wide: centre 1826, 94
    ASSERT_FLOAT_EQ(map.x, 1740);
    EXPECT_TRUE(client->hudClick(SDL_BUTTON_LEFT, 1832, 88));
    client->hudDrag(1834, 86); // a wobble of 2 pixels is no pan
    EXPECT_TRUE(client->hudRelease(1834, 86, false));
    EXPECT_EQ(client->walkGoalActive, 1);
    // The tile comes from where the button is released, 8 pixels from the centre. The press point,
    // only 6 away, would give floor(6 / 3 + 0.5) = 2 and so x 102.
    EXPECT_EQ(client->walkGoal.x, 103); // floor(8 / 3 + 0.5)
    EXPECT_EQ(client->walkGoal.y, 197); // floor(-8 / 3 + 0.5)
    EXPECT_EQ(client->walkGoal.z, 7);

    client->walkGoalActive = 0;
    EXPECT_TRUE(client->hudClick(SDL_BUTTON_LEFT, 1826, 94));
    client->hudDrag(1838, 82);
    // The map follows the pointer, so its centre moves the other way: 12 pixels right and 12 up at
    // 3 pixels a tile make -4 and +4 tiles.
    EXPECT_FLOAT_EQ(client->mapPan.x, -4);
    EXPECT_FLOAT_EQ(client->mapPan.y, 4);
    EXPECT_TRUE(client->hudRelease(1838, 82, false));
    EXPECT_EQ(client->walkGoalActive, 0); // a pan walks nowhere
    // The first release ended the press, so a second one has nothing to finish and is not taken.
    EXPECT_FALSE(client->hudRelease(1838, 82, false));
    EXPECT_TRUE(client->hudClick(SDL_BUTTON_RIGHT, 1826, 94));
    EXPECT_FLOAT_EQ(client->mapPan.x, 0);
}
