/*
 * Draws a set of pictures and texts into one output folder and can then write a second, sealed
 * copy of it. The Output object is the state the writers share: options, the first error, the list
 * of files written, and the fonts loaded so far. A writer draws on a canvas and hands it to
 * Output, which encodes it and saves it through a single function. The first failure turns later
 * saves into no-ops, so writers need no checks of their own. The sealed copy is made from the
 * files read back from disk, so it has to come last.
 */
#include "generate.hpp"

#include <filesystem>
#include <sstream>

#include "shared/assets.hpp"
#include "shared/crypto.hpp"
#include "shared/files.hpp"

namespace artgen {

namespace fs = std::filesystem;

// A failure here is recorded, not thrown, so the object always exists and the caller learns of the
// problem through ok(). A folder that is already there is no error.
Output::Output(const Options& options) : options_(options) {
    std::error_code ec;
    fs::create_directories(options_.outDir, ec);
    if (ec) fail("cannot create " + options_.outDir + ": " + ec.message());
}

// The first reason is kept, since later failures are often just its consequences. Nothing sets ok_
// back to true.
void Output::fail(const std::string& why) {
    if (ok_) error_ = why;
    ok_ = false;
}

// The other save methods end here. A path joins the written list only after its save succeeded, so
// writeSealed can expect each listed file on disk.
void Output::bytes(const std::string& rel, const std::vector<std::uint8_t>& body) {
    if (!ok_) return;
    fs::path path = fs::path(options_.outDir) / rel;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec || !mmo::writeFileAtomic(path.string(), body.data(), body.size())) {
        fail("cannot write " + path.string());
        return;
    }
    written_.push_back(rel);
}

void Output::png(const std::string& rel, const Canvas& c) { bytes(rel, encodePng(c)); }

void Output::jpeg(const std::string& rel, const Canvas& c, int quality) { bytes(rel, encodeJpeg(c, quality)); }

void Output::text(const std::string& rel, const std::string& body) {
    bytes(rel, std::vector<std::uint8_t>(body.begin(), body.end()));
}

// Looks the name up in a short list before touching the disk, so rasters that share a font also
// share its bytes.
std::shared_ptr<const std::vector<std::uint8_t>> Output::fontFile(const std::string& name) {
    for (auto& [n, data] : fonts_)
        if (n == name) return data;
    auto data = loadFontFile(options_.fontDir + "/" + name);
    if (!data || data->empty()) {
        fail("cannot read the font " + options_.fontDir + "/" + name);
        // An empty buffer stands in for the font, so callers get a non-null pointer. It is cached
        // like a real one, and a second request does not read the disk again.
        data = std::make_shared<std::vector<std::uint8_t>>();
    }
    fonts_.emplace_back(name, data);
    return data;
}

// Built at the first call and then kept, so the returned reference stays good as long as this
// Output lives.
TextRaster& Output::tiny() {
    if (!tiny_) tiny_ = std::make_unique<TextRaster>(fontFile("DejaVuSansCondensed-Bold.ttf"), 9.0f);
    return *tiny_;
}

TextRaster& Output::small() {
    if (!small_) small_ = std::make_unique<TextRaster>(fontFile("DejaVuSans-Bold.ttf"), 11.0f);
    return *small_;
}

TextRaster& Output::large() {
    if (!large_) large_ = std::make_unique<TextRaster>(fontFile("DejaVuSerif-Bold.ttf"), 26.0f);
    return *large_;
}

// Unsigned arithmetic wraps, so the same pair gives the same number on each run and the pictures
// repeat exactly. The constant added to b keeps the pair 0, 0 from hashing to 0.
std::uint32_t mixHash(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

Rgba kindColour(std::uint32_t key, float sat, float val) {
    // Golden-ratio hue steps keep neighbouring keys far apart on the colour circle.
    float hue = static_cast<float>(key) * 0.6180339887f;
    // Three brightness steps on top of the hue: with val 0.85, key 3 gives 0.85, key 4 gives 0.73
    // and key 5 gives 0.61.
    float v = val - 0.12f * static_cast<float>(key % 3);
    return hsv(hue, sat, v);
}

const std::vector<std::string>& weaponVariantNames() {
    static const std::vector<std::string> names{"",     "sword", "axe",   "club",     "spear",
                                                "bow",  "rod",   "staff", "greataxe", "maul"};
    return names;
}

// rfind with start 0 can match at the very front only, so this is a prefix test:
// "launcher/fonts/a" passes, "launcher/config.txt" does not.
bool sealable(const std::string& rel) {
    return rel.rfind("assets/", 0) == 0 || rel.rfind("launcher/fonts/", 0) == 0;
}

namespace {

// The nonce is a keyed hash of the name and contents, so a sealed copy is the
// same on every run and a nonce repeats only for identical plain text.
void writeSealed(Output& out) {
    const std::string& root = out.options().sealedDir;
    for (const std::string& rel : out.written()) {
        fs::path plainPath = fs::path(out.options().outDir) / rel;
        auto plain = mmo::readFile(plainPath.string(), mmo::assets::kAssetLimit);
        if (!plain) {
            out.fail("cannot read back " + plainPath.string());
            return;
        }
        fs::path target = fs::path(root) / rel;
        // Files that are not sealable keep this plain copy and their own name.
        std::vector<std::uint8_t> body = *plain;
        if (sealable(rel)) {
            std::string name = target.filename().string();
            mmo::u8 key[32];
            mmo::assets::makeKey(key);
            std::vector<mmo::u8> material(name.begin(), name.end());
            // The zero byte marks where the name ends. Without it, name "ab" with contents "c"
            // would hash like name "a" with contents "bc".
            material.push_back(0);
            material.insert(material.end(), plain->begin(), plain->end());
            mmo::u8 nonce[mmo::assets::kNonceSize];
            mmo::crypto::blake2b(nonce, sizeof nonce, key, sizeof key, material.data(), material.size());
            body = mmo::assets::detail::sealBlobWithKey(*plain, key, nonce);
            // Only the last path component changes; the folder stays readable. The key is needed
            // for both the blob and this name, so it is wiped after this line.
            target = target.parent_path() / mmo::assets::detail::cacheNameWithKey(name, key);
            mmo::crypto::wipe(key, sizeof key);
        }
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        // Saved directly and not through Output::bytes, which would append to the written list
        // while this loop is walking it.
        if (ec || !mmo::writeFileAtomic(target.string(), body.data(), body.size())) {
            out.fail("cannot write " + target.string());
            return;
        }
    }
}

} // namespace

bool generate(Output& out) {
    // The label fonts first, so a missing font stops before any drawing.
    out.tiny(), out.small(), out.large();
    for (auto* writer : {writeTerrain, writeObjects, writeIcons, writeCreatures, writePictures, writeGameFont,
                         writeAssetTexts, writeLauncher})
        if (out.ok()) writer(out);
    // Runs only after complete success, so a sealed copy is never begun from a partial set.
    if (out.ok() && !out.options().sealedDir.empty()) writeSealed(out);
    return out.ok();
}

} // namespace artgen
