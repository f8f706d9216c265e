// The account panel: the sign-in and create-account form while signed out, the
// account card once the account server confirmed the sign-in.
#include <algorithm>
#include <cmath>

#include "launcher/input_rules.hpp"
#include "launcher/labels.hpp"
#include "launcher/launcher.hpp"
#include "shared/files.hpp"

namespace {

// Draws the panel and handles its clicks in the same pass, once per frame. drawAccountPanel eases
// the height and hands a clipped rectangle to the form or the card, depending on signIn. The form
// changes createMode and focus and calls submitForm, while the card calls signOut; the result of
// either shows through the shared state on a later frame. Positions are fixed offsets from the
// panel's top left corner, so heights and rows must be changed together.
constexpr Colour kErrorText = rgba(236, 128, 104);

} // namespace

void Launcher::drawAccountPanel() {
    // Stays 0 when the server has no accounts and no panel is drawn.
    panelBottom = 0;
    if (noAccounts) return;
    const bool signedIn = signIn == SignInState::SignedIn;
    // The heights follow the rows below. The sign-in button ends at 160 + 38 + 40 = 238 and the
    // create button at 210 + 40 + 40 = 290, which leaves 20 under each. The card needs 178 rather
    // than 150 for its balance row.
    const float target = signedIn ? (lampMarks >= 0 ? 178.0f : 150.0f) : (createMode ? 310.0f : 258.0f);
    // The first frame takes its height at once; after that it eases.
    panelHeight = panelHeight > 0 ? approach(panelHeight, target, 18, frameSeconds) : target;
    // Only the drawn rectangle is rounded; panelHeight keeps its fraction so that small easing
    // steps are not lost.
    const SDL_FRect panel{40, 196, 330, std::round(panelHeight)};
    panelBottom = 196 + panel.h;

    fillRect(panel, rgba(9, 14, 24, 212));
    tileImage(renderer, panelImage, panel, 150);
    // The contents are laid out at full size straight away, so the clip hides the rows that the
    // growing panel has not reached yet.
    clipTo(&panel);
    if (signedIn)
        drawAccountCard(panel);
    else
        drawForm(panel);
    clipTo(nullptr);
    drawFrame(panel);
}

void Launcher::drawForm(const SDL_FRect& p) {
    // Taken once, so the whole form is drawn in one state even if the button's submitForm call
    // changes signIn partway through.
    const bool signingIn = signIn == SignInState::SigningIn;

    float x = p.x + 24;
    const char* tabs[] = {"SIGN IN", "CREATE ACCOUNT"};
    for (int i = 0; i < 2; ++i) {
        const std::string name = tabs[i];
        const float w = fonts[4].measure(name);
        const SDL_FRect box{x - 8, p.y + 10, w + 16, 34};
        const bool selected = createMode == (i == 1);
        const float h = hover("acct" + name, !signingIn && mmo::pointInRect(box, mouseX, mouseY));
        const float u = animateTo(anim, "acctunder" + name, selected ? 1.0f : 0.0f, 12, frameSeconds);
        putText(4, name, x, p.y + 20, selected ? Palette::Gold : mixColour(Palette::Slate, Palette::Parchment, h));
        // The underline grows outwards from the middle: with w = 100 and u = 0.5 it starts 25 in
        // and is 50 wide.
        fillRect({x + w * 0.5f * (1 - u), p.y + 40, w * u, 2}, Palette::Gold);
        if (!selected && !signingIn && takeClick(box)) {
            createMode = i == 1;
            // Only the repeat is dropped on a tab change; the name and password carry over to the
            // other form.
            wipe(repeatField);
            setFormMessage("", false);
            focus = !nameField.empty() && !createMode ? 1 : 0;
        }
        // Each click box reaches 8 past its text on both sides, so a step of 26 leaves 10 between
        // the two boxes.
        x += w + 26;
    }
    fillRect({p.x + 24, p.y + 46, p.w - 48, 1}, scaleAlpha(Palette::Gold, 0.22f));

    const float fx = p.x + 24;
    const float fw = p.w - 48;
    drawField(0, {fx, p.y + 60, fw, 42}, "Account name", false, signingIn);
    drawField(1, {fx, p.y + 110, fw, 42}, "Password", true, signingIn);
    if (createMode) drawField(2, {fx, p.y + 160, fw, 42}, "Password again", true, signingIn);
    // Top of the message row; the create form pushes it down 50 to make room for the repeat field.
    const float m = createMode ? p.y + 210 : p.y + 160;

    if (!formMessage.empty()) {
        const std::vector<std::string> lines = fonts[2].wrap(formMessage, fw);
        const Colour colour = formError ? kErrorText : Palette::Slate;
        // Two lines of 16 fit in the 38 or 40 above the button, and further wrapped lines are left
        // out.
        for (std::size_t i = 0; i < lines.size() && i < 2; ++i)
            putText(2, lines[i], fx, m + 16.0f * static_cast<float>(i), colour);
    } else if (createMode) {
        const Colour colour = scaleAlpha(Palette::Slate, 0.9f);
        putText(2, "Account names: 3 to 20 letters or digits.", fx, m, colour);
        putText(2, "Passwords: 4 to 32 characters.", fx, m + 16, colour);
    }

    const SDL_FRect b{fx, m + (createMode ? 40.0f : 38.0f), fw, 40};
    const std::string label =
        signingIn ? (createMode ? "CREATING..." : "SIGNING IN...") : (createMode ? "CREATE ACCOUNT" : "SIGN IN");
    const float tx = b.x + (b.w - fonts[4].measure(label)) / 2;
    const float ty = b.y + (b.h - 20) / 2 + 1;
    const bool over = mmo::pointInRect(b, mouseX, mouseY);
    const float v = hover("acctbutton", !signingIn && over);
    if (!signingIn) {
        Colour top = mixColour(rgba(214, 164, 76), rgba(244, 200, 112), v);
        Colour bottom = mixColour(rgba(146, 96, 32), rgba(180, 122, 46), v);
        // Swapping the gradient's ends while the mouse is held makes the button look pushed in.
        if (over && pressed) std::swap(top, bottom);
        gradientRect(b, top, bottom, false);
        fillRect({b.x, b.y, b.w, 1}, rgba(255, 240, 200, 190));
        fillRect({b.x, b.y + b.h - 1, b.w, 1}, rgba(70, 44, 12));
        // A pale copy one pixel lower goes first, so the dark label over it looks engraved.
        fonts[4].draw(renderer, label, tx, ty + 1, rgba(255, 236, 190, 100));
        putText(4, label, tx, ty, rgba(44, 26, 8));
        if (takeClick(b)) submitForm();
    } else {
        gradientRect(b, rgba(58, 64, 78), rgba(36, 40, 50), false);
        clipTo(&b);
        // Sweeps a highlight across the button every 1400 ticks. With b.w = 282, s runs from 60
        // before the left edge to 60 past the right one, and at 700 it is 402 / 2 - 60 = 141, the
        // centre. The two 60-wide halves therefore enter and leave without a jump.
        const float s = static_cast<float>(now % 1400) / 1400.0f * (b.w + 120) + b.x - 60;
        const Colour shine = rgba(255, 230, 170, 40);
        gradientRect({s - 60, b.y, 60, b.h}, scaleAlpha(shine, 0), shine, true);
        gradientRect({s, b.y, 60, b.h}, shine, scaleAlpha(shine, 0), true);
        // Returns to the panel's clip rather than to none, because the panel may still be easing
        // to its height.
        clipTo(&p);
        putText(4, label, tx, ty, Palette::Slate);
    }
}

// The index chooses the text, the focus number and the animation keys, so each field needs its
// own. A disabled field shows no focus, hover or caret and takes no click.
void Launcher::drawField(int index, const SDL_FRect& f, const std::string& label, bool dots, bool disabled) {
    const std::string key = std::to_string(index);
    const std::string& value = index == 0 ? nameField : index == 1 ? passwordField : repeatField;
    const bool focused = !disabled && focus == index;
    const float h = hover("field" + key, !disabled && mmo::pointInRect(f, mouseX, mouseY));

    fillRect(f, rgba(4, 7, 12, 220));
    const Colour border = focused ? Palette::Gold
                                  : mixColour(scaleAlpha(Palette::Bronze, 0.45f), scaleAlpha(Palette::Gold, 0.75f), h);
    fillRect({f.x, f.y, f.w, 1}, border);
    fillRect({f.x, f.y + f.h - 1, f.w, 1}, border);
    fillRect({f.x, f.y, 1, f.h}, border);
    fillRect({f.x + f.w - 1, f.y, 1, f.h}, border);
    if (focused) fillRect({f.x + 1, f.y + f.h - 3, f.w - 2, 2}, scaleAlpha(Palette::Gold, 0.55f));

    // The label rises when the field has focus or text. Below 0.5 the large label fades and moves
    // up; from there the small one takes over. At the switch both are at half strength and the
    // large one has risen 3 pixels, which hides the change.
    const float l = animateTo(anim, "lift" + key, focused || !value.empty() ? 1.0f : 0.0f, 16, frameSeconds);
    const float x = f.x + 14;
    if (l < 0.5f)
        putText(0, label, x, f.y + (f.h - 18) / 2 - 1 - 6 * l, scaleAlpha(Palette::Slate, 1 - l));
    else
        putText(2, toUpper(label), x, f.y + 4, scaleAlpha(focused ? Palette::Gold : Palette::Slate, l));

    const float y = f.y + 19;
    float caretX = x;
    if (dots) {
        // Passwords show as dots only, and are never recorded as drawn text.
        for (std::size_t k = 0; k < value.size(); ++k)
            fillCircle(x + 4 + 11.0f * static_cast<float>(k), y + 9, 3.2f, Palette::Parchment);
        // Matches the dot spacing: after four characters the last dot is centred at x + 37 and the
        // caret stands at x + 44.
        caretX = x + 11.0f * static_cast<float>(value.size());
    } else {
        if (!value.empty()) putText(0, value, x, y, Palette::Parchment);
        caretX = x + fonts[0].measure(value) + 1;
    }
    // The difference is unsigned and would wrap to a huge value if lastKeyAt were ahead of now, so
    // that case counts as zero.
    const mmo::u64 sinceKey = now > lastKeyAt ? now - lastKeyAt : 0;
    // Visible for the first 530 ticks after lastKeyAt, hidden for the next 530, and so on. A click
    // resets lastKeyAt, so the caret shows at once.
    if (focused && (sinceKey / 530) % 2 == 0) fillRect({caretX, y + 2, 1.5f, 16}, Palette::Parchment);

    if (!disabled && takeClick(f)) {
        focus = index;
        lastKeyAt = now;
    }
}

void Launcher::drawAccountCard(const SDL_FRect& p) {
    const float x = p.x + 24;
    putText(4, "SIGNED IN", x, p.y + 22, Palette::Bronze);
    fillCircle(p.x + p.w - 29, p.y + 31, 4, Palette::Green);
    putText(5, accountName, x, p.y + 44, Palette::Parchment);
    putText(1, premiumText(premiumDays), x, p.y + 88, premiumDays == 0 ? Palette::Parchment : Palette::Gold);
    putText(2, wardensText(characterCount), x, p.y + 110, Palette::Slate);

    if (lampMarks >= 0) {
        const float cx = x + 8;
        const float cy = p.y + 146;
        // The coin is built from back to front, each smaller shape covering the middle of the one
        // before, so the order of these calls matters.
        fillCircle(cx, cy, 8.5f, rgba(24, 20, 28));
        fillCircle(cx, cy, 7.5f, rgba(150, 108, 44));
        fillCircle(cx - 0.6f, cy - 0.6f, 6.6f, rgba(222, 178, 84));
        fillCircle(cx, cy, 5, rgba(196, 150, 64));
        fillRect({cx - 2.2f, cy - 3.2f, 4.4f, 5.6f}, rgba(104, 70, 30));
        fillRect({cx - 1.2f, cy - 2, 2.4f, 3.4f}, rgba(255, 170, 60));
        fillRect({cx - 0.5f, cy - 1, 1, 1.6f}, rgba(255, 236, 160));
        fillRect({cx - 3.2f, cy + 2.4f, 6.4f, 1.6f}, rgba(104, 70, 30));
        const std::string balance = groupThousands(lampMarks);
        putText(1, balance, x + 22, p.y + 136, Palette::Gold);
        // Placed by the measured width of the number, which keeps a gap of 6 however many digits
        // the balance has.
        putText(2, zizaNoun(lampMarks), x + 28 + fonts[1].measure(balance), p.y + 138, Palette::Slate);
    }

    const std::string link = "Sign out";
    const float w = fonts[3].measure(link);
    // Right-aligned from the measured text, so it ends 24 from the panel's edge, the same margin
    // as on the left.
    const float o = p.x + p.w - 24 - w;
    const SDL_FRect box{o - 6, p.y + 106, w + 12, 24};
    const float h = hover("signout", mmo::pointInRect(box, mouseX, mouseY));
    putText(3, link, o, p.y + 110, mixColour(Palette::Slate, Palette::Gold, h));
    fillRect({o, p.y + 126, w * h, 1}, scaleAlpha(Palette::Gold, h));
    // Handled last because signOut clears the name and counts that the rows above have just drawn;
    // the form replaces the card on the next frame.
    if (takeClick(box)) {
        log("signed out");
        signOut();
    }
}
