// The account road tried as a new user would: the real client and its frame
// loop, fed SDL key, text and mouse events, against the stand-in server on
// loopback; what the screens drew decides each next step, and the server's
// request log shows what the client sent.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/headless_client.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/standin_harness.hpp"
#include "client/core/frame_loop.hpp"
#include "player.hpp"

namespace {

using e2e::Player;

// The six digits after "code=" in the stand-in's note of a mailed code.
std::string recoveryCode(const StandIn& server) {
    // The first matching line wins, so a second mailed code would not be seen. The search for
    // "code=" starts at the match and skips its five characters, leaving the six digits. With no
    // match the result is empty, which lets a step wait on its size.
    for (const std::string& line : server.log()) {
        const auto at = line.find("recovery-code account=\"tester\" code=");
        if (at != std::string::npos) return line.substr(line.find("code=", at) + 5, 6);
    }
    return "";
}

// Each match adds one, so a line holding the text twice still counts once.
int countLines(const StandIn& server, const std::string& text) {
    int n = 0;
    for (const std::string& line : server.log()) n += line.find(text) != std::string::npos;
    return n;
}

// The steps are queued first and run only by the loop further down. Their lambdas hold references
// to the locals here, so server, game and player must outlive that loop. Each step pairs what to
// wait for with what to do once it holds, and relies on the state the earlier steps left.
TEST(AccountRoad, SignInCharactersWorldLogOutDeletionPasswordsAndTheLostPassword) {
    StandIn server;
    HeadlessClient game;
    ASSERT_TRUE(game->connect("127.0.0.1", server.port())) << game->disconnectText;
    FrameLoop<Client> loop(*game, game.sdl.window, game.sdl.renderer, 0, nullptr);
    // Simulated time: every call moves it on by 16, the first giving 1016, so the client's clock
    // does not follow real time.
    u64 ticks = 1000;
    loop.platform.ticks = [&] { return ticks += 16; };
    Player p;
    Client& c = *game;
    // One key press removes one character, so the count must match the text typed before: 5 for
    // "wrong", 9 for "lamplight".
    auto backspaces = [&](int n) {
        for (int i = 0; i < n; ++i) p.key(SDL_SCANCODE_BACKSPACE);
    };

    p.then("the sign-in form", [&] { return p.drawn("Tab switches boxes. Enter logs in.") && p.drawn("Forgot password?"); },
           [&] {
               p.clickText("Account", 14);
               p.type("tester");
               p.key(SDL_SCANCODE_TAB);
               p.type("wrong");
               p.key(SDL_SCANCODE_RETURN);
           });
    p.then("the refusal under the panel",
           [&] {
               // Either text may be absent from the frame, so both pointers are tested before
               // their heights are compared. A larger y is lower on the screen.
               const auto* refusal = p.find("The account name or password is not correct.");
               const auto* last = p.find("Forgot password?");
               return refusal && last && refusal->y > last->y;
           },
           [&] {
               backspaces(5);
               p.type("lamplight");
               p.key(SDL_SCANCODE_RETURN);
           });
    p.then("the character list", [&] { return p.drawn("Aldric") && p.drawn("Level 12 Bulwark") && p.drawn("Brenna"); },
           [&] {
               p.clickText("New character, or one to delete", 14);
               p.type("Corwin");
               p.clickText("Create");
           });
    p.then("the new character listed", [&] { return p.drawn("Corwin"); },
           [&] { p.key(SDL_SCANCODE_RETURN); }); // the name box is empty: the first character
    p.then("in the world as Aldric, the side panel's menu shown",
           [&] {
               // The stage alone is not enough: the player's own creature must have arrived too,
               // and its name shows that Return with an empty box picked Aldric.
               return c.accountStage == InWorld && c.findCreature(c.ownId) && c.ownName() == "Aldric" &&
                      p.drawn("Log out");
           },
           [&] { p.clickText("Log out"); });
    p.then("the log-out dialog", [&] { return p.drawn("Are you sure you want to log out?"); },
           [&] {
               // The rectangle is read when the action runs, after the dialog has been drawn, and
               // not when the step is queued.
               const SDL_FRect b = c.logoutDialog.confirm;
               p.click(b.x + b.w / 2, b.y + b.h / 2);
           });
    // An ownId of 0 shows that the client has let go of the character it played, besides showing
    // the list again.
    p.then("back at the list", [&] { return c.accountStage == CharacterList && p.drawn("Aldric") && c.ownId == 0; },
           [&] {
               p.clickText("New character, or one to delete", 14);
               p.type("Corwin");
               p.clickText("Delete");
           });
    // Deleting takes two presses. The first only turns the button into "Sure?", and the second
    // click needs that label on the screen.
    p.then("the deletion armed",
           [&] { return p.drawn("Sure?") && p.drawn("Press again to delete Corwin for good."); },
           [&] { p.clickText("Sure?"); });
    // "Delete" drawn again shows that the button has left its armed state.
    p.then("the character gone", [&] { return !p.drawn("Corwin") && p.drawn("Aldric") && p.drawn("Delete"); },
           [&] {
               p.clickText("Password now", 14);
               p.type("lamplight");
               p.clickText("New password", 14);
               p.type("lanternlight");
               p.clickText("Change password");
           });
    p.then("the password changed", [&] { return p.drawn("Your password has been changed."); },
           [&] {
               // The password has just changed, so this form has to be given "lanternlight"; the
               // old one would no longer match.
               p.clickText("Recovery email", 14);
               p.type("tester@example.org");
               p.clickText("Password now", 14);
               p.type("lanternlight");
               p.clickText("Save recovery email");
           });
    p.then("the recovery e-mail saved", [&] { return p.drawn("Your recovery email is saved."); },
           [&] { p.clickText("Log out"); });
    p.then("the sign-in form with the name kept", [&] { return p.drawn("Forgot password?") && p.drawn("tester"); },
           [&] {
               p.type("lamplight"); // the focus is on the password box
               p.key(SDL_SCANCODE_RETURN);
           });
    p.then("the old password refused", [&] { return p.drawn("The account name or password is not correct."); },
           [&] {
               backspaces(9);
               p.type("lanternlight");
               p.key(SDL_SCANCODE_RETURN);
           });
    p.then("the list with the new password", [&] { return c.accountStage == CharacterList && p.drawn("Aldric"); },
           [&] { p.clickText("Log out"); });
    p.then("the sign-in form", [&] { return p.drawn("Forgot password?"); },
           [&] { p.clickText("Forgot password?"); });
    // The address is already filled in from the one saved earlier, so nothing is typed before
    // asking for the code.
    p.then("the lost-password form", [&] { return p.drawn("Email me a code") && p.drawn("tester@example.org"); },
           [&] { p.clickText("Email me a code"); });
    // The code never shows on the screen, so this step waits on the server's log. Until the note
    // appears the size is 0 and the frames go on.
    p.then("the code in the stand-in's log", [&] { return recoveryCode(server).size() == 6; },
           [&] {
               p.type(recoveryCode(server)); // the focus moved to the code box
               p.key(SDL_SCANCODE_TAB);
               p.type("brightlamp");
               p.key(SDL_SCANCODE_RETURN);
           });
    p.then("the new password set", [&] { return p.drawn("Your new password is set. Log in with it."); },
           [&] { p.clickText("Back"); });
    p.then("the sign-in form after the reset", [&] { return p.drawn("Tab switches boxes. Enter logs in."); },
           [&] {
               // Nothing is clicked first: the name is still in its box and the typing goes to the
               // password box.
               p.type("brightlamp");
               p.key(SDL_SCANCODE_RETURN);
           });
    // The last step has no action; reaching its condition finishes the road. Passwords were
    // submitted from the sign-in form five times by now, while the count below expects six mode=0
    // requests, so one is sent without the form.
    p.then("the list after the reset", [&] { return c.accountStage == CharacterList && p.drawn("Aldric"); });

    // The limit uses the steady clock because the loop's own ticks are simulated and say nothing
    // about real waiting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!p.finished() && loop.running && c.linkAlive && std::chrono::steady_clock::now() < deadline) {
        loop.pass();
        // Runs after the pass, so the conditions judge the frame just drawn and any input they
        // cause is handled in the next one.
        p.afterFrame(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop also ends on a lost link, a stopped client or the deadline; the message names the
    // step that was stuck.
    ASSERT_TRUE(p.finished()) << "waiting for " << p.waitingFor() << "; the screen shows " << p.screenText()
                              << c.disconnectText;

    // What reached the server, in the order the road took.
    EXPECT_EQ(countLines(server, "mode=0 account=\"tester\""), 6);
    EXPECT_EQ(countLines(server, "mode=3 account=\"tester\" password=(set) third=\"Corwin\""), 1);
    EXPECT_EQ(countLines(server, "mode=1 account=\"tester\" password=(set) third=\"Aldric\""), 1);
    // "Log out" is clicked three times on the road, but only the one in the world, confirmed in
    // the dialog, sends this.
    EXPECT_EQ(countLines(server, "secure kind=26"), 1);
    // One request for two presses: arming the button sends no deletion.
    EXPECT_EQ(countLines(server, "mode=5 account=\"tester\" password=(set) third=\"Corwin\""), 1);
    EXPECT_EQ(countLines(server, "password-changed account=\"tester\""), 1);
    EXPECT_EQ(countLines(server, "recovery-email account=\"tester\""), 1);
    EXPECT_EQ(countLines(server, "password-reset account=\"tester\""), 1);
    for (const std::string& line : server.log())
        for (const char* secret : {"lamplight", "lanternlight", "brightlamp"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

} // namespace

namespace {

// The ring of lamplight two steps north of the start: a right press from
// beside it asks, and "Leave" carries the character out to the list.
TEST(AccountRoad, TheRingOfLamplightNearTheStartLeavesTheWorld) {
    StandIn server;
    HeadlessClient game;
    Client& c = *game;
    ASSERT_TRUE(c.connect("127.0.0.1", server.port())) << c.disconnectText;
    // The form is skipped: the fields are set directly and the action signs in with them.
    c.accountName = "tester";
    c.password = "lamplight";
    c.accountAction(AccountAction::LogIn);
    ASSERT_TRUE(game.frameUntil([&] { return c.accountStage == CharacterList; })) << c.accountMessage;
    c.accountAction(AccountAction::FirstCharacter);
    ASSERT_TRUE(game.frameUntil([&] { return c.findCreature(c.ownId) != nullptr; })) << c.accountMessage;
    const TilePos ring{100, 98, 0};

    // Two tiles off the ring is too far to use it.
    auto rightPressOn = [&](const TilePos& p) {
        // Drawing first brings the view up to date before the tile is turned into a screen point.
        // The offset of 16, scaled by the zoom, puts the press inside the tile and not on its
        // edge.
        c.draw(game.clock);
        const SDL_FPoint at = c.tileToScreen(static_cast<float>(p.x), static_cast<float>(p.y));
        c.mouseDown(SDL_BUTTON_RIGHT, at.x + 16 * c.viewZoom, at.y + 16 * c.viewZoom, game.clock, false);
    };
    rightPressOn(ring);
    EXPECT_EQ(c.logoutDialog.open, 0);
    EXPECT_EQ(c.notice.text, "You are too far away.");

    // The key is held only until the character reaches y 99, one step short of the ring at 98.
    game.keys[SDL_SCANCODE_UP] = true;
    ASSERT_TRUE(game.frameUntil([&] { return c.findCreature(c.ownId)->position.y == 99; }));
    game.keys[SDL_SCANCODE_UP] = false;
    // These frames let any step still under way finish, so the next check would catch the
    // character walking on to the ring.
    game.frames(300);
    ASSERT_EQ(c.findCreature(c.ownId)->position, (TilePos{100, 99, 0}));
    rightPressOn(ring);
    ASSERT_EQ(c.logoutDialog.open, 1);
    // The same dialog serves the plain log-out; this flag marks the exit by the ring.
    ASSERT_TRUE(c.logoutDialog.lampExit);
    // The dialog has to be drawn before its confirm rectangle is used for the press.
    c.draw(game.clock);
    const SDL_FRect leave = c.logoutDialog.confirm;
    c.mouseDown(SDL_BUTTON_LEFT, leave.x + leave.w / 2, leave.y + leave.h / 2, game.clock, false);
    ASSERT_TRUE(game.frameUntil([&] { return c.accountStage == CharacterList && c.ownId == 0; }));
    EXPECT_TRUE(server.logHas("kind=6 use thing=map:100,98,0"));
    EXPECT_TRUE(server.logHas("left-by-lamp"));
    EXPECT_FALSE(server.logHas("kind=26")) << "the ring, not the plain log-out";
    // The stage can change before the names arrive, so the list is waited for separately.
    ASSERT_TRUE(game.frameUntil([&] { return !c.characterNames.empty(); }));
}

} // namespace
