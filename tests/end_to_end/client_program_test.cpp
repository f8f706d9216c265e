// The game as a program in an installed copy against the stand-in server: it
// proves the server's identity, brings the copy up to date and starts again,
// and signs in with the session it was given.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>

#include "shared/platform.hpp"
#include "support.hpp"
#include "tools/standin_server/world.hpp"

using namespace e2e;

namespace {

const fs::path kBin = ZARVO_BIN_DIR;
const char* const kTokenHex = "8899aabbccddeeff00112233445566778899aabbccddeeff0011223344556677";

// This build's game as version 7.3 in each folder (the installation and what the server publishes).
void putGameIn(std::initializer_list<fs::path> folders) {
    for (const fs::path& folder : folders) {
        fs::create_directories(folder);
        fs::copy_file(kBin / mmo::exeName("AshesOfZarvo"), folder / mmo::exeName("AshesOfZarvo"));
        std::ofstream(folder / "version.txt") << "7.3\n";
    }
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ClientProgram, InstalledCopyUpdatesRestartsAndSignsInWithItsSession) {
    ScratchDir scratch{"e2e"};
    const std::string output = scratch.file("output.txt");
    const fs::path inst = scratch.path / "installation";
    const fs::path publish = scratch.path / "publish";
    const fs::path game = inst / mmo::exeName("AshesOfZarvo");
    const StopAllOnExit leftOver{game};
    putGameIn({inst, publish});
    // The game built again: the same program with other bytes at its end, so
    // the running program itself is replaced.
    std::ofstream(publish / mmo::exeName("AshesOfZarvo"), std::ios::app | std::ios::binary) << "built again";
    const std::string published = readAll(publish / mmo::exeName("AshesOfZarvo"));
    std::ofstream(inst / "installed.txt") << "";
    std::ofstream(inst / "notes.txt") << "the old notes\n";
    std::ofstream(publish / "notes.txt") << "the notes of build 7.3\n";

    const std::string keyHex = makeServerKey(scratch.file("server.key"), output);
    ASSERT_EQ(64u, keyHex.size()) << readAll(output);
    // A token the world always takes, since the restarted copy signs in with it again.
    scratch.write("world.txt", std::string(standin::defaultWorldText()) + "token tester " + kTokenHex + "\n");
    ServerProgram server(scratch.file("server.key"),
                         {"--publish", publish.string(), "--world", scratch.file("world.txt"), "--log",
                          scratch.file("requests.log")},
                         output);
    ASSERT_GT(server.port, 0) << readAll(output);
    std::ofstream(inst / "server.txt") << "127.0.0.1 " << server.port << " " << keyHex << "\n";

    Program first({game.string(), "--session", std::string("tester:") + kTokenHex}, inst,
                  headlessEnvironment({"XDG_DATA_HOME=" + scratch.file("data")}), output);
    ASSERT_TRUE(first.started());
    // The first copy ends by starting the updated one, after fetching a whole
    // program one chunk a frame.
    const bool firstEnded = first.waitExit(seconds(90));
    const std::vector<pid_t> restarted = waitForRunning(game, 1);
    const std::string after = waitForText(scratch.file("requests.log"), "conn=2 signed-in");
    std::error_code ec;
    const fs::path restartedFrom =
        restarted.size() == 1 ? fs::read_symlink("/proc/" + std::to_string(restarted[0]) + "/exe", ec) : fs::path();
    const bool stopped = stopAllRunning(game);

    EXPECT_TRUE(firstEnded) << readAll(output);
    EXPECT_EQ(1u, restarted.size()) << "the updated copy is not running";
    EXPECT_EQ(game, restartedFrom) << "the restart must run the installed file, not the one moved aside";
    EXPECT_TRUE(stopped) << "the game did not end on SIGTERM";
    EXPECT_TRUE(published == readAll(game)) << "the installed game is the published one";
    EXPECT_NE(fs::perms::none, fs::status(game).permissions() & fs::perms::owner_exec);
    EXPECT_EQ("the notes of build 7.3\n", readAll(inst / "notes.txt"));
    for (const std::string& file : {mmo::exeName("AshesOfZarvo"), std::string("notes.txt")}) {
        EXPECT_FALSE(fs::exists(inst / (file + ".new"))) << file;
        // The restarted copy clears away what the update moved aside.
        EXPECT_FALSE(fs::exists(inst / (file + ".old"))) << file;
    }

    // Both copies prove the pinned identity (a secure link each), sign in with
    // the session and ask for the list; only the first one fetches files.
    EXPECT_EQ(2u, count(after, "signed-in account=\"tester\" by=test-token")) << after;
    EXPECT_EQ(1u, count(after, "conn=1 secure kind=15 update sub=0")) << after;
    EXPECT_LT(1u, count(after, "conn=1 secure kind=15 update sub=1")) << after;
    EXPECT_EQ(1u, count(after, "conn=2 secure kind=15 update sub=0")) << after;
    EXPECT_EQ(0u, count(after, "conn=2 secure kind=15 update sub=1")) << after;
    EXPECT_EQ(std::string::npos, after.find(kTokenHex)) << "the token was logged";
}

// A program new to the installation arrives through the game's own update
// ready to run: the restarted game finds the launcher there and hands over.
TEST(ClientProgram, ALauncherArrivingThroughTheGamesUpdateTakesOverTheStart) {
    ScratchDir scratch{"e2e"};
    const std::string output = scratch.file("output.txt");
    const fs::path inst = scratch.path / "installation";
    const fs::path publish = scratch.path / "publish";
    const fs::path game = inst / mmo::exeName("AshesOfZarvo");
    const StopAllOnExit leftOver{game};
    putGameIn({inst, publish});
    std::ofstream(inst / "installed.txt") << "";
    // The launcher as the update brings it: a program that leaves a mark where it runs.
    std::ofstream(publish / mmo::exeName("ZarvoLauncher")) << "#!/bin/sh\necho started > launcher_ran\n";

    const std::string keyHex = makeServerKey(scratch.file("server.key"), output);
    ASSERT_EQ(64u, keyHex.size()) << readAll(output);
    ServerProgram server(scratch.file("server.key"), {"--publish", publish.string()}, output);
    ASSERT_GT(server.port, 0) << readAll(output);
    std::ofstream(inst / "server.txt") << "127.0.0.1 " << server.port << " " << keyHex << "\n";

    // Started with no words and no launcher beside it, the game opens and updates itself.
    Program first({game.string()}, inst, headlessEnvironment({"XDG_DATA_HOME=" + scratch.file("data")}), output);
    ASSERT_TRUE(first.started());
    EXPECT_TRUE(first.waitExit(seconds(90))) << readAll(output);
    const std::string mark = waitForText(inst / "launcher_ran", "started", seconds(30));
    EXPECT_EQ(mark, "started\n") << "the restarted game did not hand over; " << readAll(output);
    EXPECT_NE(fs::perms::none, fs::status(inst / mmo::exeName("ZarvoLauncher")).permissions() & fs::perms::owner_exec);
}

} // namespace
