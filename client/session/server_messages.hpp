#pragma once
// The handlers of the server messages, one per kind, grouped by topic in
// the message source files; Client::dispatch picks them from its table.
//
// Reading idiom: a kind applied "whole" reads every field into a local
// record first and applies it only when the reader is still ok; a kind
// applied "as read" stores each field as it reads it. An optional tail field
// is read only while a byte remains.
#include <span>

#include "client/core/client.hpp"

using MessageHandler = void (*)(Client& client, u8 kind, mmo::Reader& r, u64 now);

inline constexpr std::size_t kMaxStr = 65535;

inline TilePos readPos(mmo::Reader& r) {
    TilePos p;
    p.x = r.i32();
    p.y = r.i32();
    p.z = r.u8();
    return p;
}

inline ItemSlot readSlot(mmo::Reader& r) {
    ItemSlot s;
    s.item = r.u16();
    s.count = r.u16();
    return s;
}

// Reads out.size() slots in place, as read.
inline void readSlots(mmo::Reader& r, std::span<ItemSlot> out) {
    for (ItemSlot& s : out) s = readSlot(r);
}

// An optional tail: read only when a byte remains, else the default.
inline u8 optionalU8(mmo::Reader& r, u8 fallback = 0) { return r.remaining() ? r.u8() : fallback; }

namespace messages {

// entering the world, server texts, tiles: world_messages.cpp
void enteredWorld(Client&, u8, mmo::Reader&, u64);
void serverText(Client&, u8, mmo::Reader&, u64);
void thingsOnTile(Client&, u8, mmo::Reader&, u64);
void oneTile(Client&, u8, mmo::Reader&, u64);
void figureLabel(Client&, u8, mmo::Reader&, u64);

// creatures: creature_messages.cpp
void creatureAppears(Client&, u8, mmo::Reader&, u64);
void creatureGone(Client&, u8, mmo::Reader&, u64);
void creatureHealth(Client&, u8, mmo::Reader&, u64);
void hitOrHeal(Client&, u8, mmo::Reader&, u64);
void creatureTurns(Client&, u8, mmo::Reader&, u64);
void attackTargetSet(Client&, u8, mmo::Reader&, u64);

// effects, missiles, marks: effect_messages.cpp
void visualEffect(Client&, u8, mmo::Reader&, u64);
void missile(Client&, u8, mmo::Reader&, u64);
void tileMarks(Client&, u8, mmo::Reader&, u64);
void areaSpell(Client&, u8, mmo::Reader&, u64);

// the player and the inventory: player_messages.cpp
void messageWithKind(Client&, u8, mmo::Reader&, u64);
void equipment(Client&, u8, mmo::Reader&, u64);
void statistics(Client&, u8, mmo::Reader&, u64);
void containerOpened(Client&, u8, mmo::Reader&, u64);
void containerClosed(Client&, u8, mmo::Reader&, u64);
void mounts(Client&, u8, mmo::Reader&, u64);
void ownedAddons(Client&, u8, mmo::Reader&, u64);
void blessings(Client&, u8, mmo::Reader&, u64);
void protection(Client&, u8, mmo::Reader&, u64);
void traits(Client&, u8, mmo::Reader&, u64);
void lightTimers(Client&, u8, mmo::Reader&, u64);
void bagContents(Client&, u8, mmo::Reader&, u64);

// speech: talk_messages.cpp
void spokenText(Client&, u8, mmo::Reader&, u64);

// account and windows: account_messages.cpp
void characterList(Client&, u8, mmo::Reader&, u64);
void party(Client&, u8, mmo::Reader&, u64);
void premiumState(Client&, u8, mmo::Reader&, u64);
void storeResult(Client&, u8, mmo::Reader&, u64);
void errandOffer(Client&, u8, mmo::Reader&, u64);

} // namespace messages

// 170 ms for a plain projectile; else by the distance, 110 to 440 ms.
u32 missileDuration(const Missile& m);
