// The click lists: what drawing registers, which entry a press finds, and
// the emptying of the lists every frame; and the widgets' own rules.
#include <string>
#include <vector>

#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"
#include "tests/support/toolkit_fixture.hpp"

using ClickLists = ToolkitTest;

// The point (60, 60) lies in both rectangles but runs just "over": one press runs one action, and
// a later entry counts as lying on top. At (10, 10) only the first rectangle holds the point.
TEST_F(ClickLists, APressRunsTheEntryRegisteredLastThatHoldsThePoint) {
    std::vector<std::string> ran;
    client->addTopClick({0, 0, 100, 100}, [&] { ran.push_back("under"); });
    client->addTopClick({50, 50, 100, 100}, [&] { ran.push_back("over"); });
    client->addTopClick({300, 300, 10, 10}, [&] { ran.push_back("elsewhere"); });
    EXPECT_TRUE(pressClickTarget(client->topClicks, 60, 60));
    EXPECT_TRUE(pressClickTarget(client->topClicks, 10, 10));
    EXPECT_FALSE(pressClickTarget(client->topClicks, 200, 200));
    EXPECT_EQ(ran, (std::vector<std::string>{"over", "under"}));
}

// Left and top edges belong to the rectangle, right and bottom edges do not, so neighbours sharing
// an edge cannot both claim a press on it.
TEST_F(ClickLists, ARectangleIsHalfOpen) {
    int runs = 0;
    client->addSocialClick({10, 10, 20, 20}, [&] { ++runs; });
    const struct {
        float x, y;
        bool hits;
    } presses[] = {{10, 10, true}, {29.9f, 29.9f, true}, {30, 20, false}, {20, 30, false}, {9.9f, 20, false}};
    for (const auto& p : presses) EXPECT_EQ(pressClickTarget(client->socialClicks, p.x, p.y), p.hits) << p.x << "," << p.y;
    EXPECT_EQ(runs, 2);
}

// Clearing and shrinking the vector destroys the stored entry while its action is still running,
// and the action then writes ran through its captures. pressClickTarget therefore has to keep the
// action alive outside the list during the call and must not touch the entry afterwards.
TEST_F(ClickLists, AnActionThatEmptiesItsOwnListIsSafe) {
    bool ran = false;
    client->addTopClick({0, 0, 10, 10}, [&] {
        client->topClicks.clear();
        client->topClicks.shrink_to_fit();
        ran = true;
    });
    EXPECT_TRUE(pressClickTarget(client->topClicks, 5, 5));
    EXPECT_TRUE(ran);
}

// Each flag guards its own list: topClicksBlocked covers addTopClick, addTopButton and addTab,
// socialClicksBlocked covers addSocialClick and addButton. A blocked call is dropped, not queued,
// so clearing the flags brings nothing back.
TEST_F(ClickLists, ABlockedListTakesNothing) {
    client->topClicksBlocked = true;
    client->socialClicksBlocked = true;
    client->addTopClick({0, 0, 10, 10}, [] {});
    client->addTopButton({0, 0, 10, 10}, "OK", true, [] {});
    client->addTab({0, 0, 10, 10}, "Tab", false, [] {});
    client->addSocialClick({0, 0, 10, 10}, [] {});
    client->addButton({0, 0, 10, 10}, "OK", true, [] {});
    EXPECT_TRUE(client->topClicks.empty());
    EXPECT_TRUE(client->socialClicks.empty());
    client->topClicksBlocked = false;
    client->socialClicksBlocked = false;
    client->addTopButton({0, 0, 10, 10}, "No", false, [] {}); // disabled buttons never register
    client->addButton({0, 0, 10, 10}, "No", false, [] {});
    EXPECT_TRUE(client->topClicks.empty());
    EXPECT_TRUE(client->socialClicks.empty());
    client->addTopButton({0, 0, 10, 10}, "OK", true, [] {});
    client->addButton({0, 0, 10, 10}, "OK", true, [] {});
    client->addTab({0, 0, 10, 10}, "Tab", true, [] {});
    EXPECT_EQ(client->topClicks.size(), 2u);
    EXPECT_EQ(client->socialClicks.size(), 1u);
}

// Blocking changes the look of the social button only; the top button keeps its enabled face
// although its own list is blocked too. The labels are empty so that no glyph covers the sampled
// pixels.
TEST_F(ClickLists, ASocialButtonUnderADialogLooksDisabled) {
    clear(0);
    client->socialClicksBlocked = true;
    client->addButton({0, 0, 40, 20}, "", true, [] {});
    client->topClicksBlocked = true;
    client->addTopButton({50, 0, 40, 20}, "", true, [] {});
    Shot shot(sdl.renderer);
    EXPECT_EQ(shot.pixel(10, 10), (Rgb{0x22, 0x25, 0x2e})); // the disabled fill
    EXPECT_EQ(shot.pixel(60, 10), (Rgb{0x36, 0x3c, 0x4a})); // the enabled face, not hovered
}

// Drawing is what makes a widget pressable, so entries left over from an earlier frame would
// answer presses where nothing is drawn any more.
TEST_F(ClickLists, DrawnWidgetsRegisterAndTheNextFrameEmptiesThem) {
    client->drawTextField({10, 10, 100, 20}, "Name", "abc", true, false, 0, 7);
    ItemSlot sword{3, 2};
    client->drawGearSlots(0, 100, sword, ThingPlace{2, {}, 4}, "");
    client->drawGearSlots(36, 100, ItemSlot{}, ThingPlace{1, {}, 0}, "head");
    float y = 200;
    EXPECT_TRUE(client->drawSectionHeading({0, 0, 184, 300}, y, "Skills", SkillsPanel));
    ASSERT_EQ(client->fieldHits.size(), 1u);
    EXPECT_EQ(client->fieldHits[0].id, 7);
    ASSERT_EQ(client->itemSlotHits.size(), 2u);
    EXPECT_EQ(client->itemSlotHits[0].thing, sword);
    EXPECT_EQ(client->itemSlotHits[0].place.slot, 4);
    EXPECT_FLOAT_EQ(client->itemSlotHits[1].rect.x, 36);
    EXPECT_FLOAT_EQ(client->itemSlotHits[1].rect.w, 36);
    ASSERT_EQ(client->sectionHeadings.size(), 1u);
    EXPECT_EQ(client->sectionHeadings[0].code, SkillsPanel);
    // The heading is inset by 4 on both sides, 184 - 2 * 4 = 176 wide, and keeps the y from before
    // the call moved it on.
    EXPECT_FLOAT_EQ(client->sectionHeadings[0].rect.x, 4);
    EXPECT_FLOAT_EQ(client->sectionHeadings[0].rect.y, 200);
    EXPECT_FLOAT_EQ(client->sectionHeadings[0].rect.w, 176);
    // Option rectangles sit at fixed indexes, so the frame resets them to zero width instead of
    // removing them.
    client->optionsWindow.optionRects[3] = {1, 1, 5, 5};
    client->shop.cells.push_back({});
    client->linkAlive = false; // the waiting screen draws nothing that can be pressed
    client->draw(16);
    EXPECT_TRUE(client->fieldHits.empty());
    EXPECT_TRUE(client->itemSlotHits.empty());
    EXPECT_TRUE(client->sectionHeadings.empty());
    EXPECT_TRUE(client->shop.cells.empty());
    EXPECT_FLOAT_EQ(client->optionsWindow.optionRects[3].w, 0);
}

// Unlike the click lists, the first slot registered wins where two overlap. The point (50, 10) is
// on the right edge, which lies outside.
TEST_F(ClickLists, ItemSlotsAreSearchedFromTheFront) {
    client->itemSlotHits.push_back({{0, 0, 50, 50}, ThingPlace{2, {}, 0}, ItemSlot{1, 1}});
    client->itemSlotHits.push_back({{0, 0, 50, 50}, ThingPlace{2, {}, 1}, ItemSlot{2, 1}});
    const ItemSlotHit* hit = client->rectAt(10, 10);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->place.slot, 0);
    EXPECT_EQ(client->rectAt(50, 10), nullptr);
}

// The call returns whether the section is open and moves y to the next line: folded at scale 1 it
// adds 19 - 2 = 17, open at scale 2 it adds 19 * 2 = 38.
TEST_F(ClickLists, AFoldedHeadingLiftsTheNextLine) {
    float y = 100;
    client->panelFolded[SpellsPanel] = 1;
    EXPECT_FALSE(client->drawSectionHeading({0, 0, 184, 300}, y, "Spells", SpellsPanel));
    EXPECT_FLOAT_EQ(y, 117); // 19 below, less 2
    client->uiScale = 2;
    y = 100;
    EXPECT_TRUE(client->drawSectionHeading({0, 0, 368, 300}, y, "Skills", SkillsPanel));
    EXPECT_FLOAT_EQ(y, 138);
}

using Widgets = ToolkitTest;

// The amounts agree with 1 + fraction * (maximum - 1), rounded and never below 1: halfway with a
// maximum of 10 is 1 + 0.5 * 9 = 5.5, so 6; a tenth of the way with 100 is 10.9, so 11. Points
// beyond the bar count as its nearer end.
TEST_F(Widgets, TheSliderGivesAnAmountFromOneToTheMaximum) {
    client->amountDialog.barRect = {100, 0, 200, 10};
    struct Case {
        mmo::u16 maximum;
        float x;
        int amount;
    };
    const Case cases[] = {
        {10, 100, 1}, {10, 300, 10}, {10, 200, 6}, {10, 50, 1}, {10, 400, 10},
        {1, 250, 1},  {0, 250, 1},  {100, 120, 11},
    };
    for (const Case& c : cases) {
        client->amountDialog.item.count = c.maximum;
        EXPECT_EQ(client->amountFromSlider(c.x), c.amount) << c.maximum << " at " << c.x;
        EXPECT_EQ(client->amountDialog.value, c.amount);
    }
    client->amountDialog.barRect.w = 0; // no width: every point lies at one end
    client->amountDialog.item.count = 5;
    EXPECT_EQ(client->amountFromSlider(99), 1);
    EXPECT_EQ(client->amountFromSlider(101), 5);
}

// A one pixel rim leaves columns 1 to 100 of the 102 for the fill, so column 100 is red only when
// the bar is full. The fraction 1.7 counts as 1 and -0.2 as 0. The grey of 200 behind the bar
// cannot be mistaken for the fill's 192.
TEST_F(Widgets, BarsFillTheClampedFraction) {
    const struct {
        float fraction;
        bool filledAtRight;
        bool filledAtLeft;
    } cases[] = {{1.7f, true, true}, {-0.2f, false, false}, {0.5f, false, true}};
    for (const auto& c : cases) {
        clear(200);
        client->drawBar({0, 0, 102, 10}, c.fraction, 0xff0000c0); // red 192
        Shot shot(sdl.renderer);
        EXPECT_EQ(shot.pixel(100, 5)[0] == 192, c.filledAtRight) << c.fraction;
        EXPECT_EQ(shot.pixel(1, 5)[0] == 192, c.filledAtLeft) << c.fraction;
        EXPECT_EQ(shot.pixel(0, 5), (Rgb{0x0c, 0x0d, 0x11})); // the dark ground's edge
        if (c.filledAtLeft) {
            EXPECT_EQ(shot.pixel(1, 1)[0], 237); // the lighter top strip
        }
    }
}

// The factor turns an alpha of 255 into 255 * 0.28 = 71, so over black the panel's blue of 52
// shows as 52 * 71 / 255 = 14. The bright gold stays opaque and reads back unchanged.
TEST_F(Widgets, TheGlassRuleLightensOnlyOpaqueDarkFills) {
    client->glassFactor = 0.28f;
    clear(0);
    client->fillRect({0, 0, 10, 10}, Theme::PanelFill);
    client->fillRect({10, 0, 10, 10}, Theme::Gold);
    Shot shot(sdl.renderer);
    EXPECT_NEAR(shot.pixel(5, 5)[2], 0x34 * 71 / 255, 1); // alpha 71
    EXPECT_EQ(shot.pixel(15, 5), (Rgb{0xff, 0xdc, 0x78}));
}

// The argument counts private tabs, which start at chat tab 7, so 2 means index 9. Closing the tab
// on show also resets the view and its scroll; closing tab 7 while tab 8 is shown leaves the view
// alone.
TEST_F(Widgets, ClosingAPrivateTabFallsBackToLocal) {
    client->privateNames[9] = "Mirel";
    client->chatLog[9].push_back({"hello", 0xffffffff, "", {}});
    client->chatUnread[9] = 1;
    client->chatTab = 9;
    client->chatScroll = 4;
    client->closePrivateTab(2);
    EXPECT_TRUE(client->privateNames[9].empty());
    EXPECT_TRUE(client->chatLog[9].empty());
    EXPECT_EQ(client->chatUnread[9], 0);
    EXPECT_EQ(client->chatTab, 0);
    EXPECT_EQ(client->chatScroll, 0);
    client->chatTab = 8;
    client->closePrivateTab(0);
    EXPECT_EQ(client->chatTab, 8);
    client->closePrivateTab(6); // no such slot
    client->closePrivateTab(-1);
}

TEST(WidgetHelpers, RectanglesSpellSetsAndSlotIcons) {
    const SDL_FRect a{0, 0, 10, 10};
    const SDL_FRect overlap = intersectRect(a, {5, 6, 10, 10});
    EXPECT_EQ((std::vector<float>{overlap.x, overlap.y, overlap.w, overlap.h}), (std::vector<float>{5, 6, 5, 4}));
    // For rectangles that lie apart, right minus left would be 10 - 20 = -10; the sizes are held
    // at 0 instead.
    const SDL_FRect apart = intersectRect(a, {20, 30, 5, 5});
    EXPECT_FLOAT_EQ(apart.w, 0);
    EXPECT_FLOAT_EQ(apart.h, 0);
    // Spell n is bit n % 64 of word n / 64, so bit 63 of the second word is spell 127. Numbers
    // outside 0 to 127 count as not known.
    const mmo::u64 set[2] = {1ull | 1ull << 63, 1ull << 63};
    const std::pair<int, bool> spells[] = {{0, true}, {1, false}, {63, true}, {64, false}, {127, true},
                                           {128, false}, {-1, false}};
    for (const auto& [n, known] : spells) EXPECT_EQ(isSpellKnown(set, n), known) << n;
    const std::pair<const char*, int> icons[] = {{"head", 8}, {"pack", 15}, {"hand", 3}, {"body", 7},
                                                 {"off", 6},  {"ring", 16}, {"legs", 9}, {"ammo", 35},
                                                 {"feet", 10}, {"neck", 300}, {"", 0}, {"Head", 0}};
    for (const auto& [name, icon] : icons) EXPECT_EQ(emptySlotIcon(name), icon) << name;
}

// The sheet is one row of 490 cells, 32 pixels each, for ids 1 to 490. It is a single red, so the
// test shows whether an icon was drawn and how large, not which cell it came from.
TEST_F(Widgets, ItemIconsExistOnlyForTheTableIds) {
    client->itemsTexture = solidTexture(sdl.renderer, 490 * 32, 32, 255, 0, 0);
    const struct {
        mmo::u16 item;
        bool drawn;
    } cases[] = {{0, false}, {1, true}, {490, true}, {491, false}};
    for (const auto& c : cases) {
        clear(0);
        client->drawItemIcon(c.item, 10, 10, 2);
        Shot shot(sdl.renderer);
        EXPECT_EQ(shot.pixel(73, 73)[0] == 255, c.drawn) << c.item; // 32 x 2 from (10, 10)
        EXPECT_EQ(shot.pixel(74, 74)[0], 0);
    }
}

// The pointer is 5 pixels from both edges, so the box has to be moved back until its far corner is
// the window's last pixel.
TEST_F(Widgets, ATooltipNearTheCornerStaysInsideTheWindow) {
    client->layout(1280, 800);
    client->mouseX = 1275;
    client->mouseY = 795;
    clear(0);
    client->drawItemTooltip(ItemSlot{3, 1});
    Shot shot(sdl.renderer);
    EXPECT_EQ(shot.pixel(1279, 799), (Rgb{92, 98, 112})); // its outline on the last column and row
    // The body has alpha 240 over the cleared black, which gives 7, 8 and 11.
    EXPECT_EQ(shot.pixel(1275, 790), (Rgb{8 * 240 / 255, 9 * 240 / 255, 12 * 240 / 255}));
}
