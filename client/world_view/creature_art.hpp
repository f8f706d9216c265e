#pragma once
// The compiled-in rows the creature drawer reads: the outfit looks with their
// riding sheets, the styled monsters and the pieces held in the second hand.
#include <array>
#include <string>

#include "shared/types.hpp"

struct SpriteSheet;

struct OutfitRow {
    const char* name;
    mmo::u16 look;
    mmo::u16 riderKind;
    mmo::u8 premiumOnly;
    mmo::u16 otherCutLook; // worn by characters of the other cut; 0 the same look
};
inline constexpr std::array<OutfitRow, 6> outfitTable = {{
    {"Wanderer", 1, 66, 0, 0},
    {"Oath Plate", 82, 87, 0, 0},
    {"Ranger", 83, 88, 0, 0},
    {"Ember Robes", 84, 89, 0, 0},
    {"Briar Mantle", 85, 90, 0, 0},
    {"Merchant", 86, 91, 1, 0},
}};
// The row worn with this look, or null.
const OutfitRow* outfitRow(mmo::u16 look);

// tint is 0xRRGGBB; 0 means none.
struct CreatureStyle {
    const char* name;
    mmo::u32 tint;
    float scale;
};
// The row whose name equals the whole creature name, or null.
const CreatureStyle* creatureStyle(const std::string& name);

// By held-item piece 1..5 (heldItemStyle); entry 0 is no piece.
inline constexpr std::array<const char*, 6> heldPieceNames = {"", "shield", "torch", "offsword", "offaxe", "offclub"};

// A riding player's sheets, made afresh for every draw.
struct MountedOutfit {
    SpriteSheet* mount = nullptr;
    SpriteSheet* rider = nullptr;
    mmo::u16 riderKind = 0;
    std::string riderName;
    mmo::u8 addons = 0;
    mmo::u16 heldItem = 0;
    int saddleX = 0;
    int saddleY = 0;
    bool valid = false;
};
