// Tile highlights: the marks the server puts on a set of tiles for a while.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"

namespace {

// Alpha is the top byte and red the lowest: rgba(255, 220, 160, 255) gives 0xffa0dcff.
constexpr mmo::u32 rgba(mmo::u32 r, mmo::u32 g, mmo::u32 b, mmo::u32 a) { return a << 24 | b << 16 | g << 8 | r; }

// The marks' last 120 ms show them fully grown before they go.
constexpr mmo::u64 kHighlightTailMs = 120;

// A linear search, run up to four times for each drawn tile to find the outline of the mark.
bool holds(const TileMarks& marks, i32 x, i32 y) {
    return std::any_of(marks.positions.begin(), marks.positions.end(),
                       [&](const TilePos& p) { return p.x == x && p.y == y; });
}

} // namespace

// Draws the marks of one floor, but drops expired ones whatever floor they are on.
void Client::drawHighlights(u64 now, u8 floor) {
    std::erase_if(tileMarks, [&](const TileMarks& m) { return m.start + m.duration + kHighlightTailMs < now; });
    const float unit = 32.0f * static_cast<float>(worldRenderScale);
    const float e = std::max(viewZoom, 1.0f);
    // Swings between 60 and 240 about every 440 ms. It follows the clock and not the mark's start,
    // so all outlines pulse together.
    const int pulse = static_cast<int>(150 + 90 * std::sin(static_cast<double>(now) / 70));
    for (const TileMarks& marks : tileMarks) {
        // A mark without duration counts as 1 ms long, which avoids dividing by zero.
        const float duration = marks.duration == 0 ? 1.0f : static_cast<float>(marks.duration);
        const float t = now > marks.start ? static_cast<float>(now - marks.start) / duration : 0.0f;
        const float g = std::clamp(t, 0.0f, 1.0f);
        mmo::u32 r = 200, gr = 60, b = 220;
        switch (marks.kind) {
        case 2: case 9: case 10: case 11: case 12: case 23: case 26: r = 255, gr = 90, b = 30; break;
        case 18: case 22: r = 230, gr = 170, b = 70; break;
        default: break;
        }
        for (const TilePos& p : marks.positions) {
            if (p.z != floor) continue;
            const SDL_FRect R{static_cast<float>(tileToScreenX(static_cast<float>(p.x))),
                              static_cast<float>(tileToScreenY(static_cast<float>(p.y))), unit, unit};
            // The tint strengthens from alpha 34 to 80 as the mark runs.
            fillRect(R, rgba(r, gr, b, static_cast<mmo::u32>(34 + 46 * g)));
            // A new mark's inner square has no size yet; the renderer would
            // still fill a pixel of an empty rectangle.
            const float inset = (1 - g) * unit / 2;
            // The inner square grows from the centre as time passes: with unit 64 and g = 0.25 the
            // inset is 24 and the square 16 wide.
            if (R.w - 2 * inset > 0)
                fillRect({R.x + inset, R.y + inset, R.w - 2 * inset, R.h - 2 * inset},
                         rgba(r, gr, b, static_cast<mmo::u32>(50 + 70 * g)));
            const Colour edge = rgba(255, 220, 160, static_cast<mmo::u32>(std::clamp(pulse, 0, 255)));
            // Only sides without a neighbour in the same mark get an edge, so adjoining tiles read
            // as one shape.
            if (!holds(marks, p.x, p.y - 1)) fillRect({R.x, R.y, unit, e}, edge);
            if (!holds(marks, p.x, p.y + 1)) fillRect({R.x, R.y + unit - e, unit, e}, edge);
            if (!holds(marks, p.x - 1, p.y)) fillRect({R.x, R.y, e, unit}, edge);
            if (!holds(marks, p.x + 1, p.y)) fillRect({R.x + unit - e, R.y, e, unit}, edge);
        }
    }
}
