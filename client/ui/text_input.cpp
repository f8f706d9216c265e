// Typed characters: the platform's text event goes to the one field that has
// the focus, in the order the screens and windows lie over each other. Only
// printable ASCII is ever stored, and a field stops at its limit.
#include <cstddef>
#include <string>

#include "client/core/client.hpp"

namespace {

// The market's page that takes typed text.
constexpr mmo::i32 kMarketBrowseTab = 0;
constexpr std::size_t kMarketFieldLimits[kMarketFields] = {24, 4, 4, 4, 2, 2};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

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
bool digitOnly(char c, const std::string&) { return isDigit(c); }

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
    if (optionsOpen || amountOpen) return;
    if (storeOpen) {
        storeTextInput(text);
        return;
    }
    if (market.open) {
        if (market.confirm != 0 || market.tab != kMarketBrowseTab) return;
        if (market.focus < 0 || market.focus >= kMarketFields) return;
        const auto f = static_cast<std::size_t>(market.focus);
        std::string& field = market.fields[f];
        if (f == 0) {
            const std::size_t before = field.size();
            typeInto(field, text, kMarketFieldLimits[0], anyPrintable);
            if (field.size() != before) market.scrolls[0] = 0; // the search starts the list at its top
            return;
        }
        typeInto(field, text, kMarketFieldLimits[f], digitOnly);
        while (field.size() > 1 && field.front() == '0') field.erase(0, 1);
        return;
    }
    if (socialType(text)) return; // the friend field, then the guild's
    typeInto(chatLine, text, 100, anyPrintable);
}
