// Blood splats under hit creatures.
#include "client/core/client.hpp"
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
    s.sprite = static_cast<u8>(d & 3);
    s.dx = static_cast<i32>((d >> 8) % 7) - 3;
    s.dy = static_cast<float>(static_cast<i32>((d >> 12) % 5) - 2);
    splats.push_back(s);
    if (splats.size() > kMaxSplats) splats.pop_front();
}
