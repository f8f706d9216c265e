#pragma once
// Small sums and texts that several side-panel sections show alike.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <span>
#include <string>

#include "client/session/items.hpp"
#include "client/session/session_state.hpp"
#include "client/ui/ui_state.hpp"

inline constexpr Colour kHeavyLoad = colourOf(255, 150, 110);
inline constexpr Colour kFedColour = colourOf(150, 210, 140);

template <class... Values>
std::string printed(const char* format, Values... values) {
    char out[128];
    std::snprintf(out, sizeof out, format, values...);
    return out;
}

// How far the experience has come from the level's start to the next level;
// a level without a span counts as full.
inline float levelFraction(const PlayerStats& s) {
    if (s.nextLevel <= s.levelStart) return 1.0f;
    const u64 done = s.experience > s.levelStart ? s.experience - s.levelStart : 0;
    return static_cast<float>(static_cast<double>(done) / static_cast<double>(s.nextLevel - s.levelStart));
}

// The whole percent of the level done, by integer arithmetic: a float
// fraction times 100 falls just short of 29 at 29 of 100 and shows 28.
inline int levelPercent(const PlayerStats& s) {
    if (s.nextLevel <= s.levelStart || s.experience >= s.nextLevel) return s.experience >= s.levelStart ? 100 : 0;
    if (s.experience <= s.levelStart) return 0;
    const u64 done = s.experience - s.levelStart, span = s.nextLevel - s.levelStart;
    // done < span; done x 100 only overflows for spans beyond any level table.
    return static_cast<int>(done <= std::numeric_limits<u64>::max() / 100 ? done * 100 / span : done / (span / 100));
}

// Seconds of food left at now, never below 0.
inline i64 foodSecondsLeft(const PlayerStats& s, u64 now) {
    return std::max<i64>(0, static_cast<i64>(s.foodSeconds) - (static_cast<i64>(now) - static_cast<i64>(s.received)) / 1000);
}

// More than nine tenths of the capacity carried.
inline bool heavyLoad(const PlayerStats& s) {
    return static_cast<i64>(s.capacity) * 9 < static_cast<i64>(s.carried) * 10;
}

inline i32 freeCapacity(const PlayerStats& s) { return std::max(s.capacity - s.carried, 0) / 10; }

// What the worn items add up to; ids outside the table count as empty.
struct WornTotals {
    i32 armour = 0;
    i32 defence = 0;
    i32 magic = 0;
};
inline WornTotals wornTotals(std::span<const ItemSlot> worn) {
    WornTotals t;
    for (const ItemSlot& slot : worn)
        if (const ItemInfo* info = itemInfo(slot.item)) {
            t.armour += info->armour;
            t.defence += info->defence;
            t.magic += info->magic;
        }
    return t;
}

// Speed as the panel shows it, from the last one-tile step.
inline int stepSpeed(u32 stepMs) { return static_cast<int>(44000 / std::max<u32>(stepMs, 1)); }
