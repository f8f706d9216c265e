// The depot window: where each layout puts it, the 40 places it draws for
// the drag and drop, the messages that fill, open and close it, and what the
// market's window does to it.
#include "shop_fixture.hpp"

namespace {

using mmo::u16;
using mmo::u8;

// Fills the depot either through server messages or by writing its places directly, draws a frame,
// and checks the window's rectangles, the drag and drop places and the requests a drop sends.
// Drawing is what records the places, so a frame has to come before a place is looked up or
// dragged. Drops only send a request: with no server to answer, the backpack and depot stay as
// they were, and the same thing can be dragged again. A single thing moves at once, while a stack
// goes through the amount dialog first.
struct Depot : ShopTest {
    // Gives every place its own item and count: place i holds item firstItem + i, i + 1 of them. A
    // place read out of step would therefore show; with firstItem 100, place 39 holds item 139, 40
    // of them.
    Body depotOf(int places, u16 firstItem = 1) {
        Body b(ServerKind::DepotOpened);
        for (int i = 0; i < places; ++i) b.u16(firstItem + i).u16(i + 1);
        return b;
    }
    // Looks through the places recorded by the last frame; null means that place was not drawn.
    // Copy the rectangle out before drawing again, since the list is filled anew.
    const ItemSlotHit* slot(u8 place, u8 index) const {
        for (const ItemSlotHit& h : client->itemSlotHits)
            if (h.place.place == place && h.place.slot == index) return &h;
        return nullptr;
    }
    // Picks up 5 inside the box's corner, moves, then lets go. Ctrl counts at the release, where
    // it is decided whether a stack asks for an amount.
    void drag(const SDL_FRect& from, float x, float y, bool ctrl = false) {
        client->mouseDown(SDL_BUTTON_LEFT, from.x + 5, from.y + 5, now, false);
        client->mouseMove(x, y);
        client->mouseUp(SDL_BUTTON_LEFT, x, y, ctrl);
    }
};

TEST_F(Depot, EachLayoutPutsItInItsPlaceWithFortyPlaces) {
    for (const bool newLayout : {true, false}) {
        client->setClassic(!newLayout);
        client->depotWindow.open = 1;
        client->depot[9] = {29, 4};
        frame();
        const SDL_FRect r = client->depotWindow.rect;
        // The new layout centres the window, at 474 if the view is 1280 wide. The classic one sets
        // it left of the right column: 338 is the width of 332 and a gap of 6.
        const float x = newLayout ? std::floor((static_cast<float>(client->windowWidth) - 332) / 2)
                                  : client->rightColumnRect.x - 338;
        EXPECT_FLOAT_EQ(r.x, x) << newLayout;
        EXPECT_FLOAT_EQ(r.y, 8);
        EXPECT_FLOAT_EQ(r.w, 332);
        EXPECT_FLOAT_EQ(r.h, 238);
        EXPECT_TRUE(newLayout ? titled("YOUR DEPOT") : shown("Your depot")) << newLayout;
        EXPECT_TRUE(shown("Drag things in and out. They are safe here."));
        EXPECT_TRUE(shown("Market"));
        const SDL_FRect m = client->depotWindow.marketButton;
        EXPECT_FLOAT_EQ(m.x, r.x + 332 - 78);
        EXPECT_FLOAT_EQ(m.y, r.y + 4);
        EXPECT_FLOAT_EQ(m.w, 70);
        EXPECT_FLOAT_EQ(m.h, 15);
        // Places in rows of eight, 40 apart, each a drag and drop place of its own.
        const ItemSlotHit* first = slot(4, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_FLOAT_EQ(first->rect.x, r.x + 8);
        // Place 9, for example, is in column 9 % 8 = 1 and row 9 / 8 = 1, so 40 right of and 40
        // below the first. Forty places fill five rows.
        for (int i = 0; i < 40; ++i) {
            const ItemSlotHit* h = slot(4, static_cast<u8>(i));
            ASSERT_NE(h, nullptr) << i;
            EXPECT_FLOAT_EQ(h->rect.x, first->rect.x + static_cast<float>(i % 8) * 40) << i;
            EXPECT_FLOAT_EQ(h->rect.y, first->rect.y + static_cast<float>(i / 8) * 40) << i;
        }
        EXPECT_EQ(slot(4, 9)->thing, (ItemSlot{29, 4}));
    }
}

TEST_F(Depot, ItOpensOnlyWhenAllFortyPlacesArrive) {
    // An old thing is put in the last place, so the short message has to clear it and not merely
    // leave it alone.
    client->depot[39] = {5, 5};
    dispatch(depotOf(39));
    EXPECT_EQ(client->depotWindow.open, 0) << "one place short";
    // The 39 places that did arrive are still taken over, although the window stays closed: place
    // 38 holds item 1 + 38, 39 of them.
    EXPECT_EQ(client->depot[38], (ItemSlot{39, 39}));
    EXPECT_EQ(client->depot[39], (ItemSlot{})) << "the place it did not reach is empty";
    frame();
    EXPECT_EQ(client->depotWindow.rect.w, 0);

    dispatch(depotOf(40));
    EXPECT_EQ(client->depotWindow.open, 1);
    dispatch(Body(ServerKind::DepotClosed));
    EXPECT_EQ(client->depotWindow.open, 0);
    EXPECT_EQ(client->depot[39], (ItemSlot{40, 40})) << "closing keeps the places";
    frame();
    EXPECT_EQ(client->depotWindow.rect.w, 0);
    EXPECT_EQ(client->depotWindow.marketButton.w, 0);
    dispatch(depotOf(40, 100));
    EXPECT_EQ(client->depot[0], (ItemSlot{100, 1})) << "the next opening replaces all 40";
    EXPECT_EQ(client->depot[39], (ItemSlot{139, 40}));
}

TEST_F(Depot, TheMarketTakesItsPlace) {
    dispatch(depotOf(40));
    frame();
    const SDL_FRect button = client->depotWindow.marketButton;
    ASSERT_GT(button.w, 0);
    // Only the market's flag changes. The next frame must drop the depot's rectangles and its
    // places together, or a drop could land on a place hidden under the market.
    client->market.open = 1;
    frame();
    EXPECT_EQ(client->depotWindow.rect.w, 0) << "hidden under the market";
    EXPECT_EQ(client->depotWindow.marketButton.w, 0);
    EXPECT_EQ(slot(4, 0), nullptr);
}

TEST_F(Depot, ThingsGoInAndOutByDragAndDrop) {
    client->equipment[7] = {15, 1}; // a backpack worn shows its places
    client->depotWindow.open = 1;
    client->depot[2] = {67, 1};
    client->backpack[5] = {16, 1};
    frame();
    const ItemSlotHit* ring = slot(2, 5);
    const ItemSlotHit* pelt = slot(4, 2);
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(pelt, nullptr);
    // Rectangles are copied now, and the drags below use these copies and not the pointers into
    // the client's list.
    const SDL_FRect ringBox = ring->rect, peltBox = pelt->rect, emptyPlace = slot(4, 11)->rect;
    const SDL_FRect window = client->depotWindow.rect, packPlace = slot(2, 9)->rect;

    drag(ringBox, emptyPlace.x + 10, emptyPlace.y + 10); // onto a place
    // The ring is still in slot 5, as the first drop only asked for a move. Off the places the
    // destination slot is sent as 255, which leaves the choice of place open.
    drag(ringBox, window.x + window.w / 2, window.y + window.h - 5); // onto the window, off the places
    drag(peltBox, packPlace.x + 10, packPlace.y + 10); // out into the backpack
    ASSERT_EQ(kinds(), (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(fields(0), (std::vector<u8>{2, 5, 4, 11, 1, 0}));
    EXPECT_EQ(fields(1), (std::vector<u8>{2, 5, 4, 255, 1, 0}));
    EXPECT_EQ(fields(2), (std::vector<u8>{4, 2, 2, 9, 1, 0}));

    // A press on the window that finds no thing is used up there.
    client->mouseDown(SDL_BUTTON_LEFT, emptyPlace.x + 10, emptyPlace.y + 10, now, false);
    // Place 11 is still empty, so no drag is armed. The press must not reach the world behind the
    // window either, where it would set a walking goal.
    EXPECT_EQ(client->itemDrag.armed, 0);
    client->mouseUp(SDL_BUTTON_LEFT, emptyPlace.x + 10, emptyPlace.y + 10, false);
    EXPECT_EQ(client->walkGoalActive, 0);
    EXPECT_EQ(sent.size(), 3u);
}

// A stack dropped without Ctrl asks first; the dialog then carries the drop out.
TEST_F(Depot, AStackDroppedOnTheWindowAsksHowMany) {
    client->equipment[7] = {15, 1};
    client->depotWindow.open = 1;
    client->backpack[3] = {29, 7};
    frame();
    ASSERT_NE(slot(2, 3), nullptr);
    const SDL_FRect bread = slot(2, 3)->rect, window = client->depotWindow.rect;
    // Let go near the bottom edge, below the five rows, so the drop falls on the window and on no
    // place.
    drag(bread, window.x + window.w / 2, window.y + window.h - 5);
    ASSERT_EQ(client->amountDialog.open, 1);
    EXPECT_EQ(client->amountDialog.value, 7);
    EXPECT_TRUE(sent.empty());
    frame();
    // The dialog starts at the whole stack of 7; Down makes it 6, the amount in the request.
    client->keyDown(SDL_SCANCODE_DOWN, false);
    client->keyDown(SDL_SCANCODE_RETURN, false);
    ASSERT_EQ(kinds(), std::vector<int>{5});
    EXPECT_EQ(fields(0), (std::vector<u8>{2, 3, 4, 255, 6, 0}));
    // The backpack still holds 7, since no answer took the first 6 away, so Ctrl sends 7 without
    // opening the dialog.
    drag(bread, window.x + window.w / 2, window.y + window.h - 5, true); // with Ctrl, the whole stack at once
    ASSERT_EQ(kinds(), (std::vector<int>{5, 5}));
    EXPECT_EQ(fields(1), (std::vector<u8>{2, 3, 4, 255, 7, 0}));
}

} // namespace
