// The store's record and rules: numbers with their unit, the name rules,
// opening the store on a page and the pages a record allows.
#include "store_fixture.hpp"

using StoreState = StoreTest;

// The unit is singular for exactly 1 and plural for 0. Commas are counted from the right, so 100
// gets none and 4294967295, with ten digits, starts with a group of one.
TEST(StoreNumbers, MarksTextGroupsThreesAndNamesTheUnit) {
    const struct {
        mmo::u64 n;
        bool unit;
        const char* text;
    } cases[] = {
        {0, true, "0 Dazi Zizas"},        {1, true, "1 Dazi Ziza"},
        {1234567, true, "1,234,567 Dazi Zizas"}, {1000, false, "1,000"},
        {100, false, "100"},              {4294967295ull, false, "4,294,967,295"},
    };
    for (const auto& c : cases) EXPECT_EQ(marksText(c.n, c.unit), c.text) << c.n;
}

// The first broken rule gives the text. An empty name is also shorter than 3 characters but gets
// its own message, so that check comes before the length. The third name has 21 letters, one over
// the limit, and " Mara" has a valid length, so only its space is at fault.
TEST(StoreNumbers, CharacterNameRulesInOrder) {
    const struct {
        const char* name;
        const char* problem;
    } cases[] = {
        {"", "Type the new name."},
        {"Al", "Names are 3-20 characters long."},
        {"Abcdefghijklmnopqrstu", "Names are 3-20 characters long."},
        {" Mara", "No space at the start or the end."},
        {"Mara ", "No space at the start or the end."},
        {"Old_Toma", "Only letters, digits and spaces."},
        {"Old-Toma", "Only letters, digits and spaces."},
        {"Old Toma 2", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(checkCharacterName(c.name), c.problem) << '"' << c.name << '"';
}

// Leftovers from an earlier visit are set first, so that the reset shows. Page 9 lands on the last
// page and -2 on the first, and the focus follows the page: the amount field for sending marks, no
// field on the premium page.
TEST_F(StoreState, OpeningClampsThePageAndAsksForTheRecord) {
    client->store.notice.shown = 1;
    client->store.selected = 4;
    client->store.amountText = "30";
    client->openStore(9);
    EXPECT_EQ(client->store.open, 1);
    EXPECT_EQ(client->store.page, SendMarksPage);
    EXPECT_EQ(client->store.focus, AmountField);
    EXPECT_EQ(client->store.selected, -1);
    EXPECT_EQ(client->store.notice.shown, 0);
    EXPECT_EQ(client->store.amountText, "30"); // typed texts stay
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<mmo::u8>{static_cast<mmo::u8>(RequestKind::Store), 0}));
    client->openStore(-2);
    EXPECT_EQ(client->store.page, PremiumPage);
    EXPECT_EQ(client->store.focus, NoStoreField);
}

TEST_F(StoreState, LooksAndMountsNeedAListingOfTheirPage) {
    for (int page = 0; page <= 5; ++page)
        EXPECT_EQ(client->storeHasPage(page), page != LooksPage && page != MountsPage) << page;
    EXPECT_FALSE(client->storeHasPage(6));
    // Listing 12 brings the Looks page, while 0 and 1 bring neither that page nor Mounts.
    record(100, {{0, 1000}, {17, 5}, {12, 1200}, {1, 2700}});
    EXPECT_TRUE(client->storeHasPage(LooksPage));
    EXPECT_FALSE(client->storeHasPage(MountsPage));
    ASSERT_EQ(client->premium.listings.size(), 3u); // id 17 dropped, the order kept
    EXPECT_EQ(client->premium.listings[1].id, 12);
    EXPECT_EQ(client->premium.listings[2].id, 1);
    client->store.page = MountsPage;
    // Each record replaces the listings before it. Listing 16 keeps the Mounts page open, and the
    // next record lacks it, so the store falls back to the first page.
    record(100, {{16, 2000}});
    EXPECT_EQ(client->store.page, MountsPage);
    record(100, {{12, 1200}});
    EXPECT_EQ(client->store.page, PremiumPage) << "the Mounts tab went with its listing";
}

// Typing and Backspace act on the focused field only, and Tab goes round the two fields. Neither
// editing nor closing with Escape sends a request.
TEST_F(StoreState, BackspaceAndTabEditTheSendForm) {
    open(SendMarksPage);
    client->textInput("125");
    client->storeKey(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(client->store.amountText, "12");
    client->storeKey(SDL_SCANCODE_TAB);
    EXPECT_EQ(client->store.focus, RecipientField);
    client->textInput("Mara");
    client->storeKey(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(client->store.recipient, "Mar");
    client->storeKey(SDL_SCANCODE_TAB);
    EXPECT_EQ(client->store.focus, AmountField);
    client->storeKey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->store.open, 0);
    EXPECT_TRUE(sent.empty());
}

// An empty text reads as 0. A number too large for 32 bits stops at 4294967295; if it wrapped
// instead, 99999999999 would read as 1215752191, a believable but wrong amount.
TEST_F(StoreState, TheAmountReadsAsANumberThatSaturates) {
    EXPECT_EQ(client->storeAmount(), 0u);
    client->store.amountText = "9999999";
    EXPECT_EQ(client->storeAmount(), 9999999u);
    client->store.amountText = "99999999999"; // longer than typing allows
    EXPECT_EQ(client->storeAmount(), 4294967295u);
}

// The record has to go along with the window, or the next character would start with the marks and
// listings of the last one.
TEST_F(StoreState, BackToTheCharacterListClosesTheStoreAndForgetsTheRecord) {
    record(700, {{0, 1000}}, 12, 0x3);
    open(TitlesPage);
    client->dispatch(Body(ServerKind::BackToCharacters).bytes, kNow);
    EXPECT_EQ(client->store.open, 0);
    EXPECT_EQ(client->premium.received, 0);
    EXPECT_EQ(client->premium.marks, 0u);
    EXPECT_TRUE(client->premium.listings.empty());
}
