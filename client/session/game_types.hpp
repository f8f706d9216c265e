#pragma once
// The few world records the game tables' helpers take: a stack of things and
// an action key's binding, as the world and interface records define them.
#include "shared/types.hpp"

using mmo::i16;
using mmo::i32;
using mmo::i64;
using mmo::i8;
using mmo::u16;
using mmo::u32;
using mmo::u64;
using mmo::u8;

// One stack of things: item id (0 = empty) and count.
struct ItemSlot {
    u16 item = 0;
    u16 count = 0;
    u32 word() const { return item | static_cast<u32>(count) << 16; }
    bool operator==(const ItemSlot&) const = default;
};

// What an action key does: type 0 automatic, 1 spell, 2 to 4 read as
// automatic, 5 cleared, 6 item; value is the spell index or the item id.
struct HotkeyBinding {
    i32 type = 0;
    i32 value = -1;
};
