// The depot window: the Warden's 40 safe places, open while the server says
// so (kinds 24 and 25). Things go in and out through the common drag and
// drop (request 5 with place 4; slot 255 for a drop on the window itself),
// and its Market button is the way into the market.
#include <SDL3/SDL.h>

#include <cmath>

#include "client/core/client.hpp"

namespace {

constexpr int kDepotPlace = 4; // the depot's place in a ThingPlace

} // namespace

void Client::drawDepot() {
    const auto s = static_cast<float>(uiScale);
    const float W = 8 * 40 * s + 12 * s, H = 38 * s + 5 * 40 * s;
    const float x = newLayout ? std::floor((static_cast<float>(windowWidth) - W) * 0.5f)
                              : rightColumnRect.x - (18 * s + 320 * s);
    const float y = 8 * s;
    depotWindow.rect = {x, y, W, H};
    drawPanel(depotWindow.rect, true);
    const float top = drawWindowHeader(depotWindow.rect, y + 4 * s, "Your depot");
    for (int i = 0; i < 40; ++i) {
        ThingPlace place;
        place.place = kDepotPlace;
        place.slot = static_cast<u8>(i);
        drawGearSlots(x + 8 * s + static_cast<float>(i % 8) * 40 * s, top + static_cast<float>(i / 8) * 40 * s, depot[i],
                      place, "");
    }
    drawText("Drag things in and out. They are safe here.", x + 8 * s, top + 200 * s + s, Theme::TextGrey, s);
    drawDepotMarketButton({x + W - 78 * s, y + 4 * s, 70 * s, 15 * s});
}

void Client::drawDepotMarketButton(const SDL_FRect& rect) {
    depotWindow.marketButton = rect;
    drawButtonFace(rect, "Market");
}

// As read; the window opens only when all 40 places arrived, and the places
// a short message did not reach are left empty.
void Client::onDepotOpened(mmo::Reader& r) {
    for (ItemSlot& slot : depot) {
        slot.item = r.u16();
        slot.count = r.u16();
    }
    depotWindow.open = r.ok ? 1 : 0;
}

// The places keep what they hold until the next kind 24.
void Client::onDepotClosed() { depotWindow.open = 0; }

void Client::resetDepot() { depotWindow.open = 0; }
