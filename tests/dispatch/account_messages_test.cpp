// The account screens and the records behind the windows.
#include "message_fixture.hpp"

namespace {

using mmo::u8;
using AccountMessages = MessageTest;

// Only the state and the name vary. The rest is one fixed body with a single member, so when two
// runs differ in a test, the difference lies in one of those two.
Body run(u8 state, const std::string& name) {
    return std::move(Body(ServerKind::DungeonRun).u8(state).str(name).u32(600).u8(1).u8(3).u8(1).str("Hall of Ash").u8(1).u8(0));
}

// The listing count is the size of ids, and each listing carries an id, a price of 100 plus the
// id, and the id's low bit. Listing 16 therefore costs 116, which lets a test tell which entry
// ended up where.
Body premium(const std::vector<u8>& ids) {
    Body b(ServerKind::PremiumState);
    b.u32(250).u32(30).u8(2).str("the spring").u32(0x5).u8(1).u8(1).u8(2).u8(8).u8(static_cast<u8>(ids.size()));
    for (const u8 id : ids) b.u8(id).u32(100 + id).u8(id & 1);
    return b;
}

} // namespace

// All names come first, then one record of level, order and region per character. The records here
// are (0, 2, 5), (30, 7, 1) and (8, 4, 14). A record with one value out of range is dropped whole,
// so levels 30 and 8 are lost along with the bad field, while the name stays because it was read
// earlier.
TEST_F(AccountMessages, CharacterListChecksEachSummary) {
    client->sessionPending = 1;
    client->selectedCharacter = 3;
    Body b(ServerKind::CharacterList);
    b.str("wren").u32(12).u8(3).str("Wren").str("Tam").str("Bera");
    b.u32(0).u8(2).u8(5).u32(30).u8(7).u8(1).u32(8).u8(4).u8(14);
    dispatch(b);
    EXPECT_EQ(client->accountName, "wren");
    EXPECT_EQ(client->accountPremiumDays, 12u);
    EXPECT_EQ(client->accountStage, CharacterList);
    EXPECT_EQ(client->selectedCharacter, 0);
    EXPECT_EQ(client->sessionPending, 0);
    ASSERT_EQ(client->characterSummaries.size(), 3u);
    const CharacterSummary& first = client->characterSummaries[0];
    EXPECT_EQ(first.level, 1u); // level 0 shows as 1
    EXPECT_EQ(first.order, 2);
    EXPECT_EQ(first.region, 5);
    const CharacterSummary& second = client->characterSummaries[1];
    EXPECT_EQ(second.level, 1u); // order 7: left at the defaults
    EXPECT_EQ(second.order, 0);
    const CharacterSummary& third = client->characterSummaries[2];
    EXPECT_EQ(third.level, 1u); // region 14 is out of range
    EXPECT_EQ(third.name, "Bera");
}

// The body promises two characters and ends after the first name. Both lists are still sized to
// the count, with a blank second name, and the pending flag is cleared so the player is not left
// waiting. The stage moves on only for a whole list.
TEST_F(AccountMessages, ShortCharacterListStaysOnItsScreen) {
    client->sessionPending = 1;
    client->accountStage = SigningIn;
    dispatch(Body(ServerKind::CharacterList).str("wren").u32(12).u8(2).str("Wren"));
    EXPECT_EQ(client->accountStage, SigningIn);
    EXPECT_EQ(client->sessionPending, 0);
    EXPECT_EQ(client->characterNames, (std::vector<std::string>{"Wren", ""}));
    EXPECT_EQ(client->characterSummaries.size(), 2u);
}

// Here the list arrives while its own screen is already up, and selection 1 still points into the
// two names sent.
TEST_F(AccountMessages, CharacterListAgainKeepsTheSelection) {
    client->accountStage = CharacterList;
    client->selectedCharacter = 1;
    dispatch(Body(ServerKind::CharacterList).str("wren").u32(0).u8(2).str("A").str("B").u32(3).u8(0).u8(0).u32(4).u8(0).u8(0));
    EXPECT_EQ(client->selectedCharacter, 1);
}

// A repeated report moves updatedAt to 5000 but leaves startedAt at 1000, so the run's clock does
// not jump back. Another name restarts it at 6000 even though the state is still 1.
TEST_F(AccountMessages, DungeonRunKeepsItsStartWhileStateAndNameStay) {
    dispatch(run(1, "Ember Halls"), 1000);
    EXPECT_EQ(client->dungeonRun.startedAt, 1000u);
    EXPECT_EQ(client->dungeonRun.members.size(), 1u);
    dispatch(run(1, "Ember Halls"), 5000);
    EXPECT_EQ(client->dungeonRun.startedAt, 1000u);
    EXPECT_EQ(client->dungeonRun.updatedAt, 5000u);
    dispatch(run(1, "Rime Vaults"), 6000);
    EXPECT_EQ(client->dungeonRun.startedAt, 6000u);
    EXPECT_EQ(client->banner.end, 0u);
}

// A client that first hears of a run in state 2 gets no banner. The step from 1 to 2 at 3000
// raises one that ends 5000 later, at 8000, and a repeat of state 2 at 4000 must not start it
// again.
TEST_F(AccountMessages, DungeonBannerOnlyFromRunningToFallen) {
    dispatch(run(2, "Ember Halls"), 1000);
    EXPECT_EQ(client->banner.end, 0u);
    dispatch(run(1, "Ember Halls"), 2000);
    dispatch(run(2, "Ember Halls"), 3000);
    EXPECT_EQ(client->banner.title, "Dungeon complete");
    EXPECT_EQ(client->banner.subtitle, "Ember Halls");
    EXPECT_EQ(client->banner.end, 8000u);
    // The banner's colour is signed, and this value is above the largest i32, so the cast gives
    // both sides of the comparison the same type.
    EXPECT_EQ(client->banner.colour, static_cast<mmo::i32>(0xff8ce68c));
    dispatch(run(2, "Ember Halls"), 4000);
    EXPECT_EQ(client->banner.start, 3000u);
}

// The state is the first byte of the body and does arrive, yet it stays 0: the run is stored once
// the whole body has been read.
TEST_F(AccountMessages, DungeonRunCutShortChangesNothing) {
    dispatch(run(1, "Ember Halls").cut(1));
    EXPECT_EQ(client->dungeonRun.state, 0);
}

TEST_F(AccountMessages, PremiumStateDropsUnknownStoreItems) {
    client->store.page = LooksPage;
    // Ids 17 and 20 are dropped and the other three keep the order they were sent in, so 16 moves
    // from the last of five places to index 2 with its own price.
    dispatch(premium({3, 17, 5, 20, 16}));
    const PremiumState& p = client->premium;
    EXPECT_EQ(p.received, 1);
    EXPECT_EQ(p.marks, 250u);
    EXPECT_EQ(p.premiumDays, 30u);
    // The body carries 2 here and 1 is expected, so the byte is not stored as it was sent.
    EXPECT_EQ(p.foundingDays, 1);
    EXPECT_EQ(p.foundingEnd, "the spring");
    EXPECT_EQ(p.ownedTitles, 5u);
    EXPECT_EQ(p.wornTitle, 1);
    EXPECT_EQ(p.cut, 1);
    EXPECT_EQ(p.slotsUsed, 2);
    EXPECT_EQ(p.slotsTotal, 8);
    ASSERT_EQ(p.listings.size(), 3u);
    EXPECT_EQ(p.listings[0].id, 3);
    EXPECT_EQ(p.listings[1].id, 5);
    EXPECT_EQ(p.listings[2].id, 16);
    EXPECT_EQ(p.listings[2].price, 116u);
    EXPECT_EQ(client->isPremium, 1);
    EXPECT_EQ(client->otherCut, 1);
    EXPECT_EQ(client->store.page, PremiumPage); // no outfit listed: the Looks page goes
}

// A whole record goes in first, so there are old values to lose. The short one brings 9 marks and
// another founding text, and neither may replace what is held.
TEST_F(AccountMessages, PremiumStateCutShortChangesNothing) {
    dispatch(premium({3}));
    client->store.page = MountsPage;
    Body shorter(ServerKind::PremiumState);
    shorter.u32(9).u32(0).u8(0).str("later"); // ends after the founding-end text
    dispatch(shorter);
    EXPECT_EQ(client->premium.marks, 250u);
    EXPECT_EQ(client->premium.foundingEnd, "the spring");
    EXPECT_EQ(client->premium.listings.size(), 1u);
    EXPECT_EQ(client->store.page, MountsPage);
    // Cleared by hand because the first dispatch left received at 1, which would hide whether the
    // cut message had set it. One missing piece at the end of the last listing is enough to refuse
    // the record.
    client->premium = {};
    dispatch(premium({3}).cut(1));
    EXPECT_EQ(client->premium.received, 0);
}

// With the store closed, title and text are joined into the general notice. The marks are updated
// on a refusal too, but the recipient is cleared only on success. The notice sent at 100 lasts
// 3500 and ends at 3600; had the cut message at 200 been taken, the end would have moved.
TEST_F(AccountMessages, StoreResultWhileTheStoreIsClosedIsANotice) {
    client->store.recipient = "Tam";
    dispatch(Body(ServerKind::StoreResult).u8(0).str("Not sent").str("That Warden does not exist.").u32(40));
    EXPECT_EQ(client->premium.marks, 40u);
    EXPECT_EQ(client->notice.text, "Not sent: That Warden does not exist.");
    EXPECT_EQ(client->notice.colour, 0xff6e96ffu);
    EXPECT_EQ(client->store.notice.shown, 0);
    EXPECT_EQ(client->store.recipient, "Tam");
    dispatch(Body(ServerKind::StoreResult).u8(1).str("Sent").str("Tam has your gift.").u32(15), 100);
    EXPECT_EQ(client->notice.text, "Sent: Tam has your gift.");
    EXPECT_EQ(client->notice.colour, 0xff96e696u);
    EXPECT_EQ(client->notice.end, 3600u);
    EXPECT_TRUE(client->store.recipient.empty());
    dispatch(Body(ServerKind::StoreResult).u8(1).str("Sent").str("Tam").cut(2), 200); // cut short: nothing
    EXPECT_EQ(client->premium.marks, 15u);
    EXPECT_EQ(client->notice.end, 3600u);
}

// With the store open the same message fills the store's own notice, and the general one stays
// empty, so the player does not read the result twice. Success clears both the recipient and the
// amount.
TEST_F(AccountMessages, StoreResultInTheOpenStore) {
    client->store.open = 1;
    client->store.recipient = "Tam";
    client->store.amountText = "30";
    dispatch(Body(ServerKind::StoreResult).u8(0).str("Not sent").str("No.").u32(10));
    EXPECT_EQ(client->store.notice.shown, 1);
    EXPECT_EQ(client->store.notice.ok, 0);
    EXPECT_EQ(client->store.recipient, "Tam"); // a refusal keeps what was typed
    dispatch(Body(ServerKind::StoreResult).u8(1).str("Sent").str("Tam has your gift.").u32(10));
    EXPECT_EQ(client->store.notice.ok, 1);
    EXPECT_EQ(client->store.notice.title, "Sent");
    EXPECT_EQ(client->store.notice.text, "Tam has your gift.");
    EXPECT_TRUE(client->store.recipient.empty());
    EXPECT_TRUE(client->store.amountText.empty());
    EXPECT_TRUE(client->notice.text.empty());
}

// The byte after the first id is the context: 3 shows the offer, 0 takes it away.
TEST_F(AccountMessages, ErrandOfferOpensAndContextZeroCloses) {
    Body offer(ServerKind::ErrandOffer);
    offer.u32(50).u8(3).str("Rats!").str("The cellar is full of them.").str("Kill 5 rats").str("The cellar");
    offer.u32(100).u32(250).u16(12).u16(1).str("Thank you.").u8(4).u8(0);
    dispatch(offer);
    EXPECT_EQ(client->errandOffer.shown, 1);
    EXPECT_EQ(client->errandOffer.context, 3);
    EXPECT_EQ(client->errandOffer.where, "The cellar");
    EXPECT_EQ(client->errandOffer.levelHint, 4);
    Body close(ServerKind::ErrandOffer);
    // A closing message still has the full layout, with blank texts and zeros in place of the
    // offer's fields.
    close.u32(50).u8(0).str("").str("").str("").str("").u32(0).u32(0).u16(0).u16(0).str("").u8(0).u8(0);
    dispatch(close);
    EXPECT_EQ(client->errandOffer.shown, 0);
}

TEST_F(AccountMessages, InspectTakesItsOptionalTail) {
    Body b(ServerKind::Inspected);
    b.u32(8).str("Tam").u32(30).u8(2).str("Ashen Hand").u16(82).u8(1).u8(0);
    for (int i = 0; i < 10; ++i) b.u16(i).u16(1);
    // The fourteen skills run from 10 to 23, so index 13 must read 23. The body may end here, and
    // the title then stays 0.
    for (int i = 0; i < 14; ++i) b.u16(10 + i);
    dispatch(b);
    EXPECT_EQ(client->inspectInfo.open, 1);
    EXPECT_EQ(client->inspectInfo.name, "Tam");
    EXPECT_EQ(client->inspectInfo.skills[13], 23);
    EXPECT_EQ(client->inspectInfo.title, 0);
    // These calls append to b itself, so the second message is the first one plus the tail of
    // title, a byte and two notes.
    dispatch(b.u8(3).u8(0x11).str("one").str("two"));
    EXPECT_EQ(client->inspectInfo.title, 3);
    EXPECT_EQ(client->inspectInfo.noteDetail, "two");
    // The name is emptied first so that a trace of the cut message would show: "Cut" was readable,
    // but it must not be stored.
    client->inspectInfo.name.clear();
    dispatch(Body(ServerKind::Inspected).u32(8).str("Cut"));
    EXPECT_TRUE(client->inspectInfo.name.empty());
}

TEST_F(AccountMessages, PartyIsWhole) {
    // Leader 5, two members of id, name, byte and number each, then the pending inviter 9 with a
    // name.
    dispatch(Body(ServerKind::Party).u32(5).u8(2).u32(5).str("Tam").u8(1).u32(2).u32(6).str("Bera").u8(0).u32(0).u32(9).str("x"));
    EXPECT_EQ(client->party.leader, 5u);
    EXPECT_EQ(client->party.pendingInviter, 9u);
    ASSERT_EQ(client->party.members.size(), 2u);
    EXPECT_TRUE(client->isPartyMember(6));
    EXPECT_FALSE(client->isPartyMember(7));
    // This one ends inside its first member. Its leader 0 was already readable, so a leader still
    // at 5 shows that the party is replaced whole or not at all.
    dispatch(Body(ServerKind::Party).u32(0).u8(1).u32(5));
    EXPECT_EQ(client->party.leader, 5u);
}
