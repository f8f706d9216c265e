/*
 * Builds the game's sounds as float sample buffers and feeds them, mixed, to SDL. The add
 * functions each layer one wave or noise burst into a buffer, and buildSoundBank calls them in a
 * fixed order while one noise seed runs through all the noisy ones. SoundPlayer takes the finished
 * bank in open, play starts voices that point into that bank, and pump has mixBlock turn the
 * voices into blocks for the stream. Until open has succeeded, play and pump return without doing
 * anything.
 */
#include "client/core/sound.hpp"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

using mmo::u32;
using mmo::u64;

namespace {

constexpr float kRate = static_cast<float>(kSampleRate);
constexpr double kTwoPiPerSample = 2.0 * std::numbers::pi / kSampleRate;

// Seconds to samples, always as a float product: mixing in double turns
// lengths like 0.03 s into 1322 samples instead of 1323.
u64 samplesOf(float seconds) {
    const float s = seconds * kRate;
    // Zero, negative and NaN times all give 0; casting a negative float to an unsigned type would
    // be undefined.
    return s > 0.0f ? static_cast<u64>(s) : 0;
}

float clamp01(float x) { return std::min(std::max(x, 0.0f), 1.0f); }

// Squared attack, exponential decay after it, and a fade over the last 12.5 ms.
float envelope(float t, float length, float attack, float decay) {
    float rise = 1.0f;
    if (attack > 0.0f) {
        rise = std::min(t / attack, 1.0f);
        // Squaring makes the start gentler: with an attack of 0.1 s, the level at 0.05 s is 0.25
        // rather than 0.5.
        rise *= rise;
    }
    // The decay is a time constant counted from the end of the attack: with attack and decay both
    // 0.1 s, the level at 0.2 s is exp(-1), about 0.37.
    const float fall = t > attack ? std::exp(-(t - attack) / decay) : 1.0f;
    return rise * fall * clamp01((length - t) * 80.0f);
}

// Grows the buffer to cover the span and returns its first sample index.
u64 reserveSpan(std::vector<float>& buffer, float start, u64 n) {
    const u64 first = samplesOf(start);
    // Only ever grows, so layers of different lengths can share a buffer: Hit's sweep reserves
    // 6174 samples and its shorter noise then leaves the size alone.
    if (buffer.size() < first + n) buffer.resize(first + n, 0.0f);
    return first;
}

float timeOf(u64 i) { return static_cast<float>(i) / kRate; }

void scaleToPeak(std::vector<float>& sound, float target) {
    float peak = 0.0f;
    for (float x : sound) peak = std::max(peak, std::fabs(x));
    // An empty or silent buffer has no peak, and dividing by it would fill the samples with NaN.
    if (peak <= 0.0f) return;
    // A peak of 0.8 with a target of 0.32 gives a gain of 0.4, applied alike to every sample so
    // the shape is kept.
    const float gain = target / peak;
    for (float& x : sound) x *= gain;
}

} // namespace

float noiseStep(u32& seed) {
    // The unsigned product wraps modulo 2^32 by design. The result uses the upper 24 bits, which
    // fit a float exactly and repeat far less quickly than the low bits; a seed of 0x80000000
    // after the step gives 0.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

void addTone(std::vector<float>& buffer, float start, float length, float freq, float endFreq,
             float amp, float attack, float decay) {
    const u64 n = samplesOf(length);
    const u64 first = reserveSpan(buffer, start, n);
    // The pitch glides by ratio, not by difference: from 100 to 400 Hz it passes 200 halfway. freq
    // must not be zero.
    const double ratio = static_cast<double>(endFreq) / freq;
    double phase = 0.0;
    for (u64 i = 0; i < n; ++i) {
        // pow(1, x) is exactly 1: a constant pitch skips the call and gives the same samples.
        const double f =
            ratio == 1.0 ? freq : freq * std::pow(ratio, static_cast<double>(i) / static_cast<double>(n));
        // The phase is summed sample by sample because the pitch changes; computing it as time
        // times the current pitch would bend the glide. It is kept in double so the sum does not
        // drift.
        phase += f * kTwoPiPerSample;
        const float t = timeOf(i);
        buffer[first + i] += static_cast<float>(std::sin(phase)) * amp * envelope(t, length, attack, decay);
    }
}

void addSweep(std::vector<float>& buffer, float start, float length, float f0, float f1, float amp,
              float rate) {
    // A length that rounds to no samples skips the loop, so the divisions by n never see zero.
    const u64 n = samplesOf(length);
    const u64 first = reserveSpan(buffer, start, n);
    double phase = 0.0;
    for (u64 i = 0; i < n; ++i) {
        const float along = static_cast<float>(i) / static_cast<float>(n);
        // Linear glide, unlike addTone: 150 to 55 Hz passes 102.5 halfway.
        const double f = f0 + static_cast<double>(along) * (f1 - f0);
        phase += f * kTwoPiPerSample;
        // The first sample is exactly zero and full level comes after 60 samples, about 1.4 ms,
        // which avoids a click at the start.
        const float rise = std::min(static_cast<float>(i) / 60.0f, 1.0f);
        const float fade = std::min(static_cast<float>(n - i) / 200.0f, 1.0f);
        // The decay runs over the share of the sweep played, not over seconds: a rate of 5 ends
        // near exp(-5), under 1 percent, whatever the length.
        buffer[first + i] += static_cast<float>(std::sin(phase)) * amp * std::exp(-rate * along) * rise * fade;
    }
}

void addNoise(std::vector<float>& buffer, u32& seed, float start, float length, float amp,
              float rate, float smoothing) {
    const u64 n = samplesOf(length);
    const u64 first = reserveSpan(buffer, start, n);
    float y = 0.0f;
    for (u64 i = 0; i < n; ++i) {
        const float w = noiseStep(seed);
        // One-pole low-pass: a smoothing of 0.75 takes a quarter of the new noise and keeps three
        // quarters of the last output. Nearer 1 sounds duller, and 0 would pass the noise
        // unchanged.
        y = w * (1.0f - smoothing) + y * smoothing;
        const float along = static_cast<float>(i) / static_cast<float>(n);
        const float fade = std::min(static_cast<float>(n - i) / 200.0f, 1.0f);
        buffer[first + i] += y * amp * std::exp(-rate * along) * fade;
    }
}

// Sends noise through two band-pass stages in a row, whose centre glides by ratio from f0 to f1. q
// is damping here, so a larger value gives a wider, less ringing band. f0 must not be zero.
void addFilteredNoise(std::vector<float>& buffer, u32& seed, float start, float length,
                      float f0, float f1, float q, float amp, float attack, float decay,
                      float flutter) {
    const u64 n = samplesOf(length);
    const u64 first = reserveSpan(buffer, start, n);
    const float ratio = f1 / f0;
    constexpr float kPiPerSample = std::numbers::pi_v<float> / kRate;
    float low1 = 0.0f, band1 = 0.0f, low2 = 0.0f, band2 = 0.0f;
    float gain = 1.0f, target = 1.0f;
    for (u64 i = 0; i < n; ++i) {
        const float along = static_cast<float>(i) / static_cast<float>(n);
        // The cap holds F at about 0.83; this form of filter becomes unstable when F grows too
        // large for its damping.
        const float fc = std::min(f0 * std::pow(ratio, along), 6000.0f);
        const float F = 2.0f * std::sin(fc * kPiPerSample);
        const float w = noiseStep(seed);
        // The filter state carries over from sample to sample, and the second stage is fed the
        // band value the first has just produced.
        low1 += F * band1;
        band1 += F * (w - low1 - q * band1);
        low2 += F * band2;
        band2 += F * (band1 - low2 - q * band2);
        // Every 441 samples, 10 ms, a new loudness target is picked: flutter 0.8 with a draw of
        // 500 gives 0.6. It reads the seed without advancing it, so flutter leaves the noise
        // sequence as it was.
        if (flutter > 0.0f && i % 441 == 0)
            target = 1.0f - static_cast<float>((seed >> 4) % 1000) * flutter / 1000.0f;
        // Moves 0.4 percent of the way per sample, so a new target is eased in over several
        // milliseconds instead of jumping audibly.
        gain += (target - gain) * 0.004f;
        const float t = timeOf(i);
        buffer[first + i] += band2 * amp * gain * envelope(t, length, attack, decay);
    }
}

void addCrackles(std::vector<float>& buffer, u32& seed, float start, float span, int count,
                 float amp) {
    for (int c = 0; c < count; ++c) {
        // Two steps per crackle, the first for its time and the second for pitch and level, before
        // addFilteredNoise advances the same seed by one step per sample.
        noiseStep(seed);
        const u32 s1 = seed;
        noiseStep(seed);
        const u32 s2 = seed;
        // Whole pitches from 900 to 2699 Hz; the level below lies between 0.5 and 0.995 of amp.
        const float f = static_cast<float>((s2 >> 8) % 1800) + 900.0f;
        const float level = amp * (0.5f + static_cast<float>((s2 >> 3) % 100) / 200.0f);
        // The upper 24 bits over 2^24 give a share from 0 up to 1: a share of 0.25 with start 0.05
        // and span 0.8 lands at 0.25 s. A late crackle can run up to 14 ms past the span.
        const float at = start + static_cast<float>(s1 >> 8) * (1.0f / 16777216.0f) * span;
        addFilteredNoise(buffer, seed, at, 0.014f, f, 0.8f * f, 0.9f, level, 0.0005f, 0.003f, 0.0f);
    }
}

void buildSoundBank(SoundBank& bank, u32& seed) {
    // The generators add to what is there, so a second build without this would stack on the
    // first.
    for (auto& sound : bank) sound.clear();
    auto& b = bank;
    u32& s = seed;

    addSweep(b[SoundId::Hit], 0, 0.14f, 150, 55, 0.7f, 5);
    // Each call that takes s moves the shared seed on by its sample count. Adding, moving or
    // lengthening one changes the noise in every later noisy layer; sweeps and tones draw nothing.
    addNoise(b[SoundId::Hit], s, 0, 0.07f, 0.5f, 7, 0.75f);

    addNoise(b[SoundId::Miss], s, 0, 0.16f, 0.22f, 3, 0.35f);

    addSweep(b[SoundId::Hurt], 0, 0.18f, 110, 45, 0.8f, 4);
    addSweep(b[SoundId::Hurt], 0, 0.08f, 300, 180, 0.25f, 5);

    addNoise(b[SoundId::Throw], s, 0, 0.09f, 0.3f, 6, 0.15f);
    addSweep(b[SoundId::Throw], 0, 0.09f, 900, 400, 0.12f, 6);

    const float chime[4] = {523.25f, 659.25f, 783.99f, 1046.5f};
    // Equal start and end pitches hold a steady note. The last note starts at 0.33 s, just before
    // the first ends at 0.34 s.
    for (int k = 0; k < 4; ++k) addSweep(b[SoundId::Banner], 0.11f * k, 0.34f, chime[k], chime[k], 0.3f, 3);

    addSweep(b[SoundId::Confirm], 0, 0.06f, 2100, 2100, 0.18f, 6);
    addSweep(b[SoundId::Confirm], 0.07f, 0.09f, 2800, 2800, 0.18f, 6);

    addSweep(b[SoundId::Thud], 0, 0.09f, 190, 120, 0.55f, 6);
    addNoise(b[SoundId::Thud], s, 0, 0.05f, 0.25f, 8, 0.8f);

    addSweep(b[SoundId::Death], 0, 0.3f, 320, 70, 0.45f, 3);
    addNoise(b[SoundId::Death], s, 0, 0.2f, 0.18f, 5, 0.7f);

    addSweep(b[SoundId::Click], 0, 0.03f, 1500, 1200, 0.2f, 6);

    for (int k = 0; k < 3; ++k) addSweep(b[SoundId::UseItem], 0.07f * k, 0.07f, 420.0f + 90.0f * k, 300, 0.3f, 5);

    addFilteredNoise(b[SoundId::EnergyBolt], s, 0, 0.42f, 500, 2200, 0.9f, 1, 0.1f, 0.1f, 0);
    const float bell[3] = {1318.5f, 1760, 2217.5f};
    for (int k = 0; k < 3; ++k)
        addTone(b[SoundId::EnergyBolt], 0.04f + 0.035f * k, 0.4f, bell[k], bell[k] * 1.01f, 0.1f, 0.01f, 0.12f);

    const float shine[4] = {659.25f, 987.77f, 1318.5f, 1975.5f};
    for (int k = 0; k < 4; ++k)
        addTone(b[SoundId::LightHit], 0.015f * k, 0.85f, shine[k], shine[k], k < 2 ? 0.22f : 0.11f, 0.004f, 0.3f);
    // Lies about 5.3 Hz above the 1318.5 Hz note of the chord, so the two beat roughly five times
    // a second.
    addTone(b[SoundId::LightHit], 0, 0.85f, 1323.7739f, 1323.7739f, 0.08f, 0.004f, 0.3f);
    addFilteredNoise(b[SoundId::LightHit], s, 0, 0.3f, 2600, 1200, 1.2f, 0.6f, 0.002f, 0.06f, 0);
    addTone(b[SoundId::LightHit], 0, 0.25f, 180, 110, 0.35f, 0.006f, 0.075f);

    addFilteredNoise(b[SoundId::FireBolt], s, 0, 0.45f, 280, 800, 1.4f, 1, 0.06f, 0.14f, 0);
    addCrackles(b[SoundId::FireBolt], s, 0.02f, 0.35f, 9, 0.12f);

    addTone(b[SoundId::Blast], 0, 0.4f, 140, 55, 0.6f, 0.006f, 0.12f);
    // Levels above 1 are fine here, as the peak table at the end scales the finished sum; they
    // only set the balance between layers.
    addFilteredNoise(b[SoundId::Blast], s, 0, 0.75f, 900, 260, 1.6f, 2.6f, 0.015f, 0.22f, 0);
    addCrackles(b[SoundId::Blast], s, 0.05f, 0.55f, 16, 0.25f);

    // Nine short blips start 35 ms apart and last 50 ms, so neighbours overlap; their starting
    // pitch drops from 210 to 162 Hz.
    for (int k = 0; k < 9; ++k)
        addTone(b[SoundId::PoisonBolt], 0.035f * k, 0.05f, 210.0f - 6.0f * k, 180.0f - 6.0f * k, 0.3f, 0.004f, 0.015f);
    addFilteredNoise(b[SoundId::PoisonBolt], s, 0, 0.4f, 1300, 1800, 1.6f, 2.6f, 0.05f, 0.14f, 0.8f);

    addFilteredNoise(b[SoundId::PoisonHit], s, 0, 0.02f, 1400, 1100, 0.35f, 1, 0.0005f, 0.006f, 0);
    addTone(b[SoundId::PoisonHit], 0.004f, 0.12f, 240, 170, 0.6f, 0.002f, 0.035f);
    addTone(b[SoundId::PoisonHit], 0.004f, 0.1f, 390, 300, 0.25f, 0.002f, 0.025f);
    addTone(b[SoundId::PoisonHit], 0, 0.22f, 95, 60, 0.5f, 0.006f, 0.066f);
    addFilteredNoise(b[SoundId::PoisonHit], s, 0.03f, 0.45f, 1500, 1100, 1.4f, 1.4f, 0.03f, 0.13f, 0.9f);

    addFilteredNoise(b[SoundId::Verdant], s, 0, 0.55f, 1100, 1500, 1.5f, 1, 0.08f, 0.16f, 0.9f);

    // The low layer of all three area sounds is built first, so its noise comes from the seed
    // before any of their own layers do.
    for (int id : {SoundId::LightArea, SoundId::FireArea, SoundId::PoisonArea}) {
        addTone(b[id], 0, 0.6f, 120, 50, 0.6f, 0.006f, 0.18f);
        addFilteredNoise(b[id], s, 0, 0.8f, 220, 110, 1.5f, 0.5f, 0.02f, 0.25f, 0);
    }
    const float fanfare[4] = {440, 659.25f, 880, 1318.5f};
    for (int k = 0; k < 4; ++k)
        addTone(b[SoundId::LightArea], 0.04f + 0.03f * k, 1, fanfare[k], fanfare[k], 0.18f, 0.01f, 0.35f);
    addFilteredNoise(b[SoundId::LightArea], s, 0.02f, 0.6f, 800, 2400, 1, 0.35f, 0.1f, 0.15f, 0);

    addFilteredNoise(b[SoundId::FireArea], s, 0.01f, 1, 700, 220, 1.6f, 2.4f, 0.04f, 0.3f, 0);
    addCrackles(b[SoundId::FireArea], s, 0.05f, 0.8f, 24, 0.25f);

    for (int k = 0; k < 4; ++k) {
        addFilteredNoise(b[SoundId::PoisonArea], s, 0.06f * k, 0.02f, 1300, 1000, 0.35f, 0.7f, 0.0005f, 0.006f, 0);
        addTone(b[SoundId::PoisonArea], 0.06f * k, 0.1f, 230.0f - 15.0f * k, 160, 0.35f, 0.002f, 0.03f);
    }
    addFilteredNoise(b[SoundId::PoisonArea], s, 0.05f, 0.7f, 1400, 1000, 1.4f, 1.4f, 0.05f, 0.2f, 0.9f);

    const float heal[3] = {783.99f, 987.77f, 1174.66f};
    for (int k = 0; k < 3; ++k) {
        addTone(b[SoundId::Heal], 0.07f * k, 0.9f, heal[k], heal[k], 0.2f, 0.006f, 0.32f);
        addTone(b[SoundId::Heal], 0.07f * k, 0.9f, 2.003f * heal[k], 2.003f * heal[k], 0.04f, 0.006f, 0.18f);
    }
    addFilteredNoise(b[SoundId::Heal], s, 0, 0.6f, 1800, 2600, 1.2f, 0.12f, 0.15f, 0.15f, 0);

    // Has to follow the last EnergyBolt layer. The copy is a buffer of its own, so each can be
    // scaled to a different peak below.
    b[SoundId::SoftZap] = b[SoundId::EnergyBolt];

    using namespace sound_ids;
    // Sounds not listed here, such as Hit and Click, keep the level their layers add up to.
    constexpr std::pair<SoundId, float> kPeaks[] = {
        {EnergyBolt, 0.32f}, {FireBolt, 0.34f}, {PoisonBolt, 0.3f}, {LightHit, 0.4f},
        {Blast, 0.45f},      {PoisonHit, 0.42f}, {LightArea, 0.5f}, {FireArea, 0.52f},
        {PoisonArea, 0.5f},  {Verdant, 0.18f},   {Heal, 0.3f},      {SoftZap, 0.3f}};
    for (const auto& [id, target] : kPeaks) scaleToPeak(b[id], target);
}

void mixBlock(std::vector<Voice>& voices, float master, std::span<float, kBlockSamples> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (Voice& v : voices) {
        if (!v.sound) continue;
        const std::vector<float>& sound = *v.sound;
        // The position stays in the voice, so a sound longer than one block goes on where it
        // stopped at the next call.
        for (int k = 0; k < kBlockSamples && v.position < sound.size(); ++k, ++v.position)
            out[k] += sound[v.position] * v.volume * master;
    }
    // Keeps the output within -1 to 1 however many voices add up: a sum of 0.5 becomes 0.46 and a
    // sum of 2 becomes 0.96.
    for (float& x : out) x = std::tanh(x);
    std::erase_if(voices, [](const Voice& v) { return !v.sound || v.position >= v.sound->size(); });
}

// play refuses a voice beyond kMaxVoices, so with this room reserved its push_back never has to
// allocate.
SoundPlayer::SoundPlayer() { voices.reserve(kMaxVoices); }

bool SoundPlayer::open() {
    if (stream) return true;
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) return false;
    const SDL_AudioSpec spec{SDL_AUDIO_F32, 1, kSampleRate};
    stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
    if (!stream) return false;
    // SDL opens the device paused, and nothing would be heard without this.
    SDL_ResumeAudioStreamDevice(stream);
    if (bankAhead.valid()) {
        // get waits for the thread if it is still building, and leaves the future empty. The seed
        // is taken along with the bank, so it ends up as if the bank had been built here.
        std::tie(bank, noiseSeed) = bankAhead.get();
    } else {
        buildSoundBank(bank, noiseSeed);
    }
    return true;
}

void SoundPlayer::buildBankAhead() {
    if (stream || bankAhead.valid()) return;
    // The thread works on its own copy of the seed and its own bank, so it shares no member with
    // the player while it runs.
    bankAhead = std::async(std::launch::async, [seed = noiseSeed]() mutable {
        std::pair<SoundBank, u32> built{SoundBank{}, seed};
        buildSoundBank(built.first, built.second);
        return built;
    });
}

void SoundPlayer::play(int id, float voiceVolume) {
    if (!stream || volume <= 0.0f || voices.size() >= kMaxVoices) return;
    // Ids arrive as plain integers, so the range is checked before they index the bank.
    if (id < 0 || id >= kSoundCount) return;
    voices.push_back(Voice{&bank[static_cast<std::size_t>(id)], 0, voiceVolume});
}

// Keeps the queue filled even when no voice plays, with blocks of silence. A block is 2048 bytes,
// so an empty queue takes eight of them, 16384 bytes, to pass the target of 14700.
void SoundPlayer::pump() {
    if (!stream) return;
    std::array<float, kBlockSamples> block;
    for (;;) {
        // A stream error reads as a negative count; stop rather than spin on it.
        const int queued = SDL_GetAudioStreamQueued(stream);
        if (queued < 0 || queued >= kQueueTargetBytes) return;
        mixBlock(voices, volume, block);
        if (!SDL_PutAudioStreamData(stream, block.data(), static_cast<int>(sizeof block))) return;
    }
}

void playDueSounds(std::vector<ScheduledSound>& scheduled, u64 now, SoundPlayer& player) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < scheduled.size(); ++i) {
        // Due sounds leave the list even if the player drops them. The others slide forward in
        // place: with now at 7, dues of 5, 9 and 7 leave just the 9.
        if (scheduled[i].due <= now)
            player.play(scheduled[i].id, scheduled[i].volume);
        else
            scheduled[kept++] = scheduled[i];
    }
    scheduled.resize(kept);
}
