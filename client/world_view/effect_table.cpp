#include "client/world_view/effect_table.hpp"

#include "client/session/game_tables.hpp"

namespace {

constexpr mmo::u32 rgb(mmo::u32 r, mmo::u32 g, mmo::u32 b) { return 0xff000000u | b << 16 | g << 8 | r; }
constexpr mmo::u32 kNoLight = 0xff000000u;

struct EffectRow {
    const char* sheet;
    bool area;
    int sound;
    mmo::u32 light;
};

// Kinds 0..31; a null sheet falls back to the plain fire hit.
constexpr EffectRow kRows[32] = {
    {nullptr, false, 0, 0},
    {"mend", false, -1, rgb(255, 226, 150)},
    {nullptr, false, 0, 0},
    {"fire_tile", true, 19, rgb(255, 150, 60)},
    {"zarvo_hit", false, 17, rgb(130, 220, 100)},
    {"zarvo_tile", true, 20, rgb(130, 220, 100)},
    {"verdant", false, 21, rgb(150, 255, 130)},
    {"light_hit", false, 15, rgb(255, 232, 150)},
    {"light_tile", true, 18, rgb(255, 232, 150)},
    {"fire_tile", true, 19, rgb(255, 150, 60)},
    {"flame_hit", false, 16, rgb(255, 150, 60)},
    {"fire_wave", false, 19, rgb(255, 140, 50)},
    {"explosion", false, 16, rgb(255, 150, 60)},
    {"poison_cloud", false, 20, rgb(150, 230, 90)},
    {"poison_hit", false, 17, rgb(160, 230, 90)},
    {"energy_hit", false, 15, rgb(170, 170, 255)},
    {"drain", false, 2, rgb(230, 70, 80)},
    {"heal_sparkle", false, 4, rgb(150, 255, 210)},
    {"slam", false, 0, kNoLight},
    {"web", false, 1, kNoLight},
    {"stun", false, -1, rgb(120, 100, 40)},
    {"roar_tile", false, 9, kNoLight},
    {"rock_hit", false, 0, kNoLight},
    {"ground_fire", false, -1, rgb(255, 130, 50)},
    {"haste", false, -1, kNoLight},
    {"summon", false, 19, rgb(255, 160, 70)},
    {"meteor", false, 19, rgb(255, 140, 50)},
    {"hex_hit", false, 17, rgb(200, 120, 255)},
    {"splash", false, -1, kNoLight},
    {"wing_shadow", false, -1, kNoLight},
    {"rime_hit", false, 15, rgb(170, 220, 255)},
    {"gloom_hit", false, 17, rgb(120, 80, 170)},
};

EffectInfo plainInfo(mmo::u8 kind) {
    if (kind < 32 && kRows[kind].sheet) {
        const EffectRow& row = kRows[kind];
        return {row.sheet, row.area, row.sound, row.light};
    }
    return {"fire_hit", false, 16, rgb(255, 160, 70)};
}

} // namespace

EffectInfo effectInfo(mmo::u8 kind, const bool* hasSpellSheet) {
    const int spell = spellIndex(kind);
    if (spell < 0) return plainInfo(kind);
    const u32 base = spellTable[static_cast<std::size_t>(spell)].effect;
    // A spell whose effect is itself a spell kind would never end; take the plain hit then.
    EffectInfo info = base < 256 && spellIndex(static_cast<mmo::u8>(base)) < 0
                          ? plainInfo(static_cast<mmo::u8>(base))
                          : plainInfo(0);
    if (hasSpellSheet && hasSpellSheet[spell]) info.sheet = "sp_" + std::to_string(spell);
    return info;
}
