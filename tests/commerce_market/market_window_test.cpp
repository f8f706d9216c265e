// The market window as drawn: its size on a small view, what a pending
// confirmation leaves pressable, the bottom line's choice, the item list's
// filter, the pages' rows and the scrolled list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shared/message_kinds.hpp"
#include "tests/support/body.hpp"
#include "tests/support/toolkit_fixture.hpp"

namespace {

// Sets the market's state straight on a headless client, runs one window update and draw, then
// reads back what that pass left behind: the captured texts, the window and list rectangles, and
// the click targets. Every test follows that order, because a change to the state shows up only
// after the next draw. The captured texts are shared by the whole fixture and emptied by each
// draw, so they describe the latest pass alone. No server takes part; offers, deals and summaries
// are written by hand.
constexpr mmo::u64 kNow = 20000;

struct Drawn {
    std::string text;
    float x, y;
    Colour colour;
};

struct MarketWindow : ToolkitTest {
    std::vector<Drawn> texts;
    void SetUp() override {
        ToolkitTest::SetUp();
        client->textTap = [this](const std::string& t, float x, float y, Colour c) { texts.push_back({t, x, y, c}); };
        client->accountStage = InWorld;
        client->layout(1280, 800);
        // The depot has to be open as well: an update that finds it closed closes the market too,
        // and nothing of the market would be drawn.
        client->depotWindow.open = 1;
        client->market.open = 1;
        client->networkNow = kNow;
    }
    void draw() {
        texts.clear();
        client->updateWindows(kNow); // the frame's update, then its draw
        client->drawWindows(kNow);
    }
    // Matches the whole text and returns the first one drawn. The pointer leads into texts, so it
    // must not be kept across another draw, which clears them.
    const Drawn* find(const std::string& t) const {
        for (const Drawn& d : texts)
            if (d.text == t) return &d;
        return nullptr;
    }
    MarketState& m() { return client->market; }
};

TEST_F(MarketWindow, ItIsCentredOnTheViewAndShrinksWithIt) {
    draw();
    const SDL_FRect v = client->viewRect;
    const SDL_FRect r = client->marketRect;
    EXPECT_EQ(r.w, std::min(700.0f, v.w - 12));
    EXPECT_EQ(r.x, std::floor(v.x + (v.w - r.w) / 2));
    // Six units stay free on each side: 500 - 12 = 488 wide and 300 - 12 = 288 high, placed at 10
    // + 6 = 16 and 20 + 6 = 26. Both sizes are below the window's usual ones, so the view decides.
    client->viewRect = {10, 20, 500, 300};
    draw();
    EXPECT_EQ(client->marketRect.w, 488);
    EXPECT_EQ(client->marketRect.h, 288);
    EXPECT_EQ(client->marketRect.x, 16);
    EXPECT_EQ(client->marketRect.y, 26);

    client->depotWindow.open = 0;
    // A confirmation is left pending on purpose, so the closing has to reset it along with the
    // window.
    m().confirm = MarketPlace;
    draw();
    EXPECT_EQ(m().open, 0) << "the market closes with the depot";
    EXPECT_EQ(m().confirm, MarketNothing);
    EXPECT_EQ(client->marketRect.w, 0);
}

TEST_F(MarketWindow, APendingConfirmationLeavesOnlyItsTwoButtons) {
    // Offer id 5, selling, item 7, three of them at 120 copper each. The price is drawn as 1s 20c,
    // a silver being 100 copper.
    m().ownOffers = {{5, 0, 7, 3, 120, 3600}};
    m().tab = MarketMine;
    draw();
    EXPECT_GT(client->topClicks.size(), 5u);
    m().cancelId = 5;
    m().confirm = MarketCancel;
    draw();
    ASSERT_EQ(client->topClicks.size(), 2u);
    EXPECT_NE(find("Cancel offer  (Enter)"), nullptr);
    EXPECT_NE(find("Back  (Esc)"), nullptr);
    // The item's name stands between the two parts, so the test does not depend on what item 7 is
    // called.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const Drawn& d) {
        return d.text.starts_with("Selling 3 x ") && d.text.ends_with(" at 1s 20c each");
    }));
    EXPECT_NE(find("The goods come back to your depot."), nullptr);
    m().cancelId = 6; // an offer that is not there: nothing to confirm
    draw();
    EXPECT_EQ(m().confirm, MarketNothing);
}

TEST_F(MarketWindow, TheBottomLineShowsTheNoticeThenTheWaitingThingsThenTheHint) {
    m().standing = 3;
    m().waiting = 1;
    m().notice = "Your offer to sell is up.";
    m().noticeGood = 1;
    // The notice shows only while the time is before noticeUntil: kNow + 1 still shows it, kNow no
    // longer does, and the line falls to the waiting things.
    m().noticeUntil = kNow + 1;
    draw();
    ASSERT_NE(find("Offers standing: 3 of 30"), nullptr);
    ASSERT_NE(find("Your offer to sell is up."), nullptr);
    EXPECT_EQ(find("Your offer to sell is up.")->colour, colourOf(150, 230, 150));
    m().noticeUntil = kNow;
    draw();
    EXPECT_NE(find("1 thing waits here for you: make room in your depot."), nullptr);
    m().waiting = 0;
    draw();
    EXPECT_NE(find("Tab moves between the boxes, Enter confirms, Esc closes."), nullptr);
    // A view 300 wide leaves a window of 288, too narrow for the hint.
    client->viewRect = {0, 0, 300, 300};
    draw();
    EXPECT_EQ(find("Tab moves between the boxes, Enter confirms, Esc closes."), nullptr) << "drawn only whole";
}

TEST_F(MarketWindow, TheItemListLeavesOutCoinsAndCorpsesAndSearchesWithoutCase) {
    const std::vector<mmo::u16> all = client->marketItemList();
    for (mmo::u16 coin : {1, 13, 14}) EXPECT_EQ(std::count(all.begin(), all.end(), coin), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), 188), 0) << "a fallen Warden is a corpse";
    m().fields[MarketSearch] = "TORCH";
    const std::vector<mmo::u16> upper = client->marketItemList();
    m().fields[MarketSearch] = "torch";
    EXPECT_EQ(client->marketItemList(), upper);
    ASSERT_FALSE(upper.empty());
    // The last match is given the offers, so its place at the front comes from the offers and not
    // from the usual order.
    m().summary[upper.back()] = {0, 2, 0, 40};
    const std::vector<mmo::u16> listed = client->marketItemList();
    EXPECT_EQ(listed.front(), upper.back()) << "an item with offers comes first";
    draw();
    EXPECT_NE(find("wanted"), nullptr) << "only buy offers: wanted";
    m().fields[MarketSearch] = "no such thing at all";
    draw();
    EXPECT_NE(find("Nothing by that name."), nullptr);
}

TEST_F(MarketWindow, HistoryRowsSayWhenAndMyOffersGreyAHalfHiddenCancel) {
    m().tab = MarketHistory;
    // The last number is the age in seconds: 59 is under a minute, 60 is the first full minute,
    // and 172800 is 2 x 86400, two days.
    m().deals = {{0, 36, 1, 5, 59}, {1, 36, 2, 5, 60}, {1, 36, 1, 5, 172800}};
    draw();
    EXPECT_NE(find("just now"), nullptr);
    EXPECT_NE(find("1m ago"), nullptr);
    EXPECT_NE(find("2d ago"), nullptr);
    EXPECT_NE(find("Bought"), nullptr);
    EXPECT_NE(find("10c"), nullptr) << "in all: 2 x 5c";

    m().tab = MarketMine;
    m().ownOffers.assign(30, OwnOffer{1, 1, 36, 2, 100, 60});
    // Each offer gets its own id, 1 to 30, because a cancellation names its offer by id.
    for (mmo::u32 i = 0; i < 30; ++i) m().ownOffers[i].id = i + 1;
    m().scroll[3] = 7; // the first row partly above the box
    draw();
    const SDL_FRect box = client->marketListRects[3];
    EXPECT_EQ(m().scroll[3], 7);
    int enabledCancels = 0;
    // Cancel buttons are told apart by their size, 58 by 17. One that is clickable must lie wholly
    // inside the list's box, so rows cut by an edge or scrolled out add none; hence more than 0
    // but fewer than 30.
    for (const ClickTarget& t : client->topClicks)
        if (t.rect.w == 58 && t.rect.h == 17) {
            ++enabledCancels;
            EXPECT_GE(t.rect.y, box.y);
            EXPECT_LE(t.rect.y + t.rect.h, box.y + box.h);
        }
    EXPECT_GT(enabledCancels, 0);
    EXPECT_LT(enabledCancels, 30);
    // A press on the visible part of the half-hidden first row opens that item on the Browse page.
    const float x = box.x + 60, y = box.y + 3;
    // Three below the box's top is still inside the first row, which scroll 7 has moved up by only
    // part of its height.
    ASSERT_TRUE(client->windowsTakePress({1, x, y, kNow, false}));
    EXPECT_EQ(m().tab, MarketBrowse);
    EXPECT_EQ(m().item, 36);
}

// The largest amount a message can carry is cut to its column, not drawn
// over the price beside it (digits made wide, as in a large font).
TEST_F(MarketWindow, AmountsTooLongForTheirColumnAreCut) {
    // Ten digits at 12 each need 120, more than the amount column has.
    for (char d = '0'; d <= '9'; ++d) client->glyphs[static_cast<std::size_t>(d)].advance = 12;
    const mmo::u32 most = 4294967295u;
    // Takes the first text that begins with 429 and wants it shortened and ending no further right
    // than the next column's heading. A missing heading or amount counts as a failure.
    const auto endsBefore = [&](const char* next) {
        const Drawn* column = find(next);
        for (const Drawn& d : texts)
            if (d.text.rfind("429", 0) == 0)
                return column && d.text != "4294967295" && d.x + client->textWidth(d.text, 1) <= column->x;
        return false;
    };
    m().tab = MarketHistory;
    m().deals = {{0, 36, most, 5, 59}};
    draw();
    EXPECT_TRUE(endsBefore("Each")) << "history";
    m().tab = MarketMine;
    m().ownOffers = {OwnOffer{1, 0, 36, most, 100, 60}};
    draw();
    EXPECT_TRUE(endsBefore("Each")) << "own offers";
    m().tab = MarketBrowse;
    m().item = 36;
    m().offers[0] = {MarketOffer{1, most, 5, 60, 0}};
    draw();
    EXPECT_TRUE(endsBefore("Each")) << "offers";
}

TEST_F(MarketWindow, AShortListHasNoBarAndForgetsALeftoverScroll) {
    m().tab = MarketHistory;
    m().deals = {{0, 36, 1, 5, 59}};
    // One row is shorter than the box, so the furthest scroll is 0 and the leftover 40 has to go.
    m().scroll[4] = 40;
    draw();
    EXPECT_EQ(m().scroll[4], 0);
    m().deals.assign(60, MarketDeal{0, 36, 1, 5, 59});
    m().scroll[4] = 100000;
    draw();
    const SDL_FRect box = client->marketListRects[4];
    // Sixty rows of 22 and 4 of padding make 1324; the furthest scroll is that less the box's
    // height.
    EXPECT_EQ(m().scroll[4], 60 * 22 + 4 - box.h) << "clamped to the end";
}

} // namespace
