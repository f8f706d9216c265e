// Objects drawn at their anchor with the see-through rules, and the things
// lying on a tile: icons, corpse pictures, furniture and fallen Wardens.
#include <SDL3/SDL.h>

#include "client/session/items.hpp"
#include "client/session/tile_kinds.hpp"
#include "tests/support/drawers_fixture.hpp"

namespace {

using mmo::u8;
using mmo::u16;
using namespace ground_kinds;
using namespace object_kinds;

constexpr Rgb3 kPiece{200, 160, 120};

struct Objects : DrawersTest {
    void SetUp() override {
        DrawersTest::SetUp();
        // objects.png: one 64 x 96 piece of kPiece at the top left, and a
        // 20 x 30 piece of (90, 200, 60) beside it.
        client->objectsTexture = paintedTexture(sdl.renderer, 128, 96, [](int x, int) {
            if (x < 64) return Rgba{200, 160, 120, 255};
            if (x < 84) return Rgba{90, 200, 60, 255};
            return Rgba{0, 0, 0, 0};
        });
        client->objectArt[60] = ObjectArt{0, 0, 64, 96, 32, 90};  // a tree
        client->objectArt[2] = ObjectArt{0, 0, 32, 40, 16, 28};   // a stone wall
        client->objectArt[19] = ObjectArt{64, 0, 20, 30, 10, 25}; // a chair
    }
};

int firstItemWithCorpse(int column) {
    for (int id = 1; id <= kItemCount; ++id) {
        const ItemInfo* info = itemInfo(static_cast<u16>(id));
        if (info->corpse == column && info->object == 0 && id != 159 && (id < 188 || id > 192)) return id;
    }
    return 0;
}

} // namespace

TEST_F(Objects, APieceSitsWithItsAnchorOnTilePixelSixteenTwenty) {
    // Chair anchor (10, 25) on (16, 20): the piece starts 6 right of and 5 above the tile's corner.
    client->drawObject({1, 2, 0}, 19);
    Shot shot(sdl.renderer);
    const int x0 = left(1) + 6, y0 = top(2) - 5;
    EXPECT_EQ(shot.pixel(x0, y0), (Rgb3{90, 200, 60}));
    EXPECT_EQ(shot.pixel(x0 + 19, y0 + 29), (Rgb3{90, 200, 60}));
    EXPECT_EQ(shot.pixel(x0 - 1, y0), (Rgb3{0, 0, 0}));
    EXPECT_EQ(shot.pixel(x0, y0 - 1), (Rgb3{0, 0, 0}));
    EXPECT_EQ(shot.pixel(x0 + 20, y0 + 29), (Rgb3{0, 0, 0}));
}

TEST_F(Objects, AKindWithoutArtDrawsNothing) {
    client->drawObject({0, 0, 0}, 61);
    EXPECT_EQ(pixel(left(0) + 16, top(0) + 10), (Rgb3{0, 0, 0}));
}

TEST_F(Objects, ATallPieceSouthOfThePlayerCoveringItsHeadHidesIt) {
    client->playerHidden = 0;
    client->drawObject({0, -1, 0}, 60); // north: drawn behind the player
    EXPECT_EQ(client->playerHidden, 0);
    client->drawObject({0, 2, 0}, 60); // two rows south: its top ends below the head
    EXPECT_EQ(client->playerHidden, 0);
    client->drawObject({0, 1, 0}, 60);
    EXPECT_EQ(client->playerHidden, 1);
}

TEST_F(Objects, AnUpperFloorNeverHidesThePlayer) {
    client->floorOffset = 1;
    client->drawObject({1, 2, 1}, 60);
    EXPECT_EQ(client->playerHidden, 0);
}

TEST_F(Objects, AWallRightSouthOfThePlayerIsSeeThroughAndTheNextIsNot) {
    client->drawObject({0, 1, 0}, 2);
    client->drawObject({3, 2, 0}, 2); // not in the player's column
    Shot shot(sdl.renderer);
    // Alpha 110 over black.
    EXPECT_TRUE(near(shot.pixel(left(0) + 16, top(1) + 10), {200 * 110 / 255, 160 * 110 / 255, 120 * 110 / 255}));
    EXPECT_EQ(shot.pixel(left(3) + 16, top(2) + 10), kPiece);
}

TEST_F(Objects, ATallPieceInFrontOfACreatureFades) {
    place(7, 4, 0, 0);
    client->worldNow = 5000;
    client->drawObject({4, 1, 0}, 60); // covers the creature at (4, 0)
    client->drawObject({-4, 1, 0}, 60); // nobody behind it
    Shot shot(sdl.renderer);
    EXPECT_TRUE(near(shot.pixel(left(4) + 16, top(1)), {200 * 150 / 255, 160 * 150 / 255, 120 * 150 / 255}));
    EXPECT_EQ(shot.pixel(left(-4) + 16, top(1)), kPiece);
}

TEST_F(Objects, TileItemsAsIconsCorpsesAndFurniture) {
    const int corpse = firstItemWithCorpse(3);
    ASSERT_NE(corpse, 0);
    client->corpsesTexture = paintedTexture(sdl.renderer, 112 * 5, 112, [](int x, int) {
        return Rgba{static_cast<u8>(40 * (x / 112) + 30), 10, 10, 255};
    });
    client->itemsTexture = paintedTexture(sdl.renderer, 32 * 4, 32, [](int x, int) {
        return Rgba{10, static_cast<u8>(50 * (x / 32) + 20), 10, 255};
    });
    client->thingsOnTiles[positionKey({-3, 0, 0})] = {{static_cast<u16>(corpse), 1}};
    client->thingsOnTiles[positionKey({3, 0, 0})] = {{3, 1}, {600, 1}}; // an item id outside the table is skipped
    client->thingsOnTiles[positionKey({0, 3, 0})] = {{22, 1}};          // a chair lies as the chair object
    client->drawTileItems({-3, 0, 0});
    client->drawTileItems({3, 0, 0});
    client->drawTileItems({0, 3, 0});
    Shot shot(sdl.renderer);
    // The corpse picture of column 3 overhangs its tile by 40 on each side.
    EXPECT_EQ(shot.pixel(left(-3) - 40, top(0) - 40), (Rgb3{150, 10, 10}));
    EXPECT_EQ(shot.pixel(left(-3) + 71, top(0) + 71), (Rgb3{150, 10, 10}));
    EXPECT_EQ(shot.pixel(left(-3) - 41, top(0) - 40), (Rgb3{0, 0, 0}));
    // Item 3 is cell 2 of items.png.
    EXPECT_EQ(shot.pixel(left(3), top(0)), (Rgb3{10, 120, 10}));
    EXPECT_EQ(shot.pixel(left(3) + 31, top(0) + 31), (Rgb3{10, 120, 10}));
    EXPECT_EQ(shot.pixel(left(0) + 6, top(3) - 5), (Rgb3{90, 200, 60}));
}

TEST_F(Objects, AFallenWardenShowsItsFigureOrElseItsCorpsePicture) {
    const int column = itemInfo(159)->corpse;
    ASSERT_GE(column, 0);
    client->corpsesTexture = paintedTexture(sdl.renderer, 112 * (column + 1), 112, [column](int x, int) {
        return x >= 112 * column ? Rgba{0, 0, 250, 255} : Rgba{0, 0, 0, 0};
    });
    // The figure: a 20 x 10 frame lying on its side after the quarter turn.
    SpriteSheet& sheet = client->creatureSheets[10];
    sheet.texture = paintedTexture(sdl.renderer, 20, 40, [](int, int y) {
        return y >= 20 && y < 30 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
    });
    sheet.frameWidth = 20;
    sheet.frameHeight = 10;
    sheet.animations["idle"] = SheetAnimation{1, {0, 1, 2, 3}};
    client->thingsOnTiles[positionKey({-2, 0, 0})] = {{159, 1}};
    client->thingsOnTiles[positionKey({2, 0, 0})] = {{159, 1}};
    client->figureLabels[positionKey({2, 0, 0})] = FigureLabel{"Aldo", "", 10, {0, 0, 0, 0}};
    client->drawTileItems({-2, 0, 0});
    client->drawTileItems({2, 0, 0});
    Shot shot(sdl.renderer);
    EXPECT_EQ(shot.pixel(left(-2) + 16, top(0) + 16), (Rgb3{0, 0, 250}));
    // Drawn at brightness 0.72 and turned: a 10 wide, 20 high shape in the middle.
    EXPECT_TRUE(near(shot.pixel(left(2) + 16, top(0) + 16), {183, 183, 183}));
    EXPECT_TRUE(near(shot.pixel(left(2) + 16, top(0) + 9), {183, 183, 183}));
    EXPECT_EQ(shot.pixel(left(2) + 5, top(0) + 16), (Rgb3{0, 0, 0}));
}

TEST_F(Objects, AWallUnderTheSouthEdgeOfARoofGetsItsEave) {
    // roofs.png with one row per band: the eave row lies at y = 256; slate
    // (16) takes columns 32..63 of it.
    client->roofRows = 1;
    client->roofsTexture = paintedTexture(sdl.renderer, 128, 288, [](int x, int y) {
        return y >= 256 && x >= 32 && x < 64 ? Rgba{0, 200, 200, 255} : Rgba{0, 0, 0, 0};
    });
    client->topFloor = 1;
    tile(0, 3, 0, 3, 2);
    tile(1, 3, 1, 16); // drawn by its floor exactly over the wall's column
    client->drawObject({0, 3, 0}, 2);
    EXPECT_EQ(pixel(left(0) + 16, top(3) - 16), (Rgb3{0, 200, 200}));
    // Not at the roof's south edge: no eave.
    blank();
    tile(1, 4, 1, 16);
    client->drawObject({0, 3, 0}, 2);
    EXPECT_EQ(pixel(left(0) + 16, top(3) - 16), (Rgb3{0, 0, 0}));
    // Nor when no floor above is drawn.
    client->groundMap.erase(positionKey({1, 4, 1}));
    client->topFloor = 0;
    client->drawObject({0, 3, 0}, 2);
    EXPECT_EQ(pixel(left(0) + 16, top(3) - 16), (Rgb3{0, 0, 0}));
}

TEST_F(Objects, ALampPostLeansItsUpperPartsUpAndLeft) {
    // Source rows 0..17 red, 18..35 green, 36..39 blue; anchor (4, 36).
    client->objectsTexture = paintedTexture(sdl.renderer, 8, 40, [](int, int y) {
        return y < 18 ? Rgba{250, 0, 0, 255} : y < 36 ? Rgba{0, 250, 0, 255} : Rgba{0, 0, 250, 255};
    });
    client->objectArt[21] = ObjectArt{0, 0, 8, 40, 4, 36};
    client->drawObject({0, 0, 0}, 21);
    Shot shot(sdl.renderer);
    const int X = left(0), Y = top(0);
    // Below the anchor row the post stands upright on its tile...
    EXPECT_EQ(shot.pixel(X + 16, Y + 22), (Rgb3{0, 0, 250}));
    // ...above it the middle leans by up to 0.38 x 36 pixels, the top by all of that.
    EXPECT_EQ(shot.pixel(X + 9, Y + 13), (Rgb3{0, 250, 0}));
    EXPECT_EQ(shot.pixel(X + 4, Y - 2), (Rgb3{250, 0, 0}));
    EXPECT_EQ(shot.pixel(X + 16, Y - 10), (Rgb3{0, 0, 0})); // where an upright post would be
}

namespace {

// walls_lean.png, 512 x 400: pixel (x, y) is (x / 4, y / 2, 100), so a pixel
// read back tells where in the sheet it came from. The left quarter of every
// 64-pixel column of even index is clear, to show what lies under it.
struct LeanPieces : Objects {
    void SetUp() override {
        Objects::SetUp();
        client->wallsLeanTexture = paintedTexture(sdl.renderer, 512, 400, [](int x, int y) {
            if ((x / 64) % 2 == 0 && x % 64 < 16) return Rgba{0, 0, 0, 0};
            return Rgba{static_cast<u8>(x / 4), static_cast<u8>(y / 2), 100, 255};
        });
        for (u16 kind : {StairsUp, LadderUp, TrapdoorDown, RockySlopeUp, RockySlopeDown, RoughStepsUp, RoughStepsDown})
            client->objectArt[kind] = ObjectArt{0, 0, 32, 32, 16, 20};
    }
    static Rgb3 source(int x, int y) { return {x / 4, y / 2, 100}; }
};

} // namespace

TEST_F(LeanPieces, StairsAndSlopesAgainstACliffTakeTheirTwoPieces) {
    struct Case {
        const char* what;
        u16 kind;
        u16 groundNorth; // of (1, 0): a cliff kind makes a slope against it
        int t, u;
    };
    const Case cases[] = {
        {"stairs leading up", StairsUp, Grass, 256, 144},
        {"a rocky slope against mountain rock", RockySlopeUp, MountainRock, 128, 272},
        {"rough steps against a peak", RoughStepsUp, MountainPeak, 256, 336},
        {"rough steps against solid earth", RoughStepsUp, SolidEarth, 0, 336},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blank();
        client->groundMap.clear();
        tile(1, 0, 0, c.groundNorth);
        tile(1, 1, 0, Grass, c.kind);
        client->drawObject({1, 1, 0}, c.kind);
        Shot shot(sdl.renderer);
        // Both pieces fill the 64 x 64 square one tile up and left of the tile.
        const int x0 = left(1) - 32, y0 = top(1) - 32;
        for (const auto& [dx, dy] : {std::pair{20, 4}, {40, 30}, {63, 63}})
            EXPECT_EQ(shot.pixel(x0 + dx, y0 + dy), source(c.t + dx, c.u + dy)) << dx << "," << dy;
        // Where the front piece is clear, the back one (64 further right) shows.
        EXPECT_EQ(shot.pixel(x0 + 8, y0 + 10), source(c.t + 64 + 8, c.u + 10));
        EXPECT_EQ(shot.pixel(x0 - 1, y0 + 10), (Rgb3{0, 0, 0}));
    }
    // Rough steps with no cliff behind them are an ordinary piece.
    blank();
    client->groundMap.clear();
    tile(1, 1, 0, Grass, RoughStepsUp);
    client->drawObject({1, 1, 0}, RoughStepsUp);
    EXPECT_EQ(pixel(left(1) + 16, top(1) + 10), kPiece);
    EXPECT_EQ(pixel(left(1) - 16, top(1) - 16), (Rgb3{0, 0, 0}));
}

TEST_F(LeanPieces, LaddersUpAndTrapdoorsDown) {
    client->drawObject({1, 1, 0}, LadderUp);
    client->drawObject({4, 1, 0}, TrapdoorDown);
    Shot shot(sdl.renderer);
    // The ladder up: (0, 208, 64, 64) over the square one tile up and left.
    EXPECT_EQ(shot.pixel(left(1) - 32 + 40, top(1) - 32 + 20), source(40, 228));
    EXPECT_EQ(shot.pixel(left(1) + 31, top(1) + 31), source(63, 271));
    // The trapdoor: (64, 208, 32, 64) over its own column, from a tile up.
    EXPECT_EQ(shot.pixel(left(4) + 20, top(1) - 32 + 5), source(84, 213));
    EXPECT_EQ(shot.pixel(left(4) + 31, top(1) + 31), source(95, 271));
    EXPECT_EQ(shot.pixel(left(4) - 1, top(1)), (Rgb3{0, 0, 0}));
    EXPECT_EQ(shot.pixel(left(4) + 32, top(1)), (Rgb3{0, 0, 0}));
}

// The lower end of a slope over a cliff belongs to the floor below, which
// draws the whole piece: on its own floor neither ground nor piece is drawn.
TEST_F(LeanPieces, TheUpperEndOfASlopeOverACliffDrawsNothing) {
    client->groundTexture = paintedTexture(sdl.renderer, 24 * 32, 16 * 32, [](int, int) { return Rgba{10, 250, 10, 255}; });
    client->objectArt[RockySlopeDown] = client->objectArt[RoughStepsDown] = ObjectArt{64, 0, 20, 30, 10, 25}; // the chair's green piece
    for (u16 down : {RockySlopeDown, RoughStepsDown}) {
        SCOPED_TRACE(down);
        blank();
        client->groundMap.clear();
        tile(1, 0, 0, MountainRock);                                          // north of the slope below
        tile(1, 1, 0, Grass, down == RockySlopeDown ? RockySlopeUp : RoughStepsUp); // the slope against it
        tile(1, 1, 1, Grass, down);                                           // its upper end one floor up
        client->drawGround(1, 1, 1, 0);
        client->drawObject({1, 1, 1}, down);
        EXPECT_EQ(pixel(left(1) + 16, top(1) + 16), (Rgb3{0, 0, 0}));
        // Over no slope the same object draws its piece on plain ground.
        client->groundMap.erase(positionKey({1, 1, 0}));
        client->drawGround(1, 1, 1, 0);
        client->drawObject({1, 1, 1}, down);
        EXPECT_EQ(pixel(left(1) + 16, top(1) + 10), (Rgb3{90, 200, 60}));
        EXPECT_EQ(pixel(left(1) + 2, top(1) + 30), (Rgb3{10, 250, 10}));
    }
}

// Eaves over a wall take their share of a roof run whose ends sit over
// walls: 6 pixels in over a wall under the end, 10 out for one beyond it.
TEST_F(Objects, EavesOverWallsFollowTheRoofRunsInsets) {
    client->roofRows = 1;
    client->roofsTexture = paintedTexture(sdl.renderer, 128, 288, [](int x, int y) {
        return y >= 256 && x >= 32 && x < 64 ? Rgba{0, 200, 200, 255} : Rgba{0, 0, 0, 0};
    });
    client->topFloor = 1;
    struct Case {
        const char* what;
        std::vector<int> walls; // columns of row 3 on floor 0
        int probed;             // the wall drawn
        int from, to;           // the eave's columns of its tile
    };
    const Case cases[] = {
        {"walls under both ends: 6 in at each", {1, 2, 3}, 2, 0, 26},
        {"a wall beyond the west end: 10 out", {0, 1, 2}, 0, 0, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blank();
        client->groundMap.clear();
        tile(0, 3, 1, Grass); // the slate roof (1..3, 3) on floor 1, bounded west and east
        for (int x = 1; x <= 3; ++x) tile(x, 3, 1, SlateRoof);
        tile(4, 3, 1, Grass);
        for (int x : c.walls) tile(x, 3, 0, StoneFloor, StoneWall);
        client->drawObject({c.probed, 3, 0}, StoneWall);
        Shot shot(sdl.renderer);
        const int y = top(3) - 16; // above the wall's own piece
        for (int dx = 0; dx < 32; ++dx) {
            const bool eave = dx >= c.from && dx < c.to;
            EXPECT_EQ(shot.pixel(left(c.probed) + dx, y) == (Rgb3{0, 200, 200}), eave) << dx;
        }
    }
}
