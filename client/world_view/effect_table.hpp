#pragma once
// The visual effect kinds: the sheet each is drawn from, whether it bursts
// round its tile, the sound it makes and the light it gives.
#include <string>

#include "shared/types.hpp"

struct EffectInfo {
    std::string sheet;
    bool area = false;
    int sound = -1;               // SoundId, -1 none
    mmo::u32 light = 0xff000000;  // Colour; 0xff000000 gives no light
};

// hasSpellSheet[i] tells whether effects.txt has the sheet "sp_<i>" of spell i;
// null takes none.
EffectInfo effectInfo(mmo::u8 kind, const bool* hasSpellSheet = nullptr);
