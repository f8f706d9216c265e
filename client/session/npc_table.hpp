#pragma once
// The compiled-in NPC table: who stands in the world, what each NPC trades,
// teaches and asks of a Warden, and the topics it can be asked about. The
// row number is the NPC index of the errand marks (server kind 44) and of the
// spell teachers' notes (server kind 91).
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "client/session/game_types.hpp"

inline constexpr int kNpcRows = 119;

// One of the two errands an NPC gives; the client reads only id and killKind.
struct ErrandDef {
    u8 id = 0; // 0: no errand
    u16 bringItem = 0;
    u32 count = 0;
    u32 rewardExperience = 0;
    u32 rewardCopper = 0;
    u32 rewardItem = 0;
    const char* texts[4] = {"", "", "", ""};
    u16 killKind = 0;       // creature kind to kill; 0 for errands that ask for things
    u16 requiresErrand = 0; // the errand to finish first
    u8 rewardCount = 0;
};

// The client reads only whether an NPC's first entry holds an item; the shop
// itself comes from the server.
struct TradeEntry {
    u16 item = 0;
    u32 buy = 0;  // copper a Warden pays; 0 not sold
    u32 sell = 0; // copper a Warden is paid; 0 not bought
};

inline constexpr int kTradeEntries = 40;
inline constexpr int kNpcKeywords = 8;
using TradeList = std::array<TradeEntry, kTradeEntries>;
// Spells as a 128-bit set, low word first: bit n is spell row n.
using SpellSet = std::array<u64, 2>;

struct NpcInfo {
    const char* name = "";
    const char* face = "";      // role word of the face picture; empty without one
    TradeList trade{};          // ended by the first entry with item 0
    std::array<ErrandDef, 2> errands{};
    SpellSet spells{};          // spells taught
    std::array<const char*, kNpcKeywords> keywords{}; // own topics; the first null ends them
    u8 sail = 0;                // non-zero: takes Wardens by sea
    u8 order = 0;               // 1..4: head of that order
    u8 bank = 0;                // non-zero: keeps the bank
    u8 home = 0;                // 2..14: can make its town a Warden's home
    u32 mounts = 0;             // non-zero: deals in mounts
    u8 blessing = 0;            // 1..5: grants that blessing
};

extern const std::array<NpcInfo, kNpcRows> npcTable;

constexpr SpellSet teaches(std::initializer_list<int> spells) {
    SpellSet set{};
    for (int n : spells) set[static_cast<std::size_t>(n >> 6)] |= u64{1} << (n & 63);
    return set;
}

// The last row whose name equals name exactly; -1 when none does.
int npcIndex(const std::string& name);
const NpcInfo* npcRow(const std::string& name); // the same row, or null
// The face's role word of an NPC; the empty word when it has none.
const char* npcRoleWord(const std::string& name);
bool teachesAnything(const NpcInfo& npc);
// Every row's two errand definitions, in table order.
std::vector<ErrandDef> npcErrandDefs();
