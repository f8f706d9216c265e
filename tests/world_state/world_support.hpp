#pragma once
// Helpers of the world state tests: message bodies built with the frame
// writer, and small ASCII maps.
#include <SDL3/SDL.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "shared/wire.hpp"
#include "tests/support/headless_client.hpp"

// The fields of a message, without its kind byte, as a reader sees them.
struct Body {
    explicit Body(const mmo::Writer& w) : bytes(w.body() + 1, w.body() + w.bodySize()) {}
    Body(const mmo::Writer& w, size_t keep) : Body(w) { bytes.resize(keep); }
    std::vector<mmo::u8> bytes;
    mmo::Reader reader() const { return mmo::Reader(bytes); }
};

// Tiles of an ASCII map, row by row from (x0, y0) on floor z:
//   '.' grass   '~' water   '#' mountain rock   'T' a tree on grass
//   'h' a chair on grass    's' a stair down on grass   ' ' unknown
//   '@' and 'G' grass, and their positions are returned in start and goal.
struct AsciiMap {
    TilePos start;
    TilePos goal;
};
AsciiMap paintMap(Client& client, std::initializer_list<const char*> rows, i32 x0 = 0, i32 y0 = 0, u8 z = 7);

// Adds a creature; the own one when own is set.
CreatureView& addCreature(Client& client, u32 id, TilePos at, bool own = false, u8 player = 0, u8 npc = 0);

// The first item id lying on a tile as furniture (standing object kind).
u16 furnitureItem(u16 object);
