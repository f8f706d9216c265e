// The market's record and what changes it: the four market messages of the
// server, the polling requests, opening the market and choosing an item, the
// checks of the offer form and of a take, the confirmed requests, and the
// market's keys, typing and wheel. The window is drawn by market_window.cpp.
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>

#include <algorithm>
#include <cctype>

#include "client/core/client.hpp"
#include "client/session/items.hpp"
#include "client/session/requests.hpp"
#include "client/ui/text.hpp"
#include "shared/files.hpp"
#include "shared/message_kinds.hpp"

using mmo::RequestKind;
using mmo::ServerKind;

namespace {

// The longest text of each field, indexed by the field's number. marketType drops what goes beyond
// it, so a field of four digits stops at 9999.
constexpr std::size_t kFieldLimits[kMarketFields] = {24, 4, 4, 4, 2, 2};

// The search is the one field that takes letters; the others are read with parseAmount.
bool isDigitField(int field) { return field != MarketSearch; }

// One standing offer of kind 57: u32 id, u32 left, u32 price, u32 ends, u8 own.
MarketOffer readOffer(mmo::Reader& r) {
    // Read one statement at a time, because the order of the reads is the order of the fields in
    // the message.
    MarketOffer o;
    o.id = r.u32();
    o.left = r.u32();
    o.price = r.u32();
    o.ends = r.u32();
    o.own = r.u8() != 0 ? 1 : 0;
    return o;
}

} // namespace

// The fee is 2 percent of the total, rounded down and held within 20 and 1000: a total of 5000
// costs 100, 500 gives 10 and is raised to 20, and 100000 gives 2000 and is cut to 1000.
u64 marketFee(u64 total) {
    const u64 f = total * 20 / 1000;
    return std::clamp<u64>(f, 20, 1000);
}

// The most one offer can be for. An item without a record gets the lower limit, as one that does
// not stack does.
u32 offerLimit(u16 item) {
    const ItemInfo* info = itemInfo(item);
    return info && info->stackable ? 1000 : 20;
}

// A strict order for sorting: items with a summary entry come before those without, and within
// each group the lower-case titles decide. Equal titles compare as neither before the other.
bool marketItemOrder(const std::map<u16, MarketSummary>& summary, u16 a, u16 b) {
    const bool listedA = summary.contains(a), listedB = summary.contains(b);
    if (listedA != listedB) return listedA;
    const std::string nameA = mmo::toLower(itemTitle(a)), nameB = mmo::toLower(itemTitle(b));
    return nameA < nameB; // byte by byte; a prefix comes first
}

// Each kind is read completely into locals and copied to the market only if the reader is still
// ok, so a cut message never leaves half of its contents behind. The time passed in is used for
// how long a notice stays.
void Client::onMarketMessage(u8 kind, mmo::Reader& r, u64 now) {
    switch (static_cast<ServerKind>(kind)) {
    case ServerKind::MarketSummary: {
        // Used only as a holder for the fields of this message. The five of them are copied over
        // one by one, so the chosen item, the form and the scrolling survive a new summary.
        MarketState scratch;
        scratch.bank = r.u64();
        scratch.extra = r.u64();
        scratch.waiting = r.u16();
        scratch.standing = r.u8();
        const u16 count = r.u16();
        for (u16 i = 0; i < count && r.ok; ++i) {
            MarketSummary& entry = scratch.summary[r.u16()]; // a repeated id keeps its later values
            entry.sellCount = r.u16();
            entry.sellPrice = r.u32();
            entry.buyCount = r.u16();
            entry.buyPrice = r.u32();
        }
        if (!r.ok) return; // a cut message changes nothing
        market.bank = scratch.bank;
        market.extra = scratch.extra;
        market.waiting = scratch.waiting;
        market.standing = scratch.standing;
        market.summary = std::move(scratch.summary);
        return;
    }
    // The answer for one item: its recent trade, then two lists of offers, each with its own
    // count. The lists keep the order of the message, and chosenList is an index into them.
    case ServerKind::MarketOffers: {
        const u16 item = r.u16();
        const u32 recentPrice = r.u32();
        const u32 recentDeals = r.u16();
        std::array<std::vector<MarketOffer>, 2> lists;
        for (auto& list : lists) {
            const u8 count = r.u8();
            for (u8 i = 0; i < count && r.ok; ++i) list.push_back(readOffer(r));
        }
        if (!r.ok || item != market.item) return; // an answer about an item no longer chosen is dropped
        market.offersItem = item;
        market.recentPrice = recentPrice;
        market.recentDeals = recentDeals;
        market.offers = std::move(lists);
        // This has to follow the move above, because marketSelectedOffer searches the new lists.
        // If the chosen offer is gone, a take waiting for confirmation is dropped with it; a
        // pending place or cancel stays.
        if (market.chosenOffer != 0 && marketSelectedOffer() == nullptr) {
            market.chosenOffer = 0;
            if (market.confirm == MarketTake) market.confirm = MarketNothing;
        }
        return;
    }
    case ServerKind::MarketOwnOffers: {
        // Two lists in one message, the player's standing offers and then the deals. Both replace
        // the old ones together.
        std::vector<OwnOffer> own;
        std::vector<MarketDeal> deals;
        const u8 offers = r.u8();
        for (u8 i = 0; i < offers && r.ok; ++i) {
            OwnOffer o;
            o.id = r.u32();
            o.side = r.u8();
            o.item = r.u16();
            o.left = r.u32();
            o.price = r.u32();
            o.ends = r.u32();
            own.push_back(o);
        }
        const u8 count = r.u8();
        for (u8 i = 0; i < count && r.ok; ++i) {
            MarketDeal d;
            d.side = r.u8();
            d.item = r.u16();
            d.amount = r.u32();
            d.price = r.u32();
            d.age = r.u32();
            deals.push_back(d);
        }
        if (!r.ok) return;
        market.ownOffers = std::move(own);
        market.deals = std::move(deals);
        return;
    }
    case ServerKind::MarketNotice: {
        const u8 good = r.u8();
        const std::string text = r.str(65535);
        if (!r.ok) return;
        market.notice = text;
        market.noticeGood = good != 0 ? 1 : 0;
        market.noticeUntil = now + kMarketNoticeMs;
        // With the window shut the text is also shown as a common notice, since the market's own
        // line would not be seen.
        if (!market.open) showNotice(text, Theme::TextWhite, now);
        return;
    }
    default: return;
    }
}

// Any kind other than MarketItem sends the summary request, and the item is then ignored.
void Client::sendMarketRequest(u8 kind, u16 item) {
    mmo::Writer request = kind == static_cast<u8>(RequestKind::MarketItem) ? marketItemRequest(item)
                                                                           : marketSummaryRequest();
    send(request);
}

// Opens only while the depot window is open. Calling it with the market already open drops a
// pending confirmation and returns the focus to the search, but keeps the notice that is showing.
void Client::openMarket() {
    if (!depotWindow.open) {
        showNotice("The market is at the depots: open a depot chest first.", Theme::TextWhite, networkNow);
        return;
    }
    if (!market.open) market.notice.clear();
    market.open = 1;
    market.confirm = MarketNothing;
    market.focus = MarketSearch;
    market.nextPoll = 0;
    sound.play(SoundId::Click, 1.0f);
}

// Chooses an item and asks the server for its offers. Choosing the same item again keeps the lists
// and the form and only asks anew.
void Client::marketSelectItem(u16 item) {
    if (item != market.item) {
        // What belongs to the old item is cleared at once, so its offers and price are not shown
        // or acted on under the new one while the answer is on its way. The item list's own
        // scroll, at index 0, is kept.
        for (auto& list : market.offers) list.clear();
        market.recentPrice = 0;
        market.recentDeals = 0;
        market.chosenOffer = 0;
        market.scroll[1] = market.scroll[2] = 0;
        market.fields[MarketOwnAmount] = "1";
        market.fields[MarketGold].clear();
        market.fields[MarketSilver].clear();
        market.fields[MarketCopper].clear();
    }
    market.item = item;
    market.tab = MarketBrowse;
    sendMarketRequest(static_cast<u8>(RequestKind::MarketItem), item);
}

// For notices the client makes itself. They share the text and the time limit with the server's,
// so the later one replaces the earlier.
void Client::marketNotice(const std::string& text, bool good) {
    market.notice = text;
    market.noticeGood = good ? 1 : 0;
    market.noticeUntil = networkNow + kMarketNoticeMs;
}

// What the player can pay with: the bank and the coin in the backpack. The depot's slots are not
// looked at.
u64 Client::totalCoin() const { return market.bank + carriedCoin(backpack); }

// Counts an item over backpack and depot together, which is the stock a sale may draw on. The sum
// runs in 64 bits and is narrowed at the end.
u32 Client::countStored(u16 item) const {
    u64 total = 0;
    for (const ItemSlot& slot : backpack)
        if (slot.item == item) total += slot.count;
    for (const ItemSlot& slot : depot)
        if (slot.item == item) total += slot.count;
    return static_cast<u32>(total);
}

// Joins the three coin fields into one price in copper: 1 gold, 2 silver and 3 copper are 10000 +
// 200 + 3 = 10203. It is computed in 64 bits and capped before the cast, so a large entry cannot
// wrap round to a small price.
u32 Client::marketPrice() const {
    const u64 price = u64{parseAmount(market.fields[MarketGold])} * 10000 +
                      u64{parseAmount(market.fields[MarketSilver])} * 100 + parseAmount(market.fields[MarketCopper]);
    return static_cast<u32>(std::min<u64>(price, 4000000000ULL));
}

// Finds the chosen offer by its id each time instead of keeping a pointer, since every offers
// message replaces the lists. The result points into those lists and must not be held past the
// next one. Null means nothing is chosen, the lists belong to another item, or the offer is gone.
const MarketOffer* Client::marketSelectedOffer() const {
    if (market.chosenOffer == 0 || market.offersItem != market.item) return nullptr;
    if (market.chosenList < 0 || market.chosenList > 1) return nullptr;
    for (const MarketOffer& o : market.offers[static_cast<std::size_t>(market.chosenList)])
        if (o.id == market.chosenOffer) return &o;
    return nullptr;
}

u32 Client::marketTakeLimit() const {
    const MarketOffer* o = marketSelectedOffer();
    if (!o) return 0;
    // Taking from a sell offer is limited by coin: with 50 left at 30 each and 1000 in coin, 1000
    // / 30 allows 33. A price of 0 counts as 1 here to avoid dividing by zero.
    if (market.chosenList == MarketSell)
        return static_cast<u32>(std::min<u64>(o->left, totalCoin() / std::max<u64>(o->price, 1)));
    // Filling a buy offer is limited by the stock instead.
    return std::min(o->left, countStored(market.item));
}

// Returns the first reason the form cannot be placed, or an empty string if it can. The plain
// entry checks come first, so the sums below work with an amount and a price already known to be
// within their limits.
std::string Client::marketOfferError() const {
    const u32 a = parseAmount(market.fields[MarketOwnAmount]);
    const u32 p = marketPrice();
    if (market.item == 0) return "Choose what to offer first.";
    if (a == 0) return "Say how many.";
    if (a > offerLimit(market.item))
        return "One offer can be for " + std::to_string(offerLimit(market.item)) + " of those at most.";
    if (p == 0) return "Name a price for one.";
    if (p > kMarketPriceLimit) return "The price of one can be " + moneyText(kMarketPriceLimit) + " at most.";
    if (market.standing >= kMarketOfferSlots)
        return "You already have " + std::to_string(kMarketOfferSlots) + " offers standing.";
    // Widened before multiplying, as the product of amount and price can exceed 32 bits.
    const u64 total = u64{a} * p;
    const u64 fee = marketFee(total);
    // A seller needs the goods and only the fee in coin. A buyer needs the full sum as well: 10 at
    // 500 are 5000, and with the fee of 100 that takes 5100.
    if (market.side == MarketSell) {
        const u32 stored = countStored(market.item);
        if (stored < a) return "You have only " + std::to_string(stored) + " of those in your depot and backpack.";
        if (totalCoin() < fee) return "You cannot pay the fee of " + moneyText(fee) + ".";
    } else if (totalCoin() < total + fee) {
        return "You need " + moneyText(total + fee) + " for that: the coin for all of it, and the fee.";
    }
    return {};
}

// The first of two steps: a valid form only sets the pending confirmation, and marketCommit sends
// it.
void Client::marketAskPlace() {
    const std::string error = marketOfferError();
    if (!error.empty()) {
        marketNotice(error, false);
        return;
    }
    market.confirm = MarketPlace;
    sound.play(SoundId::Click, 1.0f);
}

// The same first step for taking from the chosen offer. The amount left is checked before the
// player's own limit, so whatever fails the last check is due to coin or stock and the message can
// say which.
void Client::marketAskTake() {
    const MarketOffer* o = marketSelectedOffer();
    if (!o) return;
    const u32 n = parseAmount(market.fields[MarketTakeAmount]);
    if (n == 0) return marketNotice("Say how many.", false);
    if (n > o->left) return marketNotice("Only " + std::to_string(o->left) + " are left in that offer.", false);
    if (n > marketTakeLimit())
        return marketNotice(market.chosenList == MarketSell ? "You cannot afford that many."
                                                            : "You do not have that many in your depot and backpack.",
                            false);
    market.confirm = MarketTake;
    sound.play(SoundId::Click, 1.0f);
}

void Client::marketCommit() {
    // Taken out and cleared first, so one confirmation can send no more than one request.
    const i32 action = market.confirm;
    market.confirm = MarketNothing;
    if (action == MarketPlace) {
        auto request = marketPlaceRequest(static_cast<u8>(market.side), market.item,
                                          parseAmount(market.fields[MarketOwnAmount]), marketPrice());
        send(request);
    } else if (action == MarketTake) {
        // Looked up again because the lists may have been replaced since the question was asked.
        // The price sent along is that of the offer as now listed.
        if (const MarketOffer* o = marketSelectedOffer()) {
            auto request = marketTakeRequest(o->id, parseAmount(market.fields[MarketTakeAmount]), o->price);
            send(request);
        }
    } else if (action == MarketCancel) {
        auto request = marketCancelRequest(market.cancelId);
        send(request);
    }
    sound.play(SoundId::Confirm, 0.6f);
}

// Returns true when the market has used the key, and false to leave it to others. The order
// matters: Escape is handled before the pending confirmation, which would otherwise swallow it.
bool Client::marketKey(int scancode) {
    const bool escape = scancode == SDL_SCANCODE_ESCAPE;
    const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
    if (!market.open) return tradeKey(scancode); // Escape still answers a trade
    if (escape) {
        // Escape goes back one step at a time: first out of the confirmation, then out of the
        // window.
        if (market.confirm != MarketNothing) market.confirm = MarketNothing;
        else market.open = 0;
        return true;
    }
    if (market.confirm != MarketNothing) {
        if (enter) marketCommit();
        return true; // a pending confirmation swallows every other key
    }
    const bool browsing = market.tab == MarketBrowse;
    const bool editing = browsing && market.focus >= 0 && market.focus < kMarketFields;
    if (enter) {
        if (!editing) return false;
        // Enter acts on the form the focus is in. The comparison relies on the own amount and the
        // coin fields being numbered from MarketOwnAmount upwards. In the search Enter does
        // nothing but is still used up.
        if (market.focus == MarketTakeAmount) marketAskTake();
        else if (market.focus >= MarketOwnAmount) marketAskPlace();
        return true;
    }
    if (scancode == SDL_SCANCODE_BACKSPACE) {
        if (!editing) return false;
        std::string& field = market.fields[market.focus];
        if (!field.empty()) field.pop_back();
        // A changed search gives another list, so it is shown from its top.
        if (market.focus == MarketSearch) market.scroll[0] = 0;
        return true;
    }
    if (scancode == SDL_SCANCODE_TAB) {
        if (!browsing) return false;
        const bool chosen = market.item != 0;
        const bool offerChosen = chosen && marketSelectedOffer() != nullptr;
        // Tab skips fields that have no purpose yet: the take amount needs a chosen offer, and the
        // rest of the form a chosen item.
        auto usable = [&](int f) {
            return f == MarketSearch || (f == MarketTakeAmount ? offerChosen : chosen);
        };
        // Going back is done by adding one less than the number of fields, which is one step back
        // after the modulo and keeps the index from going negative.
        const int step = (SDL_GetModState() & SDL_KMOD_SHIFT) != 0 ? kMarketFields - 1 : 1;
        int f = std::max(market.focus, 0);
        // One full round is enough, as the search is always usable.
        for (int i = 0; i < kMarketFields; ++i) {
            f = (f + step) % kMarketFields;
            if (usable(f)) break;
        }
        market.focus = f;
        return true;
    }
    return false;
}

// Also true while a confirmation is pending, although no field is edited then, so that marketType
// can swallow the typing.
bool Client::marketTakesText() const {
    return market.open && (market.confirm != MarketNothing ||
                           (market.tab == MarketBrowse && market.focus >= 0 && market.focus < kMarketFields));
}

bool Client::marketType(const char* text) {
    if (!marketTakesText()) return false;
    if (market.confirm != MarketNothing) return true;
    const int f = market.focus;
    std::string& field = market.fields[f];
    // Characters that do not suit the field, or no longer fit, are dropped one by one; the rest of
    // the text still goes in.
    for (const char* p = text; p && *p != '\0'; ++p) {
        const char c = *p;
        const bool accepted = isDigitField(f) ? (c >= '0' && c <= '9') : (c >= 32 && c <= 126);
        if (accepted && field.size() < kFieldLimits[f]) field += c;
    }
    if (isDigitField(f))
        while (field.size() > 1 && field.front() == '0') field.erase(0, 1);
    else
        market.scroll[0] = 0;
    return true;
}

// Returns true when the wheel was meant for the market. A pending confirmation holds it wherever
// the mouse is; otherwise it is used anywhere over the window, but moves only a list under the
// mouse, by 33 scaled pixels a notch.
bool Client::marketWheel(float notches) {
    if (!market.open) return false;
    if (market.confirm != MarketNothing) return true;
    if (!mmo::pointInRect(marketRect, mouseX, mouseY)) return false;
    const auto s = static_cast<float>(uiScale);
    for (int i = 0; i < kMarketScrolls; ++i)
        if (mmo::pointInRect(marketListRects[i], mouseX, mouseY)) market.scroll[i] -= notches * 33 * s;
    return true;
}

// The items to show in the browser, rebuilt only when the category, the search or the set of
// listed items has changed. New prices alone do not rebuild it. The reference is to the market's
// own list, which the next rebuild overwrites.
const std::vector<u16>& Client::marketItemList() {
    std::vector<u16> listed;
    listed.reserve(market.summary.size());
    // The map runs in order of id, so two equal sets always give equal vectors and can be compared
    // directly.
    for (const auto& entry : market.summary) listed.push_back(entry.first);
    if (market.listCategory == market.category && market.listSearch == market.fields[MarketSearch] &&
        market.listListed == listed)
        return market.list;
    market.listCategory = market.category;
    market.listSearch = market.fields[MarketSearch];
    market.listListed = std::move(listed);
    const std::string search = mmo::toLower(market.fields[MarketSearch]);
    struct Entry {
        bool listed;
        std::string name; // lower case
        u16 id;
    };
    std::vector<Entry> entries;
    for (u16 id = 1; id <= kItemCount; ++id) {
        const ItemInfo* info = itemInfo(id);
        // Corpses and coins are left out, as are ids without a record.
        if (!info || info->corpse >= 0 || isCoin(id)) continue;
        // Category 0 stands for all of them.
        if (market.category != 0 && marketCategory(id) != market.category) continue;
        if (!search.empty() && mmo::toLower(info->name).find(search) == std::string::npos) continue;
        // The lowered title is stored with the entry so that the sort need not build it for every
        // comparison. Entries are added by rising id, and the stable sort keeps that order among
        // equal titles.
        entries.push_back({market.summary.contains(id), mmo::toLower(itemTitle(id)), id});
    }
    // The order of marketItemOrder, with each name lowered once.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.listed != b.listed) return a.listed;
        return a.name < b.name;
    });
    market.list.clear();
    for (const Entry& e : entries) market.list.push_back(e.id);
    return market.list;
}

// The mouse has to be in the row and in the box around it, so the part of a scrolled row that lies
// outside the box does not react.
bool Client::marketHover(const SDL_FRect& row, const SDL_FRect& box) const {
    return !topClicksBlocked && mmo::pointInRect(row, mouseX, mouseY) && mmo::pointInRect(box, mouseX, mouseY);
}
