// The request senders of the session: use, look, cast, party, paths, mount
// and log-out. Those without a time of their own show their notices from the
// tick of the frame they run in.
#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"

namespace {

constexpr Colour kNoticeColour = 0xfff0f0f0;
constexpr Colour kRefusalColour = 0xff6e96ff;
constexpr u8 kFightFlag = 1 << 1;
constexpr u8 kProtectionLockFlag = 1 << 2;

} // namespace

void Client::sendUse(const ThingPlace& thing) {
    auto request = useRequest(thing);
    send(request);
}

void Client::sendLook(const TilePos& p) {
    auto request = lookRequest(p);
    send(request);
}

void Client::castSpell(int spell) {
    if (spell < 0 || spell >= kSpellCount || ownId == 0) return;
    auto request = sayRequest(0, spellTable[static_cast<std::size_t>(spell)].words);
    send(request);
}

void Client::sendPartyRequest(u8 kind, u32 creature) {
    const auto k = static_cast<RequestKind>(kind);
    if (k != RequestKind::PartyInvite && k != RequestKind::PartyJoin && k != RequestKind::PartyLeave) return;
    auto request = partyRequest(k, creature);
    send(request);
}

void Client::sendPathChoice(u8 subKind, u8 value) {
    auto request = pathsRequest(subKind, value);
    send(request);
}

void Client::toggleMount() {
    u8 mount = mounts.kind;
    for (u8 k = 1; mount == 0 && k <= 4; ++k)
        if (mounts.owned & (1u << (k - 1))) mount = k;
    if (!mounts.riding && mount == 0) {
        showNotice("You have no mount yet. The stable master in Brannoch sells them.", kNoticeColour, networkNow);
        return;
    }
    auto request = mountRequest(mounts.riding ? 0 : mount);
    send(request);
}

void Client::askLogOut() {
    if (stats.conditions & kProtectionLockFlag)
        showNotice("You are PZ-locked and may not log out yet.", kRefusalColour, networkNow);
    else if (stats.conditions & kFightFlag)
        showNotice("You may not log out during or right after a fight.", kRefusalColour, networkNow);
    else {
        logoutDialog.open = 1;
        logoutDialog.exitKnown = 0; // an ordinary log-out asks the server
    }
}

void Client::logOut() {
    logoutDialog.open = 0;
    if (logoutDialog.exitKnown) {
        logoutDialog.exitKnown = 0;
        ThingPlace exit;
        exit.place = 0;
        exit.pos = logoutDialog.exitPosition;
        sendUse(exit);
    } else if (!accountName.empty()) {
        auto request = logOutRequest();
        send(request);
    } else {
        quitRequested = true;
    }
}
