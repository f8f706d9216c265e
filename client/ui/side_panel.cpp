// One side-panel section: its heading with the fold mark, then, while it is
// open, its body. The Map, Character sheet, Spells, Battle and Friends bodies
// are here; Skills, Equipment and the item sections have files of their own.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"
#include "client/ui/panel_sections.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

namespace {

// An order's name for the texts of the side panel; nothing for no order.
const char* orderWord(u8 order) { return order >= 1 && order <= 4 ? orderNames[order] : ""; }

// Fractions are cut to whole pixels. The clip in force before is replaced and not kept, so the
// caller has to end clipping itself.
void clipTo(SDL_Renderer* renderer, const SDL_FRect& r) {
    const SDL_Rect box{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
    SDL_SetRenderClipRect(renderer, &box);
}

} // namespace

// Returns the y below what was drawn, where the next section can start. When drawSectionHeading
// returns false the body is skipped and y goes back as it then stands.
float Client::drawSidePanel(i32 panel, const CreatureView& me, const SDL_FRect& rect, float y, float bottom) {
    const auto s = static_cast<float>(uiScale);
    const float x0 = rect.x + 8 * s, w0 = rect.w - 16 * s;
    switch (panel) {
    case MapPanel: {
        const int minute = minuteOfDay(worldNow);
        if (!drawSectionHeading(rect, y, printed("Map   %02d:%02d", minute / 60, minute % 60), panel)) return y;
        return drawMapBox(me, x0, y + s, w0);
    }
    case CharacterPanel:
        if (!drawSectionHeading(rect, y, me.name, panel)) return y;
        return drawCharacterSheet(me, x0, y, w0);
    case SkillsPanel:
        if (!drawSectionHeading(rect, y, "Skills", panel)) return y;
        return drawSkillsSection(me, rect, y, bottom);
    case SpellsPanel:
        if (!drawSectionHeading(rect, y, "Spells", panel)) return y;
        return drawSpellsSection(rect, y, bottom);
    case BattlePanel:
        if (!drawSectionHeading(rect, y, "Battle", panel)) return y;
        return drawBattleList(x0, y, w0, bottom);
    case EquipmentPanel:
        if (!drawSectionHeading(rect, y, hudMode() ? "Character" : "Equipment", panel)) return y;
        return drawEquipmentSection(rect, y);
    // The backpack and container sections get no heading from this switch.
    case BackpackPanel: return drawBackpackSection(rect, y);
    case ContainerPanel: return drawContainerSection(rect, y);
    case FriendsPanel:
        if (!drawSectionHeading(rect, y, friendsTitle(), panel)) return y;
        return drawFriends(rect, x0, y, w0, bottom);
    default: return y;
    }
}

float Client::drawCharacterSheet(const CreatureView&, float x0, float y, float w0) {
    const auto s = static_cast<float>(uiScale);
    drawText(printed("Level %u %s", stats.level, orderWord(stats.order)), x0, y + s, Theme::TextWhite, s);
    y += 12 * s;
    // Weights are held in tenths of an ounce and the division drops the rest: 1239 reads 123.
    drawText(printed("Carrying %d of %d oz", stats.carried / 10, stats.capacity / 10), x0, y + s,
             heavyLoad(stats) ? kHeavyLoad : Theme::TextGrey, s);
    y += 14 * s;
    drawBar({x0, y, w0, 12 * s}, levelFraction(stats), 0xff3c7896);
    const std::string xp = printed("%llu xp", static_cast<unsigned long long>(stats.experience));
    drawText(xp, x0 + (w0 - textWidth(xp, s)) / 2, y + 2 * s, Theme::TextWhite, s);
    y += 15 * s;
    const i64 left = foodSecondsLeft(stats, worldNow);
    // Shares its line with the food text, which starts at the left edge; the longer hungry text is
    // used only when this word is absent.
    if (isPremium) drawText("Premium", x0 + w0 - textWidth("Premium", s), y, Theme::Gold, s);
    if (left > 0)
        drawText(printed("Fed for %d:%02d", static_cast<int>(left / 60), static_cast<int>(left % 60)), x0, y, kFedColour, s);
    else
        drawText(isPremium ? "Hungry" : "Hungry (eat something)", x0, y, kHeavyLoad, s);
    return y + 12 * s;
}

// Lists the known spells in index order, scrolled and clipped to the space above bottom. Two
// counters run side by side: i is the spell's index in the table, k its place among the known
// ones.
float Client::drawSpellsSection(const SDL_FRect& rect, float y, float bottom) {
    const auto s = static_cast<float>(uiScale);
    const float x0 = rect.x + 8 * s, w0 = rect.w - 16 * s;
    int n = 0;
    for (int i = 0; i < kSpellCount; ++i) n += isSpellKnown(stats.knownSpells, i);
    if (n == 0) {
        drawText("None yet. A teacher", x0, y + s, Theme::TextGrey, s);
        drawText("sells them for coin.", x0, y + 13 * s, Theme::TextGrey, s);
        y += 26 * s;
    }
    const float top = y;
    const float content = static_cast<float>(n) * 15 * s;
    // The list takes the height of its rows, cut to the space left but never below one row. At
    // scale 1, ten spells need 150; with 100 left above bottom, 98 are shown.
    const float visible = std::max(std::min(bottom - top - 2 * s, content), 15 * s);
    spellsListRect = {rect.x, top, rect.w, visible};
    // Clamped before any row is placed, so a list that became shorter is not drawn scrolled past
    // its end. With no spells content is 0 and visible is 15 * s; the inner max keeps the upper
    // limit at 0, as std::clamp needs limits in order.
    spellsScroll = std::clamp(spellsScroll, 0.0f, std::max(content - visible, 0.0f));
    if (n == 0) return y;

    clipTo(renderer, spellsListRect);
    const float labelSpace = textWidth("F12", s);
    int k = 0;
    for (int i = 0; i < kSpellCount; ++i) {
        if (!isSpellKnown(stats.knownSpells, i)) continue;
        ++k;
        const float r = top - spellsScroll + static_cast<float>(k - 1) * 15 * s;
        // Skips rows wholly outside the list. Rows partly inside are drawn and cut by the clip.
        if (!(top < r + 14 * s && r < top + visible)) continue;
        const SpellInfo& spell = spellTable[static_cast<std::size_t>(i)];
        const SDL_FRect row{x0 - 2 * s, r - s, w0 + 4 * s, 14 * s};
        // The second test matters for a row cut by the list's edge: the pointer may be over its
        // hidden part.
        const bool hovered = mmo::pointInRect(row, mouseX, mouseY) && mmo::pointInRect(spellsListRect, mouseX, mouseY);
        if (hovered) fillRect(row, Theme::EdgeMid);
        // The key that casts this spell, whatever order the spells were learned in.
        std::string label;
        for (int key = 0; key < kActionKeys && label.empty(); ++key) {
            // The lowest key bound to the spell wins, as the loop stops once label is set.
            const HotkeyBinding b = actionKeyBinding(key);
            if (b.type == 1 && b.value == i) label = "F" + std::to_string(key + 1);
        }
        if (hovered) {
            drawText(fitText(std::string("\"") + spell.words + "\"", w0, s), x0, r + 2 * s, Theme::Bronze, s);
        } else {
            const bool castable = stats.level >= spell.level && stats.mana >= static_cast<i64>(spell.mana);
            const std::string mana = std::to_string(spell.mana);
            const float manaWidth = textWidth(mana, s);
            // Room for "F12" is kept even when the spell has no key, so the mana numbers end at
            // the same x in each row.
            drawText(fitText(spell.name, w0 - labelSpace - manaWidth - 9 * s, s), x0, r + 2 * s,
                     castable ? colourOf(240, 240, 240) : colourOf(150, 150, 190), s);
            drawText(mana, x0 + w0 - labelSpace - 4 * s - manaWidth, r + 2 * s, 0xffe6966e, s);
        }
        if (!label.empty()) drawText(label, x0 + w0 - textWidth(label, s), r + 2 * s, Theme::Bronze, s);
        // Stores the whole row, including a part the clip cuts off, with the spell's table index
        // rather than its place in the list.
        spellRowHits.push_back({row, i});
    }
    SDL_SetRenderClipRect(renderer, nullptr);
    if (visible < content) {
        fillRect({rect.x + rect.w - 4 * s, top + 2 * s, 2 * s, visible - 4 * s}, 0xff382c28);
        // The thumb covers the same share of the track as the visible rows do of the list, with a
        // minimum of 12 * s. With 98 of 150 visible the track is 94 and the thumb about 61; at the
        // largest scroll, 52, it moves the remaining 33 and ends flush with the track.
        const float h = std::max((visible - 4 * s) * visible / content, 12 * s);
        fillRect({rect.x + rect.w - 4 * s,
                  top + 2 * s + spellsScroll / std::max(content - visible, 1.0f) * (visible - 4 * s - h), 2 * s, h},
                 Theme::Bronze);
    }
    return top + visible;
}

