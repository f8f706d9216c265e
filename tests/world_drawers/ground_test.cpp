// The ground drawer: which variant a position shows, which border pieces a
// tile takes from its neighbours, and the pure rules behind them.
#include <SDL3/SDL.h>

#include <set>
#include <vector>

#include "client/world_view/terrain.hpp"
#include "tests/support/drawers_fixture.hpp"

namespace {

using mmo::u8;
using mmo::u16;

// ground.png: cell (kind - 1, variant) is (10 + 9 column, 20 + 14 row, 50).
Rgb3 groundColour(int kind, int variant) { return {10 + 9 * (kind - 1), 20 + 14 * variant, 50}; }

// borders.png: each of the eight pieces of a row covers its own patch of the
// cell, so every piece can be seen apart; colour (200, 20 column, 20 row).
constexpr int kProbe[8][2] = {{16, 2}, {29, 16}, {16, 29}, {2, 16}, {29, 2}, {29, 29}, {2, 29}, {2, 2}};
bool inPatch(int piece, int x, int y) {
    switch (piece) {
    case 0: return x >= 10 && x < 22 && y < 8;
    case 1: return x >= 24 && y >= 10 && y < 22;
    case 2: return x >= 10 && x < 22 && y >= 24;
    case 3: return x < 8 && y >= 10 && y < 22;
    case 4: return x >= 24 && y < 8;
    case 5: return x >= 24 && y >= 24;
    case 6: return x < 8 && y >= 24;
    default: return x < 8 && y < 8;
    }
}
Rgb3 borderColour(int piece, int row) { return {200, 20 * piece, 20 * row}; }

struct Ground : DrawersTest {
    void SetUp() override {
        DrawersTest::SetUp();
        client->groundTexture = paintedTexture(sdl.renderer, 24 * 32, 16 * 32, [](int x, int y) {
            const Rgb3 c = groundColour(x / 32 + 1, y / 32);
            return Rgba{static_cast<u8>(c[0]), static_cast<u8>(c[1]), static_cast<u8>(c[2]), 255};
        });
        client->bordersTexture = paintedTexture(sdl.renderer, 256, 11 * 32, [](int x, int y) {
            const int piece = x / 32, row = y / 32;
            if (!inPatch(piece, x % 32, y % 32)) return Rgba{0, 0, 0, 0};
            const Rgb3 c = borderColour(piece, row);
            return Rgba{static_cast<u8>(c[0]), static_cast<u8>(c[1]), static_cast<u8>(c[2]), 255};
        });
    }

    // Which border pieces, by row, were drawn over tile (0, 0).
    std::vector<std::pair<int, int>> piecesAtOrigin() {
        Shot shot(sdl.renderer);
        std::vector<std::pair<int, int>> found;
        for (int piece = 0; piece < 8; ++piece) {
            const Rgb3 c = shot.pixel(left(0) + kProbe[piece][0], top(0) + kProbe[piece][1]);
            if (c[0] == 200 && c[1] == 20 * piece) found.push_back({piece, c[2] / 20});
        }
        return found;
    }
};

} // namespace

TEST(GroundRules, VariantsArePureFunctionsOfThePosition) {
    struct Case {
        int x, y, plain, mountain, borrowed;
    };
    // Worked out by hand from the hashes.
    const Case cases[] = {
        {0, 0, 0, 4, 0}, {1, 0, 0, 8, 0}, {0, 1, 1, 13, 1}, {5, 7, 3, 4, 3}, {-3, 2, 3, 14, 3}, {100, -50, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(plainVariant(c.x, c.y), c.plain);
        EXPECT_EQ(mountainVariant(c.x, c.y), c.mountain);
        EXPECT_EQ(groundVariant(1, c.x, c.y), c.borrowed);
        for (u16 mountain : {9, 12, 15}) EXPECT_EQ(groundVariant(mountain, c.x, c.y), c.mountain);
    }
    EXPECT_EQ(cornerCoin(0, 1), 1);
    EXPECT_EQ(cornerCoin(7, 9), 0);
    EXPECT_EQ(cornerCoin(123456, 654321), 1);
}

TEST(GroundRules, PrioritiesAndCliffClasses) {
    const std::pair<u16, int> priorities[] = {{1, 14}, {2, 10}, {3, 4}, {4, 2}, {6, 0}, {8, 16}, {9, 18},
                                              {12, 20}, {16, 0}, {19, 2}, {21, 15}, {22, 3}, {24, 5}, {25, 0}};
    for (const auto& [kind, priority] : priorities) EXPECT_EQ(groundPriority(kind), priority) << kind;
    EXPECT_EQ(cliffClass(8), 0);
    EXPECT_EQ(cliffClass(9), 1);
    EXPECT_EQ(cliffClass(12), 2);
    EXPECT_EQ(cliffClass(15), 3);
    EXPECT_EQ(cliffClass(1), -1);
    EXPECT_EQ(cliffHeight(12), 2);
    EXPECT_EQ(cliffHeight(8), 1);
    EXPECT_EQ(cliffHeight(15), 0);
    EXPECT_TRUE(inCliffClass(3, 3));
    EXPECT_FALSE(inCliffClass(8, 2));
}

TEST(GroundRules, EdgesForTheOrthogonalsAndCornersOnlyWhereBothSidesAreFree) {
    struct Case {
        int counting, pieces;
    };
    const Case cases[] = {
        {0b00000001, 0b00000001}, // north: the north edge
        {0b00000010, 0b00010000}, // north-east alone: its corner
        {0b00000011, 0b00000001}, // north with north-east: the edge swallows the corner
        {0b00000111, 0b00000011}, // north, north-east, east: two edges, no corner
        {0b10000000, 0b10000000}, // north-west alone
        {0b00101000, 0b01100000}, // south-east and south-west
        {0b11111111, 0b00001111}, // surrounded: four edges
    };
    for (const Case& c : cases) EXPECT_EQ(borderPieces(c.counting), c.pieces) << c.counting;
}

TEST_F(Ground, EachPositionShowsItsOwnVariantRow) {
    std::set<int> seen;
    for (int x = -3; x <= 3; ++x)
        for (int y = -2; y <= 2; ++y) {
            tile(x, y, 0, 1);
            tile(x + 20, y, 0, 15); // the ledge uses the corner bits
        }
    for (int x = -3; x <= 3; ++x)
        for (int y = -2; y <= 2; ++y) client->drawGround(x, y, 0, 0);
    Shot shot(sdl.renderer);
    for (int x = -3; x <= 3; ++x)
        for (int y = -2; y <= 2; ++y) {
            EXPECT_EQ(shot.pixel(left(x) + 16, top(y) + 16), groundColour(1, plainVariant(x, y))) << x << "," << y;
            seen.insert(plainVariant(x, y));
        }
    EXPECT_GE(seen.size(), 3u);
}

TEST_F(Ground, TheLedgeTakesItsVariantFromTheCornerBits) {
    // A lone ledge tile at (2, 1): its variant row is its corner-bit value.
    tile(2, 1, 0, 15);
    client->drawGround(2, 1, 0, 0);
    EXPECT_EQ(pixel(left(2) + 16, top(1) + 16), groundColour(15, mountainVariant(2, 1)));
}

TEST_F(Ground, NothingAndUnknownKindsDrawNothing) {
    tile(0, 0, 0, 0);
    tile(1, 0, 0, 25);
    client->drawGround(0, 0, 0, 0);
    client->drawGround(1, 0, 0, 0);
    client->drawGround(2, 0, 0, 0); // not in the map
    EXPECT_EQ(pixel(left(0) + 16, top(0) + 16), (Rgb3{0, 0, 0}));
    EXPECT_EQ(pixel(left(1) + 16, top(0) + 16), (Rgb3{0, 0, 0}));
    EXPECT_EQ(pixel(left(2) + 16, top(0) + 16), (Rgb3{0, 0, 0}));
}

TEST_F(Ground, BordersComeFromHigherNeighboursOnTheirSide) {
    struct Neighbour {
        int dx, dy;
        u16 ground;
        u16 object;
    };
    struct Case {
        const char* name;
        u16 centre;
        int floor;
        std::vector<Neighbour> around;
        std::vector<std::pair<int, int>> pieces; // (piece, borders.png row)
    };
    const std::vector<Case> cases = {
        {"grass east of a path", 2, 0, {{1, 0, 1, 0}}, {{1, 0}}},
        {"a path west of grass gives grass nothing", 1, 0, {{-1, 0, 2, 0}}, {}},
        {"grass only north-east", 2, 0, {{1, -1, 1, 0}}, {{4, 0}}},
        {"grass north and north-east", 2, 0, {{0, -1, 1, 0}, {1, -1, 1, 0}}, {{0, 0}}},
        {"a wall on the grass tile", 2, 0, {{1, 0, 1, 2}}, {}},
        {"walls on both sides of the corner", 2, 0, {{1, -1, 1, 0}, {0, -1, 2, 81}, {1, 0, 2, 14}}, {}},
        {"a wall on one side keeps the corner", 2, 0, {{1, -1, 1, 0}, {0, -1, 2, 81}}, {{4, 0}}},
        {"forest north, grass east, each its own row", 2, 0, {{0, -1, 11, 0}, {1, 0, 1, 0}}, {{0, 5}, {1, 0}}},
        {"stone floor counts as cave underground", 22, -1, {{0, -1, 3, 0}}, {{0, 8}}},
        {"but not above ground", 22, 0, {{0, -1, 3, 0}}, {}},
        {"roofs never take borders", 6, 0, {{1, 0, 1, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->groundMap.clear();
        blank();
        const u8 z = static_cast<u8>(c.floor);
        tile(0, 0, z, c.centre);
        for (const Neighbour& n : c.around) tile(n.dx, n.dy, z, n.ground, n.object);
        client->drawGround(0, 0, c.floor, 0);
        EXPECT_EQ(piecesAtOrigin(), c.pieces);
        // The middle of the tile still shows the tile's own ground.
        EXPECT_EQ(pixel(left(0) + 16, top(0) + 16), groundColour(c.centre, plainVariant(0, 0)));
    }
}

TEST_F(Ground, MoltenRockWithoutItsFlowCyclesItsRows) {
    tile(0, 0, 0, 19);
    client->drawGround(0, 0, 0, 0);
    const Rgb3 c = pixel(left(0) + 16, top(0) + 16);
    EXPECT_EQ(c[0], groundColour(19, 0)[0]);
    EXPECT_EQ((c[1] - 20) % 14, 0);
}

TEST_F(Ground, MoltenRockFlowsFromItsTextureWrappedAtTheEdges) {
    // A 40 x 40 flow: the 32 x 32 window starting anywhere wraps; every pixel
    // of it comes from the flow, none from ground.png.
    client->lavaTexture = paintedTexture(sdl.renderer, 40, 40, [](int x, int y) {
        return Rgba{250, static_cast<u8>(x), static_cast<u8>(y), 255};
    });
    tile(0, 0, 0, 19);
    client->drawGround(0, 0, 0, 0);
    Shot shot(sdl.renderer);
    for (int i = 0; i < 32; i += 5) {
        EXPECT_EQ(shot.pixel(left(0) + i, top(0) + i)[0], 250);
        // Across the tile the flow advances one texture pixel per screen pixel, modulo its width.
        const int a = shot.pixel(left(0) + i, top(0))[1], b = shot.pixel(left(0), top(0))[1];
        EXPECT_EQ((a - b + 40) % 40, i);
    }
}

TEST_F(Ground, CliffGroundShowsTheGroundAtItsFoot) {
    // Solid earth takes its first plain neighbour in the order west, north,
    // north-west, east, south, drawn with the borrowed variant.
    tile(0, 0, 0, 8);
    tile(-1, 0, 0, 9);  // a mountain lends nothing
    tile(0, -1, 0, 7);  // sand
    tile(1, 0, 0, 1);
    client->drawGround(0, 0, 0, 0);
    EXPECT_EQ(pixel(left(0) + 16, top(0) + 16), groundColour(7, groundVariant(7, 0, 0)));
}

TEST_F(Ground, ShadowsFallFromHigherNeighboursNorthAndWest) {
    client->cliffsTexture = paintedTexture(sdl.renderer, 1024, 2080, [](int x, int y) {
        if (y < 2048) return Rgba{0, 0, 0, 0};
        return Rgba{255, 255, static_cast<u8>(x / 32 * 30), 255};
    });
    tile(0, 0, 0, 1);
    tile(0, -1, 0, 8); // north: one high
    tile(-1, 0, 0, 12); // west: two high
    client->drawGround(0, 0, 0, 0);
    EXPECT_EQ(pixel(left(0) + 16, top(0) + 16), (Rgb3{255, 255, 3 * 30}));
}

TEST_F(Ground, ACliffEdgeRunningNorthWestToSouthEastEndsInDiagonalPieces) {
    // Solid earth on and below the diagonal y = x.
    for (int x = -6; x <= 6; ++x)
        for (int y = -6; y <= 6; ++y)
            if (y >= x) tile(x, y, 0, 8);
    struct Case {
        int x, y, mask, piece;
    };
    const Case cases[] = {
        {0, 0, 248, 0},  // on the edge
        {0, 1, 253, 1},  // one below it
        {0, 3, 255, -1}, // inside
        {1, 0, -1, -1},  // not solid earth
    };
    for (const Case& c : cases) {
        const TilePos p{c.x, c.y, 0};
        const int mask = client->cliffMask(p, 0);
        EXPECT_EQ(mask, c.mask) << c.x << "," << c.y;
        EXPECT_EQ(client->diagonalCliffPiece(p, 0, mask), c.piece) << c.x << "," << c.y;
    }
    // The peak class never has diagonal pieces; a lone tile continues nowhere.
    EXPECT_EQ(client->diagonalCliffPiece({0, 0, 0}, 2, 248), -1);
    tile(20, 20, 0, 8);
    EXPECT_EQ(client->cliffMask({20, 20, 0}, 0), 0);
}

TEST_F(Ground, WallTestsFindBlocksThickWallsAndDoorsInRuns) {
    // A 3 x 3 block of stone walls at (0..2, 0..2), a door in a west-east run at (10, 0).
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y) tile(x, y, 0, 3, 2);
    tile(9, 0, 0, 3, 2);
    tile(10, 0, 0, 3, 14);
    tile(11, 0, 0, 3, 81);
    EXPECT_TRUE(client->wallBlockAt({0, 0, 0}));
    EXPECT_TRUE(client->wallBlockInterior({1, 1, 0}));
    EXPECT_FALSE(client->wallBlockInterior({0, 1, 0}));
    EXPECT_FALSE(client->wallBlockInterior({1, 1, 255})); // underground: never inside
    EXPECT_TRUE(client->thickWallAt({0, 1, 0}));
    EXPECT_FALSE(client->thickWallAt({1, 1, 0}));
    EXPECT_FALSE(client->wallBlockAt({10, 0, 0}));
    EXPECT_TRUE(client->doorInWallAt({10, 0, 0}));
}

TEST_F(Ground, UnderALeaningWallTheGroundComesFromANeighbour) {
    client->wallsLeanTexture = paintedTexture(sdl.renderer, 8, 8, [](int, int) { return Rgba{0, 0, 0, 0}; });
    struct Around {
        int dx, dy;
        u16 ground, object;
    };
    struct Case {
        const char* name;
        u16 own;
        std::vector<Around> around;
        Rgb3 centre;
    };
    const std::vector<Case> cases = {
        {"north by default", 3, {{0, -1, 7, 0}, {-1, 0, 1, 0}}, groundColour(7, plainVariant(0, 0))},
        {"west when a wall runs north", 3, {{0, -1, 7, 2}, {-1, 0, 1, 0}}, groundColour(1, plainVariant(0, 0))},
        {"north when west is a wall too", 3, {{0, 1, 7, 81}, {-1, 0, 1, 14}, {0, -1, 10, 0}},
         groundColour(10, plainVariant(0, 0))},
        {"north-west when both are walls", 3, {{0, -1, 7, 2}, {-1, 0, 1, 2}, {-1, -1, 20, 0}},
         groundColour(20, plainVariant(0, 0))},
        {"a neighbour without ground leaves the tile empty", 3, {{-1, 0, 1, 0}}, {0, 0, 0}},
        {"a roof neighbour lends nothing", 3, {{0, -1, 16, 0}}, groundColour(3, plainVariant(0, 0))},
        {"cliff ground is drawn as it is", 3, {{0, -1, 8, 0}}, groundColour(8, groundVariant(8, 0, 0))},
        {"a shingled roof keeps its ground with the second hash", 18, {{0, -1, 7, 0}},
         groundColour(18, groundVariant(1, 0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->groundMap.clear();
        blank();
        tile(0, 0, 0, c.own, 2);
        for (const Around& a : c.around) tile(a.dx, a.dy, 0, a.ground, a.object);
        client->drawGround(0, 0, 0, 0);
        EXPECT_EQ(pixel(left(0) + 16, top(0) + 16), c.centre);
    }
}

TEST_F(Ground, GroundOverAWallBelowKeepsOnlyItsInnerStripsAtAnOpenEdge) {
    client->wallsLeanTexture = paintedTexture(sdl.renderer, 8, 8, [](int, int) { return Rgba{0, 0, 0, 0}; });
    struct Case {
        const char* name;
        bool westOpen, northOpen;
    };
    const Case cases[] = {
        {"west edge: the eastmost 8 columns", true, false},
        {"north edge: the southmost 8 rows", false, true},
        {"both: the south-east corner", true, true},
        {"neither: the whole tile", false, false},
    };
    const Rgb3 grass = groundColour(1, plainVariant(0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->groundMap.clear();
        blank();
        tile(0, 0, 0, 3, 2); // the wall below
        tile(0, 0, 1, 1);
        if (!c.westOpen) tile(-1, 0, 1, 1);
        if (!c.northOpen) tile(0, -1, 1, 1);
        client->drawGround(0, 0, 1, 0);
        Shot shot(sdl.renderer);
        EXPECT_EQ(shot.pixel(left(0) + 28, top(0) + 28), grass);
        EXPECT_EQ(shot.pixel(left(0) + 10, top(0) + 28) == grass, !c.westOpen);
        EXPECT_EQ(shot.pixel(left(0) + 28, top(0) + 10) == grass, !c.northOpen);
        EXPECT_EQ(shot.pixel(left(0) + 10, top(0) + 10) == grass, !c.westOpen && !c.northOpen);
    }
}

// Molten rock moves with the frame's time: its four ground rows cycle every
// 520 ms, and the flowing lava scrolls one pixel per 110 ms across and one
// per 170 ms down, wrapping at the picture's edges.
TEST_F(Ground, MoltenRockFollowsTheFramesTime) {
    tile(0, 0, 0, 19);
    tile(1, 0, 0, 19);
    struct Cycle {
        mmo::u64 now;
        int variant;
    };
    // At (0, 0) the position's hash is 0, so the row is now / 520 mod 4.
    for (const Cycle c : {Cycle{0, 0}, Cycle{519, 0}, Cycle{520, 1}, Cycle{1560, 3}, Cycle{2080, 0}}) {
        blank();
        client->drawGround(0, 0, 0, c.now);
        EXPECT_EQ(pixel(left(0) + 16, top(0) + 16), groundColour(19, c.variant)) << c.now;
    }

    // lava_flow.png, 64 x 64: pixel (x, y) is (4x, 4y, 77).
    client->lavaTexture = paintedTexture(sdl.renderer, 64, 64, [](int x, int y) {
        return Rgba{static_cast<u8>(4 * x), static_cast<u8>(4 * y), 77, 255};
    });
    struct Flow {
        int tileX;
        mmo::u64 now;
        int dx, dy;   // a pixel of the tile
        int sx, sy;   // the lava pixel it shows
    };
    const Flow flows[] = {
        {0, 0, 0, 0, 0, 0},
        {0, 109, 0, 0, 0, 0},
        {0, 110, 0, 0, 1, 0},
        {0, 170, 0, 0, 1, 1},
        {0, 340, 5, 7, 8, 9},
        {1, 4400, 0, 0, 8, 25},   // 32 + 40 wraps to 8 across; 4400 / 170 = 25 down
        {1, 1980, 20, 0, 6, 11},  // from 32 + 18 = 50, pixel 20 lies past the right edge: 70 - 64
        {0, 170 * 60, 0, 10, 28, 6}, // 60 + 10 = 70 wraps to 6 down
    };
    for (const Flow& f : flows) {
        blank();
        client->drawGround(f.tileX, 0, 0, f.now);
        EXPECT_EQ(pixel(left(f.tileX) + f.dx, top(0) + f.dy), (Rgb3{4 * f.sx, 4 * f.sy, 77}))
            << "tile " << f.tileX << " at " << f.now << " ms";
    }
}
