// The stand-in's Dazi Ziza store: its listings, and per account for the
// server's run the balance, premium days, titles and what was bought.
// Request 42 asks for the premium record (sub-kind 0), buys (1), sends marks
// to the account of a named character (2) or wears a title (3); purchases and
// transfers are answered with kind 50 and then a fresh kind 49.
#include <algorithm>

#include "shared/files.hpp"
#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/script_words.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

namespace {

constexpr u32 kLeastSent = 25;
// Added to the extra slots bought, so an account with 2 of those shows 7 in all.
constexpr u8 kBaseSlots = 5;

// The accepted words must stay in step with the branches in buy, whose last else treats whatever
// remains as an outfit or mount. A new word without its own branch there would be recorded as
// owned for good.
bool knownWhat(const std::string& what) {
    for (const char* w : {"premium", "title", "rename", "cut", "slot", "outfit", "mount"})
        if (what == w) return true;
    return false;
}

// Owned for good: listed as owned and not sold again.
bool ownedOffer(const Account& a, const StoreOffer& o) {
    // Title v sits in bit v-1, so title 3 is tested with mask 4. The range test keeps the shift
    // from going negative.
    if (o.what == "title") return o.value >= 1 && o.value <= 4 && (a.titles >> (o.value - 1) & 1);
    // Outfits and mounts are remembered by offer id, so changing an id in the script changes what
    // counts as owned. Premium time, renames, cuts and slots fall through as not owned and can be
    // bought again.
    return (o.what == "outfit" || o.what == "mount") && a.owned.count(o.id);
}

std::string marks(u32 n) { return std::to_string(n) + (n == 1 ? " Dazi Ziza" : " Dazi Zizas"); }

} // namespace

// For a record that isn't its own it returns true with handled false, so the caller has to look at
// handled before it trusts the result.
bool parseStoreRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                      bool& handled) {
    handled = true;
    if (record == "store-offer") {
        StoreOffer o;
        if (!readInt(in, o.id, 0, 255) || !readInt(in, o.price, 0, 0xFFFFFFFFll) || !(in >> o.what)) return false;
        if (!knownWhat(o.what)) {
            why = "unknown store offer \"" + o.what + "\"";
            return false;
        }
        // Just two offers carry a further number: the days for premium and the title from 1 to 4.
        // The other kinds leave the value at its default.
        if (o.what == "premium" && !readInt(in, o.value, 1, 100000)) return false;
        if (o.what == "title" && !readInt(in, o.value, 1, 4)) return false;
        w.storeOffers.push_back(o);
        return true;
    }
    if (record == "founding-days") {
        w.foundingDays = true;
        // A missing word is no error: the end stays empty and the record is still accepted.
        std::string end;
        in >> end; // optional
        w.foundingEnd = nameWord(end);
        return true;
    }
    handled = false;
    return true;
}

void World::sendPremium(const Online& o) {
    mmo::Writer w = premiumOf(o);
    o.peer->send(w);
}

// Builds the record without sending it, so that storeAnswer can also queue it. Account fields are
// shared by the characters on it, while the worn title and the cut belong to the one character.
mmo::Writer World::premiumOf(const Online& o) {
    const Account& a = script_.accounts[o.account];
    const Character& ch = characterOf(o);
    PremiumState p;
    p.balance = a.balance;
    p.premiumDays = a.premiumDays;
    p.founding = script_.foundingDays ? 1 : 0;
    p.foundingEnd = script_.foundingEnd;
    p.titles = a.titles;
    p.wornTitle = ch.title;
    p.cut = ch.cut;
    // Capped before narrowing, since 256 characters would otherwise show as 0.
    p.slotsUsed = static_cast<u8>(std::min<std::size_t>(a.characters.size(), 255));
    p.slotsTotal = static_cast<u8>(std::min(255, kBaseSlots + a.extraSlots));
    for (const StoreOffer& offer : script_.storeOffers)
        p.listings.push_back({offer.id, offer.price, static_cast<u8>(ownedOffer(a, offer) ? 1 : 0)});
    return premiumState(p);
}

// Ends each store action: the result goes first and, on success, the fresh premium record after
// it. The balance is read here, so callers have to finish changing it before they call.
void World::storeAnswer(Online& me, bool ok, const std::string& title, const std::string& text) {
    const u32 balance = script_.accounts[me.account].balance;
    me.peer->note(std::string("store ") + (ok ? "done" : "refused") + " title=" + quoted(title) +
                  " balance=" + std::to_string(balance));
    mmo::Writer w = standin::storeResult(ok, title, text, balance);
    if (script_.faults.holdStoreAnswer) {
        me.peer->note("store answer held");
        // Both messages are queued in the order they would have been sent. The premium record is
        // built now, so it shows the account at this moment and not when the queue is sent.
        me.heldStore.push_back(std::move(w));
        if (ok) me.heldStore.push_back(premiumOf(me));
        return;
    }
    me.peer->send(w);
    if (ok) sendPremium(me);
}

// Every refusal comes before the first change, so a refused purchase costs nothing. The price is
// the one the client saw, and the text is used by a rename alone.
void World::buy(Online& me, u8 id, u32 price, const std::string& text) {
    Account& a = script_.accounts[me.account];
    const auto offer = std::find_if(script_.storeOffers.begin(), script_.storeOffers.end(),
                                    [&](const StoreOffer& o) { return o.id == id; });
    if (offer == script_.storeOffers.end()) return storeAnswer(me, false, "Not for sale", "The store does not sell that now.");
    // Keeps a player from being charged a price other than the one shown to them.
    if (offer->price != price)
        return storeAnswer(me, false, "Price changed", "It costs " + marks(offer->price) + " now. Have another look.");
    if (ownedOffer(a, *offer)) return storeAnswer(me, false, "Already yours", "Your account owns that already.");
    // Also guards the subtraction further down from going below zero.
    if (a.balance < price)
        return storeAnswer(me, false, "Not enough Dazi Zizas",
                           "It costs " + marks(price) + " and your account has " + marks(a.balance) + ".");
    Character& ch = characterOf(me);
    std::string done;
    if (offer->what == "rename") {
        if (!validCharacterName(text)) return storeAnswer(me, false, "Name refused", "Names are 3 to 20 letters.");
        // Compared without regard to case across all accounts, the buyer's own characters
        // included, so changing "Anna" to "ANNA" is refused as taken.
        for (const Account& other : script_.accounts)
            for (const Character& c : other.characters)
                if (mmo::toLower(c.summary.name) == mmo::toLower(text))
                    return storeAnswer(me, false, "Name refused", "That name is taken.");
    }
    // From here on nothing can refuse, so the charge and the goods go together. A new check
    // belongs above this line.
    a.balance -= price;
    if (offer->what == "premium") {
        a.premiumDays += offer->value;
        done = std::to_string(offer->value) + " days of premium time were added to your account.";
    } else if (offer->what == "title") {
        a.titles |= 1u << (offer->value - 1);
        done = "The title is yours: wear it from the outfit window.";
    } else if (offer->what == "rename") {
        // The name is held twice: characterNamed searches the script's copy and onlineNamed the
        // live creature, so both must change or the character would be found under different
        // names.
        ch.summary.name = text;
        me.creature.name = text;
        showAt(me.creature.pos, creatureShown(me.creature));
        done = "This character is called " + text + " from now on.";
    } else if (offer->what == "cut") {
        // A switch and not a one-way change: buying it again brings back the first cut.
        ch.cut = ch.cut ? 0 : 1;
        done = "Every outfit is worn in the other cut from now on.";
    } else if (offer->what == "slot") {
        ++a.extraSlots;
        done = "Your account has room for one more character.";
    } else {
        a.owned.insert(offer->id);
        done = "It is yours, for every character on the account.";
    }
    // Given with whatever offer was bought, as title 1 in bit 0. It has to be set before
    // storeAnswer so that the premium record sent there already shows it.
    if (script_.foundingDays) a.titles |= 1; // the Founder title
    me.peer->note("store bought id=" + std::to_string(id) + " price=" + std::to_string(price));
    storeAnswer(me, true, "Thank you", done);
}

void World::sendMarks(Online& me, u32 amount, const std::string& name) {
    Account& a = script_.accounts[me.account];
    // One past the last index stands for "not found" until a character matches.
    std::size_t to = script_.accounts.size();
    std::string shownName = name;
    for (std::size_t i = 0; i < script_.accounts.size(); ++i)
        for (const Character& c : script_.accounts[i].characters)
            if (mmo::toLower(c.summary.name) == mmo::toLower(name)) {
                to = i;
                // Replies use the stored spelling, so a sender who typed "anna" reads "Anna".
                shownName = c.summary.name;
            }
    if (to == script_.accounts.size()) return storeAnswer(me, false, "Not sent", "No Warden is called " + name + ".");
    if (to == me.account) return storeAnswer(me, false, "Not sent", shownName + " is on your own account.");
    if (amount < kLeastSent) return storeAnswer(me, false, "Not sent", "Send at least " + marks(kLeastSent) + ".");
    // Checked before the subtraction so that the balance cannot wrap below zero.
    if (amount > a.balance) return storeAnswer(me, false, "Not sent", "Your account has " + marks(a.balance) + ".");
    a.balance -= amount;
    script_.accounts[to].balance += amount;
    me.peer->note("store sent amount=" + std::to_string(amount) + " to=" + quoted(script_.accounts[to].name));
    storeAnswer(me, true, "Sent", marks(amount) + " went to " + shownName + "'s account.");
    // The receiving account's characters in the world get the new balance at once. The sender's
    // own record is already dealt with by storeAnswer.
    for (const auto& [id, o] : online_)
        if (o.account == to) sendPremium(o);
}

// The first byte picks the action and with it the layout of the rest. Each branch reads all its
// fields before testing body.ok, so a short request is dropped without changing anything.
void World::storeRequest(Online& me, mmo::Reader& body) {
    const u8 sub = body.u8();
    if (!body.ok) return;
    switch (sub) {
    case 0: sendPremium(me); break;
    case 1: {
        const u8 id = body.u8();
        const u32 price = body.u32();
        const std::string text = body.str(65535);
        if (body.ok) buy(me, id, price, text);
        break;
    }
    case 2: {
        const u32 amount = body.u32();
        const std::string name = body.str(65535);
        if (body.ok) sendMarks(me, amount, name);
        break;
    }
    case 3: {
        const u8 title = body.u8();
        if (!body.ok || title > 4) break;
        // Title 0 takes the title off and needs no ownership; it also has no bit, as title-1 would
        // be negative.
        if (title != 0 && (script_.accounts[me.account].titles >> (title - 1) & 1) == 0)
            return storeAnswer(me, false, "Not worn", "Your account does not own that title.");
        // premiumOf reads the character's record and creatureShown takes the live creature, so the
        // title is written to both before either is sent.
        characterOf(me).title = title;
        me.creature.title = title;
        me.peer->note("store wears title=" + std::to_string(title));
        sendPremium(me);
        showAt(me.creature.pos, creatureShown(me.creature)); // on the same tile: only the title changes
        break;
    }
    default: break;
    }
}

} // namespace standin
