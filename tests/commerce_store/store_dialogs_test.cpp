// What the player does in the store: the send form's checks, the buy dialog,
// the send confirmation and the result dialog, and the requests they send.
#include "client/session/requests.hpp"
#include "store_fixture.hpp"

namespace {

constexpr Colour kProblem = colourOf(230, 150, 110);

struct StoreDialogs : StoreTest {
    void SetUp() override {
        StoreTest::SetUp();
        // The store's place and size follow from this view, so it is fixed after the base set-up.
        // At 720 wide and centred, the store starts at x 40, which leaves (2, 2) outside it.
        client->viewRect = {0, 0, 800, 600};
    }
    // Copies the request's body out of the writer, so that it can be compared as a vector with an
    // entry of sent.
    std::vector<mmo::u8> bodyOf(mmo::Writer w) { return {w.body(), w.body() + w.bodySize()}; }
    // Fills the fields directly, past focus and typing, then draws, because both the problem text
    // and the Send button's rectangle come from the draw.
    void sendForm(const std::string& amount, const std::string& name) {
        client->store.amountText = amount;
        client->store.recipient = name;
        draw();
    }
};

} // namespace

TEST_F(StoreDialogs, TheSendFormSaysWhatIsWrongAndSendMovesTheFocus) {
    record(1, {});
    open(SendMarksPage);
    draw();
    EXPECT_NE(find("At least 25. Your account has 1 Dazi Ziza."), nullptr);
    EXPECT_NE(find("Send..."), nullptr);

    record(500, {});
    // Each row breaks one rule, three of them by a single step: 24 is one under the minimum of 25,
    // 501 one over the balance of 500, and Al one letter short of 3. The last column is the field
    // that pressing Send has to focus.
    const struct {
        const char* amount;
        const char* name;
        const char* problem;
        mmo::i32 focus;
    } cases[] = {
        {"24", "Mara", "Send at least 25.", AmountField},
        {"", "Mara", "Type how many Dazi Zizas to send.", AmountField},
        {"501", "Mara", "That is more than your account has.", AmountField},
        {"25", "", "Type the name of a character on the other account.", RecipientField},
        {"25", "Al", "Names are 3-20 characters long.", RecipientField},
        {"25", " Mara", "No space at the start or the end.", RecipientField},
        {"25", "Old_Toma", "Only letters, digits and spaces.", RecipientField},
    };
    for (const auto& c : cases) {
        // Cleared first, or a focus left by the row before could pass for the one this press sets.
        client->store.focus = NoStoreField;
        sendForm(c.amount, c.name);
        ASSERT_NE(find(c.problem), nullptr) << c.problem;
        EXPECT_EQ(find(c.problem)->colour, kProblem);
        press(client->store.sendRect);
        EXPECT_EQ(client->store.focus, c.focus) << c.problem;
        client->storeKey(SDL_SCANCODE_RETURN);
        EXPECT_EQ(client->store.confirmSend, 0) << c.problem;
    }
    EXPECT_TRUE(sent.empty());

    sendForm("500", "Mara"); // the whole balance may go
    EXPECT_NE(find("After sending, your account keeps 0 Dazi Zizas."), nullptr);
    EXPECT_NE(find("Send"), nullptr);
}

TEST_F(StoreDialogs, SendingGoesThroughTheConfirmation) {
    record(500, {});
    open(SendMarksPage);
    draw();
    press(client->store.fieldRects[AmountField]);
    client->textInput("30");
    press(client->store.fieldRects[RecipientField]);
    EXPECT_EQ(client->store.focus, RecipientField);
    client->textInput("Mara");
    draw();
    press(client->store.sendRect);
    ASSERT_EQ(client->store.confirmSend, 1);
    EXPECT_EQ(client->store.focus, NoStoreField);
    draw();
    EXPECT_NE(find("Send 30 Dazi Zizas to Mara's account?"), nullptr);
    EXPECT_NE(find("Sending cannot be undone."), nullptr);
    press(client->store.cancelRect);
    EXPECT_EQ(client->store.confirmSend, 0);
    EXPECT_EQ(client->store.focus, AmountField) << "Cancel on the send page";
    client->storeKey(SDL_SCANCODE_RETURN);
    ASSERT_EQ(client->store.confirmSend, 1);
    client->storeKey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->store.confirmSend, 0);
    EXPECT_EQ(client->store.focus, NoStoreField) << "Escape leaves no field focused";
    EXPECT_EQ(client->store.open, 1);
    EXPECT_TRUE(sent.empty());
    // Keypad Enter opens the confirmation even with no field focused, but sends nothing. The
    // single request leaves only when the dialog's own button, placed by the draw, is pressed.
    client->storeKey(SDL_SCANCODE_KP_ENTER);
    draw();
    press(client->store.okRect);
    ASSERT_EQ(sent.size(), 1u);
    // The expected bytes come from the client's own builder, so this pins the amount and the name,
    // not the layout of the message.
    EXPECT_EQ(sent[0], bodyOf(storeSendRequest(30, "Mara")));
    EXPECT_EQ(client->store.confirmSend, 0);
    EXPECT_EQ(client->store.recipient, "Mara") << "kept until the server's answer";
}

TEST_F(StoreDialogs, AnUnaffordableItemOffersNoBuyButton) {
    record(100, {{4, 300}});
    open(TitlesPage);
    draw();
    ASSERT_EQ(client->store.buyHits.size(), 1u);
    press(client->store.buyHits[0].rect);
    // The selection holds the listing's id, 4, not its place in buyHits, which is 0. Since 0 is an
    // id too, -1 stands for no choice.
    ASSERT_EQ(client->store.selected, 4);
    draw();
    ASSERT_NE(find("You need 200 Dazi Zizas more."), nullptr);
    EXPECT_EQ(find("You need 200 Dazi Zizas more.")->colour, colourOf(230, 120, 110));
    EXPECT_NE(find("Close"), nullptr);
    // A button without width is not on offer. Return must then do nothing as well, or the keyboard
    // would buy what the mouse cannot.
    EXPECT_EQ(client->store.okRect.w, 0);
    client->storeKey(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(client->store.selected, 4);
    press(client->store.cancelRect);
    EXPECT_EQ(client->store.selected, -1);
}

TEST_F(StoreDialogs, BuyingSendsTheShownPriceOfTheLastListing) {
    // Id 0 is listed twice, and the later price counts even for a press on the first tile: 3,000 -
    // 1,000 leaves 2,000, and the request carries 1000.
    record(3000, {{0, 1200}, {0, 1000}});
    open(PremiumPage);
    draw();
    ASSERT_EQ(client->store.buyHits.size(), 2u);
    press(client->store.buyHits[0].rect);
    draw();
    EXPECT_NE(find("Your account keeps 2,000 Dazi Zizas."), nullptr);
    EXPECT_NE(find("Added to any premium time the account has left."), nullptr);
    client->storeKey(SDL_SCANCODE_RETURN);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], bodyOf(storeBuyRequest(0, 1000, "")));
    EXPECT_EQ(client->store.selected, -1);
}

TEST_F(StoreDialogs, ANameChangeWaitsForANameThatPassesTheRules) {
    record(3000, {{7, 1000}});
    open(ServicesPage);
    client->store.itemText = "left over";
    draw();
    press(client->store.buyHits[0].rect);
    EXPECT_EQ(client->store.focus, ItemTextField);
    EXPECT_TRUE(client->store.itemText.empty());
    draw();
    EXPECT_NE(find("Type the new name."), nullptr);
    EXPECT_NE(find("New name for this character"), nullptr);
    EXPECT_EQ(client->store.okRect.w, 0);
    client->textInput("Wren_");
    draw();
    EXPECT_NE(find("Only letters, digits and spaces."), nullptr);
    EXPECT_EQ(client->store.okRect.w, 0);
    // Backspace takes the underscore off Wren_, and the remaining Wren passes. Only then does the
    // dialog lay out its button.
    client->storeKey(SDL_SCANCODE_BACKSPACE);
    draw();
    EXPECT_NE(find("The name changes at once, for everyone."), nullptr);
    ASSERT_GT(client->store.okRect.w, 0);
    press(client->store.okRect);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], bodyOf(storeBuyRequest(7, 1000, "Wren")));
}

TEST_F(StoreDialogs, TheResultDialogAndPressesOutsideTheStore) {
    record(500, {});
    open(PremiumPage);
    // The body is a success byte, a heading, a text and the balance left. Here 1 goes with DONE,
    // and 0 below with NOT DONE.
    client->dispatch(Body(ServerKind::StoreResult).u8(1).str("Thank you").str("30 days were added.").u32(400).bytes,
                     kNow);
    draw();
    EXPECT_TRUE(titled("DONE"));
    EXPECT_NE(find("30 days were added."), nullptr);
    EXPECT_NE(find("400 Dazi Zizas left"), nullptr);
    client->storeClick(client->store.rect.x + 5, client->store.rect.y + 5); // inside: only the dialog goes
    EXPECT_EQ(client->store.notice.shown, 0);
    EXPECT_EQ(client->store.open, 1);
    client->dispatch(Body(ServerKind::StoreResult).u8(0).str("Not sent").str("No.").u32(400).bytes, kNow);
    draw();
    EXPECT_TRUE(titled("NOT DONE"));
    // With the dialog up, a press outside closes the dialog and the store together, unlike the one
    // inside.
    client->storeClick(2, 2); // outside the store
    EXPECT_EQ(client->store.notice.shown, 0);
    EXPECT_EQ(client->store.open, 0);

    open(PremiumPage);
    draw();
    client->storeClick(2, 2);
    EXPECT_EQ(client->store.open, 0);
    open(PremiumPage);
    draw();
    press(client->store.closeRect);
    EXPECT_EQ(client->store.open, 0);
}

TEST_F(StoreDialogs, ATitleButtonAsksAtOnceAndTheRecordSaysWhatIsWorn) {
    // 0x2 has only bit 1 set, which stands for title 2, since bit n - 1 belongs to title n. With
    // None in front that makes two buttons, and index 1 is title 2.
    record(500, {}, 0, 0x2);
    open(TitlesPage);
    draw();
    ASSERT_EQ(client->store.titleHits.size(), 2u);
    press(client->store.titleHits[1].rect);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], bodyOf(storeTitleRequest(2)));
    // Asking changes nothing locally: the worn title moves only when the next record names it.
    EXPECT_EQ(client->premium.wornTitle, 0);
    record(500, {}, 0, 0x2, 2);
    EXPECT_EQ(client->premium.wornTitle, 2);
}

TEST_F(StoreDialogs, TabsChangeThePageAndTheFocus) {
    record(500, {});
    open(PremiumPage);
    draw();
    press(client->store.tabHits.back().rect);
    EXPECT_EQ(client->store.page, SendMarksPage);
    EXPECT_EQ(client->store.focus, AmountField);
    draw();
    press(client->store.tabHits[1].rect);
    EXPECT_EQ(client->store.page, TitlesPage);
    EXPECT_EQ(client->store.focus, NoStoreField);
}
