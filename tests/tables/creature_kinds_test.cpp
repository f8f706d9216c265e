/*
 * Pins the creature name table at its edges: entry 0 is blank, the others are not, and a look past
 * the end gives an empty name.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "client/session/creature_kinds.hpp"

TEST(CreatureKinds, OnlyKindZeroIsEmpty) {
  EXPECT_STREQ(creatureKindNames[0], "");
  for (std::size_t k = 1; k < creatureKindNames.size(); ++k)
    EXPECT_GT(std::strlen(creatureKindNames[k]), 0u) << "kind " << k;
}

TEST(CreatureKinds, NameByLook) {
  struct Case { mmo::u16 look; const char* name; };
  // Look 238 has the last name; 239 already falls outside.
  for (const Case& c : {Case{0, ""}, Case{1, "wanderer"}, Case{62, "draft_pony"},
                        Case{238, "warmaster_halcorr"}, Case{239, ""}, Case{65535, ""}})
    EXPECT_EQ(creatureKindName(c.look), c.name) << "look " << c.look;
}
