// The crafting window at a work station: the station's recipes by the skill
// level they need, and the chosen one's product, skill and makings against
// the backpack. Make asks the server to craft (request 40); the backpack
// changes when the server says so. The window stays open only while the
// player stands beside the station.
#include <SDL3/SDL_render.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"
#include "shared/files.hpp"

namespace {

// Runs the crafting window out of one shared record, craftingWindow. openBench stores the
// station's tile, updateBench closes the window or corrects its choice, drawBench stores the
// rectangles it drew, and craftingClick and scrollBench test the pointer against those, so input
// follows what was last on screen. The station's kind is not stored but read from the tile again
// whenever it is needed. A recipe is known throughout by its index in recipeTable: in the
// selection, in the row hits and in the request to the server.
constexpr Colour kRed = colourOf(220, 120, 110);
constexpr Colour kHaveMakings = colourOf(120, 190, 120);

// The window's title and the line under it. Both point to string literals, so copies are cheap and
// nothing has to be freed.
struct Station {
    const char* name;
    const char* line;
};

// The default also answers for objects that are no station, so this cannot serve as a test for
// one; updateBench uses isCraftingStation for that.
Station stationOf(u16 object) {
    switch (object) {
    case ObjectKind::Anvil: return {"Anvil", "Iron and hide, worked into something better."};
    case ObjectKind::Campfire: return {"Campfire", "Plain food, cooked to last a long road."};
    default: return {"Cauldron", "Simmered down into draughts and oils."};
    }
}

std::string capitalised(std::string text) {
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first. An empty text comes back as it is.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// The recipes of one station, lowest level first, ties in table order.
std::vector<int> stationRecipes(u16 object) {
    // Holds table indices, not positions in this list, because the index is what gets selected and
    // sent.
    std::vector<int> list;
    for (int i = 0; i < kRecipeCount; ++i)
        if (recipeTable[static_cast<std::size_t>(i)].station == object) list.push_back(i);
    // Stability is what keeps ties in table order: recipes 4, 7 and 9 at levels 10, 5 and 10 come
    // out as 7, 4, 9.
    std::stable_sort(list.begin(), list.end(), [](int a, int b) {
        return recipeTable[static_cast<std::size_t>(a)].level < recipeTable[static_cast<std::size_t>(b)].level;
    });
    return list;
}

} // namespace

// Does not check the distance or the tile; the next updateBench does, and it also turns the
// selection of -1 into the station's first recipe.
void Client::openBench(const TilePos& station) {
    craftingWindow.pos = station;
    craftingWindow.open = 1;
    craftingWindow.selection = -1;
    craftingWindow.scroll = 0;
    sound.play(SoundId::Click, 1.0f);
}

// Assigning a fresh record also drops the old rectangles and row hits, so no press can land on a
// window that is gone.
void Client::resetBench() { craftingWindow = CraftingWindow{}; }

// Returns true when the list took the wheel. The offset may leave its range here, since the length
// of the list is not known; drawBench clamps it before use. Positive steps move towards the top.
bool Client::scrollBench(float steps) {
    if (!craftingWindow.open || !mmo::pointInRect(craftingWindow.listRect, mouseX, mouseY)) return false;
    craftingWindow.scroll -= steps * 30 * static_cast<float>(uiScale);
    return true;
}

// The per-frame update: the bench closes once the Warden steps away or the
// station is gone, and its choice stays one of the station's recipes.
void Client::updateBench() {
    CraftingWindow& bench = craftingWindow;
    if (!bench.open) return;
    const CreatureView* own = findCreature(ownId);
    const TilePos at = bench.pos;
    // The upper 16 bits of the tile word are the object on it.
    const auto object = static_cast<u16>(tileAt(at) >> 16);
    // In reach means the same floor and at most one tile away on either axis, diagonals included:
    // from (10, 10) a station at (11, 9) counts, one at (12, 10) does not. Widening to 64 bits
    // before subtracting keeps distant coordinates from overflowing. Without an own creature
    // nothing is in reach.
    const bool inReach = own && own->position.z == at.z &&
                         std::max(std::llabs(i64{own->position.x} - at.x), std::llabs(i64{own->position.y} - at.y)) <= 1;
    if (!inReach || !isCraftingStation(object)) {
        bench.open = 0;
        return;
    }
    const std::vector<int> recipes = stationRecipes(object);
    // Also guards front() below, which must not be called on an empty list.
    if (recipes.empty()) {
        bench.open = 0;
        return;
    }
    // Catches the -1 of a newly opened bench, and a choice left over when the tile now holds
    // another kind of station.
    if (std::find(recipes.begin(), recipes.end(), bench.selection) == recipes.end()) bench.selection = recipes.front();
}

// Lays out the frame, the list and the detail pane, and records each pressable rectangle on the
// way. It does not test open itself, and without recipes it returns before touching any rectangle.
void Client::drawBench() {
    CraftingWindow& bench = craftingWindow;
    const auto object = static_cast<u16>(tileAt(bench.pos) >> 16);
    const std::vector<int> recipes = stationRecipes(object);
    if (recipes.empty()) return;
    // The update keeps the choice one of these; until it ran, the first is shown.
    const int chosen =
        std::find(recipes.begin(), recipes.end(), bench.selection) == recipes.end() ? recipes.front() : bench.selection;

    const auto s = static_cast<float>(uiScale);
    const int skill = craftSkill(object);
    // One station trains one skill, so this level serves every row as well as the detail pane.
    const u32 ownSkill = stats.skills[skill].level;
    const auto backpackSlots = std::span<const ItemSlot>(backpack);
    auto pane = [this](const SDL_FRect& r) {
        fillRect(r, Theme::WellFill);
        drawBevel(r, Theme::EdgeDark, Theme::EdgeLight);
    };

    // 540 by 380 units at most, and at least 15 units from each edge of a small view. The corner
    // is rounded down to whole pixels.
    const float W = std::min(540 * s, viewRect.w - 30 * s), H = std::min(380 * s, viewRect.h - 30 * s);
    const float left = std::floor(viewRect.x + (viewRect.w - W) / 2), top = std::floor(viewRect.y + (viewRect.h - H) / 2);
    bench.rect = {left, top, W, H};
    const Station station = stationOf(object);
    bench.closeRect = drawWindowFrame(bench.rect, station.name);
    drawText(station.line, left + 12 * s, top + 26 * s, Theme::TextGrey, s);

    // The recipe list, clipped to its pane.
    const SDL_FRect list{left + 12 * s, top + 42 * s, W - 264 * s, H - 54 * s};
    bench.listRect = list;
    pane(list);
    // A row is 40 units with a gap of 3. At scale 1, ten recipes need 433; in a list 326 high the
    // offset can reach 107. A list that fits is held at 0.
    const float content = static_cast<float>(recipes.size()) * 43 * s + 3 * s;
    bench.scroll = std::clamp(bench.scroll, 0.0f, std::max(0.0f, content - list.h));
    // A clip set by the caller is remembered here and put back after the rows; otherwise the list
    // would end it for everything drawn later.
    SDL_Rect outer{};
    const bool clipped = SDL_RenderClipEnabled(renderer);
    if (clipped) SDL_GetRenderClipRect(renderer, &outer);
    // One pixel inside the pane on each side, so that scrolled rows do not paint over its bevel.
    const SDL_Rect clip{static_cast<int>(list.x) + 1, static_cast<int>(list.y) + 1, static_cast<int>(list.w) - 2,
                        static_cast<int>(list.h) - 2};
    SDL_SetRenderClipRect(renderer, &clip);
    // A half-scrolled row reaches beyond the pane, so testing the row alone would light it up
    // under a pointer outside the list.
    const bool pointerInList = mmo::pointInRect(list, mouseX, mouseY);
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        const int index = recipes[i];
        const Recipe& r = recipeTable[static_cast<std::size_t>(index)];
        const SDL_FRect row{list.x + 3 * s, list.y + 3 * s + static_cast<float>(i) * 43 * s - bench.scroll,
                            list.w - 6 * s, 40 * s};
        // Rows wholly out of sight are neither drawn nor registered as hits.
        if (row.y + row.h <= list.y || row.y >= list.y + list.h) continue;
        if (index == chosen) {
            fillRect(row, Theme::ChosenFill);
            drawBevel(row, Theme::Gold, Theme::EdgeDark);
        } else {
            fillRect(row,
                     pointerInList && mmo::pointInRect(row, mouseX, mouseY) ? Theme::CellHovered : Theme::CardFill);
            drawBevel(row, Theme::EdgeLight, Theme::EdgeDark);
        }
        drawItemIcon(r.product, row.x + 4 * s, row.y + 4 * s, s);
        const bool skilled = ownSkill >= r.level;
        const bool held = hasMakings(backpackSlots, r.makings);
        std::string title = capitalised(r.name);
        if (r.productCount >= 2) title += " (" + std::to_string(r.productCount) + ")";
        // Grey means the skill is too low, whatever the backpack holds; white means only makings
        // are missing; green means it can be made.
        drawText(fitText(title, row.w - 46 * s, s), row.x + 42 * s, row.y + 8 * s,
                 !skilled   ? Theme::TextGrey
                     : held ? Theme::Good
                            : Theme::TextWhite,
                 s);
        if (skilled)
            drawText(held ? "You have the makings" : "Missing makings", row.x + 42 * s, row.y + 22 * s,
                     held ? kHaveMakings : Theme::TextGrey, s);
        else
            drawText(weaponSkillWords(r), row.x + 42 * s, row.y + 22 * s, kRed, s);
        // The stored rectangle is not cut to the pane, which is why craftingClick tests listRect
        // before it looks at the rows.
        bench.rowHits.push_back({row, index});
    }
    SDL_SetRenderClipRect(renderer, clipped ? &outer : nullptr);

    // The chosen recipe.
    const Recipe& r = recipeTable[static_cast<std::size_t>(chosen)];
    const SDL_FRect detail{list.x + list.w + 10 * s, list.y, 230 * s, list.h};
    pane(detail);
    const float G = detail.x + 10 * s, inner = 210 * s;
    const SDL_FRect box{G + 73 * s, detail.y + 10 * s, 64 * s, 64 * s};
    fillRect(box, Theme::SlotFill);
    drawBevel(box, Theme::EdgeDark, Theme::EdgeLight);
    drawItemIcon(r.product, box.x, box.y, 2 * s);
    float y = detail.y + 82 * s;
    const std::string name = fitText(capitalised(r.name), inner, s);
    drawText(name, G + (inner - textWidth(name, s)) / 2, y, Theme::Gold, s);
    y += 14 * s;
    const std::vector<std::string> description = itemDescription(ItemSlot{r.product, 1}.word());
    // Shows the second and third description lines at most, each wrapped to as many parts as it
    // needs; y moves with them, so the skill and makings below shift down.
    for (std::size_t line = 1; line < description.size() && line <= 2; ++line)
        for (const std::string& part : wrapText(description[line], inner, s)) {
            drawText(part, G, y, Theme::TextPale, s);
            y += 12 * s;
        }
    y += 6 * s;
    const bool skilled = ownSkill >= r.level;
    const std::string skillLine = std::string(skillNames[static_cast<std::size_t>(skill)]) + " " +
                                  std::to_string(r.level) + " (yours: " + std::to_string(ownSkill) + ")";
    drawText(fitText(skillLine, inner, s), G, y, skilled ? Theme::Good : kRed, s);
    y += 15 * s;
    drawText("Needs", G, y, Theme::TextGrey, s);
    float lineY = y + 13 * s;
    for (const ItemSlot& making : r.makings) {
        // Unused entries of a recipe have item 0.
        if (making.item == 0) continue;
        // Icons are 32 units at full scale; 24 / 32 brings them to 24 to fit the line pitch of 26.
        drawItemIcon(making.item, G, lineY - 2 * s, 24 * s / 32);
        const ItemInfo* info = itemInfo(making.item);
        drawText(fitText(capitalised(info ? info->name : "?"), 140 * s, s), G + 28 * s, lineY + 6 * s, Theme::TextWhite,
                 s);
        // Only the printed number is capped at 999; the colour compares the full count. 1200 held
        // of 3 needed reads "999 / 3" in green.
        const int held = countCarried(backpackSlots, making.item);
        const std::string count = std::to_string(std::min(held, 999)) + " / " + std::to_string(making.count);
        drawText(count, G + inner - textWidth(count, s), lineY + 6 * s, held < making.count ? kRed : Theme::Good, s);
        lineY += 26 * s;
    }
    bench.makeRect = {G, detail.y + detail.h - 28 * s, inner, 20 * s};
    const bool held = hasMakings(backpackSlots, r.makings);
    // Names the first obstacle: the skill before the makings.
    drawButtonFace(bench.makeRect, !skilled ? weaponSkillWords(r) : held ? "Make" : "Missing makings");
}

// Any press inside the window returns true, even on bare background, so that the caller can tell
// it was used up. False means the window is closed or was missed.
bool Client::craftingClick(float x, float y) {
    CraftingWindow& bench = craftingWindow;
    if (!bench.open || !mmo::pointInRect(bench.rect, x, y)) return false;
    if (mmo::pointInRect(bench.closeRect, x, y)) {
        bench.open = 0;
        sound.play(SoundId::Click, 1.0f);
        return true;
    }
    if (mmo::pointInRect(bench.listRect, x, y))
        for (const CodeHit& row : bench.rowHits)
            if (mmo::pointInRect(row.rect, x, y)) {
                bench.selection = row.code;
                sound.play(SoundId::Click, 1.0f);
            }
    // The selection is -1 between openBench and the next update, so its range is checked before it
    // indexes the table.
    if (mmo::pointInRect(bench.makeRect, x, y) && bench.selection >= 0 && bench.selection < kRecipeCount) {
        const Recipe& r = recipeTable[static_cast<std::size_t>(bench.selection)];
        // The skill is the server's to judge; without the makings there is nothing to send.
        if (hasMakings(std::span<const ItemSlot>(backpack), r.makings)) {
            // The recipe travels as its table index in a single byte.
            auto request = craftRequest(static_cast<u8>(bench.selection));
            send(request);
            sound.play(SoundId::Confirm, 0.6f);
        }
    }
    return true;
}
