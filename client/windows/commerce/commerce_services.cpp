// The commerce and social windows as the rest of the client calls them.
// They draw nothing and act on nothing until those windows join the client;
// the message readers leave their message unread.
#include "client/core/client.hpp"
#include "client/session/requests.hpp"

void Client::openMarket() {}
void Client::onMarketMessage(u8, mmo::Reader&, u64) {}
// Until the market joins, its keys are the trade's Escape.
bool Client::marketKey(int scancode) { return tradeKey(scancode); }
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
