// The NPC shop window: what it shows of the keeper's list and the coin, the
// most one confirmation takes, the requests it sends, the reach that keeps
// it open, and the messages that open and close it.
#include "shop_fixture.hpp"

namespace {

using mmo::u16;
using mmo::u32;
using mmo::u8;

constexpr u32 kKeeper = 44;
constexpr u16 kBread = 29, kRope = 20, kPelt = 67;

// One entry of the keeper's list, with prices in copper. The tests write 0 for a direction in
// which the keeper does not trade, as with bread {4, 0} and pelt {0, 20}.
struct Ware {
    u16 item;
    u32 buy;
    u32 sell;
};

struct Shop : ShopTest {
    void SetUp() override {
        ShopTest::SetUp();
        keeperAt(101, 100, 7);
    }
    CreatureView& keeperAt(mmo::i32 x, mmo::i32 y, u8 z, u32 id = kKeeper) {
        CreatureView& k = place(id, x, y, z);
        k.npc = 1;
        k.name = "Tobin the Innkeeper";
        return k;
    }
    // Lays out the shop message: keeper id, name, a one-byte count (so 255 entries at most), then
    // item, buy price and sell price for each entry. The cut-list test relies on the sell price
    // coming last.
    Body wares(const std::vector<Ware>& list, u32 keeper = kKeeper) {
        Body b(ServerKind::NpcShop);
        b.u32(keeper).str("Tobin").u8(list.size());
        for (const Ware& w : list) b.u16(w.item).u32(w.buy).u32(w.sell);
        return b;
    }
    void open(const std::vector<Ware>& list) {
        dispatch(wares(list));
        // Checked before the frame because the message alone opens the shop, while the frame may
        // close it again when the keeper is out of reach. A failed ASSERT leaves only this helper,
        // and the calling test runs on.
        ASSERT_EQ(client->shop.open, 1);
        frame();
    }
    // Overwrites slot 0, so a second call replaces the purse instead of adding to it. The amount
    // is in copper: 150 is shown as 1s 50c.
    void coins(u16 copper) { client->backpack[0] = {1, copper}; }
    // Searches the cells listed by the last frame, so an item scrolled out of view gives null too.
    // Use the pointer before the next frame changes the list.
    const ShopCell* cell(u16 item) const {
        for (const ShopCell& c : client->shop.cells)
            if (c.item == item) return &c;
        return nullptr;
    }
    // Presses a button of the last frame, then draws the next one.
    void tap(int button) {
        press(client->shop.buttons[button]);
        frame();
    }
    // The keeper, the item and the count of shop request i.
    std::vector<u8> deal(u32 keeper, u16 item, u16 count) const {
        // Eight bytes, low byte first: keeper 44, rope 20 and count 1 give 44 0 0 0, then 20 0,
        // then 1 0.
        std::vector<u8> d = le32(keeper);
        for (u8 b : le16(item)) d.push_back(b);
        for (u8 b : le16(count)) d.push_back(b);
        return d;
    }
};

// The values index shop.buttons, so their order has to stay that of the client's array.
enum Button { BuyTab = 0, SellTab = 1, Less = 2, TenLess = 3, More = 4, TenMore = 5, Most = 6, Confirm = 7 };

TEST_F(Shop, SellingAStackCarriedInSeveralStacksTakesItAllInOneRequest) {
    client->backpack[2] = {kPelt, 10};
    client->backpack[7] = {kPelt, 15};
    open({{kBread, 4, 0}, {kPelt, 0, 20}});
    EXPECT_TRUE(titled("TRADE WITH TOBIN"));
    tap(SellTab);
    ASSERT_EQ(client->shop.mode, 1);
    ASSERT_NE(cell(kPelt), nullptr);
    EXPECT_EQ(cell(kBread), nullptr) << "the keeper does not buy bread";
    EXPECT_TRUE(shown("x25"));
    EXPECT_EQ(client->shop.selected, kPelt) << "the first shown is chosen";
    EXPECT_EQ(client->shopMaxAmount(), 25);
    tap(Most);
    EXPECT_EQ(client->shop.amount, 25);
    // 25 pelts at 20 copper make 500, which is 5s at 100 copper to 1s.
    EXPECT_TRUE(shown("Pays 5s"));
    EXPECT_TRUE(shown("Sell"));
    tap(Confirm);
    ASSERT_EQ(kinds(), std::vector<int>{12});
    EXPECT_EQ(fields(0), deal(kKeeper, kPelt, 25));
    EXPECT_EQ(client->shop.amount, 1);
}

TEST_F(Shop, BuyingAThingThatDoesNotStackSendsOneRequestForEach) {
    coins(300);
    open({{kRope, 10, 0}});
    EXPECT_EQ(client->shop.selected, kRope);
    EXPECT_EQ(client->shopMaxAmount(), 10) << "coin for 30, but ten at a time";
    tap(More);
    tap(More);
    EXPECT_EQ(client->shop.amount, 3);
    EXPECT_TRUE(shown("Costs 30c"));
    tap(Confirm);
    ASSERT_EQ(kinds(), (std::vector<int>{11, 11, 11}));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(fields(i), deal(kKeeper, kRope, 1));
    EXPECT_EQ(client->shop.amount, 1);
}

TEST_F(Shop, TheAmountButtonsStayInsideOneToTheMost) {
    coins(500);
    open({{kBread, 1, 0}});
    // 500 copper would pay for 500 pieces at 1 each, so the 100 here is the limit on one
    // confirmation, not on the coin.
    ASSERT_EQ(client->shopMaxAmount(), 100);
    struct Case {
        int from;
        Button button;
        int to;
    };
    // The steps of ten stop at the ends: 95 + 10 = 105 becomes 100, and 4 - 10 = -6 becomes 1.
    for (const Case c : {Case{95, TenMore, 100}, Case{100, More, 100}, Case{4, TenLess, 1}, Case{1, Less, 1},
                         Case{7, Less, 6}, Case{7, More, 8}, Case{3, Most, 100}}) {
        client->shop.amount = c.from;
        tap(c.button);
        EXPECT_EQ(client->shop.amount, c.to) << c.from << " button " << c.button;
    }
    client->shop.amount = 250; // more than the coin covers is drawn back to the most
    frame();
    EXPECT_EQ(client->shop.amount, 100);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Shop, TooLittleCoinForOneShowsThePriceInRedAndBuysNothing) {
    coins(150);
    open({{kBread, 200, 0}});
    EXPECT_TRUE(shown("You carry 1s 50c"));
    const auto* price = seen("2s");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->colour, colourOf(200, 110, 100));
    EXPECT_TRUE(shown("Not enough coin"));
    // 150 / 200 rounds down to 0 pieces. The amount does not follow to 0: it is still 1 below,
    // even after Most is pressed.
    EXPECT_EQ(client->shopMaxAmount(), 0);
    tap(Confirm);
    tap(Most);
    EXPECT_EQ(client->shop.amount, 1);
    EXPECT_TRUE(sent.empty());
    coins(250);
    frame();
    EXPECT_EQ(seen("2s")->colour, colourOf(255, 220, 120));
    EXPECT_TRUE(shown("Buy"));
}

TEST_F(Shop, ItStaysOpenWithinThreeTilesOfTheKeeper) {
    struct Case {
        mmo::i32 x, y;
        u8 z;
        bool open;
    };
    // The player is at 100,100. A keeper at 103,103 is three off on both axes and still in reach,
    // so the larger of the two distances decides, not their sum, while 104 and 96 are four off. A
    // keeper on floor 6 keeps the shop open as well.
    for (const Case c : {Case{103, 103, 7, true}, Case{104, 100, 7, false}, Case{100, 100, 6, true},
                         Case{97, 101, 7, true}, Case{96, 100, 7, false}}) {
        keeperAt(c.x, c.y, c.z);
        open({{kBread, 4, 0}});
        EXPECT_EQ(client->shop.open, c.open ? 1 : 0) << c.x << "," << c.y << "," << int(c.z);
        EXPECT_EQ(client->shop.rect.w > 0, c.open);
    }
    keeperAt(101, 100, 7);
    open({{kBread, 4, 0}});
    client->creatures.erase(kKeeper);
    frame();
    EXPECT_EQ(client->shop.open, 0) << "the keeper out of sight";
}

TEST_F(Shop, ACutListClosesTheShopButTakesTheKeeper) {
    open({{kBread, 4, 0}});
    // Dropping the last two bytes leaves half of the pelt's four-byte sell price. Keeper 45
    // differs from the one already open, which shows that the stored keeper changes although the
    // window closes.
    const Body cut = wares({{kBread, 4, 0}, {kPelt, 0, 20}}, 45).cut(2);
    dispatch(cut);
    EXPECT_EQ(client->shop.open, 0);
    EXPECT_EQ(client->shop.keeper, 45u);
    EXPECT_EQ(client->shop.keeperName, "Tobin");
    ASSERT_EQ(client->shop.items.size(), 2u);
    EXPECT_EQ(client->shop.items[1].item, kPelt);
    EXPECT_EQ(client->shop.items[1].sellPrice, 0u) << "cut before it arrived";
    frame();
    EXPECT_EQ(client->shop.rect.w, 0) << "nothing drawn";
    EXPECT_FALSE(titled("TRADE WITH"));
}

TEST_F(Shop, SellingWithNothingTheKeeperBuysShowsWhyAndOffersNoButton) {
    coins(40);
    open({{kBread, 4, 0}, {kPelt, 0, 20}});
    EXPECT_EQ(client->shop.selected, kBread);
    tap(SellTab);
    EXPECT_TRUE(shown("You carry nothing this keeper buys."));
    EXPECT_EQ(client->shop.selected, 0);
    EXPECT_EQ(client->shop.buttons[Confirm].w, 0);
    EXPECT_TRUE(client->shop.cells.empty());
    open({});
    tap(BuyTab);
    EXPECT_TRUE(shown("Nothing for sale here."));
    EXPECT_EQ(client->shop.buttons[Confirm].w, 0);
}

TEST_F(Shop, TheWheelScrollsTheGridWithinItsRows) {
    coins(100);
    std::vector<Ware> many;
    for (u16 i = 0; i < 40; ++i) many.push_back({static_cast<u16>(100 + i), 5, 0});
    open(many);
    const SDL_FRect area = client->shop.listRect;
    client->mouseMove(area.x + 20, area.y + 20);
    client->mouseWheel(-1);
    frame();
    // One notch moves 34, half of a 68-high row. The two notches back would reach -34 and have to
    // stop at 0.
    EXPECT_FLOAT_EQ(client->shop.scroll, 34);
    client->mouseWheel(1);
    client->mouseWheel(1);
    frame();
    EXPECT_FLOAT_EQ(client->shop.scroll, 0) << "never above the first row";
    // 100 notches of 34 are 3400, past the end even with a single column, whose 40 rows are 2724
    // high.
    for (int i = 0; i < 100; ++i) client->mouseWheel(-1);
    frame();
    const int columns = std::max(1, static_cast<int>((area.w - 8) / 72));
    // Rounds up so that a part-filled last row counts: with 5 columns, 44 / 5 gives 8 rows, 548
    // high with the 4 added. Taking off the list's own height gives the furthest scroll.
    const int rows = (40 + columns - 1) / columns;
    EXPECT_FLOAT_EQ(client->shop.scroll, static_cast<float>(rows) * 68 + 4 - area.h) << "never past the last row";
    // Only the cells that show are listed, and a press picks the one under it.
    for (const ShopCell& c : client->shop.cells) EXPECT_GT(c.rect.y + c.rect.h, area.y);
    const ShopCell last = client->shop.cells.back();
    press(last.rect);
    EXPECT_EQ(client->shop.selected, last.item);
    client->mouseMove(0, 0);
    client->mouseWheel(-1);
    frame();
    EXPECT_FLOAT_EQ(client->shop.scroll, static_cast<float>(rows) * 68 + 4 - area.h);
}

TEST_F(Shop, TheChoiceBelongsToOneKeeper) {
    coins(100);
    client->backpack[4] = {kPelt, 3};
    open({{kBread, 4, 0}, {kRope, 10, 0}, {kPelt, 0, 20}});
    press(cell(kRope)->rect);
    frame();
    tap(More);
    EXPECT_EQ(client->shop.selected, kRope);
    EXPECT_EQ(client->shop.amount, 2);
    // The two entries swap places, so the choice must be kept by item and not by position.
    dispatch(wares({{kRope, 10, 0}, {kBread, 4, 0}})); // the same keeper's new list keeps it
    frame();
    EXPECT_EQ(client->shop.selected, kRope);
    EXPECT_EQ(client->shop.amount, 2);
    dispatch(wares({{kBread, 4, 0}})); // the choice is gone: the first entry
    frame();
    EXPECT_EQ(client->shop.selected, kBread);
    EXPECT_EQ(client->shop.amount, 1);
    tap(SellTab);
    // The second keeper stands in reach, or the frame would close the new shop. Its pelts carry
    // both prices and the player has three, so only the mode tells whether the Sell tab was left.
    keeperAt(100, 101, 7, 45);
    dispatch(wares({{kPelt, 5, 20}}, 45));
    frame();
    EXPECT_EQ(client->shop.mode, 0) << "another keeper starts afresh";
    EXPECT_EQ(client->shop.selected, kPelt);
}

TEST_F(Shop, TheCloseBoxClosesAndAPressInsideGoesNoFurther) {
    open({{kBread, 4, 0}});
    const SDL_FRect window = client->shop.rect;
    // The middle of this small square is 16 in from the left and 6 up from the bottom. The window
    // must swallow the press, or it would set a walk goal or arm a drag behind it.
    press({window.x + 14, window.y + window.h - 8, 4, 4}); // the window's edge, on nothing
    EXPECT_EQ(client->walkGoalActive, 0);
    EXPECT_EQ(client->itemDrag.armed, 0);
    EXPECT_EQ(client->shop.open, 1);
    press(client->shop.closeRect);
    EXPECT_EQ(client->shop.open, 0);
    frame();
    EXPECT_EQ(client->shop.rect.w, 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Shop, LeavingTheWorldClosesTheShopTheDepotAndTheAmountDialog) {
    open({{kBread, 4, 0}});
    client->depotWindow.open = 1;
    ThingPlace pack;
    pack.place = 2;
    client->openAmountDialog(MoveAmount, pack, pack, {kBread, 3});
    client->amountDialog.dragging = 1;
    client->leaveWorldToCharacters();
    EXPECT_EQ(client->shop.open, 0);
    EXPECT_EQ(client->depotWindow.open, 0);
    EXPECT_EQ(client->amountDialog.open, 0);
    EXPECT_EQ(client->amountDialog.dragging, 0);
    EXPECT_EQ(kinds(), std::vector<int>{14}) << "only the way back to the character list";
}

} // namespace
