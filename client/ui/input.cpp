// Keyboard and mouse handlers. Only the pointer position is kept until the
// interface's handlers join the client; typed text is text_input.cpp's.
#include "client/core/client.hpp"

void Client::keyDown(int /*scancode*/, bool /*ctrl*/) {}

void Client::mouseMove(float x, float y) {
    mouseX = x;
    mouseY = y;
}

void Client::mouseDown(u8 /*button*/, float x, float y, u64 /*now*/, bool /*look*/) { mouseMove(x, y); }

void Client::mouseUp(u8 /*button*/, float x, float y, bool /*ctrl*/) { mouseMove(x, y); }

void Client::mouseWheel(float /*dy*/) {}
