// The windows of the world as a frame draws them: over the HUD, one title on
// the death report, no hover beneath a modal window, and the Quest Log's tabs
// pressable where the side panel's sections lie under it.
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
             c.depotOpen = 1;
             c.market.open = 1;
             c.market.confirm = MarketPlace;
         }},
        {"guild confirmation",
         [](Client& c) {
             c.guildWindow.open = 1;
             c.guildWindow.pending = PendingLeave;
         }},
        {"store", [](Client& c) { c.storeOpen = 1; }},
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

} // namespace
