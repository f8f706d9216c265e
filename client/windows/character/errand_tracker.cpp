// The errand tracker: up to five tracked errands with their progress at the
// top right of the view (HUD frame 5 in the new layout, which can fold it).
// A press on it opens the Quest Log (client/ui/input.cpp).
#include <SDL3/SDL_render.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "shared/files.hpp"

namespace {

// Lists the first few unfinished or ready errands that the player has not untracked. Each call
// clears the stored rectangles, gathers the wrapped lines as rows, sizes the panel from them, and
// then draws it. The rectangles are set again only if a panel is really shown, so a hidden or
// empty tracker leaves none behind. In the new layout the position comes from the HUD frame and
// the panel can fold to its title strip.
constexpr size_t kMostListed = 5;

// One drawn line of text; an errand whose text wraps takes two of these, and only the first
// carries the marker and the progress.
struct TrackerRow {
    std::string text;
    std::string right; // progress, first line only
    Colour colour = 0;
    bool first = false;
    bool ready = false;
};

} // namespace

void Client::drawQuestTracker() {
    questLog.trackerRect = {};
    questLog.trackerFoldRect = {};
    if (newLayout) hudFrames.drawn[ErrandsFrame] = {};
    if (questLog.open || (newLayout && hudHidden[ErrandsFrame])) return;
    const CreatureView* own = findCreature(ownId);
    // Waits until the player's own creature is known and named, and comes before the loop that
    // consults untrackedErrands.
    if (own != nullptr && !own->name.empty() && own->name != trackingOwner) loadTracking(own->name);
    const auto s = static_cast<float>(uiScale);

    std::vector<TrackerRow> rows;
    size_t listed = 0;
    for (const Errand& q : errands) {
        if (listed == kMostListed) break;
        // Skipped errands are passed over before the count goes up, so they use none of the five
        // places.
        if (q.state == 2 || untrackedErrands.contains(q.id)) continue;
        ++listed;
        const bool ready = q.state == 1;
        const std::string progress = ready ? "" : std::to_string(q.done) + "/" + std::to_string(q.needed);
        std::string text = ready ? "Return to " + q.giver : q.target;
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
        std::vector<std::string> lines = wrapText(text, 190 * s - textWidth(progress, s) - 18 * s, s);
        // Text beyond the second line is dropped, which limits an errand to 26 units of height.
        if (lines.size() > 2) lines.resize(2);
        for (size_t i = 0; i < lines.size(); ++i)
            rows.push_back({lines[i], i == 0 ? progress : "", ready ? Theme::Ready : Theme::TextSoft, i == 0, ready});
    }
    if (rows.empty()) return;

    const bool folded = newLayout && trackerCollapsed;
    float h = 22 * s;
    // A first line takes 15 units, 4 of gap and 11 of text, as in the drawing loop. Two errands,
    // one of them wrapped, give 22 + 15 + 11 + 15 = 63 at scale 1.
    for (const TrackerRow& r : rows) h += r.first ? 15 * s : 11 * s;
    // Rows are gathered even when folded, because the folded title shows their errand count and an
    // empty list hides the panel.
    if (folded) h = 17 * s;
    const SDL_FRect& view = viewRect;
    float x = std::floor(view.x + view.w - 190 * s - 6 * s), y = std::floor(view.y + 6 * s);
    if (newLayout) {
        x = hudFrames.placed[ErrandsFrame].x;
        y = hudFrames.placed[ErrandsFrame].y;
    }
    const SDL_FRect panel{x, y, std::floor(190 * s), std::floor(h)};
    questLog.trackerRect = panel;
    if (newLayout) {
        hudFrames.drawn[ErrandsFrame] = panel;
        questLog.trackerFoldRect = {x, y, 24 * s, 16 * s};
    }
    fillRect(panel, colourOf(14, 16, 22, 205));
    drawBevel(panel, colourOf(74, 80, 94), colourOf(12, 13, 17));
    // The title strip keeps its own alpha whatever the see-through setting.
    setDrawColour(renderer, 30, 34, 46, 230);
    const SDL_FRect strip{x + 1, y + 1, panel.w - 2, 15 * s};
    SDL_RenderFillRect(renderer, &strip);
    fillRect({x + 1, y + 16 * s, panel.w - 2, s}, colourOf(150, 128, 82));
    if (!newLayout) {
        drawText("Errands", x + 7 * s, y + 4 * s, Theme::Gold, s);
    } else {
        const bool hover = mmo::pointInRect(questLog.trackerFoldRect, mouseX, mouseY);
        drawText(folded ? ">" : "v", x + 8 * s, y + 4 * s, hover ? colourOf(240, 240, 240) : colourOf(150, 128, 82), s);
        drawText(folded ? "Errands (" + std::to_string(listed) + ")" : "Errands", x + 22 * s, y + 4 * s, Theme::Gold,
                 s);
        if (folded) return;
    }
    float ry = y + 17 * s;
    for (const TrackerRow& r : rows) {
        if (r.first) {
            ry += 4 * s;
            fillRect({x + 6 * s, ry + 2 * s, 3 * s, 5 * s}, r.ready ? Theme::Ready : Theme::Amber);
        }
        drawText(r.text, x + 13 * s, ry, r.colour, s);
        if (!r.right.empty()) drawText(r.right, x + panel.w - 7 * s - textWidth(r.right, s), ry, Theme::Amber, s);
        ry += 11 * s;
    }
}
