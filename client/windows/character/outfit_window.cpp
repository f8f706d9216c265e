// The outfit window's presses: choosing an outfit, its add-ons, a mount and a
// title, and sending the choice. Every press while it is open ends here.
#include <algorithm>

#include "client/core/client.hpp"
#include "client/session/requests.hpp"
#include "client/world_view/creature_art.hpp"
#include "shared/files.hpp"

namespace {

// The premium-only flag and the order an outfit row asks for (0 none).
constexpr bool kPremiumOnly[6] = {false, false, false, false, false, true};
constexpr mmo::u8 kOrderNeeded[6] = {0, 1, 2, 3, 4, 0};

bool hit(const SDL_FRect& r, float x, float y) { return r.w > 0 && mmo::pointInRect(r, x, y); }

// The next kind of 0..4 in the direction that is 0 or owned (bit kind - 1), in at most five steps.
mmo::u8 nextOwned(mmo::u8 from, int direction, mmo::u32 owned) {
    int kind = from;
    for (int step = 0; step < 5; ++step) {
        kind = (kind + direction + 5) % 5;
        if (kind == 0 || (owned >> (kind - 1)) & 1u) return static_cast<mmo::u8>(kind);
    }
    return 0;
}

} // namespace

int outfitIndexOfLook(mmo::u16 look) {
    for (std::size_t i = 0; i < outfitTable.size(); ++i)
        if (outfitTable[i].look == look) return static_cast<int>(i);
    return -1;
}

void Client::openOutfitWindow() {
    OutfitWindow& w = outfitWindow;
    w.open = 1;
    optionsOpen = 0;
    if (const CreatureView* me = findCreature(ownId)) {
        w.outfit = std::max(outfitIndexOfLook(me->look), 0);
        std::fill(std::begin(w.colours), std::end(w.colours), u8{0});
        w.addons = me->addons;
        w.title = premium.received ? me->title : 0;
    }
    w.mount = mounts.riding ? mounts.kind : 0;
    auto request = storeStateRequest();
    send(request);
}

void Client::outfitClick(float x, float y) {
    OutfitWindow& w = outfitWindow;
    const int index = std::clamp<int>(w.outfit, 0, 5);
    if (hit(w.previousOutfit, x, y)) w.outfit = (index + 5) % 6;
    if (hit(w.nextOutfit, x, y)) w.outfit = (index + 1) % 6;
    if (hit(w.previousMount, x, y)) w.mount = nextOwned(w.mount, -1, mounts.owned);
    if (hit(w.nextMount, x, y)) w.mount = nextOwned(w.mount, 1, mounts.owned);
    if (hit(w.previousTitle, x, y)) w.title = nextOwned(w.title, -1, premium.ownedTitles);
    if (hit(w.nextTitle, x, y)) w.title = nextOwned(w.title, 1, premium.ownedTitles);
    const auto chosen = static_cast<std::size_t>(std::clamp<int>(w.outfit, 0, 5));
    const u8 ownedAddons = addonMasks[chosen];
    for (int i = 0; i < 2; ++i)
        if (hit(w.addonToggles[i], x, y) && (ownedAddons >> i) & 1u) w.addons ^= static_cast<u8>(1u << i);
    const int lock = kPremiumOnly[chosen] && !isPremium                         ? 1
                     : kOrderNeeded[chosen] != 0 && kOrderNeeded[chosen] != stats.order ? 2
                                                                                    : 0;
    if (hit(w.confirm, x, y) && lock == 0) {
        auto look = outfitRequest(outfitTable[chosen].look, {0, 0, 0, 0}, static_cast<u8>(w.addons & ownedAddons));
        send(look);
        const CreatureView* me = findCreature(ownId);
        if (premium.received && me && w.title != me->title) {
            auto title = storeTitleRequest(w.title);
            send(title);
        }
        if (w.mount != (mounts.riding ? mounts.kind : 0)) {
            auto mount = mountRequest(w.mount);
            send(mount);
        }
        w.open = 0;
    }
    if (hit(w.close, x, y) || !mmo::pointInRect(w.rect, x, y)) w.open = 0;
    sound.play(SoundId::Click, 1.0f);
}
