// Daylight through the day and the seasons, the darkness and the lights of
// the light map, the season washes, and the picture cover.
#include <cmath>

#include "client/world_view/overlays.hpp"
#include "tests/support/view_fixture.hpp"

namespace {

constexpr Colour rgb(int r, int g, int b) { return rgba(r, g, b, 255); }

struct WeightCase {
    int day, season;
    float weight;
};

TEST(SeasonWeight, RisesOverTwoDaysAndOverlapsTheNext) {
    const WeightCase cases[] = {
        {0, 0, 1.0f / 3}, {1, 0, 2.0f / 3}, {2, 0, 1}, {13, 0, 1}, {14, 0, 2.0f / 3}, {15, 0, 1.0f / 3},
        {16, 0, 0},       {14, 1, 1.0f / 3}, {55, 3, 1}, {0, 3, 2.0f / 3}, {1, 3, 1.0f / 3}, {2, 3, 0},
        {41, 3, 0},       {42, 3, 1.0f / 3}, {30, 0, 0},
    };
    for (const WeightCase& c : cases)
        EXPECT_NEAR(seasonWeight(c.day, c.season), c.weight, 1e-6) << "day " << c.day << " season " << c.season;
}

struct DaylightCase {
    int day, minute;
    float light;
};

TEST_F(ViewTest, DaylightByMinuteOfDayFollowsTheSeason) {
    // Day 5: neither winter nor summer. Day 43: second day of winter, dawn an hour late.
    // Day 20: high summer, dusk 45 minutes late.
    const DaylightCase cases[] = {
        {5, 0, 0.3f},     {5, 300, 0.3f},  {5, 360, 0.65f},  {5, 420, 1.0f},  {5, 720, 1.0f},
        {5, 1140, 1.0f},  {5, 1200, 0.65f}, {5, 1260, 0.3f}, {5, 1439, 0.3f}, {43, 360, 0.3f},
        {43, 420, 0.65f}, {43, 1140, 0.65f}, {20, 1185, 1.0f}, {20, 1245, 0.65f}, {20, 300, 0.5625f},
    };
    for (const DaylightCase& c : cases) {
        client->clock.day = c.day;
        EXPECT_NEAR(client->daylight(c.minute), c.light, 1e-5) << "day " << c.day << " minute " << c.minute;
    }
}

TEST(Darkness, UndergroundWarmGreyAboveGroundBlueNight) {
    EXPECT_EQ(Client::darknessColour(0.2f, true), rgb(51, 49, 47));
    EXPECT_EQ(Client::darknessColour(0.3f, false), rgb(50, 59, 97));
    EXPECT_EQ(Client::darknessColour(1.0f, false), rgb(255, 255, 255));
}

TEST(ImageCover, CentredPartCoversTheRectangle) {
    const SDL_FRect src = imageCoverSource(1000, 500, {0, 0, 400, 400});
    EXPECT_FLOAT_EQ(src.x, 250);
    EXPECT_FLOAT_EQ(src.y, 0);
    EXPECT_FLOAT_EQ(src.w, 500);
    EXPECT_FLOAT_EQ(src.h, 500);
    const SDL_FRect tall = imageCoverSource(200, 800, {0, 0, 400, 200});
    EXPECT_FLOAT_EQ(tall.x, 0);
    EXPECT_FLOAT_EQ(tall.w, 200);
    EXPECT_FLOAT_EQ(tall.h, 100);
    EXPECT_FLOAT_EQ(tall.y, 350);
}

// The view at scale 1 in the window's corner, the camera on the player.
struct LightTest : ViewTest {
    CreatureView* player = nullptr;

    void SetUp() override {
        ViewTest::SetUp();
        client->viewBaseWidth = 480;
        client->viewRect = {0, 0, 480, 352};
        client->viewZoom = 1;
        client->clock = {0, 5, 0};
        player = &own(100, 100, 7);
        client->camera = {100, 100};
    }

    // Paints the window white, lights it and reads it back.
    std::array<int, 3> litPixel(int x, int y, mmo::u64 now = 0) {
        SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
        SDL_RenderClear(sdl.renderer);
        client->drawLighting(now, *player);
        Shot shot(sdl.renderer);
        return shot.pixel(x, y);
    }

    // Window pixel of a tile point (tile units, the camera's frame).
    static int px(float tiles) { return static_cast<int>(240 + tiles * 32); }
    static int py(float tiles) { return static_cast<int>(176 + tiles * 32); }
};

TEST_F(LightTest, UndergroundIsDarkWhateverTheHour) {
    player->position.z = static_cast<mmo::u8>(-1);
    for (int minute : {0, 720}) {
        client->clock.minute = minute;
        EXPECT_EQ(litPixel(4, 4), (std::array<int, 3>{51, 49, 47})) << minute;
    }
}

TEST_F(LightTest, NoonDrawsNoLightMapAndNightTintsBlue) {
    client->clock.minute = 720;
    EXPECT_EQ(litPixel(4, 4), (std::array<int, 3>{255, 255, 255}));
    client->clock.minute = 0;
    EXPECT_EQ(litPixel(4, 4), (std::array<int, 3>{50, 59, 97}));
}

TEST_F(LightTest, PlayerGlowsFaintlyWithoutALightAndFurtherWithATorch) {
    const int x = px(3.2f), y = py(-0.3f);
    const auto darkAtThree = litPixel(x, y);
    EXPECT_EQ(darkAtThree, (std::array<int, 3>{50, 59, 97})); // past the 2.6-tile glow
    EXPECT_GT(litPixel(px(0), py(-0.3f))[0], 60);
    client->equipment[3] = {36, 1}; // a torch, 7 tiles
    EXPECT_GT(litPixel(x, y)[0], 60);
}

TEST_F(LightTest, CreaturesLightOnlyWithARadius) {
    CreatureView& other = place(2, 105, 100, 7);
    const int x = px(5), y = py(-0.3f);
    EXPECT_EQ(litPixel(x, y), (std::array<int, 3>{50, 59, 97}));
    other.light = 3;
    EXPECT_GT(litPixel(x, y)[0], 60);
    other.position.z = 6; // another floor gives no light here
    EXPECT_EQ(litPixel(x, y), (std::array<int, 3>{50, 59, 97}));
}

TEST_F(LightTest, LampPostLightHangsFromItsArm) {
    tile(106, 100, 7, 1, 21);
    // The flame is 0.8075 tiles left of and 1.3075 tiles above the post's tile.
    const auto flame = litPixel(px(6 - 0.8075f), py(-1.3075f));
    EXPECT_GT(flame[0], 150);
    // Out of its 5.5-tile reach on the far side.
    EXPECT_EQ(litPixel(px(6 - 0.8075f), py(-1.3075f + 5.6f)), (std::array<int, 3>{50, 59, 97}));
}

TEST_F(LightTest, MoltenRockGlowsOnTilesOfEqualParity) {
    tile(104, 100, 7, 19);
    tile(100, 95, 7, 19); // row and column of different parity: no light
    EXPECT_GT(litPixel(px(4), py(0))[0], 150);
    EXPECT_EQ(litPixel(px(0), py(-5)), (std::array<int, 3>{50, 59, 97}));
}

TEST_F(LightTest, LightMapFollowsTheViewWidth) {
    ASSERT_TRUE(client->lightMap);
    EXPECT_EQ(client->lightMap.width, 240);
    client->viewBaseWidth = 608;
    client->makeWorldTargets();
    EXPECT_EQ(client->lightMap.width, 304);
    EXPECT_EQ(client->lightMap.height, 176);
}

struct WashCase {
    int day;
    std::array<int, 3> pixel; // over black
};

TEST_F(LightTest, SeasonWashOverTheView) {
    const WashCase cases[] = {
        {5, {9, 14, 8}},    // spring
        {20, {0, 0, 0}},    // summer has none
        {34, {29, 18, 7}},  // autumn
        {50, {51, 53, 58}}, // winter
    };
    for (const WashCase& c : cases) {
        client->clock.day = c.day;
        client->snowLevel = 0;
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        client->drawSeasonWeather(0, *player);
        Shot shot(sdl.renderer);
        const auto got = shot.pixel(200, 200);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.pixel[i], 1) << "day " << c.day << " channel " << i;
        EXPECT_EQ(shot.pixel(600, 200), (std::array<int, 3>{0, 0, 0})) << "outside the view";
    }
}

TEST_F(LightTest, SnowEasesInOnlyInSnowingHours) {
    client->clock.day = 50;   // winter
    client->clock.minute = 0; // hour 0: (0 + 50) mod 3 = 2, it snows
    for (int i = 0; i < 100; ++i) client->drawSeasonWeather(0, *player);
    EXPECT_NEAR(client->snowLevel, 1 - std::pow(0.99f, 100), 1e-3);
    client->clock.minute = 60; // hour 1: (1 + 50) mod 3 = 0, no snow
    const float before = client->snowLevel;
    client->drawSeasonWeather(0, *player);
    EXPECT_LT(client->snowLevel, before);
    player->position.z = static_cast<mmo::u8>(-1);
    const float under = client->snowLevel;
    client->drawSeasonWeather(0, *player);
    EXPECT_EQ(client->snowLevel, under); // underground the weather stands still
}

TEST_F(LightTest, MistEasesInOnGreyMoorlandOfTheGroundFloor) {
    tile(100, 100, 7, 24);
    client->drawMist(0, *player);
    EXPECT_EQ(client->mistLevel, 0); // floor 7 is not the ground floor
    player->position.z = 0;
    tile(100, 100, 0, 24);
    client->drawMist(0, *player);
    EXPECT_NEAR(client->mistLevel, 0.04f, 1e-6);
    tile(100, 100, 0, 1);
    client->drawMist(0, *player);
    EXPECT_NEAR(client->mistLevel, 0.04f * 0.96f, 1e-6);
}

} // namespace
