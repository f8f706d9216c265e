/*
 * Builds the messages of play: creatures and effects, inventory and talk, then the account, errand
 * and bestiary windows. Lists of varying length go through writeCount8, which writes a capped
 * count and returns it for the loop that follows; arrays of fixed size are written without a
 * count. Optional trailing fields are given as std::optional, and a builder returns at the first
 * one that is absent. As in the simpler builders, the order of the writes is the format.
 */
#include "tools/standin_server/messages_play.hpp"

#include <algorithm>

namespace standin {

namespace {

// Each offset is two bytes, dx then dy, with negatives in two's complement: -1 is sent as 255.
// Offsets past the 255th are dropped.
void writeOffsets(mmo::Writer& w, const std::vector<Offset>& at) {
    const std::size_t n = writeCount8(w, at.size());
    for (std::size_t i = 0; i < n; ++i) w.u8(static_cast<u8>(at[i].dx)).u8(static_cast<u8>(at[i].dy));
}

// No count is written, because the array type fixes it. Changing N therefore shifts every field
// that follows in the message.
template <std::size_t N>
void writeSlots(mmo::Writer& w, const std::array<Slot, N>& slots) {
    for (const Slot& s : slots) writeSlot(w, s);
}

} // namespace

// Callers must loop to the returned value and not to the size of their list. For 300 entries the
// byte says 255; writing all 300 would make the receiver take the last 45 for the fields that
// follow.
std::size_t writeCount8(mmo::Writer& w, std::size_t n) {
    n = std::min<std::size_t>(n, 255);
    w.u8(static_cast<u8>(n));
    return n;
}

// Low half first: 0x100000002 goes out as 2, then 1.
void writeU64(mmo::Writer& w, u64 v) { w.u32(static_cast<u32>(v)).u32(static_cast<u32>(v >> 32)); }

// Two u16 values, written in full even when both are zero, so a slot in a fixed array keeps its
// place.
void writeSlot(mmo::Writer& w, const Slot& s) { w.u16(s.item).u16(s.count); }

// ---------------------------------------------------------------- world and creatures

mmo::Writer creatureShown(const Creature& c, const CreatureTail& t) {
    // The shorter overload writes the common part, and adds mount and title itself when c has
    // them. The tail below lines up only when c.mount and c.title are both 0, so these belong in
    // t.
    mmo::Writer w = creatureShown(c);
    if (!t.weapon) return w;
    w.u8(*t.weapon);
    // A gap ends the message: with weapon and flags set but no mount, only the weapon is written.
    // To send a later field, set all those before it.
    if (!t.mount) return w;
    w.u8(*t.mount);
    if (!t.flags) return w;
    w.u8(*t.flags);
    if (!t.held) return w;
    w.u16(*t.held);
    if (!t.title) return w;
    w.u8(*t.title);
    // The last field of the tail, so nothing depends on its presence and no early return is
    // needed.
    if (t.guild) w.str(*t.guild);
    return w;
}

mmo::Writer creatureHealth(u32 id, i32 health, i32 maxHealth) {
    mmo::Writer w(ServerKind::CreatureHealth);
    w.u32(id).i32(health).i32(maxHealth);
    return w;
}

mmo::Writer hitOrHeal(u32 attacker, u32 target, i32 amount) {
    mmo::Writer w(ServerKind::HitOrHeal);
    w.u32(attacker).u32(target).i32(amount);
    return w;
}

mmo::Writer thingsOnTile(const Pos& p, const std::vector<Slot>& things) {
    mmo::Writer w(ServerKind::ThingsOnTile);
    writePos(w, p);
    // A tile with more than 255 things shows the first 255 of the vector.
    const std::size_t n = writeCount8(w, things.size());
    for (std::size_t i = 0; i < n; ++i) writeSlot(w, things[i]);
    return w;
}

mmo::Writer creatureTurns(u32 id, u8 facing) {
    mmo::Writer w(ServerKind::CreatureTurns);
    w.u32(id).u8(facing);
    return w;
}

mmo::Writer visualEffect(u8 kind, const Pos& p) {
    mmo::Writer w(ServerKind::VisualEffect);
    w.u8(kind);
    writePos(w, p);
    return w;
}

mmo::Writer oneTile(const Pos& p, const Tile& t) {
    mmo::Writer w(ServerKind::OneTile);
    writePos(w, p);
    w.u16(t.ground).u16(t.object);
    return w;
}

mmo::Writer missile(const Pos& from, const Pos& to, u8 kind) {
    mmo::Writer w(ServerKind::Missile);
    writePos(w, from);
    writePos(w, to);
    w.u8(kind);
    return w;
}

mmo::Writer tileMarks(u16 durationMs, u8 markKind, const Pos& centre, const std::vector<Offset>& at) {
    mmo::Writer w(ServerKind::TileMarks);
    // The duration comes before the position here, while areaSpell puts its delay after the
    // position; the two layouts are not interchangeable.
    w.u16(durationMs).u8(markKind);
    writePos(w, centre);
    writeOffsets(w, at);
    return w;
}

mmo::Writer areaSpell(u8 effectKind, const Pos& origin, u16 delayMs, const std::vector<Offset>& at) {
    mmo::Writer w(ServerKind::AreaSpell);
    w.u8(effectKind);
    writePos(w, origin);
    w.u16(delayMs);
    // The offsets come last and bring their own count. An empty list still writes a 0.
    writeOffsets(w, at);
    return w;
}

mmo::Writer figureLabel(const Pos& p, const std::string& name, const std::string& second, u16 outfit,
                        const std::array<u8, 4>& colours) {
    mmo::Writer w(ServerKind::FigureLabel);
    writePos(w, p);
    // The colours are copied as four raw bytes with no length in front, unlike the two strings.
    w.str(name).str(second).u16(outfit).bytes(colours.data(), colours.size());
    return w;
}

mmo::Writer attackTarget(u32 id) {
    mmo::Writer w(ServerKind::AttackTarget);
    w.u32(id);
    return w;
}

// ---------------------------------------------------------------- the player, inventory and talk

mmo::Writer messageWithKind(u8 subKind, const std::string& text) {
    mmo::Writer w(ServerKind::MessageWithKind);
    w.u8(subKind).str(text);
    return w;
}

mmo::Writer equipmentAndBackpack(const std::array<Slot, 10>& equipment, const std::array<Slot, 20>& backpack,
                                 i32 carried, i32 capacity) {
    mmo::Writer w(ServerKind::EquipmentAndBackpack);
    // Ten equipment slots and twenty backpack slots follow each other with no marker between them,
    // so the order of these calls alone tells them apart. At four bytes a slot that is 120 bytes
    // before the two weights.
    writeSlots(w, equipment);
    writeSlots(w, backpack);
    w.i32(carried).i32(capacity);
    return w;
}

mmo::Writer statistics(const Statistics& s) {
    mmo::Writer w(ServerKind::Statistics);
    w.u32(s.level);
    // 64-bit values go through writeU64, which is why the chain of writes is broken up here and
    // further down.
    writeU64(w, s.experience);
    writeU64(w, s.levelStart);
    writeU64(w, s.nextLevel);
    w.i32(s.mana).i32(s.maxMana);
    // Three bytes for each skill and no count: the number of skills in the structure is part of
    // the format.
    for (const Skill& k : s.skills) w.u16(k.level).u8(k.percent);
    writeU64(w, s.spellsLow);
    writeU64(w, s.spellsHigh);
    w.u16(s.foodSeconds).u8(s.order).u8(s.conditions);
    return w;
}

mmo::Writer containerOpened(u16 item, const std::vector<Slot>& slots, std::optional<std::string> title,
                            std::optional<u8> slotsShown) {
    mmo::Writer w(ServerKind::ContainerOpened);
    w.u16(item);
    const std::size_t n = writeCount8(w, slots.size());
    for (std::size_t i = 0; i < n; ++i) writeSlot(w, slots[i]);
    // Without a title slotsShown is dropped as well, since its byte would be taken for the start
    // of the title. To send it alone, pass an empty title.
    if (!title) return w;
    w.str(*title);
    if (slotsShown) w.u8(*slotsShown);
    return w;
}

mmo::Writer containerClosed() { return mmo::Writer(ServerKind::ContainerClosed); }

mmo::Writer spokenText(u32 speaker, u8 channel, const std::string& name, const std::string& text) {
    mmo::Writer w(ServerKind::SpokenText);
    w.u32(speaker).u8(channel).str(name).str(text);
    return w;
}

mmo::Writer npcShop(u32 keeper, const std::string& text, const std::vector<ShopItem>& items) {
    mmo::Writer w(ServerKind::NpcShop);
    w.u32(keeper).str(text);
    const std::size_t n = writeCount8(w, items.size());
    // Ten bytes for each item: its kind, the buying price, then the selling price. Items past the
    // 255th are left out.
    for (std::size_t i = 0; i < n; ++i) w.u16(items[i].item).u32(items[i].buyPrice).u32(items[i].sellPrice);
    return w;
}

mmo::Writer depotOpened(const std::array<Slot, 40>& slots) {
    mmo::Writer w(ServerKind::DepotOpened);
    writeSlots(w, slots);
    return w;
}

mmo::Writer depotClosed() { return mmo::Writer(ServerKind::DepotClosed); }

mmo::Writer mounts(u32 ownedMask, u8 mount, bool riding) {
    mmo::Writer w(ServerKind::Mounts);
    w.u32(ownedMask).u8(mount).u8(riding ? 1 : 0);
    return w;
}

mmo::Writer ownedAddons(const std::vector<u8>& masks) {
    mmo::Writer w(ServerKind::OwnedAddons);
    const std::size_t n = writeCount8(w, masks.size());
    // Uses the capped n and not masks.size(), so that the bytes match the count before them.
    w.bytes(masks.data(), n);
    return w;
}

mmo::Writer deathReport(const DeathReport& d) {
    mmo::Writer w(ServerKind::DeathReport);
    w.u32(d.levelBefore).u32(d.levelAfter);
    writeU64(w, d.experienceLost);
    w.u8(d.kept).u8(d.flags).u8(d.blessingsSpent).str(d.slayer);
    // Two counted lists end the report. The second count is found only by reading past the first
    // list, so each loop must write exactly as many entries as its count says.
    const std::size_t n = writeCount8(w, d.skillLosses.size());
    for (std::size_t i = 0; i < n; ++i) {
        const SkillLoss& l = d.skillLosses[i];
        w.u8(l.skill).u16(l.before).u16(l.after);
    }
    const std::size_t m = writeCount8(w, d.dropped.size());
    for (std::size_t i = 0; i < m; ++i) writeSlot(w, d.dropped[i]);
    return w;
}

mmo::Writer blessings(u8 mask, u32 kept) {
    mmo::Writer w(ServerKind::Blessings);
    w.u8(mask).u32(kept);
    return w;
}

mmo::Writer protection(u8 protectedFlag, bool secureMode, u16 lockSeconds, const std::array<u32, 4>& kept) {
    mmo::Writer w(ServerKind::Protection);
    w.u8(protectedFlag).u8(secureMode ? 1 : 0).u16(lockSeconds);
    // Four values without a count, in array order.
    for (u32 v : kept) w.u32(v);
    return w;
}

mmo::Writer traits(const Traits& t) {
    mmo::Writer w(ServerKind::Traits);
    // The points are raw bytes with no length in front; unspent is found by the size of the array.
    w.u8(t.path).bytes(t.points.data(), t.points.size()).u8(t.unspent).u32(t.leaveCost).u8(t.capstone);
    return w;
}

mmo::Writer lightTimers(const std::array<LightTimer, 10>& timers) {
    mmo::Writer w(ServerKind::LightTimers);
    for (const LightTimer& t : timers) w.u16(t.item).u32(t.seconds);
    return w;
}

mmo::Writer bagContents(u8 bag, u16 bagItem, const std::vector<Slot>& slots) {
    mmo::Writer w(ServerKind::BagContents);
    w.u8(bag);
    // The count goes out before the bag's own item, so it is written here, away from the loop that
    // uses it.
    const std::size_t n = writeCount8(w, slots.size());
    w.u16(bagItem);
    // At most 20 slots follow, while the count byte keeps the larger number: 25 slots give a count
    // of 25 and 20 entries.
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 20); ++i) writeSlot(w, slots[i]);
    return w;
}

// ---------------------------------------------------------------- the account and the windows

mmo::Writer inspected(const InspectInfo& i) {
    mmo::Writer w(ServerKind::Inspected);
    w.u32(i.id).str(i.name).u32(i.level).u8(i.order).str(i.detail).u16(i.outfit).u8(i.premium).u8(i.gm);
    writeSlots(w, i.worn);
    for (u16 s : i.skills) w.u16(s);
    // The tail is nested: blessings need a title before them, and the texts need both. The two
    // texts form one pair, so they are sent together or not at all.
    if (!i.title) return w;
    w.u8(*i.title);
    if (!i.blessings) return w;
    w.u8(*i.blessings);
    if (i.texts) w.str(i.texts->first).str(i.texts->second);
    return w;
}

mmo::Writer party(u32 leader, const std::vector<PartyMember>& members, u32 inviter, const std::string& text) {
    mmo::Writer w(ServerKind::Party);
    w.u32(leader);
    // The member list sits in the middle, so a wrong count would also spoil the inviter and the
    // text behind it. With no members the count is 0 and those two still follow.
    const std::size_t n = writeCount8(w, members.size());
    for (std::size_t i = 0; i < n; ++i) w.u32(members[i].id).str(members[i].name).u8(members[i].byte).u32(members[i].word);
    w.u32(inviter).str(text);
    return w;
}

mmo::Writer dungeonRun(u8 state, const std::string& name, u32 secondsLeft, u8 hallsCleared, u8 hallsTotal,
                       const std::vector<DungeonMember>& members) {
    mmo::Writer w(ServerKind::DungeonRun);
    w.u8(state).str(name).u32(secondsLeft).u8(hallsCleared).u8(hallsTotal);
    const std::size_t n = writeCount8(w, members.size());
    // Every entry begins with a string and so has no fixed size; entries can only be read one
    // after another.
    for (std::size_t i = 0; i < n; ++i) w.str(members[i].name).u8(members[i].status).u8(members[i].health);
    return w;
}

mmo::Writer premiumState(const PremiumState& p) {
    mmo::Writer w(ServerKind::PremiumState);
    w.u32(p.balance).u32(p.premiumDays).u8(p.founding).str(p.foundingEnd).u32(p.titles);
    w.u8(p.wornTitle).u8(p.cut).u8(p.slotsUsed).u8(p.slotsTotal);
    // The listings have their own count, separate from slotsUsed and slotsTotal, which are sent
    // just as the caller set them.
    const std::size_t n = writeCount8(w, p.listings.size());
    for (std::size_t i = 0; i < n; ++i) w.u8(p.listings[i].id).u32(p.listings[i].price).u8(p.listings[i].state);
    return w;
}

mmo::Writer storeResult(bool success, const std::string& title, const std::string& text, u32 balance) {
    mmo::Writer w(ServerKind::StoreResult);
    w.u8(success ? 1 : 0).str(title).str(text).u32(balance);
    return w;
}

mmo::Writer errandOffer(const ErrandOffer& o) {
    mmo::Writer w(ServerKind::ErrandOffer);
    // The strings and numbers are split over two chains only for length; together they form one
    // run of fields, all of them always written.
    w.u32(o.giverId).u8(o.context).str(o.title).str(o.story).str(o.asked).str(o.where);
    w.u32(o.experience).u32(o.copper).u16(o.rewardItem).u16(o.rewardCount).str(o.extraReward).u8(o.level).u8(o.handIn);
    return w;
}

// ---------------------------------------------------------------- errands, marks, bestiary, notes

mmo::Writer errandList(const std::vector<ErrandEntry>& errands, bool lastReward) {
    mmo::Writer w(ServerKind::ErrandList);
    const std::size_t n = writeCount8(w, errands.size());
    for (std::size_t i = 0; i < n; ++i) {
        const ErrandEntry& e = errands[i];
        w.str(e.giver).str(e.foundAt).str(e.words).u16(e.needed).u16(e.done).u8(e.state).str(e.target).u8(e.id);
        // With lastReward false the final entry stops after its id: of three errands, the first
        // two carry a reward text and the third does not. The test uses the capped n, so for 300
        // errands the one at index 254 counts as the last.
        if (lastReward || i + 1 < n) w.str(e.rewardText);
    }
    return w;
}

mmo::Writer npcMarks(const std::vector<u8>& marks, const std::optional<std::vector<WorkOnOffer>>& work) {
    mmo::Writer w(ServerKind::NpcMarks);
    const std::size_t n = writeCount8(w, marks.size());
    w.bytes(marks.data(), n);
    // Absent and empty differ: without a value the message ends after the marks, while an empty
    // vector still writes a count of 0.
    if (!work) return w;
    const std::size_t m = writeCount8(w, work->size());
    for (std::size_t i = 0; i < m; ++i) w.u8((*work)[i].npc).str((*work)[i].foundAt).str((*work)[i].wants);
    return w;
}

mmo::Writer bestiary(u16 totalKinds, const std::vector<BestiaryEntry>& entries) {
    mmo::Writer w(ServerKind::Bestiary);
    // The number of entries is a u16 here, so writeCount8 would cut the list too early. The limit
    // of 65535 keeps the cast below from wrapping.
    const std::size_t n = std::min<std::size_t>(entries.size(), 65535);
    w.u16(static_cast<u16>(n)).u16(totalKinds);
    for (std::size_t i = 0; i < n; ++i) {
        const BestiaryEntry& e = entries[i];
        w.str(e.name).u16(e.kind).u32(e.killed).u8(e.knowledge).u32(e.nextBounty).u32(e.health).u32(e.experience);
        w.bytes(e.elements.data(), e.elements.size());
        // Each entry has its own one-byte loot count. A 0 must still be written for an entry
        // without loot, or the next name would be read as loot.
        const std::size_t m = writeCount8(w, e.loot.size());
        for (std::size_t j = 0; j < m; ++j) w.str(e.loot[j].item).u16(e.loot[j].chance);
    }
    return w;
}

mmo::Writer spellNotes(const std::vector<std::pair<u16, std::string>>& notes) {
    mmo::Writer w(ServerKind::SpellNotes);
    const std::size_t n = writeCount8(w, notes.size());
    // Each note is a number and its text, in the order given. Duplicate numbers are not merged,
    // and notes past the 255th are dropped.
    for (std::size_t i = 0; i < n; ++i) w.u16(notes[i].first).str(notes[i].second);
    return w;
}

} // namespace standin
