// The outfit window's presses: Ctrl and a right press on the own tile open
// it, its buttons cycle outfits, mounts and titles, and Confirm sends only
// what the player may wear.
#include <SDL3/SDL_keyboard.h>

#include "input_fixture.hpp"

namespace {

struct Outfit : InputTest {
    void SetUp() override {
        InputTest::SetUp();
        OutfitWindow& w = client->outfitWindow;
        w.rect = {100, 100, 300, 200};
        w.previousOutfit = {110, 110, 10, 10};
        w.nextOutfit = {130, 110, 10, 10};
        w.previousMount = {110, 130, 10, 10};
        w.nextMount = {130, 130, 10, 10};
        w.addonToggles[0] = {110, 150, 10, 10};
        w.confirm = {110, 270, 40, 14};
        w.close = {380, 105, 10, 10};
    }
    void press(const SDL_FRect& r) { client->mouseDown(kLeft, r.x + 2, r.y + 2, 0, false); }
    static constexpr mmo::u8 kLeft = SDL_BUTTON_LEFT;
};

TEST_F(Outfit, CtrlAndARightPressOnTheOwnTileOpenItFromTheOwnLook) {
    CreatureView& me = *client->findCreature(1);
    me.look = 84;
    me.addons = 2;
    client->mounts = {0b100, 3, 1};
    SDL_SetModState(SDL_KMOD_LCTRL);
    client->mouseDown(SDL_BUTTON_RIGHT, sx(100), sy(100), 0, false);
    SDL_SetModState(SDL_KMOD_NONE);
    EXPECT_EQ(client->outfitWindow.open, 1);
    EXPECT_EQ(client->outfitWindow.outfit, 3);
    EXPECT_EQ(client->outfitWindow.addons, 2);
    EXPECT_EQ(client->outfitWindow.mount, 3);
    EXPECT_EQ(kinds(), std::vector<int>{static_cast<int>(mmo::RequestKind::Store)});
}

TEST_F(Outfit, ConfirmSendsTheLookAndTheMountAndCloses) {
    client->outfitWindow.open = 1;
    client->addonMasks[0] = 1;
    client->mounts = {0b100, 0, 0};
    press(client->outfitWindow.addonToggles[0]);
    EXPECT_EQ(client->outfitWindow.addons, 1);
    // Only mount 3 is owned: on foot, then 3, then on foot again, both ways.
    press(client->outfitWindow.nextMount);
    EXPECT_EQ(client->outfitWindow.mount, 3);
    press(client->outfitWindow.nextMount);
    EXPECT_EQ(client->outfitWindow.mount, 0);
    press(client->outfitWindow.previousMount);
    EXPECT_EQ(client->outfitWindow.mount, 3);
    EXPECT_TRUE(sent.empty());
    press(client->outfitWindow.confirm);
    EXPECT_EQ(kinds(), (std::vector<int>{static_cast<int>(mmo::RequestKind::Outfit),
                                         static_cast<int>(mmo::RequestKind::Mount)}));
    // look 1, colours 0, the owned add-on.
    EXPECT_EQ(std::vector<mmo::u8>(sent[0].begin() + 3, sent[0].end()), (std::vector<mmo::u8>{1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(client->outfitWindow.open, 0);
}

TEST_F(Outfit, ALockedOutfitSendsNothingAndAPressOutsideCloses) {
    client->outfitWindow.open = 1;
    press(client->outfitWindow.previousOutfit); // Merchant, for premium players only
    EXPECT_EQ(client->outfitWindow.outfit, 5);
    press(client->outfitWindow.confirm);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(client->outfitWindow.open, 1);
    press(client->outfitWindow.nextOutfit);
    press(client->outfitWindow.nextOutfit); // Oath Plate asks for order 1
    client->stats.order = 2;
    press(client->outfitWindow.confirm);
    EXPECT_TRUE(sent.empty());
    client->mouseDown(SDL_BUTTON_RIGHT, 20, 20, 0, false);
    EXPECT_EQ(client->outfitWindow.open, 0);
    EXPECT_TRUE(sent.empty());
}

} // namespace
