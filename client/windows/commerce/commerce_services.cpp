// The commerce and social windows as the rest of the client calls them.
// They draw nothing and act on nothing until those windows join the client;
// the message readers leave their message unread.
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
void Client::drawGuildCard() {}
void Client::drawGuildWindow(u64) {}
void Client::drawGuildAsk() {}
void Client::toggleGuildWindow() {}
// The guild window joins with its own reader of kinds 70 and 71; until then
// the social menu's invitation goes out through this one sender.
void Client::sendGuild(u8 subKind, const std::string& text, i32 byteValue, const std::string* text2) {
    auto request = guildRequest(subKind);
    if (subKind != 0 && subKind != 5) request.str(text);
    if (byteValue >= 0) request.u8(static_cast<u8>(byteValue));
    if (text2) request.str(*text2);
    send(request);
}
