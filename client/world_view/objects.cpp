// Objects on tiles drawn by their anchor, with the pieces the oblique view
// needs (stairs, ladders, leaning lamps), the see-through rules that keep
// creatures visible and the eaves over walls; and the things lying on tiles.
#include <SDL3/SDL.h>

#include <cmath>

#include "client/core/client.hpp"
#include "client/session/creature_kinds.hpp"
#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"
#include "client/world_view/terrain.hpp"
#include "client/world_view/tile_parts.hpp"
#include "client/world_view/tile_sets.hpp"
#include "shared/files.hpp"

namespace {

// Draws one tile's object, or the things lying on it, at its place on screen. drawObject tries
// special shapes first (stairs, cliff slopes, ladders, leaning lamps), each of which returns when
// drawn, then walls, then the plain sprite, and last adds the roof's edge above a wall.
// drawTileItems goes through the tile's list in order, passing some items to drawObject and fallen
// wardens to drawFigure, and falls back to a corpse or icon. Alpha set on a texture stays until it
// is set again, so the drawing code sets it before use or restores it to 255.
bool isFallenWarden(u16 item) { return item == 159 || (item >= 188 && item <= 192); }

// Tall enough to hide what stands behind it.
bool isTallPiece(const ObjectArt& art) { return art.srcH > 70 && art.srcW >= 56; }

} // namespace

// Kinds without an entry in objectArt draw nothing. X and Y are the tile's top left corner on
// screen, and Z is the number of screen pixels per world pixel.
void Client::drawObject(const TilePos& pos, u16 kind) {
    const auto found = objectArt.find(kind);
    if (found == objectArt.end()) return;
    const ObjectArt& art = found->second;
    const float Z = static_cast<float>(worldRenderScale);
    const float X = static_cast<float>(tileToScreenX(static_cast<float>(pos.x)));
    const float Y = static_cast<float>(tileToScreenY(static_cast<float>(pos.y)));

    // A way down is left out when the tile one floor below passes slopeAgainstCliff, the same test
    // that gives that tile its cliff piece further on.
    if ((kind == ObjectKind::RockySlopeDown || kind == ObjectKind::RoughStepsDown) && slopeAgainstCliff(near(pos, 0, 0, -1))) return;

    // Without this texture, stairs, ladders and cliff slopes fall through to the plain sprite
    // below.
    if (wallsLeanTexture) {
        const bool againstCliff = slopeAgainstCliff(pos);
        if (kind == ObjectKind::StairsUp || againstCliff) {
            float t = kind == ObjectKind::RoughStepsUp ? 128.0f : kind == ObjectKind::StairsUp ? 256.0f : 0.0f;
            float u = 144;
            if (againstCliff) {
                // The cliff's class, read from the ground one tile north, picks the column: each
                // class takes 128 pixels, front and back side by side, so class 2 starts at 256.
                t = 128.0f * static_cast<float>(cliffClass(groundOf(tileAt(near(pos, 0, -1)))));
                u = kind == ObjectKind::RoughStepsUp ? 336.0f : 272.0f;
            }
            // Two tiles square, starting one tile up and left, so the piece's bottom right quarter
            // lies on its own tile.
            const SDL_FRect dst{X - 32 * Z, Y - 32 * Z, 64 * Z, 64 * Z};
            const SDL_FRect back{t + 64, u, 64, 64}, front{t, u, 64, 64};
            setTextureAlphaMod(wallsLeanTexture.texture, 255);
            // The back half goes first so that the front half covers it where they overlap.
            SDL_RenderTexture(renderer, wallsLeanTexture.texture, &back, &dst);
            SDL_RenderTexture(renderer, wallsLeanTexture.texture, &front, &dst);
            return;
        }
        if (kind == ObjectKind::LadderUp || kind == ObjectKind::TrapdoorDown) {
            setTextureAlphaMod(wallsLeanTexture.texture, 255);
            if (kind == ObjectKind::LadderUp) {
                const SDL_FRect src{0, 208, 64, 64}, dst{X - 32 * Z, Y - 32 * Z, 64 * Z, 64 * Z};
                SDL_RenderTexture(renderer, wallsLeanTexture.texture, &src, &dst);
            } else {
                // The trapdoor piece is one tile wide and two high, so it starts at X itself,
                // unlike the ladder.
                const SDL_FRect src{64, 208, 32, 64}, dst{X, Y - 32 * Z, 32 * Z, 64 * Z};
                SDL_RenderTexture(renderer, wallsLeanTexture.texture, &src, &dst);
            }
            return;
        }
    }

    if (isLampObject(kind)) {
        if (!objectsTexture) return;
        const float a = static_cast<float>(art.anchorY);
        const float half = static_cast<float>(art.anchorY / 2);
        const float L = X + (16 - static_cast<float>(art.anchorX)) * Z;
        const float R = L + art.srcW * Z;
        const float A = Y + 20 * Z;
        // The lamp is drawn in three joined parts. The foot below the anchor stands straight, the
        // lower half of the post is sheared up and left by D, and the upper half stands upright
        // from there. With anchorY 60 and Z 2, D is 45.6 and the upper part is 48 pixels high.
        const float D = 0.38f * a * Z;
        const float tw = static_cast<float>(objectsTexture.width), th = static_cast<float>(objectsTexture.height);
        const float sl = art.srcX, sr = art.srcX + art.srcW;
        const float pts[8][4] = {
            {L - D, A - D, sl, art.srcY + half},
            {R - D, A - D, sr, art.srcY + half},
            {R, A, sr, art.srcY + a},
            {L, A, sl, art.srcY + a},
            {R, A + (art.srcH - a) * Z, sr, art.srcY + art.srcH},
            {L, A + (art.srcH - a) * Z, sl, art.srcY + art.srcH},
            {L - D, A - D - 0.4f * a * Z, sl, art.srcY},
            {R - D, A - D - 0.4f * a * Z, sr, art.srcY},
        };
        SDL_Vertex v[8];
        for (int i = 0; i < 8; ++i) {
            v[i].position = {pts[i][0], pts[i][1]};
            v[i].color = {1, 1, 1, 1};
            v[i].tex_coord = {pts[i][2] / tw, pts[i][3] / th};
        }
        // Two triangles per part: the leaning post, the foot, then the upright head. The parts
        // share corner vertices, so no gap can open between them.
        static constexpr int kIndices[18] = {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5, 6, 7, 1, 6, 1, 0};
        setTextureAlphaMod(objectsTexture.texture, 255);
        SDL_RenderGeometry(renderer, objectsTexture.texture, v, 8, kIndices, 18);
        return;
    }

    // Puts the sprite's anchor on the point 16 across and 20 down in the tile, so art of any size
    // stands on the same spot.
    const SDL_FRect dst{X + (16 - static_cast<float>(art.anchorX)) * Z, Y + (20 - static_cast<float>(art.anchorY)) * Z,
                        art.srcW * Z, art.srcH * Z};
    const bool ownFloor = floorOffset == 0;
    const bool tall = isTallPiece(art);
    // Only a tall piece south of the camera can hide the player. The point tested is half a tile
    // across and 12 world pixels above the tile's top edge. The flag is only ever set here, so one
    // hiding piece is enough whatever is drawn after it.
    if (ownFloor && tall && static_cast<float>(pos.y) > camera.y &&
        mmo::pointInRect(dst, static_cast<float>(tileToScreenX(camera.x)) + 16 * Z,
                         static_cast<float>(tileToScreenY(camera.y)) - 12 * Z))
        playerHidden = 1;

    // Picks walls in the row just south of the player and less than one tile to the side. With the
    // camera at 10.3, 20.6 that is row 22, columns 10 and 11; standing exactly on column 10 it is
    // column 10 alone.
    const bool seeThrough = ownFloor && (kind == ObjectKind::StoneWall || kind == ObjectKind::RockWall || kind == ObjectKind::TimberWall) &&
                            static_cast<i64>(pos.y) == tileFloor(camera.y + 0.5f) + 1 &&
                            std::fabs(static_cast<float>(pos.x) - camera.x) < 1.0f;
    bool fade = false;
    if (ownFloor && tall && !seeThrough) {
        for (const auto& [id, c] : creatures) {
            const WalkPoint w = walkPosition(c, worldNow);
            // A creature level with the piece or south of it stands in front and cannot be hidden
            // by it.
            if (static_cast<float>(pos.y) <= w.y) continue;
            if (mmo::pointInRect(dst, static_cast<float>(tileToScreenX(w.x)) + 16 * Z,
                                 static_cast<float>(tileToScreenY(w.y)) - 12 * Z)) {
                fade = true;
                break;
            }
        }
    }

    const bool wallOrDoor = isWallOrDoor(kind);
    bool drawn = false;
    if (wallOrDoor) {
        const u8 alpha = seeThrough ? 110 : 255;
        if (wallsLeanTexture) {
            drawLeanWall(pos, kind, alpha);
            // Leaning walls end here, so the roof edge further down is only added to walls drawn
            // flat.
            return;
        }
        if (wallsTexture) {
            drawWall(pos, kind, alpha);
            drawn = true;
        }
    }
    if (!drawn && objectsTexture) {
        // A wall near the player takes 110. Other tall pieces with a creature behind them take
        // 150, but walls and doors never take that fade.
        const u8 alpha = seeThrough ? 110 : (fade && !wallOrDoor) ? 150 : 255;
        const SDL_FRect src{art.srcX, art.srcY, art.srcW, art.srcH};
        setTextureAlphaMod(objectsTexture.texture, alpha);
        SDL_RenderTexture(renderer, objectsTexture.texture, &src, &dst);
        setTextureAlphaMod(objectsTexture.texture, 255);
    }

    // The roof edge needs a wall below it, the roof texture and a topFloor that reaches the floor
    // above. Tiles where thickWallAt holds are left out.
    if (!(wallOrDoor || kind == ObjectKind::RockWall) || !roofsTexture || topFloor < static_cast<mmo::i8>(pos.z) + 1 || thickWallAt(pos))
        return;
    setTextureAlphaMod(roofsTexture.texture, seeThrough ? 110 : 255);
    const float left = X, right = X + 32 * Z;
    // Roof tiles are drawn shifted left, so the ones over this wall may belong to a neighbouring
    // column; three are tried and each is cut to the wall's width.
    for (int dx = -1; dx <= 1; ++dx) {
        const TilePos over = near(pos, dx, 0, 1);
        const u32 t = tileAt(over);
        const u16 g = groundOf(t);
        const u16 o = objectOf(t);
        if (!isRoofGround(g) || (o != 0 && o != ObjectKind::Chimney)) continue;
        // Ground one tile further south means the roof goes on there, so this is not its edge.
        if (groundMap.find(positionKey(near(over, 0, 1))) != groundMap.end()) continue;
        // The roof tile as its own floor draws it: one tile up and left.
        SDL_FRect run{static_cast<float>(tileToScreenX(static_cast<float>(over.x))) - 32 * Z, Y - 32 * Z, 32 * Z,
                      32 * Z};
        groundRun(over, g, run);
        const float m = std::max(run.x, left), n = std::min(run.x + run.w, right);
        if (n <= m || run.w <= 0) continue;
        const float c = g == GroundKind::TiledRoof ? 0.0f : static_cast<float>(g - 15) * 32.0f;
        // Turns the visible part of the run back into texture pixels. With Z = 1, a wall at 100
        // and a run from 84 to 116, only 100 to 116 shows, so from is 16 and to is 32.
        const float from = (m - run.x) / run.w * 32, to = (n - run.x) / run.w * 32;
        const SDL_FRect src{c + from, static_cast<float>(roofRows) * 256, to - from, 32};
        const SDL_FRect dst2{m, run.y, n - m, run.h};
        SDL_RenderTexture(renderer, roofsTexture.texture, &src, &dst2);
    }
    setTextureAlphaMod(roofsTexture.texture, 255);
}

// Later items in the list are drawn over earlier ones. For each item an object comes first, then a
// figure, then a corpse, then the icon.
void Client::drawTileItems(const TilePos& pos) {
    const auto things = thingsOnTiles.find(positionKey(pos));
    if (things == thingsOnTiles.end()) return;
    const float Z = static_cast<float>(worldRenderScale);
    const SDL_FRect cell{static_cast<float>(tileToScreenX(static_cast<float>(pos.x))),
                         static_cast<float>(tileToScreenY(static_cast<float>(pos.y))), 32 * Z, 32 * Z};
    // A copy: drawing an item as an object never changes the list, but the
    // list must not be walked while anything could.
    const std::vector<ItemSlot> list = things->second;
    for (const ItemSlot& thing : list) {
        const ItemInfo* info = itemInfo(thing.item);
        if (info == nullptr) continue;
        if (info->object != 0) {
            drawObject(pos, info->object);
            continue;
        }
        // drawFigure returns false when it cannot draw, and the item then goes on to the corpse or
        // icon below.
        if (isFallenWarden(thing.item) && drawFigure(pos, cell)) continue;
        if (info->corpse >= 0) {
            if (!corpsesTexture) continue;
            const SDL_FRect src{112.0f * static_cast<float>(info->corpse), 0, 112, 112};
            // Corpse frames are 112 pixels wide, larger than a tile, so they are centred: (32 -
            // 112) / 2 starts them 40 world pixels up and left of the cell.
            const SDL_FRect dst{cell.x + (32 * Z - 112 * Z) / 2, cell.y + (32 * Z - 112 * Z) / 2, 112 * Z, 112 * Z};
            SDL_RenderTexture(renderer, corpsesTexture.texture, &src, &dst);
            continue;
        }
        // The icon as every item slot shows it: items.png cell id - 1.
        if (!itemsTexture) continue;
        const SDL_FRect src{static_cast<float>(thing.item - 1) * 32, 0, 32, 32};
        const SDL_FRect dst{cell.x, cell.y, 32 * Z, 32 * Z};
        SDL_RenderTexture(renderer, itemsTexture.texture, &src, &dst);
    }
}

// Draws a still figure from the first idle frame facing south, centred on the cell. It returns
// false, with nothing drawn, if the tile has no label, the look is out of range, or the sheet, its
// texture or its idle animation is absent.
bool Client::drawFigure(const TilePos& pos, const SDL_FRect& cell) {
    const auto label = figureLabels.find(positionKey(pos));
    if (label == figureLabels.end()) return false;
    const u16 look = label->second.outfit;
    // look also indexes creatureKindNames further down, so the range is checked before anything
    // uses it.
    if (look < 1 || look > 238) return false;
    const auto found = creatureSheets.find(look);
    if (found == creatureSheets.end()) return false;
    const SpriteSheet& sheet = found->second;
    const auto idle = sheet.animations.find("idle");
    if (!sheet.texture || idle == sheet.animations.end()) return false;
    const float Z = static_cast<float>(worldRenderScale);
    const float fw = static_cast<float>(sheet.frameWidth), fh = static_cast<float>(sheet.frameHeight);
    const SDL_FRect src{0, static_cast<float>(idle->second.row[static_cast<int>(Direction::South)]) * fh, fw, fh};
    const float w = Z * fw, h = Z * fh;
    const SDL_FRect dst{cell.x + (cell.w - w) / 2, cell.y + (cell.h - h) / 2, w, h};
    drawOutfitLayers(sheet, creatureKindNames[look], label->second.colours, &src, &dst, false, -90.0, 0.72f);
    return true;
}
