// The stand-in's keeper and depot over a real loopback link: the wares shown
// on "trade", buying and selling for the coin in the backpack with the
// refusals, and a depot chest whose places stay with the character.
#include <gtest/gtest.h>

#include "tests/support/standin_harness.hpp"

using namespace standin;
using namespace standin::test;

namespace {

// Ann stands at (10, 10) with 30 copper, two loaves and three pelts; Tobin
// trades two tiles west, and a depot chest stands one step east.
const char* kShopWorld = R"(start 10 10 0
ground 2 2 20 20 0 1
account ann secret
character ann Ann 7 0 0
account bob secret
character bob Bob 3 0 0
npc 600 13 Tobin 8 10 0
shop 600 29 4 0
shop 600 67 0 20
talk 600 * Say trade.
object 11 10 11 10 0 34
backpack 1 30
backpack 29 2
backpack 67 3
)";

using Body = std::vector<u8>;

mmo::Reader fields(const Body& b) { return mmo::Reader(b.data() + 1, b.size() - 1); }

struct Carried {
    u32 copper = 0, bread = 0, pelts = 0;
};

// The backpack of a kind 13: the coin counted in copper, the loaves and the pelts.
Carried carriedIn(const Body& inventory) {
    mmo::Reader r = fields(inventory);
    for (int i = 0; i < 10; ++i) r.u32();
    Carried c;
    for (int i = 0; i < 20; ++i) {
        const u16 item = r.u16(), count = r.u16();
        if (item == 1) c.copper += count;
        if (item == 13) c.copper += 100u * count;
        if (item == 14) c.copper += 10000u * count;
        if (item == 29) c.bread += count;
        if (item == 67) c.pelts += count;
    }
    return c;
}

struct ShopWorld : testing::Test {
    StandIn server{ownWorld, kShopWorld};
    TestClient c{server.port()};

    void SetUp() override {
        ASSERT_TRUE(c.handshake());
        enter("ann", "Ann");
    }
    void enter(const std::string& account, const std::string& name) {
        ASSERT_TRUE(c.send(accountRequest(1, account, "secret", name)));
        ASSERT_TRUE(c.receiveKind(26)) << "the clock ends the entry";
    }
    mmo::Writer deal(bool sell, u32 keeper, u16 item, u16 count) {
        mmo::Writer w(sell ? mmo::RequestKind::Sell : mmo::RequestKind::Buy);
        w.u32(keeper).u16(item).u16(count);
        return w;
    }
    std::string refusal() {
        auto text = c.receiveKind(10);
        if (!text) return "(none)";
        mmo::Reader r = fields(*text);
        r.u8();
        return r.str(65535);
    }
    Carried after(mmo::Writer request) {
        c.send(std::move(request));
        auto inventory = c.receiveKind(13);
        return inventory ? carriedIn(*inventory) : Carried{9999, 9999, 9999};
    }
    mmo::Writer say(const std::string& text) {
        mmo::Writer w(mmo::RequestKind::Say);
        w.u8(0).str(text);
        return w;
    }
    mmo::Writer move(u8 fromPlace, u8 fromSlot, u8 toPlace, u8 toSlot, u16 count) {
        mmo::Writer w(mmo::RequestKind::Move);
        w.u8(fromPlace).u8(fromSlot).u8(toPlace).u8(toSlot).u16(count);
        return w;
    }
    mmo::Writer useChest() {
        mmo::Writer w(mmo::RequestKind::Use);
        w.u8(0).i32(11).i32(10).u8(0);
        return w;
    }
    // The first place of a kind 24 that holds the item, as {place, count}; {-1, 0} when none does.
    std::pair<int, u16> depotHolds(const Body& depot, u16 item) {
        mmo::Reader r = fields(depot);
        for (int i = 0; i < 40; ++i) {
            const u16 id = r.u16(), count = r.u16();
            if (id == item) return {i, count};
        }
        return {-1, 0};
    }
};

TEST_F(ShopWorld, TradeShowsTheWaresAndCoinBuysAndSells) {
    c.send(say("trade"));
    auto wares = c.receiveKind(19);
    ASSERT_TRUE(wares);
    mmo::Reader r = fields(*wares);
    EXPECT_EQ(r.u32(), 600u);
    EXPECT_EQ(r.str(65535), "Tobin");
    ASSERT_EQ(r.u8(), 2);
    EXPECT_EQ(r.u16(), 29);
    EXPECT_EQ(r.u32(), 4u);
    EXPECT_EQ(r.u32(), 0u);
    EXPECT_TRUE(server.logHas("shop keeper=600"));

    Carried now = after(deal(false, 600, 29, 5));
    EXPECT_EQ(now.copper, 10u);
    EXPECT_EQ(now.bread, 7u);
    EXPECT_TRUE(server.logHas("bought item=29 count=5 price=20"));
    now = after(deal(true, 600, 67, 3));
    EXPECT_EQ(now.copper, 70u);
    EXPECT_EQ(now.pelts, 0u);
    c.send(deal(false, 600, 29, 0)); // a count of 0 is no deal
    ASSERT_TRUE(c.statusAnswered());
    EXPECT_FALSE(server.logHas("bought item=29 count=0"));
}

TEST_F(ShopWorld, WhatTheKeeperRefuses) {
    struct Case {
        bool sell;
        u32 keeper;
        u16 item;
        u16 count;
        const char* text;
    };
    for (const Case k : {Case{false, 600, 29, 8, "You cannot afford that."}, Case{false, 600, 67, 1, "I do not sell that."},
                         Case{true, 600, 29, 1, "I do not buy that."}, Case{true, 600, 67, 4, "You do not have that many."},
                         Case{false, 601, 29, 1, "Nobody here trades."}}) {
        c.send(deal(k.sell, k.keeper, k.item, k.count));
        EXPECT_EQ(refusal(), k.text) << k.text;
    }
    c.send(stepRequest(4)); // north-east, three tiles from the keeper: still in reach
    c.send(deal(false, 600, 29, 1));
    ASSERT_TRUE(c.receiveKind(13));
    EXPECT_TRUE(server.logHas("bought item=29 count=1"));
    c.send(stepRequest(1)); // four tiles
    c.send(deal(false, 600, 29, 1));
    EXPECT_EQ(refusal(), "You are too far away.");
}

TEST_F(ShopWorld, TheDepotKeepsWhatGoesInForTheCharacter) {
    c.send(useChest());
    auto depot = c.receiveKind(24);
    ASSERT_TRUE(depot);
    EXPECT_EQ(depotHolds(*depot, 29).first, -1) << "empty at first";

    // Backpack slot 1 holds the loaves: one goes into the depot window, the other onto place 7.
    c.send(move(2, 1, 4, 255, 1));
    depot = c.receiveKind(24);
    ASSERT_TRUE(depot);
    EXPECT_EQ(depotHolds(*depot, 29), (std::pair<int, u16>{0, 1}));
    c.send(move(4, 0, 4, 7, 1));
    depot = c.receiveKind(24);
    ASSERT_TRUE(depot);
    EXPECT_EQ(depotHolds(*depot, 29), (std::pair<int, u16>{7, 1})) << "moved inside the depot";
    c.send(move(2, 2, 4, 255, 2)); // two of the three pelts
    depot = c.receiveKind(24);
    ASSERT_TRUE(depot);
    EXPECT_EQ(depotHolds(*depot, 67).second, 2);

    // Out of the depot into the backpack.
    Carried now = after(move(4, 7, 2, 255, 1));
    EXPECT_EQ(now.bread, 2u);

    // A step away closes it; moves into it are refused until it opens again.
    c.send(stepRequest(3));
    ASSERT_TRUE(c.receiveKind(25));
    EXPECT_TRUE(server.logHas("depot-closed"));
    c.send(move(2, 1, 4, 255, 1));
    EXPECT_EQ(refusal(), "Open your depot at a depot chest first.");

    // Logged out and back, the character's places are as it left them; another's are its own.
    c.send(bare(26));
    ASSERT_TRUE(c.receiveKind(41));
    enter("ann", "Ann");
    c.send(stepRequest(1)); // back beside the chest
    c.send(useChest());
    depot = c.receiveKind(24);
    ASSERT_TRUE(depot);
    EXPECT_EQ(depotHolds(*depot, 67).second, 2);
    c.send(bare(26));
    ASSERT_TRUE(c.receiveKind(41));
    TestClient other(server.port());
    ASSERT_TRUE(other.handshake());
    ASSERT_TRUE(other.send(accountRequest(1, "bob", "secret", "Bob")));
    ASSERT_TRUE(other.receiveKind(26));
    other.send(useChest());
    auto bobs = other.receiveKind(24);
    ASSERT_TRUE(bobs);
    EXPECT_EQ(depotHolds(*bobs, 67).first, -1);
}

TEST(ShopWorldScript, AShopNeedsItsKeeperListedFirst) {
    WorldScript w;
    std::string error;
    EXPECT_FALSE(parseWorld("shop 600 29 4 0\n", w, error));
    EXPECT_EQ(error, "world line 1: an NPC 600 is not listed before it");
    EXPECT_FALSE(parseWorld("npc 600 13 Tobin 8 10 0\nshop 600 29 4\n", w, error));
    EXPECT_EQ(error, "world line 2: bad shop record");
    ASSERT_TRUE(parseWorld(defaultWorldText(), w, error)) << error;
    ASSERT_EQ(w.shops.size(), 1u);
    const std::vector<ShopItem>& tobin = w.shops.begin()->second;
    ASSERT_FALSE(tobin.empty());
    EXPECT_EQ(tobin.front().item, 29) << "bread first";
    EXPECT_EQ(w.map.at({101, 101, 0}).object, 34) << "the depot chest beside the start";
}

} // namespace
