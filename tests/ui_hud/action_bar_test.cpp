// The action keys and their key menu as drawn: which key shows which spell,
// the cool-down shade, where the menu opens and what its entries store.
#include <algorithm>

#include "client/session/game_tables.hpp"
#include "client/world_view/effect_table.hpp"
#include "hud_test_fixture.hpp"

namespace {

struct ActionBar : HudTest {
    void SetUp() override {
        HudTest::SetUp();
        client->accountStage = InWorld;
        client->windowWidth = 800;
        client->windowHeight = 600;
        client->barsRect = {100, 500, 450, 42};
        // draw() dereferences the lookup of creature 1, so the player's creature has to exist
        // before the first draw.
        own(100, 100, 7).player = 1;
        client->stats.level = 200;
        client->stats.mana = 5000;
        client->worldNow = 10000;
    }
    // One bit per spell in 64-bit words: spell 3 is bit 3 of word 0, spell 70 would be bit 6 of
    // word 1. The u64 one keeps shifts above 31 valid.
    void learn(int spell) { client->stats.knownSpells[spell >> 6] |= u64{1} << (spell & 63); }
    void draw() {
        // Dropping the texts of the previous draw keeps find() from matching a stale one.
        texts.clear();
        client->drawHudBars(*client->findCreature(1));
    }
};

TEST_F(ActionBar, AutomaticKeysShowTheLearnedSpellsAndTheRestShowCleared) {
    client->newLayout = false;
    for (int spell : {3, 5, 9}) learn(spell);
    // Type 3 has to act like an untouched key: F2 still shows the second learned spell, 5.
    client->keyBindings[1] = {3, -1}; // an older automatic kind
    draw();
    const float e = client->keyRects[0].w;
    for (int k : {0, 1, 2}) {
        const int spell = k == 0 ? 3 : k == 1 ? 5 : 9;
        // The name is cut to the key width less 3 pixels on either side, so the expected text
        // needs the same abbreviation.
        const DrawnText* name = find(client->abbreviateToFit(spellTable[static_cast<std::size_t>(spell)].name, e - 6));
        ASSERT_NE(name, nullptr) << k;
        EXPECT_FLOAT_EQ(name->x, client->keyRects[k].x + 3) << "spell " << spell << " on F" << k + 1;
    }
    // F4 to F10 show their label and nothing else.
    for (int k = 3; k < kActionKeys; ++k) {
        const SDL_FRect r = client->keyRects[k];
        // Counts texts by their left edge and ignores y. The span is half open, so a text starting
        // on the next key's edge counts for that key.
        const auto inside = std::count_if(texts.begin(), texts.end(),
                                          [&](const DrawnText& t) { return t.x >= r.x && t.x < r.x + r.w; });
        EXPECT_EQ(inside, 1) << "F" << k + 1;
    }
}

TEST_F(ActionBar, TheLastQuarterSecondOfTheCoolDownShadesAQuarterOfTheWell) {
    client->newLayout = true;
    learn(3);
    // With 250 ms left, 9 of the 36 rows are shaded, so a full well stands for 1000 ms.
    client->spellCooldownUntil = client->worldNow + 250;
    clear(0);
    draw();
    const SDL_FRect key = client->keyRects[0];
    EXPECT_EQ(key.x, 100);
    EXPECT_EQ(key.y, 500);
    Shot shot(sdl.renderer);
    const int x = static_cast<int>(key.x) + 6;
    // The well is 36 pixels from y + 3; its lowest 9 rows are shaded.
    const Rgb open = shot.pixel(x, static_cast<int>(key.y) + 3 + 26);
    const Rgb shaded = shot.pixel(x, static_cast<int>(key.y) + 3 + 28);
    EXPECT_NE(open, shaded);
    EXPECT_LT(shaded[0] + shaded[1] + shaded[2], open[0] + open[1] + open[2]);
}

// A sheet of 48-pixel cells in one colour with one cell in another.
Texture sheetWithCell(SDL_Renderer* renderer, int columns, int rows, int cx, int cy, Rgb cell) {
    const int w = 48 * columns, h = 48 * rows;
    std::vector<u8> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division turns a pixel into its cell: x 100 is in column 2.
            const bool in = x / 48 == cx && y / 48 == cy;
            px.insert(px.end(), {static_cast<u8>(in ? cell[0] : 30), static_cast<u8>(in ? cell[1] : 30),
                                 static_cast<u8>(in ? cell[2] : 30), 255});
        }
    return makeTexture(renderer, w, h, px.data());
}

// The spell picture, else a still of the spell's effect two fifths into its run, else its initial.
TEST_F(ActionBar, ASpellKeyFallsBackFromItsPictureToItsEffectToItsLetter) {
    client->newLayout = true;
    learn(3);
    // A spell that cannot be cast now is drawn dimmed, so the expected colours are scaled too: at
    // 110, a channel of 200 becomes 86.
    const int tint = client->spellCastable(3, true) ? 255 : 110;
    const std::string initial(1, spellTable[3].name[0]);
    client->effectsTexture = sheetWithCell(sdl.renderer, 6, 3, 2, 1, {200, 40, 40});
    // The effect of a spell is looked up at its number plus 64, here 67; the returned sheet name
    // is the key under which the test registers the effect below.
    const std::string sheet = effectInfo(3 + 64, spellHasSheet.data()).sheet;
    client->spellIconSize = 48;
    client->spellIconColumns = 4;
    // Spell 3 in a sheet of four columns is column 3 of row 0, the green cell. The effects sheet
    // has a red one, so the colour tells which source was drawn.
    client->spellsTexture = sheetWithCell(sdl.renderer, 4, 1, 3, 0, {40, 200, 40});

    struct Case {
        bool picture, effect;
        Rgb centre;
        bool letter;
    };
    const Case cases[] = {
        {true, true, {40 * tint / 255, 200 * tint / 255, 40 * tint / 255}, false},
        {false, true, {200 * tint / 255, 40 * tint / 255, 40 * tint / 255}, false},
        {false, false, {}, true},
    };
    for (const Case& c : cases) {
        client->spellIconPresent[3] = c.picture;
        client->effectSheets.clear();
        // Two fifths of five is 2, which with row 1 hits the red cell of the effects sheet.
        if (c.effect) client->effectSheets[sheet] = EffectSheet{1, 5, 100}; // frame 2 of row 1
        clear(0);
        draw();
        const SDL_FRect key = client->keyRects[0];
        EXPECT_EQ(find(initial) != nullptr, c.letter) << c.picture << c.effect;
        if (c.letter) continue;
        Shot shot(sdl.renderer);
        const Rgb at = shot.pixel(static_cast<int>(key.x + key.w / 2), static_cast<int>(key.y + key.h / 2));
        // The margin of 2 absorbs rounding in the tinting.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], c.centre[i], 2) << c.picture << c.effect << " channel " << i;
    }
}

TEST_F(ActionBar, AMenuOnAKeyNearTheTopOpensBelowIt) {
    client->newLayout = true;
    // At y 10 there is no room for the menu above the bar.
    client->barsRect = {100, 10, 450, 42};
    client->keyMenuKey = 0;
    draw();
    const DrawnText* now = find("Now: automatic");
    ASSERT_NE(now, nullptr);
    EXPECT_GT(now->y, client->keyRects[0].y + client->keyRects[0].h);
    ASSERT_EQ(client->keyMenuHits.size(), 4u);
    EXPECT_EQ(client->keyMenuHits[0].binding.type, kAssignSpell);
    EXPECT_EQ(client->keyMenuHits[3].binding.type, 5);
    EXPECT_EQ(find("Automatic")->colour, 0xff78dcff) << "the stored kind is marked";
}

TEST_F(ActionBar, TheNowLineOfAKeyWithAnItemNoLongerInTheTableIsEmpty) {
    client->newLayout = false;
    // Type 6 is an item binding. Set directly, it skips the range check of bindItemKey, so the
    // drawing code has to cope with the unknown number itself.
    client->keyBindings[0] = {6, 999};
    client->keyMenuKey = 0;
    draw();
    EXPECT_NE(find("Now: "), nullptr);
}

TEST_F(ActionBar, AnEntryPressStoresItsBindingAndEveryPressClosesTheMenu) {
    client->newLayout = false;
    client->keyBindings[4] = {6, 2};
    client->keyMenuKey = 4;
    draw();
    // Copied, because the same spot is pressed twice and the first press closes the menu.
    const SDL_FRect automatic = client->keyMenuHits[2].rect;
    client->mouseDown(SDL_BUTTON_RIGHT, automatic.x + 4, automatic.y + 4, 0, false);
    EXPECT_EQ(client->keyMenuKey, -1);
    EXPECT_EQ(client->keyBindings[4].type, 6) << "only a left press acts on an entry";
    // Reopened without a new draw, so the second press relies on the entry positions laid out by
    // the first one.
    client->keyMenuKey = 4;
    client->mouseDown(SDL_BUTTON_LEFT, automatic.x + 4, automatic.y + 4, 0, false);
    EXPECT_EQ(client->keyMenuKey, -1);
    // Automatic is stored as type 0, replacing the item binding, and the press also writes the
    // settings file.
    EXPECT_EQ(client->keyBindings[4].type, 0);
    EXPECT_TRUE(dir.has("settings.txt"));
    // A right press on a key opens its menu; any other press uses it.
    client->mouseDown(SDL_BUTTON_RIGHT, client->keyRects[6].x + 2, client->keyRects[6].y + 2, 0, false);
    EXPECT_EQ(client->keyMenuKey, 6);
}

} // namespace
