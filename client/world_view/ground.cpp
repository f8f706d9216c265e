// The ground of one tile: its sheet piece and variant, molten rock, the ground
// under walls and beside diagonal cliff pieces, the borders towards higher
// ground, ledges and cliff shadows.
#include <SDL3/SDL.h>

#include <cmath>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"
#include "client/world_view/terrain.hpp"
#include "client/world_view/tile_parts.hpp"
#include "client/world_view/tile_sets.hpp"

namespace {

// Ground that may lend its look to a cliff foot or the side of a diagonal.
bool lendsGround(u16 g, bool moltenToo) {
    if (g < 1 || g > 24) return false;
    if (isRoofGround(g) || isCliffGround(g) || g == GroundKind::MountainLedge) return false;
    return moltenToo || g != GroundKind::MoltenRock;
}

// Diagonal pieces beside which a neighbour still casts its shadow.
bool castsPast(int piece) { return piece == -1 || piece == 1 || piece == 7 || piece == 12 || piece == 13; }

// The polygon of ground each ground-showing diagonal piece leaves, in tile units.
struct Polygon {
    // Zero for a piece that leaves no polygon.
    int count;
    float pts[4][2];
};
// The points run round the shape, so a four-sided one splits into triangles 0-1-2 and 0-2-3.
// Pieces with a polygon must match diagonalShowsGround, which decides whether drawGround asks for
// one.
Polygon diagonalPolygon(int piece) {
    switch (piece) {
    case 0: return {3, {{0, 0}, {0, 1}, {1, 1}}};
    case 6: return {3, {{1, 0}, {1, 1}, {0, 1}}};
    case 8: return {4, {{0, 0}, {1, 0.5f}, {1, 1}, {0, 1}}};
    case 9: return {3, {{0, 0.5f}, {1, 1}, {0, 1}}};
    case 10: return {4, {{1, 0}, {0, 0.5f}, {0, 1}, {1, 1}}};
    case 11: return {3, {{1, 0.5f}, {0, 1}, {1, 1}}};
    default: return {0, {}};
    }
}

// A texture that failed to load draws nothing, so callers may pass one unchecked.
void drawCell(SDL_Renderer* renderer, const Texture& t, float sx, float sy, const SDL_FRect& dst) {
    if (!t) return;
    const SDL_FRect src{sx, sy, kTile, kTile};
    SDL_RenderTexture(renderer, t.texture, &src, &dst);
}

} // namespace

// Picks one of four variants from the position alone, so a tile looks the same each time it is
// drawn. The unsigned casts let negative coordinates wrap in a defined way. Tile (0, 1) gives
// variant 1.
int plainVariant(i32 x, i32 y) {
    const u32 h = (static_cast<u32>(y) * 19349663u) ^ (static_cast<u32>(x) * 73856093u);
    return static_cast<int>((h >> 7) & 3);
}

// A fixed 0 or 1 for one grid corner, mixed so that neighbouring corners look unrelated. It
// depends only on the corner, so each tile touching it gets the same answer.
int cornerCoin(u32 cx, u32 cy) {
    u32 w = (cx * 0x9E3779B1u) ^ (cy * 0x85EBCA77u);
    w = (w ^ (w >> 15)) * 0x2C1B3C6Du;
    return static_cast<int>(((w >> 3) ^ (w >> 15)) & 1);
}

// Bits 1, 2, 4 and 8 stand for the north-west, north-east, south-west and south-east corners,
// giving 0 to 15. Adjacent tiles share corners, so their edges agree: with both east corners set
// this is 10, and the eastern neighbour has bits 1 and 4 set.
int mountainVariant(i32 x, i32 y) {
    const u32 ux = static_cast<u32>(x), uy = static_cast<u32>(y);
    return 8 * cornerCoin(ux + 1, uy + 1) + 4 * cornerCoin(ux, uy + 1) + 2 * cornerCoin(ux + 1, uy) +
           cornerCoin(ux, uy);
}

bool isMountainGround(u16 kind) {
    using namespace ground_kinds;
    return kind == MountainRock || kind == MountainPeak || kind == MountainLedge;
}
// Differs from isMountainGround at both ends: solid earth is a cliff but not a mountain, and the
// ledge is a mountain but not a cliff.
bool isCliffGround(u16 kind) {
    using namespace ground_kinds;
    return kind == SolidEarth || kind == MountainRock || kind == MountainPeak;
}

// Mountain kinds get 0 to 15, the others 0 to 3. The factors differ from plainVariant's, so the
// two can disagree about the same tile; (1, 1) gives 1 here.
int groundVariant(u16 kind, i32 x, i32 y) {
    if (isMountainGround(kind)) return mountainVariant(x, y);
    const u32 h = (static_cast<u32>(y) * 159u) ^ (static_cast<u32>(x) * 93u);
    return static_cast<int>((h >> 7) & 3);
}

// Of two adjoining kinds the one with the higher number spreads its border onto the other; equal
// numbers meet without a border. Zero means that the kind neither gives nor receives one in
// drawGroundEdges.
int groundPriority(u16 kind) {
    switch (kind) {
    case 1: return 14;
    case 2: return 10;
    case 3: case 5: case 13: case 14: case 15: return 4;
    case 4: return 2;
    case 7: return 6;
    case 8: return 16;
    case 9: return 18;
    case 10: return 8;
    case 11: return 12;
    case 12: return 20;
    case 19: return 2;
    case 20: return 7;
    case 21: return 15;
    case 22: return 3;
    case 23: return 9;
    case 24: return 5;
    default: return 0;
    }
}

// n holds one bit per neighbour in order round the tile, sides even and corners odd. A side piece
// covers its corners, so a corner piece appears only if both adjoining sides are absent: n = 2
// gives 16, but n = 3 gives just 1.
int borderPieces(int n) {
    auto has = [&](int bit) { return (n >> bit & 1) != 0; };
    int pieces = 0;
    if (has(0)) pieces |= 1;
    if (has(2)) pieces |= 2;
    if (has(4)) pieces |= 4;
    if (has(6)) pieces |= 8;
    if (!has(0) && !has(2) && has(1)) pieces |= 16;
    if (!has(4) && !has(2) && has(3)) pieces |= 32;
    if (!has(4) && !has(6) && has(5)) pieces |= 64;
    if (!has(0) && !has(6) && has(7)) pieces |= 128;
    return pieces;
}

// The result also selects the rows of the cliff sheet in drawGround, so these numbers are tied to
// its layout.
int cliffClass(u16 ground) {
    using namespace ground_kinds;
    switch (ground) {
    case SolidEarth: return 0;
    case MountainRock: return 1;
    case MountainPeak: return 2;
    case MountainLedge: return 3;
    default: return -1;
    }
}

// Tells whether a neighbour continues a cliff of class c. Peaks continue rock, but rock doesn't
// continue a peak, so a peak keeps an edge where it rises from rock. A ledge is continued by any
// ground at all.
bool inCliffClass(u16 ground, int c) {
    if (c == 2) return ground == GroundKind::MountainPeak;
    if (c == 3) return ground != 0;
    return isCliffGround(ground);
}

// Used for shadows only. The ledge counts as flat here although it has a cliff class.
int cliffHeight(u16 ground) {
    if (ground == GroundKind::MountainPeak) return 2;
    return ground == GroundKind::SolidEarth || ground == GroundKind::MountainRock ? 1 : 0;
}

// Pieces that cover only part of the tile with its own ground; the rest shows a neighbour's. Keep
// this list in step with diagonalPolygon.
bool diagonalShowsGround(int piece) {
    return piece == 0 || piece == 6 || piece == 8 || piece == 9 || piece == 10 || piece == 11;
}

// Solid earth touching a wall or door on any of eight sides, corners included. It matters only
// with the leaning wall texture; without it such earth is treated as an ordinary cliff.
bool Client::isEarthByWall(const TilePos& p) const {
    if (!wallsLeanTexture) return false;
    const u32 t = tileAt(p);
    if (groundOf(t) != GroundKind::SolidEarth || isWallOrDoor(objectOf(t))) return false;
    for (int i = 0; i < 8; ++i)
        if (wallOrDoorAt(near(p, kNeighbourDx[i], kNeighbourDy[i]))) return true;
    return false;
}

// True for an upward slope or steps whose northern neighbour is a cliff. drawGround asks this
// about the floor below to decide whether the matching way down is drawn.
bool Client::slopeAgainstCliff(const TilePos& p) const {
    const u16 o = objectOf(tileAt(p));
    return (o == ObjectKind::RockySlopeUp || o == ObjectKind::RoughStepsUp) && isCliffGround(groundOf(tileAt(near(p, 0, -1))));
}

// Wider than isCliffGround: a rock wall object counts as cliff whatever ground it stands on.
bool Client::isCliffAt(const TilePos& p) const {
    const u32 t = tileAt(p);
    return isCliffGround(groundOf(t)) || objectOf(t) == ObjectKind::RockWall;
}

// The sheet has one column per kind, starting with kind 1, and one row per variant. Kind 0 has no
// column, so callers must rule it out first.
void Client::drawGroundCell(u16 kind, int variant, const SDL_FRect& dst) {
    drawCell(renderer, groundTexture, static_cast<float>(kind - 1) * kTile, static_cast<float>(variant) * kTile, dst);
}

// Settles the special cases first, each with its own return, then picks ground kind and variant,
// and finally layers the tile: ground, cliff piece or borders, shadows. g may be replaced by a
// neighbour's kind on the way, and the later steps work with the replacement.
void Client::drawGround(i32 x, i32 y, i32 floor, u64 now) {
    const TilePos p{x, y, static_cast<u8>(floor)};
    const u32 tile = tileAt(p);
    u16 g = groundOf(tile);
    const u16 o = objectOf(tile);
    if (g < 1 || g > 24) return;
    // The slope on the floor below already stands against a cliff, so its upper end is left
    // undrawn here.
    if ((o == ObjectKind::RockySlopeDown || o == ObjectKind::RoughStepsDown) && slopeAgainstCliff(near(p, 0, 0, -1)))
        return;

    const float Z = static_cast<float>(worldRenderScale);
    const SDL_FRect dst{static_cast<float>(tileToScreenX(static_cast<float>(x))),
                        static_cast<float>(tileToScreenY(static_cast<float>(y))), kTile * Z, kTile * Z};
    const bool lean = static_cast<bool>(wallsLeanTexture);
    const bool wall = isWallOrDoor(o);

    // Such earth gets its plain cell only, without cliff pieces, borders or shadows.
    if (isEarthByWall(p)) {
        drawGroundCell(g, groundVariant(g, x, y), dst);
        return;
    }
    // For a cliff only the ground at its foot is painted here, taken from the first neighbour that
    // can lend it: west, north, north-west, east, south. If none can, the tile stays unpainted.
    // Beyond this block a cliff kind remains only under a wall or door with the leaning wall
    // texture.
    if (isCliffGround(g) && !(lean && wall)) {
        static constexpr int kFoot[5][2] = {{-1, 0}, {0, -1}, {-1, -1}, {1, 0}, {0, 1}};
        for (const auto& d : kFoot) {
            const u16 k = groundOf(tileAt(near(p, d[0], d[1])));
            if (!lendsGround(k, true)) continue;
            drawGroundCell(k, groundVariant(k, x, y), dst);
            break;
        }
        return;
    }
    // drawWallFoot returns true when it has dealt with the tile; otherwise the ordinary ground
    // follows.
    if (!lean && wall && wallsTexture && !isRoofGround(g) && !isCliffGround(g) && drawWallFoot(p)) return;

    // -1 means not chosen yet; the general choice further down fills it in.
    int variant = -1;
    if (lean && wall && !wallBlockAt(p) && g != GroundKind::TiledRoof && g != GroundKind::SlateRoof &&
        g != GroundKind::ThatchedRoof) {
        if (g == GroundKind::ShingledRoof) {
            variant = groundVariant(1, x, y); // the second hash, as for a plain kind
        } else {
            const TilePos west = near(p, -1, 0), north = near(p, 0, -1);
            // Ground under a wall is borrowed from beside it. A wall to the north or south
            // suggests a north-south run, so west is tried first, otherwise north. If that is a
            // wall too, the other one is tried, then the north-west. At a corner with walls north
            // and west, the north-west tile lends its ground.
            TilePos pick = (wallOrDoorAt(near(p, 0, -1)) || wallOrDoorAt(near(p, 0, 1))) ? west : north;
            if (wallOrDoorAt(pick)) {
                pick = pick == west ? north : west;
                if (wallOrDoorAt(pick)) pick = near(p, -1, -1);
            }
            if (!wallOrDoorAt(pick)) {
                const u16 k = groundOf(tileAt(pick));
                // With no ground beside the wall, nothing is painted under it either.
                if (k == 0) return;
                // A roof isn't lent: the wall's own ground stays instead.
                if (!isRoofGround(k)) g = k;
                if (isCliffGround(g)) {
                    drawGroundCell(g, groundVariant(g, x, y), dst);
                    return;
                }
            }
        }
    }

    // Molten rock adds now / 520 to plainVariant's hash, so it moves on one variant every 520 ms
    // and repeats after four. A hash of 2 shows variant 3 at 600 ms.
    if (variant < 0) {
        if (isMountainGround(g))
            variant = mountainVariant(x, y);
        else if (g == GroundKind::MoltenRock)
            variant = static_cast<int>((static_cast<u64>((static_cast<u32>(y) * 19349663u ^
                                                          static_cast<u32>(x) * 73856093u) >> 7) + now / 520) & 3);
        else
            variant = plainVariant(x, y);
    }

    // A roof piece is used only if the tile is bare or has a chimney. A negative piece falls
    // through to the plain ground cell.
    if (isRoofGround(g) && roofsTexture && (o == 0 || o == ObjectKind::Chimney)) {
        const int piece = roofPiece(p);
        if (piece >= 0) {
            drawRoofTile(p, piece);
            return;
        }
    }
    // A floor lying over a wall of the floor below, at the floor's west or north edge. Only the
    // far 8 pixel strip is painted, so the wall's top stays visible; with both edges just an 8 x 8
    // corner remains.
    if (lean && !isRoofGround(g) && !wall && wallOrDoorAt(near(p, 0, 0, -1))) {
        const bool westEdge = !wallOrDoorAt(near(p, -1, 0, -1)) && groundOf(tileAt(near(p, -1, 0))) == 0;
        const bool northEdge = !wallOrDoorAt(near(p, 0, -1, -1)) && groundOf(tileAt(near(p, 0, -1))) == 0;
        if (westEdge || northEdge) {
            SDL_FRect src{static_cast<float>(g - 1) * kTile, static_cast<float>(variant) * kTile, kTile, kTile};
            SDL_FRect to = dst;
            if (westEdge) {
                src.x += 24, src.w = 8;
                to.x += 24 * Z, to.w = 8 * Z;
            }
            if (northEdge) {
                src.y += 24, src.h = 8;
                to.y += 24 * Z, to.h = 8 * Z;
            }
            if (groundTexture) SDL_RenderTexture(renderer, groundTexture.texture, &src, &to);
            return;
        }
    }

    // A downward slope gets no class, and so no mask or diagonal; its cliff picture is chosen
    // separately below.
    const int c = o == ObjectKind::RockySlopeDown ? -1 : cliffClass(g);
    int mask = -1, d = -1;
    if (c >= 0) {
        mask = cliffMask(p, c);
        d = diagonalCliffPiece(p, c, mask);
    }

    if (g == GroundKind::MoltenRock && lavaTexture) {
        // Diagonal pieces show two grounds. A neighbour's goes down first across the whole tile,
        // and the tile's own is laid over it, cut to the polygon where there is one. The search
        // order depends on which way the piece faces.
        drawMoltenRock(p, dst, now);
    } else if ((diagonalShowsGround(d) || d == 2 || d == 4) && c != 3) {
        static constexpr int kSouthFirst[3][2] = {{0, 1}, {-1, 0}, {1, 0}};
        static constexpr int kNorthFirst[3][2] = {{0, -1}, {1, 0}, {-1, 0}};
        const auto& order = (d == 2 || d == 4) ? kSouthFirst : kNorthFirst;
        bool drawn = false, molten = false;
        for (const auto& n : order) {
            const u16 k = groundOf(tileAt(near(p, n[0], n[1])));
            // Molten rock can't be lent as a still cell, so it is only remembered, and used when
            // no other neighbour lends its ground.
            if (k == GroundKind::MoltenRock) molten = true;
            if (!lendsGround(k, false)) continue;
            drawGroundCell(k, groundVariant(k, x, y), dst);
            drawn = true;
            break;
        }
        if (!drawn && molten && lavaTexture) drawMoltenRock(p, dst, now);
        if (diagonalShowsGround(d) && groundTexture) {
            const Polygon poly = diagonalPolygon(d);
            const float tw = static_cast<float>(groundTexture.width), th = static_cast<float>(groundTexture.height);
            SDL_Vertex v[4];
            for (int i = 0; i < poly.count; ++i) {
                v[i].position = {dst.x + poly.pts[i][0] * dst.w, dst.y + poly.pts[i][1] * dst.h};
                // Full white leaves the texture's colours unchanged.
                v[i].color = {1, 1, 1, 1};
                // SDL_RenderGeometry wants texture coordinates from 0 to 1, so the cell's pixel
                // position is divided by the sheet's size.
                v[i].tex_coord = {(static_cast<float>(g - 1) + poly.pts[i][0]) * kTile / tw,
                                  (static_cast<float>(variant) + poly.pts[i][1]) * kTile / th};
            }
            static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(renderer, groundTexture.texture, v, poly.count, kIndices, poly.count == 4 ? 6 : 3);
        } else {
            drawGroundCell(g, variant, dst);
        }
    } else {
        drawGroundCell(g, variant, dst);
    }

    // Cliff pictures exist in two sets, 16 columns apart. Switching by odd and even x keeps long
    // cliffs from repeating at every tile.
    const float odd = static_cast<float>(x & 1);
    if (o == ObjectKind::RockySlopeDown && (isCliffGround(g) || g == GroundKind::MountainLedge)) {
        drawCell(renderer, groundTexture, 256, static_cast<float>(variant) * kTile, dst);
        drawCell(renderer, cliffsTexture, odd * 512 + 224, 1792, dst);
    } else if (d >= 0) {
        drawCell(renderer, cliffsTexture, (static_cast<float>(d) + 16 * odd) * kTile,
                 static_cast<float>(65 + c) * kTile, dst);
    } else if (c >= 0 && c <= 2) {
        // The low four bits of the mask choose the column, the rest the row, with 16 rows per
        // class. Mask 37 of class 1 at an odd x is column 5 + 16 = 21, row 2 + 16 = 18.
        const auto cell = [&](int m) {
            return SDL_FPoint{static_cast<float>(m % 16 + 16 * (x & 1)) * kTile,
                              static_cast<float>(m / 16 + 16 * c) * kTile};
        };
        const SDL_FPoint at = cell(mask);
        drawCell(renderer, cliffsTexture, at.x, at.y, dst);
        const TilePos south = near(p, 0, 1);
        if ((mask & 16) != 0 && doorInWallAt(south) && !inCliffClass(groundOf(tileAt(south)), c) && cliffsTexture) {
            // A door below the cliff edge keeps the edge closed beside the door.
            const SDL_FPoint open = cell(mask & ~16);
            // Copies 10 pixels of the picture without bit 16 over the one just drawn. Called with
            // 0 and 22 it touches the two sides and leaves the middle 12 pixels, in front of the
            // door, as they are.
            auto strip = [&](float from) {
                const SDL_FRect src{open.x + from, open.y, 10, kTile};
                const SDL_FRect to{dst.x + from * Z, dst.y, 10 * Z, dst.h};
                SDL_RenderTexture(renderer, cliffsTexture.texture, &src, &to);
            };
            // A side is closed only if the tile diagonally below is neither wall nor cliff, since
            // either would continue the front there.
            const TilePos sw = near(p, -1, 1), se = near(p, 1, 1);
            if (!wallOrDoorAt(sw) && !isCliffAt(sw)) strip(0);
            if (!wallOrDoorAt(se) && !isCliffAt(se)) strip(22);
        }
    } else {
        // Borders are drawn only where no cliff picture covers the tile. A ledge gets its own
        // picture after them, so it lies on top.
        drawGroundEdges(p, g, dst);
        if (c == 3 && mask >= 0)
            drawCell(renderer, cliffsTexture, static_cast<float>(mask % 16 + 16 * (x & 1)) * kTile,
                     static_cast<float>(mask / 16 + 48) * kTile, dst);
    }
    // Comes last so that the shadow darkens all the layers below it.
    drawCliffShadows(p, g, dst);
}

// For each row of borderTable, collects which neighbours have that kind and draws the matching
// pieces. Rows are drawn in table order, so a later one covers an earlier one where they meet.
void Client::drawGroundEdges(const TilePos& p, u16 g, const SDL_FRect& dst) {
    const int p0 = groundPriority(g);
    if (p0 == 0 || !bordersTexture) return;
    // z is stored unsigned but read as signed: 255 is floor -1, below ground.
    const int floor = static_cast<mmo::i8>(p.z);
    auto blocks = [&](u16 object) {
        using namespace object_kinds;
        return object == StoneWall || object == RockWall || object == ClosedDoor || object == OpenDoor ||
               object == TimberWall;
    };
    u32 around[8];
    for (int i = 0; i < 8; ++i) around[i] = tileAt(near(p, kNeighbourDx[i], kNeighbourDy[i]));
    auto drawPieces = [&](int counting, int row) {
        const int pieces = borderPieces(counting);
        for (int col = 0; col < 8; ++col)
            if ((pieces >> col & 1) != 0)
                drawCell(renderer, bordersTexture, static_cast<float>(col) * kTile, static_cast<float>(row) * kTile,
                         dst);
    };
    for (const BorderRow& row : borderTable) {
        // Only the lower of two adjoining grounds draws the border, so it isn't drawn twice.
        if (groundPriority(row.kind) <= p0) continue;
        int counting = 0;
        for (int i = 0; i < 8; ++i) {
            const u16 k = groundOf(around[i]);
            bool counts = k == row.kind;
            // Below ground, kinds with a priority of 1 to 3 also get the cave floor's border from
            // stone floor and solid earth. Solid earth is left out where its diagonal piece opens
            // the corner or side.
            if (!counts && row.kind == GroundKind::CaveFloor && floor < 0 && p0 <= 3) {
                if (k == GroundKind::StoneFloor) counts = true;
                if (k == GroundKind::SolidEarth) {
                    const TilePos q = near(p, kNeighbourDx[i], kNeighbourDy[i]);
                    const int piece = diagonalCliffPiece(q, 0, cliffMask(q, 0));
                    counts = !(piece == 0 || piece == 2 || piece == 4 || diagonalShowsGround(piece));
                }
            }
            // A wall or door on the neighbour hides its ground, so no border comes from there.
            if (blocks(objectOf(around[i]))) counts = false;
            // A corner between two blocked sides is closed off too. The remainder makes corner 7
            // look at side 0.
            if ((i & 1) != 0 && blocks(objectOf(around[i - 1])) && blocks(objectOf(around[(i + 1) % 8])))
                counts = false;
            if (counts) counting |= 1 << i;
        }
        drawPieces(counting, row.row);
    }
}

// Draws a drifting window of the lava texture. The offset grows by 32 per tile, so adjacent tiles
// join without a seam, while time moves it one pixel per 110 ms across and per 170 ms down.
void Client::drawMoltenRock(const TilePos& p, const SDL_FRect& dst, u64 ticks) {
    const i64 W = lavaTexture.width, H = lavaTexture.height;
    if (W <= 0 || H <= 0) return;
    // The remainder of a negative coordinate is negative in C++, hence the added width. With W =
    // 256 and x = -1 at time 0, -32 becomes 224.
    const i64 ox = (W + (32 * static_cast<i64>(p.x) + static_cast<i64>(ticks / 110)) % W) % W;
    const i64 oy = (H + (32 * static_cast<i64>(p.y) + static_cast<i64>(ticks / 170)) % H) % H;
    const float Z = dst.w / kTile;
    // The 32 x 32 window wraps at the texture's right and bottom edges.
    for (i64 sy = oy, ty = 0; ty < 32;) {
        const i64 h = std::min<i64>(32 - ty, H - sy);
        for (i64 sx = ox, tx = 0; tx < 32;) {
            // Takes what is left of the window or of the texture, whichever is shorter. With W =
            // 256 and sx = 240, 16 pixels come from the right edge and the next 16 from the left.
            const i64 w = std::min<i64>(32 - tx, W - sx);
            const SDL_FRect src{static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(w),
                                static_cast<float>(h)};
            const SDL_FRect to{dst.x + static_cast<float>(tx) * Z, dst.y + static_cast<float>(ty) * Z,
                               static_cast<float>(w) * Z, static_cast<float>(h) * Z};
            SDL_RenderTexture(renderer, lavaTexture.texture, &src, &to);
            tx += w;
            sx = 0;
        }
        ty += h;
        sy = 0;
    }
    if (!bordersTexture) return;
    int counting = 0;
    for (int i = 0; i < 8; ++i) {
        const TilePos q = near(p, kNeighbourDx[i], kNeighbourDy[i]);
        const u16 k = groundOf(tileAt(q));
        // Every ground but these draws an edge onto the lava, whatever its priority; 0 is a tile
        // without ground.
        bool counts = k != 0 && k != 4 && k != 19;
        if (counts && isCliffGround(k)) {
            const int c = cliffClass(k);
            const int piece = diagonalCliffPiece(q, c, cliffMask(q, c));
            // A cliff counts only with a piece that closes the side towards the lava; those for
            // which diagonalShowsGround holds are all left out.
            counts = piece == -1 || piece == 1 || piece == 3 || piece == 5 || piece == 7 || piece == 12 || piece == 13;
        }
        if (counts) counting |= 1 << i;
    }
    const int pieces = borderPieces(counting);
    for (int col = 0; col < 8; ++col)
        if ((pieces >> col & 1) != 0)
            drawCell(renderer, bordersTexture, static_cast<float>(col) * kTile, kMoltenEdgeRow * kTile, dst);
}

// Shadows fall from the north-west: only the neighbours north, west and north-west can cast one.
// Their bits 1, 2 and 4 form the column of the shadow picture, so west and north-west together use
// column 6.
void Client::drawCliffShadows(const TilePos& p, u16 g, const SDL_FRect& dst) {
    const int h0 = cliffHeight(g);
    auto casts = [&](const TilePos& q) {
        const u16 k = groundOf(tileAt(q));
        // Only higher ground casts: a peak darkens rock beside it, while rock and solid earth have
        // equal height and cast nothing on each other.
        if (cliffHeight(k) <= h0) return false;
        const int c = cliffClass(k);
        return castsPast(diagonalCliffPiece(q, c, cliffMask(q, c)));
    };
    int mask = 4 * casts(near(p, -1, -1)) + 2 * casts(near(p, -1, 0)) + casts(near(p, 0, -1));
    // At ground level and above, mountains one floor up also cast onto open ground. They set the
    // same west and north-west bits, so a tile shaded from both floors still gets one picture.
    if (static_cast<mmo::i8>(p.z) >= 0 && !isCliffGround(g) && g != GroundKind::MountainLedge) {
        auto mountainAbove = [&](const TilePos& q) {
            const u16 k = groundOf(tileAt(q));
            if (!isMountainGround(k)) return false;
            const int c = cliffClass(k);
            return castsPast(diagonalCliffPiece(q, c, cliffMask(q, c)));
        };
        if (mountainAbove(near(p, -1, 1, 1))) mask |= 2;
        if (mountainAbove(near(p, -1, 0, 1))) mask |= 4;
    }
    if (mask != 0) drawCell(renderer, cliffsTexture, static_cast<float>(mask) * kTile, 2048, dst);
}
