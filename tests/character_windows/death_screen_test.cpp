// The death report: its lines for each kind of loss and comfort, the grid of
// what was left on the body, and the Continue road.
#include <SDL3/SDL_mouse.h>

#include <gtest/gtest.h>

#include "client/session/items.hpp"
#include "tests/support/window_fixture.hpp"

namespace {

using namespace death_flags;

// Puts a report straight into the client and draws the death screen alone, so each test controls
// every field. The base report keeps level 20, drops nothing and spends no blessings, and a test
// changes just what it is about.
struct DeathScreen : WindowTest {
    DeathReport report() const {
        DeathReport d;
        d.shown = 1;
        d.levelBefore = d.levelAfter = 20;
        // Seven digits, so that both thousands separators are tested.
        d.experienceLost = 1234567;
        d.slayer = "a grey wolf";
        return d;
    }
    void show(const DeathReport& d, u64 now = 5000) {
        client->deathReport = d;
        drawn.clear();
        client->drawDeath(now);
    }
};

// One change to the base report, with the line beginnings that must and must not appear. The
// change is a plain function pointer, so its lambdas cannot capture anything.
struct ReportCase {
    const char* name;
    void (*change)(DeathReport&);
    std::vector<const char*> shown;
    std::vector<const char*> absent;
};

// GoogleTest finds this by argument type and prints the case's name on failure; without it the raw
// bytes of the struct would be shown.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

struct ReportLines : DeathScreen, testing::WithParamInterface<ReportCase> {};

// The three lines checked first hold for every case, since no case touches the slayer or the
// experience lost.
TEST_P(ReportLines, ShowWhatTheDeathCost) {
    DeathReport d = report();
    GetParam().change(d);
    show(d);
    EXPECT_TRUE(has("You are dead"));
    EXPECT_TRUE(has("Slain by a grey wolf."));
    EXPECT_TRUE(has("Experience lost: 1,234,567"));
    for (const char* line : GetParam().shown) EXPECT_TRUE(hasStarting(line)) << line;
    for (const char* line : GetParam().absent) EXPECT_FALSE(hasStarting(line)) << line;
}

// Each blessing is worth 8%, and only bits 0 to 4 count. So 0xFF gives five blessings and 40%,
// while 0x20 | 0x04 gives one and 8%, because bit 5 is ignored. The reminder about the keepers
// goes away only when all five were spent.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportLines,
    testing::Values(
        ReportCase{"nothing_lost_but_practice", [](DeathReport&) {},
                   {"Your level holds at 20.", "Practice lost in every fighting skill; none fell a level.",
                    "You dropped nothing.", "The keepers of the Five Blessings can soften a death."},
                   {"Premium time", "1 blessing", "Level 20 to"}},
        ReportCase{"a_level_and_two_skills",
                   [](DeathReport& d) {
                       d.levelAfter = 19;
                       // Each loss is the skill, its level before and its level after. Any entry
                       // here replaces the line saying that no skill fell a level.
                       d.skillLosses = {{1, 40, 39}, {3, 3, 2}};
                   },
                   {"Level 20 to 19", "Sword 40 to 39", "Club 3 to 2"},
                   {"Your level holds", "Practice lost"}},
        ReportCase{"a_higher_level_still_holds", [](DeathReport& d) { d.levelAfter = 21; },
                   {"Your level holds at 21."}, {"Level 20 to 21"}},
        ReportCase{"all_five_blessings_and_premium",
                   [](DeathReport& d) {
                       d.blessingsSpent = 0xFF; // bits 5 to 7 are no blessings
                       // Premium time has its own line and its 30% is not added to the blessings'
                       // 40%.
                       d.flags = PremiumSoftened;
                   },
                   {"5 blessings softened it by 40%, and are now spent.", "Premium time softened the loss by 30%."},
                   {"The keepers of"}},
        ReportCase{"one_blessing",
                   [](DeathReport& d) { d.blessingsSpent = 0x20 | 0x04; },
                   {"1 blessing softened it by 8%, and is now spent.", "The keepers of the Five Blessings"},
                   {"2 blessings"}},
        ReportCase{"blessings_kept_everything_though_items_are_listed",
                   [](DeathReport& d) {
                       d.flags = BlessingsKeptAll;
                       // Items are listed on purpose: the flag must win over them, hiding the grid
                       // and its texts without claiming that nothing was dropped.
                       d.dropped = {{29, 3}};
                   },
                   {"The five blessings kept everything you carried."},
                   {"Left on your body", "For a minute", "You dropped nothing."}},
        ReportCase{"items_left_for_the_party",
                   [](DeathReport& d) { d.dropped = {{29, 3}, {1, 25}}; },
                   {"Left on your body, where you fell:", "For a minute only you and your party may open it;"},
                   {"and "}},
        ReportCase{"items_left_for_the_slayer",
                   [](DeathReport& d) {
                       d.flags = SlayerOnlyCorpse;
                       // With the flag set, the same item list names the slayer instead of the
                       // player and party as the one who may open the body.
                       d.dropped = {{29, 3}};
                   },
                   {"For a minute only your slayer may open it;"}, {"For a minute only you and"}}));

// The grid holds at most 27 cells, so 30 items leave 3 to be counted in words. That count is shown
// instead of the text on who may open the body, and a hovered cell's name is shown instead of the
// count.
TEST_F(DeathScreen, ThirtyItemsShowTwentySevenAndACountAndAHoveredCellItsName) {
    DeathReport d = report();
    // The first item differs from the rest in kind and count, so the name under the pointer proves
    // which cell was hit.
    for (int i = 0; i < 30; ++i) d.dropped.push_back({static_cast<u16>(i == 0 ? 29 : 1), static_cast<u16>(i == 0 ? 5 : 1)});
    show(d);
    EXPECT_TRUE(has("and 3 more"));
    EXPECT_FALSE(hasStarting("For a minute"));
    const DrawnText* heading = find("Left on your body, where you fell:");
    ASSERT_NE(heading, nullptr);
    // The first cell lies under the heading at the text's left edge.
    client->mouseMove(heading->x + 10, heading->y + 14 + 10);
    show(d);
    EXPECT_TRUE(has(std::string("5 ") + itemInfo(29)->name)) << "the hovered cell names its count and item";
    EXPECT_FALSE(has("and 3 more"));
}

// Compares panel heights for no items, 20 items kept by blessings and the same 20 lost. Only the
// last may grow, by three rows of 34, or 102, and the text below them.
TEST_F(DeathScreen, HiddenGridAddsNoRowsToThePanel) {
    DeathReport plain = report();
    show(plain);
    const float noItems = client->deathRect.h;
    DeathReport kept = report();
    kept.flags = BlessingsKeptAll;
    for (int i = 0; i < 20; ++i) kept.dropped.push_back({1, 1});
    show(kept);
    EXPECT_FLOAT_EQ(client->deathRect.h, noItems);
    DeathReport lost = report();
    lost.dropped = kept.dropped;
    show(lost);
    EXPECT_GT(client->deathRect.h, noItems + 3 * 34) << "three rows of cells and the corpse text";
}

TEST_F(DeathScreen, ContinueIsTheOnlyPressAndFadesThePicture) {
    show(report());
    const SDL_FRect button = client->deathContinueRect;
    ASSERT_GT(button.w, 0);
    EXPECT_TRUE(mmo::pointInRect(client->deathRect, centreX(button), centreY(button)));
    // None of these three may dismiss the report: a right press on the button itself, a wheel step
    // or a key.
    client->mouseDown(SDL_BUTTON_RIGHT, centreX(button), centreY(button), 7000, false);
    client->mouseWheel(1);
    client->keyDown(SDL_SCANCODE_A, false);
    EXPECT_EQ(client->deathReport.shown, 1);
    // A point in the corner of the screen, outside the panel. The press must neither close the
    // report nor reach the world, so no request may have been sent.
    client->mouseDown(SDL_BUTTON_LEFT, 2, 2, 7000, false);
    EXPECT_EQ(client->deathReport.shown, 1) << "a press beside the panel is swallowed";
    EXPECT_TRUE(sent.empty());
    client->mouseDown(SDL_BUTTON_LEFT, centreX(button), centreY(button), 7000, false);
    EXPECT_EQ(client->deathReport.shown, 0);
    // The press came at 7000 and the picture stays for another 3000 ms.
    EXPECT_EQ(client->deathPictureUntil, 10000u);
    // Drawing once the report is dismissed empties both rectangles, so an old button position
    // cannot be pressed.
    show(client->deathReport);
    EXPECT_FLOAT_EQ(client->deathContinueRect.w, 0) << "nothing is left to press";
    EXPECT_FLOAT_EQ(client->deathRect.w, 0);
}

TEST_F(DeathScreen, AReportClosesTheWindowsOverTheWorld) {
    // All three windows are opened first, so the zeros checked below prove that the report closed
    // them.
    client->optionsWindow.open = 1;
    client->questLog.open = 1;
    client->logoutDialog.open = 1;
    client->logoutDialog.lampExit = TilePos{100, 98, 0};
    Body b(mmo::ServerKind::DeathReport);
    // The fields are read in this order, so none can be moved or left out. After the name, 1 is
    // the number of skill losses, followed by skill 15 falling from 12 to 11. Skill 15 lies past
    // the 14 there are and wraps to 15 - 14 = 1.
    b.u32(20).u32(20).u64(100).u8(100).u8(0).u8(3).str("Wolf").u8(1).u8(15).u16(12).u16(11).u8(0);
    client->dispatch(b.bytes, 5000);
    EXPECT_EQ(client->deathReport.shown, 1);
    ASSERT_EQ(client->deathReport.skillLosses.size(), 1u);
    EXPECT_EQ(client->deathReport.skillLosses[0].skill, 1) << "15 is read modulo 14";
    EXPECT_EQ(client->optionsWindow.open, 0);
    EXPECT_EQ(client->questLog.open, 0);
    EXPECT_EQ(client->logoutDialog.open, 0);
    // Closing the logout dialog must also forget the exit it was opened for, not just hide the
    // window.
    EXPECT_FALSE(client->logoutDialog.lampExit);
}

} // namespace
