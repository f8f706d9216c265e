// Tile highlights read back: the two fills growing from the centre, the
// outline only round the marked area, its pulse, and the colours by kind.
#include <SDL3/SDL.h>

#include <cmath>

#include "tests/support/drawers_fixture.hpp"

namespace {

using mmo::u8;

// What an alpha fill of c leaves over the colour under it.
Rgb3 over(const Rgb3& under, const Rgb3& c, int alpha) {
    Rgb3 out{};
    for (int i = 0; i < 3; ++i) out[i] = (c[i] * alpha + under[i] * (255 - alpha)) / 255;
    return out;
}

int pulseAt(mmo::u64 now) { return static_cast<int>(150 + 90 * std::sin(static_cast<double>(now) / 70)); }

constexpr Rgb3 kBlack{0, 0, 0};
constexpr Rgb3 kViolet{200, 60, 220};
constexpr Rgb3 kRed{255, 90, 30};
constexpr Rgb3 kGold{230, 170, 70};
constexpr Rgb3 kEdge{255, 220, 160};

struct Highlights : DrawersTest {
    void mark(std::vector<TilePos> positions, u8 kind, mmo::u64 start, mmo::u16 duration) {
        TileMarks m;
        m.positions = std::move(positions);
        m.kind = kind;
        m.start = start;
        m.duration = duration;
        client->tileMarks.push_back(m);
    }
};

} // namespace

TEST_F(Highlights, TheInnerSquareGrowsFromTheCentreWhileTheMarkIsYoung) {
    struct Case {
        const char* what;
        mmo::u64 now;
        float g;
    };
    // A single tile at (0, 0) marked from 1000 for 1000 ms.
    const Case cases[] = {{"just made", 1000, 0}, {"half way", 1500, 0.5f}, {"grown", 2000, 1}, {"its tail", 2100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blank();
        client->tileMarks.clear();
        mark({{0, 0, 0}}, 0, 1000, 1000);
        client->drawHighlights(c.now, 0);
        Shot shot(sdl.renderer);
        const int outer = static_cast<int>(34 + 46 * c.g), inner = static_cast<int>(50 + 70 * c.g);
        const Rgb3 filled = over(kBlack, kViolet, outer);
        const Rgb3 both = over(filled, kViolet, inner);
        const int inset = static_cast<int>((1 - c.g) * 16); // the inner square's distance from the edge
        // Centre: both fills once the inner square has any size.
        const Rgb3 centre = shot.pixel(left(0) + 16, top(0) + 16);
        EXPECT_TRUE(near(centre, c.g > 0 ? both : filled, 3)) << centre[0] << "," << centre[1] << "," << centre[2];
        // Just inside the outline: the inner square only when fully grown.
        EXPECT_TRUE(near(shot.pixel(left(0) + 2, top(0) + 16), inset <= 2 ? both : filled, 3));
        if (inset > 3 && c.g > 0) {
            EXPECT_TRUE(near(shot.pixel(left(0) + inset - 1, top(0) + 16), filled, 3));
            EXPECT_TRUE(near(shot.pixel(left(0) + inset + 1, top(0) + 16), both, 3));
        }
        // The edge strip pulses over the fills; outside the tile nothing.
        const Rgb3 edge = over(inset == 0 ? both : filled, kEdge, pulseAt(c.now));
        EXPECT_TRUE(near(shot.pixel(left(0) + 16, top(0)), edge, 3));
        EXPECT_TRUE(near(shot.pixel(left(0) + 31, top(0) + 16), edge, 3));
        EXPECT_EQ(shot.pixel(left(0) + 16, top(0) - 1), kBlack);
    }
}

TEST_F(Highlights, TheOutlineRunsOnlyRoundTheMarkedArea) {
    std::vector<TilePos> block;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) block.push_back({x, y, 0});
    mark(block, 2, 0, 0); // a duration of 0: grown at once
    const mmo::u64 now = 110;
    client->drawHighlights(now, 0);
    Shot shot(sdl.renderer);
    const Rgb3 both = over(over(kBlack, kRed, 80), kRed, 120);
    const Rgb3 edge = over(both, kEdge, pulseAt(now));
    struct Probe {
        const char* what;
        int x, y;
        bool outlined;
    };
    const Probe probes[] = {
        {"the middle tile's top", left(1) + 16, top(1), false},
        {"the middle tile's left", left(1), top(1) + 16, false},
        {"between two top tiles", left(1) - 1, top(0) + 16, false},
        {"the top row's top", left(1) + 16, top(0), true},
        {"the left column's left", left(0), top(1) + 16, true},
        {"the right column's right", left(2) + 31, top(1) + 16, true},
        {"the bottom row's bottom", left(1) + 16, top(2) + 31, true},
        {"the bottom row's inner top", left(1) + 16, top(2), false},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(shot.pixel(p.x, p.y), p.outlined ? edge : both, 3)) << p.what;
}

TEST_F(Highlights, ColoursByKindPulseAndOtherFloors) {
    struct Case {
        u8 kind;
        Rgb3 colour;
    };
    const Case cases[] = {{2, kRed}, {9, kRed}, {26, kRed}, {18, kGold}, {22, kGold}, {0, kViolet}, {17, kViolet}};
    for (const Case& c : cases) {
        blank();
        client->tileMarks.clear();
        mark({{0, 0, 0}}, c.kind, 0, 100);
        client->drawHighlights(100, 0);
        EXPECT_TRUE(near(pixel(left(0) + 16, top(0) + 16), over(over(kBlack, c.colour, 80), c.colour, 120), 3))
            << int(c.kind);
    }
    // The outline's alpha follows 150 + 90 sin(now / 70): the brightest and the dimmest.
    const Rgb3 both = over(over(kBlack, kViolet, 80), kViolet, 120);
    for (const mmo::u64 now : {110u, 330u}) { // sin 1.57 and sin 4.71
        blank();
        client->tileMarks.clear();
        mark({{0, 0, 0}}, 0, now - 100, 100);
        client->drawHighlights(now, 0);
        EXPECT_TRUE(near(pixel(left(0) + 16, top(0)), over(both, kEdge, pulseAt(now)), 3)) << now;
    }
    // A mark of another floor stays in the list and is not drawn.
    blank();
    client->tileMarks.clear();
    mark({{0, 0, 1}}, 0, 0, 1000);
    client->drawHighlights(500, 0);
    EXPECT_EQ(client->tileMarks.size(), 1u);
    EXPECT_EQ(pixel(left(0) + 16, top(0) + 16), kBlack);
}
