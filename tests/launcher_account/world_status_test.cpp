// The world-status poll against loopback servers, and its answer's effect on
// the update.
#include "account_fixture.hpp"

using namespace fixture;

namespace {

// Builds the WorldStatus frame the other tests rely on: player count, a u16 fixed at 3, then the
// build. It is either sent by the loopback server or handed straight to the launcher's frame
// handlers.
mmo::Writer status(mmo::u16 players, const std::string& build) {
    mmo::Writer w(mmo::ServerKind::WorldStatus);
    w.u16(players).u16(3).str(build);
    return w;
}

class WorldStatusTest : public StubbedLauncher {
protected:
    Launcher& startPolling(mmo::u16 port) {
        Launcher& l = start(port, "");
        // With a due time of zero the first query goes out at once, whatever the clock reads.
        l.nextStatusAt = 0;
        return l;
    }
};

TEST_F(WorldStatusTest, AnswerGivesTheWorldPlayersAndBuild) {
    FakeServer server(serverIo, false);
    server.onRequest = [&](const Request& q) {
        // Only kind 30 is answered, so a query of another kind would leave worldState at -1 and
        // fail the wait below.
        if (q.kind == 30) server.send(status(42, "2.7"));
    };
    server.listen();
    Launcher& l = startPolling(server.port());
    EXPECT_EQ(-1, l.worldState);
    ASSERT_TRUE(drive([&] { return l.worldState == 1; }));
    EXPECT_EQ(42, l.playersOnline);
    EXPECT_TRUE(l.playersKnown);
    EXPECT_EQ("2.7", l.worldBuild);
    EXPECT_EQ(11000u, l.nextStatusAt);
    ASSERT_EQ(1u, server.requests.size());
    EXPECT_TRUE(server.requests[0].body.empty());
    EXPECT_FALSE(l.statusLink.ready);
    // The close reaches the server's side only through further driving, so it is awaited rather
    // than checked at once.
    ASSERT_TRUE(drive([&] { return server.closedByLauncher; }));
}

TEST_F(WorldStatusTest, AcceptAndCloseCountsAsOnlineAndKeepsTheCount) {
    FakeServer server(serverIo, false);
    server.onRequest = [&](const Request&) { server.hangUp(); };
    server.listen();
    Launcher& l = startPolling(server.port());
    // Preset because a hang-up carries no count: 17 must survive while the world still turns
    // online.
    l.playersOnline = 17;
    l.playersKnown = true;
    // Waiting for anything but -1 lets a wrong 0 fail at the next check instead of running out the
    // wait.
    ASSERT_TRUE(drive([&] { return l.worldState != -1; }));
    EXPECT_EQ(1, l.worldState);
    EXPECT_TRUE(l.playersKnown);
    EXPECT_EQ(17, l.playersOnline);
}

TEST_F(WorldStatusTest, UnreachableWorldIsPolledEveryFourSeconds) {
    Launcher& l = startPolling(closedPort());
    // Preset to true so that the false below proves a failed connection clears it.
    l.playersKnown = true;
    ASSERT_TRUE(drive([&] { return l.worldState == 0; }));
    EXPECT_FALSE(l.playersKnown);
    EXPECT_EQ(11000u, l.nextStatusAt); // the first query did not know yet
    l.tick(11000);
    EXPECT_TRUE(l.statusLink.connecting);
    EXPECT_EQ(15000u, l.nextStatusAt);
    // The failed attempt has to end before the next poll; the clock is held at 11000 meanwhile, so
    // 15000 + 4000 gives the last due time.
    ASSERT_TRUE(drive([&] { return !l.statusLink.connecting; }, 11000));
    l.tick(15000);
    EXPECT_EQ(19000u, l.nextStatusAt);
}

TEST_F(WorldStatusTest, ReplyThatDoesNotReadChangesNothing) {
    Launcher& l = start(closedPort(), "");
    // In turn: the build is missing, the build has 41 characters, and the body reads well but
    // arrives under kind 44.
    const std::vector<mmo::Writer> bad = {
        [] { mmo::Writer w(mmo::ServerKind::WorldStatus); w.u16(5).u16(1); return w; }(),
        [] { mmo::Writer w(mmo::ServerKind::WorldStatus); w.u16(5).u16(1).str(std::string(41, 'b')); return w; }(),
        [] { mmo::Writer w(44); w.u16(5).u16(1).str("9.9"); return w; }(),
    };
    for (const mmo::Writer& w : bad) {
        // The kind is passed separately, so the reader starts one byte into the body.
        mmo::Reader r(w.body() + 1, w.bodySize() - 1);
        l.onStatusFrame(w.data[2], r);
        EXPECT_EQ(-1, l.worldState);
        EXPECT_FALSE(l.playersKnown);
        EXPECT_EQ("", l.worldBuild);
    }
    // The account link takes the count only.
    const mmo::Writer good = status(8, "9.9");
    mmo::Reader r(good.body() + 1, good.bodySize() - 1);
    l.onAccountFrame(45, r);
    EXPECT_EQ(8, l.playersOnline);
    EXPECT_TRUE(l.playersKnown);
    EXPECT_EQ("", l.worldBuild);
}

// The first row meets every condition, and each later row breaks one: the build must be non-empty
// and differ from the installed 1.0, the game installed, and the state Ready.
TEST_F(WorldStatusTest, AnotherBuildStartsTheUpdateOnlyWhileReady) {
    struct Case {
        const char* what;
        UpdateState state;
        bool installed;
        std::string build;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"another build while ready", UpdateState::Ready, true, "1.1", true},
        {"the same build", UpdateState::Ready, true, "1.0", false},
        {"no build", UpdateState::Ready, true, "", false},
        {"not installed", UpdateState::Ready, false, "1.1", false},
        {"while downloading", UpdateState::Downloading, true, "1.1", false},
        {"while comparing", UpdateState::Comparing, true, "1.1", false},
        {"while offline", UpdateState::Offline, true, "1.1", false},
    };
    Launcher& l = start(closedPort(), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The launcher is shared by all rows; without this close, the connection begun by the
        // first row would still show as connecting in the next.
        l.updateLink.close();
        l.updateState = c.state;
        l.installed = c.installed;
        l.installedBuild = "1.0";
        const mmo::Writer w = status(1, c.build);
        mmo::Reader r(w.body() + 1, w.bodySize() - 1);
        l.onStatusFrame(45, r);
        EXPECT_EQ(c.starts ? UpdateState::Connecting : c.state, l.updateState);
        EXPECT_EQ(c.starts, l.updateLink.connecting);
    }
}

} // namespace
