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
void Client::openMarket() {}
void Client::onMarketMessage(u8, mmo::Reader&, u64) {}
// Until the market joins, its keys are the trade's Escape.
bool Client::marketKey(int scancode) { return tradeKey(scancode); }
void Client::drawGuildCard() {}
void Client::drawGuildWindow(u64) {}
void Client::drawGuildAsk() {}
void Client::toggleGuildWindow() {}
void Client::onSocialMessage(u8, mmo::Reader&, u64) {}
std::string Client::friendsTitle() { return "Friends"; }
float Client::drawFriends(const SDL_FRect&, float, float y, float, float) { return y; }
bool Client::textFieldKey(int) { return false; }
// The chat tab row comes first; the friends rows and social windows come with their windows.
// Until the social windows join, the social layer's list holds the paths
// window's, the bestiary's and the spell book's buttons; a press elsewhere on them is used up.
bool Client::socialClick(u8 button, float x, float y) {
    if (button == SDL_BUTTON_LEFT && pressClickTarget(socialClicks, x, y)) return true;
    if (mmo::pointInRect(spellBook.rect, x, y) || mmo::pointInRect(pathsWindow.rect, x, y) ||
        mmo::pointInRect(bestiaryWindow.rect, x, y))
        return true;
    return chatTabClick(button, x, y);
}
void Client::socialMenu(const std::string&, const std::string&,
                        const std::function<void(const std::string&, std::function<void()>)>&) {}
