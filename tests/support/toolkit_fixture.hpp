#pragma once
// A headless Client with a small hand-made font: every character 4 pixels
// wide at scale 1 except '.' and 'i', which advance 2.
#include <gtest/gtest.h>

#include <array>

#include "tests/support/view_fixture.hpp"

struct ToolkitTest : ViewTest {
    void SetUp() override {
        ViewTest::SetUp();
        for (int c = 0; c < 128; ++c) client->glyphs[static_cast<std::size_t>(c)] = Glyph{0, 3, 4};
        client->glyphs['.'].advance = 2;
        client->glyphs['i'].advance = 2;
        client->fontHeight = 5;
        client->fontTop = 0;
        client->uiScale = 1;
    }

    void clear(mmo::u8 grey) {
        SDL_SetRenderDrawColor(sdl.renderer, grey, grey, grey, 255);
        SDL_RenderClear(sdl.renderer);
    }
};

using Rgb = std::array<int, 3>;
