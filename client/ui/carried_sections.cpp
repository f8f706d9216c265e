// The Backpack and Container sections: carried things as grids of item
// slots, each slot recording the place a press, drag or drop on it means.
#include <algorithm>

#include "client/core/client.hpp"
#include "client/session/items.hpp"

namespace {

// Place numbers used here are 5 for bags, 2 for the worn backpack and 3 for a container. The index
// is narrowed to u8, so it must stay below 256.
ThingPlace placeOf(u8 place, int index) {
    ThingPlace t;
    t.place = place;
    t.slot = static_cast<u8>(index);
    return t;
}

} // namespace

float Client::drawBackpackSection(const SDL_FRect& rect, float y) {
    const auto s = static_cast<float>(uiScale);
    const float top = y;
    const float p = 40 * s;
    // Four cells of 40 * s less the last one's gap of 4 * s, 156 * s in all, centred in the
    // section.
    const float gx = rect.x + (rect.w - (4 * 40 * s - 4 * s)) / 2;
    auto grid = [&](std::span<const ItemSlot> slots, std::size_t shown, u8 place, int firstIndex, float from) {
        for (std::size_t i = 0; i < shown; ++i)
            drawGearSlots(gx + static_cast<float>(i % 4) * p, from + static_cast<float>(i / 4) * p, slots[i],
                          placeOf(place, firstIndex + static_cast<int>(i)), "");
    };
    auto caption = [&](const char* text) {
        drawText(text, rect.x + 6 * s, y, Theme::TextGrey, s);
        y += 13 * s;
    };
    const ItemInfo* worn = itemInfo(equipment[7].item);
    if (drawSectionHeading(rect, y, worn ? worn->name : "no backpack", BackpackPanel)) {
        if (!worn) {
            drawText("Wear a backpack to", gx, y + 4 * s, Theme::TextGrey, s);
            drawText("carry more.", gx, y + 15 * s, Theme::TextGrey, s);
            y += 30 * s;
        } else {
            bool anyBag = false;
            // Bags are drawn from the highest number down, and ones without slots are skipped.
            for (int k = kBagCount; k >= 1; --k) {
                const BagContents& bag = bags[k - 1];
                if (bag.slots.empty()) continue;
                anyBag = true;
                const ItemInfo* info = itemInfo(bag.item);
                caption(info && bagSize(*info) <= 4 ? "Small bag" : "Backpack");
                const std::size_t n = bag.slots.size();
                std::size_t last = 0;
                for (std::size_t i = 0; i < n; ++i)
                    if (bag.slots[i].item != 0) last = i + 1;
                // Shows the rows up to the last filled slot plus one more, but no more than the
                // bag has: last 5 gives 12 slots, an empty bag gives 4.
                const std::size_t shown = std::min((last + 3) / 4 * 4 + 4, n);
                // Bags share one run of slot numbers: slot 3 of the second bag is kBagSlots + 3.
                grid(bag.slots, shown, 5, (k - 1) * kBagSlots, y);
                y += static_cast<float>((shown + 3) / 4) * p + 2 * s;
            }
            if (anyBag) caption("Worn backpack");
            // The worn backpack is drawn in full, five rows of four, so backpack must have at
            // least 20 entries.
            grid(backpack, 20, 2, 0, y);
            y += 5 * p - 4 * s;
        }
    }
    // Recorded folded or open, so that it covers what this frame drew.
    backpackSectionRect = {rect.x, top, rect.w, y - top};
    return y;
}

float Client::drawContainerSection(const SDL_FRect& rect, float y) {
    const auto s = static_cast<float>(uiScale);
    const float top = y;
    const float p = 40 * s;
    const float gx = rect.x + (rect.w - (4 * 40 * s - 4 * s)) / 2;
    std::string title;
    if (!container.title.empty()) {
        title = "Body of " + container.title;
    } else {
        const ItemInfo* info = itemInfo(container.item);
        title = info ? info->name : "container";
    }
    const bool open = drawSectionHeading(rect, y, title, ContainerPanel);
    // The close mark takes presses on a folded heading too.
    containerCloseRect = {rect.x + rect.w - 34 * s, top, 14 * s, 15 * s};
    drawText("x", rect.x + rect.w - 31 * s, top + 3 * s, Theme::TextWhite, s);
    if (!open) return y;
    const std::size_t items = container.things.size();
    if (items == 0) drawText("(empty)", gx, y + 4 * s, Theme::TextGrey, s);
    const std::size_t shown = std::min<std::size_t>(items, container.slotsShown);
    // The cells are laid out from i - from, but placeOf gets i itself, so the second grid starts
    // at its own top left while its slots keep their index in container.things.
    auto grid = [&](std::size_t from, std::size_t to, float at) {
        for (std::size_t i = from; i < to; ++i)
            drawGearSlots(gx + static_cast<float>((i - from) % 4) * p, at + static_cast<float>((i - from) / 4) * p,
                          container.things[i], placeOf(3, static_cast<int>(i)), "");
    };
    grid(0, shown, y);
    // At least one row is reserved, which leaves room for the (empty) text.
    y += static_cast<float>(std::max<std::size_t>((shown + 3) / 4, 1)) * p - 4 * s;
    if (shown >= items) return y;
    y += 6 * s;
    drawText("In the backpack (wear it to take all):", rect.x + 6 * s, y, Theme::TextGrey, s);
    y += 13 * s;
    grid(shown, items, y);
    return y + static_cast<float>((items - shown + 3) / 4) * p - 4 * s;
}
