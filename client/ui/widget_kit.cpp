// The widget catalogue: panels, headers, buttons, tabs, fields, bars, item
// slots, icons, the tooltip and the context menu. Every size is multiplied
// by the interface scale; a clickable widget registers itself while drawing.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/items.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

namespace {

// A Colour keeps red in its lowest byte, then green, blue and alpha, so a hex literal reads alpha,
// blue, green, red: 0xff5c4a44 has red 0x44, green 0x4a and blue 0x5c.
u8 red(Colour c) { return static_cast<u8>(c); }
u8 green(Colour c) { return static_cast<u8>(c >> 8); }
u8 blue(Colour c) { return static_cast<u8>(c >> 16); }

// A negative amount shrinks the rectangle; the frames use that to nest outlines, as by = -1 turns
// a width of 10 into 8, moved in by one pixel.
SDL_FRect grown(const SDL_FRect& r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// Place 0 is told apart by its tile position, any other place by its slot number alone, so pos is
// ignored there.
bool samePlace(const ThingPlace& a, const ThingPlace& b) {
    if (a.place != b.place) return false;
    if (a.place == 0) return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.pos.z == b.pos.z;
    return a.slot == b.slot;
}

} // namespace

// Draws one of two looks, by hudMode: flat fills with thin outlines, or the tiled panel picture
// with a bevel and a picture frame. Shadows come first in both, because the panel has to cover
// them.
void Client::drawPanel(const SDL_FRect& r, bool framed) {
    const auto s = static_cast<float>(uiScale);
    // Shadows and the picture frame need a framed panel of at least 120 x 90 at scale 1, which is
    // 240 x 180 pixels at scale 2.
    const bool large = framed && r.w >= 120 * s && r.h >= 90 * s;
    const bool opaque = glassFactor >= 1.0f;
    if (hudMode()) {
        // A see-through panel gets no shadow, since it would show through the fill.
        if (large && opaque) fillRect({r.x + 3 * s, r.y + 4 * s, r.w, r.h}, 0x46000000);
        const u32 alpha = opaque ? 244u : static_cast<u32>(glassFactor * 255);
        fillRect(r, colourOf(17, 19, 27, alpha));
        // The light strip at the top is 35% of the height but at most 40 * s: at scale 1 a panel
        // 100 high gets 35 pixels, one 200 high gets 40.
        if (opaque) fillRect({r.x, r.y, r.w, std::min(40 * s, 0.35f * r.h)}, colourOf(255, 255, 255, 7));
        const Colour outer = colourOf(6, 7, 10);
        drawBevel(r, outer, outer);
        const Colour second = framed ? colourOf(104, 86, 50) : colourOf(66, 60, 48);
        drawBevel(grown(r, -1), second, second);
        if (framed) {
            const Colour third = colourOf(255, 240, 200, 14);
            drawBevel(grown(r, -2), third, third);
            const Colour tick = colourOf(196, 160, 88);
            const SDL_FRect in = grown(r, -2);
            const float t = 5 * s;
            // Two one-pixel strokes per corner, each 5 * s long, drawn last so that they lie over
            // the faint third outline.
            fillRect({in.x, in.y, t, 1}, tick);
            fillRect({in.x, in.y, 1, t}, tick);
            fillRect({in.x + in.w - t, in.y, t, 1}, tick);
            fillRect({in.x + in.w - 1, in.y, 1, t}, tick);
            fillRect({in.x, in.y + in.h - 1, t, 1}, tick);
            fillRect({in.x, in.y + in.h - t, 1, t}, tick);
            fillRect({in.x + in.w - t, in.y + in.h - 1, t, 1}, tick);
            fillRect({in.x + in.w - 1, in.y + in.h - t, 1, t}, tick);
        }
        return;
    }
    if (large && opaque) {
        // The two shadows overlap, so the darkness is strongest next to the panel and fades at the
        // outer edge.
        fillRect({r.x + 5 * s, r.y + 5 * s, r.w, r.h}, 0x3c000000);
        fillRect({r.x + 3 * s, r.y + 3 * s, r.w, r.h}, 0x46000000);
    }
    if (uiPanel) {
        // See-through panels lower the picture's alpha, not the fill's.
        setTextureColourMod(uiPanel.texture, 255, 255, 255);
        // Clamped before the cast because the product has to fit in a byte; a factor above 1 gives
        // 255.
        setTextureAlphaMod(uiPanel.texture, static_cast<u8>(std::clamp(glassFactor, 0.0f, 1.0f) * 255));
        SDL_RenderTextureTiled(renderer, uiPanel.texture, nullptr, s, &r);
    } else {
        fillRect(r, Theme::PanelFill);
    }
    drawBevel(r, Theme::EdgeLight, Theme::EdgeDark);
    if (large && uiFrame) {
        // The corner is measured in the picture's own pixels, and the scale 16 * s / corner brings
        // it to 16 * s on screen whatever the picture's size. The check below keeps that division
        // from dividing by zero.
        const float corner = 0.14f * static_cast<float>(uiFrame.width);
        if (corner > 0) {
            setTextureColourMod(uiFrame.texture, 255, 255, 255);
            setTextureAlphaMod(uiFrame.texture, 255);
            SDL_RenderTexture9Grid(renderer, uiFrame.texture, nullptr, corner, corner, corner, corner,
                                   16 * s / corner, &r);
        }
    }
}

// Only r's left edge and width are used; the band's top is y. Both looks return y + 19 * s, the 15
// * s band and a gap of 4 * s, so the content below starts at the same height in either.
float Client::drawWindowHeader(const SDL_FRect& r, float y, const std::string& title) {
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect band{r.x + 4 * s, y, r.w - 8 * s, 15 * s};
    if (!hudMode()) {
        fillRect(band, Theme::EdgeMid);
        fillRect({band.x, band.y, band.w, std::floor(0.45f * band.h)}, 0xff5c4a44);
        drawBevel(band, Theme::EdgeLight, Theme::EdgeDark);
        fillRect({band.x + 1, band.y + band.h - 2, band.w - 2, 1}, colourOf(150, 116, 56));
        drawText(title, r.x + 10 * s, y + 4 * s, Theme::Gold, s);
        return y + 19 * s;
    }
    std::string upper = title;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Leaves the right end of the band free for the close button of drawWindowFrame or the fold
    // mark of drawSectionHeading.
    const float room = band.w - 22 * s;
    const auto length = static_cast<float>(upper.size());
    // A long title first loses its letter spacing in steps of s / 2, then its end. At scale 1, 12
    // letters 90 wide in a room of 98 need 102 with spacing 1 but 96 with 0.5, so they stay whole.
    float spacing = s;
    while (textWidth(upper, 1) * s + length * spacing > room && spacing > 0) spacing -= s / 2;
    spacing = std::max(0.0f, spacing);
    // fitText knows nothing of spacing, which is fine here: a title still too wide after the loop
    // has a spacing of 0.
    if (textWidth(upper, s) + length * spacing > room) upper = fitText(upper, room, s);
    drawSpacedText(upper, r.x + 9 * s, y + 3 * s, Theme::Gold, s, spacing);
    // The underline fades to the right in 12 pieces, alpha 230 down to 43. Each piece is a pixel
    // wider than its share, so fractional widths leave no gaps.
    for (int i = 0; i < 12; ++i) {
        const float w = band.w / 12;
        fillRect({band.x + static_cast<float>(i) * w, band.y + band.h - s, w + 1, 1},
                 colourOf(150, 122, 66, static_cast<u32>(230 - 17 * i)));
    }
    return y + 19 * s;
}

// Moves y past the heading and returns whether the section is unfolded, so the caller knows if its
// body is to be drawn.
bool Client::drawSectionHeading(const SDL_FRect& r, float& y, const std::string& title, i32 panel) {
    const auto s = static_cast<float>(uiScale);
    // The range is checked before panelFolded is indexed; a panel outside it, such as -1, counts
    // as unfolded.
    const bool folded = panel >= 0 && panel < kPanelCount && panelFolded[static_cast<std::size_t>(panel)] != 0;
    const float top = y;
    y = drawWindowHeader(r, top, title);
    drawText(folded ? "+" : "-", r.x + r.w - 16 * s, top + 4 * s, Theme::Bronze, s);
    // The same rectangle as the band in drawWindowHeader, so the pointer meets what is seen;
    // change the two together. Folded headings are registered too, or they could not be opened
    // again.
    sectionHeadings.push_back({{r.x + 4 * s, top, r.w - 8 * s, 15 * s}, panel});
    // A folded heading takes 17 * s instead of 19 * s, which packs folded sections closer.
    if (folded) y -= 2 * s;
    return !folded;
}

// The close button is only drawn here. Its box goes back to the caller, which has to attach the
// click to it.
SDL_FRect Client::drawWindowFrame(const SDL_FRect& rect, const std::string& title) {
    const auto s = static_cast<float>(uiScale);
    drawPanel(rect, true);
    drawWindowHeader(rect, rect.y + 6 * s, title);
    const SDL_FRect closeBox{rect.x + rect.w - 22 * s, rect.y + 6 * s, 14 * s, 15 * s};
    drawCloseButton(closeBox);
    return closeBox;
}

void Client::drawCloseButton(const SDL_FRect& r) {
    const auto s = static_cast<float>(uiScale);
    const bool hover = mmo::pointInRect(r, mouseX, mouseY);
    // The face is a little lower than r, but the hover test above uses the whole of r, the box
    // that drawWindowFrame returns.
    const SDL_FRect box{r.x, r.y + s, r.w, r.h - 2 * s};
    fillRect(box, hover ? 0xff282e96 : 0xff241c1a);
    drawBevel(box, Theme::EdgeDark, hover ? 0xff6478dc : Theme::EdgeLight);
    drawText("x", box.x + (box.w - textWidth("x", s)) / 2, box.y + 3 * s,
             hover ? colourOf(240, 240, 240) : colourOf(200, 196, 186), s);
}

// Draws the look only and registers no click. A disabled button is never hovered; an enabled one
// falls back to a plain fill when the picture is missing.
void Client::drawButtonFace(const SDL_FRect& r, const std::string& label, bool enabled) {
    const auto s = static_cast<float>(uiScale);
    const bool hover = enabled && mmo::pointInRect(r, mouseX, mouseY);
    const float corner = 0.32f * static_cast<float>(uiButton.width);
    if (!enabled) {
        fillRect(r, Theme::FieldFill);
        drawBevel(r, Theme::EdgeMid, Theme::EdgeDark);
    } else if (uiButton && corner > 0) {
        drawButtonPicture(renderer, uiButton, r, hover, corner);
    } else {
        fillRect(r, hover ? Theme::ButtonFace : Theme::EdgeMid);
        drawBevel(r, Theme::EdgeLight, Theme::EdgeDark);
    }
    drawText(label, r.x + (r.w - textWidth(label, s)) / 2, labelTop(r, s),
             !enabled ? Theme::TextGrey : hover ? Theme::TextWhite : Theme::Gold, s);
}

void drawButtonPicture(SDL_Renderer* renderer, const Texture& picture, const SDL_FRect& r, bool hover, float border) {
    const u8 tint = hover ? 255 : 205;
    setTextureColourMod(picture.texture, tint, tint, hover ? 255 : 210);
    setTextureAlphaMod(picture.texture, 255);
    // The scale makes the drawn corners 34% of the button's height, 6.8 pixels for a height of 20.
    // The border must be above 0, which drawButtonFace checks before it calls.
    SDL_RenderTexture9Grid(renderer, picture.texture, nullptr, border, border, border, border, 0.34f * r.h / border, &r);
}

void Client::drawDisabledFace(const SDL_FRect& r, const std::string& label) {
    const auto s = static_cast<float>(uiScale);
    fillRect(r, 0xff2e2522);
    drawBevel(r, Theme::EdgeLight, Theme::EdgeDark);
    drawText(label, r.x + (r.w - textWidth(label, s)) / 2, labelTop(r, s), 0xff727678, s);
}

void Client::addTab(const SDL_FRect& r, const std::string& label, bool selected, std::function<void()> action) {
    const auto s = static_cast<float>(uiScale);
    // While the top windows' clicks are blocked the tab does not light up under the pointer.
    const bool hover = !topClicksBlocked && mmo::pointInRect(r, mouseX, mouseY);
    fillRect(r, selected ? 0xff284a5c : hover ? colourOf(52, 57, 72) : colourOf(40, 44, 56));
    drawBevel(r, Theme::EdgeLight, Theme::EdgeDark);
    // The label is cut before it is measured for centring, with 2 * s kept free on each side.
    const std::string text = fitText(label, r.w - 4 * s, s);
    drawText(text, r.x + (r.w - textWidth(text, s)) / 2, labelTop(r, s),
             selected ? Theme::Gold : Theme::TextWhite, s);
    // Registered for the selected tab as well, so the action has to cope with being chosen again.
    addTopClick(r, std::move(action));
}

// Built from back to front: glow, dark rim, body, sheen, label and the dot of an active button.
// Each layer is one call of capsule with its own box, colours and alpha.
void Client::drawPillButton(const SDL_FRect& r, const std::string& label, bool active, bool enabled) {
    const auto s = static_cast<float>(uiScale);
    const bool hover = enabled && mmo::pointInRect(r, mouseX, mouseY);
    // A capsule of 1-pixel rows, each as wide as the rounded ends allow,
    // coloured from top to bottom; inset narrows every row further.
    auto capsule = [&](const SDL_FRect& box, Colour top, Colour bottom, float inset, float fromRow, float toRow,
                       auto alphaOfRow) {
        const float radius = box.h / 2;
        const float rows = std::floor(box.h);
        for (float row = std::max(0.0f, fromRow); row < std::min(rows, toRow); ++row) {
            const float dy = row + 0.5f - radius;
            // How far the round end cuts into this row, taken at the row's middle. With a height
            // of 20, row 0 has dy = -9.5 and loses about 6.9 pixels on each side, row 9 almost
            // none.
            const float curve = radius - std::sqrt(std::max(0.0f, radius * radius - dy * dy));
            const float in = curve + inset;
            if (box.w - 2 * in <= 0) continue;
            // Runs from 0 in the top row to 1 in the bottom row; a single row takes the top colour
            // instead of dividing by zero.
            const float t = rows > 1 ? row / (rows - 1) : 0.0f;
            auto mix = [&](u8 a, u8 b) { return static_cast<u32>(std::lround(a + (b - a) * t)); };
            fillRect({box.x + in, box.y + row, box.w - 2 * in, 1},
                     colourOf(mix(red(top), red(bottom)), mix(green(top), green(bottom)),
                              mix(blue(top), blue(bottom)), alphaOfRow(row)));
        }
    };
    // Wraps a constant alpha as a function of the row, the form capsule expects; the 1e9f passed
    // with it means no lower limit on the rows.
    auto fixed = [](u32 a) { return [a](float) { return a; }; };
    if (hover || active)
        capsule(grown(r, 2 * s), colourOf(255, 214, 120), colourOf(255, 190, 90), 0, 0, 1e9f,
                fixed(hover ? 90 : 60));
    // One pixel larger than the body and drawn before it, so only a dark rim stays visible.
    capsule(grown(r, 1), 0xff08141e, 0xff060c12, 0, 0, 1e9f, fixed(255));
    // Disabled wins over active, and active over hover.
    Colour top = 0xff529ac4, bottom = 0xff225278;
    if (!enabled) {
        top = 0xff4a4846;
        bottom = 0xff2a2826;
    } else if (active) {
        top = 0xff80d6fa;
        bottom = 0xff3484ba;
    } else if (hover) {
        top = 0xff6ec0e8;
        bottom = 0xff2c6ea0;
    }
    capsule(r, top, bottom, 0, 0, 1e9f, fixed(255));
    const Colour sheen = colourOf(255, 244, 210);
    // The sheen starts at row 2 and ends at 42% of the height, its alpha falling by 4 a row from
    // 62. The floor of 0 matters from row 18 on, where 70 - 4 * g turns negative.
    capsule(r, sheen, sheen, 3 * s, 2, 0.42f * r.h,
            [](float g) { return static_cast<u32>(std::max(0.0f, 70 - 4 * g)); });
    drawText(label, r.x + (r.w - textWidth(label, s)) / 2, labelTop(r, s),
             !enabled ? Theme::TextGrey : active || hover ? 0xffecfcff : 0xffc8ecfa, s);
    if (active) fillCircle(r.x + 8 * s, r.y + r.h / 2, 2.5f * s, 0xff8cf096);
}

// The label stands 12 * s above r, so the caller has to leave room there. The field stores nothing
// itself; its hit carries fieldId for the code that handles the press.
void Client::drawTextField(const SDL_FRect& r, const std::string& label, const std::string& text, bool focused,
                           bool masked, u64 now, i32 fieldId) {
    const auto s = static_cast<float>(uiScale);
    if (!label.empty()) drawText(label, r.x, r.y - 12 * s, Theme::TextGrey, s);
    fillRect(r, Theme::FieldFill);
    drawBevel(r, Theme::EdgeDark, Theme::EdgeLight);
    if (focused) drawBevel(grown(r, -1), Theme::Bronze, Theme::Bronze);
    // One star per byte, so a masked text shows its length and nothing else.
    std::string shown = masked ? std::string(text.size(), '*') : text;
    // The cursor is on in every second span of 500: off at now = 1200, on at 1700. It stands at
    // the end of the text.
    if (focused && (now / 500) % 2 == 1) shown += '_';
    drawText(shown, r.x + 5 * s, labelTop(grown(r, -1), s), Theme::TextWhite, s); // inside the focus frame
    fieldHits.push_back({r, fieldId});
}

void Client::drawBar(const SDL_FRect& r, float fraction, Colour colour) {
    fillRect(r, Theme::EdgeDark);
    // One pixel is left on each side as a border, and the fraction is clamped so the fill cannot
    // leave it: a width of 102 at 0.25 fills 25 pixels.
    const float w = (r.w - 2) * std::clamp(fraction, 0.0f, 1.0f);
    if (w <= 0) return;
    fillRect({r.x + 1, r.y + 1, w, r.h - 2}, colour);
    // The sum is taken as an int and capped at 255 before it becomes a channel again, so a bright
    // colour does not wrap round to a dark one.
    auto lighter = [](u8 c) { return static_cast<u32>(std::min(255, c + 45)); };
    fillRect({r.x + 1, r.y + 1, w, std::max(1.0f, std::floor((r.h - 2) / 3))},
             colourOf(lighter(red(colour)), lighter(green(colour)), lighter(blue(colour))));
}

void Client::drawInsetBar(const SDL_FRect& r) {
    // The top byte of these literals is alpha, so the bar lets what lies behind it show a little.
    fillRect(r, 0xd616100e);
    drawBevel(r, Theme::EdgeLight, Theme::EdgeDark);
    drawBevel({r.x + 2, r.y + 2, r.w - 4, r.h - 4}, 0x962c4e60, 0x961a2e3a);
}

void Client::drawItemIcon(u16 item, float x, float y, float k) {
    if (item < 1 || item > 490 || !itemsTexture) return;
    // The icons lie side by side in one row, 32 pixels each, with item 1 at x = 0 and item 3 at x
    // = 64.
    const SDL_FRect src{static_cast<float>((item - 1) * 32), 0, 32, 32};
    const SDL_FRect dst{x, y, 32 * k, 32 * k};
    // Colour and alpha settings stay on a texture between draws, so they are set here rather than
    // taken from whatever drew last.
    setTextureColourMod(itemsTexture.texture, 255, 255, 255);
    setTextureAlphaMod(itemsTexture.texture, 255);
    SDL_RenderTexture(renderer, itemsTexture.texture, &src, &dst);
}

void Client::drawGearSlots(float x, float y, ItemSlot slot, const ThingPlace& place,
                           const std::string& emptySlotName) {
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect box{x, y, 36 * s, 36 * s};
    fillRect(box, Theme::FieldFill);
    drawBevel(box, Theme::EdgeDark, Theme::EdgeLight);
    if (mmo::pointInRect(box, mouseX, mouseY)) drawBevel(grown(box, -1), Theme::Bronze, Theme::Bronze);
    // The icon leaves its slot only once the pointer has moved with the button down; a plain press
    // keeps it in place.
    const bool dragSource = itemDrag.armed && itemDrag.moved && samePlace(itemDrag.from, place);
    if (slot.item != 0) {
        if (!dragSource) drawItemIcon(slot.item, x + 2 * s, y + 2 * s, s);
        if (slot.count > 1) {
            const std::string count = std::to_string(slot.count);
            drawText(count, x + 36 * s - textWidth(count, s) - 2 * s, y + 36 * s - 9 * s, Theme::TextWhite, s);
        }
    } else if (const u16 icon = emptySlotIcon(emptySlotName); icon != 0 && itemsTexture) {
        const SDL_FRect src{static_cast<float>((icon - 1) * 32), 0, 32, 32};
        const SDL_FRect dst{x + 2 * s, y + 2 * s, 32 * s, 32 * s};
        setTextureColourMod(itemsTexture.texture, 52, 56, 70);
        setTextureAlphaMod(itemsTexture.texture, 95);
        SDL_RenderTexture(renderer, itemsTexture.texture, &src, &dst);
        // Puts the shared item texture back to full brightness after the dim placeholder.
        setTextureColourMod(itemsTexture.texture, 255, 255, 255);
        setTextureAlphaMod(itemsTexture.texture, 255);
    }
    // Empty slots are registered too, with item 0, so the pointer can still find their place.
    itemSlotHits.push_back({box, place, slot});
}

// Unlike drawGearSlots it takes a box of any size and registers no hit; the pointer only sets
// hoveredItem. An empty slot returns early and so shows neither outline nor tooltip.
void Client::drawItemSlot(const SDL_FRect& box, ItemSlot slot) {
    const auto s = static_cast<float>(uiScale);
    fillRect(box, Theme::FieldFill);
    drawBevel(box, Theme::EdgeDark, Theme::EdgeLight);
    if (slot.item == 0) return;
    // Fits the 32-pixel icon between margins of 2 * s: at scale 1 a box 36 wide draws it at 1, one
    // 68 wide at 2.
    drawItemIcon(slot.item, box.x + 2 * s, box.y + 2 * s, (box.w - 4 * s) / 32);
    if (slot.count > 1) {
        const std::string count = std::to_string(slot.count);
        // Inside the slot's bottom edge however deep the loaded font draws.
        const float y = std::min(box.y + box.h - 9 * s, box.y + box.h - s - textDepth(s));
        drawText(count, box.x + box.w - textWidth(count, s) - 3 * s, y, Theme::TextWhite, s);
    }
    // Under a modal box of the top windows the slot shows no hover and no tooltip.
    if (!topClicksBlocked && mmo::pointInRect(box, mouseX, mouseY)) {
        drawRectOutline({box.x + 1, box.y + 1, box.w - 2, box.h - 2}, Theme::Bronze);
        hoveredItem = slot;
    }
}

void Client::drawRectOutline(const SDL_FRect& box, Colour colour) {
    // Blending is switched on so that the alpha in the colour's top byte takes effect.
    setDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    setDrawColour(renderer, red(colour), green(colour), blue(colour), static_cast<u8>(colour >> 24));
    SDL_RenderRect(renderer, &box);
}

void Client::drawItemTooltip(ItemSlot slot, u8 alpha) {
    const auto s = static_cast<float>(uiScale);
    const std::vector<std::string> lines = itemDescription(slot.word());
    float widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, textWidth(line, s));
    const float w = widest + 10 * s;
    // 12 * s per line and 5 * s of margin, so three lines at scale 1 are 41 pixels high.
    const float h = static_cast<float>(lines.size()) * 12 * s + 5 * s;
    // Right of and below the pointer, but pulled back at the window's edges: with a window 800
    // wide, a box of 200 and the pointer at 700, x is 600 instead of 714.
    const float x = std::min(mouseX + 14, static_cast<float>(windowWidth) - w);
    const float y = std::min(mouseY + 18, static_cast<float>(windowHeight) - h);
    fillRect({x, y, w, h}, colourOf(8, 9, 12, alpha));
    const Colour edge = colourOf(92, 98, 112);
    drawBevel({x, y, w, h}, edge, edge);
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(lines[i], x + 5 * s, y + 4 * s + 12 * static_cast<float>(i) * s,
                 i == 0 ? Theme::Gold : Theme::TextGrey, s);
}

void Client::drawMarkIcon(float x, float y, float size) {
    const SDL_FRect dst{x, y, size, size};
    if (marksTexture) {
        SDL_RenderTexture(renderer, marksTexture.texture, nullptr, &dst);
        return;
    }
    fillRect(dst, colourOf(214, 168, 74));
    drawBevel(dst, 0xff8cdefa, 0xff1e4668);
}

void Client::drawBlessingIcon(int index, const SDL_FRect& r, u8 brightness) {
    const auto s = static_cast<float>(uiScale);
    // The largest whole-pixel square that leaves a margin of s, centred in r: a 30 x 20 box at
    // scale 1 gives a side of 18, placed 6 in and 1 down.
    const float side = std::floor(std::min(r.w, r.h) - 2 * s);
    if (side <= 0) return;
    const SDL_FRect square{r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side};
    if (deathIcons) {
        const SDL_FRect src{static_cast<float>(24 * index), 0, 24, 24};
        setTextureColourMod(deathIcons.texture, brightness, brightness, brightness);
        SDL_RenderTexture(renderer, deathIcons.texture, &src, &square);
        return;
    }
    static constexpr Colour kPalette[7] = {0xff3278e2, 0xff50aa6e, 0xffdc965a, 0xff5ac8f0,
                                           0xffc8c85a, 0xffdcd2d2, 0xff3c46d2};
    // The second modulo brings a negative index into range, as C++ keeps the sign in a remainder:
    // -1 becomes 6, and 8 becomes 1.
    const Colour c = kPalette[((index % 7) + 7) % 7];
    // Multiplied as int before the division, so nothing overflows: 200 at brightness 128 gives
    // 100.
    auto dim = [&](u8 v) { return static_cast<u32>(v * brightness / 255); };
    fillRect({square.x + 4 * s, square.y + 4 * s, square.w - 8 * s, square.h - 8 * s},
             colourOf(dim(red(c)), dim(green(c)), dim(blue(c))));
}

// Only draws; the rectangle and entries must be set beforehand, and nothing is registered for
// clicks here.
void Client::drawContextMenu() {
    if (!contextMenu.open) return;
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect& r = contextMenu.rect;
    fillRect({r.x + 3 * s, r.y + 3 * s, r.w, r.h}, colourOf(0, 0, 0, 110));
    fillRect(r, Theme::FieldFill);
    drawBevel(r, Theme::Bronze, Theme::EdgeDark);
    for (std::size_t i = 0; i < contextMenu.entries.size(); ++i) {
        // Rows are 18 * s high inside a 3 * s margin, so three entries at scale 1 need a rectangle
        // 60 high. Code that maps a press to an entry has to use the same measures.
        const SDL_FRect row{r.x + 3 * s, r.y + 3 * s + 18 * s * static_cast<float>(i), r.w - 6 * s, 18 * s};
        const bool hover = mmo::pointInRect(row, mouseX, mouseY);
        if (hover) fillRect(row, colourOf(98, 108, 130));
        drawText(contextMenu.entries[i].label, row.x + 9 * s, row.y + 5 * s, hover ? Theme::TextWhite : Theme::Gold,
                 s);
    }
}
