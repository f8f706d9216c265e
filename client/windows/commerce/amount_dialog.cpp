// The amount dialog: how many of a stack a move or a trade offer takes. It is
// modal: while it is up it takes every press, every key without a Ctrl
// meaning and the wheel, and whatever is typed goes nowhere. The amount never
// leaves 1..count, however it is changed.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "client/core/client.hpp"
#include "shared/files.hpp"

namespace {

constexpr Colour kBarColour = colourOf(190, 150, 70);

// A rectangle that was never drawn is never hit.
bool inRect(const SDL_FRect& r, float x, float y) { return r.w > 0 && mmo::pointInRect(r, x, y); }

} // namespace

// Starts the dialog over for one thing. The places and the kind are only stored here;
// confirmAmount reads them when the player agrees, so they must describe the same move or offer
// that the thing came from.
void Client::openAmountDialog(i32 kind, const ThingPlace& from, const ThingPlace& to, ItemSlot thing) {
    amountDialog.open = 1;
    amountDialog.kind = kind;
    amountDialog.from = from;
    amountDialog.to = to;
    amountDialog.item = thing;
    // The whole stack is proposed at first, so agreeing at once takes all of it.
    amountDialog.value = thing.count;
    amountDialog.dragging = 0;
}

// The upper end of every clamp. A count of 0 is raised to 1, because std::clamp needs its lower
// bound not to exceed its upper one.
int Client::amountCount() const { return std::max<int>(amountDialog.item.count, 1); }

void Client::stepAmount(int delta) { amountDialog.value = std::clamp(amountDialog.value + delta, 1, amountCount()); }

// Maps a pointer position on the bar to an amount, using the bar as last drawn. With a count of
// 100 and a bar 200 wide, x at 50 from its left gives t = 0.25, then 99 * 0.25 + 1 = 25.75,
// rounded to 26.
int Client::amountFromSlider(float x) {
    const SDL_FRect& bar = amountDialog.barRect;
    const int count = amountCount();
    // The width is taken as at least 1, so a bar that is not drawn yet cannot cause a division by
    // zero; positions beyond either end stick to that end.
    const float t = std::clamp((x - bar.x) / std::max(1.0f, bar.w), 0.0f, 1.0f);
    amountDialog.value = std::clamp(static_cast<int>(std::lround(static_cast<float>(count - 1) * t + 1)), 1, count);
    return amountDialog.value;
}

void Client::drawAmountDialog(float width, float height) {
    const auto s = static_cast<float>(uiScale);
    fillRect({0, 0, width, height}, colourOf(0, 0, 0, 110));
    const float w = 220 * s, h = 104 * s;
    // Floored so that the box starts on a whole pixel.
    const SDL_FRect box{std::floor((width - w) / 2), std::floor((height - h) / 2), w, h};
    drawPanel(box, true);
    const bool offer = amountDialog.kind == TradeOfferAmount;
    const float e = drawWindowHeader(box, box.y + 6 * s, offer ? "Offer how many?" : "Move how many?");
    drawItemIcon(amountDialog.item.item, box.x + 12 * s, e, s);
    drawText(std::to_string(amountDialog.value) + " of " + std::to_string(amountDialog.item.count), box.x + 52 * s,
             e + 11 * s, Theme::TextWhite, s);
    // The rectangles stored while drawing are the ones amountPress tests, so what is seen and what
    // is hit stay the same.
    amountDialog.minusRect = {box.x + 12 * s, e + 38 * s, 18 * s, 14 * s};
    amountDialog.plusRect = {box.x + box.w - 30 * s, e + 38 * s, 18 * s, 14 * s};
    drawButtonFace(amountDialog.minusRect, "-");
    drawButtonFace(amountDialog.plusRect, "+");
    amountDialog.barRect = {box.x + 36 * s, e + 41 * s, box.w - 72 * s, 8 * s};
    // The reverse of amountFromSlider: 1 is an empty bar and the full count a full one, so 26 of
    // 100 fills 25/99. A count below 2 would divide by zero and is shown full.
    const int count = amountDialog.item.count;
    const float fraction =
        count < 2 ? 1.0f : static_cast<float>(amountDialog.value - 1) / static_cast<float>(count - 1);
    drawBar(amountDialog.barRect, fraction, kBarColour);
    amountDialog.okRect = {box.x + 12 * s, e + 58 * s, 92 * s, 18 * s};
    amountDialog.cancelRect = {box.x + box.w - 104 * s, e + 58 * s, 92 * s, 18 * s};
    drawButtonFace(amountDialog.okRect, offer ? "Offer" : "Move");
    drawButtonFace(amountDialog.cancelRect, "Cancel");
}

void Client::confirmAmount(bool ok) {
    if (ok) {
        // Clamped once more before sending, since a thing opened with a count of 0 starts with the
        // value 0.
        const auto count = static_cast<u16>(std::clamp(amountDialog.value, 1, amountCount()));
        if (amountDialog.kind == TradeOfferAmount) sendTradeOffer(tradeOfferTarget, amountDialog.from, count);
        else if (amountDialog.kind == MoveAmount) moveItem(amountDialog.from, amountDialog.to, count);
    }
    // Both answers close the dialog and let go of the slider.
    amountDialog.open = 0;
    amountDialog.dragging = 0;
}

// Only the left button acts; every press ends here.
void Client::amountPress(u8 button, float x, float y) {
    if (button != SDL_BUTTON_LEFT) return;
    if (inRect(amountDialog.barRect, x, y)) {
        // The press moves the amount at once, before any dragging.
        amountDialog.dragging = 1;
        amountFromSlider(x);
    } else if (inRect(amountDialog.minusRect, x, y)) {
        stepAmount(-1);
    } else if (inRect(amountDialog.plusRect, x, y)) {
        stepAmount(1);
    } else if (inRect(amountDialog.okRect, x, y)) {
        confirmAmount(true);
    } else if (inRect(amountDialog.cancelRect, x, y)) {
        confirmAmount(false);
    }
}

// Any other key does nothing, and goes no further.
void Client::amountKey(int scancode) {
    switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: confirmAmount(true); break;
    case SDL_SCANCODE_ESCAPE:
        amountDialog.open = 0;
        amountDialog.dragging = 0;
        break;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP: stepAmount(1); break;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_DOWN: stepAmount(-1); break;
    default: break;
    }
}
