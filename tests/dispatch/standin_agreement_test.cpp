// The stand-in server's messages as the client reads them: what the stand-in
// builds for its world must land in the client's records unchanged.
#include "message_fixture.hpp"
#include "tools/standin_server/messages.hpp"

namespace {

struct StandinAgreement : MessageTest {
    void apply(const mmo::Writer& w, mmo::u64 now = kNow) {
        client->dispatch(std::span<const mmo::u8>(w.body(), w.bodySize()), now);
    }
};

} // namespace

TEST_F(StandinAgreement, EnteringTheWorldAndACreature) {
    apply(standin::enteredWorld(41, true, false, 1));
    EXPECT_EQ(client->ownId, 41u);
    EXPECT_EQ(client->isPremium, 1);
    EXPECT_EQ(client->otherCut, 1);
    EXPECT_EQ(client->accountStage, InWorld);

    standin::Creature rat;
    rat.id = 9;
    rat.type = 0;
    rat.look = 12;
    rat.name = "Rat";
    rat.pos = {100, 101, 7};
    rat.facing = 3;
    rat.health = 20;
    rat.maxHealth = 30;
    rat.colours = {1, 2, 3, 4};
    rat.light = 2;
    apply(standin::creatureShown(rat));
    const CreatureView& c = client->creatures.at(9);
    EXPECT_EQ(c.name, "Rat");
    EXPECT_EQ(c.position, (TilePos{100, 101, 7}));
    EXPECT_EQ(c.facing, 3);
    EXPECT_EQ(c.health, 20);
    EXPECT_EQ(c.maxHealth, 30);
    EXPECT_EQ(c.colours[3], 4);
    EXPECT_EQ(c.light, 2);

    // The step names creature 9 by id alone, so it works on the record the earlier message stored;
    // the position checked is the step's destination, one column east.
    apply(standin::creatureStep(9, {101, 101, 7}, 1, 300), kNow + 10);
    EXPECT_EQ(client->creatures.at(9).position, (TilePos{101, 101, 7}));
    apply(standin::creatureGone(9));
    EXPECT_TRUE(client->creatures.empty());
}

TEST_F(StandinAgreement, MapAreaAndTextAndClock) {
    standin::TileMap map;
    map.set({95, 96, 7}, {3, 0});
    map.set({100, 100, 7}, {4, 21});
    apply(standin::mapAround({100, 100, 7}, map));
    // A tile is packed into one number, the first value in the low 16 bits and the second above
    // it: {4, 21} gives 4 + 21 * 65536 = 1376260.
    EXPECT_EQ(client->tileAt({100, 100, 7}), 4u | 21u << 16);
    EXPECT_EQ(client->tileAt({95, 96, 7}), 3u);

    apply(standin::serverText("Welcome to Zarvo."));
    EXPECT_EQ(client->accountMessage, "Welcome to Zarvo.");

    apply(standin::gameClock(1500, 60));
    EXPECT_EQ(client->clock.minute, 60);
}

TEST_F(StandinAgreement, CharacterList) {
    std::vector<standin::CharacterSummary> characters(2);
    characters[0].name = "Wren";
    characters[0].level = 12;
    characters[0].order = 2;
    characters[0].region = 3;
    characters[1].name = "Tam";
    apply(standin::characterList("wren", 5, characters, nullptr));
    EXPECT_EQ(client->accountStage, CharacterList);
    EXPECT_EQ(client->characterNames, (std::vector<std::string>{"Wren", "Tam"}));
    EXPECT_EQ(client->characterSummaries[0].level, 12u);
    EXPECT_EQ(client->characterSummaries[0].region, 3);
}
