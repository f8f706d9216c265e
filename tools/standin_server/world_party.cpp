// The stand-in's parties. A Warden in no party, or leading one, invites
// another who is in none (request 27); the one invited joins with request 28
// naming the inviter, which makes the party when there was none; request 29,
// leaving the world or logging out leaves it, and a party of one is no party.
// Every change sends kind 42 to each member, and to the one invited.
#include <algorithm>

#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

World::Party* World::partyOf(u32 creature) {
    for (Party& p : parties_)
        if (std::find(p.members.begin(), p.members.end(), creature) != p.members.end()) return &p;
    return nullptr;
}

void World::sendParty(u32 creature) {
    auto to = online_.find(creature);
    if (to == online_.end()) return;
    std::vector<PartyMember> members;
    u32 leader = 0;
    if (const Party* p = partyOf(creature)) {
        leader = p->leader;
        // Each member: the health percent and the level, as the battle list shows them.
        for (u32 id : p->members) {
            auto o = online_.find(id);
            if (o == online_.end()) continue;
            const Creature& c = o->second.creature;
            const u8 health = static_cast<u8>(std::clamp(c.maxHealth > 0 ? 100 * c.health / c.maxHealth : 0, 0, 100));
            members.push_back({id, c.name, health, characterOf(o->second).summary.level});
        }
    }
    const auto invite = partyInvites_.find(creature);
    mmo::Writer w = party(leader, members, invite != partyInvites_.end() ? invite->second : 0, "");
    to->second.peer->send(w);
}

void World::partyRequest(Online& me, u8 kind, mmo::Reader& body) {
    const u32 self = me.creature.id;
    auto tell = [&](const std::string& text) {
        mmo::Writer w = messageWithKind(3, text);
        me.peer->send(w);
    };
    if (kind == static_cast<u8>(RequestKind::PartyLeave)) {
        if (!partyOf(self)) return tell("You are in no party.");
        leaveParty(self);
        return tell("You left the party.");
    }
    const u32 other = body.u32();
    if (!body.ok) return;
    auto them = online_.find(other);
    if (them == online_.end() || them->second.creature.type != 1 || other == self) return tell("There is nobody to ask.");
    const std::string& name = them->second.creature.name;
    Party* mine = partyOf(self);
    if (kind == static_cast<u8>(RequestKind::PartyInvite)) {
        if (mine && mine->leader != self) return tell("Only the party's leader invites.");
        if (partyOf(other)) return tell(name + " is in a party already.");
        partyInvites_[other] = self;
        me.peer->note("party-invited by=" + quoted(me.creature.name) + " whom=" + quoted(name));
        sendParty(other);
        mmo::Writer asked = messageWithKind(3, me.creature.name + " invites you to a party.");
        them->second.peer->send(asked);
        return tell("You invited " + name + " to your party.");
    }
    // Joining: the one who invited must still lead a party, or be in none.
    const auto invite = partyInvites_.find(self);
    if (mine || invite == partyInvites_.end() || invite->second != other) return tell(name + " has not invited you.");
    partyInvites_.erase(invite);
    Party* theirs = partyOf(other);
    if (theirs && theirs->leader != other) return tell(name + " no longer leads a party.");
    if (!theirs) {
        parties_.push_back({other, {other}});
        theirs = &parties_.back();
    }
    theirs->members.push_back(self);
    me.peer->note("party-joined member=" + quoted(me.creature.name) + " leader=" + quoted(name));
    for (u32 id : std::vector<u32>(theirs->members)) sendParty(id);
}

void World::leaveParty(u32 creature) {
    std::erase_if(partyInvites_, [&](const auto& invite) { return invite.first == creature || invite.second == creature; });
    Party* p = partyOf(creature);
    if (!p) return;
    std::erase(p->members, creature);
    if (p->leader == creature && !p->members.empty()) p->leader = p->members.front();
    std::vector<u32> told = p->members;
    if (p->members.size() < 2) // a party of one is no party
        std::erase_if(parties_, [&](const Party& q) { return &q == p; });
    sendParty(creature);
    for (u32 id : told) sendParty(id);
    if (auto o = online_.find(creature); o != online_.end()) o->second.peer->note("party-left");
}

} // namespace standin
