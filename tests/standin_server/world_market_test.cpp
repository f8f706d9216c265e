// The stand-in's market over real loopback links: one order book for both
// connections, the fee taken when an offer goes up, a buy offer filled by
// another player with coin and things moving and both histories written, and
// the refusals the book gives.
#include <gtest/gtest.h>

#include <functional>

#include "shared/message_kinds.hpp"
#include "tests/support/standin_harness.hpp"

using namespace standin;
using namespace standin::test;

namespace {

const char* kMarketWorld = R"(start 10 10 0
ground 4 4 20 20 0 1
account ann secret
character ann Ann
account bo secret
character bo Bo
item 36 torch torches
backpack 1 25
backpack 13 10
backpack 36 3
thing 73 10 1
)";

using Body = std::vector<u8>;
using mmo::RequestKind;
using mmo::ServerKind;

// Messages until one of the kind arrives; empty when the link goes quiet first.
std::optional<Body> next(TestClient& c, ServerKind k) { return c.receiveKind(mmo::kindByte(k)); }

bool enter(TestClient& c, const std::string& account, const std::string& name) {
    if (!c.handshake()) return false;
    c.send(accountRequest(1, account, "secret", name));
    return c.receiveKind(26).has_value();
}

struct Summary {
    u64 bank = 0;
    u8 standing = 0;
};
Summary summaryOf(const Body& b) {
    mmo::Reader r(b.data() + 1, b.size() - 1);
    Summary s;
    s.bank = r.u64();
    r.u64();
    r.u16();
    s.standing = r.u8();
    return s;
}

struct Deal {
    u8 side;
    u16 item;
    u32 amount, price;
};
struct Own {
    std::vector<u32> offers;
    std::vector<Deal> deals;
};
Own ownOf(const Body& b) {
    mmo::Reader r(b.data() + 1, b.size() - 1);
    Own o;
    const u8 n = r.u8();
    for (u8 i = 0; i < n; ++i) {
        o.offers.push_back(r.u32());
        r.u8();
        r.u16();
        r.u32();
        r.u32();
        r.u32();
    }
    const u8 m = r.u8();
    for (u8 i = 0; i < m; ++i) {
        Deal d{r.u8(), r.u16(), r.u32(), r.u32()};
        r.u32();
        o.deals.push_back(d);
    }
    EXPECT_TRUE(r.ok);
    return o;
}

std::string noticeOf(const Body& b) {
    mmo::Reader r(b.data() + 1, b.size() - 1);
    r.u8();
    return r.str(65535);
}

// The coin in a kind 13 backpack: equipment first (10 slots), then the backpack's 20.
u64 coinCarried(const Body& b) {
    mmo::Reader r(b.data() + 1, b.size() - 1);
    for (int i = 0; i < 10; ++i) r.u32();
    u64 copper = 0;
    for (int i = 0; i < 20; ++i) {
        const u16 item = r.u16(), count = r.u16();
        copper += item == 1 ? count : item == 13 ? 100ull * count : item == 14 ? 10000ull * count : 0;
    }
    return copper;
}

mmo::Writer place(u8 side, u16 item, u32 amount, u32 price) {
    mmo::Writer w(RequestKind::MarketPlace);
    w.u8(side).u16(item).u32(amount).u32(price);
    return w;
}
mmo::Writer take(u32 id, u32 amount, u32 price) {
    mmo::Writer w(RequestKind::MarketTake);
    w.u32(id).u32(amount).u32(price);
    return w;
}
mmo::Writer cancel(u32 id) {
    mmo::Writer w(RequestKind::MarketCancel);
    w.u32(id);
    return w;
}

TEST(StandinMarket, ABuyOfferIsFilledByAnotherPlayerAndBothHistoriesShowIt) {
    StandIn server(ownWorld, kMarketWorld);
    TestClient ann(server.port()), bo(server.port());
    ASSERT_TRUE(enter(ann, "ann", "Ann"));
    ASSERT_TRUE(enter(bo, "bo", "Bo"));

    // Ann wants 2 torches at 30c: 60c is held and the fee of 20c taken at once.
    ann.send(place(1, 36, 2, 30));
    auto notice = next(ann, ServerKind::MarketNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ((*notice)[1], 1);
    auto inventory = next(ann, ServerKind::EquipmentAndBackpack);
    ASSERT_TRUE(inventory);
    EXPECT_EQ(coinCarried(*inventory), 1025u - 80u);
    auto summary = next(ann, ServerKind::MarketSummary);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summaryOf(*summary).standing, 1);
    auto mine = next(ann, ServerKind::MarketOwnOffers);
    ASSERT_TRUE(mine);
    const Own annOwn = ownOf(*mine);
    ASSERT_EQ(annOwn.offers.size(), 1u);
    const u32 id = annOwn.offers[0];

    // Bo sees it among the offers on torches, not as his own, and sells to it.
    bo.send(mmo::Writer(RequestKind::MarketItem).u16(36));
    auto offers = next(bo, ServerKind::MarketOffers);
    ASSERT_TRUE(offers);
    {
        mmo::Reader r(offers->data() + 1, offers->size() - 1);
        EXPECT_EQ(r.u16(), 36);
        r.u32();
        r.u16();
        EXPECT_EQ(r.u8(), 0) << "no sell offers";
        EXPECT_EQ(r.u8(), 1) << "one buy offer";
        EXPECT_EQ(r.u32(), id);
        EXPECT_EQ(r.u32(), 2u);
        EXPECT_EQ(r.u32(), 30u);
        r.u32();
        EXPECT_EQ(r.u8(), 0) << "not Bo's own";
    }
    bo.send(take(id, 2, 29));
    notice = next(bo, ServerKind::MarketNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ(noticeOf(*notice), "The price of that offer has changed.");
    bo.send(take(id, 3, 30));
    notice = next(bo, ServerKind::MarketNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ((*notice)[1], 0) << "more than is left is refused";
    bo.send(take(id, 2, 30));
    notice = next(bo, ServerKind::MarketNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ(noticeOf(*notice), "You sold 2 torches.");
    summary = next(bo, ServerKind::MarketSummary);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summaryOf(*summary).bank, 60u) << "the coin goes to Bo's market bank";
    mine = next(bo, ServerKind::MarketOwnOffers);
    ASSERT_TRUE(mine);
    const Own boOwn = ownOf(*mine);
    ASSERT_EQ(boOwn.deals.size(), 1u);
    EXPECT_EQ(boOwn.deals[0].side, 1) << "sold";
    EXPECT_EQ(boOwn.deals[0].amount, 2u);

    notice = next(ann, ServerKind::MarketNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ(noticeOf(*notice), "Bought 2 torches on the market.");
    mine = next(ann, ServerKind::MarketOwnOffers);
    ASSERT_TRUE(mine);
    const Own annAfter = ownOf(*mine);
    EXPECT_TRUE(annAfter.offers.empty()) << "the filled offer is gone";
    ASSERT_EQ(annAfter.deals.size(), 1u);
    EXPECT_EQ(annAfter.deals[0].side, 0) << "bought";
    EXPECT_EQ(annAfter.deals[0].price, 30u);

    // A cancelled buy offer gives back what it held, not the fee; an own offer cannot be taken.
    ann.send(place(1, 36, 1, 500));
    mine = next(ann, ServerKind::MarketOwnOffers);
    ASSERT_TRUE(mine);
    const u32 second = ownOf(*mine).offers.at(0);
    ann.send(take(second, 1, 500));
    notice = next(ann, ServerKind::MarketNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ(noticeOf(*notice), "That offer is your own.");
    ann.send(cancel(second));
    summary = next(ann, ServerKind::MarketSummary);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summaryOf(*summary).bank, 500u);
    EXPECT_EQ(summaryOf(*summary).standing, 0);
    bo.send(cancel(second));
    notice = next(bo, ServerKind::MarketNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ(noticeOf(*notice), "You have no such offer.");
    EXPECT_TRUE(server.logHas("market deal id=" + std::to_string(id) + " amount=2 price=30"));
}

} // namespace

// One offer holds at most 20 of a thing that does not stack, as the client
// allows; a thing that stacks may go to 1000.
TEST(StandinMarket, AnOfferOfMoreThanTwentyOfAThingThatDoesNotStackIsRefused) {
    StandIn server(ownWorld, kMarketWorld);
    TestClient ann(server.port());
    ASSERT_TRUE(enter(ann, "ann", "Ann"));
    struct Case {
        u16 item;
        u32 amount;
        bool placed;
    };
    for (const Case c : {Case{36, 21, false}, Case{36, 20, true}, Case{73, 21, true}}) {
        SCOPED_TRACE(c.amount);
        ann.send(place(1, c.item, c.amount, 1));
        const auto notice = next(ann, ServerKind::MarketNotice);
        ASSERT_TRUE(notice);
        EXPECT_EQ((*notice)[1], c.placed ? 1 : 0);
        if (!c.placed) {
            EXPECT_EQ(noticeOf(*notice), "One offer can be for 20 of those at most.");
        }
    }
}
