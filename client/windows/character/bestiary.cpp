// The bestiary window: a grid of portrait cards of every creature kind met,
// and one kind's page with its bounty marks, strength, elements and loot.
// Its record is filled by Client::onBestiary (kind 76); opening it asks for
// the counts (request 62, Client::toggleBestiary).
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "client/core/client.hpp"
#include "client/core/sound.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"
#include "client/world_view/creature_art.hpp"

namespace {

// Redraws the window every frame from the bestiary record. drawBestiary places the frame, then
// shows a notice when no kind is recorded, the grid of cards, or the page of the selected kind.
// Presses are registered with addSocialClick as small handlers that change only open, showPage and
// selected, which a later draw then reads. The grid and the page share drawBeast for portraits and
// killFraction for the bounty bar, and an entry's knowledge decides how much of its page is
// written.
constexpr Colour kPortraitFill = colourOf(12, 13, 18);
constexpr Colour kBountyBar = colourOf(214, 168, 74);
constexpr Colour kPaidBar = colourOf(120, 210, 120);
// The highest kind drawBeast looks up; an entry outside 1 to this number gets an empty portrait.
constexpr int kLastKind = 238;

// In the same order as BestiaryEntry's elements; the two are read with one index.
constexpr const char* kElementNames[7] = {"blades", "ember", "zarvo", "the light", "storm", "rime", "gloom"};

std::string number(u32 v) { return std::to_string(v); }

// A nextBounty of 0 means no bounty is left, which shows as a full bar and also avoids dividing by
// zero. Otherwise 30 killed of 120 gives 0.25, and kills beyond the mark stop at 1.
float killFraction(const BestiaryEntry& e) {
    if (e.nextBounty == 0) return 1.0f;
    return std::min(static_cast<float>(e.killed) / static_cast<float>(e.nextBounty), 1.0f);
}

Colour killColour(const BestiaryEntry& e) { return e.nextBounty == 0 ? kPaidBar : kBountyBar; }

} // namespace

// The three element lists of a page: untouched, shrugged off, weak to.
BestiaryElementLists bestiaryElementLists(const BestiaryEntry& e) {
    BestiaryElementLists lists;
    auto add = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : ", ") + item; };
    for (int i = 0; i < 7; ++i) {
        // A percentage of normal harm: 0 is untouched, 70 is listed as "(-30%)" and 150 as
        // "(+50%)". Exactly 100 is ordinary and goes into none of the lists.
        const int v = e.elements[i];
        if (v == 0) add(lists.untouched, kElementNames[i]);
        else if (v < 100) add(lists.shrugsOff, std::string(kElementNames[i]) + " (-" + std::to_string(100 - v) + "%)");
        else if (v > 100) add(lists.weakTo, std::string(kElementNames[i]) + " (+" + std::to_string(v - 100) + "%)");
    }
    return lists;
}

// Draws one idle frame centred in the box, or nothing when the sheet, its texture or its idle
// animation is missing. The caller fills the box first, so a missing picture leaves a plain
// portrait. The parameter largest caps the enlargement.
void Client::drawBeast(const BestiaryEntry& e, const SDL_FRect& box, float largest, u64 now) {
    if (e.kind < 1 || e.kind > kLastKind) return;
    const auto found = creatureSheets.find(e.kind);
    if (found == creatureSheets.end() || !found->second.texture) return;
    const SpriteSheet& sheet = found->second;
    // The sizes are divided by below, so a sheet without them is left out.
    if (sheet.frameWidth <= 0 || sheet.frameHeight <= 0) return;
    const auto idle = sheet.animations.find("idle");
    if (idle == sheet.animations.end() || idle->second.frames < 1) return;
    const float fw = static_cast<float>(sheet.frameWidth), fh = static_cast<float>(sheet.frameHeight);
    // Each frame holds for 700 units of now. With 4 frames and now at 3500 this is 5 % 4, the
    // second frame. The frame count was checked above, so the remainder has a divisor.
    const int frame = static_cast<int>((now / 700) % static_cast<u64>(idle->second.frames));
    // Facing the player, as every other portrait does.
    const int row = idle->second.row[static_cast<int>(Direction::South)];
    // The tightest of the three limits wins, and the proportions are kept. A 64 by 64 frame in an
    // 84 by 56 box with largest 2 gets 0.875, so it is drawn 56 by 56 with 14 free on either side.
    const float k = std::min({box.w / fw, box.h / fh, largest});
    const SDL_FRect src{static_cast<float>(frame) * fw, static_cast<float>(row) * fh, fw, fh};
    const SDL_FRect dst{std::floor(box.x + (box.w - fw * k) / 2), std::floor(box.y + (box.h - fh * k) / 2), fw * k,
                        fh * k};
    SDL_Texture* texture = sheet.texture.texture;
    // The sheet is found by kind but the tint by name, so kinds sharing a picture can differ in
    // colour. The tint packs red, green and blue from the high byte down, and 0 means none.
    const CreatureStyle* style = creatureStyle(e.name);
    const bool tinted = style != nullptr && style->tint != 0;
    if (tinted)
        setTextureColourMod(texture, static_cast<u8>(style->tint >> 16), static_cast<u8>(style->tint >> 8),
                               static_cast<u8>(style->tint));
    SDL_RenderTexture(renderer, texture, &src, &dst);
    // The colour is set on the texture, not on this one draw, so it must go back to white or later
    // draws of the same sheet would be tinted too.
    if (tinted) setTextureColourMod(texture, 255, 255, 255);
}

void Client::drawBestiary(u64 now) {
    BestiaryWindow& win = bestiaryWindow;
    // Both rectangles are emptied before the open test, so a closed window keeps no area from an
    // earlier frame. listRect is filled again only by the grid and stays empty on a page.
    win.rect = {};
    win.listRect = {};
    if (!win.open) return;
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect& view = viewRect;
    // The window shrinks to fit a small view, keeping 16 * s free in each direction.
    const float W = std::min(640 * s, view.w - 16 * s), H = std::min(430 * s, view.h - 16 * s);
    const float left = std::floor(view.x + (view.w - W) / 2), top = std::floor(view.y + (view.h - H) / 2);
    win.rect = {left, top, W, H};
    const SDL_FRect closeBox = drawWindowFrame(win.rect, "Bestiary");
    // The handler runs after this function may have returned, so it captures only the client and
    // none of the local values.
    addSocialClick(closeBox, [this] {
        sound.play(SoundId::Click, 1.0f);
        bestiaryWindow.open = 0;
    });
    const std::string count =
        number(static_cast<u32>(bestiary.entries.size())) + " of " + number(bestiary.totalKinds) + " kinds met";
    drawText(count, left + W - 34 * s - textWidth(count, s), top + 10 * s, Theme::TextGrey, s);

    const float x0 = left + 12 * s, y0 = top + 28 * s;
    auto pane = [this](const SDL_FRect& r) {
        fillRect(r, Theme::DeepFill);
        drawBevel(r, Theme::EdgeDark, Theme::EdgeLight);
    };
    if (bestiary.entries.empty()) {
        const SDL_FRect p{x0, y0, W - 24 * s, H - 40 * s};
        pane(p);
        const auto lines = wrapText("Every creature you kill is added here. Kill enough of one kind and its page fills "
                                    "in: its strength and what harms it, then what it carries, then how often. At each "
                                    "mark the Wardens' College pays a bounty into your account at the Lamp Bank.",
                                    std::min(380 * s, p.w - 60 * s), s);
        const float n = static_cast<float>(lines.size());
        // Centres the whole block: 34 units for the title and 17 for each wrapped line, so four
        // lines take 102.
        const float y = p.y + (p.h - (17 * n + 34) * s) / 2;
        const std::string title = "Nothing written yet";
        drawText(title, p.x + (p.w - textWidth(title, 2 * s)) / 2, y, Theme::Gold, 2 * s);
        for (size_t i = 0; i < lines.size(); ++i)
            drawText(lines[i], p.x + (p.w - textWidth(lines[i], s)) / 2, y + 34 * s + 17 * s * static_cast<float>(i),
                     colourOf(196, 198, 206), s);
        // Neither the grid nor the page runs with an empty list. The page depends on this, as it
        // picks an entry without testing for one.
        return;
    }
    if (win.showPage) drawBestiaryPage(x0, y0, left, top, W, H, now);
    else drawBestiaryGrid(x0, y0, W, H, now);
}

void Client::drawBestiaryGrid(float x0, float y0, float W, float H, u64 now) {
    BestiaryWindow& win = bestiaryWindow;
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect grid{x0, y0, W - 24 * s, H - 40 * s};
    win.listRect = grid;
    fillRect(grid, Theme::DeepFill);
    drawBevel(grid, Theme::EdgeDark, Theme::EdgeLight);
    const int n = static_cast<int>(bestiary.entries.size());
    // As many columns as fit at about 92 units each, at least one; the cards then widen to share
    // the rest. At scale 1 a grid 616 wide gives 610 / 92, so 6 columns, and cards of floor(574 /
    // 6) = 95.
    const int columns = std::max(1, static_cast<int>((grid.w - 6 * s) / (92 * s)));
    const float cardW = std::floor((grid.w - static_cast<float>(columns + 1) * 6 * s) / static_cast<float>(columns));
    const float cardH = 98 * s, step = 104 * s;
    // Full height of all rows: 20 entries in 6 columns make 4 rows, 4 * 104 + 6 = 422. In a grid
    // 390 high the scroll then ends at 32.
    const float content = std::ceil(static_cast<float>(n) / static_cast<float>(columns)) * step + 6 * s;
    // Clamped against this frame's layout, so a resized window or a shorter list cannot leave the
    // view past the end.
    win.scroll = std::clamp(win.scroll, 0, static_cast<i32>(std::max(0.0f, content - grid.h)));

    SDL_Rect oldClip{};
    // An outer clip may already be in force. It is saved here and put back after the cards;
    // without one, clipping is switched off again.
    const bool hadClip = SDL_RenderClipEnabled(renderer);
    if (hadClip) SDL_GetRenderClipRect(renderer, &oldClip);
    const SDL_Rect clip{static_cast<int>(grid.x) + 1, static_cast<int>(grid.y) + 1, static_cast<int>(grid.w) - 2,
                        static_cast<int>(grid.h) - 2};
    SDL_SetRenderClipRect(renderer, &clip);
    const SDL_FRect inner{grid.x + 1, grid.y + 1, grid.w - 2, grid.h - 2};
    for (int i = 0; i < n; ++i) {
        const BestiaryEntry& e = bestiary.entries[static_cast<size_t>(i)];
        const float x = grid.x + 6 * s + static_cast<float>(i % columns) * (cardW + 6 * s);
        const float y = grid.y + 6 * s + static_cast<float>(i / columns) * step - static_cast<float>(win.scroll);
        // Cards wholly outside the grid are skipped. Positions come from the index, so this does
        // not move the others.
        if (y + cardH <= grid.y || y >= grid.y + grid.h) continue;
        const SDL_FRect card{x, y, cardW, cardH};
        // The second test keeps the hidden part of a half-scrolled card from lighting up under a
        // pointer outside the grid.
        const bool hover = mmo::pointInRect(card, mouseX, mouseY) && mmo::pointInRect(grid, mouseX, mouseY);
        fillRect(card, hover ? colourOf(44, 42, 38) : colourOf(28, 31, 40));
        drawBevel(card, hover ? Theme::Bronze : Theme::EdgeLight, Theme::EdgeDark);
        const SDL_FRect portrait{x + 5 * s, y + 5 * s, cardW - 10 * s, 62 * s};
        fillRect(portrait, kPortraitFill);
        drawBeast(e, {portrait.x + 3 * s, portrait.y + 3 * s, portrait.w - 6 * s, portrait.h - 6 * s}, 2 * s, now);
        const std::string name = fitText(e.name, cardW - 8 * s, s);
        drawText(name, x + (cardW - textWidth(name, s)) / 2, y + 71 * s, hover ? Theme::Gold : Theme::TextWhite, s);
        drawBar({x + 6 * s, y + 87 * s, cardW - 12 * s, 4 * s}, killFraction(e), killColour(e));
        const float middle = y + cardH / 2;
        // A card takes presses only while its middle is in the grid. With the grid's top at 0 and
        // scale 1, a card at -40 has its middle at 9 and can be pressed; at -60 the middle is -11
        // and it is only drawn.
        if (middle >= grid.y && middle <= grid.y + grid.h) {
            // A half-hidden card presses only where it shows, never on the header or the close box.
            addSocialClick(intersectRect(card, inner), [this, i] {
                sound.play(SoundId::Click, 1.0f);
                // The index is captured by value, since i has moved on by the time the handler
                // runs. The page clamps it in case the list has changed.
                bestiary.selected = i;
                bestiaryWindow.showPage = 1;
            });
        }
    }
    if (hadClip) SDL_SetRenderClipRect(renderer, &oldClip);
    else SDL_SetRenderClipRect(renderer, nullptr);
    if (content > grid.h) {
        const SDL_FRect track{grid.x + grid.w - 5 * s, grid.y + 3 * s, 2 * s, grid.h - 6 * s};
        fillRect(track, colourOf(40, 44, 56));
        // The thumb is to the track as the grid is to the content, but at least 14 * s long. It
        // travels over track.h - t, so it touches the track's end exactly at the last scroll
        // position.
        const float t = std::max(track.h * grid.h / content, 14 * s);
        const float at = track.y + static_cast<float>(win.scroll) / std::max(content - grid.h, 1.0f) * (track.h - t);
        fillRect({track.x, at, track.w, t}, Theme::Bronze);
    }
}

void Client::drawBestiaryPage(float x0, float y0, float left, float top, float W, float H, u64 now) {
    const auto s = static_cast<float>(uiScale);
    // Needs at least one entry, as the upper limit of the clamp would otherwise be -1. A selection
    // left from a longer list falls back to the last entry.
    const BestiaryEntry& e = bestiary.entries[static_cast<size_t>(
        std::clamp(bestiary.selected, 0, static_cast<i32>(bestiary.entries.size()) - 1))];
    const std::string back = "< All creatures";
    const SDL_FRect backRect{x0, y0, textWidth(back, s) + 16 * s, 18 * s};
    drawButtonFace(backRect, back);
    addSocialClick(backRect, [this] {
        sound.play(SoundId::Click, 1.0f);
        bestiaryWindow.showPage = 0;
    });
    const SDL_FRect box{x0, y0 + 24 * s, 190 * s, 190 * s};
    fillRect(box, kPortraitFill);
    drawBevel(box, Theme::EdgeDark, Theme::EdgeLight);
    drawBeast(e, {box.x + 8 * s, box.y + 8 * s, box.w - 16 * s, box.h - 16 * s}, 4 * s, now);

    float y = box.y + box.h + 10 * s;
    drawText("Killed: " + number(e.killed), x0, y, Theme::TextWhite, s);
    y += 14 * s;
    const bool paid = e.nextBounty == 0;
    // The smaller of the two is subtracted, so 130 kills against a mark of 100 give 0 to go
    // instead of wrapping round.
    const std::string bounty = paid ? "Every bounty paid."
                                    : "Next bounty at " + number(e.nextBounty) + " (" +
                                          number(e.nextBounty - std::min(e.nextBounty, e.killed)) + " to go)";
    for (const std::string& line : wrapText(bounty, 190 * s, s)) {
        drawText(line, x0, y, paid ? colourOf(150, 230, 150) : Theme::TitleGold, s);
        y += 14 * s;
    }
    drawBar({x0, y + 2 * s, 190 * s, 5 * s}, killFraction(e), killColour(e));
    // One square for each mark, filled up to knowledge: at 2 the first two are lit.
    for (int m = 0; m < 3; ++m) {
        const SDL_FRect mark{x0 + 14 * s * static_cast<float>(m), y + 14 * s, 11 * s, 11 * s};
        const bool reached = m < e.knowledge;
        fillRect(mark, reached ? kBountyBar : Theme::DeepFill);
        drawBevel(mark, reached ? colourOf(250, 222, 140) : Theme::EdgeDark, Theme::EdgeDark);
    }

    // The right column starts past the 190 wide portrait and a gap of 16. R is what remains up to
    // 14 * s from the window's edge: 408 for a 640 wide window at scale 1.
    const float X = x0 + 206 * s, R = left + W - 14 * s - X;
    y = y0 + 24 * s;
    drawText(fitText(e.name, R, 2 * s), X, y, Theme::Gold, 2 * s);
    y += 30 * s;
    fillRect({X, y - 4 * s, R, s}, colourOf(60, 54, 44));
    // Captures y by reference, so each wrapped line pushes down whatever is drawn after it.
    auto wrapped = [&](const std::string& text, Colour colour) {
        for (const std::string& line : wrapText(text, R, s)) {
            drawText(line, X, y, colour, s);
            y += 14 * s;
        }
    };
    // The page opens in steps: 0 shows only this notice, 1 adds strength and elements, 2 adds the
    // loot names, and beyond that the heading promises the odds. The lower steps return early.
    if (e.knowledge == 0) {
        wrapped("You do not know this creature well yet. Its strength is written down at the first mark, what it "
                "carries at the second, and how often at the third.",
                Theme::TextGrey);
        return;
    }
    drawText("Health " + number(e.health), X, y, Theme::TextWhite, s);
    drawText("Worth " + number(e.experience) + " experience", X + 110 * s, y, Theme::TextWhite, s);
    y += 16 * s;
    const BestiaryElementLists lists = bestiaryElementLists(e);
    bool any = false;
    // Holds a reference to its list, so the local lists above must outlive the loop.
    struct Line {
        const char* label;
        const std::string& list;
        Colour colour;
    };
    for (const Line& line : {Line{"Untouched by: ", lists.untouched, colourOf(150, 200, 255)},
                             Line{"Shrugs off: ", lists.shrugsOff, Theme::TextGrey},
                             Line{"Weak to: ", lists.weakTo, colourOf(255, 190, 110)}}) {
        if (line.list.empty()) continue;
        wrapped(line.label + line.list, line.colour);
        y += s;
        any = true;
    }
    if (any) y += 3 * s;
    if (e.knowledge == 1) {
        drawText("What it carries: at the second mark.", X, y, Theme::TextGrey, s);
        return;
    }
    const char* heading = e.knowledge == 2 ? "What it carries (odds at the third mark):" : "What it carries, and how often:";
    drawText(fitText(heading, R, s), X, y, Theme::TitleGold, s);
    y += 14 * s;
    for (const BestiaryLoot& loot : e.loot) {
        // Loot that would start within 22 * s of the window's bottom is left out, since this list
        // does not scroll.
        if (y > top + H - 22 * s) break;
        drawText(fitText(loot.item, R - 60 * s, s), X + 6 * s, y, Theme::TextPale, s);
        // Knowledge is not tested again here: an empty text from lootChanceText is what leaves the
        // odds out. The name keeps 60 * s free either way, so the odds column stays clear.
        const std::string chance = lootChanceText(loot.chance);
        if (!chance.empty()) drawText(chance, X + R - textWidth(chance, s), y, Theme::TextPale, s);
        y += 14 * s;
    }
}
