// The Launcher's start-up and its per-frame work, driven with made-up times.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "launcher/launcher.hpp"
#include "tests/support/launcher_fixture.hpp"
#include "tests/support/loopback_peer.hpp"

namespace fs = std::filesystem;

namespace {

// The fixture's launcher is built and configured in one step here. Tests then write its fields
// directly and call tick() with times of their own, so no outcome depends on how fast the machine
// runs.
class LauncherTest : public LauncherFixture {
protected:
    // The reference points at the object held by the fixture's launcher pointer, so tests that
    // start several launchers take a new reference from each call.
    Launcher& start(std::vector<std::string> options) {
        build(std::move(options)).configure("127.0.0.1", closedPort(), "");
        return *launcher;
    }
};

TEST_F(LauncherTest, CommandLineOptionsComeInPairs) {
    // The fields after words are what the launcher must hold after start-up. An empty name also
    // says that the row asks for no sign-in.
    struct Case {
        std::vector<std::string> words;
        mmo::u64 playAfterAt;
        bool createMode;
        std::vector<std::string> gameArgs;
        const char* name;
        const char* password;
    };
    // Bad input falls back quietly: "soon" is no number and leaves the time at 0. Game arguments
    // are split at spaces with empty pieces dropped, and a repeated --game-args adds to the list.
    // The sign-in value is split at its first colon only, so "Bob12:pa:ss" gives the password
    // "pa:ss".
    const std::vector<Case> cases = {
        {{}, 0, false, {}, "", ""},
        {{"--play-after", "1500"}, 1500, false, {}, "", ""},
        {{"--play-after", "soon"}, 0, false, {}, "", ""},
        {{"--create", "1"}, 0, true, {}, "", ""},
        {{"--create", "0"}, 0, false, {}, "", ""},
        {{"--game-args", "--fast  --quiet"}, 0, false, {"--fast", "--quiet"}, "", ""},
        {{"--game-args", " a", "--game-args", "b "}, 0, false, {"a", "b"}, "", ""},
        {{"--sign-in", "Bob12:pa:ss"}, 0, false, {}, "Bob12", "pa:ss"},
        {{"--sign-in", "Bob12"}, 0, false, {}, "Bob12", ""},
        // An unknown word takes its value with it, so "--create" here is skipped.
        {{"--colour", "--create", "--create", "1"}, 0, true, {}, "", ""},
        // The last word has no value.
        {{"--create", "1", "--play-after"}, 0, true, {}, "", ""},
        {{"--play-after"}, 0, false, {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        Launcher& l = start(c.words);
        EXPECT_EQ(c.playAfterAt, l.playAfterAt);
        EXPECT_EQ(c.createMode, l.createMode);
        EXPECT_EQ(c.gameArgs, l.gameArgs);
        EXPECT_EQ(c.name, l.nameField);
        EXPECT_EQ(c.password, l.passwordField);
        const bool signIn = !std::string(c.name).empty();
        EXPECT_EQ(signIn, l.autoSignIn);
        // A requested sign-in is scheduled for 1200 even when the password is missing, as in the
        // "Bob12" row. Without a request the time stays 0, which means nothing is waiting to be
        // submitted.
        EXPECT_EQ(signIn ? 1200u : 0u, l.autoSubmitAt);
        EXPECT_EQ(l.passwordField, l.repeatField);
    }
}

TEST_F(LauncherTest, SignInPasswordNeverReachesTheLog) {
    start({"--sign-in", "Bob12:hunter22"});
    // Destroying the launcher closes its log, so the file is complete before it is read.
    launcher.reset();
    std::ifstream in(prefFolder() + "launcher_log.txt");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // These two lines must be found first: on an empty or missing log, the check that the password
    // is absent would pass without proving anything.
    EXPECT_NE(std::string::npos, text.find(" ---- launcher started in " + fs::current_path().string() + "\n"));
    EXPECT_NE(std::string::npos, text.find(" not an installed copy (no installed.txt): files are not updated\n"));
    EXPECT_EQ(std::string::npos, text.find("hunter22"));
}

TEST_F(LauncherTest, FocusStartsOnThePasswordWhenANameWasSaved) {
    fs::create_directories(prefFolder());
    // Written before start(), because the settings are read during start-up.
    std::ofstream(prefFolder() + "launcher.txt") << "afterplay 2\naccount Bob12\n";
    Launcher& l = start({});
    EXPECT_EQ("Bob12", l.nameField);
    EXPECT_EQ(AfterPlay::Close, l.afterPlay);
    EXPECT_EQ(1, l.focus);
    // Creating an account puts the focus on 0 instead, although the saved name has not been
    // removed by the test.
    EXPECT_EQ(0, start({"--create", "1"}).focus);
}

TEST_F(LauncherTest, OldCopiesAreRemovedOnlyInAnInstalledCopy) {
    // The order matters: installed.txt is written in the second pass and nothing here deletes it,
    // so the pass without it has to run first.
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        folder.write("assets/deep/sheet.png.old", "o");
        folder.write("ZarvoLauncher.old", "o");
        folder.write("assets/deep/sheet.png", "n");
        // A name that merely contains "old" must survive, since only the ending .old marks a kept
        // copy.
        folder.write("old.txt", "n");
        if (installed) folder.write("installed.txt", "");
        Launcher& l = start({});
        EXPECT_EQ(installed, l.installed);
        // The paths are relative, so these checks hold only while the process's current folder is
        // the test's folder.
        EXPECT_EQ(!installed, fs::exists("assets/deep/sheet.png.old"));
        EXPECT_EQ(!installed, fs::exists("ZarvoLauncher.old"));
        EXPECT_TRUE(fs::exists("assets/deep/sheet.png"));
        EXPECT_TRUE(fs::exists("old.txt"));
        EXPECT_EQ(!installed, l.updateState == UpdateState::NotInstalled);
    }
}

// An update stopped between moving a file aside and putting the new one in its
// place leaves only the kept copy: that copy is the file, and is put back.
TEST_F(LauncherTest, KeptCopyWithoutItsFileIsPutBack) {
    // Marks the folder as an installed copy, the only kind in which kept copies are touched.
    folder.write("installed.txt", "");
    folder.write("ZarvoLauncher.old", "the launcher");
    folder.write("assets/deep/sheet.png.old", "the sheet");
    start({});
    EXPECT_EQ("the launcher", folder.read("ZarvoLauncher"));
    EXPECT_EQ("the sheet", folder.read("assets/deep/sheet.png"));
    // The kept copy is moved rather than duplicated, so its .old name must be gone afterwards.
    EXPECT_FALSE(fs::exists("ZarvoLauncher.old"));
    EXPECT_FALSE(fs::exists("assets/deep/sheet.png.old"));
}

TEST_F(LauncherTest, FrameTimeIsCapped) {
    Launcher& l = start({});
    l.tick(1000);
    // The first tick has no earlier one to measure from and uses a fixed step of 0.016 s.
    EXPECT_FLOAT_EQ(0.016f, l.frameSeconds);
    l.tick(1020);
    EXPECT_FLOAT_EQ(0.02f, l.frameSeconds);
    l.tick(3020);
    // 3020 - 1020 is 2000 ms, which is cut to 0.1 s. Only the step is cut: now and lastTickAt keep
    // the real time, so the next step is measured correctly.
    EXPECT_FLOAT_EQ(0.1f, l.frameSeconds);
    EXPECT_EQ(3020u, l.now);
    EXPECT_EQ(3020u, l.lastTickAt);
}

TEST_F(LauncherTest, StatusQueryRunsSoonerWhileTheWorldIsUnreachable) {
    Launcher& l = start({});
    l.tick(1000);
    EXPECT_TRUE(l.statusLink.connecting);
    // The next query is due 10000 ms after this one: 1000 + 10000 = 11000.
    EXPECT_EQ(11000u, l.nextStatusAt);

    // Not repeated while the previous query's link is still busy: here a peer
    // that takes the connection and never answers the handshake.
    loopback::Peer silent(l.io);
    silent.accept([&] { silent.collect(); });
    const mmo::u8 pin[32] = {};
    l.statusLink.open("127.0.0.1", silent.port(), 3000, true, pin);
    // Bytes at the peer prove that the connection is up and the link is now waiting for a reply
    // that never comes.
    ASSERT_TRUE(loopback::pump(l.io, [&] { return silent.got.size() == 36; }));
    l.tick(11000);
    EXPECT_TRUE(l.statusLink.connecting);
    // The query is due but the link is busy, so the due time is left alone and a later tick tries
    // again.
    EXPECT_EQ(11000u, l.nextStatusAt);

    l.statusLink.close();
    l.worldState = 0;
    // Set to true beforehand so that the reset made by the new query can be seen.
    l.statusReached = true;
    l.tick(11001);
    EXPECT_FALSE(l.statusReached);
    EXPECT_TRUE(l.statusLink.connecting);
    // With worldState at 0 the wait is 4000 ms rather than 10000: 11001 + 4000 = 15001.
    EXPECT_EQ(15001u, l.nextStatusAt);
}

TEST_F(LauncherTest, WaitsForTheGameSessionAndThePlayHold) {
    Launcher& l = start({});
    l.awaitingSession = true;
    l.sessionAskedAt = 1000;
    l.startPendingUntil = 9500;
    // The session was asked for at 1000 and may take 8000 ms, so 8999 is the last millisecond of
    // waiting and 9000 gives up.
    l.tick(8999);
    EXPECT_TRUE(l.awaitingSession);
    EXPECT_EQ(9500u, l.startPendingUntil);
    l.tick(9000);
    EXPECT_FALSE(l.awaitingSession);
    // Giving up also ends the hold on PLAY, 500 ms before it would have run out, so the player can
    // try again at once.
    EXPECT_EQ(0u, l.startPendingUntil);
    EXPECT_EQ("The world did not answer. Try again.", l.statusText);

    // Now the hold alone, with no session awaited: it ends exactly at its own time.
    l.startPendingUntil = 9500;
    l.tick(9499);
    EXPECT_EQ(9500u, l.startPendingUntil);
    l.tick(9500);
    EXPECT_EQ(0u, l.startPendingUntil);
}

TEST_F(LauncherTest, CarouselAlternatesAndLoadsOneAhead) {
    Launcher& l = start({});
    l.shots = {Shot{"launcher/shots/a.png", "", {}, false}, Shot{"launcher/shots/b.png", "", {}, false}};
    l.tick(1000);
    // The first tick starts the clock for the first picture. Both pictures are tried at once, the
    // one on show and the one after it, so the second is not first loaded when its turn comes.
    EXPECT_EQ(1000u, l.shotShownAt);
    EXPECT_TRUE(l.shots[0].tried);
    EXPECT_TRUE(l.shots[1].tried);
    l.tick(7999);
    EXPECT_EQ(0u, l.shotIndex);
    // Each picture stays for 7000 ms: 1000 + 7000 = 8000, and the next change at 15000 wraps round
    // to index 0.
    l.tick(8000);
    EXPECT_EQ(1u, l.shotIndex);
    EXPECT_EQ(0, l.prevShotIndex);
    // The outgoing picture keeps the time it was first shown, while the incoming one and the fade
    // both start at 8000.
    EXPECT_EQ(1000u, l.prevShotShownAt);
    EXPECT_EQ(8000u, l.shotShownAt);
    EXPECT_EQ(8000u, l.fadeStartAt);
    l.tick(15000);
    EXPECT_EQ(0u, l.shotIndex);
    EXPECT_EQ(1, l.prevShotIndex);

    // A single screenshot never fades.
    l.shots.resize(1);
    l.shotIndex = 0;
    l.prevShotIndex = -1;
    l.shotShownAt = 15000;
    // 25000 ms is far past the 7000 ms limit, yet neither the index nor the time shown may change.
    // A prevShotIndex of -1 means there is no outgoing picture.
    l.tick(40000);
    EXPECT_EQ(0u, l.shotIndex);
    EXPECT_EQ(-1, l.prevShotIndex);
    EXPECT_EQ(15000u, l.shotShownAt);
}

TEST_F(LauncherTest, KeepAliveGoesOutEvery25SecondsWhileSignedIn) {
    Launcher& l = start({});
    loopback::Peer peer(l.io);
    peer.accept([&] { peer.collect(); });
    // Has to be cleared before open(), or the callback could run as soon as the link is ready and
    // add its own bytes to what the peer collects.
    l.accountLink.onConnected = nullptr; // no sign-in request: only the keep-alive is looked at
    l.accountLink.open("127.0.0.1", peer.port(), 3000, false, nullptr);
    ASSERT_TRUE(loopback::pump(l.io, [&] { return l.accountLink.ready; }));

    l.signIn = SignInState::SignedIn;
    l.nextKeepAliveAt = 5000;
    l.tick(4999);
    l.tick(5000);
    // The next one is counted from this tick: 5000 + 25000 = 30000.
    EXPECT_EQ(30000u, l.nextKeepAliveAt);
    ASSERT_TRUE(loopback::pump(l.io, [&] { return peer.got.size() >= 3; }));
    // Comparing the whole buffer also shows that the tick at 4999 sent nothing.
    EXPECT_EQ((std::vector<mmo::u8>{1, 0, 30}), peer.got);

    l.tick(29999);
    // Signing out one millisecond before the due time shows that the state is looked at when the
    // message falls due, not when it was scheduled.
    l.signIn = SignInState::SignedOut;
    l.tick(30000);
    // Silence is no event to wait for, so the loop runs for a fixed time in which a stray message
    // could arrive.
    loopback::pumpFor(l.io, std::chrono::milliseconds(100));
    EXPECT_EQ(3u, peer.got.size());
}

TEST_F(LauncherTest, PlayAfterWaitsForTheAutomaticSignIn) {
    struct Case {
        const char* name;
        bool autoSignIn;
        SignInState signIn;
        mmo::u64 autoSubmitAt;
        bool game;
        UpdateState update;
        mmo::u64 playAfterAt;
        mmo::u64 startPendingUntil;
        bool pressed;
    };
    using S = SignInState;
    using U = UpdateState;
    // SignedOut alone does not decide the matter. With autoSubmitAt at 1200 the automatic sign-in
    // is still to come and PLAY waits; with 0 it has been and gone, so a failed sign-in no longer
    // holds PLAY back.
    const Case cases[] = {
        {"no sign-in asked for", false, S::SignedOut, 0, true, U::NotInstalled, 500, 0, true},
        {"sign-in not yet submitted", true, S::SignedOut, 1200, true, U::NotInstalled, 500, 0, false},
        {"signing in", true, S::SigningIn, 0, true, U::NotInstalled, 500, 0, false},
        {"signed in", true, S::SignedIn, 0, true, U::Ready, 500, 0, true},
        {"sign-in failed", true, S::SignedOut, 0, true, U::Offline, 500, 0, true},
        {"no game to start", false, S::SignedOut, 0, false, U::NotInstalled, 500, 0, false},
        {"still updating", false, S::SignedOut, 0, true, U::Downloading, 500, 0, false},
        {"write failed", false, S::SignedOut, 0, true, U::WriteFailed, 500, 0, true},
        {"PLAY held", false, S::SignedOut, 0, true, U::NotInstalled, 500, 5000, false},
        {"not yet time", false, S::SignedOut, 0, true, U::NotInstalled, 2000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row may have left a game behind, which would spoil the row that needs none.
        fs::remove("AshesOfZarvo");
        if (c.game) writeGame();
        Launcher& l = start({});
        // Set after start(), replacing whatever start-up chose, so that each row describes its
        // state completely.
        l.autoSignIn = c.autoSignIn;
        l.signIn = c.signIn;
        l.autoSubmitAt = c.autoSubmitAt;
        l.updateState = c.update;
        l.playAfterAt = c.playAfterAt;
        l.startPendingUntil = c.startPendingUntil;
        l.tick(1000);
        // playAfterAt going back to 0 is the sign that PLAY was pressed. At 1000 a time of 500 has
        // passed, while 2000 has not.
        EXPECT_EQ(c.pressed, l.playAfterAt == 0);
    }
}

TEST_F(LauncherTest, ProgramShowsItsWindowAndQuitsCleanly) {
    // A copy in this test's own folder, since the launcher works in its program's
    // folder: the shared build folder stays untouched, and server.txt sends its
    // connections to a port of this test's choosing instead of the default one.
    const std::string exe = folder.file("ZarvoLauncher");
    fs::copy_file(std::string(ZARVO_BIN_DIR) + "/ZarvoLauncher", exe);
    folder.write("server.txt", "127.0.0.1 " + std::to_string(closedPort()) + "\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(exe.c_str(), exe.c_str(), "--sign-in", "Bob12:hunter22", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves without running the test program's own exit
        // handlers in the child.
        _exit(127);
    }
    // The log's first line is written once the window exists; then ask it to quit.
    const std::string log = prefFolder() + "launcher_log.txt";
    // One deadline of 20 seconds covers both waits, for the log to appear and for the program to
    // quit.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(log) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child, SIGTERM);
    int status = 0;
    pid_t done = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so the loop can watch the
    // deadline instead of blocking.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        // The child is killed and reaped before the test fails, so no process outlives it.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the launcher did not quit";
    }
    // A launcher simply killed by SIGTERM would not count as exited, so this demands that it
    // handled the signal and ended by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Symbolic links are resolved in the expected path, as they are in the working folder the
    // system reports.
    EXPECT_NE(std::string::npos, text.find("---- launcher started in " + fs::canonical(folder.path).string() + "\n"));
    EXPECT_EQ(std::string::npos, text.find("hunter22"));
}

} // namespace
