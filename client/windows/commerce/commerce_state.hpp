#pragma once
// Records of the commerce and social windows that the rest of the client
// reads or writes. The windows themselves fill in the rest.
#include <SDL3/SDL_rect.h>

#include <string>
#include <vector>

#include "client/session/world.hpp"
#include "client/windows/commerce/market_state.hpp"
#include "client/windows/commerce/store_state.hpp"
#include "client/windows/social/guild_state.hpp"

// One thing offered in a player trade, and where in the offering Warden's
// inventory it comes from (place 1 or 2 and the slot).
struct TradeItem {
    ItemSlot item;
    ThingPlace from;
};

// The server's last picture of the player trade (kind 55), replaced whole by every message.
struct TradeState {
    mmo::u8 state = 0; // 0 none, 1 the partner asks, 2 the player asked, 3 open for both
    mmo::u32 partnerId = 0;
    std::string partnerName;
    mmo::u32 stamp = 0;    // sent back with every accept
    mmo::u64 acceptAt = 0; // the tick from which accepting is allowed
    mmo::u8 ownAccepted = 0;
    mmo::u8 partnerAccepted = 0;
    std::vector<TradeItem> ownItems;
    std::vector<TradeItem> partnerItems;
};

struct ShopItem {
    mmo::u16 item = 0;
    mmo::u32 buyPrice = 0;
    mmo::u32 sellPrice = 0;
};

// One cell of the shop's grid as last drawn.
struct ShopCell {
    SDL_FRect rect{};
    mmo::u16 item = 0;
};

// What the amount dialog's confirmation does; 1 and 2 are not used.
enum AmountKind : mmo::i32 { MoveAmount = 0, TradeOfferAmount = 3 };
