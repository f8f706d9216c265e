#pragma once
// The tile helpers the world drawers share: the two halves of a tile word,
// a neighbouring position and the art size of one tile.
#include "client/session/world.hpp"

// One tile's edge in art pixels, before any scaling.
inline constexpr int kTile = 32;

// The halves of Client::tileAt's word (Tile::word): ground below, object above.
inline u16 groundOf(u32 tile) { return static_cast<u16>(tile & 0xFFFF); }
inline u16 objectOf(u32 tile) { return static_cast<u16>(tile >> 16); }

// The position dx, dy and dz floors away; x and y wrap as every offset does.
inline TilePos near(const TilePos& p, int dx, int dy, int dz = 0) {
    return {offsetCoord(p.x, dx), offsetCoord(p.y, dy), static_cast<u8>(p.z + dz)};
}
