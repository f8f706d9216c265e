// The outfit window's drawing and the limits it shows, and the inspect window
// read from server kind 40: its optional tail, a message cut short, the lines
// it draws and when it closes by itself.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "client/session/items.hpp"
#include "client/session/requests.hpp"
#include "tests/support/drawers_fixture.hpp"
#include "tests/support/window_fixture.hpp"

namespace {

using mmo::RequestKind;
using mmo::ServerKind;

// Checks the outfit and inspect windows by the texts they draw, the pixels they leave and the
// messages they send. The outfit tests set what the player owns, open the window, press its
// buttons and read the request kinds sent. The inspect tests build server messages by hand, pass
// them through dispatch and draw the resulting record. Both windows publish their button
// rectangles for the presses, and these three colours tell muted, highlighted and ordinary text
// apart.
constexpr Colour kHint = colourOf(160, 156, 150);
constexpr Colour kGold = colourOf(255, 220, 120);
constexpr Colour kPlain = colourOf(240, 240, 240);

// Gives the outfit window a player of order 1 and calls its drawing and click handler directly,
// without the rest of the interface.
struct OutfitDraw : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        client->stats.order = 1; // sworn to the Bulwark
        client->premium.received = 1;
    }
    void draw(u64 now = 1000) {
        drawn.clear();
        client->drawOutfit(now);
    }
    // A rectangle of width 0 marks a button that is not offered, and pressing one fails the test.
    // The redraw afterwards lets the caller check texts and rectangles at once. The assertion
    // leaves this helper only, so the calling test runs on.
    void press(const SDL_FRect& r) {
        ASSERT_GT(r.w, 0);
        client->outfitClick(r.x + r.w / 2, r.y + r.h / 2);
        draw();
    }
    std::vector<int> kinds() const {
        std::vector<int> k;
        for (const auto& body : sent) k.push_back(body[0]);
        return k;
    }
    OutfitWindow& w() { return client->outfitWindow; }
};

TEST_F(OutfitDraw, ShowsTheWornRowItsAddOnsMountAndTitleAndItsButtons) {
    CreatureView& me = client->creatures[1];
    me.look = 1;
    me.addons = 1;
    // Bit 0 of the mask is the hat and bit 1 the cloak. The mask says what is owned, while
    // me.addons says what is worn.
    client->addonMasks[0] = 1; // the hat is owned, the cloak is not
    // Bits 0 and 2 are set, which gives the count of 2 owned mounts out of 4.
    client->mounts = {0b101, 0, 0};
    client->premium.ownedTitles = 0;
    client->openOutfitWindow();
    draw();
    EXPECT_EQ(find("1 of 6")->colour, kHint);
    EXPECT_EQ(find("Wanderer")->colour, kPlain);
    EXPECT_EQ(find("Hat: on")->colour, kGold);
    EXPECT_EQ(find("Cloak")->colour, kHint) << "a piece not owned has no state";
    EXPECT_TRUE(has("Greyed pieces are earned on errands."));
    EXPECT_EQ(find("On foot")->colour, kHint);
    EXPECT_TRUE(hasStarting("2 of 4 owned."));
    EXPECT_EQ(find("None")->colour, kHint);
    EXPECT_TRUE(hasStarting("Titles come from"));
    EXPECT_TRUE(has("Wear it"));
    EXPECT_TRUE(has("Cancel"));
    const SDL_FRect& r = w().rect;
    EXPECT_FLOAT_EQ(r.x, client->viewRect.x + (client->viewRect.w - 430) / 2);
    EXPECT_FLOAT_EQ(r.w, 430);
    EXPECT_FLOAT_EQ(w().confirm.x, r.x + 430 - 14 - 150);
    EXPECT_FLOAT_EQ(w().close.y, r.y + 356 - 30);

    press(w().addonToggles[0]);
    EXPECT_TRUE(has("Hat: off"));
    press(w().addonToggles[1]);
    // The hat was switched off just before, so 0 shows that the press on the cloak set no bit
    // either.
    EXPECT_EQ(w().addons, 0) << "a piece not owned cannot be switched on";

    // This moves to row index 1, shown as 2 of 6. Its order matches the player's order 1, so the
    // outfit's line is gold.
    press(w().nextOutfit);
    EXPECT_TRUE(has("2 of 6"));
    EXPECT_EQ(find("Bulwark outfit")->colour, kGold);
    EXPECT_FALSE(has("Add-ons")) << "the Oath Plate has no add-ons";
    EXPECT_EQ(w().addonToggles[0].w, 0);
}

TEST_F(OutfitDraw, ALockedRowShowsWhyOnItsButtonAndSendsNothing) {
    struct Case {
        int row;
        u8 premium, order;
        const char* button;
        Colour nameColour;
    };
    // Row 5 needs premium, while rows 1 and 2 need their own order. Row 1 with order 1 is wearable
    // without premium and has a plain name; the wearable premium row has a gold one.
    for (const Case c : {Case{5, 0, 1, "Premium", kHint}, Case{5, 1, 1, "Wear it", kGold},
                         Case{2, 1, 1, "Not sworn", kHint}, Case{1, 1, 0, "Not sworn", kHint},
                         Case{1, 0, 1, "Wear it", kPlain}}) {
        SCOPED_TRACE(c.row);
        client->isPremium = c.premium;
        client->stats.order = c.order;
        client->openOutfitWindow();
        // Chosen after opening, because openOutfitWindow picks the row of the look being worn and
        // would replace it.
        w().outfit = c.row;
        draw();
        ASSERT_TRUE(has(c.button));
        const OutfitRow& row = outfitTable[static_cast<std::size_t>(c.row)];
        EXPECT_EQ(find(row.premiumOnly ? std::string(row.name) + " *" : row.name)->colour, c.nameColour);
        EXPECT_EQ(has("* for premium Wardens"), c.row == 5);
        sent.clear();
        press(w().confirm);
        // The button's text decides the rest: Wear it sends one request and closes the window, and
        // the other texts send nothing and leave it open.
        const bool wearable = std::string(c.button) == "Wear it";
        EXPECT_EQ(kinds(), wearable ? std::vector<int>{mmo::kindByte(RequestKind::Outfit)} : std::vector<int>{});
        EXPECT_EQ(w().open, wearable ? 0 : 1);
    }
    client->stats.order = 1;
    client->openOutfitWindow();
    w().outfit = 2;
    draw();
    EXPECT_EQ(find("Strider outfit")->colour, kHint) << "another order's outfit";
}

TEST_F(OutfitDraw, MountAndTitleArrowsStopOnlyOnWhatIsOwned) {
    client->mounts = {0, 0, 0};
    // Bit n stands for title n + 1. From none, the arrow passes over 1 to reach 2, then over 3 to
    // reach 4, and then wraps round to none.
    client->premium.ownedTitles = 0b1010; // titles 2 and 4
    client->openOutfitWindow();
    draw();
    press(w().nextMount);
    EXPECT_TRUE(has("On foot"));
    EXPECT_TRUE(hasStarting("No mounts yet."));
    press(w().previousMount);
    EXPECT_EQ(w().mount, 0);
    press(w().nextTitle);
    EXPECT_EQ(find("Lampbearer")->colour, colourOf(230, 200, 120));
    press(w().nextTitle);
    EXPECT_TRUE(has("of the Last Light"));
    press(w().nextTitle);
    EXPECT_TRUE(has("None"));
    EXPECT_FALSE(hasStarting("Titles come from")) << "titles are owned";
    // The mask changes while the window is open, and the next press already follows it: from on
    // foot it goes past mounts 1 to 3 to the fourth.
    client->mounts = {0b1000, 0, 0};
    press(w().nextMount);
    EXPECT_TRUE(has("Ember Lizard *"));
}

TEST_F(OutfitDraw, WearItSendsTheTitleAndMountOnlyWhenTheyChanged) {
    CreatureView& me = client->creatures[1];
    // Look 82 belongs to row 1, which the player's order allows, so Wear it is available.
    me.look = 82;
    client->mounts = {0b1, 1, 1}; // riding the pony
    client->premium.ownedTitles = 0b10;
    client->premium.wornTitle = 2;
    client->openOutfitWindow();
    EXPECT_EQ(w().mount, 1) << "the ridden mount is chosen";
    EXPECT_EQ(w().title, 2) << "the worn title is chosen";
    draw();
    sent.clear();
    press(w().confirm);
    EXPECT_EQ(kinds(), std::vector<int>{mmo::kindByte(RequestKind::Outfit)});
    ASSERT_EQ(sent[0].size(), 8u);
    // The look follows the kind byte with its low byte first, here 82 and then 0.
    EXPECT_EQ(sent[0][1] | sent[0][2] << 8, 82);

    client->openOutfitWindow();
    draw();
    // Title 1 is not owned, so going back from 2 lands on none.
    press(w().previousTitle);
    press(w().nextMount); // the pony, then on foot
    sent.clear();
    press(w().confirm);
    // The outfit request goes first, then the changed title and then the changed mount. The last
    // two end in 0, for none and on foot.
    ASSERT_EQ(kinds(), (std::vector<int>{mmo::kindByte(RequestKind::Outfit), mmo::kindByte(RequestKind::Store),
                                         mmo::kindByte(RequestKind::Mount)}));
    EXPECT_EQ(sent[1], (std::vector<u8>{mmo::kindByte(RequestKind::Store), 3, 0}));
    EXPECT_EQ(sent[2], (std::vector<u8>{mmo::kindByte(RequestKind::Mount), 0}));
}

TEST_F(OutfitDraw, ASecondLookOpensOnItsOwnRowAndWearItKeepsIt) {
    // Each row gives the look worn, the row expected and the look sent. Wearing 87 opens row 1 and
    // sends 82, so the request carries the row's base look and not the one shown. Premium is on
    // because row 5 could not be confirmed without it.
    for (const auto& [shown, row, look] : {std::tuple<u16, int, u16>{87, 1, 82}, {66, 0, 1}, {91, 5, 86}, {7, 0, 1}}) {
        SCOPED_TRACE(shown);
        client->isPremium = 1;
        client->creatures[1].look = shown;
        client->openOutfitWindow();
        EXPECT_EQ(w().outfit, row);
        draw();
        sent.clear();
        press(w().confirm);
        ASSERT_EQ(kinds(), std::vector<int>{mmo::kindByte(RequestKind::Outfit)});
        EXPECT_EQ(sent[0][1] | sent[0][2] << 8, look);
    }
}

// Puts the inspected Warden among the known creatures, since the window closes once that creature
// is gone. Messages arrive at 1000 and are drawn at 2000.
struct InspectDraw : WindowTest {
    static constexpr u32 kTam = 8;
    void SetUp() override {
        WindowTest::SetUp();
        CreatureView& tam = place(kTam, 101, 100, 7);
        tam.player = 1;
        tam.name = "Tam";
    }
    // Kind 40 up to the skills; the head holds item 8, the hand nothing.
    static Body upToSkills(u8 gm = 0, u8 premium = 1) {
        Body b(ServerKind::Inspected);
        b.u32(kTam).str("Tam").u32(30).u8(2).str("Of the clearing").u16(83).u8(premium).u8(gm);
        // Ten slots follow, each an item and a count, and slot 1 alone is filled. The 14 skills
        // after them run from 10 to 23.
        for (int slot = 1; slot <= 10; ++slot) b.u16(slot == 1 ? 8 : 0).u16(slot == 1 ? 1 : 0);
        for (int i = 0; i < 14; ++i) b.u16(static_cast<u16>(10 + i));
        return b;
    }
    void receive(const Body& b) { client->dispatch(b.bytes, 1000); }
    void draw(u64 now = 2000) {
        drawn.clear();
        client->drawInspect(now);
    }
    // The colour of the pixel at (x, y) of the frame drawn last.
    std::array<u8, 3> pixel(float x, float y) {
        // SDL hands back a new surface that the caller must destroy. If reading fails, the result
        // stays black.
        SDL_Surface* shot = SDL_RenderReadPixels(sdl.renderer, nullptr);
        std::array<u8, 3> rgb{};
        u8 a = 0;
        if (shot) SDL_ReadSurfacePixel(shot, static_cast<int>(x), static_cast<int>(y), &rgb[0], &rgb[1], &rgb[2], &a);
        SDL_DestroySurface(shot);
        return rgb;
    }
    InspectInfo& in() { return client->inspectInfo; }
};

TEST_F(InspectDraw, AMessageEndingAfterTheSkillsShowsNoTitleNoBlessingsAndNoNotes) {
    receive(upToSkills());
    ASSERT_EQ(in().open, 1);
    EXPECT_EQ(in().title, 0);
    EXPECT_EQ(in().equipment[0].item, 8);
    draw();
    EXPECT_EQ(find("Level 30")->colour, kGold);
    EXPECT_EQ(find("Strider")->colour, kPlain);
    EXPECT_EQ(find("Of the clearing")->colour, kHint);
    EXPECT_EQ(find("Premium")->colour, kGold);
    EXPECT_FLOAT_EQ(find("Premium")->y, find("Of the clearing")->y + 13) << "no title line, no notes";
    EXPECT_EQ(find("Skills")->colour, kHint);
    EXPECT_EQ(find("Cooking")->colour, kPlain);
    // The last skill's level, 23, is two characters of 6, so it ends 12 inside the right edge.
    EXPECT_FLOAT_EQ(find("23")->x + 12, in().rect.x + 380 - 12) << "levels right-aligned";
    EXPECT_EQ(in().rect.w, 380);
    EXPECT_FLOAT_EQ(in().closeBox.x, in().rect.x + 358);

    // Every blessing box has the dim edge: read back at the bottom edge of the first.
    const float gx = in().rect.x + 12 + 104 + 12, gy = in().rect.y + 30;
    const auto edge = pixel(gx + 8, gy + 4 * 38 + 31 + 15);
    EXPECT_EQ(edge, (std::array<u8, 3>{74, 80, 94}));
    // The portrait box of an unknown look stays empty.
    EXPECT_EQ(pixel(in().rect.x + 12 + 52, in().rect.y + 30 + 60), (std::array<u8, 3>{22, 25, 32}));
}

TEST_F(InspectDraw, TheTailGivesTheTitleBlessingsAndNotesInTheirOrder) {
    Body b = upToSkills();
    b.u8(2);
    receive(b);
    draw();
    EXPECT_EQ(find("Lampbearer")->colour, colourOf(230, 200, 120)) << "the first optional byte is the title";
    EXPECT_EQ(in().blessings, 0) << "a title without the blessings byte";
    const float gx = in().rect.x + 12 + 104 + 12, gy = in().rect.y + 30;
    EXPECT_EQ(pixel(gx + 8, gy + 4 * 38 + 31 + 15), (std::array<u8, 3>{74, 80, 94}));

    // The tail reads title, blessings, note, detail. The value 0b101 holds blessings 0 and 2, so
    // of the two boxes checked below, 18 apart, the first is lit and the second dim.
    receive(Body(upToSkills()).u8(3).u8(0b101).str("3 felled").str("this season"));
    draw();
    EXPECT_TRUE(has("of Candlewick"));
    EXPECT_EQ(find("3 felled")->colour, colourOf(150, 214, 176));
    EXPECT_EQ(find("this season")->colour, kHint);
    EXPECT_FLOAT_EQ(find("Premium")->y, find("this season")->y + 13);
    EXPECT_EQ(pixel(gx + 8, gy + 4 * 38 + 31 + 15), (std::array<u8, 3>{255, 220, 120})) << "blessing 0 held";
    EXPECT_EQ(pixel(gx + 18 + 8, gy + 4 * 38 + 31 + 15), (std::array<u8, 3>{74, 80, 94})) << "blessing 1 not held";
}

TEST_F(InspectDraw, AMessageCutShortChangesNothing) {
    receive(Body(upToSkills()).u8(1).u8(3).str("note").str("detail"));
    ASSERT_EQ(in().open, 1);
    // Closed by hand, so that a short message that opened the window would be noticed.
    in().open = 0;
    for (std::size_t cut : {1u, 20u, 60u}) {
        SCOPED_TRACE(cut);
        // The gamemaster flag is set here but not in the stored record, so even a partly applied
        // message would show.
        receive(upToSkills(1).cut(cut));
        EXPECT_EQ(in().open, 0) << "no window opens";
        EXPECT_EQ(in().noteText, "note") << "the old record stays";
        EXPECT_EQ(in().isGamemaster, false);
    }
    // A message may end after the skills or after the title, but a note that has begun needs both
    // of its lines.
    Body lonelyNote = upToSkills();
    lonelyNote.u8(1).u8(3).str("only one line");
    receive(lonelyNote);
    EXPECT_EQ(in().open, 0) << "a note without its detail is cut short too";
}

TEST_F(InspectDraw, AGamemasterIsShownAsSuchAndTheHoverNamesTheItemUnderThePointer) {
    // Both flags are set, to show that the gamemaster line takes the place of the premium one.
    receive(upToSkills(1, 1));
    draw();
    EXPECT_EQ(find("Gamemaster")->colour, colourOf(240, 190, 80));
    EXPECT_FALSE(has("Premium"));
    const float gx = in().rect.x + 12 + 104 + 12, gy = in().rect.y + 30;
    // The head is in the second column of the top row, and 18 more reaches about the middle of its
    // cell. The hover is worked out while drawing, so a move needs a new draw.
    client->mouseX = gx + 38 + 18; // the head
    client->mouseY = gy + 18;
    draw();
    const DrawnText* hover = find(itemInfo(8)->name);
    ASSERT_NE(hover, nullptr);
    EXPECT_FLOAT_EQ(hover->y, gy + 4 * 38 + 4);
    client->mouseX = gx + 18; // the neck, empty
    draw();
    EXPECT_FALSE(has(itemInfo(8)->name));
}

TEST_F(InspectDraw, ItClosesOnceTheWardenIsNoLongerKnownAndOnPresses) {
    receive(upToSkills());
    draw();
    const SDL_FRect inside = in().rect;
    client->mouseDown(SDL_BUTTON_LEFT, inside.x + 200, inside.y + 200, 2000, false);
    EXPECT_EQ(in().open, 1) << "a press inside does nothing";
    client->mouseDown(SDL_BUTTON_LEFT, in().closeBox.x + 3, in().closeBox.y + 3, 2000, false);
    EXPECT_EQ(in().open, 0);
    // Over the outfit window it is drawn last and takes the press first.
    client->openOutfitWindow();
    client->drawOutfit(2000);
    receive(upToSkills());
    draw();
    client->mouseDown(SDL_BUTTON_LEFT, in().closeBox.x + 3, in().closeBox.y + 3, 2000, false);
    EXPECT_EQ(in().open, 0);
    EXPECT_EQ(client->outfitWindow.open, 1);
    client->outfitWindow.open = 0;
    receive(upToSkills());
    client->creatures.erase(kTam);
    // The creature's removal alone does not close the window. After the update and draw its
    // rectangle must be empty too.
    client->updateWindows(2000); // the frame's update, then its draw
    draw();
    EXPECT_EQ(in().open, 0);
    EXPECT_EQ(in().rect.w, 0);
}

TEST_F(InspectDraw, InspectAsksTheServerAboutThatWarden) {
    client->inspect(kTam);
    ASSERT_EQ(sent.size(), 1u);
    // The id goes out as four bytes, lowest first, so 8 becomes 8, 0, 0, 0.
    EXPECT_EQ(sent[0], (std::vector<u8>{mmo::kindByte(RequestKind::Inspect), kTam, 0, 0, 0}));
}

// Worn in the neck slot, an item of an id the table does not know leaves its
// cell blank; the empty legs slot shows its dimmed empty-slot icon.
TEST_F(InspectDraw, AnUnknownItemLeavesItsCellBlankWhileAnEmptySlotShowsItsIcon) {
    // A fully white, opaque strip makes an icon drawn from it stand out from the cell's dark fill,
    // even when dimmed.
    client->itemsTexture = paintedTexture(sdl.renderer, 32 * 300, 32, [](int, int) { return Rgba{255, 255, 255, 255}; });
    Body b(ServerKind::Inspected);
    b.u32(kTam).str("Tam").u32(30).u8(2).str("Of the clearing").u16(83).u8(0).u8(0);
    for (int slot = 1; slot <= 10; ++slot) b.u16(slot == 10 ? 999 : 0).u16(slot == 10 ? 1 : 0);
    for (int i = 0; i < 14; ++i) b.u16(10);
    receive(b);
    ASSERT_EQ(in().open, 1);
    draw();
    const float gx = in().rect.x + 12 + 104 + 12, gy = in().rect.y + 30;
    // This pixel is the reference: the centre of the neck cell must match it, and the centre of
    // the legs cell, second column and third row, must not.
    const auto fill = pixel(gx + 1, gy + 1); // inside the neck cell's edge, beside its icon
    EXPECT_EQ(pixel(gx + 18, gy + 18), fill) << "the unknown item's cell is blank";
    EXPECT_NE(pixel(gx + 38 + 18, gy + 2 * 38 + 18), fill) << "the empty legs slot shows its icon";
}

} // namespace
