/*
 * Checks what item ids and packed slot words turn into: titles, description lines, market
 * categories, held styles, shield tints and resistances, along with sums over a backpack and the
 * reading of typed amounts. Cases name items by id and expect the values of their rows, so
 * renumbering the item table breaks them. Descriptions are compared as a whole where order and
 * completeness matter, and searched for single lines where one property is of interest.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "client/session/items.hpp"

namespace {

using Lines = std::vector<std::string>;

// Packs a slot the way itemDescription takes it: id in the low 16 bits, count in the high 16, so
// word(3, 5) is 5 * 65536 + 3 = 327683. The count is widened before the shift, because a u16 would
// be promoted to int and 65535 << 16 does not fit there.
u32 word(u16 id, u16 count) { return id | static_cast<u32>(count) << 16; }

// Looks for the exact line anywhere in the list; a part of a line does not count.
bool hasLine(const Lines& lines, const std::string& line) {
    for (const std::string& l : lines) {
        if (l == line) return true;
    }
    return false;
}

} // namespace

TEST(ItemLookups, IdsOutsideTheTable) {
    EXPECT_EQ(itemInfo(0), nullptr);
    // The table ends at 490, so 491 is the first id without a row.
    EXPECT_EQ(itemInfo(491), nullptr);
    EXPECT_EQ(itemInfo(65535), nullptr);
    ASSERT_NE(itemInfo(490), nullptr);
    EXPECT_STREQ(itemInfo(490)->name, "superior mana draught");
    EXPECT_EQ(itemTitle(0), "?");
    EXPECT_EQ(itemTitle(491), "?");
    EXPECT_EQ(itemTitle(3), "Short sword");
    EXPECT_EQ(itemTitle(44), "Zezavozov helm");
    // An unknown id still shows its count, and no further lines follow.
    EXPECT_EQ(itemDescription(word(0, 5)), (Lines{"? x5"}));
    // 8 is the category for whatever fits no other, unknown ids included.
    EXPECT_EQ(marketCategory(0), 8);
    EXPECT_EQ(marketCategory(491), 8);
    EXPECT_FALSE(isTradeableItem(0));
    EXPECT_EQ(heldItemStyle(nullptr), 0);
}

TEST(ItemLookups, CoinsFiguresAndTrade) {
    struct Case { u16 id; bool coin, figure, tradeable; };
    // Coins, figures and the corpse 11 cannot be traded. 187 and 193 lie right beside figure items
    // and must stay ordinary goods.
    for (const Case& c : {Case{1, true, false, false}, Case{13, true, false, false}, Case{14, true, false, false},
                          Case{3, false, false, true}, Case{11, false, false, false}, Case{159, false, true, false},
                          Case{188, false, true, false}, Case{192, false, true, false},
                          Case{193, false, false, true}, Case{187, false, false, true}}) {
        EXPECT_EQ(isCoin(c.id), c.coin) << c.id;
        EXPECT_EQ(isFigureItem(c.id), c.figure) << c.id;
        EXPECT_EQ(isTradeableItem(c.id), c.tradeable) << c.id;
    }
}

TEST(ItemLookups, MarketCategory) {
    struct Case { u16 id; int category; const char* why; };
    // The category does not follow the slot alone: the shield and the torch are both held in the
    // off hand, yet the torch goes to 7 with the rope and the backpack.
    for (const Case& c : {Case{2, 5, "healing draught"}, Case{29, 5, "food"}, Case{15, 7, "backpack"},
                          Case{16, 2, "ring"}, Case{7, 2, "body armour"}, Case{69, 6, "stackable material"},
                          Case{3, 1, "weapon"}, Case{6, 3, "shield"}, Case{35, 4, "arrows"}, Case{36, 7, "torch"},
                          Case{20, 7, "rope"}, Case{22, 8, "furniture"}, Case{79, 8, "a key"},
                          Case{11, 8, "a corpse"}, Case{168, 6, "a wick"}})
        EXPECT_EQ(marketCategory(c.id), c.category) << c.why;
}

TEST(ItemLookups, ParseAmount) {
    struct Case { const char* text; u32 value; };
    // Digits are read after leading spaces and an optional sign, up to the first other character,
    // so "0x10" stops at the x and gives 0. Whatever exceeds 4000000000 becomes that cap, even
    // when it has too many digits for a 64-bit number. A negative amount gives the cap as well,
    // not 0.
    for (const Case& c : {Case{"", 0}, Case{"12ab", 12}, Case{"9999999999", 4000000000u},
                          Case{"999999999999999999999999999999", 4000000000u}, Case{"4000000000", 4000000000u},
                          Case{"3999999999", 3999999999u}, Case{"4000000001", 4000000000u},
                          Case{"-5", 4000000000u}, Case{"-0", 0}, Case{"  42", 42}, Case{"+7", 7},
                          Case{"abc", 0}, Case{"0x10", 0}})
        EXPECT_EQ(parseAmount(c.text), c.value) << '"' << c.text << '"';
}

TEST(ItemLookups, CarriedCountsAndCoin) {
    std::array<ItemSlot, 20> backpack{};
    backpack[0] = {69, 600};
    backpack[5] = {69, 600};
    backpack[6] = {1, 55};
    backpack[7] = {13, 3};
    backpack[19] = {14, 2};
    // The two stacks of 600 are added up across slots.
    EXPECT_EQ(countCarried(backpack, 69), 1200);
    EXPECT_EQ(countCarried(backpack, 160), 0);
    // In copper, item 1 is worth 1, item 13 is worth 100 and item 14 is worth 10000.
    EXPECT_EQ(carriedCoin(backpack), 55u + 300u + 20000u);

    std::array<ItemSlot, 3> makings = {{{69, 1200}, {0, 50}, {1, 55}}};
    EXPECT_TRUE(hasMakings(backpack, makings));   // an empty making asks for nothing
    // Makings are counted by item, not by worth: the backpack holds over 20000 copper in larger
    // coins, but just 55 of item 1, so asking for 56 fails.
    makings[2].count = 56;
    EXPECT_FALSE(hasMakings(backpack, makings));

    // Twenty full stacks of gold pass 32 bits of copper.
    std::array<ItemSlot, 20> rich{};
    rich.fill({14, 65535});
    // That is 13107000000, about three times what 32 bits hold, so the sum has to be kept in 64
    // bits. The ull suffixes do the same for the expected value.
    EXPECT_EQ(carriedCoin(rich), 20ull * 65535ull * 10000ull);
}

TEST(ItemLookups, CraftSkill) {
    std::array<u16, 14> skills{};
    skills[11] = 20;   // Alchemy
    skills[12] = 9;    // Smithing
    skills[13] = 30;   // Cooking
    struct Case { u32 station; u32 level; bool reached; };
    // Station 68 reads skill 11, 45 reads 13 and 46 reads 12, and the unknown station 99 also
    // falls to 12. A skill equal to the level is enough: 20 reaches 20 but not 21.
    for (const Case& c : {Case{68, 20, true}, Case{68, 21, false}, Case{46, 10, false}, Case{46, 9, true},
                          Case{45, 30, true}, Case{99, 9, true}, Case{99, 10, false}})
        EXPECT_EQ(craftSkillReached(c.station, c.level, [&](int s) { return skills[static_cast<std::size_t>(s)]; }),
                  c.reached)
            << c.station << " " << c.level;
    // Without a way to read skills nothing is reached, not even level 1.
    EXPECT_FALSE(craftSkillReached(45, 1, nullptr));
}

TEST(ItemLookups, HeldItemStyleAndShieldTint) {
    struct Case { u16 id; int style; };
    // Style 0 means nothing special is drawn in the hand; it is also the answer for weapons such
    // as 34 and 59, not just for things never held.
    for (const Case& c : {Case{3, 3}, Case{4, 4}, Case{5, 5}, Case{34, 0}, Case{59, 0}, Case{6, 1}, Case{36, 2},
                          Case{293, 0}, Case{8, 0}, Case{2, 0}})
        EXPECT_EQ(heldItemStyle(itemInfo(c.id)), c.style) << c.id;
    EXPECT_EQ(shieldTint(61), (Rgb{176, 128, 78}));
    EXPECT_EQ(shieldTint(62), (Rgb{168, 176, 190}));
    EXPECT_EQ(shieldTint(63), (Rgb{232, 200, 120}));
    EXPECT_EQ(shieldTint(133), (Rgb{206, 92, 60}));
    // A shield without a row in the tint table gets the default.
    EXPECT_EQ(shieldTint(6), kDefaultShieldTint);
}

TEST(ItemDescription, FiveShortSwords) {
    // The whole list is compared, so the order of lines is fixed too. Weight covers the stack: 5 *
    // 35.0 = 175.0 oz.
    EXPECT_EQ(itemDescription(word(3, 5)),
              (Lines{"Short sword x5", "Attack 12  (Sword skill)", "Defense 8", "Worn: Weapon", "Weighs 175.0 oz"}));
    // A single one, and one whose slot carries no count, weigh one sword.
    EXPECT_EQ(itemDescription(word(3, 1)).front(), "Short sword");
    EXPECT_EQ(itemDescription(word(3, 1)).back(), "Weighs 35.0 oz");
    EXPECT_EQ(itemDescription(word(3, 0)).back(), "Weighs 35.0 oz");
}

TEST(ItemDescription, Resistances) {
    struct Case { u16 id; std::vector<std::string> lines; };
    // The share depends on where the piece is worn: rimescale gives 8 on the body, three quarters
    // of that, 6, on the legs and half, 4, on the head. A negative share is worded as letting more
    // through.
    for (const Case& c : {
             Case{342, {"Lets through 6% more ember", "Turns aside 6% of rime"}},    // rimescale on the legs
             Case{341, {"Lets through 8% more ember", "Turns aside 8% of rime"}},    // and on the body
             Case{340, {"Lets through 4% more ember", "Turns aside 4% of rime"}},    // halved on the head
             Case{296, {"Turns aside 3% of ember"}},                                 // rings are never scaled
             Case{373, {"Turns aside 8% of light", "Lets through 8% more gloom"}}}) {
        const Lines lines = itemDescription(word(c.id, 1));
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(lines, line)) << c.id << ": " << line;
        int resistLines = 0;
        for (const std::string& l : lines)
            resistLines += l.starts_with("Turns aside") || l.starts_with("Lets through");
        // The count catches extra resistance lines that the search above would not notice.
        EXPECT_EQ(resistLines, static_cast<int>(c.lines.size())) << c.id;
    }
    // A weapon whose name matches a row carries no resistance.
    EXPECT_EQ(itemResistance(*itemInfo(266), 1), 0);   // wyrmtooth sword
    EXPECT_EQ(itemResistance(*itemInfo(237), 1), 8);   // wyrmscale coat
    // The second argument picks the element. For the same coat that turns aside 8 of element 1,
    // the numbers 0 and 7 give nothing.
    EXPECT_EQ(itemResistance(*itemInfo(237), 0), 0);
    EXPECT_EQ(itemResistance(*itemInfo(237), 7), 0);
}

TEST(ItemDescription, RodsAndStaves) {
    struct Case { u16 id; const char* bolt; const char* order; };
    for (const Case& c : {Case{60, "Throws a bolt of zarvo for 3 mana a time", "Only for a sworn Zarvospeaker"},
                          Case{283, "Throws a bolt of ember for 4 mana a time", "Only for a sworn Kindler"},
                          Case{284, "Throws a bolt of rime for 6 mana a time", "Only for a sworn Kindler"}}) {
        const Lines lines = itemDescription(word(c.id, 1));
        EXPECT_TRUE(hasLine(lines, c.bolt)) << c.id;
        EXPECT_TRUE(hasLine(lines, c.order)) << c.id;
        // Either range is accepted here, and the attack below is read from the table, so this test
        // fixes the wording and not those values.
        EXPECT_TRUE(hasLine(lines, "Shoots up to 4 steps") || hasLine(lines, "Shoots up to 5 steps")) << c.id;
        EXPECT_TRUE(hasLine(lines, "Attack " + std::to_string(itemInfo(c.id)->attack) + "  (Magic skill)")) << c.id;
    }
    EXPECT_TRUE(hasLine(itemDescription(word(33, 1)), "Thrown up to 4 steps"));
    EXPECT_TRUE(hasLine(itemDescription(word(57, 1)), "Shoots up to 6 steps"));
    EXPECT_TRUE(hasLine(itemDescription(word(57, 1)), "Two-handed: no shield with it"));
}

TEST(ItemDescription, Wicks) {
    // The tier sets how long a wick burns, braided two hours and tallow one, while the kind
    // decides which piece it goes on and what it improves.
    EXPECT_EQ(itemDescription(word(175, 1)),
              (Lines{"Braided warding wick", "Wick for your shield: your shield stops 6% more",
                     "Burns for 2 hours of fighting or gathering", "Right click, then click a temple brazier to set it",
                     "Weighs 2.0 oz"}));
    const Lines tallow = itemDescription(word(168, 1));
    EXPECT_TRUE(hasLine(tallow, "Wick for your weapon: 1% more damage"));
    EXPECT_TRUE(hasLine(tallow, "Burns for 1 hour of fighting or gathering"));
    // Gathering is worded in points, not percent.
    EXPECT_TRUE(hasLine(itemDescription(word(185, 1)),
                        "Wick for your ring: mining, woodcutting, fishing and picking land 9 points more"));
}

TEST(ItemDescription, ContainersToolsFoodAndFurniture) {
    struct Case { u16 id; const char* line; };
    // Items 196 and 15 say they can be made to hold things, while the numbered bags 197 and 204
    // say they open and shut. Item 15 appears several times because its description has several
    // lines to check.
    for (const Case& c : {Case{196, "Right click it in your backpack to keep 8 things in it"},
                          Case{197, "It holds things: right click to open or shut it"},
                          Case{204, "It holds things: right click to open or shut it"},
                          Case{15, "In your backpack or depot: right click to keep 20 things in it"},
                          Case{15, "Holds 20 items"}, Case{15, "Worn: Backpack"}, Case{196, "Holds 8 items"},
                          Case{21, "Right click, then click where to use it"},
                          Case{29, "Food: keeps you fed for 600 seconds"},
                          Case{2, "Restores about 60 health"}, Case{65, "Restores about 80 mana"},
                          Case{22, "Furniture: put it down where you want it"}, Case{11, "Right click to open"},
                          Case{36, "Lights the dark while held in the off hand"}, Case{300, "Worn: Neck"},
                          Case{48, "Magic +1 while worn"}, Case{6, "Defense 8"}, Case{7, "Armor 3"}})
        EXPECT_TRUE(hasLine(itemDescription(word(c.id, 1)), c.line)) << c.id << ": " << c.line;
    // A corpse says nothing but its name and how to open it.
    EXPECT_EQ(itemDescription(word(11, 1)), (Lines{"Dead goblin", "Right click to open"}));
    // The heaviest thing in the largest stack.
    EXPECT_EQ(itemDescription(word(24, 65535)).back(), "Weighs 39321000.0 oz");
}
