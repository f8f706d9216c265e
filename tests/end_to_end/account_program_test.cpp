// The game program itself (its start-up, window and frame loop) played with
// SDL events against the stand-in server: started alone it shows the sign-in
// form; started as the launcher starts it, with the launcher's game session,
// it shows the signed-in account's characters. Either way Return on the list
// enters the world with the first character.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "tests/support/headless_client.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/standin_harness.hpp"
#include "client/core/startup.hpp"
#include "player.hpp"

namespace {

using e2e::Player;

// The whole program runs inside the test process, with a Player hooked in after every frame that
// waits for a condition on the screen or in the client and then sends keys. The steps are queued
// before runClient starts, and the frame hook ends the run once they are done, the link is lost or
// too many frames have passed. The server's log then confirms how the account signed in.
const char* const kTokenHex = "a5a5a5a5b6b6b6b6c7c7c7c7d8d8d8d8e9e9e9e9fafafafa0b0b0b0b1c1c1c1c";

struct Start {
    const char* name;
    bool fromLauncher;
};

// googletest finds this by its signature and prints the name instead of the struct's raw bytes.
void PrintTo(const Start& s, std::ostream* os) { *os << s.name; }

class AccountProgram : public testing::TestWithParam<Start> {};

TEST_P(AccountProgram, ReachesTheCharacterListAndEntersTheWorld) {
    StandIn server({}, "", std::string("token tester ") + kTokenHex + "\n");
    ScratchDir dir;
    // Address, port and the server's public key. The program looks for this file in its working
    // folder, hence the chdir before the run.
    dir.write("server.txt", "127.0.0.1 " + std::to_string(server.port()) + " " + testIdentity().publicHex() + "\n");
    std::vector<std::string> words = {"AshesOfZarvo"};
    if (GetParam().fromLauncher) words.insert(words.end(), {"--launched", "1", "--session", std::string("tester:") + kTokenHex});
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must not grow or change after this
    // loop.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    Player p;
    if (!GetParam().fromLauncher) {
        p.then("the sign-in form", [&] { return p.drawn("Tab switches boxes. Enter logs in."); },
               [&] {
                   p.type("tester");
                   p.key(SDL_SCANCODE_TAB);
                   p.type("lamplight");
                   p.key(SDL_SCANCODE_RETURN);
               });
    }
    p.then("the account's characters",
           [&] { return p.drawn("Aldric") && p.drawn("Level 12 Bulwark") && p.drawn("Brenna"); },
           [&] { p.key(SDL_SCANCODE_RETURN); });
    bool entered = false;
    // The last step has no keys to send; it only waits until the client has a creature with its
    // own id.
    p.then("in the world", [&] {
        entered = p.client->accountStage == InWorld && p.client->findCreature(p.client->ownId) != nullptr;
        return entered;
    });
    std::string failure;
    int frames = 0;
    RunOptions options;
    options.afterFrame = [&](Client& c) {
        p.afterFrame(c);
        if (p.finished() || !c.linkAlive || ++frames > 20000) {
            // Recorded while the client still exists, since the screen text cannot be asked for
            // after the run.
            if (!p.finished()) failure = "waiting for " + p.waitingFor() + "; the screen shows " + p.screenText() + c.disconnectText;
            c.quitRequested = true;
        }
    };

    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    const int code = runClient(static_cast<int>(words.size()), argv.data(), options);
    // Restored before the checks, so later tests do not start in a folder that is about to be
    // removed.
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(entered) << failure;
    EXPECT_TRUE(server.logHas(GetParam().fromLauncher ? "signed-in account=\"tester\" by=test-token"
                                                      : "signed-in account=\"tester\" by=password"));
    EXPECT_TRUE(server.logHas("entered character=\"Aldric\""));
}

INSTANTIATE_TEST_SUITE_P(AloneOrLaunched, AccountProgram,
                         testing::Values(Start{"Alone", false}, Start{"FromTheLauncher", true}),
                         [](const testing::TestParamInfo<Start>& p) { return std::string(p.param.name); });

} // namespace
