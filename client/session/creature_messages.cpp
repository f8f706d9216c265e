// Creatures appearing, changing, leaving, turning, losing health and being
// hit, and the attack target.
#include <cmath>
#include <string>

#include "client/session/server_messages.hpp"

namespace {

// The appearance part of kind 5: what changes on a creature that stays put.
void setAppearance(CreatureView& c, const CreatureView& news) {
    // Position, facing, health and the player and npc marks are left out, so a known creature
    // keeps the ones it has.
    c.look = news.look;
    for (int i = 0; i < 4; ++i) c.colours[i] = news.colours[i];
    c.light = news.light;
    c.weapon = news.weapon;
    c.mount = news.mount;
    c.addons = news.addons;
    c.heldItem = news.heldItem;
    c.gm = news.gm;
    c.ghost = news.ghost;
    c.title = news.title;
    c.name = news.name;
    c.guildName = news.guildName;
}

// Uses find, so asking about a look without sheets adds no entry to the map.
bool hasWeaponSheet(const Client& c, u16 look, u8 variant) {
    const auto found = c.weaponSheets.find(look);
    return found != c.weaponSheets.end() && found->second[variant].texture.texture != nullptr;
}

constexpr u64 kAttackPoseMs = 450;
// A text counts as still rising for this long after its start when a new one looks for a free
// place.
constexpr u64 kStackWindowMs = 450;
constexpr float kStackStep = 0.55f;

// The x offset of a new hit text over n texts that already rise on the
// tile: alternately right and left, half a tile further each pair.
float stackOffset(int n) {
    // The first text (n = 0) stays centred; n = 1 gives 0.55, n = 2 gives -0.55, n = 3 gives 1.1
    // and n = 4 gives -1.1.
    const float step = static_cast<float>((n + 1) / 2) * kStackStep;
    return n == 0 ? 0.0f : (n % 2 == 1 ? step : -step);
}

} // namespace

namespace messages {

// Whole.
void creatureAppears(Client& c, u8, mmo::Reader& r, u64) {
    CreatureView news;
    news.id = r.u32();
    const u8 type = r.u8();
    news.player = type == 1;
    news.npc = type == 2;
    news.look = r.u16();
    news.name = r.str(kMaxStr);
    news.position = readPos(r);
    // The mask keeps the facing within 0 to 3 whatever byte arrives.
    news.facing = r.u8() & 3;
    news.health = r.i32();
    news.maxHealth = r.i32();
    news.addons = r.u8();
    for (u8& colour : news.colours) colour = r.u8();
    news.light = r.u8();
    u8 weapon = optionalU8(r);
    if (weapon >= 10) weapon = 0;
    // The great weapons fall back to their one-handed kin when the look lacks their art.
    if ((weapon == 8 || weapon == 9) && !hasWeaponSheet(c, news.look, weapon)) weapon = weapon == 8 ? 2 : 3;
    news.weapon = weapon;
    news.mount = optionalU8(r);
    const u8 flags = optionalU8(r);
    if (flags != 0) {
        news.gm = flags & 1;
        news.ghost = (flags >> 1) & 1;
    }
    // A single byte left over still starts the two-byte read, so the message fails the ok check
    // below instead of passing as one without a held item.
    news.heldItem = r.remaining() >= 1 ? r.u16() : 0;
    news.title = optionalU8(r);
    if (news.title > 4) news.title = 0;
    if (r.remaining()) news.guildName = r.str(kMaxStr);
    // Up to here only the local news was filled, so a message cut short leaves the known creatures
    // untouched.
    if (!r.ok) return;

    const auto known = c.creatures.find(news.id);
    // On an unchanged tile only the appearance is taken over, so a step being drawn and the
    // current health are not reset. A known creature on another tile is replaced whole further
    // down.
    if (known != c.creatures.end() && known->second.position == news.position) {
        setAppearance(known->second, news);
        return;
    }
    // Previous position and drawn start both equal the new tile, so the creature stands there at
    // once and does not slide in from 0, 0.
    news.previousPosition = news.position;
    news.drawnStartX = static_cast<float>(news.position.x);
    news.drawnStartY = static_cast<float>(news.position.y);
    c.creatures.insert_or_assign(news.id, std::move(news));
}

// The read is not checked: a short message names creature 0, which is never known.
void creatureGone(Client& c, u8, mmo::Reader& r, u64) {
    const u32 id = r.u32();
    c.creatures.erase(id);
    // Cleared with the creature, so the target never goes on naming one that this message removed.
    if (c.attackTarget == id) c.attackTarget = 0;
}

// As read.
void creatureHealth(Client& c, u8, mmo::Reader& r, u64) {
    CreatureView* creature = c.findCreature(r.u32());
    if (!creature) return;
    creature->health = r.i32();
    creature->maxHealth = r.i32();
}

// Whole, and only for a known target.
void hitOrHeal(Client& c, u8, mmo::Reader& r, u64 now) {
    const u32 attackerId = r.u32();
    const u32 targetId = r.u32();
    const i32 amount = r.i32();
    if (!r.ok) return;
    CreatureView* target = c.findCreature(targetId);
    if (!target) return;

    FloatingText text;
    if (amount < 0) {
        // Widened before the sign is turned, because the lowest 32-bit amount has no positive
        // 32-bit counterpart: -2147483648 shows as +2147483648.
        text.text = "+" + std::to_string(-static_cast<mmo::i64>(amount));
        text.colour = 0xff6ee66e;
    } else if (amount == 0) {
        text.text = "miss";
        text.colour = 0xff969ca0;
    } else {
        text.text = std::to_string(amount);
        text.colour = target->player ? 0xff5050ffu : 0xfff0f0f0u;
    }
    const float tx = static_cast<float>(target->position.x);
    const float ty = static_cast<float>(target->position.y);
    // Counts the recent texts near this tile. The width of 1.2 still takes in texts pushed two
    // steps aside (1.1), and the height of 0.3 leaves out the rows above and below.
    int rising = 0;
    for (const FloatingText& other : c.floatingTexts)
        if (other.start + kStackWindowMs > now && std::fabs(other.x - tx) <= 1.2f && std::fabs(other.y - ty) <= 0.3f)
            ++rising;
    text.x = tx + stackOffset(rising);
    text.y = ty;
    text.start = now;
    c.floatingTexts.push_back(std::move(text));

    if (amount > 0) c.addSplat(*target, now);

    const bool own = targetId == c.ownId || attackerId == c.ownId;
    // The sign of the amount decides first, so a heal or a miss sounds the same for every target;
    // only real damage tells the own character from others.
    const SoundId sound = amount < 0            ? SoundId::Heal
                          : amount == 0         ? SoundId::Miss
                          : targetId == c.ownId ? SoundId::Hurt
                                                : SoundId::Hit;
    c.sound.play(sound, own ? 1.0f : 0.45f);

    // A miss also swings the attacker's pose and turns it to the target; a heal or damage done to
    // oneself does not. An attacker the client does not know is skipped, with text and sound
    // already done.
    if (amount >= 0 && attackerId != targetId)
        if (CreatureView* attacker = c.findCreature(attackerId)) {
            attacker->attackPoseEnd = now + kAttackPoseMs;
            attacker->facing = facingTowards(attacker->position, target->position);
        }
}

// Whole.
void creatureTurns(Client& c, u8, mmo::Reader& r, u64) {
    const u32 id = r.u32();
    const u8 facing = r.u8();
    if (!r.ok) return;
    if (CreatureView* creature = c.findCreature(id)) creature->facing = facing & 3;
}

// A message too short for an id leaves the target as it was. The id may name a creature not known
// yet, since update looks it up anew each frame.
void attackTargetSet(Client& c, u8, mmo::Reader& r, u64) {
    if (r.remaining() >= 4) c.attackTarget = r.u32();
}

} // namespace messages
