// The bestiary window: the card grid with its scroll and clipped presses, one
// kind's page with its bounty, elements and loot, and the request that opens it.
#include <gtest/gtest.h>

#include <cmath>

#include "shared/message_kinds.hpp"
#include "tests/support/drawers_fixture.hpp"
#include "tests/support/window_fixture.hpp"

namespace {

BestiaryEntry beast(const std::string& name, u32 killed, u32 nextBounty, u8 knowledge) {
    BestiaryEntry e;
    e.name = name;
    e.kind = 12;
    e.killed = killed;
    e.nextBounty = nextBounty;
    e.knowledge = knowledge;
    e.health = 30;
    e.experience = 25;
    return e;
}

struct BestiaryWindowTest : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        client->layout(1280, 800);
        client->bestiary.totalKinds = 238;
    }
    void frame(u64 now = 7000) {
        drawn.clear();
        client->draw(now);
    }
    void open() {
        client->toggleBestiary();
        frame();
    }
    void press(float x, float y) { client->mouseDown(SDL_BUTTON_LEFT, x, y, 7000, false); }
    // A rat's page open, its portrait cut in 20 x 20 frames from the sheet.
    void showPortrait(Texture texture, SheetAnimation idle) {
        SpriteSheet& sheet = client->creatureSheets[12];
        sheet.texture = std::move(texture);
        sheet.frameWidth = sheet.frameHeight = 20;
        sheet.animations["idle"] = idle;
        client->bestiary.entries = {beast("Rat", 1, 10, 0)};
        client->bestiaryWindow.open = 1;
        client->bestiaryWindow.showPage = 1;
    }
    // The colour in the middle of the portrait box (x0, y0 + 24, 190, 190), x0, y0 = 12, 28 in the window.
    Rgb3 portraitMiddle(u64 now) {
        frame(now);
        const SDL_FRect& window = client->bestiaryWindow.rect;
        return Shot(sdl.renderer).pixel(static_cast<int>(window.x + 12 + 95), static_cast<int>(window.y + 28 + 24 + 95));
    }
};

TEST_F(BestiaryWindowTest, OpeningAsksTheServerAndShowsTheIntroWhileEmpty) {
    open();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::vector<u8>{static_cast<u8>(mmo::RequestKind::Bestiary)});
    EXPECT_TRUE(has("Nothing written yet"));
    EXPECT_TRUE(has("0 of 238 kinds met"));
    client->bestiaryWindow.showPage = 1;
    frame();
    EXPECT_TRUE(has("Nothing written yet")) << "an empty bestiary shows the intro even with a page set";
    client->toggleBestiary();
    frame();
    EXPECT_FALSE(has("Nothing written yet"));
    EXPECT_EQ(sent.size(), 1u) << "closing sends nothing";
}

TEST_F(BestiaryWindowTest, GridOfThirteenHasSixColumnsAndScrollsNoFurtherThanItsContent) {
    for (int i = 0; i < 13; ++i) client->bestiary.entries.push_back(beast("Rat " + std::to_string(i), 1, 10, 0));
    open();
    const SDL_FRect grid = client->bestiaryWindow.listRect;
    ASSERT_FLOAT_EQ(client->bestiaryWindow.rect.w, 640);
    const DrawnText* first = find("Rat 0");
    const DrawnText* sixth = find("Rat 5");
    const DrawnText* seventh = find("Rat 6");
    ASSERT_TRUE(first && sixth && seventh);
    EXPECT_FLOAT_EQ(sixth->y, first->y) << "six cards to a row";
    EXPECT_FLOAT_EQ(seventh->y, first->y + 104);
    // Content 3 x 104 + 6 = 318 against a grid 390 high: nothing to scroll.
    client->mouseMove(grid.x + 20, grid.y + 20);
    client->mouseWheel(-5);
    frame();
    EXPECT_EQ(client->bestiaryWindow.scroll, 0);
    for (int i = 13; i < 40; ++i) client->bestiary.entries.push_back(beast("Rat " + std::to_string(i), 1, 10, 0));
    client->mouseWheel(-100);
    frame();
    const i32 most = static_cast<i32>(std::ceil(40 / 6.0) * 104 + 6 - grid.h);
    EXPECT_EQ(client->bestiaryWindow.scroll, most);
    client->mouseWheel(200);
    frame();
    EXPECT_EQ(client->bestiaryWindow.scroll, 0) << "never above the top";
    client->bestiary.entries.resize(3);
    client->bestiaryWindow.scroll = 500;
    frame();
    EXPECT_EQ(client->bestiaryWindow.scroll, 0) << "a shrunk grid clamps its scroll";
}

TEST_F(BestiaryWindowTest, HalfScrolledCardPressesOnlyInsideTheGrid) {
    for (int i = 0; i < 40; ++i) client->bestiary.entries.push_back(beast("Rat " + std::to_string(i), 1, 10, 0));
    client->bestiaryWindow.open = 1;
    client->bestiaryWindow.scroll = 40; // the first row's cards stick out above the grid, middles still inside
    frame();
    const SDL_FRect grid = client->bestiaryWindow.listRect;
    const SDL_FRect window = client->bestiaryWindow.rect;
    for (const ClickTarget& t : client->socialClicks) {
        if (t.rect.w == 14 && t.rect.h == 15) continue; // the close box
        EXPECT_GE(t.rect.y, grid.y) << "a card's press area ends at the grid";
        EXPECT_LE(t.rect.y + t.rect.h, grid.y + grid.h);
    }
    // Above the grid, where the first card is drawn but clipped away, is the window's header.
    press(grid.x + 30, grid.y - 4);
    EXPECT_EQ(client->bestiaryWindow.showPage, 0);
    EXPECT_EQ(client->bestiaryWindow.open, 1);
    press(grid.x + 30, grid.y + 20);
    EXPECT_EQ(client->bestiaryWindow.showPage, 1);
    EXPECT_EQ(client->bestiary.selected, 0);
    frame();
    const DrawnText* back = find("< All creatures");
    ASSERT_NE(back, nullptr);
    press(back->x + 2, back->y + 2);
    EXPECT_EQ(client->bestiaryWindow.showPage, 0);
    frame();
    press(window.x + window.w - 15, window.y + 13); // the close box
    EXPECT_EQ(client->bestiaryWindow.open, 0);
}

TEST_F(BestiaryWindowTest, PageShowsBountyElementsAndOdds) {
    BestiaryEntry rat = beast("Rat", 60, 50, 3);
    const u8 elements[7] = {100, 0, 75, 100, 150, 100, 100};
    std::copy(elements, elements + 7, rat.elements);
    rat.loot = {{"cheese", 5}, {"rat tail", 250}, {"a bone", 0}};
    client->bestiary.entries = {rat, beast("Wolf", 3, 0, 1), beast("Bear", 1, 10, 0)};
    client->bestiaryWindow.open = 1;
    client->bestiaryWindow.showPage = 1;
    frame();
    EXPECT_TRUE(has("Killed: 60"));
    EXPECT_TRUE(has("Next bounty at 50 (0 to go)"));
    EXPECT_TRUE(has("Health 30"));
    EXPECT_TRUE(has("Worth 25 experience"));
    EXPECT_TRUE(has("Untouched by: ember"));
    EXPECT_TRUE(has("Shrugs off: zarvo (-25%)"));
    EXPECT_TRUE(has("Weak to: storm (+50%)"));
    EXPECT_TRUE(has("What it carries, and how often:"));
    EXPECT_TRUE(has("0.5%"));
    EXPECT_TRUE(has("25%"));
    const DrawnText* bone = find("a bone");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [&](const DrawnText& d) { return d.y == bone->y; }), 1)
        << "a chance of 0 shows no figure";

    client->bestiary.selected = 1;
    frame();
    EXPECT_EQ(find("Every bounty paid.")->colour, colourOf(150, 230, 150));
    EXPECT_TRUE(has("What it carries: at the second mark."));
    EXPECT_FALSE(hasStarting("Untouched by"));

    client->bestiary.selected = 2;
    frame();
    EXPECT_TRUE(hasStarting("You do not know this creature well yet."));
    EXPECT_FALSE(has("Health 30"));
}

// The idle frame shown is the frame's time / 700 ms, wrapped to the frames there are.
TEST_F(BestiaryWindowTest, ThePortraitsIdleFrameFollowsTheFrameTime) {
    showPortrait(paintedTexture(sdl.renderer, 40, 20,
                                [](int x, int) { return x < 20 ? Rgba{220, 0, 0, 255} : Rgba{0, 220, 0, 255}; }),
                 SheetAnimation{2, {0, 0, 0, 0}});
    for (const auto& [now, green] : {std::pair<u64, bool>{7000, false}, {7700, true}, {8399, true}, {8400, false}}) {
        SCOPED_TRACE(now);
        EXPECT_EQ(portraitMiddle(now), green ? (Rgb3{0, 220, 0}) : (Rgb3{220, 0, 0}));
    }
}

// The portrait faces the player: the idle row drawn is the one facing south, as
// on every other portrait, whatever row the sheet keeps first.
TEST_F(BestiaryWindowTest, ThePortraitShowsTheRowFacingSouth) {
    const Rgba rows[4] = {{220, 0, 0, 255}, {0, 0, 220, 255}, {0, 220, 0, 255}, {220, 220, 0, 255}};
    // Rows by facing north, east, south, west, kept in another order on the sheet.
    showPortrait(paintedTexture(sdl.renderer, 20, 80, [&](int, int y) { return rows[y / 20]; }),
                 SheetAnimation{1, {3, 1, 2, 0}});
    EXPECT_EQ(portraitMiddle(7000), (Rgb3{0, 220, 0}));
}

} // namespace
