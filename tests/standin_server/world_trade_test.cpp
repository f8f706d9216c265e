// The scripted world's crafting and player trade over real loopback links:
// a recipe made at a station beside the player from what the backpack holds,
// or refused with the reason; and a trade between two players told to both as
// kind 55, whose things change hands only once both accept the same offers
// after the delay.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/standin_harness.hpp"

using namespace standin;
using namespace standin::test;

namespace {

// Ann and Bo start at (10, 10), beside an anvil at (11, 10); each carries four
// logs and three loaves of bread.
const char* kCraftWorld = R"(start 10 10 0
ground 4 4 20 20 0 1
object 11 10 11 10 0 46
account ann secret
character ann Ann
character ann Bo
item 6 wooden_shield
item 160 log logs
backpack 160 4
backpack 29 3
skill 12 15
recipe 30 46 12 6 1 160 4
recipe 31 46 12 163 1 160 1 69 2
recipe 17 46 20 51 1 160 1
recipe 36 45 10 31 1 391 1
trade-delay-ms 300
)";

using Body = std::vector<u8>;

mmo::Reader fields(const Body& b) { return mmo::Reader(b.data() + 1, b.size() - 1); }

struct Player {
    TestClient link;
    u32 id = 0;

    Player(u16 port, const std::string& name) : link(port) {
        EXPECT_TRUE(link.handshake());
        link.send(accountRequest(1, "ann", "secret", name));
        if (auto entered = link.receiveKind(1)) id = fields(*entered).u32();
        EXPECT_TRUE(link.statusAnswered()) << "everything of the entry has arrived";
    }

    // The backpack of the next inventory message: 20 slots of {item, count}.
    std::vector<std::pair<u16, u16>> backpack() {
        std::vector<std::pair<u16, u16>> out;
        auto body = link.receiveKind(13);
        if (!body) return out;
        mmo::Reader r = fields(*body);
        for (int i = 0; i < 10; ++i) r.u32();
        for (int i = 0; i < 20; ++i) {
            const u16 item = r.u16();
            out.emplace_back(item, r.u16());
        }
        return r.ok ? out : std::vector<std::pair<u16, u16>>{};
    }
    // The next notice's text (kind 10 of type 3).
    std::string notice() {
        for (;;) {
            auto body = link.receiveKind(10);
            if (!body) return "(none)";
            mmo::Reader r = fields(*body);
            if (r.u8() == 3) return r.str(65535);
        }
    }
};

int carried(const std::vector<std::pair<u16, u16>>& pack, u16 item) {
    int n = 0;
    for (const auto& [i, count] : pack)
        if (i == item) n += count;
    return n;
}

mmo::Writer craft(u8 recipe) {
    mmo::Writer w(mmo::RequestKind::Craft);
    w.u8(recipe);
    return w;
}

// What kind 55 says, as the trade window reads it.
struct TradeSeen {
    u8 state = 0;
    u8 completed = 0;
    std::string text;
    u32 partner = 0;
    std::string name;
    u32 stamp = 0;
    u16 delay = 0;
    u8 ownAccepted = 0, partnerAccepted = 0;
    std::vector<std::array<u16, 4>> own, partners; // item, count, place, slot
    bool ok = false;
};

TradeSeen nextTrade(Player& p) {
    TradeSeen t;
    auto body = p.link.receiveKind(55);
    if (!body) return t;
    mmo::Reader r = fields(*body);
    t.state = r.u8();
    if (t.state == 0) {
        t.completed = r.u8();
        t.text = r.str(65535);
    } else {
        t.partner = r.u32();
        t.name = r.str(65535);
        t.stamp = r.u32();
        t.delay = r.u16();
        auto list = [&](std::vector<std::array<u16, 4>>& out) {
            const u8 n = r.u8();
            for (u8 i = 0; i < n; ++i) {
                const u16 item = r.u16();
                const u16 count = r.u16();
                const u8 place = r.u8();
                out.push_back({item, count, place, r.u8()});
            }
        };
        t.ownAccepted = r.u8();
        list(t.own);
        t.partnerAccepted = r.u8();
        list(t.partners);
    }
    t.ok = r.ok && r.remaining() == 0;
    return t;
}

mmo::Writer offer(u32 warden, u8 place, u8 slot, u16 count) {
    mmo::Writer w(mmo::RequestKind::TradeOffer);
    w.u32(warden).u8(place).u8(slot).u16(count);
    return w;
}
mmo::Writer change(u8 place, u8 slot, u16 count) {
    mmo::Writer w(mmo::RequestKind::TradeChange);
    w.u8(place).u8(slot).u16(count);
    return w;
}
mmo::Writer confirm(bool accept, u32 stamp) {
    mmo::Writer w(mmo::RequestKind::TradeConfirm);
    w.u8(accept ? 1 : 0).u32(stamp);
    return w;
}

TEST(StandinCrafting, ARecipeIsMadeAtItsStationFromTheBackpackOrRefusedWithTheReason) {
    StandIn server(ownWorld, kCraftWorld);
    Player ann(server.port(), "Ann");
    struct Case {
        u8 recipe;
        const char* said;
    };
    const Case refused[] = {
        {31, "You do not have the makings."},                 // no iron ore
        {17, "Your Smithing is too low for that."},           // level 20 against 15
        {36, "You need to stand beside a campfire."},         // the station here is an anvil
        {77, "Nobody here knows how to make that."},          // not listed
    };
    for (const Case& c : refused) {
        ann.link.send(craft(c.recipe));
        EXPECT_EQ(ann.notice(), c.said) << int(c.recipe);
    }
    ann.link.send(craft(30));
    const auto pack = ann.backpack();
    EXPECT_EQ(carried(pack, 6), 1) << "a wooden shield";
    EXPECT_EQ(carried(pack, 160), 0) << "the four logs are used up";
    EXPECT_EQ(carried(pack, 29), 3) << "the bread stays";
    EXPECT_EQ(ann.notice(), "You make a wooden shield.");
    ann.link.send(craft(30));
    EXPECT_EQ(ann.notice(), "You do not have the makings.");
    EXPECT_TRUE(server.logHas("crafted recipe=30 item=6 count=1"));
}

TEST(StandinCrafting, ARecipeLineNeedsOneToThreeMakings) {
    WorldScript w;
    std::string error;
    EXPECT_FALSE(parseWorld("recipe 30 46 12 6 1\n", w, error));
    EXPECT_EQ(error, "world line 1: a recipe uses one to three makings");
    EXPECT_FALSE(parseWorld("recipe 30 46 12 6 1 1 1 2 1 3 1 4 1\n", w, error));
    EXPECT_FALSE(parseWorld("recipe 30 46 12 6 1 160\n", w, error)) << "a making without its count";
    EXPECT_TRUE(parseWorld("recipe 30 46 12 6 1 160 4\nskill 12 15\ntrade-delay-ms 0\n", w, error)) << error;
    EXPECT_EQ(w.recipes.at(30).makings.size(), 1u);
    EXPECT_EQ(w.skills[12], 15);
    EXPECT_EQ(w.tradeDelayMs, 0);
}

TEST(StandinTrade, ThingsChangeHandsOnlyWhenBothAcceptTheSameOffersAfterTheDelay) {
    StandIn server(ownWorld, kCraftWorld);
    Player ann(server.port(), "Ann");
    Player bo(server.port(), "Bo");
    ASSERT_NE(ann.id, 0u);
    ASSERT_NE(bo.id, 0u);

    // Ann offers two of her three loaves (backpack slot 1): she waits, Bo is asked.
    ann.link.send(offer(bo.id, 2, 1, 2));
    TradeSeen a = nextTrade(ann), b = nextTrade(bo);
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.state, 2);
    EXPECT_EQ(b.state, 1);
    EXPECT_EQ(a.name, "Bo");
    EXPECT_EQ(b.name, "Ann");
    EXPECT_EQ(b.partner, ann.id);
    ASSERT_EQ(b.partners.size(), 1u);
    EXPECT_EQ(b.partners[0], (std::array<u16, 4>{29, 2, 2, 1}));
    EXPECT_EQ(a.own, b.partners);

    // Bo puts up his logs from the prompt and agrees.
    bo.link.send(change(2, 0, 4));
    nextTrade(ann);
    nextTrade(bo);
    bo.link.send(bare(51));
    a = nextTrade(ann);
    b = nextTrade(bo);
    EXPECT_EQ(a.state, 3);
    EXPECT_EQ(b.state, 3);
    EXPECT_GT(a.delay, 0) << "a fresh change makes both wait";
    EXPECT_LE(a.delay, 300);

    // Too early, or with a stamp of older offers, an accept is not taken.
    ann.link.send(confirm(true, a.stamp));
    EXPECT_EQ(nextTrade(ann).ownAccepted, 0) << "before the delay";
    nextTrade(bo);
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    ann.link.send(confirm(true, a.stamp - 1));
    EXPECT_EQ(nextTrade(ann).ownAccepted, 0) << "a stale stamp";
    nextTrade(bo);
    ann.link.send(confirm(true, a.stamp));
    a = nextTrade(ann);
    b = nextTrade(bo);
    EXPECT_EQ(a.ownAccepted, 1);
    EXPECT_EQ(b.partnerAccepted, 1);

    // A change clears both accepts; taking it back and putting it up again is a change.
    ann.link.send(change(2, 1, 0));
    a = nextTrade(ann);
    nextTrade(bo);
    EXPECT_TRUE(a.own.empty()) << "count 0 takes the loaves back";
    EXPECT_EQ(a.ownAccepted, 0);
    ann.link.send(change(2, 1, 2));
    a = nextTrade(ann);
    nextTrade(bo);
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    ann.link.send(confirm(true, a.stamp));
    nextTrade(ann);
    nextTrade(bo);
    bo.link.send(confirm(true, a.stamp));
    a = nextTrade(ann);
    b = nextTrade(bo);
    EXPECT_EQ(a.state, 0);
    EXPECT_EQ(a.completed, 1);
    EXPECT_EQ(a.text, "The trade is done.");
    EXPECT_EQ(b.completed, 1);
    const auto annPack = ann.backpack(), boPack = bo.backpack();
    EXPECT_EQ(carried(annPack, 29), 1);
    EXPECT_EQ(carried(annPack, 160), 8);
    EXPECT_EQ(carried(boPack, 29), 5);
    EXPECT_EQ(carried(boPack, 160), 0);
    EXPECT_TRUE(server.logHas("trade-done"));
}

TEST(StandinTrade, DecliningCancellingOrLeavingEndsTheTradeForBoth) {
    StandIn server(ownWorld, kCraftWorld);
    Player ann(server.port(), "Ann");
    {
        Player bo(server.port(), "Bo");
        ann.link.send(offer(bo.id, 2, 1, 1));
        nextTrade(ann);
        nextTrade(bo);
        bo.link.send(bare(54));
        EXPECT_EQ(nextTrade(bo).text, "You would not trade.");
        const TradeSeen a = nextTrade(ann);
        EXPECT_EQ(a.state, 0);
        EXPECT_EQ(a.completed, 0);
        EXPECT_EQ(a.text, "Bo would not trade.");

        ann.link.send(offer(ann.id, 2, 1, 1));
        EXPECT_EQ(ann.notice(), "That Warden is not nearby.") << "nobody trades with themselves";
        ann.link.send(offer(bo.id, 2, 7, 1));
        EXPECT_EQ(ann.notice(), "There is nothing there to offer.");

        ann.link.send(offer(bo.id, 2, 1, 1));
        nextTrade(ann);
        nextTrade(bo);
    } // Bo's link closes in the middle of the trade
    const TradeSeen a = nextTrade(ann);
    EXPECT_EQ(a.state, 0);
    EXPECT_EQ(a.text, "Bo has left.");
}

} // namespace
