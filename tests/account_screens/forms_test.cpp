// The sign-in and lost-password forms: what they draw and register, the
// typed-text limits, the keys, the requests and the prompts, the links, and
// where the server's texts are shown.
#include "account_fixture.hpp"

namespace {

using Forms = AccountTest;

TEST_F(Forms, TheSignInFormRegistersItsFieldsAndButtonsInDrawingOrder) {
    frame();
    // The order is part of the check. Codes 0 and 1 turn up on the lost-password form too, so it
    // takes the whole list, not a single code, to tell the two forms apart.
    EXPECT_EQ(hitCodes(), (std::vector<int>{0, 1, 2, 3, 11}));
    EXPECT_EQ(drawnCount("Tab switches boxes. Enter logs in."), 1);
    EXPECT_EQ(drawnCount("Create account"), 1);
    EXPECT_EQ(drawnCount("Forgot password?"), 1);

    ASSERT_TRUE(press(AccountAction::ForgotPassword));
    frame();
    EXPECT_EQ(hitCodes(), (std::vector<int>{0, 13, 15, 14, 1, 16, 12}));
    EXPECT_EQ(drawnCount("Email me a code"), 1);
    EXPECT_EQ(drawnCount("Set password"), 1);
}

TEST_F(Forms, TypedTextStopsAtEachFieldsLimitAndTakesOnlyPrintableAscii) {
    struct Case {
        int focus;
        bool lostPassword;
        std::string Client::*field;
        std::size_t limit;
    };
    // Focus 0 and 1 are the sign-in boxes; 2 and 3 belong to the lost-password form. The sign-in
    // password takes 32 characters, while the password boxes on the character list stop at 20.
    const Case cases[] = {
        {0, false, &Client::accountName, 20},
        {1, false, &Client::password, 32},
        {2, true, &Client::recoveryEmail, 64},
        {3, true, &Client::recoveryCode, 12},
    };
    for (const Case& c : cases) {
        client->lostPasswordOpen = c.lostPassword;
        client->accountFocus = c.focus;
        type(std::string(100, 'a'));
        // A field already at its limit must refuse a further call too, not just cut one long text.
        type("b");
        EXPECT_EQ((*client).*c.field, std::string(c.limit, 'a')) << c.limit;
    }
    // lostPasswordOpen is still set from the last case; focus 0 is the account name on that form
    // as well.
    client->accountFocus = 0;
    client->accountName.clear();
    // The two UTF-8 bytes of the accented letter, the 0x7f and the tab are dropped one by one,
    // while the characters around them are kept: W, n and ! remain.
    type("W\xc3\xa9n\x7f\t!");
    EXPECT_EQ(client->accountName, "Wn!");
    key(kBackspace);
    key(kBackspace);
    key(kBackspace);
    key(kBackspace); // on an empty field: nothing
    EXPECT_EQ(client->accountName, "");
}

// Follows one client through sign-in, code request, new password and the way back. Each step
// relies on the focus the one before it left, because type fills whichever box has the focus.
TEST_F(Forms, TabMovesTheFocusOnBothFormsAndReturnSendsWhatTheFormHolds) {
    key(kTab);
    EXPECT_EQ(client->accountFocus, 1);
    key(kTab);
    EXPECT_EQ(client->accountFocus, 0);
    type("tester");
    key(kTab);
    type("lamplight");
    key(kReturn);
    auto requests = accountRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, 0);
    EXPECT_EQ(requests[0].name, "tester");
    EXPECT_EQ(requests[0].second, "lamplight");
    EXPECT_EQ(requests[0].third, "");

    // Lost password: account, recovery e-mail, code, new password, around.
    client->accountAction(AccountAction::ForgotPassword);
    EXPECT_EQ(client->accountFocus, 2) << "a name is typed: the e-mail box";
    EXPECT_EQ(client->password, "") << "the sign-in password is not the new one";
    // The focus numbers do not follow the Tab order: from the e-mail (2) it goes to the code (3),
    // the new password (1), the account (0) and round to the e-mail, where the address is typed
    // next.
    for (int want : {3, 1, 0, 2}) {
        key(kTab);
        EXPECT_EQ(client->accountFocus, want);
    }
    type("tester@example.org");
    // With no code typed yet, Return asks for one (mode 8). The second Return, with code and new
    // password filled in, sets the password (mode 9).
    key(kReturn);
    EXPECT_EQ(client->accountFocus, 3) << "the code is typed next";
    type("123456");
    key(kTab);
    type("brighter");
    key(kReturn);
    requests = accountRequests();
    // sent keeps everything since the start: entry 0 is the sign-in, 1 the code request with an
    // empty second, 2 the new password with the code as second.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].mode, 8);
    EXPECT_EQ(requests[1].second, "");
    EXPECT_EQ(requests[1].third, "tester@example.org");
    EXPECT_EQ(requests[2].mode, 9);
    EXPECT_EQ(requests[2].second, "123456");
    EXPECT_EQ(requests[2].third, "brighter");
    EXPECT_EQ(client->recoveryCode, "") << "a code sets one password";
    EXPECT_EQ(client->password, "brighter");

    // The lost-password form types into the same password field as sign-in, so going back empties
    // it. The name is kept, which puts the focus on the password box.
    client->accountAction(AccountAction::BackToSignIn);
    EXPECT_EQ(client->lostPasswordOpen, 0);
    EXPECT_EQ(client->accountFocus, 1);
    EXPECT_EQ(client->password, "");
    EXPECT_EQ(client->accountName, "tester");
}

TEST_F(Forms, IncompleteRecoveryFormsPromptAndSendNothing) {
    struct Case {
        AccountAction action;
        const char* prompt;
    };
    const Case cases[] = {
        {AccountAction::EmailCode, "Type the account's name and its recovery email first."},
        {AccountAction::SetPassword, "Type the code from the email and a new password."},
        {AccountAction::SaveRecoveryEmail, "Type your password in the 'Old password' box and the address, then Save."},
    };
    // A name alone is not enough for EmailCode: the recovery e-mail is still empty, so it prompts.
    client->accountName = "tester";
    for (const Case& c : cases) {
        client->accountMessage.clear();
        // Calling accountAction directly lets SaveRecoveryEmail be tried without opening the
        // character list it belongs to.
        client->accountAction(c.action);
        EXPECT_EQ(client->accountMessage, c.prompt);
    }
    EXPECT_TRUE(sent.empty());
    // A form with everything typed sends, and the old message goes with the attempt.
    client->recoveryEmail = "tester@example.org";
    client->accountAction(AccountAction::EmailCode);
    EXPECT_EQ(client->accountMessage, "");
    EXPECT_EQ(client->accountFocus, 3);
    EXPECT_EQ(accountRequests().size(), 1u);
}

// LogIn and CreateAccount send whatever the boxes hold, even nothing, as modes 0 and 2. The three
// actions after them have nothing to act on, so the count stays at two and the stage stays SignIn.
TEST_F(Forms, LogInAndCreateAccountSendEmptyFieldsToo) {
    client->accountAction(AccountAction::LogIn);
    client->accountAction(AccountAction::CreateAccount);
    client->accountAction(AccountAction::CreateCharacter); // needs a name
    client->accountAction(-1);
    // FirstCharacter plus n picks the character at position n, so with an empty list even position
    // 0 is out of range and must neither send nor change the stage.
    client->accountAction(AccountAction::FirstCharacter); // no characters
    const auto requests = accountRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].mode, 0);
    EXPECT_EQ(requests[1].mode, 2);
    EXPECT_EQ(requests[1].name, "");
    EXPECT_EQ(client->accountStage, SignIn);
}

TEST_F(Forms, OnlyWebAddressesReachTheBrowser) {
    std::vector<std::string> opened;
    // Catches the addresses that would go to the browser, so the test opens nothing.
    client->linkOpener = [&](const std::string& a) { opened.push_back(a); };
    const std::pair<const char*, bool> links[] = {
        {"https://zarvo.example/", true}, {"http://zarvo.example/forum", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},   {"HTTPS://shouting.example", false}, {"", false},
    };
    for (const auto& [address, opens] : links) {
        opened.clear();
        client->websiteLink = address;
        client->discordLink = address;
        client->accountAction(AccountAction::OpenWebsite);
        client->accountAction(AccountAction::OpenDiscord);
        EXPECT_EQ(opened.size(), opens ? 2u : 0u) << address;
    }
    // Links drawn as buttons only when set; both missing draw none.
    client->websiteLink = "https://zarvo.example/";
    client->discordLink.clear();
    frame();
    const std::vector<int> codes = hitCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), AccountAction::OpenWebsite), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), AccountAction::OpenDiscord), 0);
    ASSERT_TRUE(press(AccountAction::OpenWebsite));
    // The last address in the table opened nothing and opened was cleared before it, so this entry
    // can only come from the press.
    EXPECT_EQ(opened.back(), "https://zarvo.example/");
}

TEST_F(Forms, AServerTextStandsOnceUnderThePanelAndTheUpdateSentenceOnTheBackground) {
    // The typed name decides where the text goes: with one it is shown as the answer to the
    // attempt, without one it becomes disconnectText, as the next test shows.
    client->accountName = "tester";
    dispatch(Body(ServerKind::ServerText).str("The account name or password is not correct."));
    frame();
    EXPECT_EQ(drawnCount("The account name or password is not correct."), 1);
    // drawn points into texts, which the next frame empties, so message must not be used after
    // frame is called again.
    const DrawnText* message = drawn("The account name or password is not correct.");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->colour, colourOf(255, 150, 110));
    // Under the panel: below the last thing the panel holds.
    EXPECT_GT(message->y, client->fieldHits.back().rect.y + client->fieldHits.back().rect.h);
    EXPECT_TRUE(client->lastServerText.empty());
    EXPECT_TRUE(client->disconnectText.empty());

    // lastServerText is drawn separately from the sign-in answer, so both sentences stand on the
    // screen, each once.
    client->lastServerText = "The update could not be verified, so nothing was changed.";
    frame();
    EXPECT_EQ(drawnCount("The update could not be verified, so nothing was changed."), 1);
    EXPECT_EQ(drawnCount("The account name or password is not correct."), 1);

    // The next attempt clears the old answer.
    client->accountAction(AccountAction::LogIn);
    frame();
    EXPECT_EQ(drawnCount("The account name or password is not correct."), 0);
}

TEST_F(Forms, ATextBeforeAnyAccountIsTheWaitingScreensAndLastWordsOutliveIt) {
    dispatch(Body(ServerKind::ServerText).str("The world is full."));
    EXPECT_EQ(client->disconnectText, "The world is full.");
    client->disconnectText.clear();
    client->accountName = "tester";
    dispatch(Body(ServerKind::ServerText).str("You were kicked."));
    client->accountMessage.clear();
    // The server's own words win over the reason passed in, even though accountMessage was emptied
    // first, so they do not depend on what the form still shows.
    client->connectionLost("Connection lost.");
    EXPECT_EQ(client->disconnectText, "You were kicked.");
}

TEST_F(Forms, PickingACharacterShowsTheLoadingPictureOfItsRegion) {
    // Pairs of region and expected picture. The numbers do not simply match: region 2 shows
    // picture 3 and region 5 picture 4, while 7 and 13 share picture 2.
    const std::pair<mmo::u32, int> regions[] = {{0, 0}, {1, 1}, {2, 3}, {5, 4}, {7, 2}, {13, 2}};
    std::vector<std::pair<std::string, std::array<mmo::u32, 3>>> characters;
    for (const auto& [region, picture] : regions)
        characters.push_back({"Hero" + std::to_string(region), {3, 1, region}});
    characterList("tester", 0, characters);
    for (std::size_t i = 0; i < std::size(regions); ++i) {
        // Each pick leaves the client in EnteringWorld, so the list is put back before the next
        // one.
        client->accountStage = CharacterList;
        client->accountAction(AccountAction::FirstCharacter + static_cast<int>(i));
        EXPECT_EQ(client->accountStage, EnteringWorld);
        EXPECT_EQ(client->loadingPicture, regions[i].second) << "region " << regions[i].first;
        EXPECT_EQ(accountRequests().back().mode, 1);
        EXPECT_EQ(accountRequests().back().third, characters[i].first);
    }
    // The server refuses: back to the list with its reason.
    dispatch(Body(ServerKind::ServerText).str("That character is already in the world."));
    EXPECT_EQ(client->accountStage, CharacterList);
    EXPECT_EQ(client->accountMessage, "That character is already in the world.");
}

TEST_F(Forms, LoggingOutOfTheAccountLeavesTheFocusWhereTypingShows) {
    // No name is typed in this test: the list brings the account name, which is what logging out
    // then keeps.
    characterList("tester", 0, {{"Aldric", {12, 1, 1}}});
    client->password = "lamplight";
    client->oldPassword = "lamplight";
    client->newPassword = "half";
    client->recoveryCode = "99";
    // Focus 2 is the e-mail box of the lost-password form. Left there after logging out, typing
    // would go to a field the sign-in form does not show.
    client->accountFocus = 2;
    client->accountAction(AccountAction::LogOut);
    EXPECT_EQ(client->accountStage, SignIn);
    EXPECT_EQ(client->accountFocus, 1) << "the name is kept; the password box takes the typing";
    EXPECT_TRUE(client->password.empty() && client->oldPassword.empty() && client->newPassword.empty() &&
                client->recoveryCode.empty());
    EXPECT_TRUE(client->characterNames.empty());
    type("again");
    EXPECT_EQ(client->password, "again");
    EXPECT_TRUE(sent.empty()) << "the connection stays; nothing is sent";

    client->accountName.clear();
    // Without a name to keep, the focus goes to the account box instead.
    client->accountAction(AccountAction::LogOut);
    EXPECT_EQ(client->accountFocus, 0);
}

TEST_F(Forms, TheWindowSizeRaisesTheScaleOfTheAccountScreens) {
    // Both sizes are 900 high, so the width makes the difference: 1600 gives a uiScale of 2 and
    // 1440 gives 1. titleScale is still 1 at the larger size.
    SDL_SetWindowSize(sdl.window, 1600, 900);
    frame();
    EXPECT_EQ(client->uiScale, 2);
    EXPECT_EQ(client->titleScale, 1);
    SDL_SetWindowSize(sdl.window, 1440, 900);
    // Scales are checked after a frame at the new size, and must come down again as well as go up.
    frame();
    EXPECT_EQ(client->uiScale, 1);
}

} // namespace
