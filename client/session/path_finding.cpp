// The click walk's path search with its passability rules, and the picking
// that turns a point on the world view into a tile or a creature.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"
#include "client/session/passability.hpp"
#include "shared/files.hpp"

namespace {

constexpr size_t kVisitedCap = 6000;
constexpr int kSearchRadius = 40;
constexpr u8 kStartStep = 0xFF;
static_assert(PathSearch::kSide == 2 * kSearchRadius + 1);

i64 pathCost(const TilePos& goal, const TilePos& p) {
    const i64 dx = coordDistance(goal.x, p.x);
    const i64 dy = coordDistance(goal.y, p.y);
    return 2 * std::max(dx, dy) + dx + dy;
}

} // namespace

namespace {

bool holdsFurniture(const std::vector<ItemSlot>& things) {
    return std::any_of(things.begin(), things.end(), [](const ItemSlot& thing) {
        const ItemInfo* info = itemInfo(thing.item);
        return info != nullptr && info->object != 0; // furniture placed as an item
    });
}

} // namespace

// The ground and its object; what stands or lies on the tile is not asked.
bool Client::groundLetsPass(const TilePos& p) const {
    const u32 tile = tileAt(p);
    if (isBlockingGround(static_cast<u16>(tile & 0xFFFF))) return false;
    const u16 object = static_cast<u16>(tile >> 16);
    if (isSolidObject(object)) return false;
    // Stairs, holes and the ring of lamplight carry the walker away: only
    // entered on purpose, as the goal.
    if (floorChange(object) != 0 || object == ObjectKind::LampRing) return p == walkGoal;
    return true;
}

bool Client::isPathPassable(const TilePos& p) const {
    const u64 key = positionKey(p);
    if (std::binary_search(pathSearch.creatureTiles.begin(), pathSearch.creatureTiles.end(), key)) return false;
    if (auto it = thingsOnTiles.find(key); it != thingsOnTiles.end() && holdsFurniture(it->second)) return false;
    return groundLetsPass(p);
}

void Client::stopWalk(const char* text, u64 now) {
    walkGoalActive = 0;
    if (text != nullptr) showNotice(text, 0xFFF0F0F0, now);
}

int Client::pathStep(const CreatureView& self, u64 now) {
    const TilePos start = self.position;
    const TilePos goal = walkGoal;
    if (goal.z != start.z || (goal.x == start.x && goal.y == start.y)) {
        walkGoalActive = 0;
        return -1;
    }

    // Stuck test. A new goal (a click, a follow or a chase moving on) starts
    // a fresh count, and a stop spends it, so one blocked walk never blocks
    // the next one from the same tile.
    PathSearch& search = pathSearch;
    if (search.hasLast && search.lastFrom == start && search.lastGoal == goal) {
        if (++search.repeats > 10) {
            search.repeats = 0;
            search.hasLast = false;
            stopWalk("Something is in the way.", now);
            return -1;
        }
    } else {
        search.repeats = 0;
    }
    search.hasLast = true;
    search.lastFrom = start;
    search.lastGoal = goal;

    search.creatureTiles.clear();
    for (const auto& [id, c] : creatures)
        if (id != self.id && id != ownId) search.creatureTiles.push_back(positionKey(c.position));
    std::sort(search.creatureTiles.begin(), search.creatureTiles.end());

    search.queue.clear();
    search.firstStep.fill(PathSearch::kUnvisited);
    search.passable.fill(PathSearch::kUnjudged);
    // Tiles further than the radius are never entered, so the window holds
    // every tile the search can reach.
    auto index = [&](const TilePos& p) {
        return static_cast<size_t>((static_cast<i64>(p.y) - start.y + kSearchRadius) * PathSearch::kSide +
                                   (static_cast<i64>(p.x) - start.x + kSearchRadius));
    };
    auto inWindow = [&](const TilePos& p) {
        return p.z == start.z && coordDistance(p.x, start.x) <= kSearchRadius &&
               coordDistance(p.y, start.y) <= kSearchRadius;
    };
    auto slot = [&](const TilePos& p) -> u8& { return search.firstStep[index(p)]; };
    for (const auto& [id, c] : creatures)
        if (id != self.id && id != ownId && inWindow(c.position)) search.passable[index(c.position)] = PathSearch::kBlocked;
    // Few tiles hold things: marking them is cheaper than asking at every tile,
    // unless more are known than the window holds.
    const bool thingsMarked = thingsOnTiles.size() <= search.passable.size();
    if (thingsMarked)
        for (const auto& [key, things] : thingsOnTiles) {
            // The key's place in the window, in the key's own 28-bit columns and rows.
            constexpr u64 kLow28 = 0xFFFFFFFu;
            const u64 column = ((key >> 36) - static_cast<u32>(offsetCoord(start.x, -kSearchRadius))) & kLow28;
            const u64 row = ((key >> 8) - static_cast<u32>(offsetCoord(start.y, -kSearchRadius))) & kLow28;
            if ((key & 0xFF) == start.z && column < PathSearch::kSide && row < PathSearch::kSide && holdsFurniture(things))
                search.passable[static_cast<size_t>(row * PathSearch::kSide + column)] = PathSearch::kBlocked;
        }
    auto passable = [&](const TilePos& p) {
        u8& judged = search.passable[index(p)];
        if (judged == PathSearch::kUnjudged) {
            bool open = groundLetsPass(p);
            if (open && !thingsMarked)
                if (auto it = thingsOnTiles.find(positionKey(p)); it != thingsOnTiles.end()) open = !holdsFurniture(it->second);
            judged = open ? PathSearch::kOpen : PathSearch::kBlocked;
        }
        return judged == PathSearch::kOpen;
    };
    search.queue.push_back(start);
    slot(start) = kStartStep;
    search.visited = 1;
    TilePos best = start;
    i64 bestCost = pathCost(goal, start);
    u8 bestStep = kStartStep;

    for (size_t head = 0; search.visited < kVisitedCap && head < search.queue.size(); ++head) {
        const TilePos p = search.queue[head];
        const u8 step = slot(p);
        const i64 cost = pathCost(goal, p);
        if (cost < bestCost) {
            best = p;
            bestCost = cost;
            bestStep = step;
        }
        if (p == goal) break;
        for (u8 d = 0; d < 4; ++d) {
            const TilePos n = stepTarget(p, d);
            if (coordDistance(n.x, start.x) > kSearchRadius || coordDistance(n.y, start.y) > kSearchRadius) continue;
            u8& reached = slot(n);
            if (reached != PathSearch::kUnvisited || !passable(n)) continue;
            reached = step == kStartStep ? d : step;
            ++search.visited;
            search.queue.push_back(n);
        }
    }

    if (best == start) {
        stopWalk(isPathPassable(goal) ? "There is no way there." : nullptr, now);
        return -1;
    }
    return bestStep;
}

TilePos Client::screenToTile(float sx, float sy, u8 z) const {
    const float w = static_cast<float>(viewBaseWidth);
    const float h = static_cast<float>(viewBaseHeight);
    const float x = ((sx - viewRect.x) / viewZoom - (w - 32) * 0.5f) / 32 + camera.x;
    const float y = ((sy - viewRect.y) / viewZoom - (h - 32) * 0.5f) / 32 + camera.y;
    return {static_cast<i32>(std::floor(x)), static_cast<i32>(std::floor(y)), z};
}

SDL_FPoint Client::tileToScreen(float x, float y) const {
    const float w = static_cast<float>(viewBaseWidth);
    const float h = static_cast<float>(viewBaseHeight);
    return {((x - camera.x) * 32 + (w - 32) * 0.5f) * viewZoom + viewRect.x,
            ((y - camera.y) * 32 + (h - 32) * 0.5f) * viewZoom + viewRect.y};
}

// The sprite's box: a rider's from its riding sheet over the saddle, a styled
// monster's grown by its style's scale, so bars, names and presses follow
// what is drawn.
SDL_FRect Client::creatureRect(const CreatureView& c, u64 now) {
    const WalkPoint at = walkPosition(c, now);
    const float e = viewZoom;
    const SDL_FPoint tile = tileToScreen(at.x, at.y);
    const float sx = tile.x + 16 * e;
    const float sy = tile.y + 23.04f * e;
    if (c.player != 0 && c.mount != 0) {
        const MountedOutfit m = mountedOutfit(c);
        if (m.valid) {
            const float w = static_cast<float>(m.rider->frameWidth) * e;
            const float top = static_cast<float>(m.saddleY - m.rider->anchorY) * e + sy;
            return {sx + static_cast<float>(m.saddleX) * e - w / 2, top, w, sy - top};
        }
    }
    const CreatureStyle* style = c.player == 0 && c.npc == 0 ? creatureStyle(c.name) : nullptr;
    const float s = e * (style != nullptr ? style->scale : 1.0f);
    auto it = creatureSheets.find(c.look);
    if (it == creatureSheets.end()) return {sx, sy, 0, 0};
    const SpriteSheet& sheet = it->second;
    return {sx - static_cast<float>(sheet.anchorX) * s, sy - static_cast<float>(sheet.anchorY) * s,
            static_cast<float>(sheet.frameWidth) * s, static_cast<float>(sheet.frameHeight) * s};
}

u32 Client::creatureAt(float sx, float sy, u64 now, bool exactTile, bool npcs) {
    const CreatureView* own = findCreature(ownId);
    if (own == nullptr) return 0;
    const u8 floor = own->position.z;
    auto candidate = [&](const CreatureView& c) {
        if (c.position.z != floor) return false;
        return npcs ? c.npc != 0 : (c.player == 0 && c.npc == 0);
    };
    // The greatest y is drawn in front; the lowest id settles a tie so the
    // pick never depends on the map's order.
    auto better = [](const CreatureView& c, float y, const CreatureView* best, float bestY) {
        return best == nullptr || y > bestY || (y == bestY && c.id < best->id);
    };

    const TilePos tile = screenToTile(sx, sy, floor);
    const CreatureView* best = nullptr;
    float bestY = 0;
    for (const auto& [id, c] : creatures) {
        if (!candidate(c)) continue;
        const WalkPoint at = walkPosition(c, now);
        if (static_cast<i32>(std::floor(at.x + 0.5f)) != tile.x || static_cast<i32>(std::floor(at.y + 0.5f)) != tile.y)
            continue;
        if (better(c, at.y, best, bestY)) {
            best = &c;
            bestY = at.y;
        }
    }
    if (best != nullptr) return best->id;
    if (exactTile) return 0;

    const float unit = 32 * viewZoom;
    for (const auto& [id, c] : creatures) {
        if (!candidate(c)) continue;
        const WalkPoint at = walkPosition(c, now);
        const SDL_FPoint corner = tileToScreen(at.x, at.y - 0.6f);
        SDL_FRect box{corner.x, corner.y, unit, 1.6f * unit};
        const SDL_FRect sprite = creatureRect(c, now);
        const SDL_FRect shrunk{sprite.x + 0.2f * sprite.w, sprite.y + 0.12f * sprite.h, 0.6f * sprite.w,
                               0.84f * sprite.h};
        if (shrunk.w > 1.2f * unit || shrunk.h > 1.2f * 1.6f * unit) box = shrunk;
        if (!mmo::pointInRect(box, sx, sy)) continue;
        if (better(c, at.y, best, bestY)) {
            best = &c;
            bestY = at.y;
        }
    }
    return best != nullptr ? best->id : 0;
}
