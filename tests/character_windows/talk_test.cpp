/*
 * Plays both sides of a conversation with an NPC. A test feeds spoken lines to the client as
 * server messages, draws the talk part of a frame, then clicks what was drawn and checks what the
 * client says back. The order matters: a line opens or changes the talk, the draw turns that state
 * into texts, rectangles and buttons, and a press can only hit buttons of the latest draw. Times
 * are passed in by hand, so range checks and the pause after a farewell run without waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/body.hpp"
#include "tests/support/window_fixture.hpp"

namespace {

std::vector<mmo::u8> spoken(mmo::u32 speaker, mmo::u8 channel, const std::string& name, const std::string& text) {
    return Body(mmo::ServerKind::SpokenText).u32(speaker).u8(channel).str(name).str(text).bytes;
}

// Keeps the order of the topics, so comparing the result with a Words list checks their sequence
// as well as their presence.
std::vector<std::string> keywordsOf(const std::vector<TalkTopic>& topics) {
    std::vector<std::string> words;
    for (const TalkTopic& t : topics) words.push_back(t.keyword);
    return words;
}

using Words = std::vector<std::string>;

} // namespace

struct TalkWindow : WindowTest {
    static constexpr mmo::u32 kNpc = 50;
    void SetUp() override {
        WindowTest::SetUp();
        // Set after the base SetUp and used by the tests as the space to lay the window out in.
        // Two tests shrink it, one to force button rows to wrap and one to force several pages of
        // spells.
        client->viewRect = {0, 0, 800, 600};
        place(kNpc, 102, 101, 7, true).name = "Sister Ilva";
    }
    void hear(const std::string& text, mmo::u64 now = 1000, const std::string& name = "Sister Ilva",
              mmo::u32 speaker = kNpc) {
        client->dispatch(spoken(speaker, 0, name, text), now);
    }
    // The conversation's part of a frame, at scale 1 over the test's view.
    void draw(mmo::u64 now = 1000) {
        // Whatever the last frame left is dropped first. If the talk is out of range or covered,
        // drawTalk is skipped and the rectangles stay at zero width, which is how a test sees that
        // no window was drawn.
        drawn.clear();
        client->talkButtons.clear();
        client->talkRect = client->talkCloseRect = {};
        if (client->talkInRange(now) && !client->talkCovered()) client->drawTalk(now, 1);
    }
    // The pointer leads into talkButtons, which draw() clears, so it must not be kept across a
    // draw.
    const TalkButton* button(const std::string& keyword) const {
        for (const TalkButton& b : client->talkButtons)
            if (b.keyword == keyword) return &b;
        return nullptr;
    }
    // False means either that the last draw made no such button or that the click was not taken. A
    // press that changes the view needs another draw() before the new buttons can be found.
    bool press(const std::string& keyword, mmo::u64 now = 1000) {
        const TalkButton* b = button(keyword);
        if (!b) return false;
        const SDL_FPoint p = centre(b->rect);
        return client->talkClick(p.x, p.y, now);
    }
};

TEST_F(TalkWindow, AGreetingOpensItAndNamesTheTopicsByKeyword) {
    hear("Welcome, child of the lamp.");
    EXPECT_EQ(client->talk.isOpen, 1);
    EXPECT_EQ(client->talk.npcName, "Sister Ilva");
    EXPECT_TRUE(client->speechBubbles.empty());
    // At least two entries, because the greeting adds the spoken line and then the list of topics.
    // The list leaves out bye as a topic and names it in its closing words instead.
    ASSERT_GE(client->chatLog[0].size(), 2u);
    EXPECT_EQ(client->chatLog[0].back().text,
              "Sister Ilva can be asked about: mission, spells, lamp, mana, zarvobound, spina. Say bye to end.");
    // A further line of the same NPC is no new conversation.
    hear("Anything else?");
    EXPECT_EQ(client->chatLog[0].back().text, "Sister Ilva: Anything else?");
    EXPECT_EQ(keywordsOf(client->talkTopics()),
              (Words{"yes", "no", "mission", "spells", "lamp", "mana", "zarvobound", "spina", "bye"}));
    // The question before this put yes and no ahead of the topics. This line asks nothing, so they
    // go and mission is first again.
    hear("Go with the light.");
    EXPECT_EQ(keywordsOf(client->talkTopics()).front(), "mission");
}

TEST_F(TalkWindow, AnNpcOfNoRowHasNoTopicsAndNoList) {
    client->creatures[kNpc].name = "Mara";
    hear("Hello.", 1000, "Mara");
    EXPECT_EQ(client->talk.isOpen, 1);
    EXPECT_TRUE(client->talkTopics().empty());
    EXPECT_EQ(client->chatLog[0].back().text, "Mara: Hello.");
    draw();
    EXPECT_GT(client->talkRect.w, 0);
    EXPECT_TRUE(client->talkButtons.empty()) << "not even Goodbye";
}

TEST_F(TalkWindow, OrderHeadsOfferTheOrderTopicsByThePlayersOrder) {
    struct Case {
        const char* npc;
        mmo::u8 order;
        mmo::u8 inGuild;
        Words topics;
    };
    // The order and guild values change a list in place: Marshal Hale offers join at order 0, path
    // at order 1 and neither at order 2, while a guild member gets guild balance right after
    // balance at Clerk Osric.
    for (const Case& c : {Case{"Marshal Hale", 0, 0, {"spells", "join", "bulwark", "zezavozov", "bye"}},
                          Case{"Marshal Hale", 1, 0, {"spells", "path", "bulwark", "zezavozov", "bye"}},
                          Case{"Marshal Hale", 2, 0, {"spells", "bulwark", "zezavozov", "bye"}},
                          Case{"Clerk Osric", 0, 0, {"balance", "bank", "lamp bank", "bye"}},
                          Case{"Clerk Osric", 0, 1, {"balance", "guild balance", "bank", "lamp bank", "bye"}},
                          Case{"Captain Tarrow", 0, 0, {"sail", "dawnmark", "lampfast", "premium", "sea", "bye"}},
                          Case{"Hale of the Beacon", 0, 0, {"blessing", "ancients", "beacon", "keepers", "kestrelby", "bye"}},
                          Case{"Stablemaster Garth", 0, 0, {"mounts", "stable", "lizard", "boar", "bye"}},
                          Case{"Mother Elowen", 0, 0,
                               {"mission", "home", "road", "lamp", "zarvo", "warden", "lampless", "calder", "death", "bye"}},
                          Case{"Maren the Chandler", 0, 0, {"mission", "trade", "tallow", "candlewick", "zarvo", "briar", "bye"}}}) {
        // No message is dispatched here. talkTopics() works from the current state, so setting the
        // name, text, order and guild flag is enough. The text is no question, which keeps yes and
        // no out of the expected lists.
        client->talk.npcName = c.npc;
        client->talk.npcText = "Well met.";
        client->stats.order = c.order;
        client->guild.inGuild = c.inGuild;
        EXPECT_EQ(keywordsOf(client->talkTopics()), c.topics) << c.npc << " order " << int(c.order);
    }
    // The last case left inGuild at 0, so there is no guild balance entry and bank sits at index
    // 1.
    client->talk.npcName = "Clerk Osric";
    EXPECT_EQ(client->talkTopics()[1].label, "Bank");
    EXPECT_EQ(client->talkTopics()[2].label, "Lamp bank");
    EXPECT_EQ(client->talkTopics()[0].label, "Balance");
}

TEST_F(TalkWindow, TopicButtonsSayTheirKeywordAndGoodbyeEndsTheTalk) {
    hear("Welcome.");
    draw();
    ASSERT_GT(client->talkRect.w, 0);
    ASSERT_NE(find("Welcome."), nullptr);
    Words drawnOrder;
    for (const TalkButton& b : client->talkButtons) drawnOrder.push_back(b.keyword);
    EXPECT_EQ(drawnOrder, keywordsOf(client->talkTopics()));

    EXPECT_TRUE(press("mission"));
    EXPECT_EQ(lastSaid(), "mission");
    EXPECT_EQ(client->talk.isOpen, 1);
    // The window's body takes a press; outside it nothing is taken.
    EXPECT_TRUE(client->talkClick(client->talkRect.x + 3, client->talkRect.y + client->talkRect.h - 3, 1000));
    EXPECT_FALSE(client->talkClick(client->talkRect.x - 5, client->talkRect.y, 1000));

    sent.clear();
    EXPECT_TRUE(press("bye", 2000));
    EXPECT_EQ(lastSaid(), "bye");
    EXPECT_EQ(client->talk.isOpen, 0);
    // The block lasts 2500 ms from the farewell: 2000 + 2500 = 4500. Its end is exclusive, so a
    // line at 3000 becomes a bubble while one at exactly 4500 opens the talk again.
    EXPECT_EQ(client->talkBlockedUntil, 4500u);
    // Within the block the NPC's lines become speech bubbles; after it they reopen.
    hear("Go well.", 3000);
    EXPECT_EQ(client->talk.isOpen, 0);
    EXPECT_EQ(client->speechBubbles.count(kNpc), 1u);
    hear("Back again?", 4500);
    EXPECT_EQ(client->talk.isOpen, 1);
}

TEST_F(TalkWindow, TheCloseBoxSaysByeAndTheOwnFarewellSaysNothingMore) {
    hear("Welcome.");
    draw();
    const SDL_FPoint box = centre(client->talkCloseRect);
    EXPECT_TRUE(client->talkClick(box.x, box.y, 1000));
    EXPECT_EQ(lastSaid(), "bye");
    EXPECT_EQ(client->talk.isOpen, 0);

    // The close at 1000 blocks the NPC until 3500, so 9000 is late enough for this greeting to
    // open a new talk.
    hear("Welcome.", 9000);
    sent.clear();
    // The player's own words come back from the server as speech too. The farewell is recognised
    // whatever its case and closes the talk, but the client must not answer it with a second bye.
    // The block counts from this line: 9100 + 2500 = 11600.
    client->dispatch(spoken(1, 0, "Wren", "GoodBye"), 9100);
    EXPECT_EQ(client->talk.isOpen, 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(client->talkBlockedUntil, 11600u);
}

TEST_F(TalkWindow, WalkingAFourthTileAwayClosesItAtTheNextFrame) {
    hear("Welcome.");
    draw();
    EXPECT_EQ(client->talk.isOpen, 1);
    // Only the creature's position changes. Nothing tells the talk about it, so it is the range
    // check in the draw at 1500 that closes it and blocks this NPC.
    client->creatures[kNpc].position = {104, 101, 7};
    draw(1500);
    EXPECT_EQ(client->talk.isOpen, 0);
    EXPECT_EQ(client->talkRect.w, 0);
    EXPECT_EQ(client->talkBlockedNpc, kNpc);
    EXPECT_FALSE(client->talkClick(10, 10, 1500));
}

TEST_F(TalkWindow, ButtonRowsWrapAndNeverStartEmpty) {
    client->viewRect = {0, 0, 200, 600};
    client->talk = TalkState{"Tobin the Innkeeper", "Ale?", kNpc, 1};
    client->creatures[kNpc].name = "Tobin the Innkeeper";
    draw();
    ASSERT_FALSE(client->talkButtons.empty());
    const float left = client->talkRect.x + 12;
    const float right = client->talkRect.x + client->talkRect.w - 12;
    // No button has this y, so the first one also counts as the start of a row and is checked
    // against the left edge.
    float rowY = -1;
    for (const TalkButton& b : client->talkButtons) {
        if (b.rect.y != rowY) {
            EXPECT_FLOAT_EQ(b.rect.x, left) << b.keyword << " starts its row";
            rowY = b.rect.y;
        }
        // A button wider than the whole row may run past the right edge, but only when it starts
        // the row. With left 12 and right 100, a button 120 wide may end at 132; placed at 40 it
        // would end at 160 and fail.
        EXPECT_LE(b.rect.x + b.rect.w, std::max(right, left + b.rect.w)) << b.keyword;
    }
    // Guards the loop above: without at least one wrap it would have checked a single row.
    EXPECT_GT(client->talkButtons.back().rect.y, client->talkButtons.front().rect.y);
}

// ---------------------------------------------------------------- the teacher and the oath

TEST_F(TalkWindow, ATeacherListsItsKindsThenItsSpellsByLevel) {
    // One below the level 10 that Hammer of Light asks for, so the spell is first drawn grey.
    // Raising the level to exactly 10 later must brighten it.
    client->stats.level = 9;
    client->creatures[kNpc].name = "Marshal Hale";
    hear("I teach the spells of the Bulwark.", 1000, "Marshal Hale");
    draw();
    ASSERT_NE(find("Here is what I teach. Choose a kind."), nullptr);
    EXPECT_EQ(find("I teach the spells of the Bulwark."), nullptr);
    EXPECT_NE(find("8 spells"), nullptr);
    EXPECT_NE(find("4 spells"), nullptr);
    EXPECT_NE(find("1 spell"), nullptr);
    EXPECT_EQ(button("spells"), nullptr) << "no topic buttons while teaching";
    ASSERT_TRUE(press("#tab:0"));
    // Keywords starting with # steer the window itself and are not spoken to the NPC.
    EXPECT_TRUE(sent.empty());
    draw();
    EXPECT_NE(find("Choose a spell to learn it. Greyed ones are beyond your level yet."), nullptr);
    // Greyed above the player's level, bright from it.
    const DrawnText* hammer = find("Hammer of Light");
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(hammer->colour, colourOf(160, 156, 150));
    const DrawnText* price = find("Level 10   4s");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->colour, colourOf(160, 156, 150));
    client->stats.level = 10;
    draw();
    // Looked up again instead of reusing hammer and price, since draw() has cleared the drawn
    // texts.
    EXPECT_EQ(find("Hammer of Light")->colour, colourOf(255, 220, 120));
    EXPECT_EQ(find("Level 10   4s")->colour, colourOf(240, 240, 240));
    EXPECT_NE(find("One blow on the foe you are fighting.  25 mana."), nullptr);
    EXPECT_EQ(find("One blow on the foe you are fighting.  25 mana.")->colour, colourOf(222, 222, 230));

    // A known spell cannot be pressed; an unknown one says its name.
    client->stats.knownSpells[0] |= mmo::u64{1} << 4;
    draw();
    EXPECT_NE(find("known"), nullptr);
    EXPECT_EQ(button("hammer of light"), nullptr);
    ASSERT_TRUE(press("iron verdict"));
    EXPECT_EQ(lastSaid(), "iron verdict");
    ASSERT_TRUE(press("#tab:-1"));
    draw();
    EXPECT_NE(find("Here is what I teach. Choose a kind."), nullptr);
    // The server's answer that is no list returns the window to its topics.
    hear("You have learned Iron Verdict.", 1200, "Marshal Hale");
    draw(1200);
    EXPECT_EQ(client->talkTab, -1);
    EXPECT_NE(button("spells"), nullptr);
}

TEST_F(TalkWindow, NineteenSpellsTakeFourPagesAndMoreWrapsToTheFirst) {
    // Nineteen spells at five rows fill three pages and leave four for the last, so talkPage runs
    // from 0 to 3.
    client->viewRect = {0, 0, 800, 330}; // five rows a page
    client->stats.level = 200;
    client->creatures[kNpc].name = "Ember-Mother Sael";
    hear("I teach fire.", 1000, "Ember-Mother Sael");
    draw();
    ASSERT_TRUE(press("#tab:0"));
    const auto names = [&] {
        Words shown;
        // Leaves out the paging and tab controls and Goodbye, so that only spells remain.
        for (const TalkButton& b : client->talkButtons)
            if (b.keyword[0] != '#' && b.keyword != "bye") shown.push_back(b.keyword);
        return shown;
    };
    draw();
    EXPECT_EQ(names(), (Words{"flame lance", "ring of embers", "storm dart", "firestorm", "ember wave"}));
    for (int page = 1; page < 4; ++page) {
        // Each press moves one page on, and the draw after it rebuilds the buttons the next press
        // looks for.
        ASSERT_TRUE(press("#page"));
        draw();
    }
    EXPECT_EQ(client->talkPage, 3);
    EXPECT_EQ(names(), (Words{"tempest", "pyroclasm", "meteor", "second sun"}));
    ASSERT_TRUE(press("#page"));
    draw();
    EXPECT_EQ(client->talkPage, 0);
    EXPECT_EQ(names().front(), "flame lance");
}

TEST_F(TalkWindow, TheTeacherViewNeedsTheLineToStartWithITeach) {
    client->creatures[kNpc].name = "Marshal Hale";
    hear("Now I teach nothing.", 1000, "Marshal Hale");
    draw();
    EXPECT_NE(find("Now I teach nothing."), nullptr);
    EXPECT_NE(button("spells"), nullptr);
    // A teacher's words from an NPC that teaches nothing are just words.
    client->talk = TalkState{"Maren the Chandler", "I teach patience.", kNpc, 1};
    // The creature is still called Marshal Hale, who does teach. That the plain words appear shows
    // the teacher is looked up by the talk's npcName.
    draw();
    EXPECT_NE(find("I teach patience."), nullptr);
}

TEST_F(TalkWindow, WhichWillYouServeShowsTheFourOrders) {
    client->creatures[kNpc].name = "Harbourmaster Orrin";
    hear("Four orders keep the lamps. Which will you serve?", 1000, "Harbourmaster Orrin");
    draw();
    Words cards;
    for (const TalkButton& b : client->talkButtons) cards.push_back(b.keyword);
    // The whole list is compared, so the cards replace the topic buttons and Goodbye too.
    EXPECT_EQ(cards, (Words{"bulwark", "strider", "kindler", "zarvospeaker"}));
    EXPECT_NE(find("The mender"), nullptr);
    ASSERT_TRUE(press("kindler"));
    EXPECT_EQ(lastSaid(), "kindler");
    // Still a question, so the topics come with yes, a button the order cards do not have.
    hear("which will you serve?", 1100, "Harbourmaster Orrin");
    draw(1100);
    EXPECT_NE(button("yes"), nullptr) << "the words must match in case: the topics show";
}
