// The errand list with its banners, the NPC marks, the bestiary and the
// spell teachers' notes.
#include <gtest/gtest.h>

#include "world_support.hpp"

namespace {

// Entries are given in braces as {id, state, progress}, so {20, 1, 3} is errand 20 with 3 of its 3
// items gathered. State 0 is under way, 1 is ready to hand in and 2 is complete.
struct WireErrand {
    u8 id;
    u8 state;
    u16 progress = 0;
    u16 goal = 3;
    const char* thanks = "Well done.";
};

// Entries in order; the last one's thanks is left off when lastWithoutThanks.
mmo::Writer errandList(const std::vector<WireErrand>& list, bool lastWithoutThanks = false) {
    mmo::Writer w(mmo::ServerKind::ErrandList);
    w.u8(static_cast<u8>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const WireErrand& e = list[i];
        // Wire order of an entry: giver, place, words, needed count, count so far, state, target,
        // id, thanks. The thanks come last, so leaving them off the last entry shortens the
        // message without shifting another field.
        w.str("Giver " + std::to_string(e.id)).str("by the mill").str("The cook wants rat tails.");
        w.u16(e.goal).u16(e.progress).u8(e.state).str("rat tails").u8(e.id);
        if (!(lastWithoutThanks && i + 1 == list.size())) w.str(e.thanks);
    }
    return w;
}

class Errands : public testing::Test {
protected:
    HeadlessClient world;
    Client& c = *world;

    void receive(const mmo::Writer& w, u64 now = 1000) { receive(Body(w), now); }
    // Takes the Body as it stands, so a test can hand in one cut short; the Writer form passes
    // whole messages through here. The time given becomes the start of a banner the list raises.
    void receive(const Body& body, u64 now = 1000) {
        mmo::Reader r = body.reader();
        c.onErrandList(r, now);
    }
};

// A client's first list goes by a rule of its own: one welcome, not a banner for each new errand.
// Under the rule for later lists, errand 21 would have replaced 20 in the banner.
TEST_F(Errands, FirstListWelcomesOnlyTheFirstErrand) {
    receive(errandList({{20, 0}, {21, 0}}));
    EXPECT_EQ(c.banner.title, "Your first errand");
    EXPECT_EQ(c.banner.subtitle, "Giver 20");
    EXPECT_EQ(c.banner.body, "Bring 3 x rat tails in the inn cellar");
    EXPECT_EQ(c.banner.colour, static_cast<i32>(0xff78dcffu));
    EXPECT_EQ(c.banner.end, 6000u);

    // Errand 20 moves from state 0 to 1 while 21 repeats its state, so 20 raises the banner
    // although it is not the last entry.
    receive(errandList({{20, 1, 3}, {21, 0}}), 2000);
    EXPECT_EQ(c.banner.title, "Errand ready");
    EXPECT_EQ(c.banner.subtitle, "rat tails: 3 of 3");
    EXPECT_EQ(c.banner.body, "Return to Giver 20");
    EXPECT_EQ(c.banner.colour, static_cast<i32>(0xff8ce68cu));
    EXPECT_EQ(c.banner.start, 2000u);
}

TEST_F(Errands, FirstListWithTheFirstErrandUnderWayRaisesNothing) {
    // With 1 of 3 already gathered, errand 20 gets no welcome. Errand 22 is ready to hand in but
    // stays silent too, since a first list has nothing earlier to be compared with.
    receive(errandList({{20, 0, 1}, {22, 1}}));
    EXPECT_TRUE(c.banner.title.empty());
    EXPECT_TRUE(c.errandListSeen);
}

TEST_F(Errands, KillErrandsSayKill) {
    // Rows 1 and 3 share id 20 and killKind is set on row 1 alone, so "Kill" in the banner shows
    // which row was used.
    c.errandDefs.resize(4);
    c.errandDefs[1].id = 20; // first match wins
    c.errandDefs[1].killKind = 12;
    c.errandDefs[3].id = 20;
    receive(errandList({{20, 0}}));
    EXPECT_EQ(c.banner.body, "Kill 3 x rat tails in the inn cellar");
    // Without definitions to look in, the same errand falls back to "Bring". The cellar is absent
    // as well: it belongs to the welcome banner, not to the goal text.
    EXPECT_EQ(errandGoalText(c.errands[0], {}), "Bring 3 x rat tails");
}

TEST_F(Errands, ChangesBetweenListsRaiseTheirBanners) {
    // Each case sends two lists and checks the banner raised by the step from before to after.
    // Empty title and body mean that no banner may appear.
    struct Case {
        const char* what;
        std::vector<WireErrand> before, after;
        const char* title;
        const char* body;
        const char* subtitle = nullptr;
    };
    const Case cases[] = {
        {"a new errand", {}, {{5, 0}}, "New errand", "Bring 3 x rat tails"},
        {"a new errand already done", {}, {{5, 2}}, "", ""},
        {"ready to hand in", {{5, 0}}, {{5, 1}}, "Errand ready", "Return to Giver 5"},
        {"handed in", {{5, 1}}, {{5, 2}}, "Errand complete", "Well done."},
        {"handed in straight away", {{5, 0}}, {{5, 2}}, "Errand complete", "Well done."},
        {"back to under way", {{5, 1}}, {{5, 0}}, "", ""},
        {"still ready", {{5, 1}}, {{5, 1}}, "", ""},
        {"complete stays complete", {{5, 2}}, {{5, 2}}, "", ""},
        {"the last change shows", {}, {{5, 0}, {6, 0}}, "New errand", "Bring 3 x rat tails", "Giver 6"},
    };
    for (const Case& k : cases) {
        // Without this the very first list sent would go by the welcome rule instead of the
        // comparison.
        c.errandListSeen = true;
        receive(errandList(k.before));
        // The before list is itself compared with the previous case's after list and may raise a
        // banner, so the slate is wiped before the step under test.
        c.banner = {};
        receive(errandList(k.after));
        EXPECT_EQ(c.banner.title, k.title) << k.what;
        EXPECT_EQ(c.banner.body, k.body) << k.what;
        // A null subtitle marks a case that does not check it; the null must not reach the string
        // comparison.
        if (k.subtitle) {
            EXPECT_EQ(c.banner.subtitle, k.subtitle) << k.what;
        }
    }
}

TEST_F(Errands, ComparesWithTheLastEarlierEntryOfTheSameId) {
    c.errandListSeen = true;
    // Errand 5 stands twice in the earlier list, complete and then under way. The later entry
    // counts, so the next list reads as a change from 0 to 1.
    receive(errandList({{5, 2}, {5, 0}}));
    c.banner = {};
    receive(errandList({{5, 1}}));
    EXPECT_EQ(c.banner.title, "Errand ready");
}

TEST_F(Errands, LastErrandWithoutThanksIsKept) {
    c.errandListSeen = true;
    receive(errandList({{5, 1}}));
    // Errand 4 is new but already complete and raises nothing; 5 goes from 1 to 2. The message
    // ends right after the id of 5, yet that entry is kept with empty thanks and the banner falls
    // back to a stock line.
    receive(errandList({{4, 2}, {5, 2}}, true));
    ASSERT_EQ(c.errands.size(), 2u);
    EXPECT_EQ(c.errands[0].rewardText, "Well done.");
    EXPECT_TRUE(c.errands[1].rewardText.empty());
    EXPECT_EQ(c.banner.title, "Errand complete");
    EXPECT_EQ(c.banner.body, "Their thanks");
}

TEST_F(Errands, ListCutInTheThirdErrandKeepsTwo) {
    const mmo::Writer two = errandList({{1, 0}, {2, 0}});
    const mmo::Writer three = errandList({{1, 0}, {2, 0}, {3, 0}});
    // Both messages match in size up to the end of errand 2, so the shorter one gives the cutting
    // point. Ten bytes further lies inside errand 3: "Giver 3" takes 2 length bytes and 7 letters,
    // and one byte of the next string is left.
    receive(Body(three, two.bodySize() - 1 + 10));
    ASSERT_EQ(c.errands.size(), 2u);
    EXPECT_EQ(c.errands[0].id, 1);
    EXPECT_EQ(c.errands[1].id, 2);
    EXPECT_EQ(c.errands[1].giver, "Giver 2");
    EXPECT_EQ(c.errands[1].foundAt, "by the mill");
    EXPECT_EQ(c.errands[1].words, "The cook wants rat tails.");
    EXPECT_EQ(c.errands[1].target, "rat tails");
    EXPECT_EQ(c.errands[1].needed, 3);
}

TEST_F(Errands, EmptyMessageEmptiesTheListAndStillCompares) {
    receive(errandList({{20, 0}}));
    // Not even the count byte is there. It reads as a list of none, and errand 20 from the list
    // before does not linger.
    const Body nothing(mmo::Writer(mmo::ServerKind::ErrandList));
    receive(nothing);
    EXPECT_TRUE(c.errands.empty());
}

class NpcMarks : public Errands {
protected:
    void marks(const Body& body) {
        mmo::Reader r = body.reader();
        c.onNpcMarks(r);
    }
};

TEST_F(NpcMarks, MarksAndFinishedErrands) {
    mmo::Writer w(mmo::ServerKind::NpcMarks);
    // The mark count comes first, then one state per mark; the finished errands follow with a
    // count of their own.
    w.u8(3).u8(1).u8(0).u8(4);
    w.u8(3);
    w.u8(7).str("the inn").str("rats");
    // Row 119 is skipped without ending the reading: 118 after it still arrives, so two of the
    // three entries are kept.
    w.u8(119).str("nowhere").str("a row the table lacks");
    w.u8(118).str("").str("the last row");
    marks(Body(w));
    EXPECT_EQ(c.npcMarkStates, (std::vector<u8>{1, 0, 4}));
    ASSERT_EQ(c.errandLog.size(), 2u);
    EXPECT_EQ(c.errandLog[0].npc, 7);
    EXPECT_EQ(c.errandLog[0].foundAt, "the inn");
    EXPECT_EQ(c.errandLog[0].wants, "rats");
    EXPECT_EQ(c.errandLog[1].npc, 118);

    // A cut entry is dropped; the ones before it stay.
    marks(Body(w, Body(w).bytes.size() - 3));
    EXPECT_EQ(c.errandLog.size(), 1u);
}

TEST_F(NpcMarks, CutMarksLeaveEverythingEmpty) {
    c.errandLog.push_back({1, "old", "entry"});
    mmo::Writer w(mmo::ServerKind::NpcMarks);
    // Five marks are announced and two are sent. The two are not kept as a partial result, and the
    // old log goes as well.
    w.u8(5).u8(1).u8(2);
    marks(Body(w));
    EXPECT_TRUE(c.npcMarkStates.empty());
    EXPECT_TRUE(c.errandLog.empty());
}

TEST_F(NpcMarks, MarksWithoutFinishedErrands) {
    c.errandLog.push_back({1, "old", "entry"});
    mmo::Writer w(mmo::ServerKind::NpcMarks);
    // The message stops after the marks, without a count of finished errands. The marks hold, and
    // the log is emptied instead of keeping its old entry.
    w.u8(2).u8(3).u8(2);
    marks(Body(w));
    EXPECT_EQ(c.npcMarkStates, (std::vector<u8>{3, 2}));
    EXPECT_TRUE(c.errandLog.empty());
}

// One whole bestiary entry.
void beast(mmo::Writer& w, const std::string& name, u32 killed, std::vector<std::pair<std::string, u16>> loot = {}) {
    // Name, kind, killed, knowledge, next bounty, health and experience, in wire order. The tests
    // that cut an entry count their bytes from this order.
    w.str(name).u16(12).u32(killed).u8(3).u32(50).u32(30).u32(25);
    for (u8 e : {100, 0, 75, 100, 150, 100, 100}) w.u8(e);
    w.u8(static_cast<u8>(loot.size()));
    for (const auto& [item, chance] : loot) w.str(item).u16(chance);
}

class BestiaryReader : public Errands {
protected:
    void read(const Body& body) {
        mmo::Reader r = body.reader();
        c.onBestiary(r);
    }
};

TEST_F(BestiaryReader, ReadsEveryField) {
    mmo::Writer w(mmo::ServerKind::Bestiary);
    w.u16(2).u16(238);
    beast(w, "Rat", 60, {{"cheese", 125}, {"rat tail", 5}});
    beast(w, "Wolf", 3);
    read(Body(w));
    EXPECT_EQ(c.bestiary.totalKinds, 238);
    ASSERT_EQ(c.bestiary.entries.size(), 2u);
    const BestiaryEntry& rat = c.bestiary.entries[0];
    EXPECT_EQ(rat.name, "Rat");
    EXPECT_EQ(rat.kind, 12);
    EXPECT_EQ(rat.killed, 60u);
    EXPECT_EQ(rat.knowledge, 3);
    EXPECT_EQ(rat.nextBounty, 50u);
    EXPECT_EQ(rat.health, 30u);
    EXPECT_EQ(rat.experience, 25u);
    EXPECT_EQ(std::vector<u8>(rat.elements, rat.elements + 7), (std::vector<u8>{100, 0, 75, 100, 150, 100, 100}));
    ASSERT_EQ(rat.loot.size(), 2u);
    EXPECT_EQ(rat.loot[1].item, "rat tail");
    EXPECT_EQ(rat.loot[1].chance, 5);
    EXPECT_EQ(c.bestiary.entries[1].name, "Wolf");
}

TEST_F(BestiaryReader, EntryCutAfterKilledIsKeptAndEndsTheList) {
    mmo::Writer w(mmo::ServerKind::Bestiary);
    w.u16(3).u16(238);
    beast(w, "Rat", 60);
    // Measured before Wolf is added, so it marks the end of the header and Rat together.
    const size_t firstEnd = Body(w).bytes.size();
    beast(w, "Wolf", 9);
    beast(w, "Bear", 1);
    // The cut leaves 12 bytes of Wolf: 2 for the name's length, 4 letters, 2 for the kind and 4
    // for killed. What follows keeps its defaults, and Bear is not begun.
    read(Body(w, firstEnd + 2 + 4 + 2 + 4)); // name, kind, killed
    ASSERT_EQ(c.bestiary.entries.size(), 2u);
    const BestiaryEntry& wolf = c.bestiary.entries[1];
    EXPECT_EQ(wolf.name, "Wolf");
    EXPECT_EQ(wolf.killed, 9u);
    EXPECT_EQ(wolf.knowledge, 0);
    EXPECT_EQ(wolf.nextBounty, 0u);
    EXPECT_TRUE(wolf.loot.empty());
    for (u8 e : wolf.elements) EXPECT_EQ(e, 100) << "unread elements stay plain";
}

TEST_F(BestiaryReader, EntryWhoseNameIsCutIsKeptBlankAndEndsTheList) {
    mmo::Writer w(mmo::ServerKind::Bestiary);
    // Three entries are announced but Rat alone is written. The second is added before its name
    // fails to read, and that failure stops the third from being added.
    w.u16(3).u16(10);
    beast(w, "Rat", 1);
    read(Body(w));
    ASSERT_EQ(c.bestiary.entries.size(), 2u) << "the second entry's reading began";
    const BestiaryEntry& blank = c.bestiary.entries[1];
    EXPECT_TRUE(blank.name.empty());
    EXPECT_EQ(blank.killed, 0u);
    for (u8 e : blank.elements) EXPECT_EQ(e, 100);
}

TEST_F(BestiaryReader, SelectionStaysInsideTheList) {
    struct Case { i32 selected; int entries; i32 want; };
    // A selection past the end moves to the last entry (5 of 3 becomes 2), a negative one to the
    // first. An empty list gives 0, not -1.
    for (const Case& k : {Case{5, 3, 2}, Case{1, 3, 1}, Case{4, 0, 0}, Case{-2, 3, 0}}) {
        mmo::Writer w(mmo::ServerKind::Bestiary);
        w.u16(static_cast<u16>(k.entries)).u16(10);
        for (int i = 0; i < k.entries; ++i) beast(w, "Rat", 1);
        c.bestiary.selected = k.selected;
        read(Body(w));
        EXPECT_EQ(c.bestiary.selected, k.want) << k.selected << " of " << k.entries;
    }
}

TEST_F(BestiaryReader, EmptyMessageEmptiesTheBestiary) {
    c.bestiary.entries.resize(4);
    c.bestiary.totalKinds = 9;
    read(Body(mmo::Writer(mmo::ServerKind::Bestiary)));
    EXPECT_TRUE(c.bestiary.entries.empty());
    EXPECT_EQ(c.bestiary.totalKinds, 0);
}

TEST(LootChance, TenthsOfAPercent) {
    struct Case { u16 chance; const char* text; };
    // Below 100 the tenth is shown, so 99 is 9.9%. From 100 on it is dropped without rounding: 125
    // gives 12%. A chance of 0 gives no text at all.
    for (const Case& k : {Case{0, ""}, Case{5, "0.5%"}, Case{99, "9.9%"}, Case{100, "10%"}, Case{125, "12%"},
                          Case{250, "25%"}, Case{1000, "100%"}})
        EXPECT_EQ(lootChanceText(k.chance), k.text) << k.chance;
}

TEST_F(Errands, SpellNotesKeepTheLastNoteOfARow) {
    c.spellNotes[99] = "from before";
    mmo::Writer w(mmo::ServerKind::SpellNotes);
    // Four notes are announced. Row 8 comes twice and the second text replaces the first; row 9
    // has no text and is left out. The note for row 99 shows that the message replaces the whole
    // map instead of adding to it.
    w.u8(4).u16(3).str("in the tower").u16(8).str("first").u16(8).str("second").u16(9);
    const Body body(w);
    mmo::Reader r = body.reader();
    c.onSpellNotes(r);
    EXPECT_EQ(c.spellNotes, (std::map<u16, std::string>{{3, "in the tower"}, {8, "second"}}));
}

} // namespace
