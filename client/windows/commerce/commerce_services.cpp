// The commerce and social windows as the rest of the client calls them.
// They draw nothing and act on nothing until those windows join the client;
// the message readers leave their message unread.
#include <SDL3/SDL_mouse.h>

#include "client/core/client.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

void Client::drawShop() {}
int Client::shopMaxAmount() { return 0; }
void Client::sendShopRequest(bool, u16, u16) {}
void Client::drawDepot() {}
void Client::drawTopWindows(u64) { topClicks.clear(); }
void Client::openMarket() {}
void Client::onMarketMessage(u8, mmo::Reader&, u64) {}
bool Client::marketKey(int) { return false; }
void Client::onTradeMessage(mmo::Reader&, u64) {}
void Client::pickTradeItem(u32) {}
void Client::offerItem(u32, const ThingPlace&, ItemSlot, bool) {}
void Client::sendTradeOffer(u32, const ThingPlace&, u16) {}
// Kinds 70 and 71 are the guild's (windows/social/guild_messages.cpp); the
// friends, ignore and private-message kinds come with their windows.
void Client::onSocialMessage(u8 kind, mmo::Reader& reader, u64 now) { onGuildMessage(kind, reader, now); }
std::string Client::friendsTitle() { return "Friends"; }
float Client::drawFriends(const SDL_FRect&, float, float y, float, float) { return y; }
bool Client::textFieldKey(int scancode) { return guildFieldKey(scancode); }
// The chat tab row comes first, then the social layer: the guild windows, the
// paths window, the bestiary and the spell book take every press on them (and
// any press while a guild confirmation waits). The friends rows come with their window.
bool Client::socialClick(u8 button, float x, float y) {
    if (chatTabClick(button, x, y)) return true;
    if (guildTakesPress(x, y) || mmo::pointInRect(spellBook.rect, x, y) || mmo::pointInRect(pathsWindow.rect, x, y) ||
        mmo::pointInRect(bestiaryWindow.rect, x, y)) {
        if (button == SDL_BUTTON_LEFT) pressClickTarget(socialClicks, x, y);
        return true;
    }
    return false;
}
void Client::socialMenu(const std::string&, const std::string&,
                        const std::function<void(const std::string&, std::function<void()>)>&) {}
