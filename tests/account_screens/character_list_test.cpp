// The character list: rows and cards from server kind 23, the right column,
// Return, creating, the two-press deletion, the password change and the
// recovery e-mail.
#include "account_fixture.hpp"

namespace {

using CharacterList_ = AccountTest;

// With the name box empty and no character to enter, Return has nothing to send. Once a name is
// typed, Return asks for that character with mode 3 and empties the box.
TEST_F(CharacterList_, AnAccountWithoutCharactersShowsTheHintsAndReturnWaitsForAName) {
    characterList("tester", 0, {});
    ASSERT_EQ(client->accountStage, CharacterList);
    frame();
    EXPECT_EQ(drawnCount("No characters yet."), 1);
    EXPECT_EQ(drawnCount("Name one on the right."), 1);
    EXPECT_EQ(drawnCount("Free account"), 1);
    // Codes in the order the screen registered them. The row codes, which start at 18, are absent
    // because there is no character to list.
    EXPECT_EQ(hitCodes(), (std::vector<int>{0, 4, 9, 1, 8, 10, 13, 17, 5}));
    key(kReturn);
    // Tab leaves the focus at 0 on this screen, so the name typed next still lands in the name
    // box.
    key(kTab);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(client->accountFocus, 0);
    type("Corwin");
    key(kReturn);
    ASSERT_EQ(accountRequests().size(), 1u);
    EXPECT_EQ(accountRequests()[0].mode, 3);
    EXPECT_EQ(accountRequests()[0].third, "Corwin");
    EXPECT_EQ(client->newCharacterName, "");
}

TEST_F(CharacterList_, RowsShowLevelOrderAndRegionTallOrInOneLine) {
    // Focus 2 on the sign-in stage shows that arriving is what resets the focus to 0. The second
    // list below comes while the screen is already open and leaves focus 3 alone.
    client->accountFocus = 2;
    client->accountStage = SignIn;
    // Each triple is level, order and region. Odd brings 9, 7 and 2 yet reads Level 1 Warden and
    // Candlewick, the same as Brenna's zeros, so a bad summary is replaced whole and not field by
    // field.
    characterList("tester", 1, {{"Aldric", {12, 1, 1}}, {"Brenna", {0, 0, 0}}, {"Odd", {9, 7, 2}}});
    EXPECT_EQ(client->accountFocus, 0) << "arriving at the list focuses the name box";
    frame();
    // One day takes the singular, the 30 days further down the plural; 0 days reads Free account,
    // as in the test above.
    EXPECT_EQ(drawnCount("Premium: 1 day left"), 1);
    EXPECT_EQ(drawnCount("Aldric"), 1);
    EXPECT_EQ(drawnCount("Level 12 Bulwark"), 1);
    EXPECT_EQ(drawnCount("Brannoch"), 1);
    EXPECT_EQ(drawnCount("Level 1 Warden"), 2) << "level 0 shows 1; a summary out of range is the default";
    EXPECT_EQ(drawnCount("Candlewick"), 2);
    const std::vector<int> codes = hitCodes();
    // The rows are registered ahead of the right column, so the first hits are the characters,
    // each 18 plus its position in the list.
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 3), (std::vector<int>{18, 19, 20}));

    // A short window makes the rows short: one line each.
    SDL_SetWindowSize(sdl.window, 1000, 240);
    frame();
    EXPECT_EQ(drawnCount("Level 12 Bulwark, Brannoch"), 1);
    EXPECT_EQ(drawnCount("Level 12 Bulwark"), 0);
    // fieldHits[0] is the first row. Its hit covers 28 of the 34 in the pitch, which leaves 6
    // between rows.
    EXPECT_FLOAT_EQ(client->fieldHits[0].rect.h, 34 - 6) << "rows keep their least pitch";

    // A list that arrives again keeps the focus where it is.
    client->accountFocus = 3;
    characterList("tester", 30, {{"Aldric", {12, 1, 1}}});
    EXPECT_EQ(client->accountFocus, 3);
    frame();
    EXPECT_EQ(drawnCount("Premium: 30 days left"), 1);
}

TEST_F(CharacterList_, ReturnWithTheNameBoxEmptyEntersTheFirstCharacter) {
    characterList("tester", 0, {{"Aldric", {12, 1, 1}}, {"Brenna", {3, 0, 0}}});
    frame();
    ASSERT_TRUE(press(AccountAction::FirstCharacter + 1));
    EXPECT_EQ(accountRequests().back().third, "Brenna");
    // Picking Brenna moved the client on to EnteringWorld, so the stage is set back by hand before
    // Return can act on the list again.
    client->accountStage = CharacterList;
    key(kReturn);
    EXPECT_EQ(accountRequests().back().mode, 1);
    EXPECT_EQ(accountRequests().back().third, "Aldric");
    EXPECT_EQ(client->accountStage, EnteringWorld);
}

// The first press sets deleteArmedUntil to networkNow + 5000 and sends nothing. A press before
// that time sends mode 5 with the name then in the box, empties the box and disarms.
TEST_F(CharacterList_, DeletingTakesTwoPressesWithinFiveSeconds) {
    characterList("tester", 0, {{"Aldric", {12, 1, 1}}});
    client->accountAction(AccountAction::DeleteCharacter);
    EXPECT_EQ(client->deleteArmedUntil, 0u) << "no name: nothing armed";
    client->newCharacterName = "Aldric";
    frame(kNow);
    ASSERT_TRUE(press(AccountAction::DeleteCharacter));
    EXPECT_TRUE(sent.empty());
    frame(kNow);
    EXPECT_EQ(drawnCount("Sure?"), 1);
    EXPECT_EQ(drawnCount("Press again to delete Aldric for good."), 1);
    // Typing another name keeps it armed: the line shows what will go.
    client->newCharacterName = "Brenna";
    // Armed at 100000 until 105000, so 104999 is the last millisecond at which a second press
    // still deletes.
    frame(kNow + 4999);
    EXPECT_EQ(drawnCount("Press again to delete Brenna for good."), 1);
    client->networkNow = kNow + 4999;
    client->accountAction(AccountAction::DeleteCharacter);
    ASSERT_EQ(accountRequests().size(), 1u);
    EXPECT_EQ(accountRequests()[0].mode, 5);
    EXPECT_EQ(accountRequests()[0].third, "Brenna");
    EXPECT_EQ(client->newCharacterName, "");
    EXPECT_EQ(client->deleteArmedUntil, 0u);

    // At 5000 ms or later the second press arms again instead.
    client->newCharacterName = "Aldric";
    // Turning the clock back to 100000 opens a fresh window up to 105000. The press at exactly
    // 105000 falls outside it, so it sends nothing and arms until 110000.
    client->networkNow = kNow;
    client->accountAction(AccountAction::DeleteCharacter);
    client->networkNow = kNow + 5000;
    client->accountAction(AccountAction::DeleteCharacter);
    EXPECT_EQ(accountRequests().size(), 1u);
    EXPECT_EQ(client->deleteArmedUntil, kNow + 10000);
    frame(kNow + 5000);
    // While armed the button reads Sure? in place of Delete, so a missing Delete shows that the
    // late press armed it again.
    EXPECT_EQ(drawnCount("Delete"), 0);
}

// The focus actions are shared with the sign-in form but fill other fields here: FocusAccount
// types into newCharacterName and FocusPassword into oldPassword. The sign-in password must stay
// untouched throughout.
TEST_F(CharacterList_, TheFieldsOfTheListTakeTheirOwnText) {
    characterList("tester", 0, {});
    const std::pair<AccountAction, std::string Client::*> fields[] = {
        {AccountAction::FocusAccount, &Client::newCharacterName},
        {AccountAction::FocusPassword, &Client::oldPassword},
        {AccountAction::FocusNewPassword, &Client::newPassword},
        {AccountAction::FocusRecoveryEmail, &Client::recoveryEmail},
    };
    const std::size_t limits[] = {20, 20, 20, 64};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        // press looks the code up among the hits of the last frame, so the screen is drawn before
        // each press.
        frame();
        ASSERT_TRUE(press(fields[i].first));
        // Seventy characters overrun even the longest limit, the 64 of the e-mail, so each field
        // has to cut.
        type(std::string(70, 'x'));
        EXPECT_EQ((*client).*fields[i].second, std::string(limits[i], 'x'));
    }
    EXPECT_EQ(client->password, "");
}

TEST_F(CharacterList_, ChangingThePasswordKeepsTheNewOneOnlyWhenOneWasTyped) {
    characterList("tester", 0, {});
    client->password = "lamplight";
    client->oldPassword = "lamplight";
    client->accountAction(AccountAction::ChangePassword);
    EXPECT_TRUE(sent.empty()) << "with a box empty nothing happens";
    // An incomplete password change is silent: unlike the recovery actions, it leaves no prompt.
    EXPECT_EQ(client->accountMessage, "");
    client->newPassword = "lanternlight";
    client->accountMessage = "old news";
    client->accountAction(AccountAction::ChangePassword);
    ASSERT_EQ(accountRequests().size(), 1u);
    EXPECT_EQ(accountRequests()[0].mode, 6);
    EXPECT_EQ(accountRequests()[0].second, "lamplight");
    EXPECT_EQ(accountRequests()[0].third, "lanternlight");
    EXPECT_EQ(client->password, "lanternlight");
    EXPECT_TRUE(client->oldPassword.empty() && client->newPassword.empty() && client->accountMessage.empty());

    // After a session sign-in there is no password to keep.
    client->password.clear();
    client->oldPassword = "lanternlight";
    client->newPassword = "brightlamp";
    client->accountAction(AccountAction::ChangePassword);
    EXPECT_EQ(client->password, "");

    // The e-mail is confirmed through the same old-password box, sent as second with the address
    // as third, and the box is emptied afterwards.
    client->oldPassword = "brightlamp";
    client->recoveryEmail = "tester@example.org";
    client->accountAction(AccountAction::SaveRecoveryEmail);
    EXPECT_EQ(accountRequests().back().mode, 7);
    EXPECT_EQ(accountRequests().back().second, "brightlamp");
    EXPECT_EQ(accountRequests().back().third, "tester@example.org");
    EXPECT_EQ(client->oldPassword, "");
}

} // namespace
