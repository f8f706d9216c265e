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

} // namespace
