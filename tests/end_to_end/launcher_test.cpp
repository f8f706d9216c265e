// The launcher and the game as programs against the stand-in server: the
// launcher signs in, finds its installation current, presses PLAY and starts
// the game with a granted session, and the game signs in with it.
#include <gtest/gtest.h>

#include <fstream>

#include "shared/platform.hpp"
#include "support.hpp"

using namespace e2e;

namespace {

const fs::path kBin = ZARVO_BIN_DIR;

void copyProgram(const std::string& name, const fs::path& to) {
    fs::copy_file(kBin / mmo::exeName(name), to / mmo::exeName(name), fs::copy_options::overwrite_existing);
}

TEST(LauncherEndToEnd, SignsInPlaysAndTheGameSignsInWithTheSession) {
    Scratch scratch;
    const std::string output = scratch.file("output.txt");
    const fs::path inst = scratch.path / "installation";
    const fs::path publish = scratch.path / "publish";
    // The update offered is the two programs and the build text, as in the local run.
    for (const fs::path& folder : {inst, publish}) {
        fs::create_directories(folder);
        copyProgram("ZarvoLauncher", folder);
        copyProgram("AshesOfZarvo", folder);
        std::ofstream(folder / "version.txt") << "7.3\n";
    }
    std::ofstream(inst / "installed.txt") << "";

    const std::string keyHex = makeServerKey(scratch.file("server.key"), output);
    ASSERT_EQ(64u, keyHex.size()) << readAll(output);
    ServerProgram server(scratch.file("server.key"), {"--publish", publish.string(), "--log", scratch.file("requests.log")},
                         output);
    ASSERT_GT(server.port, 0) << readAll(output);
    std::ofstream(inst / "server.txt") << "127.0.0.1 " << server.port << " " << keyHex << "\n";

    // The launcher closes itself once the game has started.
    const fs::path pref = scratch.path / "data" / "Fallowmere Games" / "Ashes of Zarvo";
    fs::create_directories(pref);
    std::ofstream(pref / "launcher.txt") << "afterplay 2\n";
    const fs::path game = inst / mmo::exeName("AshesOfZarvo");
    const StopAllOnExit leftOver{game};
    Program launcher({(inst / mmo::exeName("ZarvoLauncher")).string(), "--sign-in", "tester:lamplight",
                      "--play-after", "1"},
                     inst, headlessEnvironment({"XDG_DATA_HOME=" + scratch.file("data")}), output);
    ASSERT_TRUE(launcher.started());

    const std::string requests = waitForText(scratch.file("requests.log"), "by=granted-token");
    const bool launcherEnded = launcher.waitExit(seconds(20));
    const std::vector<pid_t> games = runningFrom(game);
    const std::vector<std::string> words = games.empty() ? std::vector<std::string>{} : commandLine(games[0]);
    const bool gameStopped = stopAllRunning(game);
    const std::string log = readAll(pref / "launcher_log.txt");

    EXPECT_TRUE(launcherEnded) << log;
    EXPECT_EQ(1u, games.size()) << log << readAll(output);
    EXPECT_TRUE(gameStopped) << "the game did not end on SIGTERM";
    EXPECT_NE(std::string::npos, log.find("Your game is up to date.")) << log;
    EXPECT_NE(std::string::npos, log.find("signed in as tester")) << log;
    EXPECT_NE(std::string::npos, log.find("started the game, signed in")) << log;
    EXPECT_EQ(std::string::npos, log.find("lamplight"));

    // The game was started launched, with the session the server granted.
    ASSERT_EQ(5u, words.size()) << testing::PrintToString(words);
    EXPECT_EQ("--launched", words[1]);
    EXPECT_EQ("1", words[2]);
    EXPECT_EQ("--session", words[3]);
    const std::string prefix = "tester:";
    ASSERT_EQ(0u, words[4].rfind(prefix, 0)) << words[4];
    const std::string token = words[4].substr(prefix.size());
    EXPECT_EQ(64u, token.size());
    EXPECT_EQ(std::string::npos, log.find(token)) << "the token was logged";
    EXPECT_EQ(std::string::npos, requests.find(token)) << "the token was logged";

    EXPECT_NE(std::string::npos, requests.find("mode=0")) << requests;
    EXPECT_NE(std::string::npos, requests.find("mode=4")) << requests;
    EXPECT_NE(std::string::npos, requests.find("granted-session account=\"tester\"")) << requests;
    EXPECT_NE(std::string::npos, requests.find("kind=41")) << requests;
    EXPECT_NE(std::string::npos, requests.find("signed-in account=\"tester\" by=granted-token")) << requests;
}

} // namespace
