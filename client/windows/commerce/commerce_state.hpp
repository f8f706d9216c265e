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

struct TradeState {
    mmo::u8 state = 0;
    SDL_FRect rect{};
    mmo::u32 pendingPartner = 0;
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
