// Account screens, loading and death pictures, faces, crests, store marks,
// interface pictures and the world map.
#include <cmath>
#include <string>

#include "generate.hpp"

namespace artgen {

namespace {

// Dividing by the height, not height - 1, means the last row stops just short of the bottom
// colour.
void gradient(Canvas& c, Rgba top, Rgba bottom) {
    for (int y = 0; y < c.height(); ++y) c.fill(0, y, c.width(), 1, mix(top, bottom, static_cast<float>(y) / c.height()));
}

// A landscape: sky, two ranges of hills and a title, distinct per seed.
Canvas scene(Output& out, int w, int h, std::uint32_t seed, const std::string& title) {
    Canvas c(w, h);
    Rgba sky = kindColour(seed, 0.45f, 0.75f);
    gradient(c, shade(sky, 0.5f), sky);
    for (int layer = 0; layer < 2; ++layer) {
        // The far range is lighter and higher, the near one darker and lower. The near one is
        // painted second and so hides the foot of the other.
        Rgba hill = shade(kindColour(seed * 3 + 7 + layer, 0.5f, 0.6f), layer ? 0.6f : 0.9f);
        float base = h * (layer ? 0.78f : 0.62f), amp = h * 0.08f;
        for (int x = 0; x < w; ++x) {
            float t = static_cast<float>(x) / w;
            // The two waves together move the ridge by at most 0.12 of the height. The near range
            // thus stays above 0.90 of it, and the column filled below is never empty or negative.
            int top = static_cast<int>(base + amp * std::sin(t * 7 + seed + layer * 2) + amp * 0.5f * std::sin(t * 17 + seed));
            c.fill(x, top, 1, h - top, hill);
        }
    }
    c.disc(w * 0.8f, h * 0.2f, h * 0.07f, {255, 236, 180, 255});
    // Callers pass an empty title when they want no text or add their own afterwards.
    if (!title.empty()) out.large().label(c, title, 0, h / 2 - 30, w, 40, {255, 240, 210, 255});
    return c;
}

// The word serves as both the label and part of the file name. Background, hair and clothes take
// their colours from seed, seed + 40 and seed + 80; with the seeds 100 to 116 used below, these
// three ranges do not overlap.
void face(Output& out, const std::string& word, std::uint32_t seed) {
    Canvas c(64, 64);
    gradient(c, kindColour(seed, 0.35f, 0.5f), kindColour(seed, 0.35f, 0.3f));
    c.ellipse(32, 30, 15, 18, {222, 170, 128, 255});
    c.fill(17, 10, 30, 8, shade(kindColour(seed + 40, 0.5f, 0.6f), 0.8f));
    c.disc(26, 28, 2, {20, 16, 14, 255}), c.disc(38, 28, 2, {20, 16, 14, 255});
    c.fill(27, 40, 10, 2, {120, 60, 50, 255});
    c.fill(8, 52, 48, 12, kindColour(seed + 80, 0.5f, 0.7f));
    c.outline(0, 0, 64, 64, {30, 24, 20, 255}, 2);
    out.tiny().label(c, word, 0, 52, 64, 12, {255, 255, 255, 255});
    out.png("assets/face_" + word + ".png", c);
}

void crest(Output& out, const std::string& name, Rgba col) {
    Canvas c(128, 128);
    c.fill(24, 12, 80, 64, col);
    // Continues the rectangle, whose last row is 75, down to a point, so the two parts form one
    // shield.
    c.triangle(24, 76, 104, 76, 64, 118, col);
    c.outlineShapes(0, 0, 128, 128, {30, 22, 14, 255});
    c.disc(64, 56, 18, shade(col, 1.35f));
    out.small().label(c, name, 0, 48, 128, 16, {30, 22, 14, 255}, {255, 255, 255, 0});
    out.png("assets/crest_" + name + ".png", c);
}

// A picture drawn as a nine-grid: a border of 0.14 or 0.32 of its width.
Canvas frameArt(int w, int h, int border, Rgba edge, Rgba body, bool filled) {
    Canvas c(w, h);
    if (filled) c.fill(0, 0, w, h, body);
    // Nested one-pixel rectangles darken from the edge colour towards half of it, giving the
    // border a bevel. The body is filled earlier because the border has to lie over it.
    for (int k = 0; k < border; ++k) {
        float t = static_cast<float>(k) / border;
        c.outline(k, k, w - 2 * k, h - 2 * k, mix(edge, shade(edge, 0.5f), t));
    }
    // Replaces the outermost ring with a dark line.
    c.outline(0, 0, w, h, {20, 14, 8, 255});
    // Studs sit in the middle of the corner squares. For width 50 and border 16 the centres are
    // 8.5 and 41.5, equally far from both sides.
    for (int cx : {border / 2, w - 1 - border / 2})
        for (int cy : {border / 2, h - 1 - border / 2}) c.disc(cx + 0.5f, cy + 0.5f, border * 0.3f, shade(edge, 1.3f));
    return c;
}

void worldMap(Output& out) {
    Canvas c(1024, 768, {44, 92, 150, 255});
    // Fractions of the map: x and r of its width, y of its height. The first isle has its centre
    // near 123, 653 and a radius of about 92 pixels.
    struct Isle { float x, y, r; };
    const Isle isles[] = {{0.12f, 0.85f, 0.09f}, {0.55f, 0.18f, 0.17f}, {0.38f, 0.66f, 0.16f}, {0.84f, 0.52f, 0.12f},
                          {0.62f, 0.45f, 0.10f}};
    for (const auto& is : isles) {
        float cx = is.x * 1024, cy = is.y * 768, r = is.r * 1024;
        // Beach, grass and hills are painted from large to small. The first ellipse is wider than
        // the second, and what still shows of it becomes the shore.
        c.ellipse(cx, cy, r * 1.08f, r * 0.78f, {210, 196, 140, 255});
        c.ellipse(cx, cy, r, r * 0.7f, {96, 150, 80, 255});
        c.ellipse(cx + r * 0.2f, cy - r * 0.1f, r * 0.35f, r * 0.25f, {120, 110, 100, 255});
    }
    for (int x = 0; x < 1024; x += 64) c.fill(x, 0, 1, 768, {255, 255, 255, 40});
    for (int y = 0; y < 768; y += 64) c.fill(0, y, 1024, 1, {255, 255, 255, 40});
    c.outline(0, 0, 1024, 768, {60, 40, 24, 255}, 4);
    out.png("assets/worldmap.png", c);
}

} // namespace

// Each landscape gets its own seed, so no two share a skyline and sky. Changing a seed changes
// that picture alone.
void writePictures(Output& out) {
    out.png("assets/front_background.png", scene(out, 1120, 660, 11, ""));
    {
        Canvas logo(512, 160);
        logo.fill(8, 20, 496, 120, {40, 26, 16, 220});
        logo.outline(8, 20, 496, 120, {217, 168, 78, 255}, 3);
        out.large().label(logo, "ASHES OF ZARVO", 0, 50, 512, 60, {240, 200, 110, 255});
        out.png("assets/logo.png", logo);
    }
    out.png("assets/card_candlewick.png", scene(out, 320, 200, 21, "Candlewick"));
    out.png("assets/card_brannoch.png", scene(out, 320, 200, 22, "Brannoch"));
    out.png("assets/loading.png", scene(out, 1024, 576, 23, "Loading"));
    {
        // The scene is made without a title because the red tint covers the whole picture. The
        // words are added after it and keep their own colour.
        Canvas death = scene(out, 800, 450, 24, "");
        death.fillBlend(0, 0, 800, 450, {40, 0, 0, 150});
        out.large().label(death, "You have fallen", 0, 190, 800, 60, {240, 220, 220, 255});
        out.png("assets/death.png", death);
    }
    // File name stem first, then the title shown. The position also sets the seed, 30 to 34.
    const char* regions[5][2] = {{"load_tallow", "Tallow Isle"}, {"load_brannoch", "Brannoch"}, {"load_wilds", "The Wilds"},
                                 {"load_deep", "The Deep"}, {"load_dawnmark", "Dawnmark"}};
    for (int i = 0; i < 5; ++i)
        out.png(std::string("assets/") + regions[i][0] + ".png", scene(out, 960, 540, 30 + i, regions[i][1]));
    out.png("assets/character_select.png", scene(out, 1024, 576, 40, ""));
    {
        Canvas c(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // The centre lies between the four middle pixels, which makes the glow
                // symmetrical.
                float d = std::hypot(x - 127.5f, y - 127.5f) / 128;
                // Squaring the falloff gathers the light in the middle: halfway out the alpha is
                // already down to 63. The corners are beyond 1 and stay untouched.
                if (d < 1) c.set(x, y, {255, 220, 120, static_cast<std::uint8_t>(255 * (1 - d) * (1 - d))});
            }
        out.png("assets/levelup.png", c);
    }
    {
        Canvas parchment(256, 256, {226, 208, 168, 255});
        for (int i = 0; i < 400; ++i) {
            // The fixed second argument gives the same specks on each run. x uses the lowest eight
            // bits and y the next eight, so they do not depend on each other; two specks on one
            // spot do no harm.
            std::uint32_t r = mixHash(static_cast<std::uint32_t>(i), 77);
            parchment.set(static_cast<int>(r % 256), static_cast<int>((r >> 8) % 256), {196, 176, 136, 255});
        }
        out.png("assets/talk_parchment.png", parchment);
        Canvas corner(32, 32);
        corner.fill(0, 0, 32, 4, {120, 84, 40, 255}), corner.fill(0, 0, 4, 32, {120, 84, 40, 255});
        corner.disc(6, 6, 4, {217, 168, 78, 255});
        out.png("assets/talk_corner.png", corner);
        Canvas divider(256, 8);
        divider.fill(8, 3, 240, 2, {120, 84, 40, 255});
        divider.disc(128, 4, 3.5f, {217, 168, 78, 255});
        out.png("assets/talk_divider.png", divider);
    }
    const char* faces[17] = {"keeper", "smith",   "merchant",   "captain",   "guard",      "scholar",
                             "innkeeper", "hunter", "delver",   "druid",     "clerk",      "guardwoman",
                             "hostess", "smithwoman", "brother", "farmer",   "captainwoman"};
    // The position in the list sets the colours, so a name inserted in the middle would recolour
    // the faces after it.
    for (int i = 0; i < 17; ++i) face(out, faces[i], static_cast<std::uint32_t>(100 + i));
    {
        out.png("assets/mark_large.png", diamondMark(out, 64, "DZ"));
        Canvas badge(64, 64);
        badge.disc(32, 32, 28, {200, 150, 60, 255});
        badge.ring(32, 32, 24, 3, {255, 230, 150, 255});
        badge.outlineShapes(0, 0, 64, 64, {60, 36, 14, 255});
        out.small().label(badge, "F", 0, 20, 64, 24, {255, 250, 230, 255});
        out.png("assets/founder_badge.png", badge);
    }
    worldMap(out);
    {
        Canvas panel(64, 64, {52, 42, 34, 255});
        for (int i = 0; i < 120; ++i) {
            std::uint32_t r = mixHash(static_cast<std::uint32_t>(i), 99);
            // As on the parchment, but with six bits for each coordinate and a different hash
            // argument, so the pattern is not the same.
            panel.set(static_cast<int>(r % 64), static_cast<int>((r >> 8) % 64), {64, 52, 42, 255});
        }
        out.png("assets/ui_panel.png", panel);
        // The launcher stretches the frame's 18-pixel borders to 24 screen pixels
        // over its panels, so only a thin edge with studded corners may be opaque.
        Canvas frame(128, 128);
        const Rgba edge{170, 130, 70, 255};
        frame.outline(0, 0, 128, 128, {20, 14, 8, 255});
        frame.outline(1, 1, 126, 126, edge, 2);
        frame.outline(3, 3, 122, 122, shade(edge, 0.5f));
        // Stud centres at 9.5 and 118.5 are equally far from both sides. With radius 6.5 a stud
        // covers 3 to 16 and stays inside the 18-pixel border.
        for (int cx : {9, 118})
            for (int cy : {9, 118}) {
                // Dark rim, body and highlight go from large to small, as each disc covers the
                // middle of the one before.
                frame.disc(cx + 0.5f, cy + 0.5f, 6.5f, {20, 14, 8, 255});
                frame.disc(cx + 0.5f, cy + 0.5f, 5.5f, edge);
                frame.disc(cx + 0.5f, cy + 0.5f, 2.5f, shade(edge, 1.3f));
            }
        out.png("assets/ui_frame.png", frame);
        // A border of 16 on a width of 50 is the 0.32 case of frameArt, here with a filled body.
        out.png("assets/ui_button.png", frameArt(50, 50, 16, {140, 110, 70, 255}, {96, 76, 56, 255}, true));
    }
    crest(out, "bulwark", {90, 110, 170, 255});
    crest(out, "strider", {90, 150, 80, 255});
    crest(out, "kindler", {200, 90, 50, 255});
    crest(out, "zarvospeaker", {120, 170, 110, 255});
}

} // namespace artgen
