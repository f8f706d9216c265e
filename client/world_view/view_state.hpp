#pragma once
// Records the world view keeps between frames: splats, tile marks, the
// game clock.
#include <SDL3/SDL_rect.h>

#include "client/session/world.hpp"

struct Splat {
    TilePos pos;
    mmo::u8 sprite = 0;
    mmo::u32 colour = 0;
    mmo::u64 start = 0;
};

// Marks drawn on tiles for a while.
struct TileMarks {
    mmo::u32 duration = 1500;
};

// Minute of the day and day of the year; the server sets and advances it.
struct GameClock {
    mmo::i32 minute = 540;
    mmo::i32 day = 21;
    mmo::u64 received = 0; // tick the minute came with
};
