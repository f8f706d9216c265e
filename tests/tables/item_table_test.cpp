// Checks every row of the item table against the rules its values follow, so
// a row typed wrong is caught whichever row it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"

namespace {

// A name without a space comes back whole. The result is a view into the name it was given and
// lives no longer than that text. Names built with "of" end in a word that says nothing of the
// kind, "grave-helm of the prior" giving "prior", so expectedSlot lists them in full.
std::string_view lastWord(std::string_view name) {
    const auto space = name.rfind(' ');
    return space == std::string_view::npos ? name : name.substr(space + 1);
}

// substr cuts the length to what is there, so a text shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// The size test has to come first: with a shorter text the subtraction would wrap to a huge
// position and substr would throw.
bool endsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}
bool contains(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }

// The prefixes keep their trailing space so that they match whole words, and those with an article
// are listed apart because the match is at the very start. A corpse with a new kind of name needs
// an entry here, or the table and this rule disagree.
bool looksLikeCorpse(std::string_view name) {
    for (const char* p : {"dead ", "fallen ", "broken ", "felled ", "burst ", "shattered ", "melted ",
                          "drowned corpse", "a heap of ", "a puddle of ", "a shattered ", "a wisp of "})
        if (startsWith(name, p)) return true;
    return endsWith(name, "'s body") || endsWith(name, "'s remains") || endsWith(name, "'s husk");
}

// Where a thing is worn, from the kind of thing its name says it is.
int expectedSlot(u16 id, std::string_view name) {
    // Full names are looked up before last words, because for some the last word misleads:
    // "fishing rod" would be a weapon by "rod" and "Warden's seal" a ring by "seal", yet neither
    // is worn. For the others, such as "frostbrand of the Jarl", the last word is not in the list
    // at all.
    static const std::map<std::string_view, int> byName = {
        {"crown of the lampless king", 1}, {"grave-helm of the prior", 1}, {"frostbrand of the Jarl", 3},
        {"Warden's seal", 0},  {"Ashmother's ember", 10},   {"fishing rod", 0}};
    // A word missing here means slot 0, so a new worn item whose last word is unknown fails the
    // slot check until the word is added. Compounds such as "longsword" need their own entry,
    // since the whole last word is compared.
    static const std::map<std::string_view, int> byWord = {
        {"helm", 1},      {"hood", 1},       {"cap", 1},        {"hat", 1},          {"crown", 1},
        {"coif", 1},      {"antlers", 1},    {"veil", 1},       {"armor", 2},        {"jerkin", 2},
        {"hauberk", 2},   {"plate", 2},      {"robe", 2},       {"tunic", 2},        {"vest", 2},
        {"coat", 2},      {"mail", 2},       {"tidemail", 2},   {"cloak", 2},        {"drakeplate", 2},
        {"sword", 3},     {"longsword", 3}, {"blade", 3},      {"cutlass", 3},    {"cleaver", 3},      {"greatsword", 3},
        {"axe", 3},       {"worldsplitter", 3}, {"club", 3},    {"mace", 3},         {"hammer", 3},
        {"warhammer", 3}, {"maul", 3},       {"cairnbreaker", 3}, {"fist", 3},       {"spear", 3},
        {"bow", 3},       {"longbow", 3},    {"rod", 3},        {"staff", 3},        {"shield", 4},
        {"buckler", 4},   {"tome", 4},       {"orb", 4},        {"lantern", 4},      {"torch", 4},
        {"lamp", 4},      {"brand", 4},      {"breeches", 5},   {"leggings", 5},     {"greaves", 5},
        {"trousers", 5},  {"boots", 6},      {"sabatons", 6},   {"shoes", 6},        {"slippers", 6},
        {"ring", 7},      {"band", 7},       {"signet", 7},     {"loop", 7},         {"seal", 7},
        {"arrow", 9},     {"amulet", 10},    {"pendant", 10},   {"charm", 10},       {"necklace", 10},
        {"talisman", 10}};
    if (id == 15) return 8;   // the worn backpack; the numbered ones are bags
    if (const auto it = byName.find(name); it != byName.end()) return it->second;
    if (const auto it = byWord.find(lastWord(name)); it != byWord.end()) return it->second;
    return 0;
}

// Gives the skill by last word, 0 for a word that is no weapon. It looks at the name alone and
// would answer 5 for a fishing rod, so the caller asks it just for slots 3 and 9.
int expectedSkill(std::string_view name) {
    // Its last word is "Jarl", which no weapon list could hold.
    if (name == "frostbrand of the Jarl") return 1;
    static const std::map<std::string_view, int> byWord = {
        {"sword", 1}, {"longsword", 1}, {"blade", 1}, {"cutlass", 1}, {"cleaver", 1}, {"greatsword", 1},
        {"axe", 2},   {"worldsplitter", 2},
        {"club", 3},  {"mace", 3},  {"hammer", 3},  {"warhammer", 3}, {"maul", 3}, {"cairnbreaker", 3}, {"fist", 3},
        {"rod", 5},   {"staff", 5},
        {"bow", 6},   {"longbow", 6}, {"spear", 6}, {"arrow", 6}};
    const auto it = byWord.find(lastWord(name));
    return it == byWord.end() ? 0 : it->second;
}

bool isBow(std::string_view name) { return lastWord(name) == "bow" || lastWord(name) == "longbow"; }
// True for the fishing rod too, so the caller combines it with slot 3.
bool isRodOrStaff(std::string_view name) { return lastWord(name) == "rod" || lastWord(name) == "staff"; }

// Only the sworn of an order may use its rods, staves, books and lanterns.
int expectedOrder(std::string_view name, int slot) {
    // Things that are not worn belong to no order. Testing this first keeps the fishing rod from
    // being taken for a Kindler's rod.
    if (slot == 0) return 0;
    const std::string_view word = lastWord(name);
    // Owner prefixes are tested along with the last word, so a Strider's item is of order 2
    // whatever kind of thing it is. The numbers are those of orderName, where 4 is the
    // Zarvospeaker.
    if (startsWith(name, "Strider's")) return 2;
    if (startsWith(name, "Kindler's") || word == "rod" || word == "tome" || word == "orb") return 3;
    if (startsWith(name, "Zarvospeaker's") || word == "staff" || (word == "lantern" && name != "last lantern"))
        return 4;
    return 0;
}

// Fixture that walks the whole item table and hands each row to a check. The trace adds the item's
// number and name to any failure inside the check, so the checks themselves need not print them.
class ItemTable : public ::testing::Test {
protected:
    template <typename F>
    void forEachItem(F check) {
        // Ids start at 1, as 0 stands for no item.
        for (int id = 1; id <= kItemCount; ++id) {
            const ItemInfo* it = itemInfo(static_cast<u16>(id));
            // A missing row ends the walk, since the lines below read through the pointer. An
            // ASSERT inside a check leaves just that call, and the walk goes on with the next
            // item.
            ASSERT_NE(it, nullptr) << id;
            SCOPED_TRACE("item " + std::to_string(id) + " " + it->name);
            check(static_cast<u16>(id), *it, std::string_view(it->name));
        }
    }
};

} // namespace

TEST_F(ItemTable, CoinsFurnitureToolsAndContainers) {
    // Item id to the object it becomes when put down. Items not listed must have 0, so new
    // furniture has to be entered here as well.
    const std::map<u16, u16> furniture = {{22, 19}, {23, 18}, {24, 20}, {25, 16}, {26, 17}, {27, 25}, {28, 26}};
    const std::map<u16, u8> tools = {{20, 1}, {21, 2}, {149, 3}, {163, 4}, {393, 5}};
    forEachItem([&](u16 id, const ItemInfo& it, std::string_view name) {
        EXPECT_FALSE(name.empty());
        // Comparing two bools checks both directions: a coin by id must be named one, and a thing
        // named coin must count as one.
        EXPECT_EQ(isCoin(id), endsWith(name, " coin"));
        if (isCoin(id)) {
            EXPECT_TRUE(it.stackable && it.slot == 0);
        }
        EXPECT_EQ(it.object, furniture.contains(id) ? furniture.at(id) : 0);
        EXPECT_EQ(it.tool, tools.contains(id) ? tools.at(id) : 0);
        if (it.tool) {
            EXPECT_EQ(it.slot, 0);
        }
        // Item 196 and the numbered bags 197..204: four small bags, then four backpacks.
        EXPECT_EQ(it.bag, id >= 197 && id <= 204 ? id - 196 : 0);
        // Items 196 and 15 share name and capacity with the numbered bags but keep bag number 0.
        // The numbers run from 197 as 1 to 204 as 8, and 5..8 are the backpacks.
        if (id == 196 || (it.bag >= 1 && it.bag <= 4)) {
            EXPECT_EQ(name, "small bag");
            EXPECT_EQ(it.capacity, 8);
        } else if (id == 15 || it.bag >= 5) {
            EXPECT_EQ(name, "leather backpack");
            EXPECT_EQ(it.capacity, 20);
        } else {
            EXPECT_EQ(it.capacity, 0);
        }
        EXPECT_EQ(it.slot == 8, id == 15);
    });
    // Weights are kept in tenths of an ounce: 350 is 35.0 oz, and five times that is 1750, or
    // 175.0 oz.
    EXPECT_EQ(itemInfo(3)->weight, 350);   // five short swords weigh 175.0 oz
}

TEST_F(ItemTable, CorpsesFillTheCorpseSheetInIdOrder) {
    int next = 0;
    forEachItem([&](u16 id, const ItemInfo& it, std::string_view name) {
        EXPECT_EQ(it.corpse >= 0, looksLikeCorpse(name));
        // -1 marks a thing that is no corpse; other negative values are not allowed.
        if (it.corpse < 0) {
            EXPECT_EQ(it.corpse, -1);
            EXPECT_FALSE(isFigureItem(id));
            return;
        }
        // The counter moves on corpses alone, so their numbers must run 0, 1, 2 and on in id order
        // with no gap or repeat. A corpse added in the middle of the table shifts the numbers of
        // those after it.
        EXPECT_EQ(it.corpse, next++);
        EXPECT_EQ(it.slot, 0);
        EXPECT_EQ(it.stackable, 0);
        EXPECT_EQ(it.weight, 0);
        EXPECT_EQ(isFigureItem(id), name == "fallen Warden");
    });
    // Numbers 0..109 were handed out. This also fails if the walk stops early.
    EXPECT_EQ(next, 110);
}

TEST_F(ItemTable, WicksRunesDraughtsAndFood) {
    std::set<int> runes;
    forEachItem([&](u16 id, const ItemInfo& it, std::string_view name) {
        const bool wick = endsWith(name, " wick");
        EXPECT_EQ(it.wickKind != 0, wick);
        EXPECT_EQ(it.wickTier != 0, wick);
        if (wick) {
            // Wick names have three words: tier, kind and "wick". In "braided warding wick" the
            // first space is at 7 and the last at 15, so the second word starts at 8 and is 15 - 7
            // - 1 = 7 letters long.
            const std::string_view first = name.substr(0, name.find(' '));
            const std::string_view second = name.substr(first.size() + 1, name.rfind(' ') - first.size() - 1);
            // An unknown tier word expects 0, which clashes with the nonzero tier asked for above,
            // so it cannot slip through.
            EXPECT_EQ(it.wickTier, first == "tallow" ? 1 : first == "braided" ? 2 : first == "marrow" ? 3 : 0);
            // The kind is used as an index into wickTable below, so a value out of range must stop
            // this check first.
            ASSERT_GE(it.wickKind, 1);
            ASSERT_LE(it.wickKind, 6);
            EXPECT_EQ(second, wickTable[it.wickKind].name);
            EXPECT_TRUE(it.stackable);
        }
        // The blank rune is the raw material and carries no rune number, though its name ends the
        // same way.
        if (endsWith(name, " rune") && name != "blank rune") {
            EXPECT_NE(it.rune, 0);
            EXPECT_TRUE(runes.insert(it.rune).second) << "rune number used twice";
        } else {
            EXPECT_EQ(it.rune, 0);
        }
        const bool draught = contains(name, "draught");
        // The three checks together tie the numbers to the name: a draught must restore something,
        // and which of the two it restores has to match the word in its name.
        EXPECT_EQ(it.health != 0 || it.mana != 0, draught);
        EXPECT_EQ(it.mana != 0, draught && contains(name, "mana"));
        EXPECT_EQ(it.health != 0, draught && contains(name, "healing"));
        if (draught || it.food || it.rune || wick) {
            EXPECT_TRUE(it.stackable);
            EXPECT_EQ(it.slot, 0);
        }
        (void)id;
    });
    EXPECT_EQ(runes, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Rune making turns the blank rune into exactly the nine runes.
    std::set<u16> made;
    for (const SpellInfo& spell : spellTable)
        if (spell.uses == 152) made.insert(spell.makes);
    // These are item ids, whereas the set above holds rune numbers. A set folds repeats, so two
    // spells making the same rune would still pass.
    EXPECT_EQ(made, (std::set<u16>{153, 154, 155, 156, 157, 316, 317, 318, 319}));
}

TEST_F(ItemTable, WornSlotsSkillsAndHands) {
    forEachItem([&](u16 id, const ItemInfo& it, std::string_view name) {
        // Corpses are set apart first, so a corpse whose last word happens to be a slot word still
        // expects slot 0.
        const int slot = it.corpse >= 0 ? 0 : expectedSlot(id, name);
        EXPECT_EQ(it.slot, slot);
        // Slot 3 holds weapons and slot 9 arrows; skill and attack must be zero everywhere else.
        const bool fights = it.slot == 3 || it.slot == 9;
        EXPECT_EQ(it.skill, fights ? expectedSkill(name) : 0);
        EXPECT_EQ(it.attack != 0, fights);
        // "great" may stand anywhere in the name, so the result counts just together with slot 3
        // below.
        const bool great = contains(name, "great") || lastWord(name) == "maul" || isBow(name) ||
                           name == "worldsplitter" || name == "cairnbreaker";
        EXPECT_EQ(it.twoHanded != 0, it.slot == 3 && great);
        EXPECT_EQ(it.shooter != 0, it.slot == 3 && isBow(name));
        EXPECT_EQ(it.ammo != 0, it.slot == 9);
        EXPECT_EQ(it.boltMana != 0, it.slot == 3 && isRodOrStaff(name));
        // Arrows have no range of their own. A spear, by contrast, has a range and a spare value,
        // stacks, and still leaves the other hand free.
        EXPECT_EQ(it.range != 0, it.shooter || it.boltMana || name == "spear");
        EXPECT_EQ(it.spare != 0, name == "spear" || it.ammo);
        EXPECT_EQ(it.order, expectedOrder(name, it.slot));
        const std::string_view word = lastWord(name);
        const bool lightSource = word == "torch" || word == "lamp" || word == "lantern" || word == "brand";
        EXPECT_EQ(it.light != 0, it.slot == 4 && lightSource);
        // Checked in one direction, because other things may have defence as well: the short sword
        // has 8.
        if (word == "shield" || word == "buckler") {
            EXPECT_GT(it.defence, 0);
        }
        if (it.slot == 1 || it.slot == 2 || it.slot == 5 || it.slot == 6) {
            EXPECT_GT(it.armour, 0);
        }
        // Worn things are single pieces; of the weapons only spears come in stacks.
        if (it.slot != 0 && it.slot != 9) {
            EXPECT_EQ(it.stackable != 0, name == "spear");
        }
        if (it.corpse < 0) {
            EXPECT_GT(it.weight, 0);
        }
    });
}

TEST_F(ItemTable, AgreesWithTheOtherTablesThatNameItems) {
    // The placeholder icons of the equipment slots show an item of that slot.
    const std::map<u16, u8> slotIcons = {{8, 1}, {15, 8}, {3, 3}, {7, 2}, {6, 4}, {16, 7}, {9, 5}, {35, 9}, {10, 6},
                                         {300, 10}};
    for (const auto& [id, slot] : slotIcons) EXPECT_EQ(itemInfo(id)->slot, slot) << id;
    for (const ShieldTint& tint : shieldTints) EXPECT_EQ(heldItemStyle(itemInfo(tint.item)), 1) << tint.item;
    EXPECT_EQ(itemInfo(36)->light, 7);   // the torch
    // Every resistance row is the first match of at least one item worn where resistances count.
    for (std::size_t r = 0; r < resistanceTable.size(); ++r) {
        bool used = false;
        for (const ItemInfo& it : itemTable) {
            // Skips what is not worn, weapons, the backpack and arrows, where a matching name
            // gives no resistance.
            if (it.slot == 0 || it.slot == 3 || it.slot == 8 || it.slot == 9) continue;
            // The first matching row wins, so a row placed after a broader one it is contained in
            // would never be reached, and the check below reports it. An item with no match yields
            // end(), which equals no row.
            const auto first = std::find_if(resistanceTable.begin(), resistanceTable.end(),
                                            [&](const ResistanceRow& row) { return contains(it.name, row.namePart); });
            used = used || first == resistanceTable.begin() + static_cast<std::ptrdiff_t>(r);
        }
        EXPECT_TRUE(used) << resistanceTable[r].namePart;
    }
    // What spells make exists and comes in stacks.
    for (const SpellInfo& spell : spellTable)
        if (spell.makes) {
            // Zero means the spell makes nothing. The stop keeps the next line from reading
            // through a null pointer.
            ASSERT_NE(itemInfo(spell.makes), nullptr) << spell.name;
            EXPECT_TRUE(itemInfo(spell.makes)->stackable) << spell.name;
        }
}
