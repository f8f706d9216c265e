// Presses: the topmost thing hit wins, the world comes last; drags and the wheel.
#include "client/session/items.hpp"
#include "input_fixture.hpp"

namespace {

using Presses = InputTest;

constexpr u8 kLeft = SDL_BUTTON_LEFT, kRight = SDL_BUTTON_RIGHT;

// Stands in for a slot registered with the client: tests push the result into itemSlotHits by
// hand. The place and slot bytes come back as the first two bytes of the requests checked below,
// so each test picks values it can recognise.
ItemSlotHit slotHit(SDL_FRect r, u8 place, u8 slot, ItemSlot thing) {
    ItemSlotHit h;
    h.rect = r;
    h.place.place = place;
    h.place.slot = slot;
    h.thing = thing;
    return h;
}

TEST_F(Presses, AStillLeftPressOnTheWorldWalksThere) {
    client->mouseDown(kLeft, sx(103), sy(102), 0, false);
    // The walk goal is read only after the release. Letting go 3 pixels off on both axes still
    // counts as a still press, and the goal stays the pressed tile.
    client->mouseUp(kLeft, sx(103) + 3, sy(102) - 3, false);
    EXPECT_EQ(client->walkGoalActive, 1);
    EXPECT_EQ(client->walkGoal.x, 103);
    EXPECT_EQ(client->walkGoal.y, 102);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Presses, TheOptionsWindowSwallowsARightPressOnTheWorld) {
    client->optionsWindow.open = 1;
    // Something lies on the pressed tile so that the right press has a target; the empty request
    // list then speaks for the open window.
    thing(101, 100, 1);
    client->mouseDown(kRight, sx(101), sy(100), 0, false);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Presses, AnOpenMenuTakesThePressBeforeTheWorld) {
    client->contextMenu.open = 1;
    client->mouseDown(kLeft, sx(103), sy(102), 0, false);
    EXPECT_EQ(client->contextMenu.open, 0);
    EXPECT_EQ(client->worldPressed, 0);
}

TEST_F(Presses, TopClicksRunTheLastRegisteredOnly) {
    client->market.open = 1;
    client->marketRect = {0, 0, 400, 300};
    std::vector<int> ran;
    // The two areas overlap from 50 to 110 on both axes. The press at 60, 60 lies in both and runs
    // only the later entry; the one at 20, 20 lies in the first alone. The vector keeps growing,
    // so the second check expects 2 followed by 1.
    client->topClicks.push_back({{10, 10, 100, 100}, [&] { ran.push_back(1); }});
    client->topClicks.push_back({{50, 50, 100, 100}, [&] { ran.push_back(2); }});
    client->mouseDown(kLeft, 60, 60, 0, false);
    EXPECT_EQ(ran, std::vector<int>{2});
    client->mouseDown(kLeft, 20, 20, 0, false);
    EXPECT_EQ(ran, (std::vector<int>{2, 1}));
    client->mouseDown(kLeft, 300, 250, 0, false); // inside the market, on nothing: still used
    EXPECT_EQ(client->worldPressed, 0);
}

TEST_F(Presses, AnActionKeyBeatsTheWorldUnderIt) {
    client->keyRects[3] = {200, 150, 60, 60};
    client->keyBindings[3] = {6, 1};
    client->mouseDown(kLeft, sx(100), sy(100), 0, false);
    EXPECT_EQ(client->worldPressed, 0);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the rest of the notice is left open.
    EXPECT_EQ(client->notice.text.rfind("You have no ", 0), 0u);
}

TEST_F(Presses, ShiftLookDisarmsTheDragAndNamesTheTile) {
    tile(102, 100, 7, 1);
    client->mouseDown(kLeft, sx(102), sy(100), 50, true);
    EXPECT_EQ(client->lookText.text, "You see grass.");
    // The look text stays for 4000 after the press: pressed at 50, it runs until 4050.
    EXPECT_EQ(client->lookText.until, 4050u);
    EXPECT_EQ(client->itemDrag.armed, 0);
}

TEST_F(Presses, ATargetedItemWaitsForTheNextPressOnTheWorld) {
    // Finds the first tool that is neither healing nor food. Ids start at 1, so 0 can mean that
    // none was found, and it also ends the loop at the first match.
    u16 tool = 0;
    for (u16 id = 1; id <= kItemCount && !tool; ++id)
        if (itemInfo(id)->tool && !itemInfo(id)->health && !itemInfo(id)->food) tool = id;
    ASSERT_NE(tool, 0);
    client->itemSlotHits.push_back(slotHit({600, 100, 36, 36}, 2, 5, {tool, 1}));
    client->mouseDown(kRight, 610, 110, 0, false);
    // The first press only remembers the item. Nothing may be sent until a second press supplies
    // the target tile.
    EXPECT_EQ(client->useTargetPending, 1);
    EXPECT_TRUE(sent.empty());
    client->mouseDown(kRight, sx(99), sy(101), 0, false);
    ASSERT_EQ(kinds(), std::vector<int>{13});
    // The body is 11 bytes: the item's place and slot, x and y as four bytes each, then the third
    // coordinate 7. The slot comes from the first press and the tile from the second.
    std::vector<u8> want{2, 5};
    for (u32 v : {99u, 101u}) for (u8 b : le32(v)) want.push_back(b);
    want.push_back(7);
    EXPECT_EQ(onlyBody(), want);
    // The pending state must end with the request, or the next press on the world would be taken
    // as another target.
    EXPECT_EQ(client->useTargetPending, 0);
}

TEST_F(Presses, ARightPressOnAFarDoorIsTooFar) {
    tile(100, 102, 7, 3, 14);
    client->mouseDown(kRight, sx(100), sy(102), 0, false);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(client->notice.text, "You are too far away.");
    // The same door one row nearer is used. As the refused press sent nothing, a single request of
    // kind 6 here belongs to this press alone.
    tile(100, 101, 7, 3, 14);
    client->mouseDown(kRight, sx(100), sy(101), 0, false);
    EXPECT_EQ(kinds(), std::vector<int>{6});
}

// One drop of a slot's contents on the ground. A single item goes at once; a stack of 5 opens the
// amount dialog first, unless Ctrl is held, which sends the whole stack.
struct DragCase {
    // Becomes part of the generated test name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    u16 count;
    bool ctrl;
    bool opensDialog;
};

class Drops : public InputTest, public testing::WithParamInterface<DragCase> {};

TEST_P(Drops, OnTheWorld) {
    const DragCase c = GetParam();
    client->itemSlotHits.push_back(slotHit({600, 100, 36, 36}, 2, 3, {14, c.count}));
    client->mouseDown(kLeft, 610, 110, 0, false);
    client->mouseMove(400, 150);
    // Ctrl is passed with the release, not with the press, so it is the state at the moment of the
    // drop that decides.
    client->mouseUp(kLeft, sx(101), sy(100), c.ctrl);
    EXPECT_EQ(client->amountDialog.open, c.opensDialog ? 1 : 0);
    if (c.opensDialog) {
        // While the dialog is open the drop is still undecided: no request has left, and the value
        // offered starts at the full stack.
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(client->amountDialog.value, c.count);
        EXPECT_EQ(client->amountDialog.item.count, c.count);
        return;
    }
    ASSERT_EQ(kinds(), std::vector<int>{5});
    // Place and slot of the source, then 0 for the map as the target.
    std::vector<u8> want{2, 3, 0};
    for (u32 v : {101u, 100u}) for (u8 b : le32(v)) want.push_back(b);
    // The count takes two bytes, low byte first, so the stack of 5 ends the body with 7, 5, 0. The
    // high byte is fixed at 0, which limits the cases to counts below 256.
    want.insert(want.end(), {7, static_cast<u8>(c.count), 0});
    EXPECT_EQ(onlyBody(), want);
}

INSTANTIATE_TEST_SUITE_P(Stack, Drops,
                         testing::Values(DragCase{"single", 1, false, false}, DragCase{"stack", 5, false, true},
                                         DragCase{"stackWithCtrl", 5, true, false}),
                         [](const auto& run) { return std::string(run.param.name); });

TEST_F(Presses, AfterADragAPlainPressOnTheWorldWalks) {
    client->itemSlotHits.push_back(slotHit({600, 100, 36, 36}, 2, 3, {14, 1}));
    client->mouseDown(kLeft, 610, 110, 0, false);
    client->mouseMove(400, 150);
    client->mouseUp(kLeft, sx(101), sy(100), false);
    ASSERT_EQ(kinds(), std::vector<int>{5});
    client->mouseDown(kLeft, sx(98), sy(102), 0, false);
    client->mouseUp(kLeft, sx(98), sy(102), false);
    EXPECT_EQ(client->walkGoalActive, 1) << "the drag before it is over";
    EXPECT_EQ(client->walkGoal, (TilePos{98, 102, 7}));
}

TEST_F(Presses, ADragOfFivePixelsIsAClick) {
    client->itemSlotHits.push_back(slotHit({600, 100, 36, 36}, 2, 3, {14, 1}));
    client->mouseDown(kLeft, 610, 110, 0, false);
    // The release is 5 pixels off on both axes and still inside the slot's own rectangle.
    client->mouseUp(kLeft, 615, 105, false);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Presses, AStillPressAfterADropStillWalks) {
    client->itemSlotHits.push_back(slotHit({600, 100, 36, 36}, 2, 3, {14, 1}));
    client->mouseDown(kLeft, 610, 110, 0, false);
    // No mouse move comes between press and release: the distance to the release point is enough
    // to make this a drag.
    client->mouseUp(kLeft, sx(101), sy(101), false);
    ASSERT_FALSE(sent.empty()) << "the ring went onto the ground";
    client->itemSlotHits.clear();
    client->mouseDown(kLeft, sx(103), sy(102), 0, false);
    client->mouseUp(kLeft, sx(103), sy(102), false);
    EXPECT_EQ(client->walkGoalActive, 1) << "the release ended the drag, so the world press is a walk";
    EXPECT_EQ(client->walkGoal.x, 103);
}

TEST_F(Presses, ADropOnTheOpenContainerStaysPut) {
    client->itemSlotHits.push_back(slotHit({600, 100, 36, 36}, 2, 3, {14, 1}));
    // An empty slot, item 0 with count 0, in another place than the source; a release over it
    // sends nothing.
    client->itemSlotHits.push_back(slotHit({600, 300, 36, 36}, 3, 0, {0, 0}));
    client->mouseDown(kLeft, 610, 110, 0, false);
    client->mouseUp(kLeft, 610, 310, false);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Presses, WheelStepsTheAmountAndScrollsTheChat) {
    client->amountDialog.open = 1;
    // The item's count is the upper limit, so a turn up from 4 stays at 4.
    client->amountDialog.item.count = 4;
    client->amountDialog.value = 4;
    client->mouseWheel(1);
    EXPECT_EQ(client->amountDialog.value, 4);
    // The amount moves by one per wheel event whatever its size: a turn of -2 takes 4 to 3.
    client->mouseWheel(-2);
    EXPECT_EQ(client->amountDialog.value, 3);
    client->amountDialog.open = 0;
    client->chatRect = {0, 400, 300, 100};
    // The log covers 420 to 480 of a chat that covers 400 to 500, which leaves a strip above and
    // one below where the wheel must not scroll.
    client->chatLogRect = {0, 420, 300, 60};
    client->mouseMove(10, 410); // over the tabs, not the log
    client->mouseWheel(1);
    EXPECT_EQ(client->chatScroll, 0);
    client->mouseMove(10, 490); // over the typing line
    client->mouseWheel(1);
    EXPECT_EQ(client->chatScroll, 0);
    client->mouseMove(10, 450);
    client->mouseWheel(1);
    EXPECT_EQ(client->chatScroll, 3);
    // Fractions of a turn count: 1.5 turns at three lines each are 4.5, cut to 4 whole lines.
    client->mouseWheel(-1.5f);
    EXPECT_EQ(client->chatScroll, 0); // 3 - 4 stops at the newest line
}

} // namespace

namespace {

// The guild window lies over the round map and takes the turns on it; beside
// the window the map zooms. Under the death picture only the zoom waits, and
// the chat beside the view still scrolls.
TEST_F(Presses, WheelZoomsTheRoundMapBesideTheWindowsAndOnlyTheZoomWaitsForTheDeathPicture) {
    client->newLayout = true;
    client->hudFrames.drawn[RoundMapFrame] = {300, 0, 120, 140};
    client->guildWindow.open = 1;
    client->guildRect = {280, 20, 200, 200};
    client->guildListRect = {280, 40, 200, 150};
    // One turn up takes 28 off the list's scroll, so 56 becomes 28 when the list gets the turn and
    // stays put when the map does.
    client->guildWindow.scroll = 56;
    client->mapZoomStep = 0;
    client->mouseMove(360, 60); // inside the circle and on the guild's list
    client->mouseWheel(1);
    EXPECT_EQ(client->mapZoomStep, 0) << "the window over the map took the turn";
    EXPECT_FLOAT_EQ(client->guildWindow.scroll, 28);
    client->mouseMove(360, 10); // inside the circle, above the window
    client->mouseWheel(1);
    EXPECT_FLOAT_EQ(client->guildWindow.scroll, 28);
    EXPECT_EQ(client->mapZoomStep, 1);
    // With the window closed, the same point over the map is blocked by the death picture alone.
    client->guildWindow.open = 0;

    client->deathReport.shown = 1;
    client->mouseMove(360, 60);
    client->mouseWheel(1);
    EXPECT_EQ(client->mapZoomStep, 1) << "no zoom under the death picture";
    client->chatLogRect = {0, 420, 300, 60};
    client->mouseMove(10, 450);
    client->mouseWheel(1);
    EXPECT_EQ(client->chatScroll, 3);
}

// A right press beside a corpse opens it, whatever was dropped on it; a tile of
// other things only is used through the press's own tile.
TEST_F(Presses, ARightPressBesideACorpseFindsItUnderWhatLiesOnIt) {
    // Takes the first item with a corpse value of 0 or more; a negative value marks everything
    // else, so 0 must count as a corpse.
    u16 corpse = 0;
    for (u16 id = 1; id <= kItemCount && !corpse; ++id)
        if (itemInfo(id)->corpse >= 0) corpse = id;
    // The loaf has to be no corpse itself, or the case of only loaves would prove nothing.
    ASSERT_LT(itemInfo(29)->corpse, 0);
    struct Case {
        const char* what;
        std::vector<u16> things; // bottom first
        bool used;
    };
    const Case cases[] = {
        {"a corpse", {corpse}, true},
        {"a corpse under a loaf", {corpse, 29}, true},
        {"a loaf on a corpse under a loaf", {29, corpse, 29}, true},
        {"only loaves", {29, 29}, false},
    };
    for (const Case& c : cases) {
        // The cases share one client, so the things and requests of the previous case must go
        // first.
        client->thingsOnTiles.clear();
        sent.clear();
        for (const u16 item : c.things) thing(101, 100, item);
        // In the next tile east, nearer the corpse's centre than 0.8 of a tile.
        client->mouseDown(kRight, sx(101) + 20, sy(100), 0, false);
        if (!c.used) {
            EXPECT_TRUE(sent.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(kinds(), std::vector<int>{6}) << c.what;
        const std::vector<u8> body = onlyBody();
        EXPECT_EQ(body[0], 0) << c.what;
        // The x sent is 101, the corpse's tile, although the press landed in tile 102.
        EXPECT_EQ(std::vector<u8>(body.begin() + 1, body.begin() + 5), le32(101)) << c.what;
    }
}

TEST_F(Presses, AStillPressOnASectionHeadingFoldsIt) {
    client->sectionHeadings.push_back({{600, 50, 150, 15}, 2});
    client->mouseDown(SDL_BUTTON_LEFT, 610, 55, 0, false);
    client->mouseUp(SDL_BUTTON_LEFT, 612, 57, false);
    EXPECT_EQ(client->panelFolded[2], 1);
    // The release clears the pressed state, so the second press below starts afresh.
    EXPECT_EQ(client->headingDrag.pressed, 0);
    client->mouseDown(SDL_BUTTON_LEFT, 610, 55, 0, false);
    client->mouseUp(SDL_BUTTON_LEFT, 700, 300, false); // moved: a drop, not a fold
    EXPECT_EQ(client->panelFolded[2], 1);
}

TEST_F(Presses, ACorpseBeatsAMonsterStandingElsewhere) {
    u16 corpse = 0;
    for (u16 id = 1; id <= kItemCount && !corpse; ++id)
        if (itemInfo(id)->corpse >= 0) corpse = id;
    thing(101, 100, corpse);
    place(40, 102, 100, 7).name = "rat";
    client->mouseDown(SDL_BUTTON_RIGHT, sx(101) + 4, sy(100), 0, false);
    ASSERT_EQ(kinds(), std::vector<int>{6});
    EXPECT_EQ(sent[0][3], 0); // on the map
}

} // namespace

namespace {

TEST_F(Presses, WheelOverTheControlsPageScrollsItAndNothingElse) {
    client->optionsWindow.open = 1;
    client->optionsWindow.tab = ControlsTab;
    client->optionsWindow.controlsRect = {0, 400, 300, 100};
    client->chatRect = {0, 400, 300, 100};
    // A turn scrolls the page by 30: 50 becomes 20, and the next turn stops at 0 instead of going
    // to -10.
    client->optionsWindow.controlsScroll = 50;
    client->mouseMove(10, 450);
    client->mouseWheel(1);
    EXPECT_FLOAT_EQ(client->optionsWindow.controlsScroll, 20);
    client->mouseWheel(1);
    EXPECT_FLOAT_EQ(client->optionsWindow.controlsScroll, 0);
    EXPECT_EQ(client->chatScroll, 0);
}

} // namespace

namespace {

TEST_F(Presses, TheMarketDropsItsFocusOffItsFieldsAndItsConfirmationTakesEveryPress) {
    client->market.open = 1;
    client->marketRect = {300, 50, 150, 150};
    client->marketFieldHits.push_back({{310, 60, 50, 12}, MarketSearch});
    client->market.focus = 0;
    client->mouseDown(SDL_BUTTON_LEFT, 315, 65, 0, false);
    EXPECT_EQ(client->market.focus, 0) << "a press on a field keeps it";
    client->mouseDown(SDL_BUTTON_LEFT, 400, 150, 0, false);
    // Focus 0 is a real field, so -1 stands for no focus. This press is inside the market but
    // outside its only field.
    EXPECT_EQ(client->market.focus, -1);
    client->market.confirm = 1;
    // The focus is set again because the press before cleared it. It must survive the next press,
    // since the confirmation takes that before the market can drop its focus.
    client->market.focus = 0;
    client->mouseDown(SDL_BUTTON_LEFT, sx(101), sy(100), 0, false);
    client->mouseUp(SDL_BUTTON_LEFT, sx(101), sy(100), false);
    EXPECT_EQ(client->walkGoalActive, 0) << "the world under a confirmation takes no press";
    EXPECT_EQ(client->market.focus, 0);
}

} // namespace
