#pragma once
// The windows of the world, each declared once as a row, and the two orders
// that matter: the order they are drawn in over the HUD (bottom first) and
// the order they take events in (top first). Client::draw, mouseDown,
// mouseUp, keyDown, textInput and mouseWheel run their fixed steps and one
// loop over this list; entering the world, returning to the character list
// and losing the link run one reset loop over its rows.
//
// A row that is shown and modal takes every press, drop, wheel turn, key and
// typed text; a shown row whose rectangle holds the point takes the press,
// the drop and the wheel whether or not it acts on them; a mode that grabs
// presses takes every press while it is on; a popup that closes on a press
// outside it takes that press at its step of the fixed ones. Nothing beneath
// the row that took an event sees it.
//
// Adding a window: its record in a header beside its .cpp (the .cpp holds its
// draw, press, key and reset hooks and its message reader), one row in
// worldWindows() (window_list.cpp) with its name in both orders, one line in
// the dispatch table for its message, and one block in client/core/client.hpp.
#include <SDL3/SDL_rect.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "client/ui/ui_state.hpp"
#include "shared/wire.hpp"

class Client;

// One press as the windows see it.
struct WindowPress {
    mmo::u8 button = 0;
    float x = 0, y = 0;
    mmo::u64 now = 0;
    bool look = false; // both buttons, or Shift with the left one
};

// Where in the fixed steps of a press a window that closes on a press outside
// it takes that press (a press inside goes to the window loop before them).
enum class OutsidePress : mmo::u8 {
    Passes,          // outside presses go on
    AfterActionKeys, // before the HUD's lists
    AfterLook,       // after the look and the aimed item, before the world
    AfterPanels,     // a left press after the side panel's own
};

struct WindowRow {
    std::string name;
    std::function<bool(const Client&)> shown;
    std::function<bool(const Client&)> modal; // empty: never modal
    bool grabsPresses = false;                // a popup: every press while shown
    // Whether the point lies on the window as the last frame drew it; empty:
    // the row lies over nothing (a picture that lets presses through, or a mode).
    std::function<bool(const Client&, float, float)> covers;
    std::function<void(Client&, mmo::u64)> draw; // runs every frame: it draws only while shown
    std::function<void(Client&, const WindowPress&)> press;
    OutsidePress outside = OutsidePress::Passes;
    std::function<bool(Client&, const WindowPress&)> pressOutside; // true: the press ends here
    // A dragged thing let go on the window; empty: the thing stays where it was.
    std::function<void(Client&, const ItemDrag&, float, float, bool)> drop;
    std::function<bool(Client&, int, bool)> key;       // true: the key was taken
    std::function<void(Client&)> escape;               // closes it, in the Escape order
    std::function<bool(Client&, const char*)> typing; // true: the text was taken
    std::function<void(Client&, float)> wheel;
    std::function<void(Client&)> reset; // closed and emptied, as for another character
    // The per-frame update, before the draw: closes the window once its reason
    // to be open went away, so that drawing changes no state.
    std::function<void(Client&, mmo::u64)> update;
};

struct WindowList {
    std::vector<WindowRow> rows;
    std::vector<std::size_t> drawOrder;  // into rows, bottom first
    std::vector<std::size_t> eventOrder; // into rows, top first
    std::vector<std::size_t> escapeOrder; // into rows: what Escape closes first, one a press

    const WindowRow* find(const std::string& name) const;
    // A row drawn right after drawnAfter and taking events right before takesBefore.
    void add(WindowRow row, const std::string& drawnAfter, const std::string& takesBefore);
    std::vector<std::string> namesOf(const std::vector<std::size_t>& order) const;
    std::vector<std::string> drawNames() const { return namesOf(drawOrder); }
    std::vector<std::string> eventNames() const { return namesOf(eventOrder); }
    std::vector<std::string> escapeNames() const { return namesOf(escapeOrder); }
};

// While it lives, what is drawn sees no pointer and shows no hover: the
// world, the HUD and the windows beneath a modal window.
struct PointerAway {
    PointerAway(Client& client, bool hide);
    ~PointerAway();
    PointerAway(const PointerAway&) = delete;
    PointerAway& operator=(const PointerAway&) = delete;
    Client& c;
    float x, y;
    bool away;
};

// The windows of the world as the game has them.
WindowList worldWindows();
