// Ground, borders, cliffs, walls, roofs and the lava texture.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "generate.hpp"

namespace artgen {

namespace {

// Much of the layout below is written in plain pixels that assume this value, such as the 512 and
// 386 in writeCliffs or the 14 and 16 offsets inside a tile, so changing it alone would pull the
// pieces apart.
constexpr int T = 32;  // tile size

// Kinds 1 to 24 have a real colour and entry 0 is fully transparent. A kind outside the table
// gives loud magenta, so a wrong number shows up in the picture instead of reading past the array.
Rgba groundColour(int kind) {
    static const Rgba colours[25] = {
        {0, 0, 0, 0},       {72, 142, 62, 255},   {156, 118, 72, 255},  {132, 132, 138, 255}, {44, 92, 176, 255},
        {98, 82, 70, 255},  {172, 72, 52, 255},   {222, 202, 132, 255}, {112, 80, 50, 255},   {102, 96, 92, 255},
        {84, 104, 62, 255}, {46, 92, 42, 255},    {168, 162, 156, 255}, {118, 112, 106, 255}, {146, 102, 60, 255},
        {134, 122, 104, 255}, {72, 78, 98, 255},  {196, 164, 82, 255},  {124, 72, 50, 255},   {232, 96, 24, 255},
        {54, 44, 38, 255},  {240, 242, 250, 255}, {170, 212, 236, 255}, {96, 72, 104, 255},   {132, 138, 122, 255},
    };
    return kind >= 0 && kind <= 24 ? colours[kind] : Rgba{255, 0, 255, 255};
}

// Both groundCell and writeGround ask this, so the kinds that get 16 variant rows are the same
// ones whose variant is read as four corner bits.
bool isMountain(int kind) { return kind == 9 || kind == 12 || kind == 15; }

// Deterministic speckles so variants of one kind differ but stay the same colour.
void speckle(Canvas& c, int x0, int y0, int w, int h, Rgba base, std::uint32_t seed, int count) {
    for (int i = 0; i < count; ++i) {
        // One hash feeds the whole speckle: the low bits place it across, the bits from 8 up place
        // it down, bit 16 picks lighter or darker and bit 17 makes it two pixels wide. The same
        // seed therefore gives the same picture on each run.
        std::uint32_t r = mixHash(seed, static_cast<std::uint32_t>(i));
        int x = x0 + static_cast<int>(r % static_cast<std::uint32_t>(w));
        int y = y0 + static_cast<int>((r >> 8) % static_cast<std::uint32_t>(h));
        float f = ((r >> 16) & 1) ? 1.18f : 0.82f;
        c.set(x, y, shade(base, f));
        // The second pixel is dropped at the right edge, so a speckle never runs into the
        // neighbouring cell of the sheet.
        if ((r >> 17) & 1 && x + 1 < x0 + w) c.set(x + 1, y, shade(base, f));
    }
}

// Kinds start at 1, so kind k sits in column k - 1, with its variants running downwards. Later
// steps paint over earlier ones, which keeps the outline and the number readable above speckles
// and waves.
void groundCell(Output& out, Canvas& c, int kind, int variant) {
    int x0 = (kind - 1) * T, y0 = variant * T;
    Rgba base = groundColour(kind);
    c.fill(x0, y0, T, T, base);
    // Variants stay below 16, so kind * 64 + variant is a different seed for every cell.
    speckle(c, x0, y0, T, T, base, static_cast<std::uint32_t>(kind * 64 + variant), 26);
    if (kind == 4 || kind == 22) {  // water and ice: light wave strokes
        for (int k = 0; k < 3; ++k) {
            // Waves move down one pixel per variant. These kinds have variants 0 to 3, so the
            // lowest stroke starts at 6 + 20 + 3 = 29 and its dip reaches 30, still inside the
            // tile.
            int wy = y0 + 6 + k * 10 + variant;
            for (int i = 0; i < 10; ++i) c.set(x0 + 4 + k * 7 + i, wy + (i / 3) % 2, shade(base, 1.3f));
        }
    }
    if (isMountain(kind)) {
        // The four corner bits of the variant lighten their quarter, so the
        // pieces of neighbouring tiles agree at the shared corners.
        const int qx[4] = {0, 16, 0, 16}, qy[4] = {0, 0, 16, 16};
        // Bits 0 to 3 stand for the top left, top right, bottom left and bottom right quarter.
        // Variant 5 has bits 0 and 2 set and so lightens the left half.
        for (int b = 0; b < 4; ++b)
            if (variant & (1 << b)) c.fillBlend(x0 + qx[b], y0 + qy[b], 16, 16, {255, 255, 255, 34});
    }
    if (kind == 6 || (kind >= 16 && kind <= 18)) {  // roofs drawn as ground: shingle rows
        for (int r = 0; r < 4; ++r) c.fill(x0, y0 + r * 8 + 7, T, 1, shade(base, 0.7f));
    }
    c.outline(x0, y0, T, T, shade(base, 0.72f));
    // The number is darkened on bright ground and lightened on dark ground. Kind 7 sums to 222 +
    // 202 + 132 = 556 and gets dark digits, while kind 4 sums to 312 and gets light ones.
    out.tiny().draw(c, std::to_string(kind), static_cast<float>(x0 + 3), static_cast<float>(y0 + 10),
                    shade(base, base.r + base.g + base.b > 400 ? 0.55f : 1.6f));
}

void writeGround(Output& out) {
    // 24 kinds across, 16 variant rows (mountain kinds use all, others 4).
    Canvas c(24 * T, 16 * T);
    // Kinds with four variants leave rows 4 to 15 of their column untouched, so the sheet stays a
    // plain grid where column and row follow directly from kind and variant.
    for (int kind = 1; kind <= 24; ++kind)
        for (int v = 0; v < (isMountain(kind) ? 16 : 4); ++v) groundCell(out, c, kind, v);
    out.png("assets/ground.png", c);
}

// Edge strip or corner of kind k's colour reaching into the tile.
void borderPieces(Canvas& c, int row, Rgba col) {
    int y0 = row * T;
    Rgba edge = shade(col, 0.8f);
    // Pieces 0 to 3 are the north, east, south and west strips, and 4 to 7 are the north-east,
    // south-east, south-west and north-west corners.
    for (int piece = 0; piece < 8; ++piece) {
        int x0 = piece * T;
        for (int j = 0; j < T; ++j)
            for (int i = 0; i < T; ++i) {
                // Wavy depth so the border does not look like a ruler line.
                int along = piece == 0 || piece == 2 ? i : j;
                // The depth swings between 4 and 8 pixels, and adding the row shifts the wave so
                // that different border kinds do not share one outline.
                float depth = 6.0f + 2.0f * std::sin(along * 0.7f + row);
                bool in = false;
                float d = 0;
                switch (piece) {
                case 0: d = static_cast<float>(j); in = d < depth; break;
                case 1: d = static_cast<float>(T - 1 - i); in = d < depth; break;
                case 2: d = static_cast<float>(T - 1 - j); in = d < depth; break;
                case 3: d = static_cast<float>(i); in = d < depth; break;
                // Corners measure the distance from the tile's corner pixel, which gives a rounded
                // patch. The extra 3 makes them reach 7 to 11 pixels.
                case 4: d = std::hypot(static_cast<float>(T - 1 - i), static_cast<float>(j)); in = d < depth + 3; break;
                case 5: d = std::hypot(static_cast<float>(T - 1 - i), static_cast<float>(T - 1 - j)); in = d < depth + 3; break;
                case 6: d = std::hypot(static_cast<float>(i), static_cast<float>(T - 1 - j)); in = d < depth + 3; break;
                default: d = std::hypot(static_cast<float>(i), static_cast<float>(j)); in = d < depth + 3; break;
                }
                if (in) c.set(x0 + i, y0 + j, col);
            }
        c.outlineShapes(x0, y0, T, T, edge);
        speckle(c, x0, y0, T, 8, col, static_cast<std::uint32_t>(row * 8 + piece + 900), 4);
    }
}

void writeBorders(Output& out) {
    // Rows by the border table: (kind drawn, row).
    const int table[10][2] = {{5, 8}, {24, 10}, {7, 2}, {20, 3}, {10, 6}, {23, 7}, {2, 1}, {11, 5}, {1, 0}, {21, 4}};
    Canvas c(8 * T, 10 * T);
    // The sheet has rows 0 to 9 and row 9 is kept for the molten edges drawn below, so the entry
    // for row 10 is passed over here. Drawing it would land below the canvas.
    for (const auto& row : table)
        if (row[1] < 9) borderPieces(c, row[1], groundColour(row[0]));
    borderPieces(c, 9, groundColour(19));  // molten rock edges
    out.png("assets/borders.png", c);
}

// The four classes repeat the colours of ground kinds 8, 9, 12 and 15, so a change to one table
// needs the same change in the other. The class is not range checked and must be 0 to 3.
Rgba cliffColour(int cls) {
    static const Rgba colours[4] = {{112, 80, 50, 255}, {102, 96, 92, 255}, {168, 162, 156, 255}, {134, 122, 104, 255}};
    return colours[cls];
}

// One mask piece: the edge of the cliff top on each side that does not continue.
void cliffMaskPiece(Canvas& c, int x0, int y0, int mask, Rgba col, bool ledge) {
    Rgba dark = ledge ? shade(col, 0.55f) : shade(col, 0.45f), light = shade(col, 1.25f);
    // The mask runs clockwise from north: 1 north, 2 north-east, 4 east, 8 south-east, 16 south,
    // 32 south-west, 64 west, 128 north-west. A set bit means the cliff top continues on that
    // side.
    const bool n = mask & 1, e = mask & 4, s = mask & 16, w = mask & 64;
    if (!n) c.fill(x0, y0, T, 3, dark), c.fill(x0, y0 + 3, T, 1, light);
    if (!s) c.fill(x0, y0 + T - 3, T, 3, dark);
    if (!w) c.fill(x0, y0, 3, T, dark), c.fill(x0 + 3, y0, 1, T, light);
    if (!e) c.fill(x0 + T - 3, y0, 3, T, dark);
    // Inner corners: both sides continue but the diagonal does not.
    if (n && e && !(mask & 2)) c.fill(x0 + T - 4, y0, 4, 4, dark);
    // With mask 20 south and east continue but bit 8 is clear, so a dark 4 x 4 notch marks the
    // corner. With mask 28 the notch is left out.
    if (s && e && !(mask & 8)) c.fill(x0 + T - 4, y0 + T - 4, 4, 4, dark);
    if (s && w && !(mask & 32)) c.fill(x0, y0 + T - 4, 4, 4, dark);
    if (n && w && !(mask & 128)) c.fill(x0, y0, 4, 4, dark);
}

// Counts how often a line running right from the point crosses the outline; an odd count means
// inside. Corners may be listed in either direction, and the last one joins back to the first.
bool inPolygon(float px, float py, const std::vector<std::array<float, 2>>& pts) {
    bool inside = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        float xi = pts[i][0], yi = pts[i][1], xj = pts[j][0], yj = pts[j][1];
        // The first test holds only when the two ends lie on different sides of py. It skips level
        // edges, and since it is evaluated first, yj - yi can't be zero in the division.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

void diagonalPiece(Canvas& c, int x0, int y0, int piece, Rgba col) {
    // Ground polygons of the pieces that show ground; the cliff covers the rest.
    static const std::map<int, std::vector<std::array<float, 2>>> polys{
        {0, {{0, 0}, {0, 1}, {1, 1}}},
        {6, {{1, 0}, {1, 1}, {0, 1}}},
        {8, {{0, 0}, {1, 0.5f}, {1, 1}, {0, 1}}},
        {9, {{0, 0.5f}, {1, 1}, {0, 1}}},
        {10, {{1, 0}, {0, 0.5f}, {0, 1}, {1, 1}}},
        {11, {{1, 0.5f}, {0, 1}, {1, 1}}},
    };
    // Pieces 0, 6 and 8 to 11 have a polygon. The other numbers find nothing and take the corner
    // shapes below.
    auto it = polys.find(piece);
    for (int j = 0; j < T; ++j)
        for (int i = 0; i < T; ++i) {
            // Sampling at pixel centres keeps points off the tile's border, and v grows downwards
            // like the rows. For piece 0 the ground is the lower left triangle, so cliff fills the
            // pixels where u is greater than v.
            float u = (i + 0.5f) / T, v = (j + 0.5f) / T;
            bool cliff;
            if (it != polys.end()) cliff = !inPolygon(u, v, it->second);
            else {
                // Pieces without ground: a cliff corner in one quarter-turn.
                switch (piece % 4) {
                // The four cases turn the same cut corner clockwise from the top left. The limit
                // of 0.9 stops each a little short of the tile's diagonal.
                case 0: cliff = u + v < 0.9f; break;
                case 1: cliff = (1 - u) + v < 0.9f; break;
                case 2: cliff = (1 - u) + (1 - v) < 0.9f; break;
                default: cliff = u + (1 - v) < 0.9f; break;
                }
            }
            if (cliff) c.set(x0 + i, y0 + j, col);
        }
    c.outlineShapes(x0, y0, T, T, shade(col, 0.4f));
}

void writeCliffs(Output& out) {
    // Rows 0 to 63 hold the mask pieces, 16 rows per class, row 64 the shadows and rows 65 to 68
    // the diagonal pieces. Columns 16 to 31 repeat the first 16 for odd tiles.
    Canvas c(32 * T, 69 * T);
    for (int cls = 0; cls < 4; ++cls)
        for (int mask = 0; mask < 256; ++mask)
            for (int odd = 0; odd < 2; ++odd) {
                // Class 1 with mask 20 in the odd half lands in column 20 % 16 + 16 = 20 and row
                // 16 + 20 / 16 = 17.
                int x0 = (mask % 16 + 16 * odd) * T, y0 = (16 * cls + mask / 16) * T;
                cliffMaskPiece(c, x0, y0, mask, cliffColour(cls), cls == 3);
                if (odd) c.fill(x0 + 14, y0 + 14, 2, 2, shade(cliffColour(cls), 0.8f));
            }
    // Face strips: the rock face of classes 0-2 (even and odd columns).
    for (int cls = 0; cls < 3; ++cls)
        for (int u0 : {224, 736}) {
            // Each class is 512 pixels tall, and 386 is two pixels into its tile row 12. With
            // column 7 or 23 that is the cell of mask 12 * 16 + 7 = 199, a piece whose south side
            // ends. The strip overwrites it, so this loop has to come after the mask loop.
            int ys = 512 * cls + 386;
            Rgba face = shade(cliffColour(cls), 0.72f);
            c.fill(u0, ys, 32, 30, face);
            for (int k = 0; k < 4; ++k) c.fill(u0, ys + 4 + k * 7, 32, 1, shade(face, 0.7f));
            speckle(c, u0, ys, 32, 30, face, static_cast<std::uint32_t>(cls * 7 + u0), 30);
            c.fill(u0, ys + 28, 32, 2, shade(face, 0.5f));
        }
    // Shadow row: north (1), west (2), north-west (4) cast shadows.
    for (int mask = 1; mask < 8; ++mask) {
        int x0 = mask * T, y0 = 64 * T;
        for (int j = 0; j < T; ++j)
            for (int i = 0; i < T; ++i) {
                int a = 0;
                // Shadows fade by 12 per pixel and end after ten pixels, where 110 - 9 * 12 leaves
                // 2. Taking the largest value instead of a sum keeps overlapping shadows from
                // growing darker than 110.
                if (mask & 1) a = std::max(a, 110 - j * 12);
                if (mask & 2) a = std::max(a, 110 - i * 12);
                if (mask & 4) a = std::max(a, 110 - (i + j) * 9);
                if (a > 0) c.set(x0 + i, y0 + j, {0, 0, 0, static_cast<std::uint8_t>(a)});
            }
    }
    for (int cls = 0; cls < 4; ++cls)
        for (int piece = 0; piece < 14; ++piece)
            for (int odd = 0; odd < 2; ++odd)
                diagonalPiece(c, (piece + 16 * odd) * T, (65 + cls) * T, piece, cliffColour(cls));
    out.png("assets/cliffs.png", c);
}

Rgba wallColour(bool timber) { return timber ? Rgba{150, 104, 58, 255} : Rgba{140, 136, 146, 255}; }

// Timber gets level seams every 5 pixels, and stone gets 8 pixel courses with the upright joints
// of every second course moved by 4. Those joints are a fixed 8 pixels high, so a stone wall's
// height should be a multiple of 8.
void wallBody(Canvas& c, int x0, int y0, int w, int h, bool timber) {
    Rgba base = wallColour(timber), joint = shade(base, 0.6f);
    c.fill(x0, y0, w, h, base);
    if (timber) {
        for (int j = 4; j < h; j += 5) c.fill(x0, y0 + j, w, 1, joint);
    } else {
        for (int j = 0; j < h; j += 8) {
            c.fill(x0, y0 + j, w, 1, joint);
            for (int i = (j / 8) % 2 ? 4 : 0; i < w; i += 8) c.fill(x0 + i, y0 + j, 1, 8, joint);
        }
    }
    c.outline(x0, y0, w, h, shade(base, 0.4f));
}

// The frame colour is laid down first and the opening painted over it, leaving 3 pixels of frame
// at the left, right and top. The opening runs to the bottom edge, so there is no sill.
void door(Canvas& c, int x0, int y0, int w, int h, bool open) {
    Rgba frame{88, 60, 34, 255};
    c.fill(x0, y0, w, h, frame);
    if (open) c.fill(x0 + 3, y0 + 3, w - 6, h - 3, {24, 18, 14, 255});
    else {
        c.fill(x0 + 3, y0 + 3, w - 6, h - 3, {168, 112, 56, 255});
        for (int i = x0 + 3 + 4; i < x0 + w - 3; i += 5) c.fill(i, y0 + 3, 1, h - 3, {120, 78, 40, 255});
        c.fill(x0 + w - 8, y0 + h / 2, 3, 3, {230, 200, 80, 255});
    }
    c.outline(x0, y0, w, h, {30, 20, 12, 255});
}

void writeWalls(Output& out) {
    Canvas c(288, 128);
    // Each material has a 64 pixel band, stone at 0 and timber at 64, with the same positions
    // inside both. The top strips reach down to r + 40.
    for (int r : {0, 64}) {
        bool timber = r == 64;
        Rgba top = shade(wallColour(timber), 1.25f);
        wallBody(c, 0, r, 32, 32, timber);
        c.fill(0, r + 32, 32, 8, top);
        c.outline(0, r + 32, 32, 8, shade(top, 0.5f));
        door(c, 80, r, 32, 32, false);
        door(c, 112, r, 32, 32, true);
        c.fill(168, r, 32, 32, top);
        c.outline(168, r, 32, 32, shade(top, 0.5f), 2);
        wallBody(c, 200, r, 12, 32, timber);
        c.fill(212, r, 12, 8, top);
        c.outline(212, r, 12, 8, shade(top, 0.5f));
        door(c, 236, r, 20, 32, false);
        door(c, 256, r, 30, 32, true);
    }
    out.png("assets/walls.png", c);
}

Rgba roofColour(int group) {
    static const Rgba colours[4] = {{176, 74, 54, 255}, {76, 82, 106, 255}, {200, 168, 86, 255}, {128, 74, 52, 255}};
    return colours[group];
}

void writeWallsLean(Output& out) {
    Canvas c(512, 400);
    // Bands are 40 pixels apart because a 32 pixel face is followed directly by its 8 pixel top
    // strip.
    for (int m : {0, 40}) {
        bool timber = m == 40;
        wallBody(c, 0, m, 32, 32, timber);   // plain face
        wallBody(c, 32, m, 32, 32, timber);  // face over an object of the floor below
        c.fillBlend(32, m, 32, 32, {0, 0, 0, 50});
        wallBody(c, 64, m, 32, 32, timber);
        // The 20 x 28 door leaves 6 pixels of wall on either side and 4 above, and its foot meets
        // the bottom of the 32 pixel face.
        door(c, 64 + 6, m + 4, 20, 28, false);
        wallBody(c, 96, m, 32, 32, timber);
        door(c, 96 + 6, m + 4, 20, 28, true);
        Rgba top = shade(wallColour(timber), 1.3f);
        c.fill(0, m + 32, 32, 8, top);
        c.outline(0, m + 32, 32, 8, shade(top, 0.5f));
        c.fill(0, m + 32, 8, 8, shade(top, 1.1f));
        c.outline(0, m + 32, 8, 8, shade(top, 0.4f));
    }
    // Roof edge strips at y 80: tiled, slate, thatched, shingled.
    for (int g = 0; g < 4; ++g) {
        int b = g * 96;
        Rgba col = roofColour(g), dark = shade(col, 0.55f);
        c.fill(b, 80, 32, 8, col), c.fill(b, 86, 32, 2, dark);
        c.fill(b + 32, 80, 8, 32, col), c.fill(b + 38, 80, 2, 32, dark);
        c.fill(b + 64, 80, 8, 8, col), c.fill(b + 70, 80, 2, 8, dark), c.fill(b + 64, 86, 8, 2, dark);
    }
    // The thickness of an upper floor where it ends.
    c.fill(0, 112, 32, 32, {96, 84, 72, 255});
    for (int j = 118; j < 144; j += 8) c.fill(0, j, 32, 1, {64, 54, 46, 255});
    c.outline(0, 112, 32, 32, {40, 32, 28, 255});
    // Stair pieces: back (t + 64) and front (t), 64 x 64 each.
    auto stairs = [&](int t, int u, Rgba col, bool steps) {
        c.fill(t + 64 + 8, u + 8, 48, 48, shade(col, 0.6f));
        c.outline(t + 64 + 8, u + 8, 48, 48, shade(col, 0.3f));
        for (int k = 0; k < 4; ++k) {
            // A growing inset moves only the left end, because the width shrinks by the same
            // amount and the right end stays at t + 48. At k = 3 the step is 23 pixels wide with
            // steps set and 17 without.
            int y = u + 16 + k * 10, inset = steps ? k * 3 : k * 5;
            c.fill(t + 16 + inset, y, 32 - inset, 8, shade(col, 1.0f + 0.08f * k));
            c.outline(t + 16 + inset, y, 32 - inset, 8, shade(col, 0.45f));
        }
    };
    stairs(0, 144, {120, 110, 96, 255}, false);
    stairs(128, 144, {110, 100, 90, 255}, true);
    stairs(256, 144, {150, 140, 130, 255}, false);
    // Each class uses a 128 pixel pair of pictures, so four fill the 512 pixel width, and the
    // second row ends at 336 + 64 = 400, the canvas height.
    for (int cls = 0; cls < 4; ++cls) {
        stairs(128 * cls, 272, cliffColour(cls), false);
        stairs(128 * cls, 336, cliffColour(cls), true);
    }
    // Ladder leading up (64 x 64) and a trapdoor's ladder leading down (32 x 64).
    Rgba wood{160, 112, 60, 255};
    c.fill(16, 212, 4, 56, wood), c.fill(44, 212, 4, 56, wood);
    for (int y = 220; y < 268; y += 8) c.fill(16, y, 32, 3, wood);
    c.outlineShapes(0, 208, 64, 64, {40, 26, 14, 255});
    c.fill(64, 208, 32, 32, {30, 22, 16, 255});
    c.fill(70, 212, 3, 52, wood), c.fill(87, 212, 3, 52, wood);
    for (int y = 218; y < 264; y += 8) c.fill(70, y, 20, 2, wood);
    out.png("assets/walls_lean.png", c);
}

void writeLava(Output& out) {
    // Tileable: every term has a whole number of periods across 64 pixels.
    constexpr int S = 64;
    Canvas c(S, S);
    const float k = 2.0f * 3.14159265f / S;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float v = std::sin(k * (x + 2 * y)) + 0.6f * std::sin(k * 3 * (x - y)) + 0.4f * std::sin(k * 2 * y);
            // The three waves add up to at most 2 either way, so this maps them to 0 to 1, and the
            // clamp catches rounding. Squaring t below favours the dark colour: 0.5 becomes 0.25.
            float t = std::clamp((v + 2.0f) / 4.0f, 0.0f, 1.0f);
            c.set(x, y, mix(Rgba{150, 30, 8, 255}, Rgba{255, 214, 80, 255}, t * t));
        }
    out.png("assets/lava_flow.png", c);
}

// ---- Roofs -----------------------------------------------------------------

// A lone rectangular roof; everything outside it breaks the roof.
struct RoofField {
    int w, h;
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    // Searches square rings outwards and returns the first ring that leaves the roof, with sides
    // telling where, in the same bit order as the cliff masks. Outside tiles give 0, and 16 means
    // 15 rings found no edge. At (1, 1) of a 5 x 3 roof the result is 2, with every side set but
    // east.
    int edgeDistance(int x, int y, std::uint8_t& sides) const {
        sides = 0;
        if (!inside(x, y)) return 0;
        for (int d = 1; d <= 15; ++d) {
            std::uint8_t s = 0;
            for (int i = -d + 1; i <= d - 1; ++i) {
                if (!inside(x + i, y - d)) s |= 1;
                if (!inside(x + d, y + i)) s |= 4;
                if (!inside(x + i, y + d)) s |= 16;
                if (!inside(x - d, y + i)) s |= 64;
            }
            if (!inside(x + d, y - d)) s |= 2;
            if (!inside(x + d, y + d)) s |= 8;
            if (!inside(x - d, y + d)) s |= 32;
            if (!inside(x - d, y - d)) s |= 128;
            if (s) {
                sides = s;
                return d;
            }
        }
        return 16;
    }
    // Packs the shape around a tile into one number: sides in bits 0 to 7, two bits for each
    // neighbour's height against this tile, and bit 16 for the outermost ring. The top left tile
    // of a 3 x 3 roof gives 227 + 1024 + 4096 + 65536 = 70883.
    std::uint64_t hipCode(int x, int y) const {
        std::uint8_t sides;
        int d = edgeDistance(x, y, sides);
        std::uint64_t code = sides;
        const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        for (int j = 0; j < 4; ++j) {
            std::uint8_t ignored;
            // Neighbouring distances differ by at most 1, so dj is 0 for lower, 1 for level and 2
            // for higher, and fits its two bits.
            std::int32_t dj = edgeDistance(x + dx[j], y + dy[j], ignored) - d + 1;
            code |= static_cast<std::uint64_t>(static_cast<std::int64_t>(dj)) << (8 + 2 * j);
        }
        if (d == 1) code |= 65536;
        return code;
    }
    // Only for a rectangle long enough to be a gable; else 0.
    std::uint64_t gableCode(int x, int y, int& level, bool& tall) const {
        int W = w, H = h;
        tall = H > W;
        int L = tall ? H : W, S = std::min(W, H);
        // A roof must be at least two tiles longer than wide. The early return leaves level unset,
        // so callers may read it only when the code is not 0.
        if (L < S + 2) return 0;
        int u = tall ? x : y, v = 0, wEnd = tall ? W - 1 : H - 1;
        // Height across the short side: 1 at both eaves, rising towards the middle, and 0 beyond
        // them. A span of 4 gives 1, 2, 2, 1.
        auto lvl = [&](int q) { return q < v || q > wEnd ? 0 : std::min(wEnd - q, q - v) + 1; };
        int B = lvl(u);
        level = B;
        int dPrev = lvl(u - 1) - B + 1, dNext = lvl(u + 1) - B + 1;
        int endFar = (tall ? y == H - 1 : x == W - 1) ? 8 : 0;
        int endNear = (tall ? y == 0 : x == 0) ? 4 : 0;
        int eave = B == 1 ? 16 : 0;
        // Bit 60 keeps gable codes apart from hip codes and from 0. For tile (0, 0) of a 5 x 3
        // roof dPrev is 0 and the bracket is 2 + 0 + 4 + 16 = 22, which adds 88 to it.
        return (1ull << 60) + (tall ? 1ull << 59 : 0) +
               4ull * static_cast<std::uint64_t>(dNext + endFar + endNear + eave) + static_cast<std::uint64_t>(dPrev);
    }
};

struct RoofPiece {
    std::uint8_t edges = 0;  // bit 0 north, 1 east, 2 south, 3 west: the roof ends there
    int level = 1;
    bool gable = false, tall = false, ridge = false;
};

void roofPicture(Canvas& c, int x0, int y0, const RoofPiece& p, Rgba col, bool odd) {
    // Higher tiles are lighter, from 0.85 at level 1 to 1.06 at level 4, after which the shade
    // stays the same.
    Rgba base = shade(col, 0.78f + 0.07f * std::min(p.level, 4));
    c.fill(x0, y0, T, T, base);
    for (int r = odd ? 4 : 0; r < T; r += 8) c.fill(x0, y0 + r + 6, T, 1, shade(base, 0.72f));
    if (p.ridge) {
        if (p.tall) c.fill(x0 + 14, y0, 4, T, shade(base, 1.3f));
        else c.fill(x0, y0 + 14, T, 4, shade(base, 1.3f));
    }
    Rgba edge = shade(col, 0.4f);
    if (p.edges & 1) c.fill(x0, y0, T, 3, edge);
    if (p.edges & 2) c.fill(x0 + T - 3, y0, 3, T, edge);
    if (p.edges & 4) c.fill(x0, y0 + T - 4, T, 4, edge);
    if (p.edges & 8) c.fill(x0, y0, 3, T, edge);
}

void writeRoofs(Output& out) {
    std::map<std::uint64_t, RoofPiece> pieces;
    // The map sorts by code, so this list is what fixes the piece numbers. Both the picture and
    // roofs.txt use it, and changing the order of the loops below renumbers the pieces.
    std::vector<std::uint64_t> order;  // codes in first-seen order: piece index
    for (int h = 1; h <= 10; ++h)
        for (int w = 1; w <= 10; ++w) {
            RoofField f{w, h};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    RoofPiece p;
                    p.edges = static_cast<std::uint8_t>((y == 0) | (x == w - 1) << 1 | (y == h - 1) << 2 | (x == 0) << 3);
                    int level = 1;
                    bool tall = false;
                    std::uint64_t gable = f.gableCode(x, y, level, tall);
                    std::vector<std::pair<std::uint64_t, RoofPiece>> found;
                    if (gable) {
                        RoofPiece g = p;
                        g.gable = true, g.tall = tall, g.level = level;
                        int span = tall ? w : h;
                        // An odd span has one middle line of tiles and an even span two: for 3 the
                        // ridge is level 2 once, for 4 it is level 2 twice.
                        g.ridge = level == (span + 1) / 2;
                        found.emplace_back(gable, g);
                    }
                    std::uint8_t sides;
                    p.level = f.edgeDistance(x, y, sides);
                    found.emplace_back(f.hipCode(x, y), p);
                    for (auto& [code, piece] : found)
                        if (pieces.emplace(code, piece).second) order.push_back(code);
                }
        }
    // Rounds up so a partly filled last row still counts. The sheet then needs eight bands of this
    // many rows, which is where 256 * rows comes from, plus one row for the eaves.
    const int rows = static_cast<int>((order.size() + 31) / 32);
    Canvas c(64 * T, 256 * rows + 32);
    for (int group = 0; group < 4; ++group)
        for (int parity = 0; parity < 2; ++parity)
            for (std::size_t i = 0; i < order.size(); ++i)
                for (int odd = 0; odd < 2; ++odd) {
                    int x0 = (static_cast<int>(i % 32) + 32 * odd) * T;
                    // Piece 40 of group 1 with parity 0 lies in tile row 2 * rows + 1, at column 8
                    // or, for odd, column 40.
                    int y0 = ((parity + 2 * group) * rows + static_cast<int>(i / 32)) * T;
                    roofPicture(c, x0, y0, pieces[order[i]], roofColour(group), odd != parity);
                }
    // Eaves over walls: one strip per roof kind in the row after the bands.
    for (int group = 0; group < 4; ++group) {
        int x0 = group * 32, y0 = 256 * rows;
        c.fill(x0, y0, 32, 32, roofColour(group));
        c.fill(x0, y0 + 24, 32, 8, shade(roofColour(group), 0.45f));
    }
    out.png("assets/roofs.png", c);
    std::ostringstream txt;
    txt << "# Roof pieces of the stand-in art: shape code, piece index in roofs.png.\n";
    txt << "# Made for lone rectangular roofs of 1 x 1 to 10 x 10 tiles.\n";
    txt << "rows " << rows << "\n";
    for (std::size_t i = 0; i < order.size(); ++i) txt << order[i] << " " << i << "\n";
    out.text("assets/roofs.txt", txt.str());
}

} // namespace

// Each writer builds its own canvas and takes nothing from another writer here, so one can be
// changed without touching the rest.
void writeTerrain(Output& out) {
    writeGround(out);
    writeBorders(out);
    writeCliffs(out);
    writeWalls(out);
    writeWallsLean(out);
    writeLava(out);
    writeRoofs(out);
}

} // namespace artgen
