// The request senders of the session: use, look, cast, party, paths and
// mount. Those without a time of their own show their notices from the
// tick of the frame they run in.
#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"

namespace {

constexpr Colour kNoticeColour = 0xfff0f0f0;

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
