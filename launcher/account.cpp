// Account link, sign-in and game start. Until the account exchange is in, the
// form never signs in and PLAY does nothing; the launcher still starts and quits.
#include <cctype>

#include "launcher/launcher.hpp"

bool isValidAccountName(const std::string& name) {
    if (name.size() < 3 || name.size() > 20) return false;
    for (unsigned char c : name)
        if (c > 127 || !std::isalnum(c)) return false;
    return true;
}

void Launcher::wireAccountLink() {
    accountLink.onConnected = [this] { onAccountConnected(); };
    accountLink.onFrame = [this](mmo::u8 kind, mmo::Reader& body) { onAccountFrame(kind, body); };
    accountLink.onClosed = [this](const std::string& reason) { onAccountClosed(reason); };
}

void Launcher::onAccountConnected() {}

void Launcher::onAccountFrame(mmo::u8, mmo::Reader&) {}

void Launcher::onAccountClosed(const std::string&) {}

void Launcher::submitForm() {}

void Launcher::sendAccountRequest(mmo::u8, const std::string&) {}

void Launcher::pressPlay() {}

void Launcher::startGame(const std::vector<std::string>&) {}

void Launcher::signOut() {}

bool Launcher::needsSignIn() const {
    return worldState == 1 && !noAccounts && signIn != SignInState::SignedIn;
}
