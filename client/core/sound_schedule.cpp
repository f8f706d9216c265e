#include <algorithm>

#include "client/core/client.hpp"

void Client::applyVolume() { sound.volume = static_cast<float>(volumeSetting) * 0.33f; }

void Client::playDueSounds(u64 now) {
    // Due sounds play in list order; the rest keep theirs.
    auto due = std::stable_partition(scheduledSounds.begin(), scheduledSounds.end(),
                                     [now](const ScheduledSound& s) { return s.due <= now; });
    for (auto it = scheduledSounds.begin(); it != due; ++it) sound.play(it->id, it->volume);
    scheduledSounds.erase(scheduledSounds.begin(), due);
}
