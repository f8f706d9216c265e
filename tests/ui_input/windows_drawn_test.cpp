// The windows of the world as a frame draws them: over the HUD, one title on
// the death report, no hover beneath a modal window, the Quest Log's tabs
// pressable where the side panel's sections lie under it, and drawing that
// closes nothing (the frame's update does).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/ui/toolkit.hpp"
#include "tests/support/window_fixture.hpp"

namespace {

constexpr mmo::u64 kNow = 50000;

struct WindowsDrawn : WindowTest {
    void frame() {
        drawn.clear();
        client->updateInterface(kNow);
        client->draw(kNow);
    }
    // Where in the frame's texts a text was drawn first; the end when it was not.
    std::size_t order(const std::string& text) const {
        return static_cast<std::size_t>(
            std::find_if(drawn.begin(), drawn.end(), [&](const DrawnText& d) { return d.text == text; }) - drawn.begin());
    }
};

TEST_F(WindowsDrawn, TheQuestLogTheBannerAndTheDungeonPanelLieOverTheSidePanelsSections) {
    client->showFriends = 1;
    client->showSpells = 1;
    client->questLog.open = 1;
    client->banner = Banner{"New errand", "A task", "", 0, kNow - 100, kNow + 3000};
    frame();
    ASSERT_NE(order("Friends"), drawn.size()) << "the Friends section is drawn";
    EXPECT_GT(order("New errand"), order("Friends")) << "the banner is drawn after the section, so over it";
    EXPECT_GT(order("Quest Log"), order("Friends"));

    // Each tab takes its press, wherever the sections lie.
    for (int tab : {CompletedTab, AvailableTab, CurrentTab}) {
        const SDL_FPoint p = centre(client->questLog.tabRects[tab]);
        client->mouseDown(SDL_BUTTON_LEFT, p.x, p.y, kNow, false);
        client->mouseUp(SDL_BUTTON_LEFT, p.x, p.y, false);
        EXPECT_EQ(client->questLog.tab, tab);
        EXPECT_EQ(client->friendFieldFocus, 0);
        frame();
    }
}

TEST_F(WindowsDrawn, TheDeathReportShowsOneTitle) {
    client->deathReport.shown = 1;
    client->centreMessage = TimedText{"You are dead.", kNow + 5000};
    frame();
    const auto titles = std::count_if(drawn.begin(), drawn.end(),
                                      [](const DrawnText& d) { return d.text.rfind("You are dead", 0) == 0; });
    EXPECT_EQ(titles, 1);
    client->deathReport.shown = 0;
    frame();
    EXPECT_TRUE(has("You are dead.")) << "without the report the server's line shows";
}

// Under a modal window the pointer lights nothing: the side panel's menu
// button under it keeps its resting colour.
TEST_F(WindowsDrawn, NothingBeneathAModalWindowIsDrawnHovered) {
    frame();
    ASSERT_FALSE(client->menuButtonHits.empty());
    const SDL_FRect button = client->menuButtonHits.front().rect;
    const std::string label = "Skills";
    client->mouseMove(centreX(button), centreY(button));
    frame();
    ASSERT_TRUE(has(label));
    const Colour lit = find(label)->colour;
    struct Modal {
        const char* name;
        void (*open)(Client&);
    };
    const Modal modals[] = {
        {"market confirmation",
         [](Client& c) {
             c.depotWindow.open = 1;
             c.market.open = 1;
             c.market.confirm = MarketPlace;
         }},
        {"guild confirmation",
         [](Client& c) {
             c.guildWindow.open = 1;
             c.guildWindow.pending = PendingLeave;
         }},
        {"store", [](Client& c) { c.store.open = 1; }},
        {"log-out dialog", [](Client& c) { c.logoutDialog.open = 1; }},
    };
    for (const Modal& m : modals) {
        SCOPED_TRACE(m.name);
        m.open(*client);
        frame();
        ASSERT_TRUE(has(label));
        EXPECT_NE(find(label)->colour, lit) << "drawn hovered under the modal window";
        client->resetWindows();
        frame();
        EXPECT_EQ(find(label)->colour, lit);
    }
}

// A window whose reason to be open went away stays as it was however often it
// is drawn, and sends nothing; the frame's update closes it.
TEST_F(WindowsDrawn, DrawingClosesNothingTheFramesUpdateClosesWhatWentAway) {
    struct Stray {
        const char* name;
        void (*open)(Client&);
        bool (*isOpen)(const Client&);
        bool answers = false; // closing it sends the server an answer
    };
    const Stray strays[] = {
        {"NPC shop, its keeper gone",
         [](Client& c) {
             c.shop.open = 1;
             c.shop.keeper = 50;
         },
         [](const Client& c) { return c.shop.open != 0; }},
        {"crafting bench, out of reach",
         [](Client& c) {
             c.craftingWindow.open = 1;
             c.craftingWindow.pos = {110, 100, 7};
         },
         [](const Client& c) { return c.craftingWindow.open != 0; }},
        {"errand offer, its giver gone",
         [](Client& c) {
             c.errandOffer.open = c.errandOffer.shown = 1;
             c.errandOffer.npc = 60;
             c.errandOffer.context = 2;
         },
         [](const Client& c) { return c.errandOffer.open != 0; }, true},
        {"conversation, its NPC gone",
         [](Client& c) {
             c.talk.isOpen = 1;
             c.talk.npcId = 50;
         },
         [](const Client& c) { return c.talk.isOpen != 0; }},
        {"inspect window, its Warden gone",
         [](Client& c) {
             c.inspectInfo.open = 1;
             c.inspectInfo.id = 70;
         },
         [](const Client& c) { return c.inspectInfo.open != 0; }},
        {"market, its depot closed",
         [](Client& c) {
             c.market.open = 1;
             c.depotWindow.open = 0;
         },
         [](const Client& c) { return c.market.open != 0; }},
    };
    for (const Stray& w : strays) {
        SCOPED_TRACE(w.name);
        client->resetWindows();
        sent.clear();
        w.open(*client);
        for (int drawnTimes = 0; drawnTimes < 2; ++drawnTimes) {
            drawn.clear();
            client->draw(kNow);
            EXPECT_TRUE(w.isOpen(*client)) << "drawing closed it";
            EXPECT_TRUE(sent.empty()) << "drawing sent a request";
        }
        client->updateInterface(kNow);
        EXPECT_FALSE(w.isOpen(*client));
        if (w.answers) {
            ASSERT_EQ(sent.size(), 1u) << "the offer walked away from is declined, by the update";
            EXPECT_EQ(sent.front()[0], mmo::kindByte(mmo::RequestKind::ErrandAnswer));
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}

} // namespace
