#pragma once
// The stand-in art generator: writes a whole installation's art and data
// files (assets/ and launcher/) in the formats the programs read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas.hpp"

namespace artgen {

struct Options {
    std::string outDir;
    std::string fontDir = "/usr/share/fonts/truetype/dejavu";
    // When set, also an installation whose art is sealed: assets/ and
    // launcher/fonts/ hold only ".dat" copies there; the launcher's plain text
    // files and screenshots stay plain, as the launcher opens those directly.
    std::string sealedDir;
};

// Everything a writer needs: where files go, which were written, label fonts.
class Output {
public:
    explicit Output(const Options& options);
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    const Options& options() const { return options_; }

    void png(const std::string& rel, const Canvas& c);
    void jpeg(const std::string& rel, const Canvas& c, int quality);
    void text(const std::string& rel, const std::string& body);
    void bytes(const std::string& rel, const std::vector<std::uint8_t>& body);
    void fail(const std::string& why);
    const std::vector<std::string>& written() const { return written_; }

    std::shared_ptr<const std::vector<std::uint8_t>> fontFile(const std::string& name);
    // Small label fonts drawn onto the pictures so a screenshot names things.
    TextRaster& tiny();    // about 8 px, for numbers on 32-pixel cells
    TextRaster& small();   // about 11 px
    TextRaster& large();   // about 24 px, bold, for titles on pictures

private:
    Options options_;
    bool ok_ = true;
    std::string error_;
    std::vector<std::string> written_;
    std::vector<std::pair<std::string, std::shared_ptr<const std::vector<std::uint8_t>>>> fonts_;
    std::unique_ptr<TextRaster> tiny_, small_, large_;
};

// Each writes one group of files; the order is fixed so output never varies.
void writeTerrain(Output& out);
void writeObjects(Output& out);
void writeIcons(Output& out);       // items, corpses, modes, marks, spells, effects, death icons
void writeCreatures(Output& out);
void writePictures(Output& out);    // screens, faces, crests, interface pictures, world map
void writeGameFont(Output& out);
void writeAssetTexts(Output& out);  // guide.txt, links.txt
void writeLauncher(Output& out);
void writeLauncherFonts(Output& out);  // called by writeLauncher

// Runs every writer, then the sealed copy when asked for; false (with the
// reason in the output) on any failure.
bool generate(Output& out);
// Whether a written file (relative path) is read through the asset store.
bool sealable(const std::string& rel);

// Shared by the writers.
const std::vector<std::string>& creatureKindNames();  // index 0..238, 0 empty
const std::vector<std::string>& weaponVariantNames(); // index 0..9, 0 empty
std::uint32_t mixHash(std::uint32_t a, std::uint32_t b = 0);
Rgba kindColour(std::uint32_t key, float sat = 0.6f, float val = 0.85f);
// The gold diamond of the premium marks (marks.png, mark_large.png).
Canvas diamondMark(Output& out, int size, const std::string& text);

} // namespace artgen
