// Measuring, fitting and wrapping text, the number formats, and where the
// glyphs land on the screen.
#include <cmath>
#include <string>
#include <vector>

#include "client/ui/text.hpp"
#include "tests/support/toolkit_fixture.hpp"

using Text = ToolkitTest;
using Lines = std::vector<std::string>;

TEST_F(Text, WidthsSumTheAdvancesAtTheScale) {
    EXPECT_FLOAT_EQ(client->textWidth("ab", 1), 8);
    EXPECT_FLOAT_EQ(client->textWidth("a.i", 2), 16);
    EXPECT_FLOAT_EQ(client->textWidth("\xae", 1), 2); // 0xae takes the glyph of '.'
    EXPECT_FLOAT_EQ(client->textWidth("", 3), 0);
}

TEST_F(Text, FitTextCutsAndEndsWithDots) {
    struct Case {
        const char* text;
        float width;
        float scale;
        const char* fitted;
    };
    const Case cases[] = {
        {"hello", 20, 1, "hello"},  // exactly fits
        {"hello", 19, 1, "hel..."}, // 12 + 6
        {"hello", 10, 1, "h..."},   // room for one letter and the dots
        {"hello", 5, 1, "..."},     // narrower than the dots alone
        {"hello", 20, 2, "h..."},   // at scale 2 the dots take 12
        {"", 0, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(client->fitText(c.text, c.width, c.scale), c.fitted) << c.text << " " << c.width;
}

TEST_F(Text, AbbreviateShortensWordsThenCuts) {
    struct Case {
        const char* text;
        float width;
        const char* shortened;
    };
    const Case cases[] = {
        {"Ring of the Old King", 200, "Ring of the Old King"},
        {"Ring of the Old King", 34, "R. O. King"}, // 'of' and 'the' are left out
        {"Ring of the Old King", 20, "R. O.."},    // the short form, cut
        {"Backpack", 18, "Back."},
        {"Backpack", 2, "B."}, // never below one letter
    };
    for (const Case& c : cases) EXPECT_EQ(client->abbreviateToFit(c.text, c.width), c.shortened) << c.width;
    client->uiScale = 2; // measured at the interface scale
    EXPECT_EQ(client->abbreviateToFit("Ring of the Old King", 68), "R. O. King");
    EXPECT_EQ(client->abbreviateToFit("Ring of the Old King", 67), "R. O. Kin.");
}

TEST_F(Text, WrapBreaksAtSpacesElseBetweenCharacters) {
    struct Case {
        const char* text;
        float width;
        Lines lines;
    };
    const Case cases[] = {
        {"abcd efgh", 24, {"abcd", "efgh"}}, // the first word, the space and one letter fit
        {"abcd efgh", 36, {"abcd efgh"}},
        {"abcdefgh", 12, {"abc", "def", "gh"}},
        {"ab cd", 8, {"ab", "cd"}}, // a break on the space drops the space
        {"", 10, {""}},
        {"a", 1, {"a"}},     // one character wider than the width keeps its line
        {"ab", 1, {"a", "b"}},
        {" abc", 8, {" a", "bc"}}, // a break at the line's start breaks at the overflow
    };
    for (const Case& c : cases) EXPECT_EQ(client->wrapText(c.text, c.width, 1), c.lines) << c.text << " " << c.width;
    EXPECT_EQ(client->wrapText("abcd efgh", 48, 2), (Lines{"abcd", "efgh"}));
}

TEST_F(Text, SpacedTextReturnsTheWidthItUsed) {
    EXPECT_FLOAT_EQ(client->drawSpacedText("ab", 0, 0, 0xffffffff, 1, 2), 10);
    EXPECT_FLOAT_EQ(client->drawSpacedText("abc", 0, 0, 0xffffffff, 2, 1), 26);
    EXPECT_FLOAT_EQ(client->drawSpacedText("", 0, 0, 0xffffffff, 1, 2), 0);
}

TEST(TextFormats, MoneyGroupsAndDurations) {
    const std::pair<mmo::u64, const char*> money[] = {
        {0, "0c"}, {5, "5c"}, {100, "1s"}, {10000, "1g"}, {10005, "1g 5c"},
        {12345, "1g 23s 45c"}, {10100, "1g 1s"}, {99, "99c"}, {123450000, "12345g"},
    };
    for (const auto& [copper, text] : money) EXPECT_EQ(moneyText(copper), text) << copper;
    const std::pair<mmo::u64, const char*> groups[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {100000, "100,000"},
        {18446744073709551615ull, "18,446,744,073,709,551,615"},
    };
    for (const auto& [n, text] : groups) EXPECT_EQ(groupDigits(n), text) << n;
    const std::pair<mmo::u32, const char*> durations[] = {
        {0, "<1m"}, {59, "<1m"}, {60, "1m"}, {3599, "59m"}, {3600, "1h"},
        {7199, "1h"}, {172799, "47h"}, {172800, "2d"}, {4294967295u, "49710d"},
    };
    for (const auto& [seconds, text] : durations) EXPECT_EQ(durationText(seconds), text) << seconds;
    EXPECT_EQ(capitalize("sword"), "Sword");
    EXPECT_EQ(capitalize(""), "");
}

// Sheet 1 white, sheet 2 green, sheet 3 blue: the colour under a glyph tells
// which sheet drew it.
struct TextDraw : ToolkitTest {
    void SetUp() override {
        ToolkitTest::SetUp();
        client->fontSheets[0] = solidTexture(sdl.renderer, 16, 8, 255, 255, 255);
        client->fontSheets[1] = solidTexture(sdl.renderer, 32, 16, 0, 255, 0);
        client->fontSheets[2] = solidTexture(sdl.renderer, 48, 24, 0, 0, 255);
    }
};

TEST_F(TextDraw, GlyphPlacementAtScaleOneAndTwo) {
    clear(100);
    // Scale 1: the glyph cell 3 x 5 from (floor(x) - 1, floor(y) - 1); its shadow one pixel right and down.
    client->drawText("a", 10.6f, 10.9f, 0xffffffff, 1);
    // Scale 2 from sheet 2: 6 x 10 from (30 - 2, 10 - 2), shadow two pixels on.
    client->drawText("a", 30, 10, 0xffffffff, 2);
    Shot shot(sdl.renderer);
    EXPECT_EQ(shot.pixel(9, 9), (Rgb{255, 255, 255}));
    EXPECT_EQ(shot.pixel(11, 13), (Rgb{255, 255, 255}));
    EXPECT_EQ(shot.pixel(12, 14), (Rgb{20, 20, 20})); // shadow only
    EXPECT_EQ(shot.pixel(8, 9), (Rgb{100, 100, 100}));
    EXPECT_EQ(shot.pixel(12, 9), (Rgb{100, 100, 100}));
    EXPECT_EQ(shot.pixel(28, 8), (Rgb{0, 255, 0}));
    EXPECT_EQ(shot.pixel(33, 17), (Rgb{0, 255, 0}));
    EXPECT_EQ(shot.pixel(35, 19), (Rgb{20, 20, 20}));
    EXPECT_EQ(shot.pixel(36, 19), (Rgb{100, 100, 100}));
    EXPECT_EQ(shot.pixel(27, 8), (Rgb{100, 100, 100}));
}

TEST_F(TextDraw, TheSheetFollowsTheScaleAndFallsBack) {
    struct Case {
        float scale;
        bool thirdSheet;
        Rgb colour;
    };
    const Case cases[] = {
        {1.0f, true, {255, 255, 255}}, {1.5f, true, {0, 255, 0}}, {2.0f, true, {0, 255, 0}},
        {2.02f, true, {0, 0, 255}},   {3.0f, false, {0, 255, 0}},
    };
    const Texture third = client->fontSheets[2];
    for (const Case& c : cases) {
        client->fontSheets[2] = c.thirdSheet ? third : Texture{};
        clear(100);
        client->drawText("a", 10, 10, 0xffffffff, c.scale);
        Shot shot(sdl.renderer);
        const int corner = static_cast<int>(std::floor(10 - c.scale)) + 1;
        EXPECT_EQ(shot.pixel(corner, corner), c.colour) << c.scale;
    }
    client->fontSheets[0] = {};
    client->fontSheets[1] = {};
    client->fontSheets[2] = {};
    clear(100);
    client->drawText("a", 10, 10, 0xffffffff, 2); // no sheet 1: nothing
    Shot shot(sdl.renderer);
    EXPECT_EQ(shot.pixel(9, 9), (Rgb{100, 100, 100}));
}

TEST_F(TextDraw, HalfTransparentTextHasAShadowAtFourFifthsOfItsAlpha) {
    clear(100);
    client->drawText("a", 10, 10, 0x80ffffff, 1);
    Shot shot(sdl.renderer);
    // Shadow alpha 0x66: 100 x (1 - 102/255) = 60.
    const Rgb shadow = shot.pixel(12, 14);
    EXPECT_NEAR(shadow[0], 60, 1);
    // Text alpha 0x80 of white over the grey.
    EXPECT_NEAR(shot.pixel(9, 9)[0], 178, 1);
}
