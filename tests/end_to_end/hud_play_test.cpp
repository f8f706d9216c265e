// The HUD tried as a new player would, through window events against the
// stand-in: a spell learned, put on a key through the key menu and cast with
// the key; the round map zoomed with its buttons and the wheel, panned,
// re-centred and pressed to walk; Escape closing one thing at a time; the
// death picture fading once the report is dismissed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/frame_player.hpp"
#include "client/session/game_tables.hpp"
#include "client/ui/toolkit.hpp"
#include "tests/support/standin_harness.hpp"
#include "tests/support/view_fixture.hpp"

namespace {

using Pixel = std::array<int, 3>;

struct Drawn {
    std::string text;
    float x, y;
};

// Every text of the frames drawn since the last clear.
struct TextLog {
    std::vector<Drawn> texts;
    explicit TextLog(HeadlessClient& c) {
        c->textTap = [this](const std::string& t, float x, float y, Colour) { texts.push_back({t, x, y}); };
    }
    const Drawn* find(const std::string& t) const {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            if (it->text == t) return &*it;
        return nullptr;
    }
};

TEST(HudPlay, ASpellLearnedIsPutOnAKeyThroughTheKeyMenuAndCastWithIt) {
    StandIn server;
    HeadlessClient client;
    TextLog drawn(client);
    Player player(client);
    ASSERT_TRUE(enterWorld(client, player, server.port())) << client->lastServerText;

    // Sister Ilva stands within earshot of the start: asking for the spell by name teaches it.
    player.type("Lamplight Mend");
    player.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.passUntil([&] { return isSpellKnown(client->stats.knownSpells, 0); }));
    EXPECT_TRUE(server.logHas("learned spell=0"));

    // While the key menu waits for a backpack item the pointer is a crosshair; any press ends the wait.
    EXPECT_EQ(client->cursors.crosshairWanted, 0);
    player.click(client->keyRects[4], SDL_BUTTON_RIGHT);
    player.click(player.keyMenuRow(kAssignItem));
    EXPECT_EQ(client->itemKeyPending, 4);
    EXPECT_EQ(client->cursors.crosshairWanted, 1);
    player.click(client->viewRect.x + 30, client->viewRect.y + 200);
    EXPECT_EQ(client->itemKeyPending, -1);
    EXPECT_EQ(client->cursors.crosshairWanted, 0);
    EXPECT_EQ(client->keyBindings[4].type, 0) << "nothing was put on F5";

    // F4's menu: "Assign a spell..." opens the book to fill F4; its button puts the spell there.
    player.click(client->keyRects[3], SDL_BUTTON_RIGHT);
    ASSERT_EQ(client->keyMenuKey, 3);
    player.click(player.keyMenuRow(kAssignSpell));
    ASSERT_EQ(client->spellBook.open, 1);
    EXPECT_EQ(client->spellBook.keyToFill, 3);
    drawn.texts.clear();
    player.passes(2);
    const Drawn* put = drawn.find("Put it on F4");
    ASSERT_NE(put, nullptr) << "the spell learned is chosen in the book";
    player.click(put->x + 2, put->y + 2);
    EXPECT_EQ(client->spellBook.open, 0);
    EXPECT_EQ(client->keyBindings[3].type, 1);
    EXPECT_EQ(client->keyBindings[3].value, 0);
    drawn.texts.clear();
    player.passes(1);
    EXPECT_NE(drawn.find(std::to_string(spellTable[0].mana)), nullptr) << "F4 shows the spell's mana";

    // F4 casts it: the words go to the server, which knows them as the spell.
    player.key(SDL_SCANCODE_F4);
    ASSERT_TRUE(player.passUntil([&] { return server.logHas("cast spell=0"); }));
    EXPECT_TRUE(server.logHas("say channel=0 text=\"" + std::string(spellTable[0].words) + "\""));
}

TEST(HudPlay, TheRoundMapZoomsPansRecentresAndWalksWhereItIsPressed) {
    StandIn server;
    HeadlessClient client;
    TextLog drawn(client);
    Player player(client);
    ASSERT_TRUE(enterWorld(client, player, server.port())) << client->lastServerText;
    ASSERT_TRUE(client->newLayout);
    ASSERT_GT(client->hudFrames.drawn[RoundMapFrame].w, 0) << "the round map is drawn";
    EXPECT_NE(drawn.find(compassWords(client->findCreature(client->ownId)->position)), nullptr)
        << "the words of where the player is";
    const std::string layoutFile = "layout_hud1.txt";

    // Its "+" steps the zoom up and keeps it in the layout file; "-" steps it back.
    const i32 start = client->mapZoomStep;
    player.click(client->roundMap.zoomIn);
    EXPECT_EQ(client->mapZoomStep, start + 1);
    EXPECT_NE(client.dir.read(layoutFile).find("zoom " + std::to_string(start + 1) + " "), std::string::npos);
    player.click(client->roundMap.zoomOut);
    EXPECT_EQ(client->mapZoomStep, start);

    // The wheel over the disc zooms too, up to the last step and no further.
    const SDL_FRect frame = client->hudFrames.drawn[RoundMapFrame];
    const float cx = frame.x + frame.w / 2, cy = frame.y + frame.w / 2;
    player.moveTo(cx, cy);
    for (int i = 0; i < 6; ++i) player.wheel(1);
    EXPECT_EQ(client->mapZoomStep, 4);
    EXPECT_NE(client.dir.read(layoutFile).find("zoom 4 "), std::string::npos);
    player.wheel(-1);
    EXPECT_EQ(client->mapZoomStep, 3);
    player.wheel(1);
    const float f = static_cast<float>(client->uiScale) * 6; // pixels a tile at the last step

    // A drag on the disc pans the map; the re-centre button then shows and puts it back.
    EXPECT_EQ(client->roundMap.recentre.w, 0);
    player.drag(cx, cy, cx - 5 * f, cy);
    EXPECT_NEAR(client->mapPan.x, 5, 0.01);
    EXPECT_NEAR(client->mapPan.y, 0, 0.01);
    ASSERT_GT(client->roundMap.recentre.w, 0);
    player.click(client->roundMap.recentre);
    EXPECT_EQ(client->mapPan.x, 0);
    player.passes(1);
    EXPECT_EQ(client->roundMap.recentre.w, 0);

    // A still press on a cell walks to its tile.
    const TilePos from = client->findCreature(client->ownId)->position;
    const TilePos goal{from.x + 2, from.y + 1, from.z};
    player.click(cx + 2 * f, cy + f);
    EXPECT_EQ(client->walkGoalActive, 1);
    ASSERT_TRUE(player.passUntil([&] { return client->findCreature(client->ownId)->position == goal; }))
        << client->findCreature(client->ownId)->position.x << "," << client->findCreature(client->ownId)->position.y;
    EXPECT_TRUE(server.logHas("step direction="));
}

TEST(HudPlay, EscapeClosesOneThingAtATimeInItsOrder) {
    StandIn server;
    HeadlessClient client;
    Player player(client);
    ASSERT_TRUE(enterWorld(client, player, server.port())) << client->lastServerText;
    const TilePos here = client->findCreature(client->ownId)->position;
    const SDL_FPoint own = player.tileCentre(here.x, here.y);

    player.type("hello");

    // The outfit window (Ctrl and a right press on one's own tile), the spell book for F2
    // (the key menu still works over the outfit window) and a context menu (Alt and a right
    // press on the world): the menu closes first, then the book, which forgets the key, then the
    // outfit window.
    player.hold(SDL_KMOD_LCTRL);
    player.click(own.x, own.y, SDL_BUTTON_RIGHT);
    player.hold(SDL_KMOD_NONE);
    ASSERT_EQ(client->outfitWindow.open, 1);
    player.click(client->keyRects[1], SDL_BUTTON_RIGHT);
    player.click(player.keyMenuRow(kAssignSpell));
    ASSERT_EQ(client->spellBook.open, 1);
    ASSERT_EQ(client->spellBook.keyToFill, 1);
    const SDL_FPoint beside{client->spellBook.rect.x - 12, own.y}; // on the world, clear of the book
    ASSERT_TRUE(client->overWorld(beside.x, beside.y));
    player.hold(SDL_KMOD_LALT);
    player.click(beside.x, beside.y, SDL_BUTTON_RIGHT);
    player.hold(SDL_KMOD_NONE);
    ASSERT_EQ(client->contextMenu.open, 1);
    player.key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->contextMenu.open, 0);
    EXPECT_EQ(client->spellBook.open, 1);
    player.key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->spellBook.open, 0);
    EXPECT_EQ(client->spellBook.keyToFill, -1);
    EXPECT_EQ(client->outfitWindow.open, 1);
    player.key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->outfitWindow.open, 0);

    // The spell book and the log-out dialog from the menu buttons: the dialog goes first.
    player.press(client->menuButtonHits, menu_actions::Spells);
    ASSERT_EQ(client->spellBook.open, 1);
    player.press(client->menuButtonHits, menu_actions::LogOut);
    ASSERT_EQ(client->logoutDialog.open, 1);
    player.key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->logoutDialog.open, 0);
    EXPECT_EQ(client->spellBook.open, 1);
    player.key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->spellBook.open, 0);

    // The options window before the typed line, the line before the attack target.
    player.press(client->menuButtonHits, menu_actions::Options);
    ASSERT_EQ(client->optionsWindow.open, 1);
    player.key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->optionsWindow.open, 0);
    EXPECT_EQ(client->chatLine, "hello") << "typing went on while the windows were open";
    EXPECT_FALSE(server.logHas("attack creature=0"));
    player.key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->chatLine, "");
    EXPECT_FALSE(server.logHas("attack creature=0"));
    player.key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(player.passUntil([&] { return server.logHas("attack creature=0"); })) << "nothing left: the attack ends";
}

TEST(HudPlay, TheDeathPictureFadesOnceTheReportIsDismissed) {
    // A foe beside the start that fells the Warden with its first blow.
    StandIn server({}, "", "monster 1009 16 Barrow_wight 101 100 0 1000 1000\nfight 1009 1000 0 90\n");
    HeadlessClient client;
    client->deathImage = solidTexture(client.sdl.renderer, 64, 64, 250, 0, 250);
    Player player(client);
    ASSERT_TRUE(enterWorld(client, player, server.port())) << client->lastServerText;

    const SDL_FPoint wight = player.tileCentre(101, 100);
    player.click(wight.x, wight.y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(player.passUntil([&] { return client->deathReport.shown != 0; })) << "the wight strikes";
    EXPECT_TRUE(server.logHas("attack creature=1009"));
    player.passes(1);
    ASSERT_GT(client->deathContinueRect.w, 0);
    player.click(client->deathContinueRect);
    ASSERT_EQ(client->deathReport.shown, 0);
    const u64 end = client->deathPictureUntil;
    ASSERT_GT(end, client.clock);

    // A point of the view where nothing of the HUD lies.
    const SDL_FRect view = client->viewRect;
    const int x = static_cast<int>(view.x + view.w / 2), y = static_cast<int>(view.y + view.h * 0.25f);
    auto sample = [&](u64 at) {
        client.clock = at - 1; // the next pass draws at `at`
        player.pass();
        Shot shot(client.sdl.renderer);
        return shot.pixel(x, y);
    };
    const Pixel full = sample(client.clock + 1);
    EXPECT_EQ(full, (Pixel{250, 0, 250})) << "whole at first";
    const Pixel fading = sample(end - 500);
    const Pixel gone = sample(end + 10);
    EXPECT_GT(fading[0], gone[0] + 15) << "the last of the tint";
    EXPECT_GT(fading[2], gone[2] + 15);
    EXPECT_LT(fading[0] + fading[2], full[0] + full[2] - 200) << "mostly gone";
    player.passes(2);
}

} // namespace
