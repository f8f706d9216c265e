// Update, installation and self-restart. Until the update exchange is in, an
// installed copy reports itself offline and can be played as it is.
#include <filesystem>

#include "launcher/launcher.hpp"
#include "shared/platform.hpp"

bool gameExeExists() {
    std::error_code ec;
    return std::filesystem::exists(mmo::exeName("AshesOfZarvo"), ec);
}

bool restartLauncher(int, char**) { return false; }

void Launcher::startUpdate() {
    if (!installed) return;
    goOffline();
}

void Launcher::onUpdateConnected() {}

void Launcher::patchFrame(mmo::u8, mmo::Reader&) {}

void Launcher::onUpdateClosed(const std::string&) {}

bool Launcher::compareReady() { return false; }

void Launcher::onCompareDone() {}

void Launcher::refuseUpdate(const std::string&) {}

void Launcher::goOffline() {
    updateLink.close();
    updateState = UpdateState::Offline;
    statusText = "The world cannot be reached. You can still play with the files you have.";
    retryAt = now + 5000;
}

bool Launcher::canPlay() const {
    if (startPendingUntil != 0) return false;
    const bool playable = updateState == UpdateState::NotInstalled || updateState == UpdateState::Ready ||
                          updateState == UpdateState::Offline || updateState == UpdateState::WriteFailed;
    return playable && gameExeExists();
}
