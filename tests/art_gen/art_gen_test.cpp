// The stand-in art generator writes every file the programs load, in their
// formats, and the same bytes on every run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "generate.hpp"
#include "shared/assets.hpp"
#include "shared/files.hpp"
#include "tests/support/scratch_dir.hpp"

namespace fs = std::filesystem;

namespace {

// Runs the art generator and reads its files back with small parsers of the test's own, checking
// pictures against the descriptions that refer to them. The Generated fixture generates once into
// a shared folder, and its tests first assert that this succeeded. The reading helpers turn
// failure into an empty value, so a missing file shows up as a zero width or a failed parse. The
// ArtGen tests use folders of their own to compare two runs, read the sealed copy back and check
// the program's exit codes.
struct Size {
    int w = 0, h = 0;
};

// Decodes with stb_image as the programs do; 0 x 0 when it is no picture.
Size decoded(const fs::path& p) {
    // An unreadable file gives the same 0 x 0 as an undecodable one, so a single check for a width
    // above 0 covers both.
    auto bytes = mmo::readFile(p.string(), mmo::assets::kAssetLimit);
    if (!bytes) return {};
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &n, 4);
    if (!px) return {};
    stbi_image_free(px);
    return {w, h};
}

std::string slurp(const fs::path& p) {
    auto bytes = mmo::readFile(p.string(), mmo::assets::kAssetLimit);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

struct Sheet {
    int fw = 0, fh = 0, ax = 0, ay = 0;
    // Maps an animation's name to its frame count and the four sheet rows it uses.
    std::map<std::string, std::pair<int, std::array<int, 4>>> anims;
    bool saddle = false;
};

// A plain reader of the sheet description format.
bool readSheet(const std::string& text, Sheet& s) {
    std::istringstream in(text);
    // Four numbers come first, then entries by name. In "32 48 16 40 walk 4 0 1 2 3" the frames
    // are 32 by 48, and walk has 4 frames in rows 0 to 3.
    if (!(in >> s.fw >> s.fh >> s.ax >> s.ay)) return false;
    std::string word;
    while (in >> word) {
        if (word == "saddle") {
            int v;
            // The eight numbers after "saddle" are read only to prove they are there and to reach
            // the next word; their values are dropped.
            for (int i = 0; i < 8; ++i)
                if (!(in >> v)) return false;
            s.saddle = true;
            continue;
        }
        int frames;
        std::array<int, 4> rows{};
        if (!(in >> frames >> rows[0] >> rows[1] >> rows[2] >> rows[3])) return false;
        s.anims[word] = {frames, rows};
    }
    // Reading a word fails only at the end of the text, so stray content has already failed at the
    // numbers expected after it.
    return in.eof();
}

// The state is static because googletest builds a new fixture object for each test while the
// set-up runs once for the suite. The outcome is stored rather than asserted there, so each test
// reports the generator's error itself.
class Generated : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new ScratchDir("suite");
        artgen::Options o;
        o.outDir = dir_->path.string();
        artgen::Output out(o);
        ok_ = artgen::generate(out);
        // The Output object ends with this function, so its error and file list are copied out for
        // the tests.
        error_ = out.error();
        written_ = out.written();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path at(const std::string& rel) { return dir_->path / rel; }
    static Size png(const std::string& rel) { return decoded(at(rel)); }
    // A sheet: its description parses and every animation lies inside the PNG.
    static void expectSheet(const std::string& name, const std::vector<std::string>& anims, bool saddle = false) {
        SCOPED_TRACE(name);
        Sheet s;
        // A failed ASSERT leaves only this helper, so the caller goes on to its next sheet; the
        // trace above names the one that failed.
        ASSERT_TRUE(readSheet(slurp(at("assets/" + name + ".txt")), s));
        Size sz = png("assets/" + name + ".png");
        // Must come before the remainders below, which would otherwise divide by zero.
        ASSERT_GT(s.fw, 0);
        ASSERT_GT(s.fh, 0);
        EXPECT_EQ(sz.w % s.fw, 0);
        EXPECT_EQ(sz.h % s.fh, 0);
        for (const auto& a : anims) {
            auto it = s.anims.find(a);
            ASSERT_NE(it, s.anims.end()) << a;
            EXPECT_GE(it->second.first, 1);
            // Frames run across and rows run down: 4 frames of width 32 need 128 pixels, and row 7
            // at height 48 needs (7 + 1) * 48 = 384. A missing PNG passes the remainder checks
            // with 0 but fails here.
            EXPECT_LE(it->second.first * s.fw, sz.w);
            for (int r : it->second.second) EXPECT_LE((r + 1) * s.fh, sz.h);
        }
        EXPECT_EQ(s.saddle, saddle);
    }
    static ScratchDir* dir_;
    static bool ok_;
    static std::string error_;
    static std::vector<std::string> written_;
};

ScratchDir* Generated::dir_ = nullptr;
bool Generated::ok_ = false;
std::string Generated::error_;
std::vector<std::string> Generated::written_;

TEST_F(Generated, EveryPictureTheClientLoadsDecodesToItsGeometry) {
    ASSERT_TRUE(ok_) << error_;
    struct Expect {
        const char* file;
        int w, h;  // 0: any size
    };
    // Sizes written as products are strips of equal cells, such as 490 cells of 32 pixels making a
    // width of 15680.
    const Expect table[] = {
        {"ground.png", 768, 512},      {"borders.png", 256, 320},     {"cliffs.png", 1024, 2208},
        {"walls.png", 288, 128},       {"walls_lean.png", 512, 400},  {"lava_flow.png", 0, 0},
        {"objects.png", 0, 0},         {"shadow.png", 0, 0},          {"items.png", 490 * 32, 32},
        {"modes.png", 6 * 24, 24},     {"marks.png", 0, 0},           {"corpses.png", 110 * 112, 112},
        {"spells.png", 1024, 384},     {"front_background.png", 0, 0}, {"logo.png", 0, 0},
        {"card_candlewick.png", 0, 0}, {"card_brannoch.png", 0, 0},   {"loading.png", 0, 0},
        {"death.png", 0, 0},           {"load_tallow.png", 0, 0},     {"load_brannoch.png", 0, 0},
        {"load_wilds.png", 0, 0},      {"load_deep.png", 0, 0},       {"load_dawnmark.png", 0, 0},
        {"character_select.png", 0, 0}, {"levelup.png", 0, 0},        {"talk_parchment.png", 0, 0},
        {"talk_corner.png", 0, 0},     {"talk_divider.png", 0, 0},    {"mark_large.png", 0, 0},
        {"founder_badge.png", 0, 0},   {"death_icons.png", 8 * 24, 24}, {"worldmap.png", 0, 0},
        {"ui_panel.png", 0, 0},        {"ui_frame.png", 0, 0},        {"ui_button.png", 0, 0},
        {"effects.png", 0, 0},         {"crest_bulwark.png", 0, 0},   {"crest_strider.png", 0, 0},
        {"crest_kindler.png", 0, 0},   {"crest_zarvospeaker.png", 0, 0},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.file);
        Size s = png(std::string("assets/") + e.file);
        EXPECT_GT(s.w, 0);
        if (e.w) {
            EXPECT_EQ(s.w, e.w);
        }
        if (e.h) {
            EXPECT_EQ(s.h, e.h);
        }
    }
    for (const char* word : {"keeper", "smith", "merchant", "captain", "guard", "scholar", "innkeeper", "hunter",
                             "delver", "druid", "clerk", "guardwoman", "hostess", "smithwoman", "brother", "farmer",
                             "captainwoman"})
        EXPECT_GT(png(std::string("assets/face_") + word + ".png").w, 0) << word;
    // Covers the pictures the table does not name. The length test keeps the subtraction from
    // wrapping below zero on short paths.
    for (const auto& rel : written_)
        if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".png") == 0) {
            EXPECT_GT(png(rel).w, 0) << rel;
        }
}

TEST_F(Generated, FontSheetsMatchTheGlyphTable) {
    ASSERT_TRUE(ok_) << error_;
    std::istringstream in(slurp(at("assets/font.txt")));
    int height = 0, top = -1;
    ASSERT_TRUE(in >> height >> top);
    EXPECT_GT(height, 8);
    EXPECT_GE(top, 0);
    EXPECT_LT(top, height);
    std::set<int> codes;
    int code, x, w, right = 0;
    float advance;
    while (in >> code >> x >> w >> advance) {
        EXPECT_GE(code, 0);
        EXPECT_LE(code, 127);
        EXPECT_GT(w, 0);
        EXPECT_GT(advance, 0);
        codes.insert(code);
        // Ends as the right edge of the furthest glyph, which the sheet's width must match
        // exactly.
        right = std::max(right, x + w);
    }
    EXPECT_TRUE(in.eof());
    // The printable ASCII range, from space to tilde, must have no gaps.
    for (int c = 32; c <= 126; ++c) EXPECT_TRUE(codes.count(c)) << c;
    for (int k = 1; k <= 3; ++k) {
        // The one glyph table serves three scales: if it ends at 700 with height 12, the third
        // sheet must be 2100 by 36. Only the first has no number in its name.
        Size s = png(k == 1 ? "assets/font.png" : "assets/font_" + std::to_string(k) + ".png");
        EXPECT_EQ(s.w, right * k);
        EXPECT_EQ(s.h, height * k);
    }
}

TEST_F(Generated, AssetTextsReadInTheirFormats) {
    ASSERT_TRUE(ok_) << error_;
    Size objects = png("assets/objects.png");
    std::istringstream obj(slurp(at("assets/objects.txt")));
    std::set<int> kinds;
    int kind, ax, ay;
    float sx, sy, sw, sh;
    while (obj >> kind >> sx >> sy >> sw >> sh >> ax >> ay) {
        kinds.insert(kind);
        EXPECT_LE(sx + sw, objects.w) << kind;
        EXPECT_LE(sy + sh, objects.h) << kind;
    }
    // A malformed row also ends the loop, but before the end of the text, so this tells a complete
    // read from a broken one.
    EXPECT_TRUE(obj.eof());
    // Counts distinct kinds, so a repeated row cannot stand in for a missing one.
    EXPECT_EQ(kinds.size(), 154u);

    std::istringstream sp(slurp(at("assets/spells.txt")));
    // The numbers after the header must run 0, 1, 2 and so on, because each is compared with the
    // count so far.
    int cell = 0, cols = 0, n, count = 0;
    ASSERT_TRUE(sp >> cell >> cols);
    while (sp >> n) EXPECT_EQ(n, count++);
    EXPECT_EQ(count, 89);
    Size spells = png("assets/spells.png");
    EXPECT_GE(spells.w, cell * cols);
    // The last index is 88, so the rows needed are 88 / cols + 1; with 16 columns that is 5 + 1 =
    // 6.
    EXPECT_GE(spells.h, cell * ((88 / cols) + 1));

    std::istringstream fx(slurp(at("assets/effects.txt")));
    Size effects = png("assets/effects.png");
    std::string name;
    int row, frames, ms;
    std::set<std::string> names;
    while (fx >> name >> row >> frames >> ms) {
        names.insert(name);
        EXPECT_GT(frames, 0) << name;
        EXPECT_GT(ms, 0) << name;
        // Effect frames are 48 pixel squares, so an effect in row 2 with 5 frames needs a sheet of
        // at least 240 by 144.
        EXPECT_LE(frames * 48, effects.w) << name;
        EXPECT_LE((row + 1) * 48, effects.h) << name;
    }
    EXPECT_TRUE(fx.eof());
    for (const char* s : {"mend", "fire_hit", "fire_bolt", "light_bolt", "sp_7", "sp_7_bolt"}) EXPECT_TRUE(names.count(s)) << s;

    // roofs.txt: comments, "rows", then code and piece pairs.
    std::istringstream roofs(slurp(at("assets/roofs.txt")));
    std::string word;
    int rows = 0, pieces = 0;
    while (roofs >> word) {
        if (word[0] == '#') {
            // The rest of the comment line is thrown away; otherwise its words would be taken for
            // codes.
            std::getline(roofs, word);
            continue;
        }
        int v;
        ASSERT_TRUE(roofs >> v);
        if (word == "rows") rows = v;
        else {
            // The round trip demands a plain decimal number that fits in 64 bits: "007" comes back
            // as "7" and fails.
            EXPECT_EQ(std::to_string(std::stoull(word)), word);
            EXPECT_GE(v, 0);
            // Pieces are numbered 32 to a row, so 2 rows allow 0 to 63. This needs the "rows"
            // entry to come before the first piece, as rows starts at 0.
            EXPECT_LT(v, rows * 32);
            ++pieces;
        }
    }
    EXPECT_GT(rows, 0);
    EXPECT_GT(pieces, 0);
    Size roof = png("assets/roofs.png");
    EXPECT_EQ(roof.w, 64 * 32);
    // With 2 rows the height is 256 * 2 + 32 = 544.
    EXPECT_EQ(roof.h, 256 * rows + 32);

    std::string guide = slurp(at("assets/guide.txt"));
    // The newline in the search text ties the match to the start of a line, so the same characters
    // in mid-sentence do not count.
    EXPECT_NE(guide.find("\n# "), std::string::npos);
    std::string links = slurp(at("assets/links.txt"));
    EXPECT_NE(links.find("\nwebsite "), std::string::npos);
    EXPECT_NE(links.find("\ndiscord "), std::string::npos);
}

TEST_F(Generated, EveryCreatureKindHasADrawableSheet) {
    ASSERT_TRUE(ok_) << error_;
    const auto& names = artgen::creatureKindNames();
    ASSERT_EQ(names.size(), 239u);
    // Pinning both ends catches a shift in the list, since a kind's number is its index. Index 0
    // is not checked as a kind.
    EXPECT_EQ(names[1], "wanderer");
    EXPECT_EQ(names[238], "warmaster_halcorr");
    for (int kind = 1; kind <= 238; ++kind) {
        const std::string& n = names[static_cast<std::size_t>(kind)];
        bool ride = n.size() > 5 && n.compare(n.size() - 5, 5, "_ride") == 0;
        std::vector<std::string> anims{"idle", "walk", "attack"};
        if (ride) anims.push_back("ride");
        // The saddle flag is compared for equality, so kinds 62 to 65 must have one and the other
        // kinds must not.
        expectSheet(n, anims, kind >= 62 && kind <= 65);
    }
    const auto& weapons = artgen::weaponVariantNames();
    // The two arrays are paired by position: look 82 goes with rider 87. Riders need only the ride
    // animation, looks the three on foot.
    const int looks[6] = {1, 82, 83, 84, 85, 86}, riders[6] = {66, 87, 88, 89, 90, 91};
    for (int i = 0; i < 6; ++i)
        for (int v = 1; v <= 9; ++v) {
            // Each pair of look and weapon accounts for 14 sheets: the look, its rider, 2 rider
            // layers, and 5 held pieces for both. Over 6 looks and 9 weapons that makes 756.
            expectSheet(names[static_cast<std::size_t>(looks[i])] + "__" + weapons[static_cast<std::size_t>(v)],
                        {"idle", "walk", "attack"});
            std::string rider = names[static_cast<std::size_t>(riders[i])] + "__" + weapons[static_cast<std::size_t>(v)];
            expectSheet(rider, {"ride"});
            for (const char* piece : {"__hat", "__cloak"}) expectSheet(rider + piece, {"ride"});
            for (const char* piece : {"__shield", "__torch", "__offsword", "__offaxe", "__offclub"}) {
                expectSheet(rider + piece, {"ride"});
                expectSheet(names[static_cast<std::size_t>(looks[i])] + "__" + weapons[static_cast<std::size_t>(v)] + piece,
                            {"idle", "walk", "attack"});
            }
        }
    // Variant 0 adds no weapon part to the name, giving "wanderer__hat"; with the nine weapons and
    // two layers that is 20 sheets.
    for (int v = 0; v <= 9; ++v)
        for (const char* layer : {"__hat", "__cloak"})
            expectSheet(std::string("wanderer") + (v ? "__" + weapons[static_cast<std::size_t>(v)] : "") + layer,
                        {"idle", "walk", "attack"});
}

TEST_F(Generated, LauncherFontsConfigNewsAndShots) {
    ASSERT_TRUE(ok_) << error_;
    for (const char* style : {"body", "body_bold", "small", "small_bold", "label", "heading", "title"}) {
        SCOPED_TRACE(style);
        std::string base = std::string("launcher/fonts/") + style;
        Size img = png(base + ".png");
        ASSERT_GT(img.w, 0);
        std::istringstream in(slurp(at(base + ".txt")));
        int lineHeight = 0, capHeight = 0;
        ASSERT_TRUE(in >> lineHeight >> capHeight);
        EXPECT_GT(lineHeight, capHeight);
        EXPECT_GT(capHeight, 0);
        unsigned code;
        int x, y, w, h, xo, yo;
        float adv;
        std::set<unsigned> codes;
        while (in >> code >> x >> y >> w >> h >> xo >> yo >> adv) {
            codes.insert(code);
            EXPECT_LE(x + w, img.w) << code;
            EXPECT_LE(y + h, img.h) << code;
            // Zero is accepted here, unlike in the client's font table, where the advance must be
            // above 0.
            EXPECT_GE(adv, 0) << code;
        }
        EXPECT_TRUE(in.eof());
        // Space, question mark, capital A, e with an acute accent and the bullet: the last two
        // show that the sheet reaches beyond ASCII.
        for (unsigned c : {32u, 63u, 65u, 233u, 0x2022u}) EXPECT_TRUE(codes.count(c)) << c;
    }
    std::string config = slurp(at("launcher/config.txt"));
    for (const char* key : {"\nwebsite ", "\ndiscord ", "\nshot_seconds "}) EXPECT_NE(config.find(key), std::string::npos) << key;
    for (const char* file : {"launcher/news.txt", "launcher/patchnotes.txt"}) {
        SCOPED_TRACE(file);
        std::istringstream in(slurp(at(file)));
        std::set<std::string> forms;
        std::string line, prev;
        while (std::getline(in, line)) {
            // Sorts each line by its prefix. "## " does not match here because its second
            // character is not a space, so the sub-heading test below still gets it.
            if (line.rfind("# ", 0) == 0) forms.insert("heading");
            else if (line.rfind("date:", 0) == 0) forms.insert("date");
            else if (line.rfind("tag:", 0) == 0) forms.insert("tag");
            else if (line.rfind("## ", 0) == 0) forms.insert("sub");
            else if (line.rfind("- ", 0) == 0) forms.insert("bullet");
            else if (line.empty()) forms.insert("gap");
            else forms.insert("paragraph");
        }
        // Each file must use all seven forms, so that it exercises every kind of line told apart
        // above.
        EXPECT_EQ(forms.size(), 7u);
    }
    std::istringstream captions(slurp(at("launcher/shots/captions.txt")));
    std::string line;
    int shots = 0;
    std::set<std::string> kinds;
    while (std::getline(captions, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The file name ends at the bar, less its trailing spaces: "a.png | Some words" gives
        // "a.png". Without a bar the whole line is taken.
        std::string file = line.substr(0, line.find('|'));
        while (!file.empty() && file.back() == ' ') file.pop_back();
        Size s = png("launcher/shots/" + file);
        EXPECT_GT(s.w, 0) << file;
        kinds.insert(file.substr(file.rfind('.')));
        ++shots;
    }
    EXPECT_GE(shots, 2);
    EXPECT_TRUE(kinds.count(".png"));
    EXPECT_TRUE(kinds.count(".jpg"));
    // Really JPEG, not a PNG under another name.
    std::string jpg = slurp(at("launcher/shots/pinewood.jpg"));
    ASSERT_GE(jpg.size(), 2u);
    // FF D8 opens a JPEG stream. The bytes are looked at because the decoder goes by content and
    // would accept a PNG with this name. The cast is needed where char is signed, as 0xFF would
    // compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(jpg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpg[1]), 0xD8);
}

std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    // Keys are paths relative to the root, so trees in two different folders can be compared;
    // directories themselves are not recorded.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = slurp(e.path());
    return files;
}

TEST(ArtGen, SameBytesOnEveryRun) {
    ScratchDir a("a"), b("b");
    for (const ScratchDir* d : {&a, &b}) {
        artgen::Options o;
        // Both outputs go below one folder, so a single snapshot holds them together.
        o.outDir = (d->path / "plain").string();
        o.sealedDir = (d->path / "sealed").string();
        artgen::Output out(o);
        ASSERT_TRUE(artgen::generate(out)) << out.error();
    }
    // Both the plain and the sealed installation.
    auto first = snapshot(a.path), second = snapshot(b.path);
    // Keeps the comparison from passing on two nearly empty trees.
    ASSERT_GT(first.size(), 1000u);
    EXPECT_EQ(first.size(), second.size());
    // With equal counts, finding every first name in the second map proves the sets of names
    // equal. count() runs before the index, which would otherwise insert a missing name.
    for (const auto& [name, body] : first) EXPECT_TRUE(second.count(name) && second[name] == body) << name;
}

// The sealed installation holds no plain art; every asset reads back through
// the asset store as the plain one; the launcher's own text files stay plain.
TEST(ArtGen, SealedCopyReadsBackThroughTheAssetStore) {
    ScratchDir plain("plain"), sealed("sealed");
    artgen::Options o;
    o.outDir = plain.path.string();
    o.sealedDir = sealed.path.string();
    artgen::Output out(o);
    ASSERT_TRUE(artgen::generate(out)) << out.error();
    for (const char* folder : {"assets", "launcher/fonts"})
        for (const auto& e : fs::directory_iterator(sealed.path / folder)) {
            std::string name = e.path().filename().string();
            // The length includes the ".dat", which leaves 24 characters for the name itself.
            EXPECT_EQ(name.size(), 28u) << name;
            EXPECT_EQ(e.path().extension(), ".dat") << name;
        }
    for (const auto& rel : out.written()) {
        SCOPED_TRACE(rel);
        std::string sealedPath = (sealed.path / rel).string();
        if (artgen::sealable(rel)) {
            EXPECT_FALSE(fs::exists(sealedPath));
            // The store is asked for the plain path, which does not exist on disk as just checked,
            // and must find the sealed file behind it.
            auto bytes = mmo::assets::read(sealedPath);
            ASSERT_TRUE(bytes.has_value());
            EXPECT_TRUE(*bytes == mmo::readFile((plain.path / rel).string(), mmo::assets::kAssetLimit).value());
        } else {
            EXPECT_EQ(slurp(sealedPath), slurp(plain.path / rel));
        }
    }
    // Presence is asked for directly because slurp gives an empty string for a missing file as
    // well as for an empty one.
    EXPECT_TRUE(fs::exists(sealed.path / "launcher/config.txt"));
    EXPECT_TRUE(fs::exists(sealed.path / "launcher/shots/captions.txt"));
}

// Returns the child's exit code, or -1 if it did not exit normally. A program that cannot be
// started gives 127, which none of the expected codes match.
int run(const std::vector<std::string>& args) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // The pointers borrow the strings in args, which outlive the call to execv; execv needs
        // the null pointer at the end to know where the list stops.
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int devnull = ::open("/dev/null", O_WRONLY);
        // Silences the usage and error texts the failing runs are expected to print; if /dev/null
        // cannot be opened, they simply appear.
        if (devnull >= 0) ::dup2(devnull, 1), ::dup2(devnull, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ArtGen, CommandLineAndMissingFonts) {
    ScratchDir d("cli");
    // Code 2 stands for a wrong command line: no output folder, an unknown option, or --sealed
    // without its value. Code 1 below is for a well-formed call that fails while running, here on
    // a font folder that is not there.
    EXPECT_EQ(run({ARTGEN_EXE}), 2);
    EXPECT_EQ(run({ARTGEN_EXE, d.path.string(), "--unknown"}), 2);
    EXPECT_EQ(run({ARTGEN_EXE, d.path.string(), "--sealed"}), 2);
    EXPECT_EQ(run({ARTGEN_EXE, d.path.string(), "--fonts", (d.path / "no-fonts-here").string()}), 1);
}

} // namespace
