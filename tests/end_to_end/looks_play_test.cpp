// The outfit and inspect windows tried as new players would: two real game
// clients on one stand-in server, driven by window events through their frame
// loops. The first changes outfit, colours, mount and title, and the second
// sees it; the first inspects the second, and the window closes by itself
// when the second leaves.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/frame_player.hpp"
#include "client/session/items.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

// Ctrl held over a right press on the tile at (x, y).
void ctrlRightPress(Player& player, float x, float y) {
    SDL_SetModState(SDL_KMOD_LCTRL);
    player.mods = SDL_KMOD_LCTRL;
    player.click(x, y, SDL_BUTTON_RIGHT);
    SDL_SetModState(SDL_KMOD_NONE);
    player.mods = SDL_KMOD_NONE;
}

std::array<u8, 3> pixelAt(SDL_Renderer* renderer, float x, float y) {
    std::array<u8, 3> rgb{};
    SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr);
    u8 alpha = 0;
    if (shot) SDL_ReadSurfacePixel(shot, static_cast<int>(x), static_cast<int>(y), &rgb[0], &rgb[1], &rgb[2], &alpha);
    SDL_DestroySurface(shot);
    return rgb;
}

TEST(LooksPlay, TwoWardensChangeClothesAndInspectEachOther) {
    StandIn server({}, "", "titles-owned tester 10\n"); // Lampbearer and of the Last Light
    HeadlessClient first, second;
    std::vector<std::string> drawn;
    first->textTap = [&](const std::string& t, float, float, Colour) { drawn.push_back(t); };
    auto saw = [&](const std::string& t) { return std::find(drawn.begin(), drawn.end(), t) != drawn.end(); };
    Player aldric(first), maelis(second);
    ASSERT_TRUE(enterWorld(first, aldric, server.port())) << first->lastServerText;
    ASSERT_TRUE(enterWorld(second, maelis, server.port(), "wanderer", "firstlight", "Maelis")) << second->lastServerText;
    const u32 aldricId = first->ownId, maelisId = second->ownId;
    ASSERT_TRUE(aldric.passUntil([&] { return first->findCreature(maelisId) != nullptr; }));
    ASSERT_TRUE(maelis.passUntil([&] { return second->findCreature(aldricId) != nullptr; }));

    // Ctrl and a right press on the own tile open the outfit window on what Aldric wears.
    const TilePos own = first->findCreature(aldricId)->position;
    const SDL_FPoint ownTile = aldric.tileCentre(own.x, own.y);
    ctrlRightPress(aldric, ownTile.x, ownTile.y);
    ASSERT_EQ(first->outfitWindow.open, 1);
    ASSERT_TRUE(aldric.passUntil([&] { return first->premium.received != 0; })) << "the titles owned came";
    drawn.clear();
    aldric.passes(2);
    EXPECT_TRUE(saw("Wanderer"));
    EXPECT_TRUE(saw("1 of 6"));
    EXPECT_TRUE(saw("On foot"));
    EXPECT_TRUE(saw("None"));

    // The Bulwark's plate, the pony and a title; the colours go plain.
    const OutfitWindow& w = first->outfitWindow;
    aldric.click(w.nextOutfit);
    aldric.click(w.nextMount);
    aldric.click(w.nextTitle);
    drawn.clear();
    aldric.passes(1);
    EXPECT_TRUE(saw("Oath Plate"));
    EXPECT_TRUE(saw("Bulwark outfit"));
    EXPECT_TRUE(saw("Draft Pony"));
    EXPECT_TRUE(saw("Lampbearer"));
    ASSERT_TRUE(saw("Wear it"));
    aldric.click(w.confirm);
    EXPECT_EQ(first->outfitWindow.open, 0);
    ASSERT_TRUE(aldric.passUntil([&] { return first->premium.wornTitle == 2 && first->mounts.riding != 0; }));
    EXPECT_TRUE(server.logHas("kind=19 outfit outfit=82 head=0 body=0 legs=0 feet=0"));
    EXPECT_TRUE(server.logHas("wears look=82"));
    EXPECT_TRUE(server.logHas("store wears title=2"));
    EXPECT_TRUE(server.logHas("rides mount=1"));


    // The other Warden sees the new looks, colours, mount and title.
    ASSERT_TRUE(maelis.passUntil([&] {
        const CreatureView* c = second->findCreature(aldricId);
        return c && c->look == 82 && c->title == 2 && c->mount == 1;
    }));
    const CreatureView& seen = *second->findCreature(aldricId);
    EXPECT_TRUE(std::all_of(std::begin(seen.colours), std::end(seen.colours), [](u8 c) { return c == 0; }));

    // Ctrl and a right press on the other Warden inspect them.
    aldric.passes(2);
    const TilePos theirs = first->findCreature(maelisId)->position;
    const SDL_FPoint theirTile = aldric.tileCentre(theirs.x, theirs.y);
    ctrlRightPress(aldric, theirTile.x, theirTile.y);
    ASSERT_TRUE(aldric.passUntil([&] { return first->inspectInfo.open != 0; }));
    EXPECT_TRUE(server.logHas("kind=25 inspect creature=" + std::to_string(maelisId)));
    const InspectInfo& card = first->inspectInfo;
    EXPECT_EQ(card.name, "Maelis");
    EXPECT_EQ(card.order, 2);
    EXPECT_EQ(card.blessings, 3);
    // The pointer over the head shows what Maelis wears there.
    const float gx = card.rect.x + 12 + 104 + 12, gy = card.rect.y + 30;
    ASSERT_GT(card.rect.w, 0);
    aldric.moveTo(gx + 38 + 18, gy + 18);
    drawn.clear();
    aldric.passes(1);
    EXPECT_TRUE(saw("Level 24"));
    EXPECT_TRUE(saw("Strider"));
    EXPECT_TRUE(saw("Skills"));
    EXPECT_TRUE(saw("0 creatures felled"));
    ASSERT_NE(card.equipment[0].item, 0);
    EXPECT_TRUE(saw(itemInfo(card.equipment[0].item)->name)) << "the hover text";
    // Read back: the empty portrait box and the first two blessings held.
    EXPECT_EQ(pixelAt(first.sdl.renderer, card.rect.x + 12 + 52, card.rect.y + 30 + 60), (std::array<u8, 3>{22, 25, 32}));
    EXPECT_EQ(pixelAt(first.sdl.renderer, gx + 8, gy + 4 * 38 + 31 + 15), (std::array<u8, 3>{255, 220, 120}));
    EXPECT_EQ(pixelAt(first.sdl.renderer, gx + 2 * 18 + 8, gy + 4 * 38 + 31 + 15), (std::array<u8, 3>{74, 80, 94}));

    // Maelis leaves; the window closes by itself.
    auto leave = logOutRequest();
    second->send(leave);
    maelis.passes(3);
    ASSERT_TRUE(aldric.passUntil([&] { return first->findCreature(maelisId) == nullptr; }));
    aldric.passes(1);
    EXPECT_EQ(first->inspectInfo.open, 0);

    // Aldric comes back on a fresh client, still in the plate, riding, with the title. Alt
    // and a right press on the own tile, then "Set outfit": the window opens on what he
    // wears, so "Wear it" straight away takes off nothing and gets him down from nothing.
    auto away = logOutRequest();
    first->send(away);
    aldric.passes(3);
    HeadlessClient again;
    again->textTap = [&](const std::string& t, float, float, Colour) { drawn.push_back(t); };
    Player back(again);
    ASSERT_TRUE(enterWorld(again, back, server.port())) << again->lastServerText;
    ASSERT_TRUE(back.passUntil([&] { return again->premium.received != 0 && again->mounts.riding != 0; }));
    const TilePos here = again->findCreature(again->ownId)->position;
    const SDL_FPoint hereTile = back.tileCentre(here.x, here.y);
    back.hold(SDL_KMOD_LALT);
    back.click(hereTile.x, hereTile.y, SDL_BUTTON_RIGHT);
    back.hold(SDL_KMOD_NONE);
    ASSERT_EQ(again->contextMenu.open, 1);
    const auto& entries = again->contextMenu.entries;
    const auto setOutfit =
        std::find_if(entries.begin(), entries.end(), [](const MenuEntry& e) { return e.label == "Set outfit"; });
    ASSERT_NE(setOutfit, entries.end());
    const SDL_FRect menu = again->contextMenu.rect;
    back.click(menu.x + menu.w / 2, menu.y + 3 + 18 * static_cast<float>(setOutfit - entries.begin()) + 9);
    ASSERT_EQ(again->outfitWindow.open, 1);
    drawn.clear();
    back.passes(2);
    EXPECT_TRUE(saw("Oath Plate"));
    EXPECT_TRUE(saw("Draft Pony"));
    EXPECT_TRUE(saw("Lampbearer"));
    const std::size_t logged = server.log().size();
    back.click(again->outfitWindow.confirm);
    EXPECT_EQ(again->outfitWindow.open, 0);
    auto since = [&] {
        const std::vector<std::string> all = server.log();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(logged), all.end());
    };
    ASSERT_TRUE(back.passUntil([&] {
        const auto lines = since();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("wears look=") != std::string::npos; });
    }));
    back.passes(20);
    for (const std::string& line : since()) {
        EXPECT_EQ(line.find("wears look=1 "), std::string::npos) << "not dressed as a Wanderer: " << line;
        EXPECT_EQ(line.find("kind=42 store sub=3"), std::string::npos) << "no title taken off: " << line;
        EXPECT_EQ(line.find("kind=20"), std::string::npos) << "no getting down: " << line;
    }
    EXPECT_EQ(again->premium.wornTitle, 2);
    EXPECT_NE(again->mounts.riding, 0);
}

} // namespace
