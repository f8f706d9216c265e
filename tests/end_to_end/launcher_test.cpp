// The launcher and the game as programs against the stand-in server: the
// launcher signs in, brings its installation up to date (itself too), presses
// PLAY and starts the game with a granted session, and the game signs in with it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "shared/platform.hpp"
#include "support.hpp"

using namespace e2e;

namespace {

const fs::path kBin = ZARVO_BIN_DIR;

// An installation and the update the server offers: the two programs and the
// build text, as in the local run. The launcher closes itself once the game
// has started.
struct LauncherRun : testing::Test {
    ScratchDir scratch{"e2e"};
    const std::string output = scratch.file("output.txt");
    const fs::path inst = scratch.path / "installation";
    const fs::path publish = scratch.path / "publish";
    const fs::path pref = scratch.path / "data" / "Fallowmere Games" / "Ashes of Zarvo";
    const fs::path launcherExe = inst / mmo::exeName("ZarvoLauncher");
    const fs::path game = inst / mmo::exeName("AshesOfZarvo");
    const StopAllOnExit leftGames{game};
    const StopAllOnExit leftLaunchers{launcherExe};

    LauncherRun() {
        for (const fs::path& folder : {inst, publish}) {
            fs::create_directories(folder);
            for (const char* program : {"ZarvoLauncher", "AshesOfZarvo"})
                fs::copy_file(kBin / mmo::exeName(program), folder / mmo::exeName(program));
            std::ofstream(folder / "version.txt") << "7.3\n";
        }
        std::ofstream(inst / "installed.txt") << "";
        fs::create_directories(pref);
        std::ofstream(pref / "launcher.txt") << "afterplay 2\n";
    }

    // Serves the update and starts the launcher; false when either cannot start.
    bool start() {
        const std::string keyHex = makeServerKey(scratch.file("server.key"), output);
        if (keyHex.size() != 64) return false;
        server = std::make_unique<ServerProgram>(
            scratch.file("server.key"), std::vector<std::string>{"--publish", publish.string(), "--log", requestsFile()},
            output);
        if (server->port <= 0) return false;
        std::ofstream(inst / "server.txt") << "127.0.0.1 " << server->port << " " << keyHex << "\n";
        launcher = std::make_unique<Program>(
            std::vector<std::string>{launcherExe.string(), "--sign-in", "tester:lamplight", "--play-after", "1"}, inst,
            headlessEnvironment({"XDG_DATA_HOME=" + scratch.file("data")}), output);
        return launcher->started();
    }
    std::string requestsFile() const { return scratch.file("requests.log"); }
    std::string launcherLog() const { return readAll(pref / "launcher_log.txt"); }

    // The game's arguments once it has signed in with its session; the game is
    // then stopped (it must end on SIGTERM).
    std::vector<std::string> gameStartedAndSignedIn() {
        const std::string requests = waitForText(requestsFile(), "by=granted-token");
        const std::vector<pid_t> games = waitForRunning(game, 1);
        std::vector<std::string> words = games.empty() ? std::vector<std::string>{} : commandLine(games[0]);
        EXPECT_EQ(1u, games.size()) << launcherLog() << readAll(output);
        EXPECT_TRUE(stopAllRunning(game)) << "the game did not end on SIGTERM";
        EXPECT_NE(std::string::npos, requests.find("granted-session account=\"tester\"")) << requests;
        EXPECT_NE(std::string::npos, requests.find("kind=41")) << requests;
        EXPECT_NE(std::string::npos, requests.find("signed-in account=\"tester\" by=granted-token")) << requests;
        return words;
    }
    // The game was started launched, with the session the server granted, which no log holds.
    void checkGameWords(const std::vector<std::string>& words) {
        ASSERT_EQ(5u, words.size()) << testing::PrintToString(words);
        EXPECT_EQ("--launched", words[1]);
        EXPECT_EQ("1", words[2]);
        EXPECT_EQ("--session", words[3]);
        const std::string prefix = "tester:";
        ASSERT_EQ(0u, words[4].rfind(prefix, 0)) << words[4];
        const std::string token = words[4].substr(prefix.size());
        EXPECT_EQ(64u, token.size());
        EXPECT_EQ(std::string::npos, launcherLog().find(token)) << "the token was logged";
        EXPECT_EQ(std::string::npos, readAll(requestsFile()).find(token)) << "the token was logged";
    }

    std::unique_ptr<ServerProgram> server;
    std::unique_ptr<Program> launcher;
};

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(LauncherRun, SignsInPlaysAndTheGameSignsInWithTheSession) {
    ASSERT_TRUE(start()) << readAll(output);
    const std::vector<std::string> words = gameStartedAndSignedIn();
    EXPECT_TRUE(launcher->waitExit(seconds(20))) << launcherLog();
    const std::string log = launcherLog();
    EXPECT_NE(std::string::npos, log.find("Your game is up to date.")) << log;
    EXPECT_NE(std::string::npos, log.find("signed in as tester")) << log;
    EXPECT_NE(std::string::npos, log.find("started the game, signed in")) << log;
    EXPECT_EQ(std::string::npos, log.find("lamplight"));
    const std::string requests = readAll(requestsFile());
    EXPECT_NE(std::string::npos, requests.find("mode=0")) << requests;
    EXPECT_NE(std::string::npos, requests.find("mode=4")) << requests;
    checkGameWords(words);
}

TEST_F(LauncherRun, UpdatesItselfRestartsFromTheNewFileAndStillPlays) {
    // A launcher built again: the same program with other bytes at its end.
    std::ofstream(publish / mmo::exeName("ZarvoLauncher"), std::ios::app | std::ios::binary) << "built again";
    const std::string published = readAll(publish / mmo::exeName("ZarvoLauncher"));
    ASSERT_TRUE(start()) << readAll(output);
    // The first launcher ends by starting the updated one, which signs in again with the same arguments.
    EXPECT_TRUE(launcher->waitExit(seconds(120))) << launcherLog();
    const std::vector<pid_t> restarted = waitForRunning(launcherExe, 1);
    ASSERT_EQ(1u, restarted.size()) << launcherLog();
    std::error_code ec;
    EXPECT_EQ(launcherExe, fs::read_symlink("/proc/" + std::to_string(restarted[0]) + "/exe", ec))
        << "the restart must run the installed file, not the one moved aside";
    const std::vector<std::string> words = gameStartedAndSignedIn();

    EXPECT_TRUE(published == readAll(launcherExe)) << "the installed launcher is the published one";
    EXPECT_NE(fs::perms::none, fs::status(launcherExe).permissions() & fs::perms::owner_exec);
    const std::string requests = readAll(requestsFile());
    EXPECT_EQ(2u, count(requests, "signed-in account=\"tester\" by=password")) << requests;
    EXPECT_EQ(std::string::npos, launcherLog().find("lamplight"));
    checkGameWords(words);
}

} // namespace
