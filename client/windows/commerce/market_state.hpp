#pragma once
// The market as the server last described it (server kinds 56 to 59) and the
// market window's own state; market.cpp reads the messages, market_window.cpp
// draws the window.
#include <SDL3/SDL_rect.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "shared/types.hpp"

inline constexpr int kMarketFields = 6;
inline constexpr int kMarketScrolls = 5;
inline constexpr int kMarketCategories = 9;
inline constexpr mmo::u32 kMarketOfferSlots = 30;        // standing offers one player may have
inline constexpr mmo::u32 kMarketPriceLimit = 10000000;  // copper, the price of one at most
inline constexpr mmo::u64 kMarketNoticeMs = 8000;
inline constexpr mmo::u64 kMarketPollMs = 5000;

// The market's pages, text fields and pending confirmations, as their numbers are kept.
enum MarketTab : mmo::i32 { MarketBrowse = 0, MarketMine = 1, MarketHistory = 2 };
enum MarketField : mmo::i32 {
    MarketNoField = -1,
    MarketSearch = 0,
    MarketTakeAmount = 1,
    MarketOwnAmount = 2,
    MarketGold = 3,
    MarketSilver = 4,
    MarketCopper = 5,
};
enum MarketConfirm : mmo::i32 { MarketNothing = 0, MarketPlace = 1, MarketTake = 2, MarketCancel = 3 };
// Which list an offer is in: the sell offers ("For sale") or the buy offers ("Wanted").
enum MarketSide : mmo::i32 { MarketSell = 0, MarketBuy = 1 };

struct MarketSummary {
    mmo::u16 sellCount = 0;
    mmo::u16 buyCount = 0; // kept, not shown
    mmo::u32 sellPrice = 0;
    mmo::u32 buyPrice = 0; // kept, not shown
};

struct MarketOffer {
    mmo::u32 id = 0;
    mmo::u32 left = 0;
    mmo::u32 price = 0; // of one, in copper
    mmo::u32 ends = 0;  // seconds
    mmo::u8 own = 0;    // shown as "yours", never chosen
};

struct OwnOffer {
    mmo::u32 id = 0;
    mmo::u8 side = 0; // a MarketSide
    mmo::u16 item = 0;
    mmo::u32 left = 0;
    mmo::u32 price = 0;
    mmo::u32 ends = 0;
};

struct MarketDeal {
    mmo::u8 side = 0; // 0 the player bought, else sold
    mmo::u16 item = 0;
    mmo::u32 amount = 0;
    mmo::u32 price = 0;
    mmo::u32 age = 0; // seconds since the deal
};

// A market text field as the window draws it this frame.
struct MarketFieldHit {
    SDL_FRect rect{};
    mmo::i32 field = MarketNoField;
};

struct MarketState {
    mmo::u8 open = 0;
    mmo::i32 tab = MarketBrowse;
    mmo::i32 category = 0; // 0 All .. 8 Other
    mmo::u16 item = 0;     // chosen on the Browse page; 0 none
    mmo::u64 bank = 0;     // copper the market holds for the player
    mmo::u64 extra = 0;    // stored, read by nothing
    mmo::u32 waiting = 0;  // bought things waiting for room in the depot
    mmo::u32 standing = 0; // the player's standing offers as the server counts them
    std::map<mmo::u16, MarketSummary> summary;
    mmo::u16 offersItem = 0; // the item the offer lists describe; 0 none yet
    mmo::u32 recentPrice = 0;
    mmo::u32 recentDeals = 0;
    std::array<std::vector<MarketOffer>, 2> offers; // by MarketSide
    std::vector<OwnOffer> ownOffers;
    std::vector<MarketDeal> deals;
    mmo::u32 chosenOffer = 0; // 0 none
    mmo::i32 chosenList = MarketSell;
    std::string fields[kMarketFields]; // by MarketField
    mmo::i32 focus = MarketSearch;
    mmo::i32 side = MarketSell; // of the own offer being put up
    mmo::i32 confirm = MarketNothing;
    mmo::u32 cancelId = 0;
    std::string notice;
    mmo::u8 noticeGood = 1;
    mmo::u64 noticeUntil = 0;
    mmo::u64 nextPoll = 0;
    // The Browse list as last built, with what it was built from: it is
    // filtered and sorted again only when the search, the category or the
    // listed items change, not every frame.
    std::vector<mmo::u16> list;
    std::string listSearch;
    mmo::i32 listCategory = -1; // -1: never built
    std::vector<mmo::u16> listListed; // the summary's items then
    float scroll[kMarketScrolls] = {0, 0, 0, 0, 0}; // item list, sell offers, buy offers, My offers, History
    // the window as drawn in the last frame (market_window.cpp)
    SDL_FRect rect{}; // zero while the window is closed
    SDL_FRect listRects[kMarketScrolls]{}; // in the order of scroll
    std::vector<MarketFieldHit> fieldHits;
};

// The fee of an offer whose amount times price of one is total: 2%, at least 20 and at most 1000 copper.
mmo::u64 marketFee(mmo::u64 total);
// Most of one item in one offer: 1000 of a thing that stacks, else 20.
mmo::u32 offerLimit(mmo::u16 item);
// The order of the Browse page's item list: items with standing offers first, then by name.
bool marketItemOrder(const std::map<mmo::u16, MarketSummary>& summary, mmo::u16 a, mmo::u16 b);
