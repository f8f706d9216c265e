// The window list: every window of the world as one row, the draw order and
// the event order, and the loops the frame draw and the input handlers run
// over them (see window_list.hpp for the rules and how to add a window).
#include "client/ui/window_list.hpp"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_mouse.h>

#include <algorithm>
#include <cassert>

#include "client/core/client.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

namespace {

// Draw hooks empty a rectangle with {} when its window is not drawn. The width test makes such a
// rectangle cover nothing, not even the point 0, 0.
bool on(const SDL_FRect& r, float x, float y) { return r.w > 0 && mmo::pointInRect(r, x, y); }
bool left(const WindowPress& p) { return p.button == SDL_BUTTON_LEFT; }
bool isEscape(int scancode) { return scancode == SDL_SCANCODE_ESCAPE; }

// Closes on Escape and takes no other key.
std::function<bool(Client&, int, bool)> closesOnEscape(void (*close)(Client&)) {
    // The hook holds a plain function pointer, so the close step can only reach what it gets
    // through the Client it is passed. Returning false for other keys does not let them through
    // here: the rows that use this hook are modal, and windowsTakeKey stops at a modal row.
    return [close](Client& c, int scancode, bool) {
        if (!isEscape(scancode)) return false;
        close(c);
        return true;
    };
}

// Shared by the rows whose buttons are kept in socialClicks, namely the guild rows, Paths,
// Bestiary and Spell book. Another mouse button does nothing here, yet the press is still used up,
// because windowsTakePress ignores what a press hook does.
void pressSocial(Client& c, const WindowPress& p) {
    if (left(p)) pressClickTarget(c.socialClicks, p.x, p.y);
}

// Drawn bottom first, all of them over the HUD. The Parts of the interface
// keep their order among the windows; the modal ones lie on top.
const char* const kDrawOrder[] = {
    "Quest Log",
    "Outfit",
    "Inspect",
    "Context menu",
    "World map",
    "Dungeon run",
    "Banner",
    "Conversation",
    "NPC shop",
    "Crafting",
    "Depot",
    "Market",
    "Trade",
    "Guild card",
    "Guild window",
    "Paths",
    "Bestiary",
    "Spell book",
    "Market confirmation", // modal: over every window it blocks
    "Guild confirmation",  // modal: over every window it blocks
    "Errand offer",        // modal: over every window it blocks
    "Log-out dialog",      // modal, and over the errand offer, which waits for its answer
    "Store",
    "Amount dialog",
    "Options",       // dims the whole window
    "Death report",  // the full-screen picture of a death lies over everything
};

// Top first: the first row that takes an event ends it. The draw order read
// from the top, with the modes of the action bar and the focused field after
// the modal windows.
const char* const kEventOrder[] = {
    "Death report",
    "Options",
    "Amount dialog", // modal: before the action keys and everything else
    "Store",
    "Log-out dialog",
    "Errand offer",
    "Guild confirmation",
    "Market confirmation",
    "Key choice",    // an action key waiting for its item takes the next press, wherever it lands
    "Key menu",      // the open key menu takes the next press, wherever it lands
    "Friends field", // the focused field takes keys and typing before the windows
    "Spell book",
    "Bestiary",
    "Paths",
    "Guild window",
    "Guild card",
    "Trade",
    "Market",
    "Depot",
    "Crafting",
    "NPC shop",
    "Conversation",
    "Banner",
    "Dungeon run",
    "World map",
    "Context menu",
    "Inspect", // drawn over the outfit window, so it takes the press first
    "Outfit",
    "Quest Log",
};

// Escape closes one of these a press, in this order, once no window's own
// keys took it (the modal windows close on Escape among their keys).
// The shop lies over the conversation it was opened from: it goes first, as its close box would.
const char* const kEscapeOrder[] = {"Context menu", "Spell book", "Inspect", "Outfit", "NPC shop", "Conversation"};

// Builds the table of hooks, one block a window. The order of the blocks sets neither drawing nor
// events, which follow the name lists above; it is only the order in which updateWindows and
// resetWindows run. Optional hooks may stay empty, since the loops test them first, but shown must
// be set in each row that stands in the event order: the loops call it untested.
std::vector<WindowRow> declaredRows() {
    std::vector<WindowRow> rows;
    // The reference points into the vector and goes stale at the next push_back, so each block
    // finishes with its row before the next block asks for one.
    auto row = [&rows](std::string name) -> WindowRow& {
        rows.push_back(WindowRow{});
        rows.back().name = std::move(name);
        return rows.back();
    };
    auto always = [](const Client&) { return true; };

    {
        WindowRow& r = row("Quest Log");
        r.shown = [](const Client& c) { return c.questLog.open != 0; };
        r.covers = [](const Client& c, float x, float y) { return on(c.questLog.rect, x, y); };
        r.draw = [](Client& c, u64) {
            if (c.questLog.open) c.drawQuestLog();
        };
        r.press = [](Client& c, const WindowPress& p) {
            if (left(p)) c.questLogClick(p.x, p.y);
        };
        r.wheel = [](Client& c, float dy) {
            // A positive dy moves towards the top: one step at a uiScale of 2 takes 60 off the
            // scroll. A turn over the window but beside the list changes nothing and is still used
            // up by windowsTakeWheel.
            if (on(c.questLog.listRect, c.mouseX, c.mouseY)) c.questLog.scroll -= 30 * dy * static_cast<float>(c.uiScale);
        };
        r.reset = [](Client& c) { c.questLog.open = 0; };
    }
    {
        WindowRow& r = row("Outfit");
        r.shown = [](const Client& c) { return c.outfitWindow.open != 0; };
        r.outside = OutsidePress::AfterLook;
        // A press beside the window runs the same outfitClick as one on it and is reported as
        // taken, so no later row with this step gets it.
        r.pressOutside = [](Client& c, const WindowPress& p) {
            c.outfitClick(p.x, p.y);
            return true;
        };
        r.covers = [](const Client& c, float x, float y) { return on(c.outfitWindow.rect, x, y); };
        r.draw = [](Client& c, u64 now) { c.drawOutfit(now); };
        r.press = [](Client& c, const WindowPress& p) { c.outfitClick(p.x, p.y); };
        r.escape = [](Client& c) { c.outfitWindow.open = 0; };
        r.reset = [](Client& c) { c.outfitWindow.open = 0; };
    }
    {
        WindowRow& r = row("Inspect");
        r.shown = [](const Client& c) { return c.inspectInfo.open != 0; };
        r.outside = OutsidePress::AfterLook;
        // Any button beside the window closes it, and the press is spent on the closing.
        r.pressOutside = [](Client& c, const WindowPress&) {
            c.inspectInfo.open = 0;
            return true;
        };
        r.covers = [](const Client& c, float x, float y) { return on(c.inspectInfo.rect, x, y); };
        r.draw = [](Client& c, u64 now) { c.drawInspect(now); };
        r.press = [](Client& c, const WindowPress& p) {
            if (on(c.inspectInfo.closeBox, p.x, p.y) || !mmo::pointInRect(c.inspectInfo.rect, p.x, p.y))
                c.inspectInfo.open = 0;
        };
        r.escape = [](Client& c) { c.inspectInfo.open = 0; };
        r.reset = [](Client& c) { c.inspectInfo.open = 0; };
        // The window holds only the creature's id, so the creature is looked up again each update
        // and a failed lookup closes the window.
        r.update = [](Client& c, u64) {
            if (c.inspectInfo.open && !c.findCreature(c.inspectInfo.id)) c.inspectInfo.open = 0; // its creature left
        };
    }
    {
        WindowRow& r = row("Context menu");
        r.shown = [](const Client& c) { return c.contextMenu.open != 0; };
        r.outside = OutsidePress::AfterActionKeys;
        // Here contextMenuClick decides whether a press beside the menu is used up. The press hook
        // below can drop that answer, because a press on the menu has been taken already.
        r.pressOutside = [](Client& c, const WindowPress& p) { return c.contextMenuClick(p.x, p.y); };
        r.covers = [](const Client& c, float x, float y) { return on(c.contextMenu.rect, x, y); };
        r.draw = [](Client& c, u64) { c.drawContextMenu(); };
        r.press = [](Client& c, const WindowPress& p) { c.contextMenuClick(p.x, p.y); };
        r.escape = [](Client& c) { c.contextMenu.open = 0; };
        r.reset = [](Client& c) { c.contextMenu.open = 0; };
    }
    {
        // The next left press closes it, on the picture or anywhere the side panel does not take.
        WindowRow& r = row("World map");
        r.shown = [](const Client& c) { return c.worldMap.open != 0; };
        r.covers = [](const Client& c, float x, float y) { return on(c.worldMap.rect, x, y); };
        r.draw = [](Client& c, u64) { c.drawWorldMap(); };
        r.press = [](Client& c, const WindowPress& p) {
            if (left(p)) c.worldMap.open = 0;
        };
        r.outside = OutsidePress::AfterPanels;
        r.pressOutside = [](Client& c, const WindowPress& p) {
            // False leaves other buttons to the next row with the same step, or to the caller, and
            // the map stays open.
            if (!left(p)) return false;
            c.worldMap.open = 0;
            return true;
        };
        r.reset = [](Client& c) { c.worldMap.open = 0; };
    }
    {
        // A picture of the run: presses pass through it to the world.
        WindowRow& r = row("Dungeon run");
        // Being shown takes no input by itself. Without covers, modal or grabsPresses the row is
        // passed over for presses, drops and wheel turns, and without key and typing hooks for
        // those too.
        r.shown = always;
        r.draw = [](Client& c, u64 now) { c.drawDungeon(now, static_cast<float>(c.uiScale)); };
        r.reset = [](Client& c) { c.dungeonRun = DungeonRun{}; };
    }
    {
        WindowRow& r = row("Banner");
        r.shown = always;
        r.draw = [](Client& c, u64 now) {
            // The banner has no open flag: it lasts until its end time, and at now == end it is no
            // longer drawn.
            if (now < c.banner.end) c.drawBanner(now);
        };
    }
    {
        WindowRow& r = row("Conversation");
        // While another window hides the talk it does not count as shown, so Escape and presses
        // pass it by, although isOpen stays set and it comes back afterwards.
        r.shown = [](const Client& c) { return c.talk.isOpen != 0 && !c.talkCovered(); };
        r.covers = [](const Client& c, float x, float y) { return on(c.talkRect, x, y); };
        r.draw = [](Client& c, u64 now) {
            // Emptied each frame before the test, even with no conversation open. Otherwise the
            // buttons and rectangles of the last drawn frame would go on taking presses after the
            // talk closed or was hidden.
            c.talkButtons.clear();
            c.talkRect = {};
            c.talkCloseRect = {};
            // A window over it only hides it.
            if (c.talk.isOpen && !c.talkCovered()) c.drawTalk(now, static_cast<float>(c.uiScale));
        };
        r.update = [](Client& c, u64 now) { c.talkInRange(now); }; // walking away ends the conversation
        r.press = [](Client& c, const WindowPress& p) {
            if (left(p)) c.talkClick(p.x, p.y, p.now);
        };
        // An escape hook is given no time, so the client's networkNow stands in for the p.now that
        // a press carries.
        r.escape = [](Client& c) { c.endTalk(c.networkNow, true); };
        r.reset = [](Client& c) { c.talk.isOpen = 0; };
    }
    {
        WindowRow& r = row("NPC shop");
        r.shown = [](const Client& c) { return c.shop.open != 0; };
        r.covers = [](const Client& c, float x, float y) { return on(c.shop.rect, x, y); };
        r.draw = [](Client& c, u64) {
            if (c.shop.open) c.drawShop();
        };
        r.press = [](Client& c, const WindowPress& p) {
            if (left(p)) c.shopClick(p.x, p.y);
        };
        r.escape = [](Client& c) { c.shop.open = 0; };
        r.update = [](Client& c, u64) { c.updateShop(); };
        // The list rectangle is tested here, so a turn over the rest of the shop is used up
        // without scrolling.
        r.wheel = [](Client& c, float dy) {
            if (on(c.shop.listRect, c.mouseX, c.mouseY)) c.scrollShop(dy);
        };
        r.reset = [](Client& c) { c.resetShop(); };
    }
    {
        WindowRow& r = row("Crafting");
        r.shown = [](const Client& c) { return c.craftingWindow.open != 0; };
        r.covers = [](const Client& c, float x, float y) { return on(c.craftingWindow.rect, x, y); };
        r.draw = [](Client& c, u64) {
            if (c.craftingWindow.open) c.drawBench();
        };
        r.press = [](Client& c, const WindowPress& p) {
            if (left(p)) c.craftingClick(p.x, p.y);
        };
        r.wheel = [](Client& c, float dy) { c.scrollBench(dy); };
        r.reset = [](Client& c) { c.resetBench(); };
        r.update = [](Client& c, u64) { c.updateBench(); };
    }
    {
        WindowRow& r = row("Depot");
        // The depot stays open under the market but does not count as shown then, so presses and
        // drops are not handled as depot ones.
        r.shown = [](const Client& c) { return c.depotWindow.open != 0 && c.market.open == 0; };
        r.covers = [](const Client& c, float x, float y) { return on(c.depotWindow.rect, x, y); };
        r.draw = [](Client& c, u64) {
            // Both rectangles are emptied first, so while the depot is closed or the market is
            // open, covers fails and the market button cannot be hit.
            c.depotWindow.rect = c.depotWindow.marketButton = {};
            if (c.depotWindow.open && !c.market.open) c.drawDepot();
        };
        r.press = [](Client& c, const WindowPress& p) {
            // A look press on the market button does not open the market; it goes on to
            // pressWindowSlot like a press anywhere else in the window.
            if (left(p) && !p.look && on(c.depotWindow.marketButton, p.x, p.y)) c.openMarket();
            else c.pressWindowSlot(p);
        };
        // The target starts as place 4, slot 255, and is replaced only if the slot under the
        // pointer also belongs to place 4. A drop between the slots, or on a slot of another
        // place, therefore keeps slot 255. dropThing then decides whether to ask for an amount.
        r.drop = [](Client& c, const ItemDrag& drag, float x, float y, bool ctrl) {
            ThingPlace to;
            to.place = 4;
            to.slot = 255;
            if (const ItemSlotHit* hit = c.rectAt(x, y); hit && hit->place.place == 4) to = hit->place;
            c.dropThing(drag, to, ctrl);
        };
        r.reset = [](Client& c) { c.resetDepot(); };
    }
    {
        WindowRow& r = row("Market");
        r.shown = [](const Client& c) { return c.market.open != 0; };
        r.covers = [](const Client& c, float x, float y) { return on(c.marketRect, x, y); };
        // Runs each frame, with the market open or not, and starts topClicks and tradeRect afresh
        // for the Trade row too. Market must therefore stay before Trade in kDrawOrder: the other
        // way round, tradeRect would be emptied after the trade window was drawn, and that window
        // would take no press.
        r.draw = [](Client& c, u64 now) {
            c.topClicks.clear();
            c.tradeRect = {};
            c.marketRect = {};
            if (c.market.open && c.depotWindow.open) c.drawMarket(now);
        };
        r.press = [](Client& c, const WindowPress& p) {
            if (!left(p)) return;
            // A press outside the text fields drops the focus (-1) before the click action runs,
            // so a focus set by that action stands.
            if (std::none_of(c.marketFieldHits.begin(), c.marketFieldHits.end(),
                             [&](const MarketFieldHit& hit) { return on(hit.rect, p.x, p.y); }))
                c.market.focus = -1;
            c.runTopClick(p.x, p.y);
        };
        r.key = [](Client& c, int scancode, bool) { return c.marketKey(scancode); };
        r.typing = [](Client& c, const char* text) { return c.marketType(text); };
        r.wheel = [](Client& c, float dy) { c.marketWheel(dy); };
        r.reset = [](Client& c) { c.market = MarketState{}; };
        r.update = [](Client& c, u64) {
            // The pending confirmation is cleared along with the window. With open alone cleared,
            // confirm would stay set and the confirmation row would count as shown as soon as open
            // was set again.
            if (c.market.open && !c.depotWindow.open) {
                // The market lives at the depot: it closes with it.
                c.market.open = 0;
                c.market.confirm = MarketNothing;
            }
        };
    }
    {
        // Shown for keys while a thing to offer is awaited, so Escape ends the pick.
        WindowRow& r = row("Trade");
        r.shown = [](const Client& c) { return c.trade.state != 0 || c.tradePickTarget != 0; };
        // While only a pick is awaited the state is 0 and nothing is covered, so presses pass this
        // row and can reach the item slots.
        r.covers = [](const Client& c, float x, float y) { return c.trade.state != 0 && on(c.tradeRect, x, y); };
        r.draw = [](Client& c, u64 now) {
            // State 1 shows the prompt, any other state but 0 the trade window; state 0 draws
            // nothing even during a pick.
            if (c.trade.state == 1) c.drawTradePrompt();
            else if (c.trade.state != 0) c.drawTradeWindow(now);
        };
        r.press = [](Client& c, const WindowPress& p) {
            if (left(p)) c.runTopClick(p.x, p.y);
        };
        // The drop point is not used: anywhere on the trade window offers the dragged thing.
        r.drop = [](Client& c, const ItemDrag& drag, float, float, bool ctrl) {
            if (c.trade.state != 0) c.offerItem(0, drag.from, drag.thing, ctrl);
        };
        r.key = [](Client& c, int scancode, bool) { return c.tradeKey(scancode); };
        r.reset = [](Client& c) { c.resetTrade(); };
    }
    {
        WindowRow& r = row("Market confirmation");
        r.shown = [](const Client& c) { return c.market.open != 0 && c.market.confirm != MarketNothing; };
        // Copies the hook, so it has to follow the line that sets shown. The row then blocks the
        // ones beneath exactly while it is shown.
        r.modal = r.shown;
        r.draw = [](Client& c, u64) {
            // marketRect was emptied by the Market row earlier in the same frame, so a width above
            // 0 means the market itself was drawn. With the depot closed but the market not yet
            // closed by its update, nothing is drawn here.
            if (c.market.open && c.market.confirm != MarketNothing && c.marketRect.w > 0) c.drawMarketConfirm();
        };
        r.press = [](Client& c, const WindowPress& p) {
            if (left(p)) c.runTopClick(p.x, p.y);
        };
        r.key = [](Client& c, int scancode, bool) { return c.marketKey(scancode); };
    }
    {
        WindowRow& r = row("Guild card");
        // There is no open flag: the card counts as shown if its rectangle from the last drawing
        // is not empty.
        r.shown = [](const Client& c) { return c.guildCardRect.w > 0; };
        r.covers = [](const Client& c, float x, float y) { return on(c.guildCardRect, x, y); };
        // Runs each frame, card or no card, and starts the shared socialClicks list and the guild
        // rectangles afresh. The Guild window, Paths, Bestiary, Spell book and Guild confirmation
        // rows use that list for their presses, so this row has to be drawn before them; drawn
        // later, it would wipe their buttons.
        r.draw = [](Client& c, u64) {
            c.socialClicks.clear();
            c.guildRect = {};
            c.guildListRect = {};
            c.guildCardRect = {};
            c.drawGuildCard();
        };
        r.press = pressSocial;
    }
    {
        WindowRow& r = row("Guild window");
        r.shown = [](const Client& c) { return c.guildWindow.open != 0; };
        r.covers = [](const Client& c, float x, float y) { return on(c.guildRect, x, y); };
        r.draw = [](Client& c, u64 now) {
            if (!c.guildWindow.open) return;
            const bool blocked = c.socialClicksBlocked;
            c.drawGuildWindow(now);
            c.socialClicksBlocked = blocked;
        };
        r.press = pressSocial;
        r.key = [](Client& c, int scancode, bool) { return c.guildFieldKey(scancode); };
        r.typing = [](Client& c, const char* text) { return c.guildType(text); };
        r.wheel = [](Client& c, float dy) { c.guildWheel(dy); };
        r.reset = [](Client& c) { c.guildWindow = GuildWindowState{}; };
    }
    {
        WindowRow& r = row("Guild confirmation");
        r.shown = [](const Client& c) { return c.guildWindow.open != 0 && c.guildWindow.pending != NothingPending; };
        r.modal = r.shown;
        r.draw = [](Client& c, u64) {
            // Needs the guild window drawn earlier in this frame, since the Guild card row empties
            // guildRect first.
            if (c.guildWindow.open && c.guildWindow.pending != NothingPending && c.guildRect.w > 0) c.drawGuildAsk();
        };
        r.press = pressSocial; // its two buttons and the guild window's close box
        r.key = [](Client& c, int scancode, bool) { return c.guildFieldKey(scancode); };
    }
    {
        WindowRow& r = row("Paths");
        r.shown = [](const Client& c) { return c.pathsWindow.open != 0; };
        r.covers = [](const Client& c, float x, float y) { return on(c.pathsWindow.rect, x, y); };
        r.draw = [](Client& c, u64 now) { c.drawPaths(now); };
        r.press = pressSocial;
        r.reset = [](Client& c) { c.pathsWindow.open = 0; };
    }
    {
        WindowRow& r = row("Bestiary");
        r.shown = [](const Client& c) { return c.bestiaryWindow.open != 0; };
        r.covers = [](const Client& c, float x, float y) { return on(c.bestiaryWindow.rect, x, y); };
        r.draw = [](Client& c, u64 now) { c.drawBestiary(now); };
        r.press = pressSocial;
        // The step is cut to a whole number and the scroll stops at 0. At a uiScale of 1.5, dy = 1
        // takes off 45, so a scroll of 20 ends at 0 and not at -25; dy = 0.5 gives 22.5, cut to
        // 22. Only the top end is held here.
        r.wheel = [](Client& c, float dy) {
            BestiaryWindow& b = c.bestiaryWindow;
            if (on(b.listRect, c.mouseX, c.mouseY))
                b.scroll = std::max(0, b.scroll - static_cast<i32>(30 * dy * static_cast<float>(c.uiScale)));
        };
        r.reset = [](Client& c) { c.bestiaryWindow.open = 0; };
    }
    {
        WindowRow& r = row("Spell book");
        r.shown = [](const Client& c) { return c.spellBook.open != 0; };
        r.covers = [](const Client& c, float x, float y) { return on(c.spellBook.rect, x, y); };
        r.draw = [](Client& c, u64 now) { c.drawSpellBook(now); };
        r.press = pressSocial;
        // Like the bestiary list, but the scroll is a float and keeps the fraction of a step.
        r.wheel = [](Client& c, float dy) {
            if (on(c.spellBook.listRect, c.mouseX, c.mouseY))
                c.spellBook.scroll = std::max(0.0f, c.spellBook.scroll - 30 * dy * static_cast<float>(c.uiScale));
        };
        // keyToFill goes back to -1 together with the window, so no key is left waiting for a
        // spell once the book is closed. A reset gets the same by replacing the whole state.
        r.escape = [](Client& c) {
            c.spellBook.open = 0;
            c.spellBook.keyToFill = -1;
        };
        r.reset = [](Client& c) { c.spellBook = SpellBookState{}; };
    }
    {
        WindowRow& r = row("Errand offer");
        r.shown = [](const Client& c) { return c.errandOffer.open != 0; };
        r.modal = r.shown;
        r.draw = [](Client& c, u64) { c.drawErrandOffer(); };
        // As a modal row it gets presses from anywhere, and those beside both buttons do nothing
        // and go no further. The mouse button is not tested. With no covers hook, wheel turns stop
        // here as well.
        r.press = [](Client& c, const WindowPress& p) {
            if (on(c.errandOffer.accept, p.x, p.y)) {
                c.sound.play(SoundId::Click, 1.0f);
                c.answerErrandOffer(1);
            } else if (on(c.errandOffer.decline, p.x, p.y)) {
                c.sound.play(SoundId::Click, 1.0f);
                c.answerErrandOffer(0);
            }
        };
        // Escape gives the same answer as the decline button, 0, only without the click sound.
        r.key = closesOnEscape([](Client& c) { c.answerErrandOffer(0); });
        // A reset only hides the offer and sends no answer through answerErrandOffer.
        r.reset = [](Client& c) { c.errandOffer.open = 0; };
        r.update = [](Client& c, u64) { c.updateErrandOffer(); };
    }
    {
        WindowRow& r = row("Log-out dialog");
        r.shown = [](const Client& c) { return c.logoutDialog.open != 0; };
        r.modal = r.shown;
        r.covers = [](const Client& c, float x, float y) { return on(c.logoutDialog.rect, x, y); };
        r.draw = [](Client& c, u64) { c.drawLogout(); };
        r.press = [](Client& c, const WindowPress& p) {
            if (on(c.logoutDialog.confirm, p.x, p.y)) {
                c.sound.play(SoundId::Click, 1.0f);
                c.logOut();
            } else if (on(c.logoutDialog.cancel, p.x, p.y) || !mmo::pointInRect(c.logoutDialog.rect, p.x, p.y)) {
                c.sound.play(SoundId::Click, 1.0f);
                c.closeLogOut();
            }
        };
        r.key = closesOnEscape([](Client& c) { c.closeLogOut(); });
        r.reset = [](Client& c) { c.closeLogOut(); };
    }
    {
        WindowRow& r = row("Store");
        r.shown = [](const Client& c) { return c.store.open != 0; };
        r.modal = r.shown;
        r.covers = [](const Client& c, float x, float y) { return on(c.store.rect, x, y); };
        r.draw = [](Client& c, u64 now) { c.drawStore(now); };
        r.press = [](Client& c, const WindowPress& p) {
            if (left(p)) c.storeClick(p.x, p.y);
        };
        // Returns true whatever storeKey made of the key, so no key gets past an open store;
        // typing below works the same way.
        r.key = [](Client& c, int scancode, bool) {
            c.storeKey(scancode);
            return true;
        };
        r.typing = [](Client& c, const char* text) {
            c.storeTextInput(text);
            return true;
        };
        r.reset = [](Client& c) { c.resetStore(); };
    }
    {
        WindowRow& r = row("Amount dialog");
        r.shown = [](const Client& c) { return c.amountDialog.open != 0; };
        r.modal = r.shown;
        r.draw = [](Client& c, u64) {
            if (c.amountDialog.open)
                c.drawAmountDialog(static_cast<float>(c.windowWidth), static_cast<float>(c.windowHeight));
        };
        // The button is handed on untested, so amountPress sees right and middle presses too.
        r.press = [](Client& c, const WindowPress& p) { c.amountPress(p.button, p.x, p.y); };
        r.key = [](Client& c, int scancode, bool) {
            c.amountKey(scancode);
            return true;
        };
        // One wheel event is one step whatever its size: dy = 3 gives 1 and dy = -0.5 gives -1.
        r.wheel = [](Client& c, float dy) { c.stepAmount(dy > 0 ? 1 : -1); };
        // Goes through the dialog's own cancel path instead of clearing open. It also runs with no
        // dialog open, since resetWindows does not ask whether a row is shown.
        r.reset = [](Client& c) { c.confirmAmount(false); };
    }
    {
        WindowRow& r = row("Options");
        r.shown = [](const Client& c) { return c.optionsWindow.open != 0; };
        r.modal = r.shown;
        r.draw = [](Client& c, u64) {
            if (c.optionsWindow.open)
                c.drawOptions(static_cast<float>(c.windowWidth), static_cast<float>(c.windowHeight));
        };
        r.press = [](Client& c, const WindowPress& p) { c.optionsClick(p.button, p.x, p.y); };
        r.key = closesOnEscape([](Client& c) { c.optionsWindow.open = 0; });
        r.wheel = [](Client& c, float dy) { c.scrollControls(dy); };
        r.reset = [](Client& c) { c.optionsWindow.open = 0; };
    }
    {
        WindowRow& r = row("Death report");
        r.shown = [](const Client& c) { return c.deathReport.shown != 0; };
        r.modal = r.shown;
        // The picture fills the view: a wheel turn beside it still scrolls the lists there.
        r.covers = [](const Client& c, float x, float y) { return on(c.viewRect, x, y); };
        r.draw = [](Client& c, u64 now) { c.drawDeath(now); };
        // Only a left press on the continue button dismisses the picture; any other press is
        // swallowed because the row is modal.
        r.press = [](Client& c, const WindowPress& p) {
            if (left(p) && on(c.deathContinueRect, p.x, p.y)) c.dismissDeathPicture(p.now);
        };
        // Four keys dismiss the picture: Return, keypad Enter, Escape and Space. The others are
        // swallowed, so none reaches the windows or the game beneath.
        r.key = [](Client& c, int scancode, bool) {
            if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER || isEscape(scancode) ||
                scancode == SDL_SCANCODE_SPACE)
                c.dismissDeathPicture(c.networkNow);
            return true;
        };
        r.reset = [](Client& c) { c.deathReport = DeathReport{}; };
    }
    {
        WindowRow& r = row("Key choice");
        // itemKeyPending holds the number of the action key that waits for an item; -1 means none
        // waits, and 0 is a real key.
        r.shown = [](const Client& c) { return c.itemKeyPending >= 0; };
        r.grabsPresses = true;
        r.press = [](Client& c, const WindowPress& p) {
            const int key = c.itemKeyPending;
            // Cleared before the slot is looked up, so one press ends the wait whatever it hits. A
            // right press, a press beside the slots or one on an empty slot binds nothing and
            // simply cancels.
            c.itemKeyPending = -1;
            const ItemSlotHit* hit = left(p) ? c.rectAt(p.x, p.y) : nullptr;
            if (hit && hit->thing.item != 0) c.bindItemKey(key, hit->thing.item);
        };
        r.reset = [](Client& c) { c.itemKeyPending = -1; };
    }
    {
        WindowRow& r = row("Key menu");
        // Like the key choice, 0 is a real key and -1 means closed. The row has no draw hook and
        // is not in kDrawOrder.
        r.shown = [](const Client& c) { return c.keyMenuKey >= 0; };
        r.grabsPresses = true;
        r.press = [](Client& c, const WindowPress& p) { c.keyMenuPress(p.button, p.x, p.y, p.now); };
        r.reset = [](Client& c) { c.keyMenuKey = -1; };
    }
    {
        // Takes keys and typing only. It is not modal, so whatever friendFieldKey or
        // friendFieldType turns down goes on to the windows after it in kEventOrder.
        WindowRow& r = row("Friends field");
        r.shown = [](const Client& c) { return c.friendFieldFocus != 0; };
        r.key = [](Client& c, int scancode, bool) { return c.friendFieldKey(scancode); };
        r.typing = [](Client& c, const char* text) { return c.friendFieldType(text); };
    }
    return rows;
}

// Turns names into positions in rows. Positions stay right when rows grows and moves its elements,
// which pointers would not. A name without a row stops a build with asserts; with asserts off it
// is left out, and that window is then missing from the order.
std::vector<std::size_t> indicesOf(const std::vector<WindowRow>& rows, std::span<const char* const> names) {
    std::vector<std::size_t> order;
    for (const char* name : names) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const WindowRow& r) { return r.name == name; });
        assert(it != rows.end() && "every name of an order names a row");
        if (it != rows.end()) order.push_back(static_cast<std::size_t>(it - rows.begin()));
    }
    return order;
}

} // namespace

// Gives the first row of that name, or null. The pointer goes into rows, so a later add may leave
// it dangling.
const WindowRow* WindowList::find(const std::string& name) const {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const WindowRow& r) { return r.name == name; });
    return it == rows.end() ? nullptr : &*it;
}

// Puts the row at the end of rows and its position into the draw and event orders. With 29 rows
// the new index is 29, which push_back then fills. The escape order is not touched, so
// windowsTakeEscape never reaches an added row's escape hook; such a window needs a key hook to
// close on Escape.
void WindowList::add(WindowRow row, const std::string& drawnAfter, const std::string& takesBefore) {
    const std::size_t index = rows.size();
    auto at = [&](std::vector<std::size_t>& order, const std::string& name) {
        // Each order is searched before the new index enters it. Searched afterwards, rows[index]
        // would read past the end, as the row is only stored last.
        return std::find_if(order.begin(), order.end(), [&](std::size_t i) { return rows[i].name == name; });
    };
    const auto below = at(drawOrder, drawnAfter);
    // The row goes one place after the named one and so is drawn over it. An unknown name puts it
    // at the end, above everything.
    drawOrder.insert(below == drawOrder.end() ? below : below + 1, index);
    // Inserted in front of the named row, so it gets events first. An unknown name puts it last,
    // after every other window.
    eventOrder.insert(at(eventOrder, takesBefore), index);
    rows.push_back(std::move(row));
}

std::vector<std::string> WindowList::namesOf(const std::vector<std::size_t>& order) const {
    std::vector<std::string> names;
    for (std::size_t i : order) names.push_back(rows[i].name);
    return names;
}

WindowList worldWindows() {
    WindowList list;
    // The rows come first: the three orders are looked up in them by name.
    list.rows = declaredRows();
    list.drawOrder = indicesOf(list.rows, kDrawOrder);
    list.eventOrder = indicesOf(list.rows, kEventOrder);
    list.escapeOrder = indicesOf(list.rows, kEscapeOrder);
    return list;
}

// ---------------------------------------------------------------- the loops

bool Client::modalWindowShown() const {
    // A row without a modal hook never blocks, and one with it blocks only while the hook says so.
    // Both halves of the test are needed, as calling an empty hook would throw.
    return std::any_of(windows.rows.begin(), windows.rows.end(),
                       [&](const WindowRow& r) { return r.modal && r.modal(*this); });
}

// Goes over the draw order twice: first to find the topmost modal window, then to draw from the
// bottom up. After each window, item slots of earlier drawing that lie under it are removed, so
// the slots left at the end are those the player can see.
void Client::drawWindows(u64 now) {
    // Everything drawn before the topmost modal window lies beneath it.
    std::size_t beneath = 0;
    for (std::size_t k = 0; k < windows.drawOrder.size(); ++k) {
        const WindowRow& r = windows.rows[windows.drawOrder[k]];
        // Later rows overwrite earlier ones, so the topmost modal row wins. The errand offer at k
        // = 20 gives 21: row 19 is under (20 < 21), the offer itself is not (21 < 21 fails). With
        // no modal window beneath stays 0 and no row is under.
        if (r.modal && r.modal(*this)) beneath = k + 1;
    }
    for (std::size_t k = 0; k < windows.drawOrder.size(); ++k) {
        const WindowRow& r = windows.rows[windows.drawOrder[k]];
        // The draw hook runs even if shown is false. Several hooks rely on this to empty their
        // rectangles and click lists, so each has to test for itself whether to draw.
        if (!r.draw) continue;
        const bool under = k + 1 < beneath;
        // Slots up to this count come from earlier drawing. The window's own slots are added
        // behind them and must not be tested against its own rectangle.
        const std::size_t before = itemSlotHits.size();
        {
            // Keeps hover effects off windows beneath a modal one. The inner braces end its life
            // right after the draw, so the real pointer position is back for the next row.
            const PointerAway away(*this, under);
            // Tells the draw code that clicks registered now belong to a window beneath a modal
            // one. Both flags are cleared again straight after, so they hold for this one draw
            // only.
            topClicksBlocked = socialClicksBlocked = under;
            r.draw(*this, now);
            topClicksBlocked = socialClicksBlocked = false;
        }
        // A slot beneath a window shows no tooltip and takes no press or drop.
        if (!r.covers || !r.shown(*this)) continue;
        auto covered = [&](const ItemSlotHit& hit) {
            // The middle of the slot decides. For a slot at x = 100 and 32 wide that is 116: a
            // window starting at 110 removes it, one starting at 120 leaves it usable.
            return r.covers(*this, hit.rect.x + hit.rect.w / 2, hit.rect.y + hit.rect.h / 2);
        };
        // Both calls end at the old count, so only slots from earlier drawing go; the window's own
        // move down and keep their order.
        itemSlotHits.erase(std::remove_if(itemSlotHits.begin(), itemSlotHits.begin() + static_cast<long>(before), covered),
                           itemSlotHits.begin() + static_cast<long>(before));
    }
}

// The first shown row that is modal, grabs presses or covers the point takes the press. It is used
// up even if the row has no press hook or the hook does nothing with it, so nothing is pressed
// through a window.
bool Client::windowsTakePress(const WindowPress& press) {
    for (std::size_t i : windows.eventOrder) {
        const WindowRow& r = windows.rows[i];
        if (!r.shown(*this)) continue;
        const bool takes = (r.modal && r.modal(*this)) || r.grabsPresses || (r.covers && r.covers(*this, press.x, press.y));
        if (!takes) continue;
        // The hook may close its window or open another: run a copy.
        const auto hook = r.press;
        if (hook) hook(*this, press);
        return true;
    }
    return false;
}

// Offers the press to the shown rows that asked for this step. No rectangle is tested, so
// windowsTakePress must have had the press before; otherwise a press on a window would count as
// one beside it. Here the hook's answer decides, and false lets the next row try.
bool Client::windowsTakeOutsidePress(const WindowPress& press, OutsidePress step) {
    for (std::size_t i : windows.eventOrder) {
        const WindowRow& r = windows.rows[i];
        if (r.outside != step || !r.shown(*this)) continue;
        const auto hook = r.pressOutside;
        if (hook && hook(*this, press)) return true;
    }
    return false;
}

// Finds the window as windowsTakePress does, but grabsPresses does not count. A window without a
// drop hook still ends the drop, so a thing let go over it does not fall through to the world.
bool Client::windowsTakeDrop(const ItemDrag& drag, float x, float y, bool ctrl) {
    for (std::size_t i : windows.eventOrder) {
        const WindowRow& r = windows.rows[i];
        if (!r.shown(*this)) continue;
        if (!(r.modal && r.modal(*this)) && !(r.covers && r.covers(*this, x, y))) continue;
        const auto hook = r.drop;
        if (hook) hook(*this, drag, x, y, ctrl);
        return true;
    }
    return false;
}

bool Client::windowsTakeKey(int scancode, bool ctrl) {
    for (std::size_t i : windows.eventOrder) {
        const WindowRow& r = windows.rows[i];
        if (!r.shown(*this)) continue;
        // Asked before the hook runs, because the hook may close the window. The key then still
        // stops here even if the hook returned false.
        const bool modal = r.modal && r.modal(*this);
        const auto hook = r.key;
        if (hook && hook(*this, scancode, ctrl)) return true;
        if (modal) return true;
    }
    return false;
}

// Same walk as for keys: a row that is not modal can turn the text down and the next one gets it.
bool Client::windowsTakeTyping(const char* text) {
    for (std::size_t i : windows.eventOrder) {
        const WindowRow& r = windows.rows[i];
        if (!r.shown(*this)) continue;
        const bool modal = r.modal && r.modal(*this);
        const auto hook = r.typing;
        if (hook && hook(*this, text)) return true;
        if (modal) return true; // dropped
    }
    return false;
}

// Goes by the client's mouse position, since the event brings only dy. The window under the
// pointer uses up the turn even if it has nothing to scroll.
bool Client::windowsTakeWheel(float dy) {
    for (std::size_t i : windows.eventOrder) {
        const WindowRow& r = windows.rows[i];
        if (!r.shown(*this)) continue;
        // A modal window with a rectangle takes the turns inside it; one without, every turn.
        const bool over = r.covers ? r.covers(*this, mouseX, mouseY) : r.modal && r.modal(*this);
        if (!over) continue;
        const auto hook = r.wheel;
        if (hook) hook(*this, dy);
        return true;
    }
    return false;
}

// Meant to run after windowsTakeKey has turned the key down. It ends at the first shown row, so
// with both the context menu and the spell book open, the first press closes the menu and the
// second the book.
bool Client::windowsTakeEscape() {
    for (std::size_t i : windows.escapeOrder) {
        const WindowRow& r = windows.rows[i];
        if (!r.shown(*this) || !r.escape) continue;
        const auto hook = r.escape;
        hook(*this);
        return true;
    }
    return false;
}

// Runs for closed windows too, so a reset hook has to be harmless when its window is not open.
void Client::resetWindows() {
    for (const WindowRow& r : windows.rows)
        if (r.reset) r.reset(*this);
}

// A press on a window's item slot: the thing is looked at, dragged or used
// as on any slot; a press beside the slots does nothing.
void Client::pressWindowSlot(const WindowPress& p) {
    const ItemSlotHit* slot = rectAt(p.x, p.y);
    if (!slot || slot->thing.item == 0) return;
    const CreatureView* own = findCreature(ownId);
    // Looking needs the player's own creature; if findCreature gives null, the press does nothing.
    // The look test comes first, so a look press neither starts a drag nor uses the thing.
    if (p.look) {
        if (own) lookAt(slot, p.x, p.y, p.now, *own);
    } else if (p.button == SDL_BUTTON_LEFT) {
        // Only records where the drag began and what it carries; the thing stays in its slot until
        // a drop moves it.
        itemDrag = ItemDrag{1, 0, p.x, p.y, slot->place, slot->thing};
    } else if (p.button == SDL_BUTTON_RIGHT) {
        rightPressOnItem(*slot, p.now);
    }
}

// A single thing moves at once, and so does a whole stack with ctrl held. A stack of 5 without
// ctrl opens the amount dialog, which keeps the source and target until it is answered.
void Client::dropThing(const ItemDrag& drag, const ThingPlace& to, bool ctrl) {
    const u16 count = drag.thing.count;
    if (count < 2 || ctrl) moveItem(drag.from, to, count);
    else openAmountDialog(MoveAmount, drag.from, to, drag.thing);
}

// The windows whose reason to be open went away close here, in the per-frame
// update, so that drawing changes no state.
void Client::updateWindows(u64 now) {
    // Update hooks run whether or not their window is shown, so each has to test that itself where
    // it matters.
    for (const WindowRow& r : windows.rows)
        if (r.update) r.update(*this, now);
}

// Saves the position and, if asked to hide, moves the pointer a billion units up and left, where
// no window or slot lies. Draw code can then read mouseX and mouseY as usual. With hide false the
// object does nothing.
PointerAway::PointerAway(Client& client, bool hide) : c(client), x(client.mouseX), y(client.mouseY), away(hide) {
    if (away) c.mouseX = c.mouseY = -1e9f;
}

// Puts the position back however the scope is left. A position written while the pointer was away
// is lost, so input must not be handled in between.
PointerAway::~PointerAway() {
    if (away) {
        c.mouseX = x;
        c.mouseY = y;
    }
}

// Searches from the last entry back, so where two areas overlap the one added later, and so drawn
// on top, wins. True means an area was hit, even one with an empty action, which blocks the areas
// below it.
bool Client::runTopClick(float x, float y) {
    for (auto it = topClicks.rbegin(); it != topClicks.rend(); ++it)
        if (mmo::pointInRect(it->rect, x, y)) {
            // The list may be rebuilt by the action; run a copy.
            const auto action = it->action;
            if (action) action();
            return true;
        }
    return false;
}
