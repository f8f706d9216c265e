// Daylight, the seasons' washes and snow, the light map that darkens the
// world view with every light in it, and the moorland mist.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/world_view/overlays.hpp"
#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"
#include "client/world_view/effect_table.hpp"

namespace {

// Derives daylight and season strength from the game day and minute, then lays washes, snow,
// darkness and mist over the world view. seasonWeight feeds both the washes and the shift of dawn
// and dusk inside daylight, and daylight in turn sets the darkness and dims the mist. For
// darkness, drawLighting clears the half-size light map to an ambient colour, drawLightBlob
// brightens spots in it, and the finished map is stretched over viewRect, multiplying what is
// there. snowLevel and mistLevel persist between calls and creep towards their targets, so both
// fade in and out. The picture cover helpers at the end stand apart from all this.
constexpr int kSpring = 0, kSummer = 1, kAutumn = 2, kWinter = 3;

struct SeasonWash {
    int season;
    u8 r, g, b, a;
};
// Alpha here is the strength at full season weight. Summer has no entry, so the picture stays
// untinted while summer alone has weight.
constexpr SeasonWash seasonWashes[] = {
    {kSpring, 150, 226, 140, 16}, {kAutumn, 222, 138, 52, 34}, {kWinter, 226, 236, 255, 58}};

// Brings a day count into 0..55. The second addition and remainder handle negative days, since %
// keeps the sign in C++: -1 gives 55.
int gameDay(int day) { return ((day % 56) + 56) % 56; }

// Clamping comes before the cast because converting a float outside 0..255 to u8 is undefined.
u8 brightness(float v) { return static_cast<u8>(std::clamp(v, 0.0f, 255.0f)); }

} // namespace

Texture makeLightMap(SDL_Renderer* renderer, int viewWidth, int viewHeight) {
    SDL_Texture* map = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, viewWidth / 2,
                                         viewHeight / 2);
    if (!map) return {};
    // MOD multiplies the picture by the map: white leaves a pixel as it is and darker colours dim
    // it. drawLighting relies on this when it lays the map over the view.
    SDL_SetTextureBlendMode(map, SDL_BLENDMODE_MOD);
    // The map is stretched when drawn, so linear scaling keeps the edges of the lights smooth
    // instead of blocky.
    SDL_SetTextureScaleMode(map, SDL_SCALEMODE_LINEAR);
    return {map, viewWidth / 2, viewHeight / 2};
}

// d is the number of days since the season began, wrapped round the year. Weight climbs 1/3, 2/3,
// 1 over the first three days, holds to d = 13, then falls to 2/3 and 1/3 during the next season's
// first two days. On day 14 spring has 2/3 and summer 1/3, so the four weights add up to 1 on
// every day.
float seasonWeight(int day, int season) {
    const int d = ((day - 14 * season) % 56 + 56 + 56) % 56;
    if (d <= 13) return std::min(static_cast<float>(d + 1) / 3.0f, 1.0f);
    if (d == 14) return 2.0f / 3.0f;
    if (d == 15) return 1.0f / 3.0f;
    return 0.0f;
}

// Returns 0.3 at night up to 1 by day, with two-hour ramps. Unshifted, dawn runs from minute 300
// to 420 and dusk from 1140 to 1260. A positive shift delays dawn and brings dusk forward: full
// winter (90) gives 390 to 510 and 1050 to 1170, full summer (-45) gives 255 to 375 and 1185 to
// 1305. Both branches reach 1 at noon, so there is no jump between them.
float Client::daylight(int minute) const {
    const int day = gameDay(clock.day);
    const int shift =
        static_cast<int>(90.0f * seasonWeight(day, kWinter) - 45.0f * seasonWeight(day, kSummer));
    const auto m = static_cast<float>(minute);
    if (minute < 720) return 0.3f + 0.7f * std::clamp((m - static_cast<float>(shift) - 300.0f) / 120.0f, 0.0f, 1.0f);
    return 1.0f - 0.7f * std::clamp((m + static_cast<float>(shift) - 1140.0f) / 120.0f, 0.0f, 1.0f);
}

void Client::drawSeasonWeather(u64 now, const CreatureView& player) {
    // The signed cast makes floors below ground negative. Down there snowLevel is left as it was,
    // so snow resumes from the same strength on return.
    if (static_cast<i8>(player.position.z) < 0) return;
    const int day = gameDay(clock.day);
    for (const SeasonWash& wash : seasonWashes) {
        const float w = seasonWeight(day, wash.season);
        // Two washes can overlap at a change of season. On day 42 autumn is laid at about 22 alpha
        // (2/3 of 34) and winter at about 19 (1/3 of 58).
        if (w > 0.01f) fillRect(viewRect, rgba(wash.r, wash.g, wash.b, static_cast<int>(w * wash.a)));
    }
    const float s = seasonWeight(day, kWinter);
    const int hour = minuteOfDay(now) / 60;
    // The 0.3 limit lets winter's first day, at weight 1/3, already have snow. Within winter it
    // snows two hours out of three, and adding the day moves the dry hour from one day to the
    // next.
    const float target = s > 0.3f && (hour + day) % 3 != 0 ? 1.0f : 0.0f;
    // Each call closes 1% of the gap, so about 69 calls bring the snow halfway. The speed of the
    // fade depends on how often this runs.
    snowLevel += (target - snowLevel) * 0.01f;
    if (snowLevel < 0.02f) return;

    const SDL_Rect clip{static_cast<int>(viewRect.x), static_cast<int>(viewRect.y), static_cast<int>(viewRect.w),
                        static_cast<int>(viewRect.h)};
    SDL_SetRenderClipRect(renderer, &clip);
    setDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const int n = static_cast<int>(150.0f * snowLevel);
    const double p = static_cast<double>(now) * 0.0012;
    const double q = static_cast<double>(now % 600000);
    const float e = viewZoom;
    for (int i = 0; i < n; ++i) {
        // Flakes have no stored state: column, size and starting height all come from this hash of
        // the index, so a flake keeps them from frame to frame. When snowLevel changes, only the
        // highest indexes appear or vanish.
        const u32 h = static_cast<u32>(i) * 0x9E3779B1u;
        // f is 1, 2 or 3 and sets size, opacity (160, 200 or 240), sway and fall speed together,
        // so bigger flakes look nearer.
        const int f = static_cast<int>((h / 256) % 3) + 1;
        const int alpha = 40 * f + 120;
        const double x = static_cast<double>(h % 10007) / 10007.0 * viewRect.w + viewRect.x + std::sin(i + p) * 9 * f;
        const double fall = static_cast<double>((h / 8) % 9973) / 9973.0 * viewRect.h + (0.02 * f + 0.025) * q;
        // fmod sends a flake that has left the bottom back to the top of the view.
        const double y = std::trunc(std::fmod(fall, static_cast<double>(viewRect.h))) + viewRect.y;
        setDrawColour(renderer, 255, 255, 255, static_cast<u8>(alpha));
        const SDL_FRect flake{static_cast<float>(x), static_cast<float>(y), static_cast<float>(f) * e,
                              static_cast<float>(f) * e};
        SDL_RenderFillRect(renderer, &flake);
    }
    SDL_SetRenderClipRect(renderer, nullptr);
}

// Takes a position and radius in tiles and draws in light map pixels, so the light map must be the
// render target. A tile is 32 world pixels but 16 map pixels, hence the halving and the 16 *
// radius. A light at the camera lands at viewBaseWidth / 4, the middle of a map half that wide.
void Client::drawLightBlob(float x, float y, float radius, Colour colour) {
    if (!lightBlob) return;
    const float cx = ((x - camera.x) * 32 + static_cast<float>(viewBaseWidth) / 2) / 2;
    const float cy = ((y - camera.y) * 32 + static_cast<float>(viewBaseHeight) / 2) / 2;
    const float half = 16 * radius;
    setTextureColourMod(lightBlob.texture, static_cast<u8>(colour), static_cast<u8>(colour >> 8),
                           static_cast<u8>(colour >> 16));
    const SDL_FRect dst{cx - half, cy - half, 2 * half, 2 * half};
    SDL_RenderTexture(renderer, lightBlob.texture, nullptr, &dst);
}

Colour Client::darknessColour(float b, bool underground) {
    if (underground) return rgba(static_cast<int>(255 * b), static_cast<int>(245 * b), static_cast<int>(235 * b), 255);
    // Red and green fall with the square of b but blue falls in step with it, which turns the
    // night blue: b = 0.3 gives about 50, 59, 97, and b = 1 gives white.
    return rgba(static_cast<int>((1 - b) * 40 + 255 * b * b), static_cast<int>((1 - b) * 52 + 255 * b * b),
                static_cast<int>((1 - b) * 30 + 255 * b), 255);
}

void Client::drawLighting(u64 now, const CreatureView& player) {
    const i8 z = static_cast<i8>(player.position.z);
    const bool underground = z < 0;
    const float b = underground ? 0.2f : daylight(minuteOfDay(now));
    // Near full daylight the map would be almost white, so the whole pass is skipped. Both early
    // returns come before the render target changes, so nothing needs restoring.
    if (!underground && b >= 0.995f) return;
    if (!lightMap) return;
    SDL_Texture* const previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, lightMap.texture);
    const Colour dark = darknessColour(b, underground);
    setDrawColour(renderer, static_cast<u8>(dark), static_cast<u8>(dark >> 8), static_cast<u8>(dark >> 16),
                           255);
    SDL_RenderClear(renderer);

    // The player: the light held in the second hand, or a faint glow of its own.
    const ItemInfo* held = itemInfo(equipment[3].item);
    if (held != nullptr && held->light > 0)
        drawLightBlob(camera.x, camera.y - 0.3f, static_cast<float>(held->light), rgba(255, 214, 150, 255));
    else
        drawLightBlob(camera.x, camera.y - 0.3f, 2.6f, rgba(150, 150, 160, 255));

    // Map order never shows here: the lights only add up.
    for (const auto& [id, c] : creatures) {
        // The player's own light is already drawn above, at the camera, so its creature entry is
        // skipped to avoid lighting it twice.
        if (id == ownId || c.position.z != player.position.z || c.light == 0) continue;
        const WalkPoint at = walkPosition(c, now);
        drawLightBlob(at.x, at.y - 0.3f, static_cast<float>(c.light), rgba(255, 214, 150, 255));
    }

    const i64 px = tileFloor(camera.x), py = tileFloor(camera.y);
    for (i64 y = py - 9; y <= py + 9; ++y)
        for (i64 x = px - 12; x <= px + 12; ++x) {
            // Only the lookup uses wrapped coordinates. The blob keeps the unwrapped x and y, so a
            // light across the map's edge is still drawn beside the camera.
            const u32 t = tileAt({wrapCoord(x), wrapCoord(y), player.position.z});
            const u16 object = static_cast<u16>(t >> 16), ground = static_cast<u16>(t & 0xffff);
            if (const ObjectLight* light = objectLight(object)) {
                // The lamp post's flame hangs from its leaning arm.
                const float left = object == ObjectKind::LampPost ? 0.8075f : 0.0f;
                const float raise = object == ObjectKind::LampPost ? 1.3075f : light->raise;
                drawLightBlob(static_cast<float>(x) - left, static_cast<float>(y) - raise, light->radius,
                              rgba(255, 206, 130, 255));
            }
            // Lights only tiles where x and y are both even or both odd, a chequerboard. Glows 2.6
            // tiles in radius overlap enough to cover the gaps, with half the draws.
            if (ground == GroundKind::MoltenRock && ((x ^ y) & 1) == 0)
                drawLightBlob(static_cast<float>(x), static_cast<float>(y), 2.6f, rgba(255, 130, 50, 255));
        }

    for (const VisualEffect& fx : effects) {
        // now and start are unsigned, so an effect that has not begun must be skipped before the
        // subtraction below would wrap.
        if (now < fx.start) continue;
        const EffectInfo info = effectInfo(fx.kind, spellHasSheet.data());
        if ((info.light & 0xffffff) == 0) continue;
        const u64 duration = std::max<u64>(effectDuration(fx), 1);
        const float k = 1.0f - std::min(static_cast<float>(now - fx.start) / static_cast<float>(duration), 1.0f);
        // k runs from 1 down to 0. The colour stays full until k drops to 0.625, then fades to
        // black, while the radius shrinks to 70% of base.
        const float m = std::min(1.6f * k, 1.0f);
        const Colour c = rgba(static_cast<int>((info.light & 0xff) * m), static_cast<int>((info.light >> 8 & 0xff) * m),
                              static_cast<int>((info.light >> 16 & 0xff) * m), 255);
        // Area effects scale with their burst: a burst radius of 2 gives 2 * 2 + 2.5 = 6.5 tiles.
        const float base = fx.singleTile ? 2.2f
                           : !info.area  ? 3.4f
                                         : 2.0f * static_cast<float>(spellBurstRadius(fx.kind)) + 2.5f;
        drawLightBlob(static_cast<float>(fx.x), static_cast<float>(fx.y) - 0.2f, (0.3f * k + 0.7f) * base, c);
    }

    for (const Missile& m : missiles) {
        if (m.kind < 3 || now < m.start) continue;
        // Picks the effect whose light the missile borrows: kinds from 16 up map to kind - 16, so
        // 20 gives 4; kind 4 keeps 4, and the rest use 2.
        const u8 kind = m.kind >= 16 ? static_cast<u8>(m.kind - 16) : m.kind == 4 ? u8{4} : u8{2};
        const EffectInfo info = effectInfo(kind, spellHasSheet.data());
        const float t = std::min(static_cast<float>(now - m.start) / static_cast<float>(std::max<u32>(m.duration, 1)),
                                 1.0f);
        drawLightBlob(static_cast<float>(m.fromX) + t * static_cast<float>(m.toX - m.fromX),
                      static_cast<float>(m.fromY) + t * static_cast<float>(m.toY - m.fromY), 2.2f, info.light);
    }

    // The old target must be back before the next line, since the map cannot be drawn onto itself.
    SDL_SetRenderTarget(renderer, previous);
    SDL_RenderTexture(renderer, lightMap.texture, nullptr, &viewRect);
}

void Client::drawMist(u64 now, const CreatureView& player) {
    const u16 ground = static_cast<u16>(tileAt(player.position) & 0xffff);
    const float target = player.position.z == 0 && ground == GroundKind::GreyMoorland ? 1.0f : 0.0f;
    // Runs on every call, before the early return, so the mist also thins out after the player
    // leaves the moor.
    mistLevel += (target - mistLevel) * 0.04f;
    if (mistLevel < 0.01f || !mistSprite) return;
    const float m = std::min(mistLevel, 1.0f);
    // Dims the mist with the daylight, from 0.51 at night to 1 by day.
    const float l = daylight(minuteOfDay(now)) * 0.7f + 0.3f;
    setTextureAlphaMod(mistSprite.texture, static_cast<u8>(255 * m));
    setTextureColourMod(mistSprite.texture, brightness(255 * l), brightness(255 * l), brightness(255 * l));
    // The sprite covers a square of 19 tiles round the view's centre. With viewBaseWidth 480 and
    // viewRect.w 960 a tile is 64 pixels wide and d is 1216.
    const float d = viewRect.w / (static_cast<float>(viewBaseWidth) / 32) * 19;
    const SDL_FRect square{viewRect.x + viewRect.w / 2 - d / 2, viewRect.y + viewRect.h / 2 - d / 2, d, d};
    const SDL_Rect clip{static_cast<int>(viewRect.x), static_cast<int>(viewRect.y), static_cast<int>(viewRect.w),
                        static_cast<int>(viewRect.h)};
    SDL_SetRenderClipRect(renderer, &clip);
    SDL_RenderTexture(renderer, mistSprite.texture, nullptr, &square);
    const Colour band = rgba(static_cast<int>(168 * l), static_cast<int>(176 * l), static_cast<int>(180 * l),
                             static_cast<int>(238 * m));
    // Where the square is smaller than the view, flat bands fill the rest. The side bands take the
    // full height and the top and bottom ones only the square's width, so the translucent corners
    // are not painted twice.
    if (square.x > viewRect.x) {
        fillRect({viewRect.x, viewRect.y, square.x - viewRect.x, viewRect.h}, band);
        fillRect({square.x + d, viewRect.y, viewRect.x + viewRect.w - square.x - d, viewRect.h}, band);
    }
    if (square.y > viewRect.y) {
        fillRect({square.x, viewRect.y, d, square.y - viewRect.y}, band);
        fillRect({square.x, square.y + d, d, viewRect.y + viewRect.h - square.y - d}, band);
    }
    SDL_SetRenderClipRect(renderer, nullptr);
}

SDL_FRect imageCoverSource(float width, float height, const SDL_FRect& destination) {
    // The larger ratio makes the picture fill both directions. A 200 x 100 picture on a 100 x 100
    // destination gives k = 1 and the source {50, 0, 100, 100}. Sizes must be above zero, which
    // drawImageCover checks for the picture.
    const float k = std::max(destination.h / height, destination.w / width);
    const float w = destination.w / k, h = destination.h / k;
    return {(width - w) / 2, (height - h) / 2, w, h};
}

void Client::drawImageCover(const Texture& texture, const SDL_FRect& destination) {
    if (!texture || texture.width <= 0 || texture.height <= 0) return;
    const SDL_FRect source =
        imageCoverSource(static_cast<float>(texture.width), static_cast<float>(texture.height), destination);
    SDL_RenderTexture(renderer, texture.texture, &source, &destination);
}
