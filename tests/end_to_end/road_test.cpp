// The whole road a new player walks, with the real programs as processes: the
// stand-in server, the launcher that signs in, finds its installation current
// and presses PLAY, and the game it starts, played through SDL events by the
// test build of the game (played_game.cpp): the character list, a walk, a
// fight and its loot, a talk, a loaf bought from the innkeeper, the depot and
// the market, the options and the Quest Log, logging out to the list and
// quitting. Every program ends, and no log holds the password or the token.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "shared/platform.hpp"
#include "support.hpp"
#include "tools/standin_server/world.hpp"

using namespace e2e;

namespace {

const fs::path kBin = ZARVO_BIN_DIR;

// The road's own creature beside the start: it falls to the first blow, never
// strikes back and leaves a rat tail.
const char* const kRoadWorld = "monster 1009 20 Sewer_rat 99 101 0 10 10\n"
                               "fight 1009 0 3 90\n"
                               "loot 1009 73 1\n";

bool endsWithin(const fs::path& program, seconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    while (std::chrono::steady_clock::now() < until) {
        if (runningFrom(program).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(Road, ANewPlayerLaunchesPlaysAFirstRoundLogsOutAndQuits) {
    ScratchDir scratch{"road"};
    const std::string output = scratch.file("output.txt");
    const fs::path inst = scratch.path / "installation";
    const fs::path publish = scratch.path / "publish";
    const fs::path pref = scratch.path / "data" / "Fallowmere Games" / "Ashes of Zarvo";
    const fs::path launcherExe = inst / mmo::exeName("ZarvoLauncher");
    const fs::path game = inst / mmo::exeName("AshesOfZarvo");
    const StopAllOnExit leftGames{game};
    const StopAllOnExit leftLaunchers{launcherExe};
    // The installation and the update on offer are the same build: nothing to fetch.
    for (const fs::path& folder : {inst, publish}) {
        fs::create_directories(folder);
        fs::copy_file(kBin / mmo::exeName("ZarvoLauncher"), folder / mmo::exeName("ZarvoLauncher"));
        fs::copy_file(kBin / mmo::exeName("AshesOfZarvoPlayed"), folder / mmo::exeName("AshesOfZarvo"));
        std::ofstream(folder / "version.txt") << "7.3\n";
    }
    std::ofstream(inst / "installed.txt") << "";
    fs::create_directories(pref);
    std::ofstream(pref / "launcher.txt") << "afterplay 2\n"; // the launcher closes once the game runs

    const std::string keyHex = makeServerKey(scratch.file("server.key"), output);
    ASSERT_EQ(64u, keyHex.size()) << readAll(output);
    scratch.write("world.txt", std::string(standin::defaultWorldText()) + kRoadWorld);
    const std::string requestsFile = scratch.file("requests.log");
    ServerProgram server(scratch.file("server.key"),
                         {"--publish", publish.string(), "--world", scratch.file("world.txt"), "--log", requestsFile},
                         output);
    ASSERT_GT(server.port, 0) << readAll(output);
    std::ofstream(inst / "server.txt") << "127.0.0.1 " << server.port << " " << keyHex << "\n";

    Program launcher({launcherExe.string(), "--sign-in", "tester:lamplight", "--play-after", "1"}, inst,
                     headlessEnvironment({"XDG_DATA_HOME=" + scratch.file("data")}), output);
    ASSERT_TRUE(launcher.started());
    waitForText(requestsFile, "by=granted-token", seconds(90));
    const std::vector<pid_t> games = waitForRunning(game, 1, seconds(30));
    ASSERT_EQ(1u, games.size()) << readAll(pref / "launcher_log.txt") << readAll(output);
    const std::vector<std::string> words = commandLine(games[0]);
    EXPECT_TRUE(launcher.waitExit(seconds(30))) << "the launcher stays after PLAY";

    // The game walks the road and quits by itself.
    EXPECT_TRUE(endsWithin(game, seconds(240))) << readAll(output);
    const std::string out = readAll(output);
    EXPECT_NE(std::string::npos, out.find("road: walked to its end")) << out;

    const std::string launcherLog = readAll(pref / "launcher_log.txt");
    EXPECT_NE(std::string::npos, launcherLog.find("Your game is up to date.")) << launcherLog;
    EXPECT_NE(std::string::npos, launcherLog.find("started the game, signed in")) << launcherLog;
    const std::string requests = readAll(requestsFile);
    for (const char* seen :
         {"signed-in account=\"tester\" by=password", "signed-in account=\"tester\" by=granted-token",
          "entered character=\"Aldric\"", "step direction=", "attack creature=1009", "move from=", "greet npc=2001",
          "say channel=0 text=\"bye\"", "greet npc=2003", "kind=11 buy keeper=2003 item=29 count=1", "depot-opened", "market-summary", "log-out"})
        EXPECT_NE(std::string::npos, requests.find(seen)) << seen << "\n" << requests;

    // Neither log, nor what the programs wrote, holds the password or the session's token.
    ASSERT_EQ(5u, words.size()) << testing::PrintToString(words);
    const std::string token = words[4].substr(std::string("tester:").size());
    ASSERT_EQ(64u, token.size());
    for (const std::string& text : {launcherLog, requests, out}) {
        EXPECT_EQ(std::string::npos, text.find("lamplight"));
        EXPECT_EQ(std::string::npos, text.find(token));
    }

}

} // namespace
