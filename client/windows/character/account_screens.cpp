// The account screens before a character is in the world: the title
// background both screens share, the sign-in and lost-password forms, the
// account request, and the numbered actions every field, button and key of
// these screens runs. The character list itself is character_list.cpp's.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/requests.hpp"
#include "shared/crypto.hpp"

namespace {

// Draws the title background and the sign-in or lost-password form, and records in fieldHits a
// rectangle with an action code for each link and button it draws. drawTitle lays down the
// background and returns the panel that drawLogin measures its fields from. The codes are run by
// accountAction, which moves the focus, changes the stage, edits the typed text or sends a
// request. All requests go through sendAccountForm, which sends the account name with two more
// strings and then wipes the frame. The typed fields, accountStage and accountFocus are shared
// state, and what a focus number means depends on the stage.
constexpr Colour kBackdrop = colourOf(14, 15, 20);
// How long a first press on delete stays armed, counted in the units of networkNow.
constexpr u64 kDeleteArming = 5000;

// The bytes are overwritten before clear(), because clear() only sets the length to zero and would
// leave the old text in the buffer.
void wipeField(std::string& s) {
    mmo::crypto::wipe(s.data(), s.size());
    s.clear();
}

// Only web addresses go to the browser; a links.txt naming a file or a
// program's own scheme opens nothing.
bool isWebAddress(const std::string& address) {
    return address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
}

} // namespace

// panelMaxHeight comes in already multiplied by the scale, while panelWidth is unscaled and
// multiplied here. The returned rectangle can be smaller than asked for in a small window.
SDL_FRect Client::drawTitle(float W, float H, float panelMaxHeight, const std::string& title, float panelWidth) {
    const i32 panelScale = uiScale;
    const auto t = static_cast<float>(titleScale);
    const auto s = static_cast<float>(panelScale);
    // From here to the restore below, uiScale holds the title's scale for the background, header
    // strip and links. An early return in between would leave the whole interface at the wrong
    // scale.
    uiScale = titleScale;

    fillRect({0, 0, W, H}, kBackdrop);
    const SDL_FRect window{0, 0, W, H};
    // The character list prefers its own picture and falls back to the front one. With neither
    // loaded, the plain backdrop stays. Each picture gets a translucent dark layer over it.
    if (accountStage == CharacterList && characterSelectImage) {
        drawImageCover(characterSelectImage, window);
        fillRect(window, colourOf(8, 9, 14, 90));
    } else if (frontBackground) {
        drawImageCover(frontBackground, window);
        fillRect(window, colourOf(8, 9, 14, 70));
    }

    // Height of the header strip; the server text and the panel below are both placed from it.
    const float B = (logoImage ? 112 : 72) * t;
    fillRect({0, 0, W, B}, colourOf(16, 17, 24, frontBackground ? 190 : 255));
    fillRect({0, B, W, 2 * t}, Theme::Bronze);
    if (logoImage && logoImage.height > 0) {
        // The width follows the picture's proportions: at scale 1 the strip is 112 high, the logo
        // 100, and a 400 by 200 image is drawn 200 wide. The height test above keeps this division
        // from dividing by zero.
        const float h = B - 12 * t;
        const SDL_FRect logo{16 * t, 6 * t, h * static_cast<float>(logoImage.width) / static_cast<float>(logoImage.height),
                             h};
        SDL_RenderTexture(renderer, logoImage.texture, nullptr, &logo);
    } else {
        drawText("Ashes of Zarvo", 24 * t, 16 * t, Theme::Gold, 3 * t);
        drawText("Keep the lamps lit.", 26 * t, 52 * t, Theme::TextGrey, t);
    }

    float linkX = 24 * t;
    const std::pair<const char*, AccountAction> links[] = {{"Website", AccountAction::OpenWebsite},
                                                           {"Discord", AccountAction::OpenDiscord}};
    for (const auto& [label, action] : links) {
        const std::string& address = action == AccountAction::OpenWebsite ? websiteLink : discordLink;
        // A link without an address is skipped before linkX moves, so the other button takes the
        // first place and no gap is left.
        if (address.empty()) continue;
        const SDL_FRect r{linkX, H - 42 * t, 96 * t, 22 * t};
        drawButtonFace(r, label);
        fieldHits.push_back({r, action});
        linkX += 104 * t;
    }

    // The connection's and the update's sentences stand on the background,
    // apart from the server's answers under the panel.
    if (!lastServerText.empty()) {
        // The wrap width is held to at least 1, since a very narrow window would otherwise make it
        // negative.
        const std::vector<std::string> lines = wrapText(lastServerText, std::max(W - 64 * t, 1.0f), t);
        for (std::size_t i = 0; i < lines.size(); ++i)
            drawText(lines[i], (W - textWidth(lines[i], t)) / 2, B + 8 * t + 12 * t * static_cast<float>(i),
                     Theme::TextWhite, t);
    }
    uiScale = panelScale;

    const float Pw = std::min(W - 32 * t, panelWidth * s);
    // F is the room under the strip. The panel leaves at least 40 * s of it free and sits 38% of
    // the way down the slack. With both scales 1, H 600, B 72 and a 196 high panel, F is 504, the
    // slack 308 and the top floor(96 + 117.04) = 213.
    const float F = H - B - 24 * t;
    const float Ph = std::min(F - 40 * s, panelMaxHeight);
    const SDL_FRect P{std::floor((W - Pw) / 2), std::floor(B + 24 * t + 0.38f * (F - Ph)), Pw, Ph};
    fillRect({P.x - 6 * s, P.y - 6 * s, Pw + 12 * s, Ph + 12 * s}, colourOf(8, 9, 14, 120));
    drawPanel(P, true);
    drawWindowHeader(P, P.y + 6 * s, title);
    if (!accountMessage.empty()) {
        const std::vector<std::string> lines = wrapText(accountMessage, Pw - 24 * s, s);
        for (std::size_t i = 0; i < lines.size(); ++i)
            drawText(lines[i], P.x + 12 * s, P.y + Ph + 8 * s + 12 * s * static_cast<float>(i), Theme::Warning, s);
    }
    return P;
}

// Face and hit rectangle are made from the same r, so what is drawn and what can be pressed cannot
// drift apart.
void Client::drawAccountButton(const SDL_FRect& r, const std::string& label, AccountAction action) {
    drawButtonFace(r, label);
    fieldHits.push_back({r, action});
}

// Both forms edit the same password string under focus number 1: the current password on the
// sign-in form, the new one on the lost-password form. That is why switching between them wipes
// it.
void Client::drawLogin(float W, float H, u64 now) {
    const auto s = static_cast<float>(uiScale);
    const float panelHeight = (lostPasswordOpen ? 274 : 196) * s;
    const SDL_FRect P = drawTitle(W, H, panelHeight, lostPasswordOpen ? "Lost password" : "Log in", 320);
    const float x = P.x + 20 * s, w = P.w - 40 * s, h = 20 * s, half = (w - 8 * s) / 2;
    drawTextField({x, P.y + 44 * s, w, h}, "Account", accountName, accountFocus == 0, false, now,
                  AccountAction::FocusAccount);
    if (!lostPasswordOpen) {
        drawTextField({x, P.y + 86 * s, w, h}, "Password", password, accountFocus == 1, true, now,
                      AccountAction::FocusPassword);
        drawAccountButton({x, P.y + 118 * s, half, h}, "Log in", AccountAction::LogIn);
        drawAccountButton({x + half + 8 * s, P.y + 118 * s, half, h}, "Create account", AccountAction::CreateAccount);
        drawText("Tab switches boxes. Enter logs in.", x, P.y + 144 * s, Theme::TextGrey, s);
        drawAccountButton({x, P.y + 162 * s, w, 18 * s}, "Forgot password?", AccountAction::ForgotPassword);
        return;
    }
    drawTextField({x, P.y + 86 * s, w, h}, "Its recovery email", recoveryEmail, accountFocus == 2, false, now,
                  AccountAction::FocusRecoveryEmail);
    drawAccountButton({x, P.y + 114 * s, w, h}, "Email me a code", AccountAction::EmailCode);
    fillRect({x, P.y + 142 * s, w, s}, Theme::Bronze);
    drawTextField({x, P.y + 160 * s, half, h}, "Code", recoveryCode, accountFocus == 3, false, now,
                  AccountAction::FocusCode);
    drawTextField({x + half + 8 * s, P.y + 160 * s, half, h}, "New password", password, accountFocus == 1, true, now,
                  AccountAction::FocusPassword);
    drawAccountButton({x, P.y + 188 * s, half, h}, "Set password", AccountAction::SetPassword);
    drawAccountButton({x + half + 8 * s, P.y + 188 * s, half, h}, "Back", AccountAction::BackToSignIn);
}

// Gives the string that typing goes into. The same number names different fields by stage: 3 is
// the recovery email on the character list but the code on the sign-in screen. Code that changes
// accountStage must therefore set a fitting accountFocus too. Numbers without a case fall to the
// new character's name or the password.
std::string& Client::focusedAccountField() {
    if (accountStage == CharacterList) {
        switch (accountFocus) {
        case 1: return oldPassword;
        case 2: return newPassword;
        case 3: return recoveryEmail;
        default: return newCharacterName;
        }
    }
    switch (accountFocus) {
    case 0: return accountName;
    case 2: return recoveryEmail;
    case 3: return recoveryCode;
    default: return password;
    }
}

// For requests proved by the sign-in password; the forms that prove themselves otherwise call
// sendAccountForm directly.
void Client::sendAccountRequest(AccountMode mode, const std::string& third) {
    sendAccountForm(mode, password, third);
}

// The strings are passed by reference and are often the typed fields themselves, so callers must
// wipe those only after this returns. Clearing accountMessage at the end takes the previous answer
// off the screen.
void Client::sendAccountForm(AccountMode mode, const std::string& second, const std::string& third) {
    mmo::Writer request = accountRequest(static_cast<u8>(mode), accountName, second, third);
    send(request);
    // The frame held a password; the sealed copy is what travels.
    mmo::crypto::wipe(request.data.data(), request.data.size());
    accountMessage.clear();
}

// linkOpener, when set, receives the address in place of the system's browser call.
void Client::openLink(const std::string& address) {
    if (address.empty() || !isWebAddress(address)) return;
    if (linkOpener) linkOpener(address);
    else SDL_OpenURL(address.c_str());
}

void Client::accountAction(int which) {
    const u64 now = networkNow;
    // Codes from FirstCharacter up carry a list index, so FirstCharacter + 2 picks the third name.
    // They are handled before the switch, and an index past the end of the list does nothing.
    if (which >= AccountAction::FirstCharacter) {
        const auto n = static_cast<std::size_t>(which - AccountAction::FirstCharacter);
        if (n >= characterNames.size()) return;
        accountStage = EnteringWorld;
        // The summaries can be fewer than the names; a character without one counts as region 0.
        const u8 region = n < characterSummaries.size() ? characterSummaries[n].region : 0;
        // Regions 0, 1, 2 and 5 map to pictures 0, 1, 3 and 4; every other region gets picture 2.
        loadingPicture = region == 0 ? 0 : region == 1 ? 1 : region == 2 ? 3 : region == 5 ? 4 : 2;
        sendAccountRequest(AccountMode::PickCharacter, characterNames[n]);
        return;
    }
    switch (static_cast<AccountAction>(which)) {
    case AccountAction::FocusAccount: accountFocus = 0; break;
    case AccountAction::FocusPassword: accountFocus = 1; break;
    case AccountAction::LogIn: sendAccountRequest(AccountMode::LogIn, ""); break;
    case AccountAction::CreateAccount: sendAccountRequest(AccountMode::CreateAccount, ""); break;
    case AccountAction::CreateCharacter:
        if (newCharacterName.empty()) break;
        sendAccountRequest(AccountMode::CreateCharacter, newCharacterName);
        newCharacterName.clear();
        break;
    case AccountAction::LogOut:
        accountStage = SignIn;
        wipeField(password);
        characterNames.clear();
        accountMessage.clear();
        // The form's own fields: typing goes to the account box (the password
        // box once a name is there), and the list's password boxes forget.
        accountFocus = accountName.empty() ? 0 : 1;
        wipeField(oldPassword);
        wipeField(newPassword);
        wipeField(recoveryCode);
        break;
    case AccountAction::OpenWebsite: openLink(websiteLink); break;
    case AccountAction::OpenDiscord: openLink(discordLink); break;
    case AccountAction::FocusNewPassword: accountFocus = 2; break;
    case AccountAction::DeleteCharacter:
        if (newCharacterName.empty()) break;
        // Deleting takes two presses. One at 20000 arms it until 25000; a second at 24999 sends
        // the request, while one at exactly 25000 only arms again.
        if (now < deleteArmedUntil) {
            sendAccountRequest(AccountMode::DeleteCharacter, newCharacterName);
            newCharacterName.clear();
            // Disarmed at once, so the next deletion needs its own two presses.
            deleteArmedUntil = 0;
        } else {
            deleteArmedUntil = now + kDeleteArming;
        }
        break;
    case AccountAction::ChangePassword:
        if (oldPassword.empty() || newPassword.empty()) break;
        sendAccountForm(AccountMode::ChangePassword, oldPassword, newPassword);
        // Taken before the server answers, so the sign-in after a trip into
        // the world carries the new password.
        if (!password.empty()) {
            wipeField(password);
            // This copy must come before newPassword is wiped below, or the remembered password
            // would become empty.
            password = newPassword;
        }
        wipeField(oldPassword);
        wipeField(newPassword);
        break;
    case AccountAction::ForgotPassword:
        lostPasswordOpen = 1;
        // Starts in the account box when no name is typed yet, otherwise in the recovery email
        // box.
        accountFocus = accountName.empty() ? 0 : 2;
        wipeField(password);
        wipeField(recoveryCode);
        accountMessage.clear();
        break;
    case AccountAction::BackToSignIn:
        lostPasswordOpen = 0;
        accountFocus = 1;
        wipeField(password);
        wipeField(recoveryCode);
        accountMessage.clear();
        break;
    // The email box is number 3 on the character list and 2 on the lost-password form, matching
    // focusedAccountField.
    case AccountAction::FocusRecoveryEmail: accountFocus = accountStage == CharacterList ? 3 : 2; break;
    case AccountAction::FocusCode: accountFocus = 3; break;
    case AccountAction::EmailCode:
        if (accountName.empty() || recoveryEmail.empty()) {
            accountMessage = "Type the account's name and its recovery email first.";
            break;
        }
        // No password is known here, so the second string goes out empty. The focus then moves to
        // the code box.
        sendAccountForm(AccountMode::SendRecoveryCode, "", recoveryEmail);
        accountFocus = 3;
        break;
    case AccountAction::SetPassword:
        if (accountName.empty() || recoveryCode.empty() || password.empty()) {
            accountMessage = "Type the code from the email and a new password.";
            break;
        }
        // password holds the new one typed on this form. It is kept after sending, while the code
        // is wiped.
        sendAccountForm(AccountMode::ResetPassword, recoveryCode, password);
        wipeField(recoveryCode);
        break;
    case AccountAction::SaveRecoveryEmail:
        if (oldPassword.empty() || recoveryEmail.empty()) {
            accountMessage = "Type your password in the 'Old password' box and the address, then Save.";
            break;
        }
        // The proof sent is the text of the old-password box, not the remembered sign-in password,
        // so it has to be typed again for each save.
        sendAccountForm(AccountMode::SetRecoveryEmail, oldPassword, recoveryEmail);
        wipeField(oldPassword);
        break;
    default: break; // a negative code or one no screen draws
    }
}
