// The drawers with the stand-in art generator's sheets, read as the client
// loads them at start: a world of grass with a tree and a walking Warden.
#include <SDL3/SDL.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include "client/core/client.hpp"
#include "tools/art_gen/generate.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/view_fixture.hpp" // for Shot

namespace {

using Rgb3 = std::array<int, 3>;

struct GeneratedArt : testing::Test, HeadlessClient {
    // Generating the art takes seconds: once for all the cases.
    static inline ScratchDir* artDir = nullptr;
    static inline bool generated = false;
    static void SetUpTestSuite() {
        artDir = new ScratchDir("drawers_art");
        artgen::Options options;
        options.outDir = artDir->path.string();
        artgen::Output out(options);
        generated = artgen::generate(out);
    }
    static void TearDownTestSuite() {
        delete artDir;
        artDir = nullptr;
    }

    GeneratedArt() : HeadlessClient(artDir->file("assets")) {}

    void SetUp() override {
        ASSERT_TRUE(generated);
        client->viewZoom = 1;
        client->viewBaseWidth = 480;
        client->viewRect = {0, 0, 480, 352};
        for (int x = -12; x <= 12; ++x)
            for (int y = -10; y <= 10; ++y) client->groundMap[positionKey({x, y, 0})] = Tile{1, 0};
        CreatureView& self = client->creatures[1];
        self.id = 1;
        self.player = 1;
        self.look = 1;
        self.facing = 2;
        client->ownId = 1;
    }

    int differing(const Shot& a, const Shot& b, int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
};

} // namespace

TEST_F(GeneratedArt, GroundCoversTheViewAndTheWardenStandsOnItsTile) {
    ASSERT_TRUE(client->groundTexture);
    ASSERT_TRUE(client->creatureSheets[1].texture);
    CreatureView self = client->creatures[1];
    client->creatures.clear();
    client->creatures[1] = self;
    client->drawWorld(1000, client->creatures[1]);
    Shot with(sdl.renderer);
    // No pixel of the view is left at the clear colour: grass lies everywhere.
    for (int y = 0; y < 352; y += 16)
        for (int x = 0; x < 480; x += 16) ASSERT_NE(with.pixel(x, y), (Rgb3{12, 12, 16})) << x << "," << y;

    // The Warden changes the picture around its own tile, and not far from it.
    CreatureView saved = client->creatures[1];
    saved.look = 0; // draws nothing
    client->creatures[1] = saved;
    client->drawWorld(1000, client->creatures[1]);
    Shot without(sdl.renderer);
    EXPECT_GT(differing(with, without, 224 - 16, 160 - 32, 64, 64), 50);
    EXPECT_EQ(differing(with, without, 0, 0, 96, 96), 0);
}

TEST_F(GeneratedArt, ATreeSouthOfTheWardenHidesIt) {
    // The first object drawn as a tall piece big enough to hide a creature.
    mmo::u16 tree = 0;
    for (const auto& [kind, art] : client->objectArt)
        if (art.srcH > 70 && art.srcW >= 56 && art.anchorY > 40 && kind != 21 && kind != 120 && kind != 2 &&
            kind != 81 && kind != 14 && kind != 15 && kind != 4 && kind != 70 && kind != 71) {
            tree = kind;
            break;
        }
    ASSERT_NE(tree, 0);
    client->groundMap[positionKey({0, 1, 0})] = Tile{1, tree};
    client->drawWorld(1000, client->creatures[1]);
    EXPECT_EQ(client->playerHidden, 1);
}
