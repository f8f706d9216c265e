// Measuring, fitting and wrapping text, the number formats, and where the
// glyphs land on the screen.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "client/core/asset_texts.hpp"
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

namespace {

// The cut and the lines as measuring every candidate whole gives them: what
// the one-pass fitting and wrapping must reproduce.
std::string fitByMeasuring(const Client& c, const std::string& text, float width, float scale) {
    if (c.textWidth(text, scale) <= width) return text;
    for (std::string cut = text;; cut.pop_back())
        if (cut.empty() || c.textWidth(cut + "...", scale) <= width) return cut + "...";
}

Lines wrapByMeasuring(const Client& c, const std::string& text, float width, float scale) {
    Lines lines;
    std::string line;
    std::size_t breakAt = std::string::npos;
    for (const char ch : text) {
        line += ch;
        if (ch == ' ') breakAt = line.size() - 1;
        if (line.size() > 1 && c.textWidth(line, scale) > width) {
            if (breakAt == std::string::npos || breakAt == 0) breakAt = line.size() - 1;
            lines.push_back(line.substr(0, breakAt));
            line.erase(0, line[breakAt] == ' ' ? breakAt + 1 : breakAt);
            breakAt = std::string::npos;
        }
    }
    lines.push_back(line);
    return lines;
}

} // namespace

// Uneven fractional advances (and glyphs of no advance) make the sums round,
// so a cut taken from a running sum shows if it strays from the whole measure.
TEST_F(Text, FitAndWrapGiveTheCutsAndLinesOfMeasuringEveryCandidate) {
    for (int c = 0; c < 128; ++c) client->glyphs[static_cast<std::size_t>(c)].advance = 1.3f + 0.7f * static_cast<float>(c % 7);
    client->glyphs['\t'].advance = 0;
    client->glyphs['.'].advance = 1.1f;
    const std::string texts[] = {
        "",
        "a",
        "Ring of the Old King",
        "  two  spaces  between  words  ",
        " leading space and trailing ",
        "averyveryverylongwordwithoutanybreakatall and then some words",
        "tabs\tof\tno\twidth\tbetween\twords",
        "high \xc1\xe9\xff bytes take low glyphs",
        "a b c d e f g h i j k l m n o p q r s t u v w x y z",
        "The quick brown fox jumps over the lazy dog. The quick brown fox jumps over the lazy dog.",
    };
    for (const std::string& text : texts)
        for (const float scale : {1.0f, 1.5f, 2.0f, 3.0f})
            for (float width = 0; width <= 120; width += 0.9f) {
                EXPECT_EQ(client->fitText(text, width, scale), fitByMeasuring(*client, text, width, scale))
                    << '"' << text << "\" " << width << " " << scale;
                EXPECT_EQ(client->wrapText(text, width, scale), wrapByMeasuring(*client, text, width, scale))
                    << '"' << text << "\" " << width << " " << scale;
            }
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

// A font.txt of numbers beyond 32 bits and negative sizes is read into a font
// that draws, measures and cuts without overflowing (the sanitizer build stops
// on a signed overflow).
TEST_F(TextDraw, AHostileFontTextDrawsMeasuresAndCuts) {
    std::istringstream in("99999999999999999999 2147483647 "
                          "97 2147483647 2147483647 3e38  98 -2147483648 -9 -1e38  99 4294967296 1 1  "
                          "100 1 2 3");
    FontMetrics font;
    readFontText(in, font);
    client->fontHeight = font.height;
    client->fontTop = font.top;
    client->glyphs = font.glyphs;
    for (const float scale : {1.0f, 2.0f, 3.0f}) {
        client->drawText("abcd", 10, 10, 0xffffffff, scale);
        EXPECT_FLOAT_EQ(client->textWidth("abcd", scale), 3 * scale);
        // Only d's record was kept: a, b, c and the dots take no room.
        EXPECT_EQ(client->fitText("abcd", 1, scale), "abc...");
        EXPECT_EQ(client->wrapText("abcd", 1, scale), (Lines{"abc", "d"}));
    }
}
