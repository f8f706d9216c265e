// The market's record: its four messages read whole or not at all, the
// choice of an item, the fee and the limits, the checks of the offer form and
// of a take, the confirmed requests and the market's keys.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "client/session/items.hpp"
#include "client/ui/text.hpp"
#include "shared/message_kinds.hpp"
#include "tests/support/body.hpp"
#include "tests/support/view_fixture.hpp"

namespace {

using mmo::RequestKind;
using mmo::ServerKind;

// The clock reading handed to the client and to each dispatch, so deadlines come out as fixed
// sums: a market notice lasting 8000 ends at 18000.
constexpr mmo::u64 kNow = 10000;

// The first item that stacks and the first that does not, other than coins and corpses.
mmo::u16 firstItem(bool stacking) {
    for (mmo::u16 id = 1; id <= kItemCount; ++id)
        if (isTradeableItem(id) && (itemInfo(id)->stackable != 0) == stacking) return id;
    // 0 is no item: the offer form answers it with "Choose what to offer first."
    return 0;
}

// Each entry is the item, then the count and price on the selling side, then the same for buying:
// {9, 0, 0, 1, 80} is item 9 with nobody selling and one buyer at 80. The count is passed apart
// from the entries so that a test can promise more than follow.
Body summaryBody(mmo::u64 bank, mmo::u8 standing, const std::vector<std::array<mmo::u32, 5>>& entries,
                 mmo::u16 count) {
    Body b(ServerKind::MarketSummary);
    b.u64(bank).u64(77).u16(2).u8(standing).u16(count);
    for (const auto& e : entries) b.u16(e[0]).u16(e[1]).u32(e[2]).u16(e[3]).u32(e[4]);
    return b;
}

// The fields stand in the order they are sent: {1, 5, 100, 60, 0} is offer 1 with 5 left at 100
// each, not the player's own.
struct Offer {
    mmo::u32 id, left, price, ends;
    mmo::u8 own;
};

// The recent price of 150 and the 3 recent deals are fixed. The selling list comes before the
// buying list, each led by its length in one byte, so a list can hold 255 offers at most.
Body offersBody(mmo::u16 item, const std::vector<Offer>& sell, const std::vector<Offer>& buy) {
    Body b(ServerKind::MarketOffers);
    b.u16(item).u32(150).u16(3);
    for (const auto* list : {&sell, &buy}) {
        b.u8(list->size());
        for (const Offer& o : *list) b.u32(o.id).u32(o.left).u32(o.price).u32(o.ends).u8(o.own);
    }
    return b;
}

// Puts the client in the world at a fixed size and time. Server messages go in through dispatch
// and the client's requests come out in sent, which tests clear just before the step whose
// requests they compare.
struct MarketTest : ViewTest {
    void SetUp() override {
        ViewTest::SetUp();
        client->accountStage = InWorld;
        client->layout(1280, 800);
        client->networkNow = kNow;
    }
    void dispatch(const Body& b) { client->dispatch(b.bytes, kNow); }
    MarketState& m() { return client->market; }
    // The requests sent since the last call, kind byte first.
    std::vector<std::vector<mmo::u8>> takeSent() {
        auto out = sent;
        sent.clear();
        return out;
    }
};

TEST_F(MarketTest, TheSummaryIsTakenWholeOrNotAtAll) {
    // Item 7 comes twice, so three entries leave two records, and its first prices, 300 and 0,
    // give way to 250 and 90.
    dispatch(summaryBody(5000, 4, {{7, 2, 300, 0, 0}, {9, 0, 0, 1, 80}, {7, 1, 250, 1, 90}}, 3));
    EXPECT_EQ(m().bank, 5000u);
    EXPECT_EQ(m().extra, 77u);
    EXPECT_EQ(m().waiting, 2u);
    EXPECT_EQ(m().standing, 4u);
    ASSERT_EQ(m().summary.size(), 2u);
    EXPECT_EQ(m().summary[7].sellPrice, 250u) << "a repeated item keeps the later entry";
    EXPECT_EQ(m().summary[7].buyPrice, 90u);
    EXPECT_EQ(m().summary[9].sellCount, 0);

    // Cut short, or promising more entries than it holds: nothing of it is applied.
    dispatch(summaryBody(1, 1, {{3, 1, 1, 0, 0}}, 1).cut(1));
    dispatch(summaryBody(1, 1, {{3, 1, 1, 0, 0}}, 2));
    // The bank leads the message, so a reader that stored each field as it came would show 1 here
    // instead of 5000.
    EXPECT_EQ(m().bank, 5000u);
    EXPECT_EQ(m().summary.size(), 2u);

    // A count of 0 is a complete message, unlike the two before it: it replaces the summary rather
    // than adding to it.
    dispatch(summaryBody(9, 0, {}, 0));
    EXPECT_EQ(m().bank, 9u);
    EXPECT_TRUE(m().summary.empty()) << "count 0 empties the summary";
}

TEST_F(MarketTest, OffersCountOnlyForTheChosenItemAndAGoneChoiceClosesATake) {
    // The choice made here decides which answers count: the one for item 8 is dropped though it is
    // well formed.
    client->marketSelectItem(7);
    dispatch(offersBody(8, {{1, 5, 100, 60, 0}}, {}));
    EXPECT_TRUE(m().offers[0].empty()) << "an answer about another item is dropped";
    // The missing byte belongs to the last offer of the buying list, so everything before it can
    // still be read and must be dropped all the same.
    dispatch(offersBody(7, {{1, 5, 100, 60, 0}, {2, 1, 120, 60, 1}}, {{3, 2, 90, 60, 0}}).cut(1));
    EXPECT_TRUE(m().offers[1].empty()) << "a cut answer is dropped";
    dispatch(offersBody(7, {{1, 5, 100, 60, 0}, {2, 1, 120, 60, 1}}, {{3, 2, 90, 60, 0}}));
    EXPECT_EQ(m().offersItem, 7);
    EXPECT_EQ(m().recentPrice, 150u);
    EXPECT_EQ(m().recentDeals, 3u);
    ASSERT_EQ(m().offers[0].size(), 2u);
    EXPECT_EQ(m().offers[0][1].own, 1);
    ASSERT_EQ(m().offers[1].size(), 1u);

    struct Case {
        mmo::i32 confirm, after;
    };
    // Each round chooses buy offer 3 and then receives lists without it. The choice is cleared
    // every time, but only a waiting take depends on that offer, so the confirmations to place or
    // to cancel stay open.
    for (const Case c : {Case{MarketTake, MarketNothing}, Case{MarketPlace, MarketPlace}, Case{MarketCancel, MarketCancel}}) {
        m().chosenOffer = 3;
        m().chosenList = MarketBuy;
        m().confirm = c.confirm;
        dispatch(offersBody(7, {{1, 5, 100, 60, 0}}, {}));
        EXPECT_EQ(m().chosenOffer, 0u);
        EXPECT_EQ(m().confirm, c.after) << "confirmation " << c.confirm;
        // Offer 3 returns here, so that the next round again starts with it in the list.
        dispatch(offersBody(7, {{1, 5, 100, 60, 0}}, {{3, 2, 90, 60, 0}}));
    }
}

TEST_F(MarketTest, ChoosingAnotherItemForgetsTheOffersUntilItsOwnAnswer) {
    client->marketSelectItem(7);
    dispatch(offersBody(7, {{1, 5, 100, 60, 0}}, {}));
    m().fields[MarketGold] = "3";
    client->marketSelectItem(7);
    EXPECT_EQ(m().offers[0].size(), 1u) << "the same item keeps its lists and fields";
    EXPECT_EQ(m().fields[MarketGold], "3");
    m().tab = MarketHistory;
    // Going to 8 and back makes 7 a new choice, which a second press on 7 alone is not. The lists
    // stay empty until the server answers, although offersItem already names 7.
    client->marketSelectItem(8);
    client->marketSelectItem(7);
    EXPECT_EQ(m().tab, MarketBrowse);
    EXPECT_EQ(m().offersItem, 7);
    EXPECT_TRUE(m().offers[0].empty());
    EXPECT_EQ(m().recentDeals, 0u);
    EXPECT_EQ(m().fields[MarketOwnAmount], "1");
    EXPECT_TRUE(m().fields[MarketGold].empty());
    const auto requests = takeSent();
    ASSERT_FALSE(requests.empty());
    // The choice is sent as the kind byte and the item's two bytes, low byte first.
    EXPECT_EQ(requests.back(), (std::vector<mmo::u8>{mmo::kindByte(RequestKind::MarketItem), 7, 0}));
}

TEST_F(MarketTest, OwnOffersAndDealsAndTheNotice) {
    Body own(ServerKind::MarketOwnOffers);
    // One standing offer is followed by a counted list of two deals. The last number of each
    // record is its time: 3600 for when the offer ends, 59 and 60 for the ages of the deals.
    own.u8(1).u32(11).u8(0).u16(7).u32(4).u32(300).u32(3600);
    own.u8(2).u8(0).u16(7).u32(1).u32(300).u32(59).u8(1).u16(8).u32(2).u32(10).u32(60);
    dispatch(own.cut(1));
    EXPECT_TRUE(m().deals.empty());
    dispatch(own);
    ASSERT_EQ(m().ownOffers.size(), 1u);
    EXPECT_EQ(m().ownOffers[0].ends, 3600u);
    ASSERT_EQ(m().deals.size(), 2u);
    EXPECT_EQ(m().deals[1].age, 60u);

    dispatch(Body(ServerKind::MarketNotice).u8(1).str("Sold 1 torch on the market.").cut(1));
    EXPECT_TRUE(m().notice.empty());
    dispatch(Body(ServerKind::MarketNotice).u8(1).str("Sold 1 torch on the market."));
    EXPECT_EQ(m().notice, "Sold 1 torch on the market.");
    EXPECT_EQ(m().noticeGood, 1);
    // The two places keep their own times: the market's notice stands for 8000 and the status
    // line's for 3500 from the same moment.
    EXPECT_EQ(m().noticeUntil, kNow + 8000);
    EXPECT_EQ(client->notice.text, "Sold 1 torch on the market.") << "a closed market shows it on the status line";
    EXPECT_EQ(client->notice.end, kNow + 3500);
}

TEST(MarketFee, TwoPerCentBetweenTwentyAndAThousand) {
    struct Case {
        mmo::u64 total, fee;
    };
    // The fee is a fiftieth of the total, rounded down and held between 20 and 1000. 999 would
    // give 19 and is raised to 20, 49999 gives 999, and 50000 is the first total to reach 1000.
    // The huge last total shows that the upper bound holds there too.
    for (const Case c : {Case{0, 20}, Case{999, 20}, Case{1000, 20}, Case{5000, 100}, Case{49999, 999},
                         Case{50000, 1000}, Case{~0ull / 40, 1000}})
        EXPECT_EQ(marketFee(c.total), c.fee) << c.total;
    // A stacking item may be offered 1000 at a time and any other 20. An id of 0 gets the smaller
    // limit rather than failing.
    EXPECT_EQ(offerLimit(firstItem(true)), 1000u);
    EXPECT_EQ(offerLimit(firstItem(false)), 20u);
    EXPECT_EQ(offerLimit(0), 20u);
    EXPECT_EQ(offerLimit(491), 20u);
}

TEST_F(MarketTest, TheOfferFormReportsItsFirstProblem) {
    const mmo::u16 stacking = firstItem(true), single = firstItem(false);
    // The stock is chosen so that the amount limits are met first: 1000 of the stacking item cover
    // the largest offer allowed, while 3 single ones make an offer of 4 fail on stock alone.
    client->depot[0] = {stacking, 1000};
    client->depot[1] = {single, 3};
    m().bank = 1000000;
    struct Case {
        mmo::u16 item;
        mmo::i32 side;
        const char *amount, *gold, *silver, *copper;
        mmo::u32 standing;
        std::string error;
    };
    // The rows follow the order of the checks: item, amount, its limit, price, its limit, offers
    // standing, then goods or coin. Limits are inclusive, so 1000 pieces and 1000g pass while 1001
    // pieces and 1000g 1c do not. In the last row 20 at 1000g come to 20000g, and the greatest
    // fee, 1000 copper, is the 10s.
    const Case cases[] = {
        {0, 0, "1", "1", "", "", 0, "Choose what to offer first."},
        {stacking, 0, "", "1", "", "", 0, "Say how many."},
        {stacking, 0, "1000", "", "", "5", 0, ""},
        {stacking, 0, "1001", "", "", "5", 0, "One offer can be for 1000 of those at most."},
        {single, 0, "21", "1", "", "", 0, "One offer can be for 20 of those at most."},
        {stacking, 0, "1", "", "", "", 0, "Name a price for one."},
        {stacking, 0, "1", "1000", "", "", 0, ""},
        {stacking, 0, "1", "1000", "", "1", 0, "The price of one can be 1000g at most."},
        {stacking, 0, "1", "9999", "99", "99", 0, "The price of one can be 1000g at most."},
        {stacking, 0, "1", "1", "", "", 30, "You already have 30 offers standing."},
        {single, 0, "4", "1", "", "", 0, "You have only 3 of those in your depot and backpack."},
        {single, 1, "20", "1000", "", "", 0, "You need 20000g 10s for that: the coin for all of it, and the fee."},
    };
    for (const Case& c : cases) {
        m().item = c.item;
        m().side = c.side;
        m().fields[MarketOwnAmount] = c.amount;
        m().fields[MarketGold] = c.gold;
        m().fields[MarketSilver] = c.silver;
        m().fields[MarketCopper] = c.copper;
        // Every field the form reads is set for each row, so nothing typed for an earlier row can
        // decide a later one.
        m().standing = c.standing;
        EXPECT_EQ(client->marketOfferError(), c.error) << c.amount << " at " << c.gold << "g";
    }
    // One below the least fee. The single item is in stock and 5 copper is a valid price, so only
    // the fee is left to fail.
    m().bank = 19;
    m().item = single;
    m().side = MarketSell;
    m().fields[MarketOwnAmount] = "1";
    m().fields[MarketGold] = "";
    m().fields[MarketCopper] = "5";
    EXPECT_EQ(client->marketOfferError(), "You cannot pay the fee of 20c.") << "the stock is checked before the fee";
    // Asking runs the same check as marketOfferError, shows its text as a notice and opens no
    // confirmation.
    client->marketAskPlace();
    EXPECT_EQ(m().notice, "You cannot pay the fee of 20c.");
    EXPECT_EQ(m().noticeGood, 0);
    EXPECT_EQ(m().confirm, MarketNothing);
    // Exactly the fee is enough, since a sell offer ties up goods and no coin.
    m().bank = 20;
    client->marketAskPlace();
    EXPECT_EQ(m().confirm, MarketPlace);
    sent.clear();
    // Only the commit sends. The request holds the side, the item in two bytes, then the amount 1
    // and the price 5 in four bytes each, low byte first.
    client->marketCommit();
    EXPECT_EQ(m().confirm, MarketNothing);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<mmo::u8>{mmo::kindByte(RequestKind::MarketPlace), 0,
                                             static_cast<mmo::u8>(single), static_cast<mmo::u8>(single >> 8), 1, 0, 0,
                                             0, 5, 0, 0, 0}));
}

// A buy offer holds the coin for all of it and pays the fee on top, from the
// bank and the coin carried together; one copper short is refused.
TEST_F(MarketTest, ABuyOfferNeedsTheCoinForAllOfItAndTheFee) {
    const mmo::u16 stacking = firstItem(true);
    struct Case {
        const char *amount, *copper;
        mmo::u64 bank;
        mmo::u16 carried; // silver coins in the backpack, 100 copper each
        bool placed;
    };
    const Case cases[] = {
        {"1", "100", 120, 0, true},         // 100 and the least fee, 20
        {"1", "100", 119, 0, false},
        {"1", "100", 100, 0, false},        // the goods' coin alone
        {"1", "100", 20, 1, true},          // a coin carried counts
        {"1", "100", 19, 1, false},
        {"10", "10000", 101000, 0, true},   // 100000 and the greatest fee, 1000
        {"10", "10000", 100999, 0, false},
        {"10", "10000", 100000, 0, false},
        {"5", "1000", 5100, 0, true},       // 5000 and 2 per cent of it, 100
        {"5", "1000", 5099, 0, false},
    };
    for (const Case& c : cases) {
        m().item = stacking;
        m().side = MarketBuy;
        m().fields[MarketOwnAmount] = c.amount;
        m().fields[MarketGold] = "";
        m().fields[MarketSilver] = "";
        m().fields[MarketCopper] = c.copper;
        m().bank = c.bank;
        // The slot is overwritten for each row, so no coin carries over. One silver with 20 banked
        // makes 120, just the 100 for the goods and the fee of 20.
        client->backpack[0] = {kSilverCoin, c.carried};
        // An accepted row leaves its confirmation open, which would make a refused row after it
        // look accepted.
        m().confirm = MarketNothing;
        client->marketAskPlace();
        EXPECT_EQ(m().confirm, c.placed ? MarketPlace : MarketNothing)
            << c.amount << " at " << c.copper << "c with " << c.bank << "c banked, " << c.carried << " carried";
        if (!c.placed) {
            // rfind from position 0 can match only at the start, so this tests how the notice
            // begins and leaves the sums in it free.
            EXPECT_EQ(m().notice.rfind("You need ", 0), 0u) << m().notice;
        }
    }
}

TEST_F(MarketTest, TakingChecksTheAmountThenAsksThenSendsTheShownPrice) {
    m().open = 1;
    client->marketSelectItem(7);
    dispatch(offersBody(7, {{1, 5, 100, 60, 0}}, {{3, 9, 90, 60, 0}}));
    // At 100 each, 250 pays for two of the five on offer, so the limit is 2. Taking an offer adds
    // no fee.
    m().bank = 250;
    m().chosenOffer = 1;
    m().chosenList = MarketSell;
    EXPECT_EQ(client->marketTakeLimit(), 2u);
    struct Case {
        const char* amount;
        std::string notice;
    };
    // The checks run in this order. 6 is also too dear at 600, yet the notice speaks of the 5
    // left; 3 is within the offer but costs 300.
    for (const Case& c : {Case{"0", "Say how many."}, Case{"6", "Only 5 are left in that offer."},
                          Case{"3", "You cannot afford that many."}}) {
        m().fields[MarketTakeAmount] = c.amount;
        client->marketAskTake();
        EXPECT_EQ(m().notice, c.notice);
        EXPECT_EQ(m().confirm, MarketNothing);
    }
    // Taking a buy offer means handing over goods, so the stock decides instead of the bank: the
    // buyer wants 9, but only 2 are in the depot.
    m().chosenOffer = 3;
    m().chosenList = MarketBuy;
    client->depot[5] = {7, 2};
    m().fields[MarketTakeAmount] = "3";
    client->marketAskTake();
    EXPECT_EQ(m().notice, "You do not have that many in your depot and backpack.");
    m().fields[MarketTakeAmount] = "2";
    client->marketAskTake();
    EXPECT_EQ(m().confirm, MarketTake);
    sent.clear();
    // Enter on an open confirmation commits it. The request names offer 3, the amount 2 and the
    // price 90 that was shown, four bytes each.
    client->marketKey(SDL_SCANCODE_RETURN);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<mmo::u8>{mmo::kindByte(RequestKind::MarketTake), 3, 0, 0, 0, 2, 0, 0, 0, 90, 0,
                                             0, 0}));
    // The offer went before the player confirmed: nothing is sent.
    m().confirm = MarketTake;
    dispatch(offersBody(7, {}, {}));
    EXPECT_EQ(m().confirm, MarketNothing);
    sent.clear();
    // The confirmation is forced open again to reach the commit's own check: with the chosen offer
    // gone it sends nothing, even if a confirmation is still set.
    m().confirm = MarketTake;
    client->marketCommit();
    EXPECT_TRUE(sent.empty());
}

TEST_F(MarketTest, KeysMoveTheFocusConfirmAndClose) {
    // openMarket works only while the depot window is open, as the last part of this test shows.
    client->depotWindow.open = 1;
    client->openMarket();
    ASSERT_EQ(m().open, 1);
    EXPECT_EQ(m().focus, MarketSearch);
    EXPECT_TRUE(client->marketKey(SDL_SCANCODE_TAB));
    EXPECT_EQ(m().focus, MarketSearch) << "without a chosen item only the search field is usable";
    EXPECT_TRUE(client->marketKey(SDL_SCANCODE_RETURN)) << "Enter in the search field is used";
    EXPECT_EQ(m().confirm, MarketNothing);
    m().item = 7;
    // The key handler takes Shift from SDL's global modifier state, not from its argument. It has
    // to be cleared again, or the Tabs that follow would also go backwards.
    SDL_SetModState(SDL_KMOD_LSHIFT);
    client->marketKey(SDL_SCANCODE_TAB);
    SDL_SetModState(SDL_KMOD_NONE);
    // The fields form a ring, with the search field first and the copper field last, so one step
    // back from the search wraps round.
    EXPECT_EQ(m().focus, MarketCopper);
    client->marketKey(SDL_SCANCODE_TAB);
    EXPECT_EQ(m().focus, MarketSearch);
    client->marketKey(SDL_SCANCODE_TAB);
    EXPECT_EQ(m().focus, MarketOwnAmount) << "the take amount is skipped without a chosen offer";
    m().fields[MarketOwnAmount] = "12";
    client->marketKey(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(m().fields[MarketOwnAmount], "1");
    // The amount of 1 passes and the price fields are still empty, so the price is the first
    // problem found.
    client->marketKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(m().notice, "Name a price for one.") << "Enter in an own-offer field asks to place";

    m().confirm = MarketPlace;
    EXPECT_TRUE(client->marketKey(SDL_SCANCODE_A)) << "a confirmation swallows the keys";
    EXPECT_TRUE(client->marketKey(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(m().confirm, MarketNothing);
    EXPECT_EQ(m().open, 1) << "the first Escape closes only the confirmation";
    // With the confirmation gone, the second Escape reaches the market itself.
    EXPECT_TRUE(client->marketKey(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(m().open, 0);
    EXPECT_FALSE(client->marketKey(SDL_SCANCODE_ESCAPE)) << "a closed market leaves Escape to the rest";

    // Without an open depot the market stays closed, and the reason goes to the status line.
    client->depotWindow.open = 0;
    client->openMarket();
    EXPECT_EQ(m().open, 0);
    EXPECT_EQ(client->notice.text, "The market is at the depots: open a depot chest first.");
}

TEST_F(MarketTest, LeavingForTheCharacterListClosesTheMarketAndEnteringForgetsIt) {
    m().open = 1;
    m().confirm = MarketTake;
    m().item = 7;
    client->leaveWorldToCharacters();
    EXPECT_EQ(m().open, 0);
    EXPECT_EQ(m().confirm, MarketNothing);
    // Leaving closes the window and drops the confirmation; this separate step clears the chosen
    // item and returns the focus to the search field.
    client->resetTradeAndMarket();
    EXPECT_EQ(m().item, 0);
    EXPECT_EQ(m().focus, MarketSearch);
}

TEST_F(MarketTest, TypingKeepsToEachFieldsCharactersAndLength) {
    m().open = 1;
    m().focus = MarketTakeAmount;
    // A digit typed after a lone 0 replaces it, so 0, 0, 7 reads 7 and not 007. Each press still
    // counts as used.
    for (const char* t : {"0", "0", "7"}) EXPECT_TRUE(client->marketType(t));
    EXPECT_EQ(m().fields[MarketTakeAmount], "7");
    m().focus = MarketGold;
    for (int i = 0; i < 3; ++i) client->marketType("0");
    EXPECT_EQ(m().fields[MarketGold], "0");
    m().focus = MarketSilver;
    // Text arriving in one piece is cut to the field's length rather than refused: silver holds
    // two digits.
    client->marketType("123");
    EXPECT_EQ(m().fields[MarketSilver], "12");
    m().focus = MarketSearch;
    // The search field keeps letters, spaces and leading zeros, and stops after 24 characters,
    // here on the space after "very".
    client->marketType("007 Lamp oil and a very long name");
    EXPECT_EQ(m().fields[MarketSearch], "007 Lamp oil and a very ");
    m().tab = MarketMine;
    EXPECT_FALSE(client->marketType("x")) << "other pages take no typing";
}

} // namespace
