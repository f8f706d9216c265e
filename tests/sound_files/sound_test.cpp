/*
 * Checks the synthesised sounds, the block mixer and the SDL-backed player against exact sample
 * counts, peaks and queue sizes. A bank is built from a noise seed, voices point into its sample
 * vectors, the mixer advances those voices block by block, and the player feeds the mixed blocks
 * to an SDL audio stream. Most tests share one reference bank built on first use. The replaced
 * global operator new counts allocations while a flag is set, which lets one test hold the mixer
 * to zero.
 */
#include "client/core/sound.hpp"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

using mmo::u32;

// The platform layer keeps a few allocations until process exit (its error
// text among them); they are not ours to free.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

// Counts operator new while armed, to show the mixer allocates nothing.
namespace {
// Both are atomic because the replaced operator new serves every thread in the program, including
// those SDL may start.
std::atomic<bool> gCountAllocs{false};
std::atomic<int> gAllocs{0};
} // namespace

void* operator new(std::size_t n) {
    if (gCountAllocs) ++gAllocs;
    // malloc(0) may return null, which would look like exhaustion here, so a request for zero
    // bytes asks for one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const SoundBank& referenceBank() {
    // Built once, on the first call, and kept until exit, so its sample vectors keep their
    // addresses for the tests that compare against them.
    static const SoundBank bank = [] {
        SoundBank b;
        // A local copy, because noiseStep writes the advanced state back into its argument.
        u32 seed = kNoiseSeed;
        buildSoundBank(b, seed);
        return b;
    }();
    return bank;
}

float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

// ---- synthesis -----------------------------------------------------------------

TEST(SoundBank, TwoBuildsFromTheSeedAreIdentical) {
    SoundBank again;
    u32 seed = kNoiseSeed;
    buildSoundBank(again, seed);
    // Vector equality compares every sample exactly, so even a rounding difference between the two
    // builds fails.
    for (int id = 0; id < kSoundCount; ++id) EXPECT_EQ(again[id], referenceBank()[id]) << "sound " << id;
}

TEST(SoundBank, AnotherSeedGivesOtherNoise) {
    SoundBank other;
    u32 seed = kNoiseSeed + 1;
    buildSoundBank(other, seed);
    EXPECT_NE(other[1], referenceBank()[1]);  // pure noise
    EXPECT_EQ(other[10], referenceBank()[10]); // pure sweep
}

TEST(SoundBank, LengthsBecomeSampleCountsInOnePrecision) {
    // Counts are at 44100 samples per second, cut to whole samples: 0.16 s gives 7056. The last
    // chime shows the cut, since 0.33 s + 0.34 s would be 14553 + 14994 = 29547 when taken
    // exactly, while 29546 is expected.
    struct Case { int id; std::size_t samples; };
    const Case cases[] = {
        {10, 1323},  // 0.03 s: a double product would give 1322
        {1, 7056},   // 0.16 s of noise
        {7, 7056},   // 0.07 s start + 0.09 s
        {6, 29546},  // last chime at 0.33 s, 0.34 s long
        {19, 44541}, // 0.01 s start + 1 s
    };
    for (const Case& c : cases) EXPECT_EQ(referenceBank()[c.id].size(), c.samples) << "sound " << c.id;
    for (int id = 0; id < kSoundCount; ++id) EXPECT_FALSE(referenceBank()[id].empty()) << "sound " << id;
}

TEST(SoundBank, ScaledSoundsReachTheirPeak) {
    // Pairs of sound id and the largest absolute sample expected in it.
    const std::pair<int, float> peaks[] = {{12, 0.32f}, {13, 0.34f}, {14, 0.3f}, {15, 0.4f},
                                           {16, 0.45f}, {17, 0.42f}, {18, 0.5f}, {19, 0.52f},
                                           {20, 0.5f},  {21, 0.18f}, {4, 0.3f},  {3, 0.3f}};
    for (const auto& [id, target] : peaks) EXPECT_NEAR(peakOf(referenceBank()[id]), target, 1e-6) << "sound " << id;
}

TEST(SoundBank, SoundThreeIsSoundTwelveAtAnotherPeak) {
    const auto& a = referenceBank()[3];
    const auto& b = referenceBank()[12];
    ASSERT_EQ(a.size(), b.size());
    // Only the gain may differ, so scaling by 0.32 / 0.3 must turn one into the other. Every 97th
    // sample is compared.
    for (std::size_t i = 0; i < a.size(); i += 97) EXPECT_NEAR(a[i] * (0.32f / 0.3f), b[i], 1e-6f);
}

TEST(SoundBank, NoiseValuesStayWithinRange) {
    u32 seed = kNoiseSeed;
    for (int i = 0; i < 100000; ++i) {
        const float w = noiseStep(seed);
        ASSERT_GE(w, -1.0f);
        ASSERT_LT(w, 1.0f);
    }
    // Pins the generator step itself: one multiply and add on a u32, wrapping modulo 2^32.
    // Changing a constant would change every noise sound.
    u32 one = kNoiseSeed;
    noiseStep(one);
    EXPECT_EQ(one, kNoiseSeed * 1664525u + 1013904223u);
}

TEST(SoundGenerators, GrowWithZerosOrAddInside) {
    std::vector<float> buffer(10, 1.0f);
    // 0.001 s is 44.1 samples, cut to 44, for both start and length. The buffer must therefore
    // grow from 10 to 44 + 44 = 88, with 10 to 43 as the gap.
    addSweep(buffer, 0.001f, 0.001f, 440, 440, 1, 0); // samples 44 .. 87
    ASSERT_EQ(buffer.size(), 88u);
    EXPECT_EQ(buffer[9], 1.0f);
    EXPECT_EQ(buffer[20], 0.0f); // the gap is zero-filled
    std::vector<float> inside(200, 1.0f);
    // The tone covers samples 0 to 43 of 200, so the size stays, sample 10 changes and sample 150
    // keeps its value.
    addTone(inside, 0, 0.001f, 440, 440, 0.5f, 0, 1);
    EXPECT_EQ(inside.size(), 200u);
    EXPECT_NE(inside[10], 1.0f);
    EXPECT_EQ(inside[150], 1.0f);
}

// ---- mixing --------------------------------------------------------------------

std::array<float, kBlockSamples> mixed(std::vector<Voice>& voices, float master) {
    std::array<float, kBlockSamples> out{};
    // Works on the caller's list, so the tests can inspect advanced positions and removed voices
    // afterwards.
    mixBlock(voices, master, out);
    return out;
}

TEST(Mixer, FinishedVoicesLeaveAndTheRestKeepOrder) {
    const std::vector<float> shortSound(100, 0.1f), longSound(2000, 0.2f), exact(512, 0.3f);
    // A block is 512 samples. The voices end after 100 samples, not at all, exactly at the block's
    // end, and after 2000 - 1700 = 300. The one that ends exactly on the boundary has to leave as
    // well.
    std::vector<Voice> voices{{&shortSound, 0, 1}, {&longSound, 0, 1}, {&exact, 0, 1}, {&longSound, 1700, 1}};
    const auto out = mixed(voices, 1.0f);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].position, 512u);
    EXPECT_NEAR(out[50], std::tanh(0.1f + 0.2f + 0.3f + 0.2f), 1e-6f);
    EXPECT_NEAR(out[150], std::tanh(0.2f + 0.3f + 0.2f), 1e-6f); // short voice ended inside the block
    EXPECT_NEAR(out[400], std::tanh(0.2f + 0.3f), 1e-6f);
}

TEST(Mixer, LoudSumIsSoftClippedBelowOne) {
    const std::vector<float> full(600, 1.0f);
    // Two full-scale voices sum to 2, and tanh(2) is about 0.964, so the output bends towards 1
    // instead of being cut off there.
    std::vector<Voice> voices{{&full, 0, 1}, {&full, 0, 1}};
    const auto out = mixed(voices, 1.0f);
    for (float x : out) {
        EXPECT_LT(x, 1.0f);
        EXPECT_NEAR(x, std::tanh(2.0f), 1e-6f);
    }
}

TEST(Mixer, MasterZeroIsSilentAndVoiceVolumesMultiply) {
    // 600 samples leave 88 after the first block, so the second mix still has sound to put in
    // out[0].
    const std::vector<float> full(600, 0.5f);
    std::vector<Voice> voices{{&full, 0, 0.5f}};
    for (float x : mixed(voices, 0.0f)) EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(voices[0].position, 512u); // silent voices still advance
    const auto out = mixed(voices, 0.66f);
    EXPECT_NEAR(out[0], std::tanh(0.5f * 0.5f * 0.66f), 1e-6f);
}

TEST(Mixer, MixingAllocatesNothing) {
    const std::vector<float> a(5000, 0.1f);
    // Everything that needs memory is made before counting starts. 5000 samples run out in the
    // tenth block of 512, so the twelve blocks also cover removing voices and mixing an empty
    // list.
    std::vector<Voice> voices(24, Voice{&a, 0, 1});
    std::array<float, kBlockSamples> out{};
    gAllocs = 0;
    gCountAllocs = true;
    for (int i = 0; i < 12; ++i) mixBlock(voices, 0.7f, out);
    // Counting stops before the expectations, whose own allocations would otherwise be included.
    gCountAllocs = false;
    EXPECT_EQ(gAllocs.load(), 0);
    EXPECT_TRUE(voices.empty());
}

// ---- the player on SDL ---------------------------------------------------------

class Player : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy"); // the test environment may not name it
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
        const SDL_AudioSpec spec{SDL_AUDIO_F32, 1, kSampleRate};
        // A stream bound to no device: nothing drains it, so the queue shows what pump put in.
        player.stream = SDL_CreateAudioStream(&spec, &spec);
        ASSERT_NE(player.stream, nullptr);
        // The bank is copied in directly and open() is not called, so these tests need no playback
        // device.
        player.bank = referenceBank();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the stream may still
        // be null. It is destroyed before SDL_Quit shuts the audio subsystem down.
        if (player.stream) SDL_DestroyAudioStream(player.stream);
        SDL_Quit();
    }
    SoundPlayer player;
};

TEST_F(Player, TwentyFifthVoiceIsDroppedUntilOneEnds) {
    for (int i = 0; i < 25; ++i) player.play(10, 1);
    EXPECT_EQ(player.voices.size(), 24u);
    std::array<float, kBlockSamples> out{};
    // Puts one voice on its last sample so that the next block finishes it and frees one of the 24
    // places. The others are only 512 samples into 1323.
    player.voices[5].position = player.bank[10].size() - 1;
    mixBlock(player.voices, player.volume, out);
    EXPECT_EQ(player.voices.size(), 23u);
    player.play(7, 1);
    EXPECT_EQ(player.voices.size(), 24u);
    EXPECT_EQ(player.voices.back().sound, &player.bank[7]);
}

TEST_F(Player, PlayIgnoresSilenceAndUnknownIds) {
    player.play(-1, 1);
    player.play(22, 1);
    EXPECT_TRUE(player.voices.empty());
    // At setting 0 a play request adds no voice at all, rather than a silent one that would become
    // audible when the volume is raised.
    player.volume = masterVolumeFor(0);
    player.play(10, 1);
    EXPECT_TRUE(player.voices.empty());
    player.volume = masterVolumeFor(3); // raising the setting brings nothing back
    EXPECT_TRUE(player.voices.empty());
    EXPECT_FLOAT_EQ(player.volume, 0.99f);
}

TEST_F(Player, PumpTopsTheQueueUpAndStops) {
    player.play(19, 1);
    player.pump();
    const int queued = SDL_GetAudioStreamQueued(player.stream);
    // Seven blocks are 7 * 512 * 4 = 14336 bytes, still short of 14700, so an eighth brings the
    // queue to 16384.
    EXPECT_EQ(queued, 8 * kBlockSamples * 4); // the first count at or past 14700 bytes
    EXPECT_EQ(player.voices[0].position, 8u * kBlockSamples);
    player.pump();
    EXPECT_EQ(SDL_GetAudioStreamQueued(player.stream), queued);
    std::array<float, kBlockSamples> block{};
    ASSERT_EQ(SDL_GetAudioStreamData(player.stream, block.data(), sizeof block), static_cast<int>(sizeof block));
    EXPECT_NEAR(block[100], std::tanh(player.bank[19][100] * 0.7f), 1e-6f);
}

TEST_F(Player, DueSoundsPlayAtNowAndLaterOnesWait) {
    // Fields are due time, sound id and volume. Entry 999 is overdue and 1000 is due exactly now.
    // Both play in list order, not time order, and the remaining entries keep their order.
    std::vector<ScheduledSound> scheduled{{1000, 4, 1}, {1001, 6, 1}, {999, 7, 0.5f}, {2000, 9, 1}};
    playDueSounds(scheduled, 1000, player);
    ASSERT_EQ(player.voices.size(), 2u);
    EXPECT_EQ(player.voices[0].sound, &player.bank[4]);
    EXPECT_EQ(player.voices[1].sound, &player.bank[7]);
    EXPECT_FLOAT_EQ(player.voices[1].volume, 0.5f);
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].id, 6);
    EXPECT_EQ(scheduled[1].id, 9);
    playDueSounds(scheduled, 1001, player);
    EXPECT_EQ(player.voices.size(), 3u);
    EXPECT_EQ(scheduled.size(), 1u);
}

TEST(PlayerDevice, OpensOnTheDummyDeviceAndBuildsTheBank) {
    SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
    SoundPlayer player;
    ASSERT_TRUE(player.open()) << SDL_GetError();
    EXPECT_EQ(player.bank[10].size(), 1323u);
    player.play(10, 1);
    player.pump();
    // Only above zero, since the open device may already have taken part of the queue.
    EXPECT_GT(SDL_GetAudioStreamQueued(player.stream), 0);
    SDL_Quit();
}

TEST(PlayerDevice, WithoutAudioEverythingStaysSilent) {
    // Override priority beats a driver named in the environment, so opening fails wherever the
    // test runs.
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    SoundPlayer player;
    EXPECT_FALSE(player.open());
    EXPECT_EQ(player.stream, nullptr);
    EXPECT_TRUE(player.bank[10].empty());
    player.play(10, 1);
    player.pump();
    std::vector<ScheduledSound> scheduled{{0, 10, 1}};
    playDueSounds(scheduled, 5, player);
    EXPECT_TRUE(player.voices.empty());
    // A due sound is taken off the list even when it cannot be played, so entries do not pile up
    // without audio.
    EXPECT_TRUE(scheduled.empty());
    // An override outranks a later plain SDL_SetHint, so it is withdrawn before the test ends.
    SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
    SDL_Quit();
}

TEST(PlayerDevice, UnopenedPlayerDoesNothing) {
    SoundPlayer player;
    player.play(10, 1);
    player.pump();
    EXPECT_TRUE(player.voices.empty());
    EXPECT_FLOAT_EQ(player.volume, 0.7f);
    EXPECT_EQ(player.noiseSeed, kNoiseSeed);
}

} // namespace
