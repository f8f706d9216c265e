// Read-backs of the raised drawings: cliff faces, leaning walls and doors,
// wall blocks, upper floor edges and roof pieces, from small sheets whose
// every region has its own colour.
#include "client/world_view/terrain.hpp"
#include "tests/support/drawers_fixture.hpp"

namespace {

using mmo::u8;

Rgba rgba(int r, int g, int b) { return {static_cast<u8>(r), static_cast<u8>(g), static_cast<u8>(b), 255}; }

// walls_lean.png: red by 32-pixel column, green by row band, blue 30 in the
// first eight columns (the cap) and 100 elsewhere.
int bandGreen(int y) {
    // The timber rows repeat the stone rows 40 lower, so a stone sample at row 0 or 32 has its
    // timber twin at 40 or 72. Neighbouring greens differ by at least 25, far beyond the
    // tolerances used here.
    if (y < 32) return 50;   // stone face
    if (y < 40) return 100;  // stone band
    if (y < 72) return 150;  // timber face
    if (y < 80) return 200;  // timber band
    if (y < 112) return 225; // roof edges
    return 250;              // floor edge
}
// The colour painted at a sheet place, used both to paint and to expect: lean(4, 80) is {100, 225,
// 100}. The cap needs its own blue because it shares the green of the band's rows.
Rgb3 lean(int column, int y, bool cap = false) { return {20 + 20 * column, bandGreen(y), cap ? 30 : 100}; }
// East sides of walls are drawn at 82 percent: {20, 50, 100} becomes {16, 41, 82}. Cliff east
// faces are darker, 156 out of 200, so those tests spell their colour out.
Rgb3 shaded(const Rgb3& c) { return {c[0] * 82 / 100, c[1] * 82 / 100, c[2] * 82 / 100}; }

// Paints sheets in which a colour names its source cell, so one pixel read back tells which piece
// was drawn there. The base SetUp runs first because the painting needs its renderer and client.
struct Raised : DrawersTest {
    void SetUp() override {
        DrawersTest::SetUp();
        client->groundTexture = paintedTexture(sdl.renderer, 24 * 32, 16 * 32,
                                               [](int x, int y) { return rgba(10 * (x / 32), 40 + y / 32, 90); });
        // cliffs.png: transparent cells; the face strips green.
        client->cliffsTexture = paintedTexture(sdl.renderer, 1024, 69 * 32, [](int x, int y) {
            // Cells 7 and 23 of a row, in each of the first three 512-pixel blocks, hold the
            // strips in rows 386 to 415. The rest stays transparent, so a wrongly chosen cell
            // shows up as missing green.
            const bool column = (x >= 224 && x < 256) || (x >= 736 && x < 768);
            const int row = y % 512;
            if (column && y < 3 * 512 && row >= 386 && row < 416) return rgba(0, 200, 0);
            return Rgba{0, 0, 0, 0};
        });
    }
    // Called by the tests that want leaning walls; the Flat tests leave it out and get the
    // fallback drawing. The flat sheet becomes one plain colour here, which marks the tops of wall
    // blocks.
    void useLeanWalls() {
        client->wallsLeanTexture = paintedTexture(sdl.renderer, 384, 144, [](int x, int y) {
            const Rgb3 c = lean(x / 32, y, x < 8);
            return rgba(c[0], c[1], c[2]);
        });
        client->wallsTexture = solidTexture(sdl.renderer, 288, 128, 10, 200, 200);
    }
    // The inverse of the ground painting in SetUp: kinds count from 1 and columns from 0, so kind
    // 8 with variant 2 is {70, 42, 90}.
    Rgb3 ground(int kind, int variant) { return {10 * (kind - 1), 40 + variant, 90}; }
};

} // namespace

TEST_F(Raised, ALoneSolidEarthTileRisesWithAFullSouthAndEastFace) {
    tile(0, 0, 0, 8);
    client->drawCliffFaces({0, 0, 0});
    const int X = left(0), Y = top(0);
    EXPECT_TRUE(near(pixel(X + 4, Y + 20), {0, 200, 0})) << "south face";
    EXPECT_TRUE(near(pixel(X + 20, Y - 4), {0, 156, 0})) << "east face, shaded";
    EXPECT_TRUE(near(pixel(X - 16, Y - 16), ground(8, groundVariant(8, 0, 0)))) << "the top one tile up-left";
    EXPECT_TRUE(near(pixel(X + 16, Y - 28), {0, 0, 0})) << "nothing above the east face";
}

// The peak stands two levels high and the earth to its east one, so only the upper east level is
// open. To the south lies plain ground, which leaves both levels in view.
TEST_F(Raised, APeakBesideSolidEarthShowsOnlyItsUpperEastFace) {
    tile(0, 0, 0, 12);
    tile(1, 0, 0, 8);
    tile(0, 1, 0, 1);
    client->drawCliffFaces({0, 0, 0});
    const int X = left(0), Y = top(0);
    EXPECT_TRUE(near(pixel(X - 12, Y - 30), {0, 156, 0})) << "the upper level";
    EXPECT_TRUE(near(pixel(X + 20, Y - 4), {0, 0, 0})) << "no lower level: the earth is as high";
    EXPECT_TRUE(near(pixel(X + 4, Y + 20), {0, 200, 0})) << "both south levels over the grass";
    EXPECT_TRUE(near(pixel(X - 48, Y - 48), ground(12, groundVariant(12, 0, 0)))) << "the top two tiles up-left";
}

TEST_F(Raised, ALedgeAndPlainGroundHaveNoFaces) {
    tile(0, 0, 0, 15);
    tile(1, 0, 0, 1);
    client->drawCliffFaces({0, 0, 0});
    client->drawCliffFaces({1, 0, 0});
    // One read-back serves the whole grid of samples, five tiles wide and four high, which also
    // covers the places up-left where a raised top would land.
    Shot shot(sdl.renderer);
    for (int y = top(-2); y < top(2); y += 4)
        for (int x = left(-2); x < left(3); x += 4) ASSERT_EQ(shot.pixel(x, y), (Rgb3{0, 0, 0})) << x << "," << y;
}

TEST_F(Raised, ALoneStoneWallDrawsItsStripsAndCapOnly) {
    useLeanWalls();
    tile(0, 0, 0, 1, 2);
    client->drawLeanWall({0, 0, 0}, 2, 255);
    const int X = left(0), Y = top(0);
    EXPECT_TRUE(near(pixel(X + 12, Y + 16), lean(0, 0))) << "south strip";
    EXPECT_TRUE(near(pixel(X + 20, Y + 14), shaded(lean(0, 0)))) << "east strip";
    EXPECT_TRUE(near(pixel(X - 4, Y - 4), lean(0, 32, true))) << "cap";
    EXPECT_TRUE(near(pixel(X - 16, Y + 8), {0, 0, 0})) << "no south face";
    EXPECT_TRUE(near(pixel(X - 16, Y - 4), {0, 0, 0})) << "no top band";
}

TEST_F(Raised, WallsInAWestEastRun) {
    useLeanWalls();
    struct Case {
        const char* what;
        mmo::u16 kind;
        // Doors change only this column: a closed door expects red 60 on its face and an open one
        // 80, while the top band stays in column 0 with red 20.
        int column; // of the south face
        int faceRow;
    };
    const Case cases[] = {
        {"stone wall", 2, 0, 0},
        {"closed door", 14, 2, 0},
        {"open door", 15, 3, 0},
        {"timber wall", 81, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh picture a case could pass on old pixels: the stone wall and both doors
        // expect the same top band colour.
        blank();
        client->groundMap.clear();
        const mmo::u16 side = c.kind == 81 ? 81 : 2;
        tile(-1, 0, 0, 1, side);
        tile(0, 0, 0, 1, c.kind);
        tile(1, 0, 0, 1, side);
        client->drawLeanWall({0, 0, 0}, c.kind, 255);
        const int X = left(0), Y = top(0);
        EXPECT_TRUE(near(pixel(X - 8, Y + 8), lean(c.column, c.faceRow))) << "south face";
        EXPECT_TRUE(near(pixel(X - 16, Y - 4), lean(0, c.faceRow + 32))) << "top band";
        EXPECT_TRUE(near(pixel(X + 20, Y + 14), {0, 0, 0})) << "no east strip inside the run";
    }
}

TEST_F(Raised, ASeeThroughWallBlendsWithWhatLiesBehind) {
    useLeanWalls();
    tile(0, 0, 0, 1, 2);
    client->drawLeanWall({0, 0, 0}, 2, 110);
    const Rgb3 c = pixel(left(0) + 12, top(0) + 16);
    // Only black lies behind, so the wall's share is all that is left: {20, 50, 100} at 110 of 255
    // gives {8, 21, 43}. The wider tolerance takes up rounding in the blend.
    EXPECT_TRUE(near(c, {20 * 110 / 255, 50 * 110 / 255, 100 * 110 / 255}, 3)) << c[0] << " " << c[1] << " " << c[2];
}

TEST_F(Raised, ASquareOfWallsIsABlockWithFacesWhereItEnds) {
    useLeanWalls();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) tile(x, y, 0, 1, 2);
    client->drawLeanWall({0, 0, 0}, 2, 255);
    EXPECT_TRUE(near(pixel(left(-1) + 16, top(-1) + 16), {10, 200, 200})) << "the block's top";
    // Read before the tile at (1, 1) is drawn, so the black is the first call's work alone.
    EXPECT_TRUE(near(pixel(left(0) + 4, top(0) + 20), {0, 0, 0})) << "no face inside the square";
    client->drawLeanWall({1, 1, 0}, 2, 255);
    const int X = left(1), Y = top(1);
    EXPECT_TRUE(near(pixel(X - 8, Y + 8), lean(0, 0))) << "south face";
    EXPECT_TRUE(near(pixel(X + 16, Y + 1), shaded(lean(0, 0)))) << "east face";
}

TEST_F(Raised, AnUpperFloorShowsItsSlabWhereItEnds) {
    useLeanWalls();
    tile(0, 0, 0, 1);
    tile(0, 0, 1, 1);
    tile(1, 0, 1, 1);
    // The call names the lower tile, while the slab belongs to the ground one floor above it.
    // Nothing lies south of that ground, and the tile at (1, 0, 1) closes its east side.
    client->drawFloorEdges({0, 0, 0});
    const int X = left(0), Y = top(0);
    EXPECT_TRUE(near(pixel(X + 4, Y + 20), lean(0, 112))) << "south edge";
    EXPECT_TRUE(near(pixel(X + 20, Y - 4), {0, 0, 0})) << "the floor goes on east";
}

TEST_F(Raised, RoofPiecesComeFromTheirBandAndOverAWallOnlyTheEdge) {
    useLeanWalls();
    client->roofRows = 1;
    client->roofsTexture = paintedTexture(sdl.renderer, 64 * 32, 8 * 32,
                                          [](int x, int y) { return rgba(4 * (x / 32), 30 * (y / 32), 200); });
    tile(1, 1, 0, 16);
    client->drawRoofTile({1, 1, 0}, 3);
    // Sheet column 35 in row 3, which is {140, 90, 200}.
    EXPECT_TRUE(near(pixel(left(1) + 16, top(1) + 16), {4 * 35, 30 * 3, 200})) << "odd column and row";

    // A one-tile slate roof over a wall whose west is open: the lean sheet's west strip.
    blank();
    client->groundMap.clear();
    for (int y = -3; y <= 3; ++y)
        for (int x = -3; x <= 3; ++x) tile(x, y, 0, 1);
    tile(0, 0, 0, 1, 2);
    tile(0, 0, 1, 16);
    tile(0, -1, 1, 16);
    client->drawRoofTile({0, 0, 1}, 3);
    EXPECT_TRUE(near(pixel(left(0) + 28, top(0) + 16), lean(4, 80))) << "west edge strip";
    // The roof sheet has blue 200 everywhere, so black here shows that no roof surface was laid
    // over the wall.
    EXPECT_TRUE(near(pixel(left(0) + 10, top(0) + 16), {0, 0, 0}));
}

namespace {

// walls.png for the flat fallback: each pixel tells its own source place.
struct Flat : Raised {
    // Replaces the flat sheet with one that encodes places: x is halved and y doubled so that 288
    // columns and 128 rows both fit a byte. With a tolerance of 1 a slip of one row is caught, but
    // one of a column or two may pass.
    void SetUp() override {
        Raised::SetUp();
        client->wallsTexture = paintedTexture(sdl.renderer, 288, 128, [](int x, int y) { return rgba(x / 2, 2 * y, 77); });
    }
    static Rgb3 source(int x, int y) { return {x / 2, 2 * y, 77}; }
};

} // namespace

TEST_F(Flat, WallPiecesComeFromTheirPlaceInTheFlatSheet) {
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> around; // x, y, object
        mmo::u16 kind;
        int dx, dy;       // sampled at the tile corner plus these
        int sx, sy;       // the source pixel expected there, or -1 for nothing
    };
    // The offsets may be negative, since pieces reach above their tile. The timber run, sampled at
    // (5, 10), expects source (5, 74), 64 rows below the stone body, and so the colour {2, 148,
    // 77}.
    const Case cases[] = {
        {"a lone wall's south post", {}, 2, 15, 10, 15, 10},
        {"a lone wall's cap", {}, 2, 15, -4, 217, 4},
        {"no north post without a north wall", {}, 2, 15, -20, -1, -1},
        {"a north post towards a wall north", {{0, -1, 2}}, 2, 15, -20, 205, 12},
        {"a run's body", {{-1, 0, 2}, {1, 0, 2}}, 2, 5, 10, 5, 10},
        {"a run's top band", {{-1, 0, 2}, {1, 0, 2}}, 2, 5, -4, 5, 36},
        {"a timber run", {{-1, 0, 81}, {1, 0, 81}}, 81, 5, 10, 5, 74},
        {"a closed door in a west-east run", {{-1, 0, 2}, {1, 0, 2}}, 14, 5, 10, 85, 10},
        {"an open door in a north-south run", {{0, -1, 2}, {0, 1, 2}}, 15, 10, -20, 260, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blank();
        client->groundMap.clear();
        tile(0, 0, 0, 1, c.kind);
        for (const auto& a : c.around) tile(a[0], a[1], 0, 1, static_cast<mmo::u16>(a[2]));
        client->drawWall({0, 0, 0}, c.kind, 255);
        const Rgb3 want = c.sx < 0 ? Rgb3{0, 0, 0} : source(c.sx, c.sy);
        const Rgb3 got = pixel(left(0) + c.dx, top(0) + c.dy);
        EXPECT_TRUE(near(got, want, 1)) << got[0] << " " << got[1] << " " << got[2];
    }
}

TEST_F(Flat, TheGroundUnderAWallComesByQuartersFromItsNeighbours) {
    tile(0, 0, 0, 5, 2);
    tile(-1, 0, 0, 16); // a roof ends the quarter with nothing
    tile(1, 0, 0, 3);
    tile(0, -1, 0, 1);
    EXPECT_TRUE(client->drawWallFoot({0, 0, 0}));
    // The roof to the west leaves this quarter empty even though the north neighbour has ground to
    // give.
    EXPECT_TRUE(near(pixel(left(0) + 8, top(0) + 8), {0, 0, 0}));
    // East and north both offer ground here and the east one wins: kind 3 is {20, 40, 90}, where
    // kind 1 would have red 0.
    EXPECT_TRUE(near(pixel(left(0) + 24, top(0) + 8), ground(3, 0)));

    blank();
    client->groundMap.clear();
    // With a wall on each of the nine tiles no neighbour can lend its ground, so the quarter falls
    // back to kind 5, {40, 40, 90}.
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) tile(x, y, 0, 5, 2);
    EXPECT_TRUE(client->drawWallFoot({0, 0, 0}));
    EXPECT_TRUE(near(pixel(left(0) + 8, top(0) + 24), ground(5, 0))) << "walls all round: its own ground";
}

TEST_F(Flat, AWallBlockCornerGetsAProceduralTopOneTileUp) {
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) tile(x, y, 0, 1, 2);
    client->drawWall({0, 0, 0}, 2, 255);
    // The flat fallback puts the top straight above the tile, not up-left as the leaning walls do.
    // Its colours cannot come from the sheet, where blue is 77 throughout.
    const int X = left(0), Y = top(0) - 32;
    EXPECT_TRUE(near(pixel(X + 4, Y + 6), {92, 90, 100})) << "stone base";
    EXPECT_TRUE(near(pixel(X + 1, Y + 10), {40, 38, 46})) << "the open west edge";
    EXPECT_TRUE(near(pixel(X - 5, Y + 10), {92, 90, 100})) << "the open west strip";
    EXPECT_TRUE(near(pixel(X + 36, Y + 10), {0, 0, 0})) << "the east is closed by the next corner";
}
