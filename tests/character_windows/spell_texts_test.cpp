/*
 * Pins the wording of the two spell texts, the longer one from spellDescription for the book and
 * the short one from describeSpell for a teacher's list, and the kind that spellKindGroup gives
 * each shape. Most cases use made-up spells from row, so changes to the real table do not disturb
 * them; only the rune test reads spellTable. Each check compares whole sentences, so any change of
 * wording has to be made here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/session/items.hpp"
#include "client/windows/character/spell_texts.hpp"

namespace {

// A spell row with only what the texts read.
SpellInfo row(u32 shape, u32 reach, u32 power = 7, u32 effect = 2, u16 makes = 0, u16 uses = 0) {
    // The arguments are not in the struct's order: reach comes second here but after power and
    // effect in SpellInfo. So row(2, 3, 7, 30) is shape 2 with reach 3, power 7 and effect 30.
    return SpellInfo{"Test", "test words", shape, 1, 10, power, effect, reach, 100, 0, makes, uses};
}

// One spell with the exact text expected in each place.
struct TextCase {
    SpellInfo spell;
    const char* book;
    const char* teacher;
};

} // namespace

TEST(SpellTexts, EveryShapeInTheBookAndOnTheTeachersList) {
    // The shape picks the sentence and the other numbers fill it in. Power is seconds for shapes
    // 8, 9 and 11, a percentage for 13 and 15, and the number of things made for 10. Effect names
    // the element: 2 is ember, 15 storm, 30 rime. For shapes 8, 13 and 14 a reach above 0 adds the
    // party. A spell of shape 10 that makes item 0 says "something", and shape 16 has no text at
    // all.
    const TextCase cases[] = {
        {row(0, 0), "Mends your own wounds at once. The more magic you have, the more it mends.", "Mends you."},
        {row(1, 1), "One hard blow of ember on the foe you are fighting, who must stand beside you.",
         "One blow on the foe you are fighting."},
        {row(1, 5), "A single bolt of ember at the foe you are fighting, from up to 5 tiles away.",
         "One blow on your target, from up to 5 tiles."},
        {row(2, 1, 7, 15), "A burst of storm from where you stand: it strikes every foe within 1 tile of you.",
         "Strikes every foe on the tiles round you."},
        {row(2, 3, 7, 30), "A burst of rime from where you stand: it strikes every foe within 3 tiles of you.",
         "Strikes every foe within 3 tiles of you."},
        {row(3, 6, 7, 7),
         "A straight line of light, 6 tiles long, the way you are facing. It passes through every foe in the line.",
         "A line of 6 tiles the way you face."},
        {row(4, 5, 7, 4), "A wave of zarvo that widens as it goes, 5 tiles deep, the way you are facing. Turn to aim it.",
         "A widening wave the way you face, 5 tiles deep."},
        {row(5, 2, 7, 31),
         "A blast of gloom that breaks over the foe you are fighting and every foe within 2 tiles of them.",
         "Bursts on your target and all that stand round it."},
        {row(6, 0), "Mends the Warden you have chosen (yourself, if no one is chosen).",
         "Mends another Warden: say the words and their name."},
        {row(7, 3), "Mends you and every one of your party within 3 tiles.", "Mends you and your party within 3 tiles."},
        {row(8, 0, 30), "Quickens your step for a while.", "You are quickened for 30 seconds."},
        {row(8, 4, 20), "Quickens your step for a while. It reaches your party within 4 tiles too.",
         "You and your party within 4 tiles are quickened for 20 seconds."},
        {row(9, 0, 300), "A light of your own to see by in the dark places, for a good while.",
         "A light round you for 300 seconds."},
        {row(10, 0, 2, 7, 29), "Makes 2 x loaf of bread out of the light, into your backpack.", "Makes loaf of bread."},
        {row(10, 0, 15, 7, 0), "Makes 15 x something out of the light, into your backpack.", "Makes something."},
        {row(11, 3, 6), "Every monster within 3 tiles turns on you and stays on you for 6 seconds.",
         "Every monster within 3 tiles turns on you for 6 seconds."},
        {row(12, 0), "Say the words and a Warden's name: you are told which way they are, and how far.",
         "Tells which way a named Warden is, and how far."},
        {row(13, 0, 20), "20 per cent less harm taken, for 20 seconds.", "You take 20% less harm for 20 seconds."},
        {row(13, 4, 15), "15 per cent less harm taken, for 20 seconds. It reaches your party within 4 tiles too.",
         "You and your party within 4 tiles take 15% less harm for 20 seconds."},
        {row(14, 1), "Throws off what slows you: webs, roots, a daze. It reaches your party within 1 tile too.",
         "You and your party within 1 tiles throw off what slows: webs, roots, a daze."},
        {row(15, 0, 8), "8 per cent more harm done, for 20 seconds.", "You deal 8% more harm for 20 seconds."},
        {row(16, 2), "", ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(spellDescription(c.spell), c.book) << "shape " << c.spell.shape << " reach " << c.spell.reach;
        EXPECT_EQ(describeSpell(c.spell), c.teacher) << "shape " << c.spell.shape << " reach " << c.spell.reach;
    }
}

// Uses a real row, because the text depends on the item it makes. The item's name is looked up, so
// renaming the item does not break the test, but moving the spell from place 44 does.
TEST(SpellTexts, RunesNameTheirItemAndTheBlank) {
    const SpellInfo& rune = spellTable[44]; // Inscribe Ember Rune
    const std::string item = itemInfo(rune.makes)->name;
    EXPECT_EQ(spellDescription(rune), "Makes 3 x " + item + ", written into a blank rune from your backpack.");
    EXPECT_EQ(describeSpell(rune), "Makes " + item + " from a blank rune.");
}

TEST(SpellTexts, KindGroupsOfEveryShape) {
    // The position is the shape and the value its kind: 0 attack, 1 support, 2 special. Shapes 1
    // to 5 are the attacks.
    const int kinds[] = {1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 2, 2};
    for (u32 shape = 0; shape < std::size(kinds); ++shape) EXPECT_EQ(spellKindGroup(shape), kinds[shape]) << shape;
    // A shape far beyond the list still gets an answer and falls in with the special spells.
    EXPECT_EQ(spellKindGroup(255), 2);
}
