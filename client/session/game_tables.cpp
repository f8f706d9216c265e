/*
 * Holds the client's fixed game data in constant tables and turns numeric kinds, positions and
 * ownership masks into names, colours, sprites and sounds. Spell effect kinds become spellTable
 * rows through spellOfKind, and a missile kind from 16 up carries an effect kind plus 16, which
 * missileSprite and missileSound undo before choosing. Row order is part of the data: several
 * tables are indexed directly by a number, while the blood and area tables give the first match.
 * The lookups change no state, and input outside a table gets a fallback such as null, zero or the
 * first row.
 */
#include "client/session/game_tables.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "client/session/creature_kinds.hpp"

// index: name, words, shape, level, mana, power, effect, reach, price, order, makes, uses
const std::array<SpellInfo, kSpellCount> spellTable = {{
    /*  0 */ {"Lamplight Mend", "lume sana", 0, 1, 20, 30, 1, 0, 30, 0, 0, 0},
    /*  1 */ {"Ember Dart", "lume fera", 1, 2, 15, 12, 2, 4, 80, 0, 0, 0},
    /*  2 */ {"Ring of Embers", "lume orbe", 2, 12, 35, 14, 3, 1, 200, 3, 0, 0},
    /*  3 */ {"Greater Mend", "lume sana magna", 0, 12, 50, 85, 1, 0, 400, 0, 0, 0},
    /*  4 */ {"Hammer of Light", "lume murus", 1, 10, 25, 30, 7, 1, 400, 1, 0, 0},
    /*  5 */ {"Second Wind", "lume cor", 0, 14, 30, 70, 1, 0, 500, 1, 0, 0},
    /*  6 */ {"Bright Arrow", "lume sagitta", 1, 10, 25, 28, 7, 6, 450, 2, 0, 0},
    /*  7 */ {"Flame Lance", "lume fera magna", 1, 10, 30, 36, 10, 5, 500, 3, 0, 0},
    /*  8 */ {"Firestorm", "lume orbe magna", 2, 16, 70, 38, 9, 2, 1200, 3, 0, 0},
    /*  9 */ {"Briar Lash", "spina fera", 1, 10, 28, 32, 4, 5, 500, 4, 0, 0},
    /* 10 */ {"Verdant Mend", "spina sana", 0, 10, 40, 100, 6, 0, 600, 4, 0, 0},
    /* 11 */ {"Ring of Zarvos", "spina orbe", 2, 16, 65, 32, 5, 2, 1100, 4, 0, 0},
    /* 12 */ {"Kindle Light", "lume lux", 9, 3, 20, 300, 7, 0, 60, 0, 0, 0},
    /* 13 */ {"Swift Step", "lume pes", 8, 14, 60, 30, 7, 0, 600, 0, 0, 0},
    /* 14 */ {"Gather Provisions", "lume panis", 10, 14, 120, 2, 1, 0, 300, 0, 31, 0},
    /* 15 */ {"Fletch Arrows", "lume sagitta fac", 10, 13, 40, 15, 7, 0, 400, 2, 35, 0},
    /* 16 */ {"Fletch Spears", "lume hasta fac", 10, 15, 70, 3, 7, 0, 600, 2, 33, 0},
    /* 17 */ {"Piercing Gleam", "lume radius", 3, 25, 90, 60, 7, 6, 1500, 2, 0, 0},
    /* 18 */ {"Rain of Light", "lume imber", 5, 40, 160, 70, 8, 1, 4000, 2, 0, 0},
    /* 19 */ {"Iron Verdict", "lume ictus", 1, 18, 40, 55, 7, 1, 1000, 1, 0, 0},
    /* 20 */ {"Rampart", "lume murus magna", 2, 35, 120, 60, 8, 1, 3000, 1, 0, 0},
    /* 21 */ {"Brand of Dawn", "lume unda", 1, 45, 150, 110, 7, 1, 6000, 1, 0, 0},
    /* 22 */ {"Unbroken", "lume cor magna", 0, 50, 200, 350, 1, 0, 8000, 1, 0, 0},
    /* 23 */ {"Ember Wave", "lume fera unda", 4, 18, 80, 50, 9, 5, 1200, 3, 0, 0},
    /* 24 */ {"Searing Ray", "lume fera radius", 3, 23, 110, 70, 10, 7, 2000, 3, 0, 0},
    /* 25 */ {"Great Ember", "lume fera globus", 5, 30, 160, 65, 9, 2, 3500, 3, 0, 0},
    /* 26 */ {"Kindling Sun", "lume sol", 2, 60, 400, 140, 9, 3, 12000, 3, 0, 0},
    /* 27 */ {"Mend Another", "spina sana alia", 6, 18, 70, 110, 6, 0, 1000, 4, 0, 0},
    /* 28 */ {"Zarvo Wave", "spina unda", 4, 22, 90, 50, 5, 5, 1800, 4, 0, 0},
    /* 29 */ {"Bloom", "spina flos", 7, 36, 220, 120, 6, 3, 5000, 4, 0, 0},
    /* 30 */ {"Wrath of the Wood", "spina ira", 2, 60, 400, 130, 5, 3, 12000, 4, 0, 0},
    /* 31 */ {"Lamplight Restoration", "lume sana maxima", 0, 30, 160, 220, 1, 0, 3000, 0, 0, 0},
    /* 32 */ {"Volley of Dawn", "lume sagitta imber", 5, 55, 220, 95, 8, 2, 9000, 2, 0, 0},
    /* 33 */ {"Fletch Barbed Arrows", "lume sagitta acuta", 10, 30, 90, 10, 7, 0, 2500, 2, 58, 0},
    /* 34 */ {"Sunlance", "lume radius magna", 3, 70, 300, 150, 7, 7, 15000, 2, 0, 0},
    /* 35 */ {"Shield Bash", "lume scutum", 1, 28, 60, 70, 7, 1, 2000, 1, 0, 0},
    /* 36 */ {"Bastion of Light", "lume murus maxima", 2, 70, 450, 160, 8, 1, 15000, 1, 0, 0},
    /* 37 */ {"Cinder Bolt", "lume fera ignis", 1, 40, 150, 110, 10, 6, 5000, 3, 0, 0},
    /* 38 */ {"Inferno", "lume fera maxima", 5, 75, 500, 170, 9, 3, 18000, 3, 0, 0},
    /* 39 */ {"Venom Zarvo", "spina venenum", 1, 30, 100, 80, 4, 6, 3000, 4, 0, 0},
    /* 40 */ {"Grasping Roots", "spina radix", 5, 50, 250, 90, 5, 2, 8000, 4, 0, 0},
    /* 41 */ {"Greater Bloom", "spina flos magna", 7, 70, 450, 250, 6, 4, 15000, 4, 0, 0},
    /* 42 */ {"Lantern Glow", "lume lux magna", 9, 20, 60, 900, 7, 0, 800, 0, 0, 0},
    /* 43 */ {"Swift Stride", "lume pes magna", 8, 40, 120, 50, 7, 0, 4000, 0, 0, 0},
    /* 44 */ {"Inscribe Ember Rune", "lume fera scribo", 10, 12, 60, 3, 2, 0, 800, 3, 153, 152},
    /* 45 */ {"Inscribe Blaze Rune", "lume orbe scribo", 10, 25, 140, 2, 9, 0, 2500, 3, 154, 152},
    /* 46 */ {"Inscribe Mending Rune", "spina sana scribo", 10, 12, 70, 2, 6, 0, 800, 4, 155, 152},
    /* 47 */ {"Inscribe Briar Rune", "spina fera scribo", 10, 14, 60, 3, 4, 0, 900, 4, 156, 152},
    /* 48 */ {"Inscribe Zarvoburst Rune", "spina orbe scribo", 10, 27, 140, 2, 5, 0, 2500, 4, 157, 152},
    /* 49 */ {"Challenge", "lume voco", 11, 12, 20, 6, 21, 3, 600, 1, 0, 0},
    /* 50 */ {"Earthshaker", "lume ictus magna", 2, 80, 500, 190, 8, 1, 25000, 1, 0, 0},
    /* 51 */ {"Last Stand", "lume cor maxima", 0, 90, 450, 700, 1, 0, 40000, 1, 0, 0},
    /* 52 */ {"Dawnbreaker", "lume unda maxima", 2, 100, 600, 230, 7, 1, 60000, 1, 0, 0},
    /* 53 */ {"Storm of Arrows", "lume sagitta maxima", 5, 80, 480, 180, 8, 3, 25000, 2, 0, 0},
    /* 54 */ {"Wind Runner", "lume pes maxima", 8, 85, 200, 65, 7, 0, 30000, 2, 0, 0},
    /* 55 */ {"Star Lance", "lume radius maxima", 3, 100, 600, 240, 7, 8, 60000, 2, 0, 0},
    /* 56 */ {"Pyroclasm", "lume fera unda magna", 4, 85, 550, 200, 9, 6, 30000, 3, 0, 0},
    /* 57 */ {"Meteor", "lume fera globus magna", 5, 92, 650, 235, 9, 3, 42000, 3, 0, 0},
    /* 58 */ {"Second Sun", "lume sol magna", 2, 100, 800, 260, 9, 4, 60000, 3, 0, 0},
    /* 59 */ {"Heartwood Mend", "spina sana magna", 6, 80, 400, 420, 6, 0, 25000, 4, 0, 0},
    /* 60 */ {"Strangling Vines", "spina radix magna", 5, 90, 550, 200, 5, 3, 40000, 4, 0, 0},
    /* 61 */ {"Evergreen", "spina flos maxima", 7, 100, 800, 420, 6, 5, 60000, 4, 0, 0},
    /* 62 */ {"Find Warden", "lume quaero", 12, 8, 20, 0, 7, 0, 80, 0, 0, 0},
    /* 63 */ {"Hearth Bread", "lume panis parva", 10, 6, 30, 2, 7, 0, 60, 0, 29, 0},
    /* 64 */ {"Warding Light", "lume aegis", 13, 10, 40, 20, 7, 0, 300, 0, 0, 0},
    /* 65 */ {"Clear Head", "lume purga", 14, 12, 30, 0, 1, 0, 250, 0, 0, 0},
    /* 66 */ {"Circle of Wards", "lume aegis orbe", 13, 30, 90, 15, 8, 4, 1500, 4, 0, 0},
    /* 67 */ {"Cleansing Rain", "lume purga orbe", 14, 24, 70, 0, 6, 4, 1000, 4, 0, 0},
    /* 68 */ {"Rallying Cry", "lume clamor", 15, 26, 80, 8, 8, 4, 1200, 1, 0, 0},
    /* 69 */ {"Pathfinder's Pace", "lume cursus orbe", 8, 22, 60, 20, 24, 4, 900, 2, 0, 0},
    /* 70 */ {"Kindled Blades", "lume ardor", 15, 28, 90, 12, 3, 4, 1300, 3, 0, 0},
    /* 71 */ {"Storm Dart", "lume fulgur", 1, 12, 30, 34, 15, 5, 600, 3, 0, 0},
    /* 72 */ {"Forked Bolt", "lume fulgur radius", 3, 26, 115, 68, 15, 7, 2400, 3, 0, 0},
    /* 73 */ {"Thunderhead", "lume fulgur globus", 5, 45, 230, 100, 15, 2, 6500, 3, 0, 0},
    /* 74 */ {"Tempest", "lume fulgur unda", 4, 78, 520, 185, 15, 6, 26000, 3, 0, 0},
    /* 75 */ {"Gloom Dart", "lume umbra", 1, 20, 45, 46, 31, 5, 1400, 3, 0, 0},
    /* 76 */ {"Shroud of Dusk", "lume umbra orbe", 2, 38, 190, 78, 31, 2, 5000, 3, 0, 0},
    /* 77 */ {"Unlight", "lume umbra magna", 1, 65, 260, 150, 31, 6, 14000, 3, 0, 0},
    /* 78 */ {"Rime Shard", "spina gelu", 1, 12, 30, 32, 30, 5, 600, 4, 0, 0},
    /* 79 */ {"Hoarfrost", "spina gelu unda", 4, 28, 110, 60, 30, 5, 2600, 4, 0, 0},
    /* 80 */ {"Winter's Hand", "spina gelu globus", 5, 48, 240, 95, 30, 2, 7500, 4, 0, 0},
    /* 81 */ {"Deep Winter", "spina gelu orbe", 2, 82, 520, 185, 30, 3, 28000, 4, 0, 0},
    /* 82 */ {"Lamp's Rebuke", "spina lux", 1, 20, 45, 44, 7, 5, 1400, 4, 0, 0},
    /* 83 */ {"Dawn Ring", "spina lux orbe", 2, 40, 200, 78, 8, 2, 5500, 4, 0, 0},
    /* 84 */ {"Hearthfire", "spina ignis", 1, 34, 95, 72, 10, 5, 3200, 4, 0, 0},
    /* 85 */ {"Inscribe Storm Rune", "lume fulgur scribo", 10, 22, 110, 3, 15, 0, 2000, 3, 316, 152},
    /* 86 */ {"Inscribe Gloom Rune", "lume umbra scribo", 10, 45, 320, 1, 31, 0, 9000, 3, 317, 152},
    /* 87 */ {"Inscribe Rime Rune", "spina gelu scribo", 10, 18, 80, 3, 30, 0, 1400, 4, 318, 152},
    /* 88 */ {"Inscribe Frostburst Rune", "spina gelu orbe scribo", 10, 34, 170, 2, 30, 0, 4000, 4, 319, 152},
}};

// isPremiumSpell compares these with the names in spellTable by exact text, so a spell renamed
// there must be renamed here too or it silently stops counting as premium. The order of this list
// does not matter.
const std::array<const char*, 37> premiumSpellNames = {
    "Lamplight Restoration",
    "Lantern Glow",
    "Swift Stride",
    "Unbroken",
    "Bastion of Light",
    "Rallying Cry",
    "Earthshaker",
    "Last Stand",
    "Dawnbreaker",
    "Volley of Dawn",
    "Sunlance",
    "Pathfinder's Pace",
    "Storm of Arrows",
    "Wind Runner",
    "Star Lance",
    "Searing Ray",
    "Forked Bolt",
    "Thunderhead",
    "Tempest",
    "Shroud of Dusk",
    "Unlight",
    "Kindled Blades",
    "Inferno",
    "Pyroclasm",
    "Meteor",
    "Second Sun",
    "Hoarfrost",
    "Winter's Hand",
    "Deep Winter",
    "Dawn Ring",
    "Hearthfire",
    "Circle of Wards",
    "Grasping Roots",
    "Greater Bloom",
    "Heartwood Mend",
    "Strangling Vines",
    "Evergreen",
};

// Searched in this order: the first name part found in a creature kind's name gives its blood.
const std::array<BossInfo, 45> bossTable = {{
    {"prior_hask", 5}, {"drowner", 5}, {"gravecaller", 5}, {"lamp_lord", 5}, {"bone_colossus", 5},
    {"forgewarden", 4}, {"graven_the_old", 4}, {"cairn", 4}, {"glacier", 4}, {"lampless", 5},
    {"drowned", 5}, {"wight", 5}, {"bones", 5}, {"shade", 5}, {"ghost", 5},
    {"wraith", 5}, {"lampflayed", 5}, {"drift_lantern", 5}, {"candlewax", 5}, {"warmaster_halcorr", 5},
    {"spider", 1}, {"broodmother", 1}, {"grub", 1}, {"wasp", 1}, {"slime", 1},
    {"toad", 1}, {"beetle", 1}, {"lodetick", 1}, {"snail", 1}, {"taken", 2},
    {"briar", 2}, {"hollowhorn", 2}, {"zarvo", 3}, {"gallbloom", 3}, {"stumpmaw", 3},
    {"sapcoil", 3}, {"stoneborn", 4}, {"crawler", 4}, {"stone_troll", 4}, {"plinthbeast", 4},
    {"brasscoil", 4}, {"kilnbrute", 4}, {"slagbound", 4}, {"glassback", 4}, {"the_last_shift", 4},
}};

// Searched in this order; bounds inclusive: name, x from, y from, x to, y to, floor from, floor to.
const std::array<AreaBox, 23> areaBoxes = {{
    {"The Ashford Gravel Pits", 534, 131, 562, 148, 0, 0},
    {"Brockholt", 757, 72, 781, 89, -1, 0},
    {"The Hartwood Lamps", 842, 96, 879, 110, 0, 0},
    {"The Coldmere Heronry", 676, -116, 706, -95, 0, 0},
    {"Copperdeep", 356, 19, 432, 53, -1, -1},
    {"Copperdeep", 300, 0, 420, 50, -4, -2},
    {"Cape Farewell", 656, 104, 699, 141, -1, 3},
    {"Cape Farewell", 643, 109, 655, 141, -1, 3},
    {"Wolfshead Hollow", 556, 76, 628, 103, -1, 1},
    {"Wolfshead Hollow", 556, 58, 611, 75, -1, 1},
    {"Mossback Crag", 612, 46, 700, 108, -2, 2},
    {"Kragh's War-hold", 598, -40, 690, 14, -3, 1},
    {"The Blackmere", 505, 145, 640, 189, 0, 1},
    {"The Pinewood", 428, 26, 470, 68, 0, 1},
    {"Hagstone Moor", 1006, 36, 1057, 117, 0, 0},
    {"The Saltings", 838, 333, 896, 392, 0, 0},
    {"The Smugglers' Cave", 838, 295, 885, 333, -1, -1},
    {"Rowan Wood", 945, 278, 1016, 330, 0, 0},
    {"The Millfields", 474, 129, 504, 186, 0, 0},
    {"The Tidewell Dunes", 722, 232, 805, 262, 0, 0},
    {"Pellow's Orchard", 493, 99, 526, 125, -1, 0},
    {"The Bearwood", 466, 84, 489, 124, 0, 0},
    {"Saltholm", 768, 284, 826, 328, 0, 0},
}};

// The row number is the region number that regionName receives, so inserting or moving a row
// renames the regions after it. Row 0 also answers for any region past the end.
const std::array<WorldPlace, 14> worldPlaces = {{
    {"Candlewick", 128, 128, 0},  {"Brannoch", 380, 105, 0},    {"Deepholm", 530, 27, -1},
    {"Fenmarket", 548, 187, 0},   {"Greenhallow", 812, 76, 0},  {"Lampfast", 555, 365, 0},
    {"Ravensford", 987, 146, 0},  {"Gullhaven", 931, 390, 0},   {"Kestrelby", 250, -76, 0},
    {"Briarwatch", 470, -100, 0}, {"Thistledown", 890, -78, 0}, {"Tidewell", 690, 244, 0},
    {"Cindermouth", 940, 534, 0}, {"Exiles' Quay", 93, 480, 0},
}};

// The row number is the mount kind. The blank row 0 stands for no mount and lets kinds 1 to 4
// index the table directly; mountText checks that range before it reads a name. In an ownership
// mask, kind k is bit k - 1.
const std::array<MountInfo, 5> mountTable = {{
    {"", "", 0, 0, 0, ""},
    {"Draft Pony", "pony", 62, 0, 5000,
     "Brannoch-bred, steady as a wall and never bolts. The best first mount there is."},
    {"War Boar", "boar", 63, 0, 0,
     "Not for sale. A war boar has to be won, and only the Grimtusks break them to the saddle."},
    {"Highland Ram", "ram", 64, 0, 12000,
     "Bred in the high pastures: sure-footed on any slope, and warm to sit on in winter."},
    {"Ember Lizard", "lizard", 65, 1, 30000,
     "Hatched on the Ember Shoals and raised in Lampfast. Warm as a hearth, and as loyal."},
}};

// Indexed by order number; orderName gives the first entry for a number past the end.
const std::array<const char*, 5> orderNames = {"Warden", "Bulwark", "Strider", "Kindler", "Zarvospeaker"};

// Five rows, as many as the low bits that countBlessings keeps. A sixth blessing would need that
// mask widened as well, or it would never be counted.
const std::array<BlessingInfo, 5> blessingTable = {{
    {"the Blessing of the Ember", "Ember", "Aldith of the Ember", "the temple of Brannoch"},
    {"the Blessing of the Root", "Root", "Wynn of the Root", "the temple of Greenhallow"},
    {"the Blessing of the Ford", "Ford", "Isolde of the Ford", "the temple of Ravensford"},
    {"the Blessing of the Beacon", "Beacon", "Hale of the Beacon", "the hearth of Kestrelby"},
    {"the Blessing of the Tide", "Tide", "Maris of the Tide", "the temple of Gullhaven"},
}};

// object kind: raise, radius
const std::array<ObjectLight, 13> objectLights = {{
    {21, 1.2f, 5.5f},   // lamp post
    {29, 0.4f, 2.6f},   // spot under a hole
    {80, 0.4f, 2.6f},
    {33, 0.4f, 2.0f},   // gilded archway
    {93, 0.4f, 2.0f},
    {96, 0.4f, 2.0f},   // sealed door over a stair
    {45, 0.4f, 5.0f},   // campfire
    {47, 0.4f, 4.0f},   // forge
    {49, 1.2f, 7.5f},   // temple brazier
    {88, 0.4f, 2.5f},   // glowing mushroom
    {89, 0.4f, 3.0f},   // glowing crystals
    {94, 0.4f, 3.5f},   // ring of lamplight
    {110, 0.4f, 4.5f},  // crack with fire
}};

// Indexed by ground number, so a new name belongs at the end: one put in the middle would shift
// the name of each ground after it.
const std::array<const char*, 25> groundNames = {
    "nothing", "grass", "a dirt path", "a stone floor", "water", "a cave floor", "a tiled roof", "sand",
    "solid earth", "a wall of mountain rock", "marshy ground", "the forest floor", "a mountain peak",
    "a cobbled street", "a wooden floor", "a mountain ledge", "a slate roof", "a thatched roof",
    "a shingled roof", "molten rock", "burnt ground", "snow", "ice", "blighted ground", "grey moorland"};

namespace {

struct SecondLook {
    u16 look;
    u16 second;
};
// The pairs work in one direction only: 82 leads to 87, but 87 is not in the first column, so
// secondLook gives 0 for it.
constexpr std::array<SecondLook, 6> secondLooks = {{{1, 66}, {82, 87}, {83, 88}, {84, 89}, {85, 90}, {86, 91}}};

// Takes an int so that a kind below the first spell kind gives a negative index and is rejected,
// rather than wrapping to a large one. The result points into the constant table: it stays valid
// for the whole run, the caller must not free it, and it is null for a kind that is no spell.
const SpellInfo* spellOfKind(int kind) {
    const int index = kind - kFirstSpellEffect;
    return index >= 0 && index < kSpellCount ? &spellTable[static_cast<std::size_t>(index)] : nullptr;
}

// The walk of the outfit window's mount and title arrows over 0..4: 0 and
// every owned choice stop it.
u8 nextOwned(u32 ownedMask, u8 current, int step) {
    int c = current;
    for (int i = 0; i < 5; ++i) {
        // Adding 5 after the first remainder keeps a backward step in range: from 0 with step -1,
        // -1 % 5 is -1 and the result is 4.
        c = ((c + step) % 5 + 5) % 5;
        // Testing for 0 first also protects the shift, which would otherwise be by -1. With
        // choices 1 and 3 owned (mask 5), stepping forward from 1 skips 2 and stops at 3; the next
        // call skips 4 and stops at 0.
        if (c == 0 || (ownedMask >> (c - 1) & 1u)) return static_cast<u8>(c);
    }
    // Steps of 1 or -1 pass 0 within five tries and return from the loop. This is reached only
    // when the step is a multiple of 5 and the current choice is not owned.
    return 0;
}

} // namespace

// Returns the row in spellTable, or -1 for an effect that is no spell. The -1 can go straight to
// isPremiumSpell, which answers false for it.
int spellIndex(u8 effectKind) {
    return spellOfKind(effectKind) ? effectKind - kFirstSpellEffect : -1;
}

const char* spellShapeWord(const SpellInfo& spell) {
    switch (spell.shape) {
    case 0: case 6: case 7: return "Healing";
    // A single-target attack is named by its reach: Hammer of Light, with reach 1, is a Blow, and
    // Ember Dart, with reach 4, is a Bolt.
    case 1: return spell.reach < 2 ? "Blow" : "Bolt";
    case 2: return "Burst round you";
    case 3: return "Beam";
    case 4: return "Wave";
    case 5: return "Blast at a target";
    case 10: return "Making";
    // Takes in the remaining shapes of the table: 8, 9 and 11 to 15.
    default: return "Support";
    }
}

const char* spellElement(const SpellInfo& spell) {
    // Only the attack shapes 1 to 5 have an element. Without this test a support spell would be
    // given one from its visual effect alone: Rallying Cry uses effect 8 and would read as light.
    if (spell.shape < 1 || spell.shape > 5) return "";
    switch (spell.effect) {
    case 4: case 5: return "zarvo";
    case 7: case 8: return "light";
    case 15: return "storm";
    case 30: return "rime";
    case 31: return "gloom";
    // Covers the fire effects 2, 3, 9 and 10 that attack rows use, and also any new effect number.
    // A new element therefore needs its own case here and a matching line in elementColour.
    default: return "ember";
    }
}

// Compares with the exact words spellElement returns, so the two must change together. A spell
// without an element, or a word not listed, gets the last colour.
u32 elementColour(std::string_view element) {
    if (element == "storm") return 0xffffbe96;
    if (element == "gloom") return 0xffe696ba;
    if (element == "rime") return 0xfff0e2a0;
    if (element == "zarvo") return 0xff82d696;
    if (element == "light") return 0xff96e2f6;
    if (element == "ember") return 0xff5096fa;
    return 0xffcec6c4;
}

bool isPremiumSpell(int index) {
    // Rejects indexes outside the table before the cast, since -1 as a size would point far past
    // its end.
    if (index < 0 || index >= kSpellCount) return false;
    const std::string_view name = spellTable[static_cast<std::size_t>(index)].name;
    return std::find(premiumSpellNames.begin(), premiumSpellNames.end(), name) != premiumSpellNames.end();
}

// A burst spell's own kind gives that spell's reach. A general effect kind may be shared by
// several bursts, so the scan takes the widest: effect 9 belongs to Firestorm, Kindling Sun and
// Second Sun with reaches 2, 3 and 4, and gives 4. An effect that no burst uses gives 0.
int spellBurstRadius(u8 effectKind) {
    if (const SpellInfo* spell = spellOfKind(effectKind); spell && spell->shape == 2)
        return static_cast<int>(spell->reach);
    int radius = 0;
    for (const SpellInfo& spell : spellTable)
        if (spell.shape == 2 && spell.effect == effectKind) radius = std::max(radius, static_cast<int>(spell.reach));
    return radius;
}

// Tests the effect kind itself, not the shape column of spellTable. In areaSpell a true answer
// turns the tiles to an angle in place of the start, flip and size jitter, and leaves out the
// large centre effect.
bool isWaveEffect(u8 effectKind) { return effectKind == 11 || effectKind == 21; }

// Picks the sprite in three stages: a sheet made for the spell itself, then one tied to the effect
// kind, then a general bolt. An empty result means the missile has no effect sprite, as for kinds
// below 16 other than 3 and 4.
std::optional<std::string> missileSprite(u8 missileKind,
                                         const std::function<bool(const std::string&)>& hasEffectSheet) {
    int kind = missileKind;
    // t is the effect kind the missile carries. Plain missiles below 16 carry none and get 0,
    // which matches no case in the switch, so they are decided by kind further down.
    int t = kind >= 16 ? kind - 16 : 0;
    if (const SpellInfo* spell = spellOfKind(t)) {
        const std::string sheet = "sp_" + std::to_string(t - kFirstSpellEffect) + "_bolt";
        // The callback may be empty, as in the call from missileSound, so it is tested before use.
        // Row 1 asks for "sp_1_bolt"; if that sheet is not there, its effect 2 makes kind 18,
        // which ends at the fire bolt.
        if (hasEffectSheet && hasEffectSheet(sheet)) return sheet;
        t = static_cast<int>(spell->effect);
        // kind has to follow t, because the tests after the switch read both.
        kind = t + 16;
    }
    switch (t) {
    case 12: case 26: return "fireball_bolt";
    case 13: case 14: return "poison_glob";
    case 15: return "energy_bolt";
    case 16: return "drain_orb";
    case 19: return "web_glob";
    case 22: return "rock_bolt";
    case 27: return "hex_bolt";
    case 30: return "rime_bolt";
    case 31: return "gloom_bolt";
    default: break;
    }
    // Two different missiles share this sprite: the plain kind 4, and kind 20, whose effect is 4.
    if (kind == 4 || t == 4) return "zarvo_bolt";
    if (t == 7) return "light_bolt";
    if (t == 10) return "flame_bolt";
    // The catch-all for effect-carrying missiles, so it must stay below the light and flame tests,
    // which it would otherwise swallow.
    if (kind >= 16 || kind == 3) return "fire_bolt";
    return std::nullopt;
}

// Chooses the sound from the sprite name, so that a missile sounds the way its general sprite
// looks. Bright Arrow has effect 7, becomes kind 23, gets the light bolt and plays EnergyBolt.
SoundId missileSound(u8 missileKind) {
    int kind = missileKind;
    // A spell is replaced by its general effect first, so its sound does not depend on whether a
    // sheet of its own is loaded.
    if (kind > 15)
        if (const SpellInfo* spell = spellOfKind(kind - 16)) kind = static_cast<int>(spell->effect) + 16;
    // The substituted kind is never a spell kind, so no sheet lookup is needed.
    const std::optional<std::string> sprite = missileSprite(static_cast<u8>(std::min(kind, 255)), nullptr);
    if (!sprite) return SoundId::Throw;
    const std::string& s = *sprite;
    // These names must match the strings in missileSprite. A sprite renamed only there would fall
    // through to FireBolt without any error; the rime, gloom, flame and fireball bolts end there
    // on purpose of the same rule.
    if (s == "web_glob" || s == "rock_bolt") return SoundId::Throw;
    if (s == "hex_bolt" || s == "poison_glob" || s == "zarvo_bolt") return SoundId::PoisonBolt;
    if (s == "energy_bolt" || s == "drain_orb" || s == "light_bolt") return SoundId::EnergyBolt;
    return SoundId::FireBolt;
}

int bloodKind(bool player, bool npc, u16 look) {
    // Players and NPCs are settled before the name lookup, so their look is never matched against
    // the creature name parts.
    if (player || npc) return 0;
    const std::string_view name = creatureKindName(look);
    // A match anywhere in the name counts, so a short part such as "bones" covers each creature
    // whose name contains it. When a name contains two parts, the upper row decides, so a more
    // specific part has to stand above a broader one. No match gives 0, the same as for a player.
    for (const BossInfo& row : bossTable)
        if (name.find(row.namePart) != std::string_view::npos) return row.blood;
    return 0;
}

// Kind 5 has no colour at all, which the caller must check for. That differs from kind 0 or an
// unknown kind, which get the default colour.
std::optional<u32> bloodColour(int bloodKind) {
    switch (bloodKind) {
    case 1: return 0xff289646;
    case 2: return 0xff962670;
    case 3: return 0xff1e484e;
    case 4: return 0xff8c9296;
    case 5: return std::nullopt;
    default: return 0xff161296;
    }
}

const char* areaName(i32 x, i32 y, i8 z) {
    // Some boxes overlap, and the earlier row wins: (620, 80) on floor 0 lies in both Wolfshead
    // Hollow and Mossback Crag and is named Wolfshead Hollow. Moving a large box above a small one
    // inside it would hide the small one. A position in no box gives null.
    for (const AreaBox& box : areaBoxes)
        if (x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1 && z >= box.z0 && z <= box.z1)
            return box.name;
    return nullptr;
}

std::string mountText(bool riding, u8 mountKind, u32 ownedMounts) {
    // The range check keeps an unknown kind from reading past the table and kind 0 from showing a
    // blank name; both fall through to the answer for someone on foot.
    if (riding && mountKind >= 1 && mountKind <= 4) return mountTable[mountKind].name;
    // The four low bits are mounts 1 to 4. Higher bits are ignored, so a mask of 0x10 still reads
    // as none owned.
    return (ownedMounts & 0xFu) ? "On foot" : "None owned";
}

u8 nextOwnedMount(u32 ownedMounts, u8 current, int step) { return nextOwned(ownedMounts, current, step); }

u8 nextOwnedTitle(u32 ownedTitles, u8 current, int step) { return nextOwned(ownedTitles, current, step); }

// Gives 0 for a look without a partner, so 0 cannot itself be used as a second look in the table.
u16 secondLook(u16 look) {
    for (const SecondLook& row : secondLooks)
        if (row.look == look) return row.second;
    return 0;
}

// Bits above the fifth are dropped before counting: a mask of 0xE3 keeps only 0x03 and counts 2.
int countBlessings(u8 mask) { return std::popcount(static_cast<unsigned>(mask & 0x1Fu)); }

bool isMonster(bool player, bool npc) { return !player && !npc; }

// An unknown order reads as the first name rather than null, so the result can be shown without a
// check.
const char* orderName(u8 order) { return order < orderNames.size() ? orderNames[order] : orderNames[0]; }
// The character list names a region by the place of the same row.
const char* regionName(u8 region) { return worldPlaces[region < worldPlaces.size() ? region : 0].name; }

// The result is a floor offset, -1 for down and 1 for up. An object missing from both groups
// counts as no change, so a new stair or hole has to be added to its group here.
int floorChange(u16 object) {
    using namespace object_kinds;
    switch (object) {
    case StairsDown: case HoleInGround: case TrapdoorDown: case ShaftDown: case RockySlopeDown: case RoughStepsDown:
    case PitDown: case BrokenFloor: case BarrowPortal: return -1;
    case StairsUp: case RockySlopeUp: case RoughStepsUp: return 1;
    default: return 0;
    }
}

bool isCraftingStation(u16 object) {
    return object == ObjectKind::Campfire || object == ObjectKind::Anvil || object == ObjectKind::Cauldron;
}

bool isLampObject(u16 object) { return object == ObjectKind::LampPost || object == ObjectKind::OldRoadLamp; }

// Returns a pointer into the constant table, valid for the whole run, or null for an object that
// gives no light.
const ObjectLight* objectLight(u16 object) {
    for (const ObjectLight& light : objectLights)
        if (light.object == object) return &light;
    return nullptr;
}

// Turns the null of an unlit object into radius 0, so callers that need only the radius can skip
// the check.
float objectLightRadius(u16 object) {
    const ObjectLight* light = objectLight(object);
    return light ? light->radius : 0.0f;
}

// Unlike orderName and regionName, an unknown number gives null here and not the first row, so the
// caller must test the result before using it as text.
const char* groundName(u16 ground) { return ground < groundNames.size() ? groundNames[ground] : nullptr; }

bool isRoofGround(u16 ground) {
    using namespace ground_kinds;
    return ground == TiledRoof || ground == SlateRoof || ground == ThatchedRoof || ground == ShingledRoof;
}

bool isRockGround(u16 ground) {
    return ground == GroundKind::SolidEarth || ground == GroundKind::MountainRock || ground == GroundKind::ForestFloor;
}
