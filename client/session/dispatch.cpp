// Client::dispatch: one table entry per server kind, naming its reader: a
// topic's handler in the message files, or the window's or the world state's
// own reader on Client. A kind without an entry is ignored and its bytes are
// not read.
#include <array>
#include <type_traits>

#include "client/session/server_messages.hpp"

namespace {

using namespace messages;

using mmo::ServerKind;

// Sets the size of the table, so it must be the highest kind entered below. A kind with a higher
// byte would index past the array, and the build would stop there, as the table is a constant
// expression.
constexpr std::size_t kLastKind = mmo::kindByte(ServerKind::SpellNotes);

// A reader of the Client's own, named in the table as it stands: the adapter
// passes it what its signature asks for of the kind, the reader and the time.
template <auto reader> void member(Client& c, u8 kind, mmo::Reader& r, u64 now) {
    using R = decltype(reader);
    // The forms are tried from the most arguments to the fewest, and the branches not chosen are
    // never compiled for that reader. The kind is passed only to a reader that asks for it, which
    // lets one reader serve several kinds and tell them apart. A reader that fits none of these
    // forms fails to compile in the last branch.
    if constexpr (std::is_invocable_v<R, Client&, u8, mmo::Reader&, u64>) (c.*reader)(kind, r, now);
    else if constexpr (std::is_invocable_v<R, Client&, mmo::Reader&, u64>) (c.*reader)(r, now);
    else if constexpr (std::is_invocable_v<R, Client&, mmo::Reader&>) (c.*reader)(r);
    else (c.*reader)();
}

using HandlerTable = std::array<MessageHandler, kLastKind + 1>;

// A second entry for the same kind silently replaces the first, so each kind should be entered
// once.
constexpr void on(HandlerTable& t, ServerKind kind, MessageHandler handler) { t[mmo::kindByte(kind)] = handler; }

// The empty braces start every slot as null, and dispatch takes a null slot as a kind to ignore. A
// new server kind therefore needs its own line here before its handler is ever called.
constexpr HandlerTable makeTable() {
    HandlerTable t{};
    on(t, ServerKind::EnteredWorld, enteredWorld);
    on(t, ServerKind::ServerText, serverText);
    on(t, ServerKind::MapArea, member<&Client::onMapArea>);
    on(t, ServerKind::PartialMapArea, member<&Client::onPartialMapArea>);
    on(t, ServerKind::CreatureAppears, creatureAppears);
    on(t, ServerKind::CreatureGone, creatureGone);
    on(t, ServerKind::CreatureStep, member<&Client::onCreatureStep>);
    on(t, ServerKind::CreatureHealth, creatureHealth);
    on(t, ServerKind::HitOrHeal, hitOrHeal);
    on(t, ServerKind::MessageWithKind, messageWithKind);
    on(t, ServerKind::ThingsOnTile, thingsOnTile);
    on(t, ServerKind::EquipmentAndBackpack, equipment);
    on(t, ServerKind::Statistics, statistics);
    on(t, ServerKind::ContainerOpened, containerOpened);
    on(t, ServerKind::ContainerClosed, containerClosed);
    on(t, ServerKind::SpokenText, spokenText);
    on(t, ServerKind::CreatureTurns, creatureTurns);
    on(t, ServerKind::NpcShop, member<&Client::onShop>);
    on(t, ServerKind::VisualEffect, visualEffect);
    on(t, ServerKind::OneTile, oneTile);
    on(t, ServerKind::Missile, missile);
    on(t, ServerKind::CharacterList, characterList);
    on(t, ServerKind::DepotOpened, member<&Client::onDepotOpened>);
    on(t, ServerKind::DepotClosed, member<&Client::onDepotClosed>);
    on(t, ServerKind::GameClock, member<&Client::onGameClock>);
    on(t, ServerKind::UpdateList, member<&Client::readUpdateList>);
    on(t, ServerKind::UpdateChunk, member<&Client::readUpdateChunk>);
    on(t, ServerKind::ErrandList, member<&Client::onErrandList>);
    on(t, ServerKind::Mounts, mounts);
    on(t, ServerKind::OwnedAddons, ownedAddons);
    on(t, ServerKind::Inspected, member<&Client::onInspected>);
    on(t, ServerKind::BackToCharacters, member<&Client::leaveWorldToCharacters>);
    on(t, ServerKind::Party, party);
    on(t, ServerKind::TileMarks, tileMarks);
    on(t, ServerKind::NpcMarks, member<&Client::onNpcMarks>);
    on(t, ServerKind::AreaSpell, areaSpell);
    on(t, ServerKind::DungeonRun, member<&Client::onDungeonRun>);
    on(t, ServerKind::PremiumState, premiumState);
    on(t, ServerKind::StoreResult, storeResult);
    on(t, ServerKind::PlayerTrade, member<&Client::onTradeMessage>);
    for (ServerKind k : {ServerKind::MarketSummary, ServerKind::MarketOffers, ServerKind::MarketOwnOffers,
                         ServerKind::MarketNotice})
        on(t, k, member<&Client::onMarketMessage>);
    on(t, ServerKind::DeathReport, member<&Client::onDeathReport>);
    on(t, ServerKind::Blessings, blessings);
    on(t, ServerKind::Protection, protection);
    on(t, ServerKind::FigureLabel, figureLabel);
    on(t, ServerKind::AttackTarget, attackTargetSet);
    for (ServerKind k : {ServerKind::GuildState, ServerKind::GuildNotice, ServerKind::FriendsList, ServerKind::IgnoreList,
                         ServerKind::PrivateMessage})
        on(t, k, member<&Client::onSocialMessage>);
    on(t, ServerKind::Traits, traits);
    on(t, ServerKind::Bestiary, member<&Client::onBestiary>);
    on(t, ServerKind::UpdateSeal, member<&Client::readUpdateSeal>);
    on(t, ServerKind::LightTimers, lightTimers);
    on(t, ServerKind::BagContents, bagContents);
    on(t, ServerKind::ErrandOffer, errandOffer);
    on(t, ServerKind::SpellNotes, member<&Client::onSpellNotes>);
    return t;
}

// Built at compile time, so the table needs no setup at start and cannot change while the client
// runs.
constexpr HandlerTable kHandlers = makeTable();

} // namespace

// For frames from the link, now is the time update stored in networkNow before polling, so all
// messages of one poll share it; two hits arriving together get the same start and are set side by
// side.
void Client::dispatch(std::span<const u8> body, u64 now) {
    if (body.empty()) return;
    mmo::Reader r(body.data(), body.size());
    const u8 kind = r.u8();
    // The bound is tested first, because a kind byte can reach 255 while the table ends at
    // kLastKind.
    if (kind > kLastKind || !kHandlers[kind]) return;
    // The reader already stands past the kind byte, so a handler begins with its first field. An
    // exception thrown here ends this message only: takeReceived catches it and the next frame is
    // still handled.
    kHandlers[kind](*this, kind, r, now);
}

// The link hands every frame over while the frame's network completions run.
void Client::dispatch(const u8* body, std::size_t n) { dispatch(std::span<const u8>(body, n), networkNow); }
