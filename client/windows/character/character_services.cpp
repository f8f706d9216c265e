// The character, progression and account windows as the rest of the client
// calls them. They draw nothing and act on nothing until those windows join
// the client; the account screens and the log-out dialog have files of their own.
#include "client/core/client.hpp"

void Client::drawQuestLog() {}
void Client::drawQuestTracker() {}
void Client::drawOutfit(u64) {}
void Client::drawInspect(u64) {}
void Client::drawErrandOffer() {}
void Client::answerErrandOffer(u8) {}
void Client::drawBench() {}
bool Client::craftingClick(float, float) { return false; }
void Client::drawBestiary() {}

// Until the outfit window is built it only opens over the options window it replaces.
void Client::openOutfitWindow() {
    outfitWindow.open = 1;
    optionsOpen = 0;
}
