// The Dazi Ziza Store's state: the catalogue, the premium record (server
// kind 49) and the purchase result (kind 50), opening the store, its pages and
// the typing into its three fields. The server decides what may be bought and
// at which price; the client only shows it and sends back what was chosen.
#include <algorithm>

#include "client/session/server_messages.hpp"

// Keeps the catalogue in a fixed order and turns the server's two answers into what the store
// shows. A row's position here is its catalogue id: listings name it and buy requests carry it, so
// moving a row changes what is bought. openStore closes leftover dialogs and asks for the current
// state; premiumState then replaces the record as a whole, while storeResult ends the pending
// purchase or transfer and updates the balance. Typed characters go through storeTextInput into
// the string that storeFocusedText picks.
const std::array<StoreItem, kStoreItemCount> storeItems = {{
    {"premium30", PremiumTime, PremiumPage, "30 days of premium",
     "Dawnmark, Gull Rock, the Merchant outfit, premium mounts and houses, for every character on the account.", 1000,
     30},
    {"premium90", PremiumTime, PremiumPage, "90 days of premium", "Three months of premium time: a tenth off.", 2700, 90},
    {"premium180", PremiumTime, PremiumPage, "180 days of premium", "Half a year of premium time: a sixth off.", 5000,
     180},
    {"premium365", PremiumTime, PremiumPage, "365 days of premium", "A whole year of premium time: a quarter off.",
     9000, 365},
    {"title_lampbearer", TitleItem, TitlesPage, "Title: Lampbearer",
     "Shown under your name and in the inspect window, for every character on the account.", 300, 1},
    {"title_candlewick", TitleItem, TitlesPage, "Title: of Candlewick",
     "Shown under your name and in the inspect window, for every character on the account.", 300, 2},
    {"title_lastlight", TitleItem, TitlesPage, "Title: of the Last Light",
     "Shown under your name and in the inspect window, for every character on the account.", 500, 3},
    {"name_change", NameChange, ServicesPage, "Name change",
     "This character takes a new name at once, by the same rules as a new character.", 1000, 0},
    {"sex_change", SexChange, ServicesPage, "Sex change",
     "This character changes sex and wears every outfit in the other cut. Outfits, add-ons and mounts all stay.", 500,
     0},
    {"character_slot", CharacterSlot, ServicesPage, "Extra character slot",
     "Room for one more character on the account, beyond the five every account has.", 500, 0},
    {"outfit_lantern_keeper", OutfitItem, LooksPage, "Lantern Keeper outfit",
     "A long lamplighter's coat and hooded lantern.", 1200, 0},
    {"outfit_harbour_captain", OutfitItem, LooksPage, "Harbour Captain outfit",
     "Brass buttons, a sea coat and a captain's hat.", 1200, 0},
    {"outfit_briar_hunter", OutfitItem, LooksPage, "Briar Hunter outfit",
     "Zarvo-proof leathers and a hood of woven briar.", 1200, 0},
    {"outfit_ashen_pilgrim", OutfitItem, LooksPage, "Ashen Pilgrim outfit",
     "Grey road robes, a staff-sling and a pilgrim's lamp.", 1500, 0},
    {"mount_lantern_stag", MountItem, MountsPage, "Lantern Stag", "A pale stag with lamps hung from its antlers.", 1500,
     0},
    {"mount_tidebreaker_crab", MountItem, MountsPage, "Tidebreaker Crab",
     "A saddled shore crab, steady on sand and rock.", 1500, 0},
    {"mount_ember_hound", MountItem, MountsPage, "Ember Hound",
     "A great hound with coals for eyes; warm, not burning.", 2000, 0},
}};

// Writes n with a comma before each group of three digits, counted from the right. For 12345 the
// comma falls at i = 2, where three digits remain, giving "12,345"; the i > 0 test keeps "123"
// from starting with one.
std::string marksText(u64 n, bool withUnit) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    if (withUnit) out += n == 1 ? " Dazi Ziza" : " Dazi Zizas";
    return out;
}

namespace messages {

// Whole: an incomplete record leaves the old one in place.
void premiumState(Client& c, u8, mmo::Reader& r, u64) {
    // Filled aside and moved over at the end, so a record that breaks off halfway never shows. The
    // reads must stay in this order, as the fields carry no tags.
    PremiumState p;
    p.marks = r.u32();
    p.premiumDays = r.u32();
    p.foundingDays = r.u8() != 0;
    p.foundingEnd = r.str(kMaxStr);
    p.ownedTitles = r.u32();
    p.wornTitle = r.u8();
    p.cut = r.u8();
    p.slotsUsed = r.u8();
    p.slotsTotal = r.u8();
    const u8 n = r.u8();
    for (int i = 0; i < n && r.ok; ++i) {
        StoreListing l;
        l.id = r.u8();
        l.price = r.u32();
        l.state = r.u8();
        // The row is read to its end before it is judged, or the next row would start at the wrong
        // byte. storeHasPage indexes storeItems by this id without a check of its own and relies
        // on the test here.
        if (l.id < kStoreItemCount) p.listings.push_back(l); // rows the catalogue does not have are dropped
    }
    if (!r.ok) return;
    p.received = 1;
    c.premium = std::move(p);
    c.isPremium = c.premium.premiumDays > 0;
    c.otherCut = c.premium.cut;
    // Must follow the move above, because storeHasPage looks at the new listings. A looks or
    // mounts page that has lost its last listing gives way to the premium page.
    if (!c.storeHasPage(c.store.page)) c.store.page = PremiumPage;
}

// Whole.
void storeResult(Client& c, u8, mmo::Reader& r, u64 now) {
    const u8 ok = r.u8() != 0;
    std::string title = r.str(kMaxStr);
    std::string text = r.str(kMaxStr);
    const u32 balance = r.u32();
    if (!r.ok) return;
    // Cleared on refusal as well as success; otherwise buyStoreItem and sendMarks would go on
    // turning every later request away.
    c.store.busy = 0;
    c.premium.marks = balance;
    // Only success empties the fields. After a refusal the typed amount and names stay, ready to
    // be corrected.
    if (ok) {
        c.sound.play(SoundId::Confirm, 0.7f);
        c.store.amountText.clear();
        c.store.recipient.clear();
        c.store.itemText.clear();
    }
    if (c.store.open) {
        c.store.notice = {1, ok, std::move(title), std::move(text)};
    } else {
        c.showNotice(title + ": " + text, ok ? colourOf(150, 230, 150) : colourOf(255, 150, 110), now);
    }
}

} // namespace messages

// Leaves busy and the typed text alone, so closing and reopening the store does not allow a second
// purchase while one is pending. A page without listings may be chosen here; premiumState corrects
// it once the answer arrives.
void Client::openStore(int page) {
    store.open = 1;
    store.page = std::clamp(page, static_cast<int>(PremiumPage), static_cast<int>(SendMarksPage));
    store.selected = -1;
    store.confirmSend = 0;
    store.focus = store.page == SendMarksPage ? AmountField : NoStoreField;
    store.notice.shown = 0;
    auto request = storeStateRequest();
    send(request);
    sound.play(SoundId::Click, 1.0f);
}

// Looks and mounts count as pages only while at least one listing belongs to them, so both are
// absent before the first record. The other known pages need no listing, and an unknown number
// gives false.
bool Client::storeHasPage(i32 page) {
    if (page == PremiumPage || page == TitlesPage || page == ServicesPage || page == SendMarksPage) return true;
    if (page != LooksPage && page != MountsPage) return false;
    return std::any_of(premium.listings.begin(), premium.listings.end(),
                       [&](const StoreListing& l) { return storeItems[l.id].page == page; });
}

// Gives null when typing has nowhere to go. The item text counts only while a buy dialog is up,
// even if the focus still names it.
std::string* Client::storeFocusedText() {
    switch (store.focus) {
    case AmountField: return &store.amountText;
    case RecipientField: return &store.recipient;
    case ItemTextField: return store.selected >= 0 ? &store.itemText : nullptr;
    default: return nullptr;
    }
}

void Client::storeTextInput(const char* text) {
    std::string* field = storeFocusedText();
    if (field == nullptr || text == nullptr) return;
    const bool amount = field == &store.amountText;
    for (const char* p = text; *p != '\0'; ++p) {
        const char ch = *p;
        if (amount) {
            // Leading zeros are refused: typing 0, 5, 0 leaves "50". Seven digits cap the amount
            // at 9999999.
            if (ch >= '0' && ch <= '9' && field->size() < 7 && !(ch == '0' && field->empty())) *field += ch;
        } else if (ch >= 32 && ch <= 126 && field->size() < 20) {
            *field += ch;
        }
    }
}

// On going back to the character list the record is the next character's to fill.
void Client::resetStore() {
    store.open = 0;
    store.busy = 0;
    premium = PremiumState{};
}
