// A pipe nobody writes to, a folder or a link to an endless device in place of
// every file the launcher reads at start: each is refused at once as
// unreadable, and the launcher draws its first frame with its defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generate.hpp"
#include "launcher/launcher.hpp"
#include "launcher/start_up.hpp"
#include "tests/support/launcher_fixture.hpp"

class UnreadableFiles : public LauncherFixture, public testing::WithParamInterface<NoFile> {};

TEST_P(UnreadableFiles, TheLauncherDrawsItsFirstFrameWithItsDefaults) {
    std::vector<std::string> names;
    {
        ScratchDir art{"unreadable_art"};
        artgen::Options options;
        options.outDir = art.path.string();
        artgen::Output out(options);
        artgen::writePictures(out);
        artgen::writeLauncher(out);
        ASSERT_TRUE(out.ok()) << out.error();
        names = filesBelow(art.path);
    }
    ASSERT_GT(names.size(), 5u);
    for (const char* own : {"server.txt", "version.txt", "launcher/news.txt", "launcher/patchnotes.txt"})
        names.push_back(own);
    for (const std::string& name : names) putNoFile(folder.path, name, GetParam());
    for (const char* own : {"launcher.txt", "launcher_log.txt"}) putNoFile(prefFolder(), own, GetParam());

    const ServerAddress server = readServerFile("server.txt");
    EXPECT_EQ(server.host, "127.0.0.1");
    build({});
    launcher->configure(server.host, closedPort(), server.keyHex);
    launcher->tick(SDL_GetTicks());
    launcher->draw();
    SDL_RenderPresent(renderer);
    EXPECT_EQ(launcher->afterPlay, AfterPlay::Minimise);
    EXPECT_EQ(launcher->nameField, "");
    EXPECT_EQ(launcher->installedBuild, "");
}

INSTANTIATE_TEST_SUITE_P(InPlaceOfEachFile, UnreadableFiles,
                         testing::Values(NoFile::Pipe, NoFile::Folder, NoFile::Device),
                         [](const testing::TestParamInfo<NoFile>& p) {
                             return std::string(p.param == NoFile::Pipe     ? "Pipe"
                                                : p.param == NoFile::Folder ? "Folder"
                                                                            : "Device");
                         });
