/*
 * Checks the tables of townsfolk and spells as plain data, with no client running. Most tests walk
 * all of npcTable and hold every row to the same rules, so a row added later is checked as well; a
 * few fixed names, counts and positions are pinned beside them. The last test joins the two
 * tables: taught reads a teacher's spell bits, spellKindGroup sorts the spells into kinds, and the
 * names must match lists written out by hand. The tests only read the tables, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/session/items.hpp"
#include "client/session/npc_table.hpp"
#include "client/windows/character/spell_texts.hpp"

namespace {

// Spells are packed 64 to a word: spell 70 is bit 6 of spells[1], since 70 >> 6 is 1 and 70 & 63
// is 6. There is no range check, so callers must keep the number from 0 to 127.
bool taught(const NpcInfo& npc, int spell) { return (npc.spells[spell >> 6] >> (spell & 63)) & 1; }

// A teacher's spells of one kind, level ascending, ties in table order.
std::vector<std::string> teacherList(const NpcInfo& npc, int kind) {
    // Table positions are gathered first and names only at the end, because the sort needs each
    // spell's level.
    std::vector<int> spells;
    for (int n = 0; n < kSpellCount; ++n)
        if (taught(npc, n) && spellKindGroup(spellTable[static_cast<std::size_t>(n)].shape) == kind) spells.push_back(n);
    // The sort has to be stable: spells of equal level keep their table order, and the lists
    // expected below rely on that.
    std::stable_sort(spells.begin(), spells.end(), [](int a, int b) {
        return spellTable[static_cast<std::size_t>(a)].level < spellTable[static_cast<std::size_t>(b)].level;
    });
    std::vector<std::string> names;
    for (int n : spells) names.push_back(spellTable[static_cast<std::size_t>(n)].name);
    return names;
}

using Names = std::vector<std::string>;

} // namespace

// Names are the lookup key, so a second row with the same name could not be told apart by
// npcIndex. The fixed positions 0, 6 and 118 also break when a row is put in ahead of them.
TEST(NpcTable, NamesAreUniqueAndFoundByExactName) {
    std::set<std::string> names;
    for (const NpcInfo& npc : npcTable) {
        EXPECT_GT(std::strlen(npc.name), 0u);
        EXPECT_TRUE(names.insert(npc.name).second) << npc.name << " is listed twice";
    }
    EXPECT_EQ(npcIndex("Maren the Chandler"), 0);
    EXPECT_EQ(npcIndex("Gaffer Wend"), 118);
    EXPECT_EQ(npcIndex("Sister Ilva"), 6);
    EXPECT_EQ(npcIndex("sister ilva"), -1) << "names compare case and all";
    EXPECT_EQ(npcIndex("Mara"), -1);
    // A miss is -1 from npcIndex and a null pointer from npcRow.
    EXPECT_EQ(npcRow("Mara"), nullptr);
}

TEST(NpcTable, FacesAreRoleWordsThePicturesExistFor) {
    const std::set<std::string> words = {"keeper", "smith", "merchant", "captain", "guard", "scholar",
                                         "innkeeper", "hunter", "delver", "druid", "clerk", "guardwoman",
                                         "hostess", "smithwoman", "brother", "farmer", "captainwoman"};
    // Counted because the loop skips rows with an empty face word: a row that lost its word by
    // mistake would show only in this total.
    int withFace = 0;
    for (const NpcInfo& npc : npcTable) {
        if (npc.face[0] == '\0') continue;
        ++withFace;
        EXPECT_TRUE(words.count(npc.face)) << npc.name << ": " << npc.face;
    }
    EXPECT_EQ(withFace, 96);
    EXPECT_STREQ(npcRoleWord("Brenna the Smith"), "smithwoman");
    // No role word comes back as an empty string, never null here; EXPECT_STREQ tells the two
    // apart.
    EXPECT_STREQ(npcRoleWord("Quartermaster Bren"), "");
    EXPECT_STREQ(npcRoleWord("Nobody"), "");
}

// An errand slot with id 0 is empty. Each row has two slots, filled from the front.
TEST(NpcTable, ErrandsHaveUniqueIdsAndKnownPrerequisites) {
    std::map<int, std::string> givers;
    for (const NpcInfo& npc : npcTable) {
        const ErrandDef& first = npc.errands[0];
        const ErrandDef& second = npc.errands[1];
        // The ids (0, 0), (5, 0) and (5, 6) pass; (0, 6) fails.
        EXPECT_TRUE(first.id != 0 || second.id == 0) << npc.name << ": a second errand needs a first";
        for (const ErrandDef& e : npc.errands) {
            if (e.id == 0) continue;
            // emplace leaves an existing entry alone and returns false in second, which is how a
            // repeated id is caught across all rows.
            EXPECT_TRUE(givers.emplace(e.id, npc.name).second) << "errand " << int(e.id) << " twice";
            EXPECT_GT(e.count, 0u) << npc.name;
            // Both sides are bools, so != is an exclusive or: an errand with neither goal fails
            // just like one with both.
            EXPECT_TRUE((e.killKind != 0) != (e.bringItem != 0)) << npc.name << ": kill or bring, not both";
            if (e.bringItem != 0) {
                EXPECT_NE(itemInfo(e.bringItem), nullptr) << npc.name;
            }
        }
    }
    // This needs a second pass, since a prerequisite may be given by someone further down the
    // table than the errand that asks for it.
    for (const NpcInfo& npc : npcTable)
        for (const ErrandDef& e : npc.errands)
            if (e.requiresErrand != 0) {
                EXPECT_TRUE(givers.count(e.requiresErrand)) << npc.name;
            }
    // The first errand of every Warden is the innkeeper's cellar of rats.
    EXPECT_EQ(givers[20], "Tobin the Innkeeper");
    EXPECT_EQ(npcErrandDefs().size(), 2u * kNpcRows);
}

// Goods end at the first item 0 and keywords at the first null. Once an end is seen the flag stays
// set, so an entry after a gap fails.
TEST(NpcTable, GoodsTopicsAndServicesFollowTheirRules) {
    for (const NpcInfo& npc : npcTable) {
        bool ended = false;
        for (const TradeEntry& t : npc.trade) {
            if (t.item == 0) {
                ended = true;
                continue;
            }
            EXPECT_FALSE(ended) << npc.name << ": goods after the end of the list";
            EXPECT_NE(itemInfo(t.item), nullptr) << npc.name;
            EXPECT_TRUE(t.buy != 0 || t.sell != 0) << npc.name << " neither sells nor buys item " << t.item;
        }
        bool endedWords = false;
        for (const char* k : npc.keywords) {
            if (!k) {
                endedWords = true;
                continue;
            }
            EXPECT_FALSE(endedWords) << npc.name;
            const std::string word = k;
            EXPECT_FALSE(word.empty()) << npc.name;
            // The lambda takes unsigned char because std::isupper is undefined for negative char
            // values.
            EXPECT_TRUE(std::none_of(word.begin(), word.end(), [](unsigned char c) { return std::isupper(c); }))
                << npc.name << ": " << word;
        }
        EXPECT_LE(npc.order, 4) << npc.name;
        EXPECT_LE(npc.blessing, 5) << npc.name;
        // Home is 0 or a number from 2 to 14; 1 is refused.
        EXPECT_TRUE(npc.home == 0 || (npc.home >= 2 && npc.home <= 14)) << npc.name;
        // The spell words have room for 128 bits, but those from kSpellCount up have no row in
        // spellTable. teacherList stops at kSpellCount and would never notice a stray one.
        for (int n = kSpellCount; n < 128; ++n) EXPECT_FALSE(taught(npc, n)) << npc.name << " teaches " << n;
        if (npc.order != 0) {
            EXPECT_TRUE(teachesAnything(npc)) << npc.name << " heads an order and teaches nothing";
        }
    }
    int heads = 0;
    for (int order = 1; order <= 4; ++order)
        heads += static_cast<int>(std::count_if(npcTable.begin(), npcTable.end(),
                                                [&](const NpcInfo& n) { return n.order == order; }));
    EXPECT_EQ(heads, 4) << "one head for each order";
}

// The lists are exact: a spell added, moved to another level or given a shape of another kind
// changes the expected names. One spell may have several teachers, as Ember Dart does.
TEST(NpcTable, TeachersListTheirSpellsByKindAndLevel) {
    struct Teacher {
        const char* name;
        Names attack, support, special;
    };
    const Teacher teachers[] = {
        {"Sister Ilva", {"Ember Dart"}, {"Lamplight Mend", "Kindle Light"}, {"Hearth Bread", "Find Warden"}},
        {"Magister Corvin",
         {"Ember Dart"},
         {"Lamplight Mend", "Kindle Light", "Warding Light", "Greater Mend", "Clear Head", "Swift Step", "Lantern Glow",
          "Lamplight Restoration", "Swift Stride"},
         {"Hearth Bread", "Find Warden", "Gather Provisions"}},
        {"Marshal Hale",
         {"Hammer of Light", "Iron Verdict", "Shield Bash", "Rampart", "Brand of Dawn", "Bastion of Light", "Earthshaker",
          "Dawnbreaker"},
         {"Second Wind", "Rallying Cry", "Unbroken", "Last Stand"},
         {"Challenge"}},
        {"Pathfinder Wren",
         {"Bright Arrow", "Piercing Gleam", "Rain of Light", "Volley of Dawn", "Sunlance", "Storm of Arrows", "Star Lance"},
         {"Pathfinder's Pace", "Wind Runner"},
         {"Fletch Arrows", "Fletch Spears", "Fletch Barbed Arrows"}},
        {"Ember-Mother Sael",
         {"Flame Lance", "Ring of Embers", "Storm Dart", "Firestorm", "Ember Wave", "Gloom Dart", "Searing Ray",
          "Forked Bolt", "Great Ember", "Shroud of Dusk", "Cinder Bolt", "Thunderhead", "Kindling Sun", "Unlight",
          "Inferno", "Tempest", "Pyroclasm", "Meteor", "Second Sun"},
         {"Kindled Blades"},
         {"Inscribe Ember Rune", "Inscribe Storm Rune", "Inscribe Blaze Rune", "Inscribe Gloom Rune"}},
        {"Rootwarden Ossa",
         {"Briar Lash", "Rime Shard", "Ring of Zarvos", "Lamp's Rebuke", "Zarvo Wave", "Hoarfrost", "Venom Zarvo",
          "Hearthfire", "Dawn Ring", "Winter's Hand", "Grasping Roots", "Wrath of the Wood", "Deep Winter",
          "Strangling Vines"},
         {"Verdant Mend", "Mend Another", "Cleansing Rain", "Circle of Wards", "Bloom", "Greater Bloom", "Heartwood Mend",
          "Evergreen"},
         {"Inscribe Mending Rune", "Inscribe Briar Rune", "Inscribe Rime Rune", "Inscribe Zarvoburst Rune",
          "Inscribe Frostburst Rune"}},
    };
    // The total makes sure that nobody outside the six listed here teaches anything.
    int teachersSeen = 0;
    for (const NpcInfo& npc : npcTable) teachersSeen += teachesAnything(npc);
    EXPECT_EQ(teachersSeen, 6);
    for (const Teacher& t : teachers) {
        const NpcInfo* npc = npcRow(t.name);
        // An ASSERT, because the row is dereferenced straight after.
        ASSERT_NE(npc, nullptr) << t.name;
        // The kinds are 0 for attack, 1 for support and 2 for special.
        EXPECT_EQ(teacherList(*npc, 0), t.attack) << t.name;
        EXPECT_EQ(teacherList(*npc, 1), t.support) << t.name;
        EXPECT_EQ(teacherList(*npc, 2), t.special) << t.name;
    }
}
