#pragma once
// The compiled-in spell, blood, area, mount and order tables, the object and
// ground kind tables several parts of the client share, and their lookups.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/core/asset_texts.hpp" // kSpellCount
#include "client/core/sound.hpp"
#include "client/session/tile_kinds.hpp"
#include "client/session/game_types.hpp"

// Shapes: 0, 6, 7 healing; 1 blow or bolt; 2 burst round you; 3 beam; 4 wave;
// 5 blast at a target; 10 making; 8, 9, 11..15 support.
struct SpellInfo {
    const char* name;
    const char* words;    // saying them casts the spell
    u32 shape;
    u32 level;
    u32 mana;
    u32 power;
    u32 effect;           // the base visual effect kind
    u32 reach;            // tiles
    u32 price;            // copper
    u8 order;             // 0 any, 1..4 the order that teaches it
    u16 makes;            // item made by a making spell
    u16 uses;             // item used up (the blank rune)
};
extern const std::array<SpellInfo, kSpellCount> spellTable;
extern const std::array<const char*, 37> premiumSpellNames;

// A spell's own visual effect kind is 64 + its index.
inline constexpr int kFirstSpellEffect = 64;

int spellIndex(u8 effectKind);                   // -1 when not a spell kind
const char* spellShapeWord(const SpellInfo& spell);
const char* spellElement(const SpellInfo& spell); // empty for shapes that carry none
u32 elementColour(std::string_view element);     // 0xAABBGGRR
bool isPremiumSpell(int index);
int spellBurstRadius(u8 effectKind);
bool isWaveEffect(u8 effectKind);

// hasEffectSheet tells whether effects.txt names a sheet ("sp_<index>_bolt").
// No value: the missile is drawn as a trail.
std::optional<std::string> missileSprite(u8 missileKind,
                                         const std::function<bool(const std::string&)>& hasEffectSheet);
SoundId missileSound(u8 missileKind);

// Blood: kinds 1..4 colour a splat, 5 leaves none; 0 for players, NPCs and
// creature kinds no row matches.
struct BossInfo {
    const char* namePart;
    u8 blood;
};
extern const std::array<BossInfo, 45> bossTable;
int bloodKind(bool player, bool npc, u16 look);
std::optional<u32> bloodColour(int bloodKind);   // no value: no splat

struct AreaBox {
    const char* name;
    i32 x0, y0, x1, y1;   // inclusive
    i32 z0, z1;
};
extern const std::array<AreaBox, 23> areaBoxes;

// The towns and settlements, by region number: the character list names a
// character's region by its row, the round map measures from it.
struct WorldPlace {
    const char* name;
    i32 x, y, z;
};
extern const std::array<WorldPlace, 14> worldPlaces;
const char* areaName(i32 x, i32 y, i8 z);        // null outside every box

// Mount kinds 1..4; row 0 is on foot.
struct MountInfo {
    const char* name;
    const char* word;     // the short word of the store and the stable
    u16 kind;             // creature kind drawn
    u8 premium;
    u32 price;            // copper
    const char* text;
};
extern const std::array<MountInfo, 5> mountTable;
std::string mountText(bool riding, u8 mountKind, u32 ownedMounts);
// Bit kind - 1 of ownedMounts is set when that mount is owned.
u8 nextOwnedMount(u32 ownedMounts, u8 current, int step);
// Bit title - 1 of ownedTitles is set when that title is owned.
u8 nextOwnedTitle(u32 ownedTitles, u8 current, int step);

u16 secondLook(u16 look);                        // 0 for looks without one
int countBlessings(u8 mask);
bool isMonster(bool player, bool npc);

// The five blessings by their bit in the blessings mask.
struct BlessingInfo {
    const char* title;
    const char* name;
    const char* keeper; // who grants it
    const char* place;
};
extern const std::array<BlessingInfo, 5> blessingTable;

// Orders 0..4: "Warden" (no order), then the four orders.
extern const std::array<const char*, 5> orderNames;
const char* orderName(u8 order);                 // "Warden" outside 0..4

// The home regions 0..13 of the characters, by name.
const char* regionName(u8 region);               // "Candlewick" outside 0..13

// Object kinds.
int floorChange(u16 object);                     // -1 down, +1 up, 0 neither
bool isCraftingStation(u16 object);

// The crafting recipes; a recipe's index in the table is the number request 40 sends.
struct Recipe {
    u32 station;                      // object kind: 45 campfire, 46 anvil, 68 cauldron
    const char* name;                 // lower case
    u16 product;
    u16 productCount;
    std::array<ItemSlot, 3> makings;  // used up; item 0 is an empty slot
    u8 level;                         // the station's craft skill needed
};
inline constexpr int kRecipeCount = 59;
extern const std::array<Recipe, kRecipeCount> recipeTable;
// "Needs Smithing 20": the station's skill and the recipe's level.
std::string weaponSkillWords(const Recipe& recipe);
bool isLampObject(u16 object);
struct ObjectLight {
    u16 object;
    float raise;          // tiles above the tile
    float radius;         // tiles
};
extern const std::array<ObjectLight, 13> objectLights;
const ObjectLight* objectLight(u16 object);      // null for objects that give no light
float objectLightRadius(u16 object);

// Ground kinds 0..24.
extern const std::array<const char*, 25> groundNames;
const char* groundName(u16 ground);              // null past the table
bool isRoofGround(u16 ground);
bool isRockGround(u16 ground);                   // 8, 9, 11
