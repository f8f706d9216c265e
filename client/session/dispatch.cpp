// Client::dispatch: one table entry per server kind. A kind without an entry
// is ignored and its bytes are not read.
#include <array>

#include "client/session/server_messages.hpp"

namespace {

using namespace messages;

constexpr std::size_t kLastKind = 91;

// Kinds whose readers belong to the world state and the in-client update.
void mapArea(Client& c, u8, mmo::Reader& r, u64) { c.onMapArea(r); }
void partialMapArea(Client& c, u8, mmo::Reader& r, u64) { c.onPartialMapArea(r); }
void creatureStep(Client& c, u8, mmo::Reader& r, u64 now) { c.onCreatureStep(r, now); }
void gameClock(Client& c, u8, mmo::Reader& r, u64 now) { c.onGameClock(r, now); }
void errandList(Client& c, u8, mmo::Reader& r, u64 now) { c.onErrandList(r, now); }
void npcMarks(Client& c, u8, mmo::Reader& r, u64) { c.onNpcMarks(r); }
void bestiary(Client& c, u8, mmo::Reader& r, u64) { c.onBestiary(r); }
void spellNotes(Client& c, u8, mmo::Reader& r, u64) { c.onSpellNotes(r); }
void updateList(Client& c, u8, mmo::Reader& r, u64 now) { c.readUpdateList(r, now); }
void updateSeal(Client& c, u8, mmo::Reader& r, u64) { c.readUpdateSeal(r); }
void updateChunk(Client& c, u8, mmo::Reader& r, u64) { c.readUpdateChunk(r); }

constexpr std::array<MessageHandler, kLastKind + 1> makeTable() {
    std::array<MessageHandler, kLastKind + 1> t{};
    t[1] = enteredWorld;
    t[2] = serverText;
    t[3] = mapArea;
    t[4] = partialMapArea;
    t[5] = creatureAppears;
    t[6] = creatureGone;
    t[7] = creatureStep;
    t[8] = creatureHealth;
    t[9] = hitOrHeal;
    t[10] = messageWithKind;
    t[12] = thingsOnTile;
    t[13] = equipment;
    t[14] = statistics;
    t[15] = containerOpened;
    t[16] = containerClosed;
    t[17] = spokenText;
    t[18] = creatureTurns;
    t[19] = npcShop;
    t[20] = visualEffect;
    t[21] = oneTile;
    t[22] = missile;
    t[23] = characterList;
    t[24] = depotOpened;
    t[25] = depotClosed;
    t[26] = gameClock;
    t[27] = updateList;
    t[28] = updateChunk;
    t[29] = errandList;
    t[30] = mounts;
    t[31] = ownedAddons;
    t[40] = inspected;
    t[41] = backToCharacters;
    t[42] = party;
    t[43] = tileMarks;
    t[44] = npcMarks;
    t[46] = areaSpell;
    t[47] = dungeonRun;
    t[49] = premiumState;
    t[50] = storeResult;
    t[55] = playerTrade;
    for (std::size_t k = 56; k <= 59; ++k) t[k] = market;
    t[62] = deathReport;
    t[63] = blessings;
    t[64] = protection;
    t[65] = figureLabel;
    t[66] = attackTargetSet;
    for (std::size_t k = 70; k <= 74; ++k) t[k] = social;
    t[75] = traits;
    t[76] = bestiary;
    t[77] = updateSeal;
    t[78] = lightTimers;
    t[79] = bagContents;
    t[90] = errandOffer;
    t[91] = spellNotes;
    return t;
}

constexpr std::array<MessageHandler, kLastKind + 1> kHandlers = makeTable();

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
