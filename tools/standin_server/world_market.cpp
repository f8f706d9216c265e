// The stand-in's market: one order book for every connection of the server's
// run. Offers are placed, taken and cancelled here; the fee is taken from the
// offering player, a deal moves coin and things between the two players and
// is written into both players' history.
#include <algorithm>

#include "shared/message_kinds.hpp"
#include "tools/standin_server/messages_social.hpp"
#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

using mmo::RequestKind;

namespace {

// Coin things, worth 1, 100 and 10000 copper apiece in coinWorth and payCoin. placeOffer refuses
// them as wares, so an offer's things and its coin can never be the same slots.
constexpr u16 kCopper = 1, kSilver = 13, kGold = 14;
constexpr std::size_t kMostOffers = 30;
constexpr u32 kMostUnstacked = 20; // of a thing that does not stack, in one offer
constexpr std::size_t kMostDeals = 30;
constexpr std::size_t kRecentDeals = 10;
constexpr u32 kMostPrice = 10000000;
constexpr u16 kStack = 100; // the most of one thing in one depot place
constexpr auto kOfferLife = std::chrono::hours(24 * 14);

// Two percent of the deal, but at least 20 and at most 1000 copper. A total of 500 gives 10 and is
// raised to 20, 12345 gives 246 (the division rounds down), and from 50000 upwards the fee stays
// 1000.
u64 feeOf(u64 total) { return std::clamp<u64>(total * 2 / 100, 20, 1000); }

// A time already reached gives 0, because casting a negative span to u32 would turn it into a huge
// countdown.
u32 secondsUntil(std::chrono::steady_clock::time_point t, std::chrono::steady_clock::time_point now) {
    if (t <= now) return 0;
    return static_cast<u32>(std::chrono::duration_cast<std::chrono::seconds>(t - now).count());
}

// Gives 0 for everything that is not coin, the empty slot included. payCoin relies on that to tell
// which slots it may empty.
u64 coinWorth(const Slot& s) {
    return s.item == kCopper ? s.count : s.item == kSilver ? 100ull * s.count : s.item == kGold ? 10000ull * s.count : 0;
}

} // namespace

// The result tells whether the kind belongs to the market, not whether the request succeeded: a
// body that is too short is dropped without an answer and still counts as handled. All fields are
// read before body.ok is looked at, so one test covers them together.
bool World::marketRequest(Online& me, u8 kind, mmo::Reader& body) {
    const auto now = Clock::now();
    switch (static_cast<RequestKind>(kind)) {
    case RequestKind::MarketSummary: sendMarketState(me); return true;
    case RequestKind::MarketItem: {
        const u16 item = body.u16();
        if (body.ok) sendMarketOffers(me, item);
        return true;
    }
    case RequestKind::MarketPlace: {
        const u8 side = body.u8();
        const u16 item = body.u16();
        const u32 amount = body.u32();
        const u32 price = body.u32();
        if (body.ok) placeOffer(me, side, item, amount, price, now);
        return true;
    }
    case RequestKind::MarketTake: {
        const u32 id = body.u32();
        const u32 amount = body.u32();
        const u32 price = body.u32();
        if (body.ok) takeOffer(me, id, amount, price, now);
        return true;
    }
    case RequestKind::MarketCancel: {
        const u32 id = body.u32();
        if (body.ok) cancelOffer(me, id);
        return true;
    }
    default: return false;
    }
}

void World::sendMarketState(Online& me) {
    const u32 who = me.creature.id;
    const auto now = Clock::now();
    // Things that waited for room go into the depot once there is room.
    auto& waiting = waiting_[who];
    std::vector<Slot> still;
    for (const Slot& s : waiting) {
        Progress& p = progressOf(who);
        const bool room = std::any_of(p.depot.begin(), p.depot.end(), [](const Slot& d) { return d.item == 0; });
        if (room) giveToDepot(who, s.item, s.count);
        else still.push_back(s);
    }
    waiting = still;
    // Counts single things rather than entries: two waiting slots of 30 and 5 give 35. The sum is
    // kept in 32 bits and cut to 65535 when it goes into the message.
    u32 waitingCount = 0;
    for (const Slot& s : waiting) waitingCount += s.count;

    std::map<u16, MarketSummaryEntry> entries;
    u8 standing = 0;
    for (const BookOffer& o : book_) {
        MarketSummaryEntry& e = entries[o.item];
        e.item = o.item;
        if (o.side == 0) {
            // The count tells whether a price was seen yet, so the first sell offer sets the price
            // outright and later ones can only lower it. Offers at 50, 30 and 40 leave 30, the
            // best price for a buyer; for buy offers the highest price is kept instead.
            e.sellPrice = e.sellCount == 0 ? o.price : std::min(e.sellPrice, o.price);
            ++e.sellCount;
        } else {
            e.buyPrice = std::max(e.buyPrice, o.price);
            ++e.buyCount;
        }
        if (o.owner == who) ++standing;
    }
    std::vector<MarketSummaryEntry> list;
    for (const auto& [item, e] : entries) list.push_back(e);
    mmo::Writer summary = marketSummary(marketBank_[who], 0, static_cast<u16>(std::min<u32>(waitingCount, 65535)),
                                        standing, list);
    me.peer->send(summary);

    std::vector<OwnOffer> own;
    for (const BookOffer& o : book_)
        if (o.owner == who) own.push_back({o.id, o.side, o.item, o.left, o.price, secondsUntil(o.ends, now)});
    std::vector<MarketDeal> deals;
    for (const BookDeal& d : deals_[who])
        deals.push_back({d.side, d.item, d.amount, d.price,
                         static_cast<u32>(std::chrono::duration_cast<std::chrono::seconds>(now - d.when).count())});
    mmo::Writer mine = marketOwn(own, deals);
    me.peer->send(mine);
}

// Sends one item's book with the best price first on both sides: cheapest seller, dearest buyer.
// The pointers refer into book_, so nothing between collecting them and building the message may
// add or erase an offer.
void World::sendMarketOffers(Online& me, u16 item) {
    const auto now = Clock::now();
    std::vector<const BookOffer*> sells, buys;
    for (const BookOffer& o : book_)
        if (o.item == item) (o.side == 0 ? sells : buys).push_back(&o);
    // The sort is stable, so offers at the same price keep the order of book_, where placeOffer
    // appends: the older one is listed first.
    std::stable_sort(sells.begin(), sells.end(), [](auto* a, auto* b) { return a->price < b->price; });
    std::stable_sort(buys.begin(), buys.end(), [](auto* a, auto* b) { return a->price > b->price; });
    auto shown = [&](const std::vector<const BookOffer*>& from) {
        std::vector<MarketOffer> out;
        for (const BookOffer* o : from)
            out.push_back({o->id, o->left, o->price, secondsUntil(o->ends, now), o->owner == me.creature.id ? u8{1} : u8{0}});
        return out;
    };
    const std::vector<u32>& recent = recentPrices_[item];
    u64 sum = 0;
    for (u32 p : recent) sum += p;
    // The mean of the kept deal prices, rounded down, where each deal weighs the same however many
    // things it moved. Prices 10, 20 and 25 give 55 / 3 = 18; with no deals yet the answer is 0
    // instead of a division by zero.
    const u32 average = recent.empty() ? 0 : static_cast<u32>(sum / recent.size());
    mmo::Writer w = marketOffers(item, average, static_cast<u16>(recent.size()), shown(sells), shown(buys));
    me.peer->send(w);
}

void World::marketNoticeTo(Online& me, bool good, const std::string& text) {
    me.peer->note(std::string("market ") + (good ? "done " : "refused ") + quoted(text));
    mmo::Writer w = marketNotice(good, text);
    me.peer->send(w);
}

// What a player can spend: the market's bank plus the coin in the backpack. Coin lying in the
// depot does not count, and payCoin draws on exactly the same two sources, so the two must be
// changed together.
u64 World::coinOf(u32 who) {
    u64 copper = marketBank_[who];
    for (const Slot& s : progressOf(who).backpack) copper += coinWorth(s);
    return copper;
}

// Takes the bank first and touches the backpack only for what is missing. The caller must have
// compared coinOf with the sum beforehand, since nothing here reports a payment that falls short.
void World::payCoin(u32 who, u64 copper) {
    u64& bank = marketBank_[who];
    const u64 fromBank = std::min(bank, copper);
    bank -= fromBank;
    copper -= fromBank;
    if (copper == 0) return;
    // The rest from the coin carried: all of it is taken and the change given back.
    Progress& p = progressOf(who);
    u64 carried = 0;
    for (Slot& s : p.backpack)
        if (coinWorth(s) > 0) {
            carried += coinWorth(s);
            s = {};
        }
    // With 1 gold and 2 silver carried (10200) and 150 still to pay, the change is 10050. The loop
    // below hands it back as 1 gold and 50 copper, largest coin first so that it fills few slots.
    u64 change = carried - std::min(carried, copper);
    for (const u16 coin : {kGold, kSilver, kCopper}) {
        const u64 worth = coin == kGold ? 10000 : coin == kSilver ? 100 : 1;
        // Repeats for one coin because a slot takes at most 100: change of 250 gold fills three
        // slots with 100, 100 and 50.
        while (change >= worth) {
            auto slot = std::find_if(p.backpack.begin(), p.backpack.end(), [](const Slot& s) { return s.item == 0; });
            if (slot == p.backpack.end()) {
                bank += change; // no room for the change: the market keeps it
                return;
            }
            const u64 n = std::min<u64>(change / worth, kStack);
            *slot = {coin, static_cast<u16>(n)};
            change -= n * worth;
        }
    }
}

// Counts depot and backpack together, the two places takeStored empties. What is worn is left out,
// so a player cannot sell equipment without taking it off first.
u32 World::storedOf(u32 who, u16 item) {
    const Progress& p = progressOf(who);
    u64 n = 0;
    for (const Slot& s : p.depot)
        if (s.item == item) n += s.count;
    for (const Slot& s : p.backpack)
        if (s.item == item) n += s.count;
    return static_cast<u32>(n);
}

// The caller must have checked storedOf, as a shortage is not reported. The lambda lowers the
// shared count, so the second call takes only what the first left open: for 30 with 20 in the
// depot and 50 in the backpack, the depot is emptied and the backpack keeps 40.
void World::takeStored(u32 who, u16 item, u32 count) {
    Progress& p = progressOf(who);
    auto takeFrom = [&](auto& slots) {
        for (Slot& s : slots) {
            if (count == 0) return;
            if (s.item != item) continue;
            const u32 n = std::min<u32>(s.count, count);
            s.count = static_cast<u16>(s.count - n);
            count -= n;
            // A used-up slot must go back to the empty Slot. Searches for room test item == 0, so
            // a slot with an item and no count would stay blocked.
            if (s.count == 0) s = {};
        }
    };
    takeFrom(p.depot); // the depot first, then the backpack
    takeFrom(p.backpack);
}

// Tops up stacks already begun before it opens new places, which keeps the depot compact. With a
// stack of 60 there, 250 more become 40 on that stack, then 100, 100 and 10 in empty places. What
// finds no place goes to waiting_, so a full depot loses nothing of an offer's at most 1000
// things.
void World::giveToDepot(u32 who, u16 item, u32 count) {
    Progress& p = progressOf(who);
    for (Slot& s : p.depot) {
        if (count == 0) return;
        if (s.item == item && s.count < kStack) {
            const u32 n = std::min<u32>(kStack - s.count, count);
            s.count = static_cast<u16>(s.count + n);
            count -= n;
        }
    }
    for (Slot& s : p.depot) {
        if (count == 0) return;
        if (s.item == 0) {
            const u32 n = std::min<u32>(kStack, count);
            s = {item, static_cast<u16>(n)};
            count -= n;
        }
    }
    if (count > 0) waiting_[who].push_back({item, static_cast<u16>(std::min<u32>(count, 65535))});
}

// The newest deal goes to the front, so resizing to 30 cuts off the oldest. The history is sent in
// this order.
void World::recordDeal(u32 who, u8 side, u16 item, u32 amount, u32 price, Clock::time_point now) {
    auto& list = deals_[who];
    list.insert(list.begin(), BookDeal{side, item, amount, price, now});
    if (list.size() > kMostDeals) list.resize(kMostDeals);
}

// Refreshes the windows of a player whose holdings changed; for one who is offline the stored
// state is enough. The inventory flag is set where the backpack may have changed, and left off
// where only the bank or the depot gained.
void World::marketChanged(u32 who, bool inventory) {
    auto it = online_.find(who);
    if (it == online_.end()) return;
    Online& o = it->second;
    if (inventory) sendInventory(*o.peer, who);
    if (o.depotChest) { // an open depot window shows what came and went
        mmo::Writer w = depotOpened(progressOf(who).depot);
        o.peer->send(w);
    }
    sendMarketState(o);
}

// All tests come before the first change, so a refused offer leaves coin, things and book as they
// were. Once placed, the offer itself holds what it promises: the things of a seller or the full
// price of a buyer, which is why takeOffer need not check the owner again.
void World::placeOffer(Online& me, u8 side, u16 item, u32 amount, u32 price, Clock::time_point now) {
    const u32 who = me.creature.id;
    if (side > 1 || item == 0 || item == kCopper || item == kSilver || item == kGold || item > 490)
        return marketNoticeTo(me, false, "That cannot be offered on the market.");
    if (amount == 0 || amount > 1000) return marketNoticeTo(me, false, "One offer can be for 1000 of those at most.");
    // A thing without a record in the script counts as one that does not stack, and so is limited
    // to 20.
    const auto kind = script_.things.find(item);
    if (amount > kMostUnstacked && (kind == script_.things.end() || !kind->second.stacks))
        return marketNoticeTo(me, false, "One offer can be for 20 of those at most.");
    if (price == 0 || price > kMostPrice) return marketNoticeTo(me, false, "That price cannot be asked.");
    const auto standing = std::count_if(book_.begin(), book_.end(), [&](const BookOffer& o) { return o.owner == who; });
    if (static_cast<std::size_t>(standing) >= kMostOffers)
        return marketNoticeTo(me, false, "You already have 30 offers standing.");
    // Needs 64 bits: 1000 things at the highest price of 10000000 come to 10000000000, more than a
    // u32 holds.
    const u64 total = u64{amount} * price;
    const u64 fee = feeOf(total);
    if (side == 0) {
        if (storedOf(who, item) < amount) return marketNoticeTo(me, false, "You do not have that many.");
        if (coinOf(who) < fee) return marketNoticeTo(me, false, "You cannot pay the fee.");
        // The item is not coin, as tested above, so taking it cannot lower the sum just compared
        // with the fee. It may even free a backpack slot for payCoin's change.
        takeStored(who, item, amount);
        payCoin(who, fee);
    } else {
        if (coinOf(who) < total + fee) return marketNoticeTo(me, false, "You cannot pay for all of it and the fee.");
        payCoin(who, total + fee);
    }
    const BookOffer offer{nextOfferId_++, who, side, item, amount, price, now + kOfferLife};
    book_.push_back(offer);
    me.peer->note("market placed id=" + std::to_string(offer.id) + " side=" + std::to_string(side) +
                  " item=" + std::to_string(item) + " amount=" + std::to_string(amount) +
                  " price=" + std::to_string(price) + " fee=" + std::to_string(fee));
    marketNoticeTo(me, true, side == 0 ? "Your offer to sell is up." : "Your offer to buy is up.");
    marketChanged(who, true);
    sendMarketOffers(me, item);
}

// The taker sends the price it was shown, and the deal is refused unless the offer still asks
// that. The taker pays no fee. Both sides are settled by character id in the bank and the depot,
// so the owner need not be online.
void World::takeOffer(Online& me, u32 id, u32 amount, u32 price, Clock::time_point now) {
    const u32 who = me.creature.id;
    auto it = std::find_if(book_.begin(), book_.end(), [&](const BookOffer& o) { return o.id == id; });
    if (it == book_.end()) return marketNoticeTo(me, false, "That offer is gone.");
    if (it->owner == who) return marketNoticeTo(me, false, "That offer is your own.");
    if (it->price != price) return marketNoticeTo(me, false, "The price of that offer has changed.");
    if (amount == 0 || amount > it->left) return marketNoticeTo(me, false, "That offer has not that many left.");
    // A copy, because the offer may be erased below once it is used up, and its owner, item and
    // price are still needed for the history and the notices.
    const BookOffer offer = *it;
    const u64 total = u64{amount} * offer.price;
    if (offer.side == 0) { // the taker buys
        if (coinOf(who) < total) return marketNoticeTo(me, false, "You cannot afford that many.");
        payCoin(who, total);
        giveToDepot(who, offer.item, amount);
        marketBank_[offer.owner] += total;
    } else { // the taker sells; the owner's coin was held when the offer went up
        if (storedOf(who, offer.item) < amount) return marketNoticeTo(me, false, "You do not have that many.");
        takeStored(who, offer.item, amount);
        marketBank_[who] += total;
        giveToDepot(offer.owner, offer.item, amount);
    }
    // Still valid here: moving coin and things above does not touch book_. An offer taken in part
    // stays in place and keeps its id.
    it->left -= amount;
    if (it->left == 0) book_.erase(it);
    // A deal's side is 0 for bought and 1 for sold, the reverse of an offer's side, where 0 sells.
    // Taking a sell offer therefore records 0 for the taker and 1 for the owner.
    const u8 takerSide = offer.side == 0 ? 0 : 1;
    recordDeal(who, takerSide, offer.item, amount, offer.price, now);
    recordDeal(offer.owner, takerSide == 0 ? 1 : 0, offer.item, amount, offer.price, now);
    auto& recent = recentPrices_[offer.item];
    recent.push_back(offer.price);
    // Here the newest stands at the back, unlike in deals_, so the oldest of the eleven prices is
    // the one at the front.
    if (recent.size() > kRecentDeals) recent.erase(recent.begin());
    me.peer->note("market deal id=" + std::to_string(id) + " amount=" + std::to_string(amount) +
                  " price=" + std::to_string(offer.price));
    marketNoticeTo(me, true, std::string(takerSide == 0 ? "You bought " : "You sold ") +
                                 itemText(offer.item, static_cast<u16>(std::min<u32>(amount, 65535))) + ".");
    marketChanged(who, true);
    sendMarketOffers(me, offer.item);
    if (auto owner = online_.find(offer.owner); owner != online_.end()) {
        marketNoticeTo(owner->second, true, std::string(takerSide == 0 ? "Sold " : "Bought ") +
                                                itemText(offer.item, static_cast<u16>(std::min<u32>(amount, 65535))) +
                                                " on the market.");
        marketChanged(offer.owner, false);
    }
}

// Id and owner must both match, so another player's offer is answered just like one that does not
// exist. Only what is left comes back, without the fee: a buy offer for 10 at 50 with 4 already
// filled returns 6 * 50 = 300 copper to the bank.
void World::cancelOffer(Online& me, u32 id) {
    const u32 who = me.creature.id;
    auto it = std::find_if(book_.begin(), book_.end(), [&](const BookOffer& o) { return o.id == id && o.owner == who; });
    if (it == book_.end()) return marketNoticeTo(me, false, "You have no such offer.");
    const BookOffer offer = *it;
    book_.erase(it);
    if (offer.side == 0) giveToDepot(who, offer.item, offer.left);
    else marketBank_[who] += u64{offer.left} * offer.price;
    me.peer->note("market cancelled id=" + std::to_string(id));
    marketNoticeTo(me, true, "Your offer is taken down.");
    marketChanged(who, false);
    sendMarketOffers(me, offer.item);
}

} // namespace standin
