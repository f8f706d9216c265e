// Creature steps turned into smooth walks, the direction helpers and the
// game clock.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/core/client.hpp"

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// Share of the step walked at now: 0 before it starts, 1 once it is over.
float stepFraction(const CreatureView& c, u64 now) {
    // A zero duration means no step has been taken; answering 1 draws the creature on its tile and
    // keeps the division below from dividing by zero.
    if (c.stepDuration == 0 || now >= c.stepStart + c.stepDuration) return 1.0f;
    // The times are unsigned, so a start still ahead of now would wrap to a huge difference
    // without this test.
    if (now <= c.stepStart) return 0.0f;
    return static_cast<float>(now - c.stepStart) / static_cast<float>(c.stepDuration);
}

} // namespace

bool Client::isMidStep(const CreatureView& c, u64 now) const {
    return c.stepDuration != 0 && now < c.stepStart + c.stepDuration;
}

WalkPoint walkPosition(const CreatureView& c, u64 now) {
    const float t = stepFraction(c, now);
    // position already holds the step's destination, so the walk runs from the drawn start towards
    // it.
    return {c.drawnStartX + (static_cast<float>(c.position.x) - c.drawnStartX) * t,
            c.drawnStartY + (static_cast<float>(c.position.y) - c.drawnStartY) * t};
}

u8 facingTowards(const TilePos& from, const TilePos& to) {
    const i64 dx = static_cast<i64>(to.x) - from.x;
    const i64 dy = static_cast<i64>(to.y) - from.y;
    // Equal distances count as east or west: dx 3, dy -3 gives 1. The same tile twice gives 0,
    // north.
    if (std::abs(dx) < std::abs(dy) || dx == 0) return dy > 0 ? 2 : 0;
    return dx > 0 ? 1 : 3;
}

StepSign stepSign(int dx, int dy) {
    if (dx == 0 && dy == 0) return {0, 1};
    if (std::abs(dx) < std::abs(dy)) return {0, sign(dy)};
    return {sign(dx), 0};
}

TilePos stepTarget(const TilePos& p, int direction) {
    // Indexed by Direction's values, the four straight ones first; y grows southwards.
    static constexpr int offsets[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    if (direction < 0 || direction > 7) return p;
    return {offsetCoord(p.x, offsets[direction][0]), offsetCoord(p.y, offsets[direction][1]), p.z};
}

int walkFrame(const CreatureView& c, u64 now, int frames) {
    const int half = std::max(frames / 2, 1);
    float t = 0.0f;
    if (now > c.stepStart)
        t = std::min(static_cast<float>(now - c.stepStart) / static_cast<float>(std::max<u32>(c.stepDuration, 1)),
                     0.999f);
    // Steps alternate between the halves of the cycle: with 8 frames, an odd step at t 0.5 shows 4
    // + 2 = 6. The cap at 0.999 holds an overdue step on its half's last frame.
    return ((c.consecutiveSteps & 1) * half + static_cast<int>(static_cast<float>(half) * t)) % std::max(frames, 1);
}

int Client::minuteOfDay(u64 now) const {
    // A game minute lasts 2500 ms, so minute 1439 becomes minute 1 after 5000 ms.
    const u64 elapsed = now > clock.received ? now - clock.received : 0;
    return static_cast<int>((static_cast<u64>(clock.minute) + elapsed / 2500) % 1440);
}

// Kind 7: applied whole, and only to a creature the client knows.
void Client::onCreatureStep(mmo::Reader& r, u64 now) {
    const u32 id = r.u32();
    TilePos next;
    next.x = r.i32();
    next.y = r.i32();
    next.z = r.u8();
    const u8 facing = r.u8() & 3;
    const u16 stepMs = r.u16();
    if (!r.ok) return;
    CreatureView* c = findCreature(id);
    if (c == nullptr) return;

    // Taken before the step fields below are overwritten, since it depends on the old step.
    const WalkPoint drawn = walkPosition(*c, now);
    const float d = std::max(std::fabs(static_cast<float>(next.x) - drawn.x),
                             std::fabs(static_cast<float>(next.y) - drawn.y));
    float factor = 1.0f;
    if (isMidStep(*c, now) && next.z == c->position.z && d <= 1.7f) {
        // Carry on from where the creature is seen; the rest of the way takes
        // longer in proportion.
        c->drawnStartX = drawn.x;
        c->drawnStartY = drawn.y;
        // Walking from x 10 to 11 and seen at 10.5, a step to 12 has d 1.5, so 200 ms become 300.
        factor = std::max(1.0f, d);
    } else {
        c->drawnStartX = static_cast<float>(c->position.x);
        c->drawnStartY = static_cast<float>(c->position.y);
    }
    // Judged on the old step's times; up to 80 ms of delay still counts as unbroken walking, so
    // the legs keep alternating.
    const bool closeBehind = c->stepDuration != 0 && now < c->stepStart + c->stepDuration + 80;
    c->previousPosition = c->position;
    c->position = next;
    c->facing = facing;
    c->consecutiveSteps = closeBehind ? static_cast<u8>(c->consecutiveSteps + 1) : 0;
    c->stepStart = now;
    c->stepDuration = static_cast<u32>(static_cast<float>(stepMs) * factor);

    if (id == ownId) {
        const i64 moved = coordDistance(next.x, c->previousPosition.x) + coordDistance(next.y, c->previousPosition.y);
        // Only a straight step of one tile sets the pace, and by the server's unstretched time; a
        // diagonal gives 2.
        if (moved == 1) ownStepDuration = stepMs;
        cullCreatures(next); // may rehash the map: c is not used after this
    }
}

// Kind 26: applied as read.
void Client::onGameClock(mmo::Reader& r, u64 now) {
    const u16 minute = r.u16();
    const u8 day = r.u8();
    clock.minute = minute % 1440;
    clock.received = now;
    clock.day = day % 56;
}
