/*
 * Pins the lookup tables and the small functions over them that turn number codes into names,
 * colours, sprites, sounds, lights and choices of mount or title. The tests run short lists of
 * typed cases and stream the input into the failure message, so a wrong row can be found from the
 * output. Many cases stand in pairs on both sides of a range end, with further ones for the
 * fallback of an unknown code. No state is shared between tests. Creature names serve as a
 * cross-check in the blood, mount and look tests, so renaming a creature there means changing its
 * case here too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "client/session/creature_kinds.hpp"
#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"

// A kind carries a spell as 64 plus its row, so 64 gives row 0 and 152 gives row 88. Kinds on
// either side, 63 and 153, hold no spell and give -1, which callers must test before they index
// the table.
TEST(Spells, IndexShapeAndElement) {
    struct IndexCase { int kind; int index; };
    for (const IndexCase& c : {IndexCase{63, -1}, IndexCase{64, 0}, IndexCase{152, 88}, IndexCase{153, -1},
                               IndexCase{0, -1}, IndexCase{255, -1}})
        EXPECT_EQ(spellIndex(static_cast<u8>(c.kind)), c.index) << c.kind;

    struct ShapeCase { int spell; const char* shape; const char* element; };
    // Shape and element come out of the spell's own data, and reach alone can decide between Blow
    // and Bolt. Healing, Making and Support rows expect an empty element, not a null one, since
    // EXPECT_STREQ tells the two apart.
    for (const ShapeCase& c : {ShapeCase{4, "Blow", "light"},            // Hammer of Light, reach 1
                               ShapeCase{6, "Bolt", "light"},            // Bright Arrow, reach 6
                               ShapeCase{0, "Healing", ""}, ShapeCase{27, "Healing", ""}, ShapeCase{29, "Healing", ""},
                               ShapeCase{2, "Burst round you", "ember"}, ShapeCase{17, "Beam", "light"},
                               ShapeCase{28, "Wave", "zarvo"}, ShapeCase{25, "Blast at a target", "ember"},
                               ShapeCase{14, "Making", ""}, ShapeCase{12, "Support", ""},
                               ShapeCase{71, "Bolt", "storm"}, ShapeCase{78, "Bolt", "rime"},
                               ShapeCase{75, "Bolt", "gloom"}, ShapeCase{9, "Bolt", "zarvo"}}) {
        // The case number is the row itself, so a spell inserted in the middle of the table shifts
        // the rows after it and shows up here as wrong shapes.
        const SpellInfo& spell = spellTable[static_cast<std::size_t>(c.spell)];
        EXPECT_STREQ(spellShapeWord(spell), c.shape) << spell.name;
        EXPECT_STREQ(spellElement(spell), c.element) << spell.name;
    }
    // Row 88 is the last one a kind can reach (152 - 64), so its name and words prove that no row
    // before it was lost or added.
    EXPECT_STREQ(spellTable[88].name, "Inscribe Frostburst Rune");
    EXPECT_STREQ(spellTable[88].words, "spina gelu orbe scribo");
}

TEST(Spells, ElementColours) {
    struct Case { const char* element; u32 colour; };
    // An element without a colour of its own, here "blade", gets the same grey as an empty one.
    for (const Case& c : {Case{"storm", 0xffffbe96}, Case{"gloom", 0xffe696ba}, Case{"rime", 0xfff0e2a0},
                          Case{"zarvo", 0xff82d696}, Case{"light", 0xff96e2f6}, Case{"ember", 0xff5096fa},
                          Case{"", 0xffcec6c4}, Case{"blade", 0xffcec6c4}})
        EXPECT_EQ(elementColour(c.element), c.colour) << c.element;
}

TEST(Spells, PremiumSpells) {
    int premium = 0;
    // The bool adds 0 or 1, so the sum is the number of premium rows. A listed name that matches
    // no spell lowers it, and a spell made premium on purpose means changing the 37 too.
    for (int i = 0; i < kSpellCount; ++i) premium += isPremiumSpell(i);
    EXPECT_EQ(premium, 37);   // every listed name is a spell of the table
    EXPECT_TRUE(isPremiumSpell(31));    // Lamplight Restoration
    EXPECT_TRUE(isPremiumSpell(61));    // Evergreen
    EXPECT_FALSE(isPremiumSpell(0));
    // -1 is what spellIndex returns for no spell, and 89 is one past the last row. Both must be
    // accepted as input and answered with false.
    EXPECT_FALSE(isPremiumSpell(-1));
    EXPECT_FALSE(isPremiumSpell(89));
}

TEST(Spells, BurstRadiusAndWaves) {
    struct Case { int kind; int radius; };
    // The kind is read two ways. From 64 up it names one spell and gives that spell's own radius:
    // 64 + 2 = 66 is spell 2, radius 1, while 64 + 1 is a spell without a burst and gives 0. A
    // plain effect number may be drawn by several spells, so it gives the widest burst among them.
    for (const Case& c : {Case{64 + 2, 1},    // Ring of Embers itself
                          Case{64 + 26, 3},   // Kindling Sun itself
                          Case{9, 4},         // the widest burst drawn with effect 9: Second Sun
                          Case{8, 2}, Case{30, 3}, Case{64 + 1, 0}, Case{2, 0}, Case{0, 0}})
        EXPECT_EQ(spellBurstRadius(static_cast<u8>(c.kind)), c.radius) << c.kind;
    EXPECT_TRUE(isWaveEffect(11));
    EXPECT_TRUE(isWaveEffect(21));
    EXPECT_FALSE(isWaveEffect(12));
    // Waves are known by plain effect number. A kind with 64 added stands for a spell, so 75 is
    // not taken for effect 11.
    EXPECT_FALSE(isWaveEffect(64 + 11));
}

TEST(Missiles, Sprites) {
    const auto noSheets = [](const std::string&) { return false; };
    const auto boltOf7 = [](const std::string& name) { return name == "sp_7_bolt"; };
    struct Case { int kind; bool sheets; std::optional<std::string> sprite; };
    // Kinds are layered: below 16 a plain missile, 16 plus an effect, or 16 + 64 plus a spell.
    // Kind 20 is effect 4 and draws the same zarvo_bolt as plain kind 4. Kind 87 is spell 7, which
    // looks for sp_7_bolt first and falls back to flame_bolt. Kind 255 would be spell 175, past
    // the last row, and ends at fire_bolt. Kinds 0 and 5 have no sprite, so the result is an empty
    // optional.
    for (const Case& c : {Case{3, false, "fire_bolt"}, Case{5, false, std::nullopt}, Case{0, false, std::nullopt},
                          Case{4, false, "zarvo_bolt"}, Case{20, false, "zarvo_bolt"}, Case{16, false, "fire_bolt"},
                          Case{16 + 12, false, "fireball_bolt"}, Case{16 + 26, false, "fireball_bolt"},
                          Case{16 + 14, false, "poison_glob"}, Case{16 + 15, false, "energy_bolt"},
                          Case{16 + 16, false, "drain_orb"}, Case{16 + 19, false, "web_glob"},
                          Case{16 + 22, false, "rock_bolt"}, Case{16 + 27, false, "hex_bolt"},
                          Case{16 + 30, false, "rime_bolt"}, Case{16 + 31, false, "gloom_bolt"},
                          Case{16 + 7, false, "light_bolt"},
                          Case{16 + 64 + 7, false, "flame_bolt"},    // Flame Lance without a sheet of its own
                          Case{16 + 64 + 7, true, "sp_7_bolt"},      // and with one
                          Case{16 + 64 + 6, true, "light_bolt"},     // Bright Arrow has none
                          Case{16 + 64 + 78, false, "rime_bolt"}, Case{255, false, "fire_bolt"}}) {
        const auto sprite = c.sheets ? missileSprite(static_cast<u8>(c.kind), boltOf7)
                                     : missileSprite(static_cast<u8>(c.kind), noSheets);
        EXPECT_EQ(sprite, c.sprite) << c.kind;
    }
    // A null callback is a valid argument and must not be called.
    EXPECT_EQ(missileSprite(3, nullptr), "fire_bolt");
}

TEST(Missiles, Sounds) {
    struct Case { int kind; int sound; };
    // A spell missile sounds like its effect. Kind 16 + 64 + 71 = 151 is spell 71, whose effect is
    // 15, so it must give 12, the same as kind 16 + 15 = 31.
    for (const Case& c : {Case{23, 12}, Case{19, 13}, Case{5, 5}, Case{3, 13}, Case{20, 14}, Case{16 + 19, 5},
                          Case{16 + 22, 5}, Case{16 + 27, 14}, Case{16 + 13, 14}, Case{16 + 15, 12},
                          Case{16 + 16, 12}, Case{16 + 31, 13},
                          Case{16 + 64 + 1, 13},    // Ember Dart: effect 2, a fire bolt
                          Case{16 + 64 + 71, 12},   // Storm Dart: effect 15, an energy bolt
                          Case{16 + 64 + 9, 14}})   // Briar Lash: effect 4, a zarvo bolt
        EXPECT_EQ(missileSound(static_cast<u8>(c.kind)), c.sound) << c.kind;
}

TEST(Blood, KindsAndColours) {
    struct Case { const char* kind; int blood; };
    for (const Case& c : {Case{"cave_bat", 0}, Case{"root_spider", 1}, Case{"stone_troll", 4},
                          Case{"barrow_wight", 5}, Case{"zarvobound", 3}, Case{"lampless_knight", 5},
                          Case{"drowned_dead", 5}, Case{"taken_wolf", 2}, Case{"cairnborn", 4},
                          Case{"grub_mother", 1}, Case{"wanderer", 0}}) {
        // Zero doubles as "not found", which is why the search starts at 1.
        u16 look = 0;
        for (u16 k = 1; k < creatureKindNames.size(); ++k)
            if (creatureKindName(k) == c.kind) look = k;
        // Without this stop a misspelt "cave_bat" or "wanderer" would still pass, because look 0
        // also gives blood 0.
        ASSERT_NE(look, 0) << c.kind;
        EXPECT_EQ(bloodKind(false, false, look), c.blood) << c.kind;
    }
    EXPECT_EQ(bloodKind(true, false, 17), 0);   // a player, whatever the look
    EXPECT_EQ(bloodKind(false, true, 17), 0);   // an NPC
    EXPECT_EQ(bloodKind(false, false, 0), 0);
    // A look past the end of the names gives kind 0, like an unknown creature.
    EXPECT_EQ(bloodKind(false, false, 9999), 0);

    struct ColourCase { int blood; std::optional<u32> colour; };
    // Blood 5 has no colour, so callers have to handle the empty optional before drawing.
    for (const ColourCase& c : {ColourCase{0, 0xff161296u}, ColourCase{1, 0xff289646u}, ColourCase{2, 0xff962670u},
                                ColourCase{3, 0xff1e484eu}, ColourCase{4, 0xff8c9296u}, ColourCase{5, std::nullopt}})
        EXPECT_EQ(bloodColour(c.blood), c.colour) << c.blood;
}

TEST(Areas, FirstBoxHoldingThePosition) {
    struct Case { i32 x, y; int z; const char* name; };
    // Box edges are inclusive: x 1006 and 1057 both lie in Hagstone Moor, 1005 and 1058 do not.
    // The floor must match as well, as the same corner on floor 1 has no area. Floors below ground
    // are negative, hence the signed cast.
    for (const Case& c : {Case{560, 80, 0, "Wolfshead Hollow"}, Case{560, 80, 2, nullptr},
                          Case{1006, 36, 0, "Hagstone Moor"}, Case{1057, 117, 0, "Hagstone Moor"},
                          Case{1005, 36, 0, nullptr}, Case{1058, 117, 0, nullptr}, Case{1006, 36, 1, nullptr},
                          Case{356, 19, -1, "Copperdeep"}, Case{300, 0, -4, "Copperdeep"},
                          Case{598, -40, -3, "Kragh's War-hold"}, Case{690, -116, 0, "The Coldmere Heronry"},
                          Case{0, 0, 0, nullptr}}) {
        const char* name = areaName(c.x, c.y, static_cast<i8>(c.z));
        // A case without a name expects a null pointer, not an empty string.
        if (!c.name) {
            EXPECT_EQ(name, nullptr) << c.x << "," << c.y << "," << c.z;
        }
        else EXPECT_STREQ(name, c.name) << c.x << "," << c.y << "," << c.z;
    }
}

TEST(Mounts, Table) {
    struct Case { u8 kind; const char* name; const char* creature; u8 premium; u32 price; };
    for (const Case& c : {Case{1, "Draft Pony", "draft_pony", 0, 5000}, Case{2, "War Boar", "war_boar", 0, 0},
                          Case{3, "Highland Ram", "highland_ram_mount", 0, 12000},
                          Case{4, "Ember Lizard", "ember_lizard", 1, 30000}}) {
        // The mount number is the row, while mount.kind is a creature look and goes through the
        // creature names. The two must not be mixed up.
        const MountInfo& mount = mountTable[c.kind];
        EXPECT_STREQ(mount.name, c.name);
        EXPECT_EQ(creatureKindName(mount.kind), c.creature);
        EXPECT_EQ(mount.premium, c.premium);
        EXPECT_EQ(mount.price, c.price);
    }
    struct TextCase { bool riding; u8 kind; u32 owned; const char* text; };
    // Bit kind - 1 of owned marks a mount, so 0b0010 owns number 2. Owning nothing wins over the
    // riding flag, and riding with kind 0 still reads as on foot.
    for (const TextCase& c : {TextCase{true, 2, 0b0010, "War Boar"}, TextCase{false, 2, 0b0010, "On foot"},
                              TextCase{false, 0, 0, "None owned"}, TextCase{true, 0, 0b1000, "On foot"},
                              TextCase{true, 5, 0, "None owned"}})
        EXPECT_EQ(mountText(c.riding, c.kind, c.owned), c.text);
}

TEST(Mounts, OwnedWalks) {
    struct Case { u32 owned; int current; int step; int result; };
    // The walk runs over 0..4 and wraps, and 0, on foot, always counts as owned, so it ends even
    // with no mounts. The first place tried is current + step: from 1 with step -7 that is -6,
    // which wraps to 4. C++ gives -6 % 5 as -1, so a negative remainder has to be brought back
    // into range.
    for (const Case& c : {Case{0b0100, 0, 1, 3},    // tries 1 and 2, then 3
                          Case{0b0100, 3, 1, 0},    // tries 4, then reaches on foot
                          Case{0b0100, 0, -1, 3},   // 4 is not owned, 3 is
                          Case{0b0100, 3, -1, 0}, Case{0, 2, 1, 0}, Case{0b1111, 4, 1, 0}, Case{0b1111, 1, 1, 2},
                          Case{0b1000, 1, -7, 4}, Case{0b0001, 0, 5, 0}})
        EXPECT_EQ(nextOwnedMount(c.owned, static_cast<u8>(c.current), c.step), c.result)
            << c.owned << " " << c.current << " " << c.step;
    // Titles walk the same way over 0..4, bit title - 1 marking an owned title.
    for (const Case& c : {Case{0b0101, 0, 1, 1}, Case{0b0101, 1, 1, 3}, Case{0b0101, 3, 1, 0},
                          Case{0b0101, 0, -1, 3}, Case{0, 0, 1, 0}, Case{0b1000, 0, -1, 4}})
        EXPECT_EQ(nextOwnedTitle(c.owned, static_cast<u8>(c.current), c.step), c.result)
            << c.owned << " " << c.current << " " << c.step;
}

TEST(Looks, SecondLooksAndBlessings) {
    struct Case { u16 look; u16 second; };
    // Looks 82..86 pair with 87..91, five further on, and 1 pairs with 66. The pairing runs one
    // way: 66 itself has no second look and gives 0.
    for (const Case& c : {Case{1, 66}, Case{82, 87}, Case{83, 88}, Case{84, 89}, Case{85, 90}, Case{86, 91},
                          Case{2, 0}, Case{0, 0}, Case{66, 0}})
        EXPECT_EQ(secondLook(c.look), c.second) << c.look;
    for (u16 look : {1, 82, 86}) EXPECT_TRUE(creatureKindName(secondLook(look)).ends_with("_ride")) << look;
    // Five blessings sit in the low five bits. 0xE0 sets just the three bits above them and counts
    // as none.
    EXPECT_EQ(countBlessings(0xFF), 5);
    EXPECT_EQ(countBlessings(0b10101), 3);
    EXPECT_EQ(countBlessings(0xE0), 0);
    EXPECT_TRUE(isMonster(false, false));
    EXPECT_FALSE(isMonster(true, false));
    EXPECT_FALSE(isMonster(false, true));
    EXPECT_STREQ(orderName(0), "Warden");
    EXPECT_STREQ(orderName(4), "Zarvospeaker");
    // An order number past the last one reads as order 0.
    EXPECT_STREQ(orderName(9), "Warden");
}

TEST(Kinds, ObjectsAndGround) {
    const std::set<int> down = {3, 28, 71, 73, 75, 77, 78, 79, 138};
    const std::set<int> up = {4, 74, 76};
    // The sweep also covers the numbers between the listed ones, so a kind that starts to answer
    // by mistake is caught. A new stair, station, lamp or roof has to be added to the expectations
    // here.
    for (int k = 0; k <= 200; ++k) {
        const u16 kind = static_cast<u16>(k);
        EXPECT_EQ(floorChange(kind), down.contains(k) ? -1 : up.contains(k) ? 1 : 0) << k;
        EXPECT_EQ(isCraftingStation(kind), k == 45 || k == 46 || k == 68) << k;
        EXPECT_EQ(isLampObject(kind), k == 21 || k == 120) << k;
        EXPECT_EQ(isRoofGround(kind), k == 6 || k == 16 || k == 17 || k == 18) << k;
        EXPECT_EQ(isRockGround(kind), k == 8 || k == 9 || k == 11) << k;
    }
    struct LightCase { u16 object; float radius; };
    // Being a lamp and giving light are separate facts: object 120 passes isLampObject above, yet
    // its radius is 0.
    for (const LightCase& c : {LightCase{21, 5.5f}, LightCase{29, 2.6f}, LightCase{80, 2.6f}, LightCase{33, 2.0f},
                               LightCase{93, 2.0f}, LightCase{96, 2.0f}, LightCase{45, 5.0f}, LightCase{47, 4.0f},
                               LightCase{49, 7.5f}, LightCase{88, 2.5f}, LightCase{89, 3.0f}, LightCase{94, 3.5f},
                               LightCase{110, 4.5f}, LightCase{0, 0.0f}, LightCase{120, 0.0f}, LightCase{22, 0.0f}})
        EXPECT_FLOAT_EQ(objectLightRadius(c.object), c.radius) << c.object;
    // An object without light gives a null pointer, so the lookup is checked before raise is read
    // through it.
    ASSERT_NE(objectLight(49), nullptr);
    EXPECT_FLOAT_EQ(objectLight(49)->raise, 1.2f);
    EXPECT_FLOAT_EQ(objectLight(110)->raise, 0.4f);
    EXPECT_EQ(objectLight(1), nullptr);

    EXPECT_STREQ(groundName(0), "nothing");
    EXPECT_STREQ(groundName(9), "a wall of mountain rock");
    EXPECT_STREQ(groundName(24), "grey moorland");
    // Ground names end at 24; beyond that the result is null, unlike the text of ground 0.
    EXPECT_EQ(groundName(25), nullptr);
}
