// Visual effects, missiles and floating texts: their timing, their drawing
// over the world and their removal once they have run out.
#include "client/world_view/effects.hpp"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"
#include "client/world_view/effect_table.hpp"
#include "client/world_view/tile_sets.hpp"

namespace {

// How long an effect stays listed when its sheet isn't loaded. drawEffects draws nothing for it
// and only waits for this time to pass.
constexpr u64 kMissingSheetMs = 550;
// Each ring of a burst starts this much after the ring inside it. effectDuration and drawEffects
// must share the value, or the outer rings would be cut short.
constexpr u64 kRingDelayMs = 90;
constexpr float kFloatingTextMs = 900.0f;
// 180 / pi: atan2 gives radians, while SDL's rotation takes degrees.
constexpr float kDegrees = 57.2958f;

// Red sits in the lowest byte and alpha is full, so rgb(255, 130, 40) gives 0xff2882ff. A part
// above 255 would spill into the next byte.
constexpr mmo::u32 rgb(mmo::u32 r, mmo::u32 g, mmo::u32 b) { return 0xff000000u | b << 16 | g << 8 | r; }

// Keeps, in order, the elements keep() returns true for; keep() may draw.
template <class List, class Keep>
void ageList(List& list, Keep keep) {
    // Since keep() may draw, it must run once per element and in list order, which this loop
    // guarantees. keep() must not add to or remove from the list itself.
    auto out = list.begin();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (keep(*it)) {
            // Until something is dropped, both iterators are equal and the move is skipped; moving
            // an element onto itself could empty its strings.
            if (out != it) *out = std::move(*it);
            ++out;
        }
    list.erase(out, list.end());
}

// Ground a burst passes over: known, and neither none, solid earth nor rock.
bool burstPasses(u32 tile, bool known) {
    const u16 ground = static_cast<u16>(tile & 0xFFFF);
    const u16 object = static_cast<u16>(tile >> 16);
    if (!known || ground == 0 || ground == GroundKind::SolidEarth || ground == GroundKind::MountainRock) return false;
    // These objects stop a burst even where the ground below them would let it pass.
    switch (object) {
    case 1: case 2: case 5: case 6: case 13: case 14: case 81: return false;
    default: return true;
    }
}

} // namespace

float placeFloatingText(std::vector<SDL_FRect>& placed, float x, float y, float w, float h, float pad) {
    // Sideways the boxes must keep a gap of pad, but vertically they may touch, so stacked lines
    // sit directly on each other.
    auto overlaps = [&](float top) {
        return std::any_of(placed.begin(), placed.end(), [&](const SDL_FRect& p) {
            return x < p.x + p.w + pad && p.x < x + w + pad && top < p.y + p.h && p.y < top + h;
        });
    };
    // With h = 9, a text wanting top 100 where a box already has top 100 moves once, to 91. After
    // six moves the text is placed even if it still overlaps.
    for (int moves = 0; moves < 6 && overlaps(y); ++moves) y -= h;
    placed.push_back({x, y, w, h});
    return y;
}

// Bresenham's line with one error term for both axes. From (0, 0) to (3, 1) err starts at 2 and
// the result is (1, 0), (2, 1). The two ends must differ, because the loop steps before it
// compares with the end.
std::vector<SDL_Point> lineBetween(mmo::i32 x0, mmo::i32 y0, mmo::i32 x1, mmo::i32 y1) {
    std::vector<SDL_Point> tiles;
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    while (true) {
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
        if (x == x1 && y == y1) break;
        tiles.push_back({x, y});
    }
    return tiles;
}

// One run of the sheet plus the wait of the outermost ring. Eight frames of 100 ms in a burst of
// radius 3 last 800 + 2 * 90 = 980 ms.
u64 Client::effectDuration(const VisualEffect& effect) const {
    const EffectInfo info = effectInfo(effect.kind, spellHasSheet.data());
    auto it = effectSheets.find(info.sheet);
    if (it == effectSheets.end()) return kMissingSheetMs;
    u64 ms = static_cast<u64>(it->second.frames) * static_cast<u64>(it->second.frameMs);
    const int r = spellBurstRadius(effect.kind);
    if (info.area && !effect.singleTile && r >= 2) ms += static_cast<u64>(r - 1) * kRingDelayMs;
    return ms;
}

void Client::drawEffectFrame(const EffectSheet& sheet, float x, float y, u64 elapsed, float angle, bool loop,
                             float size, uint8_t flip) {
    // Both values are used as divisors below, so an empty sheet has to leave here.
    if (sheet.frames <= 0 || sheet.frameMs <= 0) return;
    u64 f = elapsed / static_cast<u64>(sheet.frameMs);
    if (loop) f %= static_cast<u64>(sheet.frames);
    // Without loop, a time past the last frame draws nothing. Inner rings of a burst rely on this,
    // as they finish while outer ones still play.
    if (!effectsTexture || f >= static_cast<u64>(sheet.frames)) return;
    const float e = viewZoom;
    // A frame is 48 pixels wide on a 32 pixel tile and is centred on it. At zoom 2 and size 1, s
    // is 96 and the picture starts 16 pixels left of the tile's corner.
    const float s = 48 * e * size;
    const SDL_FPoint corner = tileToScreen(x, y);
    const SDL_FRect src{48.0f * static_cast<float>(f), 48.0f * static_cast<float>(sheet.row), 48, 48};
    const SDL_FRect dst{corner.x + 16 * e - s / 2, corner.y + 16 * e - s / 2, s, s};
    SDL_RenderTextureRotated(renderer, effectsTexture.texture, &src, &dst, angle, nullptr,
                             static_cast<SDL_FlipMode>(flip & 3));
}

void Client::drawEffects(u64 now) {
    const CreatureView* own = findCreature(ownId);
    const int top = own ? topVisibleFloor(own->position) : 0;
    auto known = [&](const TilePos& p) { return groundMap.count(positionKey(p)) != 0; };
    // The returned value only decides whether the effect stays listed. One that is hidden or has
    // no sheet must still return true, or it would be gone before its time.
    ageList(effects, [&](const VisualEffect& fx) {
        if (now >= fx.start + effectDuration(fx)) return false;
        // An effect may be queued with a start in the future; it waits here undrawn.
        if (now < fx.start) return true;
        const EffectInfo info = effectInfo(fx.kind, spellHasSheet.data());
        auto sheet = effectSheets.find(info.sheet);
        if (sheet == effectSheets.end()) return true;
        const u64 elapsed = now - fx.start;
        const int r = !info.area || fx.singleTile ? 0 : spellBurstRadius(fx.kind);
        if (r <= 0) {
            if (!groundAbove({fx.x, fx.y, fx.z}, top))
                drawEffectFrame(sheet->second, static_cast<float>(fx.x), static_cast<float>(fx.y), elapsed, fx.angle,
                                false, fx.size, fx.flip);
            return true;
        }
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                // Rings are square: the tile at (2, -1) belongs to ring 2 and starts 90 ms after
                // ring 1.
                const int ring = std::max(std::abs(dx), std::abs(dy));
                // The centre stays empty in a burst. This also keeps lineBetween from being called
                // with two equal ends.
                if (ring == 0) continue;
                const u64 delay = static_cast<u64>(ring - 1) * kRingDelayMs;
                // Besides holding the ring back, this keeps the unsigned elapsed - delay below
                // from wrapping.
                if (elapsed < delay) continue;
                const TilePos p{fx.x + dx, fx.y + dy, fx.z};
                const u32 tile = tileAt(p);
                if (!known(p) || !isWalkableGround(static_cast<u16>(tile & 0xFFFF)) ||
                    isSolidObject(static_cast<u16>(tile >> 16)))
                    continue;
                bool clear = true;
                // The line leaves out both ends, so ring 1 has nothing between and is decided by
                // the target tile's own test above.
                for (const SDL_Point& q : lineBetween(fx.x, fx.y, p.x, p.y)) {
                    const TilePos step{q.x, q.y, fx.z};
                    if (!burstPasses(tileAt(step), known(step))) {
                        clear = false;
                        break;
                    }
                }
                if (!clear || groundAbove(p, top)) continue;
                // Each tile plays the sheet from its ring's own start, upright and at normal size;
                // the effect's angle, size and flip apply to single pictures only.
                drawEffectFrame(sheet->second, static_cast<float>(p.x), static_cast<float>(p.y), elapsed - delay, 0,
                                false, 1.0f, 0);
            }
        return true;
    });
}

void Client::drawMissiles(u64 now) {
    const float e = viewZoom;
    auto hasSheet = [&](const std::string& name) { return effectSheets.count(name) != 0; };
    ageList(missiles, [&](const Missile& m) {
        // A missile of no time has already landed.
        const float t = m.duration == 0 ? 1.0f
                        : now > m.start ? static_cast<float>(now - m.start) / static_cast<float>(m.duration)
                                        : 0.0f;
        if (t >= 1) return false;
        const float fx = static_cast<float>(m.fromX), fy = static_cast<float>(m.fromY);
        const float dx = static_cast<float>(m.toX - m.fromX), dy = static_cast<float>(m.toY - m.fromY);
        const std::optional<std::string> name = missileSprite(m.kind, hasSheet);
        auto sheet = name ? effectSheets.find(*name) : effectSheets.end();
        if (effectsTexture && sheet != effectSheets.end()) {
            // The lower bound avoids a division by zero when a missile starts and ends on the same
            // tile.
            const float len = std::max(std::hypot(dx, dy), 0.01f);
            // The picture's centre is held 0.375 tile behind the point of flight, so its front
            // rather than its middle leads.
            const float hx = fx + t * dx - dx / len * 0.375f;
            const float hy = fy + t * dy - dy / len * 0.375f - 0.0625f;
            const EffectSheet& s = sheet->second;
            const u64 flown = now > m.start ? now - m.start : 0;
            const u64 frame = flown / static_cast<u64>(s.frameMs) % static_cast<u64>(s.frames);
            const SDL_FPoint corner = tileToScreen(hx, hy);
            const float size = 48 * e;
            const SDL_FRect src{48.0f * static_cast<float>(frame), 48.0f * static_cast<float>(s.row), 48, 48};
            const SDL_FRect dst{corner.x + 16 * e - size / 2, corner.y + 16 * e - size / 2, size, size};
            SDL_RenderTextureRotated(renderer, effectsTexture.texture, &src, &dst, std::atan2(dy, dx) * kDegrees,
                                     nullptr, SDL_FLIP_NONE);
            return true;
        }
        // No picture: a trail of squares from a short tail to the head.
        const float u = std::max(t - (m.kind == 1 ? 0.22f : 0.14f), 0.0f);
        const SDL_FPoint tail0 = tileToScreen(fx + dx * u, fy + dy * u);
        const SDL_FPoint head0 = tileToScreen(fx + dx * t, fy + dy * t);
        const SDL_FPoint tail{tail0.x + 16 * e, tail0.y + 11.2f * e};
        const SDL_FPoint head{head0.x + 16 * e, head0.y + 11.2f * e};
        const float d = std::max(2 * e, 2.0f);
        const float side = m.kind <= 2 ? d : 1.6f * d;
        // Nine squares run from tail (k = 0) to head (k = 1). The last ones take the brighter
        // colour and are drawn last, so the head lies on top.
        for (int i = 0; i < 9; ++i) {
            Colour c = i < 7 ? rgb(104, 76, 48) : rgb(225, 228, 235);
            if (m.kind == 3) c = i < 5 ? rgb(255, 130, 40) : rgb(255, 236, 150);
            if (m.kind == 4) c = i < 5 ? rgb(60, 150, 60) : rgb(190, 255, 150);
            const float k = static_cast<float>(i) / 8;
            const float cx = tail.x + k * (head.x - tail.x), cy = tail.y + k * (head.y - tail.y);
            fillRect({cx - side / 2, cy - side / 2, side, side}, c);
        }
        return true;
    });
}

void Client::drawFloatingTexts(u64 now) {
    const float f = static_cast<float>(uiScale + 1);
    const float e = viewZoom;
    // Built anew each frame. As ageList keeps the order, earlier texts claim their places first
    // and later ones move up around them.
    std::vector<SDL_FRect> placed;
    ageList(floatingTexts, [&](const FloatingText& text) {
        const float t = now > text.start ? static_cast<float>(now - text.start) / kFloatingTextMs : 0.0f;
        if (t >= 1) return false;
        const float w = textWidth(text.text, f);
        const SDL_FPoint corner = tileToScreen(text.x, text.y);
        const float x = corner.x + 16 * e - w / 2;
        const float y = placeFloatingText(placed, x, corner.y - (24 * t + 20) * e, w, 9 * f, 2 * f);
        // Fading by the square keeps the text strong at first: halfway through, alpha is still
        // 191. t is below 1 here, so the value fits a byte, and it replaces the alpha of
        // text.colour.
        const auto alpha = static_cast<mmo::u32>((1 - t * t) * 255);
        drawText(text.text, x, y, (text.colour & 0x00FFFFFFu) | alpha << 24, f);
        return true;
    });
}
