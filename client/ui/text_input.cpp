// Typed characters: the platform's text event goes to the one field that has
// the focus, in the window list's event order. Only
// printable ASCII is ever stored, and a field stops at its limit.
#include <cstddef>
#include <string>

#include "client/core/client.hpp"

namespace {

// Appends each printable byte that accept allows while the field is below limit.
template <class Accept>
void typeInto(std::string& field, const char* text, std::size_t limit, Accept accept) {
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        if (c < 32 || c > 126 || field.size() >= limit || !accept(c, field)) continue;
        field += c;
    }
}

bool anyPrintable(char, const std::string&) { return true; }

} // namespace

void Client::textInput(const char* text) {
    if (text == nullptr) return;
    if (accountStage == SignIn || accountStage == CharacterList) {
        std::string& field = focusedAccountField();
        const std::size_t limit = &field == &password        ? 32
                                  : &field == &recoveryEmail ? 64
                                  : &field == &recoveryCode  ? 12
                                                             : 20;
        typeInto(field, text, limit, anyPrintable);
        return;
    }
    // The focused field of a window, or nothing while a modal window is open.
    if (windowsTakeTyping(text)) return;
    typeInto(chatLine, text, 100, anyPrintable);
}

// The same order as textInput, asked without typing.
bool Client::chatLineFocused() const {
    return !(optionsWindow.open || amountDialog.open || store.open || marketTakesText() || friendFieldFocus ||
             guildTakesText());
}
