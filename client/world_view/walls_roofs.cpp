// Walls, doors and roofs: the thin raised walls and their fallback from the
// flat sheet, the roof shapes and their cached pieces, and the runs of roof
// tiles drawn over walls.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_set>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"
#include "client/world_view/terrain.hpp"
#include "client/world_view/tile_parts.hpp"
#include "client/world_view/tile_sets.hpp"

namespace {

// One textured quad q0..q3, drawn as the triangles (0, 1, 2) and (0, 2, 3).
struct Quad {
    // The corners go round the outline, because both triangles share the side from 0 to 2; a
    // crossed order would fold the quad.
    SDL_FPoint q[4];
    SDL_FPoint uv[4]; // texture pixels
};

// Texture corners come in pixels and are divided by the size, as SDL_RenderGeometry expects 0..1;
// an empty size is turned away first. Shade and alpha travel in the vertices.
void drawQuad(SDL_Renderer* renderer, const Texture& t, const Quad& quad, float shade, u8 alpha) {
    if (!t || t.width <= 0 || t.height <= 0) return;
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = quad.q[i];
        v[i].color = {shade, shade, shade, static_cast<float>(alpha) / 255.0f};
        v[i].tex_coord = {quad.uv[i].x / static_cast<float>(t.width), quad.uv[i].y / static_cast<float>(t.height)};
    }
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, t.texture, v, 4, kIndices, 6);
}

// Texture corners (left, top), (right, top), (right, bottom), (left, bottom).
Quad region(SDL_FPoint q0, SDL_FPoint q1, SDL_FPoint q2, SDL_FPoint q3, float x0, float y0, float x1, float y1) {
    return {{q0, q1, q2, q3}, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

// The south and east faces of a raised tile, whose corner is (X, Y).
Quad southFace(float X, float Y, float Z, float x0, float y0, float x1, float y1) {
    // A raised tile is its ground tile moved one tile up and left. This face joins the raised
    // south edge, (X - 32Z, Y) to (X, Y), to the south edge on the ground.
    return region({X - 32 * Z, Y}, {X, Y}, {X + 32 * Z, Y + 32 * Z}, {X, Y + 32 * Z}, x0, y0, x1, y1);
}
// The same for the east edge; the texture's left side is at the north end.
Quad eastFace(float X, float Y, float Z, float x0, float y0, float x1, float y1) {
    return region({X, Y - 32 * Z}, {X, Y}, {X + 32 * Z, Y + 32 * Z}, {X + 32 * Z, Y}, x0, y0, x1, y1);
}

// The block of the roofs sheet for a kind. It is computed from the kind number, so renumbering the
// roof kinds would also move them in the sheet.
int roofGroup(u16 kind) { return kind == GroundKind::TiledRoof ? 0 : kind - 15; }

float nearest(double v) { return static_cast<float>(std::round(v)); }

} // namespace

// The result is the pixel row in the walls sheet where the material starts, 0 or 64, and not a
// height on screen. A door has no material of its own and takes timber if one of its four
// neighbours is a timber wall.
int Client::wallHeight(const TilePos& p, u16 kind) const {
    if (kind == ObjectKind::TimberWall) return 64;
    if (kind != ObjectKind::ClosedDoor && kind != ObjectKind::OpenDoor) return 0;
    static constexpr int kAround[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (const auto& d : kAround)
        if (objectOf(tileAt(near(p, d[0], d[1]))) == ObjectKind::TimberWall) return 64;
    return 0;
}

bool Client::openWallBlockAt(const TilePos& p) const {
    return static_cast<mmo::i8>(p.z) >= 0 && wallBlockAt(p) && !wallBlockInterior(p);
}

// Draws the upright faces first and the top of the wall after them, so the top covers the seams.
// Blocks are handled apart, as their top fills the tile instead of being an 8-pixel band.
void Client::drawLeanWall(const TilePos& p, u16 kind, u8 alpha) {
    const Texture& t = wallsLeanTexture;
    if (!t) return;
    const float Z = static_cast<float>(worldRenderScale);
    const float X = static_cast<float>(tileToScreenX(static_cast<float>(p.x)));
    const float Y = static_cast<float>(tileToScreenY(static_cast<float>(p.y)));
    const bool w = wallOrDoorAt(near(p, -1, 0)), n = wallOrDoorAt(near(p, 0, -1));
    const bool e = wallOrDoorAt(near(p, 1, 0)), s = wallOrDoorAt(near(p, 0, 1));
    const bool door = kind == ObjectKind::ClosedDoor || kind == ObjectKind::OpenDoor;
    // A door shows its own picture only if its neighbours lie along one axis. At a crossing or
    // standing alone it gets the wall's texture column.
    const bool doorWE = door && (w || e) && !(n || s);
    const bool doorNS = door && (n || s) && !(w || e);
    // Each material takes 40 pixel rows in the lean sheet, 32 for the face and 8 for the top band,
    // so timber starts at 40.
    const float m = wallHeight(p, kind) == 64 ? 40.0f : 0.0f;
    // An upper storey with some object right below it uses the second texture column.
    const float c0 = static_cast<mmo::i8>(p.z) > 0 && objectOf(tileAt(near(p, 0, 0, -1))) != 0 ? 32.0f : 0.0f;
    const float doorColumn = kind == ObjectKind::OpenDoor ? 96.0f : 64.0f;
    constexpr float kShade = 0.82f;
    setTextureAlphaMod(t.texture, alpha);

    if (wallBlockAt(p)) {
        if (wallsTexture) {
            // The lid is drawn at the raised position, one tile up and left. Faces follow only on
            // sides without a built wall, since inside the block they would cover the neighbour's
            // lid.
            const SDL_FRect src{168, static_cast<float>(wallHeight(p, kind)), kTile, kTile};
            const SDL_FRect dst{X - 32 * Z, Y - 32 * Z, 32 * Z, 32 * Z};
            setTextureAlphaMod(wallsTexture.texture, alpha);
            SDL_RenderTexture(renderer, wallsTexture.texture, &src, &dst);
            setTextureAlphaMod(wallsTexture.texture, 255);
        }
        if (!builtWallAt(near(p, 0, 1))) drawQuad(renderer, t, southFace(X, Y, Z, c0, m, c0 + 32, m + 32), 1, alpha);
        if (!builtWallAt(near(p, 1, 0)))
            drawQuad(renderer, t, eastFace(X, Y, Z, c0, m, c0 + 32, m + 32), kShade, alpha);
        setTextureAlphaMod(t.texture, 255);
        return;
    }

    // The full face reaches back to the raised neighbour, so it is drawn only where one stands;
    // otherwise the narrow end piece below closes the wall.
    if (n) {
        const float c = doorNS ? doorColumn : c0;
        drawQuad(renderer, t, eastFace(X, Y, Z, c, m, c + 32, m + 32), kShade, alpha);
    }
    if (w) {
        const float c = doorWE ? doorColumn : c0;
        drawQuad(renderer, t, southFace(X, Y, Z, c, m, c + 32, m + 32), 1, alpha);
    }
    if (!s)
        drawQuad(renderer, t,
                 region({X - 8 * Z, Y}, {X, Y}, {X + 32 * Z, Y + 32 * Z}, {X + 24 * Z, Y + 32 * Z}, c0 + 24, m, c0 + 32,
                        m + 32),
                 1, alpha);
    // With a wall to the north the full east face has already covered this strip.
    if (!e && !n)
        drawQuad(renderer, t,
                 region({X, Y - 8 * Z}, {X, Y}, {X + 32 * Z, Y + 32 * Z}, {X + 32 * Z, Y + 24 * Z}, c0 + 24, m, c0 + 32,
                        m + 32),
                 kShade, alpha);
    // The top band runs a whole tile toward the neighbour and is 8 pixels thick, taken from the
    // rows just below the face.
    if (w)
        drawQuad(renderer, t,
                 region({X - 32 * Z, Y - 8 * Z}, {X, Y - 8 * Z}, {X, Y}, {X - 32 * Z, Y}, 0, m + 32, 32, m + 40), 1,
                 alpha);
    if (n) {
        // The band turned a quarter, so its length runs north-south.
        const Quad band{{{X - 8 * Z, Y - 32 * Z}, {X, Y - 32 * Z}, {X, Y}, {X - 8 * Z, Y}},
                        {{0, m + 32}, {0, m + 40}, {32, m + 40}, {32, m + 32}}};
        drawQuad(renderer, t, band, 1, alpha);
    }
    // The 8 x 8 corner is drawn whatever the neighbours are: it joins the bands at a bend and is
    // the whole top of a lone post.
    drawQuad(renderer, t, region({X - 8 * Z, Y - 8 * Z}, {X, Y - 8 * Z}, {X, Y}, {X - 8 * Z, Y}, 0, m + 32, 8, m + 40),
             1, alpha);
    setTextureAlphaMod(t.texture, 255);
}

void Client::drawFloorEdges(const TilePos& p) {
    const Texture& t = wallsLeanTexture;
    if (!t) return;
    // Bit 2 asks for the east face and bit 1 for the south face. The east one is darker, as with
    // the walls.
    const int bits = upperFloorEdges(p);
    const float Z = static_cast<float>(worldRenderScale);
    const float X = static_cast<float>(tileToScreenX(static_cast<float>(p.x)));
    const float Y = static_cast<float>(tileToScreenY(static_cast<float>(p.y)));
    if ((bits & 2) != 0) drawQuad(renderer, t, eastFace(X, Y, Z, 0, 112, 32, 144), 0.82f, 255);
    if ((bits & 1) != 0) drawQuad(renderer, t, southFace(X, Y, Z, 0, 112, 32, 144), 1, 255);
}

namespace {

struct Palette {
    SDL_Color base;
    u32 shades[8];
};
constexpr Palette kTimber{{96, 70, 42, 255},
                          {0xff0c1622, 0xff5c8eb8, 0xff1c3046, 0xff2a4660, 0xff426c92, 0xff5888b0, 0xff142434,
                           0xff20384e}};
constexpr Palette kStone{{92, 90, 100, 255},
                         {0xff241c1e, 0xffbab0b2, 0xff54484a, 0xff645a5c, 0xff8e8284, 0xffb2a6a8, 0xff382e30,
                          0xff564c4e}};
constexpr u32 kBlockEdge = 0xff2e2628;

// Colour words hold red in the lowest byte: 0xff0c1622 draws red 34, green 22 and blue 12. The top
// byte is not read; the opacity comes from alpha.
void fill(SDL_Renderer* renderer, u32 abgr, const SDL_FRect& r, u8 alpha = 255) {
    setDrawColour(renderer, abgr & 0xFF, (abgr >> 8) & 0xFF, (abgr >> 16) & 0xFF, alpha);
    SDL_RenderFillRect(renderer, &r);
}

} // namespace

// Draws the wall from the flat sheet as a set of cut pieces: rim tiles of a block go to
// drawWallBlock, doors are finished early, and the rest gets a body along west and east plus a
// post that joins north and south.
void Client::drawWall(const TilePos& p, u16 kind, u8 alpha) {
    const Texture& t = wallsTexture;
    if (!t) return;
    // The floor test matters because wallBlockInterior is false below floor 0, where each tile of
    // a block would otherwise pass as rim.
    if (static_cast<mmo::i8>(p.z) >= 0 && wallBlockAt(p) && !wallBlockInterior(p)) {
        drawWallBlock(p, kind, alpha);
        return;
    }
    // On floor 0 and above a thick wall is a rim tile and has left already, so this return
    // concerns the floors below.
    if (thickWallAt(p)) return;
    const float Z = static_cast<float>(worldRenderScale);
    const float X = static_cast<float>(tileToScreenX(static_cast<float>(p.x)));
    const float Y = static_cast<float>(tileToScreenY(static_cast<float>(p.y)));
    const float r = static_cast<float>(wallHeight(p, kind));
    // Offsets and sizes are in art pixels, so a piece keeps its size in the sheet apart from the
    // render scale; a negative dy reaches into the tile to the north.
    auto piece = [&](float sx, float sy, float w, float h, float dx, float dy) {
        const SDL_FRect src{sx, sy, w, h};
        const SDL_FRect dst{X + dx * Z, Y + dy * Z, w * Z, h * Z};
        SDL_RenderTexture(renderer, t.texture, &src, &dst);
    };
    const TilePos west = near(p, -1, 0), east = near(p, 1, 0), north = near(p, 0, -1), south = near(p, 0, 1);
    const bool interior = wallBlockInterior(p);
    // A rim tile is drawn raised by drawWallBlock, so an interior tile does not join its body to
    // it.
    const bool w = wallOrDoorAt(west) && !(interior && openWallBlockAt(west));
    const bool e = wallOrDoorAt(east) && !(interior && openWallBlockAt(east));
    const bool n2 = wallOrDoorAt(north) || isCliffAt(north);
    const bool s2 = wallOrDoorAt(south) || isCliffAt(south);
    setTextureAlphaMod(t.texture, alpha);
    if (kind == ObjectKind::ClosedDoor || kind == ObjectKind::OpenDoor) {
        auto solid = [&](const TilePos& q) { return builtWallAt(q) || isCliffAt(q); };
        // With something solid north or south and nothing west or east the door is seen from its
        // side and is drawn one tile up. In other cases it is seen from the front and gets the
        // 8-pixel top strip.
        if ((solid(north) || solid(south)) && !solid(west) && !solid(east)) {
            if (kind == ObjectKind::OpenDoor)
                piece(256, r, 30, 32, 6, -32);
            else
                piece(236, r, 20, 32, 6, -32);
        } else {
            piece(kind == ObjectKind::ClosedDoor ? 80 : 112, r, 32, 32, 0, 0);
            piece(0, r + 32, 32, 8, 0, -8);
        }
        setTextureAlphaMod(t.texture, 255);
        return;
    }
    const bool run = w || e;
    if (run) {
        // An end without a neighbour is pulled in by 10 pixels: with a wall only to the west the
        // body spans 0 to 22, with both it fills 0 to 32.
        const float h0 = w ? 0 : 10, h1 = e ? 32 : 22;
        piece(h0, r, h1 - h0, 32, h0, 0);
        piece(h0, r + 32, h1 - h0, 8, h0, -8);
        // The end of a run shows its side as the body's last pixels in shade.
        setTextureColourMod(t.texture, 150, 150, 150);
        if (!w) piece(h0, r, 3, 32, h0, 0);
        if (!e) piece(h1 - 3, r, 3, 32, h1 - 3, 0);
        setTextureColourMod(t.texture, 255, 255, 255);
    }
    const bool northOpen = openWallBlockAt(north);
    // A thin wall to the north is always joined. A cliff there is joined only if the tile has no
    // west-east body, which would otherwise end the wall by itself.
    if ((wallOrDoorAt(north) && !thickWallAt(north) && !northOpen) || (n2 && !run && !northOpen))
        piece(200, r, 12, 32, 10, -32);
    piece(212, r, 12, 8, 10, -8);
    // A wall with no neighbour to the west, east or south still needs a front, so the post's face
    // is drawn on its own tile.
    if (!run && !s2) piece(10, r, 12, 32, 10, 0);
    setTextureAlphaMod(t.texture, 255);
}

// Paints the top of a rim tile from plain rectangles, one tile above its ground position, with no
// texture involved. The order matters: surface, joints, side strips and then the dark edges over
// them.
void Client::drawWallBlock(const TilePos& p, u16 kind, u8 alpha) {
    const float Z = static_cast<float>(worldRenderScale);
    const float X = static_cast<float>(tileToScreenX(static_cast<float>(p.x)));
    const float Y = static_cast<float>(tileToScreenY(static_cast<float>(p.y))) - 32 * Z;
    const bool timber = wallHeight(p, kind) == 64;
    const Palette& pal = timber ? kTimber : kStone;
    // True if the neighbour is not a rim tile. An interior tile counts as open too, so a large
    // block gets an edge on its inner side as well.
    auto open = [&](int dx, int dy) {
        const TilePos q = near(p, dx, dy);
        return !(wallBlockAt(q) && !wallBlockInterior(q));
    };
    const bool openW = open(-1, 0), openE = open(1, 0), openN = open(0, -1), openS = open(0, 1);
    auto rect = [&](float x, float y, float w, float h) { return SDL_FRect{X + x * Z, Y + y * Z, w * Z, h * Z}; };
    setDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    setDrawColour(renderer, pal.base.r, pal.base.g, pal.base.b, alpha);
    const SDL_FRect top = rect(0, 0, 32, 32);
    SDL_RenderFillRect(renderer, &top);
    if (timber) {
        // Lines between the boards at 4, 9, 14, 19, 24 and 29.
        for (int y = 4; y < 32; y += 5) fill(renderer, pal.shades[6], rect(0, static_cast<float>(y), 32, 1), alpha);
    } else {
        for (int course = 0; course < 2; ++course) {
            const float y0 = 16.0f * static_cast<float>(course);
            fill(renderer, pal.shades[6], rect(0, y0 + 15, 32, 1), alpha);
            // On an even y the upper course has its joints at 0 and 16 and the lower at 8 and 24;
            // on an odd y they swap.
            const float shift = ((p.y & 1) != course) ? 8.0f : 0.0f;
            for (float x = shift; x < 32; x += 16) fill(renderer, pal.shades[6], rect(x, y0, 1, 16), alpha);
        }
    }
    // The side strips lie outside the tile, 10 pixels to its left or right.
    if (openW) fill(renderer, pal.shades[3], rect(-10, 0, 10, 32), alpha);
    if (openE) fill(renderer, pal.shades[3], rect(32, 0, 10, 32), alpha);
    if (openN) fill(renderer, kBlockEdge, rect(0, 0, 32, 2), alpha);
    if (openS) fill(renderer, kBlockEdge, rect(0, 30, 32, 2), alpha);
    if (openW) fill(renderer, kBlockEdge, rect(0, 0, 2, 32), alpha);
    if (openE) fill(renderer, kBlockEdge, rect(30, 0, 2, 32), alpha);
}

// Paints cliff under a wall: first the bare ground of class c, then the cliff piece for the mask
// on top. quarter is 0 to 3 with bit 0 for east and bit 1 for south, or -1 for the whole tile;
// column is -1 or 1 to follow the cliff on that side, else 0.
void Client::drawWallFootPiece(const TilePos& p, int c, int quarter, int column) {
    const float Z = static_cast<float>(worldRenderScale);
    const float X = static_cast<float>(tileToScreenX(static_cast<float>(p.x)));
    const float Y = static_cast<float>(tileToScreenY(static_cast<float>(p.y)));
    const int row = c == 1 ? mountainVariant(p.x, p.y)
                           : static_cast<int>(((static_cast<u32>(p.y) * 159u ^ static_cast<u32>(p.x) * 93u) >> 7) & 3);
    int mask = 0;
    for (int i = 0; i < 8; ++i) {
        const TilePos q = near(p, kNeighbourDx[i], kNeighbourDy[i]);
        // Walls and doors count as cliff here, so no cliff edge appears along the wall itself.
        if (inCliffClass(groundOf(tileAt(q)), c) || wallOrDoorAt(q)) mask |= 1 << i;
    }
    if (column != 0) {
        const int beside = cliffMask(near(p, column, 0), c);
        // Takes over the mask of the cliff beside the wall so that its outline goes on under it.
        // The near side is then forced closed: 224 is south-west, west and north-west, 14 is
        // north-east, east and south-east. If that tile is not of class c, the mask built above
        // stays.
        if (beside != -1) mask = beside | (column < 0 ? 224 : 14);
    }
    // A quarter cuts both pieces to the same 16 x 16 corner.
    const float qx = quarter < 0 ? 0 : static_cast<float>(16 * (quarter & 1));
    const float qy = quarter < 0 ? 0 : static_cast<float>(16 * (quarter >> 1));
    const float size = quarter < 0 ? kTile : 16;
    const SDL_FRect dst{X + qx * Z, Y + qy * Z, size * Z, size * Z};
    if (groundTexture) {
        const SDL_FRect src{(c == 0 ? 224.0f : 256.0f) + qx, static_cast<float>(row) * kTile + qy, size, size};
        SDL_RenderTexture(renderer, groundTexture.texture, &src, &dst);
    }
    if (cliffsTexture) {
        // The sheet has 16 masks to a row, a second set of 16 columns for odd x, and 16 rows per
        // class. Mask 37 at an odd x is column 16 + 5 = 21, row 16c + 2.
        const SDL_FRect src{static_cast<float>((p.x & 1) * 16 + mask % 16) * kTile + qx,
                            static_cast<float>(16 * c + mask / 16) * kTile + qy, size, size};
        SDL_RenderTexture(renderer, cliffsTexture.texture, &src, &dst);
    }
}

bool Client::drawWallFoot(const TilePos& p) {
    const float Z = static_cast<float>(worldRenderScale);
    const float X = static_cast<float>(tileToScreenX(static_cast<float>(p.x)));
    const float Y = static_cast<float>(tileToScreenY(static_cast<float>(p.y)));
    const u32 ux = static_cast<u32>(p.x), uy = static_cast<u32>(p.y);
    // A ground variant of 0 to 3 that depends on the position alone, so it does not flicker
    // between frames. At (1, 1) it is 0 ^ 1 = 1.
    const int v = static_cast<int>((((ux * 93u) >> 7) & 3) ^ (((uy * 159u) >> 7) & 3));
    auto groundQuarter = [&](u16 kind, int east, int south) {
        if (!groundTexture) return;
        // Each ground kind has one 32-pixel column, starting with kind 1: the east quarter of kind
        // 3 begins at (4 + 1) x 16 = 80.
        const SDL_FRect src{static_cast<float>((2 * (kind - 1) + east) * 16), static_cast<float>(v * 32 + south * 16),
                            16, 16};
        const SDL_FRect dst{X + static_cast<float>(east) * 16 * Z, Y + static_cast<float>(south) * 16 * Z, 16 * Z,
                            16 * Z};
        SDL_RenderTexture(renderer, groundTexture.texture, &src, &dst);
    };
    if (!thickWallAt(p) || (wallBlockAt(p) && !wallBlockInterior(p))) {
        const u16 own = groundOf(tileAt(p));
        for (int quarter = 0; quarter < 4; ++quarter) {
            const int east = quarter & 1, south = quarter >> 1;
            const int dx = east ? 1 : -1, dy = south ? 1 : -1;
            // A quarter takes the ground it touches: first the tile to its west or east, then
            // north or south, then the diagonal one. Thus the two sides of a wall can show
            // different grounds. Tiles with walls or doors are passed over, as their ground is
            // hidden too.
            const int candidates[3][2] = {{dx, 0}, {0, dy}, {dx, dy}};
            bool done = false;
            for (int i = 0; i < 3 && !done; ++i) {
                const TilePos q = near(p, candidates[i][0], candidates[i][1]);
                const u32 tq = tileAt(q);
                const u16 k = groundOf(tq);
                if (isWallOrDoor(objectOf(tq))) continue;
                if (isCliffGround(k) || objectOf(tq) == ObjectKind::RockWall) {
                    drawWallFootPiece(p, k == GroundKind::MountainRock ? 1 : 0, quarter, i == 0 ? dx : 0);
                    done = true;
                } else if (k == 0 || isRoofGround(k)) {
                    // No ground or a roof settles the quarter with nothing drawn, so the search
                    // does not go on to a tile further round the corner.
                    done = true;
                } else if (k <= GroundKind::GreyMoorland && k != GroundKind::MoltenRock) {
                    groundQuarter(k, east, south);
                    done = true;
                }
            }
            // The tile's own ground is used when none of the three neighbours decided the quarter.
            if (!done && own >= 1 && own <= 24) groundQuarter(own, east, south);
        }
        return true;
    }
    if (static_cast<mmo::i8>(p.z) < 0) {
        drawWallFootPiece(p, 0, -1, 0);
        return true;
    }
    const int r = wallHeight(p, objectOf(tileAt(p)));
    if (wallsTexture) {
        const SDL_FRect src{168, static_cast<float>(r), kTile, kTile};
        const SDL_FRect dst{X, Y, 32 * Z, 32 * Z};
        SDL_RenderTexture(renderer, wallsTexture.texture, &src, &dst);
    }
    const bool timber = r == 64;
    const u32 dark = timber ? 0xff0c1622 : 0xff241c1e, light = timber ? 0xff5c8eb8 : 0xffbab0b2,
              mid = timber ? 0xff1c3046 : 0xff54484a;
    auto edge = [&](int dx, int dy) {
        const TilePos q = near(p, dx, dy);
        return !builtWallAt(q) && !isCliffAt(q);
    };
    if (edge(0, -1)) {
        fill(renderer, dark, {X, Y, 32 * Z, Z});
        fill(renderer, light, {X, Y + Z, 32 * Z, Z});
    }
    if (edge(-1, 0)) {
        fill(renderer, dark, {X, Y, Z, 32 * Z});
        fill(renderer, light, {X + Z, Y, Z, 32 * Z});
    }
    if (edge(1, 0)) {
        fill(renderer, dark, {X + 32 * Z - Z, Y, Z, 32 * Z});
        fill(renderer, mid, {X + 32 * Z - 2 * Z, Y, Z, 32 * Z});
    }
    return true;
}

// Roof goes on where the ground is the same kind and holds no object but a chimney; anything else
// standing there breaks it.
bool Client::roofContinues(i32 x, i32 y, u8 z, u16 kind) const {
    auto it = groundMap.find(positionKey({x, y, z}));
    if (it != groundMap.end()) {
        const u32 tile = it->second.word();
        const u16 o = objectOf(tile);
        return groundOf(tile) == kind && (o == 0 || o == ObjectKind::Chimney);
    }
    // An unloaded column counts as roof; a known floor below it does not.
    for (int f = static_cast<mmo::i8>(z) - 1; f >= 0; --f)
        if (groundMap.find(positionKey({x, y, static_cast<u8>(f)})) != groundMap.end()) return false;
    return true;
}

// Searches square rings round the tile and returns the number of the first with a gap, plus a bit
// for each side it breaks on, from 1 for north clockwise to 128 for north-west. Distance 0 means
// the tile itself is no roof, 16 that all 15 rings are whole.
std::pair<int, u8> Client::roofEdgeDistance(i32 x, i32 y, u8 z, u16 kind) const {
    if (!roofContinues(x, y, z, kind)) return {0, 0};
    auto breaks = [&](i64 dx, i64 dy) {
        return !roofContinues(offsetCoord(x, static_cast<i32>(dx)), offsetCoord(y, static_cast<i32>(dy)), z, kind);
    };
    for (int d = 1; d <= 15; ++d) {
        u8 sides = 0;
        // The corners are left out here and tested once below, as they have bits of their own.
        // Ring 1 has i = 0 alone, ring 2 has -1 to 1.
        for (int i = -d + 1; i <= d - 1; ++i) {
            if (breaks(i, -d)) sides |= 1;
            if (breaks(d, i)) sides |= 4;
            if (breaks(i, d)) sides |= 16;
            if (breaks(-d, i)) sides |= 64;
        }
        if (breaks(d, -d)) sides |= 2;
        if (breaks(d, d)) sides |= 8;
        if (breaks(-d, d)) sides |= 32;
        if (breaks(-d, -d)) sides |= 128;
        if (sides != 0) return {d, sides};
    }
    return {16, 0};
}

// Condenses the surroundings into the key of the roofPieces table. Long rectangles of slate or
// shingle get a ridge code marked by bit 60; all other shapes get the edge code at the end. reach,
// if given, receives the box of tiles read, which forgetRoofPieces needs to be complete: a new
// read here must also be reported.
u64 Client::roofShapeCode(const TilePos& p, u16 kind, RoofReach* reach) const {
    RoofReach looked;
    auto reached = [&](i64 west, i64 east, i64 north, i64 south) {
        looked.west = std::max(looked.west, static_cast<mmo::i32>(west));
        looked.east = std::max(looked.east, static_cast<mmo::i32>(east));
        looked.north = std::max(looked.north, static_cast<mmo::i32>(north));
        looked.south = std::max(looked.south, static_cast<mmo::i32>(south));
    };
    auto done = [&](u64 code) {
        if (reach != nullptr) *reach = looked;
        return code;
    };
    auto continues = [&](i64 x, i64 y) {
        return roofContinues(static_cast<i32>(x), static_cast<i32>(y), p.z, kind);
    };
    const i64 x = p.x, y = p.y;
    if (kind == GroundKind::SlateRoof || kind == GroundKind::ShingledRoof) {
        // Runs stop at 32 tiles, which with the ring beyond them gives the 33 of RoofReach.
        auto run = [&](int dx, int dy) {
            int n = 0;
            while (n < 32 && continues(x + dx * (n + 1), y + dy * (n + 1))) ++n;
            return n;
        };
        const i64 g = x - run(-1, 0), j = x + run(1, 0), t = y - run(0, -1), k = y + run(0, 1);
        reached(x - g + 1, j - x + 1, y - t + 1, k - y + 1); // the runs, the rectangle and its ring
        // The whole area must be roof and the ring round it must break on all four sides. A run
        // cut off at 32 with more roof beyond fails the second test.
        bool rectangle = true;
        for (i64 yy = t; yy <= k && rectangle; ++yy)
            for (i64 xx = g; xx <= j && rectangle; ++xx) rectangle = continues(xx, yy);
        for (i64 xx = g; xx <= j && rectangle; ++xx) rectangle = !continues(xx, t - 1) && !continues(xx, k + 1);
        for (i64 yy = t; yy <= k && rectangle; ++yy) rectangle = !continues(g - 1, yy) && !continues(j + 1, yy);
        if (rectangle) {
            const i64 W = j - g + 1, H = k - t + 1;
            const bool tall = H > W;
            const i64 L = tall ? H : W, S = std::min(W, H);
            // A roof that is square, or longer by just one tile, has no clear ridge and falls
            // through to the edge code.
            if (L >= S + 2) {
                const i64 u = tall ? x : y;
                const i64 v = tall ? g : t, w = tall ? j : k;
                // Height above the eaves across the short side: 0 outside, 1 at both edges and
                // rising toward the middle. For a width of 5 it is 1, 2, 3, 2, 1.
                auto level = [&](i64 q) { return q < v || q > w ? 0 : std::min(w - q, q - v) + 1; };
                const i64 B = level(u);
                // Each step is stored as 0 for down, 1 for level and 2 for up. In the second row
                // of five, dPrev is 1 - 2 + 1 = 0 and dNext is 3 - 2 + 1 = 2.
                const i64 dPrev = level(u - 1) - B + 1, dNext = level(u + 1) - B + 1;
                const i64 endFar = (tall ? y == k : x == j) ? 8 : 0;
                const i64 endNear = (tall ? y == t : x == g) ? 4 : 0;
                const i64 eave = B == 1 ? 16 : 0;
                // dPrev fills the lowest two bits and dNext the next two; then 16 marks the near
                // end, 32 the far end and 64 the eave. The row above, away from both ends, gives 4
                // x 2 + 0 = 8 plus the marks at bits 60 and 59.
                return done((u64{1} << 60) + (tall ? u64{1} << 59 : 0) +
                            static_cast<u64>(4 * (dNext + endFar + endNear + eave) + dPrev));
            }
        }
    }
    // The edge distance reads the rings up to the first that breaks (at most 15).
    const auto [d, sides] = roofEdgeDistance(p.x, p.y, p.z, kind);
    // A result of 16 means that 15 rings were read, not 16.
    const int r = std::min(d, 15);
    reached(r, r, r, r);
    u64 code = sides;
    static constexpr int kAround[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int i = 0; i < 4; ++i) {
        const int dn = roofEdgeDistance(offsetCoord(p.x, kAround[i][0]), offsetCoord(p.y, kAround[i][1]), p.z, kind).first;
        const int rn = std::min(dn, 15);
        // The neighbour's rings are centred one tile off, so the box is shifted by the same step:
        // for the east neighbour it reaches rn - 1 to the west and rn + 1 to the east of p.
        reached(rn - kAround[i][0], rn + kAround[i][0], rn - kAround[i][1], rn + kAround[i][1]);
        const auto dj = static_cast<mmo::i32>(dn - d + 1);
        // Two bits per neighbour from bit 8 on, in the order north, east, south, west: 0 if it is
        // nearer to the edge, 1 if equal, 2 if further in. With d = 3 and 4 to the south this adds
        // 2 << 12.
        code |= static_cast<u64>(static_cast<i64>(dj)) << (8 + 2 * i);
    }
    if (d == 1) code |= 65536;
    return done(code);
}

// Answers from the cache if it can, and a shape without a table entry is cached as -1 too. Nothing
// here notices a changed tile, so forgetRoofPieces must be called for each change.
int Client::roofPiece(const TilePos& p) {
    const u64 key = positionKey(p);
    auto hit = roofPieceCache.find(key);
    if (hit != roofPieceCache.end()) return hit->second.piece;
    RoofReach reach;
    const auto it = roofPieces.find(roofShapeCode(p, groundOf(tileAt(p)), &reach));
    const int piece = it == roofPieces.end() ? -1 : it->second;
    roofPieceCache[key] = {piece, reach};
    return piece;
}

// A roof tile's shape code read the tiles of its box and, for columns its
// floor does not hold, the floors below: a change reshapes only the pieces
// whose box it meets, on its floor or above. Keys keep the low 28 bits of x
// and y, and are compared on those.
void Client::forgetRoofPieces(i32 x, i32 y, i32 columns, i32 rows, int lowest) {
    if (columns <= 0 || rows <= 0) return;
    constexpr u64 kLow28 = 0xFFFFFFF;
    auto within = [](u64 at, i32 from, i32 count, i64 before, i64 after) {
        // at lies in [from - after, from + count - 1 + before]
        return ((at - static_cast<u64>(static_cast<i64>(from) - after)) & kLow28) <
               static_cast<u64>(count + before + after);
    };
    std::erase_if(roofPieceCache, [&](const auto& entry) {
        const u64 key = entry.first;
        // The lowest byte of a key is the signed floor. Pieces below the lowest changed floor did
        // not read it and stay.
        if (static_cast<mmo::i8>(key & 0xFF) < lowest) return false;
        const RoofReach& r = entry.second.reach;
        auto clamped = [](mmo::i32 v) { return static_cast<i64>(std::clamp(v, 0, 33)); };
        // The box is turned round: a piece that looked 5 tiles west and 2 east is dropped by a
        // change at x = 100 if it lies between 98 and 105.
        return within(key >> 36, x, columns, clamped(r.west), clamped(r.east)) &&
               within((key >> 8) & kLow28, y, rows, clamped(r.north), clamped(r.south));
    });
}

// Spreads from p over joined roof tiles and is true if there are at most 20. Unloaded tiles may
// count as roof without end, so stopping at the 21st is also what bounds the search.
bool Client::groundRegion(const TilePos& p, u16 kind) const {
    std::unordered_set<u64> seen{positionKey(p)};
    std::deque<TilePos> open{p};
    static constexpr int kAround[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    while (!open.empty()) {
        const TilePos q = open.front();
        open.pop_front();
        for (const auto& d : kAround) {
            const TilePos r = near(q, d[0], d[1]);
            // The insert both tests and marks a tile, so none is queued twice.
            if (!roofContinues(r.x, r.y, r.z, kind) || !seen.insert(positionKey(r)).second) continue;
            if (seen.size() > 20) return false;
            open.push_back(r);
        }
    }
    return true;
}

void Client::drawRoofTile(const TilePos& p, int piece) {
    if (!roofsTexture || piece < 0 || roofRows <= 0) return;
    const u16 kind = groundOf(tileAt(p));
    if (!isRoofGround(kind)) return;
    const int k = roofGroup(kind);
    const float Z = static_cast<float>(worldRenderScale);
    const float X = static_cast<float>(tileToScreenX(static_cast<float>(p.x)));
    const float Y = static_cast<float>(tileToScreenY(static_cast<float>(p.y)));
    // The sheet is 32 pieces wide, with a second set for odd x, and each roof group has a block of
    // roofRows rows for even y and one for odd y. Piece 37 at odd x, even y and k = 1 is column 5
    // + 32 = 37, row 2 x roofRows + 1.
    SDL_FRect src{static_cast<float>(piece % 32 + 32 * (p.x & 1)) * kTile,
                  static_cast<float>(((p.y & 1) + 2 * k) * roofRows + piece / 32) * kTile, kTile, kTile};
    SDL_FRect dst{X, Y, 32 * Z, 32 * Z};
    bool westEdge = false, northEdge = false;
    // Over a wall, the roof's west or north border is cut to a narrow strip, unless the wall below
    // runs on past that border.
    if (wallOrDoorAt(near(p, 0, 0, -1))) {
        westEdge = !roofContinues(offsetCoord(p.x, -1), p.y, p.z, kind) && !wallOrDoorAt(near(p, -1, 0, -1));
        northEdge = !roofContinues(p.x, offsetCoord(p.y, -1), p.z, kind) && !wallOrDoorAt(near(p, 0, -1, -1));
    }
    if (!westEdge && !northEdge) {
        SDL_RenderTexture(renderer, roofsTexture.texture, &src, &dst);
        return;
    }
    if (wallsLeanTexture && groundRegion(p, kind)) {
        // A small roof over a wall shows only the lean sheet's edge strip.
        const float b = static_cast<float>(96 * k);
        SDL_FRect from, to;
        if (westEdge && northEdge) {
            from = {b + 64, 80, 8, 8};
            to = {X + 24 * Z, Y + 24 * Z, 8 * Z, 8 * Z};
        } else if (westEdge) {
            from = {b + 32, 80, 8, 32};
            to = {X + 24 * Z, Y, 8 * Z, 32 * Z};
        } else {
            from = {b, 80, 32, 8};
            to = {X, Y + 24 * Z, 32 * Z, 8 * Z};
        }
        SDL_RenderTexture(renderer, wallsLeanTexture.texture, &from, &to);
        return;
    }
    // Keeps the last 8 of 32 pixels in source and target alike, so the strip is not stretched.
    // With both edges set, only the 8 x 8 south-east corner remains.
    if (westEdge) {
        src.x += 24, src.w = 8;
        dst.x += 24 * Z, dst.w = 8 * Z;
    }
    if (northEdge) {
        src.y += 24, src.h = 8;
        dst.y += 24 * Z, dst.h = 8 * Z;
    }
    SDL_RenderTexture(renderer, roofsTexture.texture, &src, &dst);
}

// Stretches or squeezes a row of roof tiles so that its ends meet the walls below. rect must hold
// the tile's plain position on entry; only x and w change.
void Client::groundRun(const TilePos& p, u16 kind, SDL_FRect& rect) {
    int west = 0, east = 0;
    while (west < 32 && roofContinues(offsetCoord(p.x, -(west + 1)), p.y, p.z, kind)) ++west;
    while (east < 32 && roofContinues(offsetCoord(p.x, east + 1), p.y, p.z, kind)) ++east;
    auto inset = [&](int end, int beyond) {
        // A wall just past the end draws the roof out by 10 pixels, a wall under the last tile
        // pulls it in by 6, and with neither the end stays.
        if (wallOrDoorAt(near(p, beyond, 0, -1))) return -10;
        return wallOrDoorAt(near(p, end, 0, -1)) ? 6 : 0;
    };
    const int insetW = inset(-west, -west - 1), insetE = inset(east, east + 1);
    if (insetW == 0 && insetE == 0) return;
    const int n = west + east + 1, k = west;
    // The length left is shared evenly. For 4 tiles with 6 off at both ends u is (128 - 12) / 4 =
    // 29; at scale 1 the second tile, at x = 100, has base 100 - 32 + 6 = 74 and spans 103 to 132.
    const double u = static_cast<double>(32 * n - insetW - insetE) / n;
    const double s = rect.w / 32.0;
    const double base = rect.x - 32.0 * k * s + s * insetW;
    const float x0 = nearest(k * u * s + base);
    // The width is the difference of two rounded edges, so a tile ends on the pixel where the next
    // begins; rounding the width itself could leave gaps.
    rect.w = nearest((k + 1) * u * s + base) - x0;
    rect.x = x0;
}
