// The character list: one card per character of the signed-in account on the
// title background, and beside them the account's premium time, the name box
// for a new character (or the one to delete), the password change, the
// recovery e-mail and "Log out". Its presses are account actions
// (account_screens.cpp); the list itself comes with server kind 23.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"
#include "shared/files.hpp"

namespace {

// Draws the character list from scratch on each call, and drawing is also what makes it pressable:
// drawCharacters puts one rectangle per row into fieldHits and hands the action codes of the boxes
// and buttons to the helpers that draw them. It asks drawTitle for a panel high enough for the
// longer of its two columns and places everything from the rectangle it gets back. characterNames
// decides how many rows there are, and characterSummaries is matched to it by index.
// drawCharacterCard only paints inside a row that its caller has already filled and framed.
constexpr Colour kRowHover = colourOf(98, 108, 130);
constexpr Colour kWarning = colourOf(255, 150, 120);
constexpr u16 kPlainFigure = 1; // the wanderer, every card's figure whatever the character wears

} // namespace

// The name comes apart from the summary because a row can have a name while its summary is still a
// default one. The flag tall chooses between three lines of text and two.
void Client::drawCharacterCard(const SDL_FRect& row, const CharacterSummary& who, const std::string& name, bool tall,
                               u64 now) {
    const auto s = static_cast<float>(uiScale);
    const float h = row.h;
    // A square as high as the row less 4 units above and below: a row of 52 units gives a picture
    // of 44.
    const SDL_FRect card{row.x + 4 * s, row.y + 4 * s, h - 8 * s, h - 8 * s};
    fillRect(card, who.region == 0 ? colourOf(70, 128, 58) : colourOf(120, 118, 124));
    const Texture& picture = who.region == 1 ? cardBrannoch : cardCandlewick;
    if (picture) SDL_RenderTexture(renderer, picture.texture, nullptr, &card);
    drawBevel(card, Theme::EdgeDark, Theme::EdgeLight);

    const auto sheet = creatureSheets.find(kPlainFigure);
    if (sheet != creatureSheets.end() && sheet->second.texture && sheet->second.frameHeight > 0) {
        const SpriteSheet& figure = sheet->second;
        const auto idle = figure.animations.find("idle");
        if (idle != figure.animations.end()) {
            // Each frame lasts 500 ms: with 4 frames and now at 2600, 5 % 4 shows frame 1. The max
            // keeps an animation of 0 frames from dividing by zero.
            const int frame = static_cast<int>((now / 500) % static_cast<u64>(std::max(1, idle->second.frames)));
            const auto fw = static_cast<float>(figure.frameWidth), fh = static_cast<float>(figure.frameHeight);
            const SDL_FRect src{static_cast<float>(frame) * fw,
                                static_cast<float>(idle->second.row[static_cast<int>(Direction::South)]) * fh, fw, fh};
            // The figure takes the card's height less a unit at top and bottom, and its width
            // follows from the frame's proportions, so wide and narrow frames are centred
            // undistorted.
            const float dh = card.h - 2 * s, dw = dh * fw / fh;
            const SDL_FRect dst{card.x + (card.w - dw) / 2, card.y + s, dw, dh};
            SDL_RenderTexture(renderer, figure.texture.texture, &src, &dst);
        }
    }

    float crestSpace = 0;
    // Orders 1 to 4 use crests 0 to 3. Order 0, a crest that is not loaded or one of zero height
    // draws nothing and leaves crestSpace at 0, so the text gets that width. The height test also
    // guards the division below.
    if (who.order >= 1 && who.order <= 4 && crests[who.order - 1] && crests[who.order - 1].height > 0) {
        const Texture& crest = crests[who.order - 1];
        const float ch = std::min(h - 8 * s, 40 * s);
        const float cw = ch * static_cast<float>(crest.width) / static_cast<float>(crest.height);
        const SDL_FRect dst{row.x + row.w - 8 * s - cw, row.y + (h - ch) / 2, cw, ch};
        SDL_RenderTexture(renderer, crest.texture, nullptr, &dst);
        crestSpace = 12 * s + cw;
    }

    const float x = card.x + card.w + 8 * s;
    // What lies between the picture and the crest; each text is cut to it by fitText so that none
    // runs under the crest.
    const float width = row.x + row.w - x - crestSpace - 6 * s;
    const std::string level = "Level " + std::to_string(std::max<u32>(who.level, 1)) + " " + orderName(who.order);
    drawText(fitText(name, width, s), x, row.y + (tall ? 6 : 4) * s, Theme::Gold, s);
    if (tall) {
        drawText(fitText(level, width, s), x, row.y + 20 * s, Theme::TextWhite, s);
        drawText(fitText(regionName(who.region), width, s), x, row.y + 34 * s, Theme::TextGrey, s);
    } else {
        drawText(fitText(level + ", " + regionName(who.region), width, s), x, row.y + 16 * s, Theme::TextWhite, s);
    }
}

void Client::drawCharacters(float W, float H, u64 now) {
    const auto s = static_cast<float>(uiScale);
    const auto t = static_cast<float>(titleScale);
    const std::size_t n = characterNames.size();
    const float B = (logoImage ? 112 : 72) * t;
    // The free height is shared among the rows, within 34 to 58 units; the max avoids dividing by
    // zero on an empty account. With both scales 1, H 720 and no logo, 538 is free: 5 characters
    // get 58 each, 10 get 53.8, and 20 are held at 34.
    const float R = std::clamp((H - B - 24 * t - 40 * s - 46 * s) / static_cast<float>(std::max<std::size_t>(1, n)),
                               34 * s, 58 * s);
    // The right column needs 312 units, so few characters do not shrink the panel: 5 rows of 58
    // ask for 298 and still get 312 + 38 = 350.
    const SDL_FRect P =
        drawTitle(W, H, std::max(312 * s, static_cast<float>(n) * R + 8 * s) + 38 * s, accountName, 600);

    const float w = P.w - 50 * s;
    // The left column takes 54% of the width. The 50 units removed from w are a margin of 16 on
    // either side and the gap of 18, whose middle holds the bronze rule.
    const float Lw = std::floor(0.54f * w);
    const float Lx = P.x + 16 * s;
    const float Rx = Lx + Lw + 18 * s, Rw = w - Lw;
    const float y0 = P.y + 28 * s;
    fillRect({Rx - 9 * s, y0, s, P.y + P.h - y0 - 10 * s}, Theme::Bronze);

    if (n == 0) {
        drawText("No characters yet.", Lx, y0 + 4 * s, Theme::TextGrey, s);
        drawText("Name one on the right.", Lx, y0 + 18 * s, Theme::TextGrey, s);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const SDL_FRect row{Lx, y0 + static_cast<float>(i) * R, Lw, R - 6 * s};
        fillRect(row, mmo::pointInRect(row, mouseX, mouseY) ? kRowHover : Theme::RowLit);
        drawBevel(row, Theme::EdgeLight, Theme::EdgeDark);
        // The code carries the row's index, so the third row registers 20. FirstCharacter has to
        // stay the highest action code, or a row would collide with another action.
        fieldHits.push_back({row, AccountAction::FirstCharacter + static_cast<i32>(i)});
        // Fewer summaries than names is allowed: such a row shows the defaults, level 1 and order
        // 0, instead of reading past the end.
        const CharacterSummary who = i < characterSummaries.size() ? characterSummaries[i] : CharacterSummary{};
        // Three lines of text need 46 units: a pitch of 53.8 gives a row of 47.8 and qualifies, a
        // pitch of 34 gives 28 and does not.
        drawCharacterCard(row, who, characterNames[i], row.h >= 46 * s, now);
    }

    const float h = 20 * s, Hw = (Rw - 6 * s) / 2, second = Rx + Hw + 6 * s;
    if (accountPremiumDays == 0)
        drawText("Free account", Rx, y0, Theme::TextGrey, s);
    else
        drawText("Premium: " + std::to_string(accountPremiumDays) + (accountPremiumDays == 1 ? " day left" : " days left"),
                 Rx, y0, Theme::Gold, s);
    // accountFocus numbers this screen's four boxes 0 to 3 from top to bottom. It is not the
    // action code: the new password is focus 2 but registers FocusNewPassword, which is 8.
    drawTextField({Rx, y0 + 36 * s, Rw, h}, "New character, or one to delete", newCharacterName, accountFocus == 0,
                  false, now, AccountAction::FocusAccount);
    // The armed state is only a deadline, so the button goes back to "Delete" by itself once now
    // reaches it.
    const bool armed = now < deleteArmedUntil;
    drawAccountButton({Rx, y0 + 62 * s, Hw, h}, "Create", AccountAction::CreateCharacter);
    drawAccountButton({second, y0 + 62 * s, Hw, h}, armed ? "Sure?" : "Delete", AccountAction::DeleteCharacter);
    if (armed)
        drawText(fitText("Press again to delete " + newCharacterName + " for good.", Rw, s), Rx, y0 + 86 * s, kWarning,
                 s);
    fillRect({Rx, y0 + 102 * s, Rw, s}, Theme::Bronze);
    drawTextField({Rx, y0 + 122 * s, Hw, h}, "Password now", oldPassword, accountFocus == 1, true, now,
                  AccountAction::FocusPassword);
    drawTextField({second, y0 + 122 * s, Hw, h}, "New password", newPassword, accountFocus == 2, true, now,
                  AccountAction::FocusNewPassword);
    drawAccountButton({Rx, y0 + 148 * s, Rw, h}, "Change password", AccountAction::ChangePassword);
    fillRect({Rx, y0 + 178 * s, Rw, s}, Theme::Bronze);
    drawTextField({Rx, y0 + 198 * s, Rw, h}, "Recovery email", recoveryEmail, accountFocus == 3, false, now,
                  AccountAction::FocusRecoveryEmail);
    drawAccountButton({Rx, y0 + 224 * s, Rw, h}, "Save recovery email", AccountAction::SaveRecoveryEmail);
    drawText(fitText("Type your password above first.", Rw, s), Rx, y0 + 248 * s, Theme::TextGrey, s);
    // Placed from the panel's bottom edge, unlike the rest of the column, so it stays in the
    // corner when many characters make the panel higher.
    drawAccountButton({Rx, P.y + P.h - 30 * s, Hw, h}, "Log out", AccountAction::LogOut);
}
