// World-status poll: request 30 on the plain status link, answered by kind 45
// with the players online and the build the world runs.
#include "launcher/launcher.hpp"
#include "shared/wire.hpp"

bool readWorldStatus(mmo::Reader& body, WorldStatus& out) {
    out.players = body.u16();
    out.secondCount = body.u16();
    out.build = body.str(40);
    return body.ok;
}

void Launcher::onStatusConnected() {
    statusLink.send(mmo::Writer(mmo::RequestKind::Status).data);
    statusReached = true;
}

void Launcher::onStatusFrame(mmo::u8 kind, mmo::Reader& body) {
    if (kind != mmo::kindByte(mmo::ServerKind::WorldStatus)) return;
    WorldStatus status;
    if (!readWorldStatus(body, status)) return;
    worldState = 1;
    playersOnline = status.players;
    worldBuild = status.build;
    playersKnown = true;
    statusLink.close();
    // Another build than the installed one: fetch it. Only from Ready, so a
    // running or failed update is not started over.
    if (updateState == UpdateState::Ready && installed && !worldBuild.empty() && worldBuild != installedBuild)
        startUpdate();
}

void Launcher::onStatusClosed(const std::string&) {
    worldState = statusReached ? 1 : 0;
    if (!statusReached) playersKnown = false;
}
