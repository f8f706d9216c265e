// Errands and the bestiary tried as a new player would: the real client,
// driven by window events through its frame loop, against the stand-in's
// built-in world on loopback. The player takes Sister Ilva's and Harbourmaster
// Orrin's errands, kills the clearing's rats until Orrin's is ready and hands
// it in, takes Ilva's off the tracker, comes back after a restart to find it
// still off, gives it up with two presses and pages through the bestiary.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/frame_player.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

// Quicker fights and returns than the built-in world's, so three rats fall in moments.
const char* const kQuickFights = "fight-ms 80\nrespawn-ms 400\n";

// Every text the client drew since the last forget().
struct Seen {
    std::vector<std::string> texts;
    void watch(Client& c) {
        c.textTap = [this](const std::string& t, float, float, Colour) { texts.push_back(t); };
    }
    void forget() { texts.clear(); }
    bool has(const std::string& t) const { return std::find(texts.begin(), texts.end(), t) != texts.end(); }
    bool starting(const std::string& prefix) const {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    }
};

const CreatureView* named(Client& c, const std::string& name) {
    for (const auto& [id, creature] : c.creatures)
        if (creature.name == name) return &creature;
    return nullptr;
}

const Errand* errand(Client& c, u8 id) {
    for (const Errand& e : c.errands)
        if (e.id == id) return &e;
    return nullptr;
}

SDL_FRect talkButton(Client& c, const std::string& keyword) {
    for (const TalkButton& b : c.talkButtons)
        if (b.keyword == keyword) return b.rect;
    return {};
}

int logCount(const StandIn& server, const std::string& text) {
    const std::vector<std::string> lines = server.log();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// Walks by a press on the tile, and waits to stand there.
bool walkTo(HeadlessClient& client, Player& player, i32 x, i32 y) {
    const SDL_FPoint p = player.tileCentre(x, y);
    player.click(p.x, p.y);
    return player.passUntil(
        [&] {
            const CreatureView* own = client->findCreature(client->ownId);
            return own && own->position.x == x && own->position.y == y;
        },
        3000);
}

// A right press greets the NPC; its "Mission" button then asks for work,
// and the offer window opens.
bool askForWork(HeadlessClient& client, Player& player, const std::string& npc) {
    const CreatureView* who = named(*client, npc);
    if (!who) return false;
    player.click(client->creatureRect(*who, client.clock), SDL_BUTTON_RIGHT);
    if (!player.passUntil([&] { return client->talk.npcName == npc && talkButton(*client, "mission").w > 0; }))
        return false;
    player.click(talkButton(*client, "mission"));
    return player.passUntil([&] { return client->errandOffer.open && client->errandOffer.accept.w > 0; });
}

// The conversation's "Goodbye" ends it, clearing the view for walking.
bool sayGoodbye(HeadlessClient& client, Player& player) {
    if (!player.passUntil([&] { return talkButton(*client, "bye").w > 0; }, 500)) return false;
    player.click(talkButton(*client, "bye"));
    return player.passUntil([&] { return !client->talk.isOpen; }, 1000);
}

} // namespace

TEST(ErrandsPlay, ANewPlayerTakesErrandsHandsOneInTracksGivesUpAndReadsTheBestiary) {
    StandIn server({}, "", kQuickFights);
    HeadlessClient client;
    Seen seen;
    seen.watch(*client);
    client->firstRun = 0; // the side panel as a returning player keeps it, with the battle list
    {
        Player player(client);
        ASSERT_TRUE(enterWorld(client, player, server.port()));
        ASSERT_TRUE(player.passUntil([&] { return client->npcMarkStates.size() > 6 && named(*client, "Sister Ilva"); }));
        EXPECT_EQ(client->npcMarkStates[2], 1) << "Orrin has work";
        EXPECT_EQ(client->npcMarkStates[6], 1) << "so has Ilva";

        // Sister Ilva's errand: the offer, Accept, the banner and the tracker.
        ASSERT_TRUE(walkTo(client, player, 99, 98));
        ASSERT_TRUE(askForWork(client, player, "Sister Ilva"));
        seen.forget();
        player.passes(2);
        EXPECT_EQ(client->errandOffer.heading, "Tails for the Lamp");
        EXPECT_TRUE(seen.starting("A rat's tail")) << "her words, boxed at the top";
        EXPECT_TRUE(seen.has("What is asked"));
        EXPECT_TRUE(seen.has("20 experience"));
        EXPECT_TRUE(seen.has("10 copper"));
        EXPECT_TRUE(seen.has("Decline"));
        player.click(client->errandOffer.accept);
        ASSERT_TRUE(player.passUntil([&] { return errand(*client, 5) != nullptr; })) << "the list with the new errand";
        EXPECT_TRUE(server.logHas("errand-accepted id=5"));
        EXPECT_EQ(client->banner.title, "New errand");
        EXPECT_EQ(client->banner.subtitle, "Sister Ilva");
        EXPECT_EQ(client->banner.body, "Bring 2 x rat tails");
        seen.forget();
        player.passes(2);
        EXPECT_TRUE(seen.has("New errand")) << "the banner is on the screen";
        EXPECT_TRUE(seen.has("Errands"));
        EXPECT_TRUE(seen.has("Rat tails"));
        EXPECT_TRUE(seen.has("0/2"));

        // Harbourmaster Orrin's: a kill errand, for a Warden of about level 2.
        ASSERT_TRUE(sayGoodbye(client, player));
        ASSERT_TRUE(walkTo(client, player, 101, 98));
        ASSERT_TRUE(askForWork(client, player, "Harbourmaster Orrin"));
        seen.forget();
        player.passes(2);
        EXPECT_EQ(client->errandOffer.heading, "Rats in the Rope Store");
        EXPECT_TRUE(seen.starting("This is work for a Warden of about level 2."));
        player.click(client->errandOffer.accept);
        ASSERT_TRUE(player.passUntil([&] { return errand(*client, 3) != nullptr; }));
        EXPECT_EQ(client->banner.body, "Kill 3 x sewer rats");
        EXPECT_EQ(client->npcMarkStates[2], 3) << "a grey ? while it is under way";
        seen.forget();
        player.passes(2);
        EXPECT_TRUE(seen.has("Sewer rats"));
        EXPECT_TRUE(seen.has("0/3"));

        // Rats from the battle list until the errand is ready.
        for (int fights = 0; fights < 12 && errand(*client, 3)->state == 0; ++fights) {
            const int killed = logCount(server, "killed id=");
            ASSERT_TRUE(player.passUntil([&] {
                return std::any_of(client->battleRows.begin(), client->battleRows.end(), [&](const BattleRow& r) {
                    const CreatureView* c = client->findCreature(r.creature);
                    return c && c->name == "Sewer rat";
                });
            })) << "a rat in the battle list";
            for (const BattleRow& row : client->battleRows)
                if (const CreatureView* c = client->findCreature(row.creature); c && c->name == "Sewer rat") {
                    player.click(row.rect);
                    break;
                }
            ASSERT_TRUE(player.passUntil([&] { return logCount(server, "killed id=") > killed; })) << "the rat falls";
            player.passUntil([&] { return errand(*client, 3)->done > 0 || errand(*client, 3)->state != 0; }, 200);
        }
        ASSERT_EQ(errand(*client, 3)->state, 1);
        EXPECT_EQ(errand(*client, 3)->done, 3);
        EXPECT_EQ(client->banner.title, "Errand ready");
        EXPECT_EQ(client->banner.subtitle, "sewer rats: 3 of 3");
        EXPECT_EQ(client->banner.body, "Return to Harbourmaster Orrin");
        EXPECT_EQ(client->npcMarkStates[2], 2) << "a gold ? over the giver";
        seen.forget();
        player.passes(2);
        EXPECT_TRUE(seen.starting("Return to")) << "the tracker sends the player back";

        // Handing it in at Orrin: the same window asks, Complete pays.
        const CreatureView* own = client->findCreature(client->ownId);
        if (own->position.x != 101 || own->position.y != 98) {
            ASSERT_TRUE(walkTo(client, player, 101, 98));
        }
        ASSERT_TRUE(askForWork(client, player, "Harbourmaster Orrin"));
        ASSERT_EQ(client->errandOffer.handIn, 1);
        seen.forget();
        player.passes(2);
        EXPECT_TRUE(seen.has("Done"));
        EXPECT_TRUE(seen.has("Your reward"));
        EXPECT_TRUE(seen.has("Not yet"));
        const u16 copperBefore = player.carried(1);
        player.click(client->errandOffer.accept);
        ASSERT_TRUE(player.passUntil([&] { return errand(*client, 3)->state == 2; }));
        EXPECT_TRUE(server.logHas("errand-completed id=3"));
        EXPECT_EQ(client->banner.title, "Errand complete");
        EXPECT_EQ(client->banner.body, "30 experience and 20 copper");
        ASSERT_TRUE(player.passUntil([&] { return player.carried(1) == copperBefore + 20; })) << "the copper paid";

        // Ilva's errand off the tracker from the Quest Log, which a press on the tracker opens.
        ASSERT_GT(client->questLog.trackerRect.w, 0);
        player.click(client->questLog.trackerRect);
        ASSERT_TRUE(player.passUntil([&] { return client->questLog.open && !client->questLog.boxHits.empty(); }));
        ASSERT_EQ(client->questLog.boxHits.size(), 1u) << "a completed errand has no box";
        EXPECT_EQ(client->questLog.boxHits[0].id, 5);
        player.click(client->questLog.boxHits[0].rect);
        EXPECT_EQ(client->untrackedErrands, std::set<u8>{5});
        player.click(client->questLog.closeRect);
        ASSERT_TRUE(player.passUntil([&] { return !client->questLog.open; }));
        player.passes(2);
        EXPECT_EQ(client->questLog.trackerRect.w, 0) << "nothing left to track";
    }

    // The program ends and starts again on the same user folder.
    client.client.reset();
    for (int i = 0; i < 3000 && !server.logHas("left-world"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server.logHas("left-world"));
    HeadlessClient again; // userFolder still names the first client's folder
    seen.watch(*again);
    again->firstRun = 0;
    Player player(again);
    ASSERT_TRUE(enterWorld(again, player, server.port()));
    ASSERT_TRUE(player.passUntil([&] { return again->errands.size() == 2; }));
    player.passes(3);
    EXPECT_EQ(again->untrackedErrands, std::set<u8>{5}) << "read back from tracking.txt";
    EXPECT_EQ(again->questLog.trackerRect.w, 0) << "still off the tracker";

    // The Quest Log from the menu; Abandon twice gives Ilva's errand up.
    player.press(again->menuButtonHits, menu_actions::Quests);
    ASSERT_TRUE(player.passUntil([&] { return again->questLog.open && again->questLog.abandonRect.w > 0; }));
    ASSERT_EQ(again->questLog.boxHits.size(), 1u);
    const SDL_FRect box = again->questLog.boxHits[0].rect;
    player.moveTo(box.x + box.w / 2, box.y + box.h / 2);
    seen.forget();
    player.passes(2);
    EXPECT_TRUE(seen.has("Click to track this errand at the top right."));
    EXPECT_TRUE(seen.has("Sister Ilva"));
    EXPECT_TRUE(seen.has("rat tails  0/2")) << "the row under the giver's name";
    EXPECT_TRUE(seen.has("Found in the clearing by the cottage"));
    EXPECT_TRUE(seen.has("Under way"));
    EXPECT_TRUE(seen.has("20 experience and 10 copper")) << "under REWARD";
    player.click(again->questLog.abandonRect);
    seen.forget();
    player.passes(2);
    EXPECT_TRUE(seen.has("Click again to give it up"));
    EXPECT_FALSE(server.logHas("give-up-errand"));
    player.click(again->questLog.abandonRect);
    ASSERT_TRUE(player.passUntil([&] { return errand(*again, 5) == nullptr; }));
    EXPECT_TRUE(server.logHas("errand-abandoned id=5"));
    EXPECT_EQ(logCount(server, "give-up-errand"), 1) << "sent once";
    ASSERT_TRUE(player.passUntil([&] { return again->npcMarkStates.size() > 6 && again->npcMarkStates[6] == 1; }))
        << "Ilva has work on offer again";
    player.click(again->questLog.closeRect);

    // The bestiary from the menu: the rats killed, their card, their page and back.
    player.press(again->menuButtonHits, menu_actions::Bestiary);
    ASSERT_TRUE(player.passUntil([&] { return !again->bestiary.entries.empty() && again->bestiaryWindow.listRect.w > 0; }));
    EXPECT_TRUE(server.logHas("bestiary"));
    EXPECT_EQ(again->bestiary.entries[0].name, "Sewer rat");
    EXPECT_EQ(again->bestiary.entries[0].killed, 3u);
    seen.forget();
    player.passes(2);
    EXPECT_TRUE(seen.has("1 of 3 kinds met"));
    EXPECT_TRUE(seen.has("Sewer rat"));
    const SDL_FRect grid = again->bestiaryWindow.listRect;
    player.click(grid.x + 30, grid.y + 40);
    ASSERT_TRUE(player.passUntil([&] { return again->bestiaryWindow.showPage == 1; }));
    seen.forget();
    player.passes(2);
    EXPECT_TRUE(seen.has("Killed: 3"));
    EXPECT_TRUE(seen.has("Next bounty at 10 (7 to go)"));
    EXPECT_TRUE(seen.has("< All creatures"));
    const auto s = static_cast<float>(again->uiScale);
    // The "< All creatures" button's left end, at the window's inner corner.
    player.click(again->bestiaryWindow.rect.x + 12 * s + 6 * s, again->bestiaryWindow.rect.y + 28 * s + 9 * s);
    ASSERT_TRUE(player.passUntil([&] { return again->bestiaryWindow.showPage == 0; })) << "back to the grid";
}
