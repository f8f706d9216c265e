/*
 * Builds whole Clients on scratch asset folders and checks which files are asked for, where their
 * contents arrive and what is printed about pictures that cannot be loaded. Nearly every test goes
 * through buildAndCapture, which returns the printed text and can hand over the client for a
 * closer look. Other tests compare the painted textures pixel by pixel, and pin record defaults,
 * scope guards and the saved settings and layout files. The per-user folder is a global, so a test
 * that redirects it must put it back. The renderer and the scratch folder are declared before the
 * client, so they outlive it.
 */
#include <gtest/gtest.h>

// Static, so it cannot clash with another copy in a linked library.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <fstream>
#include <set>
#include <sstream>

#include "client/core/client.hpp"
#include "client/core/client_guards.hpp"
#include "client/session/creature_kinds.hpp"
#include "shared/assets.hpp"
#include "tests/support/headless.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Builds a Client on the folder and returns what it printed.
std::string buildAndCapture(const Headless& sdl, const std::string& assets, std::unique_ptr<Client>* keep = nullptr) {
    // Only the constructor runs between the two capture calls, so the text holds the loading
    // messages and nothing from later drawing. Without a place to keep it, the client is destroyed
    // on return.
    testing::internal::CaptureStderr();
    auto client = std::make_unique<Client>(sdl.renderer, assets, true);
    std::string err = testing::internal::GetCapturedStderr();
    if (keep) *keep = std::move(client);
    return err;
}

// The order counts as much as the names: the empty-folder test compares the printed lines with
// this list one by one, so it has to follow the order in which the loader asks.
std::vector<std::string> requiredPaths(const std::string& dir) {
    std::vector<std::string> want;
    for (const char* n : {"ground.png", "borders.png", "cliffs.png", "walls.png", "objects.png", "shadow.png",
                          "font.png", "font_2.png", "font_3.png", "items.png", "modes.png", "marks.png",
                          "corpses.png", "spells.png"})
        want.push_back(dir + "/" + n);
    // Starts at 1, as kind 0 has no picture to look for.
    for (int kind = 1; kind < kCreatureKindCount; ++kind)
        want.push_back(dir + "/" + creatureKindNames[kind] + ".png");
    // Six looks with nine weapon variants each make 54 more pictures, named look, two underscores,
    // variant. Variant 0 is not asked for.
    for (mmo::u16 look : {1, 82, 83, 84, 85, 86})
        for (int v = 1; v < 10; ++v)
            want.push_back(dir + "/" + creatureKindNames[look] + "__" + weaponVariantNames[v] + ".png");
    return want;
}

} // namespace

TEST(Loading, EmptyFolderReportsEveryRequiredPictureOnceAndStillBuilds) {
    Headless sdl;
    ScratchDir dir;
    const std::string assets = (dir.path / "assets").string();
    std::unique_ptr<Client> client;
    const auto got = lines(buildAndCapture(sdl, assets, &client));
    std::vector<std::string> want;
    for (const auto& p : requiredPaths(assets)) want.push_back("Could not load " + p);
    // Comparing the whole lists catches a missing name, a repeated one and a wrong order, and also
    // an optional file that is reported although it may be absent.
    EXPECT_EQ(got, want);
    ASSERT_TRUE(client);
    EXPECT_FALSE(client->groundTexture);
    EXPECT_EQ(client->spellIconSize, 64);
    EXPECT_EQ(client->spellIconColumns, 16);
    // The faces get their entries even when no picture was found, so looking up a known name works
    // and yields an empty texture.
    EXPECT_EQ(client->faceImages.size(), 17u);
    EXPECT_TRUE(client->optionsWindow.guidePages.empty());
    // The painted textures do not depend on any file.
    EXPECT_TRUE(client->lightBlob);
    EXPECT_TRUE(client->splatSheet);
    EXPECT_TRUE(client->mistSprite);
    EXPECT_TRUE(client->lightMap);
    client->draw(0); // an empty window, no crash
}

// Without the table the picture is not even tried, so nothing is printed; with the table the
// picture becomes required and its absence is reported.
TEST(Loading, RoofsPictureIsLookedForOnlyWithItsTable) {
    Headless sdl;
    ScratchDir dir;
    const std::string assets = (dir.path / "assets").string();
    std::filesystem::create_directories(assets);
    const std::string without = buildAndCapture(sdl, assets);
    EXPECT_EQ(without.find("roofs.png"), std::string::npos);
    dir.write("assets/roofs.txt", "rows 2\n5 1\n");
    const std::string with = buildAndCapture(sdl, assets);
    EXPECT_NE(with.find("Could not load " + assets + "/roofs.png\n"), std::string::npos);
}

// Mixes files that are complete, broken, lacking their description or absent, so one build shows
// how each kind ends up. Numbers differ from the defaults, so a member that was never filled
// cannot pass.
TEST(Loading, FilesReachTheirMembers) {
    Headless sdl;
    ScratchDir dir;
    dir.write("assets/ground.png", pngOf(64, 32, 0xFF0000FFu));
    dir.write("assets/roofs.txt", "# roofs\nrows 3\n41 2\n");
    dir.write("assets/roofs.png", pngOf(32, 32, 0xFF00FF00u));
    dir.write("assets/objects.txt", "21 0 0 32 64 16 60\n");
    dir.write("assets/font.txt", "14 11 65 2 7 8\n");
    dir.write("assets/spells.txt", "32 4 7\n");
    dir.write("assets/effects.txt", "sp_3 0 4 100\nsp_5_bolt 1 2 50\nsp_6 2 0 50\n");
    dir.write("assets/wanderer.png", pngOf(96, 64, 0xFFFFFFFFu));
    // Frame width and height and the anchor come first, then each animation with its name and
    // frame count.
    dir.write("assets/wanderer.txt", "32 32 16 28 walk 3 0 1 2 3\n");
    dir.write("assets/wanderer__sword.png", pngOf(96, 64, 0xFFFFFFFFu));
    dir.write("assets/wanderer__sword.txt", "32 32 16 28 attack 2 0 1 2 3\n");
    dir.write("assets/wanderer__hat.txt", "32 32 16 28\n");
    dir.write("assets/wanderer__hat.png", pngOf(32, 32, 0xFF123456u));
    dir.write("assets/wanderer__axe__cloak.png", pngOf(32, 32, 0xFF123456u)); // no description: not loaded
    dir.write("assets/face_keeper.png", pngOf(16, 16, 0xFF808080u));
    dir.write("assets/levelup.png", pngOf(16, 16, 0xFF808080u));
    dir.write("assets/death.png", "not a png");
    dir.write("assets/guide.txt", "# Start\nWelcome.\n");
    dir.write("assets/links.txt", "website https://zarvo.example\n");
    const std::string assets = (dir.path / "assets").string();
    std::unique_ptr<Client> client;
    const std::string err = buildAndCapture(sdl, assets, &client);
    const Client& c = *client;

    EXPECT_EQ(c.groundTexture.width, 64);
    EXPECT_EQ(c.groundTexture.height, 32);
    EXPECT_EQ(c.roofRows, 3);
    EXPECT_EQ(c.roofPieces.at(41), 2);
    EXPECT_TRUE(c.roofsTexture);
    EXPECT_EQ(c.objectArt.at(21).anchorY, 60);
    EXPECT_EQ(c.fontHeight, 14);
    EXPECT_EQ(c.fontTop, 11);
    EXPECT_EQ(c.glyphs[65].width, 7);
    EXPECT_EQ(c.spellIconSize, 32);
    EXPECT_EQ(c.spellIconColumns, 4);
    EXPECT_TRUE(c.spellIconPresent[7]);
    // The spell tables are globals and not members of the client, so every client built in the
    // process shares them. "sp_3" marks a sheet for spell 3, and the "_bolt" ending marks a bolt
    // for spell 5.
    EXPECT_TRUE(spellHasSheet[3]);
    EXPECT_FALSE(spellHasBolt[3]);
    EXPECT_TRUE(spellHasBolt[5]);
    EXPECT_FALSE(spellHasSheet[6]); // 0 ms per frame: missing
    EXPECT_EQ(spellBoltNames[5], "sp_5_bolt");

    // Every kind without art shows the wanderer.
    const SpriteSheet& wanderer = c.creatureSheets.at(1);
    ASSERT_TRUE(wanderer.texture);
    EXPECT_EQ(c.creatureSheets.size(), 238u);
    // The same SDL texture is shared and not loaded again, so it must not be destroyed once per
    // kind. Kind 238 shares the animations as well.
    EXPECT_EQ(c.creatureSheets.at(2).texture.texture, wanderer.texture.texture);
    EXPECT_EQ(c.creatureSheets.at(238).animations.at("walk").frames, 3);
    EXPECT_EQ(c.weaponSheets.size(), 6u);
    EXPECT_TRUE(c.weaponSheets.at(1)[1].texture);
    EXPECT_EQ(c.weaponSheets.at(1)[1].animations.count("attack"), 1u);
    // Variant 0 has a slot in the array but no picture, in line with the required list, which
    // starts at 1.
    EXPECT_FALSE(c.weaponSheets.at(1)[0].texture);
    EXPECT_FALSE(c.weaponSheets.at(82)[1].texture); // no copy of the wanderer for weapons
    // The first index is the weapon variant, with 0 for none, and the second the piece of gear.
    // The name is filled in even where no sheet was loaded.
    EXPECT_EQ(c.gearSheetNames[2][1], "wanderer__axe__cloak");
    EXPECT_TRUE(c.gearSheets[0][0].texture);
    EXPECT_FALSE(c.gearSheets[2][1].texture);
    // A gear picture without its description is passed over in silence, unlike a broken one.
    EXPECT_EQ(err.find("wanderer__axe__cloak"), std::string::npos);
    EXPECT_EQ(err.find("wanderer__hat"), std::string::npos);

    EXPECT_TRUE(c.faceImages.at("keeper"));
    EXPECT_FALSE(c.faceImages.at("farmer"));
    SDL_BlendMode mode{};
    // Additive blending is set on the texture at loading, so the level-up picture brightens what
    // lies under it.
    SDL_GetTextureBlendMode(c.levelUpImage.texture, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_ADD);
    // An optional picture that is there but broken says so; one that is absent does not.
    EXPECT_NE(err.find("Could not load " + assets + "/death.png\n"), std::string::npos);
    EXPECT_EQ(err.find("logo.png"), std::string::npos);
    ASSERT_EQ(c.optionsWindow.guidePages.size(), 1u);
    EXPECT_EQ(c.optionsWindow.guidePages[0].title, "Start");
    // One space between key and address, so unlike in the reader's own test none is left in front.
    EXPECT_EQ(c.websiteLink, "https://zarvo.example");
}

// A picture wider or taller than the renderer's texture limit (16384 when the
// renderer names none, as the software one) is not decoded: "Could not load".
TEST(Loading, PictureBeyondTheTextureLimitCouldNotLoad) {
    Headless sdl;
    ScratchDir dir;
    auto png = [](int w, int h) {
        // Four bytes per pixel. One side is always 1, so even the picture over the limit takes
        // only about 64 KB.
        std::vector<mmo::u8> pixels(static_cast<std::size_t>(w) * h * 4, 0x80);
        int n = 0;
        unsigned char* bytes = stbi_write_png_to_mem(pixels.data(), w * 4, w, h, 4, &n);
        std::string out(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(n));
        // The encoder allocates the buffer and leaves it to the caller, so it is freed once its
        // bytes are copied.
        STBIW_FREE(bytes);
        return out;
    };
    // The limit itself is allowed: 16384 loads and 16385 does not, checked for width and height
    // separately.
    dir.write("wide.png", png(16385, 1));
    dir.write("tall.png", png(1, 16385));
    dir.write("fits.png", png(16384, 1));
    for (const char* name : {"wide.png", "tall.png"}) {
        const std::string path = (dir.path / name).string();
        testing::internal::CaptureStderr();
        const Texture t = loadTexture(sdl.renderer, path);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not load " + path + "\n");
        EXPECT_FALSE(t);
    }
    const Texture fits = loadTexture(sdl.renderer, (dir.path / "fits.png").string());
    EXPECT_TRUE(fits);
    EXPECT_EQ(fits.width, 16384);
}

// The seed is passed by reference and moved on by each call, so the three numbers depend on their
// order. The seed is compared exactly, the results to within 0.00001.
TEST(PaintedTextures, CloudGeneratorSequence) {
    mmo::u32 seed = 7;
    EXPECT_NEAR(nextCloudRandom(seed), 0.423178f, 1e-5);
    EXPECT_EQ(seed, 3429651764u);
    EXPECT_NEAR(nextCloudRandom(seed), 0.305898f, 1e-5);
    EXPECT_NEAR(nextCloudRandom(seed), 0.454353f, 1e-5);
}

TEST(PaintedTextures, FixedPixels) {
    const auto glow = paintGlow();
    // Rows follow each other without padding, four bytes to a pixel; in the returned pointer 0 to
    // 2 are the colours and 3 is the alpha.
    auto at = [](const std::vector<mmo::u8>& px, int width, int x, int y) { return &px[(y * width + x) * 4]; };
    EXPECT_EQ(at(glow, 64, 32, 32)[0], 255);
    EXPECT_EQ(at(glow, 64, 32, 32)[3], 255);
    // The point is 16 pixels from the centre at (32, 32), half of the radius of 32. Half of 255 is
    // 127.5, cut to 127. The corner lies beyond the radius and is clear.
    EXPECT_EQ(at(glow, 64, 48, 32)[1], 127); // v = 0.5
    EXPECT_EQ(at(glow, 64, 0, 0)[3], 0);
    const auto mist = paintMist();
    EXPECT_EQ(at(mist, 128, 64, 64)[3], 0);   // clear in the middle
    EXPECT_EQ(at(mist, 128, 0, 0)[3], 238);   // misty at the edge
    EXPECT_EQ(at(mist, 128, 0, 0)[0], 168);
    EXPECT_EQ(at(mist, 128, 0, 0)[2], 180);
    const auto clouds = paintClouds();
    EXPECT_EQ(clouds, paintClouds()); // the same on every start
    // The sheet is four cells of 32 pixels side by side. Each is solid near its middle at (16, 17)
    // and clear in its corner.
    for (int j = 0; j < 4; ++j) {
        const mmo::u8* core = at(clouds, 128, 32 * j + 16, 17);
        EXPECT_EQ(core[0], 150) << "cloud " << j;
        EXPECT_EQ(core[3], 230) << "cloud " << j;
        EXPECT_EQ(at(clouds, 128, 32 * j, 0)[3], 0) << "cloud " << j;
    }
}

TEST(PaintedTextures, UploadedAsPainted) {
    Headless sdl;
    ScratchDir dir;
    std::unique_ptr<Client> client;
    buildAndCapture(sdl, (dir.path / "assets").string(), &client);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 0);
    SDL_RenderClear(sdl.renderer);
    // Without blending the texels replace the cleared pixels as they are; with it, the half-clear
    // ones would be mixed with black and differ from the painted bytes.
    SDL_SetTextureBlendMode(client->splatSheet.texture, SDL_BLENDMODE_NONE);
    // The same size as the sheet, so each pixel shows exactly one texel and no scaling blurs the
    // comparison.
    const SDL_FRect dst{0, 0, 128, 32};
    SDL_RenderTexture(sdl.renderer, client->splatSheet.texture, nullptr, &dst);
    SDL_Surface* shot = SDL_RenderReadPixels(sdl.renderer, nullptr);
    ASSERT_NE(shot, nullptr);
    // Brings the window's own format to one with red, green, blue and alpha in that byte order on
    // a little-endian machine, as the painter writes them.
    SDL_Surface* rgba = SDL_ConvertSurface(shot, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(rgba, nullptr);
    const auto want = paintClouds();
    int wrong = 0;
    for (int y = 0; y < 32; ++y) {
        // A surface row may be longer than its pixels, so rows are stepped by pitch and not by
        // width times four.
        const auto* row = static_cast<const mmo::u8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < 128; ++x)
            for (int c = 0; c < 3; ++c) // colour channels: the window keeps no alpha
                if (row[x * 4 + c] != want[(y * 128 + x) * 4 + c]) ++wrong;
    }
    // Counted first and checked once, so a wrong upload gives one failure and not thousands.
    EXPECT_EQ(wrong, 0);
    // Reading back and converting each return a new surface that belongs to the caller.
    SDL_DestroySurface(rgba);
    SDL_DestroySurface(shot);
}

TEST(ClientRecords, DefaultsThatMatter) {
    const CreatureView creature;
    EXPECT_EQ(creature.facing, 2);
    EXPECT_EQ(creature.health, 1);
    EXPECT_EQ(creature.maxHealth, 1);
    EXPECT_EQ(DeathReport{}.percent, 100);
    EXPECT_EQ(TileMarks{}.duration, 1500u);
    EXPECT_EQ(HotkeyBinding{}.value, -1);
    EXPECT_EQ(MarketState{}.noticeGood, 1);
    const PlayerStats stats;
    EXPECT_EQ(stats.level, 1u);
    EXPECT_EQ(stats.nextLevel, 100u);
    for (const SkillLevel& s : stats.skills) EXPECT_EQ(s.level, 10);
    // The key holds x from bit 36 up, y in the 28 bits above bit 8 and z in the low byte. A y of
    // -1 must be cut to 0xFFFFFFF, or its sign bits would run into x and different tiles would
    // share a key.
    EXPECT_EQ(positionKey({-1, 5, 7}), (0xFFFFFFFFFFFFFFFFull << 36) | (5ull << 8) | 7);
    EXPECT_EQ(positionKey({3, -1, 2}), (3ull << 36) | (0xFFFFFFFull << 8) | 2);
}

TEST(ClientRecords, SetClassicTwiceChangesNothing) {
    Headless sdl;
    ScratchDir dir;
    std::unique_ptr<Client> client;
    buildAndCapture(sdl, (dir.path / "assets").string(), &client);
    EXPECT_TRUE(client->newLayout);
    // Serves as a marker: a call that changes nothing leaves the panel there, while a real switch
    // of layout clears it along with the folded flags.
    client->floatingPanels[3] = {10, 20};
    client->setClassic(false); // already the new layout
    EXPECT_EQ(client->floatingPanels.size(), 1u);
    client->panelFolded[2] = 1;
    client->setClassic(true);
    EXPECT_FALSE(client->newLayout);
    EXPECT_TRUE(client->floatingPanels.empty());
    EXPECT_EQ(client->panelFolded[2], 0);
}

TEST(Loading, SealedCopiesOnly) {
    Headless sdl;
    ScratchDir dir;
    // Every file the loader asks for, in its sealed form only.
    auto sealed = [&](const std::string& name, const std::string& contents) {
        // Name and contents both change: the blob is stored under the name that cacheName gives,
        // and no plain file is written beside it.
        const std::vector<mmo::u8> plain(contents.begin(), contents.end());
        const auto blob = mmo::assets::sealBlob(plain);
        dir.write("assets/" + mmo::assets::cacheName(name), std::string(blob.begin(), blob.end()));
    };
    const std::string png = pngOf(32, 32, 0xFF336699u);
    const std::string assets = (dir.path / "assets").string();
    // The paths start with the folder and a slash, which are cut off because the sealed name is
    // made from the bare file name.
    for (const auto& path : requiredPaths(assets)) sealed(path.substr(assets.size() + 1), png);
    sealed("roofs.txt", "rows 5\n");
    sealed("roofs.png", png);
    sealed("font.txt", "13 10 66 4 6 7\n");
    sealed("wanderer.txt", "32 32 16 28 idle 2 0 0 0 0\n");
    sealed("wanderer__hat.txt", "32 32 16 28\n");
    sealed("wanderer__hat.png", png);
    sealed("face_smith.png", png);
    sealed("guide.txt", "# Sealed\n");
    std::unique_ptr<Client> client;
    const std::string err = buildAndCapture(sdl, assets, &client);
    // Nothing printed means that every required picture was found in its sealed form, and that
    // absent optional ones stayed silent.
    EXPECT_EQ(err, "");
    EXPECT_EQ(client->groundTexture.width, 32);
    EXPECT_TRUE(client->roofsTexture);
    EXPECT_EQ(client->roofRows, 5);
    EXPECT_EQ(client->glyphs[66].width, 6);
    EXPECT_EQ(client->creatureSheets.at(1).animations.at("idle").frames, 2);
    // The last look and the last variant of the required list, so the whole range was reached.
    EXPECT_TRUE(client->weaponSheets.at(86)[9].texture);
    EXPECT_TRUE(client->gearSheets[0][0].texture);
    EXPECT_TRUE(client->faceImages.at("smith"));
    ASSERT_EQ(client->optionsWindow.guidePages.size(), 1u);
    EXPECT_EQ(client->optionsWindow.guidePages[0].title, "Sealed");
}

TEST(ClientRecords, GlassScopeSetsAndRestoresTheFactor) {
    Headless sdl;
    ScratchDir dir;
    std::unique_ptr<Client> client;
    buildAndCapture(sdl, (dir.path / "assets").string(), &client);
    // Levels run from 0 to 3 and those outside are held to the nearer end: -5 acts as 0 and 9 as
    // 3.
    const std::pair<int, float> cases[] = {{0, 1.0f}, {1, 0.78f}, {2, 0.52f}, {3, 0.28f}, {-5, 1.0f}, {9, 0.28f}};
    for (const auto& [level, factor] : cases) {
        client->glassLevel = level;
        // 0.5 is not the factor of any level, so finding it again after the inner block proves
        // that the old value was restored and not worked out anew.
        client->glassFactor = 0.5f;
        {
            GlassScope scope(*client);
            EXPECT_FLOAT_EQ(client->glassFactor, factor) << level;
        }
        EXPECT_FLOAT_EQ(client->glassFactor, 0.5f);
    }
}

TEST(ClientRecords, SettingsSaverWritesWhenTheScopeEnds) {
    Headless sdl;
    ScratchDir dir;
    std::unique_ptr<Client> client;
    buildAndCapture(sdl, (dir.path / "assets").string(), &client);
    const std::string saved = userFolder;
    // Redirected only after the client is built, so just the saving uses the scratch folder. File
    // names are appended directly, hence the slash at the end.
    userFolder = dir.path.string() + "/";
    {
        SettingsSaver saver(*client);
        client->volumeSetting = 3;
        // Nothing is written while the scope is open; the file appears when the saver is destroyed
        // at the closing brace, with the value changed in between.
        EXPECT_FALSE(dir.has("settings.txt"));
    }
    // Put back before the ASSERT, because a failing ASSERT leaves the test at once and later tests
    // would go on with the scratch folder.
    userFolder = saved;
    ASSERT_TRUE(dir.has("settings.txt"));
    std::ifstream in(dir.path / "settings.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("volume 3\n"), std::string::npos);
}

namespace {

// A client built with a scratch per-user folder, which stays in place until it goes.
struct ScratchClient {
    ScratchClient() {
        // The members are initialised before this body runs, so saved already holds the old folder
        // although it is declared further down. The redirect comes before the client is built, so
        // the client starts from an empty per-user folder.
        userFolder = dir.path.string() + "/";
        buildAndCapture(sdl, (dir.path / "assets").string(), &client);
    }
    ~ScratchClient() { userFolder = saved; }
    std::string read(const std::string& name) const {
        std::ifstream in(dir.path / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // client goes while its renderer and its folder still exist.
    Headless sdl;
    ScratchDir dir;
    std::string saved = userFolder;
    std::unique_ptr<Client> client;
};

} // namespace

TEST(ClientRecords, FreshClientWritesTheDefaultSettingsFile) {
    ScratchClient c;
    c.client->saveSettings();
    // The whole file is compared, so the order of the lines is pinned along with the values; a new
    // setting has to be added here too.
    std::string expected = "ui 0\nnames 1\nbattle 1\nskills 1\nspells 0\nfriends 1\nvolume 2\nguide 0\nchase 1\n"
                           "fight 1\nsecure 1\nclassic 0\nglass 2\n";
    // Ten hotkeys follow, each unbound: the -1 is the default value of a binding.
    for (int i = 0; i < 10; ++i) expected += "key " + std::to_string(i) + " 0 -1\n";
    EXPECT_EQ(c.read("settings.txt"), expected);
    EXPECT_FLOAT_EQ(c.client->sound.volume, 0.66f); // volume 2 x 0.33
}

TEST(ClientRecords, LayoutIsSavedToTheFileOfTheLayoutInUse) {
    ScratchClient c;
    Client& client = *c.client;
    client.hudFrameOffset[2] = {5, -6};
    client.saveLayout();
    // The new layout writes only its own file, so saving it cannot disturb the classic one.
    EXPECT_TRUE(c.dir.has("layout_hud1.txt"));
    EXPECT_FALSE(c.dir.has("layout4.txt"));
    client.setClassic(true);
    client.panelFolded[4] = 1;
    client.saveLayout();
    client.setClassic(false); // reads the HUD file back
    // The offset was saved before the switch to classic, and saving there went to the other file,
    // so 5 and -6 come back unchanged.
    EXPECT_EQ(client.hudFrameOffset[2], (std::array<float, 2>{5, -6}));
    // The first two lines are lists of panels ended by -1, which together name 0 to 8 once each.
    // The third holds one folded flag per panel, each followed by a space, and the fifth is the 1
    // set for panel 4.
    EXPECT_EQ(c.read("layout4.txt"), "2 4 3 8 -1\n0 5 6 7 1 -1\n0 0 0 0 1 0 0 0 0 \n");
}
