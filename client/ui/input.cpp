// Keyboard and mouse handlers: key presses, the press precedence from the
// modal windows down to the world, drags, drops and the wheel. Typed text is
// text_input.cpp's.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_mouse.h>

#include "client/core/client.hpp"
#include "client/session/key_binding.hpp"
#include "shared/files.hpp"
#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"
#include "client/ui/toolkit.hpp"

namespace {

constexpr Colour kNoticeColour = 0xfff0f0f0;

enum KeyAction : u8 { SendLine = 0, Cancel = 1, DeleteChar = 2, ActionKey = 3, FloorCommand = 4, NoAction = 5 };

// Keys outside this range have no action in keyAction. kKeyR lies below it, so keyDown has to test
// that key itself before it calls keyAction.
constexpr int kFirstTableKey = 40;
constexpr int kLastTableKey = 88;
constexpr int kReturn = 40, kEscape = 41, kBackspace = 42, kTab = 43, kF1 = 58;
constexpr int kPageUp = 75, kPageDown = 78, kRight = 79, kLeft = 80, kDown = 81, kUp = 82, kKeypadEnter = 88;
constexpr int kKeyR = 21;

// The action keys are tested before the page keys and run upwards from kF1. With kF1 at 58 and
// kPageUp at 75, kActionKeys must not exceed 17, or the page keys would be taken as action keys.
KeyAction keyAction(int scancode) {
    if (scancode < kFirstTableKey || scancode > kLastTableKey) return NoAction;
    if (scancode == kReturn || scancode == kKeypadEnter) return SendLine;
    if (scancode == kEscape) return Cancel;
    if (scancode == kBackspace) return DeleteChar;
    if (scancode >= kF1 && scancode < kF1 + kActionKeys) return ActionKey;
    if (scancode == kPageUp || scancode == kPageDown) return FloorCommand;
    return NoAction;
}

bool isEnter(int scancode) { return scancode == kReturn || scancode == kKeypadEnter; }

void dropLast(std::string& text) {
    if (!text.empty()) text.pop_back();
}

bool knownSpell(const PlayerStats& stats, int n) { return isSpellKnown(stats.knownSpells, n); }

// The width test makes an emptied rectangle miss at once. The drawing code relies on this when it
// zeroes keyRects for a hidden action bar.
bool inRect(const SDL_FRect& r, float x, float y) { return r.w > 0 && mmo::pointInRect(r, x, y); }

// Covers the tile itself and its eight neighbours on the same floor, diagonals included. The
// subtraction is done in 64 bits so that coordinates far apart cannot overflow.
bool withinOneStep(const TilePos& a, const TilePos& b) {
    return a.z == b.z && std::max(std::abs(i64{a.x} - b.x), std::abs(i64{a.y} - b.y)) <= 1;
}

// Place 0 is the map, where pos names the tile. Elsewhere in these handlers place 1 is worn
// equipment and place 2 the backpack, and slot says which position in it.
ThingPlace onMap(const TilePos& p) {
    ThingPlace t;
    t.place = 0;
    t.pos = p;
    return t;
}

// The low 16 bits fill the first member and the next 16 the second, so 0x00050064 becomes {100,
// 5}. Anything above 32 bits is cut off.
ItemSlot slotOf(u64 word) { return {static_cast<u16>(word & 0xFFFF), static_cast<u16>(word >> 16)}; }

// Object kinds a right press uses.
bool usableObject(u16 kind) {
    static constexpr u16 kinds[] = {8, 9, 11, 14, 15, 20, 23, 34, 45, 46, 68, 69, 70, 72, 94, 96, 114, 115, 119, 120};
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

} // namespace

// Handling runs in a fixed order and the first taker ends it: account screens, open windows, Ctrl
// combinations, then the plain key table. The account branch returns for every key, so nothing
// typed there reaches the chat line or the world.
void Client::keyDown(int scancode, bool ctrl) {
    if (accountStage == SignIn || accountStage == CharacterList) {
        if (scancode == kBackspace) {
            dropLast(focusedAccountField());
        } else if (scancode == kTab && accountStage == SignIn) {
            if (lostPasswordOpen) {
                // Each entry holds the focus that follows it, so Tab walks 0, 2, 3, 1 and back to
                // 0. The clamp keeps a stray focus value from indexing outside the table.
                static constexpr i32 next[4] = {2, 0, 3, 1};
                accountFocus = next[std::clamp(accountFocus, 0, 3)];
            } else {
                accountFocus = accountFocus == 0 ? 1 : 0;
            }
        } else if (isEnter(scancode)) {
            if (accountStage == SignIn) {
                // The recovery code field decides which step Enter performs: while it is empty a
                // code is requested, and once something is typed there the new password is
                // submitted.
                if (lostPasswordOpen) accountAction(recoveryCode.empty() ? AccountAction::EmailCode : AccountAction::SetPassword);
                else accountAction(AccountAction::LogIn);
            } else if (!newCharacterName.empty()) {
                accountAction(AccountAction::CreateCharacter);
            } else if (!characterNames.empty()) {
                accountAction(AccountAction::FirstCharacter);
            }
        }
        return;
    }
    // Escape always stops the walk, the aim and the follow, whoever else it closes.
    if (scancode == kEscape) {
        walkGoalActive = 0;
        useTargetPending = 0;
        followTarget = 0;
    }
    // Windows come after the Escape resets above but before turning, mounting and chat, so a key
    // they take has no second effect in the world.
    if (windowsTakeKey(scancode, ctrl)) return;
    if (ctrl && ownId != 0) {
        // The order must match the numeric values of Direction, because the index itself is cast
        // to one: up is 0, right 1, down 2 and left 3.
        static constexpr int turnKeys[4] = {kUp, kRight, kDown, kLeft};
        for (int d = 0; d < 4; ++d)
            if (scancode == turnKeys[d]) {
                auto request = turnRequest(static_cast<Direction>(d));
                send(request);
                return;
            }
        if (scancode == kKeyR) {
            toggleMount();
            return;
        }
    }
    switch (keyAction(scancode)) {
    case SendLine:
        // A privileged line starting with a slash goes out through say and, unlike ordinary chat,
        // does not need the player to be in the world.
        if (privileged && !chatLine.empty() && chatLine.front() == '/') {
            say(chatLine);
            chatLine.clear();
        } else if (!chatLine.empty() && ownId != 0) {
            sendChatLine();
            chatLine.clear();
        }
        break;
    case Cancel:
        if (windowsTakeEscape()) break;
        // Escape undoes one thing per press here: a window first, then the typed line, and only
        // with both out of the way the attack.
        if (!chatLine.empty()) chatLine.clear();
        else attack(0);
        break;
    case DeleteChar: dropLast(chatLine); break;
    case ActionKey: useActionKey(scancode - kF1); break;
    case FloorCommand:
        if (privileged) say(scancode == kPageUp ? "/up" : "/down");
        break;
    case NoAction: break;
    }
}

// Resolves what a key does now, without changing the stored binding. A spell that is not known or
// an item number out of range yields the empty binding {5, -1}, so callers need not check those
// again.
HotkeyBinding Client::actionKeyBinding(int key) const {
    static constexpr HotkeyBinding empty{5, -1};
    if (key < 0 || key >= kActionKeys) return empty;
    const HotkeyBinding b = keyBindings[key];
    switch (b.type) {
    case 0:
    case 2:
    case 3:
    case 4: {
        int count = 0;
        // An unassigned key takes the known spell at its own position, in spell number order. With
        // spells 3, 7 and 9 known, key 1 gets spell 7. Learning a lower numbered spell therefore
        // shifts these defaults along.
        for (int n = 0; n < kSpellCount; ++n)
            if (knownSpell(stats, n) && ++count == key + 1) return {1, n};
        return empty;
    }
    case 1: return b.value >= 0 && b.value < kSpellCount && knownSpell(stats, b.value) ? b : empty;
    case 6: return b.value >= 1 && b.value <= kItemCount ? b : empty;
    default: return b;
    }
}

// Spells are cast at once. An item is looked up in the backpack on each press, since the binding
// stores its number and not a slot, and is then used directly, used on the current target or left
// waiting for an aiming click.
void Client::useActionKey(int key) {
    if (key < 0 || key >= kActionKeys) return;
    const u64 now = networkNow;
    const HotkeyBinding b = actionKeyBinding(key);
    if (b.type == 1) {
        castSpell(b.value);
        return;
    }
    if (b.type != 6) return;
    const u16 item = static_cast<u16>(b.value);
    const ItemInfo* info = itemInfo(item);
    const std::string name = info ? info->name : "";
    int slot = -1;
    // Takes the lowest matching slot among the first 20; slot staying at -1 means none was found.
    for (int i = 0; i < 20 && slot < 0; ++i)
        if (backpack[i].item == item) slot = i;
    if (slot < 0) {
        showNotice("You have no " + name + ".", kNoticeColour, now);
        return;
    }
    ThingPlace place;
    place.place = 2;
    place.slot = static_cast<u8>(slot);
    if (info && info->rune) {
        // A rune goes straight to the tile of the creature under attack. With no target, or one
        // that findCreature no longer finds, it falls through to the aiming click below.
        if (const CreatureView* target = attackTarget ? findCreature(attackTarget) : nullptr) {
            auto request = useOnRequest(place, target->position);
            send(request);
            return;
        }
    } else if (!info || (info->tool == 0 && info->wickKind == 0)) {
        // Only things that are neither rune, tool nor wick get here, together with items that have
        // no table entry; they need no aim.
        sendUse(place);
        sound.play(SoundId::UseItem, 0.7f);
        return;
    }
    // This arms the aim and sends nothing. mouseDown sends the request on the next press over the
    // world, setCursor shows the crosshair meanwhile, and Escape calls it off.
    useTarget = place;
    useTargetPending = 1;
    showNotice("Click where to use the " + name + ".", kNoticeColour, now);
}

// Creature 0 means no target. attackTarget changes before the request goes out, so the target
// frame follows on the next draw without waiting for a reply.
void Client::attack(u32 creature) {
    attackTarget = creature;
    auto request = attackRequest(creature);
    send(request);
}

void Client::moveItem(const ThingPlace& from, const ThingPlace& to, u16 count) {
    auto request = moveRequest(from, to, count);
    send(request);
}

void Client::sendTalk(u32 creature) {
    auto request = greetRequest(creature);
    send(request);
}

bool Client::overFloatingPanel(float x, float y) const {
    return std::any_of(floatingPanelRects.begin(), floatingPanelRects.end(),
                       [&](const SDL_FRect& r) { return mmo::pointInRect(r, x, y); });
}

// The circle fills the square at the top of the frame, so f.w serves for both axes and any height
// beyond it is the foot. The radius stops 6 scaled pixels short of the edge: a width of 120 at
// scale 1 gives 54.
bool Client::inRoundMap(float x, float y) const {
    const SDL_FRect& f = hudFrames.drawn[RoundMapFrame];
    if (!newLayout || hudHidden[RoundMapFrame] || f.w <= 0) return false;
    const float s = static_cast<float>(uiScale);
    const float dx = x - (f.x + f.w / 2), dy = y - (f.y + f.w / 2);
    return std::sqrt(dx * dx + dy * dy) <= std::floor(f.w / 2) - 6 * s;
}

// Uses the rectangles recorded when the frames were drawn, so it answers for what is on screen. In
// the classic layout it checks the view alone, which is why callers of world actions also ask
// overFloatingPanel.
bool Client::overWorld(float x, float y) const {
    if (!mmo::pointInRect(viewRect, x, y)) return false;
    if (!newLayout) return true;
    for (int i = 0; i < kHudFrameCount; ++i) {
        const SDL_FRect& f = hudFrames.drawn[i];
        if (hudHidden[i] || f.w <= 0 || !mmo::pointInRect(f, x, y)) continue;
        // The round map's square frame is mostly see-through: only its circle and its foot cover the world.
        if (i == RoundMapFrame && !inRoundMap(x, y) && y <= f.y + f.w) continue;
        return false;
    }
    // The zoom buttons are tested on their own because the loop lets points in the map's square
    // but outside its circle through.
    return !overFloatingPanel(x, y) && !inRect(roundMap.zoomIn, x, y) && !inRect(roundMap.zoomOut, x, y);
}

void Client::mouseMove(float x, float y) {
    mouseX = x;
    mouseY = y;
    // A press becomes a drag once the pointer is more than 5 pixels from where it went down on
    // either axis. The flag is not cleared on moving back, so returning to the start still counts
    // as a drag.
    if (itemDrag.armed && (std::fabs(x - itemDrag.pressX) > 5 || std::fabs(y - itemDrag.pressY) > 5)) itemDrag.moved = 1;
    if (headingDrag.pressed && (std::fabs(x - headingDrag.pressX) > 5 || std::fabs(y - headingDrag.pressY) > 5))
        headingDrag.moved = 1;
    if (amountDialog.open && amountDialog.dragging) amountFromSlider(x);
    // The limit is kept in unscaled units, with a floor of 34, so it survives a change of scale.
    // With the top at 100, the pointer at 300 and scale 2, it becomes 100.
    if (resizingPanel >= 0)
        panelHeightLimit[resizingPanel] = std::max((y - resizeTop) / static_cast<float>(uiScale), 34.0f);
    hudDrag(x, y);
}

// While a trade waits for the thing to offer, the next press picks it (or
// gives up the pick when it lands on no thing).
bool Client::commerceClick(u8 button, float x, float y) {
    if (tradePickTarget == 0) return false;
    const u32 partner = tradePickTarget;
    tradePickTarget = 0;
    const ItemSlotHit* hit = rectAt(x, y);
    if (button == SDL_BUTTON_LEFT && hit && hit->thing.item != 0) {
        offerItem(partner, hit->place, hit->thing, (SDL_GetModState() & SDL_KMOD_CTRL) != 0);
        return true;
    }
    // The pick is already cleared, and returning false lets this same press go on to its ordinary
    // meaning in mouseDown.
    return false;
}

// Offers the press to one layer after another, from the topmost down, and stops at the first that
// takes it. Moving a step changes which of two overlapping things wins. The three
// windowsTakeOutsidePress calls, here and in leftPress, mark separate stages at which a window may
// react to a press outside it.
void Client::mouseDown(u8 button, float x, float y, u64 now, bool look) {
    // Brings the stored pointer position up to date first, so that everything below works from the
    // place of this press.
    mouseMove(x, y);
    const bool left = button == SDL_BUTTON_LEFT;
    const bool right = button == SDL_BUTTON_RIGHT;
    if (accountStage == SignIn || accountStage == CharacterList) {
        if (!left) return;
        for (const FieldHit& f : fieldHits)
            if (mmo::pointInRect(f.rect, x, y)) {
                accountAction(f.id);
                break;
            }
        return;
    }
    CreatureView* own = findCreature(ownId);
    if (ownId == 0 || !own) return;
    // A copy, so the steps below keep the position the press began with and hold no pointer into
    // the creature list.
    const CreatureView self = *own;
    if (windowsTakePress({button, x, y, now, look})) return;
    // The HUD beneath the windows, then the world.
    if (newLayout && hudDragStart(button, x, y)) return;
    if (right)
        for (const ResizeGrip& grip : resizeGrips)
            if (mmo::pointInRect(grip.rect, x, y)) {
                // Erasing the entry drops the height the player dragged the panel to; the layout
                // is saved at once so the change lasts.
                panelHeightLimit.erase(grip.panel);
                saveLayout();
                return;
            }
    for (int k = 0; k < kActionKeys; ++k)
        if (inRect(keyRects[k], x, y)) {
            if (right) keyMenuKey = k;
            else useActionKey(k);
            return;
        }
    const WindowPress press{button, x, y, now, look};
    if (windowsTakeOutsidePress(press, OutsidePress::AfterActionKeys)) return;
    if (commerceClick(button, x, y)) return;
    if (socialClick(button, x, y)) return;
    if (newLayout && hudClick(button, x, y)) return;
    const bool alt = (SDL_GetModState() & SDL_KMOD_ALT) != 0;
    if (left && !questLog.open && inRect(questLog.trackerRect, x, y)) {
        questLog.open = 1;
        questLog.scroll = 0;
        sound.play(SoundId::Click, 1.0f);
        return;
    }
    if (right && alt && overWorld(x, y) && !overFloatingPanel(x, y)) {
        openContextMenu(x, y, now, self);
        return;
    }
    const ItemSlotHit* slot = rectAt(x, y);
    if (look) {
        // Disarms the walk and the drag, so that releasing the button after a look neither moves
        // the player nor drops a thing.
        worldPressed = 0;
        itemDrag.armed = 0;
        lookAt(slot, x, y, now, self);
        return;
    }
    // An aim is spent only on the open world. A press on a panel or on a filled slot goes on to
    // its usual work and leaves the aim waiting.
    if (useTargetPending && overWorld(x, y) && !overFloatingPanel(x, y) && (!slot || slot->thing.item == 0)) {
        auto request = useOnRequest(useTarget, screenToTile(x, y, self.position.z));
        send(request);
        useTargetPending = 0;
        return;
    }
    if (windowsTakeOutsidePress(press, OutsidePress::AfterLook)) return;
    if (left) leftPress(slot, x, y, now, self);
    else if (right && slot && slot->thing.item != 0) rightPressOnItem(*slot, now);
    else if (right && overWorld(x, y) && !overFloatingPanel(x, y)) rightPressOnWorld(x, y, now, self);
}

// Buttons and panels come first, then items, then the map box and the world. Little happens to an
// item or the world at once: the press only arms itemDrag or worldPressed, and mouseUp decides
// between a drop and a walk.
void Client::leftPress(const ItemSlotHit* slot, float x, float y, u64 now, const CreatureView& self) {
    const bool hasItem = slot && slot->thing.item != 0;
    if (sidePanelPress(x, y, now)) return;
    if (panelButtonPress(x, y, now)) return;
    if (windowsTakeOutsidePress({SDL_BUTTON_LEFT, x, y, now, false}, OutsidePress::AfterPanels)) return;
    if (inRect(statusRect, x, y) || inRect(barsRect, x, y)) return;
    // A floating panel swallows presses on its empty parts, but an item shown in it can still be
    // picked up.
    if (overFloatingPanel(x, y) && !hasItem) return;
    if (hasItem) {
        itemDrag = ItemDrag{1, 0, x, y, slot->place, slot->thing};
        return;
    }
    if (mapBoxPress(x, y, (SDL_GetModState() & SDL_KMOD_CTRL) != 0)) return;
    if (!overWorld(x, y)) return;
    worldPressed = 1;
    const TilePos tile = screenToTile(x, y, self.position.z);
    const u64 top = topThingAt(tile);
    // During a step the tile being left still counts as within reach. Walking from x 10 to x 11, a
    // thing at x 9 is two tiles from the new position but one from the previous, so it can still
    // be dragged.
    const bool stepping = now < self.stepStart + self.stepDuration;
    if (top != 0 && (withinOneStep(tile, self.position) || (stepping && withinOneStep(tile, self.previousPosition))))
        itemDrag = ItemDrag{1, 0, x, y, onMap(tile), slotOf(top)};
}

// The cases are ordered and the first match wins: containers, then wearable backpacks, then use,
// aim, wear or take, depending on whether the thing lies in the backpack.
void Client::rightPressOnItem(const ItemSlotHit& slot, u64 now) {
    const ItemInfo* info = itemInfo(slot.thing.item);
    const std::string name = info ? info->name : "";
    const u8 place = slot.place.place;
    const bool inPack = place == 2;
    if ((place == 2 || place == 4 || place == 5) &&
        (slot.thing.item == 196 || slot.thing.item == 15 || (info && isContainerItem(*info)))) {
        sendUse(slot.place);
        return;
    }
    if (info && info->slot == 8) {
        if (place == 1) {
            panelFolded[BackpackPanel] = panelFolded[BackpackPanel] ? 0 : 1;
            saveLayout();
        } else {
            showNotice("A " + name +
                           ": put it in the backpack you wear, or in your depot, and right click it there to open it. "
                           "Drag it to the backpack slot to wear it.",
                       kNoticeColour, now);
        }
        return;
    }
    const bool food = info && info->food > 0;
    const bool restores = info && (info->health > 0 || info->mana > 0);
    const bool targeted = info && (info->tool != 0 || info->rune != 0 || info->wickKind != 0);
    // Food is tested before aiming, so a thing in the backpack that both feeds and restores is
    // eaten at once instead of waiting for a click on who drinks it.
    if (inPack && food) {
        sendUse(slot.place);
    } else if (inPack && (targeted || restores)) {
        useTarget = slot.place;
        useTargetPending = 1;
        showNotice(targeted ? "Click where to use the " + name + "."
                            : "Click who drinks the " + name + ": yourself, or a Warden right beside you.",
                   kNoticeColour, now);
    } else if (!inPack && (restores || food)) {
        sendUse(slot.place);
    } else if (inPack) {
        // Item slots count from 1 and worn slots from 0, so an item for slot 3 goes to worn slot
        // 2. An item outside 1 to 10 cannot be worn, and the press does nothing.
        if (info && info->slot >= 1 && info->slot <= 10) {
            ThingPlace worn;
            worn.place = 1;
            worn.slot = static_cast<u8>(info->slot - 1);
            moveItem(slot.place, worn, 1);
        }
    } else {
        ThingPlace pack;
        pack.place = 2;
        // Slot 255 names the backpack without choosing a position in it; mouseUp uses the same
        // value for a drop on the backpack section. The whole stack is moved.
        pack.slot = 255;
        moveItem(slot.place, pack, slot.thing.count);
    }
}

// Ctrl first serves the player's own tile and other players. After that come things within one
// step, creatures, signs and finally usable objects. With Ctrl or Shift held the press ends at the
// things nearby, so it cannot start an attack by accident.
void Client::rightPressOnWorld(float x, float y, u64 now, const CreatureView& self) {
    const SDL_Keymod mods = SDL_GetModState();
    const bool ctrl = (mods & SDL_KMOD_CTRL) != 0;
    const bool mod = ctrl || (mods & SDL_KMOD_SHIFT) != 0;
    const u8 z = self.position.z;
    const TilePos tile = screenToTile(x, y, z);
    if (ctrl && tile.x == self.position.x && tile.y == self.position.y) {
        openOutfitWindow();
        return;
    }
    if (ctrl)
        for (const auto& [id, c] : creatures)
            if (id != self.id && c.player && c.position.x == tile.x && c.position.y == tile.y && c.position.z == z) {
                inspect(id);
                return;
            }
    // The nearest usable thing around the player, scanned north to south, west to east.
    const float h = 32 * viewZoom * (mod ? 1.0f : 0.8f);
    // best and bestDistance mean something only once hit is true. A later tile must be strictly
    // nearer to replace an earlier one, so on a tie the scan order decides.
    bool hit = false;
    TilePos best;
    float bestDistance = 0;
    for (i32 dy = -1; dy <= 1; ++dy)
        for (i32 dx = -1; dx <= 1; ++dx) {
            const TilePos p{self.position.x + dx, self.position.y + dy, z};
            if (topThingAt(p) == 0) continue;
            // Any thing of the tile counts, so a corpse under a dropped item is still found.
            if (!mod && !corpseOnTile(p)) continue;
            const SDL_FPoint c = tileToScreen(static_cast<float>(p.x), static_cast<float>(p.y));
            // Half of a 32 pixel tile is added to measure from its centre. The reach on each axis
            // is 32 zoomed pixels with a modifier and 25.6 without.
            const float sx = c.x + 16 * viewZoom, sy = c.y + 16 * viewZoom;
            if (std::fabs(sx - x) > h || std::fabs(sy - y) > h) continue;
            const float d = std::hypot(sx - x, sy - y);
            if (!hit || d < bestDistance) {
                hit = true;
                best = p;
                bestDistance = d;
            }
        }
    // With a modifier, either this return or the use below ends the press, so everything after
    // that block runs for plain right presses only.
    if (!hit && mod) return;
    if (hit) {
        const CreatureView* foe = mod ? nullptr : findCreature(creatureAt(x, y, now, true, false));
        bool useThing = foe == nullptr;
        if (foe) {
            const bool onTile = foe->position.x == best.x && foe->position.y == best.y && foe->position.z == z;
            // Measured where the monster is drawn, which is between tiles while it walks.
            const WalkPoint drawn = walkPosition(*foe, now);
            const SDL_FPoint c = tileToScreen(drawn.x, drawn.y);
            const float d = std::hypot(c.x + 16 * viewZoom - x, c.y + 16 * viewZoom - y);
            // The corpse wins only if the monster stands on another tile and is drawn no nearer to
            // the pointer. A corpse 10 pixels away beats a monster at 14, but a monster standing
            // on the corpse's own tile is attacked.
            useThing = !onTile && d >= bestDistance;
        }
        if (useThing) {
            sendUse(onMap(best));
            return;
        }
    }
    if (attackOrTalkAt(x, y, now, true)) return;
    const TilePos sign = lookTarget(tile);
    if (sign.z == z) {
        sendLook(sign);
        return;
    }
    const u16 object = static_cast<u16>(tileAt(tile) >> 16);
    const bool thingThere = topThingAt(tile) != 0;
    // The second, looser creature search runs only where the tile holds neither a thing nor an
    // object, so a creature nearby does not steal a press meant for something on the tile.
    if (!thingThere && object == 0 && attackOrTalkAt(x, y, now, false)) return;
    const TilePos south{tile.x, tile.y + 1, z};
    const u16 southObject = static_cast<u16>(tileAt(south) >> 16);
    TilePos target = tile;
    // When the pressed tile offers nothing, a usable object one tile south is taken instead: a
    // press on (10, 5) can use an object at (10, 6). An open door is left out of this and must be
    // pressed on its own tile.
    if (!usableObject(object) && !thingThere && usableObject(southObject) && southObject != ObjectKind::OpenDoor)
        target = south;
    const u16 targetObject = static_cast<u16>(tileAt(target) >> 16);
    if (topThingAt(target) == 0 && !usableObject(targetObject)) return;
    // Distance is checked after the target has been settled, so plain ground gives no message and
    // only something usable can be too far away.
    if (!withinOneStep(target, self.position)) {
        showNotice("You are too far away.", kNoticeColour, now);
        return;
    }
    // Lamp rings and crafting stations go to handlers of their own; the rest is sent as an
    // ordinary use of the tile.
    if (targetObject == ObjectKind::LampRing) {
        openLampExit(target);
    } else if (isCraftingStation(targetObject)) {
        openBench(target);
    } else {
        sendUse(onMap(target));
    }
}

// A monster under the point is attacked (or let go), else an NPC is greeted.
bool Client::attackOrTalkAt(float x, float y, u64 now, bool exactTile) {
    if (const u32 foe = creatureAt(x, y, now, exactTile, false)) {
        // Pressing the creature already under attack sends 0, which makes the same press start and
        // stop a fight.
        attack(foe == attackTarget ? 0 : foe);
        return true;
    }
    if (const u32 npc = creatureAt(x, y, now, exactTile, true)) {
        sendTalk(npc);
        return true;
    }
    return false;
}

// Ends whatever the press began, one kind per release: a HUD drag, a panel resize, a heading drag,
// then an item drop or a walk. The earlier kinds return before the item state is touched.
void Client::mouseUp(u8 button, float x, float y, bool ctrl) {
    mouseMove(x, y);
    if (button != SDL_BUTTON_LEFT) return;
    if (hudRelease(x, y, ctrl)) return;
    if (resizingPanel >= 0) {
        resizingPanel = -1;
        saveLayout();
        return;
    }
    if (headingDrag.pressed) {
        // A moved heading is dropped where it was let go; a still release folds it.
        if (headingDrag.moved) {
            dropHeading(x, y);
        } else if (headingDrag.panel >= 0 && headingDrag.panel < kPanelCount) {
            panelFolded[headingDrag.panel] = panelFolded[headingDrag.panel] ? 0 : 1;
            saveLayout();
        }
        headingDrag.pressed = 0;
        return;
    }
    const bool pressedWorld = worldPressed != 0;
    // The state is copied before it is reset, so the returns further down leave nothing armed
    // while the drop still knows what was carried.
    const ItemDrag drag = itemDrag;
    worldPressed = 0;
    amountDialog.dragging = 0;
    itemDrag = ItemDrag{}; // every release ends the drag, or its "moved" would make the next world press no walk
    const CreatureView* own = findCreature(ownId);
    if (ownId == 0 || !own) return;
    const u8 z = own->position.z;
    if (drag.armed && drag.moved) {
        // A window over the point takes the drop; one that takes none there leaves the thing where it was.
        if (windowsTakeDrop(drag, x, y, ctrl)) return;
        for (int k = 0; k < kActionKeys; ++k)
            if (inRect(keyRects[k], x, y)) {
                // Dropping on an action key only binds the item's number to it; no move is
                // requested, so the thing stays where it was.
                bindItemKey(k, drag.thing.item);
                return;
            }
        if (dropForTrade(drag.from, drag.thing, x, y, ctrl)) return;
        ThingPlace to;
        if (const ItemSlotHit* hit = rectAt(x, y)) {
            // Slots of place 3 accept no drop, so the release ends without a request.
            if (hit->place.place == 3) return;
            to = hit->place;
        } else if (inRect(backpackSectionRect, x, y)) {
            to.place = 2;
            to.slot = 255;
        } else if (overWorld(x, y)) {
            to = onMap(screenToTile(x, y, z));
        } else {
            return;
        }
        dropThing(drag, to, ctrl);
        return;
    }
    // A walk needs a press that began on the world, no moved item drag and a release over the
    // world. The goal is the tile under the release, not under the press.
    if (!drag.moved && pressedWorld && overWorld(x, y)) {
        walkGoal = screenToTile(x, y, z);
        walkGoalActive = 1;
        pathSearch.repeats = 0;
    }
}

// Windows, the round map and the guild list may each take the wheel alone. The lists after them
// are told apart by the rectangle the pointer is in.
void Client::mouseWheel(float dy) {
    const float x = mouseX, y = mouseY;
    const int dir = dy > 0 ? 1 : -1;
    const auto s = static_cast<float>(uiScale);
    if (windowsTakeWheel(dy)) return;
    if (inRoundMap(x, y)) {
        stepMapZoom(dir);
        return;
    }
    if (guildWheel(dy)) return;
    if (sectionShown(FriendsPanel) && inRect(friendsBoxRect, x, y)) {
        // Wheel up is positive and lowers the offset, moving towards the top of the list. One
        // notch at scale 2 moves it by 56 pixels.
        friendsScroll -= 28 * dy * s;
        return;
    }
    if (inRect(skillsListRect, x, y)) skillsScroll -= 26 * dy * s;
    if (inRect(spellsListRect, x, y)) spellsScroll -= 30 * dy * s;
    if (inRect(chatLogRect, x, y)) {
        // The chat counts the other way, with 0 as the lowest value and wheel up raising it by 3
        // lines a notch. The fraction is cut off, so a fine movement of 0.3 gives 0.9 and scrolls
        // nothing.
        chatScroll += static_cast<i32>(std::trunc(3 * dy));
        if (chatScroll < 1) chatScroll = 0;
    }
}
