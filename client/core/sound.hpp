#pragma once
// The synthesised sound bank and the player that mixes it into one SDL audio
// stream. The game ships no sound files: every sound is built at start from a
// fixed recipe, and the main thread tops the stream up once a frame.
#include <array>
#include <future>
#include <span>
#include <utility>
#include <vector>

#include "shared/types.hpp"

struct SDL_AudioStream;

// What each sound of the bank is played for, and the index of its buffer. The
// names stay in their own namespace and still convert to the plain index the
// missile and effect tables keep.
namespace sound_ids {
enum SoundId : int {
    Hit = 0,         // a hit on any creature but the own one
    Miss = 1,
    Hurt = 2,        // the own creature is hit
    SoftZap = 3,     // the energy bolt's waveform at a lower peak
    Heal = 4,
    Throw = 5,       // thrown things and missiles without a sound of their own
    Banner = 6,      // a banner message such as a level up
    Confirm = 7,     // crafting, store, trade and loot results, the volume preview
    Thud = 8,
    Death = 9,       // the own death
    Click = 10,      // every button and window action
    UseItem = 11,    // a healing draught, an action key
    EnergyBolt = 12, // energy, drain and light missiles
    FireBolt = 13,   // every other missile
    PoisonBolt = 14, // poison, hex and zarvo missiles
    LightHit = 15,
    Blast = 16,      // flame hits and explosions
    PoisonHit = 17,
    LightArea = 18,
    FireArea = 19,
    PoisonArea = 20,
    Verdant = 21,
};
} // namespace sound_ids
using sound_ids::SoundId;

inline constexpr int kSoundCount = 22;
inline constexpr int kSampleRate = 44100;
inline constexpr mmo::u32 kNoiseSeed = 12345;

using SoundBank = std::array<std::vector<float>, kSoundCount>;

// A sound a message handler wants played at a later tick.
struct ScheduledSound {
    mmo::u64 due = 0;
    mmo::i32 id = 0;
    float volume = 0.0f;
};

struct Voice {
    const std::vector<float>* sound = nullptr;
    mmo::u64 position = 0;
    float volume = 0.0f;
};

// ---- synthesis ---------------------------------------------------------------
// Times are seconds, frequencies Hz. Every generator grows the buffer with zeros
// to cover its span and adds into what is already there.

// One step of the shared noise generator; returns white noise in [-1, 1).
float noiseStep(mmo::u32& seed);
void addTone(std::vector<float>& buffer, float start, float length, float freq, float endFreq,
             float amp, float attack, float decay);
void addSweep(std::vector<float>& buffer, float start, float length, float f0, float f1, float amp,
              float rate);
void addNoise(std::vector<float>& buffer, mmo::u32& seed, float start, float length, float amp,
              float rate, float smoothing);
void addFilteredNoise(std::vector<float>& buffer, mmo::u32& seed, float start, float length,
                      float f0, float f1, float q, float amp, float attack, float decay,
                      float flutter);
void addCrackles(std::vector<float>& buffer, mmo::u32& seed, float start, float span, int count,
                 float amp);
// Builds all 22 sounds in their fixed order from the given seed (left advanced).
void buildSoundBank(SoundBank& bank, mmo::u32& seed);

// ---- mixing ------------------------------------------------------------------

inline constexpr int kMaxVoices = 24;
inline constexpr int kBlockSamples = 512;
// About 83 ms of mono float audio; each frame tops the queue up to at least this.
inline constexpr int kQueueTargetBytes = 14700;

// Mixes one block: every voice adds its next samples scaled by its own and the
// master volume, the sum is soft-clipped with tanh, and finished voices are
// removed (the rest keep their order). Allocates nothing.
void mixBlock(std::vector<Voice>& voices, float master, std::span<float, kBlockSamples> out);

// The master volume of a volume setting 0 to 3.
inline float masterVolumeFor(mmo::i32 volumeSetting) { return static_cast<float>(volumeSetting) * 0.33f; }

class SoundPlayer {
public:
    SoundPlayer();
    // Voices point into the bank, so a player is never copied.
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Opens the default playback device and builds the bank; false (and silent
    // from then on) when there is no audio.
    bool open();
    // Starts building the bank on a thread, for open to take; the caller goes on
    // meanwhile (the client loads its art).
    void buildBankAhead();
    // Dropped silently without a stream, at master volume 0 or with 24 voices playing.
    void play(int id, float voiceVolume);
    // Mixes blocks into the stream until about 83 ms are queued.
    void pump();

    SDL_AudioStream* stream = nullptr;
    SoundBank bank;
    std::future<std::pair<SoundBank, mmo::u32>> bankAhead; // the bank and the noise seed after it
    std::vector<Voice> voices;
    float volume = 0.7f;
    mmo::u32 noiseSeed = kNoiseSeed;
};

// Plays and removes every scheduled sound due at or before now; the others keep their order.
void playDueSounds(std::vector<ScheduledSound>& scheduled, mmo::u64 now, SoundPlayer& player);
