// Two Wardens in one stand-in world, each a real client driven by window
// events through its own frame loop: Aldric shows his Friends section, adds
// Maelis by name and watches her dot go out and light again as Maelis logs
// out and comes back; they write to each other in their private tabs; Aldric
// opens the menu on Maelis in the world, ignores her and no longer hears her.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/frame_player.hpp"
#include "client/session/requests.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"
#include "tests/support/view_fixture.hpp"

namespace {

struct Texts {
    std::vector<std::string> lastFrame, drawing;
    explicit Texts(Client& c) {
        c.textTap = [this](const std::string& t, float, float, Colour) { drawing.push_back(t); };
    }
    // Call after each pass: what that frame drew.
    void frameDone() { lastFrame = std::exchange(drawing, {}); }
    bool has(const std::string& t) const { return std::find(lastFrame.begin(), lastFrame.end(), t) != lastFrame.end(); }
    // The headings of the new layout are drawn a letter at a time: the frame's single letters run together.
    bool spelled(const std::string& t) const {
        std::string letters;
        for (const std::string& d : lastFrame)
            if (d.size() == 1) letters += d;
        return letters.find(t) != std::string::npos;
    }
};

const FriendRow* friendRow(Client& c, const std::string& name) {
    for (const FriendRow& r : c.friendRows)
        if (r.name == name) return &r;
    return nullptr;
}

bool hasLine(const Client& c, int tab, const std::string& text) {
    return tab >= 0 && std::any_of(c.chatLog[tab].begin(), c.chatLog[tab].end(),
                                   [&](const ChatLine& l) { return l.text == text; });
}

} // namespace

TEST(SocialPlay, TwoWardensBefriendWriteToEachOtherAndOneIgnoresTheOther) {
    StandIn server;
    HeadlessClient first, second; // both live to the end: the last platform layer shuts down last
    Player aldric(first), maelis(second);
    Texts seen(*first);
    auto both = [&](const std::function<bool()>& done, int most = 4000) {
        for (int i = 0; i < most; ++i) {
            aldric.pass();
            seen.frameDone();
            maelis.pass();
            if (done()) return true;
        }
        return false;
    };
    // The colour Aldric's window shows in the middle of a friend's dot.
    auto dot = [&](const std::string& name) {
        const FriendRow* row = friendRow(*first, name);
        if (!row) return std::array<int, 3>{-1, -1, -1};
        const float s = static_cast<float>(first->uiScale);
        const Shot shot(first.sdl.renderer);
        return shot.pixel(static_cast<int>(row->rect.x + 6 * s), static_cast<int>(row->rect.y + 7 * s));
    };

    ASSERT_TRUE(enterWorld(first, aldric, server.port())) << first->lastServerText;
    ASSERT_TRUE(enterWorld(second, maelis, server.port(), "wanderer", "firstlight", "Maelis")) << second->lastServerText;
    const u32 maelisId = second->ownId;
    ASSERT_TRUE(both([&] { return first->findCreature(maelisId) != nullptr; })) << "Aldric sees Maelis arrive";

    // The Friends button shows the section, empty but for its add row.
    aldric.press(first->menuButtonHits, menu_actions::Friends);
    ASSERT_TRUE(both([&] { return friendRow(*first, "") != nullptr; })) << "the Friends section is shown";
    EXPECT_TRUE(seen.spelled("FRIENDS")) << "the heading";
    EXPECT_TRUE(seen.has("+ Add a friend"));

    // Adding Maelis by name: the server answers with the list, Maelis in the world.
    aldric.click(friendRow(*first, "")->rect);
    ASSERT_EQ(first->friendFieldFocus, 1);
    aldric.type("Maelis");
    aldric.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(both([&] { return friendRow(*first, "Maelis") && friendRow(*first, "Maelis")->online; }));
    EXPECT_TRUE(server.logHas("kind=71 friends op=1 name=\"Maelis\""));
    EXPECT_TRUE(seen.spelled("FRIENDS  1/1"));
    std::array<int, 3> lit = dot("Maelis");
    EXPECT_EQ(lit, (std::array<int, 3>{120, 220, 120})) << "a green dot while Maelis is in the world";

    // Maelis logs out through her menu: Aldric's dot goes out.
    maelis.press(second->menuButtonHits, menu_actions::LogOut);
    ASSERT_TRUE(both([&] { return second->logoutDialog.confirm.w > 0; })) << "the log-out dialog";
    maelis.click(second->logoutDialog.confirm);
    ASSERT_TRUE(both([&] { return second->accountStage == CharacterList && first->friendsList.size() == 1 &&
                                  first->friendsList[0].online == 0; }))
        << "the server tells Aldric";
    both([&] { return seen.spelled("FRIENDS  0/1"); }, 50);
    EXPECT_TRUE(seen.spelled("FRIENDS  0/1"));
    const std::array<int, 3> out = dot("Maelis");
    EXPECT_LT(out[1], 120) << "the dot is no longer green: " << out[0] << "," << out[1] << "," << out[2];

    // Maelis comes back with Return on her character list: the dot lights again.
    ASSERT_TRUE(both([&] { return !second->characterNames.empty(); }));
    maelis.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(both([&] { return second->findCreature(second->ownId) && first->friendsList[0].online == 1; }));
    both([&] { return seen.spelled("FRIENDS  1/1"); }, 50);
    lit = dot("Maelis");
    EXPECT_EQ(lit, (std::array<int, 3>{120, 220, 120}));

    // A press on the friend's row opens their conversation; they answer in a tab of their own.
    aldric.click(friendRow(*first, "Maelis")->rect);
    const int aldricTab = first->findChatTab("Maelis", false);
    ASSERT_GE(aldricTab, 7);
    EXPECT_EQ(first->chatTab, aldricTab);
    aldric.type("hello Maelis");
    aldric.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(both([&] { return hasLine(*second, second->findChatTab("Aldric", false), "Aldric: hello Maelis"); }))
        << "the message reaches Maelis";
    const int maelisTab = second->findChatTab("Aldric", false);
    EXPECT_EQ(second->chatUnread[maelisTab], 1) << "in a tab not yet read";
    EXPECT_TRUE(hasLine(*first, aldricTab, "Aldric: hello Maelis")) << "the echo in Aldric's own tab";
    ASSERT_TRUE(both([&] { return second->chatTabRects[maelisTab].w > 0; }));
    const SDL_FRect tab = second->chatTabRects[maelisTab];
    maelis.click(tab.x + 3, tab.y + tab.h / 2); // the name, left of the close mark
    EXPECT_EQ(second->chatTab, maelisTab);
    EXPECT_EQ(second->chatUnread[maelisTab], 0);
    maelis.type("hi Aldric");
    maelis.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(both([&] { return hasLine(*first, aldricTab, "Maelis: hi Aldric") && seen.has("Maelis: hi Aldric"); }))
        << "the answer is shown in Aldric's tab";

    // Alt and a right press on Maelis in the world: the social entries of the menu.
    const SDL_FPoint at = [&] {
        const TilePos p = first->findCreature(maelisId)->position;
        return aldric.tileCentre(p.x, p.y);
    }();
    auto menuOnMaelis = [&] {
        aldric.hold(SDL_KMOD_LALT);
        aldric.click(at.x, at.y, SDL_BUTTON_RIGHT);
        aldric.hold(SDL_KMOD_NONE);
        std::vector<std::string> labels;
        for (const MenuEntry& e : first->contextMenu.entries) labels.push_back(e.label);
        return labels;
    };
    std::vector<std::string> labels = menuOnMaelis();
    ASSERT_EQ(first->contextMenu.open, 1);
    auto pos = [&](const std::string& l) { return std::find(labels.begin(), labels.end(), l) - labels.begin(); };
    ASSERT_LT(pos("Ignore"), static_cast<long>(labels.size())) << "the menu offers to ignore Maelis";
    EXPECT_EQ(pos("Message"), pos("Trade with Maelis") + 1) << "the social entries follow the trade entry";
    EXPECT_EQ(pos("Remove from friends"), pos("Message") + 1) << "Maelis is a friend";
    EXPECT_EQ(pos("Report"), pos("Remove from friends") + 1);
    EXPECT_EQ(pos("Ignore"), pos("Report") + 1);
    both([&] { return seen.has("Ignore"); });
    const float s = static_cast<float>(first->uiScale);
    const SDL_FRect menu = first->contextMenu.rect;
    aldric.click(menu.x + menu.w / 2, menu.y + 3 * s + 18 * s * static_cast<float>(pos("Ignore")) + 9 * s);
    ASSERT_TRUE(both([&] { return first->ignoreList == std::vector<std::string>{"Maelis"}; }))
        << "the server's new ignore list";
    EXPECT_TRUE(server.logHas("kind=72 ignore op=1 name=\"Maelis\""));

    // Maelis writes again: Aldric never gets it, and she is told.
    const std::size_t aldricLines = first->chatLog[aldricTab].size();
    maelis.type("still there?");
    maelis.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(both([&] { return hasLine(*second, maelisTab, "Aldric is not taking your messages."); }));
    both([] { return false; }, 200); // time for anything that would still come
    EXPECT_EQ(first->chatLog[aldricTab].size(), aldricLines);
    EXPECT_FALSE(hasLine(*first, aldricTab, "Maelis: still there?"));

    // The menu now offers to stop ignoring her.
    first->contextMenu.open = 0;
    labels = menuOnMaelis();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Stop ignoring"), labels.end());
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "Ignore"), labels.end());
    EXPECT_TRUE(first->linkAlive && second->linkAlive);
}
