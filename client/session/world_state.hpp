#pragma once
// Records of the world state beyond the plain tile and creature types: the
// position-keyed maps, the path search's reusable buffers, the errand,
// bestiary and spell-note records, and the timed notice and banner texts the
// world logic raises.
#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/session/npc_table.hpp"
#include "client/session/world.hpp"
#include "client/ui/ui_state.hpp"

// 64-bit FNV-1a over the key's eight bytes, low byte first: keys differ mostly
// in their high bits (x) and their low byte (z), which an identity hash would
// spread poorly over the buckets.
struct PositionHash {
    size_t operator()(u64 key) const noexcept {
        u64 h = 0xcbf29ce484222325ull;
        for (int i = 0; i < 8; ++i) {
            h ^= (key >> (8 * i)) & 0xFF;
            h *= 0x100000001b3ull;
        }
        return static_cast<size_t>(h);
    }
};

template <class T>
using PositionMap = std::unordered_map<u64, T, PositionHash>;

// Stuck detection and the buffers of the breadth-first search, kept between
// calls so a search allocates only while its buffers grow.
struct PathSearch {
    bool hasLast = false;
    TilePos lastFrom;
    TilePos lastGoal;
    i32 repeats = 0;
    std::vector<u64> creatureTiles; // sorted keys of other creatures' tiles
    std::vector<TilePos> queue;
    // First step that reaches each tile of the 81 x 81 window round the
    // start (kUnvisited where none has yet), and how many tiles it reached.
    static constexpr int kSide = 81;
    static constexpr u8 kUnvisited = 0xFE;
    std::array<u8, kSide * kSide> firstStep{};
    size_t visited = 0;
};

// One line of text shown for a while (the notice line above the bars).
struct Notice {
    std::string text;
    Colour colour = 0xFFF0F0F0;
    u64 end = 0;
};

// The timed banner in the middle of the screen.
struct Banner {
    std::string title;
    std::string subtitle;
    std::string body;
    i32 colour = 0;
    u64 start = 0;
    u64 end = 0;
};

// One of the player's errands, in server order.
struct Errand {
    std::string giver;
    std::string detail;
    std::string target;
    std::string objective;
    std::string thanks;
    u16 goalCount = 0;
    u16 progress = 0;
    u8 state = 0; // 0 active, 1 ready to hand in, 2 complete
    u8 id = 0;
};

// An NPC with work on offer.
struct ErrandLogEntry {
    u8 npc = 0;
    std::string first;
    std::string second;
};


// "Kill " or "Bring ", the goal count, " x " and the target. defs are the NPC
// rows' definitions in table order (two per row).
std::string errandGoalText(const Errand& errand, const std::vector<ErrandDef>& defs);

// A loot chance in tenths of a percent as the bestiary shows it; empty for 0.
std::string lootChanceText(u16 chance);

// Walking and facing.
struct WalkPoint {
    float x = 0;
    float y = 0;
};
WalkPoint walkPosition(const CreatureView& c, u64 now);
u8 facingTowards(const TilePos& from, const TilePos& to);
struct StepSign {
    int dx = 0;
    int dy = 0;
};
StepSign stepSign(int dx, int dy);
TilePos stepTarget(const TilePos& p, int direction);
int walkFrame(const CreatureView& c, u64 now, int frames);
