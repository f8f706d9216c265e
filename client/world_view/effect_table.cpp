/*
 * Turns an effect kind into the sheet, area flag, sound and light it is shown with. A kind that is
 * no spell is read straight from a fixed table, with a fire hit as fallback. A spell kind borrows
 * the row of its base effect and may then swap in a sheet of its own. Nothing here is changed by a
 * call, so calls may come in any order.
 */
#include "client/world_view/effect_table.hpp"

#include "client/session/game_tables.hpp"

namespace {

// Red sits in the lowest byte under full alpha: (255, 150, 60) gives 0xff3c96ff. Parts above 255
// would spill into their neighbour.
constexpr mmo::u32 rgb(mmo::u32 r, mmo::u32 g, mmo::u32 b) { return 0xff000000u | b << 16 | g << 8 | r; }
constexpr mmo::u32 kNoLight = 0xff000000u;

using namespace sound_ids;
constexpr int kSilent = -1;

struct EffectRow {
    const char* sheet;
    bool area;
    int sound;
    mmo::u32 light;
};

// Kinds 0..31; a null sheet falls back to the plain fire hit.
constexpr EffectRow kRows[32] = {
    {nullptr, false, Hit, 0},
    {"mend", false, kSilent, rgb(255, 226, 150)},
    {nullptr, false, Hit, 0},
    {"fire_tile", true, FireArea, rgb(255, 150, 60)},
    {"zarvo_hit", false, PoisonHit, rgb(130, 220, 100)},
    {"zarvo_tile", true, PoisonArea, rgb(130, 220, 100)},
    {"verdant", false, Verdant, rgb(150, 255, 130)},
    {"light_hit", false, LightHit, rgb(255, 232, 150)},
    {"light_tile", true, LightArea, rgb(255, 232, 150)},
    {"fire_tile", true, FireArea, rgb(255, 150, 60)},
    {"flame_hit", false, Blast, rgb(255, 150, 60)},
    {"fire_wave", false, FireArea, rgb(255, 140, 50)},
    {"explosion", false, Blast, rgb(255, 150, 60)},
    {"poison_cloud", false, PoisonArea, rgb(150, 230, 90)},
    {"poison_hit", false, PoisonHit, rgb(160, 230, 90)},
    {"energy_hit", false, LightHit, rgb(170, 170, 255)},
    {"drain", false, Hurt, rgb(230, 70, 80)},
    {"heal_sparkle", false, Heal, rgb(150, 255, 210)},
    {"slam", false, Hit, kNoLight},
    {"web", false, Miss, kNoLight},
    {"stun", false, kSilent, rgb(120, 100, 40)},
    {"roar_tile", false, Death, kNoLight},
    {"rock_hit", false, Hit, kNoLight},
    {"ground_fire", false, kSilent, rgb(255, 130, 50)},
    {"haste", false, kSilent, kNoLight},
    {"summon", false, FireArea, rgb(255, 160, 70)},
    {"meteor", false, FireArea, rgb(255, 140, 50)},
    {"hex_hit", false, PoisonHit, rgb(200, 120, 255)},
    {"splash", false, kSilent, kNoLight},
    {"wing_shadow", false, kSilent, kNoLight},
    {"rime_hit", false, LightHit, rgb(170, 220, 255)},
    {"gloom_hit", false, PoisonHit, rgb(120, 80, 170)},
};

// The range test must precede the lookup. Rows 0 and 2 have no sheet, so their sound and light are
// never returned.
EffectInfo plainInfo(mmo::u8 kind) {
    if (kind < 32 && kRows[kind].sheet) {
        const EffectRow& row = kRows[kind];
        return {row.sheet, row.area, row.sound, row.light};
    }
    return {"fire_hit", false, Blast, rgb(255, 160, 70)};
}

} // namespace

EffectInfo effectInfo(mmo::u8 kind, const bool* hasSpellSheet) {
    const int spell = spellIndex(kind);
    if (spell < 0) return plainInfo(kind);
    // Checked against 256 before narrowing, or 266 would pass as kind 10.
    const u32 base = spellTable[static_cast<std::size_t>(spell)].effect;
    // A spell whose effect is itself a spell kind would never end; take the plain hit then.
    EffectInfo info = base < 256 && spellIndex(static_cast<mmo::u8>(base)) < 0
                          ? plainInfo(static_cast<mmo::u8>(base))
                          : plainInfo(0);
    // Only the sheet changes; area, sound and light stay those of the base effect. A null
    // hasSpellSheet keeps the base sheet too.
    if (hasSpellSheet && hasSpellSheet[spell]) info.sheet = "sp_" + std::to_string(spell);
    return info;
}
