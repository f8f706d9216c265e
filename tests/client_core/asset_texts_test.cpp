/*
 * Runs the readers of the asset texts on short in-memory streams and checks what they leave in
 * font metrics, object art, roof tables, spell icons, effect sheets, guide pages and links. Most
 * readers fill a structure the caller passes in, so a value that is refused shows as the default
 * still standing there; the guide reader returns its pages instead. The cases turn on damaged
 * input: a record that is out of range must be consumed whole, so that the records after it are
 * still read in step.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "client/core/asset_texts.hpp"

// The text starts with height and top, then come records of code, x, width and advance. Codes 200
// and -1 are dropped together with their three numbers; if only the code were dropped, its numbers
// would be taken for the next record and 66 would be lost.
TEST(FontText, DropsCodesOutsideTheTableAndReadsOn) {
    std::istringstream in("12 9  65 0 5 6.5  200 1 2 3  -1 4 5 6  66 10 4 5");
    FontMetrics font;
    readFontText(in, font);
    EXPECT_EQ(font.height, 12);
    EXPECT_EQ(font.top, 9);
    EXPECT_EQ(font.glyphs[65].x, 0);
    EXPECT_EQ(font.glyphs[65].width, 5);
    EXPECT_FLOAT_EQ(font.glyphs[65].advance, 6.5f);
    EXPECT_EQ(font.glyphs[66].x, 10);
    EXPECT_EQ(font.glyphs[66].width, 4);
    EXPECT_EQ(font.glyphs[1].width, 0); // nothing of the dropped records lands elsewhere
}

// Fields are stored as they are read: the 3 reaches x before the missing width ends the record,
// and the width keeps its default.
TEST(FontText, RecordCutShortKeepsWhatWasRead) {
    std::istringstream in("12 9 67 3");
    FontMetrics font;
    readFontText(in, font);
    EXPECT_EQ(font.glyphs[67].x, 3);
    EXPECT_EQ(font.glyphs[67].width, 0);
}

// The whole run of digits has to be consumed as one number, or its tail would be taken for the top
// and shift everything after it.
TEST(FontText, LongRunOfDigitsSaturates) {
    std::istringstream in("99999999999999999999 9 65 1 2 3");
    FontMetrics font;
    readFontText(in, font);
    EXPECT_EQ(font.height, 0); // saturated, and then beyond any picture: missing
    EXPECT_EQ(font.top, 9);
    EXPECT_EQ(font.glyphs[65].width, 2);
}

// Numbers beyond 32 bits and negative sizes would overflow the placing of
// glyphs (three times a cell's x at the largest sheet): such a record is
// skipped like a malformed one and the records after it are read.
TEST(FontText, RecordsOutOfRangeAreSkipped) {
    struct Case {
        const char* record;
        bool kept;
    };
    // 65536 is still accepted in x, width and advance, and an x of 65537 is not. 4294967296 is 2
    // to the 32nd and would wrap to a harmless-looking 0 if it were narrowed before the check.
    const Case cases[] = {
        {"65 10 4 5.5", true},
        {"65 0 0 0", true},
        {"65 65536 65536 65536", true},
        {"65 65537 4 5", false},
        {"65 4294967296 4 5", false},
        {"65 99999999999999999999 4 5", false},
        {"65 -1 4 5", false},
        {"65 10 -4 5", false},
        {"65 10 2147483647 5", false},
        {"65 10 4 -5", false},
        {"65 10 4 1e30", false},
        {"65 10 4 1e99", false},
    };
    for (const Case& c : cases) {
        std::istringstream in(std::string("12 9 ") + c.record + " 66 3 4 5");
        FontMetrics font;
        readFontText(in, font);
        // A kept record of zeros leaves the glyph just like an untouched one, so that case is
        // expected to look skipped although it is marked as kept.
        EXPECT_EQ(font.glyphs[65].width != 0 || font.glyphs[65].x != 0 || font.glyphs[65].advance != 0,
                  c.kept && std::string(c.record) != "65 0 0 0")
            << c.record;
        EXPECT_EQ(font.glyphs[66].width, 4) << c.record << ": the next record is read";
    }
    // A bad header number becomes 0 by itself: the other number stays, and the glyph record behind
    // the header is still read.
    const struct {
        const char* header;
        int height, top;
    } headers[] = {{"4294967296 9", 0, 9}, {"-1 9", 0, 9}, {"12 -99999999999", 12, 0}, {"12 2147483647", 12, 0}};
    for (const auto& h : headers) {
        std::istringstream in(std::string(h.header) + " 66 3 4 5");
        FontMetrics font;
        readFontText(in, font);
        EXPECT_EQ(font.height, h.height) << h.header;
        EXPECT_EQ(font.top, h.top) << h.header;
        EXPECT_EQ(font.glyphs[66].width, 4) << h.header;
    }
}

TEST(ArtTexts, RecordsOutOfRangeAreSkipped) {
    std::istringstream objects("7 0 0 32 32 16 30\n8 0 0 32 32 99999999999 30\n9 -5 0 32 32 16 30\n10 1 2 3 4 5 6");
    std::map<mmo::u16, ObjectArt> art;
    readObjectArt(objects, art);
    EXPECT_EQ(art.count(7), 1u);
    EXPECT_EQ(art.count(8), 0u);
    EXPECT_EQ(art.count(9), 0u);
    EXPECT_EQ(art.count(10), 1u);

    // 3000000000 does not fit a signed 32-bit int, so the rows stay at 0, and piece 12 is left out
    // for the same reason. Piece 13 shows that reading went on.
    std::istringstream roofs("rows 3000000000\n12 5000000000\n13 4\n");
    RoofTable table;
    readRoofTable(roofs, table);
    EXPECT_EQ(table.rows, 0);
    EXPECT_EQ(table.pieces.count(12), 0u);
    EXPECT_EQ(table.pieces[13], 4);

    // 2147483647 fits an int and is refused all the same, so both defaults stand; the spell number
    // after them still counts.
    std::istringstream spells("99999999999 2147483647 3");
    SpellIcons icons;
    readSpellIcons(spells, icons);
    EXPECT_EQ(icons.size, 64);
    EXPECT_EQ(icons.columns, 16);
    EXPECT_TRUE(icons.present[3]);

    std::istringstream effects("fire 99999999999 5 100\nice 3 2147483647 100\nmist 1 4 60");
    std::map<std::string, EffectSheet> sheets;
    readEffectSheets(effects, sheets);
    // The size is checked before the lookup, because operator[] on a map would itself insert a
    // missing name.
    EXPECT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets["mist"].frames, 4);
}

// Kinds are 16-bit keys: 65543 is 65536 + 7 and would wrap onto kind 7, and -1 would become 65535.
// Both must be refused before narrowing, which the size of 2 and the values of kind 7 prove.
TEST(ObjectText, SameKindTwiceTheSecondWins) {
    std::istringstream in("7 0 0 32 32 16 30\n7 32 0 32 64 16 60\n65543 9 9 9 9 9 9\n-1 9 9 9 9 9 9\n8 1 2 3 4 5 6");
    std::map<mmo::u16, ObjectArt> art;
    readObjectArt(in, art);
    ASSERT_EQ(art.size(), 2u);
    EXPECT_FLOAT_EQ(art[7].srcX, 32);
    EXPECT_FLOAT_EQ(art[7].srcH, 64);
    EXPECT_EQ(art[7].anchorY, 60);
    EXPECT_EQ(art[8].anchorX, 5);
}

// The "rows 9" inside the comment line must not count. An unknown word in the place of a code is
// passed over, a code given twice keeps its last value (12 ends at 9, not 3), and codes reach up
// to the largest 64-bit number.
TEST(RoofText, CommentsRowsAndCodes) {
    std::istringstream in("# pieces for rows 9 of the old sheet\nrows 4\n12 3\n18446744073709551615 7\nwat 5\n12 9\n");
    RoofTable table;
    readRoofTable(in, table);
    EXPECT_EQ(table.rows, 4);
    EXPECT_EQ(table.pieces.size(), 2u);
    EXPECT_EQ(table.pieces[12], 9);
    EXPECT_EQ(table.pieces[18446744073709551615ull], 7);
}

// A word in the place of a value ends the reading, so 6 gets no piece and the sound pair "7 2"
// behind it is not reached.
TEST(RoofText, StopsAtANumberThatCannotBeRead) {
    std::istringstream in("5 1 6 x 7 2");
    RoofTable table;
    readRoofTable(in, table);
    EXPECT_EQ(table.pieces.size(), 1u);
    EXPECT_EQ(table.pieces.count(7), 0u);
}

// The first two numbers are size and columns, the rest are spell numbers. 88 is kept, while 89 and
// -1 are dropped.
TEST(SpellText, SizeColumnsAndPresentIcons) {
    struct Case {
        const char* text;
        int size, columns;
        std::vector<int> present;
    };
    const Case cases[] = {
        {"48 8 0 5 88 89 -1", 48, 8, {0, 5, 88}},
        {"", 64, 16, {}},
        {"32", 32, 16, {}},
        {"32 0 3", 32, 16, {3}},   // no columns would divide by zero: default stays
        {"0 -4 1", 64, 16, {1}},   // a size or count below 1 counts as missing
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        SpellIcons icons;
        readSpellIcons(in, icons);
        EXPECT_EQ(icons.size, c.size) << c.text;
        EXPECT_EQ(icons.columns, c.columns) << c.text;
        // Checks the absent spells too, so a dropped number that landed on another spell would be
        // noticed.
        for (int n = 0; n < kSpellCount; ++n) {
            const bool want = std::find(c.present.begin(), c.present.end(), n) != c.present.end();
            EXPECT_EQ(icons.present[n], want) << c.text << " spell " << n;
        }
    }
}

// A record is name, row, frames and milliseconds per frame. Zero or negative frames, zero time and
// a record cut short are not stored at all, and the second "fire" replaces row, frames and time
// together.
TEST(EffectText, RecordsWithoutFramesOrTimeAreMissing) {
    std::istringstream in("fire 2 5 100\nice 3 0 100\nmist 1 4 0\nfire 7 6 50\nsp_3 1 -2 80\nsp_4 4 2 60\ncut 1 2");
    std::map<std::string, EffectSheet> sheets;
    readEffectSheets(in, sheets);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets["fire"].row, 7);
    EXPECT_EQ(sheets["fire"].frames, 6);
    EXPECT_EQ(sheets["fire"].frameMs, 50);
    EXPECT_EQ(sheets["sp_4"].frames, 2);
}

// Both records stand on one line, so they are told apart by their fields and not by line ends.
TEST(EffectText, ZeroRecordLeavesAnEarlierOneInPlace) {
    std::istringstream in("fire 2 5 100 fire 2 0 100");
    std::map<std::string, EffectSheet> sheets;
    readEffectSheets(in, sheets);
    EXPECT_EQ(sheets["fire"].frames, 5);
}

// Only a hash followed by a space opens a page; "#not a heading" and a lone "#" stay body text.
// Blank lines are kept, and the carriage return of a Windows line end is cut from titles and
// lines.
TEST(GuideText, LinesBeforeTheFirstHeadingAreDropped) {
    std::istringstream in("stray one\nstray two\n# Walking\nUse the arrows.\n\n#not a heading\n#\n# Fighting\r\nHit.\r\n");
    const auto pages = readGuide(in);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].title, "Walking");
    EXPECT_EQ(pages[0].lines, (std::vector<std::string>{"Use the arrows.", "", "#not a heading", "#"}));
    EXPECT_EQ(pages[1].title, "Fighting");
    EXPECT_EQ(pages[1].lines, (std::vector<std::string>{"Hit."}));
}

// The value starts right after the first space, so the second space before the address belongs to
// it, as do spaces at the end. Of two lines with the same key the later wins.
TEST(LinksText, KeysValuesAndSkippedLines) {
    std::istringstream in("# comment\n\nwebsite  https://a.example\nnospace\ndiscord d1\nother x\ndiscord d2 tail \n");
    Links links;
    readLinks(in, links);
    EXPECT_EQ(links.website, " https://a.example"); // used as it stands
    EXPECT_EQ(links.discord, "d2 tail ");
}
