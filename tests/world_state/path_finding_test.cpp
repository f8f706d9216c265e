// The click walk's path search, its passability rules, and picking.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>

#include "client/session/passability.hpp"
#include "world_support.hpp"

namespace {

constexpr int North = 0, East = 1, South = 2, West = 3;

class PathFinding : public testing::Test {
protected:
    HeadlessClient world;
    Client& c = *world;

    // Paints the map, puts the own creature on '@' and aims at 'G'.
    CreatureView& walkOn(std::initializer_list<const char*> rows) {
        const AsciiMap map = paintMap(c, rows);
        aim(map.goal);
        return addCreature(c, 1, map.start, true);
    }
    void aim(TilePos goal) {
        c.walkGoal = goal;
        c.walkGoalActive = 1;
    }
    int next(const CreatureView& self) { return c.pathStep(self, 1000); }
};

TEST_F(PathFinding, GoalOnAnotherFloorStopsWithoutANotice) {
    CreatureView& self = walkOn({"@..G"});
    c.walkGoal.z = 6;
    EXPECT_EQ(next(self), -1);
    EXPECT_EQ(c.walkGoalActive, 0);
    EXPECT_TRUE(c.notice.text.empty());
}

TEST_F(PathFinding, StandingOnTheGoalStops) {
    CreatureView& self = walkOn({"@.."});
    aim(self.position);
    EXPECT_EQ(next(self), -1);
    EXPECT_EQ(c.walkGoalActive, 0);
}

TEST_F(PathFinding, FirstStepFollowsTheWayRound) {
    CreatureView& self = walkOn({
        ".....",
        ".###.",
        ".#G#.",
        ".#.#.",
        ".@...",
    });
    // The only way in is from below the goal.
    EXPECT_EQ(next(self), East);
    self.position = {0, 0, 7};
    aim({4, 0, 7});
    EXPECT_EQ(next(self), East);
}

TEST_F(PathFinding, DetourAroundAWallStartsTheRightWay) {
    CreatureView& self = walkOn({
        "#######",
        "#.....#",
        "#.###.#",
        "#@#G..#",
        "#######",
    });
    EXPECT_EQ(next(self), North);
    EXPECT_EQ(c.walkGoalActive, 1);
}

TEST_F(PathFinding, GoalRingedByWater) {
    const char* island[] = {
        ".....",
        ".~~~.",
        ".~G~.",
        ".~~~.",
        "..@..",
    };
    struct Case {
        const char* what;
        u16 goalGround;
        const char* notice;
    };
    const Case cases[] = {
        {"the goal is dry land", 1, "There is no way there."},
        {"the goal is water too", 4, ""},
    };
    for (const Case& k : cases) {
        c.groundMap.clear();
        c.notice = {};
        CreatureView& self = walkOn({island[0], island[1], island[2], island[3], island[4]});
        c.groundMap[positionKey(c.walkGoal)].ground = k.goalGround;
        EXPECT_EQ(next(self), -1) << k.what;
        EXPECT_EQ(c.walkGoalActive, 0) << k.what;
        EXPECT_EQ(c.notice.text, k.notice) << k.what;
    }
}

TEST_F(PathFinding, GoalInsideAWallHeadsForTheNearestPassableTile) {
    CreatureView& self = walkOn({
        "@....#G#",
    });
    c.groundMap[positionKey(c.walkGoal)].ground = 9;
    EXPECT_EQ(next(self), East);
    self.position = {4, 0, 7};
    EXPECT_EQ(next(self), -1) << "nothing beats the tile by the wall";
    EXPECT_TRUE(c.notice.text.empty()) << "the goal itself is not passable";
}

TEST_F(PathFinding, StairIsPassableOnlyAsTheGoal) {
    CreatureView& self = walkOn({
        "#####",
        "#@sG#",
        "#####",
    });
    EXPECT_EQ(next(self), -1);
    EXPECT_EQ(c.notice.text, "There is no way there.");
    aim({2, 1, 7});
    EXPECT_EQ(next(self), East);
}

TEST_F(PathFinding, ChairIsPassableButATableItemIsNot) {
    CreatureView& self = walkOn({
        "#####",
        "#@hG#",
        "#####",
    });
    EXPECT_EQ(next(self), East);
    const u16 table = furnitureItem(18);
    ASSERT_NE(table, 0);
    c.thingsOnTiles[positionKey({2, 1, 7})] = {{table, 1}};
    EXPECT_EQ(next(self), -1);
    EXPECT_EQ(c.notice.text, "There is no way there.");
}

TEST_F(PathFinding, OtherCreaturesBlockTheWay) {
    CreatureView& self = walkOn({
        "#####",
        "#@.G#",
        "#####",
    });
    addCreature(c, 9, {2, 1, 7});
    EXPECT_EQ(next(self), -1);
    c.creatures.erase(9);
    c.walkGoalActive = 1;
    EXPECT_EQ(next(self), East);
}

TEST_F(PathFinding, StuckStopComesAfterTenRepeats) {
    CreatureView& self = walkOn({"@.........G"});
    for (int call = 1; call <= 11; ++call) ASSERT_EQ(next(self), East) << "call " << call;
    EXPECT_EQ(next(self), -1);
    EXPECT_EQ(c.walkGoalActive, 0);
    EXPECT_EQ(c.notice.text, "Something is in the way.");
    EXPECT_EQ(c.notice.colour, 0xFFF0F0F0u);
    EXPECT_EQ(c.notice.end, 1000u + 3500u);

    // The stop spends the count: walking again from the same tile works.
    c.walkGoalActive = 1;
    EXPECT_EQ(next(self), East);
}

TEST_F(PathFinding, StuckCountRestartsWhenTheGoalOrTheTileChanges) {
    CreatureView& self = walkOn({"@.........G", "..........."});
    for (int call = 1; call <= 11; ++call) ASSERT_EQ(next(self), East);
    aim({10, 1, 7}); // a follow goal moving on
    for (int call = 1; call <= 11; ++call) ASSERT_NE(next(self), -1) << "call " << call;
    self.position = {1, 0, 7};
    for (int call = 1; call <= 11; ++call) ASSERT_NE(next(self), -1) << "call " << call;
    EXPECT_EQ(next(self), -1);
}

TEST_F(PathFinding, FarGoalIsApproachedWithinTheSearchWindow) {
    std::string row(120, '.');
    row[0] = '@';
    row[119] = 'G';
    CreatureView& self = walkOn({row.c_str()});
    EXPECT_EQ(next(self), East);
}

// A way drawn by offsets from the walker as seen facing east, turned a quarter
// to the right `turns` times (east becomes south), so each case holds on all
// four sides: grass where open holds inside the search window, unknown ground
// (which blocks) elsewhere.
struct TurnedWay {
    std::function<bool(i32 dx, i32 dy)> open;
    i32 goalDx, goalDy;

    static std::pair<i32, i32> turn(i32 dx, i32 dy, int turns) {
        for (int i = 0; i < turns; ++i) std::tie(dx, dy) = std::make_pair(-dy, dx);
        return {dx, dy};
    }
};

int firstStepOn(Client& c, const TurnedWay& way, int turns) {
    const TilePos from{1000, 1000, 7};
    c.groundMap.clear();
    for (i32 dy = -40; dy <= 40; ++dy)
        for (i32 dx = -40; dx <= 40; ++dx) {
            if (!way.open(dx, dy)) continue;
            const auto [x, y] = TurnedWay::turn(dx, dy, turns);
            c.groundMap[positionKey({from.x + x, from.y + y, 7})] = Tile{1, 0};
        }
    const auto [gx, gy] = TurnedWay::turn(way.goalDx, way.goalDy, turns);
    c.walkGoal = {from.x + gx, from.y + gy, 7};
    c.walkGoalActive = 1;
    return c.pathStep(addCreature(c, 1, from, true), 1000);
}

// The walker stands at the mouth of a blind alley that runs towards the goal;
// the way round the wall beyond it starts the other way and is found only
// after thousands of tiles of search. A search that gave up after a few
// hundred would head down the alley, the nearest tile it saw.
TEST_F(PathFinding, WayRoundAWallIsFoundBeyondTheFirstHundredsOfTiles) {
    const TurnedWay way{[](i32 dx, i32 dy) {
                            const bool wall = dx == 15 && dy >= -7;
                            const bool alleySides = (dy == -1 || dy == 1) && dx >= 0 && dx <= 14;
                            return !wall && !alleySides;
                        },
                        30, 0};
    for (int turns = 0; turns < 4; ++turns)
        EXPECT_EQ(firstStepOn(c, way, turns), (West + turns) % 4) << turns << " quarter turns";
}

// The goal lies on the window's last column, reached only along that column;
// the end of a blind alley looks nearer to a search that stops one short.
TEST_F(PathFinding, GoalOnTheEdgeOfTheSearchWindowIsReached) {
    const TurnedWay way{[](i32 dx, i32 dy) {
                            const bool round = (dx == -1 && dy >= -2 && dy <= 0) ||
                                               (dy == -2 && dx >= -1 && dx <= 40) || (dx == 40 && dy >= -1 && dy <= 0);
                            const bool alley = dy == 0 && dx >= 0 && dx <= 38;
                            return round || alley;
                        },
                        40, 0};
    for (int turns = 0; turns < 4; ++turns)
        EXPECT_EQ(firstStepOn(c, way, turns), (West + turns) % 4) << turns << " quarter turns";
}

TEST_F(PathFinding, PassabilityTableMatchesTheWalkableObjects) {
    // The objects a walker may enter, as the effect drawing lists them.
    const std::vector<std::pair<int, int>> walkable = {
        {0, 0},   {3, 4},     {7, 11},    {15, 15},   {19, 19},   {28, 29},   {33, 33},   {43, 43},
        {56, 56}, {60, 60},   {70, 80},   {93, 94},   {116, 116}, {118, 118}, {123, 123}, {128, 128},
        {132, 132}, {135, 135}, {138, 138}, {155, 65535}};
    auto listed = [&](int o) {
        for (auto [a, b] : walkable)
            if (o >= a && o <= b) return true;
        return false;
    };
    for (int o = 0; o <= 65535; ++o) {
        ASSERT_EQ(isSolidObject(static_cast<u16>(o)), !listed(o)) << o;
        ASSERT_EQ(isWalkableTile(1u | static_cast<u32>(o) << 16), listed(o)) << o;
    }
    for (int g = 0; g <= 30; ++g) {
        const bool blocks = g == 0 || g == 4 || g == 8 || g == 9 || g == 12 || g == 19;
        EXPECT_EQ(isBlockingGround(static_cast<u16>(g)), blocks) << g;
        EXPECT_EQ(isWalkableTile(static_cast<u32>(g)), !blocks) << g;
    }
}

class Picking : public testing::Test {
protected:
    HeadlessClient world;
    Client& c = *world;
    void SetUp() override {
        c.viewRect = {100, 50, 960, 704};
        c.viewZoom = 2.0f;
        c.camera = {10, 20};
        addCreature(c, 1, {10, 20, 7}, true);
    }
    // The window point at the middle of a tile.
    SDL_FPoint middleOf(float x, float y) {
        const SDL_FPoint p = c.tileToScreen(x, y);
        return {p.x + 32, p.y + 32};
    }
};

TEST_F(Picking, ScreenToTileFollowsTheZoomAndTheCamera) {
    // The camera's tile starts at ((480 - 32) / 2) x 2 pixels into the view.
    EXPECT_EQ(c.screenToTile(100 + 448, 50 + 320, 7), (TilePos{10, 20, 7}));
    EXPECT_EQ(c.screenToTile(100 + 448 + 63.9f, 50 + 320 + 63.9f, 7), (TilePos{10, 20, 7}));
    EXPECT_EQ(c.screenToTile(100 + 448 + 64, 50 + 320 - 0.1f, 7), (TilePos{11, 19, 7}));
    EXPECT_EQ(c.screenToTile(100, 50, 5), (TilePos{3, 15, 5}));
    const SDL_FPoint back = c.tileToScreen(11, 19);
    EXPECT_FLOAT_EQ(back.x, 100 + 448 + 64);
    EXPECT_FLOAT_EQ(back.y, 50 + 320 - 64);
}

TEST_F(Picking, CreatureOnTheTileUnderThePoint) {
    addCreature(c, 5, {12, 20, 7});
    addCreature(c, 6, {13, 20, 7}, false, 0, 1);
    addCreature(c, 7, {14, 20, 7}, false, 1, 0);
    addCreature(c, 8, {15, 20, 6});
    const SDL_FPoint monster = middleOf(12, 20), npc = middleOf(13, 20), player = middleOf(14, 20);
    EXPECT_EQ(c.creatureAt(monster.x, monster.y, 0, true, false), 5u);
    EXPECT_EQ(c.creatureAt(monster.x, monster.y, 0, true, true), 0u);
    EXPECT_EQ(c.creatureAt(npc.x, npc.y, 0, true, true), 6u);
    EXPECT_EQ(c.creatureAt(npc.x, npc.y, 0, true, false), 0u);
    EXPECT_EQ(c.creatureAt(player.x, player.y, 0, false, false), 0u) << "players are never picked";
    const SDL_FPoint below = middleOf(15, 20);
    EXPECT_EQ(c.creatureAt(below.x, below.y, 0, false, false), 0u) << "another floor";
}

TEST_F(Picking, WalkingCreatureIsPickedWhereItIsDrawn) {
    CreatureView& rat = addCreature(c, 5, {13, 20, 7});
    rat.drawnStartX = 12;
    rat.stepStart = 1000;
    rat.stepDuration = 400;
    const SDL_FPoint from = middleOf(12, 20), to = middleOf(13, 20);
    EXPECT_EQ(c.creatureAt(from.x, from.y, 1050, true, false), 5u);
    EXPECT_EQ(c.creatureAt(to.x, to.y, 1050, true, false), 0u);
    EXPECT_EQ(c.creatureAt(to.x, to.y, 1300, true, false), 5u);
}

TEST_F(Picking, TallSpriteIsPickedOnlyOutsideTheExactPass) {
    CreatureView& giant = addCreature(c, 5, {12, 20, 7});
    giant.look = 77;
    SpriteSheet& sheet = c.creatureSheets[77];
    sheet.frameWidth = 64;
    sheet.frameHeight = 128;
    sheet.anchorX = 32;
    sheet.anchorY = 120;
    const SDL_FPoint tile = c.tileToScreen(12, 20);
    const float x = tile.x + 32, y = tile.y - 120; // high above the tile
    EXPECT_EQ(c.creatureAt(x, y, 0, true, false), 0u);
    EXPECT_EQ(c.creatureAt(x, y, 0, false, false), 5u);
    EXPECT_EQ(c.creatureAt(x, tile.y - 300, 0, false, false), 0u);
}

TEST_F(Picking, FrontCreatureWinsOnTheSameTile) {
    CreatureView& back = addCreature(c, 5, {12, 21, 7});
    back.drawnStartY = 20.4f; // still coming down from the tile above
    back.stepStart = 0;
    back.stepDuration = 1000;
    addCreature(c, 6, {12, 21, 7});
    const SDL_FPoint p = middleOf(12, 21);
    EXPECT_EQ(c.creatureAt(p.x, p.y, 500, true, false), 6u);
}

TEST_F(Picking, NoOwnCreatureNoPick) {
    addCreature(c, 5, {12, 20, 7});
    c.creatures.erase(1);
    const SDL_FPoint p = middleOf(12, 20);
    EXPECT_EQ(c.creatureAt(p.x, p.y, 0, false, false), 0u);
}

} // namespace

// Standing on the last column of the i32 range: the east neighbour wraps
// to the far end of the world, outside the search window, and is never taken.
TEST_F(PathFinding, SearchAtTheEdgeOfTheRangeStaysInsideIt) {
    constexpr i32 kMax = 0x7FFFFFFF;
    const AsciiMap map = paintMap(c, {"G...@"}, kMax - 4, 0);
    aim(map.goal);
    CreatureView& self = addCreature(c, 1, map.start, true);
    EXPECT_EQ(self.position.x, kMax);
    EXPECT_EQ(next(self), West);
}
