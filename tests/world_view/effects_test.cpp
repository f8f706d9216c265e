// Effects, missiles, splats, floating texts and tile marks: how long each
// lives, that the frame removes it then, and where the pictures land.
#include <SDL3/SDL.h>

#include <utility>

#include "client/session/game_tables.hpp"
#include "client/world_view/effect_table.hpp"
#include "client/world_view/effects.hpp"
#include "tests/support/view_fixture.hpp"

namespace {

using mmo::u64;
using mmo::u8;

using ShortLived = ViewTest;

// The fields not set here, the floor and singleTile among them, keep their defaults. Some tests
// use x merely as a label to tell effects apart.
VisualEffect effect(u8 kind, u64 start, mmo::i32 x = 10, mmo::i32 y = 10) {
    VisualEffect e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.start = start;
    return e;
}

// Flies from (10, 10) to (13, 12) unless the test moves the target afterwards. It lands at start +
// duration.
Missile missile(u8 kind, u64 start, mmo::u32 duration) {
    Missile m;
    m.fromX = 10;
    m.fromY = 10;
    m.toX = 13;
    m.toY = 12;
    m.kind = kind;
    m.start = start;
    m.duration = duration;
    return m;
}

// A plain area kind that bursts in rings of two or more.
u8 burstKind() {
    for (int k = 1; k < 64; ++k)
        if (effectInfo(static_cast<u8>(k)).area && spellBurstRadius(static_cast<u8>(k)) >= 2) return static_cast<u8>(k);
    // The search starts at kind 1, so 0 is free to mean that no kind fits.
    return 0;
}

} // namespace

TEST_F(ShortLived, AnEffectWithoutItsSheetGoesAfter550Ms) {
    client->effects = {effect(4, 1000)};
    // Age 549 is still drawn and age 550 is gone, so the end itself is excluded.
    client->drawEffects(1549);
    EXPECT_EQ(client->effects.size(), 1u);
    client->drawEffects(1550);
    EXPECT_TRUE(client->effects.empty());
}

TEST_F(ShortLived, EffectDurationIsItsFramesPlusTheRingDelays) {
    const u8 kind = burstKind();
    ASSERT_NE(kind, 0);
    const int r = spellBurstRadius(kind);
    // The sheet's last two numbers are the frame count and the milliseconds per frame: 5 x 100 =
    // 500. Each ring after the first starts 90 ms later, so a radius of 2 gives 590. An effect on
    // a single tile has no rings to wait for, and kind 4 below takes just 4 x 60 = 240.
    client->effectSheets[effectInfo(kind).sheet] = EffectSheet{0, 5, 100};
    VisualEffect burst = effect(kind, 0);
    EXPECT_EQ(client->effectDuration(burst), 500u + static_cast<u64>(r - 1) * 90);
    burst.singleTile = true;
    EXPECT_EQ(client->effectDuration(burst), 500u);
    client->effectSheets["zarvo_hit"] = EffectSheet{1, 4, 60};
    EXPECT_EQ(client->effectDuration(effect(4, 0)), 240u);
}

TEST_F(ShortLived, RunOutEffectsGoAndTheRestKeepTheirOrder) {
    client->effectSheets["zarvo_hit"] = EffectSheet{1, 4, 100}; // 400 ms
    // With 400 ms each, the first ends at 1400 and the last at 1600. The third starts at 5000,
    // after both calls, and times are unsigned, so a bare 1300 - 5000 would wrap to a huge age and
    // remove it too early.
    client->effects = {effect(4, 1000, 1), effect(7, 500, 2), effect(4, 5000, 3), effect(4, 1200, 4)};
    client->drawEffects(1300); // kind 7 has no sheet: 550 ms, over at 1050
    ASSERT_EQ(client->effects.size(), 3u);
    EXPECT_EQ(client->effects[0].x, 1);
    EXPECT_EQ(client->effects[1].x, 3); // not started yet, kept
    EXPECT_EQ(client->effects[2].x, 4);
    // The last effect ends exactly at 1600 and goes together with the first, leaving only the one
    // yet to start.
    client->drawEffects(1600);
    ASSERT_EQ(client->effects.size(), 1u);
    EXPECT_EQ(client->effects[0].x, 3);
}

TEST_F(ShortLived, MissilesGoWhenTheyLand) {
    client->missiles = {missile(1, 1000, 170), missile(20, 1000, 300), missile(1, 1000, 0)};
    client->drawMissiles(1000); // the one of no duration has landed already
    ASSERT_EQ(client->missiles.size(), 2u);
    client->drawMissiles(1169);
    EXPECT_EQ(client->missiles.size(), 2u);
    // 1000 + 170 = 1170 is the moment of landing, and the missile is gone in that very call. The
    // 300 ms one follows at 1300.
    client->drawMissiles(1170);
    ASSERT_EQ(client->missiles.size(), 1u);
    EXPECT_EQ(client->missiles[0].kind, 20);
    client->drawMissiles(1300);
    EXPECT_TRUE(client->missiles.empty());
}

TEST_F(ShortLived, FloatingTextsGoAfter900Ms) {
    client->floatingTexts = {FloatingText{"-12", 10, 10, 1000, 0xff0000ff}, FloatingText{"miss", 10, 10, 1500, 0xffffffff}};
    client->drawFloatingTexts(1899);
    EXPECT_EQ(client->floatingTexts.size(), 2u);
    // The first text ends at 1000 + 900 = 1900 and the second not before 2400.
    client->drawFloatingTexts(1900);
    ASSERT_EQ(client->floatingTexts.size(), 1u);
    EXPECT_EQ(client->floatingTexts[0].text, "miss");
}

TEST_F(ShortLived, SplatsGoAfter30SecondsAndThe161stPushesOutTheOldest) {
    ASSERT_TRUE(client->splatSheet);
    CreatureView hit;
    hit.id = 9;
    hit.player = 1;
    hit.position = {10, 10, 0};
    // The times run from 1000 to 1160. The list holds 160, so adding the last one drops the one
    // from 1000 and leaves 1001 in front.
    for (u64 i = 0; i < 161; ++i) client->addSplat(hit, 1000 + i);
    ASSERT_EQ(client->splats.size(), 160u);
    EXPECT_EQ(client->splats.front().time, 1001u);
    client->drawSplats(31001, 0); // exactly 30000 ms old: kept
    EXPECT_EQ(client->splats.front().time, 1001u);
    // The limit is passed only when a splat is older than 30000 ms, unlike effects, which go on
    // reaching theirs. At 31100 those from before 1100 go and the one from 1100 stays.
    client->drawSplats(31100, 0);
    EXPECT_EQ(client->splats.front().time, 1100u);
    client->drawSplats(40000, 3); // splats of other floors age all the same
    EXPECT_TRUE(client->splats.empty());
}

TEST_F(ShortLived, TileMarksGo120MsAfterTheirDuration) {
    TileMarks marks;
    marks.start = 1000;
    marks.duration = 1500;
    marks.positions = {{10, 10, 0}};
    TileMarks instant = marks;
    instant.duration = 0;
    TileMarks elsewhere = marks;
    elsewhere.positions = {{10, 10, 4}};
    client->tileMarks = {marks, instant, elsewhere};
    // The marks without duration last until 1000 + 120 = 1120, that moment included, and go at
    // 1121. The other two have 1500 ms more and last through 2620. Drawing is for floor 0
    // throughout, while the third set lies on floor 4.
    client->drawHighlights(1120, 0);
    EXPECT_EQ(client->tileMarks.size(), 3u);
    client->drawHighlights(1121, 0);
    EXPECT_EQ(client->tileMarks.size(), 2u);
    client->drawHighlights(2620, 0);
    EXPECT_EQ(client->tileMarks.size(), 2u);
    client->drawHighlights(2621, 0); // the other floor's marks expire too
    EXPECT_TRUE(client->tileMarks.empty());
}

TEST_F(ShortLived, TheFrameAgesEverythingOnceThePlayerIsInTheWorld) {
    own(10, 10, 0);
    client->effects = {effect(4, 1000)};
    client->missiles = {missile(3, 1000, 170)};
    client->floatingTexts = {FloatingText{"-3", 10, 10, 1000, 0xff0000ff}};
    TileMarks marks;
    marks.start = 1000;
    marks.positions = {{10, 10, 0}};
    client->tileMarks = {marks};
    CreatureView hit = *client->findCreature(1);
    client->addSplat(hit, 1000);
    // At 100 ms all five kinds are still alive. The tile marks left their duration unset, but the
    // 120 ms after it already cover this moment.
    client->draw(1100);
    EXPECT_EQ(client->effects.size(), 1u);
    EXPECT_EQ(client->missiles.size(), 1u);
    EXPECT_EQ(client->floatingTexts.size(), 1u);
    EXPECT_EQ(client->tileMarks.size(), 1u);
    // The splat lives longest, and at 39000 ms it too is past its 30000.
    client->draw(40000);
    EXPECT_TRUE(client->effects.empty());
    EXPECT_TRUE(client->missiles.empty());
    EXPECT_TRUE(client->floatingTexts.empty());
    EXPECT_TRUE(client->tileMarks.empty());
    EXPECT_TRUE(client->splats.empty());
}

TEST(FloatingTextPlacement, AnOverlappingTextMovesUpALineAtMostSixTimes) {
    struct Case {
        float x, y, want;
    };
    // One text placed at (100, 200), 20 wide, 18 high, with a pad of 4.
    const Case cases[] = {
        {100, 200, 182}, // the same spot: one line up
        {105, 210, 174}, // lower and partly over it: up till clear
        {300, 200, 200}, // far to the side
        {123, 200, 182}, // within the pad
        {125, 200, 200}, // just beyond it
        {100, 218, 218}, // right below it
    };
    for (const Case& c : cases) {
        std::vector<SDL_FRect> placed = {{100, 200, 20, 18}};
        EXPECT_FLOAT_EQ(placeFloatingText(placed, c.x, c.y, 20, 18, 4), c.want) << c.x << "," << c.y;
        // The chosen place is added to the list, so texts placed later avoid it as well.
        EXPECT_EQ(placed.size(), 2u);
    }
    std::vector<SDL_FRect> stack;
    // Seven texts stacked upwards fill y = 200 down to 92. Six moves of 18 end at 200 - 108 = 92,
    // which is taken too, and the text stays there overlapping.
    for (int i = 0; i < 7; ++i) stack.push_back({100, 200 - 18.0f * static_cast<float>(i), 20, 18});
    EXPECT_FLOAT_EQ(placeFloatingText(stack, 100, 200, 20, 18, 4), 200 - 6 * 18.0f);
}

TEST(BurstLine, TilesBetweenTheEnds) {
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> want;
    };
    // Both ends are left out, so neighbouring tiles have nothing between them. On the slope from
    // (0, 0) to (3, 1) y is 1/3 at x = 1 and 2/3 at x = 2, rounded to 0 and 1.
    const Case cases[] = {
        {0, 0, 1, 0, {}},
        {0, 0, 3, 0, {{1, 0}, {2, 0}}},
        {0, 0, -2, -2, {{-1, -1}}},
        {0, 0, 3, 1, {{1, 0}, {2, 1}}},
        {5, 5, 5, 8, {{5, 6}, {5, 7}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        for (const SDL_Point& p : lineBetween(c.x0, c.y0, c.x1, c.y1)) got.emplace_back(p.x, p.y);
        EXPECT_EQ(got, c.want) << c.x1 << "," << c.y1;
    }
}

namespace {

// The world view at zoom 1 in the window's top left corner, the camera on (10, 10).
struct EffectPictures : ViewTest {
    void SetUp() override {
        ViewTest::SetUp();
        client->viewZoom = 1.0f;
        client->viewBaseWidth = 480;
        client->viewRect = {0, 0, 480, 352};
        client->camera = {10, 10};
        // The camera in pixels has to agree with the tile position above: 10 x 32 = 320.
        client->cameraPixel = {320, 320};
        client->worldRenderScale = 1;
        // An all-red picture stands in for the effect sheets, so any frame from any row shows as
        // red on the black background, and the tests can ask where something was drawn without
        // knowing the artwork.
        client->effectsTexture = solidTexture(sdl.renderer, 480, 96, 255, 0, 0);
        for (int y = 4; y <= 16; ++y)
            for (int x = 4; x <= 16; ++x) tile(x, y, 0, 1);
        clear();
    }
    void clear() {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
    }
    // Whether the centre of tile (x, y) was painted red.
    bool red(const Shot& shot, int x, int y) const {
        // Adding 16 finds the centre of a 32-pixel tile, which holds at zoom 1 only. A test that
        // changes the zoom must work out its own points.
        const SDL_FPoint p = client->tileToScreen(static_cast<float>(x), static_cast<float>(y));
        return shot.pixel(static_cast<int>(p.x) + 16, static_cast<int>(p.y) + 16)[0] > 200;
    }
};

} // namespace

TEST_F(EffectPictures, ABurstGrowsRingByRingAndNeverDrawsTheCastersTile) {
    const u8 kind = burstKind();
    const int r = spellBurstRadius(kind);
    client->effectSheets[effectInfo(kind).sheet] = EffectSheet{0, 10, 100};
    for (int ring = 1; ring <= r; ++ring) {
        clear();
        client->effects = {effect(kind, 1000)};
        // This is the moment the given ring starts: 1000 for ring 1, 1090 for ring 2. Ten frames
        // of 100 ms keep the earlier rings playing meanwhile, so the rings up to this one must all
        // be visible.
        client->drawEffects(1000 + static_cast<u64>(ring - 1) * 90);
        Shot shot(sdl.renderer);
        EXPECT_FALSE(red(shot, 10, 10));
        for (int v = 1; v <= r; ++v) {
            EXPECT_EQ(red(shot, 10 + v, 10), v <= ring) << "ring " << v << " at " << ring;
            // The diagonal tile (10 - v, 10 - v) is checked along with the straight one because
            // rings are square: v steps on both axes still belong to ring v.
            EXPECT_EQ(red(shot, 10 - v, 10 - v), v <= ring) << "ring " << v << " at " << ring;
        }
    }
}

TEST_F(EffectPictures, AClosedDoorStopsTheBurstAndAnOpenOneLetsItThrough) {
    const u8 kind = burstKind();
    client->effectSheets[effectInfo(kind).sheet] = EffectSheet{0, 10, 100};
    for (const mmo::u16 door : {14, 15}) {
        clear();
        // The door stands between the caster and (12, 10). Object 14 blocks and 15 lets through.
        // At 1200 the second ring has long started at 1090, so a dark tile there is the door's
        // doing, and (10, 12) with nothing in the way must be red both times.
        tile(11, 10, 0, 1, door);
        client->effects = {effect(kind, 1000)};
        client->drawEffects(1200);
        Shot shot(sdl.renderer);
        EXPECT_EQ(red(shot, 12, 10), door == 15) << door;
        EXPECT_TRUE(red(shot, 10, 12)) << door;
    }
}

TEST_F(EffectPictures, AnEffectUnderGroundOfAVisibleUpperFloorIsHidden) {
    client->effectSheets["zarvo_hit"] = EffectSheet{0, 4, 100};
    own(8, 8, 0);
    tile(10, 10, 3, 1); // ground three floors over the effect, none over the player
    // Nothing lies over the player, so floors up to 7 are shown and the ground on floor 3 covers
    // the effect.
    ASSERT_EQ(client->topVisibleFloor({8, 8, 0}), 7);
    client->effects = {effect(4, 1000)};
    client->drawEffects(1100);
    {
        Shot shot(sdl.renderer);
        EXPECT_FALSE(red(shot, 10, 10));
    }
    // With the top visible floor at the effect's own floor nothing hides it.
    tile(8, 8, 1, 1);
    ASSERT_EQ(client->topVisibleFloor({8, 8, 0}), 0);
    // No clear is needed: the first shot found the tile unpainted, so red can only come from this
    // call.
    client->drawEffects(1100);
    Shot shot(sdl.renderer);
    EXPECT_TRUE(red(shot, 10, 10));
}

TEST_F(EffectPictures, AMissileWithASheetDrawsItAndOneWithoutDrawsATrail) {
    client->effectSheets["zarvo_bolt"] = EffectSheet{1, 2, 100};
    Missile bolt = missile(20, 1000, 400);
    bolt.toX = 14;
    bolt.toY = 10;
    client->missiles = {bolt};
    // Halfway through 400 ms on the way from x = 10 to 14.
    client->drawMissiles(1200); // halfway: the head a little behind (12, 10)
    {
        Shot shot(sdl.renderer);
        EXPECT_TRUE(red(shot, 12, 10));
    }
    clear();
    client->viewZoom = 4.0f; // squares of 8 pixels
    Missile stone = missile(1, 1000, 170);
    stone.toX = 13;
    stone.toY = 10;
    client->missiles = {stone};
    client->drawMissiles(1085); // t = 0.5, tail at 0.28
    Shot shot(sdl.renderer);
    // Squares are centred 16 E right of and 11.2 E below the tile corner of their point.
    auto centre = [&](float x) {
        // The offsets within the tile grow with the zoom: 16 x 4 = 64 pixels right and 11.2 x 4 =
        // 44.8 down.
        const SDL_FPoint p = client->tileToScreen(x, 10);
        return std::pair<int, int>{static_cast<int>(p.x + 16 * 4), static_cast<int>(p.y + 11.2f * 4)};
    };
    // The head is at x = 10 + 1.5 = 11.5 and the tail at 10.84. The two ends are told apart by
    // colour, light at the head and dark at the tail.
    const auto [hx, hy] = centre(10 + 3 * 0.5f);
    const auto [tx, ty] = centre(10 + 3 * 0.28f);
    EXPECT_EQ(shot.pixel(hx, hy), (std::array<int, 3>{225, 228, 235}));
    EXPECT_EQ(shot.pixel(tx, ty), (std::array<int, 3>{104, 76, 48}));
}

TEST_F(EffectPictures, ASplatFadesOverItsLastEightSecondsAndOnlyOnOpenGround) {
    // A white sheet lets the splat's own colour through unchanged, so the red channel read back is
    // 200 times the fade.
    client->splatSheet = solidTexture(sdl.renderer, 128, 32, 255, 255, 255);
    Splat s;
    s.x = 10;
    s.y = 10;
    s.colour = 0xff0000c8; // (200, 0, 0)
    Splat onWater = s;
    onWater.x = 12;
    tile(12, 10, 0, 4);
    client->splats = {s, onWater};
    struct Case {
        u64 age;
        int red;
    };
    // The time isn't set on the splats, so the age is passed as the current time. The fade runs
    // from 22000 to 30000: 21999 is still full, 26000 is halfway with 200 / 2 = 100, and 29999 is
    // almost nothing.
    for (const Case c : {Case{21999, 200}, Case{26000, 100}, Case{29999, 0}}) {
        clear();
        client->drawSplats(c.age, 0);
        Shot shot(sdl.renderer);
        EXPECT_NEAR(shot.pixel(224 + 16, 160 + 16)[0], c.red, 2) << c.age;
        // Tile (12, 10) is two tiles, 64 pixels, to the right. It was made water, ground 4, and
        // its splat must not be painted at any age.
        EXPECT_EQ(shot.pixel(224 + 64 + 16, 160 + 16)[0], 0) << c.age;
    }
}
