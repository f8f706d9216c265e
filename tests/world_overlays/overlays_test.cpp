// Bars, names, titles and speech over creatures: where the labels land and
// which creatures show a name.
#include <cmath>

#include "client/world_view/overlays.hpp"
#include "tests/support/view_fixture.hpp"

namespace {

// Drives the client's overlay drawing and checks what it leaves behind: the rectangles in
// placedLabels, the entries in speechBubbles and the text passed to textTap. The fixture fixes the
// view scale and puts the player at the camera, so expected positions can be worked out by hand.
// Some tests draw a single creature, where labels pile up in placedLabels until the test clears
// it. Others run the whole frame pass, which starts the list afresh and also decides whose overlay
// is hidden and which bubbles are dropped.
constexpr Colour rgb(int r, int g, int b) { return rgba(r, g, b, 255); }

// The colour is a straight blend from (220, 60, 40) at 0 to (0, 210, 40) at 1, so 0.5 gives (110,
// 135, 40). Fractions outside 0..1 are clamped to the nearer end, as 3 and -1 show.
TEST(HealthBar, ColourByHealthFraction) {
    EXPECT_EQ(healthBarColour(1), rgb(0, 210, 40));
    EXPECT_EQ(healthBarColour(0), rgb(220, 60, 40));
    EXPECT_EQ(healthBarColour(0.5f), rgb(110, 135, 40));
    EXPECT_EQ(healthBarColour(3), rgb(0, 210, 40));
    EXPECT_EQ(healthBarColour(-1), rgb(220, 60, 40));
}

// Pins each text to its index, so reordering the table fails here. Entry 0 is the empty text.
TEST(PlayerTitles, ShownTexts) {
    EXPECT_STREQ(playerTitles[0].shown, "");
    EXPECT_STREQ(playerTitles[1].shown, "Founder");
    EXPECT_STREQ(playerTitles[2].shown, "Lampbearer");
    EXPECT_STREQ(playerTitles[3].shown, "of Candlewick");
    EXPECT_STREQ(playerTitles[4].shown, "of the Last Light");
}

// The numbers agree with each other: 480 x 352 base pixels at zoom 2 fill the 960 x 704 view. The
// interface scale is also 2, which is the s in the expectations below. The player is creature 1,
// and the camera stands on its tile.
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

    // Places the creature on floor 7, the player's own floor. Tests that need another floor must
    // change the position afterwards.
    CreatureView& monster(mmo::u32 id, mmo::i32 x, mmo::i32 y, const char* name) {
        CreatureView& c = place(id, x, y, 7);
        c.name = name;
        return c;
    }
};

TEST_F(OverlayTest, NameSitsAboveTheCreatureAtItsWalkPosition) {
    // The creature already stands on its target tile while the step is still being drawn. At 1200,
    // 200 of the step's 400 have passed, so a label placed from the tile alone would be ahead of
    // the sprite.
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
    // The expected values repeat the rounding of the drawing code: the centre and the top line are
    // floored to whole pixels before the label is placed around them.
    const float s = 2, cx = std::floor(r.x + r.w / 2), top = std::floor(r.y - 5 * s);
    const SDL_FRect label = client->placedLabels[0];
    EXPECT_FLOAT_EQ(label.x + label.w / 2, cx);
    EXPECT_FLOAT_EQ(label.y, top - 11 * s);
    EXPECT_FLOAT_EQ(label.h, 14 * s);
    // The label's centre follows the sprite between the two tiles.
    const SDL_FPoint tile = client->tileToScreen(at.x, at.y);
    // 16 base pixels are half a tile. The tolerance of one pixel covers the flooring of the
    // label's centre.
    EXPECT_NEAR(label.x + label.w / 2, tile.x + 16 * client->viewZoom, 1.0f);
}

TEST_F(OverlayTest, LabelsOnOneTileStackAtMostFourSteps) {
    // Seven labels want the same place. Each is 14 x 2 = 28 pixels high and moves up by 28 while
    // it meets an earlier one, so the first five lie at 0, -28, -56, -84 and -112. After four
    // steps the search ends, and the last two stay at -112 over the fifth.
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

// With names off, a name still shows for the attack target and for a player marked gm, but not for
// an ordinary player or monster.
TEST_F(OverlayTest, WhoShowsANameWithNamesOnOrOff) {
    const NameCase cases[] = {
        {true, false, false, false, 1},  {false, false, false, false, 0}, {false, true, false, false, 1},
        {false, false, true, true, 1},   {false, false, false, true, 0},  {true, false, false, true, 1},
    };
    for (const NameCase& c : cases) {
        // Without this the label of the previous case would be counted again.
        client->placedLabels.clear();
        client->showNames = c.namesOn;
        CreatureView& m = monster(2, 102, 102, "Someone");
        // Both flags are set in every round, so nothing carries over from the case before on the
        // same creature id.
        m.gm = c.gm;
        m.player = c.player;
        // 2 is the id of the creature drawn below; 0 means no target.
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
    // Title and guild are both set, yet two labels are expected: one line for the two together,
    // placed first, then the name.
    ASSERT_EQ(client->placedLabels.size(), 2u);
    const SDL_FRect r = client->creatureRect(p, 0);
    const float s = 2, top = std::floor(r.y - 5 * s);
    EXPECT_FLOAT_EQ(client->placedLabels[0].y, top - 10 * s);
    EXPECT_FLOAT_EQ(client->placedLabels[0].h, 12 * s);
    // The name starts 11 s higher and steps up once more past the title box.
    EXPECT_LT(client->placedLabels[1].y, top - 22 * s);
    EXPECT_LE(client->placedLabels[1].y + client->placedLabels[1].h, client->placedLabels[0].y);
}

// The expiry time itself still counts as alive: at 5000 the bubble stays, at 5001 drawing its
// creature removes it.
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
    // The first name must go, or the second would be stacked above it and the difference would no
    // longer be the mana bar's alone.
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
    // The roof can only hide the rat if a floor above the player is drawn at all, so this is
    // checked before the label counts.
    ASSERT_GT(client->topVisibleFloor(me.position), 0);
    client->drawOverlays(0, me);
    EXPECT_EQ(client->placedLabels.size(), 1u);
    client->groundMap.erase(positionKey({104, 100, 1}));
    client->drawOverlays(0, me);
    // Two, not three: the pass empties placedLabels itself, so the label from the first call is
    // not counted again.
    EXPECT_EQ(client->placedLabels.size(), 2u);
}

} // namespace

// The name must match exactly, including capitals, and its row must lie inside the list: with 6
// entries the last index is 5, so row 6 draws nothing.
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
        // Every other row holds state 1, so a name matched to a wrong row would show up as a gold
        // "!" where nothing is expected.
        client->npcMarkStates.assign(c.marks, 1);
        if (c.marks > 6) client->npcMarkStates[6] = c.state;
        std::vector<std::pair<std::string, Colour>> drawn;
        client->textTap = [&](const std::string& t, float, float, Colour colour) { drawn.emplace_back(t, colour); };
        client->drawNpcMark(npc, 300, 300, 2);
        // The tap refers to this round's local list, so it is removed before the checks, which may
        // leave the round or the test early.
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

namespace {

// A rider's bars and name sit over the rider on its saddle, a styled monster's
// over its grown sprite: the rectangle is the one the drawer fills.
TEST_F(OverlayTest, RidersAndStyledMonstersGiveTheRectangleTheyAreDrawnIn) {
    // The texture has room for four frames across and four down. The anchor is the frame pixel
    // that lands on the creature's ground point.
    auto sheet = [&](mmo::u16 kind, int w, int h, int ax, int ay) -> SpriteSheet& {
        SpriteSheet& s = client->creatureSheets[kind];
        s.texture = solidTexture(sdl.renderer, 4 * w, 4 * h, 200, 0, 0);
        s.frameWidth = w;
        s.frameHeight = h;
        s.anchorX = ax;
        s.anchorY = ay;
        return s;
    };
    sheet(1, 30, 40, 15, 36).animations["idle"] = SheetAnimation{1, {0, 1, 2, 3}};
    sheet(10, 20, 30, 10, 26).animations["idle"] = SheetAnimation{1, {0, 1, 2, 3}};
    SpriteSheet& pony = sheet(62, 40, 20, 20, 15);
    pony.animations["idle"] = SheetAnimation{1, {0, 1, 2, 3}};
    pony.hasSaddle = true;
    pony.saddle[2] = {3, -12}; // facing south
    sheet(66, 10, 14, 5, 9).animations["ride"] = SheetAnimation{1, {0, 1, 2, 3}};

    // Tile (102, 102) two tiles south-east of the camera at zoom 2.
    const float sx = (2 * 32 + 224) * 2 + 32, sy = (2 * 32 + 160) * 2 + 23.04f * 2;
    struct Case {
        const char* what;
        mmo::u16 look;
        mmo::u8 player, npc, mount;
        const char* name;
        SDL_FRect want;
    };
    // The rider's anchor sits on the saddle, 3 right of and 12 above the ground point. Its 10 x 14
    // frame starts 9 above that, so the rectangle begins 42 pixels up. It is 42 high, not 28,
    // because it reaches down to the ground point. The styled monster is drawn at 2 x 1.2 = 2.4,
    // giving 48 x 72.
    const Case cases[] = {
        {"a rider: its riding sheet over the saddle", 1, 1, 0, 1, "Rider",
         {sx + 3 * 2 - 10, sy + (-12 - 9) * 2, 20, (12 + 9) * 2}},
        {"a player without a mount: the plain sheet", 1, 1, 0, 0, "Rider", {sx - 30, sy - 72, 60, 80}},
        {"a styled monster: 1.2 times larger", 10, 0, 0, 0, "Cairn Thrower",
         {sx - 10 * 2.4f, sy - 26 * 2.4f, 20 * 2.4f, 30 * 2.4f}},
        {"a player of that name is not styled", 10, 1, 0, 0, "Cairn Thrower", {sx - 20, sy - 52, 40, 60}},
        {"nor an NPC", 10, 0, 1, 0, "Cairn Thrower", {sx - 20, sy - 52, 40, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreatureView& v = monster(2, 102, 102, c.name);
        v.look = c.look;
        v.player = c.player;
        v.npc = c.npc;
        v.mount = c.mount;
        // Must match the facing for which the pony's saddle was set above.
        v.facing = 2;
        const SDL_FRect r = client->creatureRect(v, 0);
        EXPECT_NEAR(r.x, c.want.x, 0.01f);
        EXPECT_NEAR(r.y, c.want.y, 0.01f);
        EXPECT_NEAR(r.w, c.want.w, 0.01f);
        EXPECT_NEAR(r.h, c.want.h, 0.01f);
    }
}

// The frame's overlay pass stacks the labels of one tile by creature id, so
// the same creature's name ends on top on every run.
TEST_F(OverlayTest, LabelsOfOneTileStackInCreatureIdOrder) {
    // A fixed glyph width makes the label's width tell whose it is: 5 x 2 per letter plus 12, so
    // id 2 gives 32 and id 9 gives 102.
    client->glyphs['W'].advance = 5;
    // An empty name draws no label, which leaves just the eight creatures in the list.
    client->findCreature(1)->name.clear();
    // The ids are placed out of order, so stacking by order of arrival would put a width of 82
    // first instead of 32.
    for (mmo::u32 id : {7u, 3u, 5u, 2u, 6u, 4u, 9u, 8u})
        monster(id, 102, 102, "").name.assign(id, 'W'); // a name as long as its id
    client->drawOverlays(0, *client->findCreature(1));
    ASSERT_EQ(client->placedLabels.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(client->placedLabels[i].w, static_cast<float>(10 * (i + 2) + 12)) << "label " << i;
}

TEST_F(OverlayTest, BubblesGoWhenTheyExpireOrTheirCreatureIsGone) {
    own(100, 100, 0).name = "Me";
    monster(2, 101, 100, "Rat").position.z = 0;
    CreatureView& hidden = monster(3, 104, 100, "Bat");
    hidden.position = hidden.previousPosition = {104, 100, 0};
    tile(104, 100, 1, 3); // a roof over the bat: its overlay is not drawn
    client->speechBubbles[2] = {"Rat says:", "squeak", 5000};
    client->speechBubbles[3] = {"Bat says:", "eep", 5000};
    client->speechBubbles[9] = {"Gone says:", "bye", 9000}; // left the view
    const CreatureView& me = *client->findCreature(1);
    // At 4000 no bubble has expired. The bat's stays although the roof hides its overlay, while
    // the one for id 9 goes because no such creature exists, even with time left until 9000.
    client->drawOverlays(4000, me);
    EXPECT_EQ(client->speechBubbles.count(2), 1u);
    EXPECT_EQ(client->speechBubbles.count(3), 1u);
    EXPECT_EQ(client->speechBubbles.count(9), 0u);
    client->drawOverlays(5001, me);
    EXPECT_EQ(client->speechBubbles.count(2), 0u);
    EXPECT_EQ(client->speechBubbles.count(3), 0u); // expired though never drawn
}

} // namespace
