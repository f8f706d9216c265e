#include "client/core/asset_texts.hpp"

#include <stdexcept>
#include <string>

using mmo::i32;
using mmo::u16;
using mmo::u64;

void readFontText(std::istream& in, FontMetrics& font) {
    i32 height = 0, top = 0;
    if (!readNumber(in, height) || !readNumber(in, top)) return;
    // An out-of-range size counts as missing; the glyphs are read on.
    if (artSize(height)) font.height = height;
    if (artOffset(top)) font.top = top;
    for (;;) {
        i32 code = 0;
        if (!readNumber(in, code)) return;
        Glyph g;
        // A record cut short keeps what was read before the end.
        const bool whole = readNumber(in, g.x) && readNumber(in, g.width) && readNumber(in, g.advance);
        // A negative advance would also let a cut text grow wider again.
        const bool inRange = artSize(g.x) && artSize(g.width) && artSize(g.advance);
        if (code >= 0 && code < 128 && inRange) font.glyphs[code] = g;
        if (!whole) return;
    }
}

void readObjectArt(std::istream& in, std::map<u16, ObjectArt>& art) {
    for (;;) {
        i32 kind = 0;
        if (!readNumber(in, kind)) return;
        ObjectArt a;
        const bool whole = readNumber(in, a.srcX) && readNumber(in, a.srcY) && readNumber(in, a.srcW) &&
                           readNumber(in, a.srcH) && readNumber(in, a.anchorX) && readNumber(in, a.anchorY);
        // A kind that no u16 holds would land on another kind: ignored.
        const bool inRange = artSize(a.srcX) && artSize(a.srcY) && artSize(a.srcW) && artSize(a.srcH) &&
                             artOffset(a.anchorX) && artOffset(a.anchorY);
        if (kind >= 0 && kind <= 0xFFFF && inRange) art[static_cast<u16>(kind)] = a;
        if (!whole) return;
    }
}

void readRoofTable(std::istream& in, RoofTable& table) {
    std::string word;
    while (in >> word) {
        if (word[0] == '#') {
            std::string rest;
            std::getline(in, rest);
            continue;
        }
        if (word == "rows") {
            i32 rows = 0;
            if (!readNumber(in, rows)) return;
            if (artSize(rows)) table.rows = rows;
            continue;
        }
        // A word that is no shape code is skipped together with its number.
        u64 code = 0;
        bool isCode = word.find_first_not_of("0123456789") == std::string::npos;
        if (isCode) {
            try {
                code = std::stoull(word);
            } catch (const std::out_of_range&) {
                code = std::numeric_limits<u64>::max();
            }
        }
        i32 piece = 0;
        if (!readNumber(in, piece)) return;
        if (isCode && artSize(piece)) table.pieces[code] = piece;
    }
}

void readSpellIcons(std::istream& in, SpellIcons& icons) {
    i32 size = 0, columns = 0;
    if (!readNumber(in, size)) return;
    // A cell size or column count of 0 or less would cut nothing (and the
    // column count divides): such a value counts as missing.
    if (size > 0 && artSize(size)) icons.size = size;
    if (!readNumber(in, columns)) return;
    if (columns > 0 && artSize(columns)) icons.columns = columns;
    i32 index = 0;
    while (readNumber(in, index))
        if (index >= 0 && index < kSpellCount) icons.present[index] = true;
}

void readEffectSheets(std::istream& in, std::map<std::string, EffectSheet>& sheets) {
    std::string name;
    while (in >> name) {
        EffectSheet e;
        const bool whole = readNumber(in, e.row) && readNumber(in, e.frames) && readNumber(in, e.frameMs);
        // No frames or no time per frame cannot be animated (both divide).
        if (e.frames > 0 && e.frameMs > 0 && artSize(e.row) && artSize(e.frames) && artSize(e.frameMs))
            sheets[name] = e;
        if (!whole) return;
    }
}

std::vector<GuidePage> readGuide(std::istream& in) {
    std::vector<GuidePage> pages;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.compare(0, 2, "# ") == 0)
            pages.push_back({line.substr(2), {}});
        else if (!pages.empty())
            pages.back().lines.push_back(line);
    }
    return pages;
}

void readLinks(std::istream& in, Links& links) {
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string key = line.substr(0, space);
        if (key == "website")
            links.website = line.substr(space + 1);
        else if (key == "discord")
            links.discord = line.substr(space + 1);
    }
}
