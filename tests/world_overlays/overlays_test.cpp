// Bars, names, titles and speech over creatures: where the labels land and
// which creatures show a name.
#include <cmath>

#include "client/world_view/overlays.hpp"
#include "tests/support/view_fixture.hpp"

namespace {

constexpr Colour rgb(int r, int g, int b) { return rgba(r, g, b, 255); }

TEST(HealthBar, ColourByHealthFraction) {
    EXPECT_EQ(healthBarColour(1), rgb(0, 210, 40));
    EXPECT_EQ(healthBarColour(0), rgb(220, 60, 40));
    EXPECT_EQ(healthBarColour(0.5f), rgb(110, 135, 40));
    EXPECT_EQ(healthBarColour(3), rgb(0, 210, 40));
    EXPECT_EQ(healthBarColour(-1), rgb(220, 60, 40));
}

TEST(PlayerTitles, ShownTexts) {
    EXPECT_STREQ(playerTitles[0].shown, "");
    EXPECT_STREQ(playerTitles[1].shown, "Founder");
    EXPECT_STREQ(playerTitles[2].shown, "Lampbearer");
    EXPECT_STREQ(playerTitles[3].shown, "of Candlewick");
    EXPECT_STREQ(playerTitles[4].shown, "of the Last Light");
}

struct OverlayTest : ViewTest {
    void SetUp() override {
        ViewTest::SetUp();
        client->viewBaseWidth = 480;
        client->viewRect = {0, 0, 960, 704};
        client->viewZoom = 2;
        client->uiScale = 2;
        own(100, 100, 7).name = "Me";
        client->camera = {100, 100};
        client->placedLabels.clear();
    }

    CreatureView& monster(mmo::u32 id, mmo::i32 x, mmo::i32 y, const char* name) {
        CreatureView& c = place(id, x, y, 7);
        c.name = name;
        return c;
    }
};

TEST_F(OverlayTest, NameSitsAboveTheCreatureAtItsWalkPosition) {
    CreatureView& c = monster(2, 103, 101, "Rat");
    // Half-way through a step east from (102, 101).
    c.previousPosition = {102, 101, 7};
    c.drawnStartX = 102;
    c.drawnStartY = 101;
    c.stepStart = 1000;
    c.stepDuration = 400;
    const mmo::u64 now = 1200;
    const WalkPoint at = walkPosition(c, now);
    ASSERT_GT(at.x, 102.0f);
    ASSERT_LT(at.x, 103.0f);
    client->drawCreatureOverlay(c, now);
    ASSERT_EQ(client->placedLabels.size(), 1u);
    const SDL_FRect r = client->creatureRect(c, now);
    const float s = 2, cx = std::floor(r.x + r.w / 2), top = std::floor(r.y - 5 * s);
    const SDL_FRect label = client->placedLabels[0];
    EXPECT_FLOAT_EQ(label.x + label.w / 2, cx);
    EXPECT_FLOAT_EQ(label.y, top - 11 * s);
    EXPECT_FLOAT_EQ(label.h, 14 * s);
    // The label's centre follows the sprite between the two tiles.
    const SDL_FPoint tile = client->tileToScreen(at.x, at.y);
    EXPECT_NEAR(label.x + label.w / 2, tile.x + 16 * client->viewZoom, 1.0f);
}

TEST_F(OverlayTest, LabelsOnOneTileStackAtMostFourSteps) {
    for (mmo::u32 id = 2; id <= 8; ++id) client->drawCreatureOverlay(monster(id, 102, 102, "Rat"), 0);
    ASSERT_EQ(client->placedLabels.size(), 7u);
    const float first = client->placedLabels[0].y;
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(client->placedLabels[i].y, first - 28 * i) << i;
    EXPECT_FLOAT_EQ(client->placedLabels[5].y, client->placedLabels[4].y);
    EXPECT_FLOAT_EQ(client->placedLabels[6].y, client->placedLabels[4].y);
}

struct NameCase {
    bool namesOn, target, gm, player;
    std::size_t labels;
};

TEST_F(OverlayTest, WhoShowsANameWithNamesOnOrOff) {
    const NameCase cases[] = {
        {true, false, false, false, 1},  {false, false, false, false, 0}, {false, true, false, false, 1},
        {false, false, true, true, 1},   {false, false, false, true, 0},  {true, false, false, true, 1},
    };
    for (const NameCase& c : cases) {
        client->placedLabels.clear();
        client->showNames = c.namesOn;
        CreatureView& m = monster(2, 102, 102, "Someone");
        m.gm = c.gm;
        m.player = c.player;
        client->attackTarget = c.target ? 2 : 0;
        client->drawCreatureOverlay(m, 0);
        EXPECT_EQ(client->placedLabels.size(), c.labels)
            << "names " << c.namesOn << " target " << c.target << " gm " << c.gm << " player " << c.player;
    }
}

TEST_F(OverlayTest, TitleLineLiftsTheName) {
    CreatureView& p = monster(2, 102, 102, "Wanderer");
    p.player = 1;
    p.title = 2;
    p.guildName = "Ember";
    client->drawCreatureOverlay(p, 0);
    ASSERT_EQ(client->placedLabels.size(), 2u);
    const SDL_FRect r = client->creatureRect(p, 0);
    const float s = 2, top = std::floor(r.y - 5 * s);
    EXPECT_FLOAT_EQ(client->placedLabels[0].y, top - 10 * s);
    EXPECT_FLOAT_EQ(client->placedLabels[0].h, 12 * s);
    // The name starts 11 s higher and steps up once more past the title box.
    EXPECT_LT(client->placedLabels[1].y, top - 22 * s);
    EXPECT_LE(client->placedLabels[1].y + client->placedLabels[1].h, client->placedLabels[0].y);
}

TEST_F(OverlayTest, ExpiredSpeechIsErasedWhenDrawn) {
    CreatureView& m = monster(2, 102, 102, "Rat");
    client->speechBubbles[2] = {"Rat says:", "squeak", 5000};
    client->drawCreatureOverlay(m, 5000);
    EXPECT_EQ(client->speechBubbles.count(2), 1u);
    client->drawCreatureOverlay(m, 5001);
    EXPECT_EQ(client->speechBubbles.count(2), 0u);
}

TEST_F(OverlayTest, OwnManaBarRaisesTheName) {
    CreatureView& me = *client->findCreature(1);
    client->drawCreatureOverlay(me, 0);
    const float without = client->placedLabels.at(0).y;
    client->placedLabels.clear();
    client->stats.maxMana = 50;
    client->stats.mana = 25;
    client->drawCreatureOverlay(me, 0);
    EXPECT_FLOAT_EQ(client->placedLabels.at(0).y, without - 10);
}

} // namespace

namespace {

// Standing outside, the upper floors are drawn; a creature under a roof keeps
// its overlay hidden, the player's own never is.
TEST_F(OverlayTest, FrameHidesOverlaysOfCreaturesUnderARoof) {
    own(100, 100, 0).name = "Me";
    CreatureView& m = monster(2, 104, 100, "Rat");
    m.position = m.previousPosition = {104, 100, 0};
    tile(104, 100, 1, 3); // the roof over the rat
    const CreatureView& me = *client->findCreature(1);
    ASSERT_GT(client->topVisibleFloor(me.position), 0);
    client->drawOverlays(0, me);
    EXPECT_EQ(client->placedLabels.size(), 1u);
    client->groundMap.erase(positionKey({104, 100, 1}));
    client->drawOverlays(0, me);
    EXPECT_EQ(client->placedLabels.size(), 2u);
}

} // namespace

TEST_F(OverlayTest, NpcErrandMarkFollowsTheRowOfItsName) {
    struct Case {
        const char* name;
        std::size_t marks; // length of the mark list
        mmo::u8 state;     // the state at Sister Ilva's row (6)
        const char* mark;  // empty: none drawn
        Colour colour;
    };
    const Colour gold = colourOf(255, 206, 64), grey = colourOf(170, 170, 170);
    for (const Case& c : {Case{"Sister Ilva", 119, 1, "!", gold}, Case{"Sister Ilva", 119, 2, "?", gold},
                          Case{"Sister Ilva", 119, 3, "?", grey}, Case{"Sister Ilva", 119, 4, "!", grey},
                          Case{"Sister Ilva", 119, 0, "", 0}, Case{"Sister Ilva", 6, 1, "", 0},
                          Case{"sister ilva", 119, 1, "", 0}, Case{"Mara", 119, 1, "", 0}}) {
        CreatureView& npc = monster(9, 102, 102, c.name);
        npc.npc = 1;
        client->npcMarkStates.assign(c.marks, 1);
        if (c.marks > 6) client->npcMarkStates[6] = c.state;
        std::vector<std::pair<std::string, Colour>> drawn;
        client->textTap = [&](const std::string& t, float, float, Colour colour) { drawn.emplace_back(t, colour); };
        client->drawNpcMark(npc, 300, 300, 2);
        client->textTap = nullptr;
        if (c.mark[0] == '\0') {
            EXPECT_TRUE(drawn.empty()) << c.name << " " << int(c.state);
            continue;
        }
        ASSERT_EQ(drawn.size(), 6u) << "five outline copies, then the mark";
        EXPECT_EQ(drawn.back().first, c.mark);
        EXPECT_EQ(drawn.back().second, c.colour) << int(c.state);
        EXPECT_EQ(drawn.front().second, colourOf(0, 0, 0));
    }
}
