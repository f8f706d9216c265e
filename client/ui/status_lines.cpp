// The small status elements around the world view: the classic status
// strip, the centre banner and the privileged player's position line.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"
#include "client/ui/panel_sections.hpp"

namespace {

// Replaces the top byte, the alpha, and keeps the three colour bytes. The value is on a scale of 0
// to 255 and is clamped before the conversion, so it cannot spill into other bits.
Colour withAlpha(Colour c, float alpha) {
    return (c & 0x00FFFFFFu) | static_cast<Colour>(std::clamp(alpha, 0.0f, 255.0f)) << 24;
}

} // namespace

void Client::drawBanner(u64 now) {
    // Also keeps the unsigned banner.end - now below from wrapping.
    if (now >= banner.end) return;
    const auto s = static_cast<float>(uiScale);
    // Fades in over 200 ms and out over the last 600 ms; signed, as now may precede the start.
    const auto left = static_cast<float>(static_cast<i64>(banner.end - now));
    // Each side is made signed before subtracting. A start still ahead gives a negative value and
    // so an opacity of 0, where an unsigned difference would be huge and show the banner in full.
    const auto since = static_cast<float>(static_cast<i64>(now) - static_cast<i64>(banner.start));
    // The smaller ramp decides: 100 ms after the start and 300 ms before the end both give 0.5,
    // and a very short banner may never reach 1.
    const float f = std::clamp(std::min(left / 600, since / 200), 0.0f, 1.0f);
    const auto colour = static_cast<Colour>(banner.colour);

    const std::vector<std::string> body = wrapText(banner.body, 300 * s, s);
    // Only the body is wrapped, at 300 * s. Title and subtitle keep their full length, so the box
    // widens to the longest line and is never based on less than 220 * s.
    float widest = std::max({textWidth(banner.title, 2 * s), textWidth(banner.subtitle, s), 220 * s});
    for (const std::string& line : body) widest = std::max(widest, textWidth(line, s));
    const float w = std::floor(32 * s + widest);
    const float h = std::floor(58 * s + 12 * s * static_cast<float>(body.size()));
    const float x = std::floor(viewRect.x + (viewRect.w - w) / 2);
    const float y = std::floor(viewRect.y + 0.16f * viewRect.h);

    // The backdrop stops at an alpha of 225, so some of the world shows through even when the text
    // is fully opaque.
    fillRect({x, y, w, h}, colourOf(12, 10, 8, static_cast<u32>(225 * f)));
    fillRect({x, y, w, 2 * s}, withAlpha(colour, 255 * f));
    fillRect({x, y + h - 2 * s, w, 2 * s}, withAlpha(colour, 255 * f));
    auto centred = [&](const std::string& text, float ty, Colour c, float scale) {
        drawText(text, x + (w - textWidth(text, scale)) / 2, ty, c, scale);
    };
    centred(banner.title, y + 8 * s, withAlpha(colour, 255 * f), 2 * s);
    centred(banner.subtitle, y + 34 * s, withAlpha(0xffaabec8, 255 * f), s);
    for (std::size_t i = 0; i < body.size(); ++i) {
        const float ly = y + 47 * s + 12 * s * static_cast<float>(i);
        const float lx = x + (w - textWidth(body[i], s)) / 2;
        // The black copy goes first, one scale step right and down, so the light text drawn next
        // lies on top of it.
        drawText(body[i], lx + s, ly + s, withAlpha(0xff000000, 255 * f), s);
        drawText(body[i], lx, ly, withAlpha(colourOf(240, 240, 240), 255 * f), s);
    }
}

// The box is sized from the text plus 4 * s on either side. It sits centred at the top of the
// window in the new layout and in the view's top left corner in the classic one.
void Client::drawGmLine(const CreatureView& own, float s) {
    std::string text = "GM  " + std::to_string(own.position.x) + ", " + std::to_string(own.position.y) + ", " +
                       std::to_string(own.position.z);
    if (own.ghost) text += "  ghost";
    const float w = textWidth(text, s) + 8 * s;
    const SDL_FRect box = hudMode() ? SDL_FRect{std::floor((static_cast<float>(windowWidth) - w) / 2), 4 * s, w, 13 * s}
                                    : SDL_FRect{viewRect.x + 4 * s, viewRect.y + 4 * s, w, 13 * s};
    fillRect(box, colourOf(0, 0, 0, 160));
    drawText(text, box.x + 4 * s, box.y + 2 * s, 0xff28aaff, s);
}

// Fills the strip from left to right with x as the running pen, so each element's place depends on
// the widths of those before it.
void Client::drawStatusBar(const CreatureView& own) {
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect r = statusRect;
    if (r.w <= 0 || r.h <= 0) return;
    drawPanel(r, true);
    // Values above 4 count as no order, which keeps the lookups in crests and orderNames within
    // range.
    const u8 order = stats.order > 4 ? 0 : stats.order;
    float crestWidth = 0;
    if (order > 0) {
        const Texture& crest = crests[order - 1];
        if (crest && crest.height > 0) {
            const float h = r.h - 4 * s;
            // Scales the crest to the strip's height and keeps its proportions: a 30 by 40 image
            // drawn 20 high is 15 wide. The width stays 0 without a crest, and the name moves
            // left.
            crestWidth = static_cast<float>(crest.width) * h / static_cast<float>(crest.height);
            const SDL_FRect dst{r.x + 4 * s, r.y + 2 * s, crestWidth, h};
            SDL_RenderTexture(renderer, crest.texture, nullptr, &dst);
        }
    }
    const float ty = r.y + 7 * s;
    float x = r.x + 8 * s + crestWidth;
    drawText(own.name, x, ty, Theme::Gold, s);
    x += textWidth(own.name, s) + 8 * s;
    const std::string level = printed("Level %u%s%s", stats.level, order ? " " : "", order ? orderNames[order] : "");
    drawText(level, x, ty, Theme::TextGrey, s);
    x += textWidth(level, s) + 12 * s;

    // Health and mana share what remains after 330 * s is set aside for the items to their right,
    // but get at least 60 * s each. At scale 1, a strip of 1000 starting at 0 with x at 200 gives
    // (1000 - 330 - 200 - 6) / 2 = 232.
    const float barWidth = std::max((r.x + r.w - 330 * s - x - 6 * s) / 2, 60 * s);
    auto bar = [&](float fraction, Colour colour, const std::string& text) {
        const SDL_FRect b{x, r.y + 5 * s, barWidth, 14 * s};
        drawBar(b, fraction, colour);
        drawText(text, b.x + (b.w - textWidth(text, s)) / 2, b.y + 3 * s, Theme::TextWhite, s);
        x += barWidth + 6 * s;
    };
    // A maximum of 0 is raised to 1 for the division only; the text still shows the real number.
    bar(static_cast<float>(own.health) / static_cast<float>(std::max(own.maxHealth, 1)), 0xff2828b0,
        printed("%d / %d", own.health, own.maxHealth));
    bar(static_cast<float>(stats.mana) / static_cast<float>(std::max(stats.maxMana, 1)), 0xffbe543a,
        printed("%d / %d", stats.mana, stats.maxMana));
    // Swaps the gap of 6 * s that the last bar added for one of 10 * s.
    x += 10 * s - 6 * s;

    // In a narrow window what would pass the line's right edge is left out,
    // from the right, so nothing runs into the side panel beside it.
    const float right = r.x + r.w - 6 * s;
    bool full = x + 92 * s > right;
    const float fraction = levelFraction(stats);
    const SDL_FRect xp{x, r.y + 5 * s, 92 * s, 14 * s};
    if (!full) {
        drawBar(xp, fraction, 0xff3c7896);
        const std::string percent = printed("xp %d%%", levelPercent(stats));
        drawText(percent, xp.x + (xp.w - textWidth(percent, s)) / 2, xp.y + 3 * s, Theme::TextWhite, s);
        x += xp.w + 10 * s;
    }
    auto text = [&](const std::string& t, Colour c) {
        // Once set, full stays set: after one item fails to fit, later ones are dropped too, even
        // a shorter one that would have fitted. Leaving out the xp bar therefore leaves out all
        // the texts as well.
        full = full || x + textWidth(t, s) > right;
        if (full) return;
        drawText(t, x, ty, c, s);
        x += textWidth(t, s) + 10 * s;
    };
    text(printed("%d/%d oz", stats.carried / 10, stats.capacity / 10),
         heavyLoad(stats) ? kHeavyLoad : colourOf(160, 156, 150));
    const i64 fed = foodSecondsLeft(stats, worldNow);
    if (fed > 0)
        text(printed("Fed %d:%02d", static_cast<int>(fed / 60), static_cast<int>(fed % 60)), kFedColour);
    else
        text("Hungry", kHeavyLoad);
    if (isPremium) text("Premium", Theme::Gold);
}
