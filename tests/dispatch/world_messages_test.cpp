// Entering the world, server texts, creatures, tiles, effects and missiles.
#include <cmath>

#include "message_fixture.hpp"

namespace {

using mmo::u8;

// Kind 5 up to the light radius; the optional tail is added by the caller.
Body creature(mmo::u32 id, const std::string& name, mmo::i32 x, mmo::i32 y, u8 z, u8 facing = 1,
              mmo::i32 health = 40, u8 type = 0, mmo::u16 look = 12) {
    Body b(ServerKind::CreatureAppears);
    // The facing byte goes out unmasked, so a caller can send 5 and see what the client keeps of
    // it. Maximum health is fixed at 50.
    b.u32(id).u8(type).u16(look).str(name).pos(x, y, z).u8(facing).i32(health).i32(50);
    // The closing 2 is the light radius, the last field a creature must have; cutting one byte off
    // the body removes it.
    b.u8(3).u8(1).u8(2).u8(3).u8(4).u8(2);
    return b;
}

// The sign of the amount picks the outcome: above zero is damage, zero a miss, below zero a heal.
Body hit(mmo::u32 attacker, mmo::u32 target, mmo::i32 amount) {
    return std::move(Body(ServerKind::HitOrHeal).u32(attacker).u32(target).i32(amount));
}

using WorldMessages = MessageTest;

} // namespace

TEST_F(WorldMessages, UnknownKindsAndEmptyBodiesChangeNothing) {
    place(7, 10, 10, 7);
    client->attackTarget = 7;
    // The bodies are long enough for real fields and name the known creature 7, so a kind that was
    // handled by mistake would have something to change.
    for (const int kind : {0, 11, 32, 45, 48, 60, 67, 85, 92, 200, 255}) {
        Body b(static_cast<u8>(kind));
        b.u32(7).u32(7).i32(5);
        dispatch(b);
    }
    // An empty span has not even a kind byte, so dispatch must look at the size before it reads
    // one.
    client->dispatch(std::span<const mmo::u8>{}, kNow);
    EXPECT_EQ(client->creatures.size(), 1u);
    EXPECT_EQ(client->attackTarget, 7u);
    EXPECT_TRUE(client->floatingTexts.empty());
    EXPECT_TRUE(sent.empty());
}

TEST_F(WorldMessages, EnteringTheWorldTakesTheIdAndAsksForFightModeAndStore) {
    // Both modes are moved off their defaults so that the client has something to tell the server;
    // the death report and the label are leftovers that entering must clear.
    client->fightMode = 2;
    client->secureMode = 0;
    client->deathReport.shown = 1;
    client->figureLabels[5] = FigureLabel{"a", "b", 0, {}};
    dispatch(Body(ServerKind::EnteredWorld).u32(77).u8(1).u8(1).u8(1));
    EXPECT_EQ(client->ownId, 77u);
    EXPECT_EQ(client->accountStage, InWorld);
    EXPECT_EQ(client->isPremium, 1);
    EXPECT_EQ(client->privileged, 1);
    EXPECT_EQ(client->otherCut, 1);
    EXPECT_EQ(client->minimapPending, 1);
    EXPECT_EQ(client->deathReport.shown, 0);
    EXPECT_TRUE(client->figureLabels.empty());
    // Whole vectors are compared, so the order counts too: 16 carries the fight mode 2, 60 the
    // secure mode 0, and 42 follows last.
    const std::vector<std::vector<mmo::u8>> want = {{16, 2}, {60, 0}, {42, 0}};
    EXPECT_EQ(sent, want);
}

TEST_F(WorldMessages, EnteringTheWorldWithoutTheOptionalBytesTakesTheirDefaults) {
    // Both start at 1, so a 0 afterwards proves that the missing bytes were stored as defaults and
    // not skipped.
    client->privileged = 1;
    client->otherCut = 1;
    dispatch(Body(ServerKind::EnteredWorld).u32(77).u8(0));
    EXPECT_EQ(client->privileged, 0);
    EXPECT_EQ(client->otherCut, 0);
    // Secure mode is on by default: no request 60.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], (std::vector<mmo::u8>{42, 0}));
}

TEST_F(WorldMessages, ServerTextEndsAPendingSessionSignIn) {
    // The pending session together with the SigningIn stage is what makes this text the answer to
    // a sign-in: the stage falls back to SignIn and the pending mark is cleared.
    client->sessionPending = 1;
    client->accountStage = SigningIn;
    client->accountName = "wren";
    dispatch(Body(ServerKind::ServerText).str("Your session has expired."));
    // Shown under the sign-in panel, not a second time on the title background.
    EXPECT_EQ(client->accountMessage, "Your session has expired.");
    EXPECT_TRUE(client->lastServerText.empty());
    EXPECT_EQ(client->sessionPending, 0);
    EXPECT_EQ(client->accountStage, SignIn);
    EXPECT_TRUE(client->disconnectText.empty());
}

TEST_F(WorldMessages, ServerTextBeforeAnyAccountIsTheWaitingSentence) {
    // With no account name set the text goes to disconnectText. Once a name is set and the stage
    // is EnteringWorld, the next text leads back to the character list and must leave the first
    // sentence standing.
    dispatch(Body(ServerKind::ServerText).str("The world is full."));
    EXPECT_EQ(client->disconnectText, "The world is full.");
    client->accountName = "wren";
    client->accountStage = EnteringWorld;
    dispatch(Body(ServerKind::ServerText).str("That Warden is already in the world."));
    EXPECT_EQ(client->accountStage, CharacterList);
    EXPECT_EQ(client->disconnectText, "The world is full.");
}

TEST_F(WorldMessages, CreatureOnTheSameTileChangesOnlyItsLooks) {
    // The record has a step under way and values that differ from the message's facing 1 and
    // health 40, so any field taken over by mistake shows up below.
    CreatureView& old = place(9, 20, 30, 7);
    old.facing = 3;
    old.health = 12;
    old.stepStart = 500;
    old.stepDuration = 200;
    dispatch(creature(9, "Renamed", 20, 30, 7, 1, 40));
    const CreatureView& c = client->creatures.at(9);
    EXPECT_EQ(c.name, "Renamed");
    EXPECT_EQ(c.look, 12);
    EXPECT_EQ(c.light, 2);
    EXPECT_EQ(c.facing, 3);
    EXPECT_EQ(c.health, 12);
    EXPECT_EQ(c.stepStart, 500u);
    EXPECT_EQ(c.stepDuration, 200u);
}

TEST_F(WorldMessages, CreatureOneTileAwayIsReplacedWhole) {
    CreatureView& old = place(9, 20, 30, 7);
    old.facing = 3;
    old.health = 12;
    old.stepStart = 500;
    old.stepDuration = 200;
    old.attackPoseEnd = 900;
    // One column of difference is enough to drop the running step and the attack pose along with
    // the old position.
    dispatch(creature(9, "Moved", 21, 30, 7, 5, 40));
    const CreatureView& c = client->creatures.at(9);
    EXPECT_EQ(c.position, (TilePos{21, 30, 7}));
    EXPECT_EQ(c.previousPosition, (TilePos{21, 30, 7}));
    EXPECT_EQ(c.facing, 1); // low two bits of 5
    EXPECT_EQ(c.health, 40);
    EXPECT_EQ(c.maxHealth, 50);
    EXPECT_EQ(c.stepStart, 0u);
    EXPECT_EQ(c.stepDuration, 0u);
    EXPECT_EQ(c.attackPoseEnd, 0u);
    // The drawn start is the new tile as well, so the creature appears there and does not slide
    // over from column 20.
    EXPECT_FLOAT_EQ(c.drawnStartX, 21.0f);
    EXPECT_FLOAT_EQ(c.drawnStartY, 30.0f);
}

TEST_F(WorldMessages, CreatureTailFieldsAndTheirLimits) {
    struct Case {
        u8 weapon;
        u8 stored;
    };
    // No look here has weapon sheets, so the great weapons fall back.
    for (const Case c : {Case{12, 0}, Case{9, 3}, Case{8, 2}, Case{4, 4}}) {
        dispatch(creature(3, "Orc", 1, 1, 7).u8(c.weapon));
        EXPECT_EQ(client->creatures.at(3).weapon, c.stored) << int(c.weapon);
        // Without this the next case would find creature 3 on the same tile and go down the path
        // that refreshes only its looks, instead of a first appearance.
        client->creatures.clear();
    }
    // The tail in order: weapon 1, mount 2, a byte of flags, held item 77, title 9 and the guild
    // name. The flags byte 3 has its two lowest bits set, which gives both gm and ghost. The type
    // 1 before the name makes the creature a player.
    dispatch(creature(3, "Orc", 1, 1, 7, 1, 40, 1).u8(1).u8(2).u8(3).u16(77).u8(9).str("Ashen Hand"));
    const CreatureView& c = client->creatures.at(3);
    EXPECT_EQ(c.player, 1);
    EXPECT_EQ(c.mount, 2);
    EXPECT_EQ(c.gm, 1);
    EXPECT_EQ(c.ghost, 1);
    EXPECT_EQ(c.heldItem, 77);
    EXPECT_EQ(c.title, 0); // above 4
    EXPECT_EQ(c.guildName, "Ashen Hand");
}

TEST_F(WorldMessages, ShortCreatureMessageChangesNothing) {
    // Only the light radius is missing, yet no half-filled creature may be stored: the required
    // fields are taken together or not at all.
    dispatch(creature(3, "Orc", 1, 1, 7).cut(1));
    EXPECT_TRUE(client->creatures.empty());
}

TEST_F(WorldMessages, CreatureGoneClearsTheAttackTarget) {
    place(4, 1, 1, 7);
    client->attackTarget = 4;
    dispatch(Body(ServerKind::CreatureGone).u32(4));
    EXPECT_TRUE(client->creatures.empty());
    // A target left at 4 would name a creature that is no longer in the map; 0 stands for no
    // target.
    EXPECT_EQ(client->attackTarget, 0u);
}

TEST_F(WorldMessages, HealthIsStoredAsRead) {
    place(4, 1, 1, 7).maxHealth = 90;
    // The body ends after the current health. The absent maximum is stored as 0 and overwrites the
    // 90, so this message differs from those that are dropped when short.
    dispatch(Body(ServerKind::CreatureHealth).u32(4).i32(33));
    EXPECT_EQ(client->creatures.at(4).health, 33);
    EXPECT_EQ(client->creatures.at(4).maxHealth, 0);
}

TEST_F(WorldMessages, HitTextsAndTheAttackersTurn) {
    place(1, 10, 10, 7);
    place(2, 12, 10, 7);
    // A miss counts as an attack: although the amount is 0, the attacker turns and holds its pose
    // for 450 ms.
    dispatch(hit(1, 2, 0));
    ASSERT_EQ(client->floatingTexts.size(), 1u);
    EXPECT_EQ(client->floatingTexts[0].text, "miss");
    EXPECT_EQ(client->floatingTexts[0].colour, 0xff969ca0u);
    EXPECT_EQ(client->creatures.at(1).facing, 1); // east, towards the target
    EXPECT_EQ(client->creatures.at(1).attackPoseEnd, kNow + 450);

    // Facing and pose are set to values an attack would change, so the heal that follows can be
    // seen to leave the attacker alone.
    client->creatures.at(1).facing = 3;
    client->creatures.at(1).attackPoseEnd = 0;
    dispatch(hit(1, 2, -30), kNow + 1000);
    ASSERT_EQ(client->floatingTexts.size(), 2u);
    EXPECT_EQ(client->floatingTexts[1].text, "+30");
    EXPECT_EQ(client->floatingTexts[1].colour, 0xff6ee66eu);
    EXPECT_EQ(client->creatures.at(1).facing, 3);
    EXPECT_EQ(client->creatures.at(1).attackPoseEnd, 0u);
}

TEST_F(WorldMessages, DamageColourAndSplatFollowTheTarget) {
    place(1, 10, 10, 7);
    // Targets 2 and 3 take the same 25 damage; the last flag given here is what sets them apart
    // and leads to two different text colours.
    place(2, 11, 10, 7, false, true);
    place(3, 20, 10, 7);
    dispatch(hit(1, 2, 25));
    dispatch(hit(1, 3, 25));
    ASSERT_EQ(client->floatingTexts.size(), 2u);
    EXPECT_EQ(client->floatingTexts[0].text, "25");
    EXPECT_EQ(client->floatingTexts[0].colour, 0xff5050ffu);
    EXPECT_EQ(client->floatingTexts[1].colour, 0xfff0f0f0u);
    // Asserted before the splats are counted, so that a sheet that failed to load is reported as
    // that and not as a wrong count.
    ASSERT_TRUE(client->splatSheet.texture);
    ASSERT_EQ(client->splats.size(), 2u);
    EXPECT_EQ(client->splats[0].x, 11);
    EXPECT_EQ(client->splats[0].colour, 0xff161296u);
}

TEST_F(WorldMessages, HitOnAnUnknownTargetOrCutShortDoesNothing) {
    place(1, 10, 10, 7);
    dispatch(hit(1, 99, 5));
    // The target is placed only now: the first hit fails because 99 is unknown, while the second
    // has two known creatures and can fail only for its missing byte.
    place(2, 11, 10, 7);
    dispatch(hit(1, 2, 5).cut(1));
    EXPECT_TRUE(client->floatingTexts.empty());
    EXPECT_EQ(client->creatures.at(1).attackPoseEnd, 0u);
}

TEST_F(WorldMessages, HitsOnOneTileFanOutLeftAndRight) {
    place(1, 10, 10, 7);
    place(2, 11, 10, 7);
    // Texts on one tile are spread by 0.55 of a tile, alternating sides: 0, +0.55, -0.55, then
    // +1.1. With the target in column 11 that gives 11, 11.55, 10.45 and 12.1.
    dispatch(hit(1, 2, 5), kNow);
    dispatch(hit(1, 2, 6), kNow + 100);
    dispatch(hit(1, 2, 7), kNow + 200);
    dispatch(hit(1, 2, 8), kNow + 300);
    ASSERT_EQ(client->floatingTexts.size(), 4u);
    EXPECT_FLOAT_EQ(client->floatingTexts[0].x, 11.0f);
    EXPECT_FLOAT_EQ(client->floatingTexts[1].x, 11.55f);
    EXPECT_FLOAT_EQ(client->floatingTexts[2].x, 10.45f);
    EXPECT_FLOAT_EQ(client->floatingTexts[3].x, 12.1f);
    // Once the others are older than 450 ms a new text stands on the tile again.
    dispatch(hit(1, 2, 9), kNow + 800);
    // The youngest earlier text dates from kNow + 300 and is 500 ms old here, so none counts as a
    // neighbour and the spread starts over.
    EXPECT_FLOAT_EQ(client->floatingTexts[4].x, 11.0f);
}

TEST_F(WorldMessages, TurnKeepsTheLowBitsOfAKnownCreature) {
    place(4, 1, 1, 7);
    // Facing has four values, so 6 (binary 110) is cut to its low two bits, 2.
    dispatch(Body(ServerKind::CreatureTurns).u32(4).u8(6));
    EXPECT_EQ(client->creatures.at(4).facing, 2);
    // This one lacks its direction byte. Had the missing byte been taken as 0, the creature would
    // now face 0.
    dispatch(Body(ServerKind::CreatureTurns).u32(4));
    EXPECT_EQ(client->creatures.at(4).facing, 2);
}

TEST_F(WorldMessages, AttackTargetNeedsFourBytes) {
    client->attackTarget = 5;
    // Three bytes do not make an id; the old target stays, neither cleared nor filled with a
    // partly read number.
    dispatch(Body(ServerKind::AttackTarget).u8(1).u8(2).u8(3));
    EXPECT_EQ(client->attackTarget, 5u);
    dispatch(Body(ServerKind::AttackTarget).u32(9));
    EXPECT_EQ(client->attackTarget, 9u);
}

TEST_F(WorldMessages, ThingsOnATileAndTheirFigureLabel) {
    const u64 key = positionKey({5, 6, 7});
    // After the position comes a count, then an id and an amount for each thing: here 10 with 1
    // and 11 with 3, kept in that order.
    dispatch(Body(ServerKind::ThingsOnTile).pos(5, 6, 7).u8(2).u16(10).u16(1).u16(11).u16(3));
    ASSERT_EQ(client->thingsOnTiles.at(key).size(), 2u);
    EXPECT_EQ(client->thingsOnTiles.at(key)[1], (ItemSlot{11, 3}));
    dispatch(Body(ServerKind::FigureLabel).pos(5, 6, 7).str("Rat").str("Wren").u16(3).u8(1).u8(2).u8(3).u8(4));
    ASSERT_EQ(client->figureLabels.count(key), 1u);
    EXPECT_EQ(client->figureLabels.at(key).second, "Wren");
    dispatch(Body(ServerKind::ThingsOnTile).pos(5, 6, 7).u8(1).u16(10)); // cut short: nothing
    EXPECT_EQ(client->thingsOnTiles.at(key).size(), 2u);
    // A count of 0 removes the tile's entry instead of leaving an empty list, and takes the figure
    // label with it, which would otherwise hang over a bare tile.
    dispatch(Body(ServerKind::ThingsOnTile).pos(5, 6, 7).u8(0));
    EXPECT_EQ(client->thingsOnTiles.count(key), 0u);
    EXPECT_EQ(client->figureLabels.count(key), 0u);
}

TEST_F(WorldMessages, FigureLabelWithAnEmptyNameIsErased) {
    const u64 key = positionKey({5, 6, 7});
    client->figureLabels[key] = FigureLabel{"Rat", "Wren", 0, {}};
    // The body is complete down to its last byte, so it is the empty name that erases the label
    // and not a short read.
    dispatch(Body(ServerKind::FigureLabel).pos(5, 6, 7).str("").str("").u16(0).u8(0).u8(0).u8(0).u8(0));
    EXPECT_EQ(client->figureLabels.count(key), 0u);
}

// A changed tile reshapes only the roof pieces within the reach of a shape
// code (33 tiles), on its own floor or above; the others stay cached.
TEST_F(WorldMessages, OneTileSetsTheGroundAndForgetsTheRoofPiecesItCanReshape) {
    struct Case {
        const char* what;
        TilePos at;
        bool forgotten;
    };
    // The changed tile is (-3, 4) on floor 5, so column 30 and row -29 are exactly 33 away, while
    // column -37 and row 38 are 34 away. Higher floor numbers lie above. Floor -1 is stored in a
    // byte as 255 but must still count as below 5, so the floors have to be compared as signed
    // numbers.
    const Case cases[] = {
        {"the tile itself", {-3, 4, 5}, true},
        {"33 columns east", {30, 4, 5}, true},
        {"33 rows north", {-3, -29, 5}, true},
        {"a floor above", {10, 10, 7}, true},
        {"34 columns west", {-37, 4, 5}, false},
        {"34 rows south", {-3, 38, 5}, false},
        {"a floor below", {-3, 4, 4}, false},
        {"underground", {-3, 4, static_cast<u8>(-1)}, false},
    };
    for (const Case& c : cases) client->roofPieceCache[positionKey(c.at)] = {4}; // the widest reach
    dispatch(Body(ServerKind::OneTile).pos(-3, 4, 5).u16(5).u16(6));
    // The first number sent is the low half and the second the high half: 5 + 6 * 65536 = 393221.
    EXPECT_EQ(client->tileAt({-3, 4, 5}), 5u | 6u << 16);
    for (const Case& c : cases)
        EXPECT_EQ(client->roofPieceCache.count(positionKey(c.at)), c.forgotten ? 0u : 1u) << c.what;
}

// The roof drawn over a house follows the map the server sends: a tile that
// changes the roof's extent gives its neighbours their new pieces, while a
// roof far away keeps the piece it was given.
TEST_F(WorldMessages, ARoofTakesItsNewShapeWhenTheMapChangesUnderIt) {
    // A 5 x 3 slate roof and a lone thatched tile, each ringed by grass.
    for (mmo::i32 x = -1; x <= 5; ++x)
        for (mmo::i32 y = -1; y <= 3; ++y)
            client->groundMap[positionKey({x, y, 1})] = Tile{x >= 0 && x < 5 && y >= 0 && y < 3 ? u8{16} : u8{1}, 0};
    // The grass ring closes the lone tile's shape, so its code depends on nothing further away.
    for (mmo::i32 x = 99; x <= 101; ++x)
        for (mmo::i32 y = 99; y <= 101; ++y) client->groundMap[positionKey({x, y, 1})] = Tile{1, 0};
    client->groundMap[positionKey({100, 100, 1})] = Tile{17, 0};
    // A shingled roof six columns east: its shape never looks as far as the first.
    for (mmo::i32 x = 9; x <= 14; ++x)
        for (mmo::i32 y = -1; y <= 3; ++y)
            client->groundMap[positionKey({x, y, 1})] = Tile{x >= 10 && x < 14 && y >= 0 && y < 3 ? u8{18} : u8{1}, 0};
    const TilePos middle{2, 1, 1}, far{100, 100, 1}, beside{11, 1, 1};
    // Called only to fill the cache before the map changes; the result does not matter, but the
    // entry is checked near the end.
    client->roofPiece(beside);
    const mmo::u64 gable = client->roofShapeCode(middle, 16); // 5 x 3: a gable
    // The map is edited directly to learn the code of the damaged roof and put back two lines
    // later. No piece has been cached for the middle yet, so these edits leave nothing stale
    // behind.
    client->groundMap[positionKey({4, 1, 1})] = Tile{1, 0};
    const mmo::u64 hip = client->roofShapeCode(middle, 16); // no longer a rectangle
    client->groundMap[positionKey({4, 1, 1})] = Tile{16, 0};
    // If both shapes had the same code, the second piece stored below would overwrite the first
    // and the test could not tell the shapes apart.
    ASSERT_NE(gable, hip);
    client->roofPieces[gable] = 7;
    client->roofPieces[hip] = 3;
    client->roofPieces[client->roofShapeCode(far, 17)] = 5;
    EXPECT_EQ(client->roofPiece(middle), 7);
    EXPECT_EQ(client->roofPiece(far), 5);
    // Column 4 turns to grass at its middle row, the same change tried out above, so the middle
    // tile must now look up the hip code and get piece 3.
    dispatch(Body(ServerKind::OneTile).pos(4, 1, 1).u16(1).u16(0));
    EXPECT_EQ(client->roofPiece(middle), 3);
    // Shape code and piece table would now give 6 for the far roof. Getting 5 therefore shows that
    // its cached piece was used and not worked out again.
    client->roofPieces[client->roofShapeCode(far, 17)] = 6;
    EXPECT_EQ(client->roofPiece(far), 5) << "out of reach: still the cached piece";
    // Column 11 is only 7 columns from the change, well inside the widest reach of 33, so it is
    // the smaller reach stored with this piece that keeps it cached.
    EXPECT_EQ(client->roofPieceCache.count(positionKey(beside)), 1u);
    // A partial map area putting the roof back gives the gable again.
    dispatch(Body(ServerKind::PartialMapArea).pos(4, 1, 1).u8(1).u8(1).u8(1).u8(1).u8(1).u16(16).u16(0));
    EXPECT_EQ(client->tileAt({4, 1, 1}), 16u);
    // Piece 7 instead of 3 shows that the partial area also forgot the cached piece and did not
    // merely set the tile.
    EXPECT_EQ(client->roofPiece(middle), 7);
}

TEST_F(WorldMessages, FullMapAreaClearsCreaturesAndThingsEvenWhenShort) {
    place(4, 1, 1, 7);
    client->thingsOnTiles[1] = {ItemSlot{1, 1}};
    // The body stops after the position and brings no tiles, so the clearing has to come before
    // the tiles are read.
    dispatch(Body(ServerKind::MapArea).pos(100, 100, 7));
    EXPECT_TRUE(client->creatures.empty());
    EXPECT_TRUE(client->thingsOnTiles.empty());
}

TEST_F(WorldMessages, MissileTravelTime) {
    struct Case {
        mmo::i32 toX;
        u8 kind;
        mmo::u32 ms;
    };
    // The times for kind 20 fit 70 ms plus 55 per tile within limits of 110 and 440: one tile
    // gives 125, three give 235, ten would give 620 and are held to 440, none would give 70 and is
    // raised to 110. Kind 3 is faster, with 170 over the same ten tiles.
    for (const Case c : {Case{13, 20, 235}, Case{20, 20, 440}, Case{11, 20, 125}, Case{10, 20, 110}, Case{20, 3, 170}}) {
        client->missiles.clear();
        dispatch(Body(ServerKind::Missile).pos(10, 5, 7).pos(c.toX, 5, 7).u8(c.kind));
        ASSERT_EQ(client->missiles.size(), 1u);
        EXPECT_EQ(client->missiles[0].duration, c.ms) << c.toX << " kind " << int(c.kind);
        EXPECT_EQ(client->missiles[0].start, kNow);
    }
}

TEST_F(WorldMessages, EffectWaitsForTheMissileOfItsKind) {
    // Missile kind 16 + 12 belongs to effect 12. It covers three tiles in 235 ms, so the effect
    // that arrives after 100 ms on the landing tile is held back until kNow + 235. The other two
    // start on arrival, one for its tile, one for the missile's age of 200 ms.
    dispatch(Body(ServerKind::Missile).pos(10, 5, 7).pos(13, 5, 7).u8(16 + 12), kNow);
    dispatch(Body(ServerKind::VisualEffect).u8(12).pos(13, 5, 7), kNow + 100);
    dispatch(Body(ServerKind::VisualEffect).u8(12).pos(14, 5, 7), kNow + 100); // another tile
    dispatch(Body(ServerKind::VisualEffect).u8(12).pos(13, 5, 7), kNow + 200); // the missile is too old
    ASSERT_EQ(client->effects.size(), 3u);
    EXPECT_EQ(client->effects[0].start, kNow + 235);
    EXPECT_EQ(client->effects[1].start, kNow + 100);
    EXPECT_EQ(client->effects[2].start, kNow + 200);
    // explosion (12) sounds 16, scheduled with its start
    ASSERT_EQ(client->scheduledSounds.size(), 3u);
    // The sound is due when the effect starts, not when the message comes in, so a delayed
    // explosion is heard as it is seen.
    EXPECT_EQ(client->scheduledSounds[0].due, kNow + 235);
    EXPECT_EQ(client->scheduledSounds[0].id, 16);
    EXPECT_FLOAT_EQ(client->scheduledSounds[0].volume, 0.8f);
}

TEST_F(WorldMessages, EffectWithoutSoundSchedulesNone) {
    dispatch(Body(ServerKind::VisualEffect).u8(1).pos(1, 1, 7)); // mend
    EXPECT_EQ(client->effects.size(), 1u);
    EXPECT_TRUE(client->scheduledSounds.empty());
}

TEST_F(WorldMessages, TileMarksAroundTheirCentre) {
    // The offsets are signed and come in pairs after their count: (-1, 2) and (3, 0) around (50,
    // 60) give (49, 62) and (53, 60).
    dispatch(Body(ServerKind::TileMarks).u16(900).u8(2).pos(50, 60, 7).u8(2).i8(-1).i8(2).i8(3).i8(0));
    ASSERT_EQ(client->tileMarks.size(), 1u);
    const TileMarks& m = client->tileMarks[0];
    EXPECT_EQ(m.duration, 900);
    EXPECT_EQ(m.kind, 2);
    EXPECT_EQ(m.start, kNow);
    ASSERT_EQ(m.positions.size(), 2u);
    EXPECT_EQ(m.positions[0], (TilePos{49, 62, 7}));
    EXPECT_EQ(m.positions[1], (TilePos{53, 60, 7}));
    // Two pairs are announced but the last byte is missing, so the whole mark is dropped,
    // including the pair that did arrive.
    dispatch(Body(ServerKind::TileMarks).u16(900).u8(2).pos(50, 60, 7).u8(2).i8(-1).i8(2).i8(3));
    EXPECT_EQ(client->tileMarks.size(), 1u);
}

TEST_F(WorldMessages, AreaSpellOfFiveTilesAddsTheCentreBurst) {
    constexpr mmo::u64 now = 7000;
    Body b(ServerKind::AreaSpell);
    // Kind 3 around (100, 100) with a delay of 100 ms per ring and five offsets to follow.
    b.u8(3).pos(100, 100, 7).u16(100).u8(5);
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {-1, -1}, {2, 0}})
        b.i8(dx).i8(dy);
    dispatch(b, now);
    ASSERT_EQ(client->effects.size(), 6u);
    struct Want {
        mmo::i32 x, y;
        mmo::u64 start;
        u8 flip;
        float size;
    };
    // Starts: ring distance x delay plus the per-tile jitter of the 32-bit hash.
    const Want want[5] = {{100, 100, 7004, 0, 1.14f}, {101, 100, 7151, 0, 0.9f}, {100, 101, 7151, 1, 1.08f},
                          {99, 99, 7112, 0, 0.9f},    {102, 100, 7220, 0, 0.9f}};
    // The diagonal tile (99, 99) lies in ring 1 like its straight neighbours: 7112 is 7000 + 1 *
    // 100 + 12 of jitter. The tile two columns east is in ring 2: 7000 + 2 * 100 + 20.
    for (int i = 0; i < 5; ++i) {
        const VisualEffect& e = client->effects[i];
        EXPECT_EQ(e.x, want[i].x) << i;
        EXPECT_EQ(e.y, want[i].y) << i;
        EXPECT_EQ(e.start, want[i].start) << i;
        EXPECT_EQ(e.flip, want[i].flip) << i;
        EXPECT_NEAR(e.size, want[i].size, 1e-5) << i;
        EXPECT_TRUE(e.singleTile);
        EXPECT_FLOAT_EQ(e.angle, 0.0f);
    }
    // The burst is added after the tiles, so it sits at index 5, and it starts at once without
    // jitter.
    const VisualEffect& centre = client->effects[5];
    EXPECT_EQ(centre.x, 100);
    EXPECT_EQ(centre.start, now);
    EXPECT_FLOAT_EQ(centre.size, 2.6f);
    // One sound serves the whole spell; a sound for every tile would make five or six.
    ASSERT_EQ(client->scheduledSounds.size(), 1u);
    EXPECT_EQ(client->scheduledSounds[0].due, now);
    EXPECT_EQ(client->scheduledSounds[0].id, 19);
    EXPECT_FLOAT_EQ(client->scheduledSounds[0].volume, 0.9f);
}

TEST_F(WorldMessages, AreaSpellJitterWrapsInThirtyTwoBits) {
    // With a delay of 0 the start is the jitter alone, 38 ms. The large offsets of both signs push
    // the hash beyond 32 bits, so its wrapping decides the result. A single tile brings no centre
    // burst.
    dispatch(Body(ServerKind::AreaSpell).u8(3).pos(0, 0, 7).u16(0).u8(1).i8(100).i8(-100), 7000);
    ASSERT_EQ(client->effects.size(), 1u);
    EXPECT_EQ(client->effects[0].start, 7000u + 38);
    EXPECT_NEAR(client->effects[0].size, 1.02f, 1e-5);
}

TEST_F(WorldMessages, WaveTurnsEachTileAlongTheWave) {
    // A wave running east: all offsets share the main direction.
    dispatch(Body(ServerKind::AreaSpell).u8(11).pos(0, 0, 7).u16(50).u8(3).i8(1).i8(0).i8(2).i8(-1).i8(2).i8(1));
    ASSERT_EQ(client->effects.size(), 3u); // no centre burst for waves
    // The offsets (1, 0), (2, -1) and (2, 1) add up to (5, 0), due east. Each tile takes that
    // angle, even (2, 1), which by itself would point about 27 degrees off.
    for (const VisualEffect& e : client->effects) {
        EXPECT_NEAR(e.angle, 0.0f, 1e-4);
        EXPECT_FLOAT_EQ(e.size, 1.0f);
    }
    // A wave counts its rings from the first tile in front of the origin: distance 1 starts at
    // once, distance 2 one delay of 50 ms later, with no jitter in either.
    EXPECT_EQ(client->effects[0].start, kNow);
    EXPECT_EQ(client->effects[1].start, kNow + 50);
    client->effects.clear();
    // A ring round the caster: the offsets cancel out, each tile takes its own direction.
    dispatch(Body(ServerKind::AreaSpell).u8(11).pos(0, 0, 7).u16(0).u8(4).i8(1).i8(0).i8(-1).i8(0).i8(0).i8(1).i8(0).i8(-1));
    ASSERT_EQ(client->effects.size(), 4u);
    // Rows grow southwards, so an offset of (0, 1) is 90 degrees and (0, -1) is -90.
    EXPECT_NEAR(client->effects[0].angle, 0.0f, 1e-3);
    EXPECT_NEAR(client->effects[1].angle, 180.0f, 1e-3);
    EXPECT_NEAR(client->effects[2].angle, 90.0f, 1e-3);
    EXPECT_NEAR(client->effects[3].angle, -90.0f, 1e-3);
}

TEST_F(WorldMessages, AreaSpellWaitsForItsMissileAndIgnoresEmptyLists) {
    // Three tiles again mean a landing at kNow + 235. The area spell arrives at kNow + 50, and
    // with less than 90 ms of jitter it could not reach that start unless it waited for the
    // missile.
    dispatch(Body(ServerKind::Missile).pos(0, 0, 7).pos(0, 3, 7).u8(40), kNow);
    dispatch(Body(ServerKind::AreaSpell).u8(3).pos(0, 3, 7).u16(10).u8(0), kNow + 50);
    EXPECT_TRUE(client->effects.empty());
    dispatch(Body(ServerKind::AreaSpell).u8(11).pos(0, 3, 7).u16(10).u8(1).i8(0).i8(0), kNow + 50);
    ASSERT_EQ(client->effects.size(), 1u);
    // The origin tile of a wave is jittered like any burst tile, after the landing.
    EXPECT_GE(client->effects[0].start, kNow + 235);
    EXPECT_LT(client->effects[0].start, kNow + 235 + 90);
}

TEST_F(WorldMessages, FirstEntryOpensTheGuideOnceAndSavesIt) {
    // userFolder outlives the test while the scratch folder does not, so the old value is put back
    // at the end. An ASSERT in between would return early and skip that.
    const std::string savedFolder = userFolder;
    userFolder = dir.path.string() + "/";
    client->optionsWindow.guidePages.push_back(GuidePage{"Moving", {"Click a tile."}});
    dispatch(Body(ServerKind::EnteredWorld).u32(77).u8(0));
    EXPECT_EQ(client->optionsWindow.open, 1);
    EXPECT_EQ(client->optionsWindow.tab, GuideTab);
    EXPECT_EQ(client->guideSeen, 1);
    EXPECT_TRUE(dir.has("settings.txt"));
    // Closed by hand so that the second entry could open it again; guideSeen, now 1, is what keeps
    // it shut.
    client->optionsWindow.open = 0;
    dispatch(Body(ServerKind::EnteredWorld).u32(77).u8(0));
    EXPECT_EQ(client->optionsWindow.open, 0);
    userFolder = savedFolder;
}

// Positions anywhere in the i32 range: offsets wrap and distances are taken
// in 64 bits, so nothing overflows (the sanitizers would stop the test).
TEST_F(WorldMessages, PositionsAtTheEdgeOfTheRangeDoNotOverflow) {
    constexpr mmo::i32 kMax = 0x7FFFFFFF;
    // The lowest value is written as a subtraction because 2147483648 does not fit an int before
    // its minus sign is applied.
    constexpr mmo::i32 kMin = -kMax - 1;

    // One east of the highest column wraps to the lowest, and one north of the lowest row wraps to
    // the highest.
    dispatch(Body(ServerKind::TileMarks).u16(900).u8(2).pos(kMax, kMin, 7).u8(1).i8(1).i8(-1));
    ASSERT_EQ(client->tileMarks.size(), 1u);
    EXPECT_EQ(client->tileMarks[0].positions[0], (TilePos{kMin, kMax, 7}));

    dispatch(Body(ServerKind::AreaSpell).u8(4).pos(kMax, kMax, 7).u16(50).u8(1).i8(2).i8(2));
    ASSERT_EQ(client->effects.size(), 1u);
    EXPECT_EQ(client->effects[0].x, kMin + 1);

    // Nothing is checked after these two areas; getting past them under the sanitizers without a
    // stop is the test.
    dispatch(Body(ServerKind::MapArea).pos(kMin, kMin, 7).i8(7).u8(1).u8(0));
    dispatch(Body(ServerKind::PartialMapArea).pos(kMax, kMax, 7).u8(3).u8(3).i8(7).u8(1).u8(0));

    // A hit from one end of the range to the other turns the attacker east.
    place(1, kMin, 0, 7);
    place(2, kMax, 0, 7);
    // The columns are 4294967295 apart. In 32 bits that would wrap to -1 and turn the attacker
    // west, so facing 1 proves the wider subtraction.
    dispatch(hit(1, 2, 5));
    EXPECT_EQ(client->creatures[1].facing, 1);

    // An NPC at the far end is out of reach: its words become a bubble.
    client->ownId = 2;
    // Seen from the player at column kMax, a wrapped difference would put column kMin just one
    // tile away; measured in 64 bits the speaker is far off and no talk window opens.
    place(3, kMin, kMin, 7, true);
    dispatch(Body(ServerKind::SpokenText).u32(3).u8(0).str("Orla").str("Welcome"));
    EXPECT_FALSE(client->talk.isOpen);
    EXPECT_EQ(client->speechBubbles.count(3), 1u);

    // The own step culls the far creatures without overflowing.
    dispatch(Body(ServerKind::CreatureStep).u32(2).pos(kMax, 1, 7).u8(2).u16(200));
    // Creature 1 would also seem to be a neighbour if its distance wrapped. The player's own
    // record must survive the culling.
    EXPECT_EQ(client->creatures.count(1), 0u);
    EXPECT_EQ(client->creatures.count(3), 0u);
    EXPECT_EQ(client->creatures.count(2), 1u);
}

// A roof at the edge of the received map runs on into the columns not yet
// received; its piece depends on the rows its runs crossed, not on tiles far
// north or south of it.
TEST_F(WorldMessages, ARoofAtTheMapsEdgeIsReshapedOnlyByChangesWithinWhatItRead) {
    // Slate over rows 0..2 from column 0 on east, into unknown columns;
    // grass west of it and along its north and south sides.
    for (mmo::i32 x = -1; x <= 8; ++x)
        for (mmo::i32 y = -1; y <= 3; ++y)
            client->groundMap[positionKey({x, y, 1})] = Tile{x >= 0 && y >= 0 && y <= 2 ? u8{16} : u8{1}, 0};
    const TilePos roof{1, 1, 1};
    struct Case {
        const char* what;
        mmo::i32 x, y;
        bool forgotten;
    };
    // The roof tile is at (1, 1). Column 30 is much further away than row 11, but it lies on a row
    // that the search follows east into unknown columns, while row 11 is beyond the grass that
    // ends the roof in the south.
    const Case cases[] = {
        {"ten rows south", 1, 11, false},
        {"far east along its rows", 30, 1, true},
        {"beside it", 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client->roofPieceCache.clear();
        // The piece itself is not needed; the call stores the cache entry, with its reach, that
        // the message may or may not forget.
        client->roofPiece(roof);
        ASSERT_EQ(client->roofPieceCache.count(positionKey(roof)), 1u);
        dispatch(Body(ServerKind::OneTile).pos(c.x, c.y, 1).u16(3).u16(0));
        EXPECT_EQ(client->roofPieceCache.count(positionKey(roof)), c.forgotten ? 0u : 1u);
        // Erasing makes the changed tile unknown again, as (1, 11) and (30, 1) were at the start.
        // For the third case that also removes the grass at (3, 3), so the next line lays it
        // again; the other order would leave a hole there.
        client->groundMap.erase(positionKey({c.x, c.y, 1}));
        client->groundMap[positionKey({3, 3, 1})] = Tile{1, 0};
    }
}
