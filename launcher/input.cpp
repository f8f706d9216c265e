// Launcher input. Until the form editing and the drag strip are in, only the
// pointer position and clicks are kept.
#include "launcher/launcher.hpp"

SDL_HitTestResult SDLCALL hitTest(SDL_Window*, const SDL_Point*, void*) { return SDL_HITTEST_NORMAL; }

void Launcher::keyDown(SDL_Keycode, SDL_Keymod) {}

void Launcher::textInput(const char*) {}

void Launcher::mouseMove(float x, float y) {
    mouseX = x;
    mouseY = y;
}

void Launcher::mouseDown(float, float) {}

void Launcher::mouseUp(float, float) {}

void Launcher::scrollNews(float) {}
