// The store window as drawn: the frame's lines, the tabs, the tiles of the
// item pages with their prices, savings and states, and the titles row.
#include <algorithm>
#include <set>

#include "store_fixture.hpp"

namespace {

constexpr Colour kGold = colourOf(255, 220, 120);
constexpr Colour kDearer = colourOf(230, 120, 110);
constexpr Colour kGreen = colourOf(150, 230, 150);

struct StorePages : StoreTest {
    void SetUp() override {
        StoreTest::SetUp();
        client->viewRect = {0, 0, 800, 600};
    }
};

} // namespace

TEST_F(StorePages, BeforeTheRecordTheFrameWaits) {
    open(PremiumPage);
    draw();
    EXPECT_NE(find("..."), nullptr);
    EXPECT_NE(find("Opening the store..."), nullptr);
    // Until a record arrives the account's state is unknown, so the frame must not claim a free
    // account.
    EXPECT_EQ(find("Free account"), nullptr);
    std::vector<int> pages;
    for (const StoreHit& h : client->store.tabHits) pages.push_back(h.value);
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 5}));
    EXPECT_TRUE(client->store.buyHits.empty());
    const SDL_FRect& r = client->store.rect;
    EXPECT_EQ(r.w, 720);
    EXPECT_EQ(r.x, 40); // centred on the world view
    // A draw with the store closed empties the hits and the rectangle, so places from an earlier
    // frame cannot take a press.
    client->store.open = 0;
    draw();
    EXPECT_TRUE(client->store.tabHits.empty());
    EXPECT_EQ(client->store.rect.w, 0);
}

TEST_F(StorePages, PremiumAndSlotLines) {
    open(PremiumPage);
    record(1234567, {}, 1);
    draw();
    EXPECT_NE(find("1,234,567"), nullptr);
    EXPECT_NE(find("Premium: 1 day left"), nullptr);
    EXPECT_NE(find("2 of 5 character slots used"), nullptr);
    EXPECT_NE(find("Nothing here yet."), nullptr);
    EXPECT_NE(find("Nothing here gives power: no experience, skills, gear, potions or loot."), nullptr);
    record(0, {}, 0);
    draw();
    EXPECT_NE(find("Free account"), nullptr);
    record(0, {}, 40);
    draw();
    EXPECT_NE(find("Premium: 40 days left"), nullptr);
}

TEST_F(StorePages, SavingsRibbonsAgainstTheThirtyDayPrice) {
    open(PremiumPage);
    // Listing 1 is 90 days: three times the 30-day price is 3000, and 2700 saves 300 of it, 10%.
    // Listing 0 supplies the base price, so it has no saving of its own.
    record(3000, {{0, 1000}, {1, 2700}, {2, 5000}, {3, 9000}});
    draw();
    EXPECT_NE(find("Save 10%"), nullptr);
    EXPECT_NE(find("Save 17%"), nullptr);
    EXPECT_NE(find("Save 27%"), nullptr);
    EXPECT_EQ(count("Save 0%"), 0) << "the 30-day tile has none";
    EXPECT_NE(find("What premium time gives"), nullptr);
    EXPECT_NE(find("30 days"), nullptr);
    ASSERT_EQ(client->store.buyHits.size(), 4u);

    // Dearer per day than the 30-day listing: no ribbon, not a wrapped figure.
    record(3000, {{0, 1000}, {1, 4000}});
    // Three times 1000 is 3000, so at 4000 the saving would be -1000, and the ribbon has to be
    // left out.
    draw();
    EXPECT_FALSE(drawnWithPrefix("Save "));
    record(3000, {{1, 2700}, {2, 5000}});
    draw();
    EXPECT_FALSE(drawnWithPrefix("Save ")) << "no 30-day listing";
}

TEST_F(StorePages, PricesShowWhetherTheBalanceCoversThem) {
    open(PremiumPage);
    // A balance of 1000 meets the first price exactly and misses the second by 1700, so the two
    // colours mark both sides of the comparison.
    record(1000, {{0, 1000}, {1, 2700}});
    draw();
    ASSERT_NE(find("1,000"), nullptr);
    EXPECT_EQ(find("1,000")->colour, kGold) << "equal to the balance";
    ASSERT_NE(find("2,700"), nullptr);
    EXPECT_EQ(find("2,700")->colour, kDearer);
}

TEST_F(StorePages, OneColumnWhenTheContentIsNarrow) {
    open(ServicesPage);
    // The third value is the state: 0 for sale, 1 owned, 2 not now. Of the four listings, only 7
    // and 8 keep a Buy button.
    record(1000, {{7, 1000}, {8, 500}, {9, 500, 1}, {10, 1200, 2}});
    draw();
    ASSERT_EQ(client->store.buyHits.size(), 2u); // owned and not-now rows offer no Buy
    EXPECT_NE(find("Owned"), nullptr);
    EXPECT_EQ(find("Owned")->colour, kGreen);
    EXPECT_NE(find("A new name"), nullptr);
    EXPECT_NE(find("+1 slot"), nullptr);
    EXPECT_NE(client->store.buyHits[0].rect.x, client->store.buyHits[1].rect.x) << "two columns at 720 wide";
    // The window stays 16 narrower than a small view, 560 - 16 = 544, while the 800-wide view
    // above ran into the limit of 720.
    client->viewRect = {0, 0, 560, 600}; // a window of 544: content 516 wide
    draw();
    ASSERT_EQ(client->store.buyHits.size(), 2u);
    EXPECT_EQ(client->store.buyHits[0].rect.x, client->store.buyHits[1].rect.x);
    EXPECT_GT(client->store.buyHits[1].rect.y, client->store.buyHits[0].rect.y);
}

TEST_F(StorePages, TitlesRowAndFounderTile) {
    open(TitlesPage);
    record(1000, {{4, 300}});
    draw();
    ASSERT_EQ(client->store.titleHits.size(), 1u);
    // Value 0 is the None button, which is there even when the account owns no title.
    EXPECT_EQ(client->store.titleHits[0].value, 0);
    ASSERT_NE(find("None"), nullptr);
    EXPECT_EQ(find("None")->colour, colourOf(240, 240, 240)) << "worn: highlighted";
    EXPECT_NE(find("Title: Founder"), nullptr);
    EXPECT_NE(find("The founding days are over"), nullptr);
    EXPECT_EQ(find("Yours"), nullptr);

    // 0x3 sets bits 0 and 1, titles 1 and 2, which join None as 0, 1, 2. Title 2 is worn, so the
    // highlight moves from None to Lampbearer, and state 1 makes listing 4 owned, which takes its
    // Buy button away.
    record(1000, {{4, 300, 1}}, 0, 0x3, 2, true);
    draw();
    std::vector<int> titles;
    for (const StoreHit& h : client->store.titleHits) titles.push_back(h.value);
    EXPECT_EQ(titles, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(find("None")->colour, kGold);
    ASSERT_NE(find("Lampbearer"), nullptr);
    EXPECT_EQ(find("Lampbearer")->colour, colourOf(240, 240, 240));
    EXPECT_NE(find("Yours"), nullptr) << "bit 0 owned, whatever the founding days";
    EXPECT_NE(find("Founding days: anything bought now makes your account a Founder, for good."), nullptr);
    EXPECT_TRUE(client->store.buyHits.empty());
}

TEST_F(StorePages, AnEmptyTitlesPageShowsOnlyTheFounderTile) {
    open(TitlesPage);
    record(0, {}, 0, 0, 0, true);
    draw();
    EXPECT_NE(find("Title: Founder"), nullptr);
    EXPECT_NE(find("Buy anything to earn it"), nullptr);
    // The founder tile counts as content here, whereas the premium page without listings does show
    // this line.
    EXPECT_EQ(find("Nothing here yet."), nullptr);
}

TEST_F(StorePages, TabsFollowTheListings) {
    open(PremiumPage);
    // Listing 14 brings page 4 in. The other four tabs are there without any listing.
    record(0, {{14, 1500}});
    draw();
    std::vector<int> pages;
    for (const StoreHit& h : client->store.tabHits) pages.push_back(h.value);
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 4, 5}));
    // Tabs sit side by side, 4 apart.
    const auto& t = client->store.tabHits;
    for (std::size_t i = 1; i < t.size(); ++i) EXPECT_EQ(t[i].rect.x, t[i - 1].rect.x + t[i - 1].rect.w + 4);
}

TEST_F(StorePages, ThePreviewTurnsSouthWestNorthEastEvery1600Ms) {
    // A one-frame walk whose four facing rows are red, green, blue and white.
    SpriteSheet sheet;
    std::vector<mmo::u8> px;
    // One solid colour per row lets a single pixel tell the facing: red is north, green east, blue
    // south and white west.
    const mmo::u8 rows[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (const auto& row : rows)
        for (int i = 0; i < 8 * 8; ++i) px.insert(px.end(), {row[0], row[1], row[2], 255});
    sheet.texture = makeTexture(sdl.renderer, 8, 32, px.data());
    sheet.frameWidth = sheet.frameHeight = 8;
    sheet.animations["walk"] = SheetAnimation{1, {0, 1, 2, 3}};
    client->creatureSheets[1] = std::move(sheet);
    const mmo::u8 plain[4] = {0, 0, 0, 0};
    // The row shown is (now / 1600 + 2) % 4: time 0 gives row 2, blue, 3200 gives 4 % 4 = 0, red,
    // and 6400 comes round to blue again.
    const struct {
        mmo::u64 now;
        Rgb colour;
    } turns[] = {{0, {0, 0, 255}}, {1600, {255, 255, 255}}, {3200, {255, 0, 0}}, {4800, {0, 255, 0}}, {6400, {0, 0, 255}}};
    for (const auto& t : turns) {
        // Cleared each time so that the colour read cannot be left from the turn before. The pixel
        // (62, 58) is the middle of the preview: 10 + 104 / 2 and 10 + 96 / 2.
        clear(0);
        client->drawOutfitPreview({10, 10, 104, 96}, 1, 0, plain, "", t.now);
        Shot shot(sdl.renderer);
        EXPECT_EQ(shot.pixel(62, 58), t.colour) << t.now;
    }
    // A look without a sheet leaves the floor and the caption.
    texts.clear();
    clear(0);
    client->drawOutfitPreview({10, 10, 104, 96}, 86, 0, plain, "30 days", 0);
    EXPECT_NE(find("30 days"), nullptr);
    Shot shot(sdl.renderer);
    EXPECT_EQ(shot.pixel(62, 20), (Rgb{17, 19, 27}));
}
