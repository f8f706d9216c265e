// The scripted world at play: fights with monsters that strike back, their
// loot and corpses, the player's death, talk with NPCs, looking, using and
// moving things, and the bestiary.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "shared/files.hpp"
#include "tools/standin_server/messages_social.hpp"
#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/script_words.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

namespace {

// A number that may be left out at the end of a line; present, it must be good.
template <typename T>
bool optionalNumber(std::istringstream& in, T& out, long long low, long long high) {
    in >> std::ws;
    // Skipping blanks reaches the end of the line when the number is missing; that counts as
    // success and leaves out at its default. Anything else on the line must be a number within low
    // and high.
    return in.eof() || readInt(in, out, low, high);
}

// With npc false it accepts every type but 2. Only creatures already read are found, which is why
// a script must list a creature before the records about it.
bool creatureListed(const WorldScript& w, u32 id, bool npc) {
    return std::any_of(w.creatures.begin(), w.creatures.end(),
                       [&](const Creature& c) { return c.id == id && (c.type == 2) == npc; });
}

int sign(int v) { return (v > 0) - (v < 0); }

// Any type other than 1 and 2 can be fought. Type 1 is what the party code asks for in a player,
// and type 2 is an NPC.
bool isMonster(const Creature& c) { return c.type != 1 && c.type != 2; }

// The player's blows and the share of its damage a monster's blow does, in
// turn, so every fight runs the same way.
constexpr i32 kPlayerBlows[] = {14, 0, 9, 18, 6};
// A monster with damage 10 deals 10, 0, 15 and 5, then starts over. The halving rounds down, so
// with damage 5 the third blow is 7 and the fourth 2.
constexpr int kMonsterShare[] = {2, 0, 3, 1}; // halves of the monster's damage

constexpr u8 kBloodEffect = 18;
constexpr u8 kDeathEffect = 16;
// Doubles as a marker: as long as a thing of this kind lies on a tile, sendThings sends the name
// label along with it.
constexpr u16 kFallenWarden = 159;
constexpr u16 kLampRing = 94; // the object kind of a ring of lamplight
constexpr std::size_t kMaxThings = 10;

// Item 0 is what marks a slot as empty throughout; the count alone is not looked at when searching
// for room.
const Slot kNoSlot{};

std::string lower(std::string s) { return mmo::toLower(s); }

} // namespace

// Counts diagonal steps as one, so (0,0) to (3,1) is 3, and 1 means next to each other. The floor
// z is ignored: callers for whom it matters compare it separately.
int distance(const Pos& a, const Pos& b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// True when the keyword stands in the text as whole words.
bool mentions(const std::string& text, const std::string& keyword) {
    // Goes on past a hit inside a longer word: in "this hi" the first "hi" follows a letter and is
    // rejected, the second stands alone and counts. Upper and lower case differ here, so callers
    // pass both strings in lower case.
    for (std::size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
        const std::size_t end = at + keyword.size();
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have for bytes above 127.
        const bool startsWord = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
        const bool endsWord = end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
        if (startsWord && endsWord) return true;
    }
    return false;
}

// ---------------------------------------------------------------- script records

bool parsePlayRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                     bool& handled) {
    // Assumed true and taken back only at the very end, so the caller can tell a known record with
    // bad values (handled, result false) from a record that does not belong here. A reason in why
    // is given only where the record alone does not explain the failure.
    handled = true;
    if (record == "fight-ms") return readInt(in, w.fightMs, 1, 60000);
    if (record == "respawn-ms") return readInt(in, w.respawnMs, 0, 86400000);
    if (record == "item") {
        u16 id = 0;
        std::string one, many;
        if (!readInt(in, id, 1, 65535) || !(in >> one)) return false;
        // With no plural given, the singular serves for both; itemText then says the same word for
        // one and for several.
        if (!(in >> many)) many = one;
        w.items[id] = {nameWord(one), nameWord(many)};
        return true;
    }
    if (record == "thing") {
        u16 id = 0;
        ThingKind k;
        if (!readInt(in, id, 1, 65535) || !readInt(in, k.weight, 0, 10000000) || !readInt(in, k.stacks, 0, 1))
            return false;
        std::string how;
        if (in >> how) {
            if (how == "eat") {
                if (!readInt(in, k.food, 1, 65535)) return false;
            } else if (how != "drink" || !readInt(in, k.health, 0, 100000) || !readInt(in, k.mana, 0, 100000)) {
                return false;
            }
        }
        w.things[id] = k;
        return true;
    }
    if (record == "capacity") return readInt(in, w.capacityBase, 0, 100000000) && readInt(in, w.capacityPerLevel, 0, 1000000);
    if (record == "backpack") {
        Slot s;
        if (!readInt(in, s.item, 1, 65535) || !readInt(in, s.count, 1, 65535)) return false;
        // The backpack of a Progress has 20 slots, and progressOf copies this list into it.
        if (w.backpack.size() >= 20) {
            why = "a backpack holds 20 things";
            return false;
        }
        w.backpack.push_back(s);
        return true;
    }
    if (record == "wear") {
        u8 kind = 0;
        Slot s;
        if (!readInt(in, kind, 1, 10) || !readInt(in, s.item, 1, 65535)) return false;
        // The script counts the places from 1, the array from 0, so kind 1 to 10 becomes index 0
        // to 9. No count is read for a worn thing, which sendInventory allows for when it weighs.
        w.equipment[kind - 1] = s;
        return true;
    }
    if (record == "mark") {
        u8 row = 0, state = 0;
        if (!readInt(in, row, 0, 118) || !readInt(in, state, 0, 4)) return false;
        // The list grows only as far as the highest row named, with 0 in the gaps: row 7 after
        // three marks makes it 8 long. The unsigned 1 keeps the sum from being a signed value
        // compared with size().
        if (w.marks.size() <= row) w.marks.resize(row + 1u, 0);
        w.marks[row] = state;
        return true;
    }
    if (record == "note") {
        u16 row = 0;
        std::string text;
        if (!readInt(in, row, 0, 118)) return false;
        // Takes the rest of the line, so the text may contain spaces.
        std::getline(in >> std::ws, text);
        w.notes.emplace_back(row, text);
        // The note is added first and counted afterwards: the 255th is still accepted, the 256th
        // makes the record fail.
        return w.notes.size() <= 255;
    }
    if (record == "traits") {
        std::string account, name;
        Traits t;
        if (!(in >> account >> name) || !readInt(in, t.path, 0, 8) || !readInt(in, t.unspent, 0, 60) ||
            !readInt(in, t.leaveCost, 0, 4000000000LL))
            return false;
        for (Account& a : w.accounts)
            for (Character& c : a.characters)
                if (mmo::toLower(a.name) == mmo::toLower(account) && c.summary.name == nameWord(name)) {
                    c.traits = t;
                    return true;
                }
        why = "traits of a character not listed before them";
        return false;
    }
    if (record == "fight" || record == "loot" || record == "talk" || record == "wander" || record == "teach" ||
        record == "oath") {
        u32 id = 0;
        if (!readInt(in, id, 1, 0x3FFFFFFF)) return false;
        // These three records need an NPC; fight, loot and wander need a creature that is not one.
        // The check is shared so that none of them can refer to a creature not yet listed.
        const bool npc = record == "talk" || record == "teach" || record == "oath";
        if (!creatureListed(w, id, npc)) {
            why = std::string(npc ? "an NPC" : "a monster") + " " + std::to_string(id) +
                  " is not listed before it";
            return false;
        }
        if (record == "oath") {
            w.oathTakers.push_back(id);
            return true;
        }
        if (record == "teach") {
            TaughtSpell t;
            std::string name, words;
            if (!readInt(in, t.spell, 0, 127) || !readInt(in, t.level, 1, 1000) || !(in >> name >> words) ||
                !optionalNumber(in, t.price, 0, 4000000000LL))
                return false;
            t.name = nameWord(name);
            // Kept in lower case because castSpell compares them with what was said after lowering
            // that too.
            t.words = lower(nameWord(words));
            w.teaches[id].push_back(t);
            return true;
        }
        if (record == "wander") {
            Wander how;
            if (!readInt(in, how.everyMs, 50, 60000) || !readInt(in, how.radius, 1, 9)) return false;
            w.wanders[id] = how;
            return true;
        }
        if (record == "fight") {
            MonsterFight f;
            if (!readInt(in, f.damage, 0, 1000000) || !readInt(in, f.experience, 0, 1000000000) ||
                !readInt(in, f.corpse, 0, 65535))
                return false;
            // Two optional numbers in fixed order: a missile kind can only be given after a range,
            // and a line without both keeps the defaults of MonsterFight.
            if (!optionalNumber(in, f.range, 1, 8) || !optionalNumber(in, f.missileKind, 0, 255)) return false;
            w.fights[id] = f;
            return true;
        }
        if (record == "loot") {
            LootDrop d;
            if (!readInt(in, d.item, 1, 65535) || !readInt(in, d.count, 1, 65535)) return false;
            if (!optionalNumber(in, d.chance, 1, 1000)) return false;
            w.loot[id].push_back(d);
            return true;
        }
        TalkLine t;
        if (!(in >> t.keyword)) return false;
        t.keyword = lower(nameWord(t.keyword));
        std::getline(in, t.text);
        // Removes the blanks between keyword and text. If the line holds nothing but blanks, the
        // search finds no position and the whole string is erased, so the emptiness test below
        // refuses the record.
        t.text.erase(0, t.text.find_first_not_of(" \t"));
        while (!t.text.empty() && std::isspace(static_cast<unsigned char>(t.text.back()))) t.text.pop_back();
        if (t.text.empty()) return false;
        w.talk[id].push_back(t);
        return true;
    }
    handled = false;
    return false;
}

// ---------------------------------------------------------------- helpers

World::Progress& World::progressOf(u32 characterId) {
    // The first call for a character fills its Progress from the script's starting things, skills
    // and blessings; later calls return the same record with all that happened since. Merely
    // asking therefore creates it.
    auto it = progress_.find(characterId);
    if (it != progress_.end()) return it->second;
    Progress& p = progress_[characterId];
    std::copy_n(script_.backpack.begin(), std::min<std::size_t>(script_.backpack.size(), 20), p.backpack.begin());
    p.equipment = script_.equipment;
    p.blessings = script_.blessings;
    p.skills = script_.skills;
    return p;
}

// Returns the entry in script_ itself, not a copy, so a learned spell, an order sworn or a spent
// trait point lasts for as long as the script's data does.
Character& World::characterOf(const Online& o) {
    for (Character& c : script_.accounts[o.account].characters)
        if (c.id == o.creature.id) return c;
    // A character in the world cannot be deleted, so it is always found.
    return script_.accounts[o.account].characters.front();
}

// Reaches every player whose view contains the place, except the one with the id in except. Each
// gets its own copy of the message, so the const original can serve for all of them.
void World::showAt(const Pos& at, const mmo::Writer& w, u32 except) {
    for (auto& [id, o] : online_) {
        if (id == except || !inView(o.creature.pos, at)) continue;
        mmo::Writer copy = w;
        o.peer->send(copy);
    }
}

// A tile without things is sent as an empty list, which is how a viewer learns that the last thing
// is gone. The things go out before the label that belongs to one of them.
void World::sendThings(Peer& peer, const Pos& at) {
    auto it = things_.find(at);
    const std::vector<Slot> none;
    const std::vector<Slot>& things = it == things_.end() ? none : it->second;
    mmo::Writer w = thingsOnTile(at, things);
    peer.send(w);
    auto label = labels_.find(at);
    if (label == labels_.end()) return;
    // Labels are tidied up here rather than where things are taken: once the figure has left the
    // pile, the next sending of that tile drops the label.
    if (std::none_of(things.begin(), things.end(), [](const Slot& s) { return s.item == kFallenWarden; })) {
        labels_.erase(label);
        return;
    }
    const FallenLabel& l = label->second;
    mmo::Writer named = figureLabel(at, l.name, l.slayer, l.outfit, l.colours);
    peer.send(named);
}

// To be called after things_, and where needed labels_, have been changed, since it sends what
// they hold at that moment.
void World::showTile(const Pos& at) {
    for (auto& [id, o] : online_)
        if (inView(o.creature.pos, at)) sendThings(*o.peer, at);
}

// Tells every viewer of either place about a creature that moved from `from`.
void World::showMoved(const Creature& c, const Pos& from) {
    for (auto& [id, o] : online_) {
        if (id == c.id) continue;
        // Three cases per viewer: both places in view gives a step, only the new one makes the
        // creature appear, only the old one makes it vanish. Sending a step to someone who never
        // saw the creature would refer to an unknown id.
        const bool saw = inView(o.creature.pos, from), now = inView(o.creature.pos, c.pos);
        if (!saw && !now) continue;
        mmo::Writer w = saw && now ? creatureStep(c.id, c.pos, c.facing, script_.stepMs)
                        : now      ? creatureShown(c)
                                   : creatureGone(c.id);
        o.peer->send(w);
    }
}

// Sends the map first, then the Warden, then other creatures and things, so that everything placed
// on a tile arrives after the tile. It suits a Warden that enters a place as well as one moved
// elsewhere.
void World::showSurroundings(Peer& peer, const Creature& me) {
    mmo::Writer map = mapAround(me.pos, script_.map);
    peer.send(map);
    mmo::Writer own = creatureShown(me);
    peer.send(own);
    forEachCreature([&](const Creature& c) {
        if (c.id == me.id || !inView(me.pos, c.pos)) return;
        mmo::Writer w = creatureShown(c);
        peer.send(w);
    });
    for (const auto& [pos, things] : things_)
        if (inView(me.pos, pos)) sendThings(peer, pos);
}

// Searches in growing squares around p, with ring 0 being p itself. Only tiles exactly ring steps
// away are tested, so ring 2 looks at the 16 on the edge of its 25 and skips those already tried.
// If no tile within 9 steps is open and free, p comes back even though it may be taken.
Pos World::freeTileNear(const Pos& p) const {
    for (int ring = 0; ring <= 9; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx) {
                Pos q{p.x + dx, p.y + dy, p.z};
                if (distance(p, q) == ring && script_.map.find(q) && isOpenTile(script_.map.at(q)) && !occupied(q))
                    return q;
            }
    return p;
}

// Gives "3 apples" or "an apple", with the article chosen by the first letter. An item without a
// name becomes "item 7", and several of an item without a plural use the singular. A count of 0
// reads like 1, which suits worn things that carry no count.
std::string World::itemText(u16 item, u16 count) const {
    auto it = script_.items.find(item);
    const ItemName name = it != script_.items.end() ? it->second : ItemName{"item " + std::to_string(item), ""};
    if (count > 1) return std::to_string(count) + " " + (name.many.empty() ? name.one : name.many);
    const char first = name.one.empty() ? 'x' : static_cast<char>(std::tolower(static_cast<unsigned char>(name.one[0])));
    return (std::string("aeiou").find(first) != std::string::npos ? "an " : "a ") + name.one;
}

// Sends what is worn and carried together with the weight and the limit. Things without a record
// in the script weigh nothing. Both sums are built in 64 bits and cut to the largest i32, so large
// script values cannot turn negative in the message.
void World::sendInventory(Peer& peer, u32 characterId) {
    const Progress& p = progressOf(characterId);
    // The weight of everything worn and carried, in tenths of an ounce.
    u64 carried = 0;
    auto weigh = [&](const Slot& s) {
        const auto kind = script_.things.find(s.item);
        // A thing worn by the script's wear record has no count: it is one thing.
        if (s.item != 0 && kind != script_.things.end()) carried += u64{kind->second.weight} * std::max<u16>(s.count, 1);
    };
    for (const Slot& s : p.backpack) weigh(s);
    for (const Slot& s : p.equipment) weigh(s);
    const auto online = online_.find(characterId);
    const u64 level = online != online_.end() ? characterOf(online->second).summary.level : 1;
    // A base of 4000 with 100 per level gives 4800 at level 8. For a character not online the
    // level is taken as 1.
    const u64 capacity = script_.capacityBase + u64{script_.capacityPerLevel} * level;
    constexpr u64 kMost = 0x7FFFFFFF;
    mmo::Writer w = equipmentAndBackpack(p.equipment, p.backpack, static_cast<i32>(std::min(carried, kMost)),
                                         static_cast<i32>(std::min(capacity, kMost)));
    peer.send(w);
    // A changed backpack can change what an errand counts, so the count is made on every sending
    // and the errands follow only if countBrought returns true.
    if (countBrought(characterId)) sendErrands(peer, characterId);
}

void World::sendStatistics(Peer& peer, const Online& me) {
    const Character& ch = characterOf(me);
    Progress& p = progressOf(me.creature.id);
    Statistics s;
    s.level = ch.summary.level;
    // The level bounds grow with the square: level 1 runs from 0 to 200, level 2 from 200 to 600,
    // level 3 from 600 to 1200. The Progress holds only the experience gained on top of the
    // level's start, so the two are added for the total.
    s.levelStart = 100ull * (s.level - 1) * s.level;
    s.nextLevel = 100ull * s.level * (s.level + 1);
    s.experience = s.levelStart + p.experience;
    s.maxMana = 20 + 5 * static_cast<i32>(s.level);
    // Mana is stored as the amount spent, so a new character is full without any setup. At level 8
    // the most is 20 + 5 * 8 = 60, and 25 spent leaves 35. The clamp is written back, so the
    // stored value stays within what the level allows.
    p.manaSpent = std::clamp(p.manaSpent, 0, s.maxMana);
    s.mana = s.maxMana - p.manaSpent;
    const auto now = Clock::now();
    // The first statistics sent start the clock with ten minutes of food. Later the remaining time
    // is worked out from the stored moment, so nothing needs to count it down; once it has passed,
    // the negative span is clamped to 0.
    if (!p.fedUntil) p.fedUntil = now + std::chrono::seconds(600);
    const auto fed = std::chrono::duration_cast<std::chrono::seconds>(*p.fedUntil - now).count();
    s.foodSeconds = static_cast<u16>(std::clamp<long long>(fed, 0, 65535));
    s.order = ch.summary.order;
    s.spellsLow = ch.spells[0];
    s.spellsHigh = ch.spells[1];
    for (std::size_t i = 0; i < s.skills.size(); ++i) s.skills[i].level = p.skills[i];
    // Depends on the fight target, so attack sends the statistics again after setting it.
    s.conditions = me.fight.target ? 2 : 0;
    mmo::Writer w = statistics(s);
    peer.send(w);
}

// ---------------------------------------------------------------- requests

bool World::playRequest(Peer& peer, u8 kind, mmo::Reader& body) {
    auto self = online_.find(peer.creatureId);
    // This first switch only decides whether the kind is a request of play at all; the second one
    // carries it out. A new kind must be entered in both: missing here it is returned as unknown,
    // missing below it is swallowed silently.
    switch (static_cast<RequestKind>(kind)) {
    case RequestKind::Attack: case RequestKind::Move: case RequestKind::Use: case RequestKind::CloseContainer:
    case RequestKind::Say: case RequestKind::Turn: case RequestKind::Greet: case RequestKind::Look:
    case RequestKind::Outfit: case RequestKind::Inspect: case RequestKind::Store: case RequestKind::MarketSummary:
    case RequestKind::SecureMode: case RequestKind::Paths: case RequestKind::Bestiary: case RequestKind::Guild:
    case RequestKind::PrivateMessage: case RequestKind::Mount: case RequestKind::ErrandAnswer:
    case RequestKind::GiveUpErrand: case RequestKind::Friends: case RequestKind::Ignore: case RequestKind::Buy:
    case RequestKind::Sell: case RequestKind::MarketItem: case RequestKind::MarketPlace: case RequestKind::MarketTake:
    case RequestKind::MarketCancel: break;
    case RequestKind::PartyInvite: case RequestKind::PartyJoin: case RequestKind::PartyLeave: break;
    case RequestKind::UseOn: break;
    case RequestKind::Craft: case RequestKind::TradeOffer: case RequestKind::TradeAccept: case RequestKind::TradeChange:
    case RequestKind::TradeConfirm: case RequestKind::TradeCancel: break;
    default: return false;
    }
    if (self == online_.end()) return true; // play needs a creature in the world
    Online& me = self->second;
    const auto now = Clock::now();
    switch (static_cast<RequestKind>(kind)) {
    case RequestKind::Attack: {
        const u32 target = body.u32();
        if (body.ok) attack(me, target, now);
        break;
    }
    case RequestKind::Move: move(me, body); break;
    case RequestKind::Buy: shopRequest(me, false, body); break;
    case RequestKind::Sell: shopRequest(me, true, body); break;
    case RequestKind::Use: use(me, body); break;
    case RequestKind::UseOn: useOn(me, body); break;
    case RequestKind::PartyInvite: case RequestKind::PartyJoin: case RequestKind::PartyLeave:
        partyRequest(me, kind, body);
        break;
    case RequestKind::CloseContainer:
        // With no container open there is nothing to confirm, so no answer is sent.
        if (me.container) {
            me.container.reset();
            mmo::Writer w = containerClosed();
            peer.send(w);
        }
        break;
    case RequestKind::Say: {
        const u8 channel = body.u8();
        const std::string text = body.str(65535);
        if (body.ok && !text.empty()) speak(me, channel, text);
        break;
    }
    case RequestKind::Turn: {
        const u8 d = body.u8();
        // Facings run from 0 to 3; any other value is dropped before it can reach the creature and
        // its viewers.
        if (!body.ok || d > 3) break;
        me.creature.facing = d;
        showAt(me.creature.pos, creatureTurns(me.creature.id, d));
        break;
    }
    case RequestKind::Greet: {
        const u32 id = body.u32();
        for (const Creature& c : script_.creatures)
            if (body.ok && c.id == id && c.type == 2 && c.pos.z == me.creature.pos.z && distance(c.pos, me.creature.pos) <= 3) {
                // Remembered so that speak prefers this NPC over a nearer one in what is said
                // next. The greeting itself is handled as if the player had said "hi", so the
                // script's talk lines decide the answer.
                me.greeted = c.id;
                npcAnswers(me, c, "hi");
            }
        break;
    }
    case RequestKind::Look: {
        Pos at;
        at.x = body.i32();
        at.y = body.i32();
        // The floor travels as one byte and is signed: 255 is read as -1.
        at.z = static_cast<i8>(body.u8());
        if (body.ok) look(me, at);
        break;
    }
    case RequestKind::Store: storeRequest(me, body); break;
    case RequestKind::SecureMode: {
        const u8 on = body.u8();
        if (!body.ok) break;
        mmo::Writer w = protection(0, on != 0, 0);
        peer.send(w);
        break;
    }
    case RequestKind::Bestiary: sendBestiary(me); break;
    case RequestKind::ErrandAnswer: {
        const u8 context = body.u8();
        const u8 choice = body.u8();
        if (body.ok) answerErrand(me, context, choice);
        break;
    }
    case RequestKind::GiveUpErrand: {
        const u8 id = body.u8();
        if (body.ok) giveUpErrand(me, id);
        break;
    }
    case RequestKind::Paths: {
        const u8 sub = body.u8();
        const u8 value = body.u8();
        if (body.ok) pathsRequest(me, sub, value);
        break;
    }
    case RequestKind::Mount: {
        const u8 mount = body.u8();
        if (body.ok) ride(me, mount);
        break;
    }
    case RequestKind::Craft: {
        const u8 number = body.u8();
        if (body.ok) craft(me, number);
        break;
    }
    case RequestKind::TradeOffer: case RequestKind::TradeAccept: case RequestKind::TradeChange:
    case RequestKind::TradeConfirm: case RequestKind::TradeCancel: tradeRequest(me, kind, body); break;
    case RequestKind::Outfit: changeOutfit(me, body); break;
    case RequestKind::Inspect: {
        const u32 id = body.u32();
        if (body.ok) sendInspected(me, id);
        break;
    }
    case RequestKind::MarketSummary: case RequestKind::MarketItem: case RequestKind::MarketPlace:
    // The result can be ignored, as only market kinds reach this line.
    case RequestKind::MarketTake: case RequestKind::MarketCancel: marketRequest(me, kind, body); break;
    case RequestKind::Guild: guildRequest(me, body); break;
    case RequestKind::PrivateMessage: case RequestKind::Friends: case RequestKind::Ignore:
        socialRequest(me, kind, body);
        break;
    default: break;
    }
    return true;
}

// ---------------------------------------------------------------- fights

void World::attack(Online& me, u32 target, Clock::time_point now) {
    // Clearing the fight first means that every request ends the old one, also when the new target
    // is refused. Target 0 is the way to stop: it passes the test below, is confirmed as 0 and
    // goes no further.
    me.fight = {};
    auto it = std::find_if(script_.creatures.begin(), script_.creatures.end(),
                           [&](const Creature& c) { return c.id == target; });
    if (target != 0 && (it == script_.creatures.end() || !isMonster(*it) || !inView(me.creature.pos, it->pos))) {
        mmo::Writer no = messageWithKind(3, "You may not attack this creature.");
        me.peer->send(no);
        // A refused target is still answered with attackTarget(0), so that the client does not go
        // on showing a target the server has not accepted.
        target = 0;
    }
    mmo::Writer w = attackTarget(target);
    me.peer->send(w);
    if (!target) return;
    me.fight.target = target;
    me.fight.next = now;
    me.peer->note("attack target=" + std::to_string(target));
    sendStatistics(*me.peer, me); // now in a fight
    // The first round is fought at once rather than on the next tick, and fightRound itself sets
    // the time of the following one.
    fightRound(me, now);
}

// Does everything that is due by now: fight rounds, strolls, runs and returning monsters. Whoever
// calls it can learn from nextDue when it is needed again.
void World::tick(Clock::time_point now) {
    // The ids are collected before any round is fought, because a round can end other fights:
    // monsterDies clears the target of everyone who fought the same monster. Each id is therefore
    // looked up again and its target tested once more.
    std::vector<u32> due;
    for (auto& [id, o] : online_)
        if (o.fight.target && o.fight.next <= now) due.push_back(id);
    for (u32 id : due) {
        auto it = online_.find(id);
        if (it != online_.end() && it->second.fight.target) fightRound(it->second, now);
    }
    if (!online_.empty())
        for (Creature& c : script_.creatures) {
            auto how = script_.wanders.find(c.id);
            if (how == script_.wanders.end()) continue;
            // A wanderer seen for the first time is only entered in strollAt_ and given its next
            // time; its first step comes one interval later. A monster in a fight skips its step,
            // but its clock runs on.
            auto [at, fresh] = strollAt_.try_emplace(c.id, now);
            if (at->second > now) continue;
            at->second = now + std::chrono::milliseconds(how->second.everyMs);
            if (!fresh && !fought(c.id)) stroll(c, how->second);
        }
    runTick(now);
    for (auto it = respawns_.begin(); it != respawns_.end();) {
        // A monster whose place is occupied stays in the list and is tried again on later ticks,
        // so two creatures never share the tile through a respawn.
        if (it->due > now || occupied(it->creature.pos)) {
            ++it;
            continue;
        }
        script_.creatures.push_back(it->creature);
        showAt(it->creature.pos, creatureShown(it->creature));
        it = respawns_.erase(it);
    }
}

// Must consider every kind of work tick does, or that work would start late. It gives nothing when
// no work is waiting; wanderers count only while someone is online, just as in tick.
std::optional<World::Clock::time_point> World::nextDue() const {
    std::optional<Clock::time_point> next;
    auto consider = [&](Clock::time_point t) {
        if (!next || t < *next) next = t;
    };
    for (const auto& [id, o] : online_)
        if (o.fight.target) consider(o.fight.next);
    for (const Respawn& r : respawns_) consider(r.due);
    considerRuns(consider);
    if (!online_.empty())
        for (const Creature& c : script_.creatures) {
            if (!script_.wanders.count(c.id)) continue;
            auto at = strollAt_.find(c.id);
            // A wanderer not yet entered in strollAt_ counts as due at the clock's origin, long
            // past, so that tick runs soon and enters it.
            consider(at == strollAt_.end() ? Clock::time_point{} : at->second);
        }
    return next;
}

void World::fightRound(Online& me, Clock::time_point now) {
    // Set before anything else, so that every early return below leaves the fight with a time in
    // the future and tick does not repeat the round at once.
    me.fight.next = now + std::chrono::milliseconds(script_.fightMs);
    auto it = std::find_if(script_.creatures.begin(), script_.creatures.end(),
                           [&](const Creature& c) { return c.id == me.fight.target; });
    // A target that was slain or has gone out of view ends the fight, and the client is told with
    // target 0.
    if (it == script_.creatures.end() || !inView(me.creature.pos, it->pos)) {
        me.fight = {};
        mmo::Writer w = attackTarget(0);
        me.peer->send(w);
        return;
    }
    Creature& monster = *it;
    auto f = script_.fights.find(monster.id);
    // Counts rounds out of reach as well, so a monster's approach also moves both blow tables on.
    // The same number picks the player's blow and the answer to it.
    const u32 round = me.fight.round++;
    const int apart = distance(monster.pos, me.creature.pos);
    // Out of reach the player does not strike. With range 4 a monster 3 tiles away shoots, while
    // one 5 tiles away takes a step closer; one without a fight record or with damage 0 does
    // neither.
    if (apart > 1) {
        if (f == script_.fights.end() || f->second.damage == 0) return; // it keeps its distance
        if (f->second.range >= apart) monsterStrikes(me, monster, f->second, round);
        else approach(monster, me.creature.pos);
        return;
    }
    // Never more than the health left, so health ends at exactly 0 and the number shown is what
    // was really lost: a blow of 14 against 5 health shows 5.
    const i32 blow = std::min(kPlayerBlows[round % std::size(kPlayerBlows)], std::max(monster.health, 0));
    monster.health -= blow;
    showAt(monster.pos, hitOrHeal(me.creature.id, monster.id, blow));
    if (blow > 0) showAt(monster.pos, visualEffect(kBloodEffect, monster.pos));
    showAt(monster.pos, creatureHealth(monster.id, monster.health, monster.maxHealth));
    if (monster.health <= 0) {
        // This erases the monster from the list, after which the reference and the iterator are no
        // longer valid. The return must follow directly, and it also means that a slain monster
        // does not strike back.
        monsterDies(me, static_cast<std::size_t>(it - script_.creatures.begin()), now);
        return;
    }
    if (f != script_.fights.end() && f->second.damage > 0) monsterStrikes(me, monster, f->second, round);
}

// Serves both blows and shots; the distance decides which, and only a shot sends a missile. The
// player's health is lowered by at most what is left, so 0 is the one value that means death.
// playerDies resets the fight, so the caller must do nothing more with it afterwards.
void World::monsterStrikes(Online& me, const Creature& monster, const MonsterFight& f, u32 round) {
    Creature& player = me.creature;
    const bool shot = distance(monster.pos, player.pos) > 1;
    if (shot) showAt(player.pos, missile(monster.pos, player.pos, f.missileKind));
    const i32 blow = std::min<i32>(f.damage * kMonsterShare[round % std::size(kMonsterShare)] / 2, player.health);
    player.health -= blow;
    showAt(player.pos, hitOrHeal(monster.id, player.id, blow));
    // A spell's missile bursts into its own effect where it lands; blows draw blood.
    if (shot && f.missileKind >= 16) showAt(player.pos, visualEffect(static_cast<u8>(f.missileKind - 16), player.pos));
    else if (blow > 0) showAt(player.pos, visualEffect(kBloodEffect, player.pos));
    showAt(player.pos, creatureHealth(player.id, player.health, player.maxHealth));
    if (player.health <= 0) playerDies(me, monster.name);
}

// One step towards the goal, straight or diagonal, round what stands in the way.
void World::approach(Creature& monster, const Pos& goal) {
    const int dx = sign(goal.x - monster.pos.x), dy = sign(goal.y - monster.pos.y);
    const Pos from = monster.pos;
    // A monster at (5,5) heading for (8,3) tries (6,4), then (6,5), then (5,4). If one direction
    // is 0, a candidate falls together with the present place and is skipped. With all of them
    // blocked it stays where it is.
    for (Pos to : {Pos{from.x + dx, from.y + dy, from.z}, Pos{from.x + dx, from.y, from.z}, Pos{from.x, from.y + dy, from.z}}) {
        if (to == from || !script_.map.find(to) || !isOpenTile(script_.map.at(to)) || occupied(to)) continue;
        monster.pos = to;
        monster.facing = facingTowards(from, to);
        showMoved(monster, from);
        return;
    }
}

bool World::fought(u32 monster) const {
    return std::any_of(online_.begin(), online_.end(), [&](const auto& o) { return o.second.fight.target == monster; });
}

// A step in the first open direction, turning each time, never beyond its radius from home.
void World::stroll(Creature& monster, const Wander& how) {
    // A creature without an entry in homes_ measures from where it stands; the script's smallest
    // radius of 1 then permits any single step.
    const Pos home = homes_.count(monster.id) ? homes_.at(monster.id) : monster.pos;
    const Pos from = monster.pos;
    // strolls_ is shared by all wanderers and moves on after each step taken, so the starting
    // direction keeps changing without chance playing a part. At 5 the order is 1, 2, 3, 0. If
    // none of the four is open, neither the creature nor the counter moves.
    for (u32 k = 0; k < 4; ++k) {
        const Pos to = stepTarget(from, static_cast<u8>((strolls_ + k) % 4));
        if (distance(to, home) > how.radius || !script_.map.find(to) || !isOpenTile(script_.map.at(to)) || occupied(to))
            continue;
        ++strolls_;
        monster.pos = to;
        monster.facing = facingTowards(from, to);
        showMoved(monster, from);
        return;
    }
}

void World::monsterDies(Online& me, std::size_t index, Clock::time_point now) {
    // Copied before the erase, as everything below still needs its name, place, look and id.
    const Creature monster = script_.creatures[index];
    script_.creatures.erase(script_.creatures.begin() + static_cast<std::ptrdiff_t>(index));
    for (auto& [id, o] : online_)
        if (o.fight.target == monster.id) o.fight = {};
    const Pos at = monster.pos;
    showAt(at, visualEffect(kDeathEffect, at));
    showAt(at, creatureGone(monster.id));

    MonsterFight fight;
    if (auto f = script_.fights.find(monster.id); f != script_.fights.end()) fight = f->second;
    std::vector<Slot> drops;
    std::string dropped;
    bool rare = false;
    if (auto l = script_.loot.find(monster.id); l != script_.loot.end())
        for (const LootDrop& d : l->second) {
            drops.push_back({d.item, d.count});
            dropped += (dropped.empty() ? "" : ", ") + itemText(d.item, d.count);
            // The chance does not decide whether a thing drops: the whole loot list falls every
            // time, so fights have the same outcome on each run. It only marks the message as rare
            // when one of the drops has a chance below 50.
            rare = rare || d.chance < 50;
        }
    if (fight.corpse) {
        std::vector<Slot>& pile = things_[at];
        // A full tile loses its lowest thing, not the new one: the corpse has to lie on top,
        // because use opens it only there.
        if (pile.size() >= kMaxThings) pile.erase(pile.begin());
        pile.push_back({fight.corpse, 1});
        // One corpse per place: a later one on the same tile replaces the contents of the earlier,
        // whose figure may still lie in the pile.
        corpses_[at] = Corpse{fight.corpse, monster.name, drops};
        showTile(at);
    }
    // Without a corpse the loot has nowhere to lie, so nothing is said to drop.
    const std::string text = monster.name + " dropped " +
                             (dropped.empty() || !fight.corpse ? "nothing." : dropped + "." + (rare ? " (rare)" : ""));
    mmo::Writer loot = messageWithKind(2, text);
    me.peer->send(loot);

    Progress& p = progressOf(me.creature.id);
    p.experience += fight.experience;
    // Counted by look and not by id, so different monsters that look alike add up. sendBestiary
    // reads the counts with the same key.
    ++p.kills[monster.look];
    sendStatistics(*me.peer, me);
    me.peer->note("killed id=" + std::to_string(monster.id));
    errandKill(me, monster.look);

    if (script_.respawnMs) {
        Creature back = monster;
        back.health = back.maxHealth;
        // It returns to its home and not to the place where it was slain, which may be far off
        // after a chase. A respawn time of 0 in the script means it does not return at all.
        if (auto home = homes_.find(monster.id); home != homes_.end()) back.pos = home->second;
        respawns_.push_back({back, now + std::chrono::milliseconds(script_.respawnMs)});
    }
}

// Works out the losses first, then reports them, then leaves the fallen figure, and only at the
// end moves the Warden to the start. The old place is kept in at because the figure and its
// contents belong there after the position has changed.
void World::playerDies(Online& me, const std::string& slayer) {
    Creature& player = me.creature;
    const Pos at = player.pos;
    const Character& ch = characterOf(me);
    Progress& p = progressOf(player.id);
    DeathReport report;
    report.levelBefore = report.levelAfter = ch.summary.level;
    // A tenth of what was gained above the level's start, rounded down: 57 loses 5 and keeps 52.
    // The level itself is not lowered, which is why before and after are the same in the report.
    report.experienceLost = p.experience / 10;
    report.slayer = slayer;
    p.experience -= report.experienceLost;
    for (u8 skill : script_.deathSkills) {
        u16& level = p.skills[skill];
        // A skill at 1 is left alone and not reported, so no skill falls to 0.
        if (level <= 1) continue;
        report.skillLosses.push_back({skill, level, static_cast<u16>(level - 1)});
        --level;
    }
    // Every blessing held is spent; all five keep what the Warden carries.
    report.blessingsSpent = p.blessings;
    // All five low bits must be set; with 0x0F, four blessings, the backpack is still lost. This
    // has to be worked out before the blessings are cleared below.
    const bool keptAll = (p.blessings & 0x1F) == 0x1F;
    if (script_.accounts[me.account].premiumDays > 0) report.flags |= 1;
    if (keptAll) report.flags |= 2;
    std::vector<Slot> dropped;
    if (!keptAll)
        for (Slot& s : p.backpack)
            if (s.item) {
                dropped.push_back(s);
                s = kNoSlot;
            }
    report.dropped = dropped;
    p.blessings = 0;
    me.fight = {};
    me.container.reset();
    if (me.run.state != 0) {
        me.run = {};
        sendRun(me, Clock::now()); // the run ends with the Warden's death
    }

    mmo::Writer dead = messageWithKind(0, "You are dead.");
    me.peer->send(dead);
    mmo::Writer w = deathReport(report);
    me.peer->send(w);
    me.peer->note("died slayer=" + quoted(slayer) + " skills-lost=" + std::to_string(report.skillLosses.size()) +
                  " dropped=" + std::to_string(dropped.size()));
    mmo::Writer held = blessings(0, 0);
    me.peer->send(held);

    // The fallen Warden stays where it fell with what it dropped; the Warden wakes at the start.
    showAt(at, creatureGone(player.id), player.id);
    std::vector<Slot>& pile = things_[at];
    if (pile.size() >= kMaxThings) pile.erase(pile.begin());
    pile.push_back({kFallenWarden, 1});
    // Label and contents are stored before showTile, because sendThings reads the label while it
    // sends the tile.
    labels_[at] = {player.name, slayer, player.look, player.colours};
    corpses_[at] = Corpse{kFallenWarden, "Fallen " + player.name, dropped};
    showTile(at);

    player.health = player.maxHealth;
    player.pos = {script_.start.x, script_.start.y, script_.start.z};
    player.pos = freeTileNear(player.pos);
    // The account's character is moved as well, so that its stored place agrees with the creature
    // in the world.
    characterOf(me).pos = player.pos;
    showSurroundings(*me.peer, player);
    showAt(player.pos, creatureShown(player), player.id);
    sendInventory(*me.peer, player.id);
    sendStatistics(*me.peer, me);
}

// ---------------------------------------------------------------- talk

void World::speak(Online& me, u8 channel, const std::string& text) {
    const Creature& player = me.creature;
    // A spell's words end here: they are shown as a cast and reach neither an NPC nor a run.
    if (channel == 0 && castSpell(me, text)) return;
    if (channel == 0) {
        showAt(player.pos, spokenText(player.id, 0, player.name, text));
        // The NPC greeted last answers while in earshot; else the nearest,
        // the lowest id among equals.
        const Creature* npc = nullptr;
        for (const Creature& c : script_.creatures) {
            if (c.type != 2 || c.pos.z != player.pos.z || distance(c.pos, player.pos) > 3) continue;
            // Once the greeted NPC is found, no other can replace it, however near. Without one in
            // earshot the smaller distance wins, and at equal distance the lower id, so the answer
            // does not depend on the order of the list.
            if (npc && npc->id == me.greeted) continue;
            if (!npc || c.id == me.greeted || distance(c.pos, player.pos) < distance(npc->pos, player.pos) ||
                (distance(c.pos, player.pos) == distance(npc->pos, player.pos) && c.id < npc->id))
                npc = &c;
        }
        if (npc) npcAnswers(me, *npc, text);
        startRun(me, text, Clock::now());
        return;
    }
    // These channels reach everyone online wherever they stand, except those who ignore the
    // speaker. Text on any other channel but 0 is dropped without an answer.
    if (channel == 1 || (channel >= 3 && channel <= 5)) {
        for (auto& [id, o] : online_) {
            if (ignores(id, player.name)) continue;
            mmo::Writer w = spokenText(player.id, channel, player.name, text);
            o.peer->send(w);
        }
    }
}

void World::npcAnswers(Online& me, const Creature& npc, const std::string& heard) {
    // The order is the priority: wares, errands, spells, oath. The first one that returns true has
    // answered, and the script's talk lines are used only when none of them did.
    if (offerWares(me, npc, heard) || errandTalk(me, npc, heard) || teach(me, npc, heard) || swear(me, npc, heard))
        return;
    auto lines = script_.talk.find(npc.id);
    if (lines == script_.talk.end()) return;
    const std::string text = lower(heard);
    const TalkLine* answer = nullptr;
    for (const TalkLine& t : lines->second)
        if (t.keyword != "*" && mentions(text, t.keyword)) {
            answer = &t;
            break;
        }
    for (const TalkLine& t : lines->second)
        if (!answer && t.keyword == "*") answer = &t;
    if (answer) showAt(npc.pos, spokenText(npc.id, 0, npc.name, answer->text));
}

namespace {

constexpr const char* kOrderNames[5] = {"", "Bulwark", "Strider", "Kindler", "Zarvospeaker"};

// Known spells are bits in two 64-bit words, enough for the numbers 0 to 127 the script allows.
// Spell 70 is bit 6 of word 1, since 70 >> 6 is 1 and 70 & 63 is 6.
bool knows(const Character& ch, u8 spell) { return (ch.spells[spell >> 6] >> (spell & 63)) & 1; }

} // namespace

// A teacher lists its spells when asked for them and teaches one asked for by name.
bool World::teach(Online& me, const Creature& npc, const std::string& heard) {
    // False means nothing was said here, so that npcAnswers goes on to the next possibility. The
    // same result comes from a teacher who was asked for neither its list nor a spell of its own.
    auto taught = script_.teaches.find(npc.id);
    if (taught == script_.teaches.end()) return false;
    const std::string text = lower(heard);
    Character& ch = characterOf(me);
    std::string answer;
    if (mentions(text, "spells")) {
        answer = "I teach ";
        // Joins the names as in "A, B and C"; a single name gets no joining word.
        for (std::size_t i = 0; i < taught->second.size(); ++i)
            answer += (i == 0 ? "" : i + 1 == taught->second.size() ? " and " : ", ") + taught->second[i].name;
        answer += ".";
    }
    for (const TaughtSpell& t : taught->second) {
        // A spell must be named by itself, unlike "spells", which may stand anywhere in a
        // sentence. Once there is an answer the remaining entries are skipped, so a second entry
        // of the same name cannot answer or charge again.
        if (!answer.empty() || text != lower(t.name)) continue;
        if (knows(ch, t.spell)) {
            answer = "You know " + t.name + " already.";
        } else if (ch.summary.level < t.level) {
            answer = "Come back for " + t.name + " at level " + std::to_string(t.level) + ".";
        } else if (coinOf(me.creature.id) < t.price) {
            answer = t.name + " costs " + std::to_string(t.price) + " copper. Come back with the coin.";
            me.peer->note("teach-refused spell=" + std::to_string(t.spell) + " price=" + std::to_string(t.price));
        } else {
            payCoin(me.creature.id, t.price);
            ch.spells[t.spell >> 6] |= u64{1} << (t.spell & 63);
            me.peer->note("learned spell=" + std::to_string(t.spell) + " price=" + std::to_string(t.price));
            // Paying may have emptied coin slots or put change into them, so the backpack is sent
            // again along with the new spell bits.
            sendInventory(*me.peer, me.creature.id);
            sendStatistics(*me.peer, me);
            answer = "You have learned " + t.name + ". Say " + t.words + " to cast it.";
        }
    }
    if (answer.empty()) return false;
    showAt(npc.pos, spokenText(npc.id, 0, npc.name, answer));
    return true;
}

// An oath-taker swears a Warden of no order to the order it names.
bool World::swear(Online& me, const Creature& npc, const std::string& heard) {
    if (std::find(script_.oathTakers.begin(), script_.oathTakers.end(), npc.id) == script_.oathTakers.end())
        return false;
    const std::string text = lower(heard);
    // Starts at 1 because index 0 is the empty name of a Warden without an order. The whole text
    // must be the order's name, and an order once taken is not exchanged here.
    for (u8 order = 1; order <= 4; ++order) {
        if (text != lower(kOrderNames[order])) continue;
        Character& ch = characterOf(me);
        std::string answer;
        if (ch.summary.order != 0) {
            answer = "You are sworn to the " + std::string(kOrderNames[ch.summary.order]) + " already.";
        } else {
            ch.summary.order = order;
            me.peer->note("swore order=" + std::to_string(order));
            sendStatistics(*me.peer, me);
            answer = "Then you are of the " + std::string(kOrderNames[order]) + " now. Serve it well.";
        }
        showAt(npc.pos, spokenText(npc.id, 0, npc.name, answer));
        return true;
    }
    return false;
}

// The words of a spell the Warden knows are cast, not said.
bool World::castSpell(Online& me, const std::string& text) {
    const std::string words = lower(text);
    const Character& ch = characterOf(me);
    // Looks through the spells of every teacher, since the words are stored only there. Words of a
    // spell the Warden has not learned find no match and are spoken as ordinary text.
    for (const auto& [npc, spells] : script_.teaches)
        for (const TaughtSpell& t : spells) {
            if (t.words != words || !knows(ch, t.spell)) continue;
            me.peer->note("cast spell=" + std::to_string(t.spell));
            showAt(me.creature.pos, spokenText(me.creature.id, 2, me.creature.name, text));
            return true;
        }
    return false;
}

// Sub 0 asks for the traits record; sub 2 spends a point on trait `value`.
void World::pathsRequest(Online& me, u8 sub, u8 value) {
    Traits& t = characterOf(me).traits;
    // A point is spent only with a path chosen, a point left and the trait below 5. If one of
    // these fails, the branch below returns without an answer; on success the new state is sent
    // just as for sub 0.
    if (sub == 2 && value < 6 && t.path != 0 && t.unspent > 0 && t.points[value] < 5) {
        ++t.points[value];
        --t.unspent;
        me.peer->note("spent trait=" + std::to_string(value));
    } else if (sub != 0) {
        return;
    }
    mmo::Writer w = traits(t);
    me.peer->send(w);
}

// ---------------------------------------------------------------- things

void World::look(Online& me, const Pos& at) {
    std::string text;
    forEachCreature([&](const Creature& c) {
        // The first creature found on the tile wins, and things are considered only when no
        // creature stands there. Of the things only the last in the pile is named, as it lies on
        // top.
        if (text.empty() && c.pos == at) text = c.id == me.creature.id ? "You see yourself." : "You see " + c.name + ".";
    });
    if (text.empty()) {
        auto it = things_.find(at);
        if (it != things_.end() && !it->second.empty()) {
            const Slot& top = it->second.back();
            text = "You see " + itemText(top.item, top.count) + ".";
        } else if (script_.map.find(at)) {
            text = "You see nothing special.";
        } else {
            text = "You see nothing.";
        }
    }
    mmo::Writer w = messageWithKind(4, text);
    me.peer->send(w);
}

namespace {

// A ThingPlace as the requests carry it: place, then a position or a slot.
struct Place {
    // As move reads it: 0 is the ground, 1 what is worn, 2 the backpack, 3 the open container and
    // 4 the depot. Only the ground uses pos; the others use slot.
    u8 place = 0;
    Pos pos;
    u8 slot = 0;
};

// The length depends on the first byte: nine more bytes for the ground, one for the rest. Requests
// with several fields must therefore be read strictly in order, and the caller checks body.ok at
// the end.
Place readPlace(mmo::Reader& r) {
    Place p;
    p.place = r.u8();
    if (p.place == 0) {
        p.pos.x = r.i32();
        p.pos.y = r.i32();
        p.pos.z = static_cast<i8>(r.u8());
    } else {
        p.slot = r.u8();
    }
    return p;
}

} // namespace

bool World::leaveByLamp(Online& me, const Pos& at) {
    const Tile* tile = script_.map.find(at);
    // The lamp ring must be on the same floor and at most one step away. Otherwise the result is
    // false and use goes on to try the place as something else.
    if (!tile || tile->object != kLampRing || at.z != me.creature.pos.z || distance(at, me.creature.pos) > 1)
        return false;
    Peer& peer = *me.peer; // leaving forgets me
    peer.note("left-by-lamp id=" + std::to_string(me.creature.id));
    leave(peer);
    mmo::Writer w = backToCharacters();
    peer.send(w);
    return true;
}

// Uses up one thing from the backpack of me; the effect goes to drinker, or to me when that is
// null. Every refusal comes before the count is lowered, so false means that nothing changed and
// the caller may tell the player so.
bool World::consume(Online& me, u8 slot, Online* drinker) {
    Progress& p = progressOf(me.creature.id);
    if (slot >= p.backpack.size() || p.backpack[slot].item == 0) return false;
    Slot& thing = p.backpack[slot];
    const auto kind = script_.things.find(thing.item);
    if (kind == script_.things.end()) return false;
    const ThingKind& k = kind->second;
    if (k.food == 0 && k.health == 0 && k.mana == 0) return false;
    if (k.food > 0 && drinker && drinker != &me) return false; // food is eaten by whoever carries it
    Online& who = drinker ? *drinker : me;
    Progress& drinks = progressOf(who.creature.id);
    // Kept because the slot may be cleared on the next line, while the notes below still name the
    // item.
    const u16 item = thing.item;
    if (--thing.count == 0) thing = {};
    if (k.food > 0) {
        const auto now = Clock::now();
        // Food adds to the time still left: with 100 seconds remaining, 60 more give 160. When the
        // time has already run out it counts from now, so past hunger does not eat up the meal.
        p.fedUntil = std::max(p.fedUntil.value_or(now), now) + std::chrono::seconds(k.food);
        me.peer->note("ate item=" + std::to_string(item));
    } else {
        Creature& c = who.creature;
        c.health = std::min(c.maxHealth, c.health + k.health);
        // Since mana is stored as spent, drinking lowers that amount, and 0 means full: with 25
        // spent, a drink of 40 leaves 0 and the rest is wasted. Health is capped at its maximum in
        // the same way.
        drinks.manaSpent = std::max(0, drinks.manaSpent - k.mana);
        showAt(c.pos, creatureHealth(c.id, c.health, c.maxHealth));
        me.peer->note("drank item=" + std::to_string(item) + " by=" + quoted(c.name) + " health=" + std::to_string(c.health));
        // The one who drank has new mana to see; the owner of the thing gets statistics below in
        // either case, so this avoids sending them twice.
        if (&who != &me) sendStatistics(*who.peer, who);
    }
    sendInventory(*me.peer, me.creature.id);
    sendStatistics(*me.peer, me);
    return true;
}

void World::useOn(Online& me, mmo::Reader& body) {
    const Place from = readPlace(body);
    Pos at;
    at.x = body.i32();
    at.y = body.i32();
    at.z = static_cast<i8>(body.u8());
    // Only things in the backpack can be used on somebody. The whole body has been read by then,
    // so a short one is dropped here too.
    if (!body.ok || from.place != 2) return;
    auto tell = [&](const char* text) {
        mmo::Writer w = messageWithKind(3, text);
        me.peer->send(w);
    };
    Online* drinker = nullptr;
    for (auto& [id, o] : online_)
        if (o.creature.pos == at) drinker = &o;
    if (!drinker) return tell("You cannot use that there.");
    if (at.z != me.creature.pos.z || distance(at, me.creature.pos) > 1) return tell("You are too far away.");
    if (!consume(me, from.slot, drinker)) tell("You cannot use that there.");
}

void World::use(Online& me, mmo::Reader& body) {
    const Place p = readPlace(body);
    if (!body.ok) return;
    // When leaveByLamp returns true, me has left the world and must not be touched again. The
    // chain of conditions returns straight away in that case.
    if (p.place == 0 && (leaveByLamp(me, p.pos) || openDepot(me, p.pos))) return;
    if (p.place == 2 && consume(me, p.slot)) return;
    auto corpse = p.place == 0 ? corpses_.find(p.pos) : corpses_.end();
    auto pile = things_.find(p.pos);
    // A corpse covered by another thing cannot be opened until that thing is gone. Comparing the
    // top item with the corpse's own item also rules out contents whose figure has already been
    // pushed out of a full pile.
    const bool onTop = corpse != corpses_.end() && pile != things_.end() && !pile->second.empty() &&
                       pile->second.back().item == corpse->second.item;
    if (!onTop) {
        mmo::Writer w = messageWithKind(3, "You cannot use that.");
        me.peer->send(w);
        return;
    }
    if (p.pos.z != me.creature.pos.z || distance(p.pos, me.creature.pos) > 1) {
        mmo::Writer w = messageWithKind(3, "You are too far away.");
        me.peer->send(w);
        return;
    }
    // Only the place is remembered, not the contents. move looks the corpse up again each time, so
    // it works on what is in there at that moment.
    me.container = p.pos;
    mmo::Writer w = containerOpened(corpse->second.item, corpse->second.contents, corpse->second.title, 20);
    me.peer->send(w);
}

// Works on copies of backpack, equipment and depot and writes them back only once the target has
// accepted the thing. A refusal at any point therefore leaves everything where it was, with
// nothing lost or doubled.
void World::move(Online& me, mmo::Reader& body) {
    const Place from = readPlace(body);
    const Place to = readPlace(body);
    const u16 count = body.u16();
    if (!body.ok || count == 0) return;
    Progress& p = progressOf(me.creature.id);
    auto refuse = [&](const char* text) {
        mmo::Writer w = messageWithKind(3, text);
        me.peer->send(w);
    };
    auto near = [&](const Pos& at) { return at.z == me.creature.pos.z && distance(at, me.creature.pos) <= 1; };

    // Take the thing out of where it is.
    Slot thing;
    std::vector<Slot>* source = nullptr;
    std::size_t index = 0;
    if (from.place == 2 && from.slot < 20 && p.backpack[from.slot].item) {
        thing = p.backpack[from.slot];
    } else if (from.place == 1 && from.slot < 10 && p.equipment[from.slot].item) {
        thing = p.equipment[from.slot];
    } else if (from.place == 3 && me.container && corpses_.count(*me.container) &&
               from.slot < corpses_[*me.container].contents.size()) {
        // For a corpse and for the ground the source is changed in place at the end, so a pointer
        // and an index are kept. The other places are covered by the copies.
        source = &corpses_[*me.container].contents;
        index = from.slot;
        thing = (*source)[index];
    } else if (from.place == 4 && me.depotChest && from.slot < 40 && p.depot[from.slot].item) {
        thing = p.depot[from.slot];
    } else if (from.place == 0 && things_.count(from.pos) && !things_[from.pos].empty() && near(from.pos)) {
        source = &things_[from.pos];
        // Only the topmost thing of a pile can be picked up.
        index = source->size() - 1;
        thing = (*source)[index];
        if (corpses_.count(from.pos) && thing.item == corpses_[from.pos].item) return refuse("You cannot carry that.");
    } else {
        return refuse("There is nothing to move.");
    }
    // Asking for more than there is moves all of it: 50 out of a stack of 30 becomes 30.
    const u16 moved = std::min(count, thing.count);
    const Slot part{thing.item, moved};

    // Put it where it goes; only then is it taken away.
    std::array<Slot, 20> pack = p.backpack;
    if (from.place == 2) {
        // Taken out of the copy before store looks for room, so a thing moved within a full
        // backpack can use the slot it just left.
        pack[from.slot].count = static_cast<u16>(pack[from.slot].count - moved);
        if (!pack[from.slot].count) pack[from.slot] = kNoSlot;
    }
    // The stand-in knows no item's slot kind: what is worn is taken off whole, and
    // anything may be worn in an empty slot.
    std::array<Slot, 10> worn = p.equipment;
    if (from.place == 1) worn[from.slot] = kNoSlot;
    std::array<Slot, 40> vault = p.depot;
    if (from.place == 4) {
        vault[from.slot].count = static_cast<u16>(vault[from.slot].count - moved);
        if (!vault[from.slot].count) vault[from.slot] = kNoSlot;
    }
    bool tileChanged = false;
    if (to.place == 2) {
        if (from.place == 1 && moved != thing.count) return refuse("Take it off whole.");
        if (!store(pack, part, to.slot)) return refuse("There is no room in your backpack.");
    } else if (to.place == 1 && from.place == 2) {
        // Things are worn only from the backpack and only in an empty place; there is no exchange
        // with what is already worn.
        if (to.slot >= 10 || worn[to.slot].item) return refuse("Take off what you wear there first.");
        worn[to.slot] = part;
    } else if (to.place == 0 && from.place == 2) {
        // The ground accepts things only from the backpack, onto an open tile at most one step
        // away. Worn things and depot things have to go through the backpack first.
        if (!near(to.pos) || !script_.map.find(to.pos) || !isOpenTile(script_.map.at(to.pos)))
            return refuse("You cannot throw it there.");
        std::vector<Slot>& pile = things_[to.pos];
        if (pile.size() >= kMaxThings) return refuse("There is no room there.");
        pile.push_back(part);
        tileChanged = true;
    } else if (to.place == 4 && (from.place == 1 || from.place == 2 || from.place == 4)) {
        if (!me.depotChest) return refuse("Open your depot at a depot chest first.");
        if (from.place == 1 && moved != thing.count) return refuse("Take it off whole.");
        if (!store(vault, part, to.slot)) return refuse("There is no room in your depot.");
    } else {
        return refuse("You cannot move that there.");
    }
    p.backpack = pack;
    p.equipment = worn;
    p.depot = vault;
    // The pointer is still good: something from a corpse or the ground can only go to the
    // backpack, so neither corpses_ nor things_ was changed since it was taken.
    if (source) {
        (*source)[index].count = static_cast<u16>((*source)[index].count - moved);
        if (!(*source)[index].count) source->erase(source->begin() + static_cast<std::ptrdiff_t>(index));
    }
    sendInventory(*me.peer, me.creature.id);
    if (from.place == 4 || to.place == 4) {
        mmo::Writer w = depotOpened(p.depot);
        me.peer->send(w);
    }
    if (from.place == 3) {
        // Sent again because taking one thing out shifts the later ones down, and the next request
        // names a slot by its new number.
        const Corpse& c = corpses_[*me.container];
        mmo::Writer w = containerOpened(c.item, c.contents, c.title, 20);
        me.peer->send(w);
    }
    if (from.place == 0) {
        // An emptied pile is removed from the map before the tile is shown; sendThings then sends
        // an empty list and drops a label that has lost its figure.
        if (things_[from.pos].empty()) things_.erase(from.pos);
        showTile(from.pos);
    }
    if (tileChanged) showTile(to.pos);
}

// ---------------------------------------------------------------- bestiary

void World::sendBestiary(Online& me) {
    if (script_.faults.longTexts) return sendLongBestiary(me);
    const Progress& p = progressOf(me.creature.id);
    std::vector<BestiaryEntry> entries;
    for (const Creature& kind : kinds_) {
        auto k = p.kills.find(kind.look);
        // Kinds never slain are left out of the list, while the message still carries the number
        // of all kinds, so the client can tell how many are unknown.
        if (k == p.kills.end()) continue;
        BestiaryEntry e;
        e.name = kind.name;
        e.kind = kind.look;
        e.killed = k->second;
        // Marks at 1, 5 and 10 kills; bounties at 10, 50 and 100.
        e.knowledge = static_cast<u8>((e.killed >= 1) + (e.killed >= 5) + (e.killed >= 10));
        // The next step still to be reached, or 0 when all are done. With 12 kills the knowledge
        // is 3 and the next bounty 50; with 4 kills they are 1 and 10, and from 100 kills on there
        // is no further bounty.
        e.nextBounty = e.killed < 10 ? 10 : e.killed < 50 ? 50 : e.killed < 100 ? 100 : 0;
        e.health = static_cast<u32>(std::max(kind.maxHealth, 0));
        if (auto f = script_.fights.find(kind.id); f != script_.fights.end()) e.experience = f->second.experience;
        if (auto l = script_.loot.find(kind.id); l != script_.loot.end())
            for (const LootDrop& d : l->second) {
                auto name = script_.items.find(d.item);
                e.loot.push_back({name != script_.items.end() ? name->second.one : "item " + std::to_string(d.item), d.chance});
            }
        entries.push_back(e);
    }
    mmo::Writer w = bestiary(static_cast<u16>(kinds_.size()), entries);
    me.peer->send(w);
}

} // namespace standin
