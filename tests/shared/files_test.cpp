/*
 * Checks the file helpers and the POSIX side of the process helpers against real files and real
 * child processes. Each test that touches the disk works in a ScratchDir of its own, so no test
 * depends on what another left behind. The spawn tests start a probe program that reports into a
 * text file, and waitForLines polls that file because spawn gives nothing to wait on. The exe path
 * test calls posix_spawn itself, which gives it a process id and so an exit status to check.
 */
#include <gtest/gtest.h>
#include <SDL3/SDL_rect.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "shared/files.hpp"
#include "shared/platform.hpp"
#include "tests/support/scratch_dir.hpp"

// POSIX leaves this declaration to the program; posix_spawn below takes it so that the probe
// inherits this environment.
extern char** environ;

using namespace mmo;
namespace fs = std::filesystem;

namespace {
// The spawned program is not waited for: poll its output until its last line is there.
std::vector<std::string> waitForLines(const std::string& path, std::size_t count) {
    std::vector<std::string> lines;
    // 500 tries of 10 ms give the child about five seconds. After that the lines found so far are
    // returned, and the caller's check of their number fails.
    for (int i = 0; i < 500; ++i) {
        lines.clear();
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // The size test comes first so that back() is not reached on an empty list, which holds
        // for any count above zero. The count alone is not enough: the last line must also start
        // with "fds ".
        if (lines.size() >= count && lines.back().rfind("fds ", 0) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
}

} // namespace

// The left and top edges belong to the rectangle, the right and bottom ones do not: from 10 with a
// size of 20, x = 10 is inside and x = 30 is outside. Rectangles laid side by side thus never both
// claim a point.
TEST(Files, PointInRectIsHalfOpen) {
    SDL_FRect r{10, 10, 20, 20};
    EXPECT_TRUE(pointInRect(r, 10, 10));
    EXPECT_FALSE(pointInRect(r, 30, 10));
    EXPECT_FALSE(pointInRect(r, 10, 30));
    EXPECT_TRUE(pointInRect(r, 29.9f, 29.9f));
    EXPECT_FALSE(pointInRect(r, 9.99f, 15));
}

// The text must have exactly two digits for each byte, so 32 bytes take 64 digits and both 63 and
// 65 are refused. Either case is read, but toHex writes lower case: "1fA0" comes back as "1fa0".
TEST(Files, FromHex) {
    u8 out[32];
    std::string lower(64, 'a'), upper(64, 'F');
    EXPECT_TRUE(fromHex(lower, out, 32));
    EXPECT_EQ(out[0], 0xaa);
    EXPECT_TRUE(fromHex(upper, out, 32));
    EXPECT_EQ(out[31], 0xff);
    EXPECT_FALSE(fromHex(std::string(63, 'a'), out, 32));
    EXPECT_FALSE(fromHex(std::string(65, 'a'), out, 32));
    std::string bad = lower;
    bad[10] = 'g';
    EXPECT_FALSE(fromHex(bad, out, 32));
    u8 two[2];
    ASSERT_TRUE(fromHex("1fA0", two, 2));
    EXPECT_EQ(two[0], 0x1f);
    EXPECT_EQ(two[1], 0xa0);
    EXPECT_EQ(toHex(two, 2), "1fa0");
}

TEST(Files, ToLowerChangesOnlyAsciiLetters) {
    // The last two bytes are one UTF-8 letter, a capital A with two dots. Changing either byte by
    // itself could break the encoding, so both must pass through untouched.
    EXPECT_EQ(toLower("AbC-Z\xc3\x84"), "abc-z\xc3\x84");
}

TEST(Files, RandomBytesFillsOddLengths) {
    u8 a[7] = {}, b[7] = {};
    EXPECT_TRUE(randomBytes(a, 7));
    EXPECT_TRUE(randomBytes(b, 7));
    // Two honest draws of 7 bytes agree by chance once in 2^56 runs, so equal buffers mean they
    // were not filled.
    EXPECT_NE(std::memcmp(a, b, 7), 0);
}

TEST(Files, ReadersTellMissingFromEmpty) {
    ScratchDir dir;
    std::string empty = (dir.path / "empty").string();
    std::ofstream(empty).close();
    std::string missing = (dir.path / "missing").string();
    ASSERT_TRUE(readFile(empty, kTextFileLimit).has_value());
    EXPECT_TRUE(readFile(empty, kTextFileLimit)->empty());
    EXPECT_FALSE(readFile(missing, kTextFileLimit).has_value());
    EXPECT_TRUE(readBytes(missing, kTextFileLimit).empty());

    std::vector<u8> big(200000);
    // Multiplying by 7 runs through all 256 byte values before repeating, so a lost or swapped
    // byte shows in the comparison.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<u8>(i * 7);
    std::string bigPath = (dir.path / "big").string();
    ASSERT_TRUE(writeFileAtomic(bigPath, big.data(), big.size()));
    EXPECT_EQ(readBytes(bigPath, kTextFileLimit), big);
    EXPECT_EQ(*readFile(bigPath, kTextFileLimit), big);
    EXPECT_FALSE(fs::exists(bigPath + ".tmp"));
}

TEST(Files, FolderIsNotAFile) {
    ScratchDir dir;
    fs::create_directories(dir.path / "sub");
    EXPECT_FALSE(readFile((dir.path / "sub").string(), kTextFileLimit).has_value());
    EXPECT_TRUE(readBytes((dir.path / "sub").string(), kTextFileLimit).empty());
}

TEST(Files, AtomicWriteKeepsThePermissionsOfTheReplacedFile) {
    ScratchDir dir;
    // These are modes 0750 and 0600. A replacement made as a new file would get the default mode
    // instead, and so lose the right to execute or open a private file to others.
    const fs::perms program = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
    const fs::perms secret = fs::perms::owner_read | fs::perms::owner_write;
    for (fs::perms mode : {program, secret}) {
        const std::string path = (dir.path / "file").string();
        ASSERT_TRUE(writeFileAtomic(path, std::string("old")));
        fs::permissions(path, mode);
        ASSERT_TRUE(writeFileAtomic(path, std::string("new")));
        EXPECT_EQ(fs::status(path).permissions(), mode);
        EXPECT_EQ(*readFile(path, kTextFileLimit), (std::vector<u8>{'n', 'e', 'w'}));
        // The next round must create its file afresh, not inherit the mode set in this one.
        fs::remove(path);
    }
}

TEST(Files, AtomicWriteIntoMissingFolderFails) {
    ScratchDir dir;
    EXPECT_FALSE(writeFileAtomic((dir.path / "no" / "such").string(), std::string("x")));
}

TEST(Files, Hash256IsBlake2b256) {
    auto h = hash256(reinterpret_cast<const u8*>("abc"), 3);
    // A known digest fixes the output length as well as the algorithm: BLAKE2b mixes the length
    // into its start state, so a 64-byte digest cut to 32 bytes would not match.
    EXPECT_EQ(toHex(h.data(), 32), "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319");
}

TEST(Platform, SpawnPassesArgumentsAndFolderWithoutQuoting) {
    ScratchDir dir;
    std::string out = (dir.path / "probe.txt").string();
    // Had a shell read this word, the substitution would create "pwned" in the child's folder,
    // which the last check looks for.
    std::string weird = "b \"c\" $(touch pwned) ; \\";
    ASSERT_TRUE(spawn(SPAWN_PROBE, {out, "a", weird}, dir.path.string()));
    auto lines = waitForLines(out, 4);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(fs::canonical(lines[0]), fs::canonical(dir.path));
    EXPECT_EQ(lines[1], "a");
    EXPECT_EQ(lines[2], weird);
    EXPECT_EQ(lines[3], "fds 0");
    EXPECT_FALSE(fs::exists(dir.path / "pwned"));
}

TEST(Platform, SpawnRelativeToFolderAndMissingProgram) {
    ScratchDir dir;
    fs::copy_file(SPAWN_PROBE, dir.path / "probe");
    std::string out = (dir.path / "rel.txt").string();
    EXPECT_TRUE(spawn("probe", {out}, dir.path.string()));
    EXPECT_EQ(waitForLines(out, 2).size(), 2u);
    EXPECT_FALSE(spawn("nothing-here", {}, dir.path.string()));
}

// A relative folder other than ".": the program is found there once, before the
// child moves into it, and the child runs in it.
TEST(Platform, SpawnWithARelativeFolderRunsTheProgramInIt) {
    ScratchDir dir;
    fs::create_directories(dir.path / "install" / "bin");
    fs::copy_file(SPAWN_PROBE, dir.path / "install" / "bin" / "probe");
    const fs::path was = fs::current_path();
    fs::current_path(dir.path);
    // The working folder belongs to the whole process. The destructor puts it back even when an
    // ASSERT leaves the test early, and runs before that of dir, which was declared first.
    struct Back {
        fs::path to;
        ~Back() { fs::current_path(to); }
    } back{was};
    struct Case {
        const char* exe;
        const char* folder;
        const char* runsIn;
    };
    // The program is looked for under the folder, or under the working folder when that is empty.
    // Looking again after the move would turn "install/bin" plus "probe" into
    // install/bin/install/bin/probe.
    const Case cases[] = {
        {"probe", "install/bin", "install/bin"},
        {"bin/probe", "install", "install"},
        {"install/bin/probe", "", ""},
    };
    for (const Case& c : cases) {
        const std::string out = (dir.path / "rel.txt").string();
        // A report left from the previous case would satisfy waitForLines at once.
        fs::remove(out);
        ASSERT_TRUE(spawn(c.exe, {out}, c.folder)) << c.exe << " in " << c.folder;
        const auto lines = waitForLines(out, 2);
        ASSERT_EQ(lines.size(), 2u) << c.exe;
        EXPECT_EQ(fs::canonical(lines[0]), fs::canonical(dir.path / c.runsIn)) << c.exe;
    }
}

TEST(Platform, ExePathIsThisProgram) {
    auto p = exePath();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(fs::path(p).filename(), "test_shared");
}

TEST(Platform, ExePathStaysThePathTheProgramStartedFrom) {
    ScratchDir dir;
    const std::string game = (dir.path / "game").string();
    fs::copy_file(EXE_PATH_PROBE, game);
    const std::string out = (dir.path / "exe.txt").string();
    std::vector<std::string> args{game, out, game};
    std::vector<char*> argv;
    // The pointers reach into the strings of args, so args must not change until the spawn is
    // done. The list ends with a null pointer, as posix_spawn requires.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    // Waiting for the exit means the output is complete when read, without polling. The probe
    // exits with 3 if it could not rename itself.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(game + ".old")) << "the probe moved itself aside";
    std::ifstream in(out);
    std::string named;
    std::getline(in, named);
    EXPECT_EQ(named, game) << "a restart after an update must start the new file";
}

TEST(Files, RemoveOldCopiesPutsBackAFileAnUpdateLeftMissing) {
    ScratchDir dir;
    fs::create_directories(dir.path / "assets" / "sub.old");
    std::ofstream(dir.path / "game").put('n');
    std::ofstream(dir.path / "game.old").put('o');
    // The update stopped after moving this one aside: its kept copy is all there is.
    std::ofstream(dir.path / "assets" / "font.png.old").put('f');
    // "game" exists, so its kept copy is deleted and 'n' stays. "font.png" is missing, so its kept
    // copy is renamed back and 'f' survives.
    removeOldCopies(dir.path.string());
    EXPECT_FALSE(fs::exists(dir.path / "game.old"));
    EXPECT_EQ(*readFile((dir.path / "game").string(), kTextFileLimit), std::vector<u8>{'n'});
    EXPECT_FALSE(fs::exists(dir.path / "assets" / "font.png.old"));
    EXPECT_EQ(*readFile((dir.path / "assets" / "font.png").string(), kTextFileLimit), std::vector<u8>{'f'});
    // A folder is no copy an update kept.
    EXPECT_TRUE(fs::is_directory(dir.path / "assets" / "sub.old"));
}

// A folder named like a kept copy (an update once moved a folder aside) is left
// with everything in it; only the kept files around it go.
TEST(Files, RemoveOldCopiesRemovesFilesOnly) {
    ScratchDir dir;
    const fs::path shots = dir.path / "launcher" / "shots.old";
    fs::create_directories(shots / "deeper");
    std::ofstream(shots / "one.png").put('1');
    std::ofstream(shots / "deeper" / "two.png").put('2');
    std::ofstream(dir.path / "launcher" / "news.txt").put('n');
    std::ofstream(dir.path / "launcher" / "news.txt.old").put('o');
    // The link's name ends in ".old" but it leads to a folder: the link must go while the folder
    // and its contents stay.
    fs::create_symlink(shots, dir.path / "link.old");
    removeOldCopies(dir.path.string());
    EXPECT_EQ(*readFile((shots / "one.png").string(), kTextFileLimit), std::vector<u8>{'1'});
    EXPECT_EQ(*readFile((shots / "deeper" / "two.png").string(), kTextFileLimit), std::vector<u8>{'2'});
    EXPECT_FALSE(fs::exists(dir.path / "launcher" / "news.txt.old"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path / "link.old"))); // the link, not what it names
    EXPECT_TRUE(fs::exists(shots / "one.png"));
}

// Each reader takes at most its limit: one byte more is unreadable, whatever
// the file is, and a link to an endless device ends at the limit too.
TEST(Files, ReadersRefuseAFileLargerThanTheirLimit) {
    ScratchDir dir;
    const std::string at = (dir.path / "at").string();
    const std::string over = (dir.path / "over").string();
    std::ofstream(at, std::ios::binary) << std::string(1000, 'a');
    std::ofstream(over, std::ios::binary) << std::string(1001, 'a');
    const std::string endless = (dir.path / "endless").string();
    // The device reports no useful size, so only counting the bytes as they are read can end this.
    fs::create_symlink("/dev/zero", endless);

    EXPECT_EQ(readFile(at, 1000)->size(), 1000u);
    EXPECT_EQ(readText(at, 1000)->size(), 1000u);
    EXPECT_EQ(readBytes(at, 1000).size(), 1000u);
    for (const std::string& path : {over, endless}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(readFile(path, 1000).has_value());
        EXPECT_FALSE(readText(path, 1000).has_value());
        EXPECT_TRUE(readBytes(path, 1000).empty());
    }
    // The bound holds past one read block as well.
    EXPECT_FALSE(readFile(endless, kTextFileLimit).has_value());
    // A limit of zero is a real limit, not "no limit": the 1000-byte file is refused, while the
    // empty one still reads as present and empty.
    EXPECT_EQ(readFile(at, 0), std::nullopt);
    std::ofstream((dir.path / "empty").string()).close();
    EXPECT_TRUE(readFile((dir.path / "empty").string(), 0)->empty());
}

TEST(Platform, FreeDiskSpaceOfAFolder) {
    ScratchDir dir;
    const std::optional<u64> free = freeDiskSpace(dir.path.string());
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
    EXPECT_TRUE(freeDiskSpace("").has_value()); // the working folder
    // No value means the space could not be found out, which a caller can tell apart from a full
    // disk's zero.
    EXPECT_FALSE(freeDiskSpace((dir.path / "missing").string()).has_value());
}
