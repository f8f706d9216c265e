#pragma once
// Records of the immediate-mode interface: colours, the per-frame hit lists,
// key bindings, chat lines, the context menu and the pointer's drags. The
// interface rebuilds the lists every frame.
#include <SDL3/SDL_rect.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "client/session/world.hpp"

// Bytes in memory red, green, blue, alpha: a literal reads 0xAABBGGRR.
using Colour = mmo::u32;

struct ClickTarget {
    SDL_FRect rect{};
    std::function<void()> action;
};

// A field or button of the account screens and the option boxes.
struct FieldHit {
    SDL_FRect rect{};
    mmo::i32 id = 0;
};

struct ItemSlotHit {
    SDL_FRect rect{};
    ThingPlace place;
    ItemSlot thing;
};

// A button or list row that carries a code instead of an action.
struct CodeHit {
    SDL_FRect rect{};
    mmo::i32 code = 0;
};

struct KeyMenuHit {
    SDL_FRect rect{};
    HotkeyBinding binding;
};

struct ChatLine {
    std::string text;
    Colour colour = 0xFFFFFFFF;
    std::string time;
    std::vector<ItemSlot> loot;
};

inline constexpr int kChatTabCount = 13;

struct MenuEntry {
    std::string label;
    std::function<void()> action;
};

struct ContextMenu {
    mmo::u8 open = 0;
    float x = 0, y = 0;
    std::vector<MenuEntry> entries;
    SDL_FRect rect{};
};

// An item picked up by a left press, dropped by the release.
struct ItemDrag {
    mmo::u8 armed = 0;
    mmo::u8 moved = 0;
    float pressX = 0, pressY = 0;
    ThingPlace from;
    ItemSlot thing;
};

// A side-panel section heading being dragged to another column.
struct HeadingDrag {
    mmo::u8 pressed = 0;
    mmo::u8 moved = 0;
    mmo::i32 panel = -1;
    float pressX = 0, pressY = 0;
};

// The frames of the new HUD that the player may move.
inline constexpr int kHudFrameCount = 6;

struct HudFrameState {
    mmo::u8 placed[kHudFrameCount]{};
    SDL_FRect drawn[kHudFrameCount]{};
    mmo::i32 dragged = -1;
    SDL_FPoint grab{};
};
