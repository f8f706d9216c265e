// Read-backs from the software renderer: glyph placement, the nine-grid frame,
// discs, gradients, the cover crop and image decoding.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <array>
#include <vector>

#include "fixtures.hpp"
#include "launcher/draw_kit.hpp"

namespace {

using Pixels = std::vector<Colour>;

// Passes the colours as four bytes per pixel, so Colour has to lie in memory as red, green, blue,
// alpha. The function returns void because ASSERT_NE needs that; a failed write ends this helper
// only.
void writePng(const std::string& path, int w, int h, const Pixels& pixels) {
    ASSERT_NE(stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4), 0);
}

// A renderer drawing into a surface, set up as the launcher's main sets its renderer.
class Canvas : public ::testing::Test {
protected:
    // Owned by the fixture and drawn into by the renderer, so it has to outlive the renderer.
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    ScratchDir folder{"render"};

    void SetUp() override {
        // Big enough for the furthest shapes the tests draw: the frame ends at 180 x 130 and the
        // second gradient at x 200.
        surface = SDL_CreateSurface(200, 150, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        // Black is the background that the probes for undrawn pixels compare with.
        clear(rgba(0, 0, 0));
    }
    // Also runs when an assertion in SetUp fails, so either pointer may still be null. The
    // renderer goes first because it draws into the surface.
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }
    // Overwrites the whole target, which lets one test draw several scenes, but leaves c as the
    // renderer's draw colour.
    void clear(Colour c) {
        SDL_SetRenderDrawColor(renderer, redOf(c), greenOf(c), blueOf(c), alphaOf(c));
        SDL_RenderClear(renderer);
    }
    // Copies the whole target for each probe, and the copy belongs to the caller, so it is freed
    // here. If the read fails, -1 is returned, which no colour contains, so the caller's
    // comparison fails as well.
    std::array<int, 3> at(int x, int y) {
        SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr);
        EXPECT_NE(shot, nullptr);
        if (!shot) return {-1, -1, -1};
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_ReadSurfacePixel(shot, x, y, &r, &g, &b, &a);
        SDL_DestroySurface(shot);
        return {r, g, b};
    }
    static std::array<int, 3> rgb(Colour c) { return {redOf(c), greenOf(c), blueOf(c)}; }
};

TEST_F(Canvas, GlyphsSitAtPenPlusOffsetAndSpacesAreNotDrawn) {
    // 'A' is a solid 4 x 6 block, '?' a 2 x 2 block that the space would fall back to.
    Pixels image(16 * 8, rgba(0, 0, 0, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) image[y * 16 + x] = rgba(255, 255, 255, 255);
    for (int y = 0; y < 2; ++y)
        for (int x = 8; x < 10; ++x) image[y * 16 + x] = rgba(255, 255, 255, 255);
    writePng(folder.root() + "f.png", 16, 8, image);
    // A glyph row holds the character code, its x, y, width and height in the image, the x and y
    // offset, and the pen advance. 'A' is at 0,0, sized 4 x 6, offset 1,2, and advances 5. The
    // space has no row of its own.
    folder.write("f.txt", "10 8\n65 0 0 4 6 1 2 5\n63 8 0 2 2 0 0 3\n");
    BitmapFont font;
    ASSERT_TRUE(font.load(renderer, folder.root() + "f"));

    const Colour ink = rgba(200, 40, 0);
    // The fractional position makes the rounding show: the pen keeps its fraction, and each glyph
    // is placed on a whole pixel.
    font.draw(renderer, "A A", 10.4f, 20.6f, ink);
    // x = floor(10.4 + 1 + 0.5) = 11, y = floor(20.6 + 0.5) + 2 = 23; then the pen
    // moves 5 for 'A' and 3 for the space's '?' fallback: second 'A' at 19.
    const struct {
        int x, y;
        bool inked;
    } probes[] = {{11, 23, true}, {14, 28, true}, {10, 23, false}, {15, 23, false}, {11, 22, false},
                  {11, 29, false}, {16, 23, false}, {17, 24, false}, {19, 23, true},  {22, 28, true},
                  {23, 23, false}};
    for (const auto& p : probes)
        EXPECT_EQ(at(p.x, p.y), p.inked ? rgb(ink) : rgb(rgba(0, 0, 0))) << p.x << "," << p.y;
}

TEST_F(Canvas, TextShadowIsBlackAtThreeQuartersAlpha) {
    Pixels image(4 * 6, rgba(255, 255, 255, 255));
    writePng(folder.root() + "s.png", 4, 6, image);
    folder.write("s.txt", "10 8\n65 0 0 4 6 0 0 5\n");
    BitmapFont font;
    ASSERT_TRUE(font.load(renderer, folder.root() + "s"));
    // A black shadow would not show on the black background, so this test uses grey.
    clear(rgba(100, 100, 100));
    drawText(renderer, font, "A", 40, 5, rgba(255, 255, 255), true);
    EXPECT_EQ(at(40, 5), rgb(rgba(255, 255, 255)));
    // The glyph covers 40..43 by 5..10, so this point is one pixel past its last corner, right and
    // down.
    const auto shadow = at(44, 11); // covered by the shadow only
    EXPECT_NEAR(shadow[0], 25, 2);  // 100 x (1 - 191 / 255)
    EXPECT_EQ(at(45, 5), rgb(rgba(100, 100, 100)));
}

TEST_F(Canvas, FrameCornersStayTwentyFourPixelsForAnyImageSize) {
    const Colour tl = rgba(255, 0, 0), tr = rgba(0, 255, 0), bl = rgba(0, 0, 255), br = rgba(255, 255, 0);
    const Colour edge = rgba(128, 128, 128);
    for (int size : {100, 50}) {
        // The corner pieces are 14% of the image: 14 pixels for size 100 and 7 for size 50. Both
        // have to be scaled to the same 24 on screen.
        const int c = static_cast<int>(size * 0.14f);
        // The middle stays transparent, so the background has to show through the drawn frame.
        Pixels image(size * size, rgba(0, 0, 0, 0));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool left = x < c, right = x >= size - c, top = y < c, bottom = y >= size - c;
                Colour& p = image[y * size + x];
                // Corners are tested before edges because a corner pixel also satisfies the edge
                // condition.
                if (top && left) p = tl;
                else if (top && right) p = tr;
                else if (bottom && left) p = bl;
                else if (bottom && right) p = br;
                else if (top || bottom || left || right) p = edge;
            }
        const std::string path = folder.root() + "frame" + std::to_string(size) + ".png";
        writePng(path, size, size, image);
        Image frame = loadImage(renderer, path, 1);
        ASSERT_NE(frame.texture, nullptr);
        clear(rgba(0, 0, 0));
        drawFrame(renderer, frame, {20, 10, 160, 120}); // corners span 20..43 and 156..179
        EXPECT_EQ(at(22, 12), rgb(tl)) << size;
        // Lies near the inner end of the corner. A corner drawn at its image size of 14 would stop
        // at x 33 and miss this point.
        EXPECT_EQ(at(41, 31), rgb(tl)) << size;
        // The edge strip runs from 44 to 155; 48 and 151 stay clear of its joints, where scaling
        // may mix neighbouring colours.
        EXPECT_EQ(at(48, 12), rgb(edge)) << size;
        EXPECT_EQ(at(151, 12), rgb(edge)) << size;
        EXPECT_EQ(at(158, 12), rgb(tr)) << size;
        EXPECT_EQ(at(177, 31), rgb(tr)) << size;
        EXPECT_EQ(at(22, 127), rgb(bl)) << size;
        EXPECT_EQ(at(177, 127), rgb(br)) << size;
        EXPECT_EQ(at(100, 70), rgb(rgba(0, 0, 0))) << size;
        destroyImage(frame);
        // destroyImage also clears the pointer in the caller's Image, so no stale texture is left
        // behind.
        EXPECT_EQ(frame.texture, nullptr);
    }
}

TEST_F(Canvas, FrameWithoutImageIsABronzeOutline) {
    drawFrame(renderer, Image{}, {20, 10, 160, 120});
    EXPECT_EQ(at(20, 10), rgb(Palette::Bronze));
    // The last pixel inside the rectangle: 20 + 160 - 1 and 10 + 120 - 1. The outline is one pixel
    // thick, so 21,11 is already background.
    EXPECT_EQ(at(179, 129), rgb(Palette::Bronze));
    EXPECT_EQ(at(100, 10), rgb(Palette::Bronze));
    EXPECT_EQ(at(21, 11), rgb(rgba(0, 0, 0)));
}

TEST_F(Canvas, DiscCoversItsRadiusOnly) {
    const Colour c = rgba(96, 200, 112);
    fillCircle(renderer, 50, 50, 10, c);
    EXPECT_EQ(at(50, 50), rgb(c));
    EXPECT_EQ(at(58, 50), rgb(c));
    EXPECT_EQ(at(50, 42), rgb(c));
    EXPECT_EQ(at(62, 50), rgb(rgba(0, 0, 0)));
    // Each offset is 8, within the radius, but the distance is about 11.3. A filled square would
    // colour this point; a disc must not.
    EXPECT_EQ(at(58, 58), rgb(rgba(0, 0, 0)));
}

// The last argument turns the gradient: false runs top to bottom, true left to right. Probes near
// both ends check the direction, and a pair across it checks that the colour stays level.
TEST_F(Canvas, GradientsRunTopToBottomOrLeftToRight) {
    const Colour a = rgba(255, 0, 0), b = rgba(0, 0, 255);
    gradientRect(renderer, {0, 0, 100, 100}, a, b, false);
    EXPECT_GT(at(50, 1)[0], 240);
    EXPECT_GT(at(50, 98)[2], 240);
    EXPECT_NEAR(at(10, 50)[0], at(90, 50)[0], 3); // no change across
    gradientRect(renderer, {100, 0, 100, 100}, a, b, true);
    EXPECT_GT(at(101, 50)[0], 240);
    EXPECT_GT(at(198, 50)[2], 240);
    EXPECT_NEAR(at(150, 10)[0], at(150, 90)[0], 3);
}

TEST_F(Canvas, CoverCropKeepsTheMiddleAndModulatesAlpha) {
    // Four columns: red, green, blue, white; covering a square keeps the middle two.
    const Pixels image = {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255), rgba(255, 255, 255),
                          rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255), rgba(255, 255, 255)};
    writePng(folder.root() + "cover.png", 4, 2, image);
    Image picture = loadImage(renderer, folder.root() + "cover.png", 0);
    ASSERT_EQ(picture.w, 4);
    // The larger of 10 / 4 and 10 / 2 gives a scale of 5, so the picture becomes 20 x 10 and loses
    // 5 pixels, one column, on each side. Green fills x 0..4 and blue 5..9.
    drawImageCover(renderer, picture, {0, 0, 10, 10}, 1, 1);
    EXPECT_EQ(at(2, 5), rgb(rgba(0, 255, 0)));
    EXPECT_EQ(at(7, 5), rgb(rgba(0, 0, 255)));
    drawImageCover(renderer, picture, {20, 0, 10, 10}, 1, 0.5f);
    // Half alpha over black: 255 x 0.5 is about 127.
    EXPECT_NEAR(at(22, 5)[1], 127, 2);
    destroyImage(picture);
}

TEST_F(Canvas, TilingRepeatsTheImageAtScaleOneWithAlpha) {
    const Pixels image = {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255), rgba(255, 255, 255)};
    writePng(folder.root() + "tile.png", 2, 2, image);
    Image tile = loadImage(renderer, folder.root() + "tile.png", 0);
    tileImage(renderer, tile, {10, 10, 8, 8}, 255);
    EXPECT_EQ(at(10, 10), rgb(rgba(255, 0, 0)));
    // Offset 3,2 from the tile origin falls on column 1, row 0 of the 2 x 2 image, which is green.
    // Offset 6,7 below falls on column 0, row 1, blue.
    EXPECT_EQ(at(13, 12), rgb(rgba(0, 255, 0)));
    EXPECT_EQ(at(16, 17), rgb(rgba(0, 0, 255)));
    // The first pixel right of the area, which spans 10..17.
    EXPECT_EQ(at(18, 10), rgb(rgba(0, 0, 0)));
    // Alpha runs from 0 to 255 here, whereas drawImageCover takes a fraction. White, red or any
    // full channel over black then reads as the alpha itself: 150.
    tileImage(renderer, tile, {30, 10, 4, 4}, 150);
    EXPECT_NEAR(at(30, 10)[0], 150, 2);
    destroyImage(tile);
}

TEST_F(Canvas, ImagesDecodePngAndJpegAndRejectTheRest) {
    Pixels image(8 * 4, rgba(10, 200, 30));
    writePng(folder.root() + "a.png", 8, 4, image);
    // JPEG loses some colour detail, so the checks below look at size and texture rather than
    // pixels.
    ASSERT_NE(stbi_write_jpg((folder.root() + "b.jpg").c_str(), 8, 4, 4, image.data(), 90), 0);
    // The ending promises a PNG but the content is plain text: a failed decode must give an empty
    // Image, the same as a missing file.
    folder.write("c.png", "not a picture at all");
    Image png = loadImage(renderer, folder.root() + "a.png", 1);
    Image jpg = loadImage(renderer, folder.root() + "b.jpg", 1);
    EXPECT_EQ(png.w, 8);
    EXPECT_EQ(png.h, 4);
    EXPECT_EQ(jpg.w, 8);
    EXPECT_EQ(jpg.h, 4);
    EXPECT_NE(jpg.texture, nullptr);
    const Image broken = loadImage(renderer, folder.root() + "c.png", 1);
    const Image missing = loadImage(renderer, folder.root() + "none.png", 1);
    EXPECT_EQ(broken.texture, nullptr);
    EXPECT_EQ(broken.w, 0);
    EXPECT_EQ(missing.texture, nullptr);
    destroyImage(png);
    destroyImage(jpg);
}

// A picture past the renderer's texture limit (16384 when it names none) is
// not decoded: no image, as for one that does not load.
TEST_F(Canvas, ImageBeyondTheTextureLimitIsNotLoaded) {
    writePng(folder.root() + "wide.png", 16385, 1, Pixels(16385, rgba(1, 2, 3)));
    writePng(folder.root() + "fits.png", 16384, 1, Pixels(16384, rgba(1, 2, 3)));
    EXPECT_EQ(loadImage(renderer, folder.root() + "wide.png", 1).texture, nullptr);
    Image fits = loadImage(renderer, folder.root() + "fits.png", 1);
    // The limit itself is still allowed; only 16385, one pixel more, is refused.
    EXPECT_EQ(fits.w, 16384);
    destroyImage(fits);
}

} // namespace
