// The world frame: the camera, the projection from tiles to target pixels,
// the floors drawn and the order of the pieces within a floor.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"
#include "client/world_view/overlays.hpp"
#include "client/world_view/terrain.hpp"
#include "client/world_view/tile_parts.hpp"
#include "client/world_view/tile_sets.hpp"

namespace {

// One thing of a floor's depth list.
struct DepthEntry {
    float key = 0;      // the row: a tile's y, a creature's walked row
    mmo::i32 tie = 0;   // -1 cliff faces and floor edges, 0 tall object, 1 large items, 2 creature
    // When set, drawEntries takes the entry for a creature whatever kind says. It points into
    // creatures, so the list must not outlive a change to that map.
    const CreatureView* creature = nullptr;
    mmo::i32 x = 0;
    mmo::i32 y = 0;
    mmo::u8 z = 0;
    mmo::i16 kind = 0;  // object kind; 0 large items; -1 cliff faces; -2 floor edges
};

constexpr mmo::i16 kCliffFaces = -1;
constexpr mmo::i16 kFloorEdges = -2;

// Equal rows and ties keep no particular order in the design; the creature id
// and the column settle them so a frame never depends on the map's order.
void sortDepth(std::vector<DepthEntry>& list) {
    std::sort(list.begin(), list.end(), [](const DepthEntry& a, const DepthEntry& b) {
        // A creature halfway between rows 5 and 6 has key 5.5 and so comes after all of row 5 and
        // before row 6. One standing exactly on row 5 still follows that row's objects through its
        // tie of 2.
        if (a.key != b.key) return a.key < b.key;
        if (a.tie != b.tie) return a.tie < b.tie;
        const u32 ia = a.creature ? a.creature->id : 0;
        const u32 ib = b.creature ? b.creature->id : 0;
        if (ia != ib) return ia < ib;
        return a.x < b.x;
    });
}


// Callers pass unwrapped 64-bit coordinates and signed floors. Floor -1 is stored as 255, which is
// why readers of z cast it through i8 first.
TilePos at(i64 x, i64 y, int floor) { return {wrapCoord(x), wrapCoord(y), static_cast<u8>(floor)}; }

// A target pixel far outside any picture is clamped: every drawer takes ints.
int screenCoord(i64 v) { return static_cast<int>(std::clamp<i64>(v, -(i64{1} << 30), i64{1} << 30)); }

// floor(v + 0.5) in 64 bits; tiles reach 2^31 and a tile 192 target pixels.
i64 roundedPixel(double v) {
    const double r = std::floor(v + 0.5);
    // The negated comparison also catches NaN, whose conversion to an integer would be undefined.
    if (!(r > -0x1p62)) return -(i64{1} << 62);
    if (r >= 0x1p62) return i64{1} << 62;
    return static_cast<i64>(r);
}

// The caller owns the texture and must destroy it. If creation fails the result is empty, which
// drawWorld and makeWorldTargets test for.
Texture makeTarget(SDL_Renderer* renderer, int w, int h, SDL_ScaleMode scale) {
    Texture t;
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return t;
    SDL_SetTextureScaleMode(tex, scale);
    // Blending lets the transparent parts of the silhouette target leave the world beneath it
    // untouched.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    t.texture = tex;
    t.width = w;
    t.height = h;
    return t;
}

} // namespace

// Rounds the zoom up to a whole scale from 1 to 6, so a zoom of 2.3 draws at 3 and is scaled down
// when presented. It runs before anything is projected, because the projection multiplies by
// worldRenderScale. After a failed creation worldTarget is empty, so the next call tries again.
void Client::makeWorldTargets() {
    const int k = std::clamp(static_cast<int>(std::ceil(viewZoom)), 1, 6);
    if (k == worldRenderScale && worldTarget && viewBaseWidth == worldTargetBaseWidth) return;
    worldRenderScale = k;
    if (viewBaseWidth != worldTargetBaseWidth && lightMap) {
        // The light map covers the view at half its size, so a wider view needs a wider map.
        forgetTextureState(lightMap.texture);
        SDL_DestroyTexture(lightMap.texture);
        lightMap = makeLightMap(renderer, viewBaseWidth, viewBaseHeight);
    }
    // Stored only now because the light map test above compares against the previous width.
    worldTargetBaseWidth = viewBaseWidth;
    // The old targets would otherwise stay alive until the renderer goes, one
    // pair for every zoom the player ever used.
    for (Texture* t : {&worldTarget, &silhouetteTarget})
        if (*t) {
            forgetTextureState(t->texture);
            SDL_DestroyTexture(t->texture);
        }
    const int w = viewBaseWidth * k;
    const int h = viewBaseHeight * k;
    // The world target is stretched to the view rectangle and wants smooth scaling. The silhouette
    // is copied onto a target of its own size.
    worldTarget = makeTarget(renderer, w, h, SDL_SCALEMODE_LINEAR);
    silhouetteTarget = makeTarget(renderer, w, h, SDL_SCALEMODE_NEAREST);
}

// Gives the left edge of a tile column in target pixels, with the camera's tile centred. Each
// floor above the player's shifts one tile left: with the camera at 10, column 12 at floorOffset 1
// lands one tile right of the centre. The sum stays in 64 bits and is clamped last, so far tiles
// cannot overflow an int.
int Client::tileToScreenX(float x) const {
    const i64 z = worldRenderScale;
    const i64 px = roundedPixel(static_cast<double>(kTile * z) * x);
    return screenCoord((viewBaseWidth - kTile) / 2 * z + px - cameraPixel.x - floorOffset * kTile * z);
}

// Rows work like columns: a floor above the player's also moves one tile up, which together gives
// the diagonal lean of the floors.
int Client::tileToScreenY(float y) const {
    const i64 z = worldRenderScale;
    const i64 py = roundedPixel(static_cast<double>(kTile * z) * y);
    return screenCoord(((viewBaseHeight - kTile) / 2 - kTile * floorOffset) * z + py - cameraPixel.y);
}

// Climbs floor by floor from the one above the player and stops just below the first that would
// hide them. The result is never below the player's own floor.
int Client::topVisibleFloor(const TilePos& p) const {
    const int z = static_cast<mmo::i8>(p.z);
    // Underground only the player's floor is drawn; at or above the highest
    // floor there is nothing over the player to look through.
    if (z < 0 || z >= 7) return z;
    auto hides = [&](i32 x, i32 y, int floor) { return hidesFloorBelow(groundOf(tileAt(at(x, y, floor)))); };
    static constexpr int kNeighbours[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int i = z + 1; i <= 7; ++i) {
        // A floor d above is drawn d tiles up and left, so its tile at (x + d, y + d) lands on the
        // player. Two floors up that is (x + 2, y + 2); the column straight overhead and the tiles
        // around that spot count too.
        const int d = i - z;
        if (hides(p.x, p.y, i) || hides(p.x, p.y + d, i) || hides(p.x + d, p.y + d, i) ||
            hides(p.x + d, p.y + d - 1, i))
            return i - 1;
        // A roof beside the player matters only over a neighbour that is walkable and not blocked
        // by a solid object. Behind a solid wall the roof stays drawn.
        for (const auto& n : kNeighbours) {
            const u32 beside = tileAt(at(p.x + n[0], p.y + n[1], z));
            const bool open = isWalkableGround(groundOf(beside)) && !isSolidObject(objectOf(beside));
            if (open && hides(p.x + n[0], p.y + n[1], i)) return i - 1;
        }
    }
    return 7;
}

// Tells where the floor above ends over this tile: bit 1 for its south side, bit 2 for its east
// side, 3 for both, 0 for no edge. Both floors must have ground here; roofs, walls, doors, cliffs
// and ways down give 0.
int Client::upperFloorEdges(const TilePos& p) const {
    const u32 here = tileAt(p);
    const u32 above = tileAt(at(p.x, p.y, p.z + 1));
    const u16 g = groundOf(here);
    const u16 up = groundOf(above);
    if (g == 0 || up == 0 || isRoofGround(up)) return 0;
    if (isWallOrDoor(objectOf(here)) || isWallOrDoor(objectOf(above))) return 0;
    if (isCliffGround(g)) return 0;
    if (objectOf(above) == ObjectKind::RockySlopeDown || objectOf(above) == ObjectKind::RoughStepsDown) return 0;
    int bits = 0;
    // The upper floor has ground at this column, so an empty tile to the south on that same floor
    // marks its border.
    if (groundOf(tileAt(at(p.x, p.y + 1, p.z + 1))) == 0) bits |= 1;
    if (groundOf(tileAt(at(p.x + 1, p.y, p.z + 1))) == 0) bits |= 2;
    return bits;
}

// Draws one frame into worldTarget and then stretches it onto the window. The scale, camera,
// topFloor and floorOffset are members the projection and the drawers read, so each is set before
// the first call that needs it. Floors go from the lowest up, each as ground, flat objects, then a
// depth-sorted list. After the top floor, parts of the player's floor are drawn again over it.
void Client::drawWorld(u64 now, const CreatureView& player) {
    makeWorldTargets();
    if (!worldTarget) return;
    worldNow = now;
    // Reports each piece just before it is drawn, so the tap sees the real drawing order. It does
    // nothing when no tap is set.
    auto tap = [&](WorldPiece::Drawer drawer, const TilePos& pos, int kind = 0, u32 creature = 0) {
        if (worldDrawTap) worldDrawTap({drawer, pos, kind, creature, floorOffset});
    };
    // Splits the tiles between two passes: piles with a large item join the depth list, the others
    // lie flat under it.
    auto holdsLargeItem = [&](const TilePos& p) {
        auto it = thingsOnTiles.find(positionKey(p));
        if (it == thingsOnTiles.end()) return false;
        return std::any_of(it->second.begin(), it->second.end(),
                           [](const ItemSlot& s) { return isLargeItem(s.item); });
    };
    auto drawEntries = [&](const std::vector<DepthEntry>& list, bool cutAway) {
        for (const DepthEntry& e : list) {
            const TilePos p{e.x, e.y, e.z};
            // Creature entries also carry kind 0, so this test must come before the one for large
            // items.
            if (e.creature) {
                tap(cutAway ? WorldPiece::CutAwayCreature : WorldPiece::Creature, e.creature->position, 0,
                    e.creature->id);
                drawCreature(*e.creature, now, !cutAway);
            } else if (e.kind == kCliffFaces) {
                tap(WorldPiece::CliffFaces, p);
                drawCliffFaces(p);
            } else if (e.kind == kFloorEdges) {
                tap(WorldPiece::FloorEdges, p);
                drawFloorEdges(p);
            } else if (e.kind == 0) {
                tap(WorldPiece::LargeItems, p);
                drawTileItems(p);
            } else {
                tap(cutAway ? WorldPiece::CutAwayObject : WorldPiece::TallObject, p, e.kind);
                drawObject(p, static_cast<u16>(e.kind));
            }
        }
    };

    const WalkPoint walked = walkPosition(player, now);
    const int scale = worldRenderScale;
    // The camera follows the walked position, which may lie between tiles, so the view glides with
    // a step instead of jumping.
    camera = {walked.x, walked.y};
    // Rounded once per frame: all tiles subtract the same whole number of pixels and keep their
    // distances.
    cameraPixel = {roundedPixel(static_cast<double>(walked.x) * kTile * scale),
                   roundedPixel(static_cast<double>(walked.y) * kTile * scale)};
    const i64 px = tileFloor(walked.x);
    const i64 py = tileFloor(walked.y);

    SDL_SetRenderTarget(renderer, worldTarget.texture);
    setDrawColour(renderer, 12, 12, 16, 255);
    SDL_RenderClear(renderer);

    topFloor = topVisibleFloor(player.position);
    const int z = static_cast<mmo::i8>(player.position.z);
    // Above ground the floors start at 0. With the player at -2 both lowest and topFloor are -2,
    // so the loop runs once.
    const int lowest = std::min(z, 0);
    const bool leanWalls = static_cast<bool>(wallsLeanTexture);
    readTileWindow(px, py, z, lowest, topFloor);
    std::vector<DepthEntry> depth;

    // Going upward lets each floor paint over the ones beneath it.
    for (int f = lowest; f <= topFloor; ++f) {
        // The tile window moves with the projection's shift. Two floors above the player it is
        // centred on (px + 2, py + 2), which lands where (px, py) does on the player's floor.
        const int F = f - z;
        const int s = F;
        floorOffset = F;
        const bool own = f == z;

        for (i64 y = py + F - 7; y <= py + F + 7; ++y)
            for (i64 x = px + s - 10; x <= px + s + 10; ++x) {
                tap(WorldPiece::Ground, at(x, y, f));
                drawGround(wrapCoord(x), wrapCoord(y), f, now);
            }

        // A separate pass after all the ground of the floor, so the ground of a neighbouring tile
        // cannot cover an object that reaches over it. It scans one more row at either end for the
        // same reach.
        for (i64 y = py + F - 8; y <= py + F + 8; ++y)
            for (i64 x = px + s - 10; x <= px + s + 10; ++x) {
                const TilePos p = at(x, y, f);
                const u16 object = objectOf(tileAt(p));
                if (object == 0 || !isFlatObject(object)) continue;
                tap(WorldPiece::FlatObject, p, object);
                drawObject(p, object);
            }

        // Splats, highlights and flat piles exist only for the player's floor and lie under its
        // depth list.
        if (own) {
            tap(WorldPiece::Splats, at(0, 0, z));
            drawSplats(now, static_cast<u8>(z));
            tap(WorldPiece::Highlights, at(0, 0, z));
            drawHighlights(now, static_cast<u8>(z));
            for (i64 y = py - 8; y <= py + 8; ++y)
                for (i64 x = px - 10; x <= px + 10; ++x) {
                    const TilePos p = at(x, y, z);
                    if (holdsLargeItem(p)) continue;
                    tap(WorldPiece::TileItems, p);
                    drawTileItems(p);
                }
        }

        depth.clear();
        // The window reaches further south than north because tall art rises up the screen from
        // its own tile.
        for (i64 y = py + F - 7; y <= py + F + 10; ++y)
            for (i64 x = px + s - 11; x <= px + s + 11; ++x) {
                const u16 object = objectOf(tileAt(at(x, y, f)));
                if (isTallObject(object))
                    depth.push_back({static_cast<float>(y), 0, nullptr, wrapCoord(x), wrapCoord(y), static_cast<u8>(f),
                                     static_cast<mmo::i16>(object)});
            }
        // Cliff faces enter with tie -1, so they are painted before the objects and creatures of
        // the same row.
        for (i64 y = py + F - 7; y <= py + F + 10; ++y)
            for (i64 x = px + s - 11; x <= px + s + 11; ++x) {
                const u32 tile = tileAt(at(x, y, f));
                const u16 ground = groundOf(tile);
                if (!isCliffGround(ground)) continue;
                if (leanWalls) {
                    // The lean walls draw their own foot over the cliff.
                    if (isWallOrDoor(objectOf(tile))) continue;
                    // With lean walls, solid earth touching a wall or door on one of its eight
                    // sides is left out. Other cliff grounds stay in the list.
                    bool wallBeside = false;
                    for (int dy = -1; dy <= 1 && !wallBeside; ++dy)
                        for (int dx = -1; dx <= 1 && !wallBeside; ++dx)
                            if ((dx != 0 || dy != 0) && isWallOrDoor(objectOf(tileAt(at(x + dx, y + dy, f)))))
                                wallBeside = true;
                    if (ground == GroundKind::SolidEarth && wallBeside) continue;
                }
                depth.push_back({static_cast<float>(y), -1, nullptr, wrapCoord(x), wrapCoord(y), static_cast<u8>(f), kCliffFaces});
            }
        // These edges border the floor above, so they are needed only when that floor is drawn
        // too.
        if (leanWalls && f + 1 <= topFloor)
            for (i64 y = py + F - 7; y <= py + F + 10; ++y)
                for (i64 x = px + s - 11; x <= px + s + 11; ++x)
                    if (upperFloorEdges(at(x, y, f)) != 0)
                        depth.push_back({static_cast<float>(y), -1, nullptr, wrapCoord(x), wrapCoord(y), static_cast<u8>(f), kFloorEdges});
        if (own) {
            for (i64 y = py - 9; y <= py + 9; ++y)
                for (i64 x = px - 11; x <= px + 11; ++x)
                    if (holdsLargeItem(at(x, y, z)))
                        depth.push_back({static_cast<float>(y), 1, nullptr, wrapCoord(x), wrapCoord(y), static_cast<u8>(z), 0});
            // The key is the walked row rather than the tile's, so a creature changes its place in
            // the order during a step.
            for (const auto& [id, c] : creatures)
                depth.push_back({walkPosition(c, now).y, 2, &c, c.position.x, c.position.y, c.position.z, 0});
        }
        sortDepth(depth);

        // Cleared for each floor, so the silhouette test below sees only what this pass leaves in
        // it.
        playerHidden = 0;
        drawEntries(depth, false);

        // The player is drawn alone on a transparent target and laid over the floor at alpha 120
        // of 255. It happens before the higher floors are drawn, so those still cover it.
        if (own && playerHidden && silhouetteTarget) {
            if (const CreatureView* self = findCreature(ownId)) {
                tap(WorldPiece::Silhouette, self->position, 0, self->id);
                SDL_SetRenderTarget(renderer, silhouetteTarget.texture);
                setDrawColour(renderer, 0, 0, 0, 0);
                SDL_RenderClear(renderer);
                drawCreature(*self, now, false);
                // The world must be the target again before the copy, since a texture cannot be
                // drawn onto itself.
                SDL_SetRenderTarget(renderer, worldTarget.texture);
                setTextureAlphaMod(silhouetteTarget.texture, 120);
                SDL_RenderTexture(renderer, silhouetteTarget.texture, nullptr, nullptr);
            }
        }

        // The cut-aways run once, after the top floor is finished, and only if floors above the
        // player were drawn.
        if (f != topFloor || topFloor <= z) continue;

        // Cut-away A: the tops of tall things of the player's floor that reach
        // over the edge of the floors drawn above them.
        const int keptOffset = floorOffset;
        // The tiles drawn again belong to the player's floor, while the loop still stands at the
        // top floor's shift.
        floorOffset = 0;
        int outW = 0, outH = 0;
        SDL_GetCurrentRenderOutputSize(renderer, &outW, &outH);
        // True when no floor drawn above the player's has ground in this column.
        auto clearAbove = [&](i64 x, i64 y) {
            for (int i = z + 1; i <= topFloor; ++i)
                if (groundOf(tileAt(at(x, y, i))) != 0) return false;
            return true;
        };
        for (i64 y = py - 7; y <= py + 10; ++y)
            for (i64 x = px - 11; x <= px + 11; ++x) {
                const TilePos p = at(x, y, z);
                const u16 object = objectOf(tileAt(p));
                if (!isTallObject(object) || isWallOrDoor(object)) continue;
                if (!clearAbove(x, y)) continue;
                // One floor up, the tile to the south-east is projected exactly onto this one, so
                // ground there covers the object's foot.
                if (groundOf(tileAt(at(x + 1, y + 1, z + 1))) != 0) continue;
                auto art = objectArt.find(object);
                if (art == objectArt.end() || art->second.anchorY <= 20) continue;
                const int top = tileToScreenY(static_cast<float>(y));
                if (top <= 0) continue;
                // Only the rows above the tile's upper edge are painted: a top of 96 keeps rows 0
                // to 95. The clip is lifted after each object, or it would cut the drawing that
                // follows.
                const SDL_Rect clip{0, 0, outW, top};
                SDL_SetRenderClipRect(renderer, &clip);
                tap(WorldPiece::CutAwayObject, p, object);
                drawObject(p, object);
                SDL_SetRenderClipRect(renderer, nullptr);
            }
        floorOffset = keptOffset;

        // Cut-away B: creatures near the edge of an upper floor, with the tall
        // things just south of them, drawn again over that floor.
        depth.clear();
        // Several creatures can stand near the same object; the set lets it into the list only
        // once.
        std::set<std::pair<i32, i32>> redrawn;
        const CreatureView* self = findCreature(ownId);
        auto blocks = [&](i64 x, i64 y, int i) {
            const u32 tile = tileAt(at(x, y, i));
            return groundOf(tile) != 0 || isTallObject(objectOf(tile));
        };
        // Searches the floors above around a tile. The southern limit grows by one row per floor
        // to follow the projection's shift: with reach and below both 1, two floors up covers rows
        // ry - 1 to ry + 3.
        auto anyBlock = [&](i64 rx, i64 ry, int reach, int below) {
            for (int i = z + 1; i <= topFloor; ++i)
                for (int dy = -reach; dy <= (i - z) + below; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx)
                        if (blocks(rx + dx, ry + dy, i)) return true;
            return false;
        };
        // The two flags exclude each other. Creatures with neither are kept as well, for the
        // second pass over ofFloor.
        struct Near {
            const CreatureView* c;
            WalkPoint w;
            bool covered;
            bool near;
        };
        std::vector<Near> ofFloor;
        for (const auto& [id, c] : creatures) {
            if (static_cast<mmo::i8>(c.position.z) != z) continue;
            const WalkPoint w = walkPosition(c, now);
            // Adding a half picks the nearest tile, so a creature walking at 10.6 counts as being
            // on 11.
            const i64 rx = tileFloor(w.x + 0.5f);
            const i64 ry = tileFloor(w.y + 0.5f);
            // A creature with something closely above it stays covered. One that only has
            // something in the wider ring is near an edge and is drawn again.
            const bool covered = self && self->position.z == c.position.z && anyBlock(rx, ry, 1, 1);
            const bool near = !covered && anyBlock(rx, ry, 2, 3);
            ofFloor.push_back({&c, w, covered, near});
            if (!near) continue;
            depth.push_back({w.y, 2, &c, c.position.x, c.position.y, c.position.z, 0});
            // The first row at or south of the feet: 5.3 gives 6, while 5.0 stays 5. Subtracting
            // 0.01 keeps tiny walking offsets from skipping the creature's own row.
            const i64 row = -tileFloor(-(w.y - 0.01f)); // ceil
            // Objects in these five rows may stand in front of the creature. Without drawing them
            // again, the redrawn creature would wrongly cover them.
            for (i64 y = row; y <= row + 4; ++y)
                for (i64 x = rx - 2; x <= rx + 2; ++x) {
                    const u16 object = objectOf(tileAt(at(x, y, z)));
                    if (!isTallObject(object) || !clearAbove(x, y)) continue;
                    if (redrawn.insert({wrapCoord(x), wrapCoord(y)}).second)
                        depth.push_back({static_cast<float>(y), 0, nullptr, wrapCoord(x), wrapCoord(y), static_cast<u8>(z),
                                         static_cast<mmo::i16>(object)});
                }
        }
        // A redrawn object would in turn paint over creatures standing in front of it. Those up to
        // 4 rows south and 3 columns to either side are therefore added too. This needs the
        // complete set, hence a second loop.
        if (!redrawn.empty())
            for (const Near& n : ofFloor) {
                if (n.covered || n.near) continue;
                const bool besideOne = std::any_of(redrawn.begin(), redrawn.end(), [&](const auto& spot) {
                    return static_cast<float>(spot.second) <= n.w.y && n.w.y <= static_cast<float>(spot.second) + 4 &&
                           std::fabs(n.w.x - static_cast<float>(spot.first)) <= 3;
                });
                if (besideOne) depth.push_back({n.w.y, 2, n.c, n.c->position.x, n.c->position.y, n.c->position.z, 0});
            }
        sortDepth(depth);
        // The second drawing may change playerHidden, so the value from before it is put back
        // afterwards.
        const u8 keptHidden = playerHidden;
        floorOffset = 0;
        drawEntries(depth, true);
        floorOffset = keptOffset;
        playerHidden = keptHidden;
    }

    floorOffset = 0;
    // A null target selects the window again, and the whole world target is then scaled into
    // viewRect.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderTexture(renderer, worldTarget.texture, nullptr, &viewRect);
}
