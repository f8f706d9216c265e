// The commerce windows as the rest of the client calls them. They draw
// nothing and act on nothing until those windows join the client; the message
// readers leave their message unread.
#include "client/core/client.hpp"

void Client::openMarket() {}
void Client::onMarketMessage(u8, mmo::Reader&, u64) {}
// Until the market joins, its keys are the trade's Escape.
bool Client::marketKey(int scancode) { return tradeKey(scancode); }
