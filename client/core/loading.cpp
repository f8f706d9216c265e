// Everything the client draws from files is decoded and uploaded here, once,
// before the first frame.
#include <SDL3/SDL.h>

#include "shared/assets.hpp"
#include "client/core/client.hpp"
#include "client/world_view/overlays.hpp"
#include "client/session/creature_kinds.hpp"

// These four tables are indexed by spell number and filled once in loadAssets. The names are keys
// into effectSheets, and the two bool tables record whether an entry under that key was found, for
// the spell itself and for its bolt.
std::array<std::string, kSpellCount> spellEffectNames;
std::array<std::string, kSpellCount> spellBoltNames;
std::array<bool, kSpellCount> spellHasSheet{};
std::array<bool, kSpellCount> spellHasBolt{};

// Each word serves both as the key in faceImages and as the middle of the file name, so changing
// one here changes the picture that is looked for.
static constexpr const char* kFaceWords[] = {
    "keeper", "smith",  "merchant",   "captain", "guard",      "scholar", "innkeeper", "hunter",      "delver",
    "druid",  "clerk",  "guardwoman", "hostess", "smithwoman", "brother", "farmer",    "captainwoman"};

// A picture that was not loaded has a null texture and is skipped, so callers can pass optional
// pictures unchecked.
static void linear(const Texture& t) {
    if (t.texture) SDL_SetTextureScaleMode(t.texture, SDL_SCALEMODE_LINEAR);
}

// Pictures from files are only queued in the batch on the way down, while text descriptions are
// read at once. Code that tests a queued texture or sets its modes therefore has to stand after
// art.finish().
void Client::loadAssets() {
    const std::string dir = assetsFolder + "/";
    // Every picture is decoded together at the end; what depends on one comes after that.
    TextureBatch art(renderer);
    // Queues the file without asking whether it exists, unlike optional below.
    auto required = [&](Texture& into, const char* name) { art.add(into, dir + name); };
    auto optional = [&](Texture& into, const std::string& name) {
        // An absent file is never queued, so its texture keeps the value it had and later code has
        // to test it.
        if (mmo::assets::exists(dir + name)) art.add(into, dir + name);
    };
    // The path comes without an extension, because a sheet is a pair: the .png is queued and the
    // .txt beside it is read right away into the same SpriteSheet.
    auto sheet = [&](SpriteSheet& into, const std::string& path) {
        art.add(into.texture, path + ".png");
        auto in = mmo::assets::openText(path + ".txt");
        readSheetDescription(in, into);
    };
    auto text = [&](const char* name) { return mmo::assets::openText(dir + name); };

    required(groundTexture, "ground.png");
    required(bordersTexture, "borders.png");
    required(cliffsTexture, "cliffs.png");
    required(wallsTexture, "walls.png");
    optional(wallsLeanTexture, "walls_lean.png");
    optional(lavaTexture, "lava_flow.png");
    // The description decides for both files: without roofs.txt the picture is not queued either,
    // and roofPieces and roofRows stay as they were.
    if (mmo::assets::exists(dir + "roofs.txt")) {
        required(roofsTexture, "roofs.png");
        RoofTable roofs;
        auto in = text("roofs.txt");
        readRoofTable(in, roofs);
        roofPieces = std::move(roofs.pieces);
        roofRows = roofs.rows;
    }
    required(objectsTexture, "objects.png");
    required(shadowTexture, "shadow.png");

    {
        // These textures are made at once from painted pixels, not through the batch, so their
        // blend and scale modes can be set here. The sizes given to makeTexture have to agree with
        // what the paint functions return.
        const auto glow = paintGlow();
        lightBlob = makeTexture(renderer, 64, 64, glow.data());
        if (lightBlob.texture) SDL_SetTextureBlendMode(lightBlob.texture, SDL_BLENDMODE_ADD);
        linear(lightBlob);
        const auto clouds = paintClouds();
        splatSheet = makeTexture(renderer, 128, 32, clouds.data());
        const auto mist = paintMist();
        mistSprite = makeTexture(renderer, 128, 128, mist.data());
        linear(mistSprite);
        // Half the world view; the layout makes it again when the view changes.
        lightMap = makeLightMap(renderer, viewBaseWidth, viewBaseHeight);
    }

    required(fontSheets[0], "font.png");
    required(fontSheets[1], "font_2.png");
    required(fontSheets[2], "font_3.png");
    {
        // One set of metrics is read for the three font sheets, so a glyph is expected at the same
        // place in each.
        FontMetrics font;
        auto in = text("font.txt");
        readFontText(in, font);
        fontHeight = font.height;
        fontTop = font.top;
        glyphs = font.glyphs;
    }
    {
        auto in = text("objects.txt");
        readObjectArt(in, objectArt);
    }
    required(itemsTexture, "items.png");
    required(modesTexture, "modes.png");
    required(marksTexture, "marks.png");
    required(corpsesTexture, "corpses.png");
    required(spellsTexture, "spells.png");
    {
        SpellIcons icons;
        auto in = text("spells.txt");
        readSpellIcons(in, icons);
        spellIconSize = icons.size;
        spellIconColumns = icons.columns;
        spellIconPresent = icons.present;
    }

    // Counting starts at 1, so kind 0 gets no sheet here. The kind's name is the file name for
    // both the picture and its description.
    for (int kind = 1; kind < kCreatureKindCount; ++kind)
        sheet(creatureSheets[static_cast<u16>(kind)], dir + creatureKindNames[kind]);
    for (u16 look : outfitLooks) {
        auto& set = weaponSheets[look];
        // Variant 0 is not loaded. The file name joins the look's name and the variant's name with
        // two underscores.
        for (int v = 1; v < 10; ++v) sheet(set[v], dir + creatureKindNames[look] + "__" + weaponVariantNames[v]);
    }
    for (int v = 0; v < 10; ++v)
        for (int l = 0; l < 2; ++l) {
            // The name is stored even when there is no such sheet. The check looks for the .txt
            // alone, so a description without its .png still queues the picture.
            gearSheetNames[v][l] = gearSheetName(v, l);
            if (mmo::assets::exists(dir + gearSheetNames[v][l] + ".txt")) sheet(gearSheets[v][l], dir + gearSheetNames[v][l]);
        }

    loadLayout();
    loadSettings();

    optional(frontBackground, "front_background.png");
    optional(logoImage, "logo.png");
    optional(cardCandlewick, "card_candlewick.png");
    optional(cardBrannoch, "card_brannoch.png");
    optional(loadingImage, "loading.png");
    optional(deathImage, "death.png");
    static constexpr const char* kRegions[] = {"load_tallow.png", "load_brannoch.png", "load_wilds.png",
                                               "load_deep.png", "load_dawnmark.png"};
    // The position in kRegions is the index in loadingImages, so the order of the names matters.
    for (int i = 0; i < 5; ++i) optional(loadingImages[i], kRegions[i]);
    optional(characterSelectImage, "character_select.png");
    optional(levelUpImage, "levelup.png");
    optional(talkParchment, "talk_parchment.png");
    optional(talkCorner, "talk_corner.png");
    optional(talkDivider, "talk_divider.png");
    // The word "smith" loads face_smith.png into faceImages["smith"]. Indexing creates the entry
    // even if the file is absent, so finding a word there does not mean it has a texture.
    for (const char* word : kFaceWords) optional(faceImages[word], std::string("face_") + word + ".png");
    optional(markLarge, "mark_large.png");
    optional(founderBadge, "founder_badge.png");

    optional(deathIcons, "death_icons.png");
    optional(worldMapImage, "worldmap.png");
    optional(uiPanel, "ui_panel.png");
    optional(uiFrame, "ui_frame.png");
    optional(uiButton, "ui_button.png");
    optional(effectsTexture, "effects.png");
    {
        auto in = text("effects.txt");
        readEffectSheets(in, effectSheets);
    }
    // This has to follow readEffectSheets, since the flags come from what effectSheets holds.
    // Spell 7 gets the keys "sp_7" and "sp_7_bolt".
    for (int n = 0; n < kSpellCount; ++n) {
        spellEffectNames[n] = "sp_" + std::to_string(n);
        spellBoltNames[n] = spellEffectNames[n] + "_bolt";
        spellHasSheet[n] = effectSheets.count(spellEffectNames[n]) != 0;
        spellHasBolt[n] = effectSheets.count(spellBoltNames[n]) != 0;
    }
    static constexpr const char* kCrests[] = {"crest_bulwark.png", "crest_strider.png", "crest_kindler.png",
                                              "crest_zarvospeaker.png"};
    for (int i = 0; i < 4; ++i) optional(crests[i], kCrests[i]);

    {
        auto in = text("guide.txt");
        optionsWindow.guidePages = readGuide(in);
    }
    {
        Links links;
        auto in = text("links.txt");
        readLinks(in, links);
        websiteLink = links.website;
        discordLink = links.discord;
    }

    // The fallback loop below needs this first: before the batch is finished the queued sheets
    // have no texture yet, and kinds with art of their own would be replaced by sheet 1 as well.
    art.finish();
    // A kind without art is drawn as the wanderer.
    for (int kind = 2; kind < kCreatureKindCount; ++kind)
        if (!creatureSheets[static_cast<u16>(kind)].texture) creatureSheets[static_cast<u16>(kind)] = creatureSheets[1];
    // Scale and blend modes belong to an existing texture. Called before the batch finished,
    // linear would find null and silently do nothing.
    for (const Texture& f : fontSheets) linear(f);
    for (const Texture& t : loadingImages) linear(t);
    for (const Texture* t : {&characterSelectImage, &levelUpImage, &talkParchment, &talkCorner, &talkDivider})
        linear(*t);
    for (const auto& [word, face] : faceImages) linear(face);
    // With additive blending black pixels add nothing, so only the bright parts of the picture
    // show over the scene.
    if (levelUpImage.texture) SDL_SetTextureBlendMode(levelUpImage.texture, SDL_BLENDMODE_ADD);
    linear(markLarge);
    linear(founderBadge);
    for (const Texture* t : {&frontBackground, &logoImage, &cardCandlewick, &cardBrannoch, &loadingImage, &deathImage,
                             &worldMapImage, &uiPanel, &uiFrame, &uiButton})
        linear(*t);
    for (const Texture& t : crests) linear(t);
}
