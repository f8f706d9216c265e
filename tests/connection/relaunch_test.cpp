// The restart after an update: the running program again, with the same
// arguments, in its own folder. The test program relaunches itself as the
// probe below, which writes down where and with what it was started.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "client/core/frame_loop.hpp"
#include "shared/platform.hpp"

namespace fs = std::filesystem;

namespace {
const char* const kProbeOut = "ZARVO_RELAUNCH_PROBE_OUT";

// What the relaunched probe wrote down, once it is there: its folder, then its words.
std::vector<std::string> probeLines(const fs::path& out) {
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
} // namespace

// As the relaunched program, the test program only writes down its folder
// and its arguments, then ends before any test runs.
const bool probed = [] {
    const char* out = std::getenv(kProbeOut);
    if (!out) return false;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) std::_Exit(1);
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::ofstream f(std::string(out) + ".tmp");
    f << cwd << "\n";
    for (std::string arg; std::getline(cmdline, arg, '\0');) f << arg << "\n";
    f.close();
    std::rename((std::string(out) + ".tmp").c_str(), out);
    std::_Exit(0);
}();

TEST(Relaunch, StartsTheSameProgramWithTheSameArgumentsInItsFolder) {
    const fs::path out = fs::temp_directory_path() / ("relaunch_" + std::to_string(getpid()) + ".txt");
    setenv(kProbeOut, out.c_str(), 1);
    std::string self = mmo::exePath();
    std::string filter = "--gtest_filter=None";
    std::string spaced = "an argument with spaces; and $(no shell)";
    char* argv[] = {self.data(), filter.data(), spaced.data(), nullptr};
    ASSERT_TRUE(relaunch(3, argv));
    unsetenv(kProbeOut);

    const std::vector<std::string> lines = probeLines(out);
    std::error_code ignored;
    fs::remove(out, ignored);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], fs::path(self).parent_path().string());
    EXPECT_EQ(lines[1], self);
    EXPECT_EQ(lines[2], filter);
    EXPECT_EQ(lines[3], spaced);
}

namespace {
const char* const kMovedAside = "ZARVO_RELAUNCH_MOVED_ASIDE";
}

// An update moves the running program aside as ".old" and puts the new one in
// its place before the restart: the restart must start the new one. The test
// program runs as a copy of itself so it can be moved.
TEST(Relaunch, StartsTheInstalledProgramAfterTheRunningOneWasMovedAside) {
    if (const char* out = std::getenv(kMovedAside)) {
        // As the copy: play the update, then restart.
        const std::string self = mmo::exePath();
        fs::rename(self, self + ".old");
        std::error_code linked; // the new program: the same bytes under the installed name
        fs::create_hard_link(self + ".old", self, linked);
        if (linked) fs::copy_file(self + ".old", self);
        setenv(kProbeOut, out, 1);
        std::string filter = "--gtest_filter=None";
        char* argv[] = {filter.data(), filter.data(), nullptr};
        ASSERT_TRUE(relaunch(2, argv));
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("relaunch_moved_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path copy = folder / "AshesOfZarvo";
    std::error_code linked;
    fs::create_hard_link(mmo::exePath(), copy, linked);
    if (linked) fs::copy_file(mmo::exePath(), copy);
    const fs::path out = folder / "probe.txt";
    const std::string cmd = std::string(kMovedAside) + "='" + out.string() + "' ASAN_OPTIONS=detect_leaks=0 '" +
                            copy.string() + "' --gtest_filter=Relaunch.StartsTheInstalledProgramAfterTheRunningOneWasMovedAside >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    const std::vector<std::string> lines = probeLines(out);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    EXPECT_EQ(status, 0);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], copy.string()); // not the ".old" one
}
