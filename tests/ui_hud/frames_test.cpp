// The character and target frames, the banner and the privileged player's line:
// their texts, where they stand and what the frame drag may grab.
#include <algorithm>
#include <cmath>

#include "hud_test_fixture.hpp"

using Frames = HudTest;

namespace {

// Makes the record for this id, or takes the one already there, and overwrites its id, name and
// health pair alone. The reference points at the client's own record, so a test can go on to set
// fields such as position and ghost and the next draw sees them.
CreatureView& creature(Client& client, mmo::u32 id, const std::string& name, mmo::i32 health, mmo::i32 most) {
    CreatureView& c = client.creatures[id];
    c.id = id;
    c.name = name;
    c.health = health;
    c.maxHealth = most;
    return c;
}

// A player a million and a quarter into a two-million level, with weight carried of a 1000 oz capacity.
void setProgress(Client& client, mmo::i32 carried, mmo::u16 foodSeconds, mmo::u64 now) {
    // Experience is shown counted from the start of the level: 1234667 - 100 reads 1,234,567 and
    // 2000100 - 100 reads 2,000,000.
    client.stats.levelStart = 100;
    client.stats.experience = 1234667;
    client.stats.nextLevel = 2000100;
    // Weights are held in tenths of an ounce, so 9000 of 10000 reads "900 / 1000 oz".
    client.stats.carried = carried;
    client.stats.capacity = 10000;
    // Food runs down with world time: 125 seconds received at 1000 ms leave 120 at 6000 ms, shown
    // as 2:00. The time of receipt is left to the caller.
    client.stats.foodSeconds = foodSeconds;
    client.worldNow = now;
}

} // namespace

TEST_F(Frames, TheCharacterFrameShowsNameOrderBarsWeightAndFood) {
    client->statusRect = {8, 8, 304, 86};
    CreatureView& me = creature(*client, 1, "Aster", 50, 100);
    client->stats.level = 7;
    client->stats.mana = 3;
    client->stats.maxMana = 0; // counts as 1
    // Exactly nine tenths of the capacity still shows grey; the next test carries 9001 and gets
    // the warm colour.
    setProgress(*client, 9000, 125, 6000);
    client->stats.received = 1000;
    client->isPremium = 1;
    client->drawCharacterFrame(me);

    EXPECT_FLOAT_EQ(client->hudFrames.drawn[CharacterFrame].w, 304);
    // Portrait centre (45, 43), radius 27: the column starts at 86 and is 216 wide.
    const struct {
        // Places assume 4 pixels a character: "No order yet" has 12, so it is 48 wide and starts
        // at 302 - 48 to end at 302, ten pixels inside the frame's right edge at 312.
        std::string text;
        float x, y;
        Colour colour;
    } cases[] = {
        {"Aster", 86, 16, Theme::Gold},
        {"No order yet", 302 - 48, 16, Theme::TextGrey},
        {"7", 45 + 0.72f * 27 - 2, 43 + 0.74f * 27 - 4, Theme::Gold},
        {"50 / 100", 86 + (216 - 32) / 2.0f, 32, Theme::TextWhite},
        {"3 / 0", 86 + (216 - 20) / 2.0f, 48, Theme::TextWhite},
        {"1,234,567 / 2,000,000 exp", 86 + (216 - 100) / 2.0f, 63.5f, Theme::TextWhite},
        {"900 / 1000 oz", 86, 79, colourOf(160, 156, 150)},
        {"Fed 2:00", 302 - 32, 79, colourOf(150, 210, 140)},
        {"Premium", 45 - 13, 80, Theme::Gold},
    };
    for (const auto& c : cases) {
        const DrawnText* t = find(c.text);
        // The assertion leaves the test when a text is missing, so the lines below do not read
        // through a null pointer.
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_FLOAT_EQ(t->x, c.x) << c.text;
        EXPECT_FLOAT_EQ(t->y, c.y) << c.text;
        EXPECT_EQ(t->colour, c.colour) << c.text;
    }
}

TEST_F(Frames, AnOverloadedHungryPlayerSeesWarmWarningsAndANarrowBarDropsExp) {
    client->statusRect = {0, 0, 188, 86}; // column 100 wide: room for 94 pixels of text
    CreatureView& me = creature(*client, 1, "Aster", 1, 1);
    client->stats.order = 2;
    setProgress(*client, 9001, 10, 10000);
    client->drawCharacterFrame(me);
    // With " exp" the line has 25 characters, 100 pixels, too many for 94; without it 21
    // characters take 84.
    EXPECT_NE(find("1,234,567 / 2,000,000"), nullptr);
    EXPECT_NE(find("Strider"), nullptr);
    ASSERT_NE(find("900 / 1000 oz"), nullptr);
    EXPECT_EQ(find("900 / 1000 oz")->colour, colourOf(255, 150, 110));
    ASSERT_NE(find("Hungry"), nullptr);
    EXPECT_EQ(find("Hungry")->colour, colourOf(255, 150, 110));
    EXPECT_EQ(find("Premium"), nullptr);
}

TEST_F(Frames, TheTargetFrameRoundsItsPercentUpAndVanishesWithTheTarget) {
    client->hudFrames.placed[TargetFrame] = {320, 8, 236, 42};
    // 1 of 1000 is 0.1% and rounds up to 1%, so a living target does not read 0%. A maximum of 0
    // counts as 1, and the percent is not capped: 3 / 1 gives 300%.
    const struct {
        mmo::i32 health, most;
        std::string percent;
    } cases[] = {{1, 1000, "1%"}, {0, 1000, "0%"}, {500, 1000, "50%"}, {1000, 1000, "100%"}, {3, 0, "300%"}};
    for (const auto& c : cases) {
        // The recorder only appends, so a percent left from an earlier pass could satisfy this
        // one.
        texts.clear();
        creature(*client, 9, "Rat", c.health, c.most);
        client->attackTarget = 9;
        client->drawTargetFrame();
        EXPECT_NE(find(c.percent), nullptr) << c.health << "/" << c.most;
        EXPECT_FLOAT_EQ(client->hudFrames.drawn[TargetFrame].x, 320);
    }
    ASSERT_NE(find("Rat"), nullptr);
    EXPECT_FLOAT_EQ(find("Rat")->x, 330);
    EXPECT_FLOAT_EQ(find("target")->x, 320 + 236 - 10 - 24);

    // attackTarget still holds 9: an id without a creature must draw nothing and set the recorded
    // width to 0.
    client->creatures.erase(9);
    texts.clear();
    client->drawTargetFrame();
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(client->hudFrames.drawn[TargetFrame].w, 0);
}

TEST_F(Frames, AHalfHealthTargetBarIsAmber) {
    client->hudFrames.placed[TargetFrame] = {0, 0, 236, 42};
    // Exactly half is already amber, and 501 of 1000 is still red. Even at 200 the bar fills about
    // 43 of its 216 pixels, so the pixel at x 14 lies in the filled part each time.
    const struct {
        mmo::i32 health;
        Rgb colour;
    } cases[] = {{501, {0xb0, 0x28, 0x28}}, {500, {196, 110, 36}}, {200, {150, 30, 30}}};
    for (const auto& c : cases) {
        clear(0);
        creature(*client, 9, "Rat", c.health, 1000);
        client->attackTarget = 9;
        client->drawTargetFrame();
        const Shot shot(sdl.renderer);
        // Bar (10, 21, 216, 13): below its lighter top strip, left of the text.
        EXPECT_EQ(shot.pixel(14, 30), c.colour) << c.health;
    }
}

TEST_F(Frames, TheBannerFadesInAndOut) {
    client->viewRect = {0, 0, 600, 400};
    client->banner = {"Errand complete", "The mill", "", static_cast<mmo::i32>(0xff3050f0u), 1000, 6000};
    // The fade in takes 200 ms and the fade out 600 ms: at 5700, 300 of 600 ms remain, and half of
    // 255 is cut to 127. At alpha 0 the title is still recorded.
    const struct {
        mmo::u64 now;
        mmo::u32 alpha;
    } cases[] = {{1000, 0}, {1100, 127}, {1200, 255}, {3000, 255}, {5700, 127}, {5999, 0}};
    for (const auto& c : cases) {
        texts.clear();
        client->drawBanner(c.now);
        const DrawnText* title = find("Errand complete");
        ASSERT_NE(title, nullptr) << c.now;
        EXPECT_EQ(title->colour >> 24, c.alpha) << c.now;
        EXPECT_EQ(title->colour & 0xFFFFFF, 0x3050f0u);
    }
    texts.clear();
    // The end time itself is already outside the banner's life.
    client->drawBanner(6000);
    EXPECT_TRUE(texts.empty());
}

TEST_F(Frames, TheBannerBoxIsCentredOverTheView) {
    client->viewRect = {100, 50, 600, 400};
    client->banner = {"T", "sub", "one two", static_cast<mmo::i32>(0xffffffffu), 0, 10000};
    client->drawBanner(5000);
    // Width 32 + 220 = 252 at x 100 + (600 - 252) / 2 = 274, y 50 + 64 = 114.
    ASSERT_NE(find("T"), nullptr);
    EXPECT_FLOAT_EQ(find("T")->x, 274 + (252 - 8) / 2.0f);
    EXPECT_FLOAT_EQ(find("T")->y, 122);
    EXPECT_FLOAT_EQ(find("sub")->y, 148);
    // Two records mean one unbroken line, drawn as shadow and then text; find returns the shadow
    // because it comes first.
    ASSERT_EQ(std::count_if(texts.begin(), texts.end(), [](const DrawnText& t) { return t.text == "one two"; }), 2);
    EXPECT_FLOAT_EQ(find("one two")->y, 162); // the shadow, one pixel down
}

TEST_F(Frames, TheGmLineShowsThePositionAndGhostMode) {
    CreatureView& me = creature(*client, 1, "Gm", 1, 1);
    me.position = {10, 20, 7};
    me.ghost = 1;
    client->windowWidth = 800;
    client->newLayout = true;
    client->drawGmLine(me, 1);
    ASSERT_NE(find("GM  10, 20, 7  ghost"), nullptr);
    // The line has 20 characters of 4 pixels, with 4 pixels of padding on either side.
    const float w = 20 * 4 + 8;
    EXPECT_FLOAT_EQ(find("GM  10, 20, 7  ghost")->x, std::floor((800 - w) / 2) + 4);
    EXPECT_FLOAT_EQ(find("GM  10, 20, 7  ghost")->y, 6);

    texts.clear();
    me.ghost = 0;
    client->newLayout = false;
    // In the classic layout the line starts from the view's left edge, 30 + 8, instead of the
    // window's middle.
    client->viewRect = {30, 40, 400, 300};
    client->drawGmLine(me, 1);
    ASSERT_NE(find("GM  10, 20, 7"), nullptr);
    EXPECT_FLOAT_EQ(find("GM  10, 20, 7")->x, 38);
}
