// Presses, drags and wheels on the side panel: its slots, grips, headings,
// lists and buttons, and the sections' sums that need the item table.
#include <algorithm>

#include "client/session/items.hpp"
#include "input_fixture.hpp"

namespace {

constexpr u8 kLeft = SDL_BUTTON_LEFT, kRight = SDL_BUTTON_RIGHT;

struct PanelPresses : InputTest {
    std::vector<std::string> texts;
    CreatureView me;
    const SDL_FRect panel{600, 0, 184, 600};

    void SetUp() override {
        InputTest::SetUp();
        client->newLayout = false;
        client->textTap = [this](const std::string& t, float, float, Colour) { texts.push_back(t); };
        me = *client->findCreature(1);
    }
    bool drew(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
};

TEST_F(PanelPresses, ARightPressOnTheWornBackpackFoldsTheBackpackSection) {
    client->equipment[7] = {15, 1};
    ItemSlotHit worn;
    worn.rect = {600, 100, 36, 36};
    worn.place.place = 1;
    worn.place.slot = 7;
    worn.thing = {15, 1};
    client->itemSlotHits.push_back(worn);
    client->mouseDown(kRight, 610, 110, 0, false);
    EXPECT_EQ(client->panelFolded[BackpackPanel], 1);
    EXPECT_EQ(client->panelFolded[SpellsPanel], 0) << "the Spells section stays as it was";
}

TEST_F(PanelPresses, TheNewLayoutTotalsTheGearAndClampsItsResistances) {
    client->newLayout = true;
    // The strongest piece against Ember for every slot that carries resistances.
    int raw = 0;
    for (u8 kind = 1; kind <= 10; ++kind) {
        int best = 0;
        u16 pick = 0;
        for (u16 id = 1; id <= kItemCount; ++id)
            if (itemInfo(id)->slot == kind && itemResistance(*itemInfo(id), 1) > best) {
                best = itemResistance(*itemInfo(id), 1);
                pick = id;
            }
        if (pick) client->equipment[kind - 1] = {pick, 1};
        raw += best;
    }
    ASSERT_GT(raw, 0);
    client->drawSidePanel(5, me, panel, 10, 590);
    EXPECT_TRUE(drew("+" + std::to_string(std::min(raw, 40)) + "%")) << "raw " << raw;
    EXPECT_TRUE(drew("Armour"));
    EXPECT_TRUE(drew(std::to_string(44000 / 200))) << "the speed of a 200 ms step";
}

TEST_F(PanelPresses, FightButtonsChangeTheStanceChaseAndSecureMode) {
    client->drawSidePanel(5, me, panel, 10, 590);
    const auto hits = client->fightButtonHits;
    ASSERT_EQ(hits.size(), 6u);
    auto press = [&](int code) {
        const SDL_FRect r = hits[static_cast<std::size_t>(code)].rect;
        client->mouseDown(kLeft, r.x + 3, r.y + 3, 100, false);
        client->mouseUp(kLeft, r.x + 3, r.y + 3, false);
    };
    press(2);
    EXPECT_EQ(client->fightMode, 2);
    ASSERT_EQ(kinds(), (std::vector<int>{16}));
    EXPECT_EQ(sent[0][3], 2);
    press(4);
    EXPECT_EQ(client->chaseMode, 0);
    press(3);
    EXPECT_EQ(client->chaseMode, 1);
    sent.clear();
    const mmo::u8 before = client->secureMode;
    press(5);
    EXPECT_NE(client->secureMode, before);
    ASSERT_EQ(kinds(), (std::vector<int>{60}));
    EXPECT_EQ(sent[0][3], client->secureMode);
    EXPECT_EQ(client->notice.text.rfind(client->secureMode ? "Secure mode on" : "Secure mode off", 0), 0u);
}

TEST_F(PanelPresses, EveryMenuButtonOpensItsWindowOrCallsItsOperation) {
    client->stats.level = 30;
    client->stats.order = 2; // Guild and Traits shown
    client->showSkills = 1;
    auto pressMenu = [&](MenuAction code) {
        client->clearFrameHits();
        client->drawSidePanel(5, me, panel, 10, 590);
        const auto hit = std::find_if(client->menuButtonHits.begin(), client->menuButtonHits.end(),
                                      [&](const CodeHit& h) { return h.code == code; });
        if (hit == client->menuButtonHits.end()) return false;
        const SDL_FRect r = hit->rect;
        client->mouseDown(kLeft, r.x + 2, r.y + 2, 100, false);
        client->mouseUp(kLeft, r.x + 2, r.y + 2, false);
        return true;
    };
    ASSERT_TRUE(pressMenu(menu_actions::Skills));
    EXPECT_EQ(client->showSkills, 0);
    ASSERT_TRUE(pressMenu(menu_actions::Battle));
    EXPECT_EQ(client->showBattleList, 0);
    ASSERT_TRUE(pressMenu(menu_actions::Spells));
    EXPECT_EQ(client->spellBook.open, 1);
    client->spellBook.open = 0;
    ASSERT_TRUE(pressMenu(menu_actions::Quests));
    EXPECT_EQ(client->questLog.open, 1);
    client->questLog.open = 0;
    const mmo::u8 friendsShown = client->showFriends;
    ASSERT_TRUE(pressMenu(menu_actions::Friends));
    EXPECT_NE(client->showFriends, friendsShown) << "the Friends section comes or goes";
    sent.clear();
    ASSERT_TRUE(pressMenu(menu_actions::Traits));
    EXPECT_EQ(client->pathsWindow.open, 1);
    EXPECT_EQ(kinds(), (std::vector<int>{61}));
    client->pathsWindow.open = 0;
    sent.clear();
    ASSERT_TRUE(pressMenu(menu_actions::Bestiary));
    EXPECT_EQ(client->bestiaryWindow.open, 1);
    EXPECT_EQ(kinds(), (std::vector<int>{62}));
    client->bestiaryWindow.open = 0;
    ASSERT_TRUE(pressMenu(menu_actions::Guild));
    sent.clear();
    ASSERT_TRUE(pressMenu(menu_actions::Store));
    EXPECT_EQ(client->store.open, 1);
    EXPECT_EQ(client->store.page, PremiumPage);
    EXPECT_EQ(kinds(), (std::vector<int>{42}));
    ASSERT_TRUE(pressMenu(menu_actions::Store));
    EXPECT_EQ(client->store.open, 0) << "a press beside the open store closes it";
    client->attackTarget = 9;
    client->walkGoalActive = 1;
    sent.clear();
    ASSERT_TRUE(pressMenu(menu_actions::Stop));
    EXPECT_EQ(client->attackTarget, 0u);
    EXPECT_EQ(client->walkGoalActive, 0);
    EXPECT_EQ(kinds(), (std::vector<int>{3}));
    ASSERT_TRUE(pressMenu(menu_actions::LogOut));
    EXPECT_EQ(client->logoutDialog.open, 1) << "the log-out question is asked";
    client->logoutDialog.open = 0;
    ASSERT_TRUE(pressMenu(menu_actions::Options));
    EXPECT_EQ(client->optionsWindow.open, 1);
    client->optionsWindow.open = 0;
    EXPECT_FALSE(pressMenu(menu_actions::WorldMap)) << "greyed, it takes no press, without worldmap.png";
    EXPECT_EQ(client->worldMap.open, 0);
    client->worldMapImage = solidTexture(sdl.renderer, 20, 10, 40, 120, 200);
    ASSERT_TRUE(pressMenu(menu_actions::WorldMap));
    EXPECT_EQ(client->worldMap.open, 1);
    ASSERT_TRUE(pressMenu(menu_actions::WorldMap));
    EXPECT_EQ(client->worldMap.open, 0);
}

TEST_F(PanelPresses, AHeadingDraggedOutOfItsColumnFloatsWhereItWasHeld) {
    client->leftColumnRect = {532, 0, 0, 600};
    client->rightColumnRect = {600, 0, 184, 600};
    client->drawClassicColumns(me);
    const CodeHit heading = client->sectionHeadings.front(); // the map's
    client->mouseDown(kLeft, heading.rect.x + 30, heading.rect.y + 5, 0, false);
    EXPECT_EQ(client->headingDrag.pressed, 1);
    EXPECT_FLOAT_EQ(client->headingDrag.grabOffset.x, 34);
    EXPECT_FLOAT_EQ(client->headingDrag.grabOffset.y, 5);
    client->mouseMove(200, 100);
    client->mouseUp(kLeft, 200, 100, false);
    ASSERT_TRUE(client->floatingPanels.contains(heading.code));
    EXPECT_FLOAT_EQ(client->floatingPanels[heading.code].x, 200 - 34);
    EXPECT_FLOAT_EQ(client->floatingPanels[heading.code].y, 95);
    EXPECT_EQ(client->panelFolded[heading.code], 0) << "a drop does not fold";

    // A still press and release folds it instead.
    client->clearFrameHits();
    client->drawFloatingPanels(me);
    const CodeHit floating = client->sectionHeadings.front();
    client->mouseDown(kLeft, floating.rect.x + 10, floating.rect.y + 5, 0, false);
    EXPECT_FLOAT_EQ(client->headingDrag.grabOffset.x, floating.rect.x + 10 - client->floatingPanels[heading.code].x);
    EXPECT_FLOAT_EQ(client->headingDrag.grabOffset.y, floating.rect.y + 5 - client->floatingPanels[heading.code].y)
        << "taken from the panel's corner, so a move does not shift it";
    client->mouseUp(kLeft, floating.rect.x + 12, floating.rect.y + 5, false);
    EXPECT_EQ(client->panelFolded[heading.code], 1);
}

TEST_F(PanelPresses, AGripDragsTheLimitAndARightPressOnItRemovesIt) {
    client->leftColumnRect = {532, 0, 0, 600};
    client->rightColumnRect = {600, 0, 184, 600};
    client->panelHeightLimit[6] = 60;
    client->drawClassicColumns(me);
    const auto grip = std::find_if(client->resizeGrips.begin(), client->resizeGrips.end(),
                                   [](const ResizeGrip& g) { return g.panel == 6; });
    ASSERT_NE(grip, client->resizeGrips.end());
    const ResizeGrip held = *grip;
    client->mouseDown(kLeft, held.rect.x + 20, held.rect.y + 2, 0, false);
    EXPECT_EQ(client->resizingPanel, 6);
    client->mouseMove(held.rect.x + 20, held.top + 100);
    EXPECT_FLOAT_EQ(client->panelHeightLimit[6], 100);
    client->mouseMove(held.rect.x + 20, held.top + 3);
    EXPECT_FLOAT_EQ(client->panelHeightLimit[6], 34) << "never below 34";
    client->mouseUp(kLeft, held.rect.x + 20, held.top + 3, false);
    EXPECT_EQ(client->resizingPanel, -1);

    client->mouseDown(kRight, held.rect.x + 20, held.rect.y + 2, 0, false);
    EXPECT_FALSE(client->panelHeightLimit.contains(6));
}

TEST_F(PanelPresses, BattleRowsSpellRowsAndTheCloseMarkActOnAPress) {
    CreatureView& rat = client->creatures[7];
    rat.id = 7;
    rat.name = "Sewer rat";
    rat.position = {102, 100, 7};
    client->stats.knownSpells[0] = 1u << 3;
    client->container.open = 1;
    client->container.things = {{1, 4}};
    client->drawSidePanel(4, me, panel, 10, 590);
    client->drawSidePanel(3, me, panel, 200, 590);
    client->drawSidePanel(7, me, panel, 300, 590);
    ASSERT_EQ(client->battleRows.size(), 1u);
    ASSERT_EQ(client->spellRowHits.size(), 1u);

    const SDL_FRect row = client->battleRows[0].rect;
    client->mouseDown(kLeft, row.x + 5, row.y + 5, 0, false);
    client->mouseUp(kLeft, row.x + 5, row.y + 5, false);
    EXPECT_EQ(client->attackTarget, 7u);
    client->mouseDown(kLeft, row.x + 5, row.y + 5, 0, false);
    EXPECT_EQ(client->attackTarget, 0u) << "a second press lets it go";
    client->mouseUp(kLeft, row.x + 5, row.y + 5, false);

    sent.clear();
    const SDL_FRect spell = client->spellRowHits[0].rect;
    client->mouseDown(kLeft, spell.x + 5, spell.y + 5, 0, false);
    client->mouseUp(kLeft, spell.x + 5, spell.y + 5, false);
    EXPECT_EQ(kinds(), (std::vector<int>{8})) << "the spell's words are said";

    sent.clear();
    const SDL_FRect close = client->containerCloseRect;
    client->mouseDown(kLeft, close.x + 3, close.y + 3, 0, false);
    client->mouseUp(kLeft, close.x + 3, close.y + 3, false);
    EXPECT_EQ(kinds(), (std::vector<int>{7}));
    EXPECT_EQ(client->container.open, 0);
}

TEST_F(PanelPresses, AThingDroppedOnTheBackpackSectionGoesIntoTheBackpack) {
    client->equipment[7] = {15, 1};
    client->drawSidePanel(6, me, panel, 10, 590);
    thing(101, 100, 29, 1);
    client->mouseDown(kLeft, sx(101), sy(100), 0, false);
    ASSERT_EQ(client->itemDrag.armed, 1);
    // Between two slots of the grid, on the section but on no slot.
    const SDL_FRect first = client->itemSlotHits[0].rect;
    const float gapX = first.x + first.w + 2, gapY = first.y + 10;
    ASSERT_EQ(client->rectAt(gapX, gapY), nullptr);
    client->mouseMove(gapX, gapY);
    client->mouseUp(kLeft, gapX, gapY, false);
    ASSERT_EQ(kinds(), (std::vector<int>{5}));
    // From the map (place 0, x, y, z), to the backpack's first free slot (2, 255), one.
    const std::vector<u8> body(sent[0].begin() + 3, sent[0].end());
    ASSERT_EQ(body.size(), 10u + 2 + 2);
    EXPECT_EQ(body[10], 2);
    EXPECT_EQ(body[11], 255);
}

TEST_F(PanelPresses, TheWheelScrollsTheSkillsAndSpellsListsUnderThePointer) {
    for (int i = 0; i < 20; ++i) client->stats.knownSpells[0] |= 1ull << i;
    client->drawSidePanel(2, me, panel, 10, 200);
    client->drawSidePanel(3, me, panel, 220, 320);
    client->mouseMove(panel.x + 20, 100);
    client->mouseWheel(-1);
    EXPECT_FLOAT_EQ(client->skillsScroll, 26);
    EXPECT_FLOAT_EQ(client->spellsScroll, 0);
    client->mouseMove(panel.x + 20, 280);
    client->mouseWheel(-2);
    EXPECT_FLOAT_EQ(client->spellsScroll, 60);
    client->mouseWheel(5);
    client->drawSidePanel(3, me, panel, 220, 320);
    EXPECT_FLOAT_EQ(client->spellsScroll, 0) << "clamped when drawn";
}

} // namespace
