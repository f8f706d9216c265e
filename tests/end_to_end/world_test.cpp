// The client in this process against the stand-in server on loopback: it signs
// in, enters the world, and follows the server's world as it walks.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"
#include "client/session/requests.hpp"
#include "shared/files.hpp"

namespace {

const char* const kTokenHex = "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";

// One way to sign in: session picks the branch in the test, and name becomes the suffix of the
// test's name.
struct SignIn {
    const char* name;
    bool session;
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the struct's bytes.
void PrintTo(const SignIn& s, std::ostream* os) { *os << s.name; }

class WorldFollow : public testing::TestWithParam<SignIn> {};

// Runs once for each way to sign in. After that the course is the same: enter as Aldric, walk
// east, then north-east, checking at each stop the map strips that arrived, and at the end the
// server's log against the distance walked.
TEST_P(WorldFollow, SignsInEntersAndTheOwnCreatureFollowsTheSteps) {
    StandIn server({}, "", std::string("token tester ") + kTokenHex + "\n");
    HeadlessClient client;
    ASSERT_TRUE(client->connect("127.0.0.1", server.port())) << client->disconnectText;

    // After a session sign-in the account requests carry no password.
    std::string password = "lamplight";
    if (GetParam().session) {
        client->signInWithSession(std::string("tester:") + kTokenHex);
        password.clear();
    } else {
        auto request = accountRequest(0, "tester", password, "");
        client->send(request);
    }
    ASSERT_TRUE(client.frameUntil([&] { return client->accountStage == CharacterList; }))
        << client->disconnectText << client->lastServerText;
    EXPECT_EQ(client->characterNames, (std::vector<std::string>{"Aldric", "Brenna"}));
    EXPECT_TRUE(server.logHas(GetParam().session ? "signed-in account=\"tester\" by=test-token"
                                                 : "signed-in account=\"tester\" by=password"));

    auto enter = accountRequest(1, "tester", password, "Aldric");
    client->send(enter);
    // Kinds 1, 3, 5 and 26: the own id, the map round the start, the creatures in view, the clock.
    ASSERT_TRUE(client.frameUntil([&] { return client->ownId != 0 && client->findCreature(client->ownId); }))
        << client->lastServerText;
    EXPECT_EQ(client->accountStage, InWorld);
    const TilePos start = client->findCreature(client->ownId)->position;
    EXPECT_EQ(start, (TilePos{100, 100, 0}));
    EXPECT_EQ(client->findCreature(client->ownId)->name, "Aldric");
    EXPECT_NE(client->tileAt(start), 0u) << "the map came with the entry";
    // The clock needs a wait of its own, because the wait above ends as soon as the own creature
    // is known.
    ASSERT_TRUE(client.frameUntil([&] { return client->clock.minute == 720; }));
    const bool ratSeen = std::any_of(client->creatures.begin(), client->creatures.end(),
                                     [](const auto& c) { return c.second.name == "Sewer rat"; });
    EXPECT_TRUE(ratSeen) << "the rat three tiles off is in view";

    // The column nine tiles east is out of view until a step east brings it in (kind 4).
    const TilePos beyond{start.x + 10, start.y, start.z};
    // With the start at x 100 this tile is at 110. The view reaches nine tiles, to 109, so the
    // first step to 101 uncovers it.
    EXPECT_EQ(client->tileAt(beyond), 0u);
    client.keys[SDL_SCANCODE_RIGHT] = true;
    // The key stays down, so the client may be past the second step when this returns. The checks
    // below therefore use a position read again after the release, not start.x + 2.
    ASSERT_TRUE(client.frameUntil([&] { return client->findCreature(client->ownId)->position.x >= start.x + 2; }))
        << "the own creature did not follow the steps";
    client.keys[SDL_SCANCODE_RIGHT] = false;
    client.frames(300); // the step on its way lands
    const TilePos now = client->findCreature(client->ownId)->position;
    EXPECT_EQ(now.y, start.y);
    EXPECT_EQ(now.z, start.z);
    EXPECT_EQ(client->findCreature(client->ownId)->facing, 1) << "facing east";
    // Checks the edge of the view from wherever the walk ended, while beyond checks a strip that
    // an earlier step brought in.
    EXPECT_NE(client->tileAt({now.x + 9, now.y, now.z}), 0u) << "the strip that came into view";
    EXPECT_NE(client->tileAt(beyond), 0u);

    // A diagonal step brings in a column and a row at once.
    const TilePos corner{now.x + 10, now.y - 10, now.z};
    // From (102, 100) the corner is (112, 90). One step to (103, 99) puts it exactly nine tiles
    // off both ways, where the new column and the new row meet.
    EXPECT_EQ(client->tileAt(corner), 0u);
    client.keys[SDL_SCANCODE_KP_9] = true;
    // North is towards smaller y, so the wait is for y to fall.
    ASSERT_TRUE(client.frameUntil([&] { return client->findCreature(client->ownId)->position.y <= now.y - 1; }));
    client.keys[SDL_SCANCODE_KP_9] = false;
    client.frames(300);
    const TilePos after = client->findCreature(client->ownId)->position;
    // A diagonal step changes both coordinates by one; a straight step slipped in between would
    // make the two distances differ.
    EXPECT_EQ(after.x - now.x, now.y - after.y) << "north-east steps";
    // The far ends of the new strips: the south end of the east column, then the west end of the
    // north row. The corner they share comes last.
    EXPECT_NE(client->tileAt({after.x + 9, after.y + 9, after.z}), 0u);
    EXPECT_NE(client->tileAt({after.x - 9, after.y - 9, after.z}), 0u);
    EXPECT_NE(client->tileAt(corner), 0u);

    // Every step the client sent was answered: the server has it where the client shows it.
    std::size_t steps = 0;
    // Each matching line adds one. A walk from x 100 to 102 must have left exactly two, so a step
    // that was refused or sent twice shows up as a different count.
    for (const std::string& line : server.log()) steps += line.find("kind=2 step direction=1") != std::string::npos;
    EXPECT_EQ(steps, static_cast<std::size_t>(now.x - start.x));
    steps = 0;
    for (const std::string& line : server.log()) steps += line.find("kind=2 step direction=4") != std::string::npos;
    // North-east steps gain one x each, so the x distance is their number as well.
    EXPECT_EQ(steps, static_cast<std::size_t>(after.x - now.x));
    EXPECT_TRUE(client->linkAlive) << client->disconnectText;
}

// The name function gives the runs readable suffixes. GoogleTest wants these unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ByPasswordOrSession, WorldFollow,
                         testing::Values(SignIn{"Password", false}, SignIn{"Session", true}),
                         [](const testing::TestParamInfo<SignIn>& run) { return std::string(run.param.name); });

} // namespace

namespace {

// Signs the client in by password and enters the world as the character.
void enter(HeadlessClient& client, u16 port, const std::string& account, const std::string& password,
           const std::string& character) {
    // A failed ASSERT leaves just this function, not the calling test, which is why the callers
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(client->connect("127.0.0.1", port)) << client->disconnectText;
    auto signIn = accountRequest(0, account, password, "");
    client->send(signIn);
    ASSERT_TRUE(client.frameUntil([&] { return client->accountStage == CharacterList; })) << client->lastServerText;
    auto pick = accountRequest(1, account, password, character);
    client->send(pick);
    // An ownId of 0 means the entry has not been answered yet. The creature is awaited too, since
    // callers use its position straight away.
    ASSERT_TRUE(client.frameUntil([&] { return client->ownId != 0 && client->findCreature(client->ownId); }))
        << client->lastServerText;
}

// Both clients stay connected to one server. Corwin's step is awaited on his own client first and
// then on Aldric's, so the second wait has a settled position to compare with.
TEST(WorldFollow, AnotherPlayersArrivalStepsAndLeavingAreSeen) {
    StandIn server({}, "", "character wanderer Corwin 5 0 0\n");
    HeadlessClient first;
    ASSERT_NO_FATAL_FAILURE(enter(first, server.port(), "tester", "lamplight", "Aldric"));
    HeadlessClient second;
    ASSERT_NO_FATAL_FAILURE(enter(second, server.port(), "wanderer", "firstlight", "Corwin"));
    const u32 corwin = second->ownId;
    ASSERT_TRUE(first.frameUntil([&] { return first->findCreature(corwin) != nullptr; })) << "the newcomer is shown";
    EXPECT_EQ(first->findCreature(corwin)->name, "Corwin");
    // Both clients look up the same creature id, so this compares two separate views of one
    // creature.
    EXPECT_EQ(first->findCreature(corwin)->position, second->findCreature(corwin)->position);

    second.keys[SDL_SCANCODE_DOWN] = true;
    const TilePos from = second->findCreature(corwin)->position;
    ASSERT_TRUE(second.frameUntil([&] { return second->findCreature(corwin)->position.y == from.y + 1; }));
    second.keys[SDL_SCANCODE_DOWN] = false;
    // Read after the key is released, as the position that the other client has to reach.
    const TilePos to = second->findCreature(corwin)->position;
    ASSERT_TRUE(first.frameUntil([&] { return first->findCreature(corwin)->position == to; })) << "the step is seen";

    auto leave = logOutRequest();
    second->send(leave);
    // Awaited on the client that stays: the leaver's creature must vanish from its world, while
    // its own creature remains.
    ASSERT_TRUE(first.frameUntil([&] { return first->findCreature(corwin) == nullptr; })) << "the leaving is seen";
    EXPECT_NE(first->findCreature(first->ownId), nullptr);
}

} // namespace
