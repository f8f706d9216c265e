#pragma once
// Records the world view keeps between frames: the short-lived things the
// server announces (effects, missiles, floating texts, splats, tile marks)
// and the game clock. The message handlers append the records; the world
// view ages, draws and removes them.
#include <SDL3/SDL_rect.h>

#include <string>
#include <vector>

#include "client/session/world.hpp"

// A visual effect on a tile; invisible before its start.
struct VisualEffect {
    mmo::u8 kind = 0;
    mmo::i32 x = 0;
    mmo::i32 y = 0;
    mmo::u8 z = 0;
    mmo::u64 start = 0;
    float angle = 0.0f;     // degrees
    bool singleTile = false; // an area spell's own tile: never expands into rings
    float size = 1.0f;      // factor of the 48-pixel frame
    mmo::u8 flip = 0;       // SDL_FlipMode
};

// A missile between two tiles; kind 16 and above carries effect kind - 16.
struct Missile {
    mmo::i32 fromX = 0, fromY = 0, fromZ = 0;
    mmo::i32 toX = 0, toY = 0, toZ = 0;
    mmo::u8 kind = 0;
    mmo::u64 start = 0;
    mmo::u32 duration = 0;
};

// A number or word rising over a creature; x and y are tiles.
struct FloatingText {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    mmo::u64 start = 0;
    mmo::u32 colour = 0; // Colour; its alpha is ignored
};

// Blood under a hit creature.
struct Splat {
    mmo::i32 x = 0;
    mmo::i32 y = 0;
    mmo::u8 z = 0;
    mmo::u32 colour = 0;
    mmo::u64 time = 0;
    mmo::u8 sprite = 0; // 0..3
    mmo::i32 dx = 0;    // pixels, -3..3
    float dy = 0.0f;    // pixels, -2..2
};

inline constexpr int kMaxSplats = 160;

// Marks drawn on tiles for a while.
struct TileMarks {
    std::vector<TilePos> positions;
    mmo::u16 duration = 1500; // ms
    mmo::u8 kind = 0;
    mmo::u64 start = 0;
};

// Minute of the day and day of the year; the server sets and advances it.
struct GameClock {
    mmo::i32 minute = 540;
    mmo::i32 day = 21;
    mmo::u64 received = 0; // tick the minute came with
};

// A pixel of the world at the render scale: floor(tile x 32 x scale + 0.5).
struct WorldPixel {
    mmo::i64 x = 0;
    mmo::i64 y = 0;
};

// How far a roof tile's shape code looked from the tile, each way (tiles).
struct RoofReach {
    mmo::i32 west = 0;
    mmo::i32 east = 0;
    mmo::i32 north = 0;
    mmo::i32 south = 0;
};

// A roof tile's piece as first decided, with the box its shape code read:
// only a change inside that box can give it another piece.
struct CachedRoofPiece {
    mmo::i32 piece = -1;
    RoofReach reach{33, 33, 33, 33}; // the farthest any shape code looks
};

// One piece the world frame hands to a drawer, as its draw tap sees it.
struct WorldPiece {
    enum Drawer : mmo::u8 {
        Ground,
        FlatObject,
        Splats,
        Highlights,
        TileItems,
        TallObject,
        LargeItems,
        Creature,
        CliffFaces,
        FloorEdges,
        Silhouette,
        CutAwayObject,
        CutAwayCreature,
    };
    Drawer drawer = Ground;
    TilePos pos;          // the tile; the floor for splats and highlights
    mmo::i32 kind = 0;    // object kind for object entries
    mmo::u32 creature = 0;
    mmo::i32 floorOffset = 0;
};
