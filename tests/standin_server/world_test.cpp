// The scripted world: its script, and the account, session, step and log-out
// answers the client and launcher rely on.
#include <gtest/gtest.h>

#include "tests/support/standin_harness.hpp"
#include "shared/files.hpp"

using namespace standin;
using namespace standin::test;

namespace {

// The records run in order and later ones win: the first ground record fills (9, 9) to (11, 11),
// then the last one turns (10, 11) into ground 4, which blocks. The underscore in Ann_Marie stands
// for a space, since fields are split at spaces. Tests append records to this text, so it has to
// end with a line break.
const char* kSmallWorld = R"(# a three by three field with a tree in the middle
start 10 10 0
ground 9 9 11 11 0 1
object 11 10 11 10 0 1
ground 10 11 10 11 0 4
account ann secret
character ann Ann_Marie 7 2 3
token ann 00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff
monster 500 20 Rat 9 11 0
)";

// What entering the world yielded: the kind byte of each message in order of arrival, and the
// player's creature id from kind 1. When entry is refused before kind 1 comes, ownId stays 0 and
// the refusal's kind 2 is the last entry.
struct Entered {
    u32 ownId = 0;
    std::vector<u8> kinds;
};

// Picks a character and collects the kinds up to the clock, the last message of entering.
Entered enterWorld(TestClient& c, const std::string& account, const std::string& password, const std::string& name) {
    Entered e;
    c.send(accountRequest(1, account, password, name));
    // Reads until the clock (26) or a refusal (2), both of which are recorded before returning. If
    // no message comes, the kinds gathered so far are returned, possibly none, so the caller has
    // to judge from the list whether entry succeeded.
    for (;;) {
        auto body = c.receive();
        if (!body || body->empty()) return e;
        e.kinds.push_back((*body)[0]);
        if ((*body)[0] == 1) {
            mmo::Reader r(*body);
            r.u8();
            e.ownId = r.u32();
        }
        if ((*body)[0] == 26 || (*body)[0] == 2) return e;
    }
}

// Skips the kind byte and reads the string right behind it, so it fits only messages whose text is
// their first field.
std::string textOf(const std::vector<u8>& body) {
    mmo::Reader r(body);
    r.u8();
    return r.str(65535);
}

} // namespace

// Checks the parser in both directions: good scripts give the expected records and tiles, and each
// bad script gives an error that names the line at fault.
TEST(StandinWorld, ScriptRecordsAndTheirErrors) {
    WorldScript w;
    std::string error;
    ASSERT_TRUE(parseWorld(defaultWorldText(), w, error)) << error;
    EXPECT_FALSE(w.accounts.empty());
    EXPECT_FALSE(w.creatures.empty());

    ASSERT_TRUE(parseWorld(kSmallWorld, w, error)) << error;
    // w already held the built-in world's accounts, so a count of exactly 1 shows that parsing
    // replaces the earlier contents instead of adding to them.
    ASSERT_EQ(w.accounts.size(), 1u);
    EXPECT_EQ(w.accounts[0].characters[0].summary.name, "Ann Marie");
    EXPECT_EQ(w.accounts[0].characters[0].summary.level, 7u);
    EXPECT_EQ(w.map.at({11, 10, 0}).object, 1);
    // Two separate reasons for a closed tile: an object standing on it at (11, 10), and the ground
    // itself at (10, 11). The corner (9, 9) has neither.
    EXPECT_FALSE(isOpenTile(w.map.at({11, 10, 0})));
    EXPECT_FALSE(isOpenTile(w.map.at({10, 11, 0})));
    EXPECT_TRUE(isOpenTile(w.map.at({9, 9, 0})));

    struct Bad {
        const char* text;
        const char* error;
    };
    for (Bad b : {Bad{"start 1 2\n", "world line 1: bad start record"},
                  Bad{"\n# fine\nteleport 1 2 3\n", "world line 3: unknown record \"teleport\""},
                  Bad{"character nobody Bob\n", "world line 1: character of an account not listed before it"},
                  Bad{"account a b\naccount A c\n", "world line 2: account A is listed twice"},
                  Bad{"token a 0011\n", "world line 1: bad token record"},
                  Bad{"ground 0 0 1000 1000 0 1\n", "world line 1: bad ground record"},
                  Bad{"fault melt\n", "world line 1: unknown fault"},
                  Bad{"chunk 70000\n", "world line 1: bad chunk record"},
                  Bad{"monster 1 2 A 0 0 0\nnpc 1 3 B 1 1 0\n", "world line 2: creature id 1 is used twice"},
                  Bad{"store-offer 1 100 hat\n", "world line 1: unknown store offer \"hat\""},
                  Bad{"store-offer 1 100 premium\n", "world line 1: bad store-offer record"},
                  Bad{"store-offer 1 100 title 5\n", "world line 1: bad store-offer record"},
                  Bad{"store-offer 256 100 slot\n", "world line 1: bad store-offer record"},
                  Bad{"monster 1 2 A 0 0 0\nteach 1 1 2 Ember_Dart lume_fera\n", "world line 2: an NPC 1 is not listed"},
                  Bad{"npc 1 2 A 0 0 0\nteach 1 1 2 Ember_Dart\n", "world line 2: bad teach record"},
                  Bad{"oath 5\n", "world line 1: an NPC 5 is not listed"},
                  Bad{"mark 119 1\n", "world line 1: bad mark record"},
                  Bad{"mark 3 5\n", "world line 1: bad mark record"},
                  Bad{"note 200 far away\n", "world line 1: bad note record"},
                  Bad{"traits ann Ann 1 2 0\n", "world line 1: traits of a character not listed before them"},
                  Bad{"account ann x\ncharacter ann Ann\ntraits ann Ann 9 2 0\n", "world line 3: bad traits record"}}) {
        // A fresh script for each row, so that an account or creature taken in before one row's
        // error can't change the outcome of the next.
        WorldScript x;
        EXPECT_FALSE(parseWorld(b.text, x, error)) << b.text;
        // Only the start of the message is compared, so a row may leave out details that follow. A
        // message shorter than expected still fails.
        EXPECT_EQ(error.substr(0, std::string(b.error).size()), b.error) << b.text;
    }
}

TEST(StandinWorld, LogInAnswersTheCharacterListOrARefusal) {
    StandIn server(ownWorld, kSmallWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    for (const char* password : {"wrong", ""}) {
        c.send(accountRequest(0, "ann", password));
        auto refused = c.receive();
        ASSERT_TRUE(refused);
        EXPECT_EQ((*refused)[0], 2);
        EXPECT_EQ(textOf(*refused), "The account name or password is not correct.");
    }
    // The refusals above left the connection usable, and this log-in goes over the same one. The
    // name is matched without regard to case, while the answer carries the spelling from the
    // script.
    c.send(accountRequest(0, "ANN", "secret"));
    auto list = c.receive();
    ASSERT_TRUE(list);
    // Reads the list field by field in wire order: account, a number, the character count, then
    // name, level and two bytes for the one character, then the balance. The closing check for 0
    // bytes left catches any field added to the message, which a launcher reading this layout
    // would not expect.
    mmo::Reader r(*list);
    EXPECT_EQ(r.u8(), 23);
    EXPECT_EQ(r.str(20), "ann");
    EXPECT_EQ(r.u32(), 0u);
    ASSERT_EQ(r.u8(), 1);
    EXPECT_EQ(r.str(20), "Ann Marie");
    EXPECT_EQ(r.u32(), 7u);
    EXPECT_EQ(r.u8(), 2);
    EXPECT_EQ(r.u8(), 3);
    EXPECT_EQ(r.u32(), 0u) << "the balance the launcher reads";
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(StandinWorld, EnteringStepsAndLeaving) {
    StandIn server(ownWorld, kSmallWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    Entered e = enterWorld(c, "ann", "secret", "Ann Marie");
    ASSERT_GE(e.kinds.size(), 4u);
    EXPECT_EQ(e.kinds[0], 1);
    EXPECT_EQ(e.kinds[1], 3);
    EXPECT_EQ(e.kinds[2], 5);
    EXPECT_EQ(std::count(e.kinds.begin(), e.kinds.end(), 5), 2) << "own creature and the rat";

    // At (10, 10): east is the tree, south is water, south-west the rat, north is free.
    for (u8 blocked : {1, 2, 6, 9}) c.send(stepRequest(blocked));
    // Nothing has been read since the blocked requests went out, so their answers would be queued
    // ahead of this one. The first message being a step to (10, 9) therefore proves that they were
    // dropped in silence.
    c.send(stepRequest(0));
    auto step = c.receive();
    ASSERT_TRUE(step);
    mmo::Reader r(*step);
    EXPECT_EQ(r.u8(), 7) << "blocked steps are not answered";
    EXPECT_EQ(r.u32(), e.ownId);
    EXPECT_EQ(r.i32(), 10);
    EXPECT_EQ(r.i32(), 9);
    EXPECT_EQ(r.u8(), 0);
    EXPECT_EQ(r.u8(), 0) << "facing north";
    EXPECT_EQ(r.u16(), 200);
    EXPECT_TRUE(r.ok);
    auto edge = c.receive();
    ASSERT_TRUE(edge);
    EXPECT_EQ((*edge)[0], 4) << "the row that came into view";

    // Requests and server messages are numbered separately: 26 sent by the client asks to leave
    // the world, while 26 from the server is the clock that ends entry.
    c.send(bare(26));
    auto back = c.receiveKind(41);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), 1u);
    // Signing in again as the client does after kind 41; then back where it left.
    c.send(accountRequest(0, "ann", "secret"));
    EXPECT_TRUE(c.receiveKind(23));
    e = enterWorld(c, "ann", "secret", "Ann Marie");
    EXPECT_EQ(e.kinds.front(), 1);
    // South from the remembered (10, 9) leads to the free tile (10, 10), so y comes back as 10.
    // Had the character been put back at the start, south would be the water at (10, 11) and no
    // step would be answered.
    c.send(stepRequest(2));
    auto south = c.receiveKind(7);
    ASSERT_TRUE(south);
    mmo::Reader s(*south);
    s.u8();
    s.u32();
    s.i32();
    EXPECT_EQ(s.i32(), 10) << "it had stood at y 9";
}

// Mode 4 asks for a session token. It is refused on a connection that has not logged in and
// granted on the same connection after mode 0, even though the request itself carries an empty
// password both times.
TEST(StandinWorld, SessionTokensGrantedOnceAndConfigured) {
    StandIn server(ownWorld, kSmallWorld);
    TestClient launcher(server.port());
    ASSERT_TRUE(launcher.handshake());
    launcher.send(accountRequest(4, "ann", ""));
    auto notSigned = launcher.receive();
    ASSERT_TRUE(notSigned);
    EXPECT_EQ((*notSigned)[0], 2);
    launcher.send(accountRequest(0, "ann", "secret"));
    ASSERT_TRUE(launcher.receiveKind(23));
    launcher.send(accountRequest(4, "ann", ""));
    auto session = launcher.receive();
    ASSERT_TRUE(session);
    mmo::Reader r(*session);
    EXPECT_EQ(r.u8(), 48);
    EXPECT_EQ(r.str(20), "ann");
    // Filled from the server's answer and used by address further down, so it must stay in place
    // until the loop over the cases is done.
    u8 token[32];
    r.bytes(token, 32);
    ASSERT_TRUE(r.ok);

    u8 configured[32];
    ASSERT_TRUE(mmo::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", configured, 32));
    u8 wrong[32] = {};
    struct Case {
        const u8* token;
        u8 kind;
    };
    // The granted token works once; the configured one always.
    for (Case k : {Case{token, 23}, Case{token, 2}, Case{configured, 23}, Case{configured, 23}, Case{wrong, 2}}) {
        // Each row presents its token on a new connection, since the token replaces the log-in
        // there. Row order matters: the first row uses up the granted token, which is why the
        // second row, with the same bytes, expects a refusal.
        TestClient game(server.port());
        ASSERT_TRUE(game.handshake());
        game.send(sessionRequest("ann", k.token));
        auto answer = game.receive();
        ASSERT_TRUE(answer);
        EXPECT_EQ((*answer)[0], k.kind);
        if (k.kind == 2) {
            EXPECT_EQ(textOf(*answer), "Your sign-in has expired. Please log in again.");
            continue;
        }
        // Reads the last line of the log, so it has to come before entering the world, which may
        // add more lines. The comparison is of pointers, not bytes: it tells which array the row
        // was built from.
        EXPECT_NE(server.log().back().find(k.token == token ? "by=granted-token" : "by=test-token"), std::string::npos)
            << server.log().back();
        // Signed in by token, the client's requests carry an empty password.
        Entered e = enterWorld(game, "ann", "", "Ann Marie");
        ASSERT_FALSE(e.kinds.empty());
        EXPECT_EQ(e.kinds.front(), 1);
        game.send(bare(26));
        ASSERT_TRUE(game.receiveKind(41));
    }
}

TEST(StandinWorld, AccountAndCharacterManagement) {
    StandIn server(ownWorld, kSmallWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    struct Case {
        // The mode selects the action: 0 logs in, 2 creates an account, 3 creates a character, 5
        // deletes one, 6 changes the password. The second field is the password, and the third is
        // a character name or, for mode 6, the new password.
        u8 mode;
        const char* account;
        const char* second;
        const char* third;
        u8 kind;
        const char* text;
    };
    // The rows share one connection and build on each other, so they can't be reordered. Bob's
    // account must exist before Bobby can be added, and once mode 6 has set "newpass", "hunter2"
    // is refused and the deletion of Bobby needs the new password.
    for (Case k : {
             Case{2, "ab", "secret", "", 2, "Account names are 3 to 20 letters or digits."},
             Case{2, "ann", "secret", "", 2, "That account name is taken."},
             Case{2, "bob", "abc", "", 2, "Passwords need at least 4 characters."},
             Case{2, "bob", "hunter2", "", 23, ""},
             Case{3, "bob", "hunter2", "Ann Marie", 2, "That name is taken."},
             Case{3, "bob", "hunter2", "B0b", 2, "Character names are 3 to 20 letters."},
             Case{3, "bob", "hunter2", "Bobby", 23, ""},
             Case{5, "bob", "hunter2", "Nobody", 2, "There is no character of that name on this account."},
             Case{6, "bob", "wrong", "newpass", 2, "The account name or password is not correct."},
             Case{6, "bob", "hunter2", "newpass", 2, "Your password has been changed."},
             Case{0, "bob", "hunter2", "", 2, "The account name or password is not correct."},
             Case{5, "bob", "newpass", "Bobby", 23, ""},
         }) {
        c.send(accountRequest(k.mode, k.account, k.second, k.third));
        // Takes the very next message whatever its kind, so a surplus answer to one row would show
        // up as a mismatch in the next.
        auto answer = c.receive();
        ASSERT_TRUE(answer) << int(k.mode) << " " << k.third;
        EXPECT_EQ((*answer)[0], k.kind) << int(k.mode) << " " << k.third;
        // Kind 2 is plain server text and not always a refusal: the successful password change is
        // answered with it too. The kind 23 rows have no text to compare.
        if (k.kind == 2) {
            EXPECT_EQ(textOf(*answer), k.text);
        }
    }
}

TEST(StandinWorld, DeletingACharacterKeepsTheOthersInPlace) {
    // The added record puts Bea second in Ann's list, at index 1 behind Ann Marie at 0.
    StandIn server(ownWorld, std::string(kSmallWorld) + "character ann Bea 2 0 0\n");
    TestClient playing(server.port()), managing(server.port());
    ASSERT_TRUE(playing.handshake());
    ASSERT_TRUE(managing.handshake());
    ASSERT_EQ(enterWorld(playing, "ann", "secret", "Bea").kinds.front(), 1);
    // The account's other connection deletes the character listed before Bea
    // and names a new one, which takes the place Bea had in the list.
    managing.send(accountRequest(5, "ann", "secret", "Ann Marie"));
    ASSERT_TRUE(managing.receiveKind(23));
    managing.send(accountRequest(3, "ann", "secret", "Cora"));
    ASSERT_TRUE(managing.receiveKind(23));

    // By now Bea has moved from index 1 to 0 and Cora holds index 1. If the playing session found
    // its character by the old index, leaving would store (10, 9) for Cora, and the loop below
    // would see the two swapped.
    playing.send(stepRequest(0)); // from the start (10, 10) north
    ASSERT_TRUE(playing.receiveKind(7));
    playing.send(bare(26));
    ASSERT_TRUE(playing.receiveKind(41));
    // Bea comes back where she walked to; Cora starts at the start.
    for (const char* name : {"Bea", "Cora"}) {
        TestClient c(server.port());
        ASSERT_TRUE(c.handshake());
        c.send(accountRequest(1, "ann", "secret", name));
        // Passes over the messages before the area, whose first two numbers after the kind byte
        // are the x and y where the character stands.
        auto area = c.receiveKind(3);
        ASSERT_TRUE(area) << name;
        mmo::Reader r(*area);
        r.u8();
        EXPECT_EQ(r.i32(), 10) << name;
        // The name is turned into a std::string because == on two C strings would compare their
        // addresses.
        EXPECT_EQ(r.i32(), std::string(name) == "Bea" ? 9 : 10) << name;
    }
}

TEST(StandinWorld, ServerWithoutAccountsSaysSo) {
    // The account and password sent below are right for this script, so the answer can come only
    // from the added no-accounts record.
    StandIn server(ownWorld, std::string(kSmallWorld) + "no-accounts\n");
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    c.send(accountRequest(0, "ann", "secret"));
    auto answer = c.receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(textOf(*answer), "This server does not use accounts.");
}

TEST(StandinWorld, TheLostPasswordRoadRunsOnTheCodeInTheLog) {
    StandIn server(ownWorld, kSmallWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    struct Case {
        // Mode 7 stores a recovery address and needs the password, mode 8 asks for a code to be
        // sent to an address, and mode 9 sets a new password. For mode 9 the second field is the
        // code and the third the new password.
        u8 mode;
        const char* second;
        const char* third;
        const char* text;
    };
    for (Case k : {
             Case{7, "wrong", "ann@example.org", "The account name or password is not correct."},
             Case{7, "secret", "not an address", "That is not an email address."},
             Case{7, "secret", "Ann@Example.org", "Your recovery email is saved."},
             Case{9, "000000", "brandnew", "That code is not right."}, // none was sent
             Case{8, "", "someone@else.org", "If that address belongs to the account, a code is on its way."},
         }) {
        c.send(accountRequest(k.mode, "ann", k.second, k.third));
        auto answer = c.receiveKind(mmo::kindByte(ServerKind::ServerText));
        ASSERT_TRUE(answer) << int(k.mode);
        EXPECT_EQ(textOf(*answer), k.text) << int(k.mode) << " " << k.third;
    }
    // Returns what follows "code=" in the first matching log line, or an empty string. The search
    // can't stop at "recovery-code", where a space follows the word. The code must stay the last
    // thing on its line, as everything up to the end is taken.
    auto codeLine = [&] {
        for (const std::string& line : server.log())
            if (line.find("recovery-code account=\"ann\" code=") != std::string::npos)
                return line.substr(line.find("code=") + 5);
        return std::string();
    };
    EXPECT_EQ(codeLine(), "") << "a stranger's address gets no code";
    c.send(accountRequest(8, "ann", "", "ann@example.org"));
    ASSERT_TRUE(c.receiveKind(mmo::kindByte(ServerKind::ServerText)));
    const std::string code = codeLine();
    ASSERT_EQ(code.size(), 6u);
    // A password that is too short is refused without spending the code, which is why the same
    // code still works in the next request.
    c.send(accountRequest(9, "ann", code, "abc"));
    auto shortPassword = c.receiveKind(mmo::kindByte(ServerKind::ServerText));
    ASSERT_TRUE(shortPassword);
    EXPECT_EQ(textOf(*shortPassword), "Passwords need at least 4 characters.");
    c.send(accountRequest(9, "ann", code, "brandnew"));
    auto set = c.receiveKind(mmo::kindByte(ServerKind::ServerText));
    ASSERT_TRUE(set);
    EXPECT_EQ(textOf(*set), "Your new password is set. Log in with it.");
    c.send(accountRequest(9, "ann", code, "another"));
    auto again = c.receiveKind(mmo::kindByte(ServerKind::ServerText));
    ASSERT_TRUE(again);
    EXPECT_EQ(textOf(*again), "That code is not right.") << "a code sets one password";

    // A new connection, so that the old password's refusal and the new one's success come from the
    // stored account and not from anything the first connection remembers.
    TestClient fresh(server.port());
    ASSERT_TRUE(fresh.handshake());
    fresh.send(accountRequest(0, "ann", "secret"));
    auto old = fresh.receive();
    ASSERT_TRUE(old);
    EXPECT_EQ((*old)[0], mmo::kindByte(ServerKind::ServerText));
    fresh.send(accountRequest(0, "ann", "brandnew"));
    ASSERT_TRUE(fresh.receiveKind(mmo::kindByte(ServerKind::CharacterList)));
    // Done last, after the password has been sent in a failed reset, a successful one and a
    // log-in, so that a leak into the log from any of them is caught.
    for (const std::string& line : server.log()) EXPECT_EQ(line.find("brandnew"), std::string::npos) << line;
}

TEST(StandinWorld, ARingOfLamplightBesideThePlayerLeavesTheWorld) {
    // The ring lies at (9, 9), diagonally next to the start at (10, 10), so it can be used without
    // a step.
    StandIn server(ownWorld, std::string(kSmallWorld) + "object 9 9 9 9 0 94\n");
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    ASSERT_EQ(enterWorld(c, "ann", "secret", "Ann Marie").kinds.front(), 1);
    auto use = [](i32 x, i32 y) {
        mmo::Writer w(RequestKind::Use);
        w.u8(0).i32(x).i32(y).u8(0);
        return w;
    };
    // The tree is just as near as the ring, so its refusal shows that the kind of object decides
    // and not the distance. The player must still be in the world afterwards for the next request
    // to work.
    c.send(use(11, 10)); // a tree, not a ring
    auto refused = c.receiveKind(mmo::kindByte(ServerKind::MessageWithKind));
    ASSERT_TRUE(refused);
    c.send(use(9, 9));
    ASSERT_TRUE(c.receiveKind(mmo::kindByte(ServerKind::BackToCharacters)));
    bool noted = false;
    for (const std::string& line : server.log()) noted = noted || line.find("left-by-lamp") != std::string::npos;
    EXPECT_TRUE(noted);
    // Out of the world the character can be picked again.
    EXPECT_EQ(enterWorld(c, "ann", "secret", "Ann Marie").kinds.front(), 1);
}

TEST(StandinWorld, TheBuiltInWorldHasARingNearTheStart) {
    WorldScript w;
    std::string error;
    ASSERT_TRUE(parseWorld(defaultWorldText(), w, error)) << error;
    // 94 is the object whose use takes the player out of the world in the test above. Unlike the
    // tree, it leaves its tile open.
    EXPECT_EQ(w.map.at({100, 98, 0}).object, 94);
    EXPECT_TRUE(isOpenTile(w.map.at({100, 98, 0}))) << "the player can stand beside and on it";
}
