#pragma once
// Plain-words texts of a spell row: the spell book's paragraph, the spell
// teacher's one-line summary, and the teacher's three kinds of spell.
#include <string>

#include "client/session/game_tables.hpp"

// The spell book's detail paragraph.
std::string spellDescription(const SpellInfo& spell);
// The teacher's line; the caller appends two spaces, the mana and " mana.".
std::string describeSpell(const SpellInfo& spell);
// The teacher's kind tab of a shape: 0 Attack, 1 Support, 2 Special.
int spellKindGroup(u32 shape);
