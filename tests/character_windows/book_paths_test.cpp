/*
 * The tests draw the spell book and the paths window straight into a recorder, then judge them by
 * the words drawn, the colours, the click targets left behind and the bytes sent. State goes in
 * through the client's own fields (stats, key bindings, the window's tab, selection and scroll),
 * and nothing shows until the next draw, so a test changes a field, draws, then looks. Pointers
 * returned by find lead into the recorded texts and hold only until the following draw clears
 * them. Counts that depend on the spell table are worked out from the table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/session/game_tables.hpp"
#include "client/ui/toolkit.hpp"
#include "tests/support/window_fixture.hpp"

namespace {

// Known spells are a bit set in 64-bit words: the word is spell / 64 and the bit is spell % 64.
// Spell 42 is bit 42 of word 0, and spell 70 would be bit 6 of word 1.
void learn(Client& c, int spell) { c.stats.knownSpells[spell >> 6] |= mmo::u64{1} << (spell & 63); }

} // namespace

struct SpellBook : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        client->uiScale = 1;
        client->viewRect = {0, 0, 800, 600};
        client->spellBook.open = 1;
    }
    // Both lists are emptied first, so that a text or click target found afterwards comes from
    // this draw and not from an earlier one.
    void draw(mmo::u64 now = 1000) {
        drawn.clear();
        client->socialClicks.clear();
        client->drawSpellBook(now);
    }
    bool pressAt(const SDL_FRect& r) { return pressClickTarget(client->socialClicks, r.x + 2, r.y + 2); }
};

// The player's order stays 0 here, so the book lists the spells of order 0 together with whatever
// is already known, even if that belongs to an order.
TEST_F(SpellBook, AWardenOfNoOrderSeesAnyWardensSpellsAndWhatItKnows) {
    learn(*client, 4); // Hammer of Light, a Bulwark spell learned before
    draw();
    int anyWarden = 0;
    // Counted from the table, so new spells do not break the figures. Spell 4 is not among them,
    // which is why All is one more than To learn; a known spell of order 0 would lower To learn by
    // one instead.
    for (int n = 0; n < kSpellCount; ++n) anyWarden += spellTable[static_cast<std::size_t>(n)].order == 0;
    EXPECT_NE(find("Learned  1"), nullptr);
    EXPECT_NE(find("To learn  " + std::to_string(anyWarden)), nullptr);
    EXPECT_NE(find("All  " + std::to_string(anyWarden + 1)), nullptr);
    EXPECT_EQ(client->spellBook.selection, 4) << "the first of the tab";
    EXPECT_NE(find("\"lume murus\""), nullptr);
    EXPECT_NE(find("Learned. On F1, or say the words."), nullptr) << "an unset key casts the first known spell";
    EXPECT_EQ(find("Flame Lance"), nullptr) << "another order's spell is not listed";

    // Word 0 holds spells 0 to 63, so this forgets spell 4 and leaves the Learned tab empty. The
    // old selection must then fall back to -1.
    client->stats.knownSpells[0] = 0;
    draw();
    EXPECT_EQ(client->spellBook.selection, -1);
    EXPECT_NE(find("No spells learned yet."), nullptr);
    EXPECT_NE(find("A teacher sells them for coin: see To learn for who, and where."), nullptr);
}

// A key without a binding stands for the known spell at its own place in table order: with 0, 1
// and 12 known, F1, F2 and F3 cast them. Bindings count from 0, so index 2 is F3.
TEST_F(SpellBook, UnsetKeysCastTheKnownSpellsInTableOrder) {
    for (int n : {0, 1, 12}) learn(*client, n);
    client->spellBook.selection = 12; // Kindle Light, the third known spell
    draw();
    EXPECT_NE(find("Learned. On F3, or say the words."), nullptr);
    // Binding type 1 is a spell. F3 now casts spell 0, which takes spell 12 off its default key,
    // and the binding at index 5 gives it F6 instead.
    client->keyBindings[2] = {1, 0};
    client->keyBindings[5] = {1, 12};
    draw();
    EXPECT_NE(find("Learned. On F6, or say the words."), nullptr);
    // F6 now holds something other than a spell and F3 still casts spell 0, so no key is left for
    // spell 12 and the advice changes.
    client->keyBindings[5] = {6, 2};
    draw();
    EXPECT_NE(find("Learned. Say the words, or right-click a key to put it there."), nullptr);
}

TEST_F(SpellBook, TheToLearnPaneNamesTheTeachersWithTheirNotes) {
    client->stats.level = 1;
    // Only one of the two teachers gets a note. It follows the name after a comma, while the other
    // teacher's name stands alone.
    client->spellNotes[6] = "in the chapel";
    client->spellBook.tab = SpellsToLearn;
    client->spellBook.selection = 1; // Ember Dart, level 2
    draw();
    EXPECT_NE(find("Sister Ilva, in the chapel"), nullptr);
    EXPECT_NE(find("Magister Corvin"), nullptr);
    EXPECT_NE(find("You can learn it at level 2."), nullptr);
    EXPECT_NE(find("80c"), nullptr) << "its price";
    // Level 2 is exactly what the spell asks, so this checks that the limit itself is enough.
    client->stats.level = 2;
    draw();
    EXPECT_NE(find("You can learn it now: greet the teacher and ask for it by name."), nullptr);
    // A premium spell without premium time.
    client->stats.level = 100;
    // Level 100 rules out the level as the reason, leaving premium time as the only bar.
    client->spellBook.selection = 42; // Lantern Glow
    draw();
    EXPECT_NE(find("It is taught only to Wardens with premium time."), nullptr);
    EXPECT_EQ(find("Lantern Glow")->colour, colourOf(160, 156, 150)) << "grey in the list";
    // A premium spell can be known without premium time. It moves to the Learned tab and stays
    // selected, with a warning in place of the teaching line.
    learn(*client, 42);
    client->spellBook.tab = LearnedSpells;
    draw();
    EXPECT_NE(find("It will not answer without premium time."), nullptr);
}

TEST_F(SpellBook, ThePutItButtonBindsTheKeyAndClosesTheBook) {
    learn(*client, 1);
    // Keys count from 0 here too, so 2 is the key labelled F3.
    client->spellBook.keyToFill = 2;
    draw(5000);
    ASSERT_NE(find("Put it on F3"), nullptr);
    const DrawnText* button = find("Put it on F3");
    // The button is found by its label, and the press lands just inside the label's top left
    // corner. The action binds the spell, closes the book and leaves a notice.
    ASSERT_TRUE(pressClickTarget(client->socialClicks, button->x, button->y + 2));
    EXPECT_EQ(client->keyBindings[2].type, 1);
    EXPECT_EQ(client->keyBindings[2].value, 1);
    EXPECT_EQ(client->spellBook.open, 0);
    EXPECT_EQ(client->notice.text, "F3: Ember Dart");
    draw();
    EXPECT_EQ(client->spellBook.keyToFill, -1) << "closing forgets the key";
    EXPECT_EQ(client->spellBook.rect.w, 0);
}

TEST_F(SpellBook, TheListScrollClampsAndHalfHiddenRowsAtTheBottomCannotBePicked) {
    client->stats.order = 3;
    client->spellBook.tab = AllSpells;
    client->spellBook.scroll = 100000;
    draw();
    int rows = 0;
    // The player is of order 3, and the remainder picks out orders 0 and 3: the common spells and
    // the order's own. Orders 1, 2 and 4 leave a remainder.
    for (int n = 0; n < kSpellCount; ++n) rows += spellTable[static_cast<std::size_t>(n)].order % 3 == 0;
    const SDL_FRect list = client->spellBook.listRect;
    // With a shorter list the greatest scroll would be 0 and the clamp below would prove nothing.
    // Rows are 22 high with 8 of padding in all.
    ASSERT_GT(static_cast<float>(rows) * 22 + 8, list.h) << "the test needs a list longer than its box";
    EXPECT_FLOAT_EQ(client->spellBook.scroll, static_cast<float>(rows) * 22 + 8 - list.h);
    client->spellBook.scroll = 0;
    draw();
    int pickable = 0;
    for (const ClickTarget& t : client->socialClicks) {
        // Rows are told from the other click targets by size: 20 high and 10 narrower than the
        // list.
        if (t.rect.h != 20 || t.rect.w != list.w - 10) continue;
        ++pickable;
        // A row can be picked only while its middle is above the bottom edge of the list.
        EXPECT_LT(t.rect.y + t.rect.h / 2, list.y + list.h);
    }
    // The lower bound catches a size filter that matches nothing; the upper one proves that rows
    // further down got no target.
    EXPECT_GT(pickable, 3);
    EXPECT_LT(pickable, rows);
}

struct PathsWindowTest : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        client->uiScale = 1;
        client->viewRect = {0, 0, 800, 600};
        client->pathsWindow.open = 1;
    }
    void draw() {
        drawn.clear();
        client->socialClicks.clear();
        client->drawPaths(1000);
    }
};

// Three stages of a player without a path: no order, an order one level short of the choice, and
// the level where the choice opens. Levels 19 and 20 sit on either side of that limit, and the
// hint turns from grey to gold.
TEST_F(PathsWindowTest, BeforeAnOrderAHintAndBeforeAPathTheOrdersTwoPaths) {
    draw();
    EXPECT_NE(find("Paths belong to the orders. Swear to an order first (level 8)."), nullptr);
    EXPECT_EQ(client->pathsWindow.rect.h, 356);
    client->stats.order = 4;
    client->stats.level = 19;
    draw();
    EXPECT_NE(find("Mender"), nullptr);
    EXPECT_NE(find("Briarlord"), nullptr);
    EXPECT_EQ(find("Bastion"), nullptr);
    EXPECT_NE(find("At 60: Great Mending"), nullptr);
    const DrawnText* intro = nullptr;
    // The line may go on after these words, so only its beginning is compared.
    for (const DrawnText& t : drawn)
        if (t.text.rfind("A path is chosen at level 20", 0) == 0) intro = &t;
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->colour, colourOf(160, 156, 150));
    client->stats.level = 20;
    draw();
    const DrawnText* later = nullptr;
    for (const DrawnText& t : drawn)
        if (t.text.rfind("Traits belong to a path", 0) == 0) later = &t;
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->colour, colourOf(230, 200, 120));
}

TEST_F(PathsWindowTest, TraitsShowTheirRanksAndThePlusSpendsAPoint) {
    // Path 1 with six trait ranks, one point to spend and a leaving price of 12345, shown as 123
    // silver because the last two digits are dropped. Rank 2 at 3% gives -6%, and rank 7 counts as
    // 5, giving +15%. A rank of 0 shows no "now" part.
    client->pathTraits = PathTraits{1, {2, 0, 0, 0, 3, 7}, 1, 12345, 0};
    draw();
    EXPECT_EQ(client->pathsWindow.rect.h, 410);
    EXPECT_NE(find("1 trait point to spend"), nullptr);
    EXPECT_NE(find("each rank: 3% less damage taken   now -6%"), nullptr);
    EXPECT_NE(find("each rank: Challenge holds 1 second longer   now +30 tenths"), nullptr);
    EXPECT_NE(find("each rank: 3% more melee damage   now +15%"), nullptr) << "a rank above 5 shows as 5";
    EXPECT_NE(find("each rank: 4% more health"), nullptr);
    EXPECT_NE(find("At level 60: Shield Wall"), nullptr);
    EXPECT_NE(find("To leave this path, speak to the head of your order (123 silver)."), nullptr);
    // Five "+" buttons (the sixth trait is full) and the close box.
    ASSERT_EQ(client->socialClicks.size(), 6u);
    sent.clear();
    // The close box is added first and the "+" buttons follow in trait order, so index 5 is the
    // fifth trait. The request counts traits from 0 and so carries 4.
    client->socialClicks[5].action(); // the fifth trait's "+"
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<mmo::u8>{61, 2, 4}));

    client->pathTraits.points = 0;
    draw();
    EXPECT_NE(find("No trait points to spend (one comes every second level, to level 60)"), nullptr);
    EXPECT_EQ(client->socialClicks.size(), 1u) << "only the close box";
    client->pathTraits = PathTraits{8, {}, 2, 0, 1};
    // While clicks are blocked the window still draws its texts but adds no targets at all, not
    // even the close box.
    client->socialClicksBlocked = true;
    draw();
    EXPECT_NE(find("Yours: Briar Form"), nullptr);
    EXPECT_NE(find("2 trait points to spend"), nullptr);
    EXPECT_TRUE(client->socialClicks.empty());
}

// Opening sends one request for the record; closing sends nothing, so the count stays at one.
TEST_F(PathsWindowTest, OpeningAsksForTheRecord) {
    client->pathsWindow.open = 0;
    client->togglePaths();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<mmo::u8>{61, 0, 0}));
    client->togglePaths();
    EXPECT_EQ(client->pathsWindow.open, 0);
    EXPECT_EQ(sent.size(), 1u);
}
