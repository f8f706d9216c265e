#pragma once
// The player's own records the server keeps current: statistics, party,
// open container, and the in-client update's progress.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/session/world.hpp"
#include "shared/platform.hpp"
#include "shared/update.hpp"

struct SkillLevel {
    mmo::u16 level = 10;
    mmo::u8 percent = 0;
};

inline constexpr int kSkillCount = 14;

struct PlayerStats {
    mmo::u32 level = 1;
    mmo::u64 experience = 0;
    mmo::u64 nextLevel = 100;
    SkillLevel skills[kSkillCount];
    mmo::u64 levelStart = 0;
    mmo::i32 mana = 0;
    mmo::i32 maxMana = 0;
    mmo::u64 knownSpells[2] = {0, 0}; // bit i of word i >> 6: spell index i
    mmo::u16 foodSeconds = 0;
    mmo::u8 order = 0;      // 0..4
    mmo::u8 conditions = 0; // bit 1 in or right after a fight, bit 2 locked in the protection zone
    mmo::u64 received = 0;
    mmo::i32 carried = 0;
    mmo::i32 capacity = 0;
};

struct MountState {
    mmo::u32 owned = 0; // bit kind - 1 per owned mount
    mmo::u8 kind = 0;
    mmo::u8 riding = 0;
};

struct PartyMember {
    mmo::u32 id = 0;
    std::string name;
    mmo::u8 value8 = 0;
    mmo::u32 value32 = 0;
};

// leader 0: no party.
struct PartyInfo {
    mmo::u32 leader = 0;
    mmo::u32 pendingInviter = 0;
    std::string text;
    std::vector<PartyMember> members;
};

struct OpenContainer {
    mmo::u8 open = 0;
    std::string name;
    std::vector<ItemSlot> things;
    mmo::u16 item = 0;
    std::string title;
    mmo::u8 slotsShown = 255; // 255: all
};

inline constexpr int kBagCount = 8;
inline constexpr int kBagSlots = 20;

struct BagContents {
    mmo::u16 item = 0;
    std::vector<ItemSlot> slots; // at most kBagSlots
};

// Seconds of burning left of the light worn in one slot kind.
struct LightTimer {
    mmo::u16 item = 0;
    mmo::u32 seconds = 0;
};

inline constexpr int kOutfitAddonMasks = 6;

struct ProtectionState {
    mmo::u8 protectedFlag = 0;
    mmo::u64 lockEnd = 0; // protection-zone lock, 0 none
    mmo::u32 values[4] = {0, 0, 0, 0};
    mmo::u8 blessings = 0;
    mmo::u32 blessingsValue = 0;
};

// A text shown over the world until its end time.
struct TimedText {
    std::string text;
    mmo::u64 until = 0;
    bool rare = false; // the loot popup's colour
};

struct SpeechBubble {
    std::string head;
    std::string text;
    mmo::u64 until = 0;
};

// Chunks may stop coming while a download runs; this long without one ends it.
inline constexpr mmo::u64 kChunkSilenceMs = 20000;

// The in-client update exchange; there is one per run.
struct UpdateState {
    std::vector<mmo::update::RemoteFile> updateList;
    // Checked files waiting at their staging paths, installed together once
    // every file of the exchange has checked out.
    struct Staged {
        std::string staged, target;
        bool program = false;
    };
    std::vector<Staged> staged;
    std::string root; // prefix of every local path; empty for the working folder
    bool listRequested = false;
    bool finished = false; // refused, timed out or done: later messages are ignored
    bool waitArmed = false;
    mmo::u64 waitStart = 0;
    bool listReceived = false;
    mmo::u64 listTime = 0;
    mmo::update::Seal seal;
    bool sealVerified = false;
    bool downloadStarted = false;
    std::vector<mmo::update::RemoteFile> fetchList; // the first is the one in progress
    mmo::u64 fetchTotal = 0;
    mmo::update::IncomingFile fileBytes; // the file in progress, written to its ".new" name as it comes
    // Free bytes on the installation's disk; tests put a stand-in here.
    std::function<std::optional<mmo::u64>(const std::string& folder)> diskFree = mmo::freeDiskSpace;
    // The silence while downloading runs from the first frame after the last chunk.
    mmo::u64 chunkSilenceMs = kChunkSilenceMs;
    bool chunkWaitArmed = false;
    mmo::u64 chunkWaitStart = 0;
    mmo::i32 installedCount = 0;
};
