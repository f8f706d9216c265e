// What the player does in the Dazi Ziza Store: the send-marks page, the buy
// dialog, the send confirmation and the result dialog, the store's presses and
// keys, and the three requests that change the account. What was typed is
// checked before anything is sent; the server's answer (kind 50) tells the rest.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "shared/files.hpp"

namespace {

// Draws the send page and the store's dialogs, and acts on presses and keys. The drawing code
// records the rectangles of buttons and fields in the store record, and storeClick tests the
// pointer against them, so input works on what was last drawn. A transfer goes from
// checkMarkTransfer to the confirmation and then to sendMarks; a purchase goes from a buy button
// through its dialog to buyStoreItem. Both set busy, which holds back further requests until
// storeResult clears it.
constexpr Colour kProblem = colourOf(230, 150, 110);

// Compares plain ranges instead of asking the locale, so a byte of an accented letter is refused
// on every system.
bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

} // namespace

// An empty result means the name is accepted; otherwise the text is ready to show. The length test
// comes before front and back, which need a character to look at. Spaces between words pass, so
// "Old Tom" is fine while "Al" is too short.
std::string checkCharacterName(const std::string& name) {
    if (name.empty()) return "Type the new name.";
    if (name.size() < 3 || name.size() > 20) return "Names are 3-20 characters long.";
    if (name.front() == ' ' || name.back() == ' ') return "No space at the start or the end.";
    for (const char c : name)
        if (!isAsciiLetterOrDigit(c) && c != ' ') return "Only letters, digits and spaces.";
    return "";
}

// Works digit by digit: "250" becomes 2, 25, 250. An empty field gives 0, which checkMarkTransfer
// reports as nothing typed.
u32 Client::storeAmount() const {
    u64 value = 0;
    for (const char c : store.amountText) {
        if (c < '0' || c > '9') continue;
        value = value * 10 + static_cast<u64>(c - '0');
        // The 64-bit value lets an excess be noticed before it wraps. The result then stays at the
        // largest u32 instead of turning into a small, believable amount.
        if (value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    return static_cast<u32>(value);
}

// The price the buy dialog shows and sends: the last listing of the row, else the list price.
u32 Client::storePrice(int id) const {
    // Guards the array index below, since the id is signed and -1 stands for no selection.
    if (id < 0 || id >= kStoreItemCount) return 0;
    u32 price = storeItems[static_cast<std::size_t>(id)].price;
    for (const StoreListing& l : premium.listings)
        if (l.id == id) price = l.price;
    return price;
}

// An empty result means the transfer may go ahead. The amount is judged before the name, and
// storeClick follows the same order when it picks the field to focus. Passing also proves that the
// amount does not exceed the balance, which drawStoreSend needs for its subtraction.
std::string Client::checkMarkTransfer() const {
    const u32 amount = storeAmount();
    if (amount == 0) return "Type how many Dazi Zizas to send.";
    if (amount < kLeastMarksSent) return "Send at least " + std::to_string(kLeastMarksSent) + ".";
    if (amount > premium.marks) return "That is more than your account has.";
    if (store.recipient.empty()) return "Type the name of a character on the other account.";
    return checkCharacterName(store.recipient);
}

// One purchase or transfer is in flight at a time, so a slow answer cannot
// be taken for none and the marks spent twice.
void Client::buyStoreItem(int id) {
    if (id < 0 || id >= kStoreItemCount || store.busy) return;
    // Only a name change carries the typed text; every other kind sends an empty string.
    const bool rename = storeItems[static_cast<std::size_t>(id)].kind == NameChange;
    auto request = storeBuyRequest(static_cast<u8>(id), storePrice(id), rename ? store.itemText : std::string());
    send(request);
    // Set as soon as the request is out, so a second press returns at the top of this method. The
    // typed name is kept, because storeResult clears it only on success.
    store.busy = 1;
    store.selected = -1;
    store.focus = NoStoreField;
}

// Checks no amount or name itself: confirmSend is raised only after checkMarkTransfer has passed,
// and neither field can be typed into while the confirmation is up.
void Client::sendMarks() {
    if (store.busy) return;
    auto request = storeSendRequest(storeAmount(), store.recipient);
    send(request);
    store.busy = 1;
    store.confirmSend = 0;
    store.focus = NoStoreField;
}

// Changes nothing locally; the worn title in the record is replaced when premiumState reads a new
// one. Title 0 is within the range, and values outside 0 to 4 are pulled to the nearest end.
void Client::wearTitle(int title) {
    auto request = storeTitleRequest(static_cast<u8>(std::clamp(title, 0, 4)));
    send(request);
    sound.play(SoundId::Click, 1.0f);
}

// Centres a box in the store, 10 units below the middle, and returns it for the caller to lay out
// its content. With a scale of 1 and a store 600 wide, the box is 340 wide and starts 130 in; a
// store 360 wide gives 320 and 20. Rounding down keeps the corner on whole pixels.
SDL_FRect Client::storeDialogFrame(float height, const std::string& title) {
    const auto s = static_cast<float>(uiScale);
    const float width = std::min(340 * s, store.rect.w - 40 * s);
    const SDL_FRect box{std::floor(store.rect.x + (store.rect.w - width) / 2),
                        std::floor(store.rect.y + (store.rect.h - height) / 2 + 10 * s), width, height};
    // The shade has to come before the panel, or it would darken the dialog too.
    fillRect(store.rect, colourOf(0, 0, 0, 110));
    drawPanel(box, true);
    drawWindowHeader(box, box.y + 6 * s, title);
    return box;
}

// Draws one input box and records where it is for storeClick. The label sits 12 units above the
// box, so the caller must leave that room.
void Client::storeField(const SDL_FRect& box, const std::string& label, const std::string& text, i32 field, u64 now) {
    const auto s = static_cast<float>(uiScale);
    if (!label.empty()) drawText(label, box.x, box.y - 12 * s, Theme::TextGrey, s);
    fillRect(box, colourOf(24, 26, 32));
    drawBevel(box, colourOf(12, 13, 17), colourOf(74, 80, 94));
    // A copy, so the blinking underscore never becomes part of the stored text. It shows in every
    // second stretch of 500: at 1200 the quotient is 2 and it is hidden, at 1700 it is 3 and it
    // shows.
    std::string shown = text;
    if (store.focus == field) {
        drawBevel({box.x + 1, box.y + 1, box.w - 2, box.h - 2}, Theme::Bronze, Theme::Bronze);
        if ((now / 500) % 2 == 1) shown += '_';
    }
    drawText(fitText(shown, box.w - 10 * s, s), box.x + 5 * s, labelTop(box, s), Theme::TextWhite, s);
    store.fieldRects[field] = box;
}

void Client::drawStoreSend(const SDL_FRect& area, u64 now) {
    const auto s = static_cast<float>(uiScale);
    const float x0 = area.x + 12 * s;
    drawText("Send Dazi Zizas to another account", x0, area.y + 10 * s, Theme::Gold, s);
    const float d = std::min(420 * s, area.w - 24 * s);
    const std::vector<std::string> lines = wrapText(
        "Name any character on the other account and the marks go to that account at once. This is how marks "
        "change hands between Wardens, for gold or as a gift: agree the price first, and only trade with people you "
        "trust. Sending cannot be undone.",
        d, s);
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(lines[i], x0, area.y + 26 * s + static_cast<float>(i) * 12 * s, colourOf(196, 198, 206), s);
    // Everything below hangs from the end of the wrapped text. With four lines at scale 1 this is
    // 74 below the top of the area, which puts the fields at 94, the message at 124 and the button
    // at 142.
    const float y1 = area.y + 26 * s + 12 * s * static_cast<float>(lines.size());
    storeField({x0, y1 + 20 * s, 110 * s, 20 * s}, "Dazi Zizas", store.amountText, AmountField, now);
    storeField({x0 + 122 * s, y1 + 20 * s, d - 122 * s, 20 * s}, "Character on the other account", store.recipient,
               RecipientField, now);
    const std::string problem = checkMarkTransfer();
    // Two empty fields are an untouched form, so the minimum and the balance are shown instead of
    // the complaint checkMarkTransfer would give.
    if (store.amountText.empty() && store.recipient.empty()) {
        drawText("At least " + std::to_string(kLeastMarksSent) + ". Your account has " +
                     marksText(premium.marks, true) + ".",
                 x0, y1 + 50 * s, Theme::TextGrey, s);
    } else if (!problem.empty()) {
        drawText(fitText(problem, d, s), x0, y1 + 50 * s, kProblem, s);
    } else {
        // Reached only with no problem left, so the unsigned subtraction cannot go below zero.
        drawText("After sending, your account keeps " + marksText(premium.marks - storeAmount(), true) + ".", x0,
                 y1 + 50 * s, Theme::TextGrey, s);
    }
    const SDL_FRect send{x0, y1 + 68 * s, 110 * s, 20 * s};
    // The button stays live with a problem outstanding, since pressing it moves the focus to the
    // field at fault. Its rectangle is recorded only when nothing is pending, which leaves a
    // greyed button without a press.
    drawButtonFace(send, problem.empty() ? "Send" : "Send...", !store.busy);
    if (!store.busy) store.sendRect = send;
}

// Draws one dialog at most, with the send confirmation ahead of the buy dialog. Cancel is recorded
// in both even while a request is pending; the confirming button is not.
void Client::drawStoreConfirm(u64 now) {
    const auto s = static_cast<float>(uiScale);
    if (store.confirmSend) {
        const SDL_FRect box = storeDialogFrame(140 * s, "Send Dazi Zizas");
        const float cx = box.x + box.w / 2, by = box.y + box.h - 30 * s;
        const std::vector<std::string> lines = wrapText(
            "Send " + marksText(storeAmount(), true) + " to " + store.recipient + "'s account?", box.w - 28 * s, s);
        float y = box.y + 30 * s;
        for (const std::string& line : lines) {
            drawText(line, box.x + 14 * s, y, Theme::TextWhite, s);
            y += 12 * s;
        }
        drawText("Sending cannot be undone.", box.x + 14 * s, y + 4 * s, colourOf(230, 180, 110), s);
        const SDL_FRect ok{cx - 96 * s, by, 90 * s, 20 * s};
        if (!store.busy) store.okRect = ok;
        store.cancelRect = {cx + 6 * s, by, 90 * s, 20 * s};
        drawButtonFace(ok, "Send", !store.busy);
        drawButtonFace(store.cancelRect, "Cancel");
        return;
    }
    if (store.selected < 0 || store.selected >= kStoreItemCount) return;
    const StoreItem& item = storeItems[static_cast<std::size_t>(store.selected)];
    const u32 price = storePrice(store.selected);
    const bool rename = item.kind == NameChange;
    const SDL_FRect box = storeDialogFrame((rename ? 196 : 150) * s, "Buy");
    const float cx = box.x + box.w / 2, by = box.y + box.h - 30 * s, x1 = box.x + 14 * s;
    drawText(fitText(item.name, box.w - 28 * s, s), x1, box.y + 30 * s, Theme::Gold, s);
    drawText("Price", x1, box.y + 46 * s, Theme::TextGrey, s);
    drawMarkPrice(price, x1 + 50 * s, box.y + 46 * s, s);
    // Chooses which way round the unsigned subtraction goes. At a price of 1000, a balance of 800
    // gives "200 more" and 1500 keeps 500; an exact 1000 is enough and keeps 0.
    const bool short_ = premium.marks < price;
    if (short_)
        drawText("You need " + marksText(price - premium.marks, true) + " more.", x1, box.y + 62 * s,
                 colourOf(230, 120, 110), s);
    else
        drawText("Your account keeps " + marksText(premium.marks - price, true) + ".", x1, box.y + 62 * s,
                 Theme::TextGrey, s);
    bool nameProblem = false;
    switch (item.kind) {
    case NameChange: {
        const CreatureView* own = findCreature(ownId);
        const std::string label = "New name for " + (own != nullptr ? own->name : std::string("this character"));
        // Lets the player type the name without first pressing the field, also after something
        // else has dropped the focus.
        if (store.focus == NoStoreField) store.focus = ItemTextField;
        storeField({x1, box.y + 90 * s, box.w - 28 * s, 20 * s}, label, store.itemText, ItemTextField, now);
        const std::string problem = checkCharacterName(store.itemText);
        nameProblem = !problem.empty();
        if (nameProblem) drawText(problem, x1, box.y + 114 * s, kProblem, s);
        else drawText("The name changes at once, for everyone.", x1, box.y + 114 * s, Theme::TextGrey, s);
        break;
    }
    case SexChange:
        drawText("Every outfit is worn in the other cut from now on.", x1, box.y + 78 * s, Theme::TextGrey, s);
        break;
    case PremiumTime:
        drawText("Added to any premium time the account has left.", x1, box.y + 78 * s, Theme::TextGrey, s);
        break;
    default: break;
    }
    store.cancelRect = {cx + 6 * s, by, 90 * s, 20 * s};
    // Returning here leaves okRect unrecorded, and storeKey reads that as a purchase that Enter
    // must not confirm.
    if (short_ || nameProblem) {
        drawButtonFace(store.cancelRect, "Close");
        return;
    }
    const SDL_FRect ok{cx - 96 * s, by, 90 * s, 20 * s};
    if (!store.busy) store.okRect = ok;
    drawButtonFace(ok, "Buy", !store.busy);
    drawButtonFace(store.cancelRect, "Cancel");
}

void Client::drawStoreNotice() {
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect box = storeDialogFrame(130 * s, store.notice.ok ? "Done" : "Not done");
    const float bottom = box.y + box.h;
    drawText(fitText(store.notice.title, box.w - 28 * s, s), box.x + 14 * s, box.y + 30 * s,
             store.notice.ok ? colourOf(150, 230, 150) : colourOf(240, 140, 120), s);
    const std::vector<std::string> lines = wrapText(store.notice.text, box.w - 28 * s, s);
    // At most three lines are drawn, at 45, 57 and 69 units down, to stay clear of the balance and
    // the button at the bottom.
    for (std::size_t i = 0; i < lines.size() && i < 3; ++i)
        drawText(lines[i], box.x + 14 * s, box.y + 45 * s + static_cast<float>(i) * 12 * s, Theme::TextWhite, s);
    drawMarkIcon(box.x + 14 * s, bottom - 28 * s, 16 * s);
    // Already the new balance, because storeResult stores it before it raises the notice.
    drawText(marksText(premium.marks, true) + " left", box.x + 34 * s, bottom - 24 * s, Theme::Gold, s);
    store.okRect = {box.x + box.w - 104 * s, bottom - 30 * s, 90 * s, 20 * s};
    drawButtonFace(store.okRect, "OK");
}

// Handles one layer at a time: an open dialog, then the notice, then the page. Each upper layer
// returns even when nothing was hit, so a press never reaches the controls beneath it.
void Client::storeClick(float x, float y) {
    auto click = [&] { sound.play(SoundId::Click, 1.0f); };
    auto on = [&](const SDL_FRect& r) { return mmo::pointInRect(r, x, y); };
    if (store.selected >= 0 || store.confirmSend) {
        if (on(store.okRect)) {
            click();
            if (store.confirmSend) sendMarks();
            else buyStoreItem(store.selected);
        } else if (on(store.cancelRect)) {
            click();
            store.selected = -1;
            store.confirmSend = 0;
            store.focus = store.page == SendMarksPage ? AmountField : NoStoreField;
        } else if (on(store.fieldRects[ItemTextField])) {
            store.focus = ItemTextField;
        }
        return;
    }
    if (store.notice.shown) {
        store.notice.shown = 0;
        // Any press inside the store dismisses the notice, not just one on its button; a press
        // outside closes the store as well.
        if (on(store.rect)) click();
        else store.open = 0;
        return;
    }
    if (!on(store.rect) || on(store.closeRect)) {
        store.open = 0;
        click();
        return;
    }
    for (const StoreHit& tab : store.tabHits)
        if (on(tab.rect)) {
            store.page = tab.value;
            store.focus = store.page == SendMarksPage ? AmountField : NoStoreField;
            click();
            return;
        }
    for (const StoreHit& buy : store.buyHits)
        if (on(buy.rect)) {
            store.selected = buy.value;
            // Each buy dialog starts with an empty name, so text left from an earlier refusal is
            // not carried over.
            store.itemText.clear();
            const bool rename = buy.value >= 0 && buy.value < kStoreItemCount &&
                                storeItems[static_cast<std::size_t>(buy.value)].kind == NameChange;
            store.focus = rename ? ItemTextField : NoStoreField;
            click();
            return;
        }
    for (const StoreHit& title : store.titleHits)
        if (on(title.rect)) {
            wearTitle(title.value);
            return;
        }
    for (const i32 field : {AmountField, RecipientField})
        if (on(store.fieldRects[field])) {
            store.focus = field;
            return;
        }
    if (on(store.sendRect)) {
        click();
        if (checkMarkTransfer().empty()) {
            store.confirmSend = 1;
            store.focus = NoStoreField;
        } else {
            const u32 amount = storeAmount();
            // Repeats the amount tests of checkMarkTransfer. If the amount is in range, the
            // problem must lie in the name.
            store.focus = amount < kLeastMarksSent || amount > premium.marks ? AmountField : RecipientField;
        }
    }
}

void Client::storeKey(int scancode) {
    const bool dialog = store.selected >= 0 || store.confirmSend;
    switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        if (store.confirmSend) sendMarks();
        else if (store.notice.shown && store.selected < 0) store.notice.shown = 0;
        else if (store.selected >= 0) {
            // A width of zero means the dialog offered no live button, as when the balance is
            // short, the name is refused or a request is pending. Without this test, Enter would
            // send what the mouse cannot.
            if (store.okRect.w > 0) buyStoreItem(store.selected);
        } else if (store.page == SendMarksPage && !store.busy && checkMarkTransfer().empty()) {
            store.confirmSend = 1;
            store.focus = NoStoreField;
        }
        break;
    case SDL_SCANCODE_ESCAPE:
        // Escape takes away one layer per press: first the dialog, then the notice, and last the
        // store itself.
        if (dialog) {
            store.selected = -1;
            store.confirmSend = 0;
            store.focus = NoStoreField;
        } else if (store.notice.shown) {
            store.notice.shown = 0;
        } else {
            store.open = 0;
        }
        break;
    case SDL_SCANCODE_BACKSPACE:
        // Removing one byte removes one whole character, since storeTextInput lets only ASCII in.
        if (std::string* field = storeFocusedText(); field != nullptr && !field->empty()) field->pop_back();
        break;
    case SDL_SCANCODE_TAB:
        // Blocked during the confirmation so that the amount and name being confirmed cannot
        // change. With no field focused, Tab goes to the amount first.
        if (store.page == SendMarksPage && !store.confirmSend)
            store.focus = store.focus == AmountField ? RecipientField : AmountField;
        break;
    default: break;
    }
}
