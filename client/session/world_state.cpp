// The world state the server messages write: map areas, culling, the resets
// on entering the world and the lookups the rest of the client makes.
#include <algorithm>
#include <bitset>
#include <cstdlib>

#include "client/core/client.hpp"
#include "client/session/items.hpp"
#include "shared/files.hpp"

namespace {

// The chat tabs a new session empties (with the private ones); the tabs up to the Server Log stay.
constexpr int kServerLogTab = 3, kTradeTab = 4, kHelpTab = 5, kGuildTab = 6;

TilePos readPos(mmo::Reader& r) {
    TilePos p;
    p.x = r.i32();
    p.y = r.i32();
    p.z = r.u8();
    return p;
}

// One byte per floor costs a whole rectangle of erases: with many such
// floors a single pass over the known tiles is the cheaper way.
bool eraseRectangles(GroundMap& groundMap, i32 x, i32 y, i32 columns, i32 rows, const std::bitset<256>& floors) {
    if (floors.none() || columns <= 0 || rows <= 0) return false;
    const u64 rectangles = floors.count() * static_cast<u64>(columns) * static_cast<u64>(rows);
    bool erased = false;
    if (rectangles <= groundMap.size()) {
        for (int z = 0; z < 256; ++z) {
            if (!floors.test(static_cast<size_t>(z))) continue;
            for (i32 row = 0; row < rows; ++row)
                for (i32 column = 0; column < columns; ++column)
                    erased |= groundMap.erase(positionKey({offsetCoord(x, column), offsetCoord(y, row), static_cast<u8>(z)})) != 0;
        }
        return erased;
    }
    // The key keeps the low 28 bits of x and y, so the rectangle is tested
    // on those, exactly as the keys of its positions would match.
    constexpr u64 kLow28 = 0xFFFFFFF;
    const size_t before = groundMap.size();
    groundMap.eraseIf([&](const auto& entry) {
        const u64 key = entry.first;
        if (!floors.test(static_cast<size_t>(key & 0xFF))) return false;
        const u64 column = ((key >> 36) - static_cast<u32>(x)) & kLow28;
        const u64 row = ((key >> 8) - static_cast<u32>(y)) & kLow28;
        return column < static_cast<u64>(columns) && row < static_cast<u64>(rows);
    });
    return groundMap.size() != before;
}

} // namespace

void Client::loadMapArea(mmo::Reader& r, i32 x, i32 y, i32 columns, i32 rows, u8 floor, bool partial) {
    const int first = r.i8();
    const int count = r.u8();
    std::bitset<256> emptyFloors; // floors whose rectangle is no longer known
    int changedFrom = 256;        // the lowest floor a tile of which changed
    for (int g = first; g < first + count && r.ok; ++g) {
        const u8 z = static_cast<u8>(g); // floor -1 is kept as z 0xFF
        if (minimapPending) receivedAreas.push_back({x, y, columns, rows, g});
        const u8 hasData = r.u8();
        if (r.ok && hasData != 0) {
            for (i32 row = 0; row < rows; ++row) {
                for (i32 column = 0; column < columns; ++column) {
                    const u64 key = positionKey({offsetCoord(x, column), offsetCoord(y, row), z});
                    Tile tile;
                    tile.ground = r.u16();
                    tile.object = r.u16();
                    if (groundMap.set(key, tile)) changedFrom = std::min(changedFrom, g);
                    if (partial && z == floor) thingsOnTiles.erase(key);
                }
            }
        } else {
            emptyFloors.set(z);
        }
    }
    if (eraseRectangles(groundMap, x, y, columns, rows, emptyFloors))
        for (int z = 0; z < 256; ++z)
            if (emptyFloors.test(static_cast<size_t>(z))) changedFrom = std::min<int>(changedFrom, static_cast<mmo::i8>(z));
    // A roof piece is shaped by the ground round it; a stale one would draw
    // over changed ground.
    if (changedFrom != 256) forgetRoofPieces(x, y, columns, rows, changedFrom);
}

void Client::onMapArea(mmo::Reader& r) {
    const TilePos centre = readPos(r);
    creatures.clear();
    thingsOnTiles.clear();
    loadMapArea(r, offsetCoord(centre.x, -9), offsetCoord(centre.y, -9), 19, 19, centre.z, false);
}

void Client::onPartialMapArea(mmo::Reader& r) {
    const TilePos corner = readPos(r);
    const i32 columns = r.u8();
    const i32 rows = r.u8();
    loadMapArea(r, corner.x, corner.y, columns, rows, corner.z, true);
}

// The kept window is the 19 x 19 tiles a full map area covers.
void Client::cullCreatures(const TilePos& centre) {
    std::erase_if(creatures, [&](const auto& entry) {
        const CreatureView& c = entry.second;
        if (c.id == ownId) return false;
        return c.position.z != centre.z || coordDistance(c.position.x, centre.x) > 9 ||
               coordDistance(c.position.y, centre.y) > 9;
    });
}

void Client::resetTradeAndMarket() {
    resetTrade();
    market = MarketState{};
}

// Entering the world starts the guild, the friends and the conversations
// afresh: the first guild state after it counts as joining.
void Client::resetGuild() {
    guild = GuildState{};
    guildWindow = GuildWindowState{};
    guildLater.clear();
    resetFriends();
    for (int tab : {kTradeTab, kHelpTab, kGuildTab}) {
        chatLog[tab].clear();
        chatUnread[tab] = 0;
    }
    if (chatTab > kServerLogTab) {
        chatTab = 0;
        chatScroll = 0;
    }
    for (int tab = 7; tab < kChatTabCount; ++tab) {
        if (privateNames[tab].empty()) continue;
        privateNames[tab].clear();
        chatLog[tab].clear();
        chatUnread[tab] = 0;
        privateActive[tab - 7] = 0;
        if (chatTab == tab) {
            chatTab = 0;
            chatScroll = 0;
        }
    }
}

void Client::resetOnEnteringWorld() {
    resetWindows();
    resetGuild();
    figureLabels.clear();
    errandListSeen = false;
    // Tracking is the entering character's, read afresh on every entry (another
    // run may have changed the file); until its own creature is known nothing
    // is saved under anyone's name.
    trackingOwner.clear();
    untrackedErrands.clear();
}

CreatureView* Client::findCreature(u32 id) {
    auto it = creatures.find(id);
    return it == creatures.end() ? nullptr : &it->second;
}

// The lowest id wins, so the answer never depends on the map's hashing.
CreatureView* Client::findCreatureByName(const std::string& name) {
    CreatureView* best = nullptr;
    for (auto& [id, c] : creatures)
        if (c.name == name && (best == nullptr || id < best->id)) best = &c;
    return best;
}

std::string Client::ownName() {
    const CreatureView* own = findCreature(ownId);
    return own ? own->name : std::string();
}

bool Client::isPartyMember(u32 id) const {
    return std::any_of(party.members.begin(), party.members.end(), [id](const PartyMember& m) { return m.id == id; });
}

bool Client::isFriend(const std::string& name) const {
    const std::string wanted = mmo::toLower(name);
    return std::any_of(friendsList.begin(), friendsList.end(),
                       [&](const Friend& f) { return mmo::toLower(f.name) == wanted; });
}

bool Client::isIgnored(const std::string& name) const {
    const std::string wanted = mmo::toLower(name);
    return std::any_of(ignoreList.begin(), ignoreList.end(),
                       [&](const std::string& n) { return mmo::toLower(n) == wanted; });
}

u32 Client::tileAt(const TilePos& p) const {
    if (tileWindow.changes == groundMap.changes())
        if (const u32* word = tileWindow.find(p)) return *word;
    auto it = groundMap.find(positionKey(p));
    return it == groundMap.end() ? 0 : it->second.word();
}

u64 Client::topThingAt(const TilePos& p) const {
    auto it = thingsOnTiles.find(positionKey(p));
    if (it == thingsOnTiles.end() || it->second.empty()) return 0;
    return it->second.back().word();
}

bool Client::corpseOnTile(const TilePos& p) const {
    auto it = thingsOnTiles.find(positionKey(p));
    if (it == thingsOnTiles.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [](const ItemSlot& thing) {
        const ItemInfo* info = itemInfo(thing.item);
        return info && info->corpse >= 0;
    });
}

TilePos Client::lookTarget(const TilePos& p) const {
    constexpr u16 kSignpost = 23;
    if ((tileAt(p) >> 16) == kSignpost) return p;
    const TilePos south{p.x, offsetCoord(p.y, 1), p.z};
    if (topThingAt(p) == 0 && (tileAt(south) >> 16) == kSignpost) return south;
    TilePos none = p;
    none.z = static_cast<u8>(p.z + 100); // a floor that matches nothing
    return none;
}

// Counted as signed floors, so the surface lies above the floors below it.
bool Client::groundAbove(const TilePos& p, int top) const {
    for (int z = static_cast<i8>(p.z) + 1; z <= top; ++z)
        if ((tileAt({p.x, p.y, static_cast<u8>(z)}) & 0xFFFF) != 0) return true;
    return false;
}

bool Client::isRockWallAt(const TilePos& p) const { return (tileAt(p) & 0xFFFF) == 9; }

// The window reaches three tiles past what a frame draws (x 11, y 9 and 10
// round the player on each floor, shifted one tile per floor away from the
// player's floor z), since the ground edges, cliffs, walls and roofs test
// their neighbours, and one floor below and above the drawn ones. Lookups
// outside it still find their tile in groundMap.
void Client::readTileWindow(i64 px, i64 py, int z, int lowest, int top) {
    constexpr i64 kWest = 14, kNorth = 12;
    constexpr u32 kWidth = 29, kHeight = 27;
    const int first = lowest - 1;
    const u32 floors = static_cast<u32>(std::clamp(top + 2 - first, 1, 256));
    const i32 x0 = wrapCoord(px + (first - z) - kWest), y0 = wrapCoord(py + (first - z) - kNorth);
    const u8 z0 = static_cast<u8>(first);
    TileWindow& w = tileWindow;
    if (w.changes == groundMap.changes() && w.x0 == x0 && w.y0 == y0 && w.z0 == z0 && w.floors == floors) return;
    w.x0 = x0;
    w.y0 = y0;
    w.z0 = z0;
    w.width = kWidth;
    w.height = kHeight;
    w.floors = floors;
    w.words.resize(static_cast<size_t>(floors) * kHeight * kWidth);
    u32* out = w.words.data();
    for (u32 k = 0; k < floors; ++k)
        for (u32 dy = 0; dy < kHeight; ++dy)
            for (u32 dx = 0; dx < kWidth; ++dx) {
                const TilePos p{offsetCoord(x0, static_cast<i32>(dx + k)), offsetCoord(y0, static_cast<i32>(dy + k)),
                                static_cast<u8>(z0 + k)};
                const auto it = groundMap.find(positionKey(p));
                *out++ = it == groundMap.end() ? 0 : it->second.word();
            }
    w.changes = groundMap.changes();
}
