/*
 * Puts a scene straight into the client's public state, so a test needs no messages to set one up.
 * paintMap fills groundMap and addCreature fills creatures, so tiles and creatures can be added in
 * either order. Neither clears what was there before, so calls add up.
 */
#include "world_support.hpp"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "client/session/items.hpp"

AsciiMap paintMap(Client& client, std::initializer_list<const char*> rows, i32 x0, i32 y0, u8 z) {
    AsciiMap map;
    i32 y = y0;
    for (const char* row : rows) {
        for (i32 c = 0; row[c] != '\0'; ++c) {
            const TilePos p{x0 + c, y, z};
            Tile tile{1, 0};
            switch (row[c]) {
            case '~': tile.ground = 4; break;
            case '#': tile.ground = 9; break;
            case 'T': tile.object = 1; break;
            case 'h': tile.object = 19; break;
            case 's': tile.object = 3; break;
            case '@': map.start = p; break;
            case 'G': map.goal = p; break;
            // Continues the column loop, skipping the store below: the tile stays as it was.
            case ' ': continue;
            default: break;
            }
            client.groundMap[positionKey(p)] = tile;
        }
        ++y;
    }
    return map;
}

CreatureView& addCreature(Client& client, u32 id, TilePos at, bool own, u8 player, u8 npc) {
    // An id already in use gets its entry back, and fields not set here keep their values.
    CreatureView& c = client.creatures[id];
    c.id = id;
    c.position = at;
    c.previousPosition = at;
    c.drawnStartX = static_cast<float>(at.x);
    c.drawnStartY = static_cast<float>(at.y);
    // The own creature is a player whatever the argument says.
    c.player = own ? 1 : player;
    c.npc = npc;
    if (own) client.ownId = id;
    return c;
}

u16 furnitureItem(u16 object) {
    for (u16 id = 1; id <= kItemCount; ++id)
        if (const ItemInfo* info = itemInfo(id); info != nullptr && info->object == object) return id;
    // Item ids start at 1, so 0 can mean none.
    return 0;
}

// The platform layer keeps allocations of its drivers until the process ends.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
