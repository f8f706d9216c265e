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

// One multiply and a fold: keys differ mostly in their high bits (x) and
// their low byte (z); the product carries both into the middle bits, and the
// fold brings x down among the bits the bucket index is taken from.
struct PositionHash {
    size_t operator()(u64 key) const noexcept {
        const u64 h = key * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

template <class T>
using PositionMap = std::unordered_map<u64, T, PositionHash>;

// The known tiles: a position map that counts its changes, so a flat copy of
// the tiles round the player (TileWindow) stays in use until one of them may
// have changed. Only reading goes past the count: every way to write is here.
class GroundMap {
public:
    using Map = PositionMap<Tile>;
    using key_type = u64;
    using mapped_type = Tile;
    using const_iterator = Map::const_iterator;

    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }
    const_iterator find(u64 key) const { return map_.find(key); }
    size_t count(u64 key) const { return map_.count(key); }
    bool contains(u64 key) const { return map_.contains(key); }
    size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }
    u64 changes() const { return changes_; }

    Tile& operator[](u64 key) {
        ++changes_;
        return map_[key];
    }
    // Stores the tile; true when the position was unknown or held another tile.
    bool set(u64 key, const Tile& tile) {
        auto [it, added] = map_.try_emplace(key, tile);
        if (!added && it->second.word() == tile.word()) return false;
        it->second = tile;
        ++changes_;
        return true;
    }
    std::pair<Map::iterator, bool> emplace(u64 key, const Tile& tile) {
        ++changes_;
        return map_.emplace(key, tile);
    }
    size_t erase(u64 key) {
        const size_t n = map_.erase(key);
        changes_ += n;
        return n;
    }
    template <class Pred> size_t eraseIf(Pred pred) {
        const size_t n = std::erase_if(map_, pred);
        changes_ += n;
        return n;
    }
    void clear() {
        ++changes_;
        map_.clear();
    }

private:
    Map map_;
    u64 changes_ = 0;
};

// The tiles of the drawn floors round the player, read from groundMap once
// and kept while the player stands and nothing changes, so the frame's many
// neighbour tests index an array instead of hashing. Floor k of the window
// (floor z0 + k) starts k tiles south-east of floor z0's corner, as the
// drawing shifts each floor above.
struct TileWindow {
    i32 x0 = 0, y0 = 0; // north-west corner on floor z0
    u8 z0 = 0;
    u32 width = 0, height = 0, floors = 0;
    u64 changes = ~u64{0}; // groundMap's count when read; ~0: never read
    std::vector<u32> words; // Tile::word of every position, floor by floor, row by row

    // The word at p, or null where p lies outside the window.
    const u32* find(const TilePos& p) const {
        const u32 k = static_cast<u8>(p.z - z0);
        if (k >= floors) return nullptr;
        const u32 dx = static_cast<u32>(p.x) - static_cast<u32>(x0) - k;
        const u32 dy = static_cast<u32>(p.y) - static_cast<u32>(y0) - k;
        if (dx >= width || dy >= height) return nullptr;
        return &words[(k * height + dy) * width + dx];
    }
};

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
    // Whether each tile of the window may be entered: the creatures and the
    // furniture lying about are marked before the search, the ground and its
    // object read the first time the search asks, so no tile is judged twice.
    enum : u8 { kUnjudged = 0, kOpen = 1, kBlocked = 2 };
    std::array<u8, kSide * kSide> passable{};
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
// Kind 29's fields in wire order: giver, foundAt, words, needed, done, state,
// target, id, rewardText. One set of names serves the Quest Log, the tracker
// and the banners: target is what the tracker lists and the goal text counts.
struct Errand {
    std::string giver;      // who gave it; the errand's title everywhere
    std::string foundAt;    // where the giver is found; empty: not shown
    std::string words;      // the giver's words (for a completed errand: what they said afterwards)
    u16 needed = 0;
    u16 done = 0;
    u8 state = 0;           // 0 under way, 1 ready to hand in, 2 completed
    std::string target;     // what is to be killed or brought
    u8 id = 0;
    std::string rewardText; // what it pays; the complete banner's text; empty when the server sent none
};

// An NPC with work on offer (kind 44).
struct ErrandLogEntry {
    u8 npc = 0;
    std::string foundAt; // empty: not shown
    std::string wants;   // empty: "They will tell you."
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
