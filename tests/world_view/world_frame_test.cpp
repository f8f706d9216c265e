// The world frame: projection, floors, and the order pieces are drawn in.
#include <algorithm>
#include <cmath>

#include "client/session/items.hpp"
#include "client/world_view/tile_sets.hpp"
#include "tests/support/view_fixture.hpp"

namespace {

using mmo::u8;

using WorldFrame = ViewTest;

std::vector<WorldPiece> only(const std::vector<WorldPiece>& pieces, WorldPiece::Drawer drawer) {
    std::vector<WorldPiece> out;
    for (const WorldPiece& p : pieces)
        if (p.drawer == drawer) out.push_back(p);
    return out;
}

// The depth-sorted pieces of the player's floor, in drawing order.
std::vector<WorldPiece> depthOfOwnFloor(const std::vector<WorldPiece>& pieces) {
    std::vector<WorldPiece> out;
    for (const WorldPiece& p : pieces)
        if (p.floorOffset == 0 && (p.drawer == WorldPiece::TallObject || p.drawer == WorldPiece::LargeItems ||
                                   p.drawer == WorldPiece::Creature || p.drawer == WorldPiece::CliffFaces))
            out.push_back(p);
    return out;
}

mmo::u16 firstLargeItem() {
    for (mmo::u16 id = 1; id <= kItemCount; ++id)
        if (isLargeItem(id)) return id;
    return 0;
}

} // namespace

TEST_F(WorldFrame, ProjectionFollowsScaleCameraAndFloor) {
    struct Case {
        int scale, baseWidth, cameraX, cameraY, floor;
        float x, y;
        int wantX, wantY;
    };
    const Case cases[] = {
        {1, 480, 320, 320, 0, 10.0f, 10.0f, 224, 160},      // the camera's tile sits mid-view
        {1, 480, 320, 320, 0, 10.25f, 9.5f, 232, 144},      // between tiles
        {1, 480, 320, 320, 1, 10.0f, 10.0f, 192, 128},      // one floor up: 32 left and 32 higher
        {1, 480, 320, 320, -1, 10.0f, 10.0f, 256, 192},     // one floor down
        {2, 608, 640, 640, 0, 10.0f, 10.0f, 576, 320},      // scale 2, new layout width
        {2, 608, 640, 640, 2, 10.0f, 10.0f, 448, 192},
        {3, 480, 0, 0, 0, -1.5f, -0.5f, 528, 432},          // negative tiles round like the rest
    };
    for (const Case& c : cases) {
        client->worldRenderScale = c.scale;
        client->viewBaseWidth = c.baseWidth;
        client->cameraPixel = {c.cameraX, c.cameraY};
        client->floorOffset = c.floor;
        EXPECT_EQ(client->tileToScreenX(c.x), c.wantX) << c.scale << " " << c.x << " F " << c.floor;
        EXPECT_EQ(client->tileToScreenY(c.y), c.wantY) << c.scale << " " << c.y << " F " << c.floor;
    }
}

TEST_F(WorldFrame, CameraFollowsTheOwnCreatureAndFloorOffsetIsZeroAfterwards) {
    CreatureView& me = own(10, 20, 7);
    me.drawnStartX = 9;           // stepping east from (9, 20)
    me.stepStart = 1000;
    me.stepDuration = 400;
    client->viewZoom = 2.0f;
    drawPieces(1100);
    EXPECT_EQ(client->worldRenderScale, 2);
    ASSERT_TRUE(client->worldTarget);
    EXPECT_EQ(client->worldTarget.width, client->viewBaseWidth * 2);
    EXPECT_EQ(client->worldTarget.height, 352 * 2);
    ASSERT_TRUE(client->silhouetteTarget);
    EXPECT_GT(client->camera.x, 9.0f);
    EXPECT_LT(client->camera.x, 10.0f);
    EXPECT_FLOAT_EQ(client->camera.y, 20.0f);
    EXPECT_EQ(client->cameraPixel.x, static_cast<int>(std::floor(client->camera.x * 64 + 0.5f)));
    EXPECT_EQ(client->cameraPixel.y, 1280);
    EXPECT_EQ(client->floorOffset, 0);
    EXPECT_EQ(client->topFloor, 7);
}

TEST_F(WorldFrame, TopVisibleFloor) {
    struct Case {
        const char* what;
        int x, y, z; // a tile placed, none when z < -100
        mmo::u16 ground, object;
        int want;
    };
    // The player stands at (10, 10, 0) on grass with grass round it.
    const Case cases[] = {
        {"nothing above", 0, 0, -200, 0, 0, 7},
        {"ground right above", 10, 10, 1, 1, 0, 0},
        {"ground one row south above", 10, 11, 1, 1, 0, 0},
        {"ground south-east above", 11, 11, 1, 1, 0, 0},
        {"ground east above", 11, 10, 1, 1, 0, 0},
        {"open mountain rock above", 10, 10, 1, 9, 0, 7},
        {"a roof three floors up", 10, 13, 3, 16, 0, 2},
        {"ground above the open neighbour to the west", 9, 10, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        client->groundMap.clear();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) tile(10 + dx, 10 + dy, 0, 1);
        if (c.z > -100) tile(c.x, c.y, static_cast<u8>(c.z), c.ground, c.object);
        EXPECT_EQ(client->topVisibleFloor({10, 10, 0}), c.want) << c.what;
    }
}

TEST_F(WorldFrame, TopVisibleFloorIgnoresGroundOverAClosedNeighbour) {
    tile(10, 10, 0, 1);
    tile(9, 10, 0, 1, 1); // a solid object west
    tile(9, 10, 1, 1);
    EXPECT_EQ(client->topVisibleFloor({10, 10, 0}), 7);
    tile(9, 10, 0, 4); // water west is not open either
    EXPECT_EQ(client->topVisibleFloor({10, 10, 0}), 7);
}

TEST_F(WorldFrame, UndergroundOnlyThePlayersFloorIsDrawn) {
    own(10, 10, static_cast<u8>(-2));
    EXPECT_EQ(client->topVisibleFloor({10, 10, static_cast<u8>(-2)}), -2);
    const auto ground = only(drawPieces(1000), WorldPiece::Ground);
    ASSERT_EQ(ground.size(), 15u * 21u);
    for (const WorldPiece& p : ground) {
        EXPECT_EQ(p.floorOffset, 0);
        EXPECT_EQ(p.pos.z, static_cast<u8>(-2));
    }
}

TEST_F(WorldFrame, EveryFloorFromZeroToTheTopIsShiftedOneTileUpAndLeft) {
    own(10, 10, 0);
    const auto ground = only(drawPieces(1000), WorldPiece::Ground);
    ASSERT_EQ(ground.size(), 8u * 15u * 21u);
    for (int f = 0; f <= 7; ++f) {
        const WorldPiece& first = ground[static_cast<std::size_t>(f) * 15 * 21];
        EXPECT_EQ(first.floorOffset, f);
        EXPECT_EQ(first.pos.z, f);
        // Rows outer, columns inner, both shifted by the floor.
        EXPECT_EQ(first.pos.x, 10 + f - 10);
        EXPECT_EQ(first.pos.y, 10 + f - 7);
        const WorldPiece& second = ground[static_cast<std::size_t>(f) * 15 * 21 + 1];
        EXPECT_EQ(second.pos.x, first.pos.x + 1);
        EXPECT_EQ(second.pos.y, first.pos.y);
    }
}

TEST_F(WorldFrame, StagesOfTheOwnFloorComeInOrder) {
    own(10, 10, 0);
    tile(10, 10, 0, 1);
    tile(11, 11, 0, 1, 3);  // a flat way down
    tile(12, 9, 0, 1, 5);   // a tall object north of the player
    const auto pieces = drawPieces(1000);
    std::vector<WorldPiece::Drawer> stages;
    for (const WorldPiece& p : pieces)
        if (p.floorOffset == 0 && (stages.empty() || stages.back() != p.drawer)) stages.push_back(p.drawer);
    const std::vector<WorldPiece::Drawer> want = {WorldPiece::Ground,     WorldPiece::FlatObject,
                                                  WorldPiece::Splats,     WorldPiece::Highlights,
                                                  WorldPiece::TileItems,  WorldPiece::TallObject,
                                                  WorldPiece::Creature};
    EXPECT_EQ(stages, want);
    const auto flat = only(pieces, WorldPiece::FlatObject);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].kind, 3);
    // Splats and highlights belong to the player's floor only.
    EXPECT_EQ(only(pieces, WorldPiece::Splats).size(), 1u);
    EXPECT_EQ(only(pieces, WorldPiece::Highlights).size(), 1u);
}

TEST_F(WorldFrame, DepthOrderOnOneRowIsCliffObjectItemsCreature) {
    const mmo::u16 corpse = firstLargeItem();
    ASSERT_NE(corpse, 0);
    own(10, 10, 0);
    place(2, 13, 9, 0);          // a creature on row 9
    tile(12, 9, 0, 1, 5);        // a tall object on row 9
    tile(11, 9, 0, 8);           // solid earth: cliff faces on row 9
    tile(14, 9, 0, 1);
    client->thingsOnTiles[positionKey({14, 9, 0})] = {ItemSlot{corpse, 1}};
    place(3, 12, 8, 0);          // north of the object: drawn before it
    const auto pieces = drawPieces(1000);
    const auto depth = depthOfOwnFloor(pieces);
    std::vector<std::pair<WorldPiece::Drawer, float>> got;
    for (const WorldPiece& p : depth) got.emplace_back(p.drawer, static_cast<float>(p.pos.y));
    const std::vector<std::pair<WorldPiece::Drawer, float>> want = {
        {WorldPiece::Creature, 8},   {WorldPiece::CliffFaces, 9}, {WorldPiece::TallObject, 9},
        {WorldPiece::LargeItems, 9}, {WorldPiece::Creature, 9},   {WorldPiece::Creature, 10}};
    EXPECT_EQ(got, want);
    // The tile with the corpse is drawn through the depth list, not with the tile items.
    for (const WorldPiece& p : only(pieces, WorldPiece::TileItems)) EXPECT_FALSE(p.pos.x == 14 && p.pos.y == 9);
}

TEST_F(WorldFrame, ACreatureWalkingNorthPassesBehindATree) {
    own(10, 14, 0);
    tile(10, 9, 0, 1, 5);
    CreatureView& walker = place(2, 10, 8, 0);
    walker.drawnStartY = 10; // walking north from row 10 to row 8
    walker.stepStart = 1000;
    walker.stepDuration = 1000;
    auto walkerBeforeTree = [&](mmo::u64 now) {
        const auto depth = depthOfOwnFloor(drawPieces(now));
        auto tree = std::find_if(depth.begin(), depth.end(), [](const WorldPiece& p) { return p.drawer == WorldPiece::TallObject; });
        auto him = std::find_if(depth.begin(), depth.end(), [](const WorldPiece& p) { return p.creature == 2; });
        return him < tree;
    };
    EXPECT_FALSE(walkerBeforeTree(1200)); // row 9.6: south of the tree, in front of it
    EXPECT_TRUE(walkerBeforeTree(1800));  // row 8.4: behind it
}

TEST_F(WorldFrame, CreaturesOfEveryFloorAreDrawnOnThePlayersFloor) {
    own(10, 10, 0);
    place(2, 11, 10, 3);
    const auto creatures = only(drawPieces(1000), WorldPiece::Creature);
    ASSERT_EQ(creatures.size(), 2u);
    for (const WorldPiece& p : creatures) EXPECT_EQ(p.floorOffset, 0);
}

TEST_F(WorldFrame, CutAwayRedrawsACreatureNearAnUpperFloorsEdgeAndTheTallThingsSouthOfIt) {
    own(10, 10, 0);
    place(2, 12, 10, 0);
    tile(14, 10, 1, 1);    // upper ground: near creature 2, not over it
    tile(12, 12, 0, 1, 5); // a tall object south of creature 2 with nothing above it
    const auto pieces = drawPieces(1000);
    EXPECT_EQ(client->topFloor, 7);
    const auto creatures = only(pieces, WorldPiece::CutAwayCreature);
    ASSERT_EQ(creatures.size(), 1u);
    EXPECT_EQ(creatures[0].creature, 2u);
    const auto objects = only(pieces, WorldPiece::CutAwayObject);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].pos.x, 12);
    EXPECT_EQ(objects[0].pos.y, 12);
    EXPECT_EQ(objects[0].floorOffset, 0);
    // A creature right under the upper ground is covered and left alone.
    place(2, 13, 10, 0);
    EXPECT_TRUE(only(drawPieces(1000), WorldPiece::CutAwayCreature).empty());
}

TEST_F(WorldFrame, TheWorldTargetEndsUpInTheViewRectangle) {
    own(10, 10, 0);
    client->viewRect = {100, 50, 480, 352};
    drawPieces(1000);
    // Nothing is drawn on the world yet, so the view shows its clear colour.
    SDL_Surface* shot = SDL_RenderReadPixels(sdl.renderer, nullptr);
    ASSERT_NE(shot, nullptr);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_ReadSurfacePixel(shot, 300, 200, &r, &g, &b, &a);
    EXPECT_EQ(r, 12);
    EXPECT_EQ(g, 12);
    EXPECT_EQ(b, 16);
    SDL_DestroySurface(shot);
}

TEST_F(WorldFrame, LeanWallsTakeTheCliffFacesOfTheirOwnTilesAndOfSolidEarthBesideThem) {
    own(10, 10, 0);
    tile(12, 9, 0, 8, 2);   // solid earth under a wall
    tile(13, 12, 0, 8);     // solid earth beside a wall
    tile(14, 12, 0, 1, 81);
    tile(15, 8, 0, 9);      // rock beside a wall keeps its faces
    tile(16, 8, 0, 1, 2);
    tile(12, 14, 0, 12);    // a peak far from walls
    auto cliffs = [&] {
        std::vector<std::pair<int, int>> at;
        for (const WorldPiece& p : only(drawPieces(1000), WorldPiece::CliffFaces))
            if (p.floorOffset == 0) at.emplace_back(p.pos.x, p.pos.y);
        std::sort(at.begin(), at.end());
        return at;
    };
    using Tiles = std::vector<std::pair<int, int>>;
    EXPECT_EQ(cliffs(), (Tiles{{12, 9}, {12, 14}, {13, 12}, {15, 8}}));
    client->wallsLeanTexture = solidTexture(sdl.renderer, 4, 4, 1, 2, 3);
    EXPECT_EQ(cliffs(), (Tiles{{12, 14}, {15, 8}}));
}

TEST_F(WorldFrame, UpperFloorEdges) {
    struct Case {
        const char* what;
        mmo::u16 ground, object, above, aboveObject;
        bool southOpen, eastOpen;
        int want;
    };
    const Case cases[] = {
        {"a slab open south and east", 1, 0, 1, 0, true, true, 3},
        {"open south only", 1, 0, 1, 0, true, false, 1},
        {"open east only", 1, 0, 1, 0, false, true, 2},
        {"closed all round", 1, 0, 1, 0, false, false, 0},
        {"no ground below", 0, 0, 1, 0, true, true, 0},
        {"a roof above", 1, 0, 17, 0, true, true, 0},
        {"a wall below", 1, 2, 1, 0, true, true, 0},
        {"a door above", 1, 0, 1, 14, true, true, 0},
        {"a cliff below", 8, 0, 1, 0, true, true, 0},
        {"stairs above", 1, 0, 1, 75, true, true, 0},
    };
    for (const Case& c : cases) {
        client->groundMap.clear();
        tile(5, 5, 0, c.ground, c.object);
        tile(5, 5, 1, c.above, c.aboveObject);
        if (!c.southOpen) tile(5, 6, 1, 1);
        if (!c.eastOpen) tile(6, 5, 1, 1);
        EXPECT_EQ(client->upperFloorEdges({5, 5, 0}), c.want) << c.what;
    }
}

TEST_F(WorldFrame, FloorEdgesJoinTheDepthListOnlyWithLeanWallsAndAFloorAboveDrawn) {
    own(10, 10, 0);
    tile(8, 8, 0, 1);
    tile(8, 8, 1, 1);
    EXPECT_TRUE(only(drawPieces(1000), WorldPiece::FloorEdges).empty());
    client->wallsLeanTexture = solidTexture(sdl.renderer, 4, 4, 1, 2, 3);
    const auto edges = only(drawPieces(1000), WorldPiece::FloorEdges);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].pos, (TilePos{8, 8, 0}));
    // Underground the floor above is never drawn.
    own(10, 10, static_cast<mmo::u8>(-1));
    tile(8, 8, static_cast<mmo::u8>(-1), 1);
    tile(8, 8, 0, 1);
    EXPECT_TRUE(only(drawPieces(1000), WorldPiece::FloorEdges).empty());
}

TEST_F(WorldFrame, CutAwayRedrawsTheTopsOfTallThingsThatReachOverTheUpperFloors) {
    own(10, 10, 0);
    client->objectArt[5] = ObjectArt{0, 0, 32, 64, 16, 40};
    client->objectArt[6] = ObjectArt{0, 0, 32, 32, 16, 20};
    client->objectArt[2] = ObjectArt{0, 0, 32, 64, 16, 40};
    tile(12, 8, 0, 1, 5);  // a tree
    tile(8, 8, 0, 1, 6);   // reaches no higher than its tile
    tile(9, 12, 0, 1, 2);  // a wall: its own lean drawing
    tile(14, 8, 0, 1, 5);
    tile(15, 9, 1, 1);     // ground drawn right over the second tree
    tile(4, 12, 0, 1, 5);
    tile(4, 12, 4, 1);     // a floor over the third one, far from the player
    const auto redrawn = only(drawPieces(1000), WorldPiece::CutAwayObject);
    ASSERT_EQ(redrawn.size(), 1u);
    EXPECT_EQ(redrawn[0].pos, (TilePos{12, 8, 0}));
    EXPECT_EQ(redrawn[0].floorOffset, 0);
    EXPECT_EQ(client->floorOffset, 0);
}

TEST_F(WorldFrame, APlayerAboveTheHighestFloorStillSeesTheirOwnFloor) {
    own(10, 10, 9);
    EXPECT_EQ(client->topVisibleFloor({10, 10, 9}), 9);
    EXPECT_EQ(client->topVisibleFloor({10, 10, 7}), 7);
    const auto creatures = only(drawPieces(1000), WorldPiece::Creature);
    ASSERT_EQ(creatures.size(), 1u);
    EXPECT_EQ(creatures[0].floorOffset, 0);
}

TEST_F(WorldFrame, TargetsFollowTheZoomAndTheViewWidth) {
    client->viewZoom = 1.0f;
    client->makeWorldTargets();
    ASSERT_TRUE(client->worldTarget);
    SDL_Texture* first = client->worldTarget.texture;
    client->viewZoom = 0.8f; // still scale 1: the targets stay
    client->makeWorldTargets();
    EXPECT_EQ(client->worldTarget.texture, first);
    struct Case {
        float zoom;
        int baseWidth, scale;
    };
    for (const Case c : {Case{2.2f, 480, 3}, Case{2.2f, 608, 3}, Case{9.0f, 608, 6}, Case{0.25f, 608, 1}}) {
        client->viewZoom = c.zoom;
        client->viewBaseWidth = c.baseWidth;
        client->makeWorldTargets();
        EXPECT_EQ(client->worldRenderScale, c.scale) << c.zoom;
        EXPECT_EQ(client->worldTarget.width, c.baseWidth * c.scale) << c.zoom;
        EXPECT_EQ(client->silhouetteTarget.width, c.baseWidth * c.scale) << c.zoom;
        EXPECT_EQ(client->silhouetteTarget.height, 352 * c.scale) << c.zoom;
    }
}

TEST_F(WorldFrame, TextWidthSumsTheAdvancesOfTheLowSevenBits) {
    client->glyphs['a'].advance = 5;
    client->glyphs['b'].advance = 3.5f;
    EXPECT_FLOAT_EQ(client->textWidth("ab", 1), 8.5f);
    EXPECT_FLOAT_EQ(client->textWidth("ab", 2), 17);
    EXPECT_FLOAT_EQ(client->textWidth("\xe1", 2), 10); // 0xe1 takes the glyph of 0x61
    EXPECT_FLOAT_EQ(client->textWidth("", 2), 0);
}

TEST_F(WorldFrame, FilledBoxesLetTheWorldThroughOnlyWhenDarkAndOpaque) {
    struct Case {
        Colour colour;
        int wantRed;
    };
    client->glassFactor = 0.5f; // alpha 127 for the dark ones
    for (const Case c : {Case{0xff000064u, 177}, Case{0xff0000c8u, 200}, Case{0x80000064u, 177}}) {
        SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
        SDL_RenderClear(sdl.renderer);
        client->fillRect({0, 0, 8, 8}, c.colour);
        Shot shot(sdl.renderer);
        EXPECT_NEAR(shot.pixel(4, 4)[0], c.wantRed, 2) << std::hex << c.colour;
    }
}

// Far from the origin a tile times 32 times the scale no longer fits an int:
// the camera pixel and the projection are taken in 64 bits, and a pixel that
// could never be on screen is clamped instead of wrapping.
TEST_F(WorldFrame, ProjectionStaysExactFarFromTheOrigin) {
    struct Case {
        mmo::i32 x, y;
    };
    client->viewZoom = 6.0f;
    for (const Case c : {Case{16000000, -16000000}, Case{-16777000, 16777000}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        own(c.x, c.y, 7);
        drawPieces(1000);
        ASSERT_EQ(client->worldRenderScale, 6);
        EXPECT_EQ(client->cameraPixel.x, static_cast<mmo::i64>(c.x) * 192);
        EXPECT_EQ(client->cameraPixel.y, static_cast<mmo::i64>(c.y) * 192);
        const float x = static_cast<float>(c.x), y = static_cast<float>(c.y);
        EXPECT_EQ(client->tileToScreenX(x), (480 - 32) / 2 * 6);
        EXPECT_EQ(client->tileToScreenY(y), (352 - 32) / 2 * 6);
        EXPECT_EQ(client->tileToScreenX(x + 1) - client->tileToScreenX(x), 192);
        EXPECT_EQ(client->tileToScreenY(y - 1) - client->tileToScreenY(y), -192);
    }
    // The far side of the world lies far off the picture, on the right side of it.
    own(2147483000, 0, 7);
    drawPieces(1000);
    EXPECT_LT(client->tileToScreenX(-2147483000.0f), -1000000);
    EXPECT_GT(client->tileToScreenX(2147483647.0f), 0);
}

namespace {

// A frame read back: a red 20 x 30 own creature, a blue 64 x 96 tree and
// green ground, at scale 1 with the view in the window's corner.
struct FramePicture : ViewTest {
    void SetUp() override {
        ViewTest::SetUp();
        client->viewRect = {0, 0, 480, 352};
        SpriteSheet& sheet = client->creatureSheets[10];
        sheet.texture = solidTexture(sdl.renderer, 80, 120, 250, 0, 0);
        sheet.frameWidth = 20;
        sheet.frameHeight = 30;
        sheet.anchorX = 10;
        sheet.anchorY = 26;
        sheet.animations["idle"] = SheetAnimation{1, {0, 1, 2, 3}};
        client->objectsTexture = solidTexture(sdl.renderer, 64, 96, 0, 0, 250);
        client->objectArt[5] = ObjectArt{0, 0, 64, 96, 32, 90};
        client->groundTexture = solidTexture(sdl.renderer, 24 * 32, 16 * 32, 0, 200, 0);
        own(10, 10, 0).look = 10;
    }

    std::array<int, 3> at(int x, int y) {
        Shot shot(sdl.renderer);
        return shot.pixel(x, y);
    }
};

bool close(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 3) return false;
    return true;
}

} // namespace

// The camera's tile has its corner at (224, 160): the player's sprite covers
// x 230..249, y 157..186, the tree one row south x 208..271, y 122..217. A
// roof over the player keeps the upper floors and their cut-away out of it.
TEST_F(FramePicture, APlayerBehindATreeShowsThroughAtAlpha120AndTheNextFrameIsWhole) {
    tile(10, 11, 0, 0, 5);
    tile(10, 10, 1, 3);
    drawPieces(1000);
    EXPECT_EQ(client->topFloor, 0);
    EXPECT_EQ(client->playerHidden, 1);
    EXPECT_EQ(SDL_GetRenderTarget(sdl.renderer), nullptr) << "the frame ends on the window";
    // The tree fades to 150 over the red player, then the player comes back
    // at 120: red 250 x 120 / 255 + 103 x 135 / 255, blue 147 x 135 / 255.
    EXPECT_TRUE(close(at(240, 170), {172, 0, 78})) << at(240, 170)[0] << "," << at(240, 170)[2];
    // Round the player the silhouette target was clear: the faded tree alone.
    EXPECT_TRUE(close(at(215, 170), {5, 5, 154})) << at(215, 170)[2];
    EXPECT_TRUE(close(at(260, 170), {5, 5, 154}));
    // Without the tree nothing of the silhouette pass is left over.
    client->groundMap.clear();
    drawPieces(1016);
    EXPECT_EQ(client->playerHidden, 0);
    EXPECT_EQ(at(240, 170), (std::array<int, 3>{250, 0, 0}));
    EXPECT_EQ(at(215, 170), (std::array<int, 3>{12, 12, 16}));
}

// Cut-away A draws a tree's top again over the upper floor, only above the
// top edge of its own tile; what the upper floor drew lower down stays.
TEST_F(FramePicture, ATreeTopReachesOverTheUpperFloorOnlyAboveItsTile) {
    tile(12, 8, 0, 0, 5); // the tree: x 272..335, y 26..121; its tile's top at y 96
    tile(13, 8, 1, 1);    // upper ground drawn over screen tile (12, 7): x 288..319, y 64..95
    tile(12, 9, 1, 1);    // and over screen tile (11, 8): x 256..287, y 96..127
    const auto redrawn = only(drawPieces(1000), WorldPiece::CutAwayObject);
    ASSERT_EQ(redrawn.size(), 1u);
    EXPECT_EQ(at(300, 80), (std::array<int, 3>{0, 0, 250})) << "the top over the upper floor";
    EXPECT_EQ(at(280, 110), (std::array<int, 3>{0, 200, 0})) << "below the clip the upper floor stays";
    EXPECT_EQ(at(300, 110), (std::array<int, 3>{0, 0, 250}));
    EXPECT_EQ(at(300, 60), (std::array<int, 3>{0, 0, 250}));
    EXPECT_EQ(at(276, 20), (std::array<int, 3>{12, 12, 16}));
}

// Cut-away B's second pass: a creature far from the upper floor's edge comes
// along when it stands within reach of a tall thing the first pass redrew.
TEST_F(WorldFrame, CutAwaySecondPassTakesCreaturesBesideARedrawnTallThing) {
    own(10, 10, 0);
    place(2, 12, 10, 0);   // near the upper ground, not under it
    place(3, 15, 13, 0);   // far from it: three columns and one row from the tree
    place(4, 16, 13, 0);   // four columns from the tree
    place(5, 12, 17, 0);   // five rows south of it
    tile(10, 9, 1, 1);     // the upper ground
    tile(12, 12, 0, 1, 5); // a tall thing south of creature 2 with nothing above it
    std::vector<std::pair<WorldPiece::Drawer, mmo::u32>> got;
    for (const WorldPiece& p : drawPieces(1000))
        if (p.drawer == WorldPiece::CutAwayCreature || p.drawer == WorldPiece::CutAwayObject)
            got.emplace_back(p.drawer, p.creature);
    const std::vector<std::pair<WorldPiece::Drawer, mmo::u32>> want = {
        {WorldPiece::CutAwayCreature, 2}, {WorldPiece::CutAwayObject, 0}, {WorldPiece::CutAwayCreature, 3}};
    EXPECT_EQ(got, want);
    // Without the tall thing the set is empty and the second pass takes nobody.
    tile(12, 12, 0, 1);
    got.clear();
    for (const WorldPiece& p : drawPieces(1000))
        if (p.drawer == WorldPiece::CutAwayCreature) got.emplace_back(p.drawer, p.creature);
    EXPECT_EQ(got, (std::vector<std::pair<WorldPiece::Drawer, mmo::u32>>{{WorldPiece::CutAwayCreature, 2}}));
}
