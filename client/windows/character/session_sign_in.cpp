// The two short roads of the account: signing in with the launcher's game
// session instead of the form, and back from the world to the character list.
#include "client/core/client.hpp"
#include "client/session/requests.hpp"
#include "shared/crypto.hpp"
#include "shared/files.hpp"

void Client::signInWithSession(const std::string& text) {
    const auto colon = text.find(':');
    accountName = text.substr(0, colon);
    mmo::crypto::wipe(password.data(), password.size());
    password.clear();
    accountFocus = 1;

    u8 token[32];
    std::string hex = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    const bool tokenOk = colon != std::string::npos && mmo::fromHex(hex, token, sizeof token);
    mmo::crypto::wipe(hex.data(), hex.size());
    if (!tokenOk || !linkAlive || !disconnectText.empty()) {
        mmo::crypto::wipe(token, sizeof token);
        if (linkAlive) accountMessage = "Your sign-in has expired. Please log in again.";
        return;
    }
    mmo::Writer request = sessionRequest(accountName, token);
    mmo::crypto::wipe(token, sizeof token);
    send(request);
    mmo::crypto::wipe(request.data.data(), request.data.size());
    sessionPending = 1;
    accountStage = SigningIn;
    statusText = "Signing in...";
}

// Server kind 41: the character has left the world. The world's records and
// the windows that belong to it go; the kept account signs in again, so the
// list comes back without typing.
void Client::leaveWorldToCharacters() {
    dungeonRun = DungeonRun{};
    creatures.clear();
    thingsOnTiles.clear();
    followTarget = 0;
    ownId = 0;
    walkGoalActive = 0;
    chasing = false;
    attackTarget = 0;
    outfitWindow.open = 0;
    inspectInfo.open = 0;
    contextMenu.open = 0;
    resetStore(); // closed, its record forgotten
    optionsOpen = 0;
    questLog.open = 0;
    errandOffer.open = 0;
    bestiaryWindow.open = 0;
    // Windows of the world that the next character must not inherit.
    closeLogOut();
    container.open = 0;
    useTargetPending = 0;
    itemDrag = ItemDrag{};
    talk.isOpen = 0;
    spellBook = SpellBookState{};
    pathsWindow.open = 0;
    market.open = 0; // the next character finds the market closed, with no confirmation pending
    market.confirm = MarketNothing;
    worldMap.open = 0;
    guildWindow = GuildWindowState{}; // closed, with no field or confirmation left for the next character
    resetFriends(); // the lists, the add field and a pending private echo
    // The shop, the depot and the amount dialog belong to the world left behind.
    resetShop();
    resetDepot();
    confirmAmount(false);
    resetBench();
    resetTrade();
    accountStage = CharacterList;
    sendAccountRequest(AccountMode::LogIn, "");
}
