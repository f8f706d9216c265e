#pragma once
// Small fonts the launcher kit tests build for themselves.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "launcher/draw_kit.hpp"
#include "tests/support/scratch_dir.hpp"

// Printable ASCII, every glyph advancing by `advance` (the space too), no image.
inline BitmapFont fixedFont(float advance, int lineHeight) {
    BitmapFont font;
    font.lineHeight = lineHeight;
    for (mmo::u32 c = 32; c < 127; ++c) font.glyphs[c] = {0, 0, 4, 6, 0, 0, advance};
    return font;
}

