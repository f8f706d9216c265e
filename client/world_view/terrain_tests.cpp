// The neighbour tests the ground drawer shares with the cliff, wall and roof
// drawers: cliff masks and diagonal pieces, and where built walls stand.
#include "client/core/client.hpp"
#include "client/session/tile_kinds.hpp"
#include "client/world_view/terrain.hpp"
#include "client/world_view/tile_parts.hpp"
#include "client/world_view/tile_sets.hpp"

namespace {

struct Offset {
    int dx, dy;
};
// a and b are neighbour masks as cliffMask returns them. d1 and d2 are the two directions along
// the diagonal, c1 and c2 the places where a tile of mask a may lie beside one of mask b.
struct DiagonalRow {
    int a, b;
    Offset d1, d2, c1, c2;
};
// Masks use the bit order of kNeighbourDx: 248 is bits 3 to 7, so north, north-east and east are
// open; 253 leaves open north-east alone.
constexpr DiagonalRow kDiagonals[4] = {
    {248, 253, {-1, -1}, {1, 1}, {0, -1}, {1, 0}},
    {227, 247, {1, -1}, {-1, 1}, {0, 1}, {1, 0}},
    {143, 223, {-1, -1}, {1, 1}, {0, 1}, {-1, 0}},
    {62, 127, {1, -1}, {-1, 1}, {0, -1}, {-1, 0}},
};
// A slope that takes two tiles side by side: a tile of mask a with one of mask b at dx from it. e1
// and e2 lead from the a tile to where the slope goes on.
struct SlantRow {
    int piece, a, b, dx;
    Offset e1, e2;
};
constexpr SlantRow kSlants[2] = {
    {8, 120, 252, -1, {1, 1}, {-2, -1}},
    {10, 60, 126, 1, {-1, 1}, {2, -1}},
};

TilePos shifted(const TilePos& p, Offset o) { return near(p, o.dx, o.dy); }

} // namespace

bool Client::wallOrDoorAt(const TilePos& p) const { return isWallOrDoor(objectOf(tileAt(p))); }

bool Client::builtWallAt(const TilePos& p) const {
    const u16 o = objectOf(tileAt(p));
    return o == ObjectKind::StoneWall || o == ObjectKind::TimberWall;
}

// True if p is a corner of at least one 2 x 2 square of built walls; the loops try the four
// squares that contain it.
bool Client::wallBlockAt(const TilePos& p) const {
    if (!builtWallAt(p)) return false;
    for (int e : {-1, 1})
        for (int f : {-1, 1})
            if (builtWallAt(near(p, e, 0)) && builtWallAt(near(p, 0, f)) && builtWallAt(near(p, e, f))) return true;
    return false;
}

// Inside a block larger than 2 x 2 every one of the eight neighbours is a
// built wall; at its rim at least one is not.
bool Client::wallBlockInterior(const TilePos& p) const {
    // The floor is a signed number kept in a byte, so 255 is floor -1. Below floor 0 no tile
    // counts as interior.
    if (static_cast<mmo::i8>(p.z) < 0 || !wallBlockAt(p)) return false;
    for (int i = 0; i < 8; ++i)
        if (!builtWallAt(near(p, kNeighbourDx[i], kNeighbourDy[i]))) return false;
    return true;
}

// p must be in the upper row of a 2 x 2 square, so the bottom row of a block is not thick by
// itself.
bool Client::thickWallAt(const TilePos& p) const {
    if (!builtWallAt(p) || !builtWallAt(near(p, 0, 1))) return false;
    const bool west = builtWallAt(near(p, -1, 0)) && builtWallAt(near(p, -1, 1));
    const bool east = builtWallAt(near(p, 1, 0)) && builtWallAt(near(p, 1, 1));
    return (west || east) && !wallBlockInterior(p);
}

// True for walls as well as doors: what counts is a wall or door directly west or east.
bool Client::doorInWallAt(const TilePos& p) const {
    return wallOrDoorAt(p) && !thickWallAt(p) && (wallOrDoorAt(near(p, -1, 0)) || wallOrDoorAt(near(p, 1, 0)));
}

// Gives -1 if p is not of class c, else a mask with a bit for each neighbour that carries the
// cliff on. A fully enclosed tile gives 255.
int Client::cliffMask(const TilePos& p, int c) const {
    const u16 own = groundOf(tileAt(p));
    const bool ofClass = c == 2 ? own == 12 : c == 3 ? isMountainGround(own) : isCliffGround(own);
    if (!ofClass) return -1;
    int mask = 0;
    for (int i = 0; i < 8; ++i) {
        const TilePos t = near(p, kNeighbourDx[i], kNeighbourDy[i]);
        const u32 tile = tileAt(t);
        bool wall = false;
        // For classes 0 and 1 a wall can hide the cliff's edge, so it may count as more cliff: to
        // the west or east without condition, to the north or south if it is part of a run or
        // thick, and on a diagonal also if the tile beside p is wall or cliff.
        if ((c == 0 || c == 1) && isWallOrDoor(objectOf(tile))) {
            if (kNeighbourDy[i] == 0)
                wall = true;
            else if (kNeighbourDx[i] == 0)
                wall = doorInWallAt(t) || thickWallAt(t);
            else {
                const TilePos side = near(p, kNeighbourDx[i], 0);
                wall = wallOrDoorAt(side) || inCliffClass(groundOf(tileAt(side)), c) || doorInWallAt(t) ||
                       thickWallAt(t);
            }
        }
        const bool continues = inCliffClass(groundOf(tile), c) && !isEarthByWall(t);
        if (continues || wall) mask |= 1 << i;
    }
    return mask;
}

// m must be p's own mask for class c. Results 0 to 7 come from kDiagonals, 8 to 11 from kSlants
// and 12 or 13 for the tile under a slant; -1 means the ordinary piece.
int Client::diagonalCliffPiece(const TilePos& p, int c, int m) const {
    if (c == 2 || c < 0 || m == -1) return -1;
    auto M = [&](const TilePos& q) { return cliffMask(q, c); };
    for (int i = 0; i < 4; ++i) {
        const DiagonalRow& r = kDiagonals[i];
        // The mask alone could be a single corner, so a second tile of the same mask is needed
        // along the diagonal.
        if (m == r.a && (M(shifted(p, r.d1)) == r.a || M(shifted(p, r.d2)) == r.a)) return 2 * i;
        if (m == r.b) {
            auto test = [&](Offset o) {
                const TilePos q = shifted(p, o);
                return M(q) == r.a && (M(shifted(q, r.d1)) == r.a || M(shifted(q, r.d2)) == r.a);
            };
            if (test(r.c1)) return 2 * i + 1;
            if ((i == 0 || i == 3) && test(r.c2)) return 2 * i + 1;
        }
    }
    // Tried after the diagonals, so a tile that fits both gets the diagonal piece.
    for (const SlantRow& r : kSlants) {
        if (m == r.a && M(near(p, r.dx, 0)) == r.b && (M(shifted(p, r.e1)) == r.b || M(shifted(p, r.e2)) == r.a))
            return r.piece + 1;
        if (m == r.b) {
            // Goes to the partner tile and repeats its test from there, so both halves of a slant
            // reach the same answer.
            const TilePos q = near(p, -r.dx, 0);
            if (M(q) == r.a && (M(shifted(q, r.e1)) == r.b || M(shifted(q, r.e2)) == r.a)) return r.piece;
        }
        if ((r.piece == 8 && m == 253) || (r.piece == 10 && m == 127)) {
            const TilePos q = near(p, 0, -1);
            if (M(q) == r.a && M(near(q, r.dx, 0)) == r.b && (M(shifted(q, r.e1)) == r.b || M(shifted(q, r.e2)) == r.a))
                return r.piece == 8 ? 12 : 13;
        }
    }
    return -1;
}
