// The action keys tried as a new player would: a healing draught put on F2
// through the key menu and drunk with the key, bread dragged onto F3, the
// menu's other entries, all through window events against the stand-in.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/frame_player.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

constexpr u16 kDraught = 2, kBread = 29;

TEST(ActionKeysPlay, APotionBoundFromTheKeyMenuIsDrunkWithItsKey) {
    StandIn server;
    HeadlessClient client;
    std::vector<std::string> drawn;
    client->textTap = [&](const std::string& t, float, float, Colour) { drawn.push_back(t); };
    Player player(client);
    ASSERT_TRUE(enterWorld(client, player, server.port())) << client->lastServerText;
    ASSERT_GT(client->keyRects[1].w, 0) << "the action bar is drawn";

    // A right press on F2 opens its menu; pressing elsewhere closes it unchanged.
    player.click(client->keyRects[1], SDL_BUTTON_RIGHT);
    EXPECT_EQ(client->keyMenuKey, 1);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Now: automatic"), drawn.end());
    const HotkeyBinding before = client->keyBindings[1];
    const SDL_FRect view = client->viewRect;
    player.click(view.x + 20, view.y + 20);
    EXPECT_EQ(client->keyMenuKey, -1);
    EXPECT_EQ(client->keyBindings[1].type, before.type);

    // "Assign an item..." and then the draught in the backpack.
    player.click(client->keyRects[1], SDL_BUTTON_RIGHT);
    const SDL_FRect assign = player.keyMenuRow(kAssignItem);
    ASSERT_GT(assign.w, 0);
    player.click(assign);
    EXPECT_EQ(client->itemKeyPending, 1);
    EXPECT_EQ(client->notice.text, "Click an item in your backpack to put it on F2.");
    const ItemSlotHit* draught = player.slotHolding(2, kDraught);
    ASSERT_NE(draught, nullptr);
    player.click(draught->rect);
    EXPECT_EQ(client->itemKeyPending, -1);
    EXPECT_EQ(client->keyBindings[1].type, 6);
    EXPECT_EQ(client->keyBindings[1].value, kDraught);
    drawn.clear();
    player.passes(1);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "5"), drawn.end()) << "the key counts the draughts carried";

    player.key(SDL_SCANCODE_F2);
    ASSERT_TRUE(player.passUntil([&] { return server.logHas("kind=6 use"); }));

    // Bread dragged from the backpack onto F3 goes on that key.
    const ItemSlotHit bread = *player.slotHolding(2, kBread);
    const SDL_FRect f3 = client->keyRects[2];
    player.drag(bread.rect.x + 18, bread.rect.y + 18, f3.x + f3.w / 2, f3.y + f3.h / 2);
    EXPECT_EQ(client->keyBindings[2].type, 6);
    EXPECT_EQ(client->keyBindings[2].value, kBread);

    // "Clear the key" empties F3; "Assign a spell..." opens the spell book to fill F4.
    player.click(client->keyRects[2], SDL_BUTTON_RIGHT);
    player.click(player.keyMenuRow(5));
    EXPECT_EQ(client->keyBindings[2].type, 5);
    player.click(client->keyRects[3], SDL_BUTTON_RIGHT);
    player.click(player.keyMenuRow(kAssignSpell));
    EXPECT_EQ(client->spellBook.open, 1);
    EXPECT_EQ(client->spellBook.keyToFill, 3);
}

} // namespace
