#pragma once
// Records of the immediate-mode interface: the per-frame hit lists,
// key bindings, chat lines, the context menu and the pointer's drags. The
// interface rebuilds the lists every frame.
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_rect.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/session/world.hpp"
#include "client/ui/palette.hpp"

// The side-panel sections.
enum PanelId : mmo::i32 {
    MapPanel = 0,
    CharacterPanel = 1,
    SkillsPanel = 2,
    SpellsPanel = 3,
    BattlePanel = 4,
    EquipmentPanel = 5,
    BackpackPanel = 6,
    ContainerPanel = 7,
    FriendsPanel = 8,
};

// The pointer's two system cursors, made on first use and kept until
// Client::freeCursors, which runs before the platform layer goes down (the
// destructor makes no platform call). A video driver without system cursors
// leaves them empty and the pointer as it is.
struct PointerCursors {
    SDL_Cursor* arrow = nullptr;
    SDL_Cursor* crosshair = nullptr;
    bool made = false;
    mmo::u8 crosshairWanted = 0; // the last frame asked for the crosshair
};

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

// The codes of the side panel's menu buttons (the code of their CodeHit).
namespace menu_actions {
enum MenuAction : mmo::i32 {
    Skills = 0,
    Battle = 1,
    Spells = 2,
    WorldMap = 3,
    Options = 4,
    LogOut = 5,
    Quests = 6,
    Stop = 7,
    Store = 8,
    Guild = 9,
    Friends = 10,
    Traits = 11,
    Bestiary = 12,
};
} // namespace menu_actions
using menu_actions::MenuAction;

// A button or list row that carries a code instead of an action.
struct CodeHit {
    SDL_FRect rect{};
    mmo::i32 code = 0;
};

// Key menu entries that are not bindings: they start choosing a spell or an item.
inline constexpr mmo::i32 kAssignSpell = 100;
inline constexpr mmo::i32 kAssignItem = 101;

struct KeyMenuHit {
    SDL_FRect rect{};
    HotkeyBinding binding;
};

struct ChatLine {
    ChatLine() = default;
    ChatLine(std::string text_, Colour colour_, std::string time_, std::vector<ItemSlot> loot_)
        : text(std::move(text_)), colour(colour_), time(std::move(time_)), loot(std::move(loot_)) {}

    std::string text;
    Colour colour = 0xFFFFFFFF;
    std::string time;
    std::vector<ItemSlot> loot;
    // The text wrapped for the width and scale it was last drawn at, so a long
    // line is wrapped once, not every frame.
    std::vector<std::string> rows;
    float rowsWidth = -1, rowsScale = 0;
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
    SDL_FPoint grabOffset{}; // the press point less the section's top left
};

// Where a section was laid out in a panel column this frame, for heading drops.
struct PanelDropSlot {
    mmo::u8 column = 0;
    mmo::i32 panel = 0;
    float y = 0;
};

// A creature's row in the battle list; a press attacks it.
struct BattleRow {
    SDL_FRect rect{};
    mmo::u32 creature = 0;
};

// The bar under a section that drags its height limit.
struct ResizeGrip {
    SDL_FRect rect{};
    mmo::i32 panel = 0;
    float top = 0; // the section's top, where the limit is measured from
};

// The frames of the new HUD that the player may move.
inline constexpr int kHudFrameCount = 6;

enum HudFrame : mmo::i32 {
    CharacterFrame = 0,
    TargetFrame = 1,
    RoundMapFrame = 2,
    ActionBarFrame = 3,
    ChatFrame = 4,
    ErrandsFrame = 5,
};

struct HudFrameState {
    SDL_FRect placed[kHudFrameCount]{}; // where the layout put each frame
    SDL_FRect drawn[kHudFrameCount]{};  // where it was drawn this frame
    // -1 none, 0..5 a HUD frame, 100..109 an action-key icon
    mmo::i32 dragged = -1;
    SDL_FPoint grab{};
    SDL_FPoint grabOffset{}; // the dragged piece's offset when it was grabbed
};

// The round map's buttons drawn this frame, and a pan with the left button.
struct RoundMapState {
    SDL_FRect zoomIn{}, zoomOut{}, recentre{};
    SDL_FPoint centre{}; // the disc drawn this frame: its centre and radius
    float radius = 0;
    mmo::u8 panPressed = 0;
    mmo::u8 panMoved = 0;
    SDL_FPoint pressPoint{};
    SDL_FPoint panAtPress{};
    // The known ground's coloured runs, built again only when the map moves,
    // zooms or a known tile changes, so a frame need not look up every cell.
    struct Run {
        SDL_FRect rect;
        mmo::u32 colour;
    };
    std::vector<Run> runs;
    std::array<float, 4> runsShape{}; // centre x, y, radius, cell size the runs were built for
    mmo::i32 runsX = 0, runsY = 0;    // the tile at the centre
    mmo::u8 runsFloor = 0;
    mmo::u64 runsChanges = ~mmo::u64{0}; // groundMap's change count then; ~0: never built
};

// The round map's scale per zoom step 0..4.
inline float mapZoomFactor(mmo::i32 step) {
    static constexpr float kFactors[5] = {1, 2, 3, 4, 6};
    return kFactors[step < 0 ? 0 : step > 4 ? 4 : step];
}
