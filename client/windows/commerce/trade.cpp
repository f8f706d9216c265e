// Player trade: the server's last picture of the trade (kind 55, replaced
// whole by every message), the prompt when another Warden asks, the trade
// window with both offers, the accept stamp and its delay, and the ways a
// trade starts: the context menu's pick, a drop on another Warden's tile, a
// drop on the open window. Every rule of the exchange is the server's; the
// client asks (requests 50 to 54) and shows. The top layer of the frame, in
// which the trade is drawn, is here too.
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "client/core/client.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

namespace {

// Keeps one record of the current trade and lets the player act on it. onTradeMessage replaces
// that record, and the prompt or the window is drawn from it along with the click handlers for its
// buttons. The handlers only send requests and leave the record alone, so a press shows its effect
// when the server's next message arrives. New offers run from a pick or a drop through offerItem,
// which sends at once or opens the amount dialog first. A Warden id of 0 stands for the trade
// already under way.
constexpr Colour kAcceptedEdge = colourOf(110, 190, 110);
constexpr Colour kShadow = colourOf(0, 0, 0, 110);
constexpr int kServerLogTab = 3;
constexpr const char* kOnlyCarried = "Only what you wear or carry can be traded.";

// Place codes 1 and 2 pass and all others fail. Drops, offers and the final send all ask here, so
// they agree on what can be traded.
bool wornOrCarried(const ThingPlace& from) { return from.place == 1 || from.place == 2; }

// One offer list of kind 55: u8 n, then n things; stops at the first that cannot be read.
std::vector<TradeItem> readTradeItems(mmo::Reader& r) {
    std::vector<TradeItem> items;
    const u8 n = r.u8();
    // The reader's state is tested before each entry and again after it, so a message that ends in
    // the middle of a thing adds no half-read item. The caller tests r.ok too and then discards
    // the whole list.
    for (u8 i = 0; i < n && r.ok; ++i) {
        TradeItem t;
        t.item.item = r.u16();
        t.item.count = r.u16();
        t.from.place = r.u8();
        t.from.slot = r.u8();
        if (r.ok) items.push_back(t);
    }
    return items;
}

} // namespace

// Clears the client's side only; nothing is sent to the server.
void Client::resetTrade() {
    trade = TradeState{};
    tradePickTarget = 0;
}

// State 0 ends the trade and carries a result and a text; any other state carries the full
// picture. The fields must be read in exactly this order. Both branches test r.ok before they
// touch the current trade, so a message cut short leaves everything as it was.
void Client::onTradeMessage(mmo::Reader& r, u64 now) {
    const u8 state = r.u8();
    if (state == 0) {
        const bool completed = r.u8() != 0;
        const std::string text = r.str(65535);
        if (!r.ok) return;
        trade = TradeState{};
        // An amount still being typed for an offer has lost its trade, so that dialog closes too.
        // Amount dialogs of other kinds stay open.
        if (amountDialog.open && amountDialog.kind == TradeOfferAmount) {
            amountDialog.open = 0;
            amountDialog.dragging = 0;
        }
        const Colour colour = completed ? Theme::Good : Theme::TextWhite;
        if (!text.empty()) {
            showNotice(text, colour, now);
            addChatLine(kServerLogTab, text, colour);
        }
        if (completed) sound.play(SoundId::Confirm, 0.7f);
        return;
    }
    TradeState next;
    next.state = state;
    next.partnerId = r.u32();
    next.partnerName = r.str(65535);
    next.stamp = r.u32();
    // The server sends a delay in milliseconds, which is turned into a moment on the local clock:
    // 2500 received at 10000 gives 12500. The countdown then needs no clock shared with the
    // server.
    next.acceptAt = now + r.u16();
    next.ownAccepted = r.u8() != 0 ? 1 : 0;
    next.ownItems = readTradeItems(r);
    next.partnerAccepted = r.u8() != 0 ? 1 : 0;
    next.partnerItems = readTradeItems(r);
    if (!r.ok) return;
    // This looks at the old record and so has to stay before the move. The click sounds when a
    // trade begins and not on each later change to it.
    if (trade.state == 0) sound.play(SoundId::Click, 1.0f);
    trade = std::move(next);
    // A live trade ends the wait for an item to be picked, so a later click is not taken as an
    // offer to the Warden chosen earlier.
    tradePickTarget = 0;
}

void Client::drawTradePrompt() {
    const auto s = static_cast<float>(uiScale);
    const float top = std::max(0.0f, viewRect.y) + (newLayout && privileged ? 22 * s : 14 * s);
    // The slots grow to hold the widest count the loaded font draws, and the
    // prompt with them; what would pass its right edge is not drawn.
    float side = 26 * s;
    for (const TradeItem& offered : trade.partnerItems)
        if (offered.item.count > 1)
            side = std::max(side, std::ceil(textWidth(std::to_string(offered.item.count), s)) + 8 * s);
    side = std::max(side, std::ceil(textDepth(s)) + 12 * s);
    // What the slots gained over 26 units. The panel grows by it and the buttons move down by it,
    // while the label moves by half to stay centred: slots of 32 put the buttons at 72 in place of
    // 66.
    const float grown = side - 26 * s;
    // At least 300 units wide, more when the slots need it. Ten slots of 26 take 68 + 10 * 28 + 10
    // = 358.
    const float wanted = std::max(300 * s, 68 * s + (side + 2 * s) * static_cast<float>(trade.partnerItems.size()) + 10 * s);
    const SDL_FRect r = keepInside({std::floor(viewRect.x + (viewRect.w - wanted) / 2), std::floor(top), wanted, 96 * s + grown},
                                   static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    tradeRect = r;
    fillRect({r.x + 3 * s, r.y + 3 * s, r.w, r.h}, kShadow);
    drawPanel(r, true);
    drawWindowHeader(r, r.y + 6 * s, fitText(trade.partnerName + " wants to trade", r.w - 24 * s, s));
    drawText("Offering", r.x + 12 * s, r.y + 36 * s + grown / 2, Theme::TextGrey, s);
    for (std::size_t i = 0; i < trade.partnerItems.size(); ++i) {
        const SDL_FRect slot{r.x + 68 * s + (side + 2 * s) * static_cast<float>(i), r.y + 27 * s, side, side};
        if (slot.x + slot.w > r.x + r.w - 6 * s) break;
        drawItemSlot(slot, trade.partnerItems[i].item);
    }
    const SDL_FRect agree{r.x + 12 * s, r.y + 66 * s + grown, 132 * s, 20 * s};
    const SDL_FRect decline{r.x + 156 * s, r.y + 66 * s + grown, 132 * s, 20 * s};
    drawButtonFace(agree, "Trade");
    // Both buttons only send their answer. The prompt stays up until the server's next message
    // changes or ends the trade.
    addTopClick(agree, [this] {
        sound.play(SoundId::Click, 1.0f);
        sendTradeAnswer(RequestKind::TradeAccept);
    });
    drawButtonFace(decline, "Decline");
    addTopClick(decline, [this] {
        sound.play(SoundId::Click, 1.0f);
        sendTradeAnswer(RequestKind::TradeCancel);
    });
}

void Client::drawTradeWindow(u64 now) {
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect r{std::floor(viewRect.x + (viewRect.w - 400 * s) / 2),
                      std::floor(viewRect.y + (viewRect.h - 242 * s) / 2), 400 * s, 242 * s};
    tradeRect = r;
    drawPanel(r, true);
    drawWindowHeader(r, r.y + 6 * s, fitText("Trade with " + trade.partnerName, 360 * s, s));
    // Shared by the close button and "Cancel trade", so closing the window is the same as
    // cancelling; it cannot be hidden while the trade goes on.
    auto cancel = [this] {
        sound.play(SoundId::Click, 1.0f);
        sendTradeAnswer(RequestKind::TradeCancel);
    };
    const SDL_FRect close{r.x + 400 * s - 22 * s, r.y + 6 * s, 14 * s, 15 * s};
    drawCloseButton(close);
    addTopClick(close, cancel);

    // Accepting is possible in state 3 alone. In any other state the window can be shown, but its
    // Accept button stays off.
    const bool open = trade.state == 3;
    for (int column = 0; column < 2; ++column) {
        const bool own = column == 0;
        const SDL_FRect c{r.x + (own ? 12 : 206) * s, r.y + 28 * s, 182 * s, 132 * s};
        const bool accepted = own ? trade.ownAccepted != 0 : trade.partnerAccepted != 0;
        fillRect(c, Theme::WellFill);
        drawBevel(c, accepted ? kAcceptedEdge : Theme::EdgeDark, accepted ? kAcceptedEdge : Theme::EdgeLight);
        drawText(own ? std::string("You offer") : fitText(trade.partnerName + " offers", 166 * s, s), c.x + 8 * s,
                 c.y + 7 * s, Theme::Gold, s);
        const std::vector<TradeItem>& items = own ? trade.ownItems : trade.partnerItems;
        // Eight boxes are drawn in two rows of four, filled or not. Things past the eighth in the
        // message are not shown.
        for (std::size_t i = 0; i < 8; ++i) {
            const SDL_FRect box{c.x + 11 * s + 40 * s * static_cast<float>(i % 4),
                                c.y + 21 * s + 40 * s * static_cast<float>(i / 4), 36 * s, 36 * s};
            fillRect(box, Theme::SlotFill);
            drawBevel(box, Theme::EdgeDark, Theme::EdgeLight);
            if (i >= items.size()) continue;
            const ItemSlot thing = items[i].item;
            drawItemIcon(thing.item, box.x + 2 * s, box.y + 2 * s, (box.w - 4 * s) / 32);
            if (thing.count > 1) {
                const std::string count = std::to_string(thing.count);
                drawText(count, box.x + box.w - textWidth(count, s) - 2 * s, box.y + box.h - 9 * s, Theme::TextWhite,
                         s);
            }
            // While something above blocks clicks the things are still drawn, but they get no
            // outline, no hover and no click handler.
            if (topClicksBlocked) continue;
            if (mmo::pointInRect(box, mouseX, mouseY)) {
                drawRectOutline({box.x + 1, box.y + 1, box.w - 2, box.h - 2}, Theme::Bronze);
                hoveredItem = thing;
            }
            if (own)
                addTopClick(box, [this, from = items[i].from] {
                    sound.play(SoundId::Click, 1.0f);
                    auto request = tradeChangeRequest(from.place, from.slot, 0);
                    send(request);
                });
        }
        // Until the partner has agreed to trade, its column waits for the answer.
        const char* status = !open && !own ? "Has not answered yet"
                             : accepted    ? "Accepted"
                             : own         ? "You have not accepted"
                                           : "Has not accepted";
        drawText(status, c.x + 8 * s, c.y + c.h - 14 * s, accepted ? Theme::Good : Theme::TextGrey, s);
    }

    const bool bothOffer = !trade.ownItems.empty() && !trade.partnerItems.empty();
    const char* hint = trade.ownItems.empty() ? "Drag what you offer from your backpack onto this window."
                       : trade.partnerItems.empty() && open
                           ? "Both of you must put something up before either can accept."
                           : "Drag more in, or click one of yours to take it back. Any change clears both accepts.";
    const std::vector<std::string> lines = wrapText(hint, 376 * s, s);
    for (std::size_t i = 0; i < lines.size() && i < 2; ++i)
        drawText(lines[i], r.x + 12 * s, r.y + 166 * s + 12 * s * static_cast<float>(i), Theme::TextGrey, s);

    // Accepting waits for the server's delay after the last change; taking it back never waits.
    const bool waiting = open && bothOffer && now < trade.acceptAt && !trade.ownAccepted;
    std::string label = trade.ownAccepted ? "Take back accept" : "Accept";
    if (waiting) {
        char text[32];
        std::snprintf(text, sizeof text, "Accept in %.1f", static_cast<double>(trade.acceptAt - now) / 1000.0);
        label = text;
    }
    // An accept already given can be taken back at any time in state 3. Giving one needs something
    // from both sides and the delay to have passed.
    const bool enabled = open && (trade.ownAccepted || (bothOffer && now >= trade.acceptAt));
    addTopButton({r.x + 12 * s, r.y + 210 * s, 182 * s, 22 * s}, label, enabled, [this] {
        sound.play(SoundId::Click, 1.0f);
        // The handler reads the accept flag and the stamp when it is pressed, so both are from the
        // latest message. The stamp goes back to the server as it came.
        auto request = tradeConfirmRequest(trade.ownAccepted == 0, trade.stamp);
        send(request);
    });
    const SDL_FRect cancelButton{r.x + 206 * s, r.y + 210 * s, 182 * s, 22 * s};
    drawButtonFace(cancelButton, "Cancel trade");
    addTopClick(cancelButton, cancel);
}

// Only remembers whom the next picked thing is for; no request goes out yet. An unknown Warden
// changes nothing, so an earlier pick stays in force.
void Client::pickTradeItem(u32 warden) {
    const CreatureView* other = findCreature(warden);
    if (!other) return;
    tradePickTarget = warden;
    showNotice("Click the thing you wear or carry to offer " + other->name + ".", Theme::Gold, networkNow);
}

void Client::offerItem(u32 warden, const ThingPlace& from, ItemSlot thing, bool wholeStack) {
    if (!wornOrCarried(from)) {
        showNotice(kOnlyCarried, Theme::TextWhite, networkNow);
        return;
    }
    // Single things and whole stacks go out at once; a part of a stack first needs an amount.
    if (thing.count <= 1 || wholeStack) {
        // A count of 0 would take the thing back: a thing that is not a stack goes as one.
        sendTradeOffer(warden, from, std::max<u16>(thing.count, 1));
        return;
    }
    openAmountDialog(TradeOfferAmount, from, {}, thing);
    // The dialog is given the place and the stack but not the Warden, so the id is kept here until
    // the amount is settled.
    tradeOfferTarget = warden;
}

void Client::sendTradeOffer(u32 warden, const ThingPlace& from, u16 count) {
    // Tested again so that the rule also holds for a caller that does not come through offerItem.
    if (!wornOrCarried(from)) {
        showNotice(kOnlyCarried, Theme::TextWhite, networkNow);
        return;
    }
    // With a Warden's id the request names that Warden; with 0 it changes the offer in the current
    // trade.
    auto request = warden != 0 ? tradeOfferRequest(warden, from.place, from.slot, count)
                               : tradeChangeRequest(from.place, from.slot, count);
    send(request);
}

// The request is its kind and nothing more. TradeAccept sent this way answers the prompt, whereas
// accepting the offers goes through tradeConfirmRequest with the stamp.
void Client::sendTradeAnswer(RequestKind kind) {
    mmo::Writer request(kind);
    send(request);
}

// A thing dropped on another Warden in the world is offered to them (the
// windows over the world took their drops before).
bool Client::dropForTrade(const ThingPlace& from, ItemSlot thing, float x, float y, bool wholeStack) {
    const CreatureView* own = findCreature(ownId);
    // False means the drop was not used here and the caller may treat it as something else. Things
    // from other places therefore fall through without the notice that offerItem would show.
    if (!own || !mmo::pointInRect(viewRect, x, y) || overFloatingPanel(x, y) || !wornOrCarried(from)) return false;
    const TilePos tile = screenToTile(x, y, own->position.z);
    // Looks for another player's figure on the tile under the pointer, on the floor the player
    // stands on. The first match gets the offer, and the drop counts as used even if only the
    // amount dialog has opened.
    for (const auto& [id, c] : creatures)
        if (id != ownId && c.player && c.position.x == tile.x && c.position.y == tile.y &&
            c.position.z == own->position.z) {
            offerItem(id, from, thing, wholeStack);
            return true;
        }
    return false;
}

bool Client::tradeKey(int scancode) {
    if (scancode != SDL_SCANCODE_ESCAPE) return false;
    // A pending pick is dropped first and uses up the key, so cancelling a running trade takes a
    // second press. With the amount dialog open Escape is not used here and cancels no trade.
    if (tradePickTarget != 0) {
        tradePickTarget = 0;
        return true;
    }
    if (trade.state != 0 && !amountDialog.open) {
        sendTradeAnswer(RequestKind::TradeCancel);
        return true;
    }
    return false;
}
