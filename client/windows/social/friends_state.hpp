#pragma once
// Records of the friends list as the side panel's Friends section draws it
// and its presses find it.
#include <SDL3/SDL_rect.h>

#include <string>

#include "shared/types.hpp"

struct Friend {
    std::string name;
    mmo::u8 online = 0; // the friend is in the world
};

// One row of the Friends section drawn in the last frame.
struct FriendRow {
    SDL_FRect rect{};
    std::string name; // empty for the "+ Add a friend" row
    mmo::u8 online = 0;
};

// The Friends section's order: online friends first, then by name in lower case.
bool friendOrder(const Friend& a, const Friend& b);
