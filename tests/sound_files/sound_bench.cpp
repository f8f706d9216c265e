#include "client/core/sound.hpp"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

// The bank is built once at start; the target is well under 50 ms.
static void BM_BuildSoundBank(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank;
        mmo::u32 seed = kNoiseSeed;
        buildSoundBank(bank, seed);
        benchmark::DoNotOptimize(bank[0].data());
    }
    state.SetLabel("target < 50 ms");
}
BENCHMARK(BM_BuildSoundBank)->Unit(benchmark::kMillisecond);

// One frame's pump from an empty queue (eight blocks) with 24 voices playing.
static void BM_PumpFullVoiceList(benchmark::State& state) {
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    const SDL_AudioSpec spec{SDL_AUDIO_F32, 1, kSampleRate};
    SoundPlayer player;
    player.stream = SDL_CreateAudioStream(&spec, &spec);
    mmo::u32 seed = kNoiseSeed;
    buildSoundBank(player.bank, seed);
    for (auto _ : state) {
        state.PauseTiming();
        SDL_ClearAudioStream(player.stream);
        player.voices.clear();
        for (int i = 0; i < kMaxVoices; ++i) player.play(19, 1);
        state.ResumeTiming();
        player.pump();
    }
    SDL_DestroyAudioStream(player.stream);
    SDL_Quit();
}
BENCHMARK(BM_PumpFullVoiceList)->Unit(benchmark::kMicrosecond);
