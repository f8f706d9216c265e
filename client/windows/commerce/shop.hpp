#pragma once
// The NPC shop's record (its hooks and its reader, kind 19, in shop.cpp).
#include <SDL3/SDL_rect.h>

#include <string>
#include <vector>

#include "client/windows/commerce/commerce_state.hpp"

struct ShopWindow {
    mmo::u8 open = 0;
    mmo::u32 keeper = 0; // the creature id of the last kind 19's keeper
    std::string keeperName; // the text of kind 19, shown after "Trade with "
    std::vector<ShopItem> items; // the keeper's list, in the server's order
    mmo::u32 lastKeeper = 0; // the keeper the mode, choice and amount belong to
    mmo::i32 mode = 0; // 0 buy, 1 sell
    mmo::u16 selected = 0; // the item chosen; 0 none
    mmo::i32 amount = 1;
    float scroll = 0; // of the grid, in pixels
    // as last drawn; zeroed at the start of every frame
    SDL_FRect rect{}, closeRect{}, listRect{};
    SDL_FRect buttons[8]{}; // Buy, Sell, "-", "-10", "+", "+10", "Max", the confirming button
    std::vector<ShopCell> cells; // the grid cells drawn, visible part only
};
