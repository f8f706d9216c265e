/*
 * Tests an update from the received list to the staged file: reading the list and its seal,
 * checking the signature over paths, sizes and digests, choosing which files to fetch, and writing
 * the chunks of a download. Message bodies are built with Writer and handed to the readers, which
 * ties the reading side to a known byte layout. SignedList loads one signed list from the vector
 * files, and the seal tests each build their own before they change or cut it. The tests of local
 * files work on real files in a ScratchDir.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "shared/files.hpp"
#include "shared/update.hpp"
#include "shared/wire.hpp"
#include "support.hpp"

using namespace mmo;
using namespace mmo::update;

namespace {

// A message body after its kind byte, as the readers get it.
std::vector<u8> afterKind(const Writer& w) { return std::vector<u8>(w.body() + 1, w.body() + w.bodySize()); }

// A 16-bit count, then per file the path behind a 16-bit length, the size, and the hash as two
// 32-bit halves, low half first. The index is not written: readList sets it from the position. An
// entry for assets/f0.png takes 2 + 13 + 12 = 27 bytes.
std::vector<u8> listBody(const std::vector<RemoteFile>& files, std::size_t count) {
    Writer w(mmo::ServerKind::UpdateList);
    w.u16(static_cast<u16>(count));
    for (const RemoteFile& f : files)
        w.str(f.path).u32(f.size).u32(static_cast<u32>(f.hash)).u32(static_cast<u32>(f.hash >> 32));
    return afterKind(w);
}

// A 16-bit count, the 32-byte digests and the 64-byte signature, with no other lengths between
// them. Three digests give 2 + 96 + 64 = 162 bytes.
std::vector<u8> sealBody(const Seal& s) {
    Writer w(mmo::ServerKind::UpdateSeal);
    w.u16(static_cast<u16>(s.digests.size()));
    for (const auto& d : s.digests) w.bytes(d.data(), d.size());
    w.bytes(s.signature, sizeof s.signature);
    return afterKind(w);
}

// The two halves of the hash differ, so swapped halves show up, and the values change with i, so a
// mixed-up entry does too. Entry 2 is assets/f2.png with size 14 and a hash ending in 0a.
std::vector<RemoteFile> someFiles(std::size_t n) {
    std::vector<RemoteFile> files;
    for (std::size_t i = 0; i < n; ++i)
        files.push_back({"assets/f" + std::to_string(i) + ".png", static_cast<u32>(i * 7), 0x0102030405060708ull + i,
                         static_cast<u16>(i)});
    return files;
}

// The signed list of the vector file: three entries, their seal and the identity key.
struct SignedList {
    std::vector<RemoteFile> list;
    // Runs beside list by position: contents[i] holds the bytes of list[i].
    std::vector<std::vector<u8>> contents;
    Seal seal;
    // The expected value from the vector file, to compare with what digest() computes.
    std::array<u8, 32> listDigest{};
    u8 identity[32] = {};

    SignedList() {
        auto lines = vectors::load("update_seal.txt");
        for (const auto& l : lines) {
            // The size comes from a later line and the hash after the loop, so both start at 0. A
            // path line must stand before its size line, because list.back() needs an entry.
            if (l.name == "path") list.push_back({vectors::text(l.bytes), 0, 0, static_cast<u16>(list.size())});
            if (l.name == "content") contents.push_back(l.bytes);
            if (l.name == "size") list.back().size = static_cast<u32>(std::stoul(l.text));
            if (l.name == "digest") {
                seal.digests.emplace_back();
                std::memcpy(seal.digests.back().data(), l.bytes.data(), 32);
            }
        }
        // The change hash is computed from the contents, which needs one content line for each
        // path.
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i].hash = fileHash(contents[i].data(), contents[i].size());
        auto d = vectors::first(lines, "list_digest");
        std::memcpy(listDigest.data(), d.data(), 32);
        auto sig = vectors::first(lines, "signature");
        std::memcpy(seal.signature, sig.data(), 64);
        auto pk = vectors::first(vectors::load("handshake.txt"), "identity_public");
        std::memcpy(identity, pk.data(), 32);
    }

    std::array<u8, 32> digest() const {
        std::vector<std::string> paths;
        std::vector<u32> sizes;
        for (const auto& f : list) {
            paths.push_back(f.path);
            sizes.push_back(f.size);
        }
        // The namespace is spelled out because the field listDigest hides the function inside this
        // struct.
        return update::listDigest(paths, sizes, seal.digests);
    }
};

} // namespace

// Checks the vector data piece by piece before any signature is involved: contents against sizes
// and digests, then the combined digest against the stored one.
TEST(UpdateSeal, VectorEntriesGiveTheListDigest) {
    SignedList v;
    ASSERT_EQ(v.list.size(), 3u);
    for (std::size_t i = 0; i < v.list.size(); ++i) {
        EXPECT_EQ(v.contents[i].size(), v.list[i].size);
        EXPECT_EQ(hash256(v.contents[i].data(), v.contents[i].size()), v.seal.digests[i]) << i;
    }
    EXPECT_EQ(v.digest(), v.listDigest);
}

TEST(UpdateSeal, ListDigestCoversTheShortestInput) {
    SignedList v;
    std::vector<std::string> twoPaths{v.list[0].path, v.list[1].path};
    std::vector<u32> threeSizes{v.list[0].size, v.list[1].size, v.list[2].size};
    std::vector<u32> twoSizes{v.list[0].size, v.list[1].size};
    std::vector<std::array<u8, 32>> twoDigests{v.seal.digests[0], v.seal.digests[1]};
    std::array<u8, 32> two = listDigest(twoPaths, twoSizes, twoDigests);
    // The third size and digest have no path beside them and are left out, so the result equals
    // that of two full entries. The one-entry call below shows that the second entry does count.
    EXPECT_EQ(listDigest(twoPaths, threeSizes, v.seal.digests), two);
    EXPECT_NE(two, v.listDigest);
    EXPECT_NE(listDigest({v.list[0].path}, {v.list[0].size}, {v.seal.digests[0]}), two);
}

// The list and seal pass through the wire format first, so a reader that lost, reordered or
// altered an entry would make the signature fail.
TEST(UpdateSeal, VectorSignatureVerifiesThroughTheReaders) {
    SignedList v;
    std::vector<u8> lb = listBody(v.list, v.list.size());
    std::vector<u8> sb = sealBody(v.seal);
    Reader lr(lb), sr(sb);
    std::vector<RemoteFile> list;
    Seal seal;
    ASSERT_TRUE(readList(lr, list));
    ASSERT_TRUE(readSeal(sr, seal));
    EXPECT_TRUE(verifySeal(list, seal, v.identity));
}

// listDigest stops at its shortest input, so a fourth digest would leave the digest of three
// entries unchanged. The longer seal can be told only by comparing the counts.
TEST(UpdateSeal, OneDigestShortOrOverFails) {
    SignedList v;
    Seal shortSeal = v.seal;
    shortSeal.digests.pop_back();
    EXPECT_FALSE(verifySeal(v.list, shortSeal, v.identity));
    Seal longSeal = v.seal;
    longSeal.digests.push_back(v.seal.digests[0]);
    EXPECT_FALSE(verifySeal(v.list, longSeal, v.identity));
}

TEST(UpdateSeal, OneByteChangeAnywhereFails) {
    struct Case {
        const char* what;
        void (*change)(SignedList&);
    };
    const Case cases[] = {
        {"first byte of a path", [](SignedList& v) { v.list[1].path[0] ^= 1; }},
        {"last byte of a path", [](SignedList& v) { v.list[2].path.back() ^= 0x80; }},
        {"a size", [](SignedList& v) { v.list[0].size += 1; }},
        {"high byte of a size", [](SignedList& v) { v.list[1].size ^= 0x01000000; }},
        {"a digest", [](SignedList& v) { v.seal.digests[2][31] ^= 1; }},
        {"the signature", [](SignedList& v) { v.seal.signature[10] ^= 4; }},
        {"the key", [](SignedList& v) { v.identity[0] ^= 1; }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one change is tested at a time and an earlier one
        // cannot cause the failure.
        SignedList v;
        c.change(v);
        EXPECT_FALSE(verifySeal(v.list, v.seal, v.identity)) << c.what;
    }
    SignedList hashOnly; // the change hash is not signed: only path, size and digest are
    hashOnly.list[0].hash ^= 1;
    EXPECT_TRUE(verifySeal(hashOnly.list, hashOnly.seal, hashOnly.identity));
}

// With 200 entries readList returns false but has still filled the list with them, so a caller
// must go by the result and not by what the list holds.
TEST(UpdateList, CountLimitIs199) {
    for (std::size_t count : {std::size_t{199}, std::size_t{200}}) {
        auto files = someFiles(count);
        std::vector<u8> body = listBody(files, count);
        Reader r(body);
        std::vector<RemoteFile> out;
        EXPECT_EQ(readList(r, out), count == 199) << count;
        ASSERT_EQ(out.size(), count);
        EXPECT_EQ(out.back().index, count - 1);
        EXPECT_EQ(out.back().path, files.back().path);
        EXPECT_EQ(out.back().hash, files.back().hash);
    }
}

TEST(UpdateList, BodyCutInsideTheThirdEntry) {
    auto files = someFiles(3);
    std::vector<u8> whole = listBody(files, 3);
    // Here 2 + 2 * (2 + 13 + 12) = 56, and the whole body has 83 bytes. The cuts fall at 57, 61,
    // 73 and 82, leaving one of two length bytes, three path bytes, two of four size bytes, and
    // all but the last hash byte.
    std::size_t third = 2 + 2 * (2 + files[0].path.size() + 12); // count, then two entries
    // Cut in the third entry's path length, its path, its size and its hash.
    for (std::size_t cut : {third + 1, third + 5, third + 2 + files[2].path.size() + 2, whole.size() - 1}) {
        std::vector<u8> body(whole.begin(), whole.begin() + static_cast<long>(cut));
        Reader r(body);
        std::vector<RemoteFile> out;
        EXPECT_FALSE(readList(r, out)) << cut;
        // The two complete entries stay in the list although the read failed; the broken third is
        // not added.
        ASSERT_EQ(out.size(), 2u) << cut;
        EXPECT_EQ(out[1].path, files[1].path);
        EXPECT_EQ(out[1].index, 1);
    }
}

// readList empties the list it is given, so entries of an earlier list do not mix with the new
// ones.
TEST(UpdateList, EmptyListsAndStaleEntries) {
    std::vector<RemoteFile> out = someFiles(4); // left from an earlier list
    std::vector<u8> zero = listBody({}, 0);
    Reader r0(zero);
    EXPECT_TRUE(readList(r0, out));
    EXPECT_TRUE(out.empty());

    out = someFiles(4);
    // A body without even a count reads as an empty list and succeeds, unlike one that ends inside
    // an entry.
    Reader none(nullptr, 0);
    EXPECT_TRUE(readList(none, out));
    EXPECT_TRUE(out.empty());

    out = someFiles(4);
    std::vector<u8> one = listBody(someFiles(1), 1);
    Reader r1(one);
    EXPECT_TRUE(readList(r1, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].index, 0);
}

TEST(UpdateList, LongestPathIsAccepted) {
    // 65535 is the most a 16-bit length can hold, so the format sets the limit and readList adds
    // no lower one.
    std::vector<RemoteFile> files{{std::string(65535, 'a'), 1, 2, 0}};
    std::vector<u8> body = listBody(files, 1);
    Reader r(body);
    std::vector<RemoteFile> out;
    EXPECT_TRUE(readList(r, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].path.size(), 65535u);
}

TEST(UpdateSealReader, ShortBodiesFail) {
    SignedList v;
    std::vector<u8> whole = sealBody(v.seal);
    // Of 162 bytes these leave 1, 97 and 161: half the count, the last digest one byte short, and
    // the signature one byte short.
    for (std::size_t cut : {std::size_t{1}, std::size_t{2 + 32 * 3 - 1}, whole.size() - 1}) {
        std::vector<u8> body(whole.begin(), whole.begin() + static_cast<long>(cut));
        Reader r(body);
        Seal s;
        EXPECT_FALSE(readSeal(r, s)) << cut;
    }
    Reader r(whole);
    Seal s;
    ASSERT_TRUE(readSeal(r, s));
    EXPECT_EQ(s.digests, v.seal.digests);
    EXPECT_EQ(0, std::memcmp(s.signature, v.seal.signature, 64));
}

// No bytes give the start value. Each byte is xored in before the multiply, and the product wraps
// at 64 bits; the third check works this out for one byte. Another start value or order would make
// unchanged files look outdated.
TEST(UpdateHash, FileHashValues) {
    const u8 a = 0x61;
    const std::string name = "ZarvoLauncher";
    EXPECT_EQ(fileHash(nullptr, 0), 0x14650fb0739d0383ull);
    EXPECT_EQ(fileHash(&a, 1), 0x44bd8ad473cd9906ull);
    EXPECT_EQ(fileHash(&a, 1), (0x14650fb0739d0383ull ^ 0x61) * 0x100000001b3ull);
    EXPECT_EQ(fileHash(reinterpret_cast<const u8*>(name.data()), name.size()), 0xdea5c6ea858c02f3ull);
}

// Size and hash must both match. The text has 11 bytes, so a listed size of 12 is outdated even
// with the right hash. A missing file reads as no bytes, which is current only for size 0 with the
// hash of nothing.
TEST(UpdateLocal, IsOutdated) {
    ScratchDir dir;
    const std::string text = "tree 1 2 3\n";
    dir.write("same.txt", text);
    const u64 h = fileHash(reinterpret_cast<const u8*>(text.data()), text.size());
    const u32 n = static_cast<u32>(text.size());
    struct Case {
        const char* file;
        u32 size;
        u64 hash;
        bool outdated;
    };
    const Case cases[] = {
        {"same.txt", n, h, false},
        {"same.txt", n + 1, h, true},
        {"same.txt", n, h ^ 1, true},
        {"missing.txt", n, h, true},
        {"missing.txt", 0, kHashBasis, false}, // an empty read matches an empty listed file
        {"missing.txt", 0, h, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOutdated({c.file, c.size, c.hash, 0}, dir.file(c.file)), c.outdated)
            << c.file << " " << c.size << " " << c.hash;
}

TEST(UpdateLocal, FilesToFetchSkipsUnsafeAndKeepsOrderAndIndex) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.path / "assets");
    const std::string text = "tree 1 2 3\n";
    const u64 h = fileHash(reinterpret_cast<const u8*>(text.data()), text.size());
    const u32 n = static_cast<u32>(text.size());
    dir.write("assets/objects.txt", text);
    dir.write("other.txt", text);
    std::vector<RemoteFile> list{
        {"../other.txt", 1, 1, 0},          // unsafe: never fetched, never read
        {"assets\\objects.txt", n, h, 1},   // listed with '\', present and current
        {"assets/new.png", 4, 9, 2},        // missing
        {"other.txt", n, h ^ 5, 3},         // changed
        {"/etc/passwd", 1, 1, 4},           // unsafe
    };
    // The root ends in a slash because the listed path is put right behind it. Where '\' is no
    // separator, the second entry is found only if its path is turned to '/' before the file is
    // opened.
    std::vector<RemoteFile> fetch = filesToFetch(list, dir.path.string() + "/");
    ASSERT_EQ(fetch.size(), 2u);
    EXPECT_EQ(fetch[0].path, "assets/new.png");
    // The index is still the position in the full list, not in the shortened one: 2 and 3, not 0
    // and 1.
    EXPECT_EQ(fetch[0].index, 2);
    EXPECT_EQ(fetch[1].path, "other.txt");
    EXPECT_EQ(fetch[1].index, 3);
}

// Single dots pass, but two in a row are refused even inside a name such as a..b. So are a colon,
// a leading slash of either kind and the empty path.
TEST(UpdatePath, IsSafePath) {
    const std::pair<const char*, bool> cases[] = {
        {"assets/a.png", true}, {"assets\\b.txt", true}, {"AshesOfZarvo", true}, {"a.b/c", true},
        {"", false},            {"../x", false},         {"a..b", false},        {"assets/..", false},
        {"C:x", false},         {"/x", false},           {"\\x", false},         {"a\\..\\b", false},
    };
    for (const auto& [path, safe] : cases) EXPECT_EQ(isSafePath(path), safe) << path;
}

// A NUL would cut the path short in the file system calls, a line break would
// start a line of its own in the log: no control byte passes.
TEST(UpdatePath, ControlBytesAreUnsafe) {
    // std::string with a length of 12 keeps the bytes behind the NUL; a plain literal would end at
    // "nul" and pass. In a signed char 0xc3 is negative, so a test for values below 0x20 must use
    // unsigned bytes or the last name would fail.
    const std::pair<std::string, bool> cases[] = {
        {std::string("nul\0tail.txt", 12), false},
        {"line\nbreak.txt", false},
        {"tab\t.txt", false},
        {"escape\x1b.txt", false},
        {"delete\x7f.txt", false},
        {"\x1f", false},
        {"space and ~tilde.txt", true},
        {"caf\xc3\xa9/na\xc3\xafve.txt", true}, // UTF-8 stays a name
    };
    // A failure prints the index, as the names themselves hold control bytes.
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(isSafePath(cases[i].first), cases[i].second) << i;
}

// An entry naming an existing folder would move the whole folder aside (and a
// later clean-up would take it); one under a file can never be written.
TEST(UpdateLocal, PlacesThatCannotHoldAFileAreNeverFetched) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.path / "launcher" / "shots");
    dir.write("launcher/shots/one.png", "picture");
    dir.write("installed.txt", "");
    const std::string root = dir.path.string() + "/";
    // False for a folder that is there and for a path with a file anywhere above it, even two
    // levels up. True for an existing file and below folders that do not exist yet.
    EXPECT_FALSE(canHoldFile(root + "launcher/shots"));
    EXPECT_FALSE(canHoldFile(root + "launcher"));
    EXPECT_FALSE(canHoldFile(root + "installed.txt/inside.txt"));
    EXPECT_FALSE(canHoldFile(root + "installed.txt/deeper/inside.txt"));
    EXPECT_TRUE(canHoldFile(root + "launcher/shots/one.png"));
    EXPECT_TRUE(canHoldFile(root + "launcher/shots/new/two.png"));
    EXPECT_TRUE(canHoldFile(root + "installed.txt"));
    EXPECT_TRUE(canHoldFile("relative/file.txt"));

    // Nothing in these names breaks the path rules, so the first three are dropped for what is on
    // the disk. The second is the first written with a backslash.
    std::vector<RemoteFile> list{
        {"launcher/shots", 5, 1, 0},
        {"launcher\\shots", 5, 1, 1},
        {"installed.txt/inside.txt", 5, 1, 2},
        {"launcher/shots/two.png", 5, 1, 3},
    };
    std::vector<RemoteFile> fetch = filesToFetch(list, root);
    ASSERT_EQ(fetch.size(), 1u);
    EXPECT_EQ(fetch[0].index, 3);
}

// The comparison reads block by block and stops once the file is longer than
// listed, so a link to an endless device is outdated at once.
#ifndef _WIN32
TEST(UpdateLocal, EndlessLocalFileIsOutdatedWithoutReadingItAll) {
    ScratchDir dir;
    std::filesystem::create_symlink("/dev/zero", dir.path / "endless.bin");
    // With a listed size of 1000, reading can stop at the first block that goes past it.
    EXPECT_TRUE(isOutdated({"endless.bin", 1000, kHashBasis, 0}, dir.file("endless.bin")));
}
#endif

// Chunks go to the staging file as they come and are hashed on the way; the
// file stays only when its owner takes it. A file whose folders do not exist
// yet waits in the nearest folder that does: none is made before the install.
TEST(UpdateIncoming, ChunksAreWrittenAsTheyComeAndHashed) {
    ScratchDir dir;
    const std::string path = dir.file("sub/dir/file.bin");
    std::vector<u8> all;
    {
        IncomingFile in;
        EXPECT_FALSE(in.started());
        ASSERT_TRUE(in.begin(path, 7));
        // The number given to begin goes into the name because the file waits outside its own
        // folder: two files called file.bin from different missing folders would otherwise share
        // one staging file.
        EXPECT_EQ(in.stagedPath(), dir.file("file.bin..7.new"));
        EXPECT_FALSE(std::filesystem::exists(dir.file("sub")));
        for (int i = 0; i < 5; ++i) {
            // Each chunk has its own length and fill byte, from 70000 zeros down to 69996 fours,
            // so a lost or swapped chunk changes the digest.
            std::vector<u8> chunk(70000 - i, static_cast<u8>(i));
            ASSERT_TRUE(in.append(chunk.data(), chunk.size()));
            all.insert(all.end(), chunk.begin(), chunk.end());
            EXPECT_EQ(in.size(), all.size());
        }
        std::array<u8, 32> digest{};
        ASSERT_TRUE(in.finish(digest));
        EXPECT_EQ(digest, hash256(all.data(), all.size()));
        EXPECT_EQ(readFile(dir.file("file.bin..7.new"), all.size()), all);
        // Without this the end of the block would delete the finished file.
        in.release();
    }
    EXPECT_TRUE(std::filesystem::exists(dir.file("file.bin..7.new"))); // released: the owner's now

    { // forgotten: its ".new" file goes, also when the download object goes
        IncomingFile in;
        ASSERT_TRUE(in.begin(dir.file("gone.bin"), 0));
        EXPECT_EQ(in.stagedPath(), dir.file("gone.bin.new")) << "beside the file when its folder is there";
        in.append(all.data(), 10);
        EXPECT_TRUE(std::filesystem::exists(dir.file("gone.bin.new")));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone.bin.new")));

    { // a place that cannot hold the file: counted and hashed, never written
        dir.write("plain.txt", "x");
        IncomingFile in;
        // begin fails, yet the download counts as started. append and finish return false too but
        // go on counting and hashing, so a right digest does not mean that a file was staged: the
        // results must be checked.
        EXPECT_FALSE(in.begin(dir.file("plain.txt/inside.bin"), 1));
        EXPECT_TRUE(in.started());
        EXPECT_FALSE(in.append(all.data(), 3));
        EXPECT_EQ(in.size(), 3u);
        std::array<u8, 32> digest{};
        EXPECT_FALSE(in.finish(digest));
        EXPECT_EQ(digest, hash256(all.data(), 3));
        // Must leave alone plain.txt, the file that stood in the way.
        in.discard();
        EXPECT_EQ(readFile(dir.file("plain.txt"), 10), std::vector<u8>{'x'});
    }
}

TEST(UpdatePath, LocalPathUsesForwardSlashes) {
    EXPECT_EQ(localPath("assets\\sub\\b.txt"), "assets/sub/b.txt");
    EXPECT_EQ(localPath("assets/a.png"), "assets/a.png");
}
