// The crafting window at a work station: the station's recipes in level
// order, the makings counted against the backpack, the skill shown against
// the player's, the presses (choose, Make, close) and the reach that closes it.
#include <gtest/gtest.h>

#include <SDL3/SDL_mouse.h>

#include "client/session/game_tables.hpp"
#include "shared/message_kinds.hpp"
#include "tests/support/window_fixture.hpp"

namespace {

constexpr u16 kLog = 160;
constexpr u16 kIronOre = 69;
// One tile from where the player stands, at 100, 100, 7, and so within reach.
constexpr TilePos kStation{101, 100, 7};

// Opens the crafting window at a station put on the map by hand and drives it with real mouse
// presses and wheel steps. Row hits and button rectangles are those of the last frame, so a test
// must run a frame after a change before it reads or presses anything.
struct CraftingTest : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        client->layout(1280, 800);
        station(ObjectKind::Anvil);
        // Skill 30 everywhere meets most early recipes, so a test that wants a lack of skill must
        // lower one itself.
        for (SkillLevel& s : client->stats.skills) s.level = 30;
    }
    // Replaces the whole tile, so a second call at the same place swaps the station, and object 0
    // takes it away.
    void station(u16 object, TilePos at = kStation) { client->groundMap[positionKey(at)] = Tile{1, object}; }
    void frame() {
        drawn.clear();
        // The interface is updated before drawing and at the same time value, so the window's
        // state has settled when its rows are recorded.
        client->updateInterface(7000);
        client->draw(7000);
    }
    void open(TilePos at = kStation) {
        client->openBench(at);
        frame();
    }
    void press(float x, float y) { client->mouseDown(SDL_BUTTON_LEFT, x, y, 7000, false); }
    void press(const SDL_FRect& r) { press(r.x + r.w / 2, r.y + r.h / 2); }
    // The list rows in the order drawn: their recipe numbers.
    std::vector<i32> rows() const {
        std::vector<i32> out;
        // Only rows the last frame recorded are here, so a long list gives fewer entries than the
        // station has recipes.
        for (const CodeHit& h : client->craftingWindow.rowHits) out.push_back(h.code);
        return out;
    }
    SDL_FRect row(i32 recipe) const {
        for (const CodeHit& h : client->craftingWindow.rowHits)
            if (h.code == recipe) return h.rect;
        // An empty rectangle tells the caller that the row is out of view.
        return {};
    }
    // Scrolls the list a wheel step at a time until the recipe's row is in view, then presses it.
    void choose(i32 recipe) {
        const SDL_FRect list = client->craftingWindow.listRect;
        // The wheel acts on what lies under the pointer, so the pointer must rest on the list
        // first.
        client->mouseMove(list.x + 10, list.y + 10);
        // The limit stops the loop when the recipe is not at this station. Scrolling goes only
        // downwards, so a test choosing several recipes must take them in list order.
        for (int step = 0; step < 40; ++step) {
            const SDL_FRect r = row(recipe);
            // The row must lie wholly inside the list, since the press goes to its middle and a
            // cut-off row might take none there.
            if (r.w > 0 && r.y >= list.y && r.y + r.h <= list.y + list.h) break;
            client->mouseWheel(-1);
            frame();
        }
        press(row(recipe));
        frame();
    }
    // The colour of a text drawn, 0 when it was not drawn.
    Colour colourOfText(const std::string& text) const {
        const DrawnText* d = find(text);
        // No expected colour is 0, so a missing text fails the comparison instead of crashing the
        // test.
        return d ? d->colour : 0;
    }
    std::vector<std::vector<u8>> craftRequests() const {
        std::vector<std::vector<u8>> out;
        // Other kinds of request may be sent as well, so only crafting ones are kept. The empty
        // check comes first because the kind is read from byte 0.
        for (const auto& r : sent)
            if (!r.empty() && r[0] == mmo::kindByte(mmo::RequestKind::Craft)) out.push_back(r);
        return out;
    }
};

TEST_F(CraftingTest, EachStationListsItsRecipesByLevelWithTiesInTableOrder) {
    open();
    const std::vector<i32> anvil = rows();
    // Guards the next line, which copies the first eight rows and would run past the end of a
    // shorter list.
    ASSERT_GE(anvil.size(), 8u);
    EXPECT_EQ(std::vector<i32>(anvil.begin(), anvil.begin() + 8), (std::vector<i32>{0, 27, 28, 10, 29, 30, 31, 32}));
    EXPECT_EQ(client->craftingWindow.selection, 0) << "no choice yet: the lowest level is chosen";
    EXPECT_TRUE(has("Iron and hide, worked into something better."));

    station(ObjectKind::Campfire);
    open();
    // The whole list is compared here, so a recipe added to the campfire must be added to this
    // test.
    EXPECT_EQ(rows(), (std::vector<i32>{36, 37, 38, 39, 40}));
    EXPECT_TRUE(has("Plain food, cooked to last a long road."));
    EXPECT_EQ(client->craftingWindow.selection, 36);

    station(ObjectKind::Cauldron);
    open();
    ASSERT_FALSE(rows().empty());
    EXPECT_EQ(rows().front(), 11);
    EXPECT_TRUE(has("Simmered down into draughts and oils."));
    EXPECT_TRUE(has("Mana draught (2)")) << "a product made two at a time names its count";
}

TEST_F(CraftingTest, FourLogsMakeAWoodenShieldButNoHatchet) {
    // Four logs in a slot other than the first: exactly enough for recipe 30, and no iron ore for
    // recipe 31. The list shows three states by colour: green for ready, near white for makings
    // short and grey for skill too low.
    client->backpack[3] = {kLog, 4};
    open();
    EXPECT_EQ(colourOfText("Wooden shield"), colourOf(150, 230, 150)) << "skill and makings held";
    EXPECT_TRUE(has("Arrows (20)")) << "a product made by the score names its count";
    EXPECT_TRUE(has("You have the makings"));
    EXPECT_EQ(colourOfText("Hatchet"), colourOf(240, 240, 240)) << "skill enough, makings short";
    EXPECT_TRUE(has("Missing makings"));

    choose(30);
    EXPECT_EQ(client->craftingWindow.selection, 30);
    EXPECT_TRUE(has("4 / 4")) << "the logs held against those needed";
    EXPECT_EQ(colourOfText("4 / 4"), colourOf(150, 230, 150));
    EXPECT_TRUE(has("Make"));
    press(client->craftingWindow.makeRect);
    // One request must exist before its bytes are read. It holds the request kind and then the
    // recipe number.
    ASSERT_EQ(craftRequests().size(), 1u);
    EXPECT_EQ(craftRequests()[0], (std::vector<u8>{mmo::kindByte(mmo::RequestKind::Craft), 30}));
    EXPECT_EQ(client->backpack[3].count, 4) << "the server, not the client, uses the makings up";

    choose(31);
    EXPECT_EQ(colourOfText("0 / 2"), colourOf(220, 120, 110)) << "no iron ore";
    press(client->craftingWindow.makeRect);
    // The count is still the one from the shield, so the second press added nothing.
    EXPECT_EQ(craftRequests().size(), 1u) << "without the makings Make sends nothing";
    EXPECT_TRUE(client->craftingWindow.open);
}

TEST_F(CraftingTest, ALowSkillGreysTheRecipeYetMakeStillAsks) {
    // Ten levels short of the 20 that recipe 17 asks. The makings are all held, so the skill is
    // the only thing lacking; unlike missing makings, it does not keep the request back.
    client->stats.skills[12].level = 10; // Smithing
    client->backpack[0] = {3, 1};         // a short sword
    client->backpack[1] = {kIronOre, 10};
    open();
    choose(17);
    EXPECT_EQ(colourOfText("Longsword"), colourOf(160, 156, 150));
    EXPECT_EQ(colourOfText("Needs Smithing 20"), colourOf(220, 120, 110));
    EXPECT_EQ(colourOfText("Smithing 20 (yours: 10)"), colourOf(220, 120, 110));
    press(client->craftingWindow.makeRect);
    ASSERT_EQ(craftRequests().size(), 1u) << "the server judges the skill";
    EXPECT_EQ(craftRequests()[0][1], 17);
}

TEST_F(CraftingTest, HeldCountsStopAtNineHundredNinetyNine) {
    // Twelve slots of 100 make 1200, which also shows that the count is summed over the slots
    // before it is capped.
    for (int i = 0; i < 12; ++i) client->backpack[i] = {kIronOre, 100};
    open();
    choose(6); // iron mace: six lumps of iron ore
    EXPECT_TRUE(has("999 / 6"));
}

TEST_F(CraftingTest, TheListScrollsWithinItsContentAndHidesRowsBelowIt) {
    open();
    const SDL_FRect list = client->craftingWindow.listRect;
    const std::size_t shown = rows().size();
    client->mouseMove(list.x + 10, list.y + 10);
    client->mouseWheel(-100); // far past the end
    frame();
    // 25 rows of 43 and 3 of padding make 1078, and the greatest scroll is that less the height of
    // the list.
    const float content = 25 * 43 + 3; // the anvil's 25 recipes
    EXPECT_FLOAT_EQ(client->craftingWindow.scroll, content - list.h);
    EXPECT_EQ(rows().back(), 23) << "the last row (barrow mail, level 35) is in view";
    // A scrolled list can cut a row at both ends, so one more row than at the top may be in view.
    EXPECT_LE(rows().size(), shown + 1);
    client->mouseWheel(100);
    frame();
    EXPECT_FLOAT_EQ(client->craftingWindow.scroll, 0);
    // A row cut off below the list takes no press there.
    const SDL_FRect last = client->craftingWindow.rowHits.back().rect;
    // The last row must hang over the bottom edge, or the press below would miss it for the wrong
    // reason.
    ASSERT_GT(last.y + last.h, list.y + list.h);
    press(last.x + 10, list.y + list.h + 2);
    EXPECT_NE(client->craftingWindow.selection, client->craftingWindow.rowHits.back().code);
}

TEST_F(CraftingTest, TheCloseBoxWalkingAwayOrALostStationCloseIt) {
    open();
    press(client->craftingWindow.closeRect);
    EXPECT_FALSE(client->craftingWindow.open);

    open();
    // Creature 1 is the player. From 102, 101 the station is one tile off on each axis, which
    // still counts as beside; from 103, 100 it is two tiles off along x.
    client->creatures[1].position = {102, 101, 7};
    frame();
    EXPECT_TRUE(client->craftingWindow.open) << "a diagonal step away is still beside it";
    client->creatures[1].position = {103, 100, 7};
    frame();
    EXPECT_FALSE(client->craftingWindow.open) << "two tiles away";
    EXPECT_FALSE(has("Iron and hide, worked into something better."));
    EXPECT_EQ(client->craftingWindow.rect.w, 0) << "nothing left to press";

    client->creatures[1].position = {100, 100, 7};
    open({101, 100, 6});
    EXPECT_FALSE(client->craftingWindow.open) << "another floor";

    open();
    station(0);
    frame();
    EXPECT_FALSE(client->craftingWindow.open) << "the station is gone";
}

TEST_F(CraftingTest, AnotherStationMovesTheWindowAndLeavingTheWorldClosesIt) {
    // A second station on the player's other side, so both are in reach and the window can change
    // between them without a step.
    station(ObjectKind::Campfire, {99, 100, 7});
    open();
    // Recipe 30 is not cooked at a campfire, so the 36 below can only come from a fresh choice.
    press(row(30));
    open({99, 100, 7});
    EXPECT_EQ(client->craftingWindow.selection, 36) << "the choice starts again at the new station";
    client->leaveWorldToCharacters();
    EXPECT_FALSE(client->craftingWindow.open);
}

} // namespace
