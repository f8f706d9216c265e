// The side-panel sections in the classic columns and as floating panels:
// where each section starts, where a dropped heading goes, and where the
// floating panels sit for the layout and scale.
#include <vector>

#include "hud_test_fixture.hpp"

namespace {

struct Columns : HudTest {
    std::string savedFolder;
    CreatureView me;

    void SetUp() override {
        HudTest::SetUp();
        savedFolder = userFolder;
        userFolder = dir.path.string() + "/"; // drops save the layout file
        client->newLayout = false;
        client->windowWidth = 900;
        client->windowHeight = 800;
        client->showSkills = 1;
        client->showBattleList = 1;
        client->showSpells = 0;
        client->showFriends = 1;
        // Skills, Equipment and Backpack bodies are measured by their own tests; folded
        // here they leave the stacking plain.
        client->panelFolded[2] = client->panelFolded[5] = client->panelFolded[6] = 1;
    }
    void TearDown() override { userFolder = savedFolder; }

    std::vector<std::array<int, 3>> slots() const {
        std::vector<std::array<int, 3>> out;
        for (const PanelDropSlot& s : client->panelDropSlots)
            out.push_back({s.column, s.panel, static_cast<int>(s.y)});
        return out;
    }
};

using Slots = std::vector<std::array<int, 3>>;

} // namespace

TEST_F(Columns, SectionsStackInTheirColumnsAndANarrowWindowStacksThemAllOnTheRight) {
    // Each open heading is 19 high, a folded one 17, sections 6 apart, a grip of 5 under the open
    // Battle and Friends; the empty battle list says so in one 14 high line, the map box is 1 down.
    client->leftColumnRect = {532, 0, 184, 800};
    client->rightColumnRect = {716, 0, 184, 800};
    client->drawClassicColumns(me);
    EXPECT_EQ(slots(), (Slots{{0, 2, 8}, {0, 4, 31}, {0, 8, 75}, {1, 0, 8}, {1, 5, 34}, {1, 6, 57}}));

    client->leftColumnRect = {716, 0, 0, 800};
    client->drawClassicColumns(me);
    EXPECT_EQ(slots(), (Slots{{1, 0, 8}, {1, 5, 34}, {1, 6, 57}, {1, 2, 80}, {1, 4, 103}, {1, 8, 147}}));
}

TEST_F(Columns, FloatingHiddenFoldedAndLimitedSectionsChangeTheStack) {
    client->leftColumnRect = {716, 0, 0, 800};
    client->rightColumnRect = {716, 0, 184, 800};
    client->floatingPanels[5] = {10, 10};
    client->container.open = 1;
    client->panelHeightLimit[6] = 40;
    client->panelFolded[6] = 0;
    client->drawClassicColumns(me);
    // Backpack ends 40 below its top; the empty container still takes a row (36) under its
    // heading; the folded Skills heading ends 2 higher and has no grip.
    EXPECT_EQ(slots(), (Slots{{1, 0, 8}, {1, 6, 34}, {1, 7, 85}, {1, 2, 151}, {1, 4, 174}, {1, 8, 218}}));
    ASSERT_EQ(client->resizeGrips.size(), 4u);
    EXPECT_FLOAT_EQ(client->resizeGrips[0].rect.y, 74);
    EXPECT_FLOAT_EQ(client->resizeGrips[0].top, 34);

    client->rightColumnRect = {716, 0, 184, 100}; // bottom 94: a section needs 17 to start
    client->drawClassicColumns(me);
    EXPECT_EQ(slots(), (Slots{{1, 0, 8}, {1, 6, 34}}));
}

TEST_F(Columns, ADroppedHeadingGoesWhereItWasDropped) {
    client->leftColumnRect = {532, 0, 184, 800};
    client->rightColumnRect = {716, 0, 184, 800};
    client->drawClassicColumns(me);
    client->headingDrag.panel = 8;
    client->dropHeading(600, 5); // above Skills: first in the left column
    EXPECT_EQ(client->panelColumns[0], (std::vector<mmo::i32>{8, 2, 4, 3}));

    client->drawClassicColumns(me);
    client->headingDrag.panel = 2;
    client->dropHeading(600, 500); // below everything: last
    EXPECT_EQ(client->panelColumns[0], (std::vector<mmo::i32>{8, 4, 3, 2}));

    client->drawClassicColumns(me);
    client->headingDrag.panel = 4;
    client->dropHeading(800, 40); // over Equipment in the right column
    EXPECT_EQ(client->panelColumns[0], (std::vector<mmo::i32>{8, 3, 2}));
    EXPECT_EQ(client->panelColumns[1], (std::vector<mmo::i32>{0, 4, 5, 6, 7, 1}));

    client->headingDrag.panel = 4;
    client->headingDrag.grabOffset = {10, 5};
    client->followsDefault.insert(4);
    client->dropHeading(100, 100); // outside both columns: it floats where it was let go
    ASSERT_TRUE(client->floatingPanels.contains(4));
    EXPECT_FLOAT_EQ(client->floatingPanels[4].x, 90);
    EXPECT_FLOAT_EQ(client->floatingPanels[4].y, 95);
    EXPECT_FALSE(client->followsDefault.contains(4));

    client->drawClassicColumns(me);
    client->dropHeading(600, 500); // back into a column: it stops floating
    EXPECT_FALSE(client->floatingPanels.contains(4));
    EXPECT_EQ(client->panelColumns[0], (std::vector<mmo::i32>{8, 3, 2, 4}));
}

TEST_F(Columns, FloatingPanelsSitAtTheirDefaultsForTheScaleAndStayInTheWindow) {
    client->newLayout = true;
    client->windowWidth = 2560;
    client->windowHeight = 1440;
    const struct {
        mmo::i32 scale;
        mmo::i32 id;
        float x, y;
    } cases[] = {{1, 5, 8, 104},    {1, 2, 200, 104},   {1, 8, 392, 104},  {1, 4, 2560 - 192, 328},
                 {1, 6, 2368, 1140}, {2, 5, 16, 208},   {2, 2, 400, 208},  {2, 8, 784, 208},
                 {2, 4, 2560 - 384, 656}, {2, 6, 2176, 840}};
    for (const auto& c : cases) {
        client->uiScale = c.scale;
        client->floatingPanels.clear();
        client->followsDefault.clear();
        client->drawFloatingPanels(me);
        ASSERT_TRUE(client->floatingPanels.contains(c.id)) << c.id;
        EXPECT_FLOAT_EQ(client->floatingPanels[c.id].x, c.x) << "scale " << c.scale << " id " << c.id;
        EXPECT_FLOAT_EQ(client->floatingPanels[c.id].y, c.y) << "scale " << c.scale << " id " << c.id;
    }
    // Spells and the container are not shown, the map never floats in this layout.
    EXPECT_EQ(client->floatingPanelRects.size(), 5u);

    client->uiScale = 1;
    client->followsDefault.erase(5);
    client->floatingPanels[5] = {5000, -20};
    client->drawFloatingPanels(me);
    EXPECT_FLOAT_EQ(client->floatingPanels[5].x, 2560 - 184);
    EXPECT_FLOAT_EQ(client->floatingPanels[5].y, 0);
    EXPECT_FLOAT_EQ(client->floatingHeights[5], 40); // measured: at least 40
}

TEST_F(Columns, TheClassicLayoutFloatsOnlyWhatThePlayerLetGo) {
    client->floatingPanels[0] = {30, 40};
    client->drawFloatingPanels(me);
    EXPECT_EQ(client->floatingPanels.size(), 1u);
    ASSERT_EQ(client->floatingPanelRects.size(), 1u);
    EXPECT_FLOAT_EQ(client->floatingPanelRects[0].x, 30);
    EXPECT_FLOAT_EQ(client->floatingPanelRects[0].h, 120); // no measured height yet
}

TEST_F(Columns, TheBattleListShowsNearbyCreaturesNearestFirstThenById) {
    auto add = [&](mmo::u32 id, mmo::i32 x, mmo::i32 y, mmo::u8 z, const std::string& name) -> CreatureView& {
        CreatureView& c = client->creatures[id];
        c.id = id;
        c.name = name;
        c.position = {x, y, z};
        return c;
    };
    client->ownId = 1;
    add(1, 100, 100, 7, "me").player = 1;
    add(30, 107, 105, 7, "edge");
    add(20, 108, 100, 7, "too far");
    add(12, 101, 99, 7, "close b");
    add(11, 99, 100, 7, "close a");
    add(40, 100, 101, 6, "other floor");
    add(50, 101, 100, 7, "warden").player = 1;
    add(60, 102, 100, 7, "keeper").npc = 1;
    client->attackTarget = 12;
    EXPECT_FLOAT_EQ(client->drawBattleList(10, 50, 160, 800), 50 + 3 * 23);
    ASSERT_EQ(client->battleRows.size(), 3u);
    const mmo::u32 order[] = {11, 12, 30};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(client->battleRows[i].creature, order[i]);
        EXPECT_FLOAT_EQ(client->battleRows[i].rect.y, 50 + 23 * static_cast<float>(i));
    }
    EXPECT_EQ(find("close b")->colour, 0xff9696ffu);
    EXPECT_EQ(find("close a")->colour, Theme::TextWhite);

    client->battleRows.clear();
    client->drawBattleList(10, 50, 160, 50 + 23 + 21); // room for two rows
    EXPECT_EQ(client->battleRows.size(), 2u);

    client->creatures.clear();
    texts.clear();
    EXPECT_FLOAT_EQ(client->drawBattleList(10, 50, 160, 800), 64);
    EXPECT_NE(find("Nothing nearby."), nullptr);
}
