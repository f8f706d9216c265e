/*
 * Binds an item or a spell to one of the action keys and tells the player the outcome. The two
 * entry points test the key number and the item or spell first, then both go through bind, which
 * stores the binding, saves the settings and words the notice. A refused attempt returns before
 * bind, so keys and settings stay as they were.
 */
#include "client/session/key_binding.hpp"

#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"

namespace {

constexpr u32 kBoundColour = 0xff78dcff;
constexpr u32 kRefusedColour = 0xfff0f0f0;

KeyNotice bind(std::span<HotkeyBinding, 10> keys, int key, HotkeyBinding binding, const char* name,
               const std::function<void()>& saveSettings) {
    // The key must already be in range; it counts from 0, so key 0 reads F1.
    keys[static_cast<std::size_t>(key)] = binding;
    if (saveSettings) saveSettings();
    return {true, "F" + std::to_string(key + 1) + ": " + name, kBoundColour};
}

} // namespace

std::optional<KeyNotice> bindItemKey(std::span<HotkeyBinding, 10> keys, int key, u16 item,
                                     const std::function<void()>& saveSettings) {
    const ItemInfo* info = itemInfo(item);
    if (key < 0 || key >= static_cast<int>(keys.size()) || !info) return std::nullopt;
    const bool usable = info->health || info->mana || info->food || info->rune || info->wickKind || info->tool;
    if (!usable) return KeyNotice{false, std::string("The ") + info->name + " cannot be used from a key.", kRefusedColour};
    return bind(keys, key, {6, item}, info->name, saveSettings);
}

std::optional<KeyNotice> bindSpellKey(std::span<HotkeyBinding, 10> keys, int key, int spell,
                                      const std::function<void()>& saveSettings) {
    if (key < 0 || key >= static_cast<int>(keys.size()) || spell < 0 || spell >= kSpellCount) return std::nullopt;
    return bind(keys, key, {1, spell}, spellTable[static_cast<std::size_t>(spell)].name, saveSettings);
}
