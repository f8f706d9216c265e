// The game's bitmap font (three sheet sizes and font.txt) and the launcher's
// seven font styles, rasterised from DejaVu TrueType fonts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "generate.hpp"

namespace artgen {

namespace {

// Gives two digits after the point, so 7 is written as "7.00".
std::string decimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

} // namespace

void writeGameFont(Output& out) {
    // Sheet k holds the same glyphs at k times the size: cell (k x, 0, k w, k h).
    constexpr float kPixelHeight = 13.0f;
    auto ttf = out.fontFile("DejaVuSans.ttf");
    TextRaster r1(ttf, kPixelHeight), r2(ttf, 2 * kPixelHeight), r3(ttf, 3 * kPixelHeight);
    if (!r1.ok()) {
        out.fail("cannot rasterise DejaVuSans.ttf");
        return;
    }
    TextRaster* sizes[3] = {&r1, &r2, &r3};
    // Ascent and descent are rounded up separately and one spare row is added. An ascent of 12.1
    // and a descent of -3.1 would give a baseline of 13 and a height of 18.
    const int baseline = static_cast<int>(std::ceil(r1.ascent()));
    const int height = baseline + static_cast<int>(std::ceil(-r1.descent())) + 1;
    // y0 counts from the baseline and is negative above it, so the sum is a row within the cell.
    const int capTop = baseline + r1.glyph('H').y0;  // first row of a capital
    const int fontTop = capTop - 1;                  // so the capitals start at the text's y
    struct Cell { int code, x, w; float advance; };
    std::vector<Cell> cells;
    int x = 0;
    for (int code = 32; code <= 126; ++code) {
        int w = 1;
        for (int k = 1; k <= 3; ++k) {
            const auto& g = sizes[k - 1]->glyph(static_cast<std::uint32_t>(code));
            // The pen stands one pixel (one scale step) right of the cell's left edge.
            int right = k + g.x0 + g.w;
            // Rounds up to whole units of the base size, so that one width fits all three sheets:
            // a right edge of 23 at k = 3 needs (23 + 2) / 3 = 8 units.
            w = std::max(w, (right + k - 1) / k);
        }
        float advance = std::round(r1.glyph(static_cast<std::uint32_t>(code)).advance);
        // Also gives a glyph with an empty bitmap, such as the space, a cell as wide as its
        // advance.
        w = std::max(w, static_cast<int>(advance) + 1);
        cells.push_back({code, x, w, advance});
        x += w;
    }
    std::ostringstream txt;
    txt << height << " " << fontTop << "\n";
    for (const auto& c : cells) txt << c.code << " " << c.x << " " << c.w << " " << decimal(c.advance) << "\n";
    for (int k = 1; k <= 3; ++k) {
        Canvas sheet(x * k, height * k);
        for (const auto& c : cells) {
            const auto& g = sizes[k - 1]->glyph(static_cast<std::uint32_t>(c.code));
            // Must place the pen as the width loop above assumed, one scale step inside the cell,
            // or the right edge of wide glyphs would be cut off.
            int ox = c.x * k + k + g.x0, oy = baseline * k + g.y0;
            for (int j = 0; j < g.h; ++j)
                for (int i = 0; i < g.w; ++i) {
                    int px = ox + i, py = oy + j;
                    // Keep each glyph inside its own cell.
                    if (px < c.x * k || px >= (c.x + c.w) * k) continue;
                    std::uint8_t a = g.coverage[static_cast<std::size_t>(j) * g.w + i];
                    // White with the coverage as alpha, so the edges stay smooth and the text can
                    // take any colour. Empty pixels remain transparent.
                    if (a) sheet.set(px, py, {255, 255, 255, a});
                }
        }
        out.png(k == 1 ? "assets/font.png" : "assets/font_" + std::to_string(k) + ".png", sheet);
    }
    // Positions are in units of the base size, so one description serves the three sheets.
    out.text("assets/font.txt", txt.str());
}

void writeLauncherFonts(Output& out) {
    struct Style { const char* name; const char* file; float px; };
    static const Style styles[7] = {
        {"body", "DejaVuSans.ttf", 14},          {"body_bold", "DejaVuSans-Bold.ttf", 14},
        {"small", "DejaVuSans.ttf", 12},         {"small_bold", "DejaVuSans-Bold.ttf", 12},
        {"label", "DejaVuSans-Bold.ttf", 11},    {"heading", "DejaVuSerif-Bold.ttf", 20},
        {"title", "DejaVuSerif-Bold.ttf", 30},
    };
    std::vector<std::uint32_t> codes;
    for (std::uint32_t c = 32; c <= 126; ++c) codes.push_back(c);
    // Starts at 160 because 127 to 159 are control codes with nothing to draw.
    for (std::uint32_t c = 160; c <= 255; ++c) codes.push_back(c);
    for (std::uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2192u})
        codes.push_back(c);
    for (const auto& st : styles) {
        TextRaster r(out.fontFile(st.file), st.px);
        if (!r.ok()) {
            out.fail(std::string("cannot rasterise ") + st.file);
            return;
        }
        const int baseline = static_cast<int>(std::lround(r.ascent()));
        constexpr int kWidth = 512;
        struct Placed { std::uint32_t code; int x, y; };
        std::vector<Placed> placed;
        int x = 1, y = 1, shelf = 0;
        for (std::uint32_t code : codes) {
            // A character the font lacks gets neither a place in the sheet nor a line in the text
            // file.
            if (!r.hasGlyph(code)) continue;
            const auto& g = r.glyph(code);
            // Glyphs are packed in rows with a one-pixel gap. At x = 500 a glyph 12 wide would
            // need 513 columns, so a new row starts below the tallest glyph of the last one.
            if (x + g.w + 1 > kWidth) x = 1, y += shelf + 1, shelf = 0;
            placed.push_back({code, x, y});
            x += g.w + 1;
            shelf = std::max(shelf, g.h);
        }
        // The height is known only after placing, hence a second pass that draws.
        Canvas sheet(kWidth, y + shelf + 1);
        std::ostringstream txt;
        int lineHeight = static_cast<int>(std::lround(r.ascent() - r.descent() + r.lineGap()));
        int capHeight = r.glyph('H').h;
        txt << lineHeight << " " << capHeight << "\n";
        for (const auto& p : placed) {
            const auto& g = r.glyph(p.code);
            sheet.copyAlpha(g.coverage, g.w, g.h, p.x, p.y, {255, 255, 255, 255});
            // The vertical offset is written from the top of the line rather than from the
            // baseline.
            txt << p.code << " " << p.x << " " << p.y << " " << g.w << " " << g.h << " " << g.x0 << " "
                << baseline + g.y0 << " " << decimal(g.advance) << "\n";
        }
        std::string base = std::string("launcher/fonts/") + st.name;
        out.png(base + ".png", sheet);
        out.text(base + ".txt", txt.str());
    }
}

} // namespace artgen
