// The per-frame update: the minimap's load and save, the network's ready
// completions, due sounds, the follow and chase goals, and the step requests
// from held keys or the walk goal at a fixed pace.
#include <SDL3/SDL_scancode.h>

#include "client/core/client.hpp"
#include "client/session/items.hpp"

namespace {

constexpr u64 kMinimapSaveMs = 120000;
constexpr u64 kStepLookAheadMs = 160;
constexpr u64 kStepPaceMs = 90;
constexpr u64 kPrivilegedStepPaceMs = 40;
constexpr u16 kHandSlot = 3; // worn slot kind of the weapon hand

bool held(const bool* keyboard, SDL_Scancode a, SDL_Scancode b) { return keyboard[a] || keyboard[b]; }

// Bow, crossbow, thrown weapon, rod or staff: the player fights from afar.
bool isRangedWeapon(u16 item) {
    const ItemInfo* info = itemInfo(item);
    return info && (info->range != 0 || info->boltMana != 0);
}

} // namespace

std::optional<Direction> keyDirection(const bool* keyboard) {
    int dx = held(keyboard, SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6) - held(keyboard, SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4);
    int dy = held(keyboard, SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2) - held(keyboard, SDL_SCANCODE_UP, SDL_SCANCODE_KP_8);
    if (dx == 0 && dy == 0) {
        dx = held(keyboard, SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_3) - held(keyboard, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_1);
        dy = held(keyboard, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_3) - held(keyboard, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_9);
    }
    static constexpr int kNone = -1;
    // Indexed [dx + 1][dy + 1].
    static constexpr int table[3][3] = {{7, 3, 6}, {0, kNone, 2}, {4, 1, 5}};
    const int d = table[dx + 1][dy + 1];
    if (d == kNone) return std::nullopt;
    return static_cast<Direction>(d);
}

void Client::update(u64 now, const bool* keyboard) {
    networkNow = now;
    const auto findOwn = [this]() -> const CreatureView* {
        const auto it = creatures.find(ownId);
        return ownId != 0 && it != creatures.end() ? &it->second : nullptr;
    };

    if (minimapPending && findOwn()) {
        minimapPending = 0;
        loadMinimap();
    }
    if (accountStage == InWorld && now >= nextMinimapSave) {
        if (nextMinimapSave != 0) saveMinimap();
        nextMinimapSave = now + kMinimapSaveMs;
    }

    pollNetwork();
    checkUpdateWait(now);
    playDueSounds(now);

    const CreatureView* own = findOwn();
    if (!own) return;

    if (followTarget != 0) {
        const auto it = creatures.find(followTarget);
        if (it == creatures.end() || it->second.position.z != own->position.z) {
            followTarget = 0;
            walkGoalActive = 0;
        } else if (chebyshevDistance(it->second.position, own->position) > 1) {
            walkGoal = it->second.position;
            walkGoalActive = 1;
        }
    }

    const auto target = attackTarget != 0 ? creatures.find(attackTarget) : creatures.end();
    if (chaseMode && target != creatures.end() && !isRangedWeapon(equipment[kHandSlot - 1].item) &&
        target->second.position.z == own->position.z && chebyshevDistance(target->second.position, own->position) > 1) {
        walkGoal = target->second.position;
        walkGoalActive = 1;
        chasing = true;
    } else if (chasing) {
        chasing = false;
        walkGoalActive = 0;
    }

    const bool stepEnding = own->stepDuration == 0 || now + kStepLookAheadMs >= own->stepStart + own->stepDuration;
    const bool ctrl = keyboard[SDL_SCANCODE_LCTRL] || keyboard[SDL_SCANCODE_RCTRL];
    if (!stepEnding || now < nextStepAt || optionsOpen || amountDialog.open || ctrl) return;

    std::optional<Direction> direction = keyDirection(keyboard);
    if (direction)
        walkGoalActive = 0; // keys cancel a click, follow or chase walk
    else if (walkGoalActive)
        direction = walkGoalStep(*own);
    if (!direction) return;

    auto request = stepRequest(*direction);
    send(request);
    nextStepAt = now + (privileged ? kPrivilegedStepPaceMs : kStepPaceMs);
}

// The first step of the path towards the walk goal; none until the path
// search joins the client.
std::optional<Direction> Client::walkGoalStep(const CreatureView& /*own*/) { return std::nullopt; }
