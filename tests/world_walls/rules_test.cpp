// The selection rules of the wall and roof drawers: wall materials, open wall
// blocks, cliff masks beside walls, roof shape codes, cached pieces, roof
// regions and the runs of roof tiles over walls.
#include "tests/support/drawers_fixture.hpp"

namespace {

using mmo::u8;
using mmo::u16;
using mmo::u64;

struct Walls : DrawersTest {
    // A w x h roof of kind on floor z with its top-left at (x0, y0), ringed
    // by grass on the same floor.
    void roof(int x0, int y0, int w, int h, u16 kind, u8 z = 0) {
        for (int y = y0 - 1; y <= y0 + h; ++y)
            for (int x = x0 - 1; x <= x0 + w; ++x) {
                const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
                tile(x, y, z, inside ? kind : 1);
            }
    }
    u64 code(int x, int y, u16 kind, u8 z = 0) { return client->roofShapeCode({x, y, z}, kind); }
};

constexpr u64 kGable = u64{1} << 60;
constexpr u64 kTall = u64{1} << 59;

} // namespace

TEST_F(Walls, TimberAndDoorsBesideTimberTakeTheTimberRows) {
    tile(0, 0, 0, 1, 81);
    tile(1, 0, 0, 1, 14);
    tile(3, 0, 0, 1, 15);
    tile(3, 1, 0, 1, 2);
    tile(5, 0, 0, 1, 2);
    struct Case {
        int x;
        u16 kind;
        int height;
    };
    const Case cases[] = {{0, 81, 64}, {1, 14, 64}, {3, 15, 0}, {5, 2, 0}, {1, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(client->wallHeight({c.x, 0, 0}, c.kind), c.height);
    }
}

TEST_F(Walls, AnOpenWallBlockIsACornerOfASquareOnAFloorNotBelowGround) {
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            tile(x, y, 0, 1, 2);
            tile(x, y, 0xFF, 1, 2); // floor -1
        }
    EXPECT_TRUE(client->openWallBlockAt({0, 0, 0}));
    EXPECT_FALSE(client->openWallBlockAt({1, 1, 0})) << "inside the block";
    EXPECT_FALSE(client->openWallBlockAt({0, 0, 0xFF})) << "below ground";
    EXPECT_FALSE(client->openWallBlockAt({5, 5, 0}));
}

TEST_F(Walls, CliffMasksCountWallsByTheirRunAndDirection) {
    // Solid earth at the origin; what lies around decides each bit.
    struct Case {
        const char* what;
        int dx, dy;
        u16 ground, object;
        int mask;
    };
    const Case cases[] = {
        {"earth east", 1, 0, 8, 0, 1 << 2},
        {"a peak counts for solid earth", 0, 1, 12, 0, 1 << 4},
        {"a lone wall west", -1, 0, 1, 2, 1 << 6},
        {"a lone wall north is no run", 0, -1, 1, 2, 0},
        {"grass north-west", -1, -1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client->groundMap.clear();
        tile(0, 0, 0, 8);
        tile(c.dx, c.dy, 0, c.ground, c.object);
        EXPECT_EQ(client->cliffMask({0, 0, 0}, 0), c.mask);
    }
    client->groundMap.clear();
    tile(0, 0, 0, 8);
    tile(-1, -1, 0, 1, 2);
    tile(0, -1, 0, 1, 2);
    EXPECT_EQ(client->cliffMask({0, 0, 0}, 0), 1 << 0 | 1 << 7) << "a west-east run north";
    EXPECT_EQ(client->cliffMask({0, 0, 0}, 2), -1) << "solid earth is no peak";

    // With the leaning walls, earth beside a wall is flat ground by the wall.
    client->groundMap.clear();
    tile(0, 0, 0, 8);
    tile(1, 0, 0, 8);
    tile(2, 0, 0, 1, 2);
    EXPECT_EQ(client->cliffMask({0, 0, 0}, 0), 1 << 2);
    client->wallsLeanTexture = solidTexture(sdl.renderer, 8, 8, 1, 1, 1);
    EXPECT_EQ(client->cliffMask({0, 0, 0}, 0), 0);
}

TEST_F(Walls, ALongSlateRoofIsAGableWithItsRidgeAlongTheLongSide) {
    roof(0, 0, 5, 3, 16);
    struct Case {
        int x, y;
        u64 code;
    };
    const Case cases[] = {
        {2, 1, kGable},                      // the ridge, level 2
        {0, 0, kGable + 4 * (2 + 4 + 16)},   // west end at the eave
        {4, 2, kGable + 4 * (8 + 16) + 2},   // east end at the other eave
        {1, 1, kGable},                      // ridge inside
        {2, 0, kGable + 4 * (2 + 16)},       // the north eave
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(code(c.x, c.y, 16), c.code);
    }
    client->groundMap.clear();
    roof(0, 0, 3, 5, 18);
    EXPECT_EQ(code(1, 0, 18), kGable + kTall + 4 * 4) << "a tall shingled roof, its north end";
}

TEST_F(Walls, SquareOrOtherRoofsTakeTheHipCode) {
    roof(0, 0, 4, 3, 16);
    // The corner: the ring breaks north, north-east, south-west, west and
    // north-west; east and south neighbours lie one further in.
    EXPECT_EQ(code(0, 0, 16), 227u | 1u << 10 | 1u << 12 | 65536u);
    client->groundMap.clear();
    roof(0, 0, 5, 3, 17);
    // The thatched middle: the first broken ring is two away and its east and
    // west sides still lie on the roof.
    EXPECT_EQ(code(2, 1, 17), 187u | 1u << 10 | 1u << 14);
    client->groundMap.clear();
    roof(0, 0, 3, 3, 6);
    EXPECT_EQ(code(1, 1, 6), 255u);
}

TEST_F(Walls, UnreceivedColumnsCountAsRoofAndKnownFloorsBelowDoNot) {
    tile(0, 0, 2, 16);
    EXPECT_TRUE(client->roofContinues(1, 0, 2, 16));
    tile(1, 0, 0, 1);
    EXPECT_FALSE(client->roofContinues(1, 0, 2, 16)) << "a floor below holds the column";
    tile(2, 0, 2, 16, 95);
    EXPECT_TRUE(client->roofContinues(2, 0, 2, 16));
    tile(3, 0, 2, 16, 7);
    EXPECT_FALSE(client->roofContinues(3, 0, 2, 16));

    client->groundMap.clear();
    tile(0, 0, 1, 16);
    EXPECT_EQ(client->roofEdgeDistance(0, 0, 1, 16), (std::pair<int, u8>{16, 0})) << "nothing breaks it";
    tile(0, -3, 0, 1);
    EXPECT_EQ(client->roofEdgeDistance(0, 0, 1, 16), (std::pair<int, u8>{3, 1}));
    tile(2, 2, 1, 1);
    EXPECT_EQ(client->roofEdgeDistance(0, 0, 1, 16), (std::pair<int, u8>{2, 8}));
    EXPECT_EQ(client->roofEdgeDistance(2, 2, 1, 16), (std::pair<int, u8>{0, 0}));
}

TEST_F(Walls, RoofPiecesAreLookedUpOnceAndKeptWhenTheMapChanges) {
    roof(0, 0, 5, 3, 16);
    client->roofPieces[kGable] = 7;
    EXPECT_EQ(client->roofPiece({2, 1, 0}), 7);
    EXPECT_EQ(client->roofPiece({0, 0, 0}), -1) << "a code not in the table";
    client->roofPieces[kGable + 4 * (2 + 4 + 16)] = 3;
    tile(2, 0, 0, 1);
    EXPECT_EQ(client->roofPiece({2, 1, 0}), 7);
    EXPECT_EQ(client->roofPiece({0, 0, 0}), -1);
}

TEST_F(Walls, ASmallRoofHoldsAtMostTwentyTiles) {
    roof(0, 0, 4, 5, 16);
    EXPECT_TRUE(client->groundRegion({0, 0, 0}, 16));
    client->groundMap.clear();
    roof(0, 0, 3, 7, 16);
    EXPECT_FALSE(client->groundRegion({1, 3, 0}, 16));
}

TEST_F(Walls, ARoofRunOverWallsSharesItsWidthLessTheInsets) {
    struct Case {
        const char* what;
        int wallX; // wall on the floor below
        int tileX;
        SDL_FRect want;
    };
    const Case cases[] = {
        {"a wall under the west end", 0, 1, {104, 50, 30, 32}},
        {"the west end itself", 0, 0, {106, 50, 30, 32}},
        {"a wall beyond the west end", -1, 0, {90, 50, 35, 32}},
        {"no wall: the rectangle stays", 7, 1, {100, 50, 32, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client->groundMap.clear();
        roof(0, 0, 3, 1, 16, 1);
        tile(c.wallX, 0, 0, 1, 2);
        SDL_FRect r{100, 50, 32, 32};
        client->groundRun({c.tileX, 0, 1}, 16, r);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.y, 50);
        EXPECT_EQ(r.h, 32);
    }
}
