#pragma once
// The records of the client's picture of the world: positions, tiles, things
// and creatures. The server messages write them; everything else reads them.
#include <cstdlib>
#include <string>

#include "client/session/game_types.hpp" // ItemSlot and the short integer names

// A tile position; z is the floor (9 bytes on the wire: i32 x, i32 y, u8 z).
struct TilePos {
    i32 x = 0;
    i32 y = 0;
    u8 z = 0;
    bool operator==(const TilePos&) const = default;
};

// The key of every position-keyed map. x is shifted as a 64-bit value so
// negative positions stay distinct; y keeps its low 28 bits.
inline u64 positionKey(const TilePos& p) {
    return (static_cast<u64>(static_cast<i64>(p.x)) << 36) |
           (static_cast<u64>(static_cast<u32>(p.y) & 0xFFFFFFFu) << 8) | p.z;
}

// Positions come from the server and may lie anywhere in the i32 range:
// offsets wrap instead of overflowing, and differences are taken in 64 bits.
inline i32 offsetCoord(i32 v, i32 d) { return static_cast<i32>(static_cast<u32>(v) + static_cast<u32>(d)); }
// A loop over the tiles round a position may step past the i32 range: its
// 64-bit counter wraps back into it, as offsets do.
inline i32 wrapCoord(i64 v) { return static_cast<i32>(static_cast<u32>(static_cast<u64>(v))); }
// The tile a fractional position lies in, in 64 bits and kept in the i32
// range, so that a wild position never makes the conversion undefined.
inline i64 tileFloor(double v) {
    if (!(v > -2147483648.0)) return -2147483648LL; // also catches NaN
    if (v >= 2147483647.0) return 2147483647LL;
    const i64 t = static_cast<i64>(v);
    return static_cast<double>(t) > v ? t - 1 : t;
}
inline i64 coordDistance(i32 a, i32 b) {
    const i64 d = static_cast<i64>(a) - b;
    return d < 0 ? -d : d;
}

// Saturates at the largest int for positions further apart than that.
inline int chebyshevDistance(const TilePos& a, const TilePos& b) {
    const i64 dx = coordDistance(a.x, b.x);
    const i64 dy = coordDistance(a.y, b.y);
    const i64 d = dx > dy ? dx : dy;
    return d > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(d);
}

// Ground and object kind of one position; 0 means none or unknown.
struct Tile {
    u16 ground = 0;
    u16 object = 0;
    u32 word() const { return ground | static_cast<u32>(object) << 16; }
};

// Facing: 0 north, 1 east, 2 south, 3 west. A step may also go diagonally.
enum class Direction : u8 {
    North = 0,
    East = 1,
    South = 2,
    West = 3,
    NorthEast = 4,
    SouthEast = 5,
    SouthWest = 6,
    NorthWest = 7,
};

// Where a thing is in a request: place 0 the map (then pos), 1 equipment,
// 2 backpack and the others by slot.
struct ThingPlace {
    u8 place = 0;
    TilePos pos;
    u8 slot = 0;
};

// One creature as the client knows it.
struct CreatureView {
    u32 id = 0;
    u8 player = 0;
    u8 npc = 0;
    u16 look = 0;
    u8 colours[4] = {0, 0, 0, 0};
    u8 light = 0;
    u8 weapon = 0;
    u8 mount = 0;
    u8 addons = 0;
    u16 heldItem = 0;
    u8 gm = 0;
    u8 ghost = 0;
    u8 title = 0;
    std::string name;
    std::string guildName;
    TilePos position;
    TilePos previousPosition;
    u8 facing = static_cast<u8>(Direction::South);
    i32 health = 1;
    i32 maxHealth = 1;
    u64 stepStart = 0;
    u32 stepDuration = 0;
    float drawnStartX = 0;
    float drawnStartY = 0;
    u64 attackPoseEnd = 0;
    u8 consecutiveSteps = 0;
};

// A map area the server sent while the minimap waited to load.
struct ReceivedArea {
    i32 x = 0;
    i32 y = 0;
    i32 columns = 0;
    i32 rows = 0;
    i32 floor = 0;
};

// A name and outfit shown on a map figure.
struct FigureLabel {
    std::string name;
    std::string second;
    u16 outfit = 0;
    u8 colours[4] = {0, 0, 0, 0};
};
