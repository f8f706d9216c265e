// The shop, the amount dialog and the depot tried as a new user would: the
// real client, driven by window events through its frame loop, against the
// stand-in server on loopback. The player walks up to the innkeeper, asks to
// trade, buys bread and sells pelts, and walks away; then puts part of a
// stack of bread into the depot and takes it out again. The coin in the
// backpack, what was drawn and the server's log show what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shared/files.hpp"
#include "tests/support/frame_player.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

constexpr mmo::u16 kCopper = 1, kBread = 29, kPelt = 67;
const TilePos kTobin{96, 102, 0};
const TilePos kChest{101, 101, 0};

struct ShopDepotPlay : testing::Test {
    // Three pelts to sell; the default world gives the rest (2 silver and 25 copper, 3 loaves).
    StandIn server{{}, "", "backpack 67 3\n"};
    HeadlessClient client;
    Player player{client};
    std::vector<std::string> drawn; // the texts of the frames since the last look

    void SetUp() override {
        client->textTap = [this](const std::string& t, float, float, Colour) { drawn.push_back(t); };
        client->firstRun = 0; // the side panel as a returning player keeps it
    }
    bool saw(const std::string& text) {
        const bool seen = std::find(drawn.begin(), drawn.end(), text) != drawn.end();
        drawn.clear();
        return seen;
    }
    TilePos own() { return client->findCreature(client->ownId)->position; }
    bool until(const std::function<bool()>& done) { return player.passUntil(done, 3000); }
    // Presses a rectangle the last frame drew; false when it drew none.
    bool press(const SDL_FRect& r) {
        if (r.w <= 0) return false;
        player.moveTo(r.x + r.w / 2, r.y + r.h / 2);
        player.click(r);
        return true;
    }
    const TalkButton* topic(const std::string& keyword) {
        for (const TalkButton& b : client->talkButtons)
            if (b.keyword == keyword) return &b;
        return nullptr;
    }
};

TEST_F(ShopDepotPlay, BuyBreadSellPeltsAndWalkAway) {
    ASSERT_TRUE(enterWorld(client, player, server.port())) << client->lastServerText;
    ASSERT_EQ(player.carried(kCopper), 25);
    ASSERT_EQ(player.carried(kBread), 3);
    ASSERT_EQ(player.carried(kPelt), 3);

    // Up to the innkeeper; a right press greets him and his topics show.
    ASSERT_TRUE(player.walkTo({97, 101, 0}));
    const SDL_FPoint tobin = player.tileCentre(kTobin.x, kTobin.y);
    player.click(tobin.x, tobin.y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(until([&] { return topic("trade") != nullptr; })) << "the Trade topic";
    ASSERT_TRUE(press(topic("trade")->rect));
    ASSERT_TRUE(until([&] { return client->shop.open == 1; })) << "the keeper's wares";
    EXPECT_TRUE(server.logHas("shop keeper=2003"));
    player.pass();
    EXPECT_TRUE(saw("You carry 2s 25c"));
    EXPECT_EQ(client->shop.selected, kBread) << "bread is the first thing on sale";

    // Two loaves at 4 copper.
    ASSERT_TRUE(press(client->shop.buttons[4])); // "+"
    player.pass();
    EXPECT_TRUE(saw("Costs 8c"));
    ASSERT_TRUE(press(client->shop.buttons[7])); // "Buy"
    ASSERT_TRUE(until([&] { return player.carried(kBread) == 5; }));
    EXPECT_EQ(player.carried(kCopper), 17);
    EXPECT_TRUE(server.logHas("kind=11 buy keeper=2003 item=29 count=2"));
    EXPECT_TRUE(server.logHas("bought item=29 count=2 price=8"));
    player.pass();
    EXPECT_TRUE(saw("You carry 2s 17c"));

    // All three pelts at 20 copper each.
    ASSERT_TRUE(press(client->shop.buttons[1])); // the Sell tab
    player.pass();
    EXPECT_EQ(client->shop.selected, kPelt);
    EXPECT_TRUE(saw("x3"));
    ASSERT_TRUE(press(client->shop.buttons[6])); // "Max"
    player.pass();
    EXPECT_TRUE(saw("Pays 60c"));
    ASSERT_TRUE(press(client->shop.buttons[7])); // "Sell"
    ASSERT_TRUE(until([&] { return player.carried(kPelt) == 0; }));
    EXPECT_EQ(player.carried(kCopper), 77);
    EXPECT_TRUE(server.logHas("kind=12 sell keeper=2003 item=67 count=3"));
    player.pass();
    EXPECT_TRUE(saw("You carry 2s 77c"));
    EXPECT_TRUE(saw("You carry nothing this keeper buys.") || client->shop.selected == 0);

    // A press on the world beside the window walks off; more than three tiles from the keeper the shop closes.
    const SDL_FPoint away = player.tileCentre(102, 100);
    ASSERT_FALSE(mmo::pointInRect(client->shop.rect, away.x, away.y)) << "a spot of the world the window leaves free";
    ASSERT_TRUE(player.walkTo({102, 100, 0}));
    ASSERT_TRUE(until([&] { return client->shop.open == 0; }));
    drawn.clear();
    player.pass();
    EXPECT_EQ(client->shop.rect.w, 0);
    EXPECT_FALSE(saw("You carry 2s 77c"));
    EXPECT_TRUE(client->linkAlive) << client->disconnectText;
}

TEST_F(ShopDepotPlay, PartOfAStackGoesIntoTheDepotAndComesBack) {
    ASSERT_TRUE(enterWorld(client, player, server.port())) << client->lastServerText;
    ASSERT_EQ(own(), (TilePos{100, 100, 0}));

    // A right press on the chest beside the start opens the depot.
    const SDL_FPoint chest = player.tileCentre(kChest.x, kChest.y);
    player.click(chest.x, chest.y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(until([&] { return client->depotWindow.open == 1; })) << "the depot opens";
    EXPECT_TRUE(server.logHas("depot-opened"));
    player.pass();
    ASSERT_GT(client->depotWindow.rect.w, 0);

    // Two of the three loaves go in: the drop asks how many, "-" once, then Move.
    const ItemSlotHit* bread = player.slotHolding(2, kBread);
    ASSERT_NE(bread, nullptr);
    const SDL_FRect from = bread->rect, depot = client->depotWindow.rect;
    player.drag(from.x + from.w / 2, from.y + from.h / 2, depot.x + depot.w / 2, depot.y + depot.h - 6);
    ASSERT_TRUE(until([&] { return client->amountDialog.open == 1; }));
    player.pass();
    EXPECT_TRUE(saw("3 of 3"));
    ASSERT_TRUE(press(client->amountDialog.minusRect));
    player.pass();
    EXPECT_TRUE(saw("2 of 3"));
    ASSERT_TRUE(press(client->amountDialog.okRect));
    EXPECT_EQ(client->amountDialog.open, 0);
    ASSERT_TRUE(until([&] { return client->depot[0] == ItemSlot{kBread, 2}; })) << "in the depot's first place";
    ASSERT_TRUE(until([&] { return player.carried(kBread) == 1; }));
    EXPECT_TRUE(server.logHas("kind=5 move"));

    // And out again onto the backpack, both of them, with Return.
    player.pass();
    const ItemSlotHit* stored = player.slot(4, 0);
    ASSERT_NE(stored, nullptr);
    const SDL_FRect place = stored->rect, pack = client->backpackSectionRect;
    ASSERT_GT(pack.w, 0);
    player.drag(place.x + place.w / 2, place.y + place.h / 2, pack.x + pack.w / 2, pack.y + pack.h - 4);
    ASSERT_TRUE(until([&] { return client->amountDialog.open == 1; }));
    player.pass();
    EXPECT_TRUE(saw("2 of 2"));
    player.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(until([&] { return player.carried(kBread) == 3 && client->depot[0].item == 0; }));

    // A step away from the chest closes the depot; its places are kept for the next visit.
    ASSERT_TRUE(player.walkTo({99, 100, 0}));
    ASSERT_TRUE(until([&] { return client->depotWindow.open == 0; }));
    EXPECT_TRUE(server.logHas("depot-closed"));
    EXPECT_TRUE(client->linkAlive) << client->disconnectText;
}

} // namespace
