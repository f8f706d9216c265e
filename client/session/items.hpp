#pragma once
// The compiled-in item table, its lookups and the tooltip text built from it.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "client/session/game_types.hpp"

inline constexpr int kItemCount = 490;

// One item id's row. Worn slots: 0 not worn, 1 head, 2 body, 3 weapon,
// 4 shield or off hand, 5 legs, 6 feet, 7 ring, 8 backpack, 9 ammunition,
// 10 neck.
struct ItemInfo {
    const char* name = "";
    u8 slot = 0;
    u8 stackable = 0;
    u8 skill = 0;          // index into skillNames
    i32 attack = 0;
    i32 defence = 0;
    i32 armour = 0;
    i32 health = 0;        // health restored
    i32 corpse = -1;       // column in corpses.png; -1 when no corpse
    i32 capacity = 0;      // things it holds
    i32 weight = 0;        // tenths of an ounce
    u16 object = 0;        // object kind drawn when it lies on a tile
    u8 tool = 0;           // 1 rope, 2 pickaxe, 3 fishing rod, 4 hatchet, 5 herb sickle
    i32 food = 0;          // seconds of food
    i32 range = 0;         // steps a thrown or shot weapon reaches
    u8 shooter = 0;
    u8 ammo = 0;
    u8 twoHanded = 0;
    i32 light = 0;         // light radius in tiles while held in the off hand
    i32 spare = 0;         // filled for the spear and the arrows; nothing reads it
    i32 mana = 0;          // mana restored
    i32 magic = 0;         // magic bonus while worn
    i32 boltMana = 0;      // mana a rod or staff spends on each bolt
    u8 order = 0;          // 0 any, else the order whose sworn members alone may use it
    u8 bag = 0;            // 1..8 for the numbered bags
    u8 wickKind = 0;       // 1..6
    u8 wickTier = 0;       // 1..3
    u8 rune = 0;           // 1..9
    u8 boltElement = 0;    // 1..6, 0 none
};

extern const std::array<ItemInfo, kItemCount> itemTable;

inline constexpr u16 kCopperCoin = 1;
inline constexpr u16 kSilverCoin = 13;
inline constexpr u16 kGoldCoin = 14;

// The 14 skills in the order the server lists them.
extern const std::array<const char*, 14> skillNames;
// By worn slot 1..10 (entry 0 unused): "Head" ... "Neck".
extern const std::array<const char*, 11> wornSlotNames;
// By worn slot 1..9 (entry 0 unused), the words of the wick texts.
extern const std::array<const char*, 10> wickSlotWords;
// By element 0..6: "blade", then "ember" ... "gloom".
extern const std::array<const char*, 7> elementWords;

struct WickInfo {
    u8 slot;
    i32 amount;           // per tier
    const char* format;   // one %d: tier x amount
    const char* name;
};
// By wick kind 1..6 (entry 0 unused).
extern const std::array<WickInfo, 7> wickTable;
// By wick tier 1..3 (entry 0 unused).
extern const std::array<i32, 4> wickBurnSeconds;

struct ResistanceRow {
    const char* namePart;
    std::array<i32, 6> percent;   // elements 1..6
    u8 scaled;
};
extern const std::array<ResistanceRow, 50> resistanceTable;

struct Rgb {
    u8 r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
struct ShieldTint {
    u16 item;
    Rgb rgb;
};
// Tints of the held shield piece; every shield not listed takes kDefaultShieldTint.
extern const std::array<ShieldTint, 4> shieldTints;
inline constexpr Rgb kDefaultShieldTint{150, 98, 58};

const ItemInfo* itemInfo(u16 id);
// What the table does not carry, derived from what it does: a container is
// anything that holds things, its bag size is what it holds, and a light
// source burns while it gives light.
inline bool isContainerItem(const ItemInfo& info) { return info.capacity > 0; }
inline int bagSize(const ItemInfo& info) { return info.capacity; }
inline bool isBurningLight(const ItemInfo& info) { return info.light > 0; }
std::string itemTitle(u16 id);
bool isCoin(u16 id);
bool isFigureItem(u16 id);
bool isTradeableItem(u16 id);
// 0 All, 1 Weapons, 2 Armour, 3 Shields, 4 Ammo, 5 Potions, 6 Materials, 7 Tools, 8 Other.
int marketCategory(u16 id);

// Over the 20 backpack slots.
int countCarried(std::span<const ItemSlot> backpack, u16 item);
u64 carriedCoin(std::span<const ItemSlot> backpack);
// Each making with an item is carried at least its count times.
bool hasMakings(std::span<const ItemSlot> backpack, std::span<const ItemSlot> makings);
// The skill index a station's recipes need: cauldron Alchemy, campfire Cooking, else Smithing.
int craftSkill(u32 station);
// ownLevel gives the player's level of a skill index.
bool craftSkillReached(u32 station, u32 level, const std::function<u32(int skill)>& ownLevel);

// A number typed into a market field: read as strtoull does, capped at 4,000,000,000.
u32 parseAmount(const std::string& text);

// 0 nothing, 1 shield, 2 torch, 3 sword, 4 axe, 5 club: the held-item piece.
int heldItemStyle(const ItemInfo* info);
Rgb shieldTint(u16 id);

// The resistance of a worn item to element 1..6, scaled for its slot; 0 for
// slots that carry none (not worn, weapon, backpack, ammunition).
int itemResistance(const ItemInfo& info, int element);

// The tooltip of a slot word (id | count << 16), title first.
std::vector<std::string> itemDescription(u32 itemWord);
