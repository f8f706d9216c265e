#pragma once
// The ground and object kinds of a tile word (ground in the low 16 bits, the
// object in the high 16) that the code tests one by one. Lists that only
// describe a class of kinds (solid, usable, lit) stay tables of numbers. Kind 0
// is no ground or no object. Plain codes in their own namespaces, so a tile's
// u16 compares with them directly.
#include "shared/types.hpp"

namespace ground_kinds {
enum GroundKind : mmo::u16 {
    Grass = 1,
    DirtPath = 2,
    StoneFloor = 3,
    Water = 4,
    CaveFloor = 5,
    TiledRoof = 6,
    Sand = 7,
    SolidEarth = 8,
    MountainRock = 9,
    MarshyGround = 10,
    ForestFloor = 11,
    MountainPeak = 12,
    CobbledStreet = 13,
    WoodenFloor = 14,
    MountainLedge = 15,
    SlateRoof = 16,
    ThatchedRoof = 17,
    ShingledRoof = 18,
    MoltenRock = 19,
    BurntGround = 20,
    Snow = 21,
    Ice = 22,
    BlightedGround = 23,
    GreyMoorland = 24,
};
} // namespace ground_kinds
using ground_kinds::GroundKind;

namespace object_kinds {
enum ObjectKind : mmo::u16 {
    StoneWall = 2,
    StairsDown = 3,
    StairsUp = 4,
    RockWall = 6,
    ClosedDoor = 14,
    OpenDoor = 15,
    LampPost = 21,
    HoleInGround = 28,
    Campfire = 45,
    Anvil = 46,
    Cauldron = 68,
    LadderUp = 70,
    TrapdoorDown = 71,
    ShaftDown = 73,
    RockySlopeUp = 74,
    RockySlopeDown = 75,
    RoughStepsUp = 76,
    RoughStepsDown = 77,
    PitDown = 78,
    BrokenFloor = 79,
    TimberWall = 81,
    LampRing = 94, // the ring of lamplight that carries a Warden out of the world
    Chimney = 95,
    OldRoadLamp = 120,
    BarrowPortal = 138,
};
} // namespace object_kinds
using object_kinds::ObjectKind;
