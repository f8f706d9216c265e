/*
 * Judges a tile from its packed u32 alone, without asking what stands or lies on it. The low 16
 * bits go through a switch over ground kinds, the high 16 bits through a table filled at compile
 * time. Either half alone is enough to stop a walker.
 */
#include "client/session/passability.hpp"

#include "client/session/tile_kinds.hpp"

#include <array>

namespace {

constexpr int kSolidTableSize = 155; // objects 155 and above never block

constexpr std::array<bool, kSolidTableSize> makeSolidTable() {
    std::array<bool, kSolidTableSize> solid{};
    // Both ends count: {16, 18} and {20, 27} leave 19 open. No end may reach kSolidTableSize.
    constexpr int ranges[][2] = {{1, 2},     {5, 6},     {12, 14},   {16, 18},   {20, 27},   {30, 32},
                                 {34, 42},   {44, 55},   {57, 59},   {61, 69},   {81, 92},   {95, 115},
                                 {117, 117}, {119, 122}, {124, 127}, {129, 131}, {133, 134}, {136, 137},
                                 {139, 154}};
    for (const auto& r : ranges)
        for (int o = r[0]; o <= r[1]; ++o) solid[static_cast<size_t>(o)] = true;
    return solid;
}

constexpr std::array<bool, kSolidTableSize> solidObjects = makeSolidTable();

} // namespace

bool isBlockingGround(mmo::u16 ground) {
    using namespace ground_kinds;
    switch (ground) {
    case 0: case Water: case SolidEarth: case MountainRock: case MountainPeak: case MoltenRock: return true;
    default: return false;
    }
}

// The bound is tested first, since a u16 can index far past the table.
bool isSolidObject(mmo::u16 object) { return object < kSolidTableSize && solidObjects[object]; }

bool isWalkableTile(mmo::u32 tile) {
    return !isBlockingGround(static_cast<mmo::u16>(tile & 0xFFFF)) &&
           !isSolidObject(static_cast<mmo::u16>(tile >> 16));
}
