// The NPC shop: the keeper's price list (server kind 19) as a grid of what
// the keeper sells or buys, a detail panel with the amount and its total,
// and one buy or sell confirmation at a time (requests 11 and 12). It stays
// open only while the Warden stands within 3 tiles of the keeper. The
// client caps the amount by the coin and the things carried; the server
// decides the rest.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "client/session/items.hpp"
#include "client/ui/text.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

namespace {

constexpr Colour kTooDear = colourOf(200, 110, 100);

constexpr int kShopRange = 3; // tiles between the Warden and the keeper

// Ids run from 1 to kItemCount, and 0 stands for nothing selected.
bool isItemId(u16 id) { return id >= 1 && id <= kItemCount; }

// An id without item data counts as not stacking, so it gets the smaller cap and goes out one at a
// time.
bool stacks(u16 id) {
    const ItemInfo* info = itemInfo(id);
    return info && info->stackable;
}

// Rectangles of zero width belong to buttons that were not drawn this frame, and the test on the
// width keeps them from being hit.
bool inRect(const SDL_FRect& r, float x, float y) { return r.w > 0 && mmo::pointInRect(r, x, y); }

} // namespace

// Gives the first row with that item, or null. The pointer leads into shop.items, which onShop
// fills anew, so it must not be kept beyond the current call.
const ShopItem* Client::shopRow(u16 item) const {
    for (const ShopItem& row : shop.items)
        if (row.item == item) return &row;
    return nullptr;
}

// The most that one confirmation may trade, 0 if nothing can be. The cap is 100 for a thing that
// stacks, else 10. With 950 copper and a price of 30 the coin is enough for 31, which a thing that
// does not stack cuts to 10. A buy price of 0 means not for sale and is caught before the
// division.
int Client::shopMaxAmount() const {
    const ShopItem* row = shopRow(shop.selected);
    if (!row || !isItemId(shop.selected)) return 0;
    const int cap = stacks(shop.selected) ? 100 : 10;
    if (shop.mode == 0) {
        if (row->buyPrice == 0) return 0;
        return static_cast<int>(std::min<u64>(carriedCoin(backpack) / row->buyPrice, static_cast<u64>(cap)));
    }
    return std::min(countCarried(backpack, shop.selected), cap);
}

void Client::sendShopRequest(bool sell, u16 item, u16 count) {
    auto request = sell ? sellRequest(shop.keeper, item, count) : buyRequest(shop.keeper, item, count);
    send(request);
}

// The per-frame update: the shop closes once the keeper is out of reach, and
// starts on his first page when he is another keeper than last time.
void Client::updateShop() {
    if (!shop.open) return;
    const CreatureView* keeper = findCreature(shop.keeper);
    const CreatureView* own = findCreature(ownId);
    // The distance is the larger of the two axis distances, so a keeper 3 tiles off both ways is
    // still in reach and one 4 tiles off in a straight line is not. The shop also closes when
    // either of the two creatures is not known.
    if (!keeper || !own || chebyshevDistance(keeper->position, own->position) > kShopRange) {
        shop.open = 0;
        return;
    }
    if (shop.keeper != shop.lastKeeper) {
        shop.lastKeeper = shop.keeper;
        shop.mode = 0;
        shop.selected = 0;
        shop.amount = 1;
        shop.scroll = 0;
    }
}

// Draws the shop and, as it goes, stores the rectangles that shopClick tests, so a press is judged
// by the last frame drawn. It also corrects the selection, the scroll and the amount, which other
// methods may leave out of range. Of the buttons, 0 and 1 are the tabs, 2 to 6 change the amount
// and 7 trades.
void Client::drawShop() {
    const auto s = static_cast<float>(uiScale);
    shop.cells.clear();
    const bool selling = shop.mode == 1;

    const float W = std::min(560 * s, viewRect.w - 30 * s), H = std::min(400 * s, viewRect.h - 30 * s);
    const float x = std::floor(viewRect.x + (viewRect.w - W) / 2), y = std::floor(viewRect.y + (viewRect.h - H) / 2);
    shop.rect = {x, y, W, H};
    shop.closeRect = drawWindowFrame(shop.rect, "Trade with " + shop.keeperName);

    static const char* const tabLabels[2] = {"Buy", "Sell"};
    for (int o = 0; o < 2; ++o) {
        const SDL_FRect tab{x + 12 * s + static_cast<float>(o) * 84 * s, y + 28 * s, 80 * s, 20 * s};
        shop.buttons[o] = tab;
        const bool chosen = o == shop.mode;
        fillRect(tab, chosen ? Theme::SelectedFill : Theme::TabFill);
        drawBevel(tab, Theme::EdgeLight, Theme::EdgeDark);
        drawText(tabLabels[o], tab.x + (tab.w - textWidth(tabLabels[o], s)) / 2, y + 34 * s,
                 chosen ? Theme::Gold : Theme::TextWhite, s);
    }
    const u64 coin = carriedCoin(backpack);
    const std::string carry = "You carry " + moneyText(coin);
    drawText(carry, x + W - 12 * s - textWidth(carry, s), y + 34 * s, Theme::Gold, s);

    std::vector<const ShopItem*> shown;
    for (const ShopItem& row : shop.items)
        if (selling ? row.sellPrice > 0 && countCarried(backpack, row.item) > 0 : row.buyPrice > 0) shown.push_back(&row);
    // The selection must be a row that is shown. If the last of a thing was sold, or a tab press
    // set it to 0, the first row shown takes its place and the amount starts again at 1.
    if (shown.empty()) {
        shop.selected = 0;
        shop.amount = 1;
    } else if (std::none_of(shown.begin(), shown.end(), [&](const ShopItem* r) { return r->item == shop.selected; })) {
        shop.selected = shown.front()->item;
        shop.amount = 1;
    }

    // The 234 taken from the width is a margin of 12 on each side, the panel's 200 and a gap of 10
    // between list and panel.
    const SDL_FRect area{x + 12 * s, y + 56 * s, W - 234 * s, H - 68 * s};
    shop.listRect = area;
    fillRect(area, Theme::WellFill);
    drawBevel(area, Theme::EdgeDark, Theme::EdgeLight);
    if (shown.empty()) {
        const std::string text = selling ? "You carry nothing this keeper buys." : "Nothing for sale here.";
        drawText(text, area.x + (area.w - textWidth(text, s)) / 2, area.y + area.h / 2 - 4 * s, Theme::TextGrey, s);
    }

    const float cellW = 72 * s, cellH = 64 * s, rowStep = 68 * s;
    const int columns = std::max(1, static_cast<int>((area.w - 8 * s) / cellW));
    // Spare width is shared between the columns: an area 326 wide holds 4 cells of 72, and the 30
    // left over makes the step 82. With a single column the divisor is held at 1 to avoid dividing
    // by zero.
    const float step = cellW + (area.w - 8 * s - static_cast<float>(columns) * cellW) / static_cast<float>(std::max(columns - 1, 1));
    const int rows = (static_cast<int>(shown.size()) + columns - 1) / columns;
    shop.scroll = std::clamp(shop.scroll, 0.0f, std::max(0.0f, static_cast<float>(rows) * rowStep + 4 * s - area.h));
    {
        const ClipScope clip(renderer, {static_cast<int>(area.x + 1), static_cast<int>(area.y + 1),
                                        static_cast<int>(area.w - 2), static_cast<int>(area.h - 2)});
        // Cells partly scrolled out reach beyond the list, so the pointer must be in the list as
        // well as in the cell. shopClick makes the same double test, since the cells are stored
        // uncut.
        const bool pointerInArea = mmo::pointInRect(area, mouseX, mouseY);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const ShopItem& row = *shown[i];
            const int column = static_cast<int>(i) % columns, line = static_cast<int>(i) / columns;
            const SDL_FRect cell{area.x + 4 * s + static_cast<float>(column) * step,
                                 area.y + 4 * s + static_cast<float>(line) * rowStep - shop.scroll, cellW, cellH};
            const bool chosen = row.item == shop.selected;
            const bool hovered = pointerInArea && mmo::pointInRect(cell, mouseX, mouseY);
            fillRect(cell, chosen ? Theme::ChosenFill : hovered ? Theme::CellHovered : Theme::CardFill);
            drawBevel(cell, chosen ? Theme::Gold : Theme::EdgeLight, Theme::EdgeDark);
            if (isItemId(row.item)) drawItemIcon(row.item, cell.x + 20 * s, cell.y + 5 * s, s);
            const u32 price = selling ? row.sellPrice : row.buyPrice;
            const std::string priceText = fitText(moneyText(price), 66 * s, s);
            drawText(priceText, cell.x + (cell.w - textWidth(priceText, s)) / 2, cell.y + 41 * s,
                     !selling && coin < price ? kTooDear : Theme::Gold, s);
            if (selling) {
                const std::string count = "x" + std::to_string(countCarried(backpack, row.item));
                drawText(count, cell.x + cell.w - 4 * s - textWidth(count, s), cell.y + 3 * s, Theme::TextWhite, s);
            }
            if (cell.y < area.y + area.h && cell.y + cell.h > area.y) shop.cells.push_back({cell, row.item});
        }
    }

    const SDL_FRect panel{area.x + area.w + 10 * s, area.y, 200 * s, area.h};
    fillRect(panel, Theme::WellFill);
    drawBevel(panel, Theme::EdgeDark, Theme::EdgeLight);
    // Cleared before the early return below, so that with nothing selected the amount and trade
    // buttons of an earlier frame cannot be pressed.
    std::fill(std::begin(shop.buttons) + 2, std::end(shop.buttons), SDL_FRect{});
    const ShopItem* row = shopRow(shop.selected);
    if (!row || !isItemId(shop.selected)) return;
    const float px = panel.x + 10 * s, pw = 180 * s, bottom = panel.y + panel.h;
    const SDL_FRect iconBox{px + (pw - 64 * s) / 2, panel.y + 10 * s, 64 * s, 64 * s};
    fillRect(iconBox, Theme::SlotFill);
    drawBevel(iconBox, Theme::EdgeDark, Theme::EdgeLight);
    drawItemIcon(shop.selected, iconBox.x, iconBox.y, 2 * s);
    const std::string name = fitText(itemTitle(shop.selected), pw, s);
    drawText(name, px + (pw - textWidth(name, s)) / 2, panel.y + 82 * s, Theme::Gold, s);
    const std::vector<std::string> description = itemDescription(ItemSlot{shop.selected, 1}.word());
    float ly = panel.y + 97 * s;
    for (std::size_t i = 1; i < description.size(); ++i)
        for (const std::string& line : wrapText(description[i], pw, s)) {
            // The break leaves only the inner loop, but ly stays past the limit, so later entries
            // stop at their first line too. This keeps the text clear of the amount row.
            if (ly > bottom - 90 * s) break;
            drawText(line, px, ly, Theme::TextPale, s);
            ly += 14 * s;
        }

    const int most = shopMaxAmount();
    // With most at 7 an amount of 12 becomes 7 and one of 0 becomes 1. With most at 0 the amount
    // may be 0 or 1, so a price for one can still be shown.
    shop.amount = std::max(std::min(shop.amount, std::max(most, 1)), most == 0 ? 0 : 1);
    drawText("Amount", px, bottom - 82 * s, Theme::TextGrey, s);
    const float ay = bottom - 69 * s, bh = 18 * s;
    static const char* const amountLabels[5] = {"-", "-10", "+", "+10", "Max"};
    // Each button at least as wide as its label with room for its edges; the gaps stay as they were.
    auto wide = [&](int b, float least) { return std::max(least, std::ceil(textWidth(amountLabels[b - 2], s)) + 8 * s); };
    const float wLess10 = wide(3, 24 * s), wLess = wide(2, 24 * s), wMore = wide(4, 24 * s), wMore10 = wide(5, 24 * s),
                wMax = wide(6, 36 * s);
    shop.buttons[3] = {px, ay, wLess10, bh};
    shop.buttons[2] = {px + wLess10 + 3 * s, ay, wLess, bh};
    // The right-hand group is placed from the panel's edge inwards, Max first, then +10, then +,
    // each from the one before, so these three lines must keep their order.
    shop.buttons[6] = {px + pw - wMax, ay, wMax, bh};
    shop.buttons[5] = {shop.buttons[6].x - 4 * s - wMore10, ay, wMore10, bh};
    shop.buttons[4] = {shop.buttons[5].x - 3 * s - wMore, ay, wMore, bh};
    for (int b = 2; b <= 6; ++b) drawButtonFace(shop.buttons[b], amountLabels[b - 2]);
    const std::string amount = std::to_string(shop.amount);
    const float between = (shop.buttons[2].x + shop.buttons[2].w + shop.buttons[4].x) / 2;
    drawText(amount, between - textWidth(amount, s) / 2, ay + 5 * s, Theme::TextWhite, s);
    const u64 total =
        static_cast<u64>(selling ? row->sellPrice : row->buyPrice) * static_cast<u64>(std::max(shop.amount, 0));
    drawText(fitText((selling ? "Pays " : "Costs ") + moneyText(total), pw, s), px, ay + 25 * s, Theme::Gold, s);
    shop.buttons[7] = {px, bottom - 28 * s, pw, 20 * s};
    drawButtonFace(shop.buttons[7], selling ? "Sell" : most > 0 ? "Buy" : "Not enough coin");
}

// Returns whether the press belonged to the shop; one outside the window is left for others. A
// press inside counts as taken even where there is nothing to press.
bool Client::shopClick(float x, float y) {
    if (inRect(shop.closeRect, x, y)) {
        shop.open = 0;
        return true;
    }
    if (!mmo::pointInRect(shop.rect, x, y)) return false;
    for (int o = 0; o < 2; ++o)
        if (inRect(shop.buttons[o], x, y)) {
            shop.mode = o;
            shop.selected = 0;
            shop.amount = 1;
            shop.scroll = 0;
            sound.play(SoundId::Click, 1.0f);
        }
    if (mmo::pointInRect(shop.listRect, x, y))
        for (const ShopCell& cell : shop.cells)
            if (mmo::pointInRect(cell.rect, x, y)) {
                if (cell.item != shop.selected) shop.amount = 1;
                shop.selected = cell.item;
                sound.play(SoundId::Click, 1.0f);
            }
    // Worked out after the tabs and cells, because either may have changed the selection that the
    // limit depends on.
    const int most = shopMaxAmount();
    const int top = std::max(most, 1);
    if (inRect(shop.buttons[2], x, y)) shop.amount = std::max(shop.amount - 1, 1);
    if (inRect(shop.buttons[3], x, y)) shop.amount = std::max(shop.amount - 10, 1);
    if (inRect(shop.buttons[4], x, y)) shop.amount = std::min(shop.amount + 1, top);
    if (inRect(shop.buttons[5], x, y)) shop.amount = std::min(shop.amount + 10, top);
    if (inRect(shop.buttons[6], x, y)) shop.amount = top;
    if (inRect(shop.buttons[7], x, y) && most > 0 && shop.selected != 0) {
        const int n = std::clamp(shop.amount, 1, most);
        const bool sell = shop.mode == 1;
        // A thing that stacks goes out as one request with the full count. Others go one by one,
        // so three of them make three requests of 1, and the cap of 10 bounds how many are sent at
        // once.
        if (stacks(shop.selected)) {
            sendShopRequest(sell, shop.selected, static_cast<u16>(n));
        } else {
            for (int i = 0; i < n; ++i) sendShopRequest(sell, shop.selected, 1);
        }
        sound.play(SoundId::Confirm, 0.6f);
        shop.amount = 1;
    }
    return true;
}

// One step is half a row of the grid, 34 of 68 units. The limits are not checked here; drawShop
// clamps the scroll in the next frame it draws.
void Client::scrollShop(float steps) { shop.scroll -= steps * 34 * static_cast<float>(uiScale); }

// As read: the list is sized to its count first and each field is kept as it
// arrives; the shop opens only when all of it did.
void Client::onShop(mmo::Reader& r) {
    shop.keeper = r.u32();
    shop.keeperName = r.str(65535);
    const u8 n = r.u8();
    shop.items.assign(n, ShopItem{});
    for (ShopItem& row : shop.items) {
        // The rows not reached keep their zero prices. The flag is tested once more after the
        // loop, as the last row's own reads may be the ones that fail.
        if (!r.ok) break;
        row.item = r.u16();
        row.buyPrice = r.u32();
        row.sellPrice = r.u32();
    }
    shop.open = r.ok ? 1 : 0;
}

void Client::resetShop() {
    shop.open = 0;
    shop.cells.clear();
}
