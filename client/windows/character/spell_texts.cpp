/*
 * Turns one spell row into English at two lengths, a paragraph and a single line, each picked by a
 * switch on the row's shape number. A third switch on the same number sorts the spell into one of
 * three kinds. Nothing is kept between calls, so they may come in any order. The switches are
 * independent, so a new shape needs a case in each text: without one the text comes back empty,
 * and its kind falls to 2.
 */
#include "client/windows/character/spell_texts.hpp"

#include "client/session/items.hpp"

namespace {

// The seconds a ward or a war cry lasts: part of the sentence, not of the row.
constexpr const char* kBuffSeconds = "20";

// A count of 1 gives "1 tile"; 0 and 4 give "0 tiles" and "4 tiles".
std::string tiles(u32 reach) { return std::to_string(reach) + (reach == 1 ? " tile" : " tiles"); }

// When the item lookup finds nothing, the sentence still reads, with "something" in place of the
// name.
std::string madeItem(const SpellInfo& spell) {
    const ItemInfo* item = itemInfo(spell.makes);
    return item ? item->name : "something";
}

} // namespace

std::string spellDescription(const SpellInfo& spell) {
    const std::string element = spellElement(spell);
    const std::string reach = tiles(spell.reach);
    const std::string power = std::to_string(spell.power);
    // Empty at reach 0, so the cases that append it then speak of the caster alone. The leading
    // space is there because it follows a full stop.
    const std::string party = spell.reach > 0 ? " It reaches your party within " + reach + " too." : "";
    switch (spell.shape) {
    case 0: return "Mends your own wounds at once. The more magic you have, the more it mends.";
    case 1:
        // Reach 2 or more is a shot and names its distance; 0 and 1 both fall through to the blow
        // at close quarters.
        if (spell.reach > 1) return "A single bolt of " + element + " at the foe you are fighting, from up to " + reach + " away.";
        return "One hard blow of " + element + " on the foe you are fighting, who must stand beside you.";
    case 2: return "A burst of " + element + " from where you stand: it strikes every foe within " + reach + " of you.";
    case 3:
        return "A straight line of " + element + ", " + reach +
               " long, the way you are facing. It passes through every foe in the line.";
    case 4:
        return "A wave of " + element + " that widens as it goes, " + reach + " deep, the way you are facing. Turn to aim it.";
    case 5:
        return "A blast of " + element + " that breaks over the foe you are fighting and every foe within " + reach +
               " of them.";
    case 6: return "Mends the Warden you have chosen (yourself, if no one is chosen).";
    case 7: return "Mends you and every one of your party within " + reach + ".";
    case 8: return "Quickens your step for a while." + party;
    case 9: return "A light of your own to see by in the dark places, for a good while.";
    case 10:
        // Power is a count of items here, but seconds in case 11 and per cent in cases 13 and 15.
        // A nonzero uses picks the rune ending.
        return "Makes " + power + " x " + madeItem(spell) +
               (spell.uses != 0 ? ", written into a blank rune from your backpack." : " out of the light, into your backpack.");
    case 11: return "Every monster within " + reach + " turns on you and stays on you for " + power + " seconds.";
    case 12: return "Say the words and a Warden's name: you are told which way they are, and how far.";
    case 13: return power + " per cent less harm taken, for " + kBuffSeconds + " seconds." + party;
    case 14: return "Throws off what slows you: webs, roots, a daze." + party;
    case 15: return power + " per cent more harm done, for " + kBuffSeconds + " seconds." + party;
    default: return {};
    }
}

std::string describeSpell(const SpellInfo& spell) {
    // The bare number, unlike the variable of the same name in spellDescription, which already
    // holds the noun. A sentence copied from there would lose its "tiles".
    const std::string reach = std::to_string(spell.reach);
    const std::string power = std::to_string(spell.power);
    // The teacher's list always says "tiles", even for one.
    const std::string who = spell.reach < 1 ? "You" : "You and your party within " + reach + " tiles";
    switch (spell.shape) {
    case 0: return "Mends you.";
    case 1:
        if (spell.reach > 1) return "One blow on your target, from up to " + reach + " tiles.";
        return "One blow on the foe you are fighting.";
    case 2:
        if (spell.reach > 1) return "Strikes every foe within " + reach + " tiles of you.";
        return "Strikes every foe on the tiles round you.";
    case 3: return "A line of " + reach + " tiles the way you face.";
    case 4: return "A widening wave the way you face, " + reach + " tiles deep.";
    case 5: return "Bursts on your target and all that stand round it.";
    case 6: return "Mends another Warden: say the words and their name.";
    case 7: return "Mends you and your party within " + reach + " tiles.";
    // Power is read as seconds here. With power 30 and reach 0 this gives "You are quickened for
    // 30 seconds."; the verb fits the party wording too.
    case 8: return who + " are quickened for " + power + " seconds.";
    case 9: return "A light round you for " + power + " seconds.";
    case 10: return "Makes " + madeItem(spell) + (spell.uses != 0 ? " from a blank rune." : ".");
    case 11: return "Every monster within " + reach + " tiles turns on you for " + power + " seconds.";
    case 12: return "Tells which way a named Warden is, and how far.";
    case 13: return who + " take " + power + "% less harm for " + kBuffSeconds + " seconds.";
    case 14: return who + " throw off what slows: webs, roots, a daze.";
    case 15: return who + " deal " + power + "% more harm for " + kBuffSeconds + " seconds.";
    default: return {};
    }
}

// The talk window counts into an array of three with this result, so it has to stay within 0 to 2.
// Shapes 10, 11 and 12 reach 2 through the default, as does an unknown one.
int spellKindGroup(u32 shape) {
    switch (shape) {
    case 1: case 2: case 3: case 4: case 5: return 0;
    case 0: case 6: case 7: case 8: case 9: case 13: case 14: case 15: return 1;
    default: return 2;
    }
}
