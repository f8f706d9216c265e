#pragma once
// The texts of the launcher screen that follow from its state: the progress
// line, the PLAY button, the world status and the account card.
#include <string>

#include "shared/types.hpp"

// "%.0f KB" below 1 MiB, else "%.1f MB".
std::string formatBytes(mmo::u64 bytes);

// Bytes per second between the first and the last of the speed samples (any
// container of records with atMs and bytesDone), cut to a whole number; 0 with
// fewer than two samples or when no time or no bytes passed between them.
template <class Samples>
mmo::u64 downloadSpeed(const Samples& samples) {
    if (samples.size() < 2) return 0;
    const auto& first = samples.front();
    const auto& last = samples.back();
    if (last.atMs <= first.atMs || last.bytesDone < first.bytesDone) return 0;
    return static_cast<mmo::u64>(static_cast<double>(last.bytesDone - first.bytesDone) * 1000.0 /
                                 static_cast<double>(last.atMs - first.atMs));
}

// What the progress line needs to know; updateState holds the UpdateState value
// (0 NotInstalled, 1 Connecting, 2 Comparing, 3 Downloading, 4 Ready, 5 Offline,
// 6 WriteFailed, 7 Restarting).
struct ProgressFacts {
    int updateState = 1;
    bool needsSignIn = false;
    bool startPending = false; // startPendingUntil is not 0
    std::string statusText;
    std::string firstFetchPath; // path of the first file still to fetch, empty when none
    mmo::u64 filesLeft = 0;     // entries of toFetch
    mmo::u64 filesTotal = 0;
    mmo::u64 bytesDone = 0;
    mmo::u64 bytesTotal = 0;
    mmo::u64 speed = 0; // bytes per second, 0 unknown
};

enum class Shimmer : int { None = 0, WholeBar = 1, FilledPart = 2 };

struct ProgressView {
    std::string title;
    std::string detail;
    std::string percent; // empty unless downloading
    float fillTarget = 0;
    Shimmer shimmer = Shimmer::None;
};

ProgressView progressView(const ProgressFacts& facts);

struct PlayView {
    std::string label;
    bool enabled = false;   // drawn gold and hoverable
    bool clickable = false; // a click reaches pressPlay: enabled, or only the sign-in is missing
    int font = 6;           // title font for short labels, heading font for long ones
};

// canPlay and needsSignIn are the launcher's conditions of the same names.
PlayView playView(int updateState, bool canPlay, bool needsSignIn, bool startPending, bool gameExe);

// The three lines of the world status: worldState -1 not yet known, 0 unreachable, 1 online.
std::string worldTitle(int worldState);
std::string worldDetail(int worldState, bool playersKnown, mmo::u16 playersOnline);
std::string buildLine(const std::string& installedBuild);

// afterPlay 0, 1, 2.
std::string afterPlayText(int afterPlay);

// The signed-in card.
std::string premiumText(mmo::u32 premiumDays);
std::string wardensText(mmo::u32 characterCount);
// 1234567 -> "1,234,567".
std::string groupThousands(mmo::i64 value);
std::string zizaNoun(mmo::i64 balance);
