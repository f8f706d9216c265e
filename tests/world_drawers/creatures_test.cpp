// Creatures: where a walking creature stands mid-step, which animation,
// frame and facing row it shows, the styled monsters, riders on their mounts
// and the pieces held in the second hand.
#include <SDL3/SDL.h>

#include <cmath>
#include <sstream>

#include "client/world_view/creature_art.hpp"
#include "client/world_view/sprite_sheet.hpp"
#include "tests/support/drawers_fixture.hpp"

namespace {

using mmo::u8;
using mmo::u16;
using mmo::u32;
using mmo::u64;

// Also serves as a look outside the six outfit looks: it neither rides nor wears the hat and
// cloak.
constexpr u16 kTownsman = 10;

// Frame cell (f, row) of the test sheet is (40 + 50 f, 40 + 50 row, 200).
Rgba cellColour(int x, int y, int w, int h) {
    // Integer division gives a whole cell one colour, so a single pixel tells which frame and row
    // were drawn. In a sheet of 20 x 30 cells, (45, 70) lies in frame 2, row 2 and is (140, 140,
    // 200).
    return Rgba{static_cast<u8>(40 + 50 * (x / w)), static_cast<u8>(40 + 50 * (y / h)), 200, 255};
}

// The texture has room for 4 frames in each of 4 rows, one row per facing. No animation is set, so
// the caller must add them. The reference points into client.creatureSheets, and some tests go on
// using it after making further sheets.
SpriteSheet& makeSheet(Client& client, SDL_Renderer* renderer, u16 kind, int w, int h, int ax, int ay,
                       const std::function<Rgba(int, int)>& paint) {
    SpriteSheet& sheet = client.creatureSheets[kind];
    sheet.texture = paintedTexture(renderer, 4 * w, 4 * h, paint);
    sheet.frameWidth = w;
    sheet.frameHeight = h;
    sheet.anchorX = ax;
    sheet.anchorY = ay;
    return sheet;
}

struct Creatures : DrawersTest {
    void SetUp() override {
        // The base comes first, as the sheet below needs its client and renderer.
        DrawersTest::SetUp();
        SpriteSheet& sheet = makeSheet(*client, sdl.renderer, kTownsman, 20, 30, 10, 26,
                                       [](int x, int y) { return cellColour(x, y, 20, 30); });
        // The frame count, then the sheet row for north, east, south and west. The three counts
        // differ, so each animation has its own timing to check.
        sheet.animations["idle"] = SheetAnimation{2, {0, 1, 2, 3}};
        sheet.animations["walk"] = SheetAnimation{4, {0, 1, 2, 3}};
        sheet.animations["attack"] = SheetAnimation{3, {0, 1, 2, 3}};
    }

    // A townsman stepping east from (0, 0) to (1, 0), from 1000 for 400 ms.
    CreatureView& stepper(u64 attackEnd, u8 facing) {
        // The creature is already placed on the tile it walks to. The drawn start is where the
        // step began, and its place on screen lies between the two.
        CreatureView& v = place(5, 1, 0, 0);
        v.look = kTownsman;
        v.drawnStartX = 0;
        v.drawnStartY = 0;
        v.stepStart = 1000;
        v.stepDuration = 400;
        v.attackPoseEnd = attackEnd;
        v.facing = facing;
        return v;
    }

    // The anchor on screen of a creature walked to (wx, wy), at scale 1.
    static float anchorX(float wx) { return static_cast<float>(224 + static_cast<int>(std::floor(32 * wx + 0.5f))) + 16; }
    // Adding 0.5 before floor rounds to the nearest pixel. At wy = 0 the anchor is at 160 + 23 =
    // 183; across, wx = 0.25 moves it 8 pixels, to 248.
    static float anchorY(float wy) { return static_cast<float>(160 + static_cast<int>(std::floor(32 * wy + 0.5f))) + 23; }
};

} // namespace

// A step plays two of the four walk frames, and parity picks which two: 0 and 1, or 2 and 3. At
// 1200 half the step is done, so parity 0 shows frame 1; at 1100 parity 1 is still in its first
// half and shows frame 2. The step ends at 1400 and the walk pose lasts up to, but not including,
// 1490. An attack pose is timed back from its end.
TEST_F(Creatures, TheStepTimingPicksTheAnimationFrameAndPlace) {
    struct Case {
        const char* name;
        u64 now;
        u64 attackEnd;
        u8 parity;
        u8 facing;
        float wx; // where it stands
        int frame;
        int row;
    };
    // Walking from (0, 0) to (1, 0): the step starts at 1000 and lasts 400.
    const Case cases[] = {
        {"half way: the second walk frame", 1200, 0, 0, 1, 0.5f, 1, 1},
        {"the next step starts on the other half", 1100, 0, 1, 1, 0.25f, 2, 1},
        {"for 90 ms after the step it still walks, held at its end", 1480, 0, 0, 1, 1.0f, 1, 1},
        {"then it idles", 1490, 0, 0, 1, 1.0f, 0, 1},
        {"idle frames change every 700 ms", 2100, 0, 0, 1, 1.0f, 1, 1},
        {"an attack pose 450 ms away shows its first frame", 3000, 3450, 0, 1, 1.0f, 0, 1},
        {"an attack ending in 1 ms shows its last", 3000, 3001, 0, 1, 1.0f, 2, 1},
        {"facing west takes the west row", 2100, 0, 0, 3, 1.0f, 1, 3},
        {"facing north takes the north row", 1200, 0, 0, 0, 0.5f, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blank();
        CreatureView& v = stepper(c.attackEnd, c.facing);
        v.consecutiveSteps = c.parity;
        client->drawCreature(v, c.now, false);
        // The frame's top left corner, found by taking the anchor (10, 26) away. Half way through
        // the step it is (256 - 10, 183 - 26) = (246, 157).
        const int x0 = static_cast<int>(anchorX(c.wx)) - 10, y0 = static_cast<int>(anchorY(0)) - 26;
        Shot shot(sdl.renderer);
        const Rgb3 inside = shot.pixel(x0 + 10, y0 + 15);
        EXPECT_EQ(inside, (Rgb3{40 + 50 * c.frame, 40 + 50 * c.row, 200}));
        // Two opposite corners match the middle and the pixels just outside left and right are
        // black, so the frame is drawn exactly 20 wide with nothing of its neighbours.
        EXPECT_EQ(shot.pixel(x0, y0), inside);
        EXPECT_EQ(shot.pixel(x0 + 19, y0 + 29), inside);
        EXPECT_EQ(shot.pixel(x0 - 1, y0 + 15), (Rgb3{0, 0, 0}));
        EXPECT_EQ(shot.pixel(x0 + 20, y0 + 15), (Rgb3{0, 0, 0}));
    }
}

TEST_F(Creatures, AKindWithoutTheAnimationDrawsNothing) {
    client->creatureSheets[kTownsman].animations.erase("idle");
    CreatureView& v = place(5, 0, 0, 0);
    v.look = kTownsman;
    client->drawCreature(v, 5000, true);
    // The frame would reach from 26 pixels above the anchor to 3 below, so this pixel takes colour
    // if anything is drawn.
    EXPECT_EQ(pixel(static_cast<int>(anchorX(0)), static_cast<int>(anchorY(0)) - 10), (Rgb3{0, 0, 0}));
}

TEST_F(Creatures, StyledMonstersGrowAndTakeTheirTintButPlayersAndNpcsDoNot) {
    struct Case {
        const char* name;
        u8 player, npc;
        bool wide;
        Rgb3 colour;
    };
    // Idle frame 0 facing south is (40, 140, 200).
    const Case cases[] = {
        {"a monster", 0, 0, true, {40 * 160 / 255, 140 * 152 / 255, 200 * 128 / 255}},
        {"an NPC is warm instead", 0, 1, false, {40, 140 * 222 / 255, 200 * 160 / 255}},
        {"a player", 1, 0, false, {40, 140, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blank();
        // The facing is left as it comes, south, which is why the expected colours start from row
        // 2.
        CreatureView& v = place(5, 0, 0, 0);
        v.look = kTownsman;
        // All three cases carry the styled name, so it is the player and npc flags that hold the
        // style back.
        v.name = "Cairn Thrower";
        v.player = c.player;
        v.npc = c.npc;
        client->drawCreature(v, 100, false);
        const int X = static_cast<int>(anchorX(0)), Y = static_cast<int>(anchorY(0));
        Shot shot(sdl.renderer);
        // near leaves room for rounding when the renderer multiplies colours. For the monster the
        // expected value is (25, 83, 100).
        EXPECT_TRUE(near(shot.pixel(X, Y - 10), c.colour));
        // 1.2 times 20 pixels wide reaches 11 right of the anchor; 20 only 9.
        EXPECT_EQ(shot.pixel(X + 11, Y - 10) != (Rgb3{0, 0, 0}), c.wide);
    }
    // The name must match exactly: neither another case nor a trailing space is forgiven.
    EXPECT_EQ(creatureStyle("cairn thrower"), nullptr);
    EXPECT_EQ(creatureStyle("Cairn Thrower "), nullptr);
    ASSERT_NE(creatureStyle("Cairn Thrower"), nullptr);
    EXPECT_FLOAT_EQ(creatureStyle("Cairn Thrower")->scale, 1.2f);
}

TEST_F(Creatures, ARiderSitsOnTheSaddleAndBobsOnTheMountsSecondHalf) {
    // Draft pony (kind 62): 40 x 20 red frames, anchor (20, 15), saddle (0, -10) facing east.
    SpriteSheet& pony = makeSheet(*client, sdl.renderer, 62, 40, 20, 20, 15, [](int, int) { return Rgba{250, 0, 0, 255}; });
    pony.animations["idle"] = SheetAnimation{2, {0, 1, 2, 3}};
    pony.animations["walk"] = SheetAnimation{4, {0, 1, 2, 3}};
    pony.hasSaddle = true;
    // Saddles are kept by facing, and 1 is east, the way the rider faces below.
    pony.saddle[1] = {0, -10};
    // The wanderer's riding sheet (kind 66): 10 x 10 green, anchor (5, 9).
    SpriteSheet& rider = makeSheet(*client, sdl.renderer, 66, 10, 10, 5, 9, [](int, int) { return Rgba{0, 250, 0, 255}; });
    rider.animations["ride"] = SheetAnimation{1, {0, 1, 2, 3}};
    // The look's sheet on foot is blue, so it cannot be mistaken for the green riding sheet.
    makeSheet(*client, sdl.renderer, 1, 10, 10, 5, 9, [](int, int) { return Rgba{0, 0, 250, 255}; })
        .animations["idle"] = SheetAnimation{1, {0, 1, 2, 3}};

    CreatureView& v = place(5, 0, 0, 0);
    v.player = 1;
    v.look = 1;
    v.mount = 1;
    v.facing = 1;
    const MountedOutfit m = client->mountedOutfit(v);
    ASSERT_TRUE(m.valid);
    EXPECT_EQ(m.riderName, "wanderer_ride");
    // The rider's anchor goes on the saddle at (X, Y - 10), so its 10 x 10 frame covers Y - 19 to
    // Y - 10. The pony covers Y - 15 to Y + 4. Y - 14 is therefore in both and shows who is on
    // top, while Y - 20 is just above the rider and turns green only when it is lifted by one.
    const int X = static_cast<int>(anchorX(0)), Y = static_cast<int>(anchorY(0));

    client->drawCreature(v, 100, false); // idle
    {
        Shot shot(sdl.renderer);
        EXPECT_EQ(shot.pixel(X, Y - 14), (Rgb3{0, 250, 0}));  // the rider over the saddle
        EXPECT_EQ(shot.pixel(X - 15, Y), (Rgb3{250, 0, 0}));  // the mount
        EXPECT_EQ(shot.pixel(X, Y - 20), (Rgb3{0, 0, 0}));
    }
    // Walking: mount frame now / (2 x 400 / 4 + 1); frames 2 and 3 lift the rider one pixel.
    v.stepStart = 300;
    v.stepDuration = 400;
    // The divisor is 201, so 450 gives frame 2 and 650 gives frame 3, both lifted, while 100 gives
    // frame 0.
    for (const auto& [now, lifted] : {std::pair<u64, bool>{100, false}, {450, true}, {650, true}}) {
        blank();
        client->drawCreature(v, now, false);
        EXPECT_EQ(pixel(X, Y - 20) == (Rgb3{0, 250, 0}), lifted) << now;
    }
    // Without a saddle the rider walks on foot.
    pony.hasSaddle = false;
    // Look, mount and sheets are as they were when the outfit was valid, so the missing saddle
    // alone makes the difference.
    EXPECT_FALSE(client->mountedOutfit(v).valid);
    EXPECT_FALSE(client->drawOutfitCreature(v, 100));
}

TEST_F(Creatures, AShieldInTheSecondHandIsDrawnInItsTint) {
    // The first line is frame width, height and anchor; then come an animation's name, its frame
    // count and four sheet rows, south first. The image is 10 x 40: one frame in each of four
    // rows.
    dir.write("assets/wanderer__shield.txt", "10 10 5 9\nidle 1 2 1 0 3\n");
    dir.write("assets/wanderer__shield.png", pngOf(10, 40, 0xFF646464u)); // grey 100 everywhere
    makeSheet(*client, sdl.renderer, 1, 4, 4, 2, 2, [](int, int) { return Rgba{0, 0, 250, 255}; })
        .animations["idle"] = SheetAnimation{1, {0, 1, 2, 3}};
    CreatureView& v = place(5, 0, 0, 0);
    v.player = 1;
    v.look = 1;
    v.heldItem = 62; // the iron shield
    client->drawCreature(v, 100, false);
    // The shield covers X - 5 to X + 4 and Y - 9 to Y, the 4 x 4 body just X - 2 to X + 1 and Y -
    // 2 to Y + 1. The pixel tested below belongs to the shield alone.
    const int X = static_cast<int>(anchorX(0)), Y = static_cast<int>(anchorY(0));
    // Grey level 100 x 135 / 100 + 24 = 159, modulated by (168, 176, 190).
    EXPECT_TRUE(near(pixel(X - 4, Y - 8), {159 * 168 / 255, 159 * 176 / 255, 159 * 190 / 255}));
    blank();
    // An item with no piece to show in the second hand: the same pixel stays black.
    v.heldItem = 491;
    client->drawCreature(v, 100, false);
    EXPECT_EQ(pixel(X - 4, Y - 8), (Rgb3{0, 0, 0}));
}

TEST_F(Creatures, FacingSouthTheMountsLowerPartCoversTheRider) {
    SpriteSheet& pony = makeSheet(*client, sdl.renderer, 62, 40, 20, 20, 15, [](int, int) { return Rgba{250, 0, 0, 255}; });
    pony.animations["idle"] = SheetAnimation{1, {0, 1, 2, 3}};
    pony.hasSaddle = true;
    pony.saddle[1] = pony.saddle[2] = {0, -10};
    // 16 high from 19 above the anchor: it reaches 3 pixels below the cut 4 under the saddle.
    SpriteSheet& rider = makeSheet(*client, sdl.renderer, 66, 10, 16, 5, 9, [](int, int) { return Rgba{0, 250, 0, 255}; });
    rider.animations["ride"] = SheetAnimation{1, {0, 1, 2, 3}};
    CreatureView& v = place(5, 0, 0, 0);
    v.player = 1;
    v.look = 1;
    v.mount = 1;
    const int X = static_cast<int>(anchorX(0)), Y = static_cast<int>(anchorY(0));
    // The cut is at Y - 6 and the rider covers Y - 19 to Y - 4. Y - 5 is below the cut, so it is
    // the rider facing east but the pony facing south; Y - 12 is above it and stays the rider both
    // ways.
    for (const auto& [facing, colour] : {std::pair<u8, Rgb3>{1, {0, 250, 0}}, {2, {250, 0, 0}}}) {
        blank();
        v.facing = facing;
        client->drawCreature(v, 100, false);
        EXPECT_EQ(pixel(X, Y - 5), colour) << int(facing);
        EXPECT_EQ(pixel(X, Y - 12), (Rgb3{0, 250, 0})) << int(facing);
    }
}

TEST_F(Creatures, AHeavyWeaponRidesAsItsLighterKinWhenItHasNoRidingSheet) {
    // The two descriptions differ only in the animation they name, so the greataxe sheet is passed
    // over for lacking "ride" and not for lacking a file.
    const std::string ride = "10 10 5 9\nride 1 2 1 0 3\n";
    const std::string still = "10 10 5 9\nidle 1 2 1 0 3\n";
    SpriteSheet& pony = makeSheet(*client, sdl.renderer, 62, 40, 20, 20, 15, [](int, int) { return Rgba{250, 0, 0, 255}; });
    pony.animations["idle"] = SheetAnimation{1, {0, 1, 2, 3}};
    pony.hasSaddle = true;
    makeSheet(*client, sdl.renderer, 66, 10, 10, 5, 9, [](int, int) { return Rgba{0, 250, 0, 255}; })
        .animations["ride"] = SheetAnimation{1, {0, 1, 2, 3}};
    dir.write("assets/wanderer_ride__greataxe.txt", still); // no "ride": not taken
    dir.write("assets/wanderer_ride__greataxe.png", pngOf(10, 40, 0xFF0000FFu));
    dir.write("assets/wanderer_ride__axe.txt", ride);
    dir.write("assets/wanderer_ride__axe.png", pngOf(10, 40, 0xFF0000FFu));
    dir.write("assets/wanderer_ride__maul.txt", ride);
    dir.write("assets/wanderer_ride__maul.png", pngOf(10, 40, 0xFF0000FFu));
    CreatureView& v = place(5, 0, 0, 0);
    v.player = 1;
    v.look = 1;
    v.mount = 1;
    struct Case {
        u8 weapon;
        const char* rider;
    };
    // The weapon's own riding sheet is tried first, then that of its lighter kin, then the rider
    // without a weapon. That last step is why the outfit is valid in each case.
    const Case cases[] = {
        {8, "wanderer_ride__axe"},   // greataxe falls back to axe
        {9, "wanderer_ride__maul"},  // the maul has its own
        {4, "wanderer_ride"},        // no spear sheet: the plain rider
        {0, "wanderer_ride"},
    };
    for (const Case& c : cases) {
        v.weapon = c.weapon;
        const MountedOutfit m = client->mountedOutfit(v);
        EXPECT_TRUE(m.valid);
        EXPECT_EQ(m.riderName, c.rider) << int(c.weapon);
    }
    // Only the six outfit looks ride.
    v.look = kTownsman;
    EXPECT_FALSE(client->mountedOutfit(v).valid);
}

TEST_F(Creatures, TheWanderersCloakAndHatFollowTheAddOnMask) {
    SpriteSheet& body = makeSheet(*client, sdl.renderer, 1, 4, 4, 2, 2, [](int, int) { return Rgba{0, 0, 250, 255}; });
    body.animations["idle"] = SheetAnimation{1, {0, 1, 2, 3}};
    // The hat 6 x 6 above the anchor, the cloak 6 x 6 beside it.
    auto layer = [&](int l, int ax, int ay, Rgba colour) {
        // One frame in each of four rows of 6 pixels, hence the texture height of 24. Layer 0 is
        // the hat, layer 1 the cloak.
        SpriteSheet& s = client->gearSheets[0][l];
        s.texture = paintedTexture(sdl.renderer, 6, 24, [colour](int, int) { return colour; });
        s.frameWidth = s.frameHeight = 6;
        s.anchorX = ax;
        s.anchorY = ay;
        s.animations["idle"] = SheetAnimation{1, {0, 1, 2, 3}};
    };
    // The hat covers X - 3 to X + 2 and Y - 12 to Y - 7, the cloak X - 12 to X - 7 and Y - 3 to Y
    // + 2. They touch neither each other nor the small body, so each pixel below answers for one
    // layer.
    layer(0, 3, 12, Rgba{250, 250, 0, 255});
    layer(1, 12, 3, Rgba{0, 250, 250, 255});
    CreatureView& v = place(5, 0, 0, 0);
    v.player = 1;
    v.look = 1;
    const int X = static_cast<int>(anchorX(0)), Y = static_cast<int>(anchorY(0));
    // Bit 0 is the hat and bit 1 the cloak; the four masks run from neither to both.
    for (u8 mask = 0; mask < 4; ++mask) {
        blank();
        v.addons = mask;
        client->drawCreature(v, 100, false);
        EXPECT_EQ(pixel(X, Y - 9) == (Rgb3{250, 250, 0}), (mask & 1) != 0) << int(mask);
        EXPECT_EQ(pixel(X - 9, Y) == (Rgb3{0, 250, 250}), (mask & 2) != 0) << int(mask);
    }
    // Only the wanderer look wears them.
    blank();
    client->creatureSheets[kTownsman].animations["idle"] = SheetAnimation{1, {0, 1, 2, 3}};
    v.look = kTownsman;
    v.addons = 3;
    client->drawCreature(v, 100, false);
    // The townsman's 20 x 30 frame covers this pixel itself, so the check is for not being
    // cloak-coloured instead of for black.
    EXPECT_NE(pixel(X - 9, Y), (Rgb3{0, 250, 250}));
}

// A description may give an animation no frames (or fewer): it is kept, and
// every timing shows its first frame instead of dividing by the count.
TEST_F(Creatures, AnAnimationOfNoFramesIsKeptAndShownAsItsFrameZero) {
    SpriteSheet& sheet = client->creatureSheets[kTownsman];
    // Size and anchor repeat those set in SetUp and the texture stays, so the positions and cell
    // colours still hold. Only the frame counts change, to 0, -3 and 0.
    std::istringstream description("20 30 10 26\nidle 0 2 1 0 3\nwalk -3 2 1 0 3\nattack 0 2 1 0 3\n");
    readSheetDescription(description, sheet);
    ASSERT_EQ(sheet.animations.size(), 3u);
    struct Case {
        const char* name;
        u64 now, attackEnd;
        float wx;
    };
    // The three times pass through the idle, walk and attack timing in turn, since each picks its
    // frame in its own way.
    const Case cases[] = {
        {"idle", 2100, 0, 1.0f},
        {"walking half way", 1200, 0, 0.5f},
        {"attacking", 3000, 3200, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blank();
        // Facing 2 takes the first row number of the description, 2, so the expected green is 40 +
        // 50 * 2 = 140.
        client->drawCreature(stepper(c.attackEnd, 2), c.now, false);
        const int x0 = static_cast<int>(anchorX(c.wx)) - 10, y0 = static_cast<int>(anchorY(0)) - 26;
        EXPECT_EQ(pixel(x0 + 10, y0 + 15), (Rgb3{40, 40 + 50 * 2, 200})); // frame 0 of the south row
    }
}
