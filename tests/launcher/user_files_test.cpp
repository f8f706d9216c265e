// server.txt, launcher.txt, the log and the text helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "launcher/launcher.hpp"
#include "launcher/start_up.hpp"
#include "launcher/news.hpp"
#include "launcher/user_files.hpp"
#include "shared/files.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

TEST(ServerFile, FallsBackOnABadPortButKeepsTheKey) {
    struct Case {
        const char* text;
        const char* host;
        mmo::u16 port;
        const char* key;
    };
    const Case cases[] = {
        {"example.org 7000 ab12", "example.org", 7000, "ab12"},
        {"\n  example.org\t65535\r\nab12\r\n", "example.org", 65535, "ab12"},
        {"example.org 0 ab12", "127.0.0.1", 7171, "ab12"},
        {"example.org 65536 ab12", "127.0.0.1", 7171, "ab12"},
        {"example.org -5 ab12", "127.0.0.1", 7171, "ab12"},
        {"example.org port ab12", "127.0.0.1", 7171, "ab12"},
        {"example.org 70x1 ab12", "127.0.0.1", 7171, "ab12"},
        {"example.org 99999999999999999999999 ab12", "127.0.0.1", 7171, "ab12"},
        {"example.org 7000", "example.org", 7000, ""},
        {"example.org", "127.0.0.1", 7171, ""},
        {"", "127.0.0.1", 7171, ""},
    };
    ScratchDir folder{"launcher"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        folder.write("server.txt", c.text);
        const ServerAddress got = readServerFile(folder.file("server.txt"));
        EXPECT_EQ(c.host, got.host);
        EXPECT_EQ(c.port, got.port);
        EXPECT_EQ(c.key, got.keyHex);
    }
    // A missing file gives the same defaults as an empty one.
    const ServerAddress missing = readServerFile(folder.file("none.txt"));
    EXPECT_EQ("127.0.0.1", missing.host);
    EXPECT_EQ(7171, missing.port);
    EXPECT_EQ("", missing.keyHex);
}

class UserFilesTest : public ::testing::Test {
protected:
    // Declared before the launcher and therefore destroyed after it, so the log is closed by the
    // time the folder goes.
    ScratchDir folder{"launcher"};
    std::unique_ptr<Launcher> launcher = std::make_unique<Launcher>(nullptr, nullptr, 0, nullptr);

    // The launcher joins file names straight onto prefPath, so the path has to end with a
    // separator.
    void SetUp() override { launcher->prefPath = folder.root(); }
};

TEST_F(UserFilesTest, LogStartsOverOnlyPastItsLimit) {
    // The limit itself is still allowed: a log of exactly kLogLimit bytes is added to, and one
    // byte more empties it.
    for (unsigned long long size : {kLogLimit, kLogLimit + 1}) {
        SCOPED_TRACE(size);
        folder.write("launcher_log.txt", std::string(size, 'x'));
        // Replacing the stream closes the log of the previous pass before the new one is opened.
        launcher->logFile = std::ofstream();
        launcher->openLog();
        launcher->log("line");
        // The log is still open here, so the line is found only because log() does not leave it in
        // the stream's buffer.
        const std::string text = folder.read("launcher_log.txt");
        const std::size_t kept = size > kLogLimit ? 0 : size;
        ASSERT_GT(text.size(), kept);
        EXPECT_EQ(std::string(kept, 'x'), text.substr(0, kept));
        const std::string line = text.substr(kept);
        // The milliseconds since start, a space, the text.
        EXPECT_EQ(" line\n", line.substr(line.find(' ')));
        EXPECT_TRUE(std::all_of(line.begin(), line.begin() + line.find(' '), ::isdigit));
    }
}

TEST_F(UserFilesTest, MissingLogIsCreatedAndAnUnopenableOneDropsLines) {
    launcher->openLog();
    launcher->log("first");
    launcher->log("second");
    const std::string text = folder.read("launcher_log.txt");
    EXPECT_NE(std::string::npos, text.find(" first\n"));
    EXPECT_NE(std::string::npos, text.find(" second\n"));

    launcher->logFile = std::ofstream();
    // The parent folders do not exist and openLog() does not create them, so opening fails.
    launcher->prefPath = folder.root() + "no/such/folder/";
    launcher->openLog();
    EXPECT_FALSE(launcher->logFile.good());
    launcher->log("dropped"); // no crash, nothing written
}

TEST_F(UserFilesTest, SettingsFileValuesAreClampedOrIgnored) {
    struct Case {
        const char* text;
        AfterPlay afterPlay;
        const char* name;
    };
    // Numbers are clamped to 0 to 2, even those too long for an integer: 7 becomes Close and -3
    // becomes KeepOpen. Names that are too short (2 letters), too long (21) or contain dots are
    // ignored. An unknown word is skipped with its value, so "colour red" does not disturb what
    // follows.
    const Case cases[] = {
        {"afterplay 0\naccount Bob12\n", AfterPlay::KeepOpen, "Bob12"},
        {"afterplay 7\n", AfterPlay::Close, ""},
        {"afterplay -3\n", AfterPlay::KeepOpen, ""},
        {"afterplay 99999999999999999999999\n", AfterPlay::Close, ""},
        {"afterplay -99999999999999999999999\n", AfterPlay::KeepOpen, ""},
        {"account ab\n", AfterPlay::Minimise, ""},
        {"account a.b.c\n", AfterPlay::Minimise, ""},
        {"account abcdefghijklmnopqrstu\n", AfterPlay::Minimise, ""},
        {"colour red afterplay 2 account Zed\n", AfterPlay::Close, "Zed"},
        {"afterplay 2\r\naccount Zed\r\n", AfterPlay::Close, "Zed"},
        // A value that is no number ends the reading.
        {"afterplay x\naccount Zed\n", AfterPlay::Minimise, ""},
        {"", AfterPlay::Minimise, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        folder.write("launcher.txt", c.text);
        // Both fields are reset for each row, so a value left by the row before cannot pass for
        // one just read.
        launcher->afterPlay = AfterPlay::Minimise;
        launcher->nameField.clear();
        launcher->loadSettings();
        EXPECT_EQ(c.afterPlay, launcher->afterPlay);
        EXPECT_EQ(c.name, launcher->nameField);
    }
    std::filesystem::remove(folder.file("launcher.txt"));
    // Without a file the settings stay as they were, here Minimise from the last row.
    launcher->loadSettings();
    EXPECT_EQ(AfterPlay::Minimise, launcher->afterPlay);
}

TEST_F(UserFilesTest, SavedSettingsReadBackAndLeaveNoTemporaryFile) {
    launcher->afterPlay = AfterPlay::Close;
    launcher->nameField = "Warden7";
    launcher->saveSettings();
    EXPECT_EQ("afterplay 2\naccount Warden7\n", folder.read("launcher.txt"));

    launcher->afterPlay = AfterPlay::KeepOpen;
    // Two letters do not make a valid name, so the account line is left out rather than saved and
    // refused at the next reading.
    launcher->nameField = "no";
    launcher->saveSettings();
    EXPECT_EQ("afterplay 0\n", folder.read("launcher.txt"));

    // Only launcher.txt may remain. The log is never opened in this test, so it does not add to
    // the count.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(1, files);
}

// Names and paths a server sent go into the log: a line break in one must not
// forge a line of its own, nor a NUL or an escape reach the file raw.
TEST_F(UserFilesTest, ControlCharactersInALoggedTextAreEscaped) {
    launcher->openLog();
    const char forged[] = "signed in as Bob\n123 updated ZarvoLauncher\r\0\x1b[2J\x7f";
    // The explicit length keeps the NUL in the middle of the text and drops just the one that ends
    // the literal.
    launcher->log(std::string(forged, sizeof forged - 1));
    // Bytes above 0x7f and the backslash go through unchanged, so UTF-8 names and paths stay
    // readable.
    launcher->log("plain caf\xc3\xa9 text\\path");
    const std::string text = folder.read("launcher_log.txt");
    // Two calls must give exactly two lines, whatever line breaks the text held.
    ASSERT_EQ(2, std::count(text.begin(), text.end(), '\n'));
    EXPECT_NE(std::string::npos,
              text.find(" signed in as Bob\\x0a123 updated ZarvoLauncher\\x0d\\x00\\x1b[2J\\x7f\n"));
    EXPECT_NE(std::string::npos, text.find(" plain caf\xc3\xa9 text\\path\n"));
    EXPECT_EQ(std::string::npos, text.find('\0'));
    EXPECT_EQ(std::string::npos, text.find('\r'));
}

// A settings file, server.txt or version.txt larger than such a file can
// sensibly be (or a link to an endless device) reads as missing, quickly.
TEST_F(UserFilesTest, OversizedFilesReadAsMissing) {
    // Valid settings stand at the front, so a reader that merely stopped at the limit would pick
    // up Zed and fail the test. The file has to be refused as a whole.
    const std::string huge = "afterplay 2\naccount Zed\n" + std::string(mmo::kTextFileLimit, ' ');
    folder.write("launcher.txt", huge);
    launcher->loadSettings();
    EXPECT_EQ(AfterPlay::Minimise, launcher->afterPlay);
    EXPECT_EQ("", launcher->nameField);

    std::filesystem::remove(folder.file("launcher.txt"));
    // The device never reaches an end, so the amount read must itself be limited for this call to
    // return.
    std::filesystem::create_symlink("/dev/zero", folder.file("launcher.txt"));
    launcher->loadSettings();
    EXPECT_EQ(AfterPlay::Minimise, launcher->afterPlay);

    folder.write("server.txt", "example.org 7000 ab12\n" + std::string(mmo::kTextFileLimit, ' '));
    const ServerAddress server = readServerFile(folder.file("server.txt"));
    EXPECT_EQ("127.0.0.1", server.host);
    EXPECT_EQ("", server.keyHex);
    std::filesystem::create_symlink("/dev/zero", folder.file("version.txt"));
    EXPECT_EQ("", readFirstLine(folder.file("version.txt")));

    folder.write("news.txt", "A headline\n" + std::string(mmo::kTextFileLimit, 'x'));
    EXPECT_TRUE(readTrimmedLines(folder.file("news.txt")).empty());
    // The same file at a normal size is read, which shows that the empty result above came from
    // its length.
    folder.write("news.txt", "A headline\n");
    EXPECT_EQ(std::vector<std::string>{"A headline"}, readTrimmedLines(folder.file("news.txt")));
}

TEST(TextHelpers, FirstLineIsTrimmed) {
    ScratchDir folder{"launcher"};
    folder.write("version.txt", "  1.4.2 \t\r\nsecond line\n");
    EXPECT_EQ("1.4.2", readFirstLine(folder.file("version.txt")));
    // A lone carriage return with no line feed after it is trimmed too.
    folder.write("version.txt", "1.4.3\r");
    EXPECT_EQ("1.4.3", readFirstLine(folder.file("version.txt")));
    folder.write("version.txt", "");
    EXPECT_EQ("", readFirstLine(folder.file("version.txt")));
    EXPECT_EQ("", readFirstLine(folder.file("missing.txt")));
    // Vertical tabs and form feeds count as white space at the ends, while the space inside the
    // text stays.
    EXPECT_EQ("a b", trim("\v\f a b \n"));
    EXPECT_EQ("", trim(" \t\r\n"));
}

} // namespace
