// How the side-panel sections are arranged: stacked in the classic layout's
// two columns in the order the player dragged them to, or floating as small
// windows at a saved spot; with the height limits and their resize grips.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/core/client.hpp"
#include "shared/files.hpp"

namespace {

// Only ids 2 to 4 and 6 to 8 get a grip and obey a saved height limit. For 0 and 5 an entry in
// panelHeightLimit is ignored.
bool resizable(i32 panel) { return (panel >= 2 && panel <= 4) || (panel >= 6 && panel <= 8); }
// These sections need an outside clip at the limit. The other resizable ones, 2, 3 and 8, clip
// their own lists and are just given the limit as their bottom.
bool clippedWhenLimited(i32 panel) { return panel == 4 || panel == 6 || panel == 7; }

void eraseFrom(std::vector<i32>& list, i32 panel) { std::erase(list, panel); }

} // namespace

// Both drawing loops ask this before they use the id as an array index, so an id not listed here
// is skipped. Sections 0, 5 and 6 have no switch and count as shown.
bool Client::sectionShown(i32 panel) const {
    switch (panel) {
    case 0:
    case 5:
    case 6: return true;
    case 2: return showSkills != 0;
    case 3: return showSpells != 0;
    case 4: return showBattleList != 0;
    case 7: return container.open != 0;
    case 8: return showFriends != 0;
    default: return false; // the character sheet is never placed here
    }
}

namespace {

struct GripColours {
    Colour lit, dim;
};

// Draws the grip and records the same bar as its press area. The section's top goes along because
// sidePanelPress copies it to resizeTop when a drag begins.
void drawGrip(Client& c, const SDL_FRect& rect, i32 panel, float top, float y, GripColours marks) {
    const auto s = static_cast<float>(c.uiScale);
    const SDL_FRect bar{rect.x + 4 * s, y, rect.w - 8 * s, 5 * s};
    // The id test keeps the grip lit during a drag even when the pointer has run ahead of the bar.
    const bool lit = c.resizingPanel == panel || mmo::pointInRect(bar, c.mouseX, c.mouseY);
    c.fillRect({bar.x, y + 2 * s, bar.w, s}, lit ? Theme::Gold : 0xff4c3e3a);
    const float mid = bar.x + bar.w / 2;
    for (const float dx : {-4 * s, 0.0f, 4 * s}) c.fillRect({mid + dx, y + s, s + 1, 3 * s}, lit ? marks.lit : marks.dim);
    c.resizeGrips.push_back({bar, panel, top});
}

// Drops the hits a limited section drew below its end, so hidden slots take no press.
void dropHitsBelow(Client& c, std::size_t from, std::size_t rowsFrom, float end) {
    // The two start positions are the list sizes from before the section was drawn, so hits of
    // earlier sections stay untouched.
    auto& hits = c.itemSlotHits;
    // A slot counts as hidden once its middle lies below the end: one 32 high at y 100 stays with
    // an end of 116 and goes with an end of 115.
    hits.erase(std::remove_if(hits.begin() + static_cast<std::ptrdiff_t>(from), hits.end(),
                              [&](const ItemSlotHit& h) { return h.rect.y + h.rect.h / 2 > end; }),
               hits.end());
    auto& rows = c.battleRows;
    rows.erase(std::remove_if(rows.begin() + static_cast<std::ptrdiff_t>(rowsFrom), rows.end(),
                              [&](const BattleRow& row) { return row.rect.y + row.rect.h / 2 > end; }),
               rows.end());
}

// Skills, Spells and Friends clip their own lists; every other section is
// drawn clipped to its panel.
bool clipsItself(i32 panel) { return panel == 2 || panel == 3 || panel == 8; }

// One section of a column or floating panel; a limited one is cut at its end
// (the battle list and the item sections visibly, by a clip) and ends there.
float drawSection(Client& c, i32 id, const CreatureView& own, const SDL_FRect& rect, float y, float end, bool limited) {
    const bool band = limited && clippedWhenLimited(id);
    const bool clip = band || !clipsItself(id);
    if (clip) {
        // The band runs from the section's own top to its limit; without one, the clip is the
        // whole column or floating box.
        const SDL_FRect r = band ? SDL_FRect{rect.x, y, rect.w, end - y} : rect;
        const SDL_Rect box{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
        SDL_SetRenderClipRect(c.renderer, &box);
    }
    // Taken before drawing, since drawSidePanel may append to both lists and dropHitsBelow must
    // know where this section's entries start.
    const std::size_t hitsBefore = c.itemSlotHits.size(), rowsBefore = c.battleRows.size();
    y = c.drawSidePanel(id, own, rect, y, end);
    // This removes the clip altogether instead of restoring an earlier one, so a caller can't rely
    // on its own clip surviving this call.
    if (clip) SDL_SetRenderClipRect(c.renderer, nullptr);
    if (!limited) return y;
    dropHitsBelow(c, hitsBefore, rowsBefore, end);
    // A limited section ends at its limit even if its content is shorter, which keeps the grip at
    // the chosen height.
    return end;
}

} // namespace

// Rebuilds panelDropSlots and resizeGrips while drawing. headingDropSlot and sidePanelPress read
// them, so they answer for the sections as last drawn, and the drop marker has to come after the
// loop.
void Client::drawClassicColumns(const CreatureView& own) {
    const auto s = static_cast<float>(uiScale);
    drawPanel(rightColumnRect, false);
    if (leftColumnRect.w > 0) drawPanel(leftColumnRect, false);
    panelDropSlots.clear();
    resizeGrips.clear();

    // A copy, because joining the lists for a narrow window must not change the player's saved
    // order.
    std::array<std::vector<i32>, 2> lists = panelColumns;
    if (leftColumnRect.w <= 0) {
        lists[1].insert(lists[1].end(), lists[0].begin(), lists[0].end());
        lists[0].clear();
    }
    const SDL_FRect columns[2] = {leftColumnRect, rightColumnRect};
    for (u8 c = 0; c < 2; ++c) {
        const SDL_FRect& rect = columns[c];
        if (rect.w <= 0) continue;
        float y = rect.y + 8 * s;
        const float bottom = rect.y + rect.h - 6 * s;
        for (const i32 id : lists[c]) {
            // A floating section keeps its place in panelColumns, so without this test it would be
            // drawn twice.
            if (floatingPanels.contains(id) || !sectionShown(id)) continue;
            // Stops at the first section without 17 s of room, and the later ones are left out
            // too, so the order has no gaps. With s = 1 and bottom 600, a section at 583 is drawn
            // and one at 584 is not.
            if (y + 17 * s > bottom) break;
            // Records the column the section is seen in, which in a narrow window may differ from
            // the list that holds it.
            panelDropSlots.push_back({c, id, y});
            const bool folded = panelFolded[static_cast<std::size_t>(id)] != 0;
            const auto limit = panelHeightLimit.find(id);
            const bool limited = resizable(id) && !folded && limit != panelHeightLimit.end();
            // Limits are stored unscaled: 150 at a scale of 2 gives 300 pixels, cut at the
            // column's bottom if that comes first.
            const float end = limited ? std::min(y + s * limit->second, bottom) : bottom;
            const float top = y;
            y = drawSection(*this, id, own, rect, y, end, limited);
            if (resizable(id) && !folded) {
                drawGrip(*this, rect, id, top, y, {Theme::Gold, Theme::Bronze});
                y += 5 * s;
            }
            y += 6 * s;
        }
    }

    if (headingDrag.pressed && headingDrag.moved) {
        int column = 0;
        std::size_t index = 0;
        float markerY = 0;
        if (headingDropSlot(mouseX, mouseY, column, index, markerY)) {
            // Without a left column headingDropSlot can still answer 0, meaning the list and not a
            // place on screen, so the marker goes to the right column.
            const SDL_FRect& rect = leftColumnRect.w > 0 ? columns[column] : rightColumnRect;
            fillRect({rect.x + 4 * s, markerY - 2 * s, rect.w - 8 * s, 2 * s}, Theme::Gold);
        } else {
            const std::size_t id = static_cast<std::size_t>(std::clamp(headingDrag.panel, 0, kPanelCount - 1));
            // A section that has never floated has no measured height yet, so the outline uses the
            // same 120 s that drawFloatingPanels starts with.
            const float h = floatingHeights[id] > 0 ? floatingHeights[id] : 120 * s;
            drawBevel({mouseX - headingDrag.grabOffset.x, mouseY - headingDrag.grabOffset.y, 184 * s, h}, Theme::Gold,
                      Theme::Gold);
        }
    }
}

// Finds where a dragged section would land. The index refers to the list with the dragged section
// still in it, so dropHeading has to correct it. False means the pointer is outside both columns
// and the section will float.
bool Client::headingDropSlot(float x, float y, int& column, std::size_t& index, float& markerY) {
    const auto s = static_cast<float>(uiScale);
    if (leftColumnRect.w > 0 && mmo::pointInRect(leftColumnRect, x, y))
        column = 0;
    else if (mmo::pointInRect(rightColumnRect, x, y))
        column = 1;
    else
        return false;
    const SDL_FRect& rect = column == 0 ? leftColumnRect : rightColumnRect;
    markerY = 8 * s;
    for (const PanelDropSlot& slot : panelDropSlots) {
        // The dragged section is no landing place for itself; the pointer is compared with the
        // others only.
        if (slot.column != column || slot.panel == headingDrag.panel) continue;
        // The first section whose top plus 10 s lies below the pointer gets the drop in front of
        // it. With s = 1 and a top of 100, y 109 lands before it and y 110 moves on to the next.
        if (y < slot.y + 10 * s) {
            // A window too narrow for the left column stacks its sections under the right
            // column's: the section goes into the list that holds the one it lands on.
            for (int list = 0; list < 2; ++list) {
                const std::vector<i32>& sections = panelColumns[static_cast<std::size_t>(list)];
                const auto at = std::find(sections.begin(), sections.end(), slot.panel);
                if (at == sections.end()) continue;
                column = list;
                index = static_cast<std::size_t>(at - sections.begin());
            }
            markerY = slot.y;
            return true;
        }
    }
    // Below everything: the end of the list drawn last.
    if (leftColumnRect.w <= 0 && !panelColumns[0].empty()) column = 0;
    index = panelColumns[static_cast<std::size_t>(column)].size();
    float lowest = 0;
    for (const CodeHit& heading : sectionHeadings)
        if (heading.rect.x >= rect.x && heading.rect.x < rect.x + rect.w)
            lowest = std::max(lowest, heading.rect.y + heading.rect.h);
    // The marker follows the pointer but stays 8 s above the window's bottom and at least 4 s
    // under the lowest heading; if the two conflict, the heading wins.
    markerY = std::max(std::min(y, static_cast<float>(windowHeight) - 8 * s), lowest + 4 * s);
    return true;
}

void Client::dropHeading(float x, float y) {
    const i32 id = headingDrag.panel;
    if (id < 0 || id >= kPanelCount) return;
    int column = 0;
    std::size_t index = 0;
    float markerY = 0;
    if (headingDropSlot(x, y, column, index, markerY)) {
        // Back in a column, the section must lose its floating entry, or drawClassicColumns would
        // go on skipping it.
        floatingPanels.erase(id);
        followsDefault.erase(id);
        std::vector<i32>& target = panelColumns[static_cast<std::size_t>(column)];
        const auto before = std::find(target.begin(), target.end(), id);
        // Removing the section shifts later ones down by one. Moving 0 before 6 in {0, 5, 6, 4}
        // gives index 2, corrected to 1, and the result is {5, 0, 6, 4}.
        if (before != target.end() && static_cast<std::size_t>(before - target.begin()) < index) --index;
        // Erased from both lists, since a drop can move it across columns and an id left behind
        // would be drawn twice.
        eraseFrom(panelColumns[0], id);
        eraseFrom(panelColumns[1], id);
        target.insert(target.begin() + static_cast<std::ptrdiff_t>(std::min(index, target.size())), id);
    } else {
        floatingPanels[id] = {x - headingDrag.grabOffset.x, y - headingDrag.grabOffset.y};
        // Otherwise drawFloatingPanels would put the section back at its default spot on the next
        // frame in HUD mode.
        followsDefault.erase(id);
    }
    saveLayout();
}

// A panel's height is known only after its section is drawn, so each background uses the height
// measured on the previous frame.
void Client::drawFloatingPanels(const CreatureView& own) {
    const auto s = static_cast<float>(uiScale);
    const auto W = static_cast<float>(windowWidth), H = static_cast<float>(windowHeight);
    floatingPanelRects.clear();
    if (hudMode()) {
        for (const i32 id : {5, 2, 3, 8, 4, 6, 7}) {
            // Panels that still follow the default are placed anew on each frame in HUD mode,
            // until a drop takes them out of followsDefault.
            if (!floatingPanels.contains(id) || followsDefault.contains(id)) {
                floatingPanels[id] = floatingDefault(id);
                followsDefault.insert(id);
            }
        }
    }
    for (auto& [id, at] : floatingPanels) {
        if (!sectionShown(id) || (hudMode() && id == MapPanel)) continue;
        const auto slot = static_cast<std::size_t>(id);
        const float height = floatingHeights[slot] > 0 ? floatingHeights[slot] : 120 * s;
        // The reference writes the clamped spot back into floatingPanels. The inner max keeps the
        // upper bound from going below 0 in a window narrower than the panel, which std::clamp
        // does not allow.
        at.x = std::clamp(at.x, 0.0f, std::max(0.0f, W - 184 * s));
        at.y = std::clamp(at.y, 0.0f, std::max(0.0f, H - 40 * s));
        const SDL_FRect box{at.x, at.y, 184 * s, height};
        drawPanel(box, true);
        float y = at.y + 4 * s;
        float bottom = std::min(H - 10 * s, at.y + 600 * s);
        const bool folded = panelFolded[slot] != 0;
        const auto limit = panelHeightLimit.find(id);
        // Floating sections have limits and grips in HUD mode only; in the classic layout they
        // take the height they need.
        const bool limited = hudMode() && resizable(id) && !folded && limit != panelHeightLimit.end();
        if (limited) bottom = std::min(bottom, y + s * limit->second);
        const float top = y;
        y = drawSection(*this, id, own, box, y, bottom, limited);
        if (hudMode() && resizable(id) && !folded) {
            drawGrip(*this, box, id, top, y, {colourOf(255, 220, 120), colourOf(150, 128, 82)});
            y += 3 * s;
        }
        // Stored for the next frame's background, with 40 s as the least height.
        floatingHeights[slot] = std::max(y + 6 * s - at.y, 40 * s);
        floatingPanelRects.push_back(box);
    }
}

float Client::drawBattleList(float x, float y, float width, float bottom) {
    const auto s = static_cast<float>(uiScale);
    const CreatureView* own = findCreature(ownId);
    // The party message does not say what its two numbers of a member are; they are read as
    // the health percent and the level, the creature in view giving its own health when it can.
    if (!party.members.empty()) {
        drawText("Party", x, y + 2 * s, 0xffffc88c, s);
        y += 14 * s;
        for (const PartyMember& m : party.members) {
            const CreatureView* c = findCreature(m.id);
            const std::string name = (m.id == party.leader ? "* " : "") + m.name;
            drawText(fitText(name, width - 40 * s, s), x, y, m.id == ownId ? Theme::Gold : Theme::TextWhite, s);
            const u32 level = m.id == ownId ? stats.level : m.value32;
            const std::string levelText = std::to_string(level);
            drawText(levelText, x + width - textWidth(levelText, s), y, Theme::TextGrey, s);
            // A member in view gives a live figure: 45 of 180 health is 25. The max with 1
            // prevents a division by zero.
            const i32 percent = c ? std::clamp(c->health * 100 / std::max(c->maxHealth, 1), 0, 100) : std::min<i32>(m.value8, 100);
            const SDL_FRect bar{x, y + 13 * s, width, 3 * s};
            fillRect(bar, Theme::EdgeDark);
            // Runs from red to green: 0 percent gives 220, 60, 40 and 100 percent gives 20, 210,
            // 40, so the channels stay within a byte.
            const Colour fill = colourOf(static_cast<u32>(220 - 2 * percent), static_cast<u32>(60 + 3 * percent / 2), 40);
            const float w = bar.w * static_cast<float>(percent) / 100;
            fillRect({bar.x, bar.y, w, bar.h}, fill);
            auto lighter = [](u32 v) { return std::min<u32>(255, v + 45); };
            fillRect({bar.x, bar.y, w, std::max(1.0f, std::floor(bar.h / 3))},
                     colourOf(lighter(fill & 0xFF), lighter(fill >> 8 & 0xFF), lighter(fill >> 16 & 0xFF)));
            y += 19 * s;
        }
        fillRect({x, y + 2 * s, width, 1}, colourOf(60, 66, 80));
        y += 7 * s;
    }
    // Holds pointers into creatures, so that map must not change before the rows are drawn.
    std::vector<const CreatureView*> near;
    if (own) {
        for (const auto& [id, c] : creatures) {
            if (c.player || c.npc || id == ownId || c.position.z != own->position.z) continue;
            if (std::abs(c.position.x - own->position.x) <= 7 && std::abs(c.position.y - own->position.y) <= 5)
                near.push_back(&c);
        }
        // Nearest first, with the id deciding ties, so creatures at equal distance don't swap rows
        // from frame to frame.
        std::sort(near.begin(), near.end(), [&](const CreatureView* a, const CreatureView* b) {
            const int da = chebyshevDistance(a->position, own->position);
            const int db = chebyshevDistance(b->position, own->position);
            return da != db ? da < db : a->id < b->id;
        });
    }
    if (near.empty()) {
        drawText("Nothing nearby.", x, y, Theme::TextGrey, s);
        return y + 14 * s;
    }
    for (const CreatureView* c : near) {
        const SDL_FRect row{x - 2 * s, y, width + 4 * s, 21 * s};
        // A row that doesn't fit whole is neither drawn nor added to battleRows, so it takes no
        // press.
        if (row.y + row.h > bottom) break;
        const bool target = c->id == attackTarget;
        if (target)
            fillRect(row, colourOf(96, 40, 40));
        else if (mmo::pointInRect(row, mouseX, mouseY))
            fillRect(row, colourOf(54, 60, 74));
        if (const auto sheet = creatureSheets.find(c->look); sheet != creatureSheets.end() && sheet->second.texture) {
            // The kind's first idle frame, fitted into a 20 s square at the row's start.
            const SpriteSheet& art = sheet->second;
            const auto idle = art.animations.find("idle");
            const int sheetRow = idle != art.animations.end() ? idle->second.row[static_cast<int>(Direction::South)] : 0;
            const float fw = static_cast<float>(art.frameWidth), fh = static_cast<float>(art.frameHeight);
            if (fw > 0 && fh > 0) {
                // Scaled by the longer side to keep the proportions: at s = 1 a 64 by 32 frame
                // becomes 20 by 10, centred in the row's height.
                const float k = 20 * s / std::max(fw, fh);
                const SDL_FRect src{0, static_cast<float>(sheetRow) * fh, fw, fh};
                const SDL_FRect dst{x + (20 * s - fw * k) / 2, y + (21 * s - fh * k) / 2, fw * k, fh * k};
                SDL_RenderTexture(renderer, art.texture.texture, &src, &dst);
            }
        }
        drawText(c->name, x + 24 * s, y + 2 * s, target ? 0xff9696ff : Theme::TextWhite, s);
        const float f = std::clamp(static_cast<float>(c->health) / static_cast<float>(std::max(c->maxHealth, 1)), 0.0f, 1.0f);
        drawBar({x + 24 * s, y + 14 * s, width - 24 * s, 5 * s}, f,
                colourOf(static_cast<u32>(200 * (1 - f)), static_cast<u32>(130 * f + 50), 40));
        // The stored rect is the one drawn. Pressing it attacks the creature, or stops the attack
        // if it is already the target.
        battleRows.push_back({row, c->id});
        y += 23 * s;
    }
    return y;
}
