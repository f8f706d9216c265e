// The update in a temporary installation against a loopback update server that
// signs its list with a known key, with the clock injected.
#include <cstdlib>
#include <map>

#include "account_fixture.hpp"
#include "shared/crypto.hpp"
#include "shared/files.hpp"
#include "shared/platform.hpp"

using namespace fixture;

namespace {

// Signs the list by default and, through keyHexFor, gives the key the launcher is told to expect.
// The two must agree for a seal to check out.
constexpr u8 kSeed = 5;

struct Published {
    std::string path;
    std::string content; // what the list and the seal describe
    std::optional<mmo::u32> listedSize = std::nullopt; // listed and signed instead of the content's size

    // Used by the list and by the seal alike, so a false size is still properly signed and the
    // launcher cannot refuse it for its signature.
    mmo::u32 size() const { return listedSize ? *listedSize : static_cast<mmo::u32>(content.size()); }
};

// Answers request 15: the list and its seal, then chunks of the published files.
struct UpdateServer {
    FakeServer server;
    std::vector<Published> files;
    // Keyed by position in files. The list and seal still describe files[i].content, so the
    // launcher receives bytes that do not fit their digest.
    std::map<std::size_t, std::string> served; // bytes actually sent, where they differ
    // Small enough that short texts need several requests: "some bytes" is ten characters and
    // takes two.
    std::size_t chunkSize = 5;
    bool sendSeal = true;
    u8 signingSeed = kSeed;
    // Added to the offset a chunk states, while its bytes still come from the offset asked for.
    int offsetShift = 0;
    bool emptyChunks = false;
    bool shortChunks = false; // a chunk says n bytes and carries two fewer
    // With either of these off the request is still recorded but gets no answer, which plays a
    // server that has fallen silent.
    bool answersList = true;
    bool answersChunks = true;
    std::vector<std::pair<mmo::u16, mmo::u32>> chunkRequests;

    // The link is plain: what vouches for the files is the signature in the seal. The handler
    // keeps this object's address, so an UpdateServer must stay where it was built.
    explicit UpdateServer(asio::io_context& io) : server(io, false) {
        server.onRequest = [this](const Request& q) { answer(q); };
        server.listen();
    }
    mmo::u16 port() const { return server.port(); }

    // A first byte of 0 asks for the list; otherwise a 16-bit file index and a 32-bit offset
    // follow. Tests also call this directly to answer a request that was held back.
    void answer(const Request& q) {
        if (q.kind != 15) return;
        mmo::Reader r = q.reader();
        if (r.u8() == 0) {
            if (!answersList) return;
            server.send(list());
            if (sendSeal) server.send(seal());
            return;
        }
        const mmo::u16 index = r.u16();
        const mmo::u32 offset = r.u32();
        chunkRequests.emplace_back(index, offset);
        if (!answersChunks) return;
        const std::string& bytes = served.count(index) ? served[index] : files.at(index).content;
        // Limiting the offset to the size keeps the subtraction from wrapping. With 10 bytes and
        // offset 5, left is 5 and the chunk starts at 10 - 5 = 5; with offset 20, left is 0 and
        // the chunk is empty.
        const std::size_t left = bytes.size() - std::min<std::size_t>(offset, bytes.size());
        const std::size_t n = emptyChunks ? 0 : std::min(chunkSize, left);
        mmo::Writer w(mmo::ServerKind::UpdateChunk);
        w.u16(index).u32(offset + offsetShift).u16(static_cast<mmo::u16>(n));
        // The count written just before stays n, so a short chunk of 5 carries 3 bytes. Chunks of
        // one or two bytes are left whole, as n - 2 would leave nothing or wrap.
        w.bytes(bytes.data() + (bytes.size() - left), shortChunks && n > 2 ? n - 2 : n);
        server.send(w);
    }

    mmo::Writer list() const {
        mmo::Writer w(mmo::ServerKind::UpdateList);
        w.u16(static_cast<mmo::u16>(files.size()));
        for (const Published& f : files) {
            // The 64-bit hash goes out as two 32-bit halves, the low one first.
            const mmo::u64 h = mmo::update::fileHash(reinterpret_cast<const u8*>(f.content.data()), f.content.size());
            w.str(f.path).u32(f.size()).u32(static_cast<mmo::u32>(h)).u32(
                static_cast<mmo::u32>(h >> 32));
        }
        return w;
    }
    // Signs one digest made from all paths, sizes and content digests, so changing any of them
    // breaks the signature. The frame does not repeat the paths, so its digests must stand in the
    // order of the list.
    mmo::Writer seal() const {
        std::vector<std::string> paths;
        std::vector<mmo::u32> sizes;
        std::vector<std::array<u8, 32>> digests;
        for (const Published& f : files) {
            paths.push_back(f.path);
            sizes.push_back(f.size());
            digests.push_back(mmo::hash256(reinterpret_cast<const u8*>(f.content.data()), f.content.size()));
        }
        const auto digest = mmo::update::listDigest(paths, sizes, digests);
        u8 seed[32];
        // Thirty-two copies of the seed byte. The key made from the same byte by keyHexFor must
        // match this one, or no seal in these tests would pass.
        std::memset(seed, signingSeed, sizeof seed);
        u8 signature[64];
        mmo::crypto::eddsaSign(signature, seed, digest.data(), digest.size());
        mmo::Writer w(mmo::ServerKind::UpdateSeal);
        // The count, then 32 bytes for each file, then the 64 bytes of the signature.
        w.u16(static_cast<mmo::u16>(digests.size()));
        for (const auto& d : digests) w.bytes(d.data(), d.size());
        w.bytes(signature, sizeof signature);
        return w;
    }
};

// Drives an update from connecting to its end. Most tests run at the injected time 1000, so a
// retry after a lost link is due at 6000 and one after a refusal at 61000.
class UpdateTest : public StubbedLauncher {
protected:
    // An installed copy whose update server is the given one.
    Launcher& startInstalled(UpdateServer& server, const std::string& keyHex = keyHexFor(kSeed)) {
        folder.write("installed.txt", "");
        folder.write("version.txt", "1.0\n");
        return start(server.port(), keyHex);
    }
    // The connections polled without tick, which could otherwise take a
    // comparison that finished at once before the test looks at it.
    bool pollLinks(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            // Both ends are polled here by hand, so bytes still travel although the launcher's
            // clock stands still.
            launcher->io.poll();
            launcher->io.restart();
            serverIo.poll();
            serverIo.restart();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Ready, Offline, WriteFailed and Restarting all count as settled, so the tests check
    // afterwards which of them was reached.
    bool settled() const {
        const UpdateState s = launcher->updateState;
        return s != UpdateState::Connecting && s != UpdateState::Comparing && s != UpdateState::Downloading;
    }
};

TEST_F(UpdateTest, EmptyListMeansUpToDate) {
    UpdateServer server(serverIo);
    Launcher& l = startInstalled(server);
    // start has already begun the connection; no tick has run yet.
    EXPECT_EQ(UpdateState::Connecting, l.updateState);
    EXPECT_EQ("Connecting to the world...", l.statusText);
    ASSERT_TRUE(drive([&] { return settled(); }));
    EXPECT_EQ(UpdateState::Ready, l.updateState);
    EXPECT_EQ("Your game is up to date.", l.statusText);
    EXPECT_TRUE(server.chunkRequests.empty());
    EXPECT_EQ("1.0", l.installedBuild);
    // The link is closed once the update is over. The single request, with body 0, was the one for
    // the list.
    EXPECT_FALSE(l.updateLink.ready);
    ASSERT_EQ(1u, server.server.requests.size());
    EXPECT_EQ((std::vector<u8>{0}), server.server.requests[0].body);
}

TEST_F(UpdateTest, DifferingFilesAreFetchedInChunksAndInstalledBesideTheOldCopy) {
    UpdateServer server(serverIo);
    const std::string game = "#!/bin/sh\necho the new game\n";
    // Six entries, four to change: same.txt matches, and an empty file that is missing is not
    // worth creating. version.txt differs because startInstalled writes 1.0.
    server.files = {
        {"version.txt", "1.1\n"},
        {"assets\\maps\\north.txt", "a listed path with backslashes"},
        {"same.txt", "unchanged"},
        {"AshesOfZarvo", game},
        {"emptied.txt", ""},
        {"missing_but_empty.txt", ""},
    };
    folder.write("same.txt", "unchanged");
    folder.write("emptied.txt", "this file is empty in the new build");
    folder.write("AshesOfZarvo", "#!/bin/sh\necho the old game\n");
    // An unusual mode, to show that the new program takes over the permissions of the one it
    // replaces.
    fs::permissions(folder.path / "AshesOfZarvo", fs::perms(0750));
    Launcher& l = startInstalled(server);
    ASSERT_TRUE(drive([&] { return settled(); }));
    EXPECT_EQ(UpdateState::Ready, l.updateState);
    EXPECT_EQ("Update complete.", l.statusText);

    EXPECT_EQ("1.1\n", folder.read("version.txt"));
    // The replaced file is kept beside the new one under ".old" until the next start.
    EXPECT_EQ("1.0\n", folder.read("version.txt.old"));
    EXPECT_EQ("1.1", l.installedBuild);
    EXPECT_EQ("a listed path with backslashes", folder.read("assets/maps/north.txt"));
    EXPECT_EQ(game, folder.read("AshesOfZarvo"));
    EXPECT_EQ(fs::perms(0750), fs::status(folder.path / "AshesOfZarvo").permissions() & fs::perms::mask);
    EXPECT_EQ("", folder.read("emptied.txt"));
    // A file that already matches is not touched, so no old copy of it appears.
    EXPECT_FALSE(fs::exists(folder.path / "same.txt.old"));
    EXPECT_FALSE(fs::exists(folder.path / "missing_but_empty.txt"));
    EXPECT_FALSE(fs::exists(folder.path / "AshesOfZarvo.new"));

    // version.txt, north.txt, the game and emptied.txt. The last adds no bytes, so the total is 4
    // + 30 + 28 = 62.
    EXPECT_EQ(4u, l.filesTotal);
    const mmo::u64 total = 4 + 30 + game.size();
    EXPECT_EQ(total, l.bytesTotal);
    EXPECT_EQ(total, l.bytesDone);
    EXPECT_TRUE(l.launcherFilesChanged);
    // The running program is not in this list, so the launcher goes to Ready instead of
    // restarting.
    EXPECT_FALSE(l.selfUpdated);
    // Five bytes a chunk, one request at a time, each from where the last ended;
    // the emptied file needs no request at all.
    std::vector<std::pair<mmo::u16, mmo::u32>> expected = {{0, 0}};
    for (mmo::u32 at = 0; at < 30; at += 5) expected.emplace_back(1, at);
    // The 28 bytes of the game are asked for at 0, 5, 10, 15, 20 and 25; the last chunk holds 3
    // bytes, and no request follows at the end.
    for (mmo::u32 at = 0; at < game.size(); at += 5) expected.emplace_back(3, at);
    EXPECT_EQ(expected, server.chunkRequests);

    // The next start finds nothing to fetch and clears the kept copies.
    launcher.reset();
    server.chunkRequests.clear();
    // The server takes one connection per listen, so it must listen again before the second
    // launcher connects.
    server.server.hangUp();
    Launcher& again = start(server.port(), keyHexFor(kSeed));
    // Gone before the first tick: the clean-up belongs to the start and does not wait for the
    // server.
    EXPECT_FALSE(fs::exists(folder.path / "version.txt.old"));
    ASSERT_TRUE(drive([&] { return settled(); }));
    EXPECT_EQ("Your game is up to date.", again.statusText);
    EXPECT_TRUE(server.chunkRequests.empty());
}

TEST_F(UpdateTest, UnsafePathsAreNeverFetched) {
    UpdateServer server(serverIo);
    // Parent folders, absolute paths, a drive letter and an empty name, with both kinds of slash.
    // Such entries are skipped one by one, and the good one beside them is still installed.
    server.files = {{"../escaped.txt", "x"},   {"/abs.txt", "x"},     {"\\abs.txt", "x"},
                    {"c:evil.txt", "x"},       {"a/../../b.txt", "x"}, {"..\\up.txt", "x"},
                    {"", "x"},                 {"fine.txt", "kept"}};
    Launcher& l = startInstalled(server);
    ASSERT_TRUE(drive([&] { return settled(); }));
    EXPECT_EQ(UpdateState::Ready, l.updateState);
    // The index is the place in the server's list, 7, not the place among the files to fetch.
    EXPECT_EQ((std::vector<std::pair<mmo::u16, mmo::u32>>{{7, 0}}), server.chunkRequests);
    EXPECT_EQ("kept", folder.read("fine.txt"));
    EXPECT_FALSE(fs::exists(folder.path.parent_path() / "escaped.txt"));
    EXPECT_EQ(1u, l.filesTotal);
}

TEST_F(UpdateTest, ChunkAtTheWrongOffsetIsIgnored) {
    UpdateServer server(serverIo);
    server.files = {{"a.txt", "some bytes"}};
    server.offsetShift = 1;
    Launcher& l = startInstalled(server);
    // Stops at the first request; the 100 ms after it give the wrong answer time to arrive and a
    // wrong second request time to show.
    ASSERT_TRUE(drive([&] { return server.chunkRequests.size() == 1; }));
    driveFor(std::chrono::milliseconds(100));
    // The chunk asked for at 0 says 1, so nothing is stored and nothing is asked again. The state
    // stays Downloading, for the limit on silence to end.
    EXPECT_EQ(UpdateState::Downloading, l.updateState);
    EXPECT_TRUE(l.download.empty());
    EXPECT_EQ(0u, l.bytesDone);
    EXPECT_EQ(1u, server.chunkRequests.size());
    EXPECT_FALSE(fs::exists(folder.path / "a.txt"));
}

TEST_F(UpdateTest, EmptyChunkEndsTheExchangeInsteadOfAskingAgain) {
    UpdateServer server(serverIo);
    server.files = {{"a.txt", "some bytes"}};
    server.emptyChunks = true;
    Launcher& l = startInstalled(server);
    ASSERT_TRUE(drive([&] { return settled(); }));
    driveFor(std::chrono::milliseconds(50));
    // An empty chunk moves the offset nowhere, so asking again would repeat the same request
    // without end.
    EXPECT_EQ(UpdateState::Offline, l.updateState);
    EXPECT_EQ("The world cannot be reached. You can still play with the files you have.", l.statusText);
    // 1000 plus the five seconds after a lost link.
    EXPECT_EQ(6000u, l.retryAt);
    EXPECT_EQ(1u, server.chunkRequests.size());

    // The retry starts over from the list.
    server.server.hangUp();
    server.emptyChunks = false;
    // The retry is due at exactly retryAt: 5999 is too early, 6000 connects again.
    l.tick(5999);
    EXPECT_EQ(UpdateState::Offline, l.updateState);
    l.tick(6000);
    EXPECT_EQ(UpdateState::Connecting, l.updateState);
    // Driven at 6000, so that the launcher's clock does not run backwards.
    ASSERT_TRUE(drive([&] { return settled(); }, 6000));
    EXPECT_EQ(UpdateState::Ready, l.updateState);
    EXPECT_EQ("some bytes", folder.read("a.txt"));
}

TEST_F(UpdateTest, ChunkCutShortEndsTheExchangeInsteadOfWaiting) {
    UpdateServer server(serverIo);
    server.files = {{"a.txt", "some bytes"}};
    server.shortChunks = true;
    Launcher& l = startInstalled(server);
    // Nothing more would ever be asked for on this link: the update must not hang
    // in Downloading with PLAY held.
    ASSERT_TRUE(drive([&] { return settled(); }));
    // The first chunk says 5 bytes and carries 3. This counts as a lost link, with a retry after
    // five seconds, not as a refusal.
    EXPECT_EQ(UpdateState::Offline, l.updateState);
    EXPECT_EQ(6000u, l.retryAt);
    EXPECT_EQ(1u, server.chunkRequests.size());
    EXPECT_FALSE(l.updateLink.ready);
    EXPECT_FALSE(fs::exists(folder.path / "a.txt"));
}

TEST_F(UpdateTest, ServerThatFallsSilentIsTreatedAsLost) {
    struct Case {
        const char* what;
        bool answersList;
        UpdateState waiting;
    };
    const std::vector<Case> cases = {
        {"no list", false, UpdateState::Comparing},
        {"no chunk", true, UpdateState::Downloading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateServer server(serverIo);
        server.files = {{"a.txt", "some bytes"}};
        server.answersList = c.answersList;
        server.answersChunks = false;
        Launcher& l = startInstalled(server);
        // Both conditions matter: the request has reached the server and the launcher is in the
        // state whose wait is tested.
        ASSERT_TRUE(drive([&] { return !server.server.requests.empty() && l.updateState == c.waiting; }));
        driveFor(std::chrono::milliseconds(50));
        ASSERT_EQ(c.waiting, l.updateState);
        // Silence may last 20 seconds from the last progress at 1000, so 20999 still waits and
        // 21000 gives up. The retry is then due at 21000 + 5000.
        l.tick(20999);
        EXPECT_EQ(c.waiting, l.updateState);
        l.tick(21000);
        EXPECT_EQ(UpdateState::Offline, l.updateState);
        EXPECT_EQ(26000u, l.retryAt);
        EXPECT_FALSE(l.updateLink.ready);
        EXPECT_NE(std::string::npos, readAll(prefFolder() + "launcher_log.txt").find("update connection lost: "));
        // The launcher goes before this round's server does, and the next case starts with a new
        // one.
        launcher.reset();
    }
}

TEST_F(UpdateTest, LongComparisonIsNotTakenForASilentServer) {
    UpdateServer server(serverIo);
    server.files = {{"a.txt", "some bytes"}};
    Launcher& l = startInstalled(server);
    // Puts the launcher's clock at 1000 before the seal comes.
    l.tick(1000);
    ASSERT_TRUE(pollLinks([&] { return l.sealReceived; }));
    // The comparison is finished but not yet taken, so the next tick is the one that takes it.
    l.compareTask.wait();
    // The result is taken long after the seal came; the wait for chunks starts now.
    l.tick(30000);
    // Counted from the seal, 29 seconds would have passed and the limit of 20 would end the update
    // here.
    EXPECT_EQ(UpdateState::Downloading, l.updateState);
    ASSERT_TRUE(drive([&] { return settled(); }, 30000));
    EXPECT_EQ(UpdateState::Ready, l.updateState);
    EXPECT_EQ("some bytes", folder.read("a.txt"));
}

TEST_F(UpdateTest, FileThatIsNotTheSignedOneIsNotInstalled) {
    UpdateServer server(serverIo);
    server.files = {{"good.txt", "good"}, {"a.txt", "the signed bytes"}};
    // Both texts are 16 bytes long, so the size fits and only the digest can tell them apart.
    server.served[1] = "other bytes here";
    folder.write("a.txt", "the old bytes");
    Launcher& l = startInstalled(server);
    ASSERT_TRUE(drive([&] { return settled(); }));
    EXPECT_EQ(UpdateState::Offline, l.updateState);
    EXPECT_EQ("The update could not be verified, so nothing was changed. You can still play with the files you have.",
              l.statusText);
    // A refusal waits a full minute, against five seconds for a lost link, as the server would
    // probably offer the same files again.
    EXPECT_EQ(61000u, l.retryAt);
    EXPECT_EQ("the old bytes", folder.read("a.txt"));
    // The refused download is removed, not left beside the old file.
    EXPECT_FALSE(fs::exists(folder.path / "a.txt.new"));
    // What was installed before the failure stays installed.
    EXPECT_EQ("good", folder.read("good.txt"));
    EXPECT_NE(std::string::npos,
              readAll(prefFolder() + "launcher_log.txt")
                  .find("update refused: a.txt is not the file the server signed"));
}

TEST_F(UpdateTest, SealThatDoesNotCheckOutRefusesTheList) {
    struct Case {
        const char* what;
        u8 signingSeed;
        std::string keyHex;
    };
    // The last key has the right length but a letter just past f, so checking the length alone
    // would let it through.
    const std::vector<Case> cases = {
        {"signed with another key", 6, keyHexFor(kSeed)},
        {"no key in server.txt", kSeed, ""},
        {"a key that is not hex", kSeed, std::string(64, 'g')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateServer server(serverIo);
        server.files = {{"a.txt", "bytes"}};
        server.signingSeed = c.signingSeed;
        Launcher& l = startInstalled(server, c.keyHex);
        ASSERT_TRUE(drive([&] { return settled(); }));
        EXPECT_EQ(UpdateState::Offline, l.updateState);
        EXPECT_EQ(61000u, l.retryAt);
        EXPECT_TRUE(server.chunkRequests.empty());
        // The seal is checked before the comparison starts, so no local file is even looked at for
        // a refused list.
        EXPECT_FALSE(l.compareTask.valid());
        EXPECT_FALSE(fs::exists(folder.path / "a.txt"));
        EXPECT_NE(std::string::npos,
                  readAll(prefFolder() + "launcher_log.txt").find("update refused: its seal does not check out"));
        // The refused list's seal deadline passes: nothing is refused a second time.
        l.tick(9001);
        // Nothing changes at 9001, past the eight seconds from the list's arrival at 1000. A
        // second refusal would have moved retryAt to 69001.
        EXPECT_EQ(UpdateState::Offline, l.updateState);
        EXPECT_EQ(61000u, l.retryAt);
        EXPECT_EQ(std::string::npos, readAll(prefFolder() + "launcher_log.txt").find("sent no seal"));
        launcher.reset();
    }
}

TEST_F(UpdateTest, ListWithoutASealIsRefusedAfterEightSeconds) {
    UpdateServer server(serverIo);
    server.files = {{"a.txt", "bytes"}};
    server.sendSeal = false;
    Launcher& l = startInstalled(server);
    ASSERT_TRUE(drive([&] { return l.listReceived; }, 1000));
    // 1000 plus eight seconds. The deadline must be passed, not just reached: 9000 still waits and
    // 9001 refuses, which puts the retry at 9001 + 60000.
    EXPECT_EQ(9000u, l.sealDeadline);
    l.tick(9000);
    EXPECT_EQ(UpdateState::Comparing, l.updateState);
    l.tick(9001);
    EXPECT_EQ(UpdateState::Offline, l.updateState);
    EXPECT_EQ(69001u, l.retryAt);
    // Zero stands for no deadline, so later ticks do not refuse the same list again.
    EXPECT_EQ(0u, l.sealDeadline);
    // A seal that comes after all is no longer looked at.
    server.server.send(server.seal());
    driveFor(std::chrono::milliseconds(50), 9001);
    EXPECT_FALSE(l.sealReceived);
    EXPECT_FALSE(fs::exists(folder.path / "a.txt"));
    EXPECT_NE(std::string::npos, readAll(prefFolder() + "launcher_log.txt")
                                     .find("update refused: the server sent no seal for its file list"));
}

TEST_F(UpdateTest, LinkLostBeforeTheSealIsRetriedSoon) {
    UpdateServer server(serverIo);
    server.files = {{"a.txt", "bytes"}};
    server.sendSeal = false;
    Launcher& l = startInstalled(server);
    ASSERT_TRUE(drive([&] { return l.listReceived; }, 1000));
    server.server.hangUp();
    // The loss is noticed at 5000, so the retry is due at 10000, ahead of the minute a refusal
    // would cost.
    ASSERT_TRUE(drive([&] { return l.updateState == UpdateState::Offline; }, 5000));
    EXPECT_EQ(10000u, l.retryAt);
    // The seal's deadline passes while offline: that is not a refusal.
    l.tick(9001);
    // The deadline of 9000 belonged to the lost link. If it still counted, this tick would move
    // the retry to 69001.
    EXPECT_EQ(UpdateState::Offline, l.updateState);
    EXPECT_EQ(10000u, l.retryAt);
    EXPECT_EQ(std::string::npos, readAll(prefFolder() + "launcher_log.txt").find("update refused"));
}

TEST_F(UpdateTest, ReplacedLauncherRestartsWithTheSameArguments) {
    UpdateServer server(serverIo);
    // The name is that of the running test program, but the file goes into the test folder, so the
    // real program is not replaced.
    server.files = {{selfExeName(), "the new launcher"}};
    // Written by hand because startInstalled passes no options on.
    folder.write("installed.txt", "");
    Launcher& l = start(server.port(), keyHexFor(kSeed), {"--play-after", "2000", "--game-args", "-x"});
    ASSERT_TRUE(drive([&] { return settled(); }, 3000));
    EXPECT_EQ(UpdateState::Restarting, l.updateState);
    EXPECT_EQ("The launcher was updated. Restarting...", l.statusText);
    // 3000 plus 900 ms, in which the message can be read. PLAY stays off until then.
    EXPECT_EQ(3900u, l.restartAt);
    // There was no earlier file to take permissions from, so the update itself must make the new
    // program executable.
    EXPECT_NE(fs::perms::none, fs::status(folder.path / selfExeName()).permissions() & fs::perms::owner_exec);
    EXPECT_FALSE(l.canPlay());
    l.tick(3899);
    EXPECT_TRUE(restarts.empty());
    l.tick(3900);
    ASSERT_EQ(1u, restarts.size());
    // The program's name and its options are handed over unchanged, and the old launcher then
    // stops running.
    EXPECT_EQ(words, restarts[0]);
    EXPECT_FALSE(l.isRunning());
}

TEST_F(UpdateTest, FailedRestartLeavesTheLauncherReady) {
    UpdateServer server(serverIo);
    server.files = {{selfExeName(), "the new launcher"}};
    restartWorks = false;
    Launcher& l = startInstalled(server);
    ASSERT_TRUE(drive([&] { return settled(); }));
    // The restart is tried once. When it fails, the launcher keeps running with the update
    // installed and asks the player to restart it.
    l.tick(l.restartAt);
    EXPECT_EQ(1u, restarts.size());
    EXPECT_TRUE(l.isRunning());
    EXPECT_EQ(UpdateState::Ready, l.updateState);
    EXPECT_EQ("Restart the launcher to finish the update.", l.statusText);
}

TEST_F(UpdateTest, RestartCommandIsTheRunningProgramWithItsArguments) {
    // The first word is deliberately not the test program's name: the path must come from the
    // system, not from argv[0]. The empty last argument must survive as well.
    std::string a0 = "ZarvoLauncher", a1 = "--sign-in", a2 = "warden:secret words", a3 = "";
    char* args[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    const RestartCommand command = restartCommand(4, args);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(self.string(), command.exe);
    EXPECT_EQ(self.parent_path().string(), command.folder);
    EXPECT_EQ((std::vector<std::string>{"--sign-in", "warden:secret words", ""}), command.args);
    EXPECT_EQ(self.filename().string(), selfExeName());
}

// The downloaded program is taken away before it is installed (as a virus
// scanner may take it), so moving it into place fails after the old program
// was moved aside: the old program must be put back, or nothing is left to play.
// As the restarted launcher, the test program only writes down the folder it
// runs in and its words, then ends before any test runs.
const char* const kRestartProbe = "ZARVO_RESTART_PROBE_OUT";
// A global's initialiser runs before main, so a restarted copy ends here without touching the test
// framework. Without the variable it returns false and the tests run as usual.
const bool restartProbed = [] {
    const char* out = std::getenv(kRestartProbe);
    if (!out) return false;
    // Written under another name and renamed when complete, so the waiting test cannot read half a
    // file.
    std::ofstream f(std::string(out) + ".tmp");
    f << fs::current_path().string() << "\n";
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    // The system keeps the words of the command line apart with NUL bytes, so spaces inside an
    // argument do no harm.
    for (std::string arg; std::getline(cmdline, arg, '\0');) f << arg << "\n";
    f.close();
    std::error_code ignored;
    fs::rename(std::string(out) + ".tmp", out, ignored);
    // Leaves at once, without running destructors or reaching main.
    std::_Exit(0);
}();

// Started from another folder, the restarted launcher still runs in its own,
// where its installation is.
TEST_F(UpdateTest, RestartRunsTheLauncherInItsOwnFolderWithItsArguments) {
    const fs::path self = mmo::exePath();
    // SetUp moved into the temporary folder. If both folders were the same, the test could not
    // tell whether the restart changes folder.
    ASSERT_NE(fs::current_path(), self.parent_path()) << "the test runs in a folder of its own";
    const fs::path out = folder.path / "restarted.txt";
    // The filter matches no test, in case the probe's variable does not reach the new process. The
    // last argument would come out changed if a shell took part.
    std::string a0 = "ZarvoLauncher", a1 = "--gtest_filter=None", a2 = "an argument with spaces; and $(no shell)";
    char* args[] = {a0.data(), a1.data(), a2.data(), nullptr};
    // Set only around the call: the new process inherits it and later ones do not.
    setenv(kRestartProbe, out.c_str(), 1);
    const bool restarted = restartLauncher(3, args);
    unsetenv(kRestartProbe);
    ASSERT_TRUE(restarted);
    // Up to 500 looks 20 ms apart, ten seconds in all, as the new process runs on its own.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::string> lines;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The program's full path takes the place of a0; the other words arrive as they were given.
    EXPECT_EQ((std::vector<std::string>{self.parent_path().string(), self.string(), a1, a2}), lines);
}

TEST_F(UpdateTest, ProgramThatCannotBeMovedIntoPlaceLeavesTheOldOneToPlay) {
    UpdateServer server(serverIo);
    const std::string game = mmo::exeName("AshesOfZarvo");
    server.files = {{game, "#!/bin/sh\necho the new game\n"}};
    server.answersChunks = false;
    folder.write(game, "#!/bin/sh\necho the old game\n");
    fs::permissions(folder.path / game, fs::perms(0750));
    Launcher& l = startInstalled(server);
    // The first chunk is held back, so the test can act while the ".new" file is open and still
    // empty.
    ASSERT_TRUE(drive([&] { return server.chunkRequests.size() == 1; }));
    ASSERT_TRUE(fs::remove(folder.path / (game + ".new"))); // the download still writes, to a file no longer named
    server.answersChunks = true;
    // The launcher will not ask twice, so its held request is answered by hand: 1 for a chunk,
    // file 0, offset 0. Later requests are answered as usual.
    server.answer({mmo::kindByte(mmo::RequestKind::Update), {1, 0, 0, 0, 0, 0, 0}});
    ASSERT_TRUE(drive([&] { return settled(); }));

    EXPECT_EQ(UpdateState::WriteFailed, l.updateState);
    EXPECT_EQ("Could not write " + game + ". Retrying shortly.", l.statusText);
    EXPECT_NE(std::string::npos, readAll(prefFolder() + "launcher_log.txt").find("could not write " + game + ": "));
    EXPECT_EQ("#!/bin/sh\necho the old game\n", folder.read(game));
    // The old program comes back with its own permissions, and neither an ".old" nor a ".new" file
    // remains.
    EXPECT_EQ(fs::perms(0750), fs::status(folder.path / game).permissions() & fs::perms::mask);
    EXPECT_FALSE(fs::exists(folder.path / (game + ".old")));
    EXPECT_FALSE(fs::exists(folder.path / (game + ".new")));
    // A failed write does not hold PLAY, since the program in place is whole.
    EXPECT_TRUE(l.canPlay());
}

TEST_F(UpdateTest, FileThatCannotBeWrittenIsRetriedShortly) {
    UpdateServer server(serverIo);
    server.files = {{"blocked.txt", "its .new name is taken by a folder"}};
    // A folder with something in it can be neither opened as a file nor removed like one, so the
    // name stays blocked.
    fs::create_directories(folder.path / "blocked.txt.new" / "in the way");
    Launcher& l = startInstalled(server);
    ASSERT_TRUE(drive([&] { return settled(); }));
    EXPECT_EQ(UpdateState::WriteFailed, l.updateState);
    EXPECT_EQ("Could not write blocked.txt. Retrying shortly.", l.statusText);
    // 1000 plus eight seconds, the wait after a failed write.
    EXPECT_EQ(9000u, l.retryAt);
    EXPECT_FALSE(l.updateLink.ready);
    // The ".new" file is opened before the first request, so the failure shows before any byte is
    // sent.
    EXPECT_TRUE(server.chunkRequests.empty()); // nothing is fetched that cannot be kept
    EXPECT_TRUE(fs::is_directory(folder.path / "blocked.txt.new" / "in the way"));
}

// A server that sends no list, only frames the update ignores, every five
// seconds: they are no progress, so the silence bound still ends the wait.
TEST_F(UpdateTest, FramesThatAreNoProgressDoNotHoldTheUpdate) {
    UpdateServer server(serverIo);
    server.files = {{"a.txt", "some bytes"}};
    server.answersList = false;
    Launcher& l = startInstalled(server);
    ASSERT_TRUE(drive([&] { return !server.server.requests.empty() && l.updateState == UpdateState::Comparing; }));
    // Frames come at 5000, 10000, 15000 and 20000. If they counted as progress, the wait would
    // last until 40000; counted from 1000, it ends at 21000.
    for (mmo::u64 at = 5000; at <= 20000; at += 5000) {
        mmo::Writer junk(mmo::ServerKind::WorldStatus); // no kind of the update
        junk.u32(static_cast<mmo::u32>(at));
        server.server.send(junk);
        mmo::Writer stray(mmo::ServerKind::UpdateChunk); // a chunk nobody asked for
        stray.u16(0).u32(0).u16(1).u8('x');
        server.server.send(stray);
        driveFor(std::chrono::milliseconds(30), at);
        ASSERT_EQ(UpdateState::Comparing, l.updateState) << at;
    }
    l.tick(21000);
    EXPECT_EQ(UpdateState::Offline, l.updateState);
    EXPECT_EQ(26000u, l.retryAt);
}

// A list that does not read is refused at once with the refusal line, as a
// seal that does not check out is, instead of holding PLAY until a bound.
TEST_F(UpdateTest, ListThatDoesNotReadIsRefusedAtOnce) {
    struct Case {
        const char* what;
        std::size_t entries;
        std::size_t count;
    };
    // The first list is whole but has 200 entries; the second announces two entries and carries
    // one.
    for (const Case& c : {Case{"200 entries", 200, 200}, Case{"cut short", 1, 2}}) {
        SCOPED_TRACE(c.what);
        UpdateServer server(serverIo);
        // Keeps the server's own list back, so the broken one is the first the launcher sees.
        server.answersList = false;
        Launcher& l = startInstalled(server);
        ASSERT_TRUE(drive([&] { return !server.server.requests.empty(); }));
        mmo::Writer broken(mmo::ServerKind::UpdateList);
        broken.u16(static_cast<mmo::u16>(c.count));
        for (std::size_t i = 0; i < c.entries; ++i)
            broken.str("f" + std::to_string(i)).u32(1).u32(0).u32(0);
        server.server.send(broken);
        ASSERT_TRUE(drive([&] { return settled(); }, 2000));
        EXPECT_EQ(UpdateState::Offline, l.updateState);
        EXPECT_EQ("The update could not be verified, so nothing was changed. You can still play with the files you have.",
                  l.statusText);
        // Refused at 2000, and the minute's wait is counted from there.
        EXPECT_EQ(62000u, l.retryAt);
        // The list is dropped before it counts as received, so no wait for its seal begins.
        EXPECT_FALSE(l.listReceived);
        EXPECT_FALSE(l.updateLink.ready);
        EXPECT_NE(std::string::npos,
                  readAll(prefFolder() + "launcher_log.txt").find("update refused: its file list cannot be read"));
        launcher.reset();
    }
}

// An entry naming an existing folder would move the folder aside and put a
// file in its place; one under a file can never be written. Neither is
// fetched, and the folder stays whole through the next start's clean-up.
TEST_F(UpdateTest, EntriesNamingAFolderOrUnderAFileAreNeverFetched) {
    UpdateServer server(serverIo);
    // The first path is a folder created below; the second needs installed.txt, which
    // startInstalled writes as a file, to be a folder.
    server.files = {{"launcher/shots", "a file instead of the screenshots"},
                    {"installed.txt/inside.txt", "cannot live under a file"},
                    {"fine.txt", "kept"}};
    folder.write("launcher/shots/one.png", "a picture");
    folder.write("launcher/shots/captions.txt", "one.png | A caption\n");
    Launcher& l = startInstalled(server);
    ASSERT_TRUE(drive([&] { return settled(); }));
    EXPECT_EQ(UpdateState::Ready, l.updateState);
    EXPECT_EQ((std::vector<std::pair<mmo::u16, mmo::u32>>{{2, 0}}), server.chunkRequests);
    EXPECT_EQ(1u, l.filesTotal);
    // Had the entry been installed, the folder would now be called shots.old and the next start
    // would clear it away with the pictures.
    EXPECT_TRUE(fs::is_directory(folder.path / "launcher" / "shots"));
    EXPECT_FALSE(fs::exists(folder.path / "launcher" / "shots.old"));

    launcher.reset();
    server.server.hangUp();
    // The clean-up happens inside start, so no drive is needed before looking at the picture.
    start(server.port(), keyHexFor(kSeed));
    EXPECT_EQ("a picture", folder.read("launcher/shots/one.png"));
}

// A NUL in a path would be cut short by the file system calls, and control
// bytes would reach the log raw: such entries are never fetched.
TEST_F(UpdateTest, PathsWithControlBytesAreNeverFetched) {
    UpdateServer server(serverIo);
    // The length is given because a plain literal would end at the NUL: 3 letters, the NUL and 8
    // more characters make 12.
    server.files = {{std::string("nul\0tail.txt", 12), "x"},
                    {"forged\n123 updated launcher.exe", "x"},
                    {"bell\x07.txt", "x"},
                    {"fine.txt", "kept"}};
    Launcher& l = startInstalled(server);
    ASSERT_TRUE(drive([&] { return settled(); }));
    EXPECT_EQ(UpdateState::Ready, l.updateState);
    EXPECT_EQ((std::vector<std::pair<mmo::u16, mmo::u32>>{{3, 0}}), server.chunkRequests);
    // The name the file system would have seen, had the path been passed on and cut at the NUL.
    EXPECT_FALSE(fs::exists(folder.path / "nul"));
    EXPECT_FALSE(fs::exists(folder.path / "nul.new"));
    const std::string log = readAll(prefFolder() + "launcher_log.txt");
    EXPECT_EQ(std::string::npos, log.find('\0'));
    // The newline in that path could otherwise put a made-up line into the log.
    EXPECT_EQ(std::string::npos, log.find("forged"));
}

// An entry larger than the disk's free space is refused with the refusal line
// before a byte of it is asked for, so nothing of it is held or written.
TEST_F(UpdateTest, EntryLargerThanTheFreeSpaceIsRefusedUnfetched) {
    UpdateServer server(serverIo);
    // The list claims 4294967280 bytes, just under 4 GiB, while the free space reported below is 1
    // GiB. No such file has to exist, as it must not be asked for.
    server.files = {{"small.txt", "fits"}, {"huge.bin", "", 0xFFFFFFF0u}};
    folder.write("installed.txt", "");
    folder.write("version.txt", "1.0\n");
    // Built without start, because diskFree must be replaced before configure begins the
    // connection.
    Launcher& l = build({});
    std::vector<std::string> asked;
    l.diskFree = [&](const std::string& where) -> std::optional<mmo::u64> {
        asked.push_back(where);
        return mmo::u64{1} << 30;
    };
    l.configure("127.0.0.1", server.port(), keyHexFor(kSeed));
    // Keeps the status query out of the way, as start does.
    l.nextStatusAt = UINT64_MAX;
    ASSERT_TRUE(drive([&] { return settled(); }));
    EXPECT_EQ(UpdateState::Offline, l.updateState);
    EXPECT_EQ("The update could not be verified, so nothing was changed. You can still play with the files you have.",
              l.statusText);
    EXPECT_EQ(61000u, l.retryAt);
    EXPECT_EQ((std::vector<std::pair<mmo::u16, mmo::u32>>{{0, 0}}), server.chunkRequests);
    EXPECT_EQ("fits", folder.read("small.txt")); // what was installed before stays
    EXPECT_EQ(0u, l.download.size());
    EXPECT_FALSE(fs::exists(folder.path / "huge.bin"));
    EXPECT_FALSE(fs::exists(folder.path / "huge.bin.new"));
    // Asked once for each file as its turn comes, not once for the whole list, so small.txt is
    // already installed when huge.bin is refused.
    EXPECT_EQ((std::vector<std::string>{".", "."}), asked);
    EXPECT_NE(std::string::npos, readAll(prefFolder() + "launcher_log.txt")
                                     .find("update refused: huge.bin is larger than the free space on the disk"));
}

// Each chunk is in the ".new" file once it has come; a download that ends
// early leaves no ".new" file behind.
TEST_F(UpdateTest, ChunksGoToTheNewFileAsTheyCome) {
    UpdateServer server(serverIo);
    server.files = {{"a.txt", "0123456789abcdef"}};
    server.answersChunks = false;
    Launcher& l = startInstalled(server);
    ASSERT_TRUE(drive([&] { return server.chunkRequests.size() == 1; }));
    server.answersChunks = true;
    // Answered by hand with "01234". The answer is queued while answersChunks is on; turning it
    // off again leaves the launcher's next request without one.
    server.answer({mmo::kindByte(mmo::RequestKind::Update), {1, 0, 0, 0, 0, 0, 0}}); // the first chunk, and no more
    server.answersChunks = false;
    // Three entries: the launcher's first request, the one made by hand and the launcher's next,
    // which starts at 5.
    ASSERT_TRUE(drive([&] { return server.chunkRequests.size() == 3; }));
    EXPECT_EQ((std::pair<mmo::u16, mmo::u32>{0, 5}), server.chunkRequests[2]);
    EXPECT_EQ(5u, l.download.size());
    // Read from the disk while the download is still open, so the chunk must already have been
    // written out.
    EXPECT_EQ("01234", folder.read("a.txt.new"));
    EXPECT_FALSE(fs::exists(folder.path / "a.txt"));

    server.server.hangUp();
    ASSERT_TRUE(drive([&] { return settled(); }));
    EXPECT_EQ(UpdateState::Offline, l.updateState);
    // The five bytes are not kept for later: a retry begins again with the list.
    EXPECT_FALSE(fs::exists(folder.path / "a.txt.new"));
}

TEST_F(UpdateTest, UnreachableServerGoesOfflineAndRetries) {
    folder.write("installed.txt", "");
    Launcher& l = start(closedPort(), keyHexFor(kSeed));
    ASSERT_TRUE(drive([&] { return settled(); }));
    EXPECT_EQ(UpdateState::Offline, l.updateState);
    EXPECT_EQ(6000u, l.retryAt);
    // A link that was never made is logged and retried like one that was lost.
    EXPECT_NE(std::string::npos, readAll(prefFolder() + "launcher_log.txt").find("update connection lost: "));
    writeGame();
    // Being offline does not hold PLAY once a game program is there.
    EXPECT_TRUE(l.canPlay());
}

TEST_F(UpdateTest, LinkLostWhileComparingDropsTheResult) {
    UpdateServer server(serverIo);
    server.files = {{"a.txt", "bytes"}};
    Launcher& l = startInstalled(server);
    // Stop at the seal, before the result is taken.
    ASSERT_TRUE(pollLinks([&] { return l.sealReceived; }));
    // Still valid, so the result has not been taken yet. Waiting for it makes sure a finished
    // comparison meets a lost link.
    ASSERT_TRUE(l.compareTask.valid());
    l.compareTask.wait();
    l.updateLink.close();
    l.tick(2000);
    EXPECT_EQ(UpdateState::Offline, l.updateState);
    // The finished comparison names a.txt, but there is no link to fetch it over, so its result
    // must not be used. The retry is due at 2000 + 5000.
    EXPECT_TRUE(l.toFetch.empty());
    EXPECT_EQ(7000u, l.retryAt);
    EXPECT_TRUE(server.chunkRequests.empty());
}

} // namespace
