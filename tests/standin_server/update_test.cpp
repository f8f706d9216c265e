// The update service checked with the programs' own reader of the signed list.
#include <gtest/gtest.h>

#include "tests/support/scratch_dir.hpp"
#include "tests/support/standin_harness.hpp"
#include "shared/files.hpp"
#include "shared/update.hpp"

using namespace standin;
using namespace standin::test;
namespace update = mmo::update;

namespace {

// What one list exchange yields. The seal's digests run parallel to the list, so a file's digest
// is found at its index. sealArrived stays false both when no seal comes and when one comes but
// can't be parsed, and the seal must not be used then.
struct Fetched {
    std::vector<update::RemoteFile> list;
    update::Seal seal;
    bool sealArrived = false;
};

// Both update requests share one kind; the byte after it picks the list (0) or a chunk (1).
mmo::Writer listRequest() {
    mmo::Writer w(mmo::RequestKind::Update);
    w.u8(0);
    return w;
}

// Index and offset are written in the order the service expects, and the offset counts bytes from
// the start of the file.
mmo::Writer chunkRequest(u16 index, u32 offset) {
    mmo::Writer w(mmo::RequestKind::Update);
    w.u8(1).u16(index).u32(offset);
    return w;
}

// Returns early, with an empty list and no seal, if the first reply isn't a list. Otherwise it
// leaves the link drained, so a following download reads its own replies.
Fetched askList(TestClient& c) {
    Fetched f;
    c.send(listRequest());
    auto body = c.receive();
    if (!body || (*body)[0] != 27) return f;
    mmo::Reader r(body->data() + 1, body->size() - 1);
    EXPECT_TRUE(update::readList(r, f.list));
    // The seal follows at once, or not at all; the status answer tells which.
    c.send(bare(30));
    body = c.receive();
    if (body && (*body)[0] == 77) {
        mmo::Reader s(body->data() + 1, body->size() - 1);
        f.sealArrived = update::readSeal(s, f.seal);
        // The status answer is still queued behind the seal. Left there, it would be taken for the
        // first chunk by the next download. Without a seal, the body just read was the status
        // itself.
        c.receiveKind(45);
    }
    return f;
}

// The whole file by chunks as the programs ask for them.
std::vector<u8> download(TestClient& c, const update::RemoteFile& file, int& chunks) {
    std::vector<u8> bytes;
    chunks = 0;
    // The bytes gathered so far are the next offset, so chunks must arrive in order and without
    // gaps. An empty file sends no request at all.
    while (bytes.size() < file.size) {
        c.send(chunkRequest(file.index, static_cast<u32>(bytes.size())));
        auto body = c.receive();
        if (!body) break;
        mmo::Reader r(*body);
        EXPECT_EQ(r.u8(), 28);
        EXPECT_EQ(r.u16(), file.index);
        EXPECT_EQ(r.u32(), bytes.size());
        const u16 n = r.u16();
        std::vector<u8> data(n);
        r.bytes(data.data(), n);
        // An empty chunk would leave the offset where it was and repeat the request forever, and a
        // truncated one must not be appended. Either way the caller gets a short result and has to
        // compare sizes.
        if (!r.ok || n == 0) break;
        EXPECT_LE(body->size() + 16, 65535u) << "a chunk must fit a sealed frame";
        bytes.insert(bytes.end(), data.begin(), data.end());
        ++chunks;
    }
    return bytes;
}

} // namespace

TEST(StandinUpdate, PublishedFolderVerifiesWithTheClientsReader) {
    ScratchDir folder{"standin"};
    folder.write("version.txt", "1.0.1\n");
    folder.write("assets/font.txt", std::string(1000, 'f'));
    folder.write("launcher/news.txt", "");
    Identity id = testIdentity();
    // The same exchange must work on a plain link and after a handshake, each against a fresh
    // server.
    for (bool secure : {false, true}) {
        StandIn server(ownWorld, "chunk 300\n", {}, folder.path);
        TestClient c(server.port());
        if (secure) {
            ASSERT_TRUE(c.handshake());
        }
        Fetched f = askList(c);
        // The files were written in another order; the list comes back sorted by path.
        ASSERT_EQ(f.list.size(), 3u);
        EXPECT_EQ(f.list[0].path, "assets/font.txt");
        EXPECT_EQ(f.list[1].path, "launcher/news.txt");
        EXPECT_EQ(f.list[2].path, "version.txt");
        ASSERT_TRUE(f.sealArrived);
        EXPECT_TRUE(update::verifySeal(f.list, f.seal, id.publicKey));
        for (const auto& file : f.list) {
            int chunks = 0;
            std::vector<u8> bytes = download(c, file, chunks);
            ASSERT_EQ(bytes.size(), file.size) << file.path;
            EXPECT_EQ(update::fileHash(bytes.data(), bytes.size()), file.hash);
            // Two separate checks: the list carries its own file hash, while the seal carries a
            // digest made by a different function.
            EXPECT_EQ(mmo::hash256(bytes.data(), bytes.size()), f.seal.digests[file.index]);
            if (file.size == 1000) {
                // 1000 bytes go out from offsets 0, 300, 600 and 900, the last chunk holding 100.
                EXPECT_EQ(chunks, 4) << "300-byte chunks";
            }
        }
        // Past the end or out of the list: no answer, the link stays.
        c.send(chunkRequest(0, 5000));
        c.send(chunkRequest(7, 0));
        EXPECT_TRUE(c.statusAnswered());
    }
}

TEST(StandinUpdate, WorldReportsThePublishedBuildUnlessTheScriptNamesOne) {
    ScratchDir folder{"standin"};
    // Only the first line counts, with its surrounding spaces trimmed, so the build reads 2.4.1
    // and the notes are ignored.
    folder.write("version.txt", " 2.4.1 \nnotes\n");
    struct Case {
        const char* script;
        const char* build;
    };
    for (Case k : {Case{"", "2.4.1"}, Case{"build 9\n", "9"}}) {
        StandIn server(ownWorld, k.script, {}, folder.path);
        TestClient c(server.port());
        c.send(bare(30));
        auto status = c.receive();
        ASSERT_TRUE(status);
        mmo::Reader r(*status);
        // The kind byte and two 16-bit fields come before the build and must be read past in
        // order.
        r.u8();
        r.u16();
        r.u16();
        EXPECT_EQ(r.str(40), k.build);
    }
}

// An empty list still gets a valid signature, which sets "nothing published" apart from a missing
// seal.
TEST(StandinUpdate, NoFolderPublishesAnEmptySignedList) {
    StandIn server;
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    Fetched f = askList(c);
    EXPECT_TRUE(f.list.empty());
    ASSERT_TRUE(f.sealArrived);
    EXPECT_TRUE(update::verifySeal(f.list, f.seal, testIdentity().publicKey));
}

// Each block runs its own server with a single fault, so every failed check has one cause.
TEST(StandinUpdate, SealFaults) {
    ScratchDir folder{"standin"};
    folder.write("a.txt", "alpha");
    folder.write("b.txt", "beta");
    Identity id = testIdentity();
    {
        StandIn server({"no-seal"}, folder.path);
        TestClient c(server.port());
        Fetched f = askList(c);
        EXPECT_EQ(f.list.size(), 2u);
        EXPECT_FALSE(f.sealArrived);
    }
    {
        StandIn server({"bad-seal"}, folder.path);
        TestClient c(server.port());
        Fetched f = askList(c);
        ASSERT_TRUE(f.sealArrived);
        EXPECT_FALSE(update::verifySeal(f.list, f.seal, id.publicKey));
    }
    {
        // The seal checks out, but the first file is not what it signs.
        StandIn server({"wrong-digest"}, folder.path);
        TestClient c(server.port());
        Fetched f = askList(c);
        ASSERT_TRUE(f.sealArrived);
        EXPECT_TRUE(update::verifySeal(f.list, f.seal, id.publicKey));
        int chunks = 0;
        auto first = download(c, f.list[0], chunks);
        auto second = download(c, f.list[1], chunks);
        // The signature covers the wrong digest and so verifies; only hashing the downloaded bytes
        // reveals the mismatch. The second file shows that the fault touches the first alone.
        EXPECT_NE(mmo::hash256(first.data(), first.size()), f.seal.digests[0]);
        EXPECT_EQ(mmo::hash256(second.data(), second.size()), f.seal.digests[1]);
    }
}

TEST(StandinUpdate, ManifestRoundTripAndExclusions) {
    ScratchDir folder{"standin"};
    // The space in the path checks that the manifest text keeps such names whole when read back.
    folder.write("game/a b.txt", "spaced name");
    folder.write("server.key", "secret");
    Identity id = testIdentity();
    Publication pub;
    std::string error;
    ASSERT_TRUE(publishFolder(folder.path, id, Faults{}, {folder.file("server.key")}, pub, error)) << error;
    ASSERT_EQ(pub.files.size(), 1u) << "the excluded key file is never listed";

    std::vector<ListedFile> files;
    u8 signature[64];
    ASSERT_TRUE(readManifest(manifestText(pub, id), files, signature));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path, "game/a b.txt");
    EXPECT_EQ(files[0].hash, pub.files[0].hash);

    // Checked exactly as the programs check a received list.
    std::vector<update::RemoteFile> list{{files[0].path, files[0].size, files[0].hash, 0}};
    update::Seal seal;
    // Digests must follow the order of the list, here a single entry with index 0.
    seal.digests.push_back(files[0].digest);
    std::copy(signature, signature + 64, seal.signature);
    EXPECT_TRUE(update::verifySeal(list, seal, id.publicKey));
    // Flipping one bit is enough to make the signature fail.
    seal.signature[0] ^= 1;
    EXPECT_FALSE(update::verifySeal(list, seal, id.publicKey));

    // These 200 files alone pass the limit of 199, so publishing must fail and say why.
    for (int i = 0; i < 200; ++i) folder.write("many/" + std::to_string(i), "x");
    EXPECT_FALSE(publishFolder(folder.path, id, Faults{}, {}, pub, error));
    EXPECT_NE(error.find("at most 199"), std::string::npos) << error;
}
