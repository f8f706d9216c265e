// Player trade tried as two new users would: two real clients, each driven by
// window events through its own frame loop, against one stand-in server on
// loopback. Aldric drags his loaves onto Brenna and offers two of the three
// through the amount dialog; Brenna drops her logs on the prompt with Ctrl
// held and agrees; both accept once the delay has run, and each backpack then
// holds the other's things.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/frame_player.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

constexpr mmo::u16 kBread = 29;
constexpr mmo::u16 kLog = 160;

struct Seen {
    std::string text;
    float x = 0, y = 0;
};

// One player at one client: what its last frame drew, and its frame loop.
struct Warden {
    HeadlessClient client;
    Player player{client};
    std::vector<Seen> frame, drawn;

    Warden() {
        client->textTap = [this](const std::string& t, float x, float y, Colour) { frame.push_back({t, x, y}); };
    }
    void pass() {
        frame.clear();
        player.pass();
        drawn = frame;
    }
    const Seen* seen(const std::string& t) const {
        auto it = std::find_if(drawn.begin(), drawn.end(), [&](const Seen& s) { return s.text == t; });
        return it == drawn.end() ? nullptr : &*it;
    }
    // A press on a text the last frame drew: a button's label.
    bool clickText(const std::string& t) {
        const Seen* s = seen(t);
        if (!s) return false;
        const float x = s->x + 3, y = s->y + 3;
        player.click(x, y);
        return true;
    }
    // The same, for a label drawn inside a window (another "Trade" is the chat tab's).
    bool clickTextIn(const std::string& t, const SDL_FRect& window) {
        for (const Seen& s : drawn)
            if (s.text == t && s.x >= window.x && s.x < window.x + window.w && s.y >= window.y &&
                s.y < window.y + window.h) {
                const float x = s.x + 3, y = s.y + 3;
                player.click(x, y);
                return true;
            }
        return false;
    }
    bool enter(mmo::u16 port, const std::string& name) {
        if (!client->connect("127.0.0.1", port)) return false;
        auto signIn = accountRequest(0, "tester", "lamplight", "");
        client->send(signIn);
        if (!player.passUntil([&] { return client->accountStage == CharacterList; })) return false;
        auto pick = accountRequest(1, "tester", "lamplight", name);
        client->send(pick);
        return player.passUntil([&] { return client->findCreature(client->ownId) && client->equipment[7].item != 0; });
    }
    const CreatureView* named(const std::string& name) {
        for (const auto& [id, c] : client->creatures)
            if (c.name == name) return &c;
        return nullptr;
    }
};

TEST(TradePlay, TwoNewPlayersTradeAStackThroughTheAmountDialogAndBothAcceptAfterTheDelay) {
    StandIn server({}, "", "trade-delay-ms 300\n");
    Warden aldric, brenna;
    // Both frame loops run, one pass each, so neither link stalls while the other acts.
    auto both = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            aldric.pass();
            brenna.pass();
            if (done()) return true;
        }
        return false;
    };
    ASSERT_TRUE(aldric.enter(server.port(), "Aldric")) << aldric.client->disconnectText;
    ASSERT_TRUE(brenna.enter(server.port(), "Brenna")) << brenna.client->disconnectText;
    ASSERT_TRUE(both([&] { return aldric.named("Brenna") && brenna.named("Aldric"); })) << "each sees the other";
    ASSERT_EQ(aldric.player.carried(kBread), 3);
    ASSERT_EQ(brenna.player.carried(kLog), 4);

    // Aldric drags his three loaves onto Brenna: the amount dialog asks how many.
    const ItemSlotHit loaves = *aldric.player.slotHolding(2, kBread);
    const TilePos at = aldric.named("Brenna")->position;
    const SDL_FPoint onBrenna = aldric.player.tileCentre(at.x, at.y);
    aldric.player.drag(loaves.rect.x + 18, loaves.rect.y + 18, onBrenna.x, onBrenna.y);
    ASSERT_TRUE(both([&] { return aldric.seen("3 of 3") != nullptr; })) << "the dialog offers the whole stack first";
    EXPECT_TRUE(server.log().size() > 0 && !server.logHas("kind=50")) << "nothing is offered before the answer";
    aldric.player.click(aldric.client->amountDialog.minusRect);
    ASSERT_TRUE(both([&] { return aldric.seen("2 of 3") != nullptr; }));
    ASSERT_TRUE(aldric.clickText("Offer"));
    const std::string offered = "kind=50 trade-offer warden=" + std::to_string(aldric.named("Brenna")->id) +
                                " place=2 slot=" + std::to_string(loaves.place.slot) + " count=2";
    ASSERT_TRUE(both([&] { return server.logHas(offered); })) << "two of the three loaves, offered to Brenna";

    // Brenna is asked; she drops her logs on the prompt with Ctrl held (the whole stack) and agrees.
    ASSERT_TRUE(both([&] { return brenna.client->trade.state == 1 && brenna.seen("Offering") != nullptr; }))
        << "Brenna sees Aldric's offer";
    ASSERT_EQ(brenna.client->trade.partnerItems.size(), 1u);
    EXPECT_EQ(brenna.client->trade.partnerItems[0].item, (ItemSlot{kBread, 2}));
    const ItemSlotHit logs = *brenna.player.slotHolding(2, kLog);
    const SDL_FRect prompt = brenna.client->tradeRect;
    brenna.player.mods = SDL_KMOD_CTRL;
    brenna.player.drag(logs.rect.x + 18, logs.rect.y + 18, prompt.x + prompt.w / 2, prompt.y + 40);
    brenna.player.mods = SDL_KMOD_NONE;
    ASSERT_TRUE(both([&] {
        return server.logHas("kind=52 trade-change place=2 slot=" + std::to_string(logs.place.slot) + " count=4");
    })) << "the whole stack of logs";
    ASSERT_TRUE(both([&] { return aldric.client->trade.partnerItems.size() == 1; })) << "Aldric sees the logs";
    EXPECT_EQ(aldric.client->trade.partnerItems[0].item, (ItemSlot{kLog, 4}));
    ASSERT_TRUE(brenna.clickTextIn("Trade", brenna.client->tradeRect));
    ASSERT_TRUE(both([&] { return aldric.client->trade.state == 3 && brenna.client->trade.state == 3; }))
        << "the trade opens for both";

    // Accepting waits for the delay (the button counts it down while it runs; on a slow machine it may
    // have run out before the window opens), then each accepts.
    ASSERT_TRUE(both([&] { return aldric.seen("Accept") && brenna.seen("Accept"); }));
    EXPECT_GE(aldric.client.clock, aldric.client->trade.acceptAt) << "Accept shows only once the delay has run";
    ASSERT_TRUE(aldric.clickText("Accept"));
    ASSERT_TRUE(both([&] { return brenna.client->trade.partnerAccepted != 0; }));
    EXPECT_TRUE(aldric.seen("Take back accept") != nullptr);
    ASSERT_TRUE(brenna.clickText("Accept"));
    ASSERT_TRUE(both([&] { return aldric.client->trade.state == 0 && brenna.client->trade.state == 0; }));
    EXPECT_TRUE(server.logHas("trade-done"));
    ASSERT_TRUE(both([&] { return aldric.player.carried(kLog) == 8 && brenna.player.carried(kBread) == 5; }))
        << "each backpack holds the other's things";
    EXPECT_EQ(aldric.player.carried(kBread), 1);
    EXPECT_EQ(brenna.player.carried(kLog), 0);
    EXPECT_TRUE(both([&] { return aldric.seen("The trade is done.") && brenna.seen("The trade is done."); }));
}

} // namespace
