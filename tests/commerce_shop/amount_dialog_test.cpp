// The amount dialog: its box and buttons at both interface scales, the
// slider, the buttons and the wheel kept inside 1..count, the one request its
// confirmation sends, and how it keeps every press, key and typed letter.
#include <cmath>
#include <functional>

#include "shop_fixture.hpp"

namespace {

using mmo::u16;
using mmo::u8;

// Opens the amount dialog directly on the client, drives it with mouse, wheel and key events, and
// checks the chosen value and the bytes of the requests that leave. The helpers build the source
// and destination places, and opening ends with a frame because the button rectangles exist only
// once drawn. Value, drag state and rectangles live in the client's dialog, while captured
// requests gather in the fixture until a test clears them. Nothing answers the requests, so a test
// ends at what was sent.
struct AmountDialog : ShopTest {
    ThingPlace inPack(u8 slot) {
        ThingPlace p;
        p.place = 2;
        p.slot = slot;
        return p;
    }
    // Place 4 is the depot, as place 2 is the backpack. Slot 255 names no single place but the
    // depot as a whole, the same value a drop on the window beside its places sends.
    ThingPlace inDepot(u8 slot) {
        ThingPlace p;
        p.place = 4;
        p.slot = slot;
        return p;
    }
    // The dialog for a stack of count breads from backpack slot 3 into the depot, drawn once.
    void open(u16 count, mmo::i32 kind = MoveAmount) {
        // The value starts at the full count, so a test that wants less has to step down from
        // there.
        client->openAmountDialog(kind, inPack(3), inDepot(255), {29, count});
        frame();
    }
};

TEST_F(AmountDialog, ABoxCentredOnTheWindowAtEitherScale) {
    struct Case {
        int scale;
        mmo::i32 kind;
        const char* title;
        const char* ok;
    };
    for (const Case c : {Case{1, MoveAmount, "MOVE HOW MANY?", "Move"}, Case{2, TradeOfferAmount, "OFFER HOW MANY?", "Offer"}}) {
        client->openAmountDialog(c.kind, inPack(3), inDepot(255), {29, 5});
        // Differs from the starting value of 5, so the text 3 of 5 shows that the value and the
        // count are each drawn from their own field.
        client->amountDialog.value = 3;
        client->uiScale = c.scale;
        drawn.clear();
        // Drawn on its own with a given size, not through frame(), so the drawn texts are cleared
        // by hand just before.
        client->drawAmountDialog(1280, 800);
        const float s = static_cast<float>(c.scale);
        // At scale 1 the box starts at (1280 - 220) / 2 = 530 and (800 - 104) / 2 = 348; at scale
        // 2 it starts at 420 and 296.
        const float x = std::floor((1280 - 220 * s) / 2), y = std::floor((800 - 104 * s) / 2);
        const float e = y + 25 * s; // below the title band
        EXPECT_TRUE(titled(c.title)) << c.title;
        ASSERT_NE(seen("3 of 5"), nullptr);
        EXPECT_FLOAT_EQ(seen("3 of 5")->x, x + 52 * s);
        EXPECT_TRUE(shown(c.ok) && shown("Cancel") && shown("-") && shown("+"));
        const SDL_FRect minus{x + 12 * s, e + 38 * s, 18 * s, 14 * s};
        // The layout mirrors about the middle: at scale 1 minus covers 12 to 30 from the left edge
        // and plus 190 to 208, both 12 from their side. The bar between them runs from 36 to 184.
        const SDL_FRect plus{x + 220 * s - 30 * s, e + 38 * s, 18 * s, 14 * s};
        const SDL_FRect bar{x + 36 * s, e + 41 * s, 220 * s - 72 * s, 8 * s};
        const SDL_FRect ok{x + 12 * s, e + 58 * s, 92 * s, 18 * s};
        const SDL_FRect cancel{x + 220 * s - 104 * s, e + 58 * s, 92 * s, 18 * s};
        for (const auto& [got, want] : {std::pair{client->amountDialog.minusRect, minus},
                                        {client->amountDialog.plusRect, plus},
                                        {client->amountDialog.barRect, bar},
                                        {client->amountDialog.okRect, ok},
                                        {client->amountDialog.cancelRect, cancel}}) {
            EXPECT_FLOAT_EQ(got.x, want.x) << c.scale;
            EXPECT_FLOAT_EQ(got.y, want.y) << c.scale;
            EXPECT_FLOAT_EQ(got.w, want.w) << c.scale;
            EXPECT_FLOAT_EQ(got.h, want.h) << c.scale;
        }
    }
}

TEST_F(AmountDialog, TheSliderOfAStackOfTwoHasTwoHalves) {
    open(2);
    const SDL_FRect bar = client->amountDialog.barRect;
    const float midY = bar.y + bar.h / 2;
    // Redraws, then reads one pixel just inside the bar's right end, which has the fill colour
    // only when the slider is full. The frame must come first, or the pixel would show the value
    // before the press.
    auto barLit = [&] {
        frame();
        const Shot shot(sdl.renderer);
        const std::array<int, 3> near = shot.pixel(static_cast<int>(bar.x + bar.w - 3), static_cast<int>(bar.y + bar.h - 2));
        return near == std::array<int, 3>{190, 150, 70};
    };
    // With two amounts each takes half of the bar: 0.3 of the width falls in the first half and
    // gives 1, 0.7 below falls in the second and gives 2.
    client->mouseDown(SDL_BUTTON_LEFT, bar.x + bar.w * 0.3f, midY, now, false);
    EXPECT_EQ(client->amountDialog.value, 1);
    EXPECT_EQ(client->amountDialog.dragging, 1);
    client->mouseUp(SDL_BUTTON_LEFT, bar.x + bar.w * 0.3f, midY, false);
    EXPECT_EQ(client->amountDialog.dragging, 0);
    EXPECT_FALSE(barLit()) << "empty at 1";
    client->mouseDown(SDL_BUTTON_LEFT, bar.x + bar.w * 0.7f, midY, now, false);
    EXPECT_EQ(client->amountDialog.value, 2);
    EXPECT_TRUE(barLit()) << "full at 2";

    // Held, the slider follows the pointer, past either end too.
    client->mouseMove(bar.x - 50, midY);
    EXPECT_EQ(client->amountDialog.value, 1);
    client->mouseMove(bar.x + bar.w + 50, midY);
    EXPECT_EQ(client->amountDialog.value, 2);
    client->mouseUp(SDL_BUTTON_LEFT, bar.x + bar.w + 50, midY, false);
    // The bar's left end would give 1 if the drag were still held, so a value that stays at 2
    // shows that the release ended it.
    client->mouseMove(bar.x, midY);
    EXPECT_EQ(client->amountDialog.value, 2) << "let go, it stays";
    EXPECT_TRUE(sent.empty());
}

TEST_F(AmountDialog, ButtonsAndTheWheelStayInsideOneToTheCount) {
    open(4);
    press(client->amountDialog.plusRect);
    EXPECT_EQ(client->amountDialog.value, 4) << "+ at the count";
    client->mouseWheel(1);
    EXPECT_EQ(client->amountDialog.value, 4);
    client->mouseWheel(0); // a wheel that moved only sideways
    EXPECT_EQ(client->amountDialog.value, 3);
    // From 3, two presses reach 1 and the other three must leave it there.
    for (int i = 0; i < 5; ++i) press(client->amountDialog.minusRect);
    EXPECT_EQ(client->amountDialog.value, 1) << "- at 1";
    client->mouseWheel(-1);
    EXPECT_EQ(client->amountDialog.value, 1);
    client->mouseWheel(2.5f); // one step per event, however far it turned
    EXPECT_EQ(client->amountDialog.value, 2);
    press(client->amountDialog.minusRect, SDL_BUTTON_RIGHT);
    EXPECT_EQ(client->amountDialog.value, 2) << "only the left button acts";
    EXPECT_TRUE(sent.empty());
}

TEST_F(AmountDialog, AThingOfNoCountStepsAndSlidesToOne) {
    // With a count of 0 the upper end lies below the lower one; the lower end wins, so both the
    // keys and the slider give 1.
    open(0);
    client->amountKey(SDL_SCANCODE_UP);
    EXPECT_EQ(client->amountDialog.value, 1) << "the key steps up to 1, as the slider gives";
    client->amountKey(SDL_SCANCODE_DOWN);
    EXPECT_EQ(client->amountDialog.value, 1);
    const SDL_FRect bar = client->amountDialog.barRect;
    EXPECT_EQ(client->amountFromSlider(bar.x + bar.w), 1);
    EXPECT_EQ(client->amountFromSlider(bar.x), 1);
}

TEST_F(AmountDialog, ReturnSendsOneMoveWithTheAmountChosen) {
    struct Case {
        const char* how;
        // The fixture is passed in, so the button's rectangle is read when the case runs, after
        // its own dialog has been drawn.
        std::function<void(AmountDialog&)> confirm;
    };
    const Case cases[] = {
        {"Return", [](AmountDialog& t) { t.client->keyDown(SDL_SCANCODE_RETURN, false); }},
        {"keypad Enter", [](AmountDialog& t) { t.client->keyDown(SDL_SCANCODE_KP_ENTER, false); }},
        {"the Move button", [](AmountDialog& t) { t.press(t.client->amountDialog.okRect); }},
    };
    for (const Case& c : cases) {
        // Requests of the case before would otherwise be counted with this one's.
        sent.clear();
        open(12);
        // The value goes from 12 to 11 and 10 with minus, 11 with plus, 10 with the wheel and 9
        // with Left, so each kind of input has a part in the amount sent.
        press(client->amountDialog.minusRect);
        press(client->amountDialog.minusRect);
        press(client->amountDialog.plusRect);
        client->mouseWheel(-1);
        client->keyDown(SDL_SCANCODE_LEFT, false);
        frame();
        c.confirm(*this);
        EXPECT_EQ(client->amountDialog.open, 0) << c.how;
        // Kind 5 is the move request; exactly one may leave for each confirmation.
        ASSERT_EQ(kinds(), std::vector<int>{5}) << c.how;
        // From backpack slot 3 to the depot window, 9 of the 12.
        EXPECT_EQ(fields(0), (std::vector<u8>{2, 3, 4, 255, 9, 0})) << c.how;
    }
}

TEST_F(AmountDialog, CancelAndEscapeSendNothingAndLeaveTheTradeTarget) {
    // The target is kept outside the dialog, so backing out of the amount must not lose whom the
    // offer was meant for.
    client->tradeOfferTarget = 77;
    open(6, TradeOfferAmount);
    client->keyDown(SDL_SCANCODE_ESCAPE, false);
    EXPECT_EQ(client->amountDialog.open, 0);
    EXPECT_EQ(client->tradeOfferTarget, 77u);
    open(6);
    press(client->amountDialog.cancelRect);
    EXPECT_EQ(client->amountDialog.open, 0);
    EXPECT_TRUE(sent.empty());
    // Closed, the dialog's buttons are gone with it.
    frame();
    // A zero width marks a rectangle as not drawn, so an old button cannot be hit where it used to
    // be.
    EXPECT_EQ(client->amountDialog.okRect.w, 0);
}

TEST_F(AmountDialog, WhileUpNothingElseTakesAPressAKeyOrALetter) {
    client->keyBindings[0] = {6, 29}; // F1 eats a bread
    client->backpack[3] = {29, 6};
    open(6);
    ASSERT_GT(client->keyRects[0].w, 0) << "the action bar is drawn under the dialog";
    // Without the dialog the left press would go to the bound key and the right one to its menu;
    // keyMenuKey stays at -1, which means no menu.
    press(client->keyRects[0]);
    press(client->keyRects[0], SDL_BUTTON_RIGHT);
    EXPECT_EQ(client->keyMenuKey, -1);
    client->keyDown(SDL_SCANCODE_F1, false);
    client->textInput("hello");
    EXPECT_TRUE(client->chatLine.empty());
    // The store is opened behind the dialog as a second taker of keys: Down must lower the
    // dialog's 6 to 5, and one Escape must close one window only.
    client->store.open = 1;
    client->keyDown(SDL_SCANCODE_DOWN, false);
    EXPECT_EQ(client->amountDialog.value, 5) << "the dialog, not the store, took the key";
    client->keyDown(SDL_SCANCODE_ESCAPE, false);
    EXPECT_EQ(client->amountDialog.open, 0);
    EXPECT_EQ(client->store.open, 1) << "Escape closed only the dialog";
    EXPECT_TRUE(sent.empty());
}

} // namespace
