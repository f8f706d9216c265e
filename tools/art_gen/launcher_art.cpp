// The launcher's configuration, news, patch notes, screenshots and fonts.
#include <cmath>

#include "generate.hpp"

namespace artgen {

namespace {

// A made-up view of the world: tiles, a river, trees and a few figures.
Canvas shot(Output& out, std::uint32_t seed, const std::string& title) {
    // The picture is 28 tiles wide and 16.5 high, so the loop draws 17 rows and the last one, from
    // y 640, shows just its upper half.
    constexpr int W = 1120, H = 660, S = 40;
    Canvas c(W, H);
    const Rgba grass{72, 142, 62, 255}, path{156, 118, 72, 255}, water{44, 92, 176, 255}, sand{222, 202, 132, 255};
    for (int ty = 0; ty * S < H; ++ty)
        for (int tx = 0; tx * S < W; ++tx) {
            // The river's middle, measured in tile rows, swings three rows either way. Seed 1
            // centres it on row 9, so it wanders between rows 6 and 12.
            float river = std::sin(tx * 0.3f + seed) * 3 + 8 + seed % 3;
            // The order of the tests matters: water wins over its sand banks, and both win over
            // the path, so the river cuts the path. With seed 1 the path runs down columns 8, 17
            // and 26.
            Rgba g = std::fabs(ty - river) < 1.2f ? water : std::fabs(ty - river) < 2 ? sand : (tx + seed) % 9 == 0 ? path : grass;
            // The hash picks one of three brightness factors, 0.92, 1.00 or 1.08, so large areas
            // of one tile do not look flat.
            c.fill(tx * S, ty * S, S, S, shade(g, 0.92f + 0.08f * static_cast<float>(mixHash(tx, ty + seed) % 3)));
            c.outline(tx * S, ty * S, S, S, shade(g, 0.8f));
        }
    for (int i = 0; i < 24; ++i) {
        std::uint32_t r = mixHash(static_cast<std::uint32_t>(i), seed);
        // x comes from the whole hash and y from its upper 21 bits, so one number places a tree
        // without its two coordinates moving in step.
        float x = static_cast<float>(r % W), y = static_cast<float>((r >> 11) % H);
        // The trunk goes first because the crown covers its upper part: the crown reaches down to
        // y + 14 and the trunk to y + 22, leaving 8 pixels visible.
        c.fill(static_cast<int>(x) - 4, static_cast<int>(y), 8, 22, {110, 74, 40, 255});
        c.disc(x, y - 6, 20, {46, 110, 50, 255});
    }
    for (int i = 0; i < 5; ++i) {
        // Five figures at x 300 to 780, every second one 40 pixels lower. The shadow is painted
        // first so that the body stands on it.
        float x = 300.0f + i * 120, y = 330.0f + (i % 2) * 40;
        c.ellipse(x, y + 22, 14, 5, {0, 0, 0, 90});
        c.fill(static_cast<int>(x) - 8, static_cast<int>(y) - 10, 16, 30, kindColour(seed + i, 0.6f, 0.9f));
        c.disc(x, y - 18, 8, {222, 170, 128, 255});
    }
    // The dark strip is blended over the finished scene, and the title comes after it so that the
    // strip does not dim the letters.
    c.fillBlend(0, H - 70, W, 70, {0, 0, 0, 110});
    out.large().label(c, title, 0, H - 62, W, 54, {255, 240, 210, 255});
    return c;
}

} // namespace

void writeLauncher(Output& out) {
    writeLauncherFonts(out);
    out.text("launcher/config.txt",
             "# Launcher settings: key, one space, value.\n"
             "\n"
             "website https://ashesofzarvo.example/\n"
             "discord https://chat.ashesofzarvo.example/invite\n"
             "shot_seconds 7\n");
    // The samples differ in form: one entry has a date and a tag, one has a date alone, and the
    // last has neither.
    out.text("launcher/news.txt",
             "# The Lamps of Brannoch are lit again\n"
             "date: 21 December 2026\n"
             "tag: event\n"
             "For the long nights the old road's lamps burn once more.\n"
             "Bring a lump of tallow to any dark lamp and light it for a while.\n"
             "\n"
             "## What you can do\n"
             "- Light the lamps between Tallow Isle and Brannoch for a reward.\n"
             "- Meet the lamp sisters at the market square; they have errands for every Warden, new and old.\n"
             "\n"
             "# Winter market\n"
             "date: 14 December 2026\n"
             "Stalls in Brannoch sell warm cloaks and hot bread until the new year.\n"
             "# A short note without date or tag\n"
             "Thank you for playing.\n");
    // Here the tag stands before the date, the reverse of the news text, and the second build has
    // no date.
    out.text("launcher/patchnotes.txt",
             "# Build 0.9.4\n"
             "tag: patch\n"
             "date: 20 December 2026\n"
             "## Fixes\n"
             "- Creatures no longer walk through closed doors.\n"
             "- The market keeps your search text when you change pages.\n"
             "## Changes\n"
             "- Spell icons show how long they take to recover.\n"
             "\n"
             "Download size: about 12 MB.\n"
             "# Build 0.9.3\n"
             "tag: hotfix\n"
             "- The launcher remembers the account name you last used.\n");
    out.png("launcher/shots/harbour.png", shot(out, 1, "The harbour of Tallow Isle"));
    // Two of the four shots are JPEG, at quality 88, and two PNG, so both formats occur in the
    // folder.
    out.jpeg("launcher/shots/pinewood.jpg", shot(out, 2, "Into the Pinewood"), 88);
    out.png("launcher/shots/moor.png", shot(out, 3, "Hagstone Moor at dusk"));
    out.jpeg("launcher/shots/saltings.jpg", shot(out, 4, "The Saltings"), 88);
    // The names must match the shots saved just above. The last line has a file name with no
    // separator and no caption.
    out.text("launcher/shots/captions.txt",
             "# file name | caption\n"
             "harbour.png | The harbour of Tallow Isle\n"
             "pinewood.jpg | Into the Pinewood\n"
             "moor.png | Hagstone Moor at dusk\n"
             "saltings.jpg\n");
}

} // namespace artgen
