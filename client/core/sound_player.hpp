#pragma once
// The sound output as the rest of the client uses it. Stands in for the
// synthesised sound player until it joins the client: it opens nothing and
// plays nothing.
#include <vector>

#include "shared/types.hpp"

struct SDL_AudioStream;

struct SoundPlayer {
    SDL_AudioStream* stream = nullptr;
    float volume = 0.7f;
    mmo::u32 noiseSeed = 12345;

    bool open() { return false; }
    void play(int, float) {}
    void pump() {}
};

struct ScheduledSound {
    mmo::u64 due = 0;
    mmo::i32 id = 0;
    float volume = 0;
};
