// Visual effects, missiles, tile marks and area spells: each appends its
// short-lived record and schedules or plays its sound.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "client/session/game_tables.hpp"
#include "client/session/server_messages.hpp"
#include "client/world_view/effect_table.hpp"

namespace {

// A missile counts as just flying for this long after its start, bound included: one started at
// 1000 still matches at 1150 but not at 1151. Its own duration plays no part in the test.
constexpr u64 kMissileLandWindowMs = 150;
constexpr float kDegrees = 57.2958f;

int sign(int v) { return (v > 0) - (v < 0); }

bool landsOn(const Missile& m, const TilePos& p) { return m.toX == p.x && m.toY == p.y && m.toZ == p.z; }

// Adding the window to start, rather than subtracting start from now, keeps the unsigned
// arithmetic from wrapping when start is later than now.
bool justFlying(const Missile& m, u64 now) { return m.start + kMissileLandWindowMs >= now; }

VisualEffect effectAt(u8 kind, i32 x, i32 y, u8 z, u64 start, bool singleTile) {
    VisualEffect e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.z = z;
    e.start = start;
    e.singleTile = singleTile;
    return e;
}

// Queues the sound for the effect's own start time, so a delayed effect is not heard early. A
// negative sound in the effect's info means it has none.
void scheduleEffectSound(Client& c, u8 kind, u64 at, float volume) {
    const EffectInfo info = effectInfo(kind, spellHasSheet.data());
    if (info.sound >= 0) c.scheduledSounds.push_back({at, info.sound, volume});
}

} // namespace

// Exposed for the tests of the burst that follows a missile.
u32 missileDuration(const Missile& m) {
    // Kinds below 16 take a fixed time; the rest take 55 per tile of straight distance plus 70,
    // ignoring floors. Three tiles by four is 5 tiles, so 345; a zero-length flight gives 70,
    // raised to 110.
    if (m.kind < 16) return 170;
    const double tiles = std::hypot(static_cast<double>(m.toX) - m.fromX, static_cast<double>(m.toY) - m.fromY);
    return static_cast<u32>(std::clamp(tiles * 55.0 + 70.0, 110.0, 440.0));
}

namespace messages {

// Whole. An effect at the end of a missile of its kind waits for it to land.
void visualEffect(Client& c, u8, mmo::Reader& r, u64 now) {
    const u8 kind = r.u8();
    const TilePos pos = readPos(r);
    if (!r.ok) return;
    u64 start = now;
    // There is no break, so with several matching missiles the last in the list sets the start. A
    // missile started at 1000 with duration 345 puts the effect at 1345.
    for (const Missile& m : c.missiles)
        if (m.kind == kind + 16 && landsOn(m, pos) && justFlying(m, now)) start = m.start + m.duration;
    c.effects.push_back(effectAt(kind, pos.x, pos.y, pos.z, start, false));
    scheduleEffectSound(c, kind, start, 0.8f);
}

// Whole.
void missile(Client& c, u8, mmo::Reader& r, u64 now) {
    const TilePos from = readPos(r);
    const TilePos to = readPos(r);
    const u8 kind = r.u8();
    if (!r.ok) return;
    Missile m;
    m.fromX = from.x;
    m.fromY = from.y;
    m.fromZ = from.z;
    m.toX = to.x;
    m.toY = to.y;
    m.toZ = to.z;
    m.kind = kind;
    m.start = now;
    // Must follow the coordinates and kind, because missileDuration reads them from the record.
    m.duration = missileDuration(m);
    c.missiles.push_back(m);
    c.sound.play(missileSound(kind), kind < 3 ? 0.7f : 0.8f);
}

// Whole.
void tileMarks(Client& c, u8, mmo::Reader& r, u64 now) {
    TileMarks marks;
    marks.duration = r.u16();
    marks.kind = r.u8();
    const TilePos centre = readPos(r);
    const u8 n = r.u8();
    marks.positions.reserve(n);
    // Stops at the first failed read, and the check below then drops the whole mark. A count of 0
    // still appends a record with no positions.
    for (int i = 0; i < n && r.ok; ++i) {
        const mmo::i8 dx = r.i8();
        const mmo::i8 dy = r.i8();
        marks.positions.push_back({offsetCoord(centre.x, dx), offsetCoord(centre.y, dy), centre.z});
    }
    if (!r.ok) return;
    marks.start = now;
    c.tileMarks.push_back(std::move(marks));
}

// Whole, and nothing for an empty list of offsets.
void areaSpell(Client& c, u8, mmo::Reader& r, u64 now) {
    const u8 kind = r.u8();
    const TilePos origin = readPos(r);
    const u16 delay = r.u16();
    const u8 n = r.u8();
    // Holds 255 pairs, the largest count a u8 can carry, so no index below n can overrun it.
    std::array<std::array<int, 2>, 255> offsets{};
    for (int i = 0; i < n; ++i) {
        offsets[i][0] = r.i8();
        offsets[i][1] = r.i8();
    }
    if (!r.ok || n == 0) return;

    u64 t0 = now;
    // Unlike visualEffect, this accepts a missile of any kind from 16 up and keeps the latest
    // landing, never earlier than now.
    for (const Missile& m : c.missiles)
        if (m.kind >= 16 && landsOn(m, origin) && justFlying(m, now)) t0 = std::max<u64>(t0, m.start + m.duration);

    int least = 1 << 30, greatest = 0, sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        // The larger of the two distances, so a diagonal neighbour is in the same ring as a
        // straight one.
        const int reach = std::max(std::abs(offsets[i][0]), std::abs(offsets[i][1]));
        least = std::min(least, reach);
        greatest = std::max(greatest, reach);
        sx += offsets[i][0];
        sy += offsets[i][1];
    }
    // Offsets all round the origin cancel out, while a one-sided shape adds up. The cone (1,0),
    // (2,-1), (2,0), (2,1) has spread 7 against half 2, so its tiles share one angle; a full ring
    // of 8 has 0 against 4, so each tile turns outward by itself.
    const int spread = std::abs(sx) + std::abs(sy);
    const int half = n / 2;
    int mainX = 0, mainY = 1;
    if (sx != 0 || sy != 0) {
        if (std::abs(sx) >= std::abs(sy)) {
            mainX = sign(sx);
            mainY = 0;
        } else {
            mainX = 0;
            mainY = sign(sy);
        }
    }
    const float mainAngle = std::atan2(static_cast<float>(mainY), static_cast<float>(mainX));
    const bool wave = isWaveEffect(kind);

    for (int i = 0; i < n; ++i) {
        const int dx = offsets[i][0];
        const int dy = offsets[i][1];
        // Nearest ring first: with reaches 1 to 3 and a delay of 80, the rings start 0, 80 and 160
        // after t0. Subtracting least keeps the first ring from waiting.
        const u64 start = t0 + static_cast<u64>(std::max(std::abs(dx), std::abs(dy)) - least) * delay;
        VisualEffect e = effectAt(kind, offsetCoord(origin.x, dx), offsetCoord(origin.y, dy), origin.z, start, true);
        // The origin tile of a wave has no direction to turn to, so it takes the jitter branch.
        if (wave && (dx != 0 || dy != 0)) {
            float angle = mainAngle;
            if (spread < half) {
                const int ox = std::abs(dx) >= std::abs(dy) ? sign(dx) : 0;
                const int oy = std::abs(dx) >= std::abs(dy) ? 0 : sign(dy);
                angle = std::atan2(static_cast<float>(oy), static_cast<float>(ox));
            }
            e.angle = angle * kDegrees;
        } else {
            // A fixed jitter per tile and moment, so a burst does not pulse in step.
            const u32 h = (static_cast<u32>(dy + 17) * 19349663u) ^ (static_cast<u32>(dx + 31) * 73856093u) ^
                          static_cast<u32>(now / 7);
            // Adds 0 to 89 to the start; other bits of the hash choose the flip and a size from
            // 0.90 to 1.14.
            e.start += h % 90;
            e.flip = static_cast<u8>((h >> 8) & 1);
            e.size = static_cast<float>((h >> 12) % 5) * 0.06f + 0.9f;
        }
        c.effects.push_back(e);
    }
    // A compact burst also gets one large effect on the origin, without jitter: size 2.1 for reach
    // 1, 2.6 for reach 2.
    if (!wave && n >= 5 && greatest <= 2) {
        VisualEffect centre = effectAt(kind, origin.x, origin.y, origin.z, t0, true);
        centre.size = static_cast<float>(greatest) * 0.5f + 1.6f;
        c.effects.push_back(centre);
    }
    scheduleEffectSound(c, kind, t0, 0.9f);
}

} // namespace messages
