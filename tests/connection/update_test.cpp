// The in-client update: the signed list, the seal, the downloads and the
// install, first fed by hand, then over loopback from the stand-in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "shared/files.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"
#include "tools/standin_server/messages.hpp"
#include "tools/standin_server/publish.hpp"

namespace fs = std::filesystem;

namespace {

const std::string kNotVerified = "The update could not be verified. Nothing was changed.";
const std::string kTimedOut = "The update could not be verified, so nothing was changed.";

standin::ListedFile listed(const std::string& path, const std::string& bytes) {
    standin::ListedFile f;
    f.path = path;
    f.size = static_cast<u32>(bytes.size());
    const auto* p = reinterpret_cast<const u8*>(bytes.data());
    f.hash = mmo::update::fileHash(p, bytes.size());
    f.digest = mmo::hash256(p, bytes.size());
    return f;
}

// A client that asked for the list, and a server played by hand: the list,
// its seal and the chunks of the files it asks for.
struct UpdateRig {
    HeadlessClient c;
    ScratchDir dir;
    std::vector<standin::ListedFile> files;
    std::vector<std::string> contents;
    std::size_t chunk = 1000;
    std::size_t answered = 0; // requests in c.sent already served

    UpdateRig() {
        c->updateState.root = dir.root();
        c->updateState.listRequested = true;
        c->accountStage = SigningIn;
    }
    void add(const std::string& path, const std::string& bytes) {
        files.push_back(listed(path, bytes));
        contents.push_back(bytes);
    }
    void deliver(mmo::Writer w) {
        w.fillLength();
        c->dispatch(w.body(), w.bodySize());
    }
    void sendList(u64 now = 5000) {
        c->networkNow = now;
        deliver(standin::fileList(files));
    }
    void sendSeal() {
        u8 signature[64];
        standin::signList(files, testIdentity(), signature);
        deliver(standin::fileSeal(files, signature));
    }
    std::vector<std::vector<u8>> chunkRequests() const {
        std::vector<std::vector<u8>> out;
        for (const auto& r : c.sent)
            if (r.size() == 8 && r[0] == 15 && r[1] == 1) out.push_back(r);
        return out;
    }
    // Answers every chunk request not answered yet, and the ones those bring,
    // or only the next few.
    void serve(std::size_t most = SIZE_MAX) {
        for (; answered < c.sent.size() && most > 0; --most) {
            const std::vector<u8> r = c.sent[answered++];
            if (r.size() != 8 || r[0] != 15 || r[1] != 1) continue;
            mmo::Reader in(r.data() + 2, r.size() - 2);
            const u16 index = in.u16();
            const u32 offset = in.u32();
            const std::string& bytes = contents.at(index);
            const std::size_t n = std::min(chunk, bytes.size() - offset);
            deliver(standin::fileChunk(index, offset, reinterpret_cast<const u8*>(bytes.data()) + offset,
                                       static_cast<u16>(n)));
        }
    }
    void run() {
        sendList();
        sendSeal();
        serve();
    }
};

bool executable(const fs::path& p) {
    struct stat s {};
    return ::stat(p.c_str(), &s) == 0 && (s.st_mode & S_IXUSR);
}

} // namespace

TEST(InClientUpdate, AllFilesCurrentDownloadsNothing) {
    UpdateRig rig;
    rig.add("a.txt", "alpha");
    rig.add("data\\b.txt", "beta"); // '\' separators are this platform's '/'
    rig.dir.write("a.txt", "alpha");
    rig.dir.write("data/b.txt", "beta");
    rig.run();
    EXPECT_TRUE(rig.chunkRequests().empty());
    EXPECT_EQ(rig.c->accountStage, SignIn);
    EXPECT_FALSE(rig.c->restartRequested);
    EXPECT_TRUE(rig.c->lastServerText.empty());
}

TEST(InClientUpdate, OneStaleFileOfThreeIsInstalledWithItsExecuteBitAndTheClientRestarts) {
    UpdateRig rig;
    rig.add("AshesOfZarvo", std::string(2500, 'N')); // three chunks
    rig.add("assets/a.txt", "same");
    rig.add("readme.txt", "same too");
    rig.dir.write("AshesOfZarvo", "old program");
    fs::permissions(rig.dir.path / "AshesOfZarvo", fs::perms(0755));
    rig.dir.write("assets/a.txt", "same");
    rig.dir.write("readme.txt", "same too");

    rig.sendList();
    rig.sendSeal();
    EXPECT_EQ(rig.c->statusText, "Updating: 1 of 1   AshesOfZarvo");
    rig.serve();

    ASSERT_EQ(rig.chunkRequests().size(), 3u);
    EXPECT_EQ(rig.dir.read("AshesOfZarvo"), std::string(2500, 'N'));
    EXPECT_EQ(rig.dir.read("AshesOfZarvo.old"), "old program");
    EXPECT_FALSE(rig.dir.has("AshesOfZarvo.new"));
    EXPECT_TRUE(executable(rig.dir.path / "AshesOfZarvo"));
    EXPECT_EQ(rig.c->updateState.installedCount, 1);
    EXPECT_TRUE(rig.c->restartRequested);
    EXPECT_EQ(rig.c->accountStage, SigningIn); // so "Updated. Restarting..." shows
    EXPECT_EQ(rig.c->statusText, "Updated. Restarting...");
}

// A program new to the installation arrives executable, as the launcher's
// installer makes it; a file in folders the installation does not have yet
// gets them only with the install, so a refused update leaves none behind.
TEST(InClientUpdate, NewProgramsStartAndNewFoldersComeOnlyWithTheInstall) {
    {
        UpdateRig rig;
        rig.add("ZarvoLauncher", "#!/bin/sh\n");
        rig.add("maps/north/harbour.txt", "the harbour");
        rig.add("notes.txt", "notes");
        rig.sendList();
        rig.sendSeal();
        rig.serve(2); // the first two files are in
        EXPECT_FALSE(rig.dir.has("maps")) << "no folder before the install";
        rig.serve();
        EXPECT_EQ(rig.c->updateState.installedCount, 3);
        EXPECT_TRUE(executable(rig.dir.path / "ZarvoLauncher"));
        EXPECT_FALSE(executable(rig.dir.path / "notes.txt"));
        EXPECT_EQ(rig.dir.read("maps/north/harbour.txt"), "the harbour");
        EXPECT_EQ(std::distance(fs::directory_iterator(rig.dir.path), fs::directory_iterator()), 3)
            << "nothing staged is left";
    }
    UpdateRig rig;
    rig.add("maps/north/harbour.txt", "the harbour");
    rig.add("notes.txt", "notes");
    rig.files[1].digest[0] ^= 1;
    rig.run();
    EXPECT_EQ(rig.c->lastServerText, kNotVerified);
    EXPECT_TRUE(fs::is_empty(rig.dir.path)) << "no folder and no staged file after a refusal";
}

TEST(InClientUpdate, BadSealRefusesAndDownloadsNothing) {
    UpdateRig rig;
    rig.add("a.txt", "new");
    rig.sendList();
    u8 signature[64];
    standin::signList(rig.files, testIdentity(), signature);
    signature[10] ^= 0x40;
    rig.deliver(standin::fileSeal(rig.files, signature));
    rig.serve();
    EXPECT_TRUE(rig.chunkRequests().empty());
    EXPECT_EQ(rig.c->lastServerText, kNotVerified);
    EXPECT_EQ(rig.c->accountStage, SignIn);

    // The exchange is over: a good seal now starts nothing.
    rig.c->accountStage = SigningIn;
    rig.sendSeal();
    EXPECT_TRUE(rig.chunkRequests().empty());
}

TEST(InClientUpdate, SealSignedByAnotherKeyIsRefused) {
    UpdateRig rig;
    rig.add("a.txt", "new");
    rig.sendList();
    u8 seed[32] = {9};
    u8 signature[64];
    standin::signList(rig.files, standin::Identity::fromSeed(seed), signature);
    rig.deliver(standin::fileSeal(rig.files, signature));
    EXPECT_EQ(rig.c->lastServerText, kNotVerified);
    EXPECT_TRUE(rig.chunkRequests().empty());
}

TEST(InClientUpdate, WaitEndsWithoutASealOrWithoutAList) {
    { // the list came, its seal never does
        UpdateRig rig;
        rig.add("a.txt", "new");
        rig.sendList(5000);
        rig.c->checkUpdateWait(13000);
        EXPECT_EQ(rig.c->accountStage, SigningIn); // 8000 ms exactly: still waiting
        rig.c->checkUpdateWait(13001);
        EXPECT_EQ(rig.c->accountStage, SignIn);
        EXPECT_EQ(rig.c->lastServerText, kTimedOut);
    }
    { // no list at all: the wait runs from the first frame after asking
        UpdateRig rig;
        rig.c->checkUpdateWait(2000);
        rig.c->checkUpdateWait(10000);
        EXPECT_EQ(rig.c->accountStage, SigningIn);
        rig.c->checkUpdateWait(10001);
        EXPECT_EQ(rig.c->lastServerText, kTimedOut);
    }
}

// A list that does not read can only be followed by the time-out, so the
// exchange is refused at once, as a bad seal is.
TEST(InClientUpdate, ListThatDoesNotReadRefusesAtOnce) {
    struct Case {
        const char* what;
        std::size_t entries;
        std::size_t count;
    };
    for (const Case& k : {Case{"cut short", 1, 3}, Case{"200 entries", 200, 200}}) {
        UpdateRig rig;
        mmo::Writer broken(mmo::ServerKind::UpdateList);
        broken.u16(static_cast<u16>(k.count));
        for (std::size_t i = 0; i < k.entries; ++i) broken.str("f" + std::to_string(i)).u32(1).u32(0).u32(0);
        rig.deliver(broken);
        EXPECT_FALSE(rig.c->updateState.listReceived) << k.what;
        EXPECT_EQ(rig.c->accountStage, SignIn) << k.what;
        EXPECT_EQ(rig.c->lastServerText, kNotVerified) << k.what;
        rig.sendSeal();
        EXPECT_TRUE(rig.chunkRequests().empty()) << k.what;
    }
}

// Control bytes, a folder in the list's place and a file where a folder must
// be: never fetched, and the folder is left whole.
TEST(InClientUpdate, EntriesThatCannotBeInstalledAreNeverFetched) {
    UpdateRig rig;
    rig.dir.write("launcher/shots/one.png", "picture");
    rig.dir.write("blocked", "a file");
    rig.add(std::string("nul\0tail.txt", 12), "x");
    rig.add("line\nbreak.txt", "x");
    rig.add("launcher/shots", "not a folder");
    rig.add("blocked/inside.txt", "x");
    rig.add("fine.txt", "x");
    rig.run();
    const auto requests = rig.chunkRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0][2], 4); // fine.txt
    EXPECT_EQ(rig.dir.read("launcher/shots/one.png"), "picture");
    EXPECT_FALSE(rig.dir.has("launcher/shots.old"));
    EXPECT_FALSE(rig.dir.has("nul"));
    EXPECT_EQ(rig.c->updateState.installedCount, 1);
}

// A file larger than the disk's free space is refused before any of it is
// asked for, so nothing of it is held or written.
TEST(InClientUpdate, FileLargerThanTheFreeSpaceIsRefusedUnfetched) {
    UpdateRig rig;
    std::vector<std::string> asked;
    rig.c->updateState.diskFree = [&](const std::string& folder) -> std::optional<u64> {
        asked.push_back(folder);
        return 1u << 20;
    };
    rig.add("small.txt", "fits");
    rig.files.push_back(listed("huge.bin", ""));
    rig.files.back().size = 0xFFFFFFF0u;
    rig.contents.push_back("");
    rig.run();
    ASSERT_EQ(rig.chunkRequests().size(), 1u); // small.txt only
    EXPECT_EQ(rig.c->lastServerText, kNotVerified);
    EXPECT_EQ(rig.c->accountStage, SignIn);
    EXPECT_FALSE(rig.c->restartRequested);
    EXPECT_EQ(rig.c->updateState.fileBytes.size(), 0u);
    EXPECT_FALSE(rig.dir.has("huge.bin.new"));
    EXPECT_FALSE(rig.dir.has("small.txt")); // nothing of a refused exchange is installed
    EXPECT_FALSE(rig.dir.has("small.txt.new"));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], rig.dir.root());
}

// Each chunk is on disk in the ".new" file as soon as it has come.
TEST(InClientUpdate, ChunksAreWrittenAsTheyCome) {
    UpdateRig rig;
    rig.add("big.bin", std::string(2500, 'b'));
    rig.sendList();
    rig.sendSeal();
    rig.serve(1);
    EXPECT_EQ(rig.c->updateState.fileBytes.size(), 1000u);
    EXPECT_EQ(rig.dir.read("big.bin.new"), std::string(1000, 'b'));
    rig.serve();
    EXPECT_EQ(rig.dir.read("big.bin"), std::string(2500, 'b'));
    EXPECT_FALSE(rig.dir.has("big.bin.new"));
}

TEST(InClientUpdate, SealBeforeTheListIsIgnored) {
    UpdateRig rig;
    rig.add("a.txt", "new");
    rig.sendSeal();
    rig.sendList();
    EXPECT_FALSE(rig.c->updateState.sealVerified);
    EXPECT_TRUE(rig.chunkRequests().empty());
    rig.sendSeal(); // the second one counts
    EXPECT_EQ(rig.chunkRequests().size(), 1u);
}

TEST(InClientUpdate, FailedListKeepsNothingOfItAndALaterListReadsFresh) {
    UpdateRig rig;
    rig.add("a.txt", "new");
    rig.add("b.txt", "new too");
    rig.sendList();
    mmo::Writer broken(mmo::ServerKind::UpdateList);
    broken.u16(2).str("zzz.txt").u32(3).u32(0).u32(0); // the second entry is missing
    rig.deliver(broken);
    ASSERT_EQ(rig.c->updateState.updateList.size(), 2u);
    EXPECT_EQ(rig.c->updateState.updateList[0].path, "a.txt");
    rig.sendSeal();
    EXPECT_TRUE(rig.c->updateState.sealVerified);
}

TEST(InClientUpdate, WrongDigestInTheSecondOfThreeChangesNothing) {
    UpdateRig rig;
    rig.add("one.txt", "first, new");
    rig.add("two.txt", "second, new");
    rig.add("three.txt", "third, new");
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) rig.dir.write(name, "old");
    rig.files[1].digest[5] ^= 1; // signed, but not the file's
    rig.run();
    EXPECT_EQ(rig.c->lastServerText, kNotVerified);
    EXPECT_EQ(rig.c->accountStage, SignIn);
    EXPECT_FALSE(rig.c->restartRequested);
    EXPECT_EQ(rig.chunkRequests().size(), 2u); // the third is never asked for
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
        EXPECT_EQ(rig.dir.read(name), "old") << name;
        EXPECT_FALSE(rig.dir.has(std::string(name) + ".new")) << name;
        EXPECT_FALSE(rig.dir.has(std::string(name) + ".old")) << name;
    }
}

TEST(InClientUpdate, UnsafePathsAreNeverFetched) {
    UpdateRig rig;
    rig.add("../outside.txt", "x");
    rig.add("/etc/zarvo.txt", "x");
    rig.add("c:boot.ini", "x");
    rig.add("..", "x");
    rig.add("fine.txt", "x");
    rig.run();
    const auto requests = rig.chunkRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0][2], 4); // index of fine.txt
    EXPECT_EQ(rig.dir.read("fine.txt"), "x");
    EXPECT_FALSE(fs::exists(rig.dir.path.parent_path() / "outside.txt"));
}

TEST(InClientUpdate, ChunkForAnotherFileOrOffsetIsIgnored) {
    UpdateRig rig;
    rig.add("a.txt", "0123456789");
    rig.add("b.txt", "abc");
    rig.sendList();
    rig.sendSeal();
    ASSERT_EQ(rig.chunkRequests().size(), 1u);
    const auto* bytes = reinterpret_cast<const u8*>(rig.contents[0].data());
    struct Case {
        const char* what;
        u16 index;
        u32 offset;
    };
    for (const Case& k : {Case{"offset past the bytes held", 0, 5}, Case{"offset past the file's end", 0, 0xfffffff0},
                          Case{"another file", 1, 0}, Case{"an index outside the list", 999, 0}}) {
        rig.deliver(standin::fileChunk(k.index, k.offset, bytes, 5));
        EXPECT_TRUE(rig.c->updateState.fileBytes.empty()) << k.what;
        EXPECT_EQ(rig.chunkRequests().size(), 1u) << k.what; // and nothing new was asked for
        EXPECT_EQ(rig.c->accountStage, SigningIn) << k.what;
    }
    // The download goes on as if they had never come.
    rig.serve();
    EXPECT_EQ(rig.dir.read("a.txt"), "0123456789");
    EXPECT_EQ(rig.dir.read("b.txt"), "abc");
    EXPECT_EQ(rig.c->updateState.installedCount, 2);
}

// A chunk that cannot complete the file no longer leaves the download standing
// still: it ends the exchange like a failed check, and the file checked before
// it is not installed either.
TEST(InClientUpdate, ChunkThatCannotCompleteTheFileRefuses) {
    struct Case {
        const char* what;
        u16 says;
        std::string carries;
    };
    for (const Case& k : {Case{"says 10, carries 4", 10, "0123"}, Case{"empty before the end", 0, ""},
                          Case{"more than the file holds", 12, "0123456789XY"}}) {
        UpdateRig rig;
        rig.add("one.txt", "first");
        rig.add("two.txt", "0123456789");
        rig.dir.write("one.txt", "old");
        rig.dir.write("two.txt", "old");
        rig.sendList();
        rig.sendSeal();
        rig.deliver(standin::fileChunk(0, 0, reinterpret_cast<const u8*>("first"), 5));
        ASSERT_TRUE(rig.dir.has("one.txt.new")) << k.what; // checked and kept aside
        ASSERT_EQ(rig.chunkRequests().size(), 2u) << k.what;

        mmo::Writer chunk(mmo::ServerKind::UpdateChunk);
        chunk.u16(1).u32(0).u16(k.says).bytes(reinterpret_cast<const u8*>(k.carries.data()), k.carries.size());
        rig.deliver(chunk);
        EXPECT_EQ(rig.chunkRequests().size(), 2u) << k.what;
        EXPECT_EQ(rig.c->lastServerText, kNotVerified) << k.what;
        EXPECT_EQ(rig.c->accountStage, SignIn) << k.what;
        EXPECT_FALSE(rig.c->restartRequested) << k.what;
        for (const char* name : {"one.txt", "two.txt"}) {
            EXPECT_EQ(rig.dir.read(name), "old") << k.what << " " << name;
            EXPECT_FALSE(rig.dir.has(std::string(name) + ".new")) << k.what << " " << name;
        }
    }
}

TEST(InClientUpdate, ServerSilentMidDownloadRefuses) {
    UpdateRig rig;
    rig.add("one.txt", "first");
    rig.add("two.txt", std::string(2500, 't')); // three chunks
    rig.sendList();
    rig.sendSeal();
    rig.deliver(standin::fileChunk(0, 0, reinterpret_cast<const u8*>("first"), 5));
    ASSERT_TRUE(rig.dir.has("one.txt.new"));
    rig.answered = rig.c.sent.size() - 1; // only the request for two.txt's first chunk is left

    const u64 bound = kChunkSilenceMs;
    rig.c->checkUpdateWait(1000); // the wait runs from the first frame after a chunk
    rig.c->checkUpdateWait(1000 + bound);
    EXPECT_EQ(rig.c->accountStage, SigningIn);
    rig.serve(1); // the server answers once more, then stops
    ASSERT_EQ(rig.c->updateState.fileBytes.size(), 1000u);
    rig.c->checkUpdateWait(1001 + bound); // a chunk came: the wait starts over
    rig.c->checkUpdateWait(1001 + 2 * bound);
    EXPECT_EQ(rig.c->accountStage, SigningIn);
    EXPECT_EQ(rig.c->statusText, "Updating: 2 of 2   two.txt");

    // Silent longer than the bound: like a failed check, nothing is installed.
    rig.c->checkUpdateWait(1002 + 2 * bound);
    EXPECT_EQ(rig.c->lastServerText, kNotVerified);
    EXPECT_EQ(rig.c->accountStage, SignIn);
    EXPECT_FALSE(rig.c->restartRequested);
    EXPECT_FALSE(rig.dir.has("one.txt"));
    EXPECT_FALSE(rig.dir.has("one.txt.new"));
    EXPECT_FALSE(rig.dir.has("two.txt.new"));
}

TEST(InClientUpdate, LargeFilesShowTheirProgress) {
    UpdateRig rig;
    rig.chunk = 60000;
    rig.add("big.bin", std::string(300000, 'b'));
    rig.add("medium.bin", std::string(200000, 'm'));
    rig.sendList();
    rig.sendSeal();
    EXPECT_EQ(rig.c->statusText, "Updating: big.bin   0%");
    rig.serve();
    EXPECT_TRUE(rig.c->restartRequested);
    EXPECT_EQ(rig.c->updateState.installedCount, 2);

    UpdateRig medium;
    medium.add("medium.bin", std::string(200000, 'm'));
    medium.sendList();
    medium.sendSeal();
    EXPECT_EQ(medium.c->statusText, "Updating: 1 of 1   medium.bin");
}

TEST(InClientUpdate, FileThatCannotBeWrittenIsSkippedAndTheOthersGoOn) {
    UpdateRig rig;
    rig.add("one.txt", "1");
    rig.add("blocked/two.txt", "2"); // "blocked" is a file, so no folder can be made there
    rig.add("three.txt", "3");
    rig.dir.write("blocked", "a file in the way");
    rig.add("four.txt", "4"); // its ".old" name is taken by a folder, so it cannot be moved aside
    rig.dir.write("four.txt", "old four");
    rig.dir.write("four.txt.old/keep", "x");
    rig.run();
    EXPECT_EQ(rig.c->updateState.installedCount, 2);
    EXPECT_TRUE(rig.c->restartRequested);
    EXPECT_EQ(rig.dir.read("one.txt"), "1");
    EXPECT_EQ(rig.dir.read("three.txt"), "3");
    EXPECT_EQ(rig.dir.read("four.txt"), "old four"); // kept, not lost
    EXPECT_FALSE(rig.dir.has("four.txt.new"));
    EXPECT_TRUE(rig.c->lastServerText.empty());
}

// The downloaded program is taken away before it is installed (as a virus
// scanner may take it), so moving it into place fails after the old program
// was moved aside: the old program must be put back, still startable, while
// the other file installs.
TEST(InClientUpdate, ProgramThatCannotBeMovedIntoPlaceIsPutBackAndTheOthersInstall) {
    UpdateRig rig;
    rig.add("AshesOfZarvo", std::string(2500, 'N')); // three chunks
    rig.add("readme.txt", "new readme");
    rig.dir.write("AshesOfZarvo", "old program");
    fs::permissions(rig.dir.path / "AshesOfZarvo", fs::perms(0755));
    rig.sendList();
    rig.sendSeal();
    rig.serve(1);
    ASSERT_TRUE(fs::remove(rig.dir.path / "AshesOfZarvo.new")); // the download still writes, to a file no longer named
    rig.serve();

    EXPECT_EQ(rig.dir.read("AshesOfZarvo"), "old program");
    EXPECT_TRUE(executable(rig.dir.path / "AshesOfZarvo"));
    EXPECT_FALSE(rig.dir.has("AshesOfZarvo.old"));
    EXPECT_FALSE(rig.dir.has("AshesOfZarvo.new"));
    EXPECT_EQ(rig.dir.read("readme.txt"), "new readme");
    EXPECT_EQ(rig.c->updateState.installedCount, 1);
    EXPECT_TRUE(rig.c->restartRequested);
    EXPECT_TRUE(rig.c->lastServerText.empty());
}

TEST(InClientUpdate, ListNobodyAskedForIsIgnored) {
    UpdateRig rig;
    rig.c->updateState.listRequested = false; // a launched or not installed copy
    rig.add("a.txt", "new");
    rig.run();
    EXPECT_FALSE(rig.c->updateState.listReceived);
    EXPECT_TRUE(rig.chunkRequests().empty());
}

// The same exchange over the wire: the client asks right after connecting.
struct LoopbackUpdate : ::testing::Test {
    ScratchDir published, installed;
    void SetUp() override {
        published.write("AshesOfZarvo", std::string(70000, 'P'));
        published.write("assets/objects.txt", "objects");
        published.write("readme.txt", "read me");
        installed.write("AshesOfZarvo", "old program");
        fs::permissions(installed.path / "AshesOfZarvo", fs::perms(0755));
        installed.write("assets/objects.txt", "objects");
        installed.write("readme.txt", "read me");
    }
    void start(HeadlessClient& c, StandIn& server) {
        installedCopy = true;
        c->updateState.root = installed.root();
        ASSERT_TRUE(c->connect("127.0.0.1", server.port()));
        EXPECT_EQ(c->accountStage, SigningIn);
        EXPECT_EQ(c->statusText, "Checking for updates...");
    }
};

TEST_F(LoopbackUpdate, StaleProgramIsFetchedInstalledAndRestarted) {
    StandIn server({}, published.path.string());
    HeadlessClient c;
    start(c, server);
    ASSERT_TRUE(c.frameUntil([&] { return c->restartRequested || c->accountStage != SigningIn; }));
    EXPECT_TRUE(c->restartRequested);
    EXPECT_EQ(installed.read("AshesOfZarvo"), std::string(70000, 'P'));
    EXPECT_EQ(installed.read("AshesOfZarvo.old"), "old program");
    EXPECT_TRUE(executable(installed.path / "AshesOfZarvo"));
    EXPECT_TRUE(c->linkAlive);
}

TEST_F(LoopbackUpdate, SealFaultsChangeNothing) {
    struct Case {
        const char* fault;
        const std::string& sentence;
    };
    for (const Case& k : {Case{"bad-seal", kNotVerified}, Case{"wrong-digest", kNotVerified}, Case{"no-seal", kTimedOut}}) {
        StandIn server({k.fault}, published.path.string());
        HeadlessClient c;
        start(c, server);
        ASSERT_TRUE(c.frameUntil([&] { return c->updateState.listReceived; })) << k.fault;
        c.frames(20);
        if (std::string(k.fault) == "no-seal") {
            EXPECT_EQ(c->accountStage, SigningIn);
            c->update(c.clock + 8001, c.keys);
        } else {
            c.frameUntil([&] { return c->accountStage != SigningIn; });
        }
        EXPECT_EQ(c->accountStage, SignIn) << k.fault;
        EXPECT_EQ(c->lastServerText, k.sentence) << k.fault;
        EXPECT_FALSE(c->restartRequested) << k.fault;
        EXPECT_EQ(installed.read("AshesOfZarvo"), "old program") << k.fault;
        EXPECT_FALSE(installed.has("AshesOfZarvo.new")) << k.fault;
    }
}

TEST_F(LoopbackUpdate, FramesArrivingSplitStillInstall) {
    published.write("AshesOfZarvo", std::string(300, 'Q'));
    StandIn server({"split-writes"}, published.path.string());
    HeadlessClient c;
    start(c, server);
    ASSERT_TRUE(c.frameUntil([&] { return c->restartRequested || c->accountStage != SigningIn; }));
    EXPECT_TRUE(c->restartRequested);
    EXPECT_EQ(installed.read("AshesOfZarvo"), std::string(300, 'Q'));
}
