// Request bytes: every builder against its hand-written body, and the
// senders' own rules.
#include <gtest/gtest.h>

#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

using Bytes = std::vector<u8>;

// The bytes from the kind onwards, without the frame length in front, so the expected lists can
// begin with the kind.
Bytes body(const mmo::Writer& w) { return Bytes(w.body(), w.body() + w.bodySize()); }

// Place 0 means a map position, so pos is filled and slot stays unused.
ThingPlace onMap(i32 x, i32 y, u8 z) {
    ThingPlace t;
    t.place = 0;
    t.pos = {x, y, z};
    return t;
}

// For the other places a slot number says it all, and pos stays unused.
ThingPlace inSlot(u8 place, u8 slot) {
    ThingPlace t;
    t.place = place;
    t.slot = slot;
    return t;
}

} // namespace

TEST(RequestBytes, EveryBuilderAgainstItsBody) {
    const u8 token[32] = {1, 2, 3};
    // Kind 41, the two bytes 24 and 0, the name with its two-byte length, and then the 32 token
    // bytes with no length in front, since their number is fixed.
    Bytes session{41, 24, 0, 2, 0, 'm', 'e'};
    session.insert(session.end(), token, token + 32);
    struct Case {
        const char* name;
        mmo::Writer request;
        Bytes expected;
    };
    // Numbers go out low byte first: 300 is 0x012c and becomes 0x2c, 1, while 70000 is 0x00011170
    // and becomes 0x70, 0x11, 1, 0. Negative coordinates are four-byte two's complement, so -1 is
    // four times 0xff. Texts have a two-byte length in front. Leaving a party sends no id even
    // though one is passed in, and removing a name is coded as 2, not 0.
    const Case cases[] = {
        {"step north-west", stepRequest(Direction::NorthWest), {2, 7}},
        {"attack", attackRequest(0x01020304), {3, 4, 3, 2, 1}},
        {"attack stop", attackRequest(0), {3, 0, 0, 0, 0}},
        {"move map to backpack anywhere", moveRequest(onMap(-1, 2, 7), inSlot(2, 255), 300),
         {5, 0, 0xff, 0xff, 0xff, 0xff, 2, 0, 0, 0, 7, 2, 255, 0x2c, 1}},
        {"use", useRequest(inSlot(5, 21)), {6, 5, 21}},
        {"close container", closeContainerRequest(), {7}},
        {"say", sayRequest(3, "hi"), {8, 3, 2, 0, 'h', 'i'}},
        {"turn", turnRequest(Direction::West), {9, 3}},
        {"greet", greetRequest(2001), {10, 0xd1, 7, 0, 0}},
        {"buy", buyRequest(2002, 13, 5), {11, 0xd2, 7, 0, 0, 13, 0, 5, 0}},
        {"sell", sellRequest(2002, 14, 1), {12, 0xd2, 7, 0, 0, 14, 0, 1, 0}},
        {"use on", useOnRequest(inSlot(1, 2), {5, 6, 1}), {13, 1, 2, 5, 0, 0, 0, 6, 0, 0, 0, 1}},
        {"account", accountRequest(1, "a", "p", "c"), {14, 24, 0, 1, 1, 0, 'a', 1, 0, 'p', 1, 0, 'c'}},
        {"update list", updateListRequest(), {15, 0}},
        {"update chunk", updateChunkRequest(3, 70000), {15, 1, 3, 0, 0x70, 0x11, 1, 0}},
        {"fight mode", fightModeRequest(2), {16, 2}},
        {"look", lookRequest({100, 101, 7}), {17, 100, 0, 0, 0, 101, 0, 0, 0, 7}},
        {"give up errand", giveUpErrandRequest(4), {18, 4}},
        {"outfit", outfitRequest(0x0102, {1, 2, 3, 4}, 3), {19, 2, 1, 1, 2, 3, 4, 3}},
        {"mount", mountRequest(3), {20, 3}},
        {"inspect", inspectRequest(9), {25, 9, 0, 0, 0}},
        {"log out", logOutRequest(), {26}},
        {"party invite", partyRequest(RequestKind::PartyInvite, 5), {27, 5, 0, 0, 0}},
        {"party join", partyRequest(RequestKind::PartyJoin, 6), {28, 6, 0, 0, 0}},
        {"party leave", partyRequest(RequestKind::PartyLeave, 6), {29}},
        {"craft", craftRequest(12), {40, 12}},
        {"session", sessionRequest("me", token), session},
        {"store state", storeStateRequest(), {42, 0}},
        {"store buy", storeBuyRequest(4, 250, "x"), {42, 1, 4, 250, 0, 0, 0, 1, 0, 'x'}},
        {"store send", storeSendRequest(10, "y"), {42, 2, 10, 0, 0, 0, 1, 0, 'y'}},
        {"store title", storeTitleRequest(2), {42, 3, 2}},
        {"trade offer", tradeOfferRequest(7, 2, 3, 4), {50, 7, 0, 0, 0, 2, 3, 4, 0}},
        {"trade accept", tradeAcceptRequest(), {51}},
        {"trade change", tradeChangeRequest(2, 3, 0), {52, 2, 3, 0, 0}},
        {"trade confirm", tradeConfirmRequest(true, 0x0a0b), {53, 1, 0x0b, 0x0a, 0, 0}},
        {"trade take back", tradeConfirmRequest(false, 1), {53, 0, 1, 0, 0, 0}},
        {"trade cancel", tradeCancelRequest(), {54}},
        {"market summary", marketSummaryRequest(), {55}},
        {"market item", marketItemRequest(300), {56, 0x2c, 1}},
        {"market place", marketPlaceRequest(1, 2, 3, 4), {57, 1, 2, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
        {"market take", marketTakeRequest(1, 2, 3), {58, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}},
        {"market cancel", marketCancelRequest(8), {59, 8, 0, 0, 0}},
        {"secure mode", secureModeRequest(true), {60, 1}},
        {"paths", pathsRequest(0, 0), {61, 0, 0}},
        {"bestiary", bestiaryRequest(), {62}},
        {"guild", guildRequest(0), {70, 0}},
        {"friend add", friendsRequest(true, "Bo"), {71, 1, 2, 0, 'B', 'o'}},
        {"ignore remove", ignoreRequest(false, "Bo"), {72, 2, 2, 0, 'B', 'o'}},
        {"private message", privateMessageRequest("A", "b"), {73, 1, 0, 'A', 1, 0, 'b'}},
        {"errand answer", errandAnswerRequest(1, 2), {90, 1, 2}},
    };
    // Compares whole bodies, so a missing or an extra byte at the end fails as well.
    for (const Case& k : cases) EXPECT_EQ(body(k.request), k.expected) << k.name;
}

TEST(RequestBytes, ThingPlaceOnTheWire) {
    struct Case {
        ThingPlace place;
        Bytes expected;
    };
    // A map position takes ten bytes: the 0, four each for x and y, and one for z. The other
    // places take two. A reader can tell them apart by the first byte alone.
    const Case cases[] = {
        {onMap(0x01020304, -2, 15), {0, 4, 3, 2, 1, 0xfe, 0xff, 0xff, 0xff, 15}},
        {inSlot(1, 2), {1, 2}},    // equipment: worn slot kind - 1
        {inSlot(2, 19), {2, 19}},  // backpack
        {inSlot(3, 7), {3, 7}},    // the open container
        {inSlot(4, 39), {4, 39}},  // depot
        {inSlot(5, 45), {5, 45}},  // bag 3, index 5
        {inSlot(2, 255), {2, 255}}, // anywhere free
    };
    for (const Case& k : cases) {
        // The writer puts its kind in front, here 0, so the expected bytes get the same leading 0
        // below.
        mmo::Writer w(0);
        writeThingPlace(w, k.place);
        Bytes expected{0};
        expected.insert(expected.end(), k.expected.begin(), k.expected.end());
        EXPECT_EQ(body(w), expected) << int(k.place.place);
    }
}

// A nonzero own id is what counts as being in the world. Spell numbers 1 and 88 are accepted,
// while -1 and 89 are dropped without a request.
TEST(RequestSenders, CastSpellSendsTheWordsOnlyForAKnownSpellInTheWorld) {
    HeadlessClient c;
    c->castSpell(1); // not in the world yet
    EXPECT_TRUE(c.sent.empty());
    c->ownId = 77;
    c->castSpell(89);
    c->castSpell(-1);
    EXPECT_TRUE(c.sent.empty());
    c->castSpell(1);
    c->castSpell(88);
    ASSERT_EQ(c.sent.size(), 2u);
    // The spell goes out as ordinary speech: kind 8, mode 0, the length 9 and then the words.
    EXPECT_EQ(c.sent[0], (Bytes{8, 0, 9, 0, 'l', 'u', 'm', 'e', ' ', 'f', 'e', 'r', 'a'}));
    EXPECT_EQ(c.sent[1][0], 8);
}

// Six calls but five requests: kind 30 is dropped without taking a place, so the use request comes
// right after the two party requests.
TEST(RequestSenders, PartyUseLookAndPaths) {
    HeadlessClient c;
    c->sendPartyRequest(29, 1234);
    c->sendPartyRequest(27, 1234);
    c->sendPartyRequest(30, 1234); // not a party kind
    c->sendUse(onMap(1, 2, 3));
    c->sendLook({4, 5, 6});
    c->sendPathChoice(2, 9);
    ASSERT_EQ(c.sent.size(), 5u);
    EXPECT_EQ(c.sent[0], (Bytes{29}));
    // 1234 is 0x04d2, so its low byte 0xd2 comes first. The leave request above was given the same
    // id and sends none.
    EXPECT_EQ(c.sent[1], (Bytes{27, 0xd2, 4, 0, 0}));
    EXPECT_EQ(c.sent[2], (Bytes{6, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}));
    EXPECT_EQ(c.sent[3], (Bytes{17, 4, 0, 0, 0, 5, 0, 0, 0, 6}));
    EXPECT_EQ(c.sent[4], (Bytes{61, 2, 9}));
}

// The bits of owned stand for mount kinds counted from 1: 0b0100 has bit 2 set, which gives kind
// 3. A remembered kind other than 0 goes before that search. Kind 0 in the request means getting
// down.
TEST(RequestSenders, ToggleMount) {
    struct Case {
        u32 owned;
        u8 kind, riding;
        Bytes expected; // empty: the notice instead
    };
    const Case cases[] = {
        {0b0100, 0, 0, {20, 3}}, // the first owned mount
        {0b0100, 0, 1, {20, 0}}, // riding: get down
        {0b0110, 4, 0, {20, 4}}, // the current mount kind first
        {0, 0, 0, {}},
    };
    for (const Case& k : cases) {
        HeadlessClient c;
        c->mounts = {k.owned, k.kind, k.riding};
        c->toggleMount();
        // Owning nothing must stay on the client: the player sees a notice and the server hears
        // nothing.
        if (k.expected.empty()) {
            EXPECT_TRUE(c.sent.empty());
            EXPECT_EQ(c->notice.text, "You have no mount yet. The stable master in Brannoch sells them.");
            EXPECT_EQ(c->notice.colour, 0xfff0f0f0u);
        } else {
            ASSERT_EQ(c.sent.size(), 1u);
            EXPECT_EQ(c.sent[0], k.expected);
        }
    }
}

// Flag 4 is looked at before flag 2, so 6, which has both, gives the PZ notice. Flag 1 alone
// doesn't hold the player back.
TEST(RequestSenders, AskLogOutChecksTheConditionFlags) {
    struct Case {
        u8 flags;
        const char* notice; // null: the dialog opens
    };
    const Case cases[] = {
        {6, "You are PZ-locked and may not log out yet."},
        {4, "You are PZ-locked and may not log out yet."},
        {2, "You may not log out during or right after a fight."},
        {1, nullptr}, // in the protection zone is no reason to stay
        {0, nullptr},
    };
    for (const Case& k : cases) {
        HeadlessClient c;
        c->stats.conditions = k.flags;
        c->askLogOut();
        if (k.notice) {
            EXPECT_EQ(c->notice.text, k.notice) << int(k.flags);
            EXPECT_EQ(c->notice.colour, 0xff6e96ffu);
            // A refusal has to leave the dialog closed, or the player could still confirm from
            // there.
            EXPECT_EQ(c->logoutDialog.open, 0);
        } else {
            EXPECT_EQ(c->logoutDialog.open, 1) << int(k.flags);
        }
    }
}

// Three calls take the three ways out in turn. With a lamp exit set, the client uses that tile and
// forgets it. With no exit but an account name, it asks the server to log out. With neither, it
// only asks the program to quit.
TEST(RequestSenders, LogOutThroughTheExitThenTheServerThenQuit) {
    HeadlessClient c;
    c->logoutDialog.open = 1;
    c->logoutDialog.lampExit = TilePos{10, 11, 2};
    c->accountName = "tester";
    c->logOut();
    EXPECT_EQ(c->logoutDialog.open, 0);
    // The exit must be cleared, otherwise the second call would use the tile again and never reach
    // the log-out request.
    EXPECT_FALSE(c->logoutDialog.lampExit);
    c->logOut();
    c->accountName.clear();
    c->logOut();
    // Two requests for three calls: the last one sends nothing, as nobody is signed in by then.
    ASSERT_EQ(c.sent.size(), 2u);
    EXPECT_EQ(c.sent[0], (Bytes{6, 0, 10, 0, 0, 0, 11, 0, 0, 0, 2}));
    EXPECT_EQ(c.sent[1], (Bytes{26}));
    EXPECT_TRUE(c->quitRequested);
}
