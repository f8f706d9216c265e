// The stand-in's errands. Saying "mission" to a giver brings its next errand
// as an offer (kind 90), or, once one is ready, the question whether it is
// handed in; request 90 answers either. Kills and the backpack move errands
// on; request 18 gives one up. Every change sends the errand list (kind 29)
// and the marks with the work on offer (kind 44).
#include <algorithm>

#include "shared/files.hpp"
#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/script_words.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

namespace {

constexpr u16 kCopperCoin = 1;
constexpr u8 kMarkOffer = 1;    // "!" in gold
constexpr u8 kMarkReady = 2;    // "?" in gold
constexpr u8 kMarkUnderWay = 3; // "?" in grey
constexpr int kOfferReach = 4;  // as far as the offer window stays open

// Builds the reward line for the errand list. A part worth zero is left out, and " and " goes in
// only when both are there: 50 and 20 give "50 experience and 20 copper", 0 and 20 give "20
// copper", and no reward gives an empty string.
std::string rewardText(const ErrandScript& e) {
    std::string text;
    if (e.experience) text = std::to_string(e.experience) + " experience";
    if (e.copper) text += (text.empty() ? "" : " and ") + std::to_string(e.copper) + " copper";
    return text;
}

// Adds up an item over all twenty slots, since one kind may lie in several stacks. The sum is kept
// in 32 bits because it can pass what a single 16-bit count holds.
u32 carried(const std::array<Slot, 20>& pack, u16 item) {
    u32 n = 0;
    for (const Slot& s : pack)
        if (s.item == item) n += s.count;
    return n;
}

} // namespace

// ---------------------------------------------------------------- script records

bool parseErrandRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                       bool& handled) {
    // Set before anything is read, so a false return from here on means a bad errand record. Only
    // an unknown record word resets it at the end, where true with handled false means the line
    // was not for this parser.
    handled = true;
    if (record == "errand") {
        ErrandScript e;
        std::string how;
        // Ids start at 1 because 0 in the "after" field means no errand has to come first. Copper
        // stops at 65535 because completeErrand pays it out as one 16-bit count.
        if (!readInt(in, e.id, 1, 255) || !readInt(in, e.npc, 1, 0x3FFFFFFF) || !readInt(in, e.row, 0, 118) ||
            !(in >> how) || (how != "kill" && how != "bring") || !readInt(in, e.what, 1, 65535) ||
            !readInt(in, e.count, 1, 65535) || !readInt(in, e.experience, 0, 1000000000) ||
            !readInt(in, e.copper, 0, 65535))
            return false;
        e.kill = how == "kill";
        in >> std::ws;
        // Level and the errand that must come first are optional. Skipping blanks first lets a
        // line with trailing spaces count as ended. They are read by position, so naming an
        // earlier errand requires a level before it.
        if (!in.eof() && !readInt(in, e.level, 0, 255)) return false;
        in >> std::ws;
        if (!in.eof() && !readInt(in, e.after, 0, 255)) return false;
        // The giver must already stand in the creature list as type 2, so the order of records in
        // the script matters.
        if (std::none_of(w.creatures.begin(), w.creatures.end(), [&](const Creature& c) { return c.id == e.npc && c.type == 2; })) {
            why = "an NPC " + std::to_string(e.npc) + " is not listed before its errand";
            return false;
        }
        // Held errands are stored by id alone and looked up by first match, so an id may stand for
        // one errand only.
        if (std::any_of(w.errands.begin(), w.errands.end(), [&](const ErrandScript& o) { return o.id == e.id; })) {
            why = "errand " + std::to_string(e.id) + " is listed twice";
            return false;
        }
        w.errands.push_back(e);
        return true;
    }
    if (record == "errand-text") {
        u8 id = 0;
        std::string field, text;
        if (!readInt(in, id, 1, 255) || !(in >> field)) return false;
        // Takes the rest of the line, spaces included. A field with nothing after it stores an
        // empty text, and a repeated field replaces the earlier one.
        std::getline(in >> std::ws, text);
        auto e = std::find_if(w.errands.begin(), w.errands.end(), [&](const ErrandScript& o) { return o.id == id; });
        if (e == w.errands.end()) {
            why = "text of an errand not listed before it";
            return false;
        }
        // Points into the element found above; it stays valid because nothing is added to the
        // errand list before the text is written.
        std::string* to = field == "title"      ? &e->title
                          : field == "story"    ? &e->story
                          : field == "asked"    ? &e->asked
                          : field == "where"    ? &e->where
                          : field == "found-at" ? &e->foundAt
                          : field == "target"   ? &e->target
                          : field == "thanks"   ? &e->thanks
                                                : nullptr;
        if (!to) {
            why = "unknown errand text \"" + field + "\" (known: title story asked where found-at target thanks)";
            return false;
        }
        *to = text;
        return true;
    }
    handled = false;
    return true;
}

// ---------------------------------------------------------------- lookups

const ErrandScript* World::errandScript(u8 id) const {
    for (const ErrandScript& e : script_.errands)
        if (e.id == id) return &e;
    return nullptr;
}

const Creature* World::npcOf(u32 id) const {
    for (const Creature& c : script_.creatures)
        if (c.id == id && c.type == 2) return &c;
    return nullptr;
}

// ---------------------------------------------------------------- the list and the marks

void World::sendErrands(Peer& peer, u32 characterId) {
    // Sends the whole list and all marks afresh from the stored progress, so callers change the
    // progress first and call this last. Held states are 0 under way, 1 ready to hand in and 2
    // completed.
    Progress& p = progressOf(characterId);
    std::vector<ErrandEntry> list;
    for (const HeldErrand& h : p.errands) {
        const ErrandScript* e = errandScript(h.id);
        // Progress may name an errand the script does not have; it is left out of the list but
        // stays in the progress.
        if (!e) continue;
        const Creature* giver = npcOf(e->npc);
        list.push_back({giver ? giver->name : "", e->foundAt, h.state == 2 ? e->thanks : e->story, e->count, h.done,
                        h.state, e->target, e->id, rewardText(*e)});
    }
    mmo::Writer errands = errandList(list);
    peer.send(errands);

    auto held = [&](u8 id) -> const HeldErrand* {
        for (const HeldErrand& h : p.errands)
            if (h.id == id) return &h;
        return nullptr;
    };
    // Work is open when it is not held in any state, so a completed errand is not offered again,
    // and when the errand before it is completed. If errand 5 comes after 3, state 1 on errand 3
    // is not enough; it must be 2.
    auto open = [&](const ErrandScript& e) {
        const HeldErrand* first = e.after ? held(e.after) : nullptr;
        return !held(e.id) && (e.after == 0 || (first && first->state == 2));
    };
    // A giver's mark says what matters most: an errand ready, then work on
    // offer, then one under way; nothing once all of it is done.
    std::vector<u8> marks = script_.marks;
    // Rows that belong to givers are cleared of their scripted mark, so a giver with nothing left
    // shows none; other rows keep theirs. The list grows as needed: row 7 makes it at least 8
    // long.
    for (const ErrandScript& e : script_.errands) {
        if (marks.size() <= e.row) marks.resize(e.row + 1u, 0);
        marks[e.row] = 0;
    }
    // The mark numbers do not run in order of importance (offer is 1, ready 2, under way 3), so a
    // separate rank per row decides. A giver with one errand under way and another ready goes from
    // rank 1 to 3 and ends with mark 2.
    std::vector<u8> weight(marks.size(), 0);
    for (const ErrandScript& e : script_.errands) {
        const HeldErrand* h = held(e.id);
        const u8 value = h && h->state == 1 ? kMarkReady : open(e) ? kMarkOffer : h && h->state == 0 ? kMarkUnderWay : 0;
        const u8 rank = value == kMarkReady ? 3 : value == kMarkOffer ? 2 : value == kMarkUnderWay ? 1 : 0;
        if (rank <= weight[e.row]) continue;
        weight[e.row] = rank;
        marks[e.row] = value;
    }
    // Under Available: each giver with work, with the errand "mission" would bring.
    std::vector<WorkOnOffer> work;
    // A giver whose mark is "ready" is left out, as "mission" would then bring the hand-in.
    // Otherwise the first open errand in script order is taken, once per row, matching the order
    // errandTalk searches in.
    for (const ErrandScript& e : script_.errands)
        if (marks[e.row] == kMarkOffer && open(e) &&
            std::none_of(work.begin(), work.end(), [&](const WorkOnOffer& o) { return o.npc == e.row; }))
            work.push_back({e.row, e.foundAt, e.asked});
    mmo::Writer w = npcMarks(marks, work);
    peer.send(w);
}

// Recounts the "bring" errands from the backpack and returns whether anything changed; sending the
// list is left to the caller. It works both ways: with 5 wanted, carrying 7 gives done 5 and state
// 1, and dropping to 3 gives done 3 and state 0. Completed errands are skipped, so losing the
// goods cannot reopen them.
bool World::countBrought(u32 characterId) {
    Progress& p = progressOf(characterId);
    bool moved = false;
    for (HeldErrand& h : p.errands) {
        const ErrandScript* e = errandScript(h.id);
        if (!e || e->kill || h.state == 2) continue;
        // The cap is applied before narrowing to 16 bits; a total of 70000 cast directly would
        // wrap to 4464.
        const u16 done = static_cast<u16>(std::min<u32>(carried(p.backpack, e->what), e->count));
        const u8 state = done >= e->count ? 1 : 0;
        moved = moved || done != h.done || state != h.state;
        h.done = done;
        h.state = state;
    }
    return moved;
}

// Here an errand's "what" is compared with the look of the killed creature, not with an item. One
// kill counts for every matching errand under way, and the list is sent once after the loop. State
// 1 stops further counting, so done does not run past the count.
void World::errandKill(Online& me, u16 look) {
    Progress& p = progressOf(me.creature.id);
    bool moved = false;
    for (HeldErrand& h : p.errands) {
        const ErrandScript* e = errandScript(h.id);
        if (!e || !e->kill || e->what != look || h.state != 0) continue;
        ++h.done;
        if (h.done >= e->count) h.state = 1;
        moved = true;
        me.peer->note("errand-progress id=" + std::to_string(h.id) + " done=" + std::to_string(h.done));
    }
    if (moved) sendErrands(*me.peer, me.creature.id);
}

// ---------------------------------------------------------------- talk, offers and answers

bool World::errandTalk(Online& me, const Creature& npc, const std::string& heard) {
    // False means the words were not about errands or this NPC gives none; true means an offer or
    // a spoken answer went out.
    if (!mentions(mmo::toLower(heard), "mission")) return false;
    Progress& p = progressOf(me.creature.id);
    auto held = [&](u8 id) {
        return std::find_if(p.errands.begin(), p.errands.end(), [&](const HeldErrand& h) { return h.id == id; });
    };
    std::vector<const ErrandScript*> given;
    for (const ErrandScript& e : script_.errands)
        if (e.npc == npc.id) given.push_back(&e);
    if (given.empty()) return false;
    // A ready errand is handed in before new work is offered.
    for (const ErrandScript* e : given)
        if (auto h = held(e->id); h != p.errands.end() && h->state == 1) {
            offerErrand(me, npc, *e, true);
            return true;
        }
    bool underWay = false;
    for (const ErrandScript* e : given) {
        // With no errand required first, this looks up id 0, which the script cannot define; the
        // test on "after" below comes first, so that result is not needed.
        auto h = held(e->id), first = held(e->after);
        // Ready errands were dealt with above, so a held one here is under way or completed.
        // Neither is offered again, but the first kind decides which answer is spoken.
        if (h != p.errands.end()) {
            underWay = underWay || h->state == 0;
            continue;
        }
        if (e->after == 0 || (first != p.errands.end() && first->state == 2)) {
            offerErrand(me, npc, *e, false);
            return true;
        }
    }
    const std::string answer = underWay ? "You have not finished what I asked of you yet." : "I have no more work for you.";
    showAt(npc.pos, spokenText(npc.id, 0, npc.name, answer));
    return true;
}

void World::offerErrand(Online& me, const Creature& npc, const ErrandScript& e, bool handIn) {
    // Contexts run from 1 to 255 and then back to 1. Zero is skipped because answerErrand reads it
    // as no open offer.
    me.lastContext = static_cast<u8>(me.lastContext == 255 ? 1 : me.lastContext + 1);
    // There is room for one open offer per player. A new one replaces the last, and an answer
    // carrying the old context is then turned down.
    me.offer = {me.lastContext, e.id, handIn};
    ErrandOffer o;
    o.giverId = npc.id;
    o.context = me.offer.context;
    o.title = e.title;
    o.story = handIn ? e.thanks : e.story;
    o.asked = e.asked;
    o.where = handIn ? "" : e.where;
    o.experience = e.experience;
    o.copper = e.copper;
    o.level = handIn ? 0 : e.level;
    o.handIn = handIn ? 1 : 0;
    mmo::Writer w = errandOffer(o);
    me.peer->send(w);
    me.peer->note(std::string(handIn ? "errand-hand-in" : "errand-offered") + " id=" + std::to_string(e.id) +
                  " context=" + std::to_string(o.context));
}

void World::answerErrand(Online& me, u8 context, u8 choice) {
    // Copied because the stored offer is cleared below, before the answer is acted on. Each offer
    // thus takes one answer: after a refusal or "too far away", the player has to ask again.
    const Online::Offer offer = me.offer;
    if (offer.context == 0 || offer.context != context) {
        me.peer->note("errand-answer not-asked context=" + std::to_string(context));
        return;
    }
    me.offer = {};
    const ErrandScript* e = errandScript(offer.errand);
    const Creature* npc = e ? npcOf(e->npc) : nullptr;
    if (!e || !npc) return;
    const std::string id = std::to_string(e->id);
    if (choice == 0) {
        me.peer->note(std::string(offer.handIn ? "errand-kept" : "errand-declined") + " id=" + id);
        return;
    }
    // Checked at the answer, since the player may have walked off after the offer was sent. Both
    // must be on the same z, at a distance of 4 or less.
    if (npc->pos.z != me.creature.pos.z || distance(npc->pos, me.creature.pos) > kOfferReach) {
        mmo::Writer far = messageWithKind(3, "You are too far away.");
        me.peer->send(far);
        me.peer->note("errand-answer too-far id=" + id);
        return;
    }
    Progress& p = progressOf(me.creature.id);
    auto h = std::find_if(p.errands.begin(), p.errands.end(), [&](const HeldErrand& x) { return x.id == e->id; });
    if (offer.handIn) {
        // The state is looked at again because a recount may have set a "bring" errand back to 0
        // while the question was open.
        if (h != p.errands.end() && h->state == 1) completeErrand(me, *npc, *e);
        return;
    }
    if (h != p.errands.end()) return; // taken already
    // Adding may move the stored errands in memory, so the iterator found above must not be used
    // after this.
    p.errands.push_back({e->id, 0, 0});
    me.peer->note("errand-accepted id=" + id);
    // Goods already in the backpack count at once, so a "bring" errand can be ready the moment it
    // is accepted. The result is ignored because the list is sent in any case.
    countBrought(me.creature.id);
    sendErrands(*me.peer, me.creature.id);
}

void World::completeErrand(Online& me, const Creature& npc, const ErrandScript& e) {
    Progress& p = progressOf(me.creature.id);
    // All changes are made on a copy, so a return for missing goods or a full backpack takes
    // nothing from the player.
    std::array<Slot, 20> pack = p.backpack;
    if (!e.kill) {
        // What was brought is handed over; without all of it the errand is not done.
        u32 owed = e.count;
        for (Slot& s : pack) {
            if (s.item != e.what || owed == 0) continue;
            const u16 taken = static_cast<u16>(std::min<u32>(owed, s.count));
            s.count = static_cast<u16>(s.count - taken);
            owed -= taken;
            if (s.count == 0) s = Slot{};
        }
        if (owed > 0) {
            // The recount brings progress back in line with what is really carried, so the errand
            // shows as under way again.
            countBrought(me.creature.id);
            sendErrands(*me.peer, me.creature.id);
            return;
        }
    }
    // The coins go in after the goods came out, so a slot freed by the hand-over can take them. If
    // they do not fit, the errand stays ready and can be handed in later.
    if (e.copper && !store(pack, {kCopperCoin, static_cast<u16>(e.copper)})) {
        mmo::Writer full = messageWithKind(3, "There is no room in your backpack.");
        me.peer->send(full);
        return;
    }
    // From here on nothing can fail, so goods, coins, experience and state change together.
    p.backpack = pack;
    p.experience += e.experience;
    for (HeldErrand& h : p.errands)
        if (h.id == e.id) {
            h.state = 2;
            h.done = e.count;
        }
    me.peer->note("errand-completed id=" + std::to_string(e.id));
    if (!e.thanks.empty()) showAt(npc.pos, spokenText(npc.id, 0, npc.name, e.thanks));
    sendInventory(*me.peer, me.creature.id);
    sendStatistics(*me.peer, me);
    sendErrands(*me.peer, me.creature.id);
}

void World::giveUpErrand(Online& me, u8 id) {
    Progress& p = progressOf(me.creature.id);
    // A completed errand stays in the book.
    const auto before = p.errands.size();
    // Dropping the entry loses its kill count too. The errand is then no longer held, so its giver
    // can offer it again from the start.
    std::erase_if(p.errands, [&](const HeldErrand& h) { return h.id == id && h.state != 2; });
    if (p.errands.size() == before) {
        me.peer->note("give-up-errand not-held id=" + std::to_string(id));
        return;
    }
    // An open question about this errand is withdrawn as well; a late answer to it is then noted
    // as not asked.
    if (me.offer.errand == id) me.offer = {};
    me.peer->note("errand-abandoned id=" + std::to_string(id));
    sendErrands(*me.peer, me.creature.id);
}

} // namespace standin
