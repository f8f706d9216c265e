#pragma once
// The Dazi Ziza Store's record (its hooks in store.cpp, store_pages.cpp and
// store_dialogs.cpp; the catalogue and the premium state in store_state.hpp).
#include <SDL3/SDL_rect.h>

#include <string>
#include <vector>

#include "client/windows/commerce/store_state.hpp"

struct StoreWindow {
    StoreNotice notice; // the result dialog
    mmo::u8 open = 0;
    mmo::i32 page = PremiumPage; // a StorePage
    mmo::i32 selected = -1; // catalogue id whose buy dialog is up; -1 none
    mmo::u8 confirmSend = 0; // the "Send Dazi Zizas" confirmation is up
    mmo::i32 focus = NoStoreField; // a StoreField
    std::string amountText; // digits only, at most 7, no leading zero
    std::string recipient; // at most 20 characters
    std::string itemText; // the new name of a name change, at most 20 characters
    mmo::u8 busy = 0; // a purchase or transfer waits for its answer (kind 50)
    // the store as last drawn; zeroed at the start of every store draw
    SDL_FRect rect{};
    SDL_FRect closeRect{};
    std::vector<StoreHit> tabHits; // value: the StorePage
    std::vector<StoreHit> buyHits; // value: the catalogue id
    std::vector<StoreHit> titleHits; // value: the title 0..4
    SDL_FRect okRect{};
    SDL_FRect cancelRect{};
    SDL_FRect sendRect{};
    SDL_FRect fieldRects[4]{}; // by StoreField; 0 is never set
};
