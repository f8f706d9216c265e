#pragma once
// minimap.bin in the per-user folder: every map tile the client has received,
// so the maps show explored ground before the server sends it again. 16-byte
// little-endian records without a header: the u64 position key, the u16 ground
// and u16 object kinds, four zero bytes.
//
// The tile map and the received areas are the world state's types; the
// functions below take them as they are (a map from the u64 key to a record
// with `ground` and `object`, and areas with `x`, `y`, `columns`, `rows`,
// `floor`), so this file defines none of them.
#include <algorithm>
#include <string>
#include <vector>

#include "shared/types.hpp"

inline const char* const kMinimapFile = "minimap.bin";
// A file larger than a million tiles reads as no file, so the writer never
// writes more; the explored map of a long life fits.
inline constexpr std::size_t kMinimapRecordLimit = std::size_t{1} << 20;

struct MinimapRecord {
    mmo::u64 key = 0;
    mmo::u16 ground = 0;
    mmo::u16 object = 0;
};

// Every whole record of the file; a missing file or a short last record reads
// as nothing more, and a file of more than kMinimapRecordLimit records as none.
std::vector<MinimapRecord> readMinimapRecords(const std::string& path);
bool writeMinimapRecords(const std::string& path, const std::vector<MinimapRecord>& records);

// Whether a position key lies in an area of the map. Floors compare as the
// key's unsigned byte, so an area floor of -1 matches floor 255.
bool keyInArea(mmo::u64 key, mmo::i32 x, mmo::i32 y, mmo::i32 columns, mmo::i32 rows, mmo::i32 floor);

inline std::string minimapPath(const std::string& folder) { return folder + kMinimapFile; }

// Adds the file's tiles that are neither known nor inside an area received
// since entering the world (those are fresher), then forgets the areas.
template <class TileMap, class AreaList>
void loadMinimapFile(const std::string& folder, TileMap& tiles, AreaList& receivedAreas) {
    for (const MinimapRecord& r : readMinimapRecords(minimapPath(folder))) {
        bool fresher = false;
        for (const auto& a : receivedAreas)
            if (keyInArea(r.key, a.x, a.y, a.columns, a.rows, a.floor)) {
                fresher = true;
                break;
            }
        if (fresher || tiles.contains(r.key)) continue;
        typename TileMap::mapped_type tile{};
        tile.ground = r.ground;
        tile.object = r.object;
        tiles.emplace(r.key, tile);
    }
    receivedAreas.clear();
}

// The records of the tiles, at most kMinimapRecordLimit of them: a copy that
// a writer can take away from the frame.
template <class TileMap>
std::vector<MinimapRecord> minimapRecords(const TileMap& tiles) {
    std::vector<MinimapRecord> records;
    records.reserve(std::min(tiles.size(), kMinimapRecordLimit));
    for (const auto& [key, tile] : tiles) {
        if (records.size() == kMinimapRecordLimit) break;
        records.push_back({key, tile.ground, tile.object});
    }
    return records;
}

// Writes every tile through a temporary file, so an interrupted save leaves
// the previous file; nothing is written while the map is empty.
template <class TileMap>
bool saveMinimapFile(const std::string& folder, const TileMap& tiles) {
    if (tiles.empty()) return true;
    return writeMinimapRecords(minimapPath(folder), minimapRecords(tiles));
}
