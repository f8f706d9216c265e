// The crafting recipes, in the order the server numbers them. Each row is
// station, name, product and how many, up to three makings, skill level.
#include <string>

#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"

using namespace object_kinds;

const std::array<Recipe, kRecipeCount> recipeTable = {{
    /*  0 */ {Anvil, "spiked club", 94, 1, {{{5, 1}, {69, 2}}}, 10},
    /*  1 */ {Anvil, "bearhide cloak", 132, 1, {{{124, 3}, {7, 1}}}, 18},
    /*  2 */ {Anvil, "crabshell shield", 133, 1, {{{125, 6}, {6, 1}}}, 18},
    /*  3 */ {Anvil, "antler bow", 134, 1, {{{127, 3}, {34, 1}}}, 18},
    /*  4 */ {Anvil, "hare's-foot ring", 135, 1, {{{128, 4}, {16, 1}}}, 18},
    /*  5 */ {Cauldron, "mirewood staff", 136, 1, {{{60, 1}, {126, 3}, {70, 1}}}, 20},
    /*  6 */ {Anvil, "iron mace", 55, 1, {{{69, 6}}}, 15},
    /*  7 */ {Anvil, "chain coif", 40, 1, {{{69, 8}}}, 15},
    /*  8 */ {Anvil, "iron shield", 62, 1, {{{69, 10}, {6, 1}}}, 20},
    /*  9 */ {Anvil, "iron-shod boots", 43, 1, {{{69, 5}, {10, 1}}}, 15},
    /* 10 */ {Anvil, "barbed arrows", 58, 20, {{{69, 2}, {35, 20}}}, 12},
    /* 11 */ {Cauldron, "healing draught", 2, 1, {{{19, 1}, {32, 2}}}, 10},
    /* 12 */ {Cauldron, "greater healing draught", 66, 1, {{{19, 2}, {80, 1}}}, 25},
    /* 13 */ {Cauldron, "mana draught", 65, 2, {{{70, 1}, {32, 3}}}, 15},
    /* 14 */ {Cauldron, "lamp oil", 76, 1, {{{17, 3}}}, 10},
    /* 15 */ {Anvil, "studded jerkin", 38, 1, {{{7, 1}, {72, 5}, {67, 2}}}, 15},
    /* 16 */ {Anvil, "studded legs", 39, 1, {{{9, 1}, {72, 4}}}, 15},
    /* 17 */ {Anvil, "longsword", 51, 1, {{{3, 1}, {69, 10}}}, 20},
    /* 18 */ {Anvil, "battle axe", 53, 1, {{{4, 1}, {69, 10}}}, 30},
    /* 19 */ {Anvil, "chain hauberk", 41, 1, {{{69, 16}, {7, 1}}}, 25},
    /* 20 */ {Anvil, "warhammer", 56, 1, {{{55, 1}, {69, 8}, {109, 1}}}, 30},
    /* 21 */ {Anvil, "tusker blade", 114, 1, {{{95, 1}, {108, 6}}}, 25},
    /* 22 */ {Anvil, "barrow helm", 130, 1, {{{40, 1}, {129, 4}}}, 30},
    /* 23 */ {Anvil, "barrow mail", 131, 1, {{{41, 1}, {129, 8}}}, 35},
    /* 24 */ {Cauldron, "toad-leg draught", 2, 1, {{{392, 2}, {32, 1}}}, 10},
    /* 25 */ {Cauldron, "grub-jelly draught", 66, 1, {{{107, 3}, {19, 1}}}, 25},
    /* 26 */ {Cauldron, "batwing draught", 65, 1, {{{123, 4}, {32, 2}}}, 15},
    /* 27 */ {Anvil, "arrows", 35, 20, {{{160, 1}}}, 10},
    /* 28 */ {Anvil, "torch", 36, 2, {{{160, 1}, {17, 1}}}, 10},
    /* 29 */ {Anvil, "spear", 33, 2, {{{160, 1}, {69, 1}}}, 12},
    /* 30 */ {Anvil, "wooden shield", 6, 1, {{{160, 4}}}, 12},
    /* 31 */ {Anvil, "hatchet", 163, 1, {{{160, 1}, {69, 2}}}, 12},
    /* 32 */ {Anvil, "pickaxe", 21, 1, {{{160, 1}, {69, 3}}}, 12},
    /* 33 */ {Cauldron, "bloodpetal draught", 2, 1, {{{161, 3}}}, 10},
    /* 34 */ {Cauldron, "sunpetal draught", 65, 1, {{{162, 3}}}, 15},
    /* 35 */ {Cauldron, "strong bloodpetal draught", 66, 1, {{{161, 5}, {32, 2}}}, 25},
    /* 36 */ {Campfire, "roast ham", 31, 1, {{{391, 1}}}, 10},
    /* 37 */ {Campfire, "roast toad leg", 77, 1, {{{392, 1}}}, 10},
    /* 38 */ {Campfire, "grilled fish", 164, 1, {{{75, 1}}}, 10},
    /* 39 */ {Campfire, "grilled pike", 165, 1, {{{151, 1}}}, 15},
    /* 40 */ {Campfire, "hunter's stew", 166, 1, {{{31, 1}, {32, 2}}}, 20},
    /* 41 */ {Cauldron, "tallow ember wick", 168, 1, {{{17, 2}, {72, 2}}}, 15},
    /* 42 */ {Cauldron, "braided ember wick", 169, 1, {{{17, 4}, {72, 4}, {68, 1}}}, 30},
    /* 43 */ {Cauldron, "marrow ember wick", 170, 1, {{{17, 6}, {72, 6}, {167, 1}}}, 50},
    /* 44 */ {Cauldron, "tallow hearth wick", 171, 1, {{{17, 2}, {67, 2}}}, 15},
    /* 45 */ {Cauldron, "braided hearth wick", 172, 1, {{{17, 4}, {67, 4}, {68, 1}}}, 30},
    /* 46 */ {Cauldron, "marrow hearth wick", 173, 1, {{{17, 6}, {67, 6}, {167, 1}}}, 50},
    /* 47 */ {Cauldron, "tallow warding wick", 174, 1, {{{17, 2}, {125, 2}}}, 15},
    /* 48 */ {Cauldron, "braided warding wick", 175, 1, {{{17, 4}, {125, 4}, {68, 1}}}, 30},
    /* 49 */ {Cauldron, "marrow warding wick", 176, 1, {{{17, 6}, {125, 6}, {167, 1}}}, 50},
    /* 50 */ {Cauldron, "tallow still wick", 177, 1, {{{17, 2}, {162, 2}}}, 15},
    /* 51 */ {Cauldron, "braided still wick", 178, 1, {{{17, 4}, {162, 4}, {68, 1}}}, 30},
    /* 52 */ {Cauldron, "marrow still wick", 179, 1, {{{17, 6}, {162, 6}, {167, 1}}}, 50},
    /* 53 */ {Cauldron, "tallow wayfarer wick", 180, 1, {{{17, 2}, {128, 2}}}, 15},
    /* 54 */ {Cauldron, "braided wayfarer wick", 181, 1, {{{17, 4}, {128, 4}, {68, 1}}}, 30},
    /* 55 */ {Cauldron, "marrow wayfarer wick", 182, 1, {{{17, 6}, {128, 6}, {167, 1}}}, 50},
    /* 56 */ {Cauldron, "tallow gleaner wick", 183, 1, {{{17, 2}, {161, 2}}}, 15},
    /* 57 */ {Cauldron, "braided gleaner wick", 184, 1, {{{17, 4}, {161, 4}, {68, 1}}}, 30},
    /* 58 */ {Cauldron, "marrow gleaner wick", 185, 1, {{{17, 6}, {161, 6}, {167, 1}}}, 50},
}};

// The skill comes from the recipe's station, not from its product, so in spite of the name this
// serves cauldron and campfire recipes as well as the anvil's. Two recipes of one station differ
// in this text by their level alone: row 0 ends in 10 and row 1 in 18, after the same skill name.
// The text states the requirement and nothing more; the player's own skill is not looked at here,
// so a caller that wants to show whether it is met must compare the levels itself.
std::string weaponSkillWords(const Recipe& recipe) {
    // craftSkill turns the station into an index of skillNames, and the index is used without a
    // range check, so a new station needs a craftSkill result that has a name there. Starting from
    // a std::string makes each + join text, which two plain character pointers could not do.
    return std::string("Needs ") + skillNames[static_cast<std::size_t>(craftSkill(recipe.station))] + " " +
           std::to_string(recipe.level);
}
