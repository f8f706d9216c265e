// The commerce windows as the rest of the client calls them. They draw
// nothing and act on nothing until those windows join the client; the message
// readers leave their message unread.
#include "client/core/client.hpp"
#include "client/session/requests.hpp"
#include "shared/files.hpp"

// The top layer: the market over the depot, then the trade. Item slots hidden
// under them take no press.
void Client::drawTopWindows(u64 now) {
    topClicks.clear();
    marketRect = {};
    if (market.open) {
        if (depotOpen) {
            drawMarket(now);
        } else {
            // The market lives at the depot: it closes with it.
            market.open = 0;
            market.confirm = MarketNothing;
        }
    }
    std::erase_if(itemSlotHits, [&](const ItemSlotHit& hit) {
        return mmo::pointInRect(marketRect, hit.rect.x + hit.rect.w / 2, hit.rect.y + hit.rect.h / 2);
    });
}
void Client::onTradeMessage(mmo::Reader&, u64) {}
void Client::pickTradeItem(u32) {}
void Client::offerItem(u32, const ThingPlace&, ItemSlot, bool) {}
void Client::sendTradeOffer(u32, const ThingPlace&, u16) {}
