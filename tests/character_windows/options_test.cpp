// The options window: its buttons change their settings at once and save
// them, its presses, the guide's pages and the controls list's scrolling.
#include <SDL3/SDL_mouse.h>

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/window_fixture.hpp"

namespace {

using namespace option_codes;

// Opens the options window on a fresh fixture. Tests draw it, then press the rectangles which that
// draw left in optionsWindow, so a draw has to come before a press.
struct Options : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        client->optionsWindow.open = 1;
    }
    // Clears the recorded texts and hit areas first, so that whatever a test finds afterwards
    // comes from this draw alone.
    void redraw() {
        drawn.clear();
        client->clearFrameHits();
        client->drawOptions(800, 600);
    }
    // The label drawn on a button: the text whose start lies inside it.
    std::string labelOn(const SDL_FRect& r) const {
        // The point tested lies one pixel in from the text's start, so a label that begins right
        // on the button's edge still counts. The first match in drawing order wins, and no match
        // gives an empty string.
        for (const DrawnText& d : drawn)
            if (mmo::pointInRect(r, d.x + 1, d.y + 1)) return d.text;
        return "";
    }
    // Redraws before reading, so the rectangle and the label belong to the same frame.
    std::string value(int code) {
        redraw();
        return labelOn(client->optionsWindow.optionRects[code]);
    }
    // Goes straight to optionsClick with the centre of the given rectangle, whether or not that
    // button is still drawn. One test below uses this to press where a button used to be.
    void press(const SDL_FRect& r, u8 button = SDL_BUTTON_LEFT) { client->optionsClick(button, centreX(r), centreY(r)); }
    void pressOption(int code) {
        redraw();
        // A button that was not drawn has width 0. A failed ASSERT leaves only this helper; the
        // calling test runs on with the failure recorded.
        ASSERT_GT(client->optionsWindow.optionRects[code].w, 0) << "option " << code << " is not drawn";
        press(client->optionsWindow.optionRects[code]);
    }
};

// One button's full round. shown is one longer than values: shown[0] is the label before any
// press, and shown[i + 1] goes with values[i].
struct Cycle {
    OptionCode code;
    const char* word; // in settings.txt
    std::vector<int> values;
    std::vector<const char*> shown;
};

TEST_F(Options, EverySettingsButtonCyclesItsValueShowsItAndSavesIt) {
    // For SeeThrough the label starts at On. Four presses save 3, 0, 1 and 2, showing Nearly
    // clear, Off, A little and On again, so each round ends where it began.
    const std::vector<Cycle> cycles = {
        // This 800 x 600 window cannot hold the options window at the large scale, so it is not offered.
        {InterfaceSize, "ui", {1, 0}, {"Automatic", "Small", "Automatic"}},
        {Names, "names", {0, 1}, {"Shown", "Hidden", "Shown"}},
        {BattleList, "battle", {0, 1}, {"Shown", "Hidden", "Shown"}},
        {SeeThrough, "glass", {3, 0, 1, 2}, {"On", "Nearly clear", "Off", "A little", "On"}},
        {Sound, "volume", {3, 0, 1, 2}, {"Normal", "Loud", "Off", "Quiet", "Normal"}},
        {Chase, "chase", {0, 1}, {"On", "Off", "On"}},
    };
    for (const Cycle& c : cycles) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(value(c.code), c.shown[0]);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            pressOption(c.code);
            EXPECT_EQ(setting(c.word), c.values[i]) << settingsText();
            EXPECT_EQ(value(c.code), c.shown[i + 1]);
        }
    }
    EXPECT_EQ(client->optionsWindow.open, 1) << "no settings button closes the window";
}

TEST_F(Options, SoundAtLoudGoesSilentAndBackToQuiet) {
    client->volumeSetting = 3;
    // The field was set by hand, so the sound has to be told; the presses below change both by
    // themselves.
    client->applyVolume();
    pressOption(Sound);
    EXPECT_EQ(client->volumeSetting, 0);
    EXPECT_FLOAT_EQ(client->sound.volume, 0.0f);
    pressOption(Sound);
    EXPECT_EQ(client->volumeSetting, 1);
    EXPECT_FLOAT_EQ(client->sound.volume, 0.33f);
}

TEST_F(Options, LayoutAndHudElementsSwitchAndAreKept) {
    ASSERT_TRUE(client->newLayout);
    EXPECT_EQ(value(RoundMap), "Shown");
    pressOption(RoundMap);
    EXPECT_EQ(client->hudHidden[RoundMapFrame], 1);
    EXPECT_EQ(value(RoundMap), "Hidden");
    pressOption(ErrandsList);
    pressOption(KeysBar);
    EXPECT_EQ(client->hudHidden[ErrandsFrame], 1);
    EXPECT_EQ(client->hudHidden[ActionBarFrame], 1);
    // The presses alone have written the hidden frames to layout_hud1.txt; the test never asks for
    // a save.
    EXPECT_NE(dir.read("layout_hud1.txt").find("hidden 2 1 0"), std::string::npos);

    pressOption(ResetLayout);
    EXPECT_EQ(client->hudHidden[RoundMapFrame], 0);
    EXPECT_EQ(client->hudHidden[ActionBarFrame], 0);

    EXPECT_EQ(value(Layout), "New");
    // value has just redrawn the window, so the hint searched for is the one shown with the new
    // layout.
    EXPECT_TRUE(hasStarting("Alt+drag moves any frame or key"));
    pressOption(Layout);
    EXPECT_FALSE(client->newLayout);
    // The file keeps the opposite of newLayout: classic is 1 when newLayout is false.
    EXPECT_EQ(setting("classic"), 1);
    EXPECT_EQ(value(Layout), "Classic");
    EXPECT_TRUE(hasStarting("The world beside its side panels"));
}

// Follows the row through its three states: nothing owned, owned but on foot, and riding.
TEST_F(Options, MountRowNamesWhatIsRiddenAndToggles) {
    EXPECT_EQ(value(Mount), "None owned");
    pressOption(Mount);
    EXPECT_TRUE(sent.empty()) << "nothing to ride";
    EXPECT_EQ(client->notice.text, "You have no mount yet. The stable master in Brannoch sells them.");

    // Bit 2 is set, and the request below asks for kind 3: the lowest bit of owned stands for kind
    // 1.
    client->mounts.owned = 0b0100;
    EXPECT_EQ(value(Mount), "On foot");
    pressOption(Mount);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<mmo::u8>{mmo::kindByte(mmo::RequestKind::Mount), 3}));
    // Set by hand in place of the server's answer to the request.
    client->mounts.kind = 3;
    client->mounts.riding = 1;
    EXPECT_EQ(value(Mount), "Highland Ram");
    pressOption(Mount);
    ASSERT_EQ(sent.size(), 2u);
    // Kind 0 in the same request means getting off.
    EXPECT_EQ(sent[1], (std::vector<mmo::u8>{mmo::kindByte(mmo::RequestKind::Mount), 0}));
}

TEST_F(Options, BottomButtonsAndFullScreen) {
    pressOption(FullScreen);
    // The press only raises a request. The label follows fullscreenOn, which the test sets itself
    // on the next line.
    EXPECT_TRUE(client->fullscreenRequested);
    client->fullscreenOn = true;
    EXPECT_EQ(value(FullScreen), "On");
    pressOption(ExitGame);
    EXPECT_TRUE(client->quitRequested);
    EXPECT_EQ(client->optionsWindow.open, 1);
    pressOption(BackToGame);
    EXPECT_EQ(client->optionsWindow.open, 0);
    // setting gives -1 for a word that is not in the file. The interface size was never pressed
    // here, so finding it shows that the settings are written as a whole.
    EXPECT_NE(setting("ui"), -1) << "every press saves the settings";
}

TEST_F(Options, OnlyALeftPressOnAButtonOrTabActs) {
    redraw();
    // A copy, because the redraw on the Controls tab sets the width of this rectangle to 0 and the
    // old place is pressed again later.
    const SDL_FRect names = client->optionsWindow.optionRects[Names];
    press(names, SDL_BUTTON_RIGHT);
    EXPECT_EQ(client->showNames, 1);
    client->optionsClick(SDL_BUTTON_LEFT, 5, 5); // on the dimmed world outside the panel
    EXPECT_EQ(client->optionsWindow.open, 1);
    EXPECT_EQ(setting("names"), -1) << "nothing was saved";

    press(client->optionsWindow.tabRects[ControlsTab]);
    EXPECT_EQ(client->optionsWindow.tab, ControlsTab);
    redraw();
    EXPECT_FLOAT_EQ(client->optionsWindow.optionRects[Names].w, 0)
        << "the settings rows are not drawn on the Controls tab";
    // Presses where the Names button stood on the other tab; nothing may happen there now.
    press(names);
    EXPECT_EQ(client->showNames, 1);
    EXPECT_TRUE(has("Turn on the spot"));
    EXPECT_TRUE(has("Moving"));
}

TEST_F(Options, ControlsListScrollsOnlyToItsEnd) {
    client->optionsWindow.tab = ControlsTab;
    redraw();
    const SDL_FRect area = client->optionsWindow.controlsRect;
    ASSERT_GT(area.w, 0);
    // The wheel acts on what lies under the last mouse position, so the pointer must be over the
    // list first.
    client->mouseMove(centreX(area), centreY(area));
    // A negative turn scrolls down. The wheel itself does not know the end of the list, so the
    // scroll overshoots until the next draw.
    client->mouseWheel(-200);
    const float far = client->optionsWindow.controlsScroll;
    EXPECT_GT(far, 0);
    redraw();
    const float end = client->optionsWindow.controlsScroll;
    EXPECT_LT(end, far) << "the draw pulls the scroll back to the end of the list";
    // One notch past the end must settle at the same place after a draw, or the list would creep.
    client->mouseWheel(-1);
    redraw();
    EXPECT_FLOAT_EQ(client->optionsWindow.controlsScroll, end);
    client->mouseWheel(500);
    // The top is held by the wheel handler at once, with no draw in between.
    EXPECT_FLOAT_EQ(client->optionsWindow.controlsScroll, 0);

    client->mouseMove(5, 5); // outside the list the wheel leaves it alone
    client->mouseWheel(-1);
    EXPECT_FLOAT_EQ(client->optionsWindow.controlsScroll, 0);
}

// The Options fixture with a guide of three pages, opened on the guide's tab.
struct Guide : Options {
    void SetUp() override {
        // A line starting with # opens a page and gives its title. Text ahead of the first one
        // belongs to no page and is dropped.
        dir.write("assets/guide.txt", "ignored before the first page\n# Welcome\nFirst line\n\nAfter a gap\n"
                                      "# Moving\nArrows walk.\n# Fighting\nRight click attacks.\n");
        restart(); // read with the guide in place
        Options::SetUp();
        client->optionsWindow.tab = GuideTab;
    }
};

TEST_F(Guide, PagesTurnWithPreviousAndNext) {
    ASSERT_EQ(client->optionsWindow.guidePages.size(), 3u);
    // The empty line inside a page is kept as an empty string, since it makes the gap measured
    // below.
    EXPECT_EQ(client->optionsWindow.guidePages[0].lines, (std::vector<std::string>{"First line", "", "After a gap"}));
    redraw();
    EXPECT_TRUE(has("Welcome"));
    EXPECT_TRUE(has("1 of 3"));
    EXPECT_FLOAT_EQ(client->optionsWindow.guidePrevRect.w, 0) << "no Previous on the first page";
    const float gap = find("After a gap")->y - find("First line")->y;
    // One line's step of 13 plus 6 for the empty line puts the two texts 19 apart.
    EXPECT_FLOAT_EQ(gap, 13 + 6) << "an empty line adds a little space";

    press(client->optionsWindow.guideNextRect);
    redraw();
    EXPECT_TRUE(has("Moving"));
    EXPECT_TRUE(has("2 of 3"));
    press(client->optionsWindow.guideNextRect);
    redraw();
    EXPECT_TRUE(has("3 of 3"));
    EXPECT_FLOAT_EQ(client->optionsWindow.guideNextRect.w, 0) << "no Next on the last page";
    press(client->optionsWindow.guidePrevRect);
    redraw();
    EXPECT_TRUE(has("2 of 3"));

    // Pages count from 0, so with three pages the draw pulls 9 back to 2, which is shown as 3 of
    // 3.
    client->optionsWindow.guidePage = 9; // left beyond the end by a longer guide
    redraw();
    EXPECT_EQ(client->optionsWindow.guidePage, 2);
    EXPECT_TRUE(has("Fighting"));
}

// With no pages loaded the tab still counts as one page, so neither turning button is drawn.
TEST_F(Options, MissingGuideSaysSoOnOnePage) {
    ASSERT_TRUE(client->optionsWindow.guidePages.empty());
    client->optionsWindow.tab = GuideTab;
    redraw();
    EXPECT_TRUE(has("The guide is missing from this copy of the game."));
    EXPECT_TRUE(has("1 of 1"));
    EXPECT_FLOAT_EQ(client->optionsWindow.guidePrevRect.w, 0);
    EXPECT_FLOAT_EQ(client->optionsWindow.guideNextRect.w, 0);
}

TEST_F(Guide, FirstEntryOpensTheGuideOnceAndRemembersIt) {
    // Window, tab and page all start away from the expected values, so entering the world has to
    // change each of them.
    client->optionsWindow.open = 0;
    client->optionsWindow.tab = SettingsTab;
    client->optionsWindow.guidePage = 2;
    const Body entered = std::move(Body(mmo::ServerKind::EnteredWorld).u32(1).u8(0));
    client->dispatch(entered.bytes, 5000);
    EXPECT_EQ(client->optionsWindow.open, 1);
    EXPECT_EQ(client->optionsWindow.tab, GuideTab);
    EXPECT_EQ(client->optionsWindow.guidePage, 0);
    EXPECT_EQ(setting("guide"), 1);

    // The program started again reads the flag and enters without the guide.
    restart();
    // The same message as before; only the saved guide flag makes the difference.
    client->dispatch(entered.bytes, 5000);
    EXPECT_EQ(client->optionsWindow.open, 0);
}

TEST_F(Options, AnActionThatFailsPartWayStillWritesTheSettings) {
    client->mounts.owned = 0b0100;
    // Changed without saving, so a 0 in the file can only have been written by the press that
    // fails.
    client->showNames = 0; // changed since the last save
    struct LinkLost {};
    // Throws at the moment the mount request is sent, in the middle of the button's action. The
    // exception must still reach the caller, with the settings already on disk.
    client->requestTap = [](const mmo::Writer&) { throw LinkLost{}; };
    redraw();
    EXPECT_THROW(press(client->optionsWindow.optionRects[Mount]), LinkLost);
    EXPECT_EQ(setting("names"), 0) << settingsText();
}

} // namespace
