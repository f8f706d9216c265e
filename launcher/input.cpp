// Launcher input: the drag strip, clicks for the immediate screen, the account
// form's keyboard and clipboard editing, and the news wheel.
#include <SDL3/SDL_clipboard.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

#include "launcher/input_rules.hpp"
#include "launcher/launcher.hpp"
#include "shared/crypto.hpp"
#include "shared/files.hpp"

namespace {

std::string& focusedField(Launcher& l) {
    if (l.focus == 0) return l.nameField;
    return l.focus == 1 ? l.passwordField : l.repeatField;
}

} // namespace

// The window has no system frame: the strip left of the title bar's links moves it.
SDL_HitTestResult SDLCALL hitTest(SDL_Window*, const SDL_Point* point, void* data) {
    const auto* launcher = static_cast<const Launcher*>(data);
    if (launcher && point &&
        dragsWindow(static_cast<float>(point->x), static_cast<float>(point->y), launcher->dragLimit))
        return SDL_HITTEST_DRAGGABLE;
    return SDL_HITTEST_NORMAL;
}

void Launcher::keyDown(SDL_Keycode key, SDL_Keymod mods) {
    if (!formTakesInput(static_cast<int>(signIn), noAccounts)) return;
    lastKeyAt = now;
    const bool ctrl = (mods & SDL_KMOD_CTRL) != 0;
    const bool shift = (mods & SDL_KMOD_SHIFT) != 0;
    switch (key) {
    case SDLK_BACKSPACE: backspace(focusedField(*this), ctrl); break;
    case SDLK_TAB: focus = nextFocus(focus, shift, createMode); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: submitForm(); break;
    case SDLK_V:
        if (ctrl) {
            char* pasted = SDL_GetClipboardText();
            if (pasted) {
                textInput(pasted);
                // The clipboard may have held a password.
                mmo::crypto::wipe(pasted, std::strlen(pasted));
                SDL_free(pasted);
            }
        }
        break;
    default: break;
    }
}

void Launcher::textInput(const char* text) {
    if (!formTakesInput(static_cast<int>(signIn), noAccounts)) return;
    typeInto(focusedField(*this), focus, text);
    lastKeyAt = now;
}

void Launcher::mouseMove(float x, float y) {
    mouseX = x;
    mouseY = y;
}

void Launcher::mouseDown(float x, float y) {
    pressX = x;
    pressY = y;
    pressed = true;
}

void Launcher::mouseUp(float x, float y) {
    if (isClickRelease(pressed, pressX, pressY, x, y)) {
        clickX = x;
        clickY = y;
        clicked = true;
    }
    pressed = false;
}

void Launcher::scrollNews(float wheelY) {
    if (mmo::pointInRect(newsView, mouseX, mouseY)) newsScrollTarget -= wheelY * 60;
}
