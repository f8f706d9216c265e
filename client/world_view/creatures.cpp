// One creature of the world: its sheet, animation and frame from the step
// and attack timing, its shadow, outfit colours, the wanderer's hat and cloak,
// the item in its second hand and, when it rides, the mount under it.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "client/core/client.hpp"
#include "client/session/creature_kinds.hpp"
#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"

namespace {

// Matched on the whole name. The tint multiplies the sheet's colours, so 0xFFFFFF leaves them as
// drawn, and the scale grows the sprite around its anchor.
constexpr CreatureStyle kStyles[] = {
    {"The Zarvoheart", 0xFFFFFF, 1.0f},
    {"Cairn Thrower", 0xA09880, 1.2f},
    {"Lamp-eaten Shepherd", 0xC8FFD8, 1.0f},
};

// The pointer leads into the sheet's own map, so it holds only while that entry lives. Null means
// the sheet lacks this animation, which callers must check.
const SheetAnimation* animationOf(const SpriteSheet& sheet, const char* name) {
    const auto it = sheet.animations.find(name);
    return it == sheet.animations.end() ? nullptr : &it->second;
}

SpriteSheet* kindSheet(std::map<u16, SpriteSheet>& sheets, u16 kind) {
    const auto it = sheets.find(kind);
    return it == sheets.end() ? nullptr : &it->second;
}

// The extra 90 keeps the walk animation running across the gap between two steps. A step begun at
// 1000 lasting 400 counts as walking through 1489; a step duration of 0 never does.
bool walkingNow(const CreatureView& c, u64 now) { return c.stepDuration != 0 && now < c.stepStart + c.stepDuration + 90; }

// Frames run across the sheet and rows run down it, so the caller must pass a row number taken
// from the animation.
SDL_FRect frameSource(const SpriteSheet& sheet, int frame, int row) {
    return {static_cast<float>(frame * sheet.frameWidth), static_cast<float>(row * sheet.frameHeight),
            static_cast<float>(sheet.frameWidth), static_cast<float>(sheet.frameHeight)};
}

// Places the frame so that its anchor falls exactly on x, y at any scale. With anchorX 16, scale 2
// and x 100 the left edge is 68.
SDL_FRect anchoredAt(const SpriteSheet& sheet, float x, float y, float scale) {
    return {x - static_cast<float>(sheet.anchorX) * scale, y - static_cast<float>(sheet.anchorY) * scale,
            static_cast<float>(sheet.frameWidth) * scale, static_cast<float>(sheet.frameHeight) * scale};
}

} // namespace

const OutfitRow* outfitRow(u16 look) {
    for (const OutfitRow& row : outfitTable)
        if (row.look == look) return &row;
    return nullptr;
}

const CreatureStyle* creatureStyle(const std::string& name) {
    for (const CreatureStyle& row : kStyles)
        if (name == row.name) return &row;
    return nullptr;
}

// Tries the mounted drawing first and goes on only if that drew nothing. On foot the order is
// shadow, body, gear, held item, each over the one before, all sharing one frame number and ground
// point.
void Client::drawCreature(const CreatureView& c, u64 now, bool shadow) {
    if (drawOutfitCreature(c, now)) return;
    const SpriteSheet* sheet = nullptr;
    bool weaponSheet = false;
    // The range check guards the index into the look's weapon sheets. A variant without a texture
    // leaves sheet null, so the plain sheet of the look is used instead.
    if (c.weapon >= 1 && c.weapon <= 9) {
        const auto set = weaponSheets.find(c.look);
        if (set != weaponSheets.end() && set->second[c.weapon].texture) {
            sheet = &set->second[c.weapon];
            weaponSheet = true;
        }
    }
    // Looked up even when a weapon sheet was found, because the shadow takes its size from it.
    SpriteSheet* kind = kindSheet(creatureSheets, c.look);
    if (sheet == nullptr) sheet = kind;
    if (sheet == nullptr || !sheet->texture) return;

    // An attack pose wins over walking. The first letter of the name chosen here selects the frame
    // timing below.
    const char* name = now < c.attackPoseEnd ? "attack" : walkingNow(c, now) ? "walk" : "idle";
    const SheetAnimation* animation = animationOf(*sheet, name);
    if (animation == nullptr) return;
    const int F = animation->frames;
    int frame = 0;
    if (F >= 1) {
        if (name[0] == 'a') {
            // The pose plays over its last 450; the cap holds a longer pose on frame 0 until then.
            // With 3 frames and 300 remaining, 150 * 3 / 450 gives frame 1, and with 1 remaining
            // 449 * 3 / 450 gives 2, the last.
            const u64 remaining = std::min<u64>(c.attackPoseEnd - now, 450);
            frame = static_cast<int>((450 - remaining) * static_cast<u64>(F) / 450 % static_cast<u64>(F));
        } else if (name[0] == 'w') {
            frame = walkFrame(c, now, F);
        } else {
            // Taken from the shared clock rather than from the creature, so idle creatures with
            // equal frame counts change frame together.
            frame = static_cast<int>(now / 700 % static_cast<u64>(F));
        }
    }

    const float Z = static_cast<float>(worldRenderScale);
    const WalkPoint at = walkPosition(c, now);
    // X and Y are the ground point where the anchor lands. The mounted path uses the same formula,
    // so mounting doesn't shift a creature on its tile. Truncating keeps the vertical offset
    // whole: at scale 2, 46.08 becomes 46.
    const float X = static_cast<float>(tileToScreenX(at.x)) + 16 * Z;
    const float Y = static_cast<float>(tileToScreenY(at.y)) + std::trunc(23.04f * Z);

    if (shadow && shadowTexture) {
        // Sized by the plain sheet when there is one, so that drawing a weapon with a wider frame
        // doesn't change the shadow.
        const SpriteSheet& sized = kind != nullptr && kind->texture ? *kind : *sheet;
        const float w = Z * static_cast<float>(sized.frameWidth) * 0.62f, h = w * 0.42f;
        const SDL_FRect dst{X - w / 2, Y - 0.55f * h, w, h};
        SDL_RenderTexture(renderer, shadowTexture.texture, nullptr, &dst);
    }

    const int facing = c.facing & 3;
    const SDL_FRect src = frameSource(*sheet, frame, animation->row[facing]);
    // Players and NPCs are excluded, so one who shares a name with a styled monster keeps the
    // normal look.
    const CreatureStyle* style = c.player == 0 && c.npc == 0 ? creatureStyle(c.name) : nullptr;
    const float scale = style != nullptr ? style->scale : 1.0f;
    const SDL_FRect dst = anchoredAt(*sheet, X, Y, Z * scale);
    // Looks above 238 take entry 0 to stay inside the name table. The finished name, with its
    // weapon suffix, also selects the colour layers and the held item's sheet.
    std::string sheetName = creatureKindNames[c.look <= 238 ? c.look : 0];
    if (weaponSheet) sheetName += std::string("__") + weaponVariantNames[c.weapon];

    // 0xA09880 splits into 160, 152, 128. The tint stays on the texture, which other creatures of
    // this look share, so it must be set back to white after drawing.
    if (style != nullptr && style->tint != 0)
        setTextureColourMod(sheet->texture.texture, static_cast<u8>(style->tint >> 16),
                               static_cast<u8>(style->tint >> 8), static_cast<u8>(style->tint));
    drawOutfitLayers(*sheet, sheetName, c.player != 0 ? c.colours : nullptr, &src, &dst, c.npc != 0, 0, 1.0f);
    if (style != nullptr && style->tint != 0) setTextureColourMod(sheet->texture.texture, 255, 255, 255);

    if (c.player == 0) return;
    const Direction dir = static_cast<Direction>(facing);
    // The weapon variant is passed on only if its body sheet was really used; otherwise gear of
    // variant 0 matches the plain body.
    if (c.look == 1 && c.addons != 0)
        drawGearLayers(weaponSheet ? c.weapon : 0, c.addons, c.colours, name, frame, dir, X, Y, Z);
    drawHeldItem(sheetName, c.heldItem, name, frame, dir, X, Y, Z);
}

// Gathers the sheets for a rider and its mount. The result stays invalid for non-players, mounts
// outside 1..4, looks without an outfit row, or a missing sheet, saddle or "ride" animation, and
// the caller then draws on foot.
MountedOutfit Client::mountedOutfit(const CreatureView& c) {
    MountedOutfit m;
    const OutfitRow* row = outfitRow(c.look);
    if (c.player == 0 || c.mount < 1 || c.mount > 4 || row == nullptr) return m;
    m.mount = kindSheet(creatureSheets, mountTable[c.mount].kind);
    m.riderKind = row->riderKind;
    m.rider = kindSheet(creatureSheets, row->riderKind);
    m.riderName = creatureKindNames[row->riderKind];
    // A heavy weapon without a riding sheet of its own rides as its lighter kin.
    const int fallback = c.weapon == 8 ? 2 : c.weapon == 9 ? 3 : c.weapon;
    // Weapon 8 tries its own riding sheet, then that of 2; weapon 9 falls back to 3. If no variant
    // has a "ride" animation, or the weapon is 0, the plain rider sheet set above stays.
    for (int v : {static_cast<int>(c.weapon), fallback}) {
        if (v < 1 || v > 9) continue;
        const std::string name = m.riderName + "__" + weaponVariantNames[v];
        SpriteSheet* variant = loadSheet(name);
        if (variant != nullptr && animationOf(*variant, "ride") != nullptr) {
            m.rider = variant;
            m.riderName = name;
            break;
        }
    }
    m.addons = c.look == 1 ? c.addons : 0;
    m.heldItem = c.heldItem;
    m.valid = m.mount != nullptr && m.mount->texture && m.mount->hasSaddle && m.rider != nullptr &&
              m.rider->texture && animationOf(*m.rider, "ride") != nullptr;
    // The saddle is read only now, since mount may be null until the check has passed.
    if (m.valid) {
        m.saddleX = m.mount->saddle[c.facing & 3].x;
        m.saddleY = m.mount->saddle[c.facing & 3].y;
    }
    return m;
}

// Each false return comes before anything is drawn, so drawCreature can start over on foot without
// leaving half a mount behind.
bool Client::drawOutfitCreature(const CreatureView& c, u64 now) {
    const MountedOutfit m = mountedOutfit(c);
    if (!m.valid) return false;
    const bool walking = walkingNow(c, now);
    const SheetAnimation* animation = animationOf(*m.mount, walking ? "walk" : "idle");
    if (animation == nullptr) return false;
    const u32 F = static_cast<u32>(std::max(animation->frames, 1));
    u32 frame = 0;
    if (walking) {
        // One walk cycle spans about two steps: a step of 400 with 8 frames gives 800 / 8 + 1 =
        // 101 per frame. The 1 keeps the divisor above zero for very short steps.
        const u64 period = static_cast<u64>(2) * c.stepDuration / F + 1;
        frame = static_cast<u32>(now / period) % F;
    } else {
        frame = static_cast<u32>(now / 500) % F;
    }
    const float Z = static_cast<float>(worldRenderScale);
    const WalkPoint at = walkPosition(c, now);
    const float X = static_cast<float>(tileToScreenX(at.x)) + 16 * Z;
    const float Y = static_cast<float>(tileToScreenY(at.y)) + std::trunc(23.04f * Z);
    if (shadowTexture) {
        const float w = Z * static_cast<float>(m.mount->frameWidth) * 0.55f, h = w * 0.36f;
        const SDL_FRect dst{X - w / 2, Y - 0.55f * h, w, h};
        SDL_RenderTexture(renderer, shadowTexture.texture, nullptr, &dst);
    }
    drawMountedOutfit(m, c.colours, static_cast<Direction>(c.facing & 3), *animation, static_cast<int>(frame), walking,
                      now, X, Y, Z);
    return true;
}

// Draws from back to front: mount, rider, add-ons, held item, then part of the mount again when
// facing south. x, y is the mount's anchor on screen, and the saddle offset is measured from it.
void Client::drawMountedOutfit(const MountedOutfit& m, const uint8_t* colours, Direction facing,
                               const SheetAnimation& mountAnimation, int frame, bool walking, u64 now, float x, float y,
                               float s) {
    if (m.mount == nullptr || m.rider == nullptr) return;
    const SpriteSheet& mount = *m.mount;
    const SpriteSheet& rider = *m.rider;
    const int d = static_cast<int>(facing) & 3;
    const SDL_FRect mountSrc = frameSource(mount, frame, mountAnimation.row[d]);
    const SDL_FRect mountDst = anchoredAt(mount, x, y, s);
    if (mount.texture) SDL_RenderTexture(renderer, mount.texture.texture, &mountSrc, &mountDst);

    const SheetAnimation* ride = animationOf(rider, "ride");
    if (ride == nullptr) return;
    // The rider runs on its own clock, 600 per frame, independent of the mount's gait.
    const int u = static_cast<int>(static_cast<u32>(now / 600) % static_cast<u32>(std::max(ride->frames, 1)));
    const SDL_FRect riderSrc = frameSource(rider, u, ride->row[d]);
    // Lifts the rider by one sheet pixel in the second half of every four walk frames: 2, 3, 6 and
    // 7 of eight.
    const float bob = walking && frame % 4 >= 2 ? 1.0f : 0.0f;
    const SDL_FRect riderDst{(static_cast<float>(m.saddleX - rider.anchorX)) * s + x,
                             (static_cast<float>(m.saddleY - rider.anchorY) - bob) * s + y,
                             static_cast<float>(rider.frameWidth) * s, static_cast<float>(rider.frameHeight) * s};
    drawOutfitLayers(rider, m.riderName, colours, &riderSrc, &riderDst, false, 0, 1.0f);
    // The rider's anchor on screen, worked back from riderDst so that it includes the bob; add-ons
    // and the held item then move with the body.
    const float rx = riderDst.x + static_cast<float>(rider.anchorX) * s;
    const float ry = riderDst.y + static_cast<float>(rider.anchorY) * s;

    // Layer 1 goes first so that layer 0 lies over it. Bit 0 of the mask enables layer 0 and bit 1
    // layer 1.
    for (int layer : {1, 0}) {
        if ((m.addons >> layer & 1) == 0) continue;
        u8 rgb[3];
        const u8* tint = nullptr;
        // Each layer takes the colour entry of its own number. Index 0, or no colours at all,
        // leaves the piece untinted.
        const int index = colours != nullptr ? colours[layer == 1 ? 1 : 0] : 0;
        if (index != 0) {
            outfitColour(index, rgb[0], rgb[1], rgb[2]);
            tint = rgb;
        }
        drawAddonPiece(m.riderName + "__" + gearLayerNames[layer], tint, "ride", u, facing, rx, ry, s);
    }
    drawHeldItem(m.riderName, m.heldItem, "ride", u, facing, rx, ry, s);

    if (facing == Direction::South && mount.texture) {
        // Repeats the mount from four rows below the saddle downwards, covering the rider there.
        // With saddleY -20 and anchorY 50 the cut is row 34. The clamp keeps the strip inside the
        // frame.
        const int cut = std::clamp(m.saddleY + mount.anchorY + 4, 0, mount.frameHeight);
        const SDL_FRect src{mountSrc.x, mountSrc.y + static_cast<float>(cut), mountSrc.w,
                            static_cast<float>(mount.frameHeight - cut)};
        const SDL_FRect dst{mountDst.x, mountDst.y + static_cast<float>(cut) * s, mountDst.w,
                            static_cast<float>(mount.frameHeight - cut) * s};
        SDL_RenderTexture(renderer, mount.texture.texture, &src, &dst);
    }
}

void Client::drawGearLayers(int variant, uint8_t mask, const uint8_t* colours, const char* animation, int frame,
                            Direction facing, float x, float y, float scale) {
    if (variant < 0 || variant > 9) return;
    for (int layer : {1, 0}) {
        if ((mask >> layer & 1) == 0) continue;
        const SpriteSheet& sheet = gearSheets[variant][layer];
        const SheetAnimation* a = animationOf(sheet, animation);
        if (!sheet.texture || a == nullptr) continue;
        // Gear may have fewer frames than the body whose frame number it is given, so the number
        // wraps.
        const SDL_FRect src = frameSource(sheet, frame % std::max(a->frames, 1), a->row[static_cast<int>(facing) & 3]);
        const SDL_FRect dst = anchoredAt(sheet, x, y, scale);
        const int index = colours != nullptr ? colours[layer == 1 ? 1 : 0] : 0;
        TintSprite* tint = index != 0 ? tintSprite(gearSheetNames[variant][layer]) : nullptr;
        // The grey part is coloured, drawn and reset to white, then the fixed part goes over it in
        // its own colours. Without a colour or a grey part the ordinary sheet is drawn.
        if (tint != nullptr && tint->grey) {
            u8 r, g, b;
            outfitColour(index, r, g, b);
            setTextureColourMod(tint->grey.texture, r, g, b);
            SDL_RenderTexture(renderer, tint->grey.texture, &src, &dst);
            setTextureColourMod(tint->grey.texture, 255, 255, 255);
            if (tint->fixed) SDL_RenderTexture(renderer, tint->fixed.texture, &src, &dst);
        } else {
            SDL_RenderTexture(renderer, sheet.texture.texture, &src, &dst);
        }
    }
}

// Draws a piece found by sheet name, for mounted add-ons and held items. Pieces without a sheet or
// this animation are skipped silently; rgb is null for no tint, else three bytes.
void Client::drawAddonPiece(const std::string& pieceName, const uint8_t* rgb, const char* animation, int frame,
                            Direction facing, float x, float y, float scale) {
    SpriteSheet* sheet = loadSheet(pieceName);
    if (sheet == nullptr) return;
    const SheetAnimation* a = animationOf(*sheet, animation);
    if (a == nullptr) return;
    const SDL_FRect src = frameSource(*sheet, frame % std::max(a->frames, 1), a->row[static_cast<int>(facing) & 3]);
    const SDL_FRect dst = anchoredAt(*sheet, x, y, scale);
    TintSprite* tint = rgb != nullptr ? tintSprite(pieceName) : nullptr;
    if (tint != nullptr && tint->grey) {
        setTextureColourMod(tint->grey.texture, rgb[0], rgb[1], rgb[2]);
        SDL_RenderTexture(renderer, tint->grey.texture, &src, &dst);
        setTextureColourMod(tint->grey.texture, 255, 255, 255);
        if (tint->fixed) SDL_RenderTexture(renderer, tint->fixed.texture, &src, &dst);
    } else {
        SDL_RenderTexture(renderer, sheet->texture.texture, &src, &dst);
    }
}

void Client::drawHeldItem(const std::string& sheetName, u16 item, const char* animation, int frame, Direction facing,
                          float x, float y, float scale) {
    const int piece = heldItemStyle(itemInfo(item));
    if (piece == 0) return;
    const Rgb tint = shieldTint(item);
    const u8 rgb[3] = {tint.r, tint.g, tint.b};
    // Only piece 1, the shield, is tinted. The sheet name joins the body's name and the piece, so
    // each body variant needs its own held-item sheet.
    drawAddonPiece(sheetName + "__" + heldPieceNames[piece], piece == 1 ? rgb : nullptr, animation, frame, facing, x,
                   y, scale);
}
