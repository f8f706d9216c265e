// A pipe nobody writes to, a folder or a link to an endless device in place of
// the files the game reads: each is refused at once as unreadable, so nothing
// waits for a writer or reads without end before the first frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "client/core/startup.hpp"
#include "tests/support/scratch_dir.hpp"

namespace fs = std::filesystem;

namespace {

constexpr NoFile kKinds[] = {NoFile::Pipe, NoFile::Folder, NoFile::Device};

// The names of a whole installation's art, generated once for the program.
const std::vector<std::string>& installationFiles() {
    static const std::vector<std::string> names = [] {
        ScratchDir art{"unreadable_art"};
        const std::string command = std::string("'") + ARTGEN_EXE + "' '" + art.path.string() + "' >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return filesBelow(art.path);
    }();
    return names;
}

} // namespace

TEST(UnreadableFiles, TheGameReachesItsFirstFrameWithEachPictureReportedMissing) {
    std::vector<std::string> names = installationFiles();
    ASSERT_GT(names.size(), 20u);
    for (const char* own : {"server.txt", "installed.txt", "settings.txt", "layout_hud1.txt", "layout4.txt",
                            "minimap.bin", "tracking.txt"})
        names.push_back(own);
    for (const NoFile kind : kKinds) {
        SCOPED_TRACE(noFileName(kind));
        ScratchDir game{"unreadable_game"};
        for (const std::string& name : names) putNoFile(game.path, name, kind);
        std::string program = "AshesOfZarvo";
        char* argv[] = {program.data(), nullptr};
        bool firstFrame = false;
        RunOptions options;
        options.maxFrames = 1;
        options.onFirstFrame = [&] { firstFrame = true; };
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(game.path.c_str()), 0);
        testing::internal::CaptureStderr();
        const int code = runClient(1, argv, options);
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_EQ(chdir(cwd), 0);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(firstFrame);
        for (const char* picture : {"assets/font.png", "assets/ground.png", "assets/items.png"})
            EXPECT_NE(errors.find(std::string("Could not load ") + picture + "\n"), std::string::npos)
                << picture << " in:\n"
                << errors.substr(0, 400);
    }
}
