#pragma once
// The player's own records the server keeps current: statistics, party,
// open container, and the in-client update's progress.
#include <string>
#include <vector>

#include "client/session/world.hpp"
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
    mmo::u8 conditions = 0; // bit 1 in or right after a fight, bit 2 locked in the protection zone
};

struct MountState {
    mmo::u32 owned = 0; // bit kind - 1 per owned mount
    mmo::u8 kind = 0;
    mmo::u8 riding = 0;
};

struct PartyInfo {
    std::vector<mmo::u32> members;
};

struct OpenContainer {
    mmo::u8 open = 0;
    std::string name;
    std::vector<ItemSlot> things;
};

// The in-client update exchange; there is one per run.
struct UpdateState {
    std::vector<mmo::update::RemoteFile> updateList;
    // Checked files written beside their old copies as ".new", installed
    // together once every file of the exchange has checked out.
    std::vector<std::string> staged;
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
    std::vector<mmo::u8> fileBytes;
    mmo::i32 installedCount = 0;
};
