// The character, progression and account windows as the rest of the client
// calls them. They draw nothing and act on nothing until those windows join
// the client; only the session sign-in (session_sign_in.cpp) is real.
#include "client/core/client.hpp"

void Client::drawLogin(float, float, u64) {}
void Client::drawCharacters(float, float, u64) {}
void Client::drawTitle(float, float, u64) {}

std::string& Client::focusedAccountField() {
    // The sign-in form's fields: 0 the account name, 1 the password.
    return accountFocus == 1 ? password : accountName;
}

void Client::accountAction(int) {}
// The rest of going back to the character list comes with the account road.
void Client::leaveWorldToCharacters() { resetStore(); }
void Client::drawQuestLog() {}
void Client::drawQuestTracker() {}
void Client::drawOutfit(u64) {}
void Client::drawInspect(u64) {}
void Client::drawLogout() {}
void Client::drawErrandOffer() {}
void Client::answerErrandOffer(u8) {}
void Client::drawTalk(u64) {}
void Client::endTalk(u64, bool) {}
std::vector<TalkTopic> Client::talkTopics() { return {}; }
bool Client::talkClick(float, float) { return false; }
void Client::drawBench() {}
bool Client::craftingClick(float, float) { return false; }
void Client::drawPaths(u64) {}
void Client::drawBestiary() {}
void Client::drawSpellBook() {}

// Until the outfit window is built it only opens over the options window it replaces.
void Client::openOutfitWindow() {
    outfitWindow.open = 1;
    optionsOpen = 0;
}
