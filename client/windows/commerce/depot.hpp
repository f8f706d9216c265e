#pragma once
// The depot window's record (its hooks and readers, kinds 24 and 25, in
// depot.cpp); the depot's things are the Client's depot[].
#include <SDL3/SDL_rect.h>

#include "shared/wire.hpp"

struct DepotWindow {
    mmo::u8 open = 0;
    // as last drawn; zeroed every frame before the depot is drawn
    SDL_FRect rect{};
    SDL_FRect marketButton{};
};
