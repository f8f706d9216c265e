// Player trade on a headless client: kind 55 read whole or not at all, the
// prompt and the window with both offers, the accept button's delay and
// stamp, taking a thing back, the ways a thing is offered (worn or carried
// only, a stack through the amount dialog), Escape, and the slots the window
// hides.
#include <gtest/gtest.h>

#include <SDL3/SDL_mouse.h>

#include <algorithm>

#include "shared/files.hpp"
#include "shared/message_kinds.hpp"
#include "tests/support/body.hpp"
#include "tests/support/headless_client.hpp"

namespace {

using mmo::RequestKind;
using mmo::ServerKind;

// Small enough for one byte, so the little-endian u32 in the expected requests can be written as
// kPartner, 0, 0, 0.
constexpr u32 kPartner = 77;
// The default time for messages, frames and presses. A delay in a message is counted from it: 1500
// ms ends at 11500.
constexpr u64 kNow = 10000;

// One traded thing with its fields in message order, six bytes in all. Place 1 is worn and place 2
// is the backpack; the slot counts from 0 within that place.
struct Thing {
    u16 item, count;
    u8 place, slot;
};

struct DrawnText {
    std::string text;
    Colour colour;
};

// Puts two players side by side in a client with no server. A test feeds a message through
// receive(), which fills client->trade; frame() draws it and collects the texts; press() clicks at
// a place in the drawn window, and the requests that result land in sent. Because the window's
// rectangles come from drawing, a test calls frame() after receive() and before it presses
// anything in the window.
struct TradeTest : testing::Test, HeadlessClient {
    std::vector<DrawnText> drawn;

    void SetUp() override {
        Client& c = *client;
        for (auto& g : c.glyphs) g = Glyph{0, 5, 6};
        c.textTap = [this](const std::string& t, float, float, Colour colour) { drawn.push_back({t, colour}); };
        // Copies the bytes out, since the writer is only lent for the call. The first byte of each
        // entry is the request's kind.
        c.requestTap = [this](const mmo::Writer& w) { sent.emplace_back(w.body(), w.body() + w.bodySize()); };
        c.accountStage = InWorld;
        c.ownId = 1;
        CreatureView& self = c.creatures[1];
        self.id = 1;
        self.player = 1;
        self.name = "Wren";
        // Both positions are the same, so neither creature is in the middle of a step. The partner
        // stands one tile away on the same floor.
        self.position = self.previousPosition = {100, 100, 7};
        CreatureView& other = c.creatures[kPartner];
        other.id = kPartner;
        other.player = 1;
        other.name = "Tamsin";
        other.position = other.previousPosition = {101, 100, 7};
        c.layout(1280, 800);
    }

    // Builds the message for a trade that is going on, states 1 to 3 in these tests. Each side is
    // its accepted flag, a one-byte count and then its things, the client's own side first. State
    // 0 has another layout, a completed flag and a text, so the tests about the end build that
    // body themselves.
    Body tradeMessage(u8 state, u32 stamp, u16 delay, bool ownAccepted, const std::vector<Thing>& own,
                      bool partnerAccepted, const std::vector<Thing>& partners) {
        Body b(ServerKind::PlayerTrade);
        b.u8(state).u32(kPartner).str("Tamsin").u32(stamp).u16(delay).u8(ownAccepted ? 1 : 0);
        b.u8(own.size());
        for (const Thing& t : own) b.u16(t.item).u16(t.count).u8(t.place).u8(t.slot);
        b.u8(partnerAccepted ? 1 : 0).u8(partners.size());
        for (const Thing& t : partners) b.u16(t.item).u16(t.count).u8(t.place).u8(t.slot);
        return b;
    }
    void receive(const Body& b, u64 now = kNow) { client->dispatch(b.bytes, now); }
    // Clears the texts first, so has() and find() answer for this frame alone.
    void frame(u64 now = kNow) {
        drawn.clear();
        client->draw(now);
    }
    // The press carries kNow even when the last frame was drawn later. A test where the time of
    // the press matters has to call mouseDown itself.
    void press(float x, float y, u8 button = SDL_BUTTON_LEFT) { client->mouseDown(button, x, y, kNow, false); }
    void press(const SDL_FRect& r) { press(r.x + r.w / 2, r.y + r.h / 2); }
    // Matches the whole text, so "Accept" does not find "Accept in 2.5". The pointer goes into
    // drawn and is stale after the next frame().
    const DrawnText* find(const std::string& text) const {
        auto it = std::find_if(drawn.begin(), drawn.end(), [&](const DrawnText& d) { return d.text == text; });
        return it == drawn.end() ? nullptr : &*it;
    }
    bool has(const std::string& text) const { return find(text) != nullptr; }
    bool hasStarting(const std::string& prefix) const {
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        return std::any_of(drawn.begin(), drawn.end(), [&](const DrawnText& d) { return d.text.rfind(prefix, 0) == 0; });
    }
    // Gives an empty list when nothing was sent, so a comparison fails cleanly instead of reading
    // the back of an empty vector.
    std::vector<u8> last() const { return sent.empty() ? std::vector<u8>{} : sent.back(); }
    static std::vector<u8> bytes(std::initializer_list<u8> b) { return b; }
};

// The accept button's rectangle: the window's, at its fixed place.
SDL_FRect acceptButton(const Client& c) {
    // The offsets repeat the window's own layout and have to change with it. tradeRect must come
    // from a frame that drew the trade window, not the smaller prompt.
    const SDL_FRect r = c.tradeRect;
    return {r.x + 12, r.y + 210, 182, 22};
}

// Sends one full message and checks each part, then sends cut ones that must leave that first
// trade as it was.
TEST_F(TradeTest, AMessageReplacesTheTradeWholeAndACutOneChangesNothing) {
    client->tradePickTarget = kPartner;
    receive(tradeMessage(3, 41, 1500, false, {{29, 2, 2, 1}}, true, {{160, 4, 2, 0}, {6, 1, 1, 3}}));
    const TradeState& t = client->trade;
    EXPECT_EQ(t.state, 3);
    EXPECT_EQ(t.partnerId, kPartner);
    EXPECT_EQ(t.partnerName, "Tamsin");
    EXPECT_EQ(t.stamp, 41u);
    // The message carries a length of time, not a moment, so the client adds it to its own clock
    // on arrival: 10000 + 1500 = 11500.
    EXPECT_EQ(t.acceptAt, kNow + 1500);
    EXPECT_EQ(t.ownAccepted, 0);
    EXPECT_EQ(t.partnerAccepted, 1);
    ASSERT_EQ(t.ownItems.size(), 1u);
    EXPECT_EQ(t.ownItems[0].item, (ItemSlot{29, 2}));
    EXPECT_EQ(t.ownItems[0].from.place, 2);
    EXPECT_EQ(t.ownItems[0].from.slot, 1);
    ASSERT_EQ(t.partnerItems.size(), 2u);
    EXPECT_EQ(t.partnerItems[1].from.place, 1);
    EXPECT_EQ(client->tradePickTarget, 0u) << "any trade message ends a pick";

    for (std::size_t cut : {1u, 5u, 12u}) {
        // State and stamp both differ from the trade held, so if the client stored fields while
        // still reading, 99 or 2 would show up here.
        receive(tradeMessage(2, 99, 0, true, {}, false, {{1, 1, 2, 2}}).cut(cut));
        EXPECT_EQ(client->trade.stamp, 41u) << "cut by " << cut;
        EXPECT_EQ(client->trade.state, 3);
    }
    Body ended(ServerKind::PlayerTrade);
    ended.u8(0).u8(1).str("The trade is done.");
    // The 0 that ends a trade comes before the text. The client must read the text to its end
    // before it acts on that 0.
    receive(ended.cut(3));
    EXPECT_EQ(client->trade.state, 3) << "an end whose text is cut changes nothing";
}

TEST_F(TradeTest, TheEndShowsTheServersWordsInTheirColour) {
    struct Case {
        bool completed;
        const char* text;
        Colour colour;
    };
    const Case cases[] = {{true, "The trade is done.", colourOf(150, 230, 150)},
                          {false, "Tamsin cancelled the trade.", colourOf(240, 240, 240)},
                          {true, "", 0}};
    // Each round opens a trade afresh, clears the notice and counts the log lines, so nothing left
    // from the round before can pass for a result. The completed flag picks the colour; the colour
    // in the empty case is never compared.
    for (const Case& c : cases) {
        receive(tradeMessage(3, 1, 0, false, {}, false, {}));
        client->notice = {};
        const std::size_t lines = client->chatLog[3].size();
        Body ended(ServerKind::PlayerTrade);
        ended.u8(0).u8(c.completed ? 1 : 0).str(c.text);
        receive(ended);
        EXPECT_EQ(client->trade.state, 0);
        EXPECT_EQ(client->notice.text, c.text);
        if (*c.text) {
            EXPECT_EQ(client->notice.colour, c.colour);
            ASSERT_EQ(client->chatLog[3].size(), lines + 1) << "the Server Log tab keeps it";
            EXPECT_EQ(client->chatLog[3].back().colour, c.colour);
        } else {
            EXPECT_EQ(client->chatLog[3].size(), lines) << "an empty text shows nothing";
        }
    }
}

// Both halves open the dialog with the same places and the same stack, so only its kind can decide
// whether the end of the trade closes it.
TEST_F(TradeTest, TheEndClosesOnlyATradeOfferAmountDialog) {
    receive(tradeMessage(3, 1, 0, false, {}, false, {}));
    Body ended(ServerKind::PlayerTrade);
    ended.u8(0).u8(0).str("");
    client->openAmountDialog(TradeOfferAmount, ThingPlace{}, ThingPlace{}, ItemSlot{29, 3});
    receive(ended);
    EXPECT_FALSE(client->amountDialog.open) << "the offer has nowhere to go";
    receive(tradeMessage(3, 1, 0, false, {}, false, {}));
    client->openAmountDialog(MoveAmount, ThingPlace{}, ThingPlace{}, ItemSlot{29, 3});
    receive(ended);
    EXPECT_TRUE(client->amountDialog.open) << "a move goes on";
}

// Follows one accept from start to finish: the countdown, the accept with stamp 41, the server's
// answer that it counts, and the press that takes it back.
TEST_F(TradeTest, AcceptWaitsForTheDelayThenSendsTheStampAndCanBeTakenBack) {
    receive(tradeMessage(3, 41, 2500, false, {{29, 2, 2, 1}}, false, {{160, 4, 2, 0}}));
    frame(kNow);
    EXPECT_TRUE(has("Accept in 2.5"));
    EXPECT_TRUE(has("You have not accepted"));
    EXPECT_TRUE(has("Has not accepted"));
    EXPECT_TRUE(hasStarting("Drag more in, or click one of yours to take it back."));
    press(acceptButton(*client));
    EXPECT_TRUE(sent.empty()) << "the button is disabled while the delay runs";

    frame(kNow + 2500);
    EXPECT_TRUE(has("Accept"));
    // This press still carries kNow, which is before the delay's end, and yet it accepts: what
    // counts is the time of the frame drawn just before.
    press(acceptButton(*client));
    // After the kind comes 1 to accept or 0 to take back, then the stamp from the last trade
    // message as a little-endian u32.
    EXPECT_EQ(last(), bytes({mmo::kindByte(RequestKind::TradeConfirm), 1, 41, 0, 0, 0}));

    // The client shows the accept as given once a message says so. The same button then sends the
    // opposite request.
    receive(tradeMessage(3, 41, 0, true, {{29, 2, 2, 1}}, false, {{160, 4, 2, 0}}), kNow + 2600);
    frame(kNow + 2600);
    EXPECT_TRUE(has("Take back accept"));
    EXPECT_EQ(find("Accepted")->colour, colourOf(150, 230, 150));
    press(acceptButton(*client));
    EXPECT_EQ(last(), bytes({mmo::kindByte(RequestKind::TradeConfirm), 0, 41, 0, 0, 0}));
}

// Up to the last millisecond of the delay the button counts down and a press
// sends nothing; from its end it says Accept and a press accepts.
TEST_F(TradeTest, AcceptIsNeitherShownNorSentBeforeTheDelayHasRun) {
    constexpr u64 kDelay = 2500;
    const struct {
        // Signed, so that one table covers both sides of the moment the delay ends. The label
        // rounds to the nearest tenth of a second: 499 ms left reads 0.5, and 1 ms left reads 0.0
        // while the button is still disabled.
        i64 fromEnd; // ms after the delay's end
        const char* label;
    } cases[] = {
        {-2500, "Accept in 2.5"}, {-600, "Accept in 0.6"}, {-500, "Accept in 0.5"},
        {-499, "Accept in 0.5"},  {-1, "Accept in 0.0"},   {0, "Accept"},
        {1, "Accept"},            {60000, "Accept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromEnd);
        sent.clear();
        // Sent again at kNow for each case, which sets the end of the delay back to 12500 and
        // drops what the last case did.
        receive(tradeMessage(3, 41, kDelay, false, {{29, 2, 2, 1}}, false, {{160, 4, 2, 0}}));
        // A negative offset wraps when cast to u64, and the unsigned sum wraps back to the right
        // time: for -600 it is 10000 + 2500 - 600 = 11900.
        const u64 at = kNow + kDelay + static_cast<u64>(c.fromEnd);
        frame(at);
        EXPECT_TRUE(has(c.label));
        EXPECT_EQ(has("Accept"), c.fromEnd >= 0) << "Accept is shown only once the delay has run";
        const SDL_FRect button = acceptButton(*client);
        // Not press(), which would give kNow for the time; here the frame and the press must share
        // the same moment.
        client->mouseDown(SDL_BUTTON_LEFT, button.x + button.w / 2, button.y + button.h / 2, at, false);
        if (c.fromEnd < 0) {
            EXPECT_TRUE(sent.empty());
        } else {
            EXPECT_EQ(last(), bytes({mmo::kindByte(RequestKind::TradeConfirm), 1, 41, 0, 0, 0}));
        }
    }
}

TEST_F(TradeTest, NothingFromThePartnerKeepsAcceptDisabledAndTheHintSaysWhy) {
    // The delay is 0 and the frame comes ten seconds later, so the partner's empty side is the
    // only thing left that can hold the button back.
    receive(tradeMessage(3, 5, 0, false, {{29, 2, 2, 1}}, false, {}));
    frame(kNow + 10000);
    EXPECT_TRUE(has("Both of you must put something up before either can accept."));
    press(acceptButton(*client));
    EXPECT_TRUE(sent.empty());

    // In state 2 the partner has still to answer, and that wins over the accepted flag, which is
    // set here on purpose.
    receive(tradeMessage(2, 5, 0, false, {}, true, {}));
    frame();
    EXPECT_TRUE(has("Has not answered yet")) << "the partner has not agreed to trade yet";
    EXPECT_FALSE(has("Accepted"));
    EXPECT_TRUE(has("Drag what you offer from your backpack onto this window."));
}

TEST_F(TradeTest, APressOnOneOfYoursTakesItBackAndTheWindowShowsEightOfNine) {
    std::vector<Thing> nine;
    // The counts run from 201 to 209, so each thing has a number of its own to look for among the
    // drawn texts. The slots run from 0 to 8.
    for (u8 i = 0; i < 9; ++i) nine.push_back({static_cast<u16>(30 + i), static_cast<u16>(i + 201), 2, i});
    receive(tradeMessage(3, 5, 0, false, nine, false, {{160, 4, 2, 0}}));
    frame();
    EXPECT_TRUE(has("208")) << "the eighth thing's count";
    EXPECT_FALSE(has("209")) << "the ninth is not shown";
    const SDL_FRect r = client->tradeRect;
    // Slots lie 40 apart, so one step from the first reaches the second, and the last 18 aims
    // inside it. That is the thing with i = 1, from backpack slot 1.
    press(r.x + 12 + 11 + 40 + 18, r.y + 28 + 21 + 18); // the second slot of the own column
    // Place 2, slot 1 and a two-byte count of 0: a count of 0 takes the thing out of the offer.
    EXPECT_EQ(last(), bytes({mmo::kindByte(RequestKind::TradeChange), 2, 1, 0, 0}));
    sent.clear();
    press(r.x + 206 + 11 + 18, r.y + 28 + 21 + 18); // the partner's first thing
    EXPECT_TRUE(sent.empty()) << "the partner's things are only shown";

    // State 1 is the prompt. The nine things are now the partner's, and the limit of eight does
    // not hold there.
    receive(tradeMessage(1, 5, 0, false, {}, false, nine));
    frame();
    EXPECT_TRUE(has("209")) << "the prompt shows every thing offered";
    EXPECT_TRUE(has("Offering"));
    // The prompt's two buttons share a row: the left one agrees to trade and the right one,
    // further down, cancels. Neither request carries anything after its kind.
    press(client->tradeRect.x + 12 + 10, client->tradeRect.y + 66 + 10);
    EXPECT_EQ(last(), bytes({mmo::kindByte(RequestKind::TradeAccept)}));
    press(client->tradeRect.x + 156 + 10, client->tradeRect.y + 66 + 10);
    EXPECT_EQ(last(), bytes({mmo::kindByte(RequestKind::TradeCancel)}));
}

// A request to offer is the kind, the partner's id, the place, the slot and a two-byte count.
// Something on the map is refused with a notice, a single thing goes at once, and a stack goes at
// once only when whole is set.
TEST_F(TradeTest, OnlyWornOrCarriedThingsAreOfferedAndAStackAsksHowMany) {
    struct Case {
        ThingPlace from;
        ItemSlot thing;
        bool whole;
        std::vector<u8> request; // empty: nothing sent
        bool asks;
    };
    ThingPlace onMap;
    onMap.place = 0;
    onMap.pos = {101, 100, 7};
    ThingPlace carried;
    carried.place = 2;
    carried.slot = 4;
    ThingPlace worn;
    worn.place = 1;
    worn.slot = 2;
    const u8 offer = mmo::kindByte(RequestKind::TradeOffer);
    const Case cases[] = {
        {onMap, {29, 1}, false, {}, false},
        {carried, {29, 1}, false, {offer, kPartner, 0, 0, 0, 2, 4, 1, 0}, false},
        {worn, {3, 0}, false, {offer, kPartner, 0, 0, 0, 1, 2, 1, 0}, false}, // not a stack: one, never 0
        {carried, {29, 5}, true, {offer, kPartner, 0, 0, 0, 2, 4, 5, 0}, false},
        {carried, {29, 5}, false, {}, true},
    };
    // The stack that asks has to stay the last case, because the checks after the loop go on with
    // the dialog it leaves open.
    for (const Case& c : cases) {
        sent.clear();
        client->notice = {};
        // An open dialog from one case would otherwise be taken for the answer of the next.
        client->amountDialog.open = 0;
        client->offerItem(kPartner, c.from, c.thing, c.whole);
        EXPECT_EQ(sent.empty() ? std::vector<u8>{} : sent.back(), c.request);
        EXPECT_EQ(client->amountDialog.open != 0, c.asks);
        if (c.from.place == 0) {
            EXPECT_EQ(client->notice.text, "Only what you wear or carry can be traded.");
        }
    }
    EXPECT_EQ(client->amountDialog.kind, TradeOfferAmount);
    EXPECT_EQ(client->amountDialog.item.count, 5);
    EXPECT_EQ(client->amountDialog.value, 5) << "the whole stack to start with";
    EXPECT_EQ(client->tradeOfferTarget, kPartner);
    // The dialog keeps the partner and the slot from offerItem, so confirming needs only the
    // amount: 3 of the 5 loaves from slot 4.
    client->amountDialog.value = 3;
    client->confirmAmount(true);
    EXPECT_EQ(last(), bytes({offer, kPartner, 0, 0, 0, 2, 4, 3, 0}));
}

// Escape undoes one thing at a time. A pick exists only in the client, so ending it sends nothing;
// with a trade open, the amount dialog goes first and only the next Escape cancels the trade.
TEST_F(TradeTest, EscapeEndsThePickThenCancelsButNotUnderTheAmountDialog) {
    // No creature has this id in the fixture, so the pick must not start.
    client->pickTradeItem(999);
    EXPECT_EQ(client->tradePickTarget, 0u) << "a Warden out of view cannot be picked";
    client->pickTradeItem(kPartner);
    EXPECT_EQ(client->tradePickTarget, kPartner);
    EXPECT_EQ(client->notice.text, "Click the thing you wear or carry to offer Tamsin.");
    client->keyDown(SDL_SCANCODE_ESCAPE, false);
    EXPECT_EQ(client->tradePickTarget, 0u);
    EXPECT_TRUE(sent.empty());

    receive(tradeMessage(3, 5, 0, false, {}, false, {}));
    client->openAmountDialog(TradeOfferAmount, ThingPlace{}, ThingPlace{}, ItemSlot{29, 3});
    client->keyDown(SDL_SCANCODE_ESCAPE, false);
    EXPECT_FALSE(client->amountDialog.open) << "Escape closes the dialog first";
    EXPECT_TRUE(sent.empty());
    client->keyDown(SDL_SCANCODE_ESCAPE, false);
    EXPECT_EQ(last(), bytes({mmo::kindByte(RequestKind::TradeCancel)}));
}

TEST_F(TradeTest, APickOffersTheNextThingPressedAndTheWindowHidesTheSlotsUnderIt) {
    client->equipment[7] = {15, 1}; // a backpack worn, so the Backpack section shows
    client->backpack[0] = {29, 1};
    // The section floats where the trade window will lie.
    client->floatingPanels[BackpackPanel] = {client->viewRect.x + client->viewRect.w / 2 - 60,
                                             client->viewRect.y + client->viewRect.h / 2 - 60};
    // The section no longer takes its default place, so the position set above holds when the
    // frame is drawn.
    client->followsDefault.erase(BackpackPanel);
    frame();
    const ItemSlotHit* bread = nullptr;
    for (const ItemSlotHit& h : client->itemSlotHits)
        if (h.place.place == 2 && h.thing.item == 29) bread = &h;
    ASSERT_NE(bread, nullptr) << "the backpack is drawn";
    // Copied, because bread points into itemSlotHits and the later frame() fills that list anew.
    const SDL_FRect breadRect = bread->rect;
    client->pickTradeItem(kPartner);
    press(breadRect);
    // Backpack slot 0 with a count of 1: a single loaf goes without the dialog, and the pick is
    // used up by it.
    EXPECT_EQ(last(), bytes({mmo::kindByte(RequestKind::TradeOffer), kPartner, 0, 0, 0, 2, 0, 1, 0}));
    EXPECT_EQ(client->tradePickTarget, 0u);

    receive(tradeMessage(3, 5, 0, false, {}, false, {}));
    frame();
    // Makes sure the window really covers the bread's centre. If a change of layout moved either
    // one, the checks below would no longer be about a covered slot.
    ASSERT_TRUE(mmo::pointInRect(client->tradeRect, breadRect.x + breadRect.w / 2, breadRect.y + breadRect.h / 2));
    EXPECT_EQ(client->rectAt(breadRect.x + 4, breadRect.y + 4), nullptr) << "the bread under the window takes no press";
    for (const ItemSlotHit& h : client->itemSlotHits)
        EXPECT_FALSE(mmo::pointInRect(client->tradeRect, h.rect.x + h.rect.w / 2, h.rect.y + h.rect.h / 2))
            << "a slot under the window is left out";
    client->leaveWorldToCharacters();
    EXPECT_EQ(client->trade.state, 0) << "the next character starts without the trade";
}

} // namespace
