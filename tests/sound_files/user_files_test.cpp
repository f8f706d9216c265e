/*
 * Checks the per-user files of the client: settings, two kinds of panel layout, tracking choices
 * and the minimap. Parsing rules are tested on string streams, while saving, loading and file
 * names are tested in a scratch folder that each test gets for itself. The functions under test
 * accept the struct and container types defined here, so they depend on member names and not on
 * one concrete type. Saved text is compared byte for byte, partly under a global locale with other
 * number punctuation. The last tests replace the files with oversized ones, pipes, folders and
 * devices and expect the defaults to survive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>
#include <unordered_map>

#include <unistd.h>

#include "client/core/layout_files.hpp"
#include "client/core/minimap_file.hpp"
#include "client/core/settings.hpp"
#include "client/core/tracking.hpp"
#include "shared/files.hpp"
#include "tests/support/scratch_dir.hpp"

namespace fs = std::filesystem;
using mmo::i32;
using mmo::u64;
using mmo::u8;

namespace {

// A fresh per-user folder for each test; the programs append file names to it.
class UserFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratch.path;
        // File names are appended with no separator added, so this string has to end in a slash.
        folder = scratch.root();
    }

    void put(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next line runs. Binary mode keeps the bytes exactly as given.
        std::ofstream(folder + name, std::ios::binary) << text;
    }
    std::string get(const std::string& name) const {
        // Reads under the text file limit, so this helper suits small files and not the oversized
        // ones written further down.
        const auto bytes = mmo::readBytes(folder + name, mmo::kTextFileLimit);
        return std::string(bytes.begin(), bytes.end());
    }
    bool onlyFiles(std::initializer_list<const char*> names) const {
        // Counting the entries and then finding each name proves the folder holds exactly this
        // set, as long as no name is passed twice. A leftover temporary file raises the count and
        // fails the check, and an empty list asks for an empty folder.
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            (void)e;
            ++n;
        }
        for (const char* name : names)
            if (!fs::exists(dir / name)) return false;
        return n == names.size();
    }
    // Defined near the end, because its body needs types declared after this class.
    void expectEveryFileMissing();

    ScratchDir scratch{"user"};
    fs::path dir;
    std::string folder;
};

// A global locale that groups thousands and writes a decimal comma, to show
// the files never follow the player's locale.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character's numeric value is the group size, so digits are grouped in threes: 1234.5
    // would print as 1.234,5.
    std::string do_grouping() const override { return "\3"; }
};
class CommaLocale {
public:
    // The new locale owns the facet and deletes it, so there is no delete here. Setting the global
    // locale returns the former one, which the destructor puts back. Streams take the global
    // locale when they are constructed, so the object must exist before the code under test opens
    // its streams.
    CommaLocale() : old_(std::locale::global(std::locale(std::locale::classic(), new CommaPunct))) {}
    ~CommaLocale() { std::locale::global(old_); }
private:
    std::locale old_;
};

// ---- settings.txt --------------------------------------------------------------

// The settings members as the Client holds them, with the Client's defaults.
struct Settings {
    i32 uiScaleSetting = 0;
    u8 showNames = 1;
    u8 showBattleList = 1;
    u8 showSkills = 1;
    u8 showSpells = 0;
    u8 showFriends = 1;
    i32 volumeSetting = 2;
    u8 guideSeen = 0;
    u8 chaseMode = 1;
    i32 fightMode = 1;
    u8 secureMode = 1;
    i32 glassLevel = 2;
    struct Binding {
        // Type 0 with value -1 is an unset key, and the settings file writes it out as such. The
        // tests accept type 6 and ignore type 7.
        i32 type = 0;
        i32 value = -1;
    } keyBindings[10];
};

Settings readFrom(const std::string& text, std::vector<bool>* classicCalls = nullptr) {
    Settings s;
    std::istringstream in(text);
    // The classic word has no member in Settings, so the reader passes it to this callback, and a
    // null list simply drops it.
    readSettings(in, s, [&](bool classic) {
        if (classicCalls) classicCalls->push_back(classic);
    });
    return s;
}

// Three outcomes are told apart. A number out of range is clamped and reading goes on, an unknown
// word or a key line with a bad slot or type is skipped, and text where a number belongs ends the
// reading with the earlier values kept.
TEST(SettingsFile, WordsAreClampedSkippedOrEndTheReading) {
    struct Case {
        const char* text;
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        void (*check)(const Settings&);
    };
    // In the "volume loud" case names is already 0, volume keeps its default 2, and the glass line
    // behind it is not reached. "key 1 2 x" stores nothing, not even the type it had read. The
    // twenty-digit glass value needs care: stream extraction reports overflow as a failure, yet
    // here it must clamp to 3 and let the spells line be read.
    const Case cases[] = {
        {"volume 7", [](const Settings& s) { EXPECT_EQ(s.volumeSetting, 3); EXPECT_EQ(s.glassLevel, 2); EXPECT_EQ(s.showNames, 1); }},
        {"fight -4", [](const Settings& s) { EXPECT_EQ(s.fightMode, 0); }},
        {"ui 9", [](const Settings& s) { EXPECT_EQ(s.uiScaleSetting, 2); }},
        {"glass -1\nnames 5\nspells 7", [](const Settings& s) { EXPECT_EQ(s.glassLevel, 0); EXPECT_EQ(s.showNames, 1); EXPECT_EQ(s.showSpells, 1); }},
        {"key 3 6 -1", [](const Settings& s) { EXPECT_EQ(s.keyBindings[3].type, 6); EXPECT_EQ(s.keyBindings[3].value, -1); }},
        {"key 10 1 1\nkey 2 7 1\nkey -1 1 1\nvolume 1", [](const Settings& s) {
             for (const auto& k : s.keyBindings) { EXPECT_EQ(k.type, 0); EXPECT_EQ(k.value, -1); }
             EXPECT_EQ(s.volumeSetting, 1); // ignored key lines do not end the reading
         }},
        {"Volume 0\nvolume 1", [](const Settings& s) { EXPECT_EQ(s.volumeSetting, 1); }},
        {"colour 12 chase 0", [](const Settings& s) { EXPECT_EQ(s.chaseMode, 0); }},
        {"names 0\nvolume loud\nglass 0", [](const Settings& s) { EXPECT_EQ(s.showNames, 0); EXPECT_EQ(s.volumeSetting, 2); EXPECT_EQ(s.glassLevel, 2); }},
        {"key 1 2 x\nsecure 0", [](const Settings& s) { EXPECT_EQ(s.keyBindings[1].type, 0); EXPECT_EQ(s.secureMode, 1); }},
        {"glass 99999999999999999999\nspells 1", [](const Settings& s) { EXPECT_EQ(s.glassLevel, 3); EXPECT_EQ(s.showSpells, 1); }},
        {"", [](const Settings& s) { EXPECT_EQ(s.volumeSetting, 2); }},
    };
    for (const Case& c : cases) {
        // Adds the case's text to any failure message, since all cases share the same check line.
        SCOPED_TRACE(c.text);
        c.check(readFrom(c.text));
    }
}

TEST(SettingsFile, ClassicSwitchesTheLayoutDuringTheRead) {
    Settings s;
    std::vector<int> volumeAtSwitch;
    std::istringstream in("volume 1\nclassic 1\nvolume 3\n");
    readSettings(in, s, [&](bool classic) {
        EXPECT_TRUE(classic);
        // The callback runs at the point where the word stands, so it sees the volume 1 read
        // before it and not the 3 that follows. Code reacting to the switch cannot count on
        // settings from later lines.
        volumeAtSwitch.push_back(s.volumeSetting);
    });
    EXPECT_EQ(volumeAtSwitch, std::vector<int>{1});
    EXPECT_EQ(s.volumeSetting, 3);
}

TEST_F(UserFolder, DefaultSettingsFileReadsExactly) {
    CommaLocale comma;
    ASSERT_TRUE(saveSettingsFile(folder, Settings{}, false));
    std::string expected =
        "ui 0\nnames 1\nbattle 1\nskills 1\nspells 0\nfriends 1\nvolume 2\nguide 0\nchase 1\nfight 1\n"
        "secure 1\nclassic 0\nglass 2\n";
    // All ten keys are written, set or not, so the file has the same lines whatever is bound.
    for (int i = 0; i < 10; ++i) expected += "key " + std::to_string(i) + " 0 -1\n";
    EXPECT_EQ(get("settings.txt"), expected);
    EXPECT_TRUE(onlyFiles({"settings.txt"})); // no temporary file left behind
}

TEST_F(UserFolder, SettingsSurviveASaveAndLoad) {
    Settings s;
    // Each value differs from its default, so a field that is not written or not read back shows
    // up as the default.
    s.uiScaleSetting = 2;
    s.showSkills = 0;
    s.volumeSetting = 0;
    s.fightMode = 2;
    s.glassLevel = 1;
    s.keyBindings[9].type = 6;
    s.keyBindings[9].value = 123456;
    ASSERT_TRUE(saveSettingsFile(folder, s, true));
    Settings back;
    std::vector<bool> calls;
    loadSettingsFile(folder, back, [&](bool classic) { calls.push_back(classic); });
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_EQ(back.uiScaleSetting, 2);
    EXPECT_EQ(back.showSkills, 0);
    EXPECT_EQ(back.volumeSetting, 0);
    EXPECT_EQ(back.fightMode, 2);
    EXPECT_EQ(back.glassLevel, 1);
    EXPECT_EQ(back.keyBindings[9].type, 6);
    EXPECT_EQ(back.keyBindings[9].value, 123456);
}

TEST_F(UserFolder, MissingSettingsKeepDefaultsAndUnwritableFolderFailsQuietly) {
    Settings s;
    bool called = false;
    loadSettingsFile(folder, s, [&](bool) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(s.volumeSetting, 2);
    // The folder part does not exist, so the temporary or final file cannot be created, and the
    // result is false rather than an exception.
    EXPECT_FALSE(saveSettingsFile(folder + "missing/", s, false));
}

// ---- layout files --------------------------------------------------------------

SavedLayout hudFrom(const std::string& text) {
    SavedLayout l;
    std::istringstream in(text);
    readHudLayout(in, l);
    return l;
}

// Each record is a word followed by three numbers, with fillers where a kind needs fewer. Values
// that make no sense drop that one record, but zoom is clamped to 0 to 4 and tracker becomes 0 or
// 1.
TEST(HudLayout, RecordsAreBoundedOneByOne) {
    struct Case {
        const char* text;
        void (*check)(const SavedLayout&);
    };
    // The cases sit on the edges. An offset of -7999.5 is kept but 8000 is refused, and a height
    // of 34 is kept but 33 and 2000 are refused. The highest ids are 8 for sections, 5 for frames
    // and hidden parts, and 9 for keys. A bad offset refuses the whole record, not just one axis.
    // An unknown word is skipped with its numbers, whereas the word "left" in place of a number
    // ends the reading, so the zoom stays 2.
    const Case cases[] = {
        {"frame 2 9000 10", [](const SavedLayout& l) { EXPECT_EQ(l.hudFrameOffset[2][0], 0.0f); }},
        {"frame 2 -7999.5 10", [](const SavedLayout& l) { EXPECT_EQ(l.hudFrameOffset[2][0], -7999.5f); EXPECT_EQ(l.hudFrameOffset[2][1], 10.0f); }},
        {"frame 6 1 1", [](const SavedLayout& l) { for (auto& o : l.hudFrameOffset) EXPECT_EQ(o[0], 0.0f); }},
        {"zoom 7 0 0", [](const SavedLayout& l) { EXPECT_EQ(l.mapZoomStep, 4); }},
        {"zoom -2 0 0", [](const SavedLayout& l) { EXPECT_EQ(l.mapZoomStep, 0); }},
        {"height 3 33 0\nheight 4 34 0\nheight 5 2000 0", [](const SavedLayout& l) {
             EXPECT_EQ(l.panelHeightLimit.size(), 1u);
             EXPECT_EQ(l.panelHeightLimit.at(4), 34.0f);
         }},
        {"float 9 1 1\nfloat 4 10.5 -20", [](const SavedLayout& l) {
             ASSERT_EQ(l.floatingPanels.size(), 1u);
             EXPECT_EQ(l.floatingPanels.at(4).x, 10.5f);
             EXPECT_EQ(l.floatingPanels.at(4).y, -20.0f);
         }},
        {"folded 8 0 0\nfolded 9 1 0\nhidden 5 1 0\nhidden 6 1 0", [](const SavedLayout& l) {
             EXPECT_EQ(l.panelFolded[8], 1); // a and b are not looked at
             EXPECT_EQ(l.hudHidden[5], 1);
         }},
        {"key 9 3 -4\nkey 10 1 1\nkey 0 8000 0", [](const SavedLayout& l) {
             EXPECT_EQ(l.keyIconOffset[9][0], 3.0f);
             EXPECT_EQ(l.keyIconOffset[9][1], -4.0f);
             EXPECT_EQ(l.keyIconOffset[0][0], 0.0f);
         }},
        {"tracker 5 0 0", [](const SavedLayout& l) { EXPECT_EQ(l.trackerCollapsed, 1); }},
        {"shadow 1 2 3\nzoom 3 0 0", [](const SavedLayout& l) { EXPECT_EQ(l.mapZoomStep, 3); }},
        {"zoom 2 0 0\nframe 1 left 0\nzoom 3 0 0", [](const SavedLayout& l) { EXPECT_EQ(l.mapZoomStep, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.check(hudFrom(c.text));
    }
}

TEST(HudLayout, WritesOnlyWhatDiffersFromTheDefaults) {
    // 1234.5 is large enough to show both the grouping mark and the decimal comma if the writer
    // followed the global locale.
    CommaLocale comma;
    SavedLayout l;
    l.floatingPanels[5] = {1234.5f, 20};
    l.floatingPanels[2] = {3, 4};
    l.followsDefault.insert(2); // follows its default spot: not written
    l.panelHeightLimit[7] = 120.25f;
    l.hudFrameOffset[1] = {-3, 0.5f};
    l.hudFrameOffset[3] = {0, 0}; // moved back to its default place
    l.panelFolded[0] = 1;
    l.mapZoomStep = 2;
    l.keyIconOffset[4] = {7, 8};
    l.hudHidden[5] = 1;
    l.trackerCollapsed = 1;
    // The record kinds come in a fixed order. The zoom and tracker lines are written even at their
    // defaults, as the empty layout below shows, while the other kinds appear only for changed
    // entries.
    EXPECT_EQ(hudLayoutText(l),
              "float 5 1234.5 20\n"
              "height 7 120.25 0\n"
              "frame 1 -3 0.5\n"
              "folded 0 1 0\n"
              "zoom 2 0 0\n"
              "key 4 7 8\n"
              "hidden 5 1 0\n"
              "tracker 1 0 0\n");
    EXPECT_EQ(hudLayoutText(SavedLayout{}), "zoom 1 0 0\ntracker 0 0 0\n");
}

TEST_F(UserFolder, MissingHudFileMarksTheFirstRun) {
    SavedLayout l;
    l.mapZoomStep = 3;
    // The last argument picks the HUD file when true and the classic file when false.
    loadLayoutFile(folder, l, true);
    EXPECT_EQ(l.firstRun, 1);
    // A missing file changes nothing but the first-run mark, so values set beforehand stay.
    EXPECT_EQ(l.mapZoomStep, 3);
    ASSERT_TRUE(saveLayoutFile(folder, l, true));
    EXPECT_TRUE(onlyFiles({"layout_hud1.txt"}));
    SavedLayout back;
    loadLayoutFile(folder, back, true);
    // The mark itself is not saved. Once the file exists, a fresh load leaves it at 0.
    EXPECT_EQ(back.firstRun, 0);
    EXPECT_EQ(back.mapZoomStep, 3);
}

bool classicFrom(const std::string& text, SavedLayout& l) {
    std::istringstream in(text);
    // Reads into the caller's layout, so a test can fill in values first and see which of them a
    // short or refused file leaves alone.
    return readClassicLayout(in, l);
}

TEST(ClassicLayout, EightIdsGetSectionEightOnTheLeft) {
    SavedLayout l;
    // Two columns each end in -1, followed by one line of fold flags and then the float and height
    // records. With ids 0 to 7 only, section 8 is appended to the left column. The line has eight
    // flags, so the ninth keeps its 0, and the float record after it must not be taken for a flag.
    ASSERT_TRUE(classicFrom("0 1 2 3 -1\n4 5 6 7 -1\n1 0 0 0 0 0 0 1 \nfloat 3 5 6\nheight 2 50 0\n", l));
    EXPECT_EQ(l.panelColumns[0], (std::vector<i32>{0, 1, 2, 3, 8}));
    EXPECT_EQ(l.panelColumns[1], (std::vector<i32>{4, 5, 6, 7}));
    EXPECT_EQ(l.panelFolded, (std::array<u8, 9>{1, 0, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(l.floatingPanels.at(3).x, 5.0f);
    EXPECT_EQ(l.panelHeightLimit.at(2), 50.0f);
}

TEST(ClassicLayout, MalformedColumnsIgnoreTheWholeFile) {
    const char* bad[] = {
        "0 1 2 3 3 -1\n4 5 6 7 8 -1\n1 1 1 1 1 1 1 1 1\n", // section 3 twice
        "0 1 2 -1\n4 5 6 7 8 -1\n1 1 1 1 1 1 1 1\n",       // eight ids, but 3 is missing
        "0 1 2 3 9 -1\n4 5 6 7 8 -1\n",                    // no section 9
        "0 1 2 3 -1\n4 5 6 -1\n",                          // seven ids
        "0 1 2 3 -1\n4 5 6 7",                             // the second column never ends
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        SavedLayout l;
        // A mark that differs from the default. If the reader stored anything before it had
        // checked both columns, this flag or the columns would show it.
        l.panelFolded[4] = 1;
        EXPECT_FALSE(classicFrom(text, l));
        EXPECT_EQ(l.panelColumns, SavedLayout{}.panelColumns);
        EXPECT_EQ(l.panelFolded, (std::array<u8, 9>{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    }
}

TEST(ClassicLayout, ShortFlagLineLeavesTheRestUnchanged) {
    SavedLayout l;
    l.panelFolded = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Three flags are given for nine sections. They overwrite the first three, and the end of the
    // input leaves the other six at 1.
    ASSERT_TRUE(classicFrom("8 7 6 5 -1\n4 3 2 1 0 -1\n0 0 0", l));
    EXPECT_EQ(l.panelColumns[0], (std::vector<i32>{8, 7, 6, 5}));
    EXPECT_EQ(l.panelFolded, (std::array<u8, 9>{0, 0, 0, 1, 1, 1, 1, 1, 1}));
}

TEST_F(UserFolder, ClassicLayoutRoundTripsThroughItsOwnFile) {
    CommaLocale comma;
    SavedLayout l;
    l.panelColumns = {{{1, 0}, {2, 3, 4, 5, 6, 7, 8}}};
    l.panelFolded[2] = 1;
    l.floatingPanels[6] = {1500.5f, 2};
    l.followsDefault.insert(6); // the classic file writes every floating section
    l.panelHeightLimit[0] = 99;
    ASSERT_TRUE(saveLayoutFile(folder, l, false));
    // The flag line keeps a space after its last digit, and the heights follow the floating
    // sections. Compared exactly, so any change in spacing shows here.
    EXPECT_EQ(get("layout4.txt"), "1 0 -1\n2 3 4 5 6 7 8 -1\n0 0 1 0 0 0 0 0 0 \nfloat 6 1500.5 2\nheight 0 99 0\n");
    EXPECT_TRUE(onlyFiles({"layout4.txt"}));
    SavedLayout back;
    loadLayoutFile(folder, back, false);
    EXPECT_EQ(back.panelColumns, l.panelColumns);
    EXPECT_EQ(back.panelFolded, l.panelFolded);
    EXPECT_EQ(back.floatingPanels.at(6).x, 1500.5f);
    EXPECT_EQ(back.panelHeightLimit.at(0), 99.0f);
    EXPECT_EQ(back.firstRun, 0); // only the HUD file marks a first run
}

TEST(Layout, SwitchForgetsFloatingSectionsOnly) {
    SavedLayout l;
    l.floatingPanels[1] = {1, 1};
    l.followsDefault.insert(1);
    l.panelHeightLimit[1] = 50;
    l.panelFolded[3] = 1;
    l.hudFrameOffset[0] = {5, 5};
    l.panelColumns[0] = {8};
    // Clears whatever ties sections to floating places, together with their heights and fold
    // flags. The HUD offsets and the column order survive the switch.
    forgetFloatingSections(l);
    EXPECT_TRUE(l.floatingPanels.empty());
    EXPECT_TRUE(l.followsDefault.empty());
    EXPECT_TRUE(l.panelHeightLimit.empty());
    EXPECT_EQ(l.panelFolded, (std::array<u8, 9>{}));
    EXPECT_EQ(l.hudFrameOffset[0][0], 5.0f);
    EXPECT_EQ(l.panelColumns[0], std::vector<i32>{8});
}

// The layout members kept loose in plain arrays, as a central object may hold them.
struct LooseLayout {
    std::map<i32, SDL_FPoint> floatingPanels;
    std::map<i32, float> panelHeightLimit;
    u8 panelFolded[9] = {};
    // The same two default columns as the loads below fall back on: sections 0 to 8, each in
    // exactly one column.
    std::vector<i32> panelColumns[2] = {{2, 4, 3, 8}, {0, 5, 6, 7, 1}};
    float hudFrameOffset[6][2] = {};
    float keyIconOffset[10][2] = {};
    i32 mapZoomStep = 1;
    u8 hudHidden[6] = {};
    u8 trackerCollapsed = 0;
    // A vector here but a set in SavedLayout, so the saving code cannot rely on set-only members
    // such as contains to look up an id.
    std::vector<i32> followsDefault;
    u8 firstRun = 0;
};

TEST_F(UserFolder, LayoutsWorkOnPlainArrayMembers) {
    LooseLayout l;
    l.floatingPanels[3] = {10, 20};
    l.floatingPanels[4] = {30, 40};
    l.followsDefault = {4};
    // The x offset stays 0. A frame is written as soon as either axis differs from 0, hence "frame
    // 5 0 2.5" below.
    l.hudFrameOffset[5][1] = 2.5f;
    l.panelFolded[1] = 1;
    l.panelColumns[1] = {0, 5, 6, 7, 1};
    // Section 4 follows its default spot, so the HUD file leaves it out while the classic file
    // keeps it. Both files are written from the same object and lie side by side in the folder.
    ASSERT_TRUE(saveLayoutFile(folder, l, true));
    ASSERT_TRUE(saveLayoutFile(folder, l, false));
    EXPECT_EQ(get("layout_hud1.txt"), "float 3 10 20\nframe 5 0 2.5\nfolded 1 1 0\nzoom 1 0 0\ntracker 0 0 0\n");
    LooseLayout hud, classic;
    loadLayoutFile(folder, hud, true);
    loadLayoutFile(folder, classic, false);
    EXPECT_EQ(hud.hudFrameOffset[5][1], 2.5f);
    EXPECT_EQ(hud.panelFolded[1], 1);
    EXPECT_FALSE(hud.floatingPanels.contains(4));
    EXPECT_TRUE(classic.floatingPanels.contains(4));
    EXPECT_EQ(classic.panelColumns[0], (std::vector<i32>{2, 4, 3, 8}));
    forgetFloatingSections(classic);
    EXPECT_TRUE(classic.floatingPanels.empty());
    // The flags are a plain array here, so the reset has to work on it as well as on std::array.
    EXPECT_EQ(classic.panelFolded[1], 0);
}

// ---- tracking.txt --------------------------------------------------------------

TEST_F(UserFolder, NamesSharingAPrefixKeepTheirOwnLines) {
    // Each line is a name, a tab and then numbers. The whole name up to the tab has to match, so
    // "Ann" does not pick up Anna's line and "An" finds none.
    put("tracking.txt", "Anna\t1 2 \nAnn\t3 \nBob\t4 x 5\nAnn\t7 \n");
    std::string owner;
    // A value from an earlier character. Loading replaces the set rather than adding to it, so 200
    // must be gone afterwards.
    std::set<u8> untracked{200};
    loadTrackingFile(folder, "Ann", owner, untracked);
    EXPECT_EQ(owner, "Ann");
    EXPECT_EQ(untracked, (std::set<u8>{3, 7})); // every matching line
    loadTrackingFile(folder, "Anna", owner, untracked);
    EXPECT_EQ(untracked, (std::set<u8>{1, 2}));
    loadTrackingFile(folder, "Bob", owner, untracked);
    EXPECT_EQ(untracked, (std::set<u8>{4})); // a non-number ends the line
    loadTrackingFile(folder, "An", owner, untracked);
    EXPECT_TRUE(untracked.empty());
}

TEST_F(UserFolder, SavingRewritesOnlyTheOwnLineAndPutsItLast) {
    put("tracking.txt", "Ann\t3 \n\nAnna\t1 2 \n");
    std::string owner;
    std::set<u8> untracked;
    loadTrackingFile(folder, "Ann", owner, untracked);
    // The set is ordered, so the numbers are written ascending whatever order they were added in.
    // 300 - 256 = 44 comes last.
    untracked = {9, 5};
    untracked.insert(static_cast<u8>(300)); // stored as its low byte
    ASSERT_TRUE(saveTrackingFile(folder, owner, untracked));
    // Anna's line is copied as it was, the blank line is dropped, and the owner's new line goes to
    // the end.
    EXPECT_EQ(get("tracking.txt"), "Anna\t1 2 \nAnn\t5 9 44 \n");
    EXPECT_TRUE(onlyFiles({"tracking.txt"}));

    untracked.clear();
    ASSERT_TRUE(saveTrackingFile(folder, owner, untracked));
    // An empty set still leaves a line with the name and the tab, and no numbers after it.
    EXPECT_EQ(get("tracking.txt"), "Anna\t1 2 \nAnn\t\n");
}

TEST_F(UserFolder, TrackingWithoutOwnerOrFile) {
    std::string owner;
    std::set<u8> untracked{1};
    // An empty owner means no character has been loaded yet. Saving then reports success and
    // leaves the folder untouched, so an early save cannot write a line without a name.
    EXPECT_TRUE(saveTrackingFile(folder, owner, untracked));
    EXPECT_TRUE(onlyFiles({})); // no owner loaded: nothing written
    loadTrackingFile(folder, "Cara", owner, untracked);
    EXPECT_TRUE(untracked.empty());
    // Numbers are cut to their low byte: 300 gives 44 and -1 gives 255. The last number is far too
    // large for an integer and adds no third value to the set.
    put("tracking.txt", "Cara\t300 -1 99999999999999999999999 \n");
    loadTrackingFile(folder, "Cara", owner, untracked);
    EXPECT_EQ(untracked, (std::set<u8>{44, 255}));
}

// ---- minimap.bin ---------------------------------------------------------------

struct TestTile {
    mmo::u16 ground = 0;
    mmo::u16 object = 0;
};
struct TestArea {
    // The floor is a signed 32-bit number, while keys hold it as one byte, so floor -1 has to
    // match byte 255.
    i32 x, y, columns, rows, floor;
};
using TestTileMap = std::unordered_map<u64, TestTile>;

u64 keyOf(i32 x, i32 y, u8 z) {
    // x takes the top 28 bits, y the next 28 and the floor the low 8. Shifting x by 36 drops its
    // surplus sign bits, but y must be masked, or a negative y would fill the bits of x with ones.
    // keyOf(1, 2, 7) is 0x1000000207.
    return (static_cast<u64>(static_cast<mmo::i64>(x)) << 36) |
           ((static_cast<u64>(static_cast<mmo::i64>(y)) & 0xFFFFFFF) << 8) | z;
}

std::string record(u64 key, mmo::u16 ground, mmo::u16 object) {
    std::string r;
    // Builds one 16-byte record: 8 bytes of key, 2 of ground, 2 of object and 4 of padding, each
    // number low byte first. The key of (1, 2, 7) starts 07 02 00 00 10. Written byte by byte, so
    // it does not depend on the layout of a struct.
    for (int i = 0; i < 8; ++i) r += static_cast<char>(key >> (8 * i));
    r += static_cast<char>(ground);
    r += static_cast<char>(ground >> 8);
    r += static_cast<char>(object);
    r += static_cast<char>(object >> 8);
    r += std::string(4, '\x5a'); // padding is not looked at
    return r;
}

TEST_F(UserFolder, ThirtyThreeByteMinimapGivesTwoTiles) {
    // Two records make 32 bytes. The single byte after them is less than a record and is dropped
    // without spoiling the others.
    put("minimap.bin", record(keyOf(1, 2, 7), 10, 20) + record(keyOf(-3, -4, 8), 11, 0) + "x");
    TestTileMap tiles;
    std::vector<TestArea> areas;
    loadMinimapFile(folder, tiles, areas);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles.at(keyOf(1, 2, 7)).ground, 10);
    EXPECT_EQ(tiles.at(keyOf(1, 2, 7)).object, 20);
    EXPECT_EQ(tiles.at(keyOf(-3, -4, 8)).ground, 11);
}

TEST_F(UserFolder, KnownTilesAndReceivedAreasWin) {
    put("minimap.bin", record(keyOf(5, 5, 7), 1, 1) +       // inside the received area
                           record(keyOf(8, 5, 7), 2, 2) +   // just right of it
                           record(keyOf(5, 5, 6), 3, 3) +   // another floor
                           record(keyOf(-1, -1, 255), 4, 4) + // area floor -1 is byte 255
                           record(keyOf(20, 20, 7), 5, 5)); // already known
    TestTileMap tiles{{keyOf(20, 20, 7), {99, 98}}};
    // Fields are x, y, columns, rows and floor. The first area covers x 3 to 7 and y 4 to 5 on
    // floor 7. The second covers -2 to -1 both ways on floor -1.
    std::vector<TestArea> areas{{3, 4, 5, 2, 7}, {-2, -2, 2, 2, -1}};
    loadMinimapFile(folder, tiles, areas);
    // The areas are used up by the load. They stand for parts already received while the file was
    // not yet read, so older tiles from the file must not fill them in.
    EXPECT_TRUE(areas.empty());
    EXPECT_FALSE(tiles.contains(keyOf(5, 5, 7)));
    EXPECT_FALSE(tiles.contains(keyOf(-1, -1, 255)));
    EXPECT_EQ(tiles.at(keyOf(8, 5, 7)).ground, 2);
    EXPECT_EQ(tiles.at(keyOf(5, 5, 6)).ground, 3);
    EXPECT_EQ(tiles.at(keyOf(20, 20, 7)).ground, 99);
    // The tile known beforehand keeps its own ground 99, and the two records outside both areas
    // join it.
    EXPECT_EQ(tiles.size(), 3u);
}

TEST(MinimapKeys, AreaEdgesAreHalfOpen) {
    struct Case { i32 x, y; bool inside; };
    // The area starts at (3, 4) with 5 columns and 2 rows, so x runs from 3 up to but not
    // including 8, and y from 4 up to but not including 6.
    const Case cases[] = {{3, 4, true}, {7, 5, true}, {8, 4, false}, {3, 6, false}, {2, 4, false}, {3, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(keyInArea(keyOf(c.x, c.y, 7), 3, 4, 5, 2, 7), c.inside) << c.x << "," << c.y;
    // Large negative coordinates check that the 28-bit fields of the key are turned back into
    // signed numbers. The area spans x -100001 to -100000.
    EXPECT_TRUE(keyInArea(keyOf(-100000, -200000, 0), -100001, -200000, 2, 1, 0));
    EXPECT_FALSE(keyInArea(keyOf(3, 4, 7), 3, 4, 0, 0, 7)); // an empty area holds nothing
}

TEST_F(UserFolder, MinimapSavesWholeAndLoadsBack) {
    TestTileMap empty;
    EXPECT_TRUE(saveMinimapFile(folder, empty));
    EXPECT_TRUE(onlyFiles({})); // an empty map writes nothing

    // 65535 fills the unsigned 16-bit ground, and -9 needs its sign to survive in the key.
    TestTileMap tiles{{keyOf(1, 1, 7), {1, 2}}, {keyOf(-9, 4, 0), {65535, 3}}};
    ASSERT_TRUE(saveMinimapFile(folder, tiles));
    EXPECT_TRUE(onlyFiles({"minimap.bin"}));
    const std::string bytes = get("minimap.bin");
    ASSERT_EQ(bytes.size(), 32u);
    // Bytes 12 to 15 are the padding of the first record. They are written as zeros, so the file
    // holds no stray memory contents. The map's order is unspecified, but this holds for whichever
    // record comes first.
    EXPECT_EQ(bytes.substr(12, 4), std::string(4, '\0'));
    TestTileMap back;
    std::vector<TestArea> none;
    loadMinimapFile(folder, back, none);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at(keyOf(-9, 4, 0)).ground, 65535);
    EXPECT_EQ(back.at(keyOf(-9, 4, 0)).object, 3);
}

// ---- bounds -------------------------------------------------------------------

// Every per-user file read as missing: the defaults stay.
void UserFolder::expectEveryFileMissing() {
    Settings s;
    bool switched = false;
    loadSettingsFile(folder, s, [&](bool) { switched = true; });
    // The files put in place by the callers say volume 0, zoom 4 and other columns, so a reader
    // that took in part of one would fail here.
    EXPECT_EQ(s.volumeSetting, 2);
    EXPECT_FALSE(switched);

    SavedLayout hud;
    loadLayoutFile(folder, hud, true);
    EXPECT_EQ(hud.mapZoomStep, SavedLayout{}.mapZoomStep);
    SavedLayout classic;
    loadLayoutFile(folder, classic, false);
    EXPECT_EQ(classic.panelColumns[0], SavedLayout{}.panelColumns[0]);

    std::string owner;
    // Starts filled, because a missing tracking file must leave an empty set and not the one from
    // before.
    std::set<u8> untracked{9};
    loadTrackingFile(folder, "Cara", owner, untracked);
    EXPECT_TRUE(untracked.empty());

    TestTileMap tiles;
    std::vector<TestArea> areas;
    loadMinimapFile(folder, tiles, areas);
    EXPECT_TRUE(tiles.empty());
}

// Each per-user file is read only up to what it can sensibly hold: a larger one
// (or a link to an endless device) reads as missing, so the defaults stay and
// the first frame is not held up.
TEST_F(UserFolder, OversizedOrEndlessFilesReadAsMissing) {
    // The padding alone fills the limit, so any text in front of it goes over. That text is valid,
    // which catches a reader that cuts the file at the limit and uses its beginning.
    const std::string padding(mmo::kTextFileLimit, ' ');
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "a link to an endless device" : "one byte too many");
        for (const char* name : {"settings.txt", "layout_hud1.txt", "layout4.txt", "tracking.txt"}) {
            // The second pass finds the files of the first, and create_symlink fails on an
            // existing name. Removing a name that is absent does no harm in the first pass.
            fs::remove(dir / name);
            if (endless) fs::create_symlink("/dev/zero", dir / name);
        }
        if (!endless) {
            put("settings.txt", "volume 0\nclassic 1\n" + padding);
            put("layout_hud1.txt", "zoom 4 0 0\n" + padding);
            put("layout4.txt", "8 7 6 5 -1 4 3 2 1 0 -1\n" + padding);
            put("tracking.txt", "Cara\t3 4 \n" + padding);
        }
        expectEveryFileMissing();
    }
}

// A pipe nobody writes to, a folder or a link to an endless device in a
// per-user file's place is refused at once: the defaults stay, nothing waits.
TEST_F(UserFolder, PipesFoldersAndDevicesReadAsMissing) {
    for (const NoFile kind : {NoFile::Pipe, NoFile::Folder, NoFile::Device}) {
        SCOPED_TRACE(noFileName(kind));
        // The same five names are used for each kind, so putNoFile has to replace what the pass
        // before left there.
        for (const char* name : {"settings.txt", "layout_hud1.txt", "layout4.txt", "tracking.txt", "minimap.bin"})
            putNoFile(dir, name, kind);
        expectEveryFileMissing();
    }
}

TEST_F(UserFolder, MinimapLargerThanItsBoundReadsAsNone) {
    std::string bytes = record(keyOf(1, 2, 7), 10, 20);
    // One record more than the bound, padded with zeros. The valid tile at the start must not be
    // loaded either.
    bytes.resize(kMinimapRecordLimit * 16 + 16, '\0');
    put("minimap.bin", bytes);
    TestTileMap tiles;
    std::vector<TestArea> areas;
    loadMinimapFile(folder, tiles, areas);
    EXPECT_TRUE(tiles.empty());
    // The largest file the client writes still reads back.
    bytes.resize(kMinimapRecordLimit * 16);
    put("minimap.bin", bytes);
    loadMinimapFile(folder, tiles, areas);
    EXPECT_EQ(tiles.size(), 2u); // the tile and the all-zero records' key 0
}

// A map of more tiles than the file may hold is saved cut to that bound, so
// the file still reads back instead of counting as none.
TEST_F(UserFolder, MinimapOfMoreTilesThanItsBoundIsSavedSoThatItStillReads) {
    // A vector of pairs instead of a hash map, whose order is unspecified, so it is known which
    // tile falls past the bound.
    std::vector<std::pair<u64, TestTile>> tiles; // walked in this order by the save
    tiles.reserve(kMinimapRecordLimit + 1);
    // The limit is included, which gives one tile too many. Splitting i into 1024 columns keeps
    // all keys distinct: 1023 becomes (1023, 0) and 1024 becomes (0, 1).
    for (u64 i = 0; i <= kMinimapRecordLimit; ++i)
        tiles.push_back({keyOf(static_cast<i32>(i % 1024), static_cast<i32>(i / 1024), 7), {1, 0}});
    ASSERT_TRUE(saveMinimapFile(folder, tiles));
    const std::vector<MinimapRecord> back = readMinimapRecords(minimapPath(folder));
    ASSERT_EQ(back.size(), kMinimapRecordLimit);
    EXPECT_EQ(back.front().key, tiles.front().first);
    // The last record kept is the one just inside the bound, so exactly the final tile was left
    // out.
    EXPECT_EQ(back.back().key, tiles[kMinimapRecordLimit - 1].first);
}

} // namespace
