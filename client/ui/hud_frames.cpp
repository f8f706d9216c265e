// The new layout's character frame (portrait, level badge, bars, weight and
// food) and target frame (name and health). Each reports where it was drawn
// so the frame drag can grab it; a missing target leaves nothing to grab.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"
#include "client/ui/panel_sections.hpp"
#include "client/ui/text.hpp"

namespace {

constexpr Colour kRingTop = 0xff6ebee2;
constexpr Colour kRingBottom = 0xff245478;

std::string pairText(i32 a, i32 b) {
    char out[40];
    std::snprintf(out, sizeof out, "%d / %d", a, b);
    return out;
}

} // namespace

// Minutes go unpadded and seconds to two digits, so 125 seconds left reads "Fed 2:05"; zero or
// less reads "Hungry". drawCharacterFrame compares the result with that exact word to pick the
// warning colour, so the two must change together.
std::string Client::foodText(u64 now) const {
    const i64 left = foodSecondsLeft(stats, now);
    if (left <= 0) return "Hungry";
    char out[32];
    std::snprintf(out, sizeof out, "Fed %d:%02d", static_cast<int>(left / 60), static_cast<int>(left % 60));
    return out;
}

// Every position hangs off statusRect plus offsets multiplied by uiScale, so the whole frame moves
// and grows together. Later pieces cover earlier ones: ring, portrait disc, crest, then the level
// badge over the lower right of the portrait.
void Client::drawCharacterFrame(const CreatureView& me) {
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect rect = statusRect;
    hudFrames.drawn[CharacterFrame] = rect;
    drawInsetBar(rect);

    const float R = 27 * s;
    const float cx = rect.x + 37 * s, cy = rect.y + 35 * s;
    drawLightDisc(cx, cy, R, R + 3 * s, kRingTop, kRingBottom);
    fillCircle(cx, cy, R, 0xff201816);
    // A value above 4 is treated as 0, which keeps order - 1 within 0 to 3 for the crest lookup
    // and makes the heading read "No order yet".
    const u8 order = stats.order > 4 ? 0 : stats.order;
    if (order > 0) {
        const Texture& crest = crests[order - 1];
        if (crest && crest.height > 0) {
            // The height is fixed by the portrait and the width follows the picture's proportions.
            // At scale 1 the height is 1.62 * 27, about 43.7, so a 40 by 80 crest comes out about
            // 21.9 wide.
            const float h = 1.62f * R;
            const float w = static_cast<float>(crest.width) * h / static_cast<float>(crest.height);
            const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
            SDL_RenderTexture(renderer, crest.texture, nullptr, &dst);
        }
    }

    const std::string level = std::to_string(stats.level);
    const float levelW = textWidth(level, s);
    // The badge grows with the number but keeps a floor of 9 scaled pixels. At scale 1 a level 6
    // wide needs 7 and gets 9, while one 24 wide gets 16.
    const float r = std::max(levelW / 2 + 4 * s, 9 * s);
    const float bx = cx + 0.72f * R, by = cy + 0.74f * R;
    drawLightDisc(bx, by, r, r + 2 * s, kRingTop, kRingBottom);
    fillCircle(bx, by, r, 0xff161a1e);
    drawText(level, bx - levelW / 2, by - 4 * s, Theme::Gold, s);

    const float x1 = cx + R + 14 * s;
    const float w1 = rect.x + rect.w - 10 * s - x1;
    const float y = rect.y;
    const float right = rect.x + rect.w - 10 * s;
    drawText(me.name, x1, y + 8 * s, Theme::Gold, s);
    const std::string orderText = order == 0 ? "No order yet" : orderName(order);
    drawText(orderText, right - textWidth(orderText, s), y + 8 * s, Theme::TextGrey, s);

    auto bar = [&](float top, float h, float fraction, Colour colour, const std::string& text) {
        const SDL_FRect box{x1, top, w1, h};
        drawBar(box, fraction, colour);
        drawText(text, box.x + (box.w - textWidth(text, s)) / 2, box.y + (h - 8 * s) / 2, Theme::TextWhite, s);
    };
    // The divisor is held at 1 or more, so a record with no maximum yet cannot divide by zero; the
    // text still shows the raw pair.
    bar(y + 21 * s, 14 * s, static_cast<float>(me.health) / static_cast<float>(std::max(me.maxHealth, 1)),
        0xff2828b0, pairText(me.health, me.maxHealth));
    bar(y + 37 * s, 14 * s, static_cast<float>(stats.mana) / static_cast<float>(std::max(stats.maxMana, 1)),
        0xffbe543a, pairText(stats.mana, stats.maxMana));
    // A level start past the experience (a stale record) counts as no progress.
    const u64 p = stats.experience > stats.levelStart ? stats.experience - stats.levelStart : 0;
    // The span is unsigned, so the order is tested before subtracting, and the floor of 1 keeps
    // the division below valid. A start of 1000, a next level of 1500 and 1200 experience give 200
    // / 500 and a bar at 0.4.
    const u64 q = std::max<u64>(stats.nextLevel > stats.levelStart ? stats.nextLevel - stats.levelStart : 0, 1);
    std::string exp = groupDigits(p) + " / " + groupDigits(q);
    // The unit is added only when the longer text still leaves 6 scaled pixels of the bar's width
    // free.
    if (textWidth(exp + " exp", s) <= w1 - 6 * s) exp += " exp";
    bar(y + 53 * s, 13 * s, static_cast<float>(static_cast<double>(p) / static_cast<double>(q)), 0xffc4587c, exp);

    const std::string weight = pairText(stats.carried / 10, stats.capacity / 10) + " oz";
    // True once the load passes nine tenths of the capacity. With 4000, a load of 3600 compares
    // 36000 with 36000 and is not heavy, but 3601 is. The products are taken in 64 bits so large
    // values cannot overflow.
    const bool heavy = static_cast<i64>(stats.capacity) * 9 < static_cast<i64>(stats.carried) * 10;
    drawText(weight, x1, y + 71 * s, heavy ? colourOf(255, 150, 110) : colourOf(160, 156, 150), s);
    const std::string food = foodText(worldNow);
    drawText(food, x1 + w1 - textWidth(food, s), y + 71 * s,
             food == "Hungry" ? colourOf(255, 150, 110) : colourOf(150, 210, 140), s);
    if (isPremium) drawText("Premium", cx - textWidth("Premium", s) / 2, y + 72 * s, Theme::Gold, s);
}

void Client::drawTargetFrame() {
    hudFrames.drawn[TargetFrame] = {};
    const CreatureView* target = attackTarget != 0 ? findCreature(attackTarget) : nullptr;
    if (!target) return;
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect rect = hudFrames.placed[TargetFrame];
    hudFrames.drawn[TargetFrame] = rect;
    drawInsetBar(rect);
    drawText(fitText(target->name, rect.w - 70 * s, s), rect.x + 10 * s, rect.y + 8 * s, Theme::TextWhite, s);
    drawText("target", rect.x + rect.w - 10 * s - textWidth("target", s), rect.y + 8 * s, Theme::TextGrey, s);
    const SDL_FRect box{rect.x + 10 * s, rect.y + 21 * s, rect.w - 20 * s, 13 * s};
    const float v = static_cast<float>(target->health) / static_cast<float>(std::max(target->maxHealth, 1));
    // Both limits are exclusive: exactly half falls to the middle colour and exactly a fifth to
    // the last one.
    const Colour colour = v > 0.5f ? 0xff2828b0 : v > 0.2f ? colourOf(196, 110, 36) : colourOf(150, 30, 30);
    drawBar(box, v, colour);
    // Rounded up in whole numbers, so 1 health of 1000 still reads 1%.
    const i64 health = std::max<i64>(target->health, 0), most = std::max<i64>(target->maxHealth, 1);
    // Adding most - 1 before the division does the rounding: 1 of 1000 gives 1099 / 1000, which is
    // 1, and 0 stays 0. The other end rounds up too, so 999 of 1000 reads 100%.
    const std::string percent = std::to_string((health * 100 + most - 1) / most) + "%";
    drawText(percent, box.x + (box.w - textWidth(percent, s)) / 2, box.y + (13 * s - 8 * s) / 2, Theme::TextWhite, s);
}
