// The stand-in's friends and ignore lists and private messages. Each
// character keeps both lists for the server's run. Requests 71 (friends) and
// 72 (ignore) add (1) or remove (2) a name and are answered with the whole new
// list (kind 72 or 73); a character entering or leaving the world sends a
// fresh friends list to everyone who lists it. Request 73 carries a private
// message to a Warden in the world, or, with no recipient, one whose name
// starts the text; a Warden who ignores the sender never gets it.
#include <algorithm>

#include "shared/files.hpp"
#include "tools/standin_server/messages_social.hpp"
#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

namespace {

constexpr std::size_t kNameBytes = 20; // the most a list request's name may hold
constexpr std::size_t kListLimit = 100;
constexpr u8 kAdd = 1;
constexpr u8 kRemove = 2;
constexpr u8 kReceived = 0;
constexpr u8 kEcho = 1;
constexpr u8 kNote = 2;

bool sameName(const std::string& a, const std::string& b) { return mmo::toLower(a) == mmo::toLower(b); }

auto findName(std::vector<std::string>& names, const std::string& name) {
    return std::find_if(names.begin(), names.end(), [&](const std::string& n) { return sameName(n, name); });
}

} // namespace

const Character* World::characterNamed(const std::string& name) const {
    for (const Account& a : script_.accounts)
        for (const Character& c : a.characters)
            if (sameName(c.summary.name, name)) return &c;
    return nullptr;
}

World::Online* World::onlineNamed(const std::string& name) {
    for (auto& [id, o] : online_)
        if (sameName(o.creature.name, name)) return &o;
    return nullptr;
}

bool World::ignores(u32 listener, const std::string& name) const {
    const auto lists = social_.find(listener);
    if (lists == social_.end()) return false;
    const std::vector<std::string>& ignored = lists->second.ignored;
    return std::any_of(ignored.begin(), ignored.end(), [&](const std::string& n) { return sameName(n, name); });
}

void World::sendFriends(const Online& o) {
    std::vector<Friend> list;
    for (const std::string& name : social_[o.creature.id].friends)
        list.push_back({name, static_cast<u8>(onlineNamed(name) ? 1 : 0)});
    mmo::Writer w = friendsList(list);
    o.peer->send(w);
}

void World::sendIgnored(const Online& o) {
    mmo::Writer w = ignoreList(social_[o.creature.id].ignored);
    o.peer->send(w);
}

void World::announceFriend(const std::string& name) {
    for (auto& [id, o] : online_) {
        std::vector<std::string>& friends = social_[id].friends;
        if (findName(friends, name) != friends.end()) sendFriends(o);
    }
}

void World::listChange(Online& me, bool friends, u8 operation, const std::string& name) {
    const auto note = [&](const std::string& text) {
        mmo::Writer w = privateMessage(kNote, name, text);
        me.peer->send(w);
    };
    std::vector<std::string>& names = friends ? social_[me.creature.id].friends : social_[me.creature.id].ignored;
    const auto listed = findName(names, name);
    if (operation == kRemove) {
        if (listed != names.end()) names.erase(listed);
    } else {
        const Character* who = characterNamed(name);
        if (!who) return note("There is no Warden called " + name + ".");
        if (sameName(who->summary.name, me.creature.name))
            return note(friends ? "You cannot add yourself." : "You cannot ignore yourself.");
        if (listed == names.end()) {
            if (names.size() >= kListLimit) return note("Your list is full.");
            names.push_back(who->summary.name);
        }
    }
    me.peer->note(std::string(friends ? "friends" : "ignored") + " " + (operation == kRemove ? "removed" : "added") +
                  " name=" + quoted(name) + " now=" + std::to_string(names.size()));
    if (friends) sendFriends(me);
    else sendIgnored(me);
}

void World::relayPrivate(Online& me, std::string to, std::string text) {
    Online* other = nullptr;
    if (to.empty()) {
        // The longest name of a Warden in the world that the text starts with, then a space.
        for (auto& [id, o] : online_) {
            const std::string& name = o.creature.name;
            if (text.size() > name.size() && text[name.size()] == ' ' && sameName(text.substr(0, name.size()), name) &&
                (!other || name.size() > other->creature.name.size()))
                other = &o;
        }
        if (!other) {
            mmo::Writer w = privateMessage(kNote, "", "Write the name of a Warden in the world first.");
            me.peer->send(w);
            return;
        }
        to = other->creature.name;
        text = text.substr(to.size() + 1);
        text.erase(0, text.find_first_not_of(' '));
        if (text.empty()) return;
    } else {
        other = onlineNamed(to);
    }
    if (!other) {
        mmo::Writer w = privateMessage(kNote, to, to + " is not in the world.");
        me.peer->send(w);
        return;
    }
    if (ignores(other->creature.id, me.creature.name)) {
        me.peer->note("private-refused to=" + quoted(other->creature.name));
        mmo::Writer w = privateMessage(kNote, other->creature.name, other->creature.name + " is not taking your messages.");
        me.peer->send(w);
        return;
    }
    mmo::Writer echo = privateMessage(kEcho, other->creature.name, text);
    me.peer->send(echo);
    mmo::Writer w = privateMessage(kReceived, me.creature.name, text);
    other->peer->send(w);
}

void World::socialRequest(Online& me, u8 kind, mmo::Reader& body) {
    if (static_cast<RequestKind>(kind) == RequestKind::PrivateMessage) {
        std::string to = body.str(65535);
        std::string text = body.str(65535);
        if (body.ok && !text.empty()) relayPrivate(me, std::move(to), std::move(text));
        return;
    }
    const u8 operation = body.u8();
    const std::string name = body.str(65535);
    // A name longer than the lists hold is a request the client should never send.
    if (!body.ok || (operation != kAdd && operation != kRemove) || name.empty() || name.size() > kNameBytes) return;
    listChange(me, static_cast<RequestKind>(kind) == RequestKind::Friends, operation, name);
}

} // namespace standin
