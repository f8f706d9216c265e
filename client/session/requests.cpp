/*
 * Builds the client's outgoing requests, each as a writer opened with its kind and then given its
 * fields in wire order. Every builder gets its writer from requestOf, directly or through a small
 * helper for a layout that several kinds share. The order and width of the write calls are the
 * message layout, so swapping two calls or changing a field's type changes what the server reads.
 * No state is kept between calls, and nothing is sent here: a caller such as Client::sendUse
 * passes the result to send.
 */
#include "client/session/requests.hpp"

// Nine bytes: 4 for x, 4 for y and 1 for z. readPos takes the same fields in the same order from
// server messages.
void writePosition(mmo::Writer& w, const TilePos& p) { w.i32(p.x).i32(p.y).u8(p.z); }

// The two forms differ in length: a map place takes 1 + 9 = 10 bytes, any other place 1 + 1 = 2.
// The slot is ignored for the map, and the position for everything else.
void writeThingPlace(mmo::Writer& w, const ThingPlace& t) {
    // The place byte goes first because it tells the reader which form follows.
    w.u8(t.place);
    if (t.place == 0)
        writePosition(w, t.pos);
    else
        w.u8(t.slot);
}

// The enumerator's value is the kind on the wire, so renumbering RequestKind changes the protocol.
mmo::Writer requestOf(RequestKind kind) { return mmo::Writer(static_cast<u8>(kind)); }

// The many requests of one field.
static mmo::Writer withU8(RequestKind kind, u8 value) {
    auto w = requestOf(kind);
    w.u8(value);
    return w;
}

static mmo::Writer withU32(RequestKind kind, u32 value) {
    auto w = requestOf(kind);
    w.u32(value);
    return w;
}

mmo::Writer stepRequest(Direction direction) { return withU8(RequestKind::Step, static_cast<u8>(direction)); }

mmo::Writer attackRequest(u32 creature) { return withU32(RequestKind::Attack, creature); }

// Source first, then destination, each in its own form: from a slot to the map the fields take 2 +
// 10 bytes, and the count 2 more.
mmo::Writer moveRequest(const ThingPlace& from, const ThingPlace& to, u16 count) {
    auto w = requestOf(RequestKind::Move);
    writeThingPlace(w, from);
    writeThingPlace(w, to);
    w.u16(count);
    return w;
}

mmo::Writer useRequest(const ThingPlace& thing) {
    auto w = requestOf(RequestKind::Use);
    writeThingPlace(w, thing);
    return w;
}

mmo::Writer closeContainerRequest() { return requestOf(RequestKind::CloseContainer); }

// Spells go out this way too: Client::castSpell says the spell's words on channel 0.
mmo::Writer sayRequest(u8 channel, const std::string& text) {
    auto w = requestOf(RequestKind::Say);
    w.u8(channel).str(text);
    return w;
}

mmo::Writer turnRequest(Direction direction) { return withU8(RequestKind::Turn, static_cast<u8>(direction)); }

mmo::Writer greetRequest(u32 npc) { return withU32(RequestKind::Greet, npc); }

// Buying and selling have the same fields, so the kind alone tells them apart.
static mmo::Writer shopRequest(RequestKind kind, u32 keeper, u16 item, u16 count) {
    auto w = requestOf(kind);
    w.u32(keeper).u16(item).u16(count);
    return w;
}

mmo::Writer buyRequest(u32 keeper, u16 item, u16 count) { return shopRequest(RequestKind::Buy, keeper, item, count); }
mmo::Writer sellRequest(u32 keeper, u16 item, u16 count) { return shopRequest(RequestKind::Sell, keeper, item, count); }

mmo::Writer useOnRequest(const ThingPlace& thing, const TilePos& target) {
    auto w = requestOf(RequestKind::UseOn);
    writeThingPlace(w, thing);
    writePosition(w, target);
    return w;
}

// All three strings are written whatever the mode, so a caller with no use for one still has to
// pass something, and the layout stays the same.
mmo::Writer accountRequest(u8 mode, const std::string& account, const std::string& password,
                           const std::string& third) {
    auto w = requestOf(RequestKind::Account);
    w.u16(kAccountConstant).u8(mode).str(account).str(password).str(third);
    return w;
}

// The byte after the kind picks the update request: 0 asks for the list, 1 for a chunk, which adds
// a file index and an offset.
mmo::Writer updateListRequest() { return withU8(RequestKind::Update, 0); }

mmo::Writer updateChunkRequest(u16 fileIndex, u32 offset) {
    auto w = requestOf(RequestKind::Update);
    w.u8(1).u16(fileIndex).u32(offset);
    return w;
}

mmo::Writer fightModeRequest(u8 mode) { return withU8(RequestKind::FightMode, mode); }

mmo::Writer lookRequest(const TilePos& p) {
    auto w = requestOf(RequestKind::Look);
    writePosition(w, p);
    return w;
}

mmo::Writer giveUpErrandRequest(u8 errand) { return withU8(RequestKind::GiveUpErrand, errand); }

mmo::Writer outfitRequest(u16 outfit, const std::array<u8, 4>& colours, u8 addons) {
    auto w = requestOf(RequestKind::Outfit);
    w.u16(outfit);
    // The four colours go out in array order with no count before them, so the addons byte sits at
    // a fixed place.
    for (u8 c : colours) w.u8(c);
    w.u8(addons);
    return w;
}

mmo::Writer mountRequest(u8 mount) { return withU8(RequestKind::Mount, mount); }

mmo::Writer inspectRequest(u32 creature) { return withU32(RequestKind::Inspect, creature); }

mmo::Writer logOutRequest() { return requestOf(RequestKind::LogOut); }

mmo::Writer partyRequest(RequestKind kind, u32 creature) {
    auto w = requestOf(kind);
    // Leaving carries no creature, so the argument is ignored for that kind and the frame ends
    // after the kind.
    if (kind != RequestKind::PartyLeave) w.u32(creature);
    return w;
}

// One byte holds the recipe number, so numbers above 255 cannot be sent.
mmo::Writer craftRequest(u8 recipe) { return withU8(RequestKind::Craft, recipe); }

// The array parameter is really a pointer, so the compiler does not check its size: the caller
// must supply 32 readable bytes.
mmo::Writer sessionRequest(const std::string& account, const u8 token[32]) {
    auto w = requestOf(RequestKind::SessionSignIn);
    w.u16(kAccountConstant).str(account).bytes(token, 32);
    return w;
}

mmo::Writer storeStateRequest() { return withU8(RequestKind::Store, 0); }

mmo::Writer storeBuyRequest(u8 storeItem, u32 price, const std::string& text) {
    auto w = requestOf(RequestKind::Store);
    // The store requests share one kind and differ by this byte: 0 state, 1 buy, 2 send, 3 title.
    w.u8(1).u8(storeItem).u32(price).str(text);
    return w;
}

mmo::Writer storeSendRequest(u32 amount, const std::string& name) {
    auto w = requestOf(RequestKind::Store);
    w.u8(2).u32(amount).str(name);
    return w;
}

mmo::Writer storeTitleRequest(u8 title) {
    auto w = requestOf(RequestKind::Store);
    w.u8(3).u8(title);
    return w;
}

mmo::Writer tradeOfferRequest(u32 warden, u8 place, u8 slot, u16 count) {
    auto w = requestOf(RequestKind::TradeOffer);
    w.u32(warden).u8(place).u8(slot).u16(count);
    return w;
}

mmo::Writer tradeAcceptRequest() { return requestOf(RequestKind::TradeAccept); }

// The same fields as an offer, without the warden.
mmo::Writer tradeChangeRequest(u8 place, u8 slot, u16 count) {
    auto w = requestOf(RequestKind::TradeChange);
    w.u8(place).u8(slot).u16(count);
    return w;
}

mmo::Writer tradeConfirmRequest(bool accept, u32 stamp) {
    auto w = requestOf(RequestKind::TradeConfirm);
    // The stamp goes out with a refusal as well as with an acceptance.
    w.u8(accept ? 1 : 0).u32(stamp);
    return w;
}

mmo::Writer tradeCancelRequest() { return requestOf(RequestKind::TradeCancel); }
mmo::Writer marketSummaryRequest() { return requestOf(RequestKind::MarketSummary); }

mmo::Writer marketItemRequest(u16 item) {
    auto w = requestOf(RequestKind::MarketItem);
    w.u16(item);
    return w;
}

mmo::Writer marketPlaceRequest(u8 side, u16 item, u32 amount, u32 price) {
    auto w = requestOf(RequestKind::MarketPlace);
    w.u8(side).u16(item).u32(amount).u32(price);
    return w;
}

mmo::Writer marketTakeRequest(u32 offer, u32 amount, u32 price) {
    auto w = requestOf(RequestKind::MarketTake);
    w.u32(offer).u32(amount).u32(price);
    return w;
}

mmo::Writer marketCancelRequest(u32 offer) { return withU32(RequestKind::MarketCancel, offer); }

mmo::Writer secureModeRequest(bool on) { return withU8(RequestKind::SecureMode, on ? 1 : 0); }

mmo::Writer pathsRequest(u8 subKind, u8 value) {
    auto w = requestOf(RequestKind::Paths);
    w.u8(subKind).u8(value);
    return w;
}

mmo::Writer bestiaryRequest() { return requestOf(RequestKind::Bestiary); }

mmo::Writer guildRequest(u8 subKind) {
    auto w = requestOf(RequestKind::Guild);
    w.u8(subKind);
    return w;
}

// The lists hold names of at most 20 bytes; a longer one goes out cut.
static mmo::Writer listRequest(RequestKind kind, bool add, const std::string& name) {
    auto w = requestOf(kind);
    // Adding is 1 and the other action 2, unlike the on/off bytes elsewhere here, which use 1 and
    // 0. A 25-byte name loses its last 5 bytes; a shorter one is sent whole.
    w.u8(add ? 1 : 2).str(name.substr(0, kListNameBytes));
    return w;
}

mmo::Writer friendsRequest(bool add, const std::string& name) { return listRequest(RequestKind::Friends, add, name); }
mmo::Writer ignoreRequest(bool add, const std::string& name) { return listRequest(RequestKind::Ignore, add, name); }

// The recipient is not cut to kListNameBytes as the list names are.
mmo::Writer privateMessageRequest(const std::string& recipient, const std::string& text) {
    auto w = requestOf(RequestKind::PrivateMessage);
    w.str(recipient).str(text);
    return w;
}

mmo::Writer errandAnswerRequest(u8 context, u8 choice) {
    auto w = requestOf(RequestKind::ErrandAnswer);
    w.u8(context).u8(choice);
    return w;
}
