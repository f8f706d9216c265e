// Item pictures, corpses, fight modes, marks, spell icons, effects, death icons.
#include <cmath>
#include <sstream>

#include "generate.hpp"

namespace artgen {

namespace {

constexpr float kPi = 3.14159265f;

// Four outline shapes in turn, each item its own colour, with its id on it.
void writeItems(Output& out) {
    // One row of 490 cells, 32 pixels each, so the sheet is 15680 pixels wide. Ids start at 1 and
    // cells at 0, hence the id - 1 below.
    Canvas c(490 * 32, 32);
    for (int id = 1; id <= 490; ++id) {
        int x0 = (id - 1) * 32;
        Rgba col = kindColour(static_cast<std::uint32_t>(id), 0.65f, 0.95f);
        // The remainder picks disc, square, diamond or triangle. Id 6 starts at x 160 and, as 6 %
        // 4 is 2, becomes a diamond made of two triangles that share the vertical axis.
        switch (id % 4) {
        case 0: c.disc(x0 + 16.0f, 15.0f, 11, col); break;
        case 1: c.fill(x0 + 6, 5, 20, 20, col); break;
        case 2:
            c.triangle(x0 + 16.0f, 3.0f, x0 + 28.0f, 15.0f, x0 + 16.0f, 27.0f, col);
            c.triangle(x0 + 16.0f, 3.0f, x0 + 16.0f, 27.0f, x0 + 4.0f, 15.0f, col);
            break;
        default: c.triangle(x0 + 16.0f, 3.0f, x0 + 29.0f, 26.0f, x0 + 3.0f, 26.0f, col); break;
        }
        // The outline goes on before the label, so the number lies on top of it and stays
        // readable.
        c.outlineShapes(x0, 0, 32, 32, {12, 10, 8, 255});
        out.tiny().label(c, std::to_string(id), x0, 19, 32, 12, {255, 255, 255, 255});
    }
    out.png("assets/items.png", c);
}

void writeCorpses(Output& out) {
    Canvas c(110 * 112, 112);
    for (int k = 0; k < 110; ++k) {
        int x0 = k * 112;
        // Keys run from 500 to 609 here, clear of the item ids 1 to 490, so no corpse shares its
        // colour key with an item.
        Rgba col = shade(kindColour(static_cast<std::uint32_t>(k) + 500, 0.45f, 0.7f), 0.8f);
        c.ellipse(x0 + 56.0f, 60.0f, 26, 12, col);
        c.disc(x0 + 80.0f, 56.0f, 8, shade(col, 1.15f));
        c.fill(x0 + 34, 66, 10, 4, shade(col, 0.8f));
        c.ellipse(x0 + 50.0f, 72.0f, 14, 4, {120, 16, 20, 200});
        c.outlineShapes(x0, 0, 112, 112, {10, 8, 8, 255});
        out.tiny().label(c, "c" + std::to_string(k), x0, 50, 112, 12, {255, 255, 255, 255});
    }
    out.png("assets/corpses.png", c);
}

// Stances 0-2 (attack, balanced, defend), chase, stand, secure.
void writeModes(Output& out) {
    // Six cells of 24 pixels in a row. The numbers 0, 24, 48, 72, 96 and 120 below are the left
    // edges of these cells.
    Canvas c(6 * 24, 24);
    Rgba fg{230, 222, 210, 255};
    // The second argument slides the figure sideways inside its cell. Zero centres it; the
    // balanced stance uses -3 for the sword and 4 for the shield to fit both into 24 pixels.
    auto sword = [&](int x0, int d) {
        c.fill(x0 + 11 + d, 3, 2, 12, fg);
        c.fill(x0 + 8 + d, 14, 8, 2, fg);
        c.fill(x0 + 11 + d, 16, 2, 4, {150, 110, 70, 255});
    };
    auto shieldAt = [&](int x0, int d) {
        c.fill(x0 + 7 + d, 5, 10, 9, fg);
        c.triangle(x0 + 7.0f + d, 14.0f, x0 + 17.0f + d, 14.0f, x0 + 12.0f + d, 20.0f, fg);
    };
    sword(0, 0);
    sword(24, -3), shieldAt(24, 4);
    shieldAt(48, 0);
    // Chase: a running figure; stand: a standing one.
    c.disc(72 + 14.0f, 5.0f, 3, fg), c.line(72 + 13.0f, 8, 72 + 10.0f, 15, fg, 2), c.line(72 + 10.0f, 15, 72 + 5.0f, 20, fg, 2),
        c.line(72 + 10.0f, 15, 72 + 15.0f, 20, fg, 2), c.line(72 + 12.0f, 10, 72 + 18.0f, 12, fg, 2);
    c.disc(96 + 12.0f, 5.0f, 3, fg), c.fill(96 + 11, 8, 3, 8, fg), c.fill(96 + 9, 16, 2, 5, fg), c.fill(96 + 14, 16, 2, 5, fg);
    // Secure mode is a ring with a short upright bar across its top.
    c.ring(120 + 12.0f, 12.0f, 7, 3, fg), c.fill(120 + 10, 3, 4, 5, fg);
    // Outlining waits until the figures are complete, and goes cell by cell so that each region is
    // handled by itself.
    for (int i = 0; i < 6; ++i) c.outlineShapes(i * 24, 0, 24, 24, {20, 16, 14, 255});
    out.png("assets/modes.png", c);
}

} // namespace

// Used for the 32-pixel mark here and the 64-pixel one among the pictures, so its measures follow
// from size. With 32, m is 16 and e is 31: two triangles meet on the line x = 16. The label box is
// 24 high and centred, starting at y 4; a size below 24 would push its top above the picture.
Canvas diamondMark(Output& out, int size, const std::string& text) {
    Canvas c(size, size);
    const float m = size / 2.0f, e = size - 1.0f;
    c.triangle(m, 1, e, m, m, e, {214, 168, 74, 255});
    c.triangle(m, 1, m, e, 1, m, {214, 168, 74, 255});
    c.outlineShapes(0, 0, size, size, {60, 36, 14, 255});
    out.small().label(c, text, 0, size / 2 - 12, size, 24, {255, 250, 230, 255});
    return c;
}

namespace {

// The index goes straight into a table of 89 entries without a range check, so it must lie in 0 to
// 88. writeSpells, the caller, keeps to that range.
Rgba elementTint(int index) {
    // Spell effect kinds of the spell table, by element.
    static const int effect[89] = {1,  2,  3,  1,  7,  1,  7,  10, 9,  4,  6,  5,  7,  7,  1,  7,  7,  7,  8,  7,  8,  7,  1,
                                   9,  10, 9,  9,  6,  5,  6,  5,  1,  8,  7,  7,  7,  8,  10, 9,  4,  5,  6,  7,  7,  2,  9,
                                   6,  4,  5,  21, 8,  1,  7,  8,  7,  7,  9,  9,  9,  6,  5,  6,  7,  7,  7,  1,  8,  6,  8,
                                   24, 3,  15, 15, 15, 15, 31, 31, 31, 30, 30, 30, 30, 7,  8,  10, 15, 31, 30, 30};
    // Several kinds share a tint. Index 9 holds kind 4 and comes out green; kinds without a case
    // of their own, such as 2, 3 and 9, fall through to orange.
    switch (effect[index]) {
    case 4: case 5: return {130, 214, 150, 255};
    case 1: case 6: return {150, 240, 190, 255};
    case 7: case 8: return {246, 226, 150, 255};
    case 15: return {150, 190, 255, 255};
    case 30: return {160, 226, 240, 255};
    case 31: return {186, 150, 230, 255};
    default: return {250, 150, 80, 255};
    }
}

// Writes the icon sheet together with a text that describes its layout: first the cell size and
// column count, then the spell numbers in the order of the cells. Both come from one loop, which
// keeps them in agreement.
void writeSpells(Output& out) {
    constexpr int cell = 64, cols = 16;
    Canvas c(cols * cell, 6 * cell);
    std::ostringstream txt;
    txt << cell << " " << cols << "\n";
    for (int n = 0; n < 89; ++n) {
        // Row by row, 16 to a row: spell 17 lands at x 64, y 64. The 89 icons fill five rows and
        // nine cells of the sixth.
        int x0 = (n % cols) * cell, y0 = (n / cols) * cell;
        Rgba col = elementTint(n);
        c.fill(x0 + 2, y0 + 2, cell - 4, cell - 4, shade(col, 0.35f));
        c.disc(x0 + 32.0f, y0 + 28.0f, 18, col);
        c.ring(x0 + 32.0f, y0 + 28.0f, 22, 2, shade(col, 1.2f));
        c.outline(x0 + 2, y0 + 2, cell - 4, cell - 4, shade(col, 0.8f), 2);
        out.small().label(c, std::to_string(n), x0, y0 + 44, cell, 16, {255, 255, 255, 255});
        // Breaks the text line after 15, 31 and so on, so a text line matches a row of the sheet.
        // The 16 has to equal cols.
        txt << n << (n % 16 == 15 ? "\n" : " ");
    }
    // Ends the last row, which stops at 88 and so got no line break in the loop.
    txt << "\n";
    out.png("assets/spells.png", c);
    out.text("assets/spells.txt", txt.str());
}

// The name is the key written to effects.txt; the kind decides both the drawing and the number of
// frames.
struct EffectDef {
    const char* name;
    Rgba colour;
    int kind;  // 0 burst, 1 ring, 2 bolt, 3 cloud
};

void writeEffects(Output& out) {
    // The position in this list is the row in the sheet. Inserting an entry moves the later rows,
    // but picture and text move together because one loop writes both.
    static const EffectDef defs[] = {
        {"mend", {255, 226, 150, 255}, 3},         {"fire_tile", {255, 150, 60, 255}, 1},
        {"zarvo_hit", {130, 220, 100, 255}, 0},    {"zarvo_tile", {130, 220, 100, 255}, 1},
        {"verdant", {150, 255, 130, 255}, 3},      {"light_hit", {255, 232, 150, 255}, 0},
        {"light_tile", {255, 232, 150, 255}, 1},   {"flame_hit", {255, 150, 60, 255}, 0},
        {"fire_wave", {255, 140, 50, 255}, 1},     {"explosion", {255, 170, 60, 255}, 0},
        {"poison_cloud", {150, 230, 90, 255}, 3},  {"poison_hit", {160, 230, 90, 255}, 0},
        {"energy_hit", {170, 170, 255, 255}, 0},   {"drain", {230, 70, 80, 255}, 3},
        {"heal_sparkle", {150, 255, 210, 255}, 3}, {"slam", {200, 190, 170, 255}, 1},
        {"web", {230, 230, 230, 255}, 1},          {"stun", {240, 220, 90, 255}, 1},
        {"roar_tile", {220, 200, 170, 255}, 1},    {"rock_hit", {150, 140, 130, 255}, 0},
        {"ground_fire", {255, 130, 50, 255}, 3},   {"haste", {160, 230, 255, 255}, 1},
        {"summon", {255, 160, 70, 255}, 1},        {"meteor", {255, 140, 50, 255}, 0},
        {"hex_hit", {200, 120, 255, 255}, 0},      {"splash", {120, 170, 255, 255}, 1},
        {"wing_shadow", {20, 20, 30, 255}, 3},     {"rime_hit", {170, 220, 255, 255}, 0},
        {"gloom_hit", {120, 80, 170, 255}, 0},     {"fire_hit", {255, 160, 70, 255}, 0},
        // A spell's own sheets, so the lookups by spell index have something to find.
        {"sp_1", {255, 120, 60, 255}, 0},          {"sp_7", {255, 90, 40, 255}, 0},
        {"sp_7_bolt", {255, 110, 40, 255}, 2},     {"sp_78", {170, 230, 255, 255}, 0},
        {"fireball_bolt", {255, 140, 50, 255}, 2}, {"poison_glob", {150, 230, 90, 255}, 2},
        {"energy_bolt", {170, 170, 255, 255}, 2},  {"drain_orb", {230, 70, 80, 255}, 2},
        {"web_glob", {230, 230, 230, 255}, 2},     {"rock_bolt", {150, 140, 130, 255}, 2},
        {"hex_bolt", {200, 120, 255, 255}, 2},     {"rime_bolt", {170, 220, 255, 255}, 2},
        {"gloom_bolt", {120, 80, 170, 255}, 2},    {"zarvo_bolt", {130, 220, 100, 255}, 2},
        {"light_bolt", {255, 232, 150, 255}, 2},   {"flame_bolt", {255, 150, 60, 255}, 2},
        {"fire_bolt", {255, 120, 40, 255}, 2},
    };
    constexpr int F = 48, frames = 6;
    const int rows = static_cast<int>(std::size(defs));
    Canvas c(frames * F, rows * F);
    std::ostringstream txt;
    for (int row = 0; row < rows; ++row) {
        const EffectDef& d = defs[row];
        // Bolts get 4 frames with the value 60, the rest 6 with 90, so the last two cells of a
        // bolt row stay undrawn. The text line for sp_7_bolt reads "sp_7_bolt 32 4 60".
        int count = d.kind == 2 ? 4 : frames, ms = d.kind == 2 ? 60 : 90;
        txt << d.name << " " << row << " " << count << " " << ms << "\n";
        for (int f = 0; f < count; ++f) {
            // Progress starts at 1/count, not 0, so the first frame already shows something; the
            // last frame has exactly 1.
            float t = (f + 1.0f) / count, cx = f * F + 24.0f, cy = row * F + 24.0f;
            Rgba col = d.colour, glow = d.colour;
            // The glow fades as the effect grows: with six frames the alpha goes from 193 down to
            // about 60. It cannot pass 220, so the cast to a byte does not overflow.
            glow.a = static_cast<std::uint8_t>(200 * (1.1f - t * 0.8f));
            switch (d.kind) {
            case 0:
                c.disc(cx, cy, 4 + 16 * t, glow);
                c.disc(cx, cy, 2 + 8 * t, shade(col, 1.25f));
                break;
            case 1: c.ring(cx, cy, 4 + 18 * t, 5, glow); break;
            case 2: {
                // Bolts point east; the drawer turns them towards the target.
                c.ellipse(cx + 2, cy, 12, 5, glow);
                c.disc(cx + 8, cy, 4, shade(col, 1.3f));
                // The tail's far end jumps one pixel up on even frames and one down on odd ones,
                // which makes the bolt flicker.
                c.line(cx - 16, cy + (f % 2 ? 1.0f : -1.0f), cx - 4, cy, col, 2);
                break;
            }
            default:
                // Five puffs, 72 degrees apart, drift outward, turn and rise. In the last frame
                // the highest possible reach is 12 outward, 8 upward and a radius of 4: 24 pixels,
                // just the half cell.
                for (int k = 0; k < 5; ++k) {
                    float a = k * 2 * kPi / 5 + t * 2;
                    c.disc(cx + std::cos(a) * 12 * t, cy + std::sin(a) * 12 * t - 8 * t, 4, glow);
                }
                break;
            }
        }
    }
    out.png("assets/effects.png", c);
    out.text("assets/effects.txt", txt.str());
}

void writeDeathIcons(Output& out) {
    // Blessings 0-4, then secure mode on (5) and off (6), then a skull (7).
    Canvas c(8 * 24, 24);
    static const Rgba colours[8] = {{226, 120, 50, 255},  {110, 170, 80, 255},  {90, 150, 220, 255},
                                    {240, 200, 90, 255},  {90, 200, 200, 255},  {210, 210, 220, 255},
                                    {210, 70, 60, 255},   {230, 226, 210, 255}};
    for (int i = 0; i < 8; ++i) {
        int x0 = i * 24;
        c.disc(x0 + 12.0f, 12.0f, 9, colours[i]);
        c.outlineShapes(x0, 0, 24, 24, {20, 16, 14, 255});
        // The skull's cell is a plain disc marked "x"; the others show their own index.
        out.tiny().label(c, i == 7 ? "x" : std::to_string(i), x0, 6, 24, 12, {255, 255, 255, 255});
    }
    out.png("assets/death_icons.png", c);
}

} // namespace

// A failed save does not stop this sequence: the remaining sheets are still drawn, but Output
// drops them. marks.png holds a single mark.
void writeIcons(Output& out) {
    writeItems(out);
    writeCorpses(out);
    writeModes(out);
    out.png("assets/marks.png", diamondMark(out, 32, "!"));
    writeSpells(out);
    writeEffects(out);
    writeDeathIcons(out);
}

} // namespace artgen
