// The scripted world's crafting and player trade: request 40 makes a listed
// recipe at a station beside the player from what the backpack holds, and
// requests 50 to 54 run a trade between two players in the world, told to
// both as kind 55 after every change; the things change hands only once both
// have accepted the same offers, and not before the delay after the last change.
#include <algorithm>
#include <cstdlib>

#include "tools/standin_server/messages_social.hpp"
#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/script_words.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

namespace {

constexpr u16 kCampfire = 45;
constexpr u16 kAnvil = 46;
constexpr u16 kCauldron = 68;
constexpr std::size_t kMostOffered = 8; // what the trade window shows of one side

// The row indexes the skills array and the name goes into the refusal a player reads.
struct CraftSkill {
    u8 row;
    const char* name;
};

// The skill a station's work trains, as the skill list of kind 14 numbers it.
CraftSkill craftSkillOf(u16 station) {
    if (station == kCauldron) return {11, "Alchemy"};
    if (station == kCampfire) return {13, "Cooking"};
    // Whatever is neither cauldron nor campfire lands here, as it does in stationName. A new
    // station has to be added to both functions or its skill and its wording will disagree.
    return {12, "Smithing"};
}

const char* stationName(u16 station) {
    if (station == kCauldron) return "a cauldron";
    if (station == kCampfire) return "a campfire";
    return "an anvil";
}

// Takes count of an item out of the backpack, first slots first; false (the pack
// then half changed, so callers work on a copy) when it holds too few.
bool takeOut(std::array<Slot, 20>& pack, Slot want) {
    // Wanting 10 from stacks of 6 and 7 empties the first and leaves 3 in the second. Emptied
    // slots are reset whole, so no item kind lingers with a count of zero.
    int left = want.count;
    for (Slot& s : pack) {
        if (s.item != want.item || left == 0) continue;
        const int used = std::min<int>(left, s.count);
        s.count = static_cast<u16>(s.count - used);
        left -= used;
        if (s.count == 0) s = Slot{};
    }
    return left == 0;
}

} // namespace

// ---------------------------------------------------------------- script records

bool parseTradeRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                      bool& handled) {
    handled = true;
    if (record == "trade-delay-ms") return readInt(in, w.tradeDelayMs, 0, 60000);
    if (record == "skill") {
        u8 row = 0;
        // The row is read and bounded first, and the && keeps a bad row from being used as an
        // index.
        return readInt(in, row, 0, 13) && readInt(in, w.skills[row], 0, 65535);
    }
    if (record == "recipe") {
        u8 number = 0;
        CraftRecipe r;
        if (!readInt(in, number, 0, 255) || !readInt(in, r.station, 1, 65535) || !readInt(in, r.level, 0, 65535) ||
            !readInt(in, r.product.item, 1, 65535) || !readInt(in, r.product.count, 1, 65535))
            return false;
        // The script does not name the skill; it follows from the station, so craft can index the
        // skills with it unchecked.
        r.skill = craftSkillOf(r.station).row;
        // Reads item and count pairs until the line runs out. Skipping blanks before the end test
        // keeps trailing spaces from looking like a broken pair; an item without its count rejects
        // the record.
        for (Slot making; in >> std::ws, !in.eof();) {
            if (!readInt(in, making.item, 1, 65535) || !readInt(in, making.count, 1, 65535)) return false;
            r.makings.push_back(making);
        }
        if (r.makings.empty() || r.makings.size() > 3) {
            why = "a recipe uses one to three makings";
            return false;
        }
        // A later recipe with the same number replaces the earlier one.
        w.recipes[number] = r;
        return true;
    }
    handled = false;
    return false;
}

// ---------------------------------------------------------------- crafting

void World::craft(Online& me, u8 number) {
    // Sends a plain line of text to the player. Despite its name it also carries the success
    // message at the end.
    auto refuse = [&](const std::string& text) {
        mmo::Writer w = messageWithKind(3, text);
        me.peer->send(w);
    };
    auto found = script_.recipes.find(number);
    if (found == script_.recipes.end()) return refuse("Nobody here knows how to make that.");
    const CraftRecipe& r = found->second;
    bool atStation = false;
    // Looks over the 3 by 3 tiles around the player, their own included, on the same floor, and
    // stops at the first match.
    for (int dy = -1; dy <= 1 && !atStation; ++dy)
        for (int dx = -1; dx <= 1 && !atStation; ++dx) {
            const Tile* t = script_.map.find({me.creature.pos.x + dx, me.creature.pos.y + dy, me.creature.pos.z});
            atStation = t && t->object == r.station;
        }
    if (!atStation) return refuse(std::string("You need to stand beside ") + stationName(r.station) + ".");
    Progress& p = progressOf(me.creature.id);
    // A skill equal to the recipe's level is enough.
    if (p.skills[r.skill] < r.level)
        return refuse(std::string("Your ") + craftSkillOf(r.station).name + " is too low for that.");
    std::array<Slot, 20> pack = p.backpack;
    // The makings come out of the same copy one after another, so a recipe that lists an item as 2
    // and again as 3 needs 5 of it.
    for (const Slot& making : r.makings)
        if (!takeOut(pack, making))
            return refuse("You do not have the makings.");
    // Stored after the makings are gone, so a slot they emptied can hold the product even when the
    // backpack was full.
    if (!store(pack, r.product, 255)) return refuse("There is no room in your backpack.");
    p.backpack = pack;
    me.peer->note("crafted recipe=" + std::to_string(number) + " item=" + std::to_string(r.product.item) +
                  " count=" + std::to_string(r.product.count));
    sendInventory(*me.peer, me.creature.id);
    refuse("You make " + itemText(r.product.item, r.product.count) + ".");
}

// ---------------------------------------------------------------- trade

std::size_t World::tradeOf(u32 creature) const {
    // Returns trades_.size() when the creature is in no trade, and callers compare against that.
    // An index is good only until a trade is erased, which endTrade does.
    for (std::size_t i = 0; i < trades_.size(); ++i)
        if (trades_[i].ids[0] == creature || trades_[i].ids[1] == creature) return i;
    return trades_.size();
}

// Sends each side its own view, with own and partner swapped between the two. If either player is
// not in the world, neither gets a message.
void World::sendTrade(const Trade& t) {
    const auto now = Clock::now();
    // Negative once the wait is over, which the clamp below turns into 0. The upper clamp keeps
    // the number within 16 bits.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(t.acceptFrom - now).count();
    for (int side = 0; side < 2; ++side) {
        auto self = online_.find(t.ids[side]);
        auto other = online_.find(t.ids[1 - side]);
        if (self == online_.end() || other == online_.end()) continue;
        TradeOffers o;
        // An open trade is 3 for both. Before that, the player who proposed it (side 0) gets 2 and
        // the one invited gets 1.
        o.state = t.open ? 3 : side == 0 ? 2 : 1;
        o.partner = other->first;
        o.name = other->second.creature.name;
        o.stamp = t.stamp;
        o.delayMs = static_cast<u16>(std::clamp<long long>(wait, 0, 65535));
        o.ownAccepted = t.accepted[side] ? 1 : 0;
        o.partnerAccepted = t.accepted[1 - side] ? 1 : 0;
        for (const Offered& f : t.offers[side]) o.own.push_back({f.thing.item, f.thing.count, f.place, f.slot});
        for (const Offered& f : t.offers[1 - side])
            o.partners.push_back({f.thing.item, f.thing.count, f.place, f.slot});
        mmo::Writer w = tradeState(o);
        self->second.peer->send(w);
    }
}

void World::endTrade(std::size_t trade, bool completed, const std::string& toFirst, const std::string& toSecond,
                     u32 silent) {
    // Copied because the erase destroys the stored trade while its ids are still needed. Other
    // trades may move down a place, so callers must not use an index or reference into trades_
    // afterwards.
    const Trade t = trades_[trade];
    trades_.erase(trades_.begin() + static_cast<std::ptrdiff_t>(trade));
    for (int side = 0; side < 2; ++side) {
        auto o = online_.find(t.ids[side]);
        // The player whose id is passed as silent gets no message; the other one still does.
        if (o == online_.end() || t.ids[side] == silent) continue;
        mmo::Writer w = tradeEnded(completed, side == 0 ? toFirst : toSecond);
        o->second.peer->send(w);
    }
}

// Sets, replaces or withdraws one offered thing for the caller's side. Nothing leaves the backpack
// here: the offer records a copy and where it lies, and carryOutTrade checks it again. Sending the
// new state is left to the caller, which lets a trade not yet in trades_ be filled too.
void World::offerToTrade(Online& me, Trade& t, u8 place, u8 slot, u16 count) {
    const int side = t.ids[0] == me.creature.id ? 0 : 1;
    std::vector<Offered>& offers = t.offers[side];
    // Place and slot together identify an offer, so offering the same slot again replaces the
    // earlier count and can't offer the stack twice.
    auto same = std::find_if(offers.begin(), offers.end(),
                             [&](const Offered& f) { return f.place == place && f.slot == slot; });
    auto refuse = [&](const char* text) {
        mmo::Writer w = messageWithKind(3, text);
        me.peer->send(w);
    };
    // Zero withdraws the offer. If that slot was not offered, nothing changed, so the acceptances
    // and the stamp stay.
    if (count == 0) {
        if (same == offers.end()) return;
        offers.erase(same);
    } else {
        const Progress& p = progressOf(me.creature.id);
        // Stays empty when the place is neither 1 (worn) nor 2 (backpack) or the slot is out of
        // range, so bad positions get the same refusal as an empty slot. This is also what lets
        // carryOutTrade index by slot without a check.
        Slot thing;
        if (place == 2 && slot < 20) thing = p.backpack[slot];
        else if (place == 1 && slot < 10) thing = p.equipment[slot];
        if (thing.item == 0) return refuse("There is nothing there to offer.");
        // What is worn goes whole; a stack may be split.
        thing.count = place == 1 ? std::max<u16>(thing.count, 1) : std::min(count, thing.count);
        if (same != offers.end()) {
            same->thing = thing;
        } else {
            // Tested for new things only; changing the count of one already offered works with all
            // eight places taken.
            if (offers.size() >= kMostOffered) return refuse("You cannot offer more than eight things at once.");
            offers.push_back({place, slot, thing});
        }
    }
    // Any change asks both to look again.
    t.accepted[0] = t.accepted[1] = false;
    // The counter is shared by all trades, so a stamp names one exact set of offers. A confirm
    // that quotes stamp 7 after a change has made it 8 does not count.
    t.stamp = ++tradeStamps_;
    // Each change starts the wait again, so a last-moment swap can't be accepted before the
    // partner has had time to see it.
    t.acceptFrom = Clock::now() + std::chrono::milliseconds(script_.tradeDelayMs);
}

void World::tradeRequest(Online& me, u8 kind, mmo::Reader& body) {
    const u32 id = me.creature.id;
    std::size_t t = tradeOf(id);
    const bool trading = t < trades_.size();
    auto refuse = [&](const std::string& text) {
        mmo::Writer w = messageWithKind(3, text);
        me.peer->send(w);
    };
    switch (static_cast<RequestKind>(kind)) {
    // Serves two cases: a player already trading with this Warden adds to that trade, and one who
    // is not trading proposes a new one.
    case RequestKind::TradeOffer: {
        const u32 warden = body.u32();
        const u8 place = body.u8();
        const u8 slot = body.u8();
        const u16 count = body.u16();
        // A zero count is dropped here; withdrawing a thing goes through TradeChange.
        if (!body.ok || count == 0) return;
        if (trading) {
            Trade& open = trades_[t];
            if (open.ids[0] != warden && open.ids[1] != warden) return refuse("You are trading with someone else.");
            offerToTrade(me, open, place, slot, count);
            return sendTrade(open);
        }
        auto other = online_.find(warden);
        // The end test has to come before inView, which reads the other player through the
        // iterator.
        if (warden == id || other == online_.end() || !inView(me.creature.pos, other->second.creature.pos))
            return refuse("That Warden is not nearby.");
        if (tradeOf(warden) < trades_.size()) return refuse(other->second.creature.name + " is trading already.");
        Trade fresh;
        fresh.ids[0] = id;
        fresh.ids[1] = warden;
        // Filled while still a local, so a refused first offer leaves no empty trade behind to
        // block either player.
        offerToTrade(me, fresh, place, slot, count);
        if (fresh.offers[0].empty()) return; // nothing was there; the refusal is said
        trades_.push_back(fresh);
        me.peer->note("trade-started with=" + std::to_string(warden));
        return sendTrade(trades_.back());
    }
    case RequestKind::TradeAccept:
        // Only the invited player can open the trade, and only once; the one who proposed it gets
        // no reply to this.
        if (!trading || trades_[t].ids[1] != id || trades_[t].open) return;
        trades_[t].open = true;
        return sendTrade(trades_[t]);
    case RequestKind::TradeChange: {
        const u8 place = body.u8();
        const u8 slot = body.u8();
        const u16 count = body.u16();
        if (!body.ok || !trading) return;
        offerToTrade(me, trades_[t], place, slot, count);
        return sendTrade(trades_[t]);
    }
    case RequestKind::TradeConfirm: {
        const u8 accept = body.u8();
        const u32 stamp = body.u32();
        if (!body.ok || !trading) return;
        Trade& open = trades_[t];
        const int side = open.ids[0] == id ? 0 : 1;
        // An accept of offers that have changed since, or before the wait is over, is not taken.
        const bool allowed = open.open && stamp == open.stamp && !open.offers[0].empty() && !open.offers[1].empty() &&
                             Clock::now() >= open.acceptFrom;
        // Taking back an acceptance works whatever the stamp or the wait. An accept that is not
        // allowed changes nothing, but the player is still sent the current state, with the stamp
        // and the remaining wait to try again with.
        if (accept == 0) open.accepted[side] = false;
        else if (allowed) open.accepted[side] = true;
        if (open.accepted[0] && open.accepted[1]) return carryOutTrade(t);
        return sendTrade(open);
    }
    case RequestKind::TradeCancel: {
        if (!trading) return;
        const Trade& open = trades_[t];
        const int side = open.ids[0] == id ? 0 : 1;
        // Both texts are made before endTrade, which erases the trade that open refers to. Turning
        // down a proposal reads differently from cancelling a trade already under way.
        const std::string said = me.creature.name + (open.open ? " cancelled the trade." : " would not trade.");
        const std::string mine = open.open || side == 0 ? "You cancelled the trade." : "You would not trade.";
        me.peer->note("trade-cancelled");
        return endTrade(t, false, side == 0 ? mine : said, side == 1 ? mine : said);
    }
    default: return;
    }
}

// Runs in two stages on copies of both backpacks and both sets of worn things: first everything
// offered is taken out, then it is stored on the other side. A failure in either stage ends the
// trade with nothing moved.
void World::carryOutTrade(std::size_t trade) {
    const Trade t = trades_[trade];
    Progress* sides[2] = {&progressOf(t.ids[0]), &progressOf(t.ids[1])};
    std::array<Slot, 20> packs[2] = {sides[0]->backpack, sides[1]->backpack};
    std::array<Slot, 10> worn[2] = {sides[0]->equipment, sides[1]->equipment};
    // Everything offered must still be where it was; only then is anything moved.
    for (int side = 0; side < 2; ++side)
        for (const Offered& f : t.offers[side]) {
            Slot& at = f.place == 1 ? worn[side][f.slot] : packs[side][f.slot];
            // Things may have been used, sold or moved since they were offered. A backpack stack
            // may have grown but must still hold the offered count; a worn thing is compared by
            // item alone.
            if (at.item != f.thing.item || (f.place == 2 && at.count < f.thing.count))
                return endTrade(trade, false, "The things offered are no longer there.",
                                "The things offered are no longer there.");
            // Worn things leave whole, while offering 3 from a stack of 10 leaves 7 behind.
            at.count = f.place == 1 ? 0 : static_cast<u16>(at.count - f.thing.count);
            if (at.count == 0) at = Slot{};
        }
    // Runs after both sides have been emptied of their offers, so two full backpacks can still
    // swap one whole stack for another. What was worn arrives in the partner's backpack, not on
    // their body.
    for (int side = 0; side < 2; ++side)
        for (const Offered& f : t.offers[1 - side])
            if (!store(packs[side], f.thing, 255))
                return endTrade(trade, false, "There is not room enough for the trade.",
                                "There is not room enough for the trade.");
    // The first write to the real records; both sides are written together with no return in
    // between, so neither can gain without the other.
    for (int side = 0; side < 2; ++side) {
        sides[side]->backpack = packs[side];
        sides[side]->equipment = worn[side];
    }
    endTrade(trade, true, "The trade is done.", "The trade is done.");
    // Uses the copy taken at the top, since endTrade has already erased the stored trade. A player
    // who is no longer in the world is skipped here but keeps the exchanged things in Progress.
    for (u32 id : t.ids) {
        auto o = online_.find(id);
        if (o == online_.end()) continue;
        o->second.peer->note("trade-done with=" + std::to_string(id == t.ids[0] ? t.ids[1] : t.ids[0]));
        sendInventory(*o->second.peer, id);
    }
}

} // namespace standin
