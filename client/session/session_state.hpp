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
    bool listReceived = false;
    mmo::u64 listTime = 0;
    mmo::update::Seal seal;
    bool sealVerified = false;
    bool downloadStarted = false;
    std::vector<mmo::update::RemoteFile> fetchList;
    mmo::u64 fetchTotal = 0;
    std::vector<mmo::u8> fileBytes;
    mmo::i32 installedCount = 0;
};
