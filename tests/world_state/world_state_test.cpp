// Map areas, culling, the resets on entering the world and the lookups.
#include <gtest/gtest.h>

#include "world_support.hpp"

namespace {

// A map area body: first floor, then per floor has-data and the tiles.
struct AreaFloor {
    bool hasData = true;
    std::vector<Tile> tiles;
};

// Builds the message part that loadMapArea reads: first floor, floor count, then the floors in
// order. The signed first floor goes out as its byte, so -1 becomes 0xFF. A floor without data is
// a single 0 byte, and each tile takes four bytes, ground before object. The count is cast to a
// byte, so at most 255 floors can be described.
mmo::Writer areaBody(mmo::u8 kind, mmo::i8 firstFloor, const std::vector<AreaFloor>& floors) {
    mmo::Writer w(kind);
    w.u8(static_cast<mmo::u8>(firstFloor)).u8(static_cast<mmo::u8>(floors.size()));
    for (const AreaFloor& f : floors) {
        w.u8(f.hasData ? 1 : 0);
        if (!f.hasData) continue;
        for (const Tile& t : f.tiles) w.u16(t.ground).u16(t.object);
    }
    return w;
}

// Uses find, because operator[] would insert the tile and make it known. An unknown tile comes
// back as 0xFFFF twice, so it can't pass for a tile stored as zeros.
Tile tileOf(Client& client, TilePos p) {
    auto it = client.groundMap.find(positionKey(p));
    return it == client.groundMap.end() ? Tile{0xFFFF, 0xFFFF} : it->second;
}

bool known(Client& client, TilePos p) { return client.groundMap.contains(positionKey(p)); }

class WorldState : public testing::Test {
protected:
    HeadlessClient world;
    // Bound to *world, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    Client& c = *world;
};

TEST_F(WorldState, FloorByteFFIsFloorMinusOne) {
    c.minimapPending = 1;
    const Body body(areaBody(4, -1, {{true, {{2, 5}, {3, 0}}}}));
    mmo::Reader r = body.reader();
    // The two tiles fill one row of two columns from (10, 20). The tile keys hold the floor as the
    // raw byte 0xFF, while the entry in receivedAreas holds it as the signed -1.
    c.loadMapArea(r, 10, 20, 2, 1, 0xFF, true);
    EXPECT_EQ(tileOf(c, {10, 20, 0xFF}).ground, 2);
    EXPECT_EQ(tileOf(c, {10, 20, 0xFF}).object, 5);
    EXPECT_EQ(tileOf(c, {11, 20, 0xFF}).ground, 3);
    ASSERT_EQ(c.receivedAreas.size(), 1u);
    EXPECT_EQ(c.receivedAreas[0].floor, -1);
    EXPECT_EQ(c.receivedAreas[0].columns, 2);
}

TEST_F(WorldState, NegativePositionsKeepTheirOwnKeys) {
    const TilePos a{-1, -1, 7}, b{0, -1, 7}, d{-1, 0, 7};
    // Each neighbour differs from a in one coordinate, so sign bits of a negative coordinate
    // spilling into another part of the key would show up as equal keys.
    EXPECT_NE(positionKey(a), positionKey(b));
    EXPECT_NE(positionKey(a), positionKey(d));
    EXPECT_NE(positionKey(a), positionKey({-1, -1, 6}));
}

TEST_F(WorldState, CutAreaStoresZeroTilesForTheRestAndStopsBeforeTheNextFloor) {
    c.groundMap[positionKey({1, 1, 8})] = {6, 0}; // on the floor after the cut
    // The second floor has no data, so reading it would erase (1, 1, 8). That the tile survives
    // shows that loading ended with the cut floor.
    mmo::Writer w = areaBody(4, 7, {{true, {{1, 2}, {1, 3}, {1, 4}, {1, 5}}}, {false, {}}});
    // The kept length counts from after the kind byte: 2 bytes of floors, 1 of has-data and 2
    // tiles of 4 bytes make 11. The third and fourth tile are missing, yet both must become known,
    // as zeros.
    const Body cut(w, 2 + 1 + 2 * 4); // floors, has-data, two of the four tiles
    mmo::Reader r = cut.reader();
    c.loadMapArea(r, 0, 0, 2, 2, 7, true);
    EXPECT_EQ(tileOf(c, {0, 0, 7}).object, 2);
    EXPECT_EQ(tileOf(c, {1, 0, 7}).object, 3);
    EXPECT_TRUE(known(c, {0, 1, 7}));
    EXPECT_EQ(tileOf(c, {0, 1, 7}).ground, 0);
    EXPECT_EQ(tileOf(c, {1, 1, 7}).object, 0);
    EXPECT_EQ(tileOf(c, {1, 1, 8}).ground, 6) << "the next floor is never reached";
}

TEST_F(WorldState, FloorWithoutDataErasesExactlyItsRectangle) {
    // One empty floor erases tile by tile; two hundred take one pass over the
    // known tiles instead. Both keep everything outside the rectangle, also
    // where x crosses the 28 bits the key keeps of it, or the end of the range.
    struct Case {
        i32 x0;
        i32 y0;
        int emptyFloors;
    };
    // With x0 = (1 << 28) - 1 the two columns lie on both sides of the 28-bit limit, and with y0 =
    // -1 the rows lie on both sides of zero. With x0 = 0x7FFFFFFF the second column is already
    // past the largest i32.
    const Case cases[] = {{1, 1, 1}, {1, 1, 200}, {(1 << 28) - 1, -1, 1}, {(1 << 28) - 1, -1, 200},
                          {0x7FFFFFFF, 5, 1}, {0x7FFFFFFF, 5, 200}};
    for (const Case& k : cases) {
        c.groundMap.clear();
        for (i32 dx = -1; dx < 3; ++dx)
            for (i32 dy = -1; dy < 3; ++dy) {
                // A border of one tile surrounds the 2 x 2 rectangle, giving 4 x 4 tiles on floor
                // 7 and the same on floor 6. The coordinates go through offsetCoord because a
                // plain 0x7FFFFFFF + 1 is a signed overflow, which is undefined.
                c.groundMap[positionKey({offsetCoord(k.x0, dx), offsetCoord(k.y0, dy), 7})] = {1, 0};
                c.groundMap[positionKey({offsetCoord(k.x0, dx), offsetCoord(k.y0, dy), 6})] = {1, 0};
            }
        // The floors count up from 7, so even 200 of them end at 206 and leave floor 6 out of the
        // erased range.
        const Body body(areaBody(4, 7, std::vector<AreaFloor>(static_cast<size_t>(k.emptyFloors), {false, {}})));
        mmo::Reader r = body.reader();
        c.loadMapArea(r, k.x0, k.y0, 2, 2, 7, true);
        int left = 0;
        for (i32 dx = -1; dx < 3; ++dx)
            for (i32 dy = -1; dy < 3; ++dy) {
                const TilePos p{offsetCoord(k.x0, dx), offsetCoord(k.y0, dy), 7};
                const bool inside = dx >= 0 && dx <= 1 && dy >= 0 && dy <= 1;
                EXPECT_EQ(known(c, p), !inside) << k.x0 << " " << k.emptyFloors << ": " << dx << "," << dy;
                left += known(c, p);
                EXPECT_TRUE(known(c, {p.x, p.y, 6}));
            }
        // Of 16 tiles on floor 7 the 4 inside go and 12 stay. Together with the 16 on floor 6 that
        // makes 28, which also shows that no two positions shared a key.
        EXPECT_EQ(left, 12);
        EXPECT_EQ(c.groundMap.size(), 28u);
    }
}

TEST_F(WorldState, PartialAreaErasesThingsOnTheMessageFloorOnly) {
    c.thingsOnTiles[positionKey({5, 5, 7})] = {{40, 1}};
    c.thingsOnTiles[positionKey({5, 5, 6})] = {{41, 1}};
    c.thingsOnTiles[positionKey({6, 5, 7})] = {{42, 1}}; // outside the area
    const Body body(areaBody(4, 6, {{true, {{1, 0}}}, {true, {{1, 0}}}}));
    mmo::Reader r = body.reader();
    // The tiles cover floors 6 and 7, but the floor passed beside the reader is 7, and things are
    // dropped on that one alone, within the area's rectangle.
    c.loadMapArea(r, 5, 5, 1, 1, 7, true);
    EXPECT_FALSE(c.thingsOnTiles.contains(positionKey({5, 5, 7})));
    EXPECT_TRUE(c.thingsOnTiles.contains(positionKey({5, 5, 6})));
    EXPECT_TRUE(c.thingsOnTiles.contains(positionKey({6, 5, 7})));
}

TEST_F(WorldState, RoofPiecesAreForgottenOnlyWhenATileChanges) {
    c.groundMap[positionKey({0, 0, 7})] = {6, 0};
    struct Case {
        const char* what;
        AreaFloor floor;
        bool cleared;
    };
    // The order matters, as each case starts from the tile the one before left: {6, 0}, then {6,
    // 95}, then no tile, which is why the fourth case has nothing to erase and the fifth counts as
    // new.
    const Case cases[] = {
        {"the same tile again", {true, {{6, 0}}}, false},
        {"a new object", {true, {{6, 95}}}, true},
        {"a tile erased", {false, {}}, true},
        {"nothing to erase", {false, {}}, false},
        {"a new tile", {true, {{6, 0}}}, true},
    };
    for (const Case& k : cases) {
        // Filled again in each round, since a case that clears the cache would otherwise leave it
        // empty for the next one.
        c.roofPieceCache[positionKey({0, 0, 7})] = {3};
        const Body body(areaBody(4, 7, {k.floor}));
        mmo::Reader r = body.reader();
        c.loadMapArea(r, 0, 0, 1, 1, 7, true);
        EXPECT_EQ(c.roofPieceCache.empty(), k.cleared) << k.what;
    }
}

TEST_F(WorldState, FullAreaClearsCreaturesAndThingsAndCentresOnThePlayer) {
    addCreature(c, 5, {100, 100, 7});
    c.thingsOnTiles[positionKey({500, 500, 7})] = {{40, 1}};
    mmo::Writer w(mmo::ServerKind::MapArea);
    // The position is the centre of a 19 x 19 area, so it reaches nine tiles each way: x from 100
    // - 9 = 91 to 109, y from 191 to 209. After the position come the first floor, a count of one
    // floor and its has-data byte.
    w.i32(100).i32(200).u8(7).u8(7).u8(1).u8(1);
    // The ground repeats 1, 2, 3 along the message, so finding 2 at (92, 191) shows that x
    // advances before y.
    for (int i = 0; i < 19 * 19; ++i) w.u16(static_cast<u16>(1 + i % 3)).u16(0);
    const Body body(w);
    mmo::Reader r = body.reader();
    c.onMapArea(r);
    EXPECT_TRUE(c.creatures.empty());
    EXPECT_TRUE(c.thingsOnTiles.empty());
    EXPECT_TRUE(known(c, {91, 191, 7}));
    EXPECT_TRUE(known(c, {109, 209, 7}));
    EXPECT_FALSE(known(c, {110, 200, 7}));
    EXPECT_EQ(tileOf(c, {91, 191, 7}).ground, 1);
    EXPECT_EQ(tileOf(c, {92, 191, 7}).ground, 2);
}

TEST_F(WorldState, PartialAreaReadsItsCornerAndSizes) {
    mmo::Writer w(mmo::ServerKind::PartialMapArea);
    // In order: the corner (-3, 4), floor 7, 3 columns, 1 row, first floor 7, one floor, has-data.
    // Unlike the full area the position is the corner, so the tiles run from x = -3 to -1 and x =
    // 0 stays unknown.
    w.i32(-3).i32(4).u8(7).u8(3).u8(1).u8(7).u8(1).u8(1);
    for (int i = 0; i < 3; ++i) w.u16(8).u16(0);
    const Body body(w);
    mmo::Reader r = body.reader();
    c.onPartialMapArea(r);
    EXPECT_EQ(tileOf(c, {-3, 4, 7}).ground, 8);
    EXPECT_EQ(tileOf(c, {-1, 4, 7}).ground, 8);
    EXPECT_FALSE(known(c, {0, 4, 7}));
}

TEST_F(WorldState, OwnStepCullsCreaturesOutsideTheWindow) {
    addCreature(c, 1, {99, 100, 7}, true);
    addCreature(c, 2, {110, 100, 7});
    addCreature(c, 3, {109, 109, 7});
    addCreature(c, 4, {100, 100, 6});
    addCreature(c, 5, {91, 91, 7});
    addCreature(c, 6, {100, 90, 7});
    mmo::Writer w(mmo::ServerKind::CreatureStep);
    // The step moves the own creature from x = 99 to 100, and the window must follow the new
    // position. Creature 3 at x = 109 is nine away from 100 and stays, though it was ten away
    // before the step. Creatures 2 and 6 are ten away and go, and creature 4 goes for being on
    // another floor.
    w.u32(1).i32(100).i32(100).u8(7).u8(1).u16(200);
    const Body body(w);
    mmo::Reader r = body.reader();
    c.onCreatureStep(r, 1000);
    EXPECT_TRUE(c.creatures.contains(1));
    EXPECT_FALSE(c.creatures.contains(2));
    EXPECT_TRUE(c.creatures.contains(3));
    EXPECT_FALSE(c.creatures.contains(4));
    EXPECT_TRUE(c.creatures.contains(5));
    EXPECT_FALSE(c.creatures.contains(6));

    // The own creature stays wherever it is.
    c.cullCreatures({0, 0, 3});
    EXPECT_TRUE(c.creatures.contains(1));
    EXPECT_EQ(c.creatures.size(), 1u);
}

TEST_F(WorldState, LookTargetPrefersTheSignpost) {
    c.groundMap[positionKey({0, 0, 7})] = {1, 0};
    c.groundMap[positionKey({0, 1, 7})] = {1, 23};
    c.groundMap[positionKey({5, 5, 7})] = {1, 23};
    // A signpost, object 23, is returned with its real floor, either on the tile itself or one
    // tile south of it. Other answers carry the floor plus 100, so 7 becomes 107.
    EXPECT_EQ(c.lookTarget({5, 5, 7}), (TilePos{5, 5, 7}));
    EXPECT_EQ(c.lookTarget({0, 0, 7}), (TilePos{0, 1, 7}));
    c.thingsOnTiles[positionKey({0, 0, 7})] = {{40, 1}};
    // A thing on the tile wins over the signpost south of it. The last check shows that an unknown
    // tile gets the same 107 form.
    EXPECT_EQ(c.lookTarget({0, 0, 7}), (TilePos{0, 0, 107}));
    EXPECT_EQ(c.lookTarget({9, 9, 7}), (TilePos{9, 9, 107}));
}

TEST_F(WorldState, TileLookups) {
    c.groundMap[positionKey({2, 3, 7})] = {9, 21};
    c.groundMap[positionKey({2, 3, 5})] = {1, 0};
    c.thingsOnTiles[positionKey({2, 3, 7})] = {{40, 1}, {41, 300}};
    // Both lookups pack two 16-bit values into one number, the ground or item in the low half and
    // the object or count in the high half. Zero stands for nothing there. The top thing is the
    // last one in the tile's list.
    EXPECT_EQ(c.tileAt({2, 3, 7}), 9u | 21u << 16);
    EXPECT_EQ(c.tileAt({2, 4, 7}), 0u);
    EXPECT_EQ(c.topThingAt({2, 3, 7}), 41u | 300u << 16);
    EXPECT_EQ(c.topThingAt({2, 4, 7}), 0u);
    EXPECT_TRUE(c.isRockWallAt({2, 3, 7}));
    EXPECT_FALSE(c.isRockWallAt({2, 3, 5}));
    // The second argument is the highest floor looked at, itself included: ground on floor 5
    // counts from floor 4 with a limit of 5 but not of 4. The floor asked from doesn't count, and
    // the ground on floor 7 lies beyond the limit of 6.
    EXPECT_TRUE(c.groundAbove({2, 3, 4}, 5));
    EXPECT_FALSE(c.groundAbove({2, 3, 4}, 4));
    EXPECT_FALSE(c.groundAbove({2, 3, 5}, 6));
    // Floors count as signed bytes: floor 0 lies above floor -1 (z 0xFF).
    c.groundMap[positionKey({8, 8, 0})] = {1, 0};
    EXPECT_TRUE(c.groundAbove({8, 8, 0xFF}, 3));
    EXPECT_FALSE(c.groundAbove({8, 8, 0xFF}, -1));
    EXPECT_FALSE(c.groundAbove({8, 8, 0}, 3));
}

TEST_F(WorldState, CreatureLookups) {
    addCreature(c, 30, {0, 0, 7}).name = "Rat";
    addCreature(c, 12, {1, 0, 7}).name = "Rat";
    addCreature(c, 20, {2, 0, 7}).name = "rat";
    // Of two creatures with the same name the lower id wins, here 12, although 30 was added first.
    // Names must match whole and in case.
    EXPECT_EQ(c.findCreatureByName("Rat")->id, 12u);
    EXPECT_EQ(c.findCreatureByName("rat")->id, 20u);
    EXPECT_EQ(c.findCreatureByName("Ra"), nullptr);
    EXPECT_EQ(c.findCreature(99), nullptr);
    EXPECT_EQ(c.ownName(), "");
    addCreature(c, 7, {3, 0, 7}, true).name = "Mira";
    EXPECT_EQ(c.ownName(), "Mira");
    c.party.members.resize(2);
    c.party.members[0].id = 30;
    c.party.members[1].id = 7;
    EXPECT_TRUE(c.isPartyMember(30));
    EXPECT_FALSE(c.isPartyMember(12));
}

TEST_F(WorldState, FriendsAndIgnoredIgnoreCase) {
    EXPECT_FALSE(c.isFriend("Mira"));
    // The friend is stored in capitals and asked for in small letters. Only the whole name
    // matches, and being a friend has no bearing on the ignore list.
    c.friendsList = {{"Olek", 0}, {"MIRA", 1}};
    c.ignoreList = {"Spammer"};
    EXPECT_TRUE(c.isFriend("mira"));
    EXPECT_FALSE(c.isFriend("mir"));
    EXPECT_TRUE(c.isIgnored("SPAMMER"));
    EXPECT_FALSE(c.isIgnored("Olek"));
}

TEST_F(WorldState, EnteringTheWorldResetsTheSocialRecords) {
    c.friendsList = {{"Olek", 0}};
    c.ignoreList = {"Spammer"};
    c.guild.inGuild = 1;
    c.trade.state = 2;
    c.market.open = 1;
    c.figureLabels[positionKey({1, 1, 7})] = {"Statue", "", 0, {}};
    c.errandListSeen = true;
    // The name is what marks slot 8 as taken by a private chat. Slot 9 has lines but no name, so
    // the reset must leave its log alone.
    c.privateNames[8] = "Olek";
    c.chatLog[8].push_back({"hello", 0xFFFFFFFF, "", {}});
    c.chatUnread[8] = 1;
    c.chatLog[9].push_back({"a free slot keeps its lines", 0xFFFFFFFF, "", {}});
    c.chatLog[1].push_back({"world chat stays", 0xFFFFFFFF, "", {}});
    c.chatTab = 8;
    c.chatScroll = 4;

    c.resetOnEnteringWorld();
    EXPECT_TRUE(c.friendsList.empty());
    EXPECT_TRUE(c.ignoreList.empty());
    EXPECT_EQ(c.guild.inGuild, 0);
    EXPECT_EQ(c.trade.state, 0);
    EXPECT_EQ(c.market.open, 0);
    EXPECT_TRUE(c.figureLabels.empty());
    EXPECT_FALSE(c.errandListSeen);
    EXPECT_TRUE(c.privateNames[8].empty());
    EXPECT_TRUE(c.chatLog[8].empty());
    EXPECT_EQ(c.chatUnread[8], 0);
    EXPECT_EQ(c.chatLog[9].size(), 1u);
    EXPECT_EQ(c.chatLog[1].size(), 1u);
    // The open tab was the private chat just emptied, so the view has to fall back to tab 0,
    // scrolled to 0.
    EXPECT_EQ(c.chatTab, 0);
    EXPECT_EQ(c.chatScroll, 0);
}

TEST_F(WorldState, DefaultCreatureFacesSouthWithOneHealth) {
    const CreatureView v;
    // addCreature sets none of these three, so a newly added creature in these tests starts with
    // them.
    EXPECT_EQ(v.facing, 2);
    EXPECT_EQ(v.health, 1);
    EXPECT_EQ(v.maxHealth, 1);
}

} // namespace
