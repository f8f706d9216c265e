// The market tried as two new users would: two real Clients against one
// stand-in server on loopback, driven by the platform's mouse, key and text
// events through the frame loop, checked by what they drew and what the
// server logged. Each opens the market from the depot chest beside the start.
// Aldric puts a torch up for sale and sees the fee, Maelis buys
// it, both find the deal in their History, and Aldric puts up another offer
// and takes it down again.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "client/session/requests.hpp"
#include "shared/message_kinds.hpp"
#include "tests/support/frame_player.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

constexpr mmo::u16 kTorch = 36;

// One player at one client: the frame loop, and every text its last frame drew.
struct Trader {
    HeadlessClient client;
    Player player{client};
    std::vector<std::pair<std::string, SDL_FPoint>> texts, last;

    Trader() {
        client->textTap = [this](const std::string& t, float x, float y, Colour) { texts.push_back({t, {x, y}}); };
    }
    void pass() {
        texts.clear();
        player.pass();
        last = texts;
    }
    bool until(const std::function<bool()>& done, int most = 4000) {
        for (int i = 0; i < most; ++i) {
            pass();
            if (done()) return true;
        }
        return false;
    }
    // The last place the text was drawn: the topmost of its kind.
    const SDL_FPoint* at(const std::string& text) const {
        const SDL_FPoint* found = nullptr;
        for (const auto& [t, p] : last)
            if (t == text) found = &p;
        return found;
    }
    bool shows(const std::string& text) const { return at(text) != nullptr; }
    std::string screen() const {
        std::string all;
        for (const auto& [t, p] : last) all += t + " | ";
        return all;
    }
    // A press on the text as drawn: a label lies inside its button or row.
    bool press(const std::string& text) {
        const SDL_FPoint* p = at(text);
        if (!p) return false;
        const SDL_FPoint point = *p;
        player.click(point.x + 2, point.y + 2);
        pass();
        return true;
    }
    void pressField(int field) {
        for (const MarketFieldHit& hit : client->marketFieldHits)
            if (hit.field == field) {
                player.click(hit.rect);
                pass();
                return;
            }
        ADD_FAILURE() << "field " << field << " not drawn";
    }
    void type(const char* text) {
        SDL_Event e{};
        e.type = SDL_EVENT_TEXT_INPUT;
        e.text.text = text;
        SDL_PushEvent(&e);
        pass();
    }
    void key(SDL_Scancode code) {
        player.key(code);
        pass();
    }
};

bool enter(Trader& t, mmo::u16 port, const std::string& account, const std::string& password,
           const std::string& character) {
    if (!t.client->connect("127.0.0.1", port)) return false;
    auto signIn = accountRequest(0, account, password, "");
    t.client->send(signIn);
    if (!t.until([&] { return t.client->accountStage == CharacterList; })) return false;
    auto pick = accountRequest(1, account, password, character);
    t.client->send(pick);
    return t.until([&] { return t.client->findCreature(t.client->ownId) && t.client->backpack[0].item != 0; });
}

// A right press on the depot chest one step south-east of the start opens the
// depot; its Market button opens the market.
void openAtDepot(Trader& t) {
    const auto beside = [&] {
        const CreatureView* self = t.client->findCreature(t.client->ownId);
        return self && std::abs(self->position.x - 101) <= 1 && std::abs(self->position.y - 101) <= 1;
    };
    if (!beside()) { // a press on the ground beside the chest walks there
        const SDL_FPoint ground = t.player.tileCentre(102, 101);
        t.player.click(ground.x, ground.y);
        ASSERT_TRUE(t.until(beside, 6000)) << "walked beside the chest";
        t.player.passes(30);
    }
    const SDL_FPoint chest = t.player.tileCentre(101, 101);
    t.player.click(chest.x, chest.y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(t.until([&] { return t.client->depotWindow.marketButton.w > 0; }, 2000))
        << "the depot window with its Market button: " << t.screen();
    t.player.click(t.client->depotWindow.marketButton);
    ASSERT_TRUE(t.until([&] { return t.client->marketRect.w > 0; })) << "the market window is drawn";
}

void chooseTorch(Trader& t) {
    t.pressField(MarketSearch);
    t.type("TOR");
    t.type("ch");
    ASSERT_TRUE(t.until([&] { return t.shows("Torch"); })) << t.screen();
    ASSERT_TRUE(t.press("Torch"));
    ASSERT_EQ(t.client->market.item, kTorch);
    ASSERT_TRUE(t.until([&] { return t.client->market.offersItem == kTorch; })) << "the offers on torches arrive";
}

// Puts one torch up for sale at copper each, through the form and its confirmation.
void sellOneTorch(Trader& t, const char* copper, const std::string& sumUp) {
    t.pressField(MarketCopper);
    t.type(copper);
    ASSERT_TRUE(t.until([&] { return t.shows(sumUp); })) << t.screen();
    ASSERT_TRUE(t.press("Place offer"));
    ASSERT_EQ(t.client->market.confirm, MarketPlace) << t.client->market.notice;
    ASSERT_TRUE(t.until([&] { return t.shows(std::string("1 x Torch at ") + copper + "c each"); })) << t.screen();
    EXPECT_TRUE(t.shows("Fee: 20c, paid now and not returned."));
    t.key(SDL_SCANCODE_RETURN);
}

TEST(MarketPlay, ASellOfferIsBoughtByAnotherPlayerAndBothSeeTheDeal) {
    StandIn server({}, "", "backpack 13 10\n");
    Trader aldric, maelis;
    ASSERT_TRUE(enter(aldric, server.port(), "tester", "lamplight", "Aldric"));
    ASSERT_TRUE(enter(maelis, server.port(), "wanderer", "firstlight", "Maelis"));
    const auto torches = [](Trader& t) {
        int n = 0;
        for (const ItemSlot& s : t.client->backpack)
            if (s.item == kTorch) n += s.count;
        return n;
    };
    const int carried = torches(aldric);
    ASSERT_GE(carried, 2);

    // Aldric opens the market, finds the torches and puts one up for sale.
    ASSERT_NO_FATAL_FAILURE(openAtDepot(aldric));
    ASSERT_NO_FATAL_FAILURE(chooseTorch(aldric));
    EXPECT_TRUE(aldric.shows("Nobody is selling this."));
    ASSERT_NO_FATAL_FAILURE(sellOneTorch(aldric, "5", "Fee 20c    You get 5c when it all sells"));
    ASSERT_TRUE(aldric.until([&] { return server.logHas("market placed"); }));
    EXPECT_TRUE(server.logHas("item=36 amount=1 price=5 fee=20"));
    ASSERT_TRUE(aldric.until([&] { return aldric.shows("Your offer to sell is up."); })) << aldric.screen();
    EXPECT_EQ(torches(aldric), carried - 1) << "the torch left the backpack";
    EXPECT_TRUE(aldric.until([&] { return aldric.shows("yours"); })) << "his own offer is marked";

    // Maelis finds it and buys it.
    ASSERT_NO_FATAL_FAILURE(openAtDepot(maelis));
    ASSERT_NO_FATAL_FAILURE(chooseTorch(maelis));
    ASSERT_TRUE(maelis.until([&] { return maelis.shows("1 offer"); })) << maelis.screen();
    ASSERT_TRUE(maelis.press("5c"));
    ASSERT_NE(maelis.client->market.chosenOffer, 0u);
    EXPECT_TRUE(maelis.until([&] { return maelis.shows("of 1 at 5c  =  5c"); })) << maelis.screen();
    maelis.key(SDL_SCANCODE_RETURN); // Enter in the amount asks to buy
    ASSERT_TRUE(maelis.until([&] { return maelis.shows("You pay 5c."); })) << maelis.screen();
    ASSERT_TRUE(maelis.press("Buy  (Enter)"));
    ASSERT_TRUE(maelis.until([&] { return server.logHas("market deal"); }));
    ASSERT_TRUE(maelis.until([&] { return maelis.shows("You bought a torch."); })) << maelis.screen();
    const auto inDepot = [](Trader& t) {
        return std::any_of(std::begin(t.client->depot), std::end(t.client->depot),
                           [](const ItemSlot& s) { return s.item == kTorch; });
    };
    EXPECT_TRUE(maelis.until([&] { return inDepot(maelis); })) << "the goods go to the buyer's depot";

    // Both find the deal in their History.
    ASSERT_TRUE(maelis.press("History"));
    ASSERT_TRUE(maelis.until([&] { return maelis.shows("Bought"); })) << maelis.screen();
    EXPECT_TRUE(maelis.shows("just now"));
    EXPECT_TRUE(maelis.shows("Torch"));
    ASSERT_TRUE(aldric.until([&] { return aldric.shows("Sold a torch on the market."); })) << aldric.screen();
    ASSERT_TRUE(aldric.press("History"));
    ASSERT_TRUE(aldric.until([&] { return aldric.shows("Sold"); })) << aldric.screen();
    EXPECT_TRUE(aldric.until([&] { return aldric.shows("Bank 5c    Carried 12s 5c"); })) << aldric.screen();

    // Aldric puts up another torch and takes the offer down again.
    ASSERT_TRUE(aldric.press("Browse"));
    ASSERT_TRUE(aldric.until([&] { return aldric.shows("Place offer"); }));
    aldric.pressField(MarketCopper);
    aldric.key(SDL_SCANCODE_BACKSPACE);
    ASSERT_NO_FATAL_FAILURE(sellOneTorch(aldric, "7", "Fee 20c    You get 7c when it all sells"));
    ASSERT_TRUE(aldric.until([&] { return aldric.shows("My offers (1)"); })) << aldric.screen();
    ASSERT_TRUE(aldric.press("My offers (1)"));
    ASSERT_TRUE(aldric.until([&] { return aldric.shows("Cancel"); })) << aldric.screen();
    ASSERT_TRUE(aldric.press("Cancel"));
    ASSERT_TRUE(aldric.until([&] { return aldric.shows("Selling 1 x Torch at 7c each"); })) << aldric.screen();
    EXPECT_TRUE(aldric.shows("The fee is not returned."));
    ASSERT_TRUE(aldric.press("Cancel offer  (Enter)"));
    ASSERT_TRUE(aldric.until([&] { return server.logHas("market cancelled"); }));
    ASSERT_TRUE(aldric.until([&] {
        return aldric.shows("You have no offers standing. Put one up from the Browse page.");
    })) << aldric.screen();
    EXPECT_TRUE(aldric.shows("My offers (0)"));
    EXPECT_TRUE(aldric.until([&] { return inDepot(aldric); })) << "the goods come back to the depot";
    EXPECT_TRUE(server.logHas("market-take"));
    EXPECT_TRUE(server.logHas("market-cancel"));
}

} // namespace
