// The bodies of the side-panel sections: what each shows, the slots and
// buttons it records, and where they sit.
#include <algorithm>

#include "hud_test_fixture.hpp"

namespace {

// Draws one side-panel section at a time into a fixed panel and checks the texts recorded by
// HudTest against the hit rectangles the client records in the same draw. drawSidePanel takes the
// section's number, the player, the panel and the top and bottom of the free space, and returns
// the y where the section ended. Texts and slot hits pile up over direct calls, so a test that
// draws twice clears them before it counts or searches again. The player here is a member of the
// fixture, not an entry in the client's creatures.
struct Sections : HudTest {
    CreatureView me;
    // With a top of 10, a heading takes 17 pixels and a gap of 2, so section bodies start at y 29
    // throughout these tests.
    const SDL_FRect panel{700, 0, 184, 800};

    void SetUp() override {
        HudTest::SetUp();
        client->newLayout = false;
        client->windowWidth = 900;
        client->windowHeight = 800;
        me.name = "Wren";
        me.health = me.maxHealth = 100;
    }

    // Counts exact matches, for captions that are expected more than once, where find would stop
    // at the first.
    int count(const std::string& text) const {
        return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const DrawnText& t) { return t.text == text; }));
    }
    // Pairs each menu button with the first recorded text whose top left corner lies inside it, in
    // the order the buttons were recorded. The right and bottom edges are excluded, so a
    // neighbour's label is not taken. A button without a text adds nothing, and texts from an
    // earlier draw would match too, so clear them before a redraw.
    std::vector<std::string> menuLabels() const {
        std::vector<std::string> out;
        for (const CodeHit& hit : client->menuButtonHits)
            for (const DrawnText& t : texts)
                if (t.y >= hit.rect.y && t.y < hit.rect.y + hit.rect.h && t.x >= hit.rect.x && t.x < hit.rect.x + hit.rect.w) {
                    out.push_back(t.text);
                    break;
                }
        return out;
    }
    // Finds the first hit for a place and slot, or null. In these tests place 1 is the worn gear,
    // 2 the worn backpack, 3 the open container and 5 the open bags. The pointer goes stale once
    // another draw adds to the list or the list is cleared.
    const ItemSlotHit* slotAt(mmo::u8 place, mmo::u8 slot) const {
        for (const ItemSlotHit& h : client->itemSlotHits)
            if (h.place.place == place && h.place.slot == slot) return &h;
        return nullptr;
    }
};

TEST_F(Sections, ABagShowsItsUsedRowsAndOneEmptyRowAboveTheWornBackpack) {
    client->equipment[7] = {15, 1};
    client->bags[2].item = 197; // a small bag of 8
    client->bags[2].slots.assign(20, ItemSlot{});
    client->bags[2].slots[0] = {29, 2};
    // Slot 5 is the last one used and lies in the second row of four, so the bag shows two used
    // rows and one empty one: 12 slots out of 20.
    client->bags[2].slots[5] = {1, 9};
    client->bags[0].item = 201;
    client->bags[0].slots.assign(20, ItemSlot{}); // an empty open bag: one row
    const float end = client->drawSidePanel(6, me, panel, 10, 790);

    std::vector<ItemSlotHit> bag3, bag1, pack;
    for (const ItemSlotHit& h : client->itemSlotHits) {
        // All open bags share place 5, with 20 slot numbers each: bags[2] owns 40 to 59 and
        // bags[0] owns 0 to 19.
        if (h.place.place == 5 && h.place.slot >= 40 && h.place.slot < 60) bag3.push_back(h);
        if (h.place.place == 5 && h.place.slot < 20) bag1.push_back(h);
        if (h.place.place == 2) pack.push_back(h);
    }
    EXPECT_EQ(bag3.size(), 12u);
    EXPECT_EQ(bag1.size(), 4u);
    // Unlike the open bags, the worn backpack shows all its slots, even when they are empty.
    EXPECT_EQ(pack.size(), 20u);
    EXPECT_EQ(bag3[5].thing.item, 1) << "bag 3 slot 5 is place 5, slot 45";
    EXPECT_EQ(bag3[5].place.slot, 45);
    // The grid is centred: 184 wide, four columns of 40 less the last gap.
    EXPECT_FLOAT_EQ(bag3[0].rect.x, 700 + (184 - 156) / 2.0f);
    EXPECT_FLOAT_EQ(bag3[1].rect.x - bag3[0].rect.x, 40);
    // Higher bags first: bag 3 is drawn above bag 1, both above the worn backpack.
    EXPECT_LT(bag3[0].rect.y, bag1[0].rect.y);
    EXPECT_LT(bag1[0].rect.y, pack[0].rect.y);
    EXPECT_EQ(count("Backpack"), 2) << "a small bag holds 8, more than the 4 a \"Small bag\" caption wants";
    ASSERT_NE(find("Worn backpack"), nullptr);
    // Slot 16 opens the fifth and last row. Rows are 40 apart with a gap of 4, so the section ends
    // 36 below that row's top.
    EXPECT_FLOAT_EQ(end, pack[16].rect.y + 40 - 4);
    EXPECT_FLOAT_EQ(client->backpackSectionRect.y, 10);
    EXPECT_FLOAT_EQ(client->backpackSectionRect.h, end - 10);
    EXPECT_NE(find("leather backpack"), nullptr) << "the heading names the worn backpack";
}

TEST_F(Sections, WithoutBagsTheBackpackFollowsTheHeadingAndWithoutABackpackItSaysSo) {
    client->equipment[7] = {15, 1};
    client->drawSidePanel(6, me, panel, 10, 790);
    // The caption only serves to set the worn backpack apart from open bags above it; without bags
    // the grid starts right under the heading at 29.
    EXPECT_EQ(find("Worn backpack"), nullptr);
    ASSERT_NE(slotAt(2, 0), nullptr);
    EXPECT_FLOAT_EQ(slotAt(2, 0)->rect.y, 29);

    // The next draw must leave the slot list empty, which shows only if the first draw's slots are
    // gone.
    client->itemSlotHits.clear();
    texts.clear();
    client->equipment[7] = {};
    const float end = client->drawSidePanel(6, me, panel, 10, 790);
    EXPECT_NE(find("no backpack"), nullptr);
    EXPECT_NE(find("Wear a backpack to"), nullptr);
    EXPECT_TRUE(client->itemSlotHits.empty());
    EXPECT_FLOAT_EQ(end, 29 + 30);

    client->panelFolded[6] = 1; // folded: the rectangle still covers the heading
    // Folded, the section is just its heading: 10 + 17 = 27.
    EXPECT_FLOAT_EQ(client->drawSidePanel(6, me, panel, 10, 790), 27);
    EXPECT_FLOAT_EQ(client->backpackSectionRect.h, 17);
}

TEST_F(Sections, AContainerFullerThanItsCapacityShowsTheRestUnderACaption) {
    client->container.open = 1;
    client->container.item = 90;
    client->container.title = "a sewer rat";
    // Four slots belong to the container itself; the six things below overflow it by two, which go
    // under the caption.
    client->container.slotsShown = 4;
    for (mmo::u16 i = 0; i < 6; ++i) client->container.things.push_back({static_cast<mmo::u16>(1 + i), 1});
    const float end = client->drawSidePanel(7, me, panel, 10, 790);
    EXPECT_NE(find("Body of a sewer rat"), nullptr);
    ASSERT_NE(find("In the backpack (wear it to take all):"), nullptr);
    ASSERT_EQ(client->itemSlotHits.size(), 6u);
    const ItemSlotHit& fifth = client->itemSlotHits[4];
    EXPECT_EQ(fifth.place.place, 3);
    EXPECT_EQ(fifth.place.slot, 4) << "the extra items keep their places after the first part";
    EXPECT_FLOAT_EQ(fifth.rect.x, client->itemSlotHits[0].rect.x) << "and start a grid of their own";
    // The first row starts at 29 and is 36 high, then come a gap of 6 and a caption of 13, so the
    // second grid starts at 84.
    EXPECT_FLOAT_EQ(fifth.rect.y, 29 + 36 + 6 + 13);
    EXPECT_FLOAT_EQ(end, fifth.rect.y + 36);
    EXPECT_FLOAT_EQ(client->containerCloseRect.x, 700 + 184 - 34);

    // Empty, it still takes one row; folded, its close mark still takes presses.
    client->container.things.clear();
    EXPECT_FLOAT_EQ(client->drawSidePanel(7, me, panel, 10, 790), 29 + 36);
    EXPECT_NE(find("(empty)"), nullptr);
    client->panelFolded[7] = 1;
    // Reset first, so that a width of 14 can only come from the folded draw.
    client->containerCloseRect = {};
    client->drawSidePanel(7, me, panel, 10, 790);
    EXPECT_FLOAT_EQ(client->containerCloseRect.w, 14);
}

TEST_F(Sections, TheEquipmentSectionPlacesTheGearTheButtonsAndTheMenu) {
    client->equipment[0] = {8, 1};
    client->stats.level = 20; // a Guild button, no order: no Traits button
    const float end = client->drawSidePanel(5, me, panel, 10, 790);
    ASSERT_EQ(client->itemSlotHits.size(), 10u);
    const ItemSlotHit* head = slotAt(1, 0);
    ASSERT_NE(head, nullptr);
    // The gear stands in columns 38 apart from x 706; the head is in the middle one, at 744.
    EXPECT_FLOAT_EQ(head->rect.x, 706 + 38);
    EXPECT_FLOAT_EQ(head->rect.y, 29);
    EXPECT_EQ(head->thing.item, 8);
    EXPECT_FLOAT_EQ(slotAt(1, 5)->rect.y, 29 + 3 * 38) << "feet under legs";

    ASSERT_EQ(client->fightButtonHits.size(), 6u);
    // The fight buttons fill what is left beside the gear, in two columns with a gap of 2: g is
    // 823 and b is (878 - 823 - 2) / 2 = 26.5. Button 5 is the lower right one, at 851.5, 86.
    const float g = 706 + 3 * 38 + 3, b = (700 + 184 - 6 - g - 2) / 2;
    EXPECT_FLOAT_EQ(client->fightButtonHits[0].rect.x, g);
    EXPECT_FLOAT_EQ(client->fightButtonHits[0].rect.w, b);
    EXPECT_FLOAT_EQ(client->fightButtonHits[5].rect.x, g + b + 2);
    EXPECT_FLOAT_EQ(client->fightButtonHits[5].rect.y, 29 + 2 * (b + 2));
    EXPECT_EQ(client->fightButtonHits[5].code, 5);

    // Without worldmap.png the Map button is drawn greyed and takes no press.
    EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Skills", "Battle", "Spells", "Quests", "Friends", "Guild",
                                                      "Bestiary", "Store", "Options", "Stop", "Log out"}));
    const DrawnText* map = find("Map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->colour, Theme::TextGrey);
    // Two columns share the 172 pixels inside the margins with a gap of 3, so each button is 84.5
    // wide.
    const float c = (184 - 12 - 3) / 2.0f;
    // Map keeps its cell in the second row: one row pitch of 21 down, and the 8 pixel text centred
    // in a button 18 high adds 5.
    EXPECT_FLOAT_EQ(map->y, client->menuButtonHits.front().rect.y + 21 + (18 - 8) / 2.0f) << "beside Spells";
    const CodeHit& last = client->menuButtonHits.back();
    EXPECT_EQ(last.code, menu_actions::LogOut);
    EXPECT_FLOAT_EQ(last.rect.w, c) << "twelve buttons fill six rows";
    EXPECT_FLOAT_EQ(end, client->menuButtonHits.front().rect.y + 6 * 21);

    // With the picture it is a button like the others, code 3.
    client->worldMapImage = solidTexture(sdl.renderer, 20, 10, 40, 120, 200);
    // Both lists must go: menuLabels pairs hits with texts, and either one left from the draw
    // before would give wrong labels.
    texts.clear();
    client->clearFrameHits();
    client->drawSidePanel(5, me, panel, 10, 790);
    EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Skills", "Battle", "Spells", "Map", "Quests", "Friends",
                                                      "Guild", "Bestiary", "Store", "Options", "Stop", "Log out"}));
    EXPECT_EQ(client->menuButtonHits[3].code, menu_actions::WorldMap);
    EXPECT_EQ(find("Map")->colour, Theme::Gold);

    // Below level 20 no Guild: eleven buttons, the odd last one spans both columns.
    client->stats.level = 19;
    // Only the rectangles are read from here on, so the old texts can stay.
    client->clearFrameHits();
    client->drawSidePanel(5, me, panel, 10, 790);
    EXPECT_FLOAT_EQ(client->menuButtonHits.back().rect.w, 184 - 12) << "the odd last button spans both columns";

    client->panelFolded[5] = 1;
    // Without this the hits of the unfolded draw would still be there and hide what the folded one
    // records.
    client->clearFrameHits();
    client->drawSidePanel(5, me, panel, 10, 790);
    EXPECT_TRUE(client->menuButtonHits.empty()) << "a folded heading leaves nothing to press";
    EXPECT_TRUE(client->fightButtonHits.empty());
    EXPECT_TRUE(client->itemSlotHits.empty());
}

TEST_F(Sections, ABurningLightTellsItsTimeLeftUnderThePointer) {
    client->equipment[3] = {36, 1}; // a torch in the off hand
    // The off hand is in the third column and second row of the gear: 706 + 76 = 782 and 29 + 38 =
    // 67. The pointer goes 5 pixels inside.
    const float cx = 706 + 2 * 38, cy = 29 + 38;
    client->mouseX = cx + 5;
    client->mouseY = cy + 5;
    // Minutes are rounded up, so 61 seconds read 2m, and a light with no time left gives no hint.
    const struct {
        mmo::u32 seconds;
        const char* hint;
    } cases[] = {{3600, "Torch: 1h 0m of use left"}, {61, "Torch: 2m of use left"}, {0, ""}};
    for (const auto& c : cases) {
        // The timer names the same item, 36, that is worn in slot 3.
        client->lightTimers[3] = {36, c.seconds};
        // Emptied before each draw, or the last case would find the hint of the one before it.
        client->panelHint.clear();
        client->drawSidePanel(5, me, panel, 10, 790);
        EXPECT_EQ(client->panelHint, c.hint) << c.seconds;
    }
    EXPECT_FLOAT_EQ(client->panelHintPoint.y, cy + 38);
}

TEST_F(Sections, TheTooltipLineNamesTheIconOrTheSecureButtonUnderThePointer) {
    client->stats.conditions = 1 << 2;
    client->protection.lockEnd = 10500;
    client->worldNow = 10000;
    // This first draw only serves to learn where the buttons are; the pointer is then moved and
    // the section drawn again to get the tip.
    client->drawSidePanel(5, me, panel, 10, 790);
    // A copy, because the draws below add to the list and could move its elements.
    const CodeHit secure = client->fightButtonHits[5];
    client->mouseX = secure.rect.x + 3;
    client->mouseY = secure.rect.y + 3;
    texts.clear();
    client->drawSidePanel(5, me, panel, 10, 790);
    EXPECT_EQ(client->statusTip, "Secure mode: you never strike a Warden first");

    // The lock icon is the second shown (after food): its text counts down, then drops the time.
    const float g = secure.rect.x - (secure.rect.w + 2);
    const float y1 = secure.rect.y + secure.rect.h + 2 + 4 + 27;
    // The second icon sits in the second button column, 16 pixels wide and centred there; the 3
    // puts the pointer just inside it.
    client->mouseX = g + secure.rect.w + 2 + (secure.rect.w - 16) / 2 + 3;
    client->mouseY = y1 + 3;
    client->drawSidePanel(5, me, panel, 10, 790);
    // Half a second is left and shows as 0:01, so the countdown rounds up.
    EXPECT_EQ(client->statusTip, "PZ-locked 0:01: no protected ground, no logging out");
    // Right at the lock's end the time goes, but the icon still answers the pointer with the plain
    // text.
    client->worldNow = 10500;
    client->drawSidePanel(5, me, panel, 10, 790);
    EXPECT_EQ(client->statusTip, "PZ-locked: no protected ground, no logging out");
}

TEST_F(Sections, SpellRowsCarryTheirKeyLabelsAndTheListScrollsBackIntoRange) {
    // Sets bits 0 to 10, which makes eleven known spells, one more than there are key labels.
    for (int i = 0; i < 11; ++i) client->stats.knownSpells[0] |= 1ull << i;
    client->stats.level = 1;
    client->spellsScroll = 5000;
    client->drawSidePanel(3, me, panel, 10, 790);
    ASSERT_EQ(client->spellRowHits.size(), 11u);
    EXPECT_EQ(client->spellRowHits[9].code, 9);
    EXPECT_NE(find("F10"), nullptr);
    EXPECT_EQ(find("F11"), nullptr) << "no key casts the eleventh";
    // Eleven rows of 15 need 165 pixels and the column has far more, so the end of the list is at
    // offset 0.
    EXPECT_FLOAT_EQ(client->spellsScroll, 0) << "all rows fit";
    EXPECT_FLOAT_EQ(client->spellRowHits[1].rect.y - client->spellRowHits[0].rect.y, 15);

    // In a short column the list scrolls: the offset snaps back to the end.
    client->spellRowHits.clear();
    client->spellsScroll = 5000;
    // The bottom is set so that exactly 60 pixels remain under the heading, its gap and 2 more: 29
    // + 2 + 60 = 91.
    client->drawSidePanel(3, me, panel, 10, 29 + 2 + 60);
    EXPECT_FLOAT_EQ(client->spellsListRect.h, 60);
    // The largest offset is the content less the visible part: 165 - 60 = 105.
    EXPECT_FLOAT_EQ(client->spellsScroll, 11 * 15 - 60);
    // Sixty pixels hold four whole rows; the bound of five leaves room for one cut at the edge.
    EXPECT_LE(client->spellRowHits.size(), 5u);
}

TEST_F(Sections, TheSkillsListSumsTheGearAndHoveringABlessingTellsIt) {
    // The four low bits are set and the fifth is clear: four blessings held at 8% each make the
    // 32% of the summary.
    client->protection.blessings = 0b01111;
    client->stats.skills[5] = {9, 50};
    client->equipment[3] = {294, 1}; // a lantern with magic 2
    client->equipment[6] = {};
    client->ownStepDuration = 0;
    const int bonus = 2;
    client->drawSidePanel(2, me, panel, 10, 790);
    EXPECT_NE(find("4 of five: 32% less lost"), nullptr);
    EXPECT_NE(find("44000"), nullptr) << "a step of 0 ms divides by 1";
    // The list shows the trained 9 and the lantern's 2 as one total, 11, with the share of the
    // gear as a text of its own beside it.
    const DrawnText* total = find(std::to_string(9 + bonus));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->colour, Theme::TextWhite);
    EXPECT_EQ(find(" +" + std::to_string(bonus))->colour, 0xff82dc82u);

    // The fifth cell (not held) under the pointer replaces the summary in the same frame.
    texts.clear();
    // The cells are 18 apart and start at 700 + 8 + 168 - 88 = 788; the fifth starts at 860, and 3
    // more puts the pointer inside.
    client->mouseX = 700 + 8 + 168 - 88 + 4 * 18 + 3;
    client->mouseY = 29 + 15 * 10 + 8 + 3;
    client->drawSidePanel(2, me, panel, 10, 790);
    EXPECT_NE(find("Tide: Maris of the Tide"), nullptr);
    EXPECT_EQ(find("4 of five: 32% less lost"), nullptr);
}

TEST_F(Sections, AShortWindowKeepsThirtyPixelsOfSkillsAndScrollsThem) {
    // From 29 to a bottom of 40 there are only 11 pixels, so the minimum of 30 wins and the
    // section ends at 59, below the bottom it was given.
    const float end = client->drawSidePanel(2, me, panel, 10, 40);
    EXPECT_FLOAT_EQ(client->skillsListRect.h, 30);
    EXPECT_FLOAT_EQ(end, 29 + 30);
    client->skillsScroll = 1e6f;
    client->drawSidePanel(2, me, panel, 10, 40);
    // The offset is pulled back to the end of the list; the exact value hangs on the number of
    // rows, so only its range is checked.
    EXPECT_GT(client->skillsScroll, 0);
    EXPECT_LT(client->skillsScroll, 1e6f);
}

TEST_F(Sections, ItemSlotBoxesShowTheirCountAndHoverUnlessBlocked) {
    client->uiScale = 2;
    const SDL_FRect box{100, 100, 40, 40};
    client->drawItemSlot(box, {29, 100});
    const DrawnText* hundred = find("100");
    ASSERT_NE(hundred, nullptr);
    // At scale 2 the three digits are 24 pixels wide and end at 134, six short of the box's right
    // edge at 140.
    EXPECT_FLOAT_EQ(hundred->x + client->textWidth("100", 2), 100 + 40 - 6); // the shadow clears the edge
    EXPECT_FLOAT_EQ(hundred->y, 140 - 18);
    texts.clear();
    client->drawItemSlot(box, {29, 1});
    EXPECT_TRUE(texts.empty()) << "a stack of one shows no number";

    client->mouseX = client->mouseY = 110;
    // The blocked draw comes first: hoveredItem must still be unset for the check on 0 to mean
    // anything.
    client->topClicksBlocked = true;
    client->drawItemSlot(box, {29, 1});
    EXPECT_EQ(client->hoveredItem.item, 0) << "under a confirm box";
    client->topClicksBlocked = false;
    client->drawItemSlot(box, {29, 1});
    EXPECT_EQ(client->hoveredItem.item, 29);
}

TEST_F(Sections, ThePartyHeadsTheBattleList) {
    client->ownId = 1;
    client->creatures[1].id = 1;
    // The leader's name gets the star, while the own name is told by ownId and drawn in gold.
    client->party.leader = 7;
    // The own entry carries level 0 on purpose: the 12 expected below can then only come from the
    // own statistics.
    client->party.members = {{7, "Ysolde", 50, 31}, {1, "Wren", 100, 0}};
    client->stats.level = 12;
    const float end = client->drawBattleList(708, 29, 168, 790);
    EXPECT_NE(find("Party"), nullptr);
    EXPECT_NE(find("* Ysolde"), nullptr);
    EXPECT_EQ(find("Wren")->colour, Theme::Gold);
    EXPECT_NE(find("31"), nullptr);
    EXPECT_NE(find("12"), nullptr) << "the own level from the own statistics";
    // The caption takes 14, two members 19 each and the gap 7; the last 14 are the empty creature
    // list, so the end is at 102.
    EXPECT_FLOAT_EQ(end, 29 + 14 + 2 * 19 + 7 + 14) << "then the empty creature list";
}

} // namespace

namespace {

TEST_F(Sections, TheDefaultLayoutKeepsOnlyThisFramesGripsAndDropSlots) {
    client->newLayout = true;
    client->firstRun = 0; // a first run would hide the Skills and Friends sections
    client->ownId = 1;
    CreatureView& self = client->creatures[1];
    self.id = 1;
    self.player = 1;
    std::size_t first = 0;
    // Grips are recorded anew in each frame. If draw did not drop the old ones, the count would
    // grow with the second frame and presses would meet grips of an earlier one.
    for (int frame = 0; frame < 3; ++frame) {
        client->draw(1000 + static_cast<mmo::u64>(frame));
        if (frame == 0) first = client->resizeGrips.size();
        EXPECT_EQ(client->resizeGrips.size(), first) << "frame " << frame;
    }
    EXPECT_EQ(first, 4u) << "Skills, Battle, Backpack and Friends float with grips";
    EXPECT_TRUE(client->panelDropSlots.empty()) << "no columns in this layout";
}

TEST_F(Sections, InANarrowWindowALeftSectionsDropSlotIsFoundInItsOwnList) {
    client->showSpells = 0;
    client->panelFolded[2] = client->panelFolded[5] = client->panelFolded[6] = 1;
    // A left column of width 0 stands for the narrow window: its sections are then drawn in the
    // right column but still belong to the left list.
    client->leftColumnRect = {716, 0, 0, 800};
    client->rightColumnRect = {716, 0, 184, 800};
    client->drawClassicColumns(me);
    // Copied, since the drop below reorders the columns and the slot's y is needed until then.
    const PanelDropSlot battle = *std::find_if(client->panelDropSlots.begin(), client->panelDropSlots.end(),
                                               [](const PanelDropSlot& s) { return s.panel == 4; });
    client->headingDrag.panel = 5;
    int column = -1;
    std::size_t index = 0;
    float marker = 0;
    // Three pixels above Battle, the slot found must be Battle's own, and the marker line lands on
    // its top edge.
    ASSERT_TRUE(client->headingDropSlot(800, battle.y - 3, column, index, marker));
    EXPECT_FLOAT_EQ(marker, battle.y);
    client->dropHeading(800, battle.y - 3);
    // Equipment lands right above Battle, where the marker showed, not at the end.
    EXPECT_EQ(client->panelColumns[0], (std::vector<mmo::i32>{2, 5, 4, 3, 8}));
    EXPECT_EQ(client->panelColumns[1], (std::vector<mmo::i32>{0, 6, 7, 1}));
}

TEST_F(Sections, SlotGridsOutlinesAndFightButtonsArePaintedWhereTheyAreRecorded) {
    // One flat colour over the whole strip of pictures: the test shows that a picture lands in its
    // box, not which item it belongs to.
    client->itemsTexture = solidTexture(sdl.renderer, 32 * 490, 32, 20, 200, 60);
    client->equipment[0] = {8, 1};
    client->equipment[7] = {15, 1};
    client->backpack[3] = {29, 1};
    client->fightMode = 0;
    clear(0);
    client->drawSidePanel(5, me, panel, 10, 790);
    // The same section is drawn a second time at the same spot to get its end; its hits are then
    // recorded twice, and slotAt takes the first. The backpack goes 6 pixels below.
    const float packTop = client->drawSidePanel(5, me, panel, 10, 790) + 6;
    client->drawSidePanel(6, me, panel, packTop, 790);
    client->drawRectOutline({20, 20, 30, 10}, colourOf(250, 10, 10));
    const Shot shot(sdl.renderer);

    const ItemSlotHit* head = slotAt(1, 0);
    ASSERT_NE(head, nullptr);
    // Slot boxes are 36 wide, so an offset of 18 reads the middle.
    EXPECT_EQ(shot.pixel(static_cast<int>(head->rect.x + 18), static_cast<int>(head->rect.y + 18)), (Rgb{20, 200, 60}))
        << "the helmet's picture inside its box";
    const ItemSlotHit* bread = slotAt(2, 3);
    ASSERT_NE(bread, nullptr);
    EXPECT_EQ(shot.pixel(static_cast<int>(bread->rect.x + 18), static_cast<int>(bread->rect.y + 18)), (Rgb{20, 200, 60}));
    const ItemSlotHit* empty = slotAt(2, 4);
    EXPECT_EQ(shot.pixel(static_cast<int>(empty->rect.x), static_cast<int>(empty->rect.y + 10)), (Rgb{0x0c, 0x0d, 0x11}))
        << "a sunken edge on the left of an empty slot";
    EXPECT_EQ(shot.pixel(static_cast<int>(empty->rect.x + 18), static_cast<int>(empty->rect.y + 18)), (Rgb{0x18, 0x1a, 0x20}));

    const SDL_FRect attack = client->fightButtonHits[0].rect;
    EXPECT_EQ(shot.pixel(static_cast<int>(attack.x + 2), static_cast<int>(attack.y + 2)), (Rgb{0x60, 0x46, 0x28}))
        << "the chosen stance is lit";
    EXPECT_EQ(shot.pixel(static_cast<int>(attack.x), static_cast<int>(attack.y + 5)), (Rgb{0xff, 0xdc, 0x78}));
    // Button 2 is not the chosen stance, so it keeps the plain face.
    const SDL_FRect defend = client->fightButtonHits[2].rect;
    EXPECT_EQ(shot.pixel(static_cast<int>(defend.x + 2), static_cast<int>(defend.y + 2)), (Rgb{0x36, 0x3c, 0x4a}));

    EXPECT_EQ(shot.pixel(20, 25), (Rgb{250, 10, 10}));
    // The outline covers x 20 to 49 and y 20 to 29, so this is its last pixel at the lower right.
    EXPECT_EQ(shot.pixel(49, 29), (Rgb{250, 10, 10}));
    EXPECT_EQ(shot.pixel(30, 25), (Rgb{0, 0, 0})) << "an outline leaves the inside alone";
}

} // namespace

namespace {

TEST_F(Sections, TheClassicStatusStripReadsLeftToRight) {
    client->statusRect = {0, 0, 900, 24};
    client->stats.level = 12;
    client->stats.order = 2;
    client->stats.levelStart = 1000;
    client->stats.nextLevel = 3000;
    // Halfway between 1000 and 3000, hence "xp 50%".
    client->stats.experience = 2000;
    client->stats.carried = 3700;
    client->stats.capacity = 4000;
    // Of 90 seconds received at 0, 30 have passed at world time 30000, which leaves "Fed 1:00".
    client->stats.foodSeconds = 90;
    client->stats.received = 0;
    client->worldNow = 30000;
    client->isPremium = 1;
    me.health = 40;
    client->drawStatusBar(me);
    const char* order[] = {"Wren", "Level 12 Strider", "40 / 100", "xp 50%", "370/400 oz", "Fed 1:00", "Premium"};
    // Starts below zero so that the first text may stand at x 0 and still count as further right.
    float x = -1;
    for (const char* t : order) {
        const DrawnText* d = find(t);
        ASSERT_NE(d, nullptr) << t;
        EXPECT_GT(d->x, x) << t;
        x = d->x;
    }
    EXPECT_EQ(find("370/400 oz")->colour, colourOf(255, 150, 110)) << "over nine tenths carried";
}

// The percent of the level is whole arithmetic: 29 of 100 is 29%, where a float
// fraction times 100 falls just short and shows 28%. Both the new layout's
// skills section and the classic status strip show it.
TEST_F(Sections, TheLevelPercentIsExactInTheSkillsSectionAndTheStatusStrip) {
    struct Case {
        mmo::u64 start, next, experience;
        int percent;
    };
    // Fractions are cut, so 2 of 3 is 66. Experience below the level's start gives 0 instead of
    // wrapping around in unsigned arithmetic, and a level without any span counts as full, 100.
    const Case cases[] = {{1000, 1100, 1001, 1},  {1000, 1100, 1029, 29},  {1000, 1100, 1057, 57},
                          {1000, 1100, 1058, 58}, {1000, 1100, 1099, 99},  {1000, 1100, 1100, 100},
                          {1000, 1100, 900, 0},   {500, 500, 500, 100},    {0, 3, 2, 66}};
    client->statusRect = {0, 0, 900, 24};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.experience);
        client->stats.levelStart = c.start;
        client->stats.nextLevel = c.next;
        client->stats.experience = c.experience;
        // Cleared for each case, or a percent from an earlier one could be found. One clear serves
        // both draws, since find wants the whole text and "29%" does not match "xp 29%".
        texts.clear();
        client->newLayout = true;
        client->drawSidePanel(2, me, panel, 10, 790);
        EXPECT_NE(find(std::to_string(c.percent) + "%"), nullptr);
        client->newLayout = false;
        client->drawStatusBar(me);
        EXPECT_NE(find("xp " + std::to_string(c.percent) + "%"), nullptr);
    }
}

TEST_F(Sections, APremiumPlayerWithoutFoodIsHungryOnTheLeftAndPremiumOnTheRight) {
    client->isPremium = 1;
    client->drawCharacterSheet(me, 708, 29, 168);
    ASSERT_NE(find("Hungry"), nullptr);
    ASSERT_NE(find("Premium"), nullptr);
    // The label is flush with the right edge of the area it was given, 708 + 168 = 876.
    EXPECT_FLOAT_EQ(find("Premium")->x + client->textWidth("Premium", 1), 708 + 168);
    texts.clear();
    client->isPremium = 0;
    client->drawCharacterSheet(me, 708, 29, 168);
    // Without the Premium label on the right, the longer wording is used on the left.
    EXPECT_NE(find("Hungry (eat something)"), nullptr);
}

} // namespace
