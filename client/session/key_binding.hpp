#pragma once
// Putting an item or a spell on one of the ten action keys.
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "client/session/game_types.hpp"

// What the player is told after a binding attempt; bound tells whether the
// key changed (the click sound plays then).
struct KeyNotice {
    bool bound = false;
    std::string text;
    u32 colour = 0;   // 0xAABBGGRR
};

// Items that restore health, mana or food, runes, wicks and tools can go on a
// key; anything else is refused with a notice. No value: the key or the item
// is out of range and nothing happens. saveSettings runs after a change.
// keys are the ten action keys, F1 first.
std::optional<KeyNotice> bindItemKey(std::span<HotkeyBinding, 10> keys, int key, u16 item,
                                     const std::function<void()>& saveSettings);
std::optional<KeyNotice> bindSpellKey(std::span<HotkeyBinding, 10> keys, int key, int spell,
                                      const std::function<void()>& saveSettings);
