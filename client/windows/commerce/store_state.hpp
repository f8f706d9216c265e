#pragma once
// The Dazi Ziza Store's records: the account's premium record (server kind 49),
// the result of the last purchase or transfer (kind 50), the compiled-in
// catalogue and the store's pages and fields. The window lives in store.cpp,
// store_pages.cpp and store_dialogs.cpp.
#include <SDL3/SDL_rect.h>

#include <array>
#include <string>
#include <vector>

#include "shared/types.hpp"

// One entry of what the server offers now.
struct StoreListing {
    mmo::u8 id = 0;     // catalogue row 0..16
    mmo::u32 price = 0; // shown, and sent back when buying
    mmo::u8 state = 0;  // 0 can be bought, 1 owned, 2 not available now; others count as 0
};

// The account's premium record.
struct PremiumState {
    mmo::u8 received = 0; // a complete kind 49 arrived since the last reset
    mmo::u32 marks = 0;   // the Dazi Ziza balance
    mmo::u32 premiumDays = 0;
    mmo::u32 ownedTitles = 0; // bit n - 1 set: title n owned
    mmo::u8 foundingDays = 0;
    std::string foundingEnd;
    mmo::u8 wornTitle = 0; // 0..4, 0 none
    mmo::u8 cut = 0;       // 1: every outfit is worn in the other cut
    mmo::u8 slotsUsed = 0;
    mmo::u8 slotsTotal = 0;
    std::vector<StoreListing> listings; // in the server's order
};

struct StoreNotice {
    mmo::u8 shown = 0; // the result dialog is up
    mmo::u8 ok = 0;
    std::string title;
    std::string text;
};

enum StoreItemKind : mmo::u8 {
    PremiumTime = 0,
    TitleItem = 1,
    NameChange = 2,
    SexChange = 3,
    CharacterSlot = 4,
    OutfitItem = 5,
    MountItem = 6,
};

// One row of the compiled-in catalogue; its index is its catalogue id.
struct StoreItem {
    const char* key;
    mmo::u8 kind;
    mmo::u8 page;
    const char* name;
    const char* description;
    mmo::u32 price; // the list price, used only when the server lists no price for the row
    mmo::u16 value; // premium days (kind 0); a title's number minus 1 (kind 1); else 0
};

inline constexpr int kStoreItemCount = 17;
extern const std::array<StoreItem, kStoreItemCount> storeItems;

// The titles by number, index 0 no title: the store, the outfit window and
// the name labels of the world read the same rows; labels show `shown`.
struct PlayerTitle {
    const char* key;
    const char* shown;
    const char* description;
};
using StoreTitle = PlayerTitle;
extern const std::array<PlayerTitle, 5> playerTitles;
inline const std::array<StoreTitle, 5>& storeTitles = playerTitles;

// The store's pages and tabs, in tab order.
enum StorePage : mmo::i32 {
    PremiumPage = 0,
    TitlesPage = 1,
    ServicesPage = 2,
    LooksPage = 3,
    MountsPage = 4,
    SendMarksPage = 5,
};

// The store text field that takes typed text.
enum StoreField : mmo::i32 {
    NoStoreField = 0,
    AmountField = 1,
    RecipientField = 2,
    ItemTextField = 3,
};

// One per-frame hit record of the store's tabs and buttons.
struct StoreHit {
    SDL_FRect rect{};
    mmo::i32 value = 0;
};

// The least amount of Dazi Zizas that may be sent.
inline constexpr mmo::u32 kLeastMarksSent = 25;

// n in decimal with "," between groups of three; with the unit, " Dazi Ziza"
// after 1 and " Dazi Zizas" after any other number.
std::string marksText(mmo::u64 n, bool withUnit);
// The first name rule the text breaks, or an empty text.
std::string checkCharacterName(const std::string& name);
