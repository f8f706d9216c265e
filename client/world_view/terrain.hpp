#pragma once
// Pure rules of the ground drawer: variants, border priorities and the cliff
// classes, all functions of the kinds and positions alone.
#include <array>

#include "shared/types.hpp"

// Plain variant row (0..3) of the tile being drawn.
int plainVariant(mmo::i32 x, mmo::i32 y);
// Variant row of a kind borrowed at a position: the corner bits for the
// mountain kinds, else a second hash.
int groundVariant(mmo::u16 kind, mmo::i32 x, mmo::i32 y);
int mountainVariant(mmo::i32 x, mmo::i32 y);
int cornerCoin(mmo::u32 cx, mmo::u32 cy);
// Which ground covers which at a border; 0 never draws borders.
int groundPriority(mmo::u16 kind);
bool isMountainGround(mmo::u16 kind);
bool isCliffGround(mmo::u16 kind);

// Kind drawn over a lower neighbour and its row in borders.png, in drawing order.
struct BorderRow {
    mmo::u16 kind;
    int row;
};
inline constexpr std::array<BorderRow, 10> borderTable = {
    {{5, 8}, {24, 10}, {7, 2}, {20, 3}, {10, 6}, {23, 7}, {2, 1}, {11, 5}, {1, 0}, {21, 4}}};
inline constexpr int kMoltenEdgeRow = 9;

// Which border pieces a tile gets, from which of its eight neighbours count:
// bit order north, north-east, east, south-east, south, south-west, west,
// north-west. Result bits: columns of borders.png, 0 north, 1 east, 2 south,
// 3 west, 4 north-east, 5 south-east, 6 south-west, 7 north-west.
int borderPieces(int counting);

// 0 solid earth, 1 mountain rock, 2 mountain peak, 3 ledge, else -1.
int cliffClass(mmo::u16 ground);
bool inCliffClass(mmo::u16 ground, int cliffClass);
int cliffHeight(mmo::u16 ground);
// The diagonal pieces that show ground beside them (0, 6, 8, 9, 10, 11).
bool diagonalShowsGround(int piece);

// Neighbour offsets in bit order.
inline constexpr int kNeighbourDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int kNeighbourDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
