// Creature steps, the direction helpers and the game clock.
#include <gtest/gtest.h>

#include "world_support.hpp"

namespace {

Body stepBody(u32 id, TilePos to, u8 facing, u16 ms) {
    mmo::Writer w(mmo::ServerKind::CreatureStep);
    // The duration is the last field, so a body short by one byte still holds a whole id, target
    // and facing but half a duration.
    w.u32(id).i32(to.x).i32(to.y).u8(to.z).u8(facing).u16(ms);
    return Body(w);
}

void step(Client& c, u32 id, TilePos to, u16 ms, u64 now, u8 facing = 1) {
    const Body body = stepBody(id, to, facing, ms);
    mmo::Reader r = body.reader();
    c.onCreatureStep(r, now);
}

class Walking : public testing::Test {
protected:
    HeadlessClient world;
    Client& c = *world;
};

TEST_F(Walking, StepArrivingMidWalkContinuesFromTheDrawnPosition) {
    addCreature(c, 5, {10, 10, 7});
    step(c, 5, {11, 10, 7}, 400, 1000);
    // At 120 ms the creature is drawn at 10.3: 1.7 tiles short of (12, 10).
    step(c, 5, {12, 10, 7}, 400, 1120);
    const CreatureView& v = c.creatures[5];
    EXPECT_NEAR(v.drawnStartX, 10.3f, 1e-4);
    EXPECT_FLOAT_EQ(v.drawnStartY, 10.0f);
    // The pace of 400 ms a tile is kept over the longer way: 1.7 x 400 = 680. The walk then ends
    // at 1120 + 680 = 1800, just when two full steps begun at 1000 would have ended.
    EXPECT_NEAR(static_cast<double>(v.stepDuration), 680.0, 1.0);
    EXPECT_EQ(v.stepStart, 1120u);
    EXPECT_EQ(v.previousPosition, (TilePos{11, 10, 7}));
    EXPECT_EQ(v.position, (TilePos{12, 10, 7}));
}

TEST_F(Walking, StepTooFarOrOnAnotherFloorStartsFromTheOldTile) {
    struct Case {
        const char* what;
        u64 at;
        TilePos to;
    };
    // The first step runs from 1000 to 1400. At 1100 the creature is drawn at 10.25, which leaves
    // 1.75 tiles to go and is refused, while 1.7 is still accepted in the test above. In each case
    // the walk starts at x = 11 and takes the message's 300 ms unstretched.
    const Case cases[] = {
        {"1.75 tiles from the drawn position", 1100, {12, 10, 7}},
        {"two tiles on", 1300, {13, 10, 7}},
        {"another floor", 1300, {11, 10, 6}},
        {"the last step is over", 1500, {12, 10, 7}},
    };
    for (const Case& k : cases) {
        // The creature must start again at (10, 10) with no walk behind it, or the last case's
        // step would affect this one.
        c.creatures.clear();
        addCreature(c, 5, {10, 10, 7});
        step(c, 5, {11, 10, 7}, 400, 1000);
        step(c, 5, k.to, 300, k.at);
        const CreatureView& v = c.creatures[5];
        EXPECT_FLOAT_EQ(v.drawnStartX, 11.0f) << k.what;
        EXPECT_FLOAT_EQ(v.drawnStartY, 10.0f) << k.what;
        EXPECT_EQ(v.stepDuration, 300u) << k.what;
    }
}

TEST_F(Walking, CloseStepsCountAsConsecutive) {
    addCreature(c, 5, {10, 10, 7});
    step(c, 5, {11, 10, 7}, 200, 1000);
    EXPECT_EQ(c.creatures[5].consecutiveSteps, 0);
    // The first step ends at 1200 and this one at 1460. A pause of 60 ms carries the count on; the
    // pause of 100 ms before the third step sets it back to 0.
    step(c, 5, {12, 10, 7}, 200, 1260); // 60 ms after the first ended
    EXPECT_EQ(c.creatures[5].consecutiveSteps, 1);
    step(c, 5, {13, 10, 7}, 200, 1560); // 100 ms after
    EXPECT_EQ(c.creatures[5].consecutiveSteps, 0);
}

TEST_F(Walking, OnlyAStraightOwnStepSetsTheOwnStepDuration) {
    addCreature(c, 1, {10, 10, 7}, true);
    // This step moves on both axes, so its 333 ms are not taken and the duration stays at 200. The
    // next one moves along y alone and its 250 ms are.
    step(c, 1, {11, 11, 7}, 333, 1000);
    EXPECT_EQ(c.ownStepDuration, 200u);
    step(c, 1, {11, 12, 7}, 250, 2000);
    EXPECT_EQ(c.ownStepDuration, 250u);
}

TEST_F(Walking, CutOrUnknownStepChangesNothing) {
    addCreature(c, 5, {10, 10, 7});
    const Body whole = stepBody(5, {11, 10, 7}, 1, 200);
    Body cut = whole;
    // Half of the duration is gone. The target was readable by then, but the creature must not
    // move on a step that is not whole.
    cut.bytes.pop_back();
    mmo::Reader r = cut.reader();
    c.onCreatureStep(r, 1000);
    EXPECT_EQ(c.creatures[5].position, (TilePos{10, 10, 7}));
    // No creature 6 was added, and a step for an unknown id must not create one.
    step(c, 6, {11, 10, 7}, 200, 1000);
    EXPECT_FALSE(c.creatures.contains(6));
}

TEST_F(Walking, FacingIsTakenModuloFour) {
    addCreature(c, 5, {10, 10, 7});
    // 7 modulo 4 is 3. The move itself goes south, which would be 2, so the facing comes from the
    // message and not from the direction of the step.
    step(c, 5, {10, 11, 7}, 200, 1000, 7);
    EXPECT_EQ(c.creatures[5].facing, 3);
}

TEST_F(Walking, WalkPositionInterpolates) {
    CreatureView v;
    v.position = {11, 10, 7};
    v.drawnStartX = 10;
    v.drawnStartY = 10;
    v.stepStart = 1000;
    v.stepDuration = 400;
    // Times outside the step are held to its ends: 900 gives the start and 1400 the target. In
    // between, 100 of 400 ms is a quarter of the tile.
    EXPECT_FLOAT_EQ(walkPosition(v, 900).x, 10.0f);
    EXPECT_FLOAT_EQ(walkPosition(v, 1100).x, 10.25f);
    EXPECT_FLOAT_EQ(walkPosition(v, 1400).x, 11.0f);
    // A step without duration puts the creature on its target at once, with no division by zero.
    v.stepDuration = 0;
    EXPECT_FLOAT_EQ(walkPosition(v, 1100).x, 11.0f);
}

TEST_F(Walking, WalkFrameAlternatesHalvesOnConsecutiveSteps) {
    CreatureView v;
    v.stepStart = 1000;
    v.stepDuration = 400;
    // Eight frames make two halves of four. Midway through the step is frame 2 of its half, and
    // long after the end the half's last frame, 3, is held. An odd count of consecutive steps adds
    // 4, giving 6; a sheet of no frames gives 0.
    EXPECT_EQ(walkFrame(v, 900, 8), 0);
    EXPECT_EQ(walkFrame(v, 1200, 8), 2);
    EXPECT_EQ(walkFrame(v, 5000, 8), 3);
    v.consecutiveSteps = 1;
    EXPECT_EQ(walkFrame(v, 1200, 8), 6);
    EXPECT_EQ(walkFrame(v, 1200, 0), 0);
}

TEST_F(Walking, DirectionHelpers) {
    // The longer axis decides, and a tie such as (2, 2) goes to the horizontal one. The same tile
    // gives 0.
    EXPECT_EQ(facingTowards({0, 0, 7}, {2, 2, 7}), 1);
    EXPECT_EQ(facingTowards({0, 0, 7}, {0, 0, 7}), 0);
    EXPECT_EQ(facingTowards({0, 0, 7}, {1, 3, 7}), 2);
    EXPECT_EQ(facingTowards({0, 0, 7}, {-3, 1, 7}), 3);
    EXPECT_EQ(facingTowards({0, 0, 7}, {0, -1, 7}), 0);

    struct SignCase { int dx, dy, sx, sy; };
    // The result lies on one axis: (1, -5) drops its x, and the tie (-4, 4) keeps x. No offset at
    // all gives south.
    for (const SignCase& k : {SignCase{0, 0, 0, 1}, SignCase{1, -5, 0, -1}, SignCase{-4, 4, -1, 0}, SignCase{3, 0, 1, 0}}) {
        const StepSign s = stepSign(k.dx, k.dy);
        EXPECT_EQ(s.dx, k.sx) << k.dx << "," << k.dy;
        EXPECT_EQ(s.dy, k.sy) << k.dx << "," << k.dy;
    }

    const TilePos p{5, 5, 7};
    // Directions 0 to 3 are north, east, south and west; 4 to 7 are north-east, south-east,
    // south-west and north-west. A number outside 0 to 7 leaves the position as it was.
    const TilePos expected[] = {{5, 4, 7}, {6, 5, 7}, {5, 6, 7}, {4, 5, 7}, {6, 4, 7}, {6, 6, 7}, {4, 6, 7}, {4, 4, 7}};
    for (int d = 0; d < 8; ++d) EXPECT_EQ(stepTarget(p, d), expected[d]) << d;
    EXPECT_EQ(stepTarget(p, 8), p);
    EXPECT_EQ(stepTarget(p, -1), p);
}

TEST_F(Walking, MinuteOfDayWrapsAtMidnight) {
    mmo::Writer w(mmo::ServerKind::GameClock);
    w.u16(1439).u8(3);
    const Body body(w);
    mmo::Reader r = body.reader();
    c.onGameClock(r, 10000);
    EXPECT_EQ(c.minuteOfDay(10000), 1439);
    // A game minute lasts 2500 ms, so 2499 ms add nothing. At 15000 two minutes have passed, and
    // 1439 + 2 = 1441 wraps to 1.
    EXPECT_EQ(c.minuteOfDay(12499), 1439);
    EXPECT_EQ(c.minuteOfDay(15000), 1);
    EXPECT_EQ(c.minuteOfDay(5000), 1439) << "a tick before the clock came counts no time";
}

TEST_F(Walking, ClockMessageTakesMinuteAndDayModulo) {
    struct Case { u16 minute; u8 day; int wantMinute, wantDay; };
    // Minutes wrap at 1440 and days at 56: 1500 becomes 60 and day 60 becomes 4, while 1440 and 56
    // both become 0.
    for (const Case& k : {Case{1500, 60, 60, 4}, Case{1439, 55, 1439, 55}, Case{1440, 56, 0, 0}}) {
        mmo::Writer w(mmo::ServerKind::GameClock);
        w.u16(k.minute).u8(k.day);
        const Body body(w);
        mmo::Reader r = body.reader();
        c.onGameClock(r, 777);
        EXPECT_EQ(c.clock.minute, k.wantMinute) << k.minute;
        EXPECT_EQ(c.clock.day, k.wantDay) << static_cast<int>(k.day);
        EXPECT_EQ(c.clock.received, 777u);
    }
    // Applied as read: a missing day reads 0.
    mmo::Writer w(mmo::ServerKind::GameClock);
    w.u16(600);
    const Body body(w);
    mmo::Reader r = body.reader();
    c.onGameClock(r, 800);
    EXPECT_EQ(c.clock.minute, 600);
    EXPECT_EQ(c.clock.day, 0);
}

TEST_F(Walking, ClockStartsAtNineOnDayTwentyOne) {
    // These are the values before a clock message has come; 540 is 9 x 60.
    EXPECT_EQ(c.clock.minute, 540);
    EXPECT_EQ(c.clock.day, 21);
}

} // namespace
