// The round map and the map box: the colours of a small known map read back
// from the window, the words of where the player is, the zoom steps and the
// presses that walk.
#include <algorithm>

#include "client/core/layout_files.hpp"
#include "hud_test_fixture.hpp"

namespace {

struct RoundMap : HudTest {
    void SetUp() override {
        HudTest::SetUp();
        client->newLayout = true;
        client->windowWidth = 800;
        client->windowHeight = 600;
        client->hudFrames.placed[RoundMapFrame] = {100, 100, 120, 140};
        client->mapZoomStep = 4; // 6 pixels a tile
        client->accountStage = InWorld;
        own(300, 128, 0).player = 1;
        // A row west to east through the player, a row of water under it.
        tile(300, 128, 0, 1);    // grass under the player
        tile(301, 128, 0, 1, 1); // a tree on grass
        tile(302, 128, 0, 1, 7); // a tuft of grass: the ground's colour
        tile(300, 129, 0, 4);    // water
        tile(303, 128, 0, 30);   // a ground kind without colour
        place(7, 300, 131, 0);   // a monster three rows south
        place(8, 300, 126, 1);   // one on another floor: not on the round map
    }
    Rgb at(int x, int y) {
        Shot shot(sdl.renderer);
        return shot.pixel(x, y);
    }
};

// The disc's centre is (160, 160); cells are 6 pixels, the player's cell [157, 163).
TEST_F(RoundMap, ColoursAndMarksReadBackOnASmallKnownMap) {
    clear(40);
    client->drawRoundMap(*client->findCreature(1));
    Shot shot(sdl.renderer);
    EXPECT_EQ(shot.pixel(160, 160), (Rgb{255, 255, 255})) << "the player";
    EXPECT_EQ(shot.pixel(156, 156), (Rgb{0, 0, 0})) << "the player's black edge";
    EXPECT_EQ(shot.pixel(166, 160), (Rgb{30, 78, 40})) << "the tree";
    EXPECT_EQ(shot.pixel(172, 160), (Rgb{70, 128, 58})) << "the tuft shows the grass";
    EXPECT_EQ(shot.pixel(178, 160), (Rgb{8, 9, 12})) << "no colour: the dark disc";
    EXPECT_EQ(shot.pixel(154, 160), (Rgb{8, 9, 12})) << "unknown ground";
    EXPECT_EQ(shot.pixel(160, 166), (Rgb{44, 98, 166})) << "water";
    EXPECT_EQ(shot.pixel(160, 178), (Rgb{255, 70, 70})) << "the monster";
    EXPECT_EQ(shot.pixel(160, 148), (Rgb{8, 9, 12})) << "a creature on another floor is not shown";
    EXPECT_EQ(shot.pixel(5, 5), (Rgb{40, 40, 40})) << "nothing outside the frame";
    const DrawnText* words = find("West of Brannoch");
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->colour, Theme::Gold);
    EXPECT_FLOAT_EQ(words->y, 100 + 120 + 6);
    ASSERT_NE(find("+"), nullptr);
    EXPECT_EQ(find("+")->colour, colourOf(90, 84, 70)) << "step 4 cannot zoom in";
    EXPECT_EQ(find("-")->colour, Theme::Gold);
    EXPECT_EQ(client->hudFrames.drawn[RoundMapFrame].w, 120);
}

TEST_F(RoundMap, APanUnderOneTileKeepsThePlayerCentredAndHidesTheRecentreButton) {
    client->mapPan = {0.4f, -0.6f};
    clear(40);
    client->drawRoundMap(*client->findCreature(1));
    EXPECT_EQ(client->roundMap.recentre.w, 0);
    Shot shot(sdl.renderer);
    EXPECT_EQ(shot.pixel(160, 166), (Rgb{255, 255, 255})) << "one row up: the player's mark one cell down";
    client->mapPan = {1, 0};
    client->drawRoundMap(*client->findCreature(1));
    EXPECT_GT(client->roundMap.recentre.w, 0);
}

TEST_F(RoundMap, ZoomStepsSaveOnlyWhenTheyChange) {
    client->stepMapZoom(1);
    EXPECT_EQ(client->mapZoomStep, 4);
    EXPECT_FALSE(dir.has(kHudLayoutFile)) << "nothing changed, nothing saved";
    client->stepMapZoom(-1);
    EXPECT_EQ(client->mapZoomStep, 3);
    EXPECT_TRUE(dir.has(kHudLayoutFile));
    client->mapZoomStep = 0;
    client->stepMapZoom(-1);
    EXPECT_EQ(client->mapZoomStep, 0);
}

TEST_F(RoundMap, TheWheelOverTheDiscZoomsAndAStillPressWalksThere) {
    clear(40);
    client->draw(clock);
    const SDL_FRect frame = client->hudFrames.drawn[RoundMapFrame];
    ASSERT_GT(frame.w, 0);
    const float cx = frame.x + frame.w / 2, cy = frame.y + frame.w / 2;
    client->mouseMove(cx, cy);
    client->mouseWheel(-1);
    EXPECT_EQ(client->mapZoomStep, 3);
    client->draw(clock);
    const float f = mapZoomFactor(3);
    client->mouseDown(SDL_BUTTON_LEFT, cx + 2 * f, cy - f, clock, false);
    client->mouseUp(SDL_BUTTON_LEFT, cx + 2 * f, cy - f, false);
    ASSERT_EQ(client->walkGoalActive, 1);
    EXPECT_EQ(client->walkGoal, (TilePos{302, 127, 0}));
    // A privileged Ctrl-press goes there at once through the chat.
    client->privileged = 1;
    client->walkGoalActive = 0;
    sent.clear();
    client->mouseDown(SDL_BUTTON_LEFT, cx + 2 * f, cy - f, clock, false);
    client->mouseUp(SDL_BUTTON_LEFT, cx + 2 * f, cy - f, true);
    EXPECT_EQ(client->walkGoalActive, 0);
    ASSERT_EQ(sent.size(), 1u);
    const std::string body(sent[0].begin(), sent[0].end());
    EXPECT_NE(body.find("/goto 302,127,0"), std::string::npos);
}

TEST_F(RoundMap, TheMapBoxMarksEveryFloorAndAPressWalks) {
    client->newLayout = false;
    clear(40);
    EXPECT_FLOAT_EQ(client->drawMapBox(*client->findCreature(1), 10, 10, 40), 50);
    Shot shot(sdl.renderer);
    // Half is 10 cells of 2 pixels: the player's cell starts at (30, 30).
    EXPECT_EQ(shot.pixel(30, 30), (Rgb{255, 255, 255}));
    EXPECT_EQ(shot.pixel(32, 30), (Rgb{30, 78, 40})) << "the tree";
    EXPECT_EQ(shot.pixel(30, 26), (Rgb{255, 70, 70})) << "the creature on the floor above is marked";
    EXPECT_EQ(shot.pixel(12, 12), (Rgb{0, 0, 0}));
    EXPECT_EQ(shot.pixel(9, 9), (Rgb{92, 98, 112})) << "the outline";
    EXPECT_TRUE(client->mapBoxPress(10 + 13 * 2 + 1, 10 + 12 * 2 + 1, false));
    EXPECT_EQ(client->walkGoal, (TilePos{303, 130, 0}));
    EXPECT_FALSE(client->mapBoxPress(5, 5, false));
}

struct CompassCase {
    TilePos at;
    const char* words;
};

TEST(CompassWords, PlacesRegionsAndDirections) {
    const CompassCase cases[] = {
        {{530, 30, static_cast<u8>(-1)}, "Deepholm"},
        {{530, 30, static_cast<u8>(-2)}, "Under Deepholm"},
        {{128, 130, static_cast<u8>(-1)}, "Under Candlewick"},
        {{300, 128, 0}, "West of Brannoch"},
        {{540, 140, 0}, "The Ashford Gravel Pits"},
        {{380, 30, 0}, "North of Brannoch"},
        {{440, 40, 0}, "The Pinewood"},
        {{430, 170, 0}, "South-east of Brannoch"},
        {{250, 60, static_cast<u8>(-3)}, "Under ground, south of Kestrelby"},
        {{380, 30, static_cast<u8>(-3)}, "Copperdeep"},
    };
    for (const CompassCase& c : cases) EXPECT_EQ(compassWords(c.at), c.words) << c.at.x << "," << c.at.y;
}

} // namespace
