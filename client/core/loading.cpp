// Everything the client draws from files is decoded and uploaded here, once,
// before the first frame.
#include <SDL3/SDL.h>

#include "shared/assets.hpp"
#include "client/core/client.hpp"
#include "client/world_view/overlays.hpp"
#include "client/session/creature_kinds.hpp"

std::array<std::string, kSpellCount> spellEffectNames;
std::array<std::string, kSpellCount> spellBoltNames;
std::array<bool, kSpellCount> spellHasSheet{};
std::array<bool, kSpellCount> spellHasBolt{};

static constexpr const char* kFaceWords[] = {
    "keeper", "smith",  "merchant",   "captain", "guard",      "scholar", "innkeeper", "hunter",      "delver",
    "druid",  "clerk",  "guardwoman", "hostess", "smithwoman", "brother", "farmer",    "captainwoman"};

static void linear(const Texture& t) {
    if (t.texture) SDL_SetTextureScaleMode(t.texture, SDL_SCALEMODE_LINEAR);
}

Texture Client::loadOptionalTexture(const std::string& name) {
    const std::string path = assetsFolder + "/" + name;
    if (!mmo::assets::exists(path)) return {};
    return loadTexture(renderer, path);
}

void Client::loadAssets() {
    const std::string dir = assetsFolder + "/";
    auto required = [&](const char* name) { return loadTexture(renderer, dir + name); };
    auto text = [&](const char* name) { return mmo::assets::openText(dir + name); };

    groundTexture = required("ground.png");
    bordersTexture = required("borders.png");
    cliffsTexture = required("cliffs.png");
    wallsTexture = required("walls.png");
    wallsLeanTexture = loadOptionalTexture("walls_lean.png");
    lavaTexture = loadOptionalTexture("lava_flow.png");
    if (mmo::assets::exists(dir + "roofs.txt")) {
        roofsTexture = required("roofs.png");
        RoofTable roofs;
        auto in = text("roofs.txt");
        readRoofTable(in, roofs);
        roofPieces = std::move(roofs.pieces);
        roofRows = roofs.rows;
    }
    objectsTexture = required("objects.png");
    shadowTexture = required("shadow.png");

    {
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

    fontSheets[0] = required("font.png");
    fontSheets[1] = required("font_2.png");
    fontSheets[2] = required("font_3.png");
    for (const Texture& f : fontSheets) linear(f);
    {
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
    itemsTexture = required("items.png");
    modesTexture = required("modes.png");
    marksTexture = required("marks.png");
    corpsesTexture = required("corpses.png");
    spellsTexture = required("spells.png");
    {
        SpellIcons icons;
        auto in = text("spells.txt");
        readSpellIcons(in, icons);
        spellIconSize = icons.size;
        spellIconColumns = icons.columns;
        spellIconPresent = icons.present;
    }

    for (int kind = 1; kind < kCreatureKindCount; ++kind)
        creatureSheets[static_cast<u16>(kind)] = loadSpriteSheet(renderer, dir + creatureKindNames[kind]);
    // A kind without art is drawn as the wanderer.
    for (int kind = 2; kind < kCreatureKindCount; ++kind)
        if (!creatureSheets[static_cast<u16>(kind)].texture) creatureSheets[static_cast<u16>(kind)] = creatureSheets[1];
    for (u16 look : outfitLooks) {
        auto& set = weaponSheets[look];
        for (int v = 1; v < 10; ++v)
            set[v] = loadSpriteSheet(renderer, dir + creatureKindNames[look] + "__" + weaponVariantNames[v]);
    }
    for (int v = 0; v < 10; ++v)
        for (int l = 0; l < 2; ++l) {
            gearSheetNames[v][l] = gearSheetName(v, l);
            if (mmo::assets::exists(dir + gearSheetNames[v][l] + ".txt"))
                gearSheets[v][l] = loadSpriteSheet(renderer, dir + gearSheetNames[v][l]);
        }

    loadLayout();
    loadSettings();

    frontBackground = loadOptionalTexture("front_background.png");
    logoImage = loadOptionalTexture("logo.png");
    cardCandlewick = loadOptionalTexture("card_candlewick.png");
    cardBrannoch = loadOptionalTexture("card_brannoch.png");
    loadingImage = loadOptionalTexture("loading.png");
    deathImage = loadOptionalTexture("death.png");
    static constexpr const char* kRegions[] = {"load_tallow.png", "load_brannoch.png", "load_wilds.png",
                                               "load_deep.png", "load_dawnmark.png"};
    for (int i = 0; i < 5; ++i) loadingImages[i] = loadOptionalTexture(kRegions[i]);
    characterSelectImage = loadOptionalTexture("character_select.png");
    levelUpImage = loadOptionalTexture("levelup.png");
    talkParchment = loadOptionalTexture("talk_parchment.png");
    talkCorner = loadOptionalTexture("talk_corner.png");
    talkDivider = loadOptionalTexture("talk_divider.png");
    for (const char* word : kFaceWords) faceImages[word] = loadOptionalTexture(std::string("face_") + word + ".png");
    for (const Texture& t : loadingImages) linear(t);
    for (const Texture* t : {&characterSelectImage, &levelUpImage, &talkParchment, &talkCorner, &talkDivider})
        linear(*t);
    for (const auto& [word, face] : faceImages) linear(face);
    if (levelUpImage.texture) SDL_SetTextureBlendMode(levelUpImage.texture, SDL_BLENDMODE_ADD);
    markLarge = loadOptionalTexture("mark_large.png");
    founderBadge = loadOptionalTexture("founder_badge.png");
    linear(markLarge);
    linear(founderBadge);

    deathIcons = loadOptionalTexture("death_icons.png");
    worldMapImage = loadOptionalTexture("worldmap.png");
    uiPanel = loadOptionalTexture("ui_panel.png");
    uiFrame = loadOptionalTexture("ui_frame.png");
    uiButton = loadOptionalTexture("ui_button.png");
    effectsTexture = loadOptionalTexture("effects.png");
    {
        auto in = text("effects.txt");
        readEffectSheets(in, effectSheets);
    }
    for (int n = 0; n < kSpellCount; ++n) {
        spellEffectNames[n] = "sp_" + std::to_string(n);
        spellBoltNames[n] = spellEffectNames[n] + "_bolt";
        spellHasSheet[n] = effectSheets.count(spellEffectNames[n]) != 0;
        spellHasBolt[n] = effectSheets.count(spellBoltNames[n]) != 0;
    }
    static constexpr const char* kCrests[] = {"crest_bulwark.png", "crest_strider.png", "crest_kindler.png",
                                              "crest_zarvospeaker.png"};
    for (int i = 0; i < 4; ++i) crests[i] = loadOptionalTexture(kCrests[i]);
    for (const Texture* t : {&frontBackground, &logoImage, &cardCandlewick, &cardBrannoch, &loadingImage, &deathImage,
                             &worldMapImage, &uiPanel, &uiFrame, &uiButton})
        linear(*t);
    for (const Texture& t : crests) linear(t);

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
}
