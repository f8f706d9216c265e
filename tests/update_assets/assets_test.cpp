/*
 * Checks how asset files are sealed, named, looked up and packed. Blobs and keyed names are first
 * compared with stored vectors under given keys; then plain and sealed files are written to a
 * scratch folder and read back through assets::read, which looks for the sealed copy under the
 * name cacheName derives. The packing tests run the built asset_pack as a child process on such a
 * folder and read its output with the same library, so tool and reader must agree on names and
 * blob layout. Those tests and their helpers need POSIX calls and are left out on Windows.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstring>
#include <optional>
#include <fstream>
#include <sstream>

#include "shared/assets.hpp"
#include "shared/files.hpp"
#include "support.hpp"


using namespace mmo;
namespace fs = std::filesystem;

namespace {

std::vector<u8> bytesOf(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

// The given-key blob of the vector file.
struct BlobVector {
    // The empty blob is the sealing of zero bytes under the same key and nonce as the main one.
    std::vector<u8> key, nonce, plain, blob, emptyBlob;
    BlobVector() {
        auto lines = vectors::load("asset_blob.txt");
        key = vectors::first(lines, "key");
        nonce = vectors::first(lines, "nonce");
        plain = vectors::first(lines, "plain");
        blob = vectors::first(lines, "blob");
        emptyBlob = vectors::first(lines, "empty_blob");
    }
};

#ifndef _WIN32
// The packing tool runs on the build machine; its tests drive it as a POSIX process.
struct ToolRun {
    // Stays -1 when the tool could not be started, and is also -1 when a signal ended it.
    int code = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the packing tool (the built one, or exe) without a shell; its output goes
// to files in dir. With a user given it runs as that user, so that file
// permissions bind even when the tests run as root.
ToolRun pack(const ScratchDir& dir, std::vector<std::string> args, std::optional<uid_t> user = std::nullopt,
             std::string exe = std::string(ZARVO_BIN_DIR) + "/asset_pack") {
    // The program name must come first, as argv[0]. The pointers collected next point into these
    // strings, so args must not change again before execv.
    args.insert(args.begin(), exe);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string outFile = dir.file("stdout"), errFile = dir.file("stderr");
    ToolRun r;
    // The files are truncated so that no output of an earlier run in the same folder is left.
    // O_CLOEXEC closes these descriptors at exec; the copies dup2 makes on 1 and 2 do not inherit
    // the flag and stay open for the tool.
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_t pid = out < 0 || err < 0 ? -1 : fork();
    if (pid == 0) {
        dup2(out, 1);
        dup2(err, 2);
        // The group has to change first, because a process that has given up root may no longer
        // change its group. The codes 126 and 127 tell a failed user switch and a failed exec from
        // the tool's own result.
        if (user && (setgid(*user) != 0 || setuid(*user) != 0)) _exit(126);
        execv(exe.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers the child
        // copied from the test process, which would otherwise run or be written twice.
        _exit(127);
    }
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    if (pid < 0) return r;
    int status = 0;
    // Waiting comes before the files are read, so the tool has finished writing them.
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    return r;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to make two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

#endif

} // namespace

TEST(AssetBlob, VectorOpensWithItsKey) {
    BlobVector v;
    auto opened = assets::detail::openBlobWithKey(v.blob, v.key.data());
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, v.plain);
    auto empty = assets::detail::openBlobWithKey(v.emptyBlob, v.key.data());
    // An empty plain text still takes 40 bytes, so that is the smallest blob that can open. Its
    // result is an empty vector, which is not the same as no value, the sign of failure.
    ASSERT_EQ(v.emptyBlob.size(), 40u);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(AssetBlob, SealingWithTheVectorNonceGivesTheVectorBlob) {
    BlobVector v;
    // With the nonce passed in, sealing is repeatable and can be compared byte for byte.
    EXPECT_EQ(assets::detail::sealBlobWithKey(v.plain, v.key.data(), v.nonce.data()), v.blob);
    EXPECT_EQ(assets::detail::sealBlobWithKey({}, v.key.data(), v.nonce.data()), v.emptyBlob);
}

TEST(AssetBlob, AnyChangedByteOrShortBlobFails) {
    BlobVector v;
    // The positions are the first and last bytes of each section: 0 to 23, 24 to 39, and the
    // cipher text from 40 to the end.
    for (std::size_t at : {std::size_t{0}, std::size_t{23}, std::size_t{24}, std::size_t{39}, std::size_t{40},
                           v.blob.size() - 1}) {
        std::vector<u8> bad = v.blob;
        bad[at] ^= 1;
        EXPECT_FALSE(assets::detail::openBlobWithKey(bad, v.key.data())) << at;
    }
    // One byte short of the 40 that even an empty text needs.
    std::vector<u8> shortBlob(v.emptyBlob.begin(), v.emptyBlob.end() - 1);
    EXPECT_FALSE(assets::detail::openBlobWithKey(shortBlob, v.key.data()));
    EXPECT_FALSE(assets::detail::openBlobWithKey({}, v.key.data()));
    std::vector<u8> otherKey = v.key;
    otherKey[5] ^= 1;
    EXPECT_FALSE(assets::detail::openBlobWithKey(v.blob, otherKey.data()));
}

TEST(AssetName, VectorKeyedNames) {
    auto lines = vectors::load("blake2b.txt");
    int checked = 0;
    // The file is read as runs of three lines: key, message, hash. Runs without a key or with a
    // hash other than hash12 are skipped. Writing i + 2 < size instead of i < size - 2 avoids
    // unsigned wrap-around on a short file, and the final count shows that the filter did not skip
    // everything.
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i].name != "key" || lines[i].text == "-" || lines[i + 2].name != "hash12") continue;
        std::string expected = toHex(lines[i + 2].bytes.data(), lines[i + 2].bytes.size()) + ".dat";
        EXPECT_EQ(assets::detail::cacheNameWithKey(vectors::text(lines[i + 1].bytes), lines[i].bytes.data()), expected);
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

TEST(AssetName, ShapeAndCase) {
    std::string a = assets::cacheName("font.txt");
    // 12 hash bytes make 24 hex digits, and ".dat" makes 28; the first character that is not
    // lower-case hex is the dot at 24.
    ASSERT_EQ(a.size(), 28u);
    EXPECT_TRUE(a.ends_with(".dat"));
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), 24u);
    EXPECT_EQ(assets::cacheName("font.txt"), a);
    EXPECT_NE(assets::cacheName("Font.txt"), a);
}

// Only the part after the last separator is turned into a cache name. Slash and backslash both
// count as separators and are kept as written, even mixed in one path.
TEST(AssetName, CachePathKeepsTheFolder) {
    const std::string name = assets::cacheName("font.txt");
    EXPECT_EQ(assets::cachePath("font.txt"), name);
    EXPECT_EQ(assets::cachePath("assets/font.txt"), "assets/" + name);
    EXPECT_EQ(assets::cachePath("assets\\font.txt"), "assets\\" + name);
    EXPECT_EQ(assets::cachePath("a/b\\c/font.txt"), "a/b\\c/" + name);
}

// The two texts differ, so the result shows which copy was read: the sealed one wins whenever it
// is there. A sealed empty file reads as an empty vector, while a missing file or a folder reads
// as none.
TEST(AssetStore, ReadChoosesTheSealedCopy) {
    ScratchDir dir;
    const std::string plainText = "plain bytes\n";
    const std::vector<u8> sealedText = bytesOf("sealed bytes differ\n");
    dir.write("only_plain.txt", plainText);
    dir.write("both.txt", plainText);
    dir.write(assets::cacheName("both.txt"), assets::sealBlob(sealedText));
    dir.write(assets::cacheName("only_sealed.txt"), assets::sealBlob(sealedText));
    dir.write(assets::cacheName("empty.txt"), assets::sealBlob({}));

    EXPECT_EQ(assets::read(dir.file("only_plain.txt")), bytesOf(plainText));
    EXPECT_EQ(assets::read(dir.file("both.txt")), sealedText);
    EXPECT_EQ(assets::read(dir.file("only_sealed.txt")), sealedText);
    auto empty = assets::read(dir.file("empty.txt"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(assets::read(dir.file("neither.txt")));
    std::filesystem::create_directories(dir.path / "folder.txt");
    EXPECT_FALSE(assets::read(dir.file("folder.txt")));

    std::istringstream text = assets::openText(dir.file("both.txt"));
    std::string w1, w2;
    text >> w1 >> w2;
    EXPECT_EQ(w1 + " " + w2, "sealed bytes");
}

TEST(AssetStore, DamagedSealedCopyNeverFallsBackToThePlainFile) {
    ScratchDir dir;
    const std::string plainText = "good plain file\n";
    std::vector<u8> blob = assets::sealBlob(bytesOf("sealed\n"));
    struct Case {
        const char* what;
        std::vector<u8> sealed;
    };
    std::vector<Case> cases{{"one byte of the cipher text", blob},
                            {"one byte of the tag", blob},
                            {"39 bytes", std::vector<u8>(blob.begin(), blob.begin() + 39)},
                            {"empty", {}}};
    // The first two cases start as whole blobs and are damaged here: the last byte is cipher text,
    // and byte 30 lies in the tag at 24 to 39.
    cases[0].sealed.back() ^= 1;
    cases[1].sealed[30] ^= 1;
    for (const Case& c : cases) {
        dir.write("asset.txt", plainText);
        dir.write(assets::cacheName("asset.txt"), c.sealed);
        EXPECT_FALSE(assets::read(dir.file("asset.txt"))) << c.what;
        EXPECT_FALSE(assets::openBlob(c.sealed)) << c.what;
        EXPECT_TRUE(assets::exists(dir.file("asset.txt"))) << c.what;
        // With nothing readable, openText gives an empty stream, so the first extraction fails.
        std::istringstream text = assets::openText(dir.file("asset.txt"));
        std::string word;
        EXPECT_FALSE(text >> word) << c.what;
    }
}

// A file past the asset bound is unreadable, plain or sealed, and its sealed
// copy still leaves the plain file unconsulted.
TEST(AssetStore, AssetLargerThanTheBoundReadsAsNone) {
    ScratchDir dir;
    // The bound is inclusive: a file of exactly kAssetLimit bytes still reads, one byte more does
    // not.
    dir.write("big.png", std::vector<u8>(assets::kAssetLimit + 1, 'p'));
    dir.write("fits.png", std::vector<u8>(assets::kAssetLimit, 'p'));
    EXPECT_FALSE(assets::read(dir.file("big.png")));
    EXPECT_EQ(assets::read(dir.file("fits.png"))->size(), assets::kAssetLimit);

    dir.write("sealed.png", "the plain file");
    // The header is allowed on top of the bound, so this is one byte of cipher text too many. The
    // plain file beside it is tiny, so a result would show that it had been used.
    std::vector<u8> blob(assets::kHeaderSize + assets::kAssetLimit + 1, 0);
    dir.write(assets::cacheName("sealed.png"), blob);
    EXPECT_FALSE(assets::read(dir.file("sealed.png")));
#ifndef _WIN32
    // /dev/zero never reaches its end, so the reader has to stop by itself instead of reading
    // until end of file.
    std::filesystem::create_symlink("/dev/zero", dir.file("endless.png"));
    EXPECT_FALSE(assets::read(dir.file("endless.png")));
#endif
}

// Only presence counts: a sealed name holding something that is no blob still exists, so true does
// not promise that read succeeds.
TEST(AssetStore, Exists) {
    ScratchDir dir;
    dir.write("plain.png", "x");
    dir.write(assets::cacheName("sealed.png"), "not a blob");
    EXPECT_TRUE(assets::exists(dir.file("plain.png")));
    EXPECT_TRUE(assets::exists(dir.file("sealed.png")));
    EXPECT_FALSE(assets::exists(dir.file("missing.png")));
}

#ifndef _WIN32
TEST(AssetPack, SealsAFolderThatReadsBackByteForByte) {
    ScratchDir dir;
    fs::path assetsDir = dir.path / "assets";
    fs::create_directories(assetsDir / "sub");
    std::vector<u8> binary(70000);
    // As 131 is odd, the pattern runs through all 256 byte values, zero and line ends included.
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<u8>(i * 131 + 7);
    const std::vector<std::pair<std::string, std::vector<u8>>> files{
        {"logo.png", binary}, {"font.txt", bytesOf("glyph 1 2\n")}, {"empty.txt", {}}};
    for (const auto& [name, bytes] : files) dir.write("assets/" + name, bytes);
    dir.write("assets/sub/deep.txt", "left alone");

    ToolRun run = pack(dir, {assetsDir.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const auto& [name, bytes] : files) {
        EXPECT_TRUE(fs::exists(assetsDir / assets::cacheName(name))) << name;
        // The plain file is still there, but read prefers the sealed copy, so this compares what
        // the tool wrote.
        EXPECT_EQ(assets::read((assetsDir / name).string()), bytes) << name;
    }
    EXPECT_FALSE(fs::exists(assetsDir / "sub" / assets::cacheName("deep.txt")));

    // A second run leaves the sealed copies as they are, not sealed again.
    std::vector<std::string> before = namesIn(assetsDir);
    ASSERT_EQ(pack(dir, {assetsDir.string()}).code, 0);
    EXPECT_EQ(namesIn(assetsDir), before);

    ToolRun list = pack(dir, {"--list", assetsDir.string()});
    ASSERT_EQ(list.code, 0) << list.err;
    // The list holds one line per plain file, sorted by plain name, without the sealed copies or
    // the subfolder.
    EXPECT_EQ(list.out, assets::cacheName("empty.txt") + " empty.txt\n" + assets::cacheName("font.txt") +
                            " font.txt\n" + assets::cacheName("logo.png") + " logo.png\n");

    ToolRun removed = pack(dir, {"--remove-plain", assetsDir.string()});
    ASSERT_EQ(removed.code, 0) << removed.err;
    for (const auto& [name, bytes] : files) {
        EXPECT_FALSE(fs::exists(assetsDir / name)) << name;
        EXPECT_EQ(assets::read((assetsDir / name).string()), bytes) << name;
    }
}

TEST(AssetPack, BadInputGivesOneLineAndFails) {
    ScratchDir dir;
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"missing folder", {dir.file("nowhere")}},
        {"a file, not a folder", {dir.file("stdout")}},
        {"no folder", {}},
        {"unknown flag", {"--frobnicate", dir.path.string()}},
        {"two folders", {dir.path.string(), dir.path.string()}},
    };
    dir.write("stdout", "");
    for (const Case& c : cases) {
        ToolRun run = pack(dir, c.args);
        EXPECT_NE(run.code, 0) << c.what;
        // A tool that never started would leave no output at all, so the single line also shows
        // that it ran.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
    }
}

// The readable a.txt must be neither sealed nor removed when b.txt fails, so the tool has to read
// all its input before it changes the folder.
TEST(AssetPack, UnreadableFileWritesNothing) {
    ScratchDir dir;
    fs::path assetsDir = dir.path / "assets";
    fs::create_directories(assetsDir);
    dir.write("assets/a.txt", "a");
    dir.write("assets/b.txt", "b");
    fs::permissions(assetsDir / "b.txt", fs::perms::none);
    // Root reads every file, so there the tool runs as the unprivileged user,
    // from a copy that user can reach wherever the build lies.
    std::optional<uid_t> user;
    std::string exe = std::string(ZARVO_BIN_DIR) + "/asset_pack";
    if (geteuid() == 0) {
        user = 65534;
        fs::copy_file(exe, dir.file("asset_pack"));
        exe = dir.file("asset_pack");
        // The other user needs to enter the folder and read the copied tool, but not to write
        // here: the parent opens the output files before the fork.
        fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(assetsDir, fs::perms::all); // so a sealed copy could be written there
    }
    ToolRun run = pack(dir, {"--remove-plain", assetsDir.string()}, user, exe);
    if (run.code == 126 || run.code == 127) GTEST_SKIP() << "cannot run the tool as another user here";
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find("b.txt"), std::string::npos) << run.err;
    EXPECT_EQ(namesIn(assetsDir), (std::vector<std::string>{"a.txt", "b.txt"}));
    fs::permissions(assetsDir / "b.txt", fs::perms::owner_all);
}
#endif
