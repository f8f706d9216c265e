#pragma once
// The small text files beside the pictures: how the font, objects, roofs,
// spell icons and effects are cut, the guide's pages and the two web links.
// Each reader takes whatever stream the asset store gave (empty for a missing
// file) and leaves what it cannot read at its default.
#include <array>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "client/core/text_numbers.hpp"
#include "shared/types.hpp"

// The art texts hold pixel positions and sizes within a picture, anchors
// beside one, counts and times. A number beyond this could only overflow the
// arithmetic that places it, so a record holding one is skipped as malformed.
inline constexpr mmo::i32 kArtNumberLimit = 1 << 16;

template <class T>
bool artNumberIn(T v, T low, T high) {
    return v >= low && v <= high; // false for a NaN too
}
inline bool artSize(mmo::i32 v) { return artNumberIn(v, 0, kArtNumberLimit); }
inline bool artSize(float v) { return artNumberIn(v, 0.0f, static_cast<float>(kArtNumberLimit)); }
inline bool artOffset(mmo::i32 v) { return artNumberIn(v, -kArtNumberLimit, kArtNumberLimit); }

// One character's cell in font sheet 1.
struct Glyph {
    mmo::i32 x = 0;
    mmo::i32 width = 0;
    float advance = 0;
};

struct FontMetrics {
    mmo::i32 height = 0;
    mmo::i32 top = 0;
    std::array<Glyph, 128> glyphs{};
};

// One object piece of objects.png.
struct ObjectArt {
    float srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    mmo::i32 anchorX = 0, anchorY = 0;
};

// The roof shape codes and the rows per band of roofs.png.
struct RoofTable {
    std::map<mmo::u64, mmo::i32> pieces;
    mmo::i32 rows = 0;
};

inline constexpr int kSpellCount = 89;

struct SpellIcons {
    mmo::i32 size = 64;
    mmo::i32 columns = 16;
    std::array<bool, kSpellCount> present{};
};

// One animation row of effects.png.
struct EffectSheet {
    mmo::i32 row = 0;
    mmo::i32 frames = 0;
    mmo::i32 frameMs = 0;
};

struct GuidePage {
    std::string title;
    std::vector<std::string> lines;
};

struct Links {
    std::string website;
    std::string discord;
};

void readFontText(std::istream& in, FontMetrics& font);
void readObjectArt(std::istream& in, std::map<mmo::u16, ObjectArt>& art);
void readRoofTable(std::istream& in, RoofTable& table);
void readSpellIcons(std::istream& in, SpellIcons& icons);
void readEffectSheets(std::istream& in, std::map<std::string, EffectSheet>& sheets);
std::vector<GuidePage> readGuide(std::istream& in);
void readLinks(std::istream& in, Links& links);
