/*
 * Checks how sheet descriptions are parsed, how gear sheets are named and how the client caches
 * loaded sheets. The parsing tests go through describe, which needs no files or renderer. The
 * cache test runs a real Client on a scratch assets folder and adds pictures between calls to tell
 * a remembered result from a fresh load.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "client/core/client.hpp"
#include "client/world_view/sprite_sheet.hpp"
#include "tests/support/headless.hpp"
#include "tests/support/scratch_dir.hpp"

// Each call starts from a new sheet, so whatever the text doesn't reach shows its default value.
static SpriteSheet describe(const char* text) {
    std::istringstream in(text);
    SpriteSheet sheet;
    readSheetDescription(in, sheet);
    return sheet;
}

TEST(SheetDescription, OnlyTheFourNumbersGiveNoAnimations) {
    const SpriteSheet s = describe("48 64 24 56");
    EXPECT_EQ(s.frameWidth, 48);
    EXPECT_EQ(s.frameHeight, 64);
    EXPECT_EQ(s.anchorX, 24);
    EXPECT_EQ(s.anchorY, 56);
    EXPECT_TRUE(s.animations.empty());
    EXPECT_FALSE(s.hasSaddle);
}

TEST(SheetDescription, RowsAndSaddleAreStoredByFacing) {
    // The file lists south, east, north, west; the sheet keeps north, east, south, west.
    const SpriteSheet s = describe("32 32 16 28\nwalk 4 0 1 2 3\nsaddle 1 2 3 4 5 6 7 8\n");
    const SheetAnimation& walk = s.animations.at("walk");
    EXPECT_EQ(walk.frames, 4);
    // Index 0 is north, 1 east, 2 south and 3 west, so the file's first row number lands in row[2]
    // and its third in row[0].
    EXPECT_EQ(walk.row[2], 0);
    EXPECT_EQ(walk.row[1], 1);
    EXPECT_EQ(walk.row[0], 2);
    EXPECT_EQ(walk.row[3], 3);
    ASSERT_TRUE(s.hasSaddle);
    EXPECT_EQ(s.saddle[2].x, 1);
    EXPECT_EQ(s.saddle[2].y, 2);
    EXPECT_EQ(s.saddle[1].x, 3);
    EXPECT_EQ(s.saddle[0].x, 5);
    EXPECT_EQ(s.saddle[3].y, 8);
}

TEST(SheetDescription, SecondLineOfTheSameNameWins) {
    // All on one line: words are split at any white space, so line breaks carry no meaning.
    const SpriteSheet s = describe("32 32 16 28 walk 4 0 1 2 3 walk 6 4 5 6 7 idle 1 0 0 0 0");
    EXPECT_EQ(s.animations.size(), 2u);
    EXPECT_EQ(s.animations.at("walk").frames, 6);
    EXPECT_EQ(s.animations.at("walk").row[2], 4);
}

TEST(SheetDescription, SaddleWithSevenNumbersIsNotASaddle) {
    const SpriteSheet s = describe("32 32 16 28 saddle 1 2 3 4 5 6 7");
    EXPECT_FALSE(s.hasSaddle);
    // Numbers read before the text ran out stay in the sheet, so hasSaddle must be checked before
    // saddle is used.
    EXPECT_EQ(s.saddle[2].x, 1);
    EXPECT_EQ(s.saddle[3].x, 7);
}

TEST(SheetDescription, CutShortAndEmptyAnimations) {
    EXPECT_EQ(describe("32 32 16 28 idle").animations.at("idle").frames, 1); // the file ends before the count
    const SpriteSheet cut = describe("32 32 16 28 walk 3 5");
    EXPECT_EQ(cut.animations.at("walk").frames, 3);
    EXPECT_EQ(cut.animations.at("walk").row[2], 5);
    EXPECT_EQ(cut.animations.at("walk").row[1], 0);
    // A count of 0 or less is kept as it stands; the drawers show it as frame 0.
    EXPECT_EQ(describe("32 32 16 28 walk 0 0 1 2 3").animations.at("walk").frames, 0);
    const SpriteSheet negative = describe("32 32 16 28 walk -2 0 1 2 3");
    EXPECT_EQ(negative.animations.at("walk").frames, -2);
    EXPECT_EQ(negative.animations.at("walk").row[0], 2);
}

TEST(SheetNames, GearLayers) {
    EXPECT_EQ(gearSheetName(0, 0), "wanderer__hat");
    // A first index of 0 adds no part to the name, while the second index adds one even at 0.
    EXPECT_EQ(gearSheetName(1, 1), "wanderer__sword__cloak");
    EXPECT_EQ(gearSheetName(9, 0), "wanderer__maul__hat");
}

TEST(SheetCache, AMissingPictureFailsForGood) {
    Headless sdl;
    ScratchDir dir;
    dir.write("assets/rider.txt", "32 32 16 28 idle 1 0 0 0 0");
    testing::internal::CaptureStderr();
    Client client(sdl.renderer, (dir.path / "assets").string(), true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(client.loadSheet("rider"), nullptr);
    // The picture exists now, so a null result can only come from the remembered failure.
    dir.write("assets/rider.png", pngOf(32, 32, 0xFF0000FFu));
    EXPECT_EQ(client.loadSheet("rider"), nullptr); // never tried again
    dir.write("assets/horse.txt", "32 32 16 28 idle 1 0 0 0 0");
    dir.write("assets/horse.png", pngOf(64, 32, 0xFF00FF00u));
    SpriteSheet* horse = client.loadSheet("horse");
    ASSERT_NE(horse, nullptr);
    EXPECT_EQ(horse->texture.width, 64);
    EXPECT_EQ(client.loadSheet("horse"), horse);
}

// Numbers no picture holds would overflow the placing of frames and riders.
TEST(SheetDescription, NumbersOutOfRangeAreSkipped) {
    // A bad number among the first four ends the reading, so the valid walk after it is not stored
    // either.
    const SpriteSheet big = describe("99999999999 32 16 28 walk 4 0 1 2 3");
    EXPECT_EQ(big.frameWidth, 0);
    EXPECT_TRUE(big.animations.empty());
    EXPECT_EQ(describe("32 -32 16 28").frameHeight, 0);
    // Past the first four numbers, a bad value drops only its own entry: walk, saddle and idle go,
    // yet run is still read. The saddle's -2147483648 and idle's 2147483647 fit a 32-bit int, so
    // it takes a range check, not just a failed read, to refuse them.
    const SpriteSheet s =
        describe("32 32 16 28 walk 4 0 1 99999999999 3 saddle 1 2 3 4 -2147483648 6 7 8 idle 2147483647 0 0 0 0 run 2 1 1 1 1");
    EXPECT_EQ(s.frameWidth, 32);
    EXPECT_EQ(s.animations.count("walk"), 0u);
    EXPECT_EQ(s.animations.count("idle"), 0u);
    EXPECT_EQ(s.animations.at("run").frames, 2);
    EXPECT_FALSE(s.hasSaddle);
}
