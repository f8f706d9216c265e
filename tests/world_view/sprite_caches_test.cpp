// The tint and outfit caches: how pixels split into bands, that each cache
// fills once and remembers what failed, and the dressed drawing.
#include <SDL3/SDL.h>

#include <array>

#include "client/world_view/sprite_sheet.hpp"
#include "tests/support/view_fixture.hpp"

namespace {

using mmo::u8;

using SpriteCaches = ViewTest;

// Gives the three channels as ints, so that a failed comparison prints numbers rather than
// characters. The channels start at 0, so black in a result can also mean that outfitColour wrote
// nothing.
std::array<int, 3> colour(int index) {
    u8 r = 0, g = 0, b = 0;
    outfitColour(index, r, g, b);
    return {r, g, b};
}

// A width x height picture of one colour.
std::vector<u8> filled(int width, int height, std::array<u8, 4> px) {
    // The pixels lie row by row, four bytes each with no padding, which is the layout that set and
    // at index into.
    std::vector<u8> out;
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), px.begin(), px.end());
    return out;
}

// The width must be the one the picture was made with, since it gives the length of a row; x and y
// aren't checked against the picture. In a 4-wide picture, (1, 5) is pixel 21, at byte 84.
void set(std::vector<u8>& img, int width, int x, int y, std::array<u8, 4> px) {
    std::copy(px.begin(), px.end(), img.begin() + (y * width + x) * 4);
}

std::array<u8, 4> at(const std::vector<u8>& img, int width, int x, int y) {
    const auto* p = &img[static_cast<std::size_t>((y * width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

constexpr std::array<u8, 4> kNone{0, 0, 0, 0};
constexpr std::array<u8, 4> kCloth{40, 80, 200, 255}; // grey level 133

} // namespace

TEST(OutfitColour, TheRampsCorners) {
    using C = std::array<int, 3>;
    // Indices 1, 20 and 115 are each one more than a multiple of 19 and come out grey, darkening
    // from 255 to 39. Seven rows of 19 make the 133 colours.
    EXPECT_EQ(colour(1), (C{255, 255, 255}));
    EXPECT_EQ(colour(20), (C{219, 219, 219}));
    EXPECT_EQ(colour(115), (C{39, 39, 39}));
    EXPECT_EQ(colour(2), (C{255, 178, 178}));
    EXPECT_EQ(colour(5), (C{255, 255, 178}));
    // 0 and 134 lie just outside 1..133, and both give white.
    EXPECT_EQ(colour(0), (C{255, 255, 255}));
    EXPECT_EQ(colour(134), (C{255, 255, 255}));
    const C last = colour(133);
    EXPECT_EQ(last[0], 102);
    EXPECT_EQ(last[1], 22);
}

TEST(TintPixels, Alpha254StaysInItsColourAndTheRestTurnsGrey) {
    std::vector<u8> img = filled(3, 1, kNone);
    set(img, 3, 0, 0, {100, 150, 200, 254});
    set(img, 3, 1, 0, {100, 150, 200, 255});
    set(img, 3, 2, 0, {100, 150, 200, 120});
    const TintPixels split = splitTintPixels(img.data(), 3, 1);
    EXPECT_EQ(at(split.fixed, 3, 0, 0), (std::array<u8, 4>{100, 150, 200, 255}));
    // Each pixel goes to just one of the two pictures. The other holds four zero bytes there,
    // colour included, so comparing with kNone checks more than the alpha.
    EXPECT_EQ(at(split.grey, 3, 0, 0), kNone);
    EXPECT_EQ(at(split.fixed, 3, 1, 0), kNone);
    EXPECT_EQ(at(split.grey, 3, 1, 0), (std::array<u8, 4>{213, 213, 213, 255}));
    // The grey level is the same 213 as for the opaque pixel: the alpha is carried over and
    // doesn't darken the grey.
    EXPECT_EQ(at(split.grey, 3, 2, 0), (std::array<u8, 4>{213, 213, 213, 120}));
}

TEST(OutfitPixels, BandsByRowAndTheUntintedKinds) {
    // One 4 x 12 frame, visible on every row: rows 0..2 head, 3..6 body,
    // 7..9 legs, 10..11 feet.
    std::vector<u8> img = filled(4, 12, kCloth);
    set(img, 4, 1, 5, {200, 150, 110, 255}); // skin
    set(img, 4, 2, 5, {20, 18, 16, 255});    // outline
    set(img, 4, 3, 5, {190, 190, 200, 255}); // blade
    // The flag decides only where the blade pixel goes: it stays in the base when metal is true
    // and joins the body band when false. Skin and outline stay in the base either way.
    for (const bool metal : {false, true}) {
        const OutfitPixels split = splitOutfitPixels(img.data(), 4, 12, 4, 12, metal);
        struct Row {
            int y, band;
        };
        // The first and last row of each band, so a boundary that moves by one row fails here.
        for (const Row r : {Row{0, 0}, Row{2, 0}, Row{3, 1}, Row{6, 1}, Row{7, 2}, Row{9, 2}, Row{10, 3}, Row{11, 3}}) {
            EXPECT_EQ(at(split.plain[r.band], 4, 0, r.y), kCloth) << r.y;
            EXPECT_EQ(at(split.grey[r.band], 4, 0, r.y), (std::array<u8, 4>{133, 133, 133, 255})) << r.y;
            // A pixel that went to a band is cleared from the base, or the untinted cloth would be
            // there as well as the band.
            EXPECT_EQ(at(split.base, 4, 0, r.y)[3], 0) << r.y;
        }
        EXPECT_EQ(at(split.base, 4, 1, 5), (std::array<u8, 4>{200, 150, 110, 255}));
        EXPECT_EQ(at(split.base, 4, 2, 5), (std::array<u8, 4>{20, 18, 16, 255}));
        EXPECT_EQ(at(split.base, 4, 3, 5)[3], metal ? 255 : 0) << metal;
        EXPECT_EQ(at(split.plain[1], 4, 3, 5)[3], metal ? 0 : 255) << metal;
    }
}

TEST(OutfitPixels, AFrameOfFewerThanNineRowsStaysWhole) {
    struct Case {
        int rows;
        bool split;
    };
    for (const Case c : {Case{8, false}, Case{9, true}}) {
        std::vector<u8> img = filled(2, 16, kNone);
        // The visible rows start at row 3 of a 16-row frame, so the limit must count visible rows
        // and not the frame's height: rows 3..10 make eight and stay whole, rows 3..11 make nine
        // and are split.
        for (int y = 0; y < c.rows; ++y) set(img, 2, 0, 3 + y, kCloth);
        const OutfitPixels split = splitOutfitPixels(img.data(), 2, 16, 2, 16, false);
        EXPECT_EQ(at(split.base, 2, 0, 3)[3], c.split ? 0 : 255) << c.rows;
    }
    // Only whole cells are split: the last half cell of a 3-wide picture stays.
    std::vector<u8> img = filled(3, 12, kCloth);
    // With cells 2 wide, a width of 3 holds one whole cell, columns 0 and 1. Column 2 is left over
    // and keeps its pixels in the base.
    const OutfitPixels split = splitOutfitPixels(img.data(), 3, 12, 2, 12, false);
    EXPECT_EQ(at(split.base, 3, 1, 4)[3], 0);
    EXPECT_EQ(at(split.base, 3, 2, 4)[3], 255);
}

TEST_F(SpriteCaches, TintSpritesFillOnceAndRememberFailures) {
    TintSprite* missing = client->tintSprite("hat_piece");
    // A failed load still gives an entry, marked loaded but without textures, so callers test the
    // texture and not the pointer.
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->loaded);
    EXPECT_FALSE(missing->grey);
    dir.write("assets/hat_piece.png", pngOf(4, 4, 0xff204080u));
    EXPECT_FALSE(client->tintSprite("hat_piece")->grey); // never tried again

    dir.write("assets/cape_piece.png", pngOf(4, 4, 0xff204080u));
    TintSprite* cape = client->tintSprite("cape_piece");
    ASSERT_TRUE(cape->grey);
    // The picture has no pixel of alpha 254, so nothing in it belongs to the fixed part.
    EXPECT_TRUE(cape->fixed); // made, if empty, with the picture's size
    SDL_Texture* first = cape->grey.texture;
    EXPECT_EQ(client->tintSprite("cape_piece"), cape);
    // The same texture handle shows that the second request didn't load the picture again.
    EXPECT_EQ(client->tintSprite("cape_piece")->grey.texture, first);
}

TEST_F(SpriteCaches, OutfitLayersFillOnceAndRememberFailures) {
    SpriteSheet sheet;
    sheet.frameWidth = 4;
    sheet.frameHeight = 12;
    EXPECT_FALSE(client->outfitLayers(sheet, "tunic")->base);
    dir.write("assets/tunic.png", pngOf(4, 12, 0xffc85028u));
    // The file exists by now, but the first request failed and its result is kept.
    EXPECT_FALSE(client->outfitLayers(sheet, "tunic")->base);

    dir.write("assets/robe.png", pngOf(4, 12, 0xffc85028u));
    SpriteSheet unframed;
    EXPECT_FALSE(client->outfitLayers(unframed, "robe")->base); // no frame size: nothing to split
    // A name not asked for before, because an entry stays as its first request left it.
    dir.write("assets/gown.png", pngOf(4, 12, 0xffc85028u));
    OutfitLayers* gown = client->outfitLayers(sheet, "gown");
    ASSERT_TRUE(gown->base);
    SDL_Texture* base = gown->base.texture;
    EXPECT_EQ(client->outfitLayers(sheet, "gown")->base.texture, base);
    // All four bands have both textures, the plain one for a band without a colour and the grey
    // one for tinting.
    for (int band = 0; band < 4; ++band) {
        EXPECT_TRUE(gown->plain[band]);
        EXPECT_TRUE(gown->grey[band]);
    }
}

TEST_F(SpriteCaches, ADressedFrameTintsOnlyTheBandsWithAColour) {
    // The colour is written as alpha, blue, green, red from the high byte down, so 0xffc85028 is
    // red 0x28, green 0x50, blue 0xc8.
    dir.write("assets/tunic.png", pngOf(4, 12, 0xffc85028u)); // (40, 80, 200)
    SpriteSheet sheet;
    sheet.frameWidth = 4;
    sheet.frameHeight = 12;
    sheet.texture = loadTexture(sdl.renderer, (dir.path / "assets/tunic.png").string());
    ASSERT_TRUE(sheet.texture);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    const SDL_FRect src{0, 0, 4, 12};
    // One colour index per band, in the order head, body, legs, feet; 0 leaves the band untinted.
    const u8 dressed[4] = {0, 5, 0, 0};
    const u8 plain[4] = {0, 0, 0, 0};
    const SDL_FRect left{0, 0, 4, 12};
    const SDL_FRect right{10, 0, 4, 12};
    client->drawOutfitLayers(sheet, "tunic", dressed, &src, &left, false, 0, 1.0f);
    client->drawOutfitLayers(sheet, "tunic", plain, &src, &right, false, 0, 1.0f);
    // Read back before any present, after which the drawn pixels needn't be there any more. The
    // surface belongs to the test, which frees it at the end.
    SDL_Surface* shot = SDL_RenderReadPixels(sdl.renderer, nullptr);
    ASSERT_NE(shot, nullptr);
    auto pixel = [&](int x, int y) {
        Uint8 r, g, b, a;
        SDL_ReadSurfacePixel(shot, x, y, &r, &g, &b, &a);
        return std::array<int, 3>{r, g, b};
    };
    EXPECT_EQ(pixel(1, 1), (std::array<int, 3>{40, 80, 200}));   // head: its own colour
    const auto body = pixel(1, 5);                                 // grey 133 times (255, 255, 178)
    EXPECT_NEAR(body[0], 133, 1);
    EXPECT_NEAR(body[1], 133, 1);
    // 133 * 178 / 255 is about 92.8; the tolerance leaves room for the renderer's rounding.
    EXPECT_NEAR(body[2], 93, 2);
    EXPECT_EQ(pixel(1, 9), (std::array<int, 3>{40, 80, 200}));   // legs
    EXPECT_EQ(pixel(11, 5), (std::array<int, 3>{40, 80, 200}));  // no colours: the sheet as it is
    SDL_DestroySurface(shot);
}
