/*
 * Connects the client's volume setting and scheduled sounds to its player.
 */
#include "client/core/client.hpp"

void Client::applyVolume() { sound.volume = masterVolumeFor(volumeSetting); }

void Client::playDueSounds(u64 now) { ::playDueSounds(scheduledSounds, now, sound); }
