// The readers of the launcher's configuration, screenshot captions and news.
#include <gtest/gtest.h>

#include <sstream>

#include "fixtures.hpp"
#include "launcher/news.hpp"

namespace {

// The starting values are markers: a field still holding "old" or 7 after a read was not touched
// by the reader, while an emptied link shows that its key was seen.
struct Config {
    std::string website = "old", discord = "old";
    double shotSeconds = 7;
};

// Parses from memory into a fresh Config, so no value carries over from one call to the next.
Config readConfig(const std::string& text) {
    Config c;
    std::istringstream in(text);
    readLauncherConfig(in, c.website, c.discord, c.shotSeconds);
    return c;
}

// The accepted range is 3 to 60 seconds. Text or a missing value counts as 0 and is raised to 3;
// nan also ends at 3 and inf at 60. An unknown key leaves the 7 alone.
TEST(Config, ShotSecondsIsClampedAndNonNumbersReadAsZero) {
    const struct {
        std::string line;
        double seconds;
    } cases[] = {{"shot_seconds 1", 3},   {"shot_seconds 600", 60}, {"shot_seconds soon", 3},
                 {"shot_seconds 12.5", 12.5}, {"shot_seconds", 3},    {"shot_seconds nan", 3},
                 {"shot_seconds inf", 60}, {"  shot_seconds 9  \r", 9}, {"other 1", 7}};
    for (const auto& c : cases) EXPECT_EQ(readConfig(c.line + "\n").shotSeconds, c.seconds) << c.line;
}

TEST(Config, KeysValuesCommentsAndRepeats) {
    // A later line wins over an earlier one with the same key. The tab line stands last for that
    // reason: if a tab ended the key, its address would replace the website. Blanks inside a value
    // stay; those around it and the carriage return go.
    const Config c = readConfig("# website http://comment\n"
                                "\n"
                                "website  https://example.org/a b  \r\n"
                                "discord https://first\n"
                                "discord https://second\n"
                                "website\thttps://tab-is-no-separator\n");
    EXPECT_EQ(c.website, "https://example.org/a b");
    EXPECT_EQ(c.discord, "https://second");
    EXPECT_EQ(c.shotSeconds, 7);
    // A key without a value hides its link.
    EXPECT_EQ(readConfig("website\n").website, "");
    // Trailing blanks do not count as a value.
    EXPECT_EQ(readConfig("discord  \n").discord, "");
}

// Reading from a file empties both links even if the file does not name them or does not exist.
// The seconds change only when the file sets them.
TEST(Config, FileReplacesLinksAndMissingFileHidesThem) {
    ScratchDir root("config");
    root.write("launcher/config.txt", "discord https://chat\nshot_seconds 20\n");
    std::string website = "stale", discord = "stale";
    double seconds = 7;
    readLauncherConfigFile(root.root() + "launcher/config.txt", website, discord, seconds);
    EXPECT_EQ(website, "");
    EXPECT_EQ(discord, "https://chat");
    EXPECT_EQ(seconds, 20);
    // Uses the results of the first read on purpose: the chat link has to vanish, while the 20
    // seconds have to survive.
    readLauncherConfigFile(root.root() + "launcher/none.txt", website, discord, seconds);
    EXPECT_EQ(discord, "");
    EXPECT_EQ(seconds, 20);
}

// Only the first bar separates name from caption, so "four.png | a | b" gives the caption "a | b".
// Comment and blank lines give no entry, and a name without a bar gets an empty caption.
TEST(Captions, LinesGiveFileAndCaption) {
    std::istringstream in("# a.png | comment\n"
                          "  one.png |  The harbour at dusk \r\n"
                          "two.jpg\n"
                          "three.png|\n"
                          "four.png | a | b\n"
                          "\n");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"one.png", "The harbour at dusk"}, {"two.jpg", ""}, {"three.png", ""}, {"four.png", "a | b"}};
    EXPECT_EQ(readCaptions(in), expected);
}

TEST(Shots, CaptionsNameExistingFilesOnly) {
    ScratchDir root("shots_captions");
    root.write("launcher/shots/b.png", "x");
    root.write("launcher/shots/a.jpg", "x");
    // The order of the captions file decides the order of the shots: b.png comes before a.jpg
    // here. Lines without a name or whose file does not exist are dropped.
    root.write("launcher/shots/captions.txt", "b.png | Bee\nmissing.png | Gone\n| no name\na.jpg\n");
    const std::vector<Shot> shots = findShots(root.root());
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].path, root.root() + "launcher/shots/b.png");
    EXPECT_EQ(shots[0].caption, "Bee");
    EXPECT_EQ(shots[1].path, root.root() + "launcher/shots/a.jpg");
    EXPECT_EQ(shots[1].caption, "");
    EXPECT_FALSE(shots[0].tried);
}

// With no captions file, only names ending in lower-case .png or .jpg count. Byte order puts
// capitals first: 'B' is 0x42, 'a' is 0x61.
TEST(Shots, WithoutCaptionsTheFolderIsListedInByteOrder) {
    ScratchDir root("shots_listing");
    for (const char* name : {"b.png", "a.jpg", "c.PNG", "d.jpeg", "e.txt", "B.png"}) root.write(std::string("launcher/shots/") + name, "x");
    // A directory with a picture's ending must not be listed as a picture.
    std::filesystem::create_directories(root.path / "launcher/shots/folder.png");
    std::vector<std::string> paths;
    for (const Shot& s : findShots(root.root())) paths.push_back(s.path.substr(root.root().size()));
    const std::vector<std::string> expected = {"launcher/shots/B.png", "launcher/shots/a.jpg", "launcher/shots/b.png"};
    EXPECT_EQ(paths, expected);
}

// A captions file that names no existing picture leads to the front background, and to an empty
// list when that is absent too. The empty case is checked before the background is written.
TEST(Shots, FallBackToTheFrontBackgroundThenNothing) {
    ScratchDir root("shots_fallback");
    root.write("launcher/shots/captions.txt", "missing.png\n");
    EXPECT_TRUE(findShots(root.root()).empty());
    root.write("assets/front_background.png", "x");
    const std::vector<Shot> shots = findShots(root.root());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].path, root.root() + "assets/front_background.png");
}

// Lays out news with fonts of known size, so each expected position can be worked out by hand.
// Items name their font by its index in the array, which is why the line heights differ.
class News : public ::testing::Test {
protected:
    BitmapFont fonts[7];
    void SetUp() override {
        // Every glyph 6 wide; line heights 10 + the font index.
        for (int i = 0; i < 7; ++i) fonts[i] = fixedFont(6, 10 + i);
    }
    // The patch flag selects gold titles; without it they are parchment.
    NewsLayout lay(const std::vector<std::string>& lines, bool patch = false) { return layoutNews(lines, fonts, patch); }
};

TEST_F(News, EmptyFileIsSixteenHigh) {
    const NewsLayout layout = lay({});
    EXPECT_TRUE(layout.items.empty());
    // The content starts at y 4 and 12 are added below it: 4 + 12 = 16.
    EXPECT_EQ(layout.height, 16);
}

// The eight items in order are chip, date, title and paragraph, then rule, chip, date and title.
// Tag and date lines produce items ahead of the title they follow in the file, and the first
// heading gets no rule.
TEST_F(News, HeadingsWithTagDateAndRules) {
    const NewsLayout layout =
        lay({"# First", "tag: patch", "date: 1 May", "tag: hotfix", "Body", "# Second", "date: 2 May", "tag:x"}, true);
    const std::vector<NewsItem>& it = layout.items;
    ASSERT_EQ(it.size(), 8u);
    // A later tag replaces the earlier one; the chip is its width in font 3 + 14.
    EXPECT_EQ(it[0].kind, 1);
    EXPECT_EQ(it[0].text, "HOTFIX");
    // HOTFIX has 6 letters of 6 pixels: 36 + 14 = 50. The date then starts 10 to the right of the
    // chip.
    EXPECT_EQ(it[0].w, 6 * 6 + 14);
    EXPECT_EQ(it[0].y, 4);
    EXPECT_EQ(it[1].text, "1 May");
    EXPECT_EQ(it[1].x, 50 + 10);
    EXPECT_EQ(it[1].colour, Palette::Slate);
    // Title in font 5, gold in the patch notes, 26 below the chip line.
    EXPECT_EQ(it[2].text, "First");
    EXPECT_EQ(it[2].font, 5);
    EXPECT_EQ(it[2].colour, Palette::Gold);
    EXPECT_EQ(it[2].y, 30);
    // y: 30 + (15 - 4) + 6 = 47 for the paragraph, then 47 + 13 = 60.
    EXPECT_EQ(it[3].text, "Body");
    EXPECT_EQ(it[3].y, 47);
    EXPECT_EQ(it[3].colour, rgba(232, 222, 200, 234));
    // The second heading: rule 10 below, then 22 more.
    EXPECT_EQ(it[4].kind, 2);
    EXPECT_EQ(it[4].y, 70);
    EXPECT_EQ(it[4].w, 270);
    EXPECT_EQ(it[4].colour, scaleAlpha(Palette::Gold, 0.28f));
    EXPECT_EQ(alphaOf(it[4].colour), 71);
    EXPECT_EQ(it[5].kind, 1);
    EXPECT_EQ(it[5].text, "X");
    EXPECT_EQ(it[6].text, "2 May");
    // One letter makes a chip of 6 + 14 = 20, so the date starts at 30. The tag also works without
    // a blank after its colon.
    EXPECT_EQ(it[6].x, 6 + 14 + 10);
    EXPECT_EQ(it[7].text, "Second");
    // The rule at 70 plus 22 puts the chip line at 92, and the title goes 26 below that.
    EXPECT_EQ(it[7].y, 92 + 26);
    EXPECT_EQ(layout.height, 118 + 11 + 6 + 12);
}

TEST_F(News, HeadingWithoutMetaAndNewsColours) {
    const NewsLayout layout = lay({"# Title", "Para", "date: not meta here"});
    ASSERT_EQ(layout.items.size(), 3u);
    // Without a tag or date there is no chip line, so the title itself takes y 4 instead of 30.
    EXPECT_EQ(layout.items[0].y, 4);
    EXPECT_EQ(layout.items[0].colour, Palette::Parchment);
    EXPECT_EQ(layout.items[2].text, "date: not meta here"); // only directly after a heading
    EXPECT_EQ(layout.items[2].font, 0);
}

TEST_F(News, SubheadingBulletGapAndParagraph) {
    // A 60-character bullet text wraps at 254 (42 glyphs of 6): two lines under one dot.
    const std::string longText = "aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffff";
    // Three words take 32 glyphs; a fourth would make 43, or 258 pixels, which is over 254. The
    // text therefore breaks after the third word.
    const NewsLayout layout = lay({"## Fixes", "- " + longText, "", "#", "-"});
    const std::vector<NewsItem>& it = layout.items;
    ASSERT_EQ(it.size(), 6u);
    EXPECT_EQ(it[0].text, "FIXES");
    EXPECT_EQ(it[0].font, 4);
    EXPECT_EQ(it[0].colour, Palette::Bronze);
    EXPECT_EQ(it[0].y, 10);
    // After the sub-heading y = 10 + 14 + 2 = 26.
    EXPECT_EQ(it[1].kind, 3);
    EXPECT_EQ(it[1].x, 4);
    EXPECT_EQ(it[1].y, 26);
    EXPECT_EQ(it[2].x, 16);
    EXPECT_EQ(it[2].y, 26);
    EXPECT_EQ(it[3].x, 16);
    EXPECT_EQ(it[3].y, 39);
    // The break swallows the blank between the words, so joining the lines with one gives back the
    // text.
    EXPECT_EQ(it[2].text + " " + it[3].text, longText);
    // Then 52 + 3, a gap of 8, and lines of only '#' or '-' are paragraphs.
    EXPECT_EQ(it[4].text, "#");
    // The second bullet line ends at 39 + 13 = 52; then 52 + 3 + 8 = 63. The empty line adds only
    // the gap and no item.
    EXPECT_EQ(it[4].y, 63);
    EXPECT_EQ(it[5].text, "-");
    EXPECT_EQ(it[5].y, 76);
    EXPECT_EQ(layout.height, 76 + 13 + 12 + 0.0f);
}

TEST(NewsText, UpperCasesAsciiOnlyAndReadsTrimmedLines) {
    // The last two bytes are one UTF-8 character; changing either of them would damage it.
    EXPECT_EQ(toUpper("patch 1.2 caf\xC3\xA9"), "PATCH 1.2 CAF\xC3\xA9");
    ScratchDir root("lines");
    root.write("n.txt", "  # Title \r\n\tdate: x\r\n\n");
    // Blank lines are kept as empty strings because the layout turns them into gaps. The final
    // line break adds no further entry.
    const std::vector<std::string> expected = {"# Title", "date: x", ""};
    EXPECT_EQ(readTrimmedLines(root.root() + "n.txt"), expected);
    EXPECT_TRUE(readTrimmedLines(root.root() + "none.txt").empty());
}

} // namespace
