#pragma once
// The options window's record, with the guide (its hooks in options.cpp).
#include <SDL3/SDL_rect.h>

#include <vector>

#include "client/core/asset_texts.hpp"
#include "client/windows/character/character_state.hpp"

struct OptionsWindow {
    mmo::u8 open = 0;
    OptionsTab tab = SettingsTab; // kept while the window is closed
    mmo::i32 guidePage = 0; // clamped into the pages when drawn
    std::vector<GuidePage> guidePages; // guide.txt, read when the Client is built
    SDL_FRect optionRects[kOptionCount]{};
    SDL_FRect tabRects[3]{};
    SDL_FRect guidePrevRect{};
    SDL_FRect guideNextRect{};
    SDL_FRect controlsRect{};
    float controlsScroll = 0;
};
