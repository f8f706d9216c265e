// The launcher screen's state-dependent texts.
#include "launcher/labels.hpp"

#include <algorithm>
#include <cstdio>

namespace {

// Callers pass these states as plain ints counted from 0, so a new state inserted in the middle
// would shift the meaning of those after it.
enum : int { NotInstalled, Connecting, Comparing, Downloading, Ready, Offline, WriteFailed, Restarting };

// Three spaces, a middle dot and three spaces.
constexpr const char* kSeparator = "   \xC2\xB7   ";

// Accepts both slash kinds: "data/maps/a.bin" gives "a.bin". A path without a slash comes back
// whole, one ending in a slash gives an empty string.
std::string lastComponent(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

std::string formatBytes(mmo::u64 bytes) {
    char text[32];
    // KB is rounded to whole numbers, so 1 byte reads "0 KB" and 1048575 bytes read "1024 KB";
    // from 1048576 on it is MB with one decimal, and 1572864 reads "1.5 MB".
    if (bytes < 1048576)
        std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1048576.0);
    return text;
}

ProgressView progressView(const ProgressFacts& f) {
    ProgressView v;
    const char* readyTitle = f.needsSignIn ? "Sign in to play" : "Ready to play";
    // The Downloading case is the one that computes its numbers; the others use fixed fills. An
    // unlisted state returns the view as it was default-constructed.
    switch (f.updateState) {
    case NotInstalled:
        v = {readyTitle, "Development copy: files are not updated from the server.", {}, 1, Shimmer::None};
        break;
    case Connecting:
        v = {"Connecting to the world", "Looking for updates...", {}, 0, Shimmer::WholeBar};
        break;
    case Comparing:
        v = {"Checking your files", "Comparing every file with the server's copy...", {}, 0, Shimmer::WholeBar};
        break;
    case Downloading: {
        // More bytes than announced must not push the bar past its end.
        const double fill =
            f.bytesTotal == 0 ? 0.0
                              : std::min(1.0, static_cast<double>(f.bytesDone) / static_cast<double>(f.bytesTotal));
        // Counts the file in progress: of 10 files with 3 left this is number 8. The test keeps
        // the unsigned subtraction from wrapping when more are left than the total.
        const mmo::u64 fileNumber = f.filesLeft <= f.filesTotal ? f.filesTotal - f.filesLeft + 1 : 1;
        v.title = "Updating  " + lastComponent(f.firstFetchPath);
        v.fillTarget = static_cast<float>(fill);
        // In whole numbers: 29 of 100 through a double fraction would read 28.
        const mmo::u64 percent = f.bytesTotal == 0 ? 0 : std::min<mmo::u64>(100, f.bytesDone * 100 / f.bytesTotal);
        v.percent = std::to_string(percent) + "%";
        v.detail = "File " + std::to_string(fileNumber) + " of " + std::to_string(f.filesTotal) + kSeparator +
                   formatBytes(f.bytesDone) + " of " + formatBytes(f.bytesTotal);
        // The rate is left out while it is 0.
        if (f.speed > 0) v.detail += kSeparator + formatBytes(f.speed) + "/s";
        v.shimmer = Shimmer::FilledPart;
        break;
    }
    case Ready:
        // A pending start outranks the sign-in title.
        v = {f.startPending ? "Starting the game" : readyTitle, f.statusText, {}, 1, Shimmer::None};
        break;
    case Offline:
        v = {"Playing offline", f.statusText, {}, 0, Shimmer::None};
        break;
    case WriteFailed:
        v = {"Update interrupted", f.statusText, {}, 0, Shimmer::None};
        break;
    case Restarting:
        v = {"Restarting the launcher", f.statusText, {}, 1, Shimmer::None};
        break;
    default:
        break;
    }
    return v;
}

PlayView playView(int updateState, bool canPlay, bool needsSignIn, bool startPending, bool gameExe) {
    PlayView v;
    // clickable ignores needsSignIn, so a player who still has to sign in gets a button that looks
    // disabled but answers clicks.
    v.enabled = canPlay && !needsSignIn;
    v.clickable = canPlay;
    // The order matters: update states win over a pending start, and that wins over a missing
    // game. In the Ready state with only the sign-in lacking, the chain runs to its end and still
    // reads "PLAY".
    if (v.enabled)
        v.label = "PLAY";
    else if (updateState == Connecting || updateState == Comparing)
        v.label = "CHECKING";
    else if (updateState == Downloading)
        v.label = "UPDATING";
    else if (updateState == Restarting)
        v.label = "RESTARTING";
    else if (startPending)
        v.label = "STARTING";
    else if (!gameExe)
        v.label = updateState == Offline ? "OFFLINE" : "NOT INSTALLED";
    else
        v.label = "PLAY";
    // Longer labels take the other font: "PLAY" gets 6, "OFFLINE" with seven letters gets 5.
    v.font = v.label.size() <= 6 ? 6 : 5;
    return v;
}

// 1 is online and 0 offline; other values count as still checking, here and in worldDetail.
std::string worldTitle(int worldState) {
    if (worldState == 1) return "WORLD ONLINE";
    return worldState == 0 ? "WORLD OFFLINE" : "CHECKING THE WORLD";
}

std::string worldDetail(int worldState, bool playersKnown, mmo::u16 playersOnline) {
    if (worldState == 0) return "Trying again shortly";
    if (worldState != 1) return "Asking the server...";
    // Tested before the count, so an unknown number is not shown as an empty world.
    if (!playersKnown) return "The world is open";
    if (playersOnline == 0) return "No Wardens in the world right now";
    if (playersOnline == 1) return "1 Warden in the world";
    return std::to_string(playersOnline) + " Wardens in the world";
}

std::string buildLine(const std::string& installedBuild) {
    return installedBuild.empty() ? "Build unknown" : "Build " + installedBuild;
}

std::string afterPlayText(int afterPlay) {
    switch (afterPlay) {
    case 0: return "Keep launcher open";
    case 2: return "Close launcher";
    // 1 and unlisted values both land here.
    default: return "Minimise launcher";
    }
}

std::string premiumText(mmo::u32 premiumDays) {
    if (premiumDays == 0) return "Free account";
    // Two spaces each side of a middle dot.
    if (premiumDays == 1) return "Premium  \xC2\xB7  1 day left";
    return "Premium  \xC2\xB7  " + std::to_string(premiumDays) + " days left";
}

std::string wardensText(mmo::u32 characterCount) {
    if (characterCount == 0) return "No Wardens yet";
    if (characterCount == 1) return "1 Warden";
    return std::to_string(characterCount) + " Wardens";
}

std::string groupThousands(mmo::i64 value) {
    const bool negative = value < 0;
    // Through unsigned so that the smallest value has a magnitude too.
    const mmo::u64 magnitude = negative ? 0 - static_cast<mmo::u64>(value) : static_cast<mmo::u64>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 gets one before the
        // 2 and one before the 5. The i > 0 test prevents a leading comma in 123456.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

// Only exactly 1 is singular; 0 and -1 take the plural.
std::string zizaNoun(mmo::i64 balance) { return balance == 1 ? "Dazi Ziza" : "Dazi Zizas"; }
