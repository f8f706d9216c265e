// The log-out dialog over the world view: the plain form from the side
// panel's "Log out" button, and the leave form a ring of lamplight opens.
// Confirming logs out (the server answers with kind 41), steps into the
// lamplight, or, with no account signed in, ends the program. Its presses
// and Escape are taken by the input handlers before the windows below it.
#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/requests.hpp"
#include "client/ui/toolkit.hpp"

namespace {

constexpr u8 kFightFlag = 1 << 1;
constexpr u8 kProtectionLockFlag = 1 << 2;

} // namespace

void Client::askLogOut() {
    if (stats.conditions & kProtectionLockFlag)
        showNotice("You are PZ-locked and may not log out yet.", Theme::Warning, networkNow);
    else if (stats.conditions & kFightFlag)
        showNotice("You may not log out during or right after a fight.", Theme::Warning, networkNow);
    else
        logoutDialog.open = 1;
}

void Client::openLampExit(const TilePos& ring) {
    logoutDialog.lampExit = ring;
    logoutDialog.open = 1;
}

// Every way of closing forgets the ring, so a later plain log-out never shows the leave form.
void Client::closeLogOut() {
    logoutDialog.open = 0;
    logoutDialog.lampExit.reset();
}

void Client::logOut() {
    const std::optional<TilePos> lamp = logoutDialog.lampExit;
    closeLogOut();
    if (lamp) {
        ThingPlace exit;
        exit.place = 0;
        exit.pos = *lamp;
        sendUse(exit);
    } else if (!accountName.empty()) {
        auto request = logOutRequest();
        send(request);
    } else {
        quitRequested = true;
    }
}

void Client::drawLogout() {
    logoutDialog.rect = {};
    logoutDialog.confirm = {};
    logoutDialog.cancel = {};
    if (!logoutDialog.open) return;
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect V = viewRect;
    const bool leave = logoutDialog.lampExit.has_value();
    fillRect(V, colourOf(0, 0, 0, 90));
    const std::string question =
        leave ? "Step into the lamplight and leave this place?" : "Are you sure you want to log out?";
    // The dialog widens for a question the font draws wider than the dialog's own width.
    const float width = std::max(260 * s, std::ceil(textWidth(question, s)) + 32 * s);
    const SDL_FRect r = placeInside(width, 92 * s, V, static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    logoutDialog.rect = r;
    drawPanel(r, true);
    drawWindowHeader(r, r.y + 6 * s, leave ? "Leave" : "Log out");
    const std::string shown = fitText(question, r.w - 24 * s, s);
    drawText(shown, r.x + (r.w - textWidth(shown, s)) / 2, r.y + 34 * s, Theme::TextWhite, s);
    const float cx = r.x + std::floor(r.w / 2);
    logoutDialog.confirm = {cx - 96 * s, r.y + 62 * s, 90 * s, 20 * s};
    logoutDialog.cancel = {cx + 6 * s, r.y + 62 * s, 90 * s, 20 * s};
    drawButtonFace(logoutDialog.confirm, leave ? "Leave" : "Log out");
    drawButtonFace(logoutDialog.cancel, "Stay");
}
