#pragma once
// Builders of the server messages of play: creatures and their fights,
// effects, the player's inventory and statistics, talk, the windows' records,
// errands and the bestiary. One small function per kind, writing its fields
// in wire order. An optional tail is written field by field and stops at the
// first field left out, since a reader takes a tail field only when a byte
// remains after the fields before it.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/standin_server/messages.hpp"

namespace standin {

using mmo::i8;

struct Slot {
    u16 item = 0;
    u16 count = 0;
    bool operator==(const Slot&) const = default;
};

struct Offset {
    i8 dx = 0;
    i8 dy = 0;
};

// The optional end of kind 5, in wire order; the held item goes only after the flags.
struct CreatureTail {
    std::optional<u8> weapon;
    std::optional<u8> mount;
    std::optional<u8> flags; // bit 0 GM, bit 1 ghost
    std::optional<u16> held;
    std::optional<u8> title;
    std::optional<std::string> guild;
};

struct Skill {
    u16 level = 10;
    u8 percent = 0;
};

struct Statistics {
    u32 level = 1;
    u64 experience = 0;
    u64 levelStart = 0;
    u64 nextLevel = 100;
    i32 mana = 0;
    i32 maxMana = 0;
    std::array<Skill, 14> skills{};
    u64 spellsLow = 0;  // known spells 0..63
    u64 spellsHigh = 0; // known spells 64..127
    u16 foodSeconds = 0;
    u8 order = 0;
    u8 conditions = 0; // bit 1 in a fight, bit 2 locked in the protection zone
};

struct ShopItem {
    u16 item = 0;
    u32 buyPrice = 0;
    u32 sellPrice = 0;
};

struct SkillLoss {
    u8 skill = 0;
    u16 before = 0;
    u16 after = 0;
};

struct DeathReport {
    u32 levelBefore = 1;
    u32 levelAfter = 1;
    u64 experienceLost = 0;
    u8 kept = 100;
    u8 flags = 0; // bit 0 premium softened, bit 1 blessings kept everything, bit 2 slayer-only corpse
    u8 blessingsSpent = 0;
    std::string slayer;
    std::vector<SkillLoss> skillLosses;
    std::vector<Slot> dropped;
};

struct Traits {
    u8 path = 0;
    std::array<u8, 6> points{};
    u8 unspent = 0;
    u32 leaveCost = 0;
    u8 capstone = 0;
};

struct LightTimer {
    u16 item = 0;
    u32 seconds = 0;
};

struct InspectInfo {
    u32 id = 0;
    std::string name;
    u32 level = 1;
    u8 order = 0;
    std::string detail; // a line the window shows under the order
    u16 outfit = 0;
    u8 premium = 0;
    u8 gm = 0;
    std::array<Slot, 10> worn{};
    std::array<u16, 14> skills{};
    // The optional end: the title worn, blessings, then both texts together.
    std::optional<u8> title;
    std::optional<u8> blessings;
    std::optional<std::pair<std::string, std::string>> texts;
};

struct PartyMember {
    u32 id = 0;
    std::string name;
    u8 byte = 0;
    u32 word = 0;
};

struct DungeonMember {
    std::string name;
    u8 status = 0; // 0 inside, 1 fallen, 2 left, 3 climbed out
    u8 health = 100; // percent
};

struct StoreListing {
    u8 id = 0;
    u32 price = 0;
    u8 state = 0; // 0 can be bought, 1 owned, 2 not now
};

struct PremiumState {
    u32 balance = 0;
    u32 premiumDays = 0;
    u8 founding = 0;
    std::string foundingEnd;
    u32 titles = 0; // bit n - 1: title n owned
    u8 wornTitle = 0;
    u8 cut = 0;
    u8 slotsUsed = 0;
    u8 slotsTotal = 0;
    std::vector<StoreListing> listings;
};

// Kind 90: an errand offered, or (handIn 1) the question whether a done one is handed in.
struct ErrandOffer {
    u32 giverId = 0;
    u8 context = 0; // echoed in the answer; 0 closes the offer
    std::string title;
    std::string story;  // what the giver says
    std::string asked;  // what is asked, or what was done
    std::string where;  // empty: no "Where"
    u32 experience = 0;
    u32 copper = 0;
    u16 rewardItem = 0;
    u16 rewardCount = 0;
    std::string extraReward;
    u8 level = 0; // the Warden level it suits; 0 none
    u8 handIn = 0;
};

// One errand of kind 29, in wire order.
struct ErrandEntry {
    std::string giver;   // the NPC's name, the errand's title
    std::string foundAt; // where the giver is found
    std::string words;   // the giver's words; afterwards, for a completed errand
    u16 needed = 0;
    u16 done = 0;
    u8 state = 0; // 0 under way, 1 ready to hand in, 2 completed
    std::string target; // what is killed or brought ("sewer rats")
    u8 id = 0;
    std::string rewardText; // what it pays
};

// An NPC with work on offer, listed after the marks of kind 44.
struct WorkOnOffer {
    u8 npc = 0; // NPC table row
    std::string foundAt;
    std::string wants;
};

struct BestiaryLoot {
    std::string item;
    u16 chance = 0; // tenths of a percent
};

struct BestiaryEntry {
    std::string name;
    u16 kind = 0;
    u32 killed = 0;
    u8 knowledge = 0;
    u32 nextBounty = 0;
    u32 health = 0;
    u32 experience = 0;
    std::array<u8, 7> elements{100, 100, 100, 100, 100, 100, 100};
    std::vector<BestiaryLoot> loot;
};

void writeU64(mmo::Writer& w, u64 v);
// A u8 count on the wire: longer lists are cut at 255; returns how many to write.
std::size_t writeCount8(mmo::Writer& w, std::size_t n);
void writeSlot(mmo::Writer& w, const Slot& s);

// World and creatures.
mmo::Writer creatureShown(const Creature& c, const CreatureTail& tail);                              // 5
mmo::Writer creatureHealth(u32 id, i32 health, i32 maxHealth);                                       // 8
mmo::Writer hitOrHeal(u32 attacker, u32 target, i32 amount);                                         // 9
mmo::Writer thingsOnTile(const Pos& p, const std::vector<Slot>& things);                             // 12
mmo::Writer creatureTurns(u32 id, u8 facing);                                                        // 18
mmo::Writer visualEffect(u8 kind, const Pos& p);                                                     // 20
mmo::Writer oneTile(const Pos& p, const Tile& t);                                                    // 21
mmo::Writer missile(const Pos& from, const Pos& to, u8 kind);                                        // 22
mmo::Writer tileMarks(u16 durationMs, u8 markKind, const Pos& centre, const std::vector<Offset>& at); // 43
mmo::Writer areaSpell(u8 effectKind, const Pos& origin, u16 delayMs, const std::vector<Offset>& at); // 46
mmo::Writer figureLabel(const Pos& p, const std::string& name, const std::string& second, u16 outfit,
                        const std::array<u8, 4>& colours);                                           // 65
mmo::Writer attackTarget(u32 id);                                                                    // 66

// The player, the inventory and talk.
mmo::Writer messageWithKind(u8 subKind, const std::string& text); // 10: 0 headline, 2 loot, 3 notice, 4 look
mmo::Writer equipmentAndBackpack(const std::array<Slot, 10>& equipment, const std::array<Slot, 20>& backpack,
                                 i32 carried, i32 capacity);                                         // 13
mmo::Writer statistics(const Statistics& s);                                                         // 14
mmo::Writer containerOpened(u16 item, const std::vector<Slot>& slots, std::optional<std::string> title = {},
                            std::optional<u8> slotsShown = {});                                      // 15
mmo::Writer containerClosed();                                                                       // 16
mmo::Writer spokenText(u32 speaker, u8 channel, const std::string& name, const std::string& text);   // 17
mmo::Writer npcShop(u32 keeper, const std::string& text, const std::vector<ShopItem>& items);        // 19
mmo::Writer depotOpened(const std::array<Slot, 40>& slots);                                          // 24
mmo::Writer depotClosed();                                                                           // 25
mmo::Writer mounts(u32 ownedMask, u8 mount, bool riding);                                            // 30
mmo::Writer ownedAddons(const std::vector<u8>& masks);                                               // 31
mmo::Writer deathReport(const DeathReport& d);                                                       // 62
mmo::Writer blessings(u8 mask, u32 kept);                                                            // 63
mmo::Writer protection(u8 protectedFlag, bool secureMode, u16 lockSeconds,
                       const std::array<u32, 4>& kept = {});                                         // 64
mmo::Writer traits(const Traits& t);                                                                 // 75
mmo::Writer lightTimers(const std::array<LightTimer, 10>& timers);                                   // 78
// n is slots.size() (at most 255); at most 20 entries follow, as the reader takes no more.
mmo::Writer bagContents(u8 bag, u16 bagItem, const std::vector<Slot>& slots);                        // 79

// The account and the windows.
mmo::Writer inspected(const InspectInfo& i);                                                         // 40
mmo::Writer party(u32 leader, const std::vector<PartyMember>& members, u32 inviter, const std::string& text); // 42
mmo::Writer dungeonRun(u8 state, const std::string& name, u32 secondsLeft, u8 hallsCleared, u8 hallsTotal,
                       const std::vector<DungeonMember>& members);                                       // 47
mmo::Writer premiumState(const PremiumState& p);                                                     // 49
mmo::Writer storeResult(bool success, const std::string& title, const std::string& text, u32 balance); // 50
mmo::Writer errandOffer(const ErrandOffer& o);                                                       // 90

// Errands, NPC marks, the bestiary and spell notes.
// The last errand's reward text may be left out: the reader then stands at the end and keeps it empty.
mmo::Writer errandList(const std::vector<ErrandEntry>& errands, bool lastReward = true);             // 29
mmo::Writer npcMarks(const std::vector<u8>& marks,
                     const std::optional<std::vector<WorkOnOffer>>& work = {});                      // 44
mmo::Writer bestiary(u16 totalKinds, const std::vector<BestiaryEntry>& entries);                     // 76
mmo::Writer spellNotes(const std::vector<std::pair<u16, std::string>>& notes);                       // 91

} // namespace standin
