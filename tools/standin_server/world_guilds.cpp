// Guilds as the stand-in keeps them for its run: founded from level 20,
// invitations, joining, ranks and titles, the message of the day, leaving,
// removing, handing over and disbanding. Every action is answered with a
// notice (kind 71) and a fresh guild state (kind 70) to everyone it touches.
#include <algorithm>
#include <cctype>

#include "shared/files.hpp"
#include "tools/standin_server/messages_social.hpp"
#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

namespace {

constexpr u32 kFoundingLevel = 20;
// Both limits are compared with size(), so they count bytes, and a text of exactly 100 or 16 still
// passes.
constexpr std::size_t kMotdLimit = 100, kTitleLimit = 16;

// Every lookup by character or guild name goes through this, so letter case never tells two names
// apart; the spelling kept in the record is the one shown.
bool sameName(const std::string& a, const std::string& b) { return mmo::toLower(a) == mmo::toLower(b); }

// 3 to 24 letters and spaces, the first a capital.
bool validGuildName(const std::string& name) {
    // The size test comes first so that name[0] exists when it is read. The cast to unsigned char
    // is needed because isupper and isalpha are undefined for negative char values.
    if (name.size() < 3 || name.size() > 24 || !std::isupper(static_cast<unsigned char>(name[0]))) return false;
    // A space at the end is refused, but spaces inside may repeat: "Old Oak" and "Old  Oak" both
    // pass and count as different names.
    if (name.back() == ' ') return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c == ' ' || std::isalpha(static_cast<unsigned char>(c)); });
}

// Ranks are 0 member, 1 officer and 2 leader; the permission checks below compare these numbers
// directly.
const char* rankWord(u8 rank) { return rank == 2 ? "the Leader" : rank == 1 ? "an Officer" : "a Member"; }

} // namespace

// Returns the first guild with a seat for the character, or nullptr. Founding, inviting and
// joining all refuse someone already seated, which keeps it to one guild each. The pointer leads
// into guilds_, so do not use it after a guild is added or erased.
World::GuildRecord* World::guildOf(const std::string& character) {
    for (GuildRecord& g : guilds_)
        for (const GuildSeat& seat : g.members)
            if (sameName(seat.name, character)) return &g;
    return nullptr;
}

// Builds the state afresh for one recipient and sends nothing if that character is offline. A
// character without a guild gets an empty optional, together with the invitations still open to
// them.
void World::sendGuildState(const std::string& character) {
    Online* o = onlineNamed(character);
    if (!o) return;
    std::optional<Guild> shown;
    if (const GuildRecord* g = guildOf(character)) {
        Guild view;
        view.name = g->name;
        view.motd = g->motd;
        for (const GuildSeat& seat : g->members) {
            GuildMember m;
            m.name = seat.name;
            m.rank = seat.rank;
            m.title = seat.title;
            // When no character is found for a seat, the member is still listed, with level and
            // order left at their defaults.
            if (const Character* c = characterNamed(seat.name)) {
                m.level = c->summary.level;
                m.order = c->summary.order;
            }
            m.online = onlineNamed(seat.name) ? 1 : 0;
            if (m.online) ++view.online;
            // The rank in the view is the recipient's own, so a state built for one member cannot
            // be sent on to another.
            if (sameName(seat.name, character)) view.rank = seat.rank;
            view.members.push_back(m);
        }
        view.invited = g->invited;
        shown = view;
    }
    // Invitations are stored with the guild that made them, not with the character, so every guild
    // has to be searched to list them.
    std::vector<std::string> invitations;
    for (const GuildRecord& g : guilds_)
        for (const std::string& name : g.invited)
            if (sameName(name, character)) invitations.push_back(g.name);
    mmo::Writer w = guildState(shown, invitations);
    o->peer->send(w);
}

// Sends one state per distinct name, ignoring case, so callers may gather names carelessly. A
// joiner, for example, is put in the list first and again with the members, yet gets a single
// state.
void World::sendGuildStates(const std::vector<std::string>& characters) {
    std::vector<std::string> done;
    for (const std::string& name : characters) {
        if (std::any_of(done.begin(), done.end(), [&](const std::string& d) { return sameName(d, name); })) continue;
        done.push_back(name);
        sendGuildState(name);
    }
}

// A notice to someone offline is dropped, not kept for later. The flag is false for refusals and
// also when officers hear that an invitation was declined.
void World::guildNoticeTo(const std::string& character, bool good, const std::string& text) {
    Online* o = onlineNamed(character);
    if (!o) return;
    mmo::Writer w = guildNotice(good, text);
    o->peer->send(w);
}

void World::guildNoticeToAll(const GuildRecord& g, const std::string& text) {
    for (const GuildSeat& seat : g.members) guildNoticeTo(seat.name, true, text);
}

// Online flags and the online count are worked out when a state is sent, so members see a change
// of presence only through fresh states. The character itself is among those who receive one.
void World::guildPresence(const std::string& character) {
    const GuildRecord* g = guildOf(character);
    if (!g) return;
    std::vector<std::string> names;
    for (const GuildSeat& seat : g->members) names.push_back(seat.name);
    sendGuildStates(names);
}

// Sub-request 0 only asks for the state, or gets the oversized one while the long-texts fault is
// on. Every other number is an action, and an empty body is dropped without an answer.
void World::guildRequest(Online& me, mmo::Reader& body) {
    const u8 sub = body.u8();
    if (!body.ok) return;
    if (sub == 0) {
        if (script_.faults.longTexts) return sendLongGuild(me);
        sendGuildState(me.creature.name);
        return;
    }
    guildAction(me, sub, body);
}

// Each case checks first and changes the records only once nothing can refuse any more, then sends
// notices and last the states, which must show the finished change.
void World::guildAction(Online& me, u8 sub, mmo::Reader& body) {
    const std::string self = me.creature.name;
    auto refuse = [&](const std::string& text) { guildNoticeTo(self, false, text); };
    // Returns copies of the names, so a list taken before a seat or the whole guild is erased
    // still reaches those who were in it.
    auto membersOf = [](const GuildRecord& g) {
        std::vector<std::string> names;
        for (const GuildSeat& seat : g.members) names.push_back(seat.name);
        return names;
    };
    auto seatOf = [](GuildRecord& g, const std::string& name) -> GuildSeat* {
        for (GuildSeat& seat : g.members)
            if (sameName(seat.name, name)) return &seat;
        return nullptr;
    };
    // Joining or founding answers every other invitation the character held.
    auto dropInvitations = [&](const std::string& name, std::vector<std::string>& touched) {
        for (GuildRecord& g : guilds_) {
            // A changed size shows that this guild had invited the character; only then do its
            // members need a new state.
            const auto before = g.invited.size();
            std::erase_if(g.invited, [&](const std::string& n) { return sameName(n, name); });
            if (g.invited.size() != before)
                for (const GuildSeat& seat : g.members) touched.push_back(seat.name);
        }
    };
    // Compares exactly, since the name is taken from the record itself. Callers pass a copy,
    // because a reference into the guild would change while it is being erased; afterwards mine
    // must not be used.
    auto disband = [&](const std::string& guildName) {
        std::erase_if(guilds_, [&](const GuildRecord& g) { return g.name == guildName; });
    };

    GuildRecord* mine = guildOf(self);
    GuildSeat* mySeat = mine ? seatOf(*mine, self) : nullptr;
    // Rank 0 stands both for a plain member and for no guild at all, so the cases test mine before
    // they rely on the rank.
    const u8 myRank = mySeat ? mySeat->rank : 0;
    // The first string means something different by action: a guild name for 1, 4 and 9, a
    // character for 2, 3, 6, 7, 8 and 11, the message itself for 10. Leaving needs none, so only
    // action 5 goes on when it cannot be read.
    const std::string text = body.str(65535);
    if (!body.ok && sub != 5) return;

    switch (sub) {
    case 1: { // found
        if (mine) return refuse("You already belong to a guild.");
        if (characterOf(me).summary.level < kFoundingLevel) return refuse("You need level 20 to found a guild.");
        if (!validGuildName(text)) return refuse("A guild name is 3 to 24 letters and begins with a capital.");
        // Names must differ by more than case, because joining finds a guild by name alone and
        // ignores case.
        if (std::any_of(guilds_.begin(), guilds_.end(), [&](const GuildRecord& g) { return sameName(g.name, text); }))
            return refuse("There is already a guild of that name.");
        std::vector<std::string> touched{self};
        dropInvitations(self, touched);
        // The founder takes the first seat at rank 2. Adding a guild may move the others in
        // memory, which is harmless here because mine is null.
        guilds_.push_back({text, "", {{self, 2, ""}}, {}});
        me.peer->note("guild-founded guild=" + quoted(text) + " by=" + quoted(self));
        guildNoticeTo(self, true, "You founded " + text + ".");
        return sendGuildStates(touched);
    }
    case 2: { // invite
        if (!mine || myRank < 1) return refuse("Only officers and the leader may invite.");
        const Character* who = characterNamed(text);
        if (!who) return refuse("There is no Warden of that name.");
        // From here on the name is spelled as the character has it, not as the inviter typed it.
        const std::string name = who->summary.name;
        // This also stops officers from inviting themselves, since they are seated in a guild
        // already.
        if (guildOf(name)) return refuse(name + " already belongs to a guild.");
        if (std::any_of(mine->invited.begin(), mine->invited.end(), [&](const std::string& n) { return sameName(n, name); }))
            return refuse(name + " is invited already.");
        mine->invited.push_back(name);
        me.peer->note("guild-invited guild=" + quoted(mine->name) + " warden=" + quoted(name));
        guildNoticeTo(self, true, "You invited " + name + " to join " + mine->name + ".");
        guildNoticeTo(name, true, self + " invites you to join " + mine->name + ".");
        std::vector<std::string> touched = membersOf(*mine);
        // The invitee has no seat yet, so they must be added by hand to see the new invitation in
        // their state.
        touched.push_back(name);
        return sendGuildStates(touched);
    }
    case 3: { // withdraw an invitation
        if (!mine || myRank < 1) return refuse("Only officers and the leader may withdraw an invitation.");
        const auto it = std::find_if(mine->invited.begin(), mine->invited.end(),
                                     [&](const std::string& n) { return sameName(n, text); });
        if (it == mine->invited.end()) return refuse(text + " is not invited.");
        // Copied before the erase, which leaves the iterator invalid; the notice and the state
        // list still need the name.
        const std::string name = *it;
        mine->invited.erase(it);
        guildNoticeTo(self, true, "The invitation of " + name + " is withdrawn.");
        std::vector<std::string> touched = membersOf(*mine);
        touched.push_back(name);
        return sendGuildStates(touched);
    }
    case 4: { // join or decline
        const u8 join = body.u8();
        if (!body.ok) return;
        // The guild must match by name and also hold an invitation for this character, so an
        // unknown guild and a withdrawn invitation get the same answer.
        const auto g = std::find_if(guilds_.begin(), guilds_.end(), [&](const GuildRecord& r) {
            return sameName(r.name, text) && std::any_of(r.invited.begin(), r.invited.end(),
                                                         [&](const std::string& n) { return sameName(n, self); });
        });
        if (g == guilds_.end()) return refuse("That invitation is no longer open.");
        if (join && mine) return refuse("You already belong to a guild.");
        std::vector<std::string> touched{self};
        if (!join) {
            std::erase_if(g->invited, [&](const std::string& n) { return sameName(n, self); });
            guildNoticeTo(self, true, "You declined the invitation of " + g->name + ".");
            for (const GuildSeat& seat : g->members)
                if (seat.rank >= 1) guildNoticeTo(seat.name, false, self + " declined the invitation.");
            for (const std::string& n : membersOf(*g)) touched.push_back(n);
            return sendGuildStates(touched);
        }
        // This clears the invitation of the guild being joined as well. Only the invited lists
        // change, not guilds_, so g stays valid.
        dropInvitations(self, touched);
        // Seated before the notice goes out, so the newcomer hears it along with the rest.
        g->members.push_back({self, 0, ""});
        me.peer->note("guild-joined guild=" + quoted(g->name) + " warden=" + quoted(self));
        guildNoticeToAll(*g, self + " joined " + g->name + ".");
        for (const std::string& n : membersOf(*g)) touched.push_back(n);
        return sendGuildStates(touched);
    }
    case 5: { // leave
        if (!mine) return refuse("You belong to no guild.");
        // Taken before the seat is erased, so the one leaving also gets a state, now without the
        // guild.
        std::vector<std::string> touched = membersOf(*mine);
        const std::string guildName = mine->name;
        // Tested before the leader check below, or a leader alone in the guild could never leave.
        // The invited are gathered too, because their invitations vanish with the guild.
        if (mine->members.size() == 1) {
            for (const std::string& n : mine->invited) touched.push_back(n);
            disband(guildName);
            me.peer->note("guild-disbanded guild=" + quoted(guildName));
            guildNoticeTo(self, true, "You left " + guildName + ", and it is disbanded.");
            return sendGuildStates(touched);
        }
        if (myRank == 2) return refuse("Hand the leadership to another member before you leave.");
        std::erase_if(mine->members, [&](const GuildSeat& seat) { return sameName(seat.name, self); });
        me.peer->note("guild-left guild=" + quoted(guildName) + " warden=" + quoted(self));
        guildNoticeTo(self, true, "You left " + guildName + ".");
        // The seat is gone by now, so the one who left gets only the personal notice above.
        guildNoticeToAll(*mine, self + " left the guild.");
        return sendGuildStates(touched);
    }
    case 6: { // remove a member
        if (!mine) return refuse("You belong to no guild.");
        GuildSeat* seat = seatOf(*mine, text);
        if (!seat) return refuse(text + " is not a member.");
        if (sameName(seat->name, self)) return refuse("Leave the guild instead.");
        // The leader may remove anyone else, an officer only plain members: rank 1 against a seat
        // of rank 1 is refused.
        if (myRank < 1 || (myRank == 1 && seat->rank != 0)) return refuse("You may not remove " + seat->name + ".");
        const std::string name = seat->name;
        std::vector<std::string> touched = membersOf(*mine);
        // Sent before the erase so that the removed member is told as well.
        guildNoticeToAll(*mine, name + " was removed from the guild.");
        std::erase_if(mine->members, [&](const GuildSeat& s) { return sameName(s.name, name); });
        return sendGuildStates(touched);
    }
    case 7: { // promote or demote
        const u8 up = body.u8();
        if (!body.ok) return;
        if (!mine || myRank != 2) return refuse("Only the leader may promote or demote.");
        GuildSeat* seat = seatOf(*mine, text);
        // Leaders cannot change their own rank here, so a guild is not left without one.
        if (!seat || sameName(seat->name, self)) return refuse(text + " is not another member.");
        // Any byte but zero promotes to officer; rank 2 is given only by founding or handing over.
        const u8 wanted = up ? 1 : 0;
        if (seat->rank == wanted) return refuse(seat->name + " is " + rankWord(wanted) + " already.");
        seat->rank = wanted;
        me.peer->note("guild-rank guild=" + quoted(mine->name) + " warden=" + quoted(seat->name) +
                      " rank=" + std::to_string(wanted));
        guildNoticeToAll(*mine, seat->name + " is " + rankWord(wanted) + " now.");
        return sendGuildStates(membersOf(*mine));
    }
    case 8: { // hand over the leadership
        if (!mine || myRank != 2) return refuse("Only the leader may hand over the guild.");
        GuildSeat* seat = seatOf(*mine, text);
        if (!seat || sameName(seat->name, self)) return refuse(text + " is not another member.");
        seat->rank = 2;
        // The old leader stays on as an officer. Were the target the same seat, this line would
        // undo the one before it and leave no leader, hence the check above.
        seatOf(*mine, self)->rank = 1;
        guildNoticeToAll(*mine, seat->name + " leads " + mine->name + " now.");
        return sendGuildStates(membersOf(*mine));
    }
    case 9: { // disband
        if (!mine || myRank != 2) return refuse("Only the leader may disband the guild.");
        // The leader must give the guild's name as confirmation, in any letter case.
        if (!sameName(text, mine->name)) return refuse("That is not your guild's name.");
        std::vector<std::string> touched = membersOf(*mine);
        for (const std::string& n : mine->invited) touched.push_back(n);
        const std::string guildName = mine->name;
        // The notice needs the members, so it goes out before the guild is erased. Invited
        // characters get no notice, only a state with that invitation gone.
        guildNoticeToAll(*mine, guildName + " is disbanded.");
        disband(guildName);
        me.peer->note("guild-disbanded guild=" + quoted(guildName));
        return sendGuildStates(touched);
    }
    case 10: { // the message of the day
        if (!mine || myRank < 1) return refuse("Only officers and the leader may set the message of the day.");
        if (text.size() > kMotdLimit) return refuse("The message of the day is 100 letters at most.");
        mine->motd = text;
        me.peer->note("guild-motd guild=" + quoted(mine->name) + " text=" + quoted(text));
        guildNoticeTo(self, true, text.empty() ? "The message of the day is cleared." : "The message of the day is set.");
        return sendGuildStates(membersOf(*mine));
    }
    case 11: { // a rank title
        // The title follows the member's name as a second string and is read before any check, so
        // a body without it is dropped silently.
        const std::string title = body.str(65535);
        if (!body.ok) return;
        if (!mine || myRank != 2) return refuse("Only the leader may give rank titles.");
        // Unlike promotion, this has no test against self, so leaders may title themselves; an
        // empty title clears the old one.
        GuildSeat* seat = seatOf(*mine, text);
        if (!seat) return refuse(text + " is not a member.");
        if (title.size() > kTitleLimit) return refuse("A rank title is 16 letters at most.");
        seat->title = title;
        guildNoticeTo(self, true, seat->name + (title.empty() ? " has no rank title now." : " is titled " + title + " now."));
        return sendGuildStates(membersOf(*mine));
    }
    // An unknown action changes nothing and gets no answer, not even a refusal.
    default: return;
    }
}

} // namespace standin
