// The per-frame update: the minimap's load and save, the network's ready
// completions, the update's waits, due sounds, the first world frame of a new
// layout, the windows' own updates (closing those whose reason went away), the
// own character's tracking line, the follow and chase goals, and the step
// requests from held keys or the walk goal at a fixed pace. The draw that
// follows changes no state.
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

void Client::updateInterface(u64 now) {
    if (firstRun && hudMode()) {
        // The first world frame of a new layout starts with the lighter panel.
        firstRun = 0;
        showFriends = 0;
        showSkills = 0;
        saveSettings();
        saveLayout();
    }
    updateWindows(now);
}

void Client::update(u64 now, const bool* keyboard) {
    networkNow = now;
    if (minimapPending && findCreature(ownId)) {
        minimapPending = 0;
        loadMinimap();
    }
    if (accountStage == InWorld && now >= nextMinimapSave) {
        if (nextMinimapSave != 0) saveMinimapInBackground();
        nextMinimapSave = now + kMinimapSaveMs;
    }

    pollNetwork();
    checkUpdateWait(now);
    playDueSounds(now);

    const CreatureView* own = findCreature(ownId);
    if (!own) return;
    updateInterface(now);
    // Loaded whenever the own character changes, so a later save never lands
    // on another character's line.
    if (!own->name.empty() && own->name != trackingOwner) loadTracking(own->name);

    if (followTarget != 0) {
        const CreatureView* followed = findCreature(followTarget);
        if (!followed || followed->position.z != own->position.z) {
            followTarget = 0;
            walkGoalActive = 0;
        } else if (chebyshevDistance(followed->position, own->position) > 1) {
            walkGoal = followed->position;
            walkGoalActive = 1;
        }
    }

    const CreatureView* target = attackTarget != 0 ? findCreature(attackTarget) : nullptr;
    if (chaseMode && target && !isRangedWeapon(equipment[kHandSlot - 1].item) && target->position.z == own->position.z &&
        chebyshevDistance(target->position, own->position) > 1) {
        walkGoal = target->position;
        walkGoalActive = 1;
        chasing = true;
    } else if (chasing) {
        chasing = false;
        walkGoalActive = 0;
    }

    const bool stepEnding = own->stepDuration == 0 || now + kStepLookAheadMs >= own->stepStart + own->stepDuration;
    const bool ctrl = keyboard[SDL_SCANCODE_LCTRL] || keyboard[SDL_SCANCODE_RCTRL];
    if (!stepEnding || now < nextStepAt || optionsWindow.open || amountDialog.open || ctrl) return;

    std::optional<Direction> direction = keyDirection(keyboard);
    if (direction)
        walkGoalActive = 0; // keys cancel a click, follow or chase walk
    else if (walkGoalActive) {
        const int step = pathStep(*own, now);
        if (step >= 0) direction = static_cast<Direction>(step);
    }
    if (!direction) return;

    auto request = stepRequest(*direction);
    send(request);
    nextStepAt = now + (privileged ? kPrivilegedStepPaceMs : kStepPaceMs);
}
