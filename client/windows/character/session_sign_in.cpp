// The launcher's game session: sign in with its token instead of the form.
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
