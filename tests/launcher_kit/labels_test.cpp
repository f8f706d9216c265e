// The screen's state-dependent texts: sizes, progress, PLAY, world and account.
#include <gtest/gtest.h>

#include <deque>

#include "launcher/labels.hpp"

namespace {

// The order carries the meaning: progressView and playView take the state as a plain int, so
// moving an entry here would make the rows below test another state.
enum State : int { NotInstalled, Connecting, Comparing, Downloading, Ready, Offline, WriteFailed, Restarting };

// Three spaces on each side of a middle dot. The premium text further down uses two, so it cannot
// share this constant.
const std::string kDot = "   \xC2\xB7   ";

// The unit is chosen before rounding: 1048575 bytes is still below the megabyte limit and reads
// "1024 KB", while one byte more reads "1.0 MB". Megabytes are the largest unit, however big the
// number.
TEST(Labels, FormatBytes) {
    const struct {
        mmo::u64 bytes;
        const char* text;
    } cases[] = {{0, "0 KB"},           {511, "0 KB"},          {512, "0 KB"}, // %.0f rounds half to even
                 {1536, "2 KB"},        {1048575, "1024 KB"},   {1048576, "1.0 MB"},
                 {1572864, "1.5 MB"},   {10ull << 40, "10485760.0 MB"}};
    for (const auto& c : cases) EXPECT_EQ(formatBytes(c.bytes), c.text) << c.bytes;
}

// A type of the test's own is enough for downloadSpeed, which needs only these two members from
// the samples.
struct Sample {
    mmo::u64 atMs;
    mmo::u64 bytesDone;
};

// Only the ends of the queue count: 3001 bytes over 2000 ms give 1500.5 per second, and the middle
// sample has no influence. Fewer than two samples, no elapsed time, a clock running backwards or a
// shrinking byte count all give 0; with unsigned values, the last two would otherwise wrap to huge
// differences.
TEST(Labels, DownloadSpeedFromFirstAndLastSample) {
    EXPECT_EQ(downloadSpeed(std::deque<Sample>{}), 0u);
    EXPECT_EQ(downloadSpeed(std::deque<Sample>{{1000, 5000}}), 0u);
    EXPECT_EQ(downloadSpeed(std::deque<Sample>{{1000, 0}, {1500, 999}, {3000, 3001}}), 1500u); // 1500.5 cut
    EXPECT_EQ(downloadSpeed(std::deque<Sample>{{2000, 0}, {2000, 100}}), 0u);
    EXPECT_EQ(downloadSpeed(std::deque<Sample>{{3000, 0}, {2000, 100}}), 0u);
    EXPECT_EQ(downloadSpeed(std::deque<Sample>{{1000, 500}, {2000, 100}}), 0u);
}

// Every state except Downloading, which has its own test. A pending start outranks the need to
// sign in, states without measurable progress shimmer over the whole bar at fill 0, and an unknown
// state such as 42 gives empty texts.
TEST(Labels, ProgressPerUpdateState) {
    const struct {
        int state;
        bool needsSignIn, pending;
        const char* title;
        const char* detail;
        float fill;
        Shimmer shimmer;
    } cases[] = {
        {NotInstalled, true, false, "Sign in to play", "Development copy: files are not updated from the server.", 1,
         Shimmer::None},
        {NotInstalled, false, false, "Ready to play", "Development copy: files are not updated from the server.", 1,
         Shimmer::None},
        {Connecting, false, false, "Connecting to the world", "Looking for updates...", 0, Shimmer::WholeBar},
        {Comparing, false, false, "Checking your files", "Comparing every file with the server's copy...", 0,
         Shimmer::WholeBar},
        {Ready, true, true, "Starting the game", "status", 1, Shimmer::None},
        {Ready, true, false, "Sign in to play", "status", 1, Shimmer::None},
        {Ready, false, false, "Ready to play", "status", 1, Shimmer::None},
        {Offline, false, false, "Playing offline", "status", 0, Shimmer::None},
        {WriteFailed, false, false, "Update interrupted", "status", 0, Shimmer::None},
        {Restarting, false, false, "Restarting the launcher", "status", 1, Shimmer::None},
        {42, false, false, "", "", 0, Shimmer::None},
    };
    for (const auto& c : cases) {
        ProgressFacts f;
        f.updateState = c.state;
        f.needsSignIn = c.needsSignIn;
        f.startPending = c.pending;
        // A marker text: rows expecting "status" show that the detail line is passed through, the
        // others that the state supplies its own.
        f.statusText = "status";
        const ProgressView v = progressView(f);
        EXPECT_EQ(v.title, c.title) << c.state;
        EXPECT_EQ(v.detail, c.detail) << c.state;
        EXPECT_EQ(v.fillTarget, c.fill) << c.state;
        EXPECT_EQ(v.shimmer, c.shimmer) << c.state;
        // A percentage belongs to downloading alone, so it stays empty in all of these rows.
        EXPECT_EQ(v.percent, "") << c.state;
    }
}

TEST(Labels, ProgressWhileDownloading) {
    ProgressFacts f;
    f.updateState = Downloading;
    f.firstFetchPath = "assets/sprites/hero.png";
    f.filesLeft = 3;
    f.filesTotal = 10;
    f.bytesDone = 999;
    f.bytesTotal = 1000;
    ProgressView v = progressView(f);
    // Only the last part of the path is shown.
    EXPECT_EQ(v.title, "Updating  hero.png");
    EXPECT_EQ(v.percent, "99%"); // 99.9 % shows its integer part
    // Whole percentages read as themselves, not one less through rounding of the fraction.
    for (mmo::u64 done : {29u, 57u, 58u}) {
        // Works on a copy, so the checks on f and v after the loop still see 999 of 1000. In
        // double arithmetic 0.29 * 100 lands just under 29 and would be cut to 28, which is why
        // such values are tried.
        ProgressFacts exact = f;
        exact.bytesDone = done;
        exact.bytesTotal = 100;
        EXPECT_EQ(progressView(exact).percent, std::to_string(done) + "%");
    }
    EXPECT_FLOAT_EQ(v.fillTarget, 0.999f);
    EXPECT_EQ(v.shimmer, Shimmer::FilledPart);
    // The file number is the one in progress: 10 total - 3 left + 1 = 8. Both byte counts are
    // about 0.98 KB and round to 1.
    EXPECT_EQ(v.detail, "File 8 of 10" + kDot + "1 KB of 1 KB");
    // The speed part appears only once a speed is known; at 0 the detail ends after the sizes.
    f.speed = 2 * 1048576;
    EXPECT_EQ(progressView(f).detail, "File 8 of 10" + kDot + "1 KB of 1 KB" + kDot + "2.0 MB/s");

    // Nothing announced, nothing left, or more received than announced.
    f = {};
    f.updateState = Downloading;
    v = progressView(f);
    EXPECT_EQ(v.title, "Updating  ");
    // With a total of zero bytes the fraction has to be 0 rather than the result of a division by
    // zero.
    EXPECT_EQ(v.percent, "0%");
    EXPECT_EQ(v.fillTarget, 0);
    EXPECT_EQ(v.detail, "File 1 of 0" + kDot + "0 KB of 0 KB");
    // More received than announced caps the bar at 1 and the text at 100%. With 5 files left of 2
    // the subtraction would go below zero, so the number stays at the first file.
    f.bytesDone = 300;
    f.bytesTotal = 200;
    f.filesLeft = 5;
    f.filesTotal = 2;
    v = progressView(f);
    EXPECT_EQ(v.fillTarget, 1);
    EXPECT_EQ(v.percent, "100%");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(v.detail.rfind("File 1 of 2", 0), 0u);
}

// The rows fix which fact wins when several hold. Restarting beats a pending start, and Comparing
// shows "CHECKING" even with a sign-in due and no executable. "NOT INSTALLED" is left for a
// missing executable once none of the other labels applies. PLAY uses font 6, the other labels
// font 5.
TEST(Labels, PlayButtonInEveryState) {
    const struct {
        int state;
        bool canPlay, needsSignIn, pending, exe;
        const char* label;
        bool enabled, clickable;
        int font;
    } cases[] = {
        {Ready, true, false, false, true, "PLAY", true, true, 6},
        {NotInstalled, true, false, false, true, "PLAY", true, true, 6},
        // Greyed but still clickable, so that pressing asks the player to sign in.
        {Ready, true, true, false, true, "PLAY", false, true, 6},
        {Connecting, false, false, false, true, "CHECKING", false, false, 5},
        {Comparing, false, true, false, false, "CHECKING", false, false, 5},
        {Downloading, false, false, false, true, "UPDATING", false, false, 5},
        {Restarting, false, false, true, true, "RESTARTING", false, false, 5},
        {Ready, false, false, true, true, "STARTING", false, false, 5},
        {Offline, false, false, false, false, "OFFLINE", false, false, 5},
        {Ready, false, false, false, false, "NOT INSTALLED", false, false, 5},
        {WriteFailed, false, false, false, false, "NOT INSTALLED", false, false, 5},
        {NotInstalled, false, false, false, false, "NOT INSTALLED", false, false, 5},
    };
    for (const auto& c : cases) {
        // Four bools in a row: swapping two still compiles, so keep them in the order of the
        // table's columns.
        const PlayView v = playView(c.state, c.canPlay, c.needsSignIn, c.pending, c.exe);
        EXPECT_EQ(v.label, c.label) << c.state;
        EXPECT_EQ(v.enabled, c.enabled) << c.state;
        EXPECT_EQ(v.clickable, c.clickable) << c.state;
        EXPECT_EQ(v.font, c.font) << c.state;
    }
}

TEST(Labels, WorldStatusLines) {
    EXPECT_EQ(worldTitle(-1), "CHECKING THE WORLD");
    EXPECT_EQ(worldTitle(0), "WORLD OFFLINE");
    EXPECT_EQ(worldTitle(1), "WORLD ONLINE");
    // The count is passed as known with 5 players to show that it is ignored unless the world is
    // online.
    EXPECT_EQ(worldDetail(-1, true, 5), "Asking the server...");
    EXPECT_EQ(worldDetail(0, true, 5), "Trying again shortly");
    EXPECT_EQ(worldDetail(1, false, 5), "The world is open");
    EXPECT_EQ(worldDetail(1, true, 0), "No Wardens in the world right now");
    EXPECT_EQ(worldDetail(1, true, 1), "1 Warden in the world");
    // 65535 is the largest count the u16 in the status frame can carry.
    EXPECT_EQ(worldDetail(1, true, 65535), "65535 Wardens in the world");
    EXPECT_EQ(buildLine(""), "Build unknown");
    EXPECT_EQ(buildLine("1.4.2"), "Build 1.4.2");
    EXPECT_EQ(afterPlayText(0), "Keep launcher open");
    EXPECT_EQ(afterPlayText(1), "Minimise launcher");
    EXPECT_EQ(afterPlayText(2), "Close launcher");
}

TEST(Labels, AccountCardTexts) {
    // Zero days means no premium at all, not premium with nothing left; one day takes the
    // singular.
    EXPECT_EQ(premiumText(0), "Free account");
    EXPECT_EQ(premiumText(1), "Premium  \xC2\xB7  1 day left");
    EXPECT_EQ(premiumText(30), "Premium  \xC2\xB7  30 days left");
    EXPECT_EQ(wardensText(0), "No Wardens yet");
    EXPECT_EQ(wardensText(1), "1 Warden");
    EXPECT_EQ(wardensText(7), "7 Wardens");
    const struct {
        mmo::i64 value;
        const char* text;
    } groups[] = {{0, "0"}, {1, "1"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1234, "-1,234"},
                  {INT64_MIN, "-9,223,372,036,854,775,808"}};
    // The sign stays outside the grouping, so -1234 reads "-1,234". INT64_MIN is included because
    // its positive counterpart does not fit in a signed 64-bit value, so simply negating it would
    // overflow.
    for (const auto& g : groups) EXPECT_EQ(groupThousands(g.value), g.text);
    EXPECT_EQ(zizaNoun(1), "Dazi Ziza");
    EXPECT_EQ(zizaNoun(1000), "Dazi Zizas");
    // Zero takes the plural; only exactly 1 is singular.
    EXPECT_EQ(zizaNoun(0), "Dazi Zizas");
}

} // namespace
