// The side panel tried as a new player would: the real client, driven by
// window events through its frame loop, against the stand-in server on
// loopback. The player looks at the gear, skills and backpack the server
// gave, moves things about, loots a corpse, sets the fight buttons, uses the
// menu and rearranges the sections; the server's log and the drawn lists
// show what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/support/frame_player.hpp"
#include "client/core/frame_loop.hpp"
#include "client/session/requests.hpp"
#include "shared/files.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

// A monster next to the start that falls to the first blow and never strikes.
const char* const kCorpseWorld = "monster 1009 20 Sewer_rat 99 101 0 10 10\n"
                                 "fight 1009 0 3 90\n"
                                 "loot 1009 73 2\n";

TEST(SidePanelPlay, ANewPlayerUsesGearBackpackCorpseButtonsMenuAndSections) {
    StandIn server({}, "", kCorpseWorld);
    HeadlessClient client;
    std::vector<std::string> drawn;
    client->textTap = [&](const std::string& t, float, float, Colour) { drawn.push_back(t); };
    Player player(client);
    client->firstRun = 0; // a returning player: the first world frame keeps the panel as it was
    auto saw = [&](const std::string& t) { return std::find(drawn.begin(), drawn.end(), t) != drawn.end(); };

    // Entering the world.
    ASSERT_TRUE(client->connect("127.0.0.1", server.port())) << client->disconnectText;
    auto signIn = accountRequest(0, "tester", "lamplight", "");
    client->send(signIn);
    ASSERT_TRUE(player.passUntil([&] { return client->accountStage == CharacterList; })) << client->lastServerText;
    auto pick = accountRequest(1, "tester", "lamplight", "Aldric");
    client->send(pick);
    ASSERT_TRUE(player.passUntil([&] { return client->findCreature(client->ownId) && client->equipment[7].item != 0; }));
    player.passes(3);

    // The gear, the skills and a backpack with things in it are on the screen.
    ASSERT_NE(player.slot(1, 0), nullptr);
    EXPECT_EQ(player.slot(1, 0)->thing.item, 8) << "the cap on the head";
    EXPECT_EQ(player.slot(1, 2)->thing.item, 3) << "the sword in the hand";
    ASSERT_NE(player.slotHolding(2, 29), nullptr) << "bread in the backpack";
    EXPECT_TRUE(saw("Fist")) << "the skill tiles";
    EXPECT_GT(player.code(client->sectionHeadings, BackpackPanel).w, 0) << "the Backpack section is up";

    // The ring goes from the backpack onto the ground beside the player, then back.
    const ItemSlotHit ring = *player.slotHolding(2, 16);
    const TilePos own = client->findCreature(client->ownId)->position;
    const SDL_FPoint ground = player.tileCentre(own.x + 1, own.y);
    player.drag(ring.rect.x + 18, ring.rect.y + 18, ground.x, ground.y);
    ASSERT_TRUE(player.passUntil([&] { return player.carried(16) == 0; })) << "the server took it";
    EXPECT_TRUE(server.logHas("kind=5 move"));
    ASSERT_TRUE(player.passUntil([&] { return client->topThingAt({own.x + 1, own.y, own.z}) != 0; }));
    const SDL_FRect pack = client->backpackSectionRect;
    ASSERT_GT(pack.w, 0);
    const SDL_FRect first = player.slot(2, 0)->rect;
    player.drag(ground.x, ground.y, first.x + first.w + 2, first.y + 10); // between two slots of the section
    ASSERT_TRUE(player.passUntil([&] { return player.carried(16) == 1; })) << "the ring is back";

    // Bring down the rat beside the start from the battle list, open its body and take the loot.
    ASSERT_TRUE(player.passUntil([&] { return !client->battleRows.empty(); }));
    SDL_FRect ratRow{};
    for (const BattleRow& row : client->battleRows)
        if (row.creature == 1009) ratRow = row.rect;
    ASSERT_GT(ratRow.w, 0) << "the rat is listed";
    player.click(ratRow);
    ASSERT_TRUE(player.passUntil([&] { return server.logHas("kind=3 attack creature=1009"); }));
    ASSERT_TRUE(player.passUntil([&] { return client->topThingAt({99, 101, own.z}) != 0; })) << "it left a body";
    const SDL_FPoint body = player.tileCentre(99, 101);
    player.click(body.x, body.y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(player.passUntil([&] { return client->container.open && player.slot(3, 0) != nullptr; }))
        << "the body opens";
    EXPECT_TRUE(saw("Body of Sewer rat") || saw("Body of a sewer rat") || !client->container.title.empty());
    const ItemSlotHit loot = *player.slot(3, 0);
    EXPECT_EQ(loot.thing.item, 73);
    const SDL_FRect packNow = client->backpackSectionRect;
    player.mods = SDL_KMOD_LCTRL; // the whole stack at once
    player.drag(loot.rect.x + 18, loot.rect.y + 18, player.slot(2, 0)->rect.x + 38, packNow.y + packNow.h - 2);
    player.mods = SDL_KMOD_NONE;
    ASSERT_TRUE(player.passUntil([&] { return player.carried(73) == 2; })) << "both rat tails in the backpack";

    // Fight buttons: the stance goes to the server, secure mode too, and Stop ends the fight.
    player.press(client->fightButtonHits, 0);
    ASSERT_TRUE(player.passUntil([&] { return server.logHas("kind=16 fight-mode mode=0"); }));
    EXPECT_EQ(client->fightMode, 0);
    const u8 secure = client->secureMode;
    player.press(client->fightButtonHits, 5);
    ASSERT_TRUE(player.passUntil([&] { return server.logHas(std::string("kind=60 secure-mode on=") + (secure ? "0" : "1")); }));
    player.press(client->menuButtonHits, menu_actions::Stop);
    ASSERT_TRUE(player.passUntil([&] { return server.logHas("kind=3 attack creature=0"); }));

    // The Skills section: limited by dragging its grip up, then scrolled by the wheel.
    const auto skillsGrip = std::find_if(client->resizeGrips.begin(), client->resizeGrips.end(),
                                         [](const ResizeGrip& g) { return g.panel == SkillsPanel; });
    ASSERT_NE(skillsGrip, client->resizeGrips.end());
    const ResizeGrip grip = *skillsGrip;
    player.drag(grip.rect.x + 30, grip.rect.y + 2, grip.rect.x + 30, grip.top + 120);
    ASSERT_TRUE(client->panelHeightLimit.contains(SkillsPanel));
    EXPECT_FLOAT_EQ(client->panelHeightLimit[SkillsPanel], 120);
    player.passes(2);
    const SDL_FRect skills = client->skillsListRect;
    player.moveTo(skills.x + 20, skills.y + 20);
    player.wheel(-1);
    player.passes(2);
    EXPECT_FLOAT_EQ(client->skillsScroll, 26) << "one notch down";

    // A still press folds the Friends heading; a drag moves the section.
    const SDL_FRect friendsHeading = player.code(client->sectionHeadings, FriendsPanel);
    ASSERT_GT(friendsHeading.w, 0);
    player.click(friendsHeading.x + 20, friendsHeading.y + 5);
    EXPECT_EQ(client->panelFolded[FriendsPanel], 1);
    const SDL_FPoint before = client->floatingPanels[FriendsPanel];
    player.drag(friendsHeading.x + 20, friendsHeading.y + 5, friendsHeading.x + 220, friendsHeading.y + 305);
    EXPECT_FLOAT_EQ(client->floatingPanels[FriendsPanel].x, before.x + 200);
    EXPECT_FLOAT_EQ(client->floatingPanels[FriendsPanel].y, before.y + 300);
    EXPECT_FALSE(client->followsDefault.contains(FriendsPanel)) << "it stays where it was put";
    EXPECT_EQ(client->panelFolded[FriendsPanel], 1) << "a drag does not fold";

    // Every menu button opens its window or asks what its window's operation asks.
    auto menu = [&](MenuAction c) {
        player.passes(1);
        EXPECT_GT(player.code(client->menuButtonHits, c).w, 0) << "menu code " << c;
        player.press(client->menuButtonHits, c);
    };
    menu(menu_actions::Skills);
    EXPECT_EQ(client->showSkills, 0);
    menu(menu_actions::Skills);
    EXPECT_EQ(client->showSkills, 1);
    menu(menu_actions::Battle);
    EXPECT_EQ(client->showBattleList, 0);
    menu(menu_actions::Battle);
    menu(menu_actions::Spells);
    EXPECT_EQ(client->spellBook.open, 1);
    menu(menu_actions::Spells);
    menu(menu_actions::Quests);
    EXPECT_EQ(client->questLog.open, 1);
    menu(menu_actions::Quests);
    const mmo::u8 friendsShown = client->showFriends;
    menu(menu_actions::Friends);
    EXPECT_NE(client->showFriends, friendsShown) << "the Friends section comes or goes";
    menu(menu_actions::Friends);
    menu(menu_actions::Bestiary);
    EXPECT_EQ(client->bestiaryWindow.open, 1);
    ASSERT_TRUE(player.passUntil([&] { return server.logHas("kind=62 bestiary"); }));
    menu(menu_actions::Bestiary);
    menu(menu_actions::Store);
    EXPECT_EQ(client->store.open, 1);
    menu(menu_actions::Store); // the store takes the press beside it and closes
    EXPECT_EQ(client->store.open, 0);
    menu(menu_actions::LogOut);
    EXPECT_TRUE(client->logoutDialog.open || client->notice.text.find("log out") != std::string::npos)
        << "the log-out question is asked, or refused right after a fight";
    player.key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->logoutDialog.open, 0);
    menu(menu_actions::Options);
    EXPECT_EQ(client->optionsWindow.open, 1);
    player.key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->optionsWindow.open, 0);
    EXPECT_TRUE(client->linkAlive) << client->disconnectText;
}

// The classic columns: the Map section's box walks to the tile pressed; once the
// section is folded, or floated elsewhere, its old place walks nowhere.
TEST(SidePanelPlay, TheClassicMapBoxWalksOnlyWhereItIsDrawn) {
    StandIn server;
    HeadlessClient client;
    client->newLayout = false;
    client->firstRun = 0;
    Player player(client);
    ASSERT_TRUE(enterWorld(client, player, server.port())) << client->lastServerText;
    const SDL_FRect box = client->mapBoxRect;
    ASSERT_GT(box.w, 0) << "the classic Map section draws its box";
    // Low in the box, where nothing else of the column lies once the sections below are folded.
    const SDL_FPoint old{box.x + box.w / 2 + 2 * client->mapBoxCell, box.y + box.h - 6 * client->mapBoxCell};
    auto stepsLogged = [&] {
        const std::vector<std::string> log = server.log();
        return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("kind=2 step") != std::string::npos; });
    };
    auto fold = [&](PanelId panel) {
        player.passes(1);
        const SDL_FRect heading = player.code(client->sectionHeadings, panel);
        ASSERT_GT(heading.w, 0) << "section " << panel;
        player.click(heading.x + 20, heading.y + 5);
        player.passes(1);
    };

    // A press two cells east of the middle walks there.
    const TilePos own = client->findCreature(client->ownId)->position;
    player.click(old.x, old.y);
    EXPECT_EQ(client->walkGoalActive, 1);
    EXPECT_EQ(client->walkGoal.x, own.x + 2);
    player.press(client->menuButtonHits, menu_actions::Stop);
    ASSERT_EQ(client->walkGoalActive, 0);

    // The Map, Equipment and Backpack sections folded: the box's old place walks nowhere.
    fold(MapPanel);
    ASSERT_EQ(client->panelFolded[MapPanel], 1);
    fold(EquipmentPanel);
    fold(BackpackPanel);
    player.passes(2);
    const auto before = stepsLogged();
    player.click(old.x, old.y);
    player.passes(20);
    EXPECT_EQ(client->walkGoalActive, 0) << "no walk from a box that is not drawn";
    EXPECT_EQ(stepsLogged(), before);

    // Unfolded and floated over the world: its old place walks nowhere either.
    fold(MapPanel);
    ASSERT_EQ(client->panelFolded[MapPanel], 0);
    const SDL_FRect heading = player.code(client->sectionHeadings, MapPanel);
    const SDL_FRect view = client->viewRect;
    player.drag(heading.x + 20, heading.y + 5, view.x + 40, view.y + 40);
    player.passes(2);
    ASSERT_TRUE(client->floatingPanels.contains(MapPanel)) << "the section floats";
    ASSERT_GT(client->mapBoxRect.w, 0);
    ASSERT_FALSE(mmo::pointInRect(client->mapBoxRect, old.x, old.y));
    player.click(old.x, old.y);
    player.passes(20);
    EXPECT_EQ(client->walkGoalActive, 0);
    EXPECT_EQ(stepsLogged(), before);
}

} // namespace
