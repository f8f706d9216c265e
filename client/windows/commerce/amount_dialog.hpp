#pragma once
// The amount dialog's record (its hooks in amount_dialog.cpp).
#include <SDL3/SDL_rect.h>

#include "client/session/world.hpp"
#include "client/windows/commerce/commerce_state.hpp"

struct AmountDialogState {
    mmo::u8 open = 0;
    ThingPlace from;
    ThingPlace to; // where a moved thing goes (move only)
    ItemSlot item; // the item, and in its count the most that can be chosen
    mmo::i32 value = 1; // the amount chosen, 1 to the count
    mmo::i32 kind = MoveAmount; // an AmountKind: what the confirmation does
    mmo::u8 dragging = 0; // the slider is held
    // as last drawn; zeroed at the start of every frame
    SDL_FRect barRect{}, minusRect{}, plusRect{}, okRect{}, cancelRect{};
};
