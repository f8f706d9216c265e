// The platform layer, with the same cases on every platform: the words a
// started program receives, the program's own path, and (on Windows) the text
// conversions and the command line the words travel in.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "shared/platform.hpp"
#include "tests/support/scratch_dir.hpp"

using namespace mmo;
namespace fs = std::filesystem;

namespace {

// The words a program may be handed: each must arrive as it was given.
const std::vector<std::string> kWords = {
    "plain",
    "two words",
    "  leading and trailing  ",
    "",
    "say \"hi\"",
    "\"",
    "trailing backslash\\",
    "two trailing\\\\",
    "back\\slash and \\\"quote",
    "C:\\Program Files\\Zarvo\\",
    "$(touch pwned) ; | & %PATH% ^",
    "Zo\xc3\xab \xe5\x90\x8d\xe5\x89\x8d \xf0\x9f\x94\xa5",
    "--session",
    "tester:0123456789abcdef",
};

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The spawned program is not waited for: its output appears whole once it is done.
std::vector<std::string> waitForReport(const fs::path& path) {
    for (int i = 0; i < 1000 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::string text = readWhole(path);
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// A program copied into folder as name, with the libraries a Windows program
// loads from its own folder.
void copyProgram(const fs::path& program, const fs::path& folder, const std::string& name) {
    fs::copy_file(program, folder / name);
    for (const auto& entry : fs::directory_iterator(program.parent_path()))
        if (entry.path().extension() == ".dll" && !fs::exists(folder / entry.path().filename()))
            fs::copy_file(entry.path(), folder / entry.path().filename());
}

// A folder whose name needs both quoting and the wide forms.
fs::path oddFolder(const ScratchDir& dir) {
    const fs::path folder = dir.path / fsPath("with space \xc3\xab\xe5\x90\x8d");
    fs::create_directories(folder);
    return folder;
}

} // namespace

TEST(Platform, SpawnHandsEveryWordThroughUnchangedInTheFolderGiven) {
    ScratchDir dir;
    const fs::path folder = oddFolder(dir);
    const fs::path program = folder / exeName("probe");
    copyProgram(PLATFORM_PROBE, folder, exeName("probe"));
    const fs::path report = folder / "report.txt";

    struct Case {
        const char* name;
        std::string exe; // as handed to spawn
    };
    for (const Case& c : {Case{"absolute", pathText(program)}, Case{"relative to the folder", exeName("probe")}}) {
        SCOPED_TRACE(c.name);
        fs::remove(report);
        std::vector<std::string> args{pathText(report)};
        args.insert(args.end(), kWords.begin(), kWords.end());
        ASSERT_TRUE(spawn(c.exe, args, pathText(folder)));
        const std::vector<std::string> lines = waitForReport(report);
        ASSERT_GE(lines.size(), 2u);
        std::error_code ec;
        EXPECT_TRUE(fs::equivalent(fsPath(lines[0]), folder, ec)) << lines[0];
        EXPECT_EQ(lines[1], std::to_string(kWords.size()));
        const std::vector<std::string> got(lines.begin() + 2, lines.end());
        EXPECT_EQ(got, kWords);
    }
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_FALSE(spawn(exeName("nothing-here"), {}, pathText(folder)));
}

TEST(Platform, ExePathIsThisProgramAndStaysSoAfterItIsMovedAside) {
    const fs::path self = fsPath(narrow(exePath()));
    EXPECT_TRUE(self.is_absolute()) << pathText(self);
    EXPECT_EQ(self.filename(), fs::path(exeName("test_shared")));
    EXPECT_TRUE(fs::exists(self));

    // An update renames the running program to ".old": a restart must still name the new file.
    ScratchDir dir;
    const fs::path folder = oddFolder(dir);
    const fs::path game = folder / exeName("game");
    copyProgram(EXE_PATH_PROBE, folder, exeName("game"));
    const fs::path out = folder / "exe.txt";
    ASSERT_TRUE(spawn(pathText(game), {pathText(out), pathText(game)}, pathText(folder)));
    for (int i = 0; i < 1000 && readWhole(out).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(fsPath(pathText(game) + ".old"))) << "the probe moved itself aside";
    EXPECT_EQ(readWhole(out), pathText(game) + "\n");
}

TEST(Platform, PathsOfUtf8TextReachTheFileSystemAsTheyAre) {
    ScratchDir dir;
    const std::string name = "Zo\xc3\xab \xe5\x90\x8d.txt";
    const fs::path path = dir.path / fsPath(name);
    std::ofstream(path, std::ios::binary) << "x";
    bool found = false;
    for (const auto& entry : fs::directory_iterator(dir.path)) found = found || pathText(entry.path().filename()) == name;
    EXPECT_TRUE(found);
    std::FILE* f = openFile(pathText(path), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
}

TEST(Platform, FreeDiskSpaceOfAFolder) {
    ScratchDir dir;
    const std::optional<u64> free = freeDiskSpace(pathText(dir.path));
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
    EXPECT_TRUE(freeDiskSpace("").has_value()); // the working folder
    EXPECT_FALSE(freeDiskSpace(pathText(dir.path / "missing")).has_value());
}

#ifdef _WIN32
TEST(Platform, WidenAndNarrowRoundTrip) {
    struct Case {
        std::string utf8;
        std::size_t units; // UTF-16 code units
    };
    for (const Case& c : {Case{"", 0}, Case{"plain", 5}, Case{"\xc3\xab", 1}, Case{"\xe5\x90\x8d\xe5\x89\x8d", 2},
                          Case{"\xf0\x9f\x94\xa5", 2}, Case{std::string("nul\0inside", 10), 10},
                          Case{std::string(3000, 'a') + "\xc3\xab", 3001}}) {
        SCOPED_TRACE(c.utf8.substr(0, 20));
        const std::wstring wide = widen(c.utf8);
        EXPECT_EQ(wide.size(), c.units);
        EXPECT_EQ(narrow(wide), c.utf8);
    }
    EXPECT_EQ(widen("\xc3\xab"), std::wstring(L"\u00eb"));
    // A name from outside that is no UTF-8 still makes a path, never an exception.
    EXPECT_EQ(widen("a\xff"), std::wstring(L"a\ufffd"));
    EXPECT_EQ(fsPath("a\xff").native(), std::wstring(L"a\ufffd"));
}

TEST(Platform, CommandLineQuotesEveryWord) {
    EXPECT_EQ(spawnProgramPath("game.exe", "C:\\g"), L"C:\\g\\game.exe");
    EXPECT_EQ(spawnProgramPath("C:\\other\\game.exe", "C:\\g"), L"C:\\other\\game.exe");
    EXPECT_EQ(spawnProgramPath("\\\\host\\share\\game.exe", "C:\\g"), L"\\\\host\\share\\game.exe");
    EXPECT_EQ(spawnCommandLine(L"C:\\g\\game.exe", {"a", "b c"}), L"\"C:\\g\\game.exe\" \"a\" \"b c\"");
    struct Case {
        std::wstring word, quoted;
    };
    for (const Case& c : {Case{L"", L"\"\""}, Case{L"a\"b", L"\"a\\\"b\""}, Case{L"a\\", L"\"a\\\\\""},
                          Case{L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""}, Case{L"a\\b", L"\"a\\b\""}})
        EXPECT_EQ(quoteArgument(c.word), c.quoted);
}
#endif
