// Blood splats under hit creatures.
#include <SDL3/SDL.h>

#include <algorithm>

#include "client/core/client.hpp"
#include "client/session/passability.hpp"
#include "client/session/game_tables.hpp"

void Client::addSplat(const CreatureView& hit, u64 now) {
    const std::optional<u32> colour = bloodColour(bloodKind(hit.player, hit.npc, hit.look));
    if (!colour || !splatSheet.texture) return;
    // Spread per creature and moment so splats of one fight do not stack.
    const u32 d = (hit.id * 40503u) ^ (static_cast<u32>(now) * 0x9E3779B1u);
    Splat s;
    s.x = hit.position.x;
    s.y = hit.position.y;
    s.z = hit.position.z;
    s.colour = *colour;
    s.time = now;
    // The same creature at the same tick gets the same splat, as all three values come from d.
    // With d = 0x1234 the sprite is 0, dx is 18 % 7 - 3 = 1 and dy is 1 % 5 - 2 = -1.
    s.sprite = static_cast<u8>(d & 3);
    s.dx = static_cast<i32>((d >> 8) % 7) - 3;
    s.dy = static_cast<float>(static_cast<i32>((d >> 12) % 5) - 2);
    splats.push_back(s);
    if (splats.size() > kMaxSplats) splats.pop_front();
}

void Client::drawSplats(u64 now, uint8_t floor) {
    constexpr u64 kSplatLifeMs = 30000;
    constexpr u64 kSplatFadeFromMs = 22000;
    constexpr float kSplatFadeMs = 8000.0f;
    // Splats are appended as they come, so the front is the oldest and the loop can stop at the
    // first young one. The now > time test keeps the unsigned difference from wrapping.
    while (!splats.empty() && now > splats.front().time && now - splats.front().time > kSplatLifeMs)
        splats.pop_front();
    if (!splatSheet) return;
    const float z = static_cast<float>(worldRenderScale);
    for (const Splat& s : splats) {
        if (s.z != floor) continue;
        const TilePos p{s.x, s.y, s.z};
        // A splat on an unknown or unwalkable tile is skipped but kept, and shows again if the
        // tile changes in time.
        if (groundMap.count(positionKey(p)) == 0 || !isWalkableTile(tileAt(p))) continue;
        const u64 age = now > s.time ? now - s.time : 0;
        // Full strength up to 22000 ms, then a straight fade: at 26000 ms it is 1 - 4000 / 8000 =
        // 0.5, so alpha 127.
        const float fade =
            age < kSplatFadeFromMs ? 1.0f
                                   : std::clamp(1 - static_cast<float>(age - kSplatFadeFromMs) / kSplatFadeMs, 0.0f, 1.0f);
        const SDL_FRect src{32.0f * s.sprite, 0, 32, 32};
        const SDL_FRect dst{static_cast<float>(tileToScreenX(static_cast<float>(s.x))) + z * static_cast<float>(s.dx),
                            static_cast<float>(tileToScreenY(static_cast<float>(s.y))) + z * s.dy, 32 * z, 32 * z};
        setTextureColourMod(splatSheet.texture, static_cast<u8>(s.colour), static_cast<u8>(s.colour >> 8),
                               static_cast<u8>(s.colour >> 16));
        setTextureAlphaMod(splatSheet.texture, static_cast<u8>(255 * fade));
        SDL_RenderTexture(renderer, splatSheet.texture, &src, &dst);
    }
}
