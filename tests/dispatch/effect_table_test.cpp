// The effect kinds as the message handlers and the world view look them up.
#include <gtest/gtest.h>

#include <array>

#include "client/session/game_tables.hpp"
#include "client/world_view/effect_table.hpp"

// Kinds 0, 2, 40 and 200 have no entry of their own here and share the fallback, fire_hit with
// sound 16.
TEST(EffectTable, PlainKindsAndTheFallback) {
    struct Case {
        mmo::u8 kind;
        const char* sheet;
        bool area;
        int sound;
    };
    for (const Case c : {Case{1, "mend", false, -1}, Case{3, "fire_tile", true, 19}, Case{9, "fire_tile", true, 19},
                         Case{17, "heal_sparkle", false, 4}, Case{31, "gloom_hit", false, 17},
                         Case{0, "fire_hit", false, 16}, Case{2, "fire_hit", false, 16},
                         Case{40, "fire_hit", false, 16}, Case{200, "fire_hit", false, 16}}) {
        const EffectInfo info = effectInfo(c.kind);
        // The kind is a byte, which a stream would print as a character, so it is widened to show
        // its number in a failure.
        EXPECT_EQ(info.sheet, c.sheet) << int(c.kind);
        EXPECT_EQ(info.area, c.area) << int(c.kind);
        EXPECT_EQ(info.sound, c.sound) << int(c.kind);
    }
    EXPECT_EQ(effectInfo(18).light, 0xff000000u);
    // Red sits in the lowest byte: ff, then e2, then 96, with ff for alpha on top.
    EXPECT_EQ(effectInfo(1).light, 0xff96e2ffu); // (255, 226, 150)
}

TEST(EffectTable, SpellKindsTakeTheirEffectAndOwnSheet) {
    // Only spell 2 is marked as having its own sheet. It takes "sp_2" but keeps the sound and area
    // of its table effect, while spell 1, unmarked, takes the sheet of its effect too.
    std::array<bool, kSpellCount> sheets{};
    sheets[2] = true;
    const EffectInfo base = effectInfo(static_cast<mmo::u8>(spellTable[2].effect));
    const EffectInfo own = effectInfo(kFirstSpellEffect + 2, sheets.data());
    EXPECT_EQ(own.sheet, "sp_2");
    EXPECT_EQ(own.sound, base.sound);
    EXPECT_EQ(own.area, base.area);
    EXPECT_EQ(effectInfo(kFirstSpellEffect + 1, sheets.data()).sheet,
              effectInfo(static_cast<mmo::u8>(spellTable[1].effect)).sheet);
}
