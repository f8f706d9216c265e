/*
 * Checks binding an item or a spell to one of ten keys through what is returned, what the key slot
 * holds and what reaches the disk. Each test passes bindItemKey or bindSpellKey the shared key
 * array and a callback that writes that array to a scratch folder and counts its runs. Success
 * changes the slot, saves once and returns a bound notice; an unusable item returns a notice with
 * bound false and saves nothing; a key, item or spell out of range returns no notice.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "client/session/key_binding.hpp"
#include "shared/files.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

bool same(const HotkeyBinding& a, const HotkeyBinding& b) { return a.type == b.type && a.value == b.value; }

// Keys and a settings file the save callback writes, as the client's own
// settings writer would, so a test sees what reached the disk.
class KeyBinding : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratch.path;
        keys.fill({0, 0});
    }

    std::string settingsPath() const { return (folder / "settings.txt").string(); }
    std::function<void()> saver() {
        // The lambda reads keys when it runs, not when it is made, so the file shows a new binding
        // only if the slot is set before the callback is called. It has to return void, because
        // ASSERT_TRUE leaves by a bare return.
        return [this] {
            ++saves;
            std::string text;
            for (const HotkeyBinding& k : keys) text += std::to_string(k.type) + " " + std::to_string(k.value) + "\n";
            ASSERT_TRUE(mmo::writeFileAtomic(settingsPath(), text));
        };
    }
    std::string settingsText() const {
        const auto bytes = mmo::readBytes(settingsPath(), mmo::kTextFileLimit);
        return std::string(bytes.begin(), bytes.end());
    }

    ScratchDir scratch{"keys"};
    std::filesystem::path folder;
    std::array<HotkeyBinding, 10> keys{};
    int saves = 0;
};

} // namespace

TEST_F(KeyBinding, UsableItemsAreBoundAndSaved) {
    struct Case { u16 item; const char* notice; };
    for (const Case& c : {Case{2, "F3: healing draught"}, Case{65, "F3: mana draught"}, Case{29, "F3: loaf of bread"},
                          Case{153, "F3: ember rune"}, Case{168, "F3: tallow ember wick"}, Case{20, "F3: rope"}}) {
        saves = 0;
        const auto notice = bindItemKey(keys, 2, c.item, saver());
        ASSERT_TRUE(notice.has_value()) << c.item;
        EXPECT_TRUE(notice->bound);
        EXPECT_EQ(notice->text, c.notice);
        EXPECT_EQ(notice->colour, 0xff78dcffu);
        EXPECT_TRUE(same(keys[2], {6, c.item}));
        EXPECT_EQ(saves, 1);
        // Key index 2 is the third line; the other nine must still read 0 0.
        EXPECT_EQ(settingsText(), "0 0\n0 0\n6 " + std::to_string(c.item) + "\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n");
    }
}

TEST_F(KeyBinding, OtherItemsAreRefused) {
    struct Case { u16 item; const char* notice; };
    for (const Case& c : {Case{3, "The short sword cannot be used from a key."},
                          Case{152, "The blank rune cannot be used from a key."},
                          Case{36, "The torch cannot be used from a key."},
                          Case{11, "The dead goblin cannot be used from a key."}}) {
        const auto notice = bindItemKey(keys, 2, c.item, saver());
        ASSERT_TRUE(notice.has_value()) << c.item;
        EXPECT_FALSE(notice->bound);
        EXPECT_EQ(notice->text, c.notice);
        EXPECT_EQ(notice->colour, 0xfff0f0f0u);
    }
    EXPECT_TRUE(same(keys[2], {0, 0}));
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

TEST_F(KeyBinding, OutOfRangeDoesNothing) {
    struct Case { int key; u16 item; };
    // Keys run from 0 to 9, so 10 and -1 lie one step past either end; the last two pairs put a
    // bad item on a good key.
    for (const Case& c : {Case{10, 2}, Case{-1, 2}, Case{0, 0}, Case{0, 491}})
        EXPECT_FALSE(bindItemKey(keys, c.key, c.item, saver()).has_value()) << c.key << " " << c.item;
    struct SpellCase { int key; int spell; };
    // 89 is refused here while the next test binds 88, which pins the upper end.
    for (const SpellCase& c : {SpellCase{10, 0}, SpellCase{-1, 0}, SpellCase{0, 89}, SpellCase{0, -1}})
        EXPECT_FALSE(bindSpellKey(keys, c.key, c.spell, saver()).has_value()) << c.key << " " << c.spell;
    EXPECT_EQ(saves, 0);
    for (const HotkeyBinding& k : keys) EXPECT_TRUE(same(k, {0, 0}));
}

TEST_F(KeyBinding, Spells) {
    auto notice = bindSpellKey(keys, 0, 88, saver());
    ASSERT_TRUE(notice.has_value());
    EXPECT_TRUE(notice->bound);
    EXPECT_EQ(notice->text, "F1: Inscribe Frostburst Rune");
    EXPECT_EQ(notice->colour, 0xff78dcffu);
    EXPECT_TRUE(same(keys[0], {1, 88}));
    // Spell 0 is a real spell, so its key differs from an empty one by type alone: 1 0 against 0 0
    // in the file.
    notice = bindSpellKey(keys, 9, 0, saver());
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->text, "F10: Lamplight Mend");
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(settingsText(), "1 88\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n1 0\n");
}
