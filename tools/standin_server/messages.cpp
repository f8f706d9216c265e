/*
 * Turns world, account and file data into server messages. A builder opens a Writer for its kind,
 * appends the fields one after another and returns it. Fields carry no names or tags, so their
 * order and widths are the format, and changing either changes what the client reads. Both map
 * builders share writeMapAreaBody, which asks the TileMap which floors exist and which of them
 * have data in the rectangle.
 */
#include "tools/standin_server/messages.hpp"

#include <algorithm>

namespace standin {

// Null for an unknown position. The pointer leads into the map itself and stays valid while other
// tiles are added.
const Tile* TileMap::find(const Pos& p) const {
    auto it = tiles_.find(p);
    return it == tiles_.end() ? nullptr : &it->second;
}

Tile TileMap::at(const Pos& p) const {
    const Tile* t = find(p);
    return t ? *t : Tile{};
}

// Looks up cell by cell and stops at the first hit; an empty 19 by 19 area costs 361 lookups.
bool TileMap::anyIn(i32 x, i32 y, i32 columns, i32 rows, i8 z) const {
    for (i32 r = 0; r < rows; ++r)
        for (i32 c = 0; c < columns; ++c)
            if (find({x + c, y + r, z})) return true;
    return false;
}

bool TileMap::floorRange(i8& low, i8& high) const {
    if (tiles_.empty()) return false;
    // The map is sorted by x first, so the extremes of z can be found only by going through all
    // tiles. On an empty map low and high are left untouched.
    low = high = tiles_.begin()->first.z;
    for (const auto& [p, t] : tiles_) {
        low = std::min(low, p.z);
        high = std::max(high, p.z);
    }
    return true;
}

void writePos(mmo::Writer& w, const Pos& p) {
    // The floor travels as its two's complement byte: -1 becomes 255.
    w.i32(p.x).i32(p.y).u8(static_cast<u8>(p.z));
}

void writeMapAreaBody(mmo::Writer& w, const TileMap& map, i32 x, i32 y, i32 columns, i32 rows) {
    i8 low = 0, high = 0;
    if (!map.floorRange(low, high)) {
        w.u8(0).u8(0);
        return;
    }
    // The range comes from the whole map and not from the rectangle. With floors -1 to 2 the bytes
    // are 255 and 4, and a floor with nothing in the rectangle still takes its single 0 byte.
    w.u8(static_cast<u8>(low)).u8(static_cast<u8>(high - low + 1));
    // z is an int because an i8 counter could never pass a high of 127, and the loop would not
    // end.
    for (int z = low; z <= high; ++z) {
        const i8 floor = static_cast<i8>(z);
        if (!map.anyIn(x, y, columns, rows, floor)) {
            w.u8(0);
            continue;
        }
        w.u8(1);
        for (i32 r = 0; r < rows; ++r)
            for (i32 c = 0; c < columns; ++c) {
                Tile t = map.at({x + c, y + r, floor});
                // On a floor with data, an unknown tile is sent as two zeros so that the cells
                // keep their places.
                w.u16(t.ground).u16(t.object);
            }
    }
}

mmo::Writer enteredWorld(u32 ownId, bool premium, std::optional<u8> privileged, std::optional<u8> body) {
    mmo::Writer w(ServerKind::EnteredWorld);
    w.u32(ownId).u8(premium ? 1 : 0);
    // Without privileged the body is dropped too, even if given: its byte would be read as the
    // missing field.
    if (!privileged) return w;
    w.u8(*privileged);
    if (body) w.u8(*body);
    return w;
}

mmo::Writer serverText(const std::string& text) {
    mmo::Writer w(ServerKind::ServerText);
    w.str(text);
    return w;
}

mmo::Writer mapAround(const Pos& centre, const TileMap& map) {
    mmo::Writer w(ServerKind::MapArea);
    writePos(w, centre);
    // The message names the centre but the cells start at the corner: a centre x of 100 covers 91
    // to 109.
    writeMapAreaBody(w, map, centre.x - 9, centre.y - 9, 19, 19);
    return w;
}

mmo::Writer mapPart(const Pos& corner, u8 columns, u8 rows, const TileMap& map) {
    mmo::Writer w(ServerKind::PartialMapArea);
    writePos(w, corner);
    w.u8(columns).u8(rows);
    writeMapAreaBody(w, map, corner.x, corner.y, columns, rows);
    return w;
}

mmo::Writer creatureShown(const Creature& c) {
    mmo::Writer w(ServerKind::CreatureAppears);
    w.u32(c.id).u8(c.type).u16(c.look).str(c.name);
    writePos(w, c.pos);
    w.u8(c.facing).i32(c.health).i32(c.maxHealth).u8(c.addons);
    w.bytes(c.colours.data(), c.colours.size());
    w.u8(c.light);
    // Later fields can be reached only by filling the earlier ones. Mount 0 with title 5 writes
    // weapon 0, mount 0, flags 0, held 0 and then 5.
    if (c.mount == 0 && c.title == 0) return w;
    w.u8(0).u8(c.mount); // no weapon, then the mount
    if (c.title != 0) w.u8(0).u16(0).u8(c.title); // no flags, nothing held, then the title
    return w;
}

mmo::Writer creatureGone(u32 id) {
    mmo::Writer w(ServerKind::CreatureGone);
    w.u32(id);
    return w;
}

mmo::Writer creatureStep(u32 id, const Pos& to, u8 facing, u16 stepMs) {
    mmo::Writer w(ServerKind::CreatureStep);
    w.u32(id);
    writePos(w, to);
    w.u8(facing).u16(stepMs);
    return w;
}

mmo::Writer characterList(const std::string& account, u32 premiumDays,
                          const std::vector<CharacterSummary>& characters, const u32* balance) {
    mmo::Writer w(ServerKind::CharacterList);
    // The count is one byte, so characters past the 255th are left out of both loops.
    const std::size_t n = std::min<std::size_t>(characters.size(), 255);
    w.str(account).u32(premiumDays).u8(static_cast<u8>(n));
    for (std::size_t i = 0; i < n; ++i) w.str(characters[i].name);
    // All names come first, then all the numbers, so the two loops cannot be merged.
    for (std::size_t i = 0; i < n; ++i) w.u32(characters[i].level).u8(characters[i].order).u8(characters[i].region);
    if (balance) w.u32(*balance);
    return w;
}

mmo::Writer gameClock(u16 minute, u8 day) {
    mmo::Writer w(ServerKind::GameClock);
    w.u16(minute).u8(day);
    return w;
}

mmo::Writer fileList(const std::vector<ListedFile>& files) {
    mmo::Writer w(ServerKind::UpdateList);
    w.u16(static_cast<u16>(files.size()));
    for (const ListedFile& f : files) {
        w.str(f.path).u32(f.size);
        // The hash goes out lowest byte first: 0x0102 is sent as 02, 01 and six zeros.
        for (int i = 0; i < 8; ++i) w.u8(static_cast<u8>(f.hash >> (8 * i)));
    }
    return w;
}

mmo::Writer fileChunk(u16 index, u32 offset, const u8* data, u16 n) {
    mmo::Writer w(ServerKind::UpdateChunk);
    w.u16(index).u32(offset).u16(n).bytes(data, n);
    return w;
}

mmo::Writer backToCharacters() { return mmo::Writer(ServerKind::BackToCharacters); }

mmo::Writer worldStatus(u16 players, u16 second, const std::string& build) {
    mmo::Writer w(ServerKind::WorldStatus);
    w.u16(players).u16(second).str(build);
    return w;
}

mmo::Writer gameSession(const std::string& account, const u8 token[32]) {
    mmo::Writer w(ServerKind::GameSession);
    w.str(account).bytes(token, 32);
    return w;
}

mmo::Writer fileSeal(const std::vector<ListedFile>& files, const u8 signature[64]) {
    mmo::Writer w(ServerKind::UpdateSeal);
    w.u16(static_cast<u16>(files.size()));
    // Digests carry no path and are matched by position, so the seal must be built from the same
    // files in the same order as fileList.
    for (const ListedFile& f : files) w.bytes(f.digest.data(), f.digest.size());
    w.bytes(signature, 64);
    return w;
}

} // namespace standin
