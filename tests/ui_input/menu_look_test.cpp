// The context menu's entries for a creature, an item and a tile; the look sentence.
#include "client/session/items.hpp"
#include "client/ui/look_names.hpp"
#include "input_fixture.hpp"

namespace {

struct Menu : InputTest {
    std::vector<std::string> labels() const {
        std::vector<std::string> l;
        for (const MenuEntry& e : client->contextMenu.entries) l.push_back(e.label);
        return l;
    }
    void open(mmo::i32 x, mmo::i32 y) {
        client->openContextMenu(sx(x), sy(y), 10, *client->findCreature(client->ownId));
    }
    // Presses the middle of entry i.
    void choose(std::size_t i) {
        const SDL_FRect r = client->contextMenuRect();
        client->contextMenuClick(r.x + 5, r.y + 3 + 18 * static_cast<float>(i) + 9);
    }
};

u16 corpseItem() {
    for (u16 id = 1; id <= kItemCount; ++id)
        if (itemInfo(id)->corpse >= 0) return id;
    return 0;
}

TEST_F(Menu, OwnTileRidingInAParty) {
    client->party.leader = 1;
    client->mounts.owned = 1;
    client->mounts.riding = 1;
    open(100, 100);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Look", "Set outfit", "Leave party", "Get down"}));
    choose(2);
    EXPECT_EQ(kinds(), std::vector<int>{29});
    EXPECT_EQ(client->contextMenu.open, 0);
}

TEST_F(Menu, AMonsterOnACorpseNextToThePlayer) {
    const u16 corpse = corpseItem();
    ASSERT_NE(corpse, 0);
    place(20, 101, 100, 7).name = "wolf";
    thing(101, 100, corpse);
    open(101, 100);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Look", "Attack", "Follow", "Copy name", "Open"}));
    choose(1);
    EXPECT_EQ(client->attackTarget, 20u);
    open(101, 100);
    EXPECT_EQ(labels()[1], "Stop attacking");
    choose(2);
    EXPECT_EQ(client->followTarget, 20u);
}

TEST_F(Menu, APlayerOnProtectedGroundCannotBeAttacked) {
    CreatureView& other = place(30, 99, 100, 7);
    other.player = 1;
    other.name = "Ash";
    client->protection.protectedFlag = 1;
    open(99, 100);
    const auto l = labels();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[1], "Inspect");
    EXPECT_EQ(l[2], "Trade with Ash");
    EXPECT_EQ(l.back(), "Copy name");
    choose(1);
    EXPECT_EQ(kinds(), std::vector<int>{25});
    EXPECT_EQ(onlyBody(), le32(30));
}

TEST_F(Menu, AnItemNearbyAndFarAway) {
    thing(100, 101, 14, 3);
    open(100, 101);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Look", "Use", "Pick up"}));
    choose(2);
    ASSERT_EQ(kinds(), std::vector<int>{5});
    EXPECT_EQ(sent[0][3 + 10], 2);   // into the backpack
    EXPECT_EQ(sent[0][3 + 11], 255); // its first free slot
    thing(100, 102, 14);
    open(100, 102);
    EXPECT_EQ(labels(), std::vector<std::string>{"Look"});
}

TEST_F(Menu, ASignIsRead) {
    tile(103, 104, 7, 1, 23);
    open(103, 104);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Look", "Read"}));
    choose(1);
    EXPECT_EQ(kinds(), std::vector<int>{17});
}

TEST_F(Menu, MarginsAndEdges) {
    thing(100, 101, 14);
    open(100, 101);
    SDL_FRect r = client->contextMenuRect();
    client->contextMenuClick(r.x + 5, r.y + 1); // the margin above picks the first entry
    EXPECT_NE(client->lookText.text, "");
    open(100, 101);
    sent.clear();
    r = client->contextMenuRect();
    EXPECT_TRUE(client->contextMenuClick(r.x + 5, r.y + r.h - 1)); // the margin below picks nothing
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(client->contextMenuClick(r.x + 5, r.y + 5)); // closed now
    client->openContextMenu(790, 590, 0, *client->findCreature(1));
    r = client->contextMenuRect();
    EXPECT_LT(r.x, 790);
    EXPECT_LT(r.y, 590);
}

using Look = InputTest;

TEST(WithArticle, VowelsTakeAn) {
    EXPECT_EQ(withArticle("apple"), "an apple");
    EXPECT_EQ(withArticle("Oak"), "a Oak");
    EXPECT_EQ(withArticle("sword"), "a sword");
    EXPECT_EQ(withArticle(""), "a ");
}

TEST_F(Look, AStackInTheBackpackListsItsDescription) {
    ItemSlotHit hit;
    hit.place.place = 2;
    hit.thing = {14, 7};
    client->lookAt(&hit, 0, 0, 100, *client->findCreature(1));
    const auto lines = itemDescription(hit.thing.word());
    std::string want = "You see 7 " + std::string(itemInfo(14)->name) + "s";
    if (lines.size() >= 2) {
        want += " (";
        for (std::size_t i = 1; i < lines.size(); ++i) want += (i > 1 ? ", " : "") + lines[i];
        want += ")";
    }
    EXPECT_EQ(client->lookText.text, want + ".");
    EXPECT_EQ(client->chatLog[3].back().text, want + ".");
}

TEST_F(Look, AnOpenDoorIsNamedAndAskedAbout) {
    tile(101, 101, 7, 3, 15);
    client->lookAt(nullptr, sx(101), sy(101), 0, *client->findCreature(1));
    EXPECT_EQ(client->lookText.text, "You see an open door.");
    EXPECT_EQ(kinds(), std::vector<int>{17});
}

TEST_F(Look, TilesAndThingsOnThem) {
    struct Case {
        u16 ground, object;
        const char* want;
    };
    for (const Case c : {Case{0, 0, "You see nothing."}, Case{24, 0, "You see grey moorland."},
                         Case{1, 154, "You see a black banner, its lantern sewn out."}}) {
        tile(102, 99, 7, c.ground, c.object);
        client->lookAt(nullptr, sx(102), sy(99), 0, *client->findCreature(1));
        EXPECT_EQ(client->lookText.text, c.want);
    }
    client->lookText.text.clear();
    tile(102, 99, 7, 25, 0);
    client->lookAt(nullptr, sx(102), sy(99), 0, *client->findCreature(1));
    EXPECT_EQ(client->lookText.text, "");
    thing(102, 99, 14, 3);
    client->lookAt(nullptr, sx(102), sy(99), 0, *client->findCreature(1));
    EXPECT_EQ(client->lookText.text, "You see 3 " + std::string(itemInfo(14)->name) + "s.");
}

TEST_F(Look, OutsideTheWorldViewNothingHappens) {
    client->floatingPanelRects.push_back({sx(101) - 16, sy(100) - 16, 32, 32});
    client->lookAt(nullptr, sx(101), sy(100), 0, *client->findCreature(1));
    client->lookAt(nullptr, 600, 100, 0, *client->findCreature(1));
    EXPECT_EQ(client->lookText.text, "");
}

} // namespace
