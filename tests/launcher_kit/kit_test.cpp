// Colour arithmetic, UTF-8 decoding, measuring, wrapping and font descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures.hpp"
#include "launcher/draw_kit.hpp"

namespace {

// Decodes a whole string by letting utf8Next move the index, which is why the loop has no
// increment of its own. It ends only because each call advances by at least one byte. The optional
// steps vector receives the index after each code point, showing how many bytes a broken sequence
// used up.
std::vector<mmo::u32> decodeAll(const std::string& text, std::vector<std::size_t>* steps = nullptr) {
    std::vector<mmo::u32> codes;
    for (std::size_t i = 0; i < text.size();) {
        codes.push_back(utf8Next(text, i));
        if (steps) steps->push_back(i);
    }
    return codes;
}

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    struct Case {
        std::string bytes;
        std::vector<mmo::u32> codes;
        std::vector<std::size_t> after; // byte index after each code point
    };
    // Worked example: C3 A9 gives (3 << 6) | 0x29 = 233. A sequence cut off by the end of the text
    // becomes a single '?' for all its bytes, so "x" plus E2 82 ends at index 3.
    const Case cases[] = {
        {"a", {'a'}, {1}},
        {"\xC3\xA9", {233}, {2}},
        {"\xA9", {'?'}, {1}},
        // The byte that breaks a sequence is decoded on its own.
        {"\xC3\x41", {'?', 'A'}, {1, 2}},
        {"x\xE2\x82", {'x', '?'}, {1, 3}},
        {"\xE2\x82\xAC!", {0x20AC, '!'}, {3, 4}},
        {"\xF0\x9F\x98\x80", {0x1F600}, {4}},
        // F8..FF take three continuation bytes with the low three bits.
        {"\xF9\x80\x80\x81", {(1u << 18) | 1u}, {4}},
        {"\xE2\xC3\xA9", {'?', 233}, {1, 3}},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> after;
        EXPECT_EQ(decodeAll(c.bytes, &after), c.codes) << c.bytes;
        EXPECT_EQ(after, c.after) << c.bytes;
    }
}

// The index moves past the end even here, so a caller has to compare it with the size before each
// call, as decodeAll does.
TEST(Utf8, PastTheEndGivesZeroAndAdvances) {
    std::size_t i = 3;
    EXPECT_EQ(utf8Next("abc", i), 0u);
    EXPECT_EQ(i, 4u);
}

// The factor is limited to 0..1 and multiplies the alpha already there: 255 * 0.22 = 56.1 becomes
// 56, and 200 * 0.5 becomes 100.
TEST(Colours, ScaleAlphaClampsAndTruncates) {
    const Colour opaque = rgba(10, 20, 30, 255);
    EXPECT_EQ(scaleAlpha(opaque, 0.22f), rgba(10, 20, 30, 56));
    EXPECT_EQ(scaleAlpha(opaque, 1.5f), opaque);
    EXPECT_EQ(scaleAlpha(opaque, -1.0f), rgba(10, 20, 30, 0));
    EXPECT_EQ(alphaOf(scaleAlpha(Palette::Gold, 0.55f)), 140);
    EXPECT_EQ(alphaOf(scaleAlpha(rgba(0, 0, 0, 200), 0.5f)), 100);
}

TEST(Colours, MixColourPerChannelWithAlpha) {
    EXPECT_EQ(mixColour(Palette::Slate, Palette::Parchment, 0.5f), rgba(191, 189, 185, 255));
    EXPECT_EQ(mixColour(Palette::Slate, Palette::Parchment, 2.0f), Palette::Parchment);
    EXPECT_EQ(mixColour(Palette::Slate, Palette::Parchment, -1.0f), Palette::Slate);
    // Alpha is mixed like the other channels and its fraction cut: halfway from 0 to 255 is 127.5,
    // stored as 127.
    EXPECT_EQ(mixColour(rgba(200, 0, 0, 0), rgba(100, 0, 0, 255), 0.5f), rgba(150, 0, 0, 127));
}

TEST(Colours, MemoryOrderIsRedGreenBlueAlpha) {
    const Colour c = rgba(1, 2, 3, 4);
    const auto* bytes = reinterpret_cast<const mmo::u8*>(&c);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
    // Red in the lowest byte matches the byte order above only on a little-endian machine.
    EXPECT_EQ(c, 0x04030201u);
    const SDL_FColor f = toFColor(rgba(255, 0, 51, 255));
    EXPECT_FLOAT_EQ(f.r, 1.0f);
    EXPECT_FLOAT_EQ(f.b, 0.2f);
}

TEST(Animation, ApproachAndHover) {
    EXPECT_EQ(approach(0.3f, 1.0f, 14, 0), 0.3f);
    // The remaining distance shrinks by exp(-rate * seconds): 1 - exp(-14 * 0.1) is about 0.753. A
    // step of zero seconds therefore leaves the value alone.
    EXPECT_NEAR(approach(0, 1, 14, 0.1f), 0.753f, 0.001f);
    std::unordered_map<std::string, float> anim;
    const float first = hoverValue(anim, "play", true, 0.1f);
    EXPECT_NEAR(first, 0.753f, 0.001f);
    // The map keeps the value per key, so the order of these calls matters: the second rises to
    // about 0.939, and the third falls from there to about 0.23, below the first.
    EXPECT_GT(hoverValue(anim, "play", true, 0.1f), first);
    EXPECT_LT(hoverValue(anim, "play", false, 0.1f), first);
    EXPECT_NEAR(animateTo(anim, "dot0", 1, 10, 0.1f), 1 - std::exp(-1.0f), 0.001f);
}

TEST(Font, MissingGlyphsFallBackToQuestionMarkThenNothing) {
    BitmapFont font;
    font.glyphs['a'] = {0, 0, 4, 6, 0, 0, 5};
    font.glyphs['?'] = {0, 0, 4, 6, 0, 0, 7};
    // The accented letter is one code point and so costs one fallback, not two; the space has no
    // glyph here either and takes another 7.
    EXPECT_FLOAT_EQ(font.measure("a\xC3\xA9 "), 5 + 7 + 7);
    EXPECT_FLOAT_EQ(font.measure(""), 0);
    font.glyphs.erase('?');
    EXPECT_FLOAT_EQ(font.measure("a\xC3\xA9z"), 5);
    EXPECT_EQ(font.glyph('z').w, 0);
}

// A line may fill the width exactly: seven characters at 5 make 35, which fits in 35 but breaks at
// 34. A word wider than the line stays whole on its own line, repeated spaces inside a line
// survive, and empty text still yields one empty line.
TEST(Font, WrapBreaksAtSpacesOnly) {
    const BitmapFont font = fixedFont(5, 16); // space 5, every letter 5
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"abc def", 20, {"abc", "def"}},
        {"abc def", 35, {"abc def"}},
        {"abc def", 34, {"abc", "def"}},
        {"", 100, {""}},
        {"abcdefghij", 20, {"abcdefghij"}},
        {"ab  cd", 100, {"ab  cd"}},
        {"a bcdefghij c", 20, {"a", "bcdefghij", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(font.wrap(c.text, c.width), c.lines) << c.text << " @" << c.width;
}

TEST(Font, LoadReadsDescriptionUntilItFails) {
    ScratchDir folder("fontdesc");
    // The first two numbers are line height and cap height, followed by rows of eight values
    // starting with the character code. Line ends do not matter, a repeated code replaces the
    // earlier row, and 68 is never reached because 67 fails before it.
    folder.write("body.txt", "20 14\n65 1 2 3 4 5 -6 7.5\n66 0 0 1 1 0 0 2\n65 9 9 9 9 0 0 9.25 67 1 1 x 1 1 1 1\n68 0 0 1 1 0 0 4\n");
    BitmapFont font;
    // No image: the description is still read.
    EXPECT_FALSE(font.load(nullptr, folder.root() + "body"));
    EXPECT_EQ(font.lineHeight, 20);
    EXPECT_EQ(font.capHeight, 14);
    ASSERT_EQ(font.glyphs.size(), 2u); // 67 is malformed and ends the reading
    EXPECT_FLOAT_EQ(font.glyphs.at(65).advance, 9.25f);
    EXPECT_EQ(font.glyphs.at(65).x, 9);
    EXPECT_FLOAT_EQ(font.measure("AB"), 11.25f);

    // Without a description the font keeps its default heights and has no glyphs.
    BitmapFont missing;
    EXPECT_FALSE(missing.load(nullptr, folder.root() + "nothing"));
    EXPECT_EQ(missing.lineHeight, 16);
    EXPECT_EQ(missing.capHeight, 12);
    EXPECT_TRUE(missing.glyphs.empty());
}

} // namespace
