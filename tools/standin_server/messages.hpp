#pragma once
// Builders of the server messages the stand-in sends: one small function per
// kind, each returning the frame under construction (length not yet filled).
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shared/message_kinds.hpp"
#include "shared/types.hpp"
#include "shared/wire.hpp"

namespace standin {

using mmo::i32;
using mmo::i8;
using mmo::u16;
using mmo::u32;
using mmo::u64;
using mmo::u8;
using mmo::RequestKind;
using mmo::ServerKind;

struct Pos {
    i32 x = 0;
    i32 y = 0;
    i8 z = 0;
    bool operator==(const Pos&) const = default;
    auto operator<=>(const Pos&) const = default;
};

struct Tile {
    u16 ground = 0;
    u16 object = 0;
};

// The world's ground and objects; a position without an entry is unknown.
class TileMap {
public:
    void set(const Pos& p, Tile t) { tiles_[p] = t; }
    const Tile* find(const Pos& p) const;
    Tile at(const Pos& p) const;
    // True when some tile of the rectangle on floor z is known.
    bool anyIn(i32 x, i32 y, i32 columns, i32 rows, i8 z) const;
    // Lowest and highest floor holding a tile; false when the map is empty.
    bool floorRange(i8& low, i8& high) const;

private:
    std::map<Pos, Tile> tiles_;
};

struct Creature {
    u32 id = 0;
    u8 type = 0; // 1 player, 2 NPC, anything else a monster
    u16 look = 0;
    std::string name;
    Pos pos;
    u8 facing = 2;
    i32 health = 100;
    i32 maxHealth = 100;
    u8 addons = 0;
    std::array<u8, 4> colours{};
    u8 light = 0;
    u8 mount = 0; // ridden mount kind; 0 on foot
    u8 title = 0; // the title worn, 0 none
};

struct CharacterSummary {
    std::string name;
    u32 level = 1;
    u8 order = 0;
    u8 region = 0;
};

// One published file as the list and the seal carry it.
struct ListedFile {
    std::string path;
    u32 size = 0;
    u64 hash = 0;
    std::array<u8, 32> digest{};
};

void writePos(mmo::Writer& w, const Pos& p);
// The map area body: first floor, floor count, then per floor a has-data byte
// and, when set, ground and object of every tile row by row.
void writeMapAreaBody(mmo::Writer& w, const TileMap& map, i32 x, i32 y, i32 columns, i32 rows);

// The tail stops at the first field left out.
mmo::Writer enteredWorld(u32 ownId, bool premium, std::optional<u8> privileged = 0,
                         std::optional<u8> body = 0); // 1
mmo::Writer serverText(const std::string& text);                            // 2
mmo::Writer mapAround(const Pos& centre, const TileMap& map);               // 3
mmo::Writer mapPart(const Pos& corner, u8 columns, u8 rows, const TileMap& map); // 4
mmo::Writer creatureShown(const Creature& c);                                // 5
mmo::Writer creatureGone(u32 id);                                            // 6
mmo::Writer creatureStep(u32 id, const Pos& to, u8 facing, u16 stepMs);      // 7
mmo::Writer characterList(const std::string& account, u32 premiumDays,
                          const std::vector<CharacterSummary>& characters, const u32* balance); // 23
mmo::Writer gameClock(u16 minute, u8 day);                                   // 26
mmo::Writer fileList(const std::vector<ListedFile>& files);                  // 27
mmo::Writer fileChunk(u16 index, u32 offset, const u8* data, u16 n);         // 28
mmo::Writer backToCharacters();                                              // 41
mmo::Writer worldStatus(u16 players, u16 second, const std::string& build);  // 45
mmo::Writer gameSession(const std::string& account, const u8 token[32]);     // 48
mmo::Writer fileSeal(const std::vector<ListedFile>& files, const u8 signature[64]); // 77

// The largest chunk whose kind-28 frame still fits a sealed frame's u16 length.
inline constexpr std::size_t kMaxChunk = 65535 - 16 - 9;

} // namespace standin
