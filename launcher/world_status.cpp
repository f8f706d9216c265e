// World-status poll. Until the status exchange is in, a query ends as soon as
// it connects, and the world counts as reachable or not by that alone.
#include "launcher/launcher.hpp"

void Launcher::onStatusConnected() {
    statusReached = true;
    statusLink.close();
    worldState = 1;
}

void Launcher::onStatusFrame(mmo::u8, mmo::Reader&) {}

void Launcher::onStatusClosed(const std::string&) {
    worldState = statusReached ? 1 : 0;
    if (!statusReached) playersKnown = false;
}
