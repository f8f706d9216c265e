// The scripted world's mounts, blessings and dungeon run: riding and getting
// down (request 20, answered with kind 30 and the creature shown again), the
// blessings a character holds (kind 63), and the timed run a player starts by
// saying its keyword, its halls falling one by one until the master does
// (kind 47).
#include <algorithm>

#include "shared/files.hpp"
#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/script_words.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

namespace {

// Kinds 1 to 4 map onto the low four bits of the owned mask, which is why mounts-owned is read
// with an upper bound of 15. A fifth kind needs both numbers raised.
constexpr u8 kMountKinds = 4;
constexpr u32 kRunEndsAfterHalls = 5; // the panel stays this many hall times after the master falls

// Kind k is owned when bit k-1 is set: a mask of 5 (binary 101) grants kinds 1 and 3. The range
// test comes first so that kind 0 never reaches the shift, where k-1 would be negative.
bool ownsMount(u32 owned, u8 kind) { return kind >= 1 && kind <= kMountKinds && (owned >> (kind - 1) & 1u) != 0; }

} // namespace

// Sets handled to say whether the record belongs to this parser, so false with handled true means
// a malformed line. The why text is filled in just for a member that comes before its dungeon.
bool parseRunRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                    bool& handled) {
    handled = true;
    if (record == "mounts-owned") return readInt(in, w.mountsOwned, 0, 15);
    if (record == "blessings") return readInt(in, w.blessings, 0, 31);
    if (record == "death-skill") {
        u8 skill = 0;
        if (!readInt(in, skill, 0, 13)) return false;
        w.deathSkills.push_back(skill);
        return true;
    }
    if (record == "dungeon") {
        DungeonScript d;
        std::string keyword, name;
        if (!(in >> keyword >> name) || !readInt(in, d.seconds, 1, 86400) || !readInt(in, d.halls, 1, 255) ||
            !readInt(in, d.hallMs, 50, 600000))
            return false;
        // Kept in lower case because startRun searches for it in lower-cased speech.
        d.keyword = mmo::toLower(nameWord(keyword));
        d.name = nameWord(name);
        // A second dungeon record replaces the first whole, companions included, so member records
        // have to follow the dungeon they belong to.
        w.dungeon = d;
        return true;
    }
    if (record == "dungeon-member") {
        RunCompanion c;
        std::string name;
        if (!w.dungeon) {
            why = "a dungeon member before its dungeon";
            return false;
        }
        if (!(in >> name) || !readInt(in, c.health, 0, 100)) return false;
        c.name = nameWord(name);
        w.dungeon->companions.push_back(c);
        return true;
    }
    handled = false;
    return false;
}

void World::sendMountsAndBlessings(Online& me) {
    const Progress& p = progressOf(me.creature.id);
    mmo::Writer m = mounts(script_.mountsOwned, p.mountKind, p.riding);
    me.peer->send(m);
    mmo::Writer b = blessings(p.blessings, 0);
    me.peer->send(b);
}

// Mount 0 means getting down, which needs no ownership. The state lives in two places: Progress
// remembers it for the character, and me.creature.mount is what creatureShown draws, so both have
// to change before showAt.
void World::ride(Online& me, u8 mount) {
    Progress& p = progressOf(me.creature.id);
    if (mount != 0 && !ownsMount(script_.mountsOwned, mount)) {
        mmo::Writer w = messageWithKind(3, "You do not own that mount.");
        me.peer->send(w);
        me.peer->note("refused mount=" + std::to_string(mount));
        return;
    }
    p.riding = mount != 0;
    // Getting down leaves mountKind alone, so the mounts message still carries the last kind
    // ridden while riding is false.
    if (mount != 0) p.mountKind = mount;
    me.creature.mount = p.riding ? p.mountKind : 0;
    me.peer->note(p.riding ? "rides mount=" + std::to_string(p.mountKind) : std::string("on-foot"));
    mmo::Writer w = mounts(script_.mountsOwned, p.mountKind, p.riding);
    me.peer->send(w);
    showAt(me.creature.pos, creatureShown(me.creature)); // on the same tile: the rider is drawn again
}

// Run states are 0 for none, 1 while halls fall and 2 once the master has fallen. A player already
// in a run can't restart it by speaking again. The keyword matches anywhere in the text, so
// "crypt" is also heard in "Decrypt it".
void World::startRun(Online& me, const std::string& heard, Clock::time_point now) {
    if (!script_.dungeon || me.run.state != 0) return;
    const std::string text = mmo::toLower(heard);
    if (text.find(script_.dungeon->keyword) == std::string::npos) return;
    me.run.state = 1;
    me.run.cleared = 0;
    me.run.started = now;
    me.run.next = now + std::chrono::milliseconds(script_.dungeon->hallMs);
    me.peer->note("dungeon-started name=" + quoted(script_.dungeon->name));
    sendRun(me, now);
}

void World::sendRun(Online& me, Clock::time_point now) {
    const DungeonScript none;
    // With no dungeon scripted, the empty record keeps the reference valid for the code below.
    const DungeonScript& d = script_.dungeon ? *script_.dungeon : none;
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - me.run.started).count();
    // Clamped while still signed: 75 seconds into a 60-second run gives -15, which would become a
    // huge number in a u32. Reaching zero does not end the run; the hall count in advanceRun does.
    const u32 left = me.run.state == 0 ? 0 : static_cast<u32>(std::max<long long>(0, d.seconds - elapsed));
    std::vector<DungeonMember> members;
    auto add = [&](const Creature& c) {
        // Whole percent, so 45 of 180 health gives 25. A maximum of zero gives 0 instead of a
        // division by zero.
        const u8 health = static_cast<u8>(std::clamp(c.maxHealth > 0 ? 100 * c.health / c.maxHealth : 0, 0, 100));
        members.push_back({c.name, 0, health});
    };
    if (me.run.state != 0) {
        add(me.creature);
        // In a party the run is the party's; alone, the scripted companions come along.
        if (const Party* p = partyOf(me.creature.id)) {
            // The player was added first and is skipped here; party members who are not in the
            // world are left out.
            for (u32 id : p->members)
                if (auto o = online_.find(id); id != me.creature.id && o != online_.end()) add(o->second.creature);
        } else {
            for (const RunCompanion& companion : d.companions) members.push_back({companion.name, 0, companion.health});
        }
    }
    mmo::Writer w = dungeonRun(me.run.state, me.run.state == 0 ? "" : d.name, left, me.run.cleared, d.halls, members);
    me.peer->send(w);
}

// Moves one run on by a single step. It dereferences the dungeon unchecked and takes any state
// other than 1 as the finished panel, so callers must first make sure of both, as runTick does.
void World::advanceRun(Online& me, Clock::time_point now) {
    const DungeonScript& d = *script_.dungeon;
    const auto hall = std::chrono::milliseconds(d.hallMs);
    if (me.run.state == 1) {
        ++me.run.cleared;
        if (me.run.cleared >= d.halls) {
            me.run.state = 2;
            // With hallMs at 2000 the finished panel stays for 10 seconds before the next step
            // clears it.
            me.run.next = now + hall * kRunEndsAfterHalls;
            me.peer->note("dungeon-master-fallen name=" + quoted(d.name));
        } else {
            // Counted from now and not from the missed deadline, so a late tick pushes the
            // remaining halls back and they don't fall in a burst.
            me.run.next = now + hall;
        }
    } else {
        // Back to state 0, which lets the keyword start a new run; the sendRun below then reports
        // an empty name, no time left and no members.
        me.run = {};
        me.peer->note("dungeon-ended name=" + quoted(d.name));
    }
    sendRun(me, now);
}

void World::runTick(Clock::time_point now) {
    if (!script_.dungeon) return;
    for (auto& [id, o] : online_)
        if (o.run.state != 0 && o.run.next <= now) advanceRun(o, now);
}

// Hands over the same deadlines that runTick compares with now, so a caller can work out when the
// next tick is due.
void World::considerRuns(const std::function<void(Clock::time_point)>& consider) const {
    for (const auto& [id, o] : online_)
        if (o.run.state != 0) consider(o.run.next);
}

} // namespace standin
