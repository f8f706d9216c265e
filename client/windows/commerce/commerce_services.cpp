// The commerce windows as the rest of the client calls them. They draw
// nothing and act on nothing until those windows join the client; the message
// readers leave their message unread.
#include "client/core/client.hpp"

void Client::drawTopWindows(u64) { topClicks.clear(); }
void Client::openMarket() {}
void Client::onMarketMessage(u8, mmo::Reader&, u64) {}
bool Client::marketKey(int) { return false; }
void Client::onTradeMessage(mmo::Reader&, u64) {}
void Client::pickTradeItem(u32) {}
void Client::offerItem(u32, const ThingPlace&, ItemSlot, bool) {}
void Client::sendTradeOffer(u32, const ThingPlace&, u16) {}
