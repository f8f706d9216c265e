// The launcher as a program against the stand-in server: it signs in, finds
// its installation current, presses PLAY and starts the game with a granted
// session, which then signs the game in (played here by this test, over the
// same secure link the game uses).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "account_fixture.hpp"
#include "shared/files.hpp"

// The C library's environment list of this process, ended by a null pointer; Child copies it
// behind the variables it is given.
extern char** environ;

namespace fs = std::filesystem;
using fixture::readAll;
using mmo::u8;

namespace {

// Owns one started process and the read end of its output pipe. pid is above zero only while a
// process is left to reap; a failed start or a finished wait leaves -1, and waitExit and stop then
// do nothing.
struct Child {
    pid_t pid = -1;
    int out = -1; // its standard output, when asked for

    Child(const std::vector<std::string>& argv, const std::string& folder, const std::vector<std::string>& extraEnv,
          bool readOutput, const std::string& logPath) {
        std::vector<char*> args;
        // posix_spawn wants pointers it may not write through but does not declare so, hence the
        // cast. They point into argv, which outlives the call.
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // The given variables first, so they win over inherited ones of the same name.
        std::vector<std::string> envText = extraEnv;
        for (char** e = environ; *e; ++e) envText.emplace_back(*e);
        // Pointers are taken only now that envText is full: a later emplace_back could move the
        // strings and leave them dangling.
        std::vector<char*> env;
        for (auto& e : envText) env.push_back(e.data());
        env.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int pipeFds[2] = {-1, -1};
        // Without a pipe, asked for or not, output goes to the log, out stays -1 and firstLine
        // returns an empty string.
        if (readOutput && pipe(pipeFds) == 0) {
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
            posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        }
        posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // File actions run in the order added, so the log is opened before the folder changes,
        // while a relative program path would be looked up after it.
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write end, or a child that dies without printing a newline
        // would leave firstLine waiting for an end of file that never comes.
        if (pipeFds[1] >= 0) close(pipeFds[1]);
        out = pipeFds[0];
    }
    ~Child() {
        // With the read end closed first, a child stuck writing to a full pipe gets an error
        // instead of blocking on.
        if (out >= 0) close(out);
        stop();
    }
    // The first line it prints.
    std::string firstLine() const {
        std::string line;
        // One byte at a time, so nothing after the newline is taken from the pipe. End of file or
        // an error ends the line too.
        char c;
        while (out >= 0 && read(out, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // True when it ended by itself within the time.
    bool waitExit(std::chrono::seconds most) {
        const auto until = std::chrono::steady_clock::now() + most;
        // WNOHANG makes each look return at once. How the process ended is not examined, so a
        // crash counts as an exit as well; false means the time ran out or there was no process.
        while (pid > 0 && std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Asks politely, waits up to five seconds, then kills and reaps. Since pid ends as -1, the
    // destructor can call it again after a test has done so.
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        if (!waitExit(std::chrono::seconds(5))) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

std::string runForLine(const std::vector<std::string>& argv, const std::string& folder, const std::string& logPath) {
    Child c(argv, folder, {}, true, logPath);
    std::string line = c.firstLine();
    // A program still running after ten seconds is stopped by Child's destructor. One that could
    // not start gives an empty line.
    c.waitExit(std::chrono::seconds(10));
    return line;
}

// Rereads the whole file every 20 ms, because another process is writing it. After ten seconds the
// last text is returned even without the needle, so the caller's checks can print it; a missing
// file reads as empty.
std::string waitForFile(const fs::path& path, const std::string& needle) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string text;
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (text.find(needle) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
}

// A closing newline adds no empty entry: "--launched\n1\n" is 13 characters, is cut at 10 and 12,
// and then at is 13, so two lines result.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

TEST(LauncherEndToEnd, SignsInPlaysAndTheGameSignsInWithTheSession) {
    // Declared before the children, so it is destroyed after them, when no process uses the folder
    // any more.
    TempFolder folder;
    const std::string bin = ZARVO_BIN_DIR;
    const fs::path inst = folder.path / "installation";
    fs::create_directories(inst);
    const std::string output = folder.file("output.txt");

    const std::string keyHex = runForLine({bin + "/zarvo-server", "keygen", folder.file("server.key")},
                                          folder.path.string(), output);
    // 64 hex digits are the 32 bytes of the server's key; the same text goes into server.txt and
    // becomes the pin of the game's link below.
    ASSERT_EQ(64u, keyHex.size()) << readAll(output);

    fs::copy_file(bin + "/ZarvoLauncher", inst / "ZarvoLauncher");
    fs::permissions(inst / "ZarvoLauncher", fs::perms::owner_all);
    std::ofstream(inst / "installed.txt") << "";
    std::ofstream(inst / "version.txt") << "7.3\n";
    // The game writes down how it was started.
    std::ofstream(inst / "AshesOfZarvo") << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> ../game_args.txt; done\n";
    // The script needs the execute bit. Its "../game_args.txt" lands in the test folder when the
    // game is started inside the installation.
    fs::permissions(inst / "AshesOfZarvo", fs::perms::owner_all);

    // Port 0 lets the system choose a free port, which the server prints as its first line. It
    // publishes the very folder the launcher runs in, so there is nothing to update.
    Child server({bin + "/zarvo-server", "--port", "0", "--key", folder.file("server.key"), "--publish",
                  inst.string(), "--log", folder.file("requests.log")},
                 folder.path.string(), {}, true, output);
    ASSERT_GT(server.pid, 0);
    const std::string portText = server.firstLine();
    const int port = std::atoi(portText.c_str());
    ASSERT_GT(port, 0) << portText << readAll(output);
    // Can be written only now, as the port is not known before the server runs. atoi gives 0 for
    // text that is no number, which the check above catches.
    std::ofstream(inst / "server.txt") << "127.0.0.1 " << port << " " << keyHex << "\n";

    // The launcher closes itself once the game has started.
    const fs::path pref = folder.path / "data" / "Fallowmere Games" / "Ashes of Zarvo";
    fs::create_directories(pref);
    std::ofstream(pref / "launcher.txt") << "afterplay 2\n";
    // These SDL drivers need no display or sound device, and XDG_DATA_HOME leads the launcher to
    // the settings written above.
    Child launcher({(inst / "ZarvoLauncher").string(), "--sign-in", "tester:lamplight", "--play-after", "1"},
                   inst.string(),
                   {"XDG_DATA_HOME=" + folder.file("data"), "ASAN_OPTIONS=detect_leaks=0", "SDL_VIDEO_DRIVER=offscreen",
                    "SDL_RENDER_DRIVER=software", "SDL_AUDIO_DRIVER=dummy"},
                   false, output);
    ASSERT_GT(launcher.pid, 0);
    EXPECT_TRUE(launcher.waitExit(std::chrono::seconds(30))) << readAll((pref / "launcher_log.txt").string());

    const std::string args = waitForFile(folder.path / "game_args.txt", "--session");
    const std::vector<std::string> words = lines(args);
    ASSERT_EQ(4u, words.size()) << args << readAll((pref / "launcher_log.txt").string());
    EXPECT_EQ("--launched", words[0]);
    EXPECT_EQ("1", words[1]);
    EXPECT_EQ("--session", words[2]);
    const std::string prefix = "tester:";
    // rfind from position 0 can match only at the start, so this is a test for the prefix.
    ASSERT_EQ(0u, words[3].rfind(prefix, 0)) << words[3];
    u8 token[32];
    ASSERT_TRUE(mmo::fromHex(words[3].substr(prefix.size()), token, sizeof token));

    const std::string log = readAll((pref / "launcher_log.txt").string());
    EXPECT_NE(std::string::npos, log.find("Your game is up to date.")) << log;
    EXPECT_NE(std::string::npos, log.find("signed in as tester")) << log;
    EXPECT_NE(std::string::npos, log.find("started the game, signed in")) << log;
    // Neither the password nor the session token may reach the log.
    EXPECT_EQ(std::string::npos, log.find("lamplight"));
    EXPECT_EQ(std::string::npos, log.find(words[3].substr(prefix.size())));

    // The game's part: request 41 with the token over the pinned link.
    asio::io_context io;
    FrameLink game(io);
    u8 pin[32];
    ASSERT_TRUE(mmo::fromHex(keyHex, pin, sizeof pin));
    std::vector<u8> kinds;
    std::string name;
    game.onConnected = [&] {
        mmo::Writer w(41);
        w.u16(24).str("tester").bytes(token, sizeof token);
        game.send(w.data);
    };
    game.onFrame = [&](u8 kind, mmo::Reader& body) {
        kinds.push_back(kind);
        if (kind == 23) name = body.str(20);
    };
    // A closed link is noted as 0, so a refusal ends the loop below at once and shows as {0}
    // instead of {23}.
    game.onClosed = [&](const std::string&) { kinds.push_back(0); };
    game.open("127.0.0.1", static_cast<mmo::u16>(port), 3000, true, pin);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (kinds.empty() && std::chrono::steady_clock::now() < until) io.run_one_for(std::chrono::milliseconds(10));
    ASSERT_EQ((std::vector<u8>{23}), kinds);
    EXPECT_EQ("tester", name);
    game.close();

    // The sign-in by token is the last of these events, so once it is logged the earlier ones can
    // be looked for in the same text.
    const std::string requests = waitForFile(folder.file("requests.log"), "by=granted-token");
    EXPECT_NE(std::string::npos, requests.find("mode=0")) << requests;
    EXPECT_NE(std::string::npos, requests.find("mode=4")) << requests;
    EXPECT_NE(std::string::npos, requests.find("granted-session account=\"tester\"")) << requests;
    EXPECT_NE(std::string::npos, requests.find("kind=41")) << requests;
    EXPECT_NE(std::string::npos, requests.find("signed-in account=\"tester\" by=granted-token")) << requests;
    server.stop();
}

} // namespace
