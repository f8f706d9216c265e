// One line of bitmap text: its shadow one scale step right of and below it.
#include "tests/support/view_fixture.hpp"

using TextDraw = ViewTest;

TEST_F(TextDraw, TheShadowLiesOneStepRightAndDownAndSpacesAreSkipped) {
    client->fontSheets[0] = solidTexture(sdl.renderer, 16, 8, 255, 255, 255);
    client->fontSheets[1] = {};
    client->fontSheets[2] = {};
    client->fontHeight = 5;
    client->fontTop = 0;
    client->glyphs['a'] = Glyph{0, 3, 4};
    client->glyphs[' '] = Glyph{4, 3, 4};
    SDL_SetRenderDrawColor(sdl.renderer, 100, 100, 100, 255);
    SDL_RenderClear(sdl.renderer);
    // At scale 2 only sheet 1 exists: glyphs 6 x 10, the text's top at 10 - 2.
    client->drawText("a a", 10.7f, 10.2f, 0xff0000ffu, 2);
    Shot shot(sdl.renderer);
    using C = std::array<int, 3>;
    EXPECT_EQ(shot.pixel(8, 8), (C{255, 0, 0}));     // left edge at floor(x) - scale
    EXPECT_EQ(shot.pixel(13, 17), (C{255, 0, 0}));
    EXPECT_EQ(shot.pixel(14, 18), (C{20, 20, 20}));  // shadow: black at 4/5 alpha
    EXPECT_EQ(shot.pixel(7, 8), (C{100, 100, 100}));
    EXPECT_EQ(shot.pixel(17, 12), (C{100, 100, 100})); // the space
    EXPECT_EQ(shot.pixel(24, 8), (C{255, 0, 0}));      // the second glyph, 16 further on
}
