// The Skills section: the player's numbers, the five blessings and the
// fourteen skills, as a list of values in the classic layout and as tiles in
// the new one. Both scroll under the wheel inside the section.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"
#include "client/ui/panel_sections.hpp"
#include "shared/files.hpp"

namespace {

// Index into stats.skills and skillNames; the one skill to which worn equipment adds a bonus here.
constexpr int kMagicSkill = 5;
constexpr Colour kBonusGreen = 0xff82dc82;

} // namespace

// Lays the content out from a running y that starts above top by the scroll offset. The total
// height is known only once all is drawn, so it is measured from the final y, and the scroll limit
// and scrollbar come last.
float Client::drawSkillsSection(const CreatureView& me, const SDL_FRect& rect, float y, float bottom) {
    const auto s = static_cast<float>(uiScale);
    const float x0 = rect.x + 8 * s, w0 = rect.w - 16 * s;
    // Emptied on each call so the text goes away once the pointer leaves the blessings. The cells
    // must be drawn before the summary line, which reads what blessingHover stored.
    blessingTip.clear();
    const float top = y;
    const float visible = std::max(bottom - top - 2 * s, 30 * s);
    skillsListRect = {rect.x, top, rect.w, visible};
    const SDL_Rect clip{static_cast<int>(rect.x), static_cast<int>(top), static_cast<int>(rect.w),
                        static_cast<int>(visible)};
    // Needed because scrolled content starts above top and may run past the bottom; without the
    // clip it would paint over the neighbouring sections.
    SDL_SetRenderClipRect(renderer, &clip);
    y = top - skillsScroll;

    const WornTotals worn = wornTotals(equipment);
    const int held = countBlessings(protection.blessings);
    // Bit k stands for blessing k. The inner parentheses are required, since != binds tighter than
    // &.
    auto heldBlessing = [&](int k) { return (protection.blessings >> k & 1) != 0; };
    // Hovering a blessing puts its text on the summary line of the same frame.
    auto blessingHover = [&](int k, const SDL_FRect& cell) {
        if (!mmo::pointInRect(cell, mouseX, mouseY)) return;
        const BlessingInfo& b = blessingTable[static_cast<std::size_t>(k)];
        blessingTip = std::string(b.name) + ": " + (heldBlessing(k) ? "held" : b.keeper);
    };
    auto rightAligned = [&](const std::string& text, float right, float ty, Colour c) {
        drawText(text, right - textWidth(text, s), ty, c, s);
    };
    const i32 magicBonus = worn.magic;

    if (!hudMode()) {
        // Captures y by reference, so each call moves the layout down one line and the order of
        // calls is the order on screen.
        auto row = [&](const char* label, const std::string& value, Colour colour) {
            drawText(label, x0, y, Theme::TextGrey, s);
            rightAligned(value, x0 + w0, y, colour);
            y += 15 * s;
        };
        row("Experience", printed("%llu", static_cast<unsigned long long>(stats.experience)), Theme::TextWhite);
        row("Level", printed("%u", stats.level), Theme::TextWhite);
        // The Level row has already moved y on, so y - s puts the bar close beneath that row's
        // text.
        drawBar({x0, y - s, w0, 4 * s}, levelFraction(stats), 0xff3c7896);
        y += 8 * s;
        row("Health", printed("%d / %d", me.health, me.maxHealth), 0xff7878e6);
        row("Mana", printed("%d / %d", stats.mana, stats.maxMana), 0xfff0a082);
        row("Capacity", printed("%d oz", freeCapacity(stats)), heavyLoad(stats) ? kHeavyLoad : colourOf(240, 240, 240));
        const i64 fed = foodSecondsLeft(stats, worldNow);
        if (fed > 0)
            row("Fed", printed("%d:%02d", static_cast<int>(fed / 60), static_cast<int>(fed % 60)), kFedColour);
        else
            row("Fed", "hungry", kHeavyLoad);
        row("Speed", printed("%d", stepSpeed(ownStepDuration)), Theme::TextWhite);
        row("Armor", printed("%d", worn.armour), Theme::TextWhite);
        row("Defense", printed("%d", worn.defence), Theme::TextWhite);
        row("Order", stats.order >= 1 && stats.order <= 4 ? orderNames[stats.order] : "none yet", Theme::TextWhite);

        drawText("Blessings", x0, y + 3 * s, Theme::TextGrey, s);
        for (int k = 0; k < 5; ++k) {
            // Cells are 16 wide at steps of 18, so the fifth ends at 4 * 18 + 16 = 88, flush with
            // the right edge.
            const SDL_FRect cell{x0 + w0 - 88 * s + static_cast<float>(k) * 18 * s, y, 16 * s, 16 * s};
            fillRect(cell, Theme::FieldFill);
            drawBevel(cell, Theme::EdgeDark, heldBlessing(k) ? Theme::Gold : Theme::EdgeLight);
            drawBlessingIcon(k, cell, heldBlessing(k) ? 255 : 70);
            blessingHover(k, cell);
        }
        y += 19 * s;
        std::string summary = blessingTip;
        // A hovered blessing's text takes precedence over the count. Otherwise the line follows
        // the number held, at 8% for each: three held reads "3 of five: 24% less lost".
        if (summary.empty())
            summary = held >= 5   ? "All five: a death takes no items"
                      : held >= 1 ? std::to_string(held) + " of five: " + std::to_string(8 * held) + "% less lost"
                                  : "None held: ask a keeper";
        drawText(fitText(summary, w0, s), x0, y, blessingTip.empty() && held >= 5 ? Theme::Gold : Theme::TextGrey, s);
        y += 14 * s;
        y += 4 * s;
        fillRect({x0, y - 2 * s, w0, 1}, 0xff5c4c46);
        y += 3 * s;
        for (int i = 0; i < kSkillCount; ++i) {
            const SkillLevel& skill = stats.skills[i];
            drawText(skillNames[static_cast<std::size_t>(i)], x0, y, Theme::TextWhite, s);
            const i32 bonus = i == kMagicSkill ? magicBonus : 0;
            // The bonus is placed at the right edge first and the total to the left of it, by the
            // measured width. Level 12 with a bonus of 3 reads "15 +3".
            if (bonus > 0) {
                const std::string extra = " +" + std::to_string(bonus);
                rightAligned(extra, x0 + w0, y, kBonusGreen);
                rightAligned(std::to_string(skill.level + bonus), x0 + w0 - textWidth(extra, s), y, Theme::TextWhite);
            } else {
                rightAligned(std::to_string(skill.level), x0 + w0, y, Theme::TextWhite);
            }
            drawBar({x0, y + 12 * s, w0, 3 * s}, static_cast<float>(skill.percent) / 100.0f, 0xff5aa05a);
            y += 19 * s;
        }
    } else {
        const char* order = stats.order >= 1 && stats.order <= 4 ? orderNames[stats.order] : "Wanderer";
        drawText("Level " + std::to_string(stats.level) + " " + order, x0, y, Theme::Gold, s);
        const float fraction = levelFraction(stats);
        rightAligned(std::to_string(levelPercent(stats)) + "%", x0 + w0, y, Theme::TextGrey);
        y += 14 * s;
        fillRect({x0, y, w0, 5 * s}, colourOf(112, 112, 124, 150));
        // The fill is inset by one pixel on each side, so the track shows as a border; the clamp
        // keeps it inside the track.
        fillRect({x0 + 1, y + 1, std::clamp(fraction, 0.0f, 1.0f) * (w0 - 2), 5 * s - 2}, 0xffdc7ea8);
        y += 8 * s;
        // The values are unsigned, so the comparison comes first: subtracting a larger experience
        // would wrap to a huge number instead of giving 0.
        const u64 toGo = stats.nextLevel > stats.experience ? stats.nextLevel - stats.experience : 0;
        drawText(printed("%llu to go", static_cast<unsigned long long>(toGo)), x0, y, Theme::TextGrey, s);
        y += 16 * s;
        for (int k = 0; k < 5; ++k) {
            // Five cells of 18 take 90, and the rest of the width is split into four gaps. At
            // scale 1 with w0 = 170 each gap is 20, the cells start at 0, 38, 76, 114 and 152, and
            // the last ends at 170.
            const SDL_FRect cell{x0 + static_cast<float>(k) * ((w0 - 90 * s) / 4 + 18 * s), y, 18 * s, 18 * s};
            fillRect(cell, 0xff0d0908);
            drawRectOutline(cell, heldBlessing(k) ? Theme::Gold : 0xff425c68);
            drawBlessingIcon(k, cell, heldBlessing(k) ? 255 : 70);
            blessingHover(k, cell);
        }
        y += 21 * s;
        std::string summary = blessingTip;
        if (summary.empty())
            summary = held >= 5 ? "All five blessings held"
                      : held >= 1 ? std::to_string(held) + " of five blessings held"
                                  : "No blessings yet";
        drawText(fitText(summary, w0, s), x0, y, blessingTip.empty() && held >= 5 ? Theme::Gold : Theme::TextGrey, s);
        y += 16 * s;

        // Draws one titled block of skill tiles in two columns, for count skills starting at index
        // first. It advances the shared y past the block, so the next call continues below it.
        auto grid = [&](const char* title, int first, int count, Colour barColour) {
            y += 3 * s;
            // The returned value serves as the title's width: the rule starts 6 * s after it and
            // fills the rest of the line.
            const float t = drawSpacedText(title, x0, y, Theme::Bronze, s, s);
            fillRect({x0 + t + 6 * s, y + 5 * s, w0 - t - 6 * s, 1}, colourOf(104, 86, 50, 140));
            y += 15 * s;
            const float c = (w0 - 4 * s) / 2;
            // What is left of a tile after 5 * s of padding on both sides, a gap of 4 * s and the
            // width of "100", so a level of up to three digits stays clear of the bar.
            const float track = c - 14 * s - textWidth("100", s);
            for (int i = first; i < first + count; ++i) {
                const SkillLevel& skill = stats.skills[i];
                const int at = i - first;
                // The remainder picks the column and the quotient the row: the sixth tile, at = 5,
                // lands in the right column of the third row. A step of 37 with a height of 34
                // leaves 3 between rows.
                const SDL_FRect tile{x0 + static_cast<float>(at % 2) * (c + 4 * s), y + static_cast<float>(at / 2) * 37 * s,
                                     c, 34 * s};
                fillRect(tile, colourOf(8, 9, 13));
                drawRectOutline(tile, colourOf(104, 92, 66));
                drawText(skillNames[static_cast<std::size_t>(i)], tile.x + 5 * s, tile.y + 4 * s, 0xffbac2c4, s);
                const i32 bonus = i == kMagicSkill ? magicBonus : 0;
                rightAligned(std::to_string(skill.level + bonus), tile.x + tile.w - 5 * s, tile.y + 18 * s,
                             bonus > 0 ? kBonusGreen : Theme::TextWhite);
                fillRect({tile.x + 5 * s, tile.y + 23 * s, track, 4 * s}, colourOf(112, 112, 124, 150));
                fillRect({tile.x + 5 * s, tile.y + 23 * s, static_cast<float>(skill.percent) * track / 100, 4 * s},
                         barColour);
                if (mmo::pointInRect(tile, mouseX, mouseY)) drawRectOutline(tile, colourOf(150, 128, 82));
            }
            // Rounds up, so an odd last tile still gets a full row: seven skills take 4 rows, 4 *
            // 37 + 5 = 153 at scale 1.
            y += static_cast<float>((count + 1) / 2) * 37 * s + 5 * s;
        };
        grid("COMBAT", 0, 7, 0xff5460c4);
        grid("TRADES", 7, 7, 0xff6ea860);
    }

    // Adding the scroll cancels the offset y started with. With top 100 and scroll 40, y starts at
    // 60; if it ends at 360, the content is 300 high.
    const float content = y + skillsScroll - top;
    // The rows above used the old value, so a corrected scroll moves them only on the next draw,
    // while the scrollbar below uses it at once. Content shorter than the section forces it to 0.
    skillsScroll = std::clamp(skillsScroll, 0.0f, std::max(content - visible, 0.0f));
    SDL_SetRenderClipRect(renderer, nullptr);
    if (content > visible) {
        fillRect({rect.x + rect.w - 4 * s, top + 2 * s, 2 * s, visible - 4 * s}, 0xff382c28);
        // At scale 1, 200 visible of 300 give a track of 196 and a thumb of about 131, which
        // travels the other 65 as the scroll goes from 0 to 100.
        const float h = std::max(visible * (visible - 4 * s) / content, 12 * s);
        fillRect({rect.x + rect.w - 4 * s,
                  top + 2 * s + skillsScroll / std::max(content - visible, 1.0f) * (visible - 4 * s - h), 2 * s, h},
                 Theme::Bronze);
    }
    // Content shorter than the space kept for it gives back the rest, so the next section can
    // follow directly.
    return top + std::min(visible, content);
}
