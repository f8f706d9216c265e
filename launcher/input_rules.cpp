// Input rules of the launcher window and its account form.
#include "launcher/input_rules.hpp"

#include <SDL3/SDL_misc.h>

#include <cctype>
#include <cmath>

#include "shared/crypto.hpp"

// The comparison is strict: a move of 5 on both axes is a click, one of exactly 6 on either is
// not.
bool isClickRelease(bool pressed, float pressX, float pressY, float x, float y) {
    return pressed && std::fabs(x - pressX) < 6 && std::fabs(y - pressY) < 6;
}

bool dragsWindow(float x, float y, float dragLimit) { return y < 36 && x < dragLimit; }

bool formTakesInput(int signIn, bool noAccounts) { return signIn == 0 && !noAccounts; }

bool fieldAccepts(int focus, unsigned char byte) {
    // Refused before isalnum, whose answer for such bytes depends on the locale.
    if (byte > 127) return false;
    return focus == 0 ? std::isalnum(byte) != 0 : byte >= 32 && byte <= 126;
}

std::size_t fieldLimit(int focus) { return focus == 0 ? 20 : 32; }

void typeInto(std::string& field, int focus, const char* text) {
    if (!text) return;
    const std::size_t limit = fieldLimit(focus);
    // Reserved up front so that a password never leaves a stale copy behind in a
    // reallocated buffer.
    field.reserve(limit);
    for (const char* p = text; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        // A refused byte is skipped and the rest still goes in, so "a-b" typed as a name becomes
        // "ab".
        if (field.size() < limit && fieldAccepts(focus, byte)) field += static_cast<char>(byte);
    }
}

void backspace(std::string& field, bool ctrl) {
    if (ctrl) {
        // Wiped before clearing, which would leave the characters in the buffer.
        mmo::crypto::wipe(field.data(), field.size());
        field.clear();
    } else if (!field.empty()) {
        field.back() = '\0';
        field.pop_back();
    }
}

int nextFocus(int focus, bool shift, bool createMode) {
    const int count = createMode ? 3 : 2;
    // Two steps forward among three fields equal one back: 0 goes to 2, and 2 goes to 1.
    const int step = shift && createMode ? 2 : 1;
    return (focus + step) % count;
}

bool isWebAddress(const std::string& address) {
    // rfind from position 0 can match only at the very start.
    return address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
}

void openLink(const std::string& address) {
    if (isWebAddress(address)) SDL_OpenURL(address.c_str());
}
