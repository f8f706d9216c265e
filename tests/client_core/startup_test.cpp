/*
 * Covers the client's start: reading server.txt and the command line, tidying an installed copy,
 * handing over to the launcher, and shutting down. The readers and the tidying are called directly
 * on scratch folders. The StartUp tests mostly run the built client as a child process and judge
 * it by exit code, error text and the files left behind. The last one runs the client inside this
 * process, because it counts cursor frees through a replaced SDL function.
 */
#include <SDL3/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "client/core/client.hpp"
#include "client/core/startup.hpp"
#include "shared/files.hpp"
#include "shared/platform.hpp"
#include "tests/support/headless.hpp"
#include "tests/support/ports.hpp"
#include "tests/support/scratch_dir.hpp"

TEST(ServerText, HostPortAndKey) {
    struct Case {
        const char* text;
        const char* host;
        int port;
        const char* key;
    };
    // A number that reads but lies outside 1 to 65535, such as 65536, only falls back to 7171 and
    // the key is still taken.
    const Case cases[] = {
        {"zarvo.example 0 ABCDEF", "zarvo.example", 7171, "ABCDEF"}, // port 0 is no port: the key still counts
        {"10.0.0.2 7272 k1", "10.0.0.2", 7272, "k1"},
        {"h 65535 k", "h", 65535, "k"},
        {"h 65536 k", "h", 7171, "k"},
        {"h -1 k", "h", 7171, "k"},
        {"h port k", "h", 7171, ""}, // the reads stop at the word that is no number
        {"h", "h", 7171, ""},
        {"", "127.0.0.1", 7171, ""},
        {"h\n\t8080\n\nk", "h", 8080, "k"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        StartupValues v;
        readServerText(in, v);
        EXPECT_EQ(v.host, c.host) << c.text;
        EXPECT_EQ(v.port, c.port) << c.text;
        EXPECT_EQ(v.serverKey, c.key) << c.text;
    }
}

// server.txt is read only up to what it can sensibly hold; a larger file (or a
// link to an endless device) reads as missing.
TEST(ServerText, OversizedFileChangesNothing) {
    ScratchDir dir;
    // The front of the file is valid and only the padding takes it over the limit, so this also
    // shows that a large file is refused whole, not cut short and parsed.
    dir.write("server.txt", "example.org 7000 ab12\n" + std::string(mmo::kTextFileLimit, ' '));
    StartupValues v;
    readServerFile((dir.path / "server.txt").string(), v);
    EXPECT_EQ(v.host, "127.0.0.1");
    EXPECT_EQ(v.port, 7171);
    EXPECT_EQ(v.serverKey, "");
    // The same words without the padding are accepted, so size alone made the difference.
    dir.write("server.txt", "example.org 7000 ab12\n");
    readServerFile((dir.path / "server.txt").string(), v);
    EXPECT_EQ(v.host, "example.org");
    EXPECT_EQ(v.port, 7000);
    EXPECT_EQ(v.serverKey, "ab12");
    // create_symlink fails if the name is taken, so the plain file has to go first.
    std::filesystem::remove(dir.path / "server.txt");
    std::filesystem::create_symlink("/dev/zero", dir.path / "server.txt");
    // A second set of values, because v already holds example.org and could not show that the
    // defaults survived.
    StartupValues endless;
    readServerFile((dir.path / "server.txt").string(), endless);
    EXPECT_EQ(endless.host, "127.0.0.1");
}

TEST(CommandLine, OptionPairs) {
    struct Case {
        std::vector<std::string> args;
        bool launched;
        std::string session;
    };
    const std::string token = "name:" + std::string(64, 'a');
    // The value of --launched counts by its leading number: "12x" is on, "yes" and "0" are off,
    // and a number too large for an integer is still on. In the last case --session is taken as
    // the value of --launched, which leaves s and t as an unknown pair.
    const Case cases[] = {
        {{}, false, ""},
        {{"--host", "x", "--launched", "1"}, true, ""},
        {{"--launched", "1", "--session", token}, true, token},
        {{"--launched", "1", "--session"}, true, ""}, // a last word without a value
        {{"--launched", "yes"}, false, ""},
        {{"--launched", "0"}, false, ""},
        {{"--launched", "12x"}, true, ""},
        {{"--launched", "99999999999999999999"}, true, ""},
        {{"--Launched", "1"}, false, ""}, // words match exactly
        {{"--session", "a", "--session", "b"}, false, "b"},
        {{"--launched", "--session", "s", "t"}, false, ""}, // words pair from the start
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"AshesOfZarvo"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        // These point into the strings of words, so words must not change or go away until
        // readCommandLine is done.
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        // Ends the array as main's argv does; it is not part of the count passed below.
        argv.push_back(nullptr);
        StartupValues v;
        readCommandLine(static_cast<int>(words.size()), argv.data(), v);
        EXPECT_EQ(v.launched, c.launched) << testing::PrintToString(c.args);
        EXPECT_EQ(v.sessionText, c.session) << testing::PrintToString(c.args);
    }
}

TEST(InstalledCopy, OldFilesGoEverywhere) {
    ScratchDir dir;
    dir.write("AshesOfZarvo.old", "x");
    dir.write("launcher/news.txt.old", "x");
    dir.write("launcher/deep/pic.old", "x");
    dir.write("keep.txt", "x");
    // Only names ending in ".old" go, at any depth; a file called just "old" stays.
    dir.write("old", "x");
    dir.write("assets/ground.png", "x");
    cleanInstalledCopy(dir.path.string());
    EXPECT_FALSE(dir.has("AshesOfZarvo.old"));
    EXPECT_FALSE(dir.has("launcher/news.txt.old"));
    EXPECT_FALSE(dir.has("launcher/deep/pic.old"));
    EXPECT_TRUE(dir.has("keep.txt"));
    EXPECT_TRUE(dir.has("old"));
    EXPECT_TRUE(dir.has("assets/ground.png")); // no sealed copies: the plain files stay
}

TEST(InstalledCopy, PlainAssetsGoOnceSealedCopiesExist) {
    ScratchDir dir;
    // A .dat file named with 24 hexadecimal digits is what marks the folder as holding sealed
    // copies. Without it the pictures stay, as the test above shows.
    dir.write("assets/0123456789abcdef01234567.dat", "sealed");
    dir.write("assets/ground.png", "x");
    dir.write("assets/unrelated.txt", "x"); // no sealed counterpart: still removed
    dir.write("assets/music.ogg", "x");
    dir.write("assets/sub/deep.png", "x"); // only the folder itself is tidied
    cleanInstalledCopy(dir.path.string());
    EXPECT_TRUE(dir.has("assets/0123456789abcdef01234567.dat"));
    EXPECT_FALSE(dir.has("assets/ground.png"));
    EXPECT_FALSE(dir.has("assets/unrelated.txt"));
    EXPECT_TRUE(dir.has("assets/music.ogg"));
    EXPECT_TRUE(dir.has("assets/sub/deep.png"));
}

TEST(InstalledCopy, NoAssetsFolderIsNoError) {
    ScratchDir dir;
    dir.write("a.old", "x");
    // The missing folder must neither throw nor keep the .old files from being removed.
    cleanInstalledCopy(dir.path.string());
    EXPECT_FALSE(dir.has("a.old"));
}

namespace {

// What a finished run left: its exit code, or -1 if it did not exit normally, and all it wrote to
// stderr.
struct ProgramRun {
    int code = -1;
    std::string err;
};

// Runs the client in folder with the environment words given; the case's
// platform settings always make it end by itself.
ProgramRun runClientIn(const ScratchDir& dir, const std::string& env, const std::string& args = "") {
    const std::string errFile = (dir.path / "stderr.txt").string();
    // The per-user folder goes under the scratch folder, never the tester's home.
    const std::string home = (dir.path / "home").string();
    // The cd makes the scratch folder the working directory, where the client finds its files.
    // Paths are quoted, but env and args are not, so the shell splits them into separate words.
    // Leak detection is off because a leak report would change the exit code and add to the error
    // text the tests compare.
    const std::string cmd = "cd '" + dir.path.string() + "' && env " + env + " ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME='" +
                            home + "' '" + CLIENT_EXE + "' " + args + " 2>'" + errFile + "' >/dev/null";
    ProgramRun r;
    // system() returns a wait status rather than the exit code, so it has to be unpacked, and
    // WEXITSTATUS means something only after a normal exit.
    const int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

// Looks up to 200 times, 25 ms apart, so it gives up after about 5 seconds but returns as soon as
// the file is there.
bool appears(const ScratchDir& dir, const std::string& name) {
    // The launcher stand-in runs on its own; give it a moment to leave its mark.
    for (int i = 0; i < 200 && !dir.has(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return dir.has(name);
}

void writeLauncher(const ScratchDir& dir) {
    dir.write(mmo::exeName("ZarvoLauncher"), "#!/bin/sh\ntouch launcher_ran\n");
    // The script can be started only with execute permission, which writing the file does not give
    // it.
    std::filesystem::permissions(dir.path / mmo::exeName("ZarvoLauncher"), std::filesystem::perms::owner_all);
}

} // namespace

TEST(StartUp, PlatformThatDoesNotStartEndsWithOne) {
    ScratchDir dir;
    const ProgramRun r = runClientIn(dir, "SDL_VIDEO_DRIVER=no_such_driver");
    EXPECT_EQ(r.code, 1);
    // rfind with position 0 matches only at the very start, so this tests the prefix and leaves
    // the rest of the text, which is SDL's own, open.
    EXPECT_EQ(r.err.rfind("SDL_Init failed: ", 0), 0u) << r.err;
}

TEST(StartUp, WindowThatCannotOpenEndsWithOne) {
    ScratchDir dir;
    // The offscreen driver starts without a display, then the unknown renderer makes opening the
    // window fail. Later tests use the same pair to end a run right after its start-up work.
    const ProgramRun r = runClientIn(dir, "SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=no_such_renderer");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("Could not open a window: ", 0), 0u) << r.err;
}

TEST(StartUp, InstalledCopyWithoutArgumentsHandsOverToTheLauncher) {
    ScratchDir dir;
    // The file is empty: its presence alone marks an installed copy.
    dir.write("installed.txt", "");
    writeLauncher(dir);
    // A renderer that cannot start would end the run with 1 had a window been tried.
    const ProgramRun r = runClientIn(dir, "SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=no_such_renderer");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(appears(dir, "launcher_ran"));
}

TEST(StartUp, NoHandOverWithArgumentsOrWhenNotInstalledOrWithoutLauncher) {
    struct Case {
        bool installed;
        bool launcher;
        const char* args;
    };
    // The hand-over needs an installed copy, a launcher and no arguments at all. Each case breaks
    // one of these, and even a meaningless "x" is enough to stop it.
    const Case cases[] = {
        {true, true, "--launched 1"},
        {true, true, "x"},
        {false, true, ""},
        {true, false, ""},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        if (c.installed) dir.write("installed.txt", "");
        if (c.launcher) writeLauncher(dir);
        const ProgramRun r = runClientIn(dir, "SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=no_such_renderer", c.args);
        // Exit code 1 with the window message shows that the client carried on by itself instead
        // of handing over.
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_EQ(r.err.rfind("Could not open a window: ", 0), 0u) << r.err;
        EXPECT_FALSE(dir.has("launcher_ran"));
    }
}

TEST(StartUp, InstalledCopyIsTidiedBeforeTheWindow) {
    ScratchDir dir;
    dir.write("installed.txt", "");
    dir.write("AshesOfZarvo.old", "x");
    dir.write("assets/0123456789abcdef01234567.dat", "x");
    dir.write("assets/ground.png", "x");
    // This run fails at the window, so files that are gone afterwards were removed before it was
    // tried.
    runClientIn(dir, "SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=no_such_renderer", "--launched 1");
    EXPECT_FALSE(dir.has("AshesOfZarvo.old"));
    EXPECT_FALSE(dir.has("assets/ground.png"));

    ScratchDir plain; // not installed: nothing is touched
    plain.write("AshesOfZarvo.old", "x");
    runClientIn(plain, "SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=no_such_renderer", "--launched 1");
    EXPECT_TRUE(plain.has("AshesOfZarvo.old"));
}

TEST(StartUp, InstalledCopyGetsItsPerUserFolder) {
    ScratchDir dir;
    dir.write("installed.txt", "");
    runClientIn(dir, "SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=no_such_renderer", "--launched 1");
    // Nothing in the test creates home; runClientIn only names it in XDG_DATA_HOME. The folder is
    // therefore the client's work, and its absence below shows that a plain copy makes none.
    EXPECT_TRUE(dir.has("home/Fallowmere Games/Ashes of Zarvo"));
    ScratchDir plain;
    runClientIn(plain, "SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=no_such_renderer", "--launched 1");
    EXPECT_FALSE(plain.has("home"));
}

namespace {
// Filled by the SDL_DestroyCursor below and read by the last test. They are never reset, so the
// exact counts there rely on no other test in this process freeing a cursor.
int cursorsFreedWhileUp = 0, cursorsFreedAfterQuit = 0;
} // namespace

// This program's own SDL_DestroyCursor, which the client's calls reach before
// the library's: it counts whether the platform layer was still up, then frees.
extern "C" void SDL_DestroyCursor(SDL_Cursor* cursor) {
    // The conditional picks one of the two counters and the increment applies to that one.
    ++(SDL_WasInit(SDL_INIT_VIDEO) != 0 ? cursorsFreedWhileUp : cursorsFreedAfterQuit);
    using Free = void (*)(SDL_Cursor*);
    // RTLD_NEXT skips this program's own definition and finds the library's; calling
    // SDL_DestroyCursor by name here would recurse without end. The lookup is done once and kept.
    static const Free free = reinterpret_cast<Free>(dlsym(RTLD_NEXT, "SDL_DestroyCursor"));
    if (free) free(cursor);
}

// The pointer's cursors go before SDL does: after the shut-down the client's
// destructor makes no platform call.
TEST(StartUp, CursorsAreFreedBeforeThePlatformLayerGoesDown) {
    ScratchDir dir;
    // Nothing listens on this port, so the client runs its frames without a server.
    dir.write("server.txt", "127.0.0.1 " + std::to_string(closedPort()) + "\n");
    char cwd[4096];
    // The working directory belongs to the whole process, so it is saved here and restored after
    // the run; otherwise later tests would start in a scratch folder that is already gone.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    char prog[] = "AshesOfZarvo", launched[] = "--launched", one[] = "1";
    char* argv[] = {prog, launched, one, nullptr};
    RunOptions options;
    // Ends the run by itself after three frames, with no window to close.
    options.maxFrames = 3;
    options.afterFrame = [](Client& c) {
        // A video driver with system cursors, which the offscreen one is not.
        if (c.cursors.arrow) return;
        SDL_Surface* picture = SDL_CreateSurface(4, 4, SDL_PIXELFORMAT_RGBA32);
        c.cursors.arrow = SDL_CreateColorCursor(picture, 0, 0);
        SDL_DestroySurface(picture);
    };
    // Called in this process, not through runClientIn, since a child process would use the
    // library's SDL_DestroyCursor and leave the counters at 0.
    const int code = runClient(3, argv, options);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(code, 0);
    // Checking for one free as well as for none after the shut-down rules out a cursor that was
    // simply never freed.
    EXPECT_EQ(cursorsFreedWhileUp, 1);
    EXPECT_EQ(cursorsFreedAfterQuit, 0);
}
