// The session's two short roads: signing in with the launcher's game session
// instead of the form, and back from the world to the character list. Neither
// is a window; the windows' own resets run from here through the window list.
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
    creatures.clear();
    thingsOnTiles.clear();
    followTarget = 0;
    ownId = 0;
    walkGoalActive = 0;
    chasing = false;
    attackTarget = 0;
    resetWindows();
    container.open = 0;
    useTargetPending = 0;
    itemDrag = ItemDrag{};
    resetFriends(); // the lists, the add field and a pending private echo
    accountStage = CharacterList;
    sendAccountRequest(AccountMode::LogIn, "");
}
