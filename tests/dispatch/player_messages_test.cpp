// The own character's messages: texts with a kind, inventory, statistics,
// containers, shop, depot, bags, mounts, add-ons, death, protection, talk.
#include "client/session/items.hpp"
#include "message_fixture.hpp"

namespace {

using mmo::u8;
using PlayerMessages = MessageTest;

// The sub byte decides where the text goes: 2 is loot and lands in chat tab 2, 0 and 3 land in tab
// 3, as does the unlisted 9, and 4 is a look text.
Body kindText(u8 sub, const std::string& text) { return std::move(Body(ServerKind::MessageWithKind).u8(sub).str(text)); }

} // namespace

// The loot is still announced as a notice and logged in the Loot tab, both in the same colour.
// Only the popup is left out, since there is no item to show.
TEST_F(PlayerMessages, LootWithoutADropShowsNoPopup) {
    dispatch(kindText(2, "Rat dropped nothing."));
    EXPECT_TRUE(client->lootPopup.text.empty());
    EXPECT_EQ(client->notice.text, "Rat dropped nothing.");
    EXPECT_EQ(client->notice.colour, 0xff96e696u);
    ASSERT_EQ(client->chatLog[2].size(), 1u);
    EXPECT_EQ(client->chatLog[2][0].colour, 0xff96e696u);
}

// The word "(rare)" stretches the popup from 5000 to 9000. The next loot replaces it at once, even
// though its own end comes earlier.
TEST_F(PlayerMessages, RareLootStaysLonger) {
    dispatch(kindText(2, "Rat dropped a silver ring (rare)."));
    EXPECT_EQ(client->lootPopup.until, kNow + 9000);
    EXPECT_TRUE(client->lootPopup.rare);
    dispatch(kindText(2, "Wolf dropped a pelt."));
    EXPECT_EQ(client->lootPopup.text, "Wolf dropped a pelt.");
    EXPECT_EQ(client->lootPopup.until, kNow + 5000);
    EXPECT_FALSE(client->lootPopup.rare);
}

// A Loot line carries the icons of the things it names, at most six.
TEST_F(PlayerMessages, LootLinesCarryTheIconsOfTheThingsNamed) {
    struct Case {
        const char* text;
        std::vector<ItemSlot> icons;
    };
    // Each pair is an item id and a count, and a name without a number counts as 1. The count must
    // touch its x: "3x arrow" gives {35, 3}, but "2 x arrow" gives no icon. Words after the name,
    // as in "gold coin in the chest", do not hinder the match, and seven arrows stop at six icons.
    const Case cases[] = {
        {"Rat dropped 3x arrow, a rat tail, an apple.", {{35, 3}, {73, 1}, {74, 1}}},
        {"Rat dropped nothing.", {}},
        {"Rat dropped a dead rat, 2 x arrow, a gold pebble.", {}}, // a corpse, no count, no item
        {"You found 12x gold coin in the chest.", {{14, 12}}},
        {"Bandit dropped a rope. Reward: 2x apple", {{74, 2}}}, // the last marker wins
        {"Wolf dropped arrow, arrow, arrow, arrow, arrow, arrow, arrow", {{35, 1}, {35, 1}, {35, 1}, {35, 1}, {35, 1}, {35, 1}}},
        {"The shop greets you.", {}},
    };
    for (const Case& k : cases) {
        dispatch(kindText(2, k.text));
        // An assertion that ends the test, because back() on an empty log is undefined. Each case
        // looks at the newest line, so the lines of earlier cases may stay.
        ASSERT_FALSE(client->chatLog[2].empty());
        EXPECT_EQ(client->chatLog[2].back().loot, k.icons) << k.text;
    }
    dispatch(kindText(3, "Rat dropped an apple."));
    EXPECT_TRUE(client->chatLog[3].back().loot.empty()) << "only the Loot tab has icons";
}

// The wording of a headline starts extra timers: "Level up!" runs one for 2200 and "You are dead."
// shows the death picture for 4500, beside the centre message's 3000. Both headlines are also
// logged in tab 3.
TEST_F(PlayerMessages, HeadlinesLookTextsAndOtherKinds) {
    dispatch(kindText(0, "Level up! You are now level 8."));
    EXPECT_EQ(client->centreMessage.until, kNow + 3000);
    EXPECT_EQ(client->levelUpUntil, kNow + 2200);
    EXPECT_EQ(client->deathPictureUntil, 0u);
    dispatch(kindText(0, "You are dead."));
    EXPECT_EQ(client->deathPictureUntil, kNow + 4500);
    ASSERT_EQ(client->chatLog[3].size(), 2u);
    EXPECT_EQ(client->chatLog[3][1].colour, 0xff78dcffu);

    dispatch(kindText(4, "You see a sign."));
    EXPECT_EQ(client->lookText.text, "You see a sign.");
    EXPECT_EQ(client->lookText.until, kNow + 6000);
    dispatch(kindText(3, "You are too tired."));
    EXPECT_EQ(client->notice.text, "You are too tired.");
    // A kind without a rule of its own is only logged, in a plain colour, and the notice from the
    // message before stays.
    dispatch(kindText(9, "Odd."));
    EXPECT_EQ(client->chatLog[3].back().text, "Odd.");
    EXPECT_EQ(client->chatLog[3].back().colour, 0xfff0f0f0u);
    EXPECT_EQ(client->notice.text, "You are too tired.");
}

TEST_F(PlayerMessages, EquipmentIsStoredAsRead) {
    // Filled beforehand to show that slots missing from a short message are emptied rather than
    // left with their old content.
    client->backpack[19] = {5, 5};
    Body b(ServerKind::EquipmentAndBackpack);
    for (int i = 0; i < 10; ++i) b.u16(100 + i).u16(1);
    b.u16(7).u16(3); // the first backpack slot, then the message ends
    dispatch(b);
    EXPECT_EQ(client->equipment[9], (ItemSlot{109, 1}));
    EXPECT_EQ(client->backpack[0], (ItemSlot{7, 3}));
    EXPECT_EQ(client->backpack[19], (ItemSlot{}));
    EXPECT_EQ(client->stats.capacity, 0);
}

// After the level come the experience, the start of this level and the start of the next. Skill 13
// is sent as level 20 + 13 = 33 with 13 percent.
TEST_F(PlayerMessages, StatisticsKeepTheOrderInRange) {
    Body b(ServerKind::Statistics);
    b.u32(12).u64(5000).u64(4000).u64(6000).i32(30).i32(80);
    for (int i = 0; i < 14; ++i) b.u16(20 + i).u8(i);
    // The first spell mask has its highest and lowest bits set, so a reader that took fewer than
    // 64 bits would lose one of them.
    b.u64(0x8000000000000001ull).u64(2).u16(300).u8(7).u8(2);
    dispatch(b);
    const PlayerStats& s = client->stats;
    EXPECT_EQ(s.level, 12u);
    EXPECT_EQ(s.levelStart, 4000u);
    EXPECT_EQ(s.nextLevel, 6000u);
    EXPECT_EQ(s.skills[13].level, 33);
    EXPECT_EQ(s.skills[13].percent, 13);
    EXPECT_EQ(s.knownSpells[0], 0x8000000000000001ull);
    EXPECT_EQ(s.foodSeconds, 300);
    EXPECT_EQ(s.order, 2); // 7 mod 5
    EXPECT_EQ(s.conditions, 2);
    EXPECT_EQ(s.received, kNow);
}

// The title and the slot count are an optional tail. Without them slotsShown is 255 and the name
// comes from the item, and opening also unfolds panel 7. With the title "Rat" the name becomes
// "Body of Rat" and the count is taken as sent.
TEST_F(PlayerMessages, ContainerWithoutTitleShowsAllSlotsUnderItsName) {
    client->panelFolded[7] = 1;
    dispatch(Body(ServerKind::ContainerOpened).u16(3).u8(2).u16(10).u16(1).u16(11).u16(2));
    const OpenContainer& box = client->container;
    EXPECT_EQ(box.open, 1);
    EXPECT_EQ(client->panelFolded[7], 0);
    EXPECT_EQ(box.things.size(), 2u);
    EXPECT_EQ(box.slotsShown, 255);
    EXPECT_TRUE(box.title.empty());
    // The expectation asks the item table itself, so it holds whether or not item 3 is listed
    // there.
    EXPECT_EQ(box.name, itemInfo(3) ? std::string(itemInfo(3)->name) : "container");
    dispatch(Body(ServerKind::ContainerOpened).u16(3).u8(0).str("Rat").u8(4));
    EXPECT_EQ(client->container.name, "Body of Rat");
    EXPECT_EQ(client->container.slotsShown, 4);
    dispatch(Body(ServerKind::ContainerClosed));
    EXPECT_EQ(client->container.open, 0);
}

// Three things are promised and the body ends inside the second. That one is kept with count 0 and
// the third is not added, so the list grows as it is read, unlike the shop's.
TEST_F(PlayerMessages, ContainerCutShortKeepsWhatArrived) {
    dispatch(Body(ServerKind::ContainerOpened).u16(3).u8(3).u16(10).u16(1).u16(11));
    const OpenContainer& box = client->container;
    EXPECT_EQ(box.open, 1);
    EXPECT_EQ(box.things, (std::vector<ItemSlot>{{10, 1}, {11, 0}}));
    EXPECT_EQ(box.slotsShown, 255);
}

// As read: the list is sized to its count first, and what arrived of the cut entry is kept.
TEST_F(PlayerMessages, ShopCutShortStaysClosedWithWhatWasRead) {
    Body b(ServerKind::NpcShop);
    // The body stops before the second item's sell price, which therefore reads 0. The third item
    // exists only as a blank entry.
    b.u32(44).str("Fine wares.").u8(3).u16(5).u32(10).u32(4).u16(6).u32(20);
    dispatch(b);
    EXPECT_EQ(client->shop.open, 0);
    EXPECT_EQ(client->shop.keeper, 44u);
    EXPECT_EQ(client->shop.keeperName, "Fine wares.");
    ASSERT_EQ(client->shop.items.size(), 3u);
    EXPECT_EQ(client->shop.items[0].sellPrice, 4u);
    EXPECT_EQ(client->shop.items[1].item, 6);
    EXPECT_EQ(client->shop.items[1].buyPrice, 20u);
    EXPECT_EQ(client->shop.items[1].sellPrice, 0u);
    EXPECT_EQ(client->shop.items[2].item, 0);
    // Appending to b supplies the missing sell price and the whole third item, so the same message
    // is now complete and the shop opens.
    dispatch(b.u32(8).u16(7).u32(1).u32(1));
    EXPECT_EQ(client->shop.open, 1);
    EXPECT_EQ(client->shop.items.size(), 3u);
    EXPECT_EQ(client->shop.items[2].item, 7);
}

// The depot has forty slots. Those that arrive are stored even when the last is missing, but the
// window waits for all of them. The second dispatch sends the same 39 again with the fortieth
// added.
TEST_F(PlayerMessages, DepotOpensOnlyWhenWhole) {
    Body b(ServerKind::DepotOpened);
    for (int i = 0; i < 39; ++i) b.u16(i + 1).u16(1);
    dispatch(b);
    EXPECT_EQ(client->depotWindow.open, 0);
    EXPECT_EQ(client->depot[38], (ItemSlot{39, 1}));
    dispatch(b.u16(40).u16(2));
    EXPECT_EQ(client->depotWindow.open, 1);
    dispatch(Body(ServerKind::DepotClosed));
    EXPECT_EQ(client->depotWindow.open, 0);
}

// Bags are numbered from 1 and stored from 0, so bag 2 is bags[1]. Number 9 is outside the range,
// and no bag may take its item.
TEST_F(PlayerMessages, BagsOneToEightOnly) {
    dispatch(Body(ServerKind::BagContents).u8(9).u8(1).u16(50).u16(1).u16(1));
    for (const BagContents& bag : client->bags) EXPECT_EQ(bag.item, 0);

    Body many(ServerKind::BagContents);
    // The count says 25 but a bag takes at most 20 entries, so the body counts as complete after
    // the twentieth.
    many.u8(2).u8(25).u16(50);
    for (int i = 0; i < 20; ++i) many.u16(i + 1).u16(1);
    dispatch(many); // 20 entries read, the other five not sent
    EXPECT_EQ(client->bags[1].item, 50);
    ASSERT_EQ(client->bags[1].slots.size(), 20u);
    EXPECT_EQ(client->bags[1].slots[19], (ItemSlot{20, 1}));

    // Two entries are announced and one is sent. The bag's item changes to 51 while the twenty old
    // slots stay in place.
    dispatch(Body(ServerKind::BagContents).u8(2).u8(2).u16(51).u16(9).u16(9)); // short: only the bag's item
    EXPECT_EQ(client->bags[1].item, 51);
    EXPECT_EQ(client->bags[1].slots.size(), 20u);
}

TEST_F(PlayerMessages, MountsAndAddons) {
    client->outfitWindow.open = 1;
    dispatch(Body(ServerKind::Mounts).u32(6).u8(2).u8(1));
    EXPECT_EQ(client->mounts.owned, 6u);
    EXPECT_EQ(client->outfitWindow.mount, 2);
    // The last byte is missing, so the owned mask of 1 is not taken and 6 stays.
    dispatch(Body(ServerKind::Mounts).u32(1).u8(3));
    EXPECT_EQ(client->mounts.owned, 6u);

    Body addons(ServerKind::OwnedAddons);
    addons.u8(8);
    // Eight masks are sent, and the first six must land in order, mask i + 1 at index i.
    for (int i = 1; i <= 8; ++i) addons.u8(i);
    dispatch(addons);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(client->addonMasks[i], i + 1);
}

// The windows and targets are set up front so the test can see them go. They are cleared only with
// a whole report: a cut one must not close what the player has open.
TEST_F(PlayerMessages, DeathReportWholeClosesTheWindows) {
    client->optionsWindow.open = 1;
    client->inspectInfo.open = 1;
    client->followTarget = 3;
    client->attackTarget = 4;
    client->walkGoalActive = 1;
    Body b(ServerKind::DeathReport);
    b.u32(20).u32(19).u64(1234).u8(90).u8(3).u8(2).str("a troll");
    b.u8(1).u8(17).u16(40).u16(1).u8(1).u16(41).u16(2);
    // The same b is sent whole further down, so cut has to leave b itself as it is.
    dispatch(b.cut(1));
    EXPECT_EQ(client->deathReport.shown, 0);
    EXPECT_EQ(client->optionsWindow.open, 1);
    dispatch(b);
    const DeathReport& d = client->deathReport;
    EXPECT_EQ(d.shown, 1);
    EXPECT_EQ(d.receivedAt, kNow);
    EXPECT_EQ(d.slayer, "a troll");
    ASSERT_EQ(d.skillLosses.size(), 1u);
    EXPECT_EQ(d.skillLosses[0].skill, 3); // 17 mod 14
    EXPECT_EQ(d.skillLosses[0].before, 40);
    EXPECT_EQ(d.skillLosses[0].after, 1);
    ASSERT_EQ(d.dropped.size(), 1u);
    EXPECT_EQ(d.dropped[0].item, 41);
    EXPECT_EQ(client->optionsWindow.open, 0);
    EXPECT_EQ(client->inspectInfo.open, 0);
    EXPECT_EQ(client->followTarget, 0u);
    EXPECT_EQ(client->attackTarget, 0u);
    EXPECT_EQ(client->walkGoalActive, 0);
}

TEST_F(PlayerMessages, ProtectionLockAndSecureMode) {
    // The lock is sent in seconds and kept as an end time: 30 gives kNow + 30000.
    dispatch(Body(ServerKind::Protection).u8(1).u8(0).u16(30).u32(1).u32(2).u32(3).u32(4));
    EXPECT_EQ(client->protection.protectedFlag, 1);
    EXPECT_EQ(client->secureMode, 0);
    EXPECT_EQ(client->protection.lockEnd, kNow + 30000);
    // A lock of 0 seconds gives an end of 0, not kNow, so no lock can be told from one that ends
    // now. The secure byte 5 is stored as 1.
    dispatch(Body(ServerKind::Protection).u8(0).u8(5).u16(0).u32(1).u32(2).u32(3).u32(4));
    EXPECT_EQ(client->protection.lockEnd, 0u);
    EXPECT_EQ(client->secureMode, 1);
    // The body ends after the first of four numbers, so its secure byte 0 is not applied and the
    // mode stays on.
    dispatch(Body(ServerKind::Protection).u8(0).u8(0).u16(9).u32(1));
    EXPECT_EQ(client->secureMode, 1);

    dispatch(Body(ServerKind::Blessings).u8(0x1f).u32(7));
    EXPECT_EQ(client->protection.blessings, 0x1f);
}

TEST_F(PlayerMessages, TraitsAndLightTimers) {
    // Path 9 is out of range and becomes 0, and the capstone byte 5 becomes 1. In between are six
    // ranks, 1 to 6, then 7 points and the cost of leaving.
    dispatch(Body(ServerKind::Traits).u8(9).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(7).u32(99).u8(5));
    // A reference, so the checks after the second message read the new record.
    const PathTraits& t = client->pathTraits;
    EXPECT_EQ(t.path, 0);
    EXPECT_EQ(t.ranks[5], 6);
    EXPECT_EQ(t.points, 7);
    EXPECT_EQ(t.leaveCost, 99u);
    EXPECT_EQ(t.capstone, 1);
    // A short record keeps what arrived; the rest reads 0.
    dispatch(Body(ServerKind::Traits).u8(3).u8(2));
    EXPECT_EQ(t.path, 3);
    EXPECT_EQ(t.ranks[0], 2);
    EXPECT_EQ(t.ranks[1], 0);
    EXPECT_EQ(t.leaveCost, 0u);

    Body lights(ServerKind::LightTimers);
    lights.u16(30).u32(600);
    dispatch(lights);
    EXPECT_EQ(client->lightTimers[0].seconds, 600u);
    EXPECT_EQ(client->lightTimers[1].item, 0);
}

// The own character stands at (100, 100, 7), because whether an NPC's words open a conversation
// depends on how far from it the NPC is and on which floor.
struct TalkTest : MessageTest {
    void SetUp() override {
        MessageTest::SetUp();
        client->ownId = 1;
        place(1, 100, 100, 7, false, true).name = "Wren";
    }
    // Channel 0 is speech nearby, 1 is the world channel, 2 is spell words, and 3 is a chat
    // channel with its own tab.
    Body say(mmo::u32 speaker, u8 channel, const std::string& name, const std::string& text) {
        return std::move(Body(ServerKind::SpokenText).u32(speaker).u8(channel).str(name).str(text));
    }
};

// The NPC is two tiles off one way and one the other. Its words go to the conversation instead of
// a bubble, and the chat still gets its line.
TEST_F(TalkTest, NpcTwoTilesAwayOpensTheConversation) {
    place(50, 102, 101, 7, true).name = "Oswin";
    dispatch(say(50, 0, "Oswin", "Welcome, traveller."));
    EXPECT_EQ(client->talk.isOpen, 1);
    EXPECT_EQ(client->talk.npcId, 50u);
    EXPECT_EQ(client->talk.npcName, "Oswin");
    EXPECT_EQ(client->talk.npcText, "Welcome, traveller.");
    EXPECT_EQ(client->talk.npcId, 50u);
    EXPECT_TRUE(client->speechBubbles.empty());
    EXPECT_EQ(client->chatLog[0].back().text, "Oswin: Welcome, traveller.");
}

TEST_F(TalkTest, NpcFourTilesAwaySpeaksInABubble) {
    place(50, 104, 100, 7, true).name = "Oswin";
    dispatch(say(50, 0, "Oswin", "Hello."));
    EXPECT_EQ(client->talk.isOpen, 0);
    // Counted before the lookups below, since operator[] would insert an empty bubble if there
    // were none.
    ASSERT_EQ(client->speechBubbles.count(50), 1u);
    EXPECT_EQ(client->speechBubbles[50].head, "Oswin says:");
    // The time grows with the text: "Hello." has 6 characters, so the bubble lasts (6 + 50) * 60 =
    // 3360.
    EXPECT_EQ(client->speechBubbles[50].until, kNow + (6 + 50) * 60);
}

// Both NPCs stand one tile away, so distance alone would let them open a conversation. The first
// is on floor 6, and the second is blocked until kNow + 1. Each gets a bubble under its own id.
TEST_F(TalkTest, NpcOnAnotherFloorOrJustLeftSpeaksInABubble) {
    place(50, 101, 100, 6, true);
    dispatch(say(50, 0, "Oswin", "Up here."));
    EXPECT_EQ(client->talk.isOpen, 0);
    place(51, 101, 100, 7, true);
    client->talkBlockedNpc = 51;
    client->talkBlockedUntil = kNow + 1;
    dispatch(say(51, 0, "Bera", "Back so soon?"));
    EXPECT_EQ(client->talk.isOpen, 0);
    EXPECT_EQ(client->speechBubbles.size(), 2u);
    // The block is over at exactly its end time, not one tick later.
    dispatch(say(51, 0, "Bera", "Back so soon?"), kNow + 1);
    EXPECT_EQ(client->talk.isOpen, 1);
}

// The NPC is near enough to talk, but on channel 1 its words go to tab 1 only, with neither a
// conversation nor a bubble.
TEST_F(TalkTest, WorldChannelNeverOpensAConversation) {
    place(50, 101, 100, 7, true);
    dispatch(say(50, 1, "Oswin", "Hear ye."));
    EXPECT_EQ(client->talk.isOpen, 0);
    EXPECT_TRUE(client->speechBubbles.empty());
    EXPECT_EQ(client->chatLog[1].back().colour, 0xff6eaaffu);
}

TEST_F(TalkTest, SpellWordsRiseOverTheCaster) {
    dispatch(say(1, 2, "Wren", "ignis"));
    ASSERT_EQ(client->floatingTexts.size(), 1u);
    // The text starts 0.9 of a tile above the caster, who stands at y 100. The comparison allows
    // for float rounding.
    EXPECT_FLOAT_EQ(client->floatingTexts[0].y, 99.1f);
    EXPECT_EQ(client->floatingTexts[0].colour, 0xff46aaffu);
    EXPECT_EQ(client->spellCooldownUntil, kNow + 1000);
    EXPECT_TRUE(client->speechBubbles.empty());
}

// Channel 3 goes to tab 4, not tab 3. The speaker was never placed as a creature, which the chat
// line does not need.
TEST_F(TalkTest, ChannelChatGoesToItsTab) {
    dispatch(say(9, 3, "Tam", "selling rope"));
    EXPECT_EQ(client->chatLog[4].back().text, "Tam: selling rope");
    EXPECT_TRUE(client->chatLog[0].empty());
    EXPECT_TRUE(client->speechBubbles.empty());
}

// The missing text reads as empty, and the line and the bubble are made all the same, even for a
// speaker who was never placed.
TEST_F(TalkTest, ShortSpeechIsStillApplied) {
    dispatch(Body(ServerKind::SpokenText).u32(9).u8(0).str("Tam"));
    EXPECT_EQ(client->chatLog[0].back().text, "Tam: ");
    EXPECT_EQ(client->speechBubbles.count(9), 1u);
}
