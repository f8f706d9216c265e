#pragma once
// The launcher's input rules that need no window: what counts as a click, what
// each form field accepts, focus stepping, and which addresses may be opened.
#include <string>

// A left-button release within 6 pixels of the press (each axis) is a click.
bool isClickRelease(bool pressed, float pressX, float pressY, float x, float y);

// The top strip left of the links drags the borderless window.
bool dragsWindow(float x, float y, float dragLimit);

// The form edits only while signed out (signIn 0) on a server that uses accounts.
bool formTakesInput(int signIn, bool noAccounts);

// focus 0 account name: ASCII letters and digits, at most 20; 1 and 2 passwords:
// printable ASCII, at most 32.
bool fieldAccepts(int focus, unsigned char byte);
std::size_t fieldLimit(int focus);
// Appends the bytes of typed or pasted text that the field accepts, while it has room.
void typeInto(std::string& field, int focus, const char* text);
// Backspace: with ctrl the whole field is wiped, else its last byte.
void backspace(std::string& field, bool ctrl);
// Tab steps forward; Shift+Tab steps backwards over three fields (with two it is the same).
int nextFocus(int focus, bool shift, bool createMode);

// Only http:// and https:// addresses, the scheme in lower case.
bool isWebAddress(const std::string& address);
// Opens a web address in the default browser; anything else is ignored.
void openLink(const std::string& address);
