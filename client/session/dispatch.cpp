// Client::dispatch: one table entry per server kind. A kind without an entry
// is ignored and its bytes are not read.
#include <array>

#include "client/session/server_messages.hpp"

namespace {

using namespace messages;

using mmo::ServerKind;

constexpr std::size_t kLastKind = mmo::kindByte(ServerKind::SpellNotes);

// Kinds whose readers belong to the world state, the in-client update and the windows.
void mapArea(Client& c, u8, mmo::Reader& r, u64) { c.onMapArea(r); }
void partialMapArea(Client& c, u8, mmo::Reader& r, u64) { c.onPartialMapArea(r); }
void creatureStep(Client& c, u8, mmo::Reader& r, u64 now) { c.onCreatureStep(r, now); }
void gameClock(Client& c, u8, mmo::Reader& r, u64 now) { c.onGameClock(r, now); }
void errandList(Client& c, u8, mmo::Reader& r, u64 now) { c.onErrandList(r, now); }
void npcMarks(Client& c, u8, mmo::Reader& r, u64) { c.onNpcMarks(r); }
void bestiary(Client& c, u8, mmo::Reader& r, u64) { c.onBestiary(r); }
void spellNotes(Client& c, u8, mmo::Reader& r, u64) { c.onSpellNotes(r); }
void deathReport(Client& c, u8, mmo::Reader& r, u64 now) { c.onDeathReport(r, now); }
void inspected(Client& c, u8, mmo::Reader& r, u64) { c.onInspected(r); }
void dungeonRun(Client& c, u8, mmo::Reader& r, u64 now) { c.onDungeonRun(r, now); }
void updateList(Client& c, u8, mmo::Reader& r, u64 now) { c.readUpdateList(r, now); }
void updateSeal(Client& c, u8, mmo::Reader& r, u64) { c.readUpdateSeal(r); }
void updateChunk(Client& c, u8, mmo::Reader& r, u64) { c.readUpdateChunk(r); }

using HandlerTable = std::array<MessageHandler, kLastKind + 1>;

constexpr void on(HandlerTable& t, ServerKind kind, MessageHandler handler) { t[mmo::kindByte(kind)] = handler; }

constexpr HandlerTable makeTable() {
    HandlerTable t{};
    on(t, ServerKind::EnteredWorld, enteredWorld);
    on(t, ServerKind::ServerText, serverText);
    on(t, ServerKind::MapArea, mapArea);
    on(t, ServerKind::PartialMapArea, partialMapArea);
    on(t, ServerKind::CreatureAppears, creatureAppears);
    on(t, ServerKind::CreatureGone, creatureGone);
    on(t, ServerKind::CreatureStep, creatureStep);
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
    on(t, ServerKind::NpcShop, npcShop);
    on(t, ServerKind::VisualEffect, visualEffect);
    on(t, ServerKind::OneTile, oneTile);
    on(t, ServerKind::Missile, missile);
    on(t, ServerKind::CharacterList, characterList);
    on(t, ServerKind::DepotOpened, depotOpened);
    on(t, ServerKind::DepotClosed, depotClosed);
    on(t, ServerKind::GameClock, gameClock);
    on(t, ServerKind::UpdateList, updateList);
    on(t, ServerKind::UpdateChunk, updateChunk);
    on(t, ServerKind::ErrandList, errandList);
    on(t, ServerKind::Mounts, mounts);
    on(t, ServerKind::OwnedAddons, ownedAddons);
    on(t, ServerKind::Inspected, inspected);
    on(t, ServerKind::BackToCharacters, backToCharacters);
    on(t, ServerKind::Party, party);
    on(t, ServerKind::TileMarks, tileMarks);
    on(t, ServerKind::NpcMarks, npcMarks);
    on(t, ServerKind::AreaSpell, areaSpell);
    on(t, ServerKind::DungeonRun, dungeonRun);
    on(t, ServerKind::PremiumState, premiumState);
    on(t, ServerKind::StoreResult, storeResult);
    on(t, ServerKind::PlayerTrade, playerTrade);
    for (ServerKind k : {ServerKind::MarketSummary, ServerKind::MarketOffers, ServerKind::MarketOwnOffers,
                         ServerKind::MarketNotice})
        on(t, k, market);
    on(t, ServerKind::DeathReport, deathReport);
    on(t, ServerKind::Blessings, blessings);
    on(t, ServerKind::Protection, protection);
    on(t, ServerKind::FigureLabel, figureLabel);
    on(t, ServerKind::AttackTarget, attackTargetSet);
    for (ServerKind k : {ServerKind::GuildState, ServerKind::GuildNotice, ServerKind::FriendsList, ServerKind::IgnoreList,
                         ServerKind::PrivateMessage})
        on(t, k, social);
    on(t, ServerKind::Traits, traits);
    on(t, ServerKind::Bestiary, bestiary);
    on(t, ServerKind::UpdateSeal, updateSeal);
    on(t, ServerKind::LightTimers, lightTimers);
    on(t, ServerKind::BagContents, bagContents);
    on(t, ServerKind::ErrandOffer, errandOffer);
    on(t, ServerKind::SpellNotes, spellNotes);
    return t;
}

constexpr HandlerTable kHandlers = makeTable();

} // namespace

void Client::dispatch(std::span<const u8> body, u64 now) {
    if (body.empty()) return;
    mmo::Reader r(body.data(), body.size());
    const u8 kind = r.u8();
    if (kind > kLastKind || !kHandlers[kind]) return;
    kHandlers[kind](*this, kind, r, now);
}

// The link hands every frame over while the frame's network completions run.
void Client::dispatch(const u8* body, std::size_t n) { dispatch(std::span<const u8>(body, n), networkNow); }
