// The launcher screen, its drawing kit, news and screenshots. Until they are in,
// the window shows its background colour only.
#include "launcher/launcher.hpp"

void Launcher::draw() {
    SDL_SetRenderDrawColor(renderer, 8, 11, 18, 255);
    SDL_RenderClear(renderer);
    // A click that no control took is dropped with the frame.
    clicked = false;
}

void Launcher::loadConfig() {}

void Launcher::loadShot(mmo::u64 index) {
    if (index >= shots.size() || shots[index].tried) return;
    shots[index].tried = true;
    shots[index].image = loadImage(renderer, shots[index].path, 1);
}
