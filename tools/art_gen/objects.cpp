// objects.png with objects.txt, and the creature shadow.
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "generate.hpp"

namespace artgen {

namespace {

// The shape settles both the size of an object's cell and the way it is drawn.
enum class Shape { Flat, Tree, Wide, Lamp, Standing, Wall, Door };

// The sets are tried first, then the single numbers. A kind listed nowhere, such as 5, ends up as
// Standing.
Shape shapeOf(int kind) {
    static const std::set<int> flat{3, 7, 8, 9, 10, 11, 28, 29, 33, 71, 73, 75, 77, 78, 79, 80, 93, 94, 116, 118};
    static const std::set<int> tree{1, 13, 40, 85, 86, 107, 122, 142, 97, 98, 121, 48, 108, 134};
    static const std::set<int> wide{24, 44, 53, 54, 84, 87, 90, 129, 136, 137, 138, 139, 140, 141, 145, 150};
    if (flat.count(kind)) return Shape::Flat;
    if (tree.count(kind)) return Shape::Tree;
    if (wide.count(kind)) return Shape::Wide;
    if (kind == 21 || kind == 120) return Shape::Lamp;
    if (kind == 2 || kind == 81 || kind == 6) return Shape::Wall;
    if (kind == 14 || kind == 15) return Shape::Door;
    return Shape::Standing;
}

// Cell size, then the anchor as an offset from the cell's upper left corner.
struct Piece {
    int w, h, ax, ay;
};

// The anchor is centred across the width and lies low in the cell. drawObject uses fixed offsets
// made for these sizes, so a change here needs one there: the tree's trunk, for example, ends at
// 86 of 96 rows.
Piece pieceOf(Shape s) {
    switch (s) {
    case Shape::Flat: return {32, 32, 16, 20};
    case Shape::Tree: return {64, 96, 32, 84};
    case Shape::Wide: return {64, 64, 32, 52};
    case Shape::Lamp: return {32, 64, 16, 56};
    case Shape::Wall: return {32, 64, 16, 52};
    case Shape::Door: return {32, 64, 16, 52};
    default: return {32, 48, 16, 36};
    }
}

void drawObject(Output& out, Canvas& c, int kind, Shape s, int x0, int y0, const Piece& p) {
    // Multiplying by 7 moves the hue about a third of the circle between neighbouring kinds. The
    // three brightness steps still follow kind % 3, as 7 leaves 1 when divided by 3.
    Rgba col = kindColour(static_cast<std::uint32_t>(kind) * 7 + 3, 0.55f, 0.9f);
    Rgba dark = shade(col, 0.55f);
    switch (s) {
    case Shape::Flat:
        c.ellipse(x0 + 16.0f, y0 + 20.0f, 11, 7, col);
        if (kind == 3 || kind == 28 || kind == 71 || kind == 73 || kind == 78 || kind == 79)
            c.ellipse(x0 + 16.0f, y0 + 20.0f, 7, 4, {20, 16, 14, 255});  // a way down
        break;
    case Shape::Tree:
        c.fill(x0 + 28, y0 + 56, 8, 30, {110, 74, 40, 255});
        c.disc(x0 + 32.0f, y0 + 36.0f, 26, col);
        c.disc(x0 + 24.0f, y0 + 30.0f, 9, shade(col, 1.15f));
        break;
    case Shape::Wide:
        c.fill(x0 + 6, y0 + 20, 52, 36, col);
        c.fill(x0 + 6, y0 + 20, 52, 8, shade(col, 1.2f));
        break;
    case Shape::Lamp:
        c.fill(x0 + 14, y0 + 14, 4, 44, {60, 56, 58, 255});
        // Kind 21 has a warm, lit globe; kind 120, the other lamp, a pale grey-blue one.
        c.disc(x0 + 16.0f, y0 + 10.0f, 7, kind == 21 ? Rgba{255, 220, 120, 255} : Rgba{150, 170, 190, 255});
        break;
    case Shape::Wall:
        c.fill(x0 + 2, y0 + 20, 28, 36, col);
        c.fill(x0 + 2, y0 + 12, 28, 8, shade(col, 1.25f));
        // Four dark joints, at 26, 34, 42 and 50 below the cell's top, make the block look like
        // courses of stone.
        for (int j = y0 + 26; j < y0 + 56; j += 8) c.fill(x0 + 2, j, 28, 1, dark);
        break;
    case Shape::Door:
        c.fill(x0 + 4, y0 + 16, 24, 40, {88, 60, 34, 255});
        // Kind 14 shows a brown panel inside the frame, kind 15 a nearly black opening.
        c.fill(x0 + 7, y0 + 19, 18, 37, kind == 14 ? Rgba{168, 112, 56, 255} : Rgba{24, 18, 14, 255});
        break;
    default:
        c.fill(x0 + 6, y0 + 12, 20, 30, col);
        c.fill(x0 + 6, y0 + 12, 20, 6, shade(col, 1.25f));
        break;
    }
    c.outlineShapes(x0, y0, p.w, p.h, {16, 12, 10, 255});
    // The kind number near the anchor tells which object stands where.
    out.tiny().label(c, std::to_string(kind), x0, y0 + p.ay - 12, p.w, 10, {255, 255, 255, 255});
}

void writeShadow(Output& out) {
    Canvas c(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // Measures from pixel centres, scaled so that the oval's edge lies at distance 1 in
            // both directions.
            float dx = (x + 0.5f - 32) / 32, dy = (y + 0.5f - 16) / 16;
            float d = dx * dx + dy * dy;
            // The alpha falls from 119 in the middle towards 0 at the rim, so the shadow has no
            // hard edge. Pixels outside the oval are left alone.
            if (d < 1) c.set(x, y, {0, 0, 0, static_cast<std::uint8_t>(120 * (1 - d))});
        }
    out.png("assets/shadow.png", c);
}

} // namespace

// Works in two passes: the first finds a place for each kind, since the sheet's height is unknown
// until the last one is placed; the second draws and writes the index.
void writeObjects(Output& out) {
    constexpr int kWidth = 1024;
    struct Placed {
        int kind, x, y;
        Shape shape;
        Piece piece;
    };
    std::vector<Placed> placed;
    int x = 0, y = 0, shelf = 0;
    for (int kind = 1; kind <= 154; ++kind) {
        Shape s = shapeOf(kind);
        Piece p = pieceOf(s);
        // Cells go on shelves from left to right in order of kind. One that would pass the right
        // edge starts a new shelf, below the tallest cell of the old one; a cell that ends exactly
        // at 1024 still fits.
        if (x + p.w > kWidth) x = 0, y += shelf, shelf = 0;
        placed.push_back({kind, x, y, s, p});
        x += p.w;
        shelf = std::max(shelf, p.h);
    }
    // The last shelf was never closed, so its height is not yet part of y.
    Canvas c(kWidth, y + shelf);
    std::ostringstream txt;
    for (const auto& o : placed) {
        drawObject(out, c, o.kind, o.shape, o.x, o.y, o.piece);
        // A line holds kind, position, size and anchor. The first two are "1 0 0 64 96 32 84" and
        // "2 64 0 32 64 16 52".
        txt << o.kind << " " << o.x << " " << o.y << " " << o.piece.w << " " << o.piece.h << " " << o.piece.ax << " "
            << o.piece.ay << "\n";
    }
    out.png("assets/objects.png", c);
    out.text("assets/objects.txt", txt.str());
    writeShadow(out);
}

} // namespace artgen
