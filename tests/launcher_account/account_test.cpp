// Sign-in, account creation, the game session and the game's start, against a
// pinned secure server on loopback and through the frame handlers directly.
#include "account_fixture.hpp"
#include "shared/files.hpp"
#include "shared/platform.hpp"

using namespace fixture;

namespace {

// Lays the message out in the order the launcher reads it: name, days left, count, then the
// characters. The count is one byte, so a list must stay under 256 names. The tail goes in raw
// behind the records, which lets a test leave the balance out, cut it short or add bytes after it.
mmo::Writer signedIn(const std::string& name, mmo::u32 days, std::vector<std::string> characters,
                     const std::vector<u8>& tail) {
    mmo::Writer w(mmo::ServerKind::CharacterList);
    w.str(name).u32(days).u8(static_cast<u8>(characters.size()));
    for (const auto& c : characters) w.str(c);
    // The names come first as one block and the fixed six bytes for each character follow as a
    // second block. A reader has to pass both before it reaches the tail: with two characters,
    // twelve bytes lie between the last name and the balance.
    for (std::size_t i = 0; i < characters.size(); ++i) w.u32(10).u8(1).u8(2);
    w.bytes(tail.data(), tail.size());
    return w;
}

// Hands a server message to the account handler as the link would.
void deliver(Launcher& l, const mmo::Writer& w) {
    mmo::Reader r(w.body() + 1, w.bodySize() - 1);
    l.onAccountFrame(w.data[2], r);
}

// The fields of an account request in wire order. One layout serves signing in (mode 0), creating
// an account (mode 2) and asking for a game session (mode 4); fields that a mode does not need are
// sent as empty strings, not left out.
struct AccountRequest {
    u8 kind = 0;
    mmo::u16 constant = 0;
    u8 mode = 0;
    std::string name, password, third;
};

// Takes the fields in the order they were sent, so a swapped or missing field shows up as wrong
// values in the test that called it.
AccountRequest readRequest(const Request& q) {
    AccountRequest out;
    out.kind = q.kind;
    mmo::Reader r = q.reader();
    out.constant = r.u16();
    out.mode = r.u8();
    out.name = r.str(65535);
    out.password = r.str(65535);
    out.third = r.str(65535);
    // These are expectations and not assertions: a malformed request fails the test, yet the
    // caller still gets the fields and its own comparisons run too.
    EXPECT_TRUE(r.ok);
    // Bytes left over would mean that the launcher sent more than these fields.
    EXPECT_EQ(0u, r.remaining());
    return out;
}

// Ties the launcher's pinned key to the server made from seed 1, and brings a test to the two
// usual starting points: request sent, or signed in. The tests then set the launcher's fields and
// clock directly where exact times matter.
class AccountTest : public StubbedLauncher {
protected:
    // A launcher pinned to the server of seed 1, with nothing listening yet.
    Launcher& startPinned(mmo::u16 port, std::vector<std::string> options = {}) {
        return start(port, keyHexFor(1), std::move(options));
    }
    // Submits the form as warden / lamplight and waits until the server has the request.
    bool submitSignIn(FakeServer& server) {
        launcher->nameField = "warden";
        launcher->passwordField = "lamplight";
        launcher->submitForm();
        return drive([&] { return server.requests.size() == 1; });
    }
    // Submits the form and lets the server accept it under that name.
    bool signInAs(FakeServer& server, const std::string& name) {
        if (!submitSignIn(server)) return false;
        server.send(signedIn(name, 0, {}, {}));
        return drive([&] { return launcher->signIn == SignInState::SignedIn; });
    }
};

// Goes through the form's checks in turn: name first, then password, then the repeated password,
// which counts just when creating an account. The first check that fails sets the message and the
// focus and keeps the link closed.
TEST_F(AccountTest, FormChecksMoveTheFocusToTheFieldToMend) {
    struct Case {
        bool create;
        std::string name, password, repeat;
        int focus;
        std::string message;
        bool error;
    };
    // A focus of -1 marks a form that is sent. The long name has 21 letters, one above the limit,
    // and the accented one fails because its last letter is two bytes outside ASCII. The accepted
    // sign-in carries a differing repeat on purpose: it is ignored there. The last row must stay
    // an accepted creation, as the check after the loop builds on it.
    const std::vector<Case> cases = {
        {true, "ab", "secret", "secret", 0, "Account names are 3 to 20 letters or digits.", true},
        {false, "ab", "secret", "", 0, "Enter your account name.", true},
        {false, "name with space", "secret", "", 0, "Enter your account name.", true},
        {false, "abcdefghijklmnopqrstu", "secret", "", 0, "Enter your account name.", true},
        {false, "caf\xc3\xa9", "secret", "", 0, "Enter your account name.", true},
        {false, "warden", "abc", "", 1, "Enter your password.", true},
        {true, "warden", "abc", "abc", 1, "Passwords need at least 4 characters.", true},
        {true, "warden", "secret", "secreT", 2, "The two passwords do not match.", true},
        {false, "warden", "secret", "other", -1, "Signing in...", false},
        {true, "warden", "secret", "secret", -1, "Creating your account...", false},
    };
    // Nothing answers on this port and the test never ticks, so an accepted form stays in the
    // connecting state long enough to be checked.
    Launcher& l = startPinned(closedPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.password + (c.create ? " (create)" : ""));
        // Undoes an accepted form from the row before. While a sign-in is under way another
        // submission is ignored, and the row would then see the old message.
        l.accountLink.close();
        l.signIn = SignInState::SignedOut;
        l.createMode = c.create;
        l.nameField = c.name;
        l.passwordField = c.password;
        l.repeatField = c.repeat;
        // A value outside the three fields, so a focus that was not moved cannot pass for a right
        // one.
        l.focus = 7;
        l.submitForm();
        EXPECT_EQ(c.message, l.formMessage);
        EXPECT_EQ(c.error, l.formError);
        if (c.focus >= 0) {
            EXPECT_EQ(c.focus, l.focus);
            EXPECT_EQ(SignInState::SignedOut, l.signIn);
            EXPECT_FALSE(l.accountLink.connecting);
        } else {
            EXPECT_EQ(SignInState::SigningIn, l.signIn);
            EXPECT_TRUE(l.accountLink.connecting);
        }
    }
    // A form is not submitted twice while the first is under way.
    l.nameField = "x";
    // The name is now too short, so a second run of the checks would replace the message. Its
    // staying the same shows that the submission ended before them.
    l.submitForm();
    EXPECT_EQ("Creating your account...", l.formMessage);
}

// Follows one sign-in from the form to the keep-alive. The order matters: the password is checked
// before the server answers, and the answer is taken at time 2000, from which the keep-alive times
// follow.
TEST_F(AccountTest, SignsInOverThePinnedLinkAndWipesThePasswordOnceSent) {
    FakeServer server(serverIo, true, 1);
    server.listen();
    Launcher& l = startPinned(server.port());
    ASSERT_TRUE(submitSignIn(server));
    const AccountRequest q = readRequest(server.requests[0]);
    EXPECT_EQ(14, q.kind);
    EXPECT_EQ(24, q.constant);
    EXPECT_EQ(0, q.mode);
    EXPECT_EQ("warden", q.name);
    EXPECT_EQ("lamplight", q.password);
    EXPECT_EQ("", q.third);
    // Gone as soon as it went out, before any answer.
    EXPECT_TRUE(l.passwordField.empty());
    EXPECT_EQ(SignInState::SigningIn, l.signIn);

    // Little-endian: 0x39 + 0x30 * 256 = 57 + 12288 = 12345, the balance expected below.
    const u8 balance[4] = {0x39, 0x30, 0, 0};
    server.send(signedIn("Warden", 12, {"Ash", "Ember"}, {balance, balance + 4}));
    ASSERT_TRUE(drive([&] { return l.signIn == SignInState::SignedIn; }, 2000));
    EXPECT_EQ("Warden", l.accountName);
    // The form said "warden"; the server's spelling replaces it here and is also what gets saved
    // in launcher.txt.
    EXPECT_EQ("Warden", l.nameField);
    EXPECT_EQ(12u, l.premiumDays);
    EXPECT_EQ(2u, l.characterCount);
    EXPECT_EQ(12345, l.lampMarks);
    EXPECT_EQ("", l.formMessage);
    // Taken at 2000 plus 25000. One keep-alive is due every 25 seconds.
    EXPECT_EQ(27000u, l.nextKeepAliveAt);
    EXPECT_NE(std::string::npos, readAll(prefFolder() + "launcher.txt").find("account Warden"));

    // The keep-alive: request 30, counted from the sign-in.
    l.tick(26999);
    l.tick(27000);
    ASSERT_TRUE(drive([&] { return server.requests.size() == 2; }, 27000));
    EXPECT_EQ(30, server.requests[1].kind);
    EXPECT_TRUE(server.requests[1].body.empty());
    EXPECT_EQ(52000u, l.nextKeepAliveAt);

    const std::string log = readAll(prefFolder() + "launcher_log.txt");
    EXPECT_NE(std::string::npos, log.find("signing in as warden"));
    EXPECT_NE(std::string::npos, log.find("signed in as Warden"));
    // The log may name the account, in both spellings, but must not hold the password.
    EXPECT_EQ(std::string::npos, log.find("lamplight"));
}

// The option opens the form in creation mode, so the test does not set createMode itself. Both
// password fields are wiped on sending, and the accepted answer takes the form back to plain
// sign-in.
TEST_F(AccountTest, CreatesAnAccountWithModeTwo) {
    FakeServer server(serverIo, true, 1);
    server.listen();
    Launcher& l = startPinned(server.port(), {"--create", "1"});
    l.nameField = "newcomer";
    l.passwordField = l.repeatField = "embers";
    l.submitForm();
    ASSERT_TRUE(drive([&] { return !server.requests.empty(); }));
    const AccountRequest q = readRequest(server.requests[0]);
    EXPECT_EQ(2, q.mode);
    EXPECT_EQ("newcomer", q.name);
    EXPECT_EQ("embers", q.password);
    EXPECT_TRUE(l.repeatField.empty());
    server.send(signedIn("newcomer", 0, {}, {}));
    ASSERT_TRUE(drive([&] { return l.signIn == SignInState::SignedIn; }));
    EXPECT_FALSE(l.createMode);
}

TEST_F(AccountTest, CharacterListIsTakenOnlyWhenItsHeadReads) {
    struct Case {
        const char* what;
        std::vector<u8> tail;
        mmo::i64 lampMarks;
    };
    // The balance needs four whole bytes. With fewer it becomes -1 for unknown, and bytes after
    // the fourth are ignored: 0, 1, 0, 0, 9 reads as 256.
    const std::vector<Case> cases = {
        {"no balance", {}, -1},
        {"two stray bytes", {1, 2}, -1},
        {"a balance", {7, 0, 0, 0}, 7},
        {"a balance and more", {0, 1, 0, 0, 9}, 256},
    };
    Launcher& l = startPinned(closedPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        l.signIn = SignInState::SigningIn;
        // A leftover from an earlier account. Without a balance in the message it must turn into
        // -1 and not stay at 99.
        l.lampMarks = 99;
        deliver(l, signedIn("Warden", 3, {"Ash"}, c.tail));
        EXPECT_EQ(SignInState::SignedIn, l.signIn);
        EXPECT_EQ(c.lampMarks, l.lampMarks);
        EXPECT_EQ(1u, l.characterCount);
    }

    // A head that does not read changes nothing.
    l.signIn = SignInState::SigningIn;
    l.accountName = "before";
    mmo::Writer cut(mmo::ServerKind::CharacterList);
    // Two bytes stand where the days need four, and the character count is absent too.
    cut.str("Warden").u16(3);
    deliver(l, cut);
    mmo::Writer longName(mmo::ServerKind::CharacterList);
    // All the fields are present here; the name alone is at fault, with 21 letters.
    longName.str("abcdefghijklmnopqrstu").u32(1).u8(0);
    deliver(l, longName);
    EXPECT_EQ(SignInState::SigningIn, l.signIn);
    EXPECT_EQ("before", l.accountName);
}

TEST_F(AccountTest, RefusalsShowTheServersTextAndMoveTheFocus) {
    struct Case {
        std::string text;
        int focus;
    };
    // The first two texts are about the name and lead to field 0, the others to the password,
    // field 1. The last one shows that the word "account" by itself is not enough to pick the name
    // field.
    const std::vector<Case> cases = {
        {"That account name is taken.", 0},
        {"Account names may not start with a digit.", 0},
        {"Wrong password.", 1},
        {"The account is locked for an hour.", 1},
    };
    Launcher& l = startPinned(closedPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        l.signIn = SignInState::SigningIn;
        l.nameField = "warden";
        // Filled again for each row, since a refusal empties both. The name stays, so the player
        // retypes just the password.
        l.passwordField = l.repeatField = "typed";
        mmo::Writer w(mmo::ServerKind::ServerText);
        w.str(c.text);
        deliver(l, w);
        EXPECT_EQ(SignInState::SignedOut, l.signIn);
        EXPECT_EQ(c.focus, l.focus);
        EXPECT_EQ(c.text, l.formMessage);
        EXPECT_TRUE(l.formError);
        EXPECT_TRUE(l.passwordField.empty());
        EXPECT_TRUE(l.repeatField.empty());
        EXPECT_EQ("warden", l.nameField);
    }

    // While signed in, a message answers the session request and goes to the status line.
    l.signIn = SignInState::SignedIn;
    l.awaitingSession = true;
    // Set to a time still ahead, so the check for 0 proves that the refusal ended the wait and
    // PLAY can be pressed again.
    l.startPendingUntil = 9000;
    mmo::Writer busy(mmo::ServerKind::ServerText);
    busy.str("The world is full.");
    deliver(l, busy);
    EXPECT_EQ(SignInState::SignedIn, l.signIn);
    EXPECT_FALSE(l.awaitingSession);
    EXPECT_EQ(0u, l.startPendingUntil);
    EXPECT_EQ("The world is full.", l.statusText);

    // This text is handled apart from other messages: even a signed-in launcher drops back to
    // signed out, and from then on it needs no sign-in to play.
    mmo::Writer none(mmo::ServerKind::ServerText);
    none.str("This server does not use accounts.");
    deliver(l, none);
    EXPECT_TRUE(l.noAccounts);
    EXPECT_EQ(SignInState::SignedOut, l.signIn);
    EXPECT_FALSE(l.needsSignIn());
}

TEST_F(AccountTest, ClosedLinkDependsOnTheSignInState) {
    struct Case {
        const char* what;
        SignInState before;
        std::string reason;
        std::string shownBefore;
        bool errorBefore;
        std::string message;
        bool error;
    };
    // While signing in, the reason picks the message, unless an error is already shown: the
    // server's refusal says more than the closing that follows it. A lost link after signing in
    // has its own text, and a signed-out form is left as it was.
    const std::vector<Case> cases = {
        {"impostor", SignInState::SigningIn, "identity", "Signing in...", false,
         "This is not the server it claims to be. Check that your game is up to date.", true},
        {"unreachable", SignInState::SigningIn, "timed out", "Signing in...", false,
         "The world cannot be reached right now. Try again shortly.", true},
        {"after a refusal", SignInState::SigningIn, "closed by the server", "Wrong password.", true, "Wrong password.",
         true},
        {"signed in", SignInState::SignedIn, "closed by the server", "", false,
         "The connection to the world was lost. Please sign in again.", true},
        {"signed out", SignInState::SignedOut, "timed out", "as it was", false, "as it was", false},
    };
    Launcher& l = startPinned(closedPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        l.signIn = c.before;
        l.accountName = "Warden";
        l.nameField = "Warden";
        l.premiumDays = 4;
        // Set in every row, since a closed link can no longer bring a session, whatever the state
        // was.
        l.awaitingSession = true;
        l.setFormMessage(c.shownBefore, c.errorBefore);
        l.onAccountClosed(c.reason);
        EXPECT_EQ(SignInState::SignedOut, l.signIn);
        EXPECT_FALSE(l.awaitingSession);
        EXPECT_EQ(c.message, l.formMessage);
        EXPECT_EQ(c.error, l.formError);
        // Losing a live sign-in also clears what belonged to the account. The focus goes to the
        // password, as the name field is already filled.
        if (c.before == SignInState::SignedIn) {
            EXPECT_EQ("", l.accountName);
            EXPECT_EQ(0u, l.premiumDays);
            EXPECT_EQ(1, l.focus);
        }
    }
}

TEST_F(AccountTest, UnansweredSignInGivesUpAfterEightSeconds) {
    // The server takes the request and never answers: the form must not stay
    // "SIGNING IN..." for good, with no input and PLAY waiting on it.
    FakeServer server(serverIo, true, 1);
    server.listen();
    Launcher& l = startPinned(server.port());
    ASSERT_TRUE(submitSignIn(server));
    // The request went out at 1000, so the eight seconds end at 9000: this tick is the last one
    // that still waits.
    l.tick(8999);
    EXPECT_EQ(SignInState::SigningIn, l.signIn);
    l.tick(9000);
    EXPECT_EQ(SignInState::SignedOut, l.signIn);
    EXPECT_FALSE(l.accountLink.ready);
    EXPECT_EQ("The world cannot be reached right now. Try again shortly.", l.formMessage);
    EXPECT_TRUE(l.formError);
    // Giving up goes through the closing of the link, which is why the message is the one for an
    // unreachable world and the log has this line.
    EXPECT_NE(std::string::npos, readAll(prefFolder() + "launcher_log.txt").find("account connection closed: "));
}

TEST_F(AccountTest, OnlyThePinnedServerIsBelieved) {
    struct Case {
        const char* what;
        std::string keyHex;
    };
    // The server holds the key of seed 1 throughout. A different key, none and one of two bytes
    // must all end alike: a pin that cannot be used is a mismatch and does not switch the check
    // off.
    const std::vector<Case> cases = {{"another key", keyHexFor(2)}, {"no key", ""}, {"a short key", "abcd"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeServer server(serverIo, true, 1);
        server.listen();
        Launcher& l = start(server.port(), c.keyHex);
        l.nameField = "warden";
        l.passwordField = "lamplight";
        l.submitForm();
        ASSERT_TRUE(drive([&] { return l.signIn == SignInState::SignedOut; }));
        EXPECT_EQ("This is not the server it claims to be. Check that your game is up to date.", l.formMessage);
        // The refusal comes before the request is sent, so the name and password never reach a
        // server that failed the check.
        EXPECT_TRUE(server.requests.empty());
        // Ends this launcher while its server still exists; the server goes at the end of the
        // round and the next round builds a new pair.
        launcher.reset();
    }
}

TEST_F(AccountTest, PlayAsksForASessionAndStartsTheGameWithIt) {
    FakeServer server(serverIo, true, 1);
    server.listen();
    writeGame();
    // The doubled space checks the splitting: the game must get two arguments, without an empty
    // one between them.
    Launcher& l = startPinned(server.port(), {"--game-args", "-windowed  -fast"});
    l.afterPlay = AfterPlay::KeepOpen;
    // The world has to count as online, or PLAY would start the game at once without asking for a
    // session.
    l.worldState = 1;
    ASSERT_TRUE(signInAs(server, "Warden"));

    u8 token[32];
    for (int i = 0; i < 32; ++i) token[i] = static_cast<u8>(0xA0 + i);
    mmo::Writer session(mmo::ServerKind::GameSession);
    session.str("Warden").bytes(token, sizeof token);

    // Not asked for: ignored.
    deliver(l, session);
    EXPECT_TRUE(started.empty());

    // pressPlay takes the time from the last frame, so the test sets it by hand. The wait then
    // ends at 5000 + 8000 = 13000.
    l.now = 5000;
    l.pressPlay();
    EXPECT_TRUE(l.awaitingSession);
    EXPECT_EQ(13000u, l.startPendingUntil);
    EXPECT_EQ("Opening the way into the world...", l.statusText);
    ASSERT_TRUE(drive([&] { return server.requests.size() == 2; }, 5000));
    const AccountRequest q = readRequest(server.requests[1]);
    // Mode 4 relies on the sign-in already made on this link: it names the account and leaves the
    // password empty.
    EXPECT_EQ(4, q.mode);
    EXPECT_EQ("Warden", q.name);
    EXPECT_EQ("", q.password);

    server.send(session);
    ASSERT_TRUE(drive([&] { return !started.empty(); }, 5000));
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ("AshesOfZarvo", started[0].exe);
    EXPECT_EQ(fs::current_path().string(), started[0].folder);
    // The launcher's own arguments come first, then the session as name, colon and 64 hex digits,
    // then the player's arguments in their order.
    const std::vector<std::string> expected = {"--launched", "1", "--session",
                                               "Warden:" + mmo::toHex(token, sizeof token), "-windowed", "-fast"};
    EXPECT_EQ(expected, started[0].args);
    EXPECT_FALSE(l.awaitingSession);
    // The start replaces the wait for the session, 13000, with its own: 5000 + 4000.
    EXPECT_EQ(9000u, l.startPendingUntil);
    EXPECT_EQ("The game is starting...", l.statusText);
    // The link stays, and so does the sign-in.
    EXPECT_TRUE(l.accountLink.ready);
    EXPECT_EQ(SignInState::SignedIn, l.signIn);
    // The token lets its holder into the game, so it must not be readable in the log.
    EXPECT_EQ(std::string::npos,
              readAll(prefFolder() + "launcher_log.txt").find(mmo::toHex(token, sizeof token)));
}

TEST_F(AccountTest, PlayBeforeSigningIn) {
    struct Case {
        const char* what;
        int worldState;
        bool noAccounts;
        SignInState signIn;
        bool create;
        std::string name;
        bool starts;
        std::string message;
        int focus;
    };
    // PLAY holds the player back just when the world is online, accounts are in use and nobody is
    // signed in. Otherwise the game starts without a session and asks by itself. The focus 5 means
    // untouched; when creating an account it goes to the name even if one is typed.
    const std::vector<Case> cases = {
        {"world unreachable", 0, false, SignInState::SignedOut, false, "", true, "", 5},
        {"world not yet known", -1, false, SignInState::SignedOut, false, "", true, "", 5},
        {"no accounts", 1, true, SignInState::SignedOut, false, "", true, "", 5},
        {"online, name known", 1, false, SignInState::SignedOut, false, "warden", false, "Sign in to play.", 1},
        {"online, no name", 1, false, SignInState::SignedOut, false, "", false, "Sign in to play.", 0},
        {"online, creating", 1, false, SignInState::SignedOut, true, "warden", false, "Create your account to play.",
         0},
        {"online, signing in", 1, false, SignInState::SigningIn, false, "warden", false, "", 5},
        {"signed in, link gone", 1, false, SignInState::SignedIn, false, "warden", true, "", 5},
    };
    Launcher& l = startPinned(closedPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record of starts belongs to the fixture and grows from row to row, while each row
        // counts its own.
        started.clear();
        l.worldState = c.worldState;
        l.noAccounts = c.noAccounts;
        l.signIn = c.signIn;
        l.createMode = c.create;
        l.nameField = c.name;
        l.focus = 5;
        l.formMessage.clear();
        l.pressPlay();
        EXPECT_EQ(c.starts ? 1u : 0u, started.size());
        if (c.starts) {
            EXPECT_EQ((std::vector<std::string>{"--launched", "1"}), started[0].args);
        }
        EXPECT_EQ(c.message, l.formMessage);
        EXPECT_EQ(c.focus, l.focus);
        EXPECT_FALSE(l.formError);
    }
}

TEST_F(AccountTest, AfterPlayAppliesOnlyToASuccessfulStart) {
    struct Case {
        AfterPlay after;
        bool works;
        bool running;
        std::string status;
    };
    const std::vector<Case> cases = {
        {AfterPlay::Close, true, false, "The game is starting..."},
        {AfterPlay::Close, false, true, "The game could not be started. Try reinstalling it."},
        {AfterPlay::KeepOpen, true, true, "The game is starting..."},
    };
    for (const Case& c : cases) {
        // A launcher that closed after a start no longer runs, so each row gets a fresh one.
        Launcher& l = startPinned(closedPort());
        l.afterPlay = c.after;
        spawnWorks = c.works;
        l.now = 100;
        l.startGame({});
        EXPECT_EQ(c.running, l.isRunning());
        EXPECT_EQ(c.status, l.statusText);
        // A start that works blocks the next for four seconds, 100 + 4000. A failed one leaves 0,
        // so the player can try again at once, and the launcher stays open to show why.
        EXPECT_EQ(c.works ? 4100u : 0u, l.startPendingUntil);
        launcher.reset();
    }
}

TEST_F(AccountTest, OnceTheGameRunsTheLauncherDrawsOnlyWhenTouchedAndOnceASecond) {
    Launcher& l = startPinned(closedPort());
    l.afterPlay = AfterPlay::KeepOpen;
    l.now = 100;
    l.draw();
    EXPECT_TRUE(l.drawsFrames()); // before the game, every frame
    spawnWorks = false;
    l.startGame({});
    EXPECT_TRUE(l.drawsFrames()); // a start that failed changes nothing
    spawnWorks = true;
    // Starts the two seconds of full drawing at 100, so they end at 2100.
    l.touch(100);
    l.startGame({});
    struct Step {
        mmo::u64 now;
        bool touch;
        bool draw;
        bool draws;
    };
    // The steps build on each other. The frame drawn at 2099 puts the next idle one at 3099. The
    // touch at 3500 brings full drawing until 5500, and by then the last frame, at 5499, is just a
    // millisecond old. The draw column says whether a frame is really drawn, which restarts the
    // second.
    const Step steps[] = {
        {2099, false, true, true},  // still within the touch's while
        {2100, false, false, false}, // resting
        {3098, false, false, false},
        {3099, false, true, true},  // a second after the last frame
        {3100, false, false, false},
        {3500, true, false, true},  // a touch wakes it
        {5499, false, true, true},
        {5500, false, false, false},
    };
    for (const Step& s : steps) {
        l.now = s.now;
        if (s.touch) l.touch(s.now);
        EXPECT_EQ(s.draws, l.drawsFrames()) << s.now;
        if (s.draw) l.draw();
    }
}

TEST_F(AccountTest, SessionRequestGivesUpAfterEightSeconds) {
    FakeServer server(serverIo, true, 1);
    server.listen();
    Launcher& l = startPinned(server.port());
    l.worldState = 1;
    ASSERT_TRUE(signInAs(server, "Warden"));
    // Set after the sign-in, whose ticks ran at 1000. The wait for the session thus ends at 2000 +
    // 8000 = 10000, one millisecond after the first tick below.
    l.now = 2000;
    l.pressPlay();
    l.tick(9999);
    EXPECT_TRUE(l.awaitingSession);
    l.tick(10000);
    EXPECT_FALSE(l.awaitingSession);
    EXPECT_EQ(0u, l.startPendingUntil);
    EXPECT_EQ("The world did not answer. Try again.", l.statusText);
    // A late answer no longer starts anything.
    u8 token[32] = {};
    mmo::Writer late(mmo::ServerKind::GameSession);
    late.str("Warden").bytes(token, 32);
    server.send(late);
    // Nothing signals that a message was ignored, so the test gives it 100 real milliseconds to
    // arrive while the launcher's clock stands at 10000.
    driveFor(std::chrono::milliseconds(100), 10000);
    EXPECT_TRUE(started.empty());
}

TEST_F(AccountTest, TheGameRunsInTheLauncherFolderWithItsArguments) {
    // The real start: a stand-in game writes down its folder and its arguments.
    folder.write("AshesOfZarvo",
                 "#!/bin/sh\npwd > started.txt\nfor a in \"$@\"; do echo \"$a\" >> started.txt; done\n");
    // The system runs the script only if it is marked as executable.
    fs::permissions(folder.path / "AshesOfZarvo", fs::perms::owner_all);
    Launcher& l = startPinned(closedPort(), {"--game-args", "one two"});
    // Must come after startPinned, which installs the recording function in the same place.
    l.spawnProgram = mmo::spawn;
    l.afterPlay = AfterPlay::KeepOpen;
    l.startGame({"--session", "Warden:00"});
    EXPECT_EQ("The game is starting...", l.statusText);
    std::string text;
    // The game runs as a process of its own and startGame does not wait for it, so its output is
    // polled for in real time. The file name in the script is relative: it turns up in this folder
    // only if the game was started there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        text = folder.read("started.txt");
        // The last argument is written last, so its line break means that the text is complete.
        if (text.find("two\n") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // canonical resolves symbolic links in the temporary folder's path, so that it matches the
    // folder the script prints.
    EXPECT_EQ(fs::canonical(folder.path).string() + "\n--launched\n1\n--session\nWarden:00\none\ntwo\n", text);
}

} // namespace
