// The dungeon run panel: the countdown on the client's clock, the halls, the
// members and what became of them.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/window_fixture.hpp"

namespace {

// Draws the dungeon run panel at chosen clock times and looks up the texts it leaves, with their
// colours and places. SetUp fills the client's run record directly, while the members test sends a
// server message through dispatch, which fills the same record. The panel works out the time left
// from secondsLeft, updatedAt and the time given to draw. That helper empties the drawn list
// first, so a text found belongs to the latest draw.
struct DungeonPanel : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        client->newLayout = false; // the classic place, the view's upper left
        client->layout(800, 600);
        DungeonRun& r = client->dungeonRun;
        r.state = 1;
        r.name = "Hollow Barrow";
        r.secondsLeft = 125;
        r.hallsCleared = 1;
        r.hallsTotal = 3;
        r.updatedAt = 10000;
    }
    void draw(u64 now) {
        drawn.clear();
        client->drawDungeon(now, 1);
    }
};

TEST_F(DungeonPanel, CountsDownFromTheLastUpdateAndWarnsInTheLastTwoMinutes) {
    draw(16000);
    const DrawnText* countdown = find("1:59");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->colour, colourOf(255, 150, 120));
    // At 16500 the whole seconds gone are still 6, so 125 - 6 = 119 reads 1:59 again, yet the
    // warning colour has changed within that second.
    draw(16500);
    EXPECT_EQ(find("1:59")->colour, colourOf(255, 90, 70));
    draw(10000);
    EXPECT_EQ(find("2:05")->colour, colourOf(240, 240, 240));
    // 200 seconds have gone by against 125 left, which would give -75 without a lower bound.
    draw(10000 + 200000);
    EXPECT_TRUE(has("0:00")) << "the countdown stops at nothing";
    EXPECT_TRUE(has("Hollow Barrow"));
    EXPECT_EQ(find("Halls 1 / 3")->colour, colourOf(160, 156, 150));
    EXPECT_FLOAT_EQ(find("Hollow Barrow")->x, std::floor(client->viewRect.x + 6) + 8);
    client->privileged = 1;
    draw(16000);
    EXPECT_FLOAT_EQ(find("Hollow Barrow")->y, std::floor(client->viewRect.y + 22) + 4) << "below the game master's line";
}

TEST_F(DungeonPanel, HallsCountAsDoneWhenAllOrNoneAreThere) {
    struct Case {
        u8 cleared, total;
        Colour colour;
    };
    // Equal counts turn the line green, 0 / 0 included. The 2 / 0 case rules out a plain cleared
    // >= total comparison, which would call it done.
    for (const Case c : {Case{0, 0, colourOf(140, 230, 140)}, Case{2, 0, colourOf(160, 156, 150)},
                         Case{3, 3, colourOf(140, 230, 140)}}) {
        client->dungeonRun.hallsCleared = c.cleared;
        client->dungeonRun.hallsTotal = c.total;
        draw(11000);
        const std::string text = "Halls " + std::to_string(c.cleared) + " / " + std::to_string(c.total);
        ASSERT_NE(find(text), nullptr) << text;
        EXPECT_EQ(find(text)->colour, c.colour) << text;
    }
    client->dungeonRun.state = 2;
    draw(11000);
    EXPECT_EQ(find("The master has fallen")->colour, colourOf(140, 230, 140));
    EXPECT_EQ(find("Hollow Barrow")->colour, colourOf(140, 230, 140));
    client->dungeonRun.state = 0;
    draw(11000);
    EXPECT_TRUE(drawn.empty()) << "no run, no panel";
}

TEST_F(DungeonPanel, MembersShowTheirFate) {
    Body b(mmo::ServerKind::DungeonRun);
    b.u8(1).str("Hollow Barrow").u32(300).u8(0).u8(3).u8(4);
    // Each member is a name, a status byte and a health byte, and the 4 sent before them is their
    // count. Mara's 7 is lowered to 3 on reading.
    b.str("Wren").u8(0).u8(150).str("Tamsin").u8(1).u8(0).str("Edric").u8(2).u8(40).str("Mara").u8(7).u8(90);
    client->dispatch(b.bytes, 20000);
    ASSERT_EQ(client->dungeonRun.members.size(), 4u);
    EXPECT_EQ(client->dungeonRun.members[3].status, 3) << "above 3 reads as climbed out";
    EXPECT_EQ(client->dungeonRun.updatedAt, 20000u);
    draw(20000);
    EXPECT_TRUE(has("5:00"));
    EXPECT_EQ(find("Wren")->colour, colourOf(240, 240, 240));
    EXPECT_EQ(find("Tamsin")->colour, colourOf(230, 110, 100));
    EXPECT_EQ(find("fallen")->colour, colourOf(230, 110, 100));
    EXPECT_TRUE(has("left"));
    EXPECT_TRUE(has("climbed out"));
    EXPECT_FALSE(has("inside")) << "a member inside shows a health bar, no word";
    EXPECT_GT(find("fallen")->x, find("Tamsin")->x);
    EXPECT_FLOAT_EQ(find("Edric")->y - find("Tamsin")->y, 14);
}

} // namespace
