// The inspect window: another Warden as server kind 40 describes them, with a
// turning portrait, their facts, the worn items (names on hover), the
// blessings held and the skill levels. It closes by itself once that Warden
// is no longer among the known creatures.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "client/core/client.hpp"
#include "client/session/creature_kinds.hpp"
#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"
#include "client/session/requests.hpp"
#include "client/session/server_messages.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

namespace {

// Asks for and shows the details of another player's character. The request only sends a message;
// the window opens when the answer has been read in full and replaces the previous details.
// Drawing looks the creature up again each frame and shows nothing while it is unknown. The layout
// is three columns: portrait and facts, worn items with blessings beneath them, and skill levels.
constexpr Colour kNote = colourOf(150, 214, 176);
constexpr Colour kGamemaster = colourOf(240, 190, 80);
constexpr mmo::u16 kLastLook = 238;
constexpr mmo::u16 kLastItem = 490;

// The equipment grid: (column, row) of each slot kind, with its empty-slot name.
struct InspectCell {
    int column, row;
    mmo::u8 slotKind; // 1..10
    const char* emptyName;
};
// Column and row place the cell, and the slot kind less one is its index in the equipment list:
// "head" sits at column 1, row 0 and reads entry 0. The order here affects only the order of
// drawing.
constexpr InspectCell kCells[10] = {
    {0, 0, 10, "neck"}, {1, 0, 1, "head"}, {2, 0, 8, "pack"}, {0, 1, 3, "hand"}, {1, 1, 2, "body"},
    {2, 1, 4, "off"},   {0, 2, 7, "ring"}, {1, 2, 5, "legs"}, {2, 2, 9, "ammo"}, {1, 3, 6, "feet"},
};

} // namespace

void Client::inspect(u32 creature) {
    auto request = inspectRequest(creature);
    send(request);
}

// Whole: the title, the blessings and the two note lines are read only while
// bytes remain; a message short before them changes nothing.
void Client::onInspected(mmo::Reader& r) {
    // Everything is read into a local value first, so a failed read leaves the window showing what
    // it had.
    InspectInfo in;
    in.id = r.u32();
    in.name = r.str(kMaxStr);
    in.level = r.u32();
    in.order = r.u8();
    in.detailText = r.str(kMaxStr);
    in.look = r.u16();
    in.hasPremium = r.u8() != 0;
    in.isGamemaster = r.u8() != 0;
    readSlots(r, in.equipment);
    for (u16& skill : in.skills) skill = r.u16();
    in.title = optionalU8(r);
    in.blessings = optionalU8(r);
    if (r.remaining()) {
        in.noteText = r.str(kMaxStr);
        in.noteDetail = r.str(kMaxStr);
    }
    if (!r.ok) return;
    // The rectangles are not part of the message; they are carried over so that they hold until
    // the next draw sets them.
    in.closeBox = inspectInfo.closeBox;
    in.rect = inspectInfo.rect;
    in.open = 1;
    inspectInfo = std::move(in);
}

void Client::drawInspect(u64 now) {
    InspectInfo& in = inspectInfo;
    // Reset before the early return, so a window that is not drawn has no close button area.
    in.rect = in.closeBox = SDL_FRect{};
    if (!in.open || findCreature(in.id) == nullptr) return;
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect V = viewRect;
    // Taller than its usual size when the loaded font's last skill line would sit on the bottom edge.
    const float height = std::max(264 * s, 30 * s + 15 * s + 16 * s * 13 + textDepth(s) + 8 * s);
    in.rect = placeInside(380 * s, height, V, static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    const float x = in.rect.x, y = in.rect.y;
    drawPanel(in.rect, true);
    drawWindowHeader(in.rect, y + 6 * s, in.name);
    in.closeBox = {x + 380 * s - 22 * s, y + 6 * s, 14 * s, 15 * s};
    drawCloseButton(in.closeBox);

    const SDL_FRect P{x + 12 * s, y + 30 * s, 104 * s, 120 * s};
    fillRect(P, colourOf(22, 25, 32));
    drawBevel(P, Theme::EdgeDark, Theme::EdgeLight);
    // A look above the last known one falls back to look 1; if that sheet is not loaded either,
    // the portrait box stays empty.
    const u16 look = in.look > kLastLook ? 1 : in.look;
    if (const auto it = creatureSheets.find(look); it != creatureSheets.end() && it->second.texture) {
        const SpriteSheet& sheet = it->second;
        const auto idle = sheet.animations.find("idle");
        if (idle != sheet.animations.end() && sheet.frameWidth > 0 && sheet.frameHeight > 0) {
            constexpr int kTurn[4] = {2, 3, 0, 1}; // south, west, north, east
            // The figure turns every 1.8 seconds and comes full circle in 7.2. At now = 4000 the
            // step is 2, which picks facing 0, north.
            const int facing = kTurn[now / 1800 % 4];
            // Frames change every 600 milliseconds; the minimum of 1 prevents a remainder by zero
            // for an animation without frames.
            const int frame = static_cast<int>(now / 600 % static_cast<u64>(std::max(1, idle->second.frames)));
            const float fw = static_cast<float>(sheet.frameWidth), fh = static_cast<float>(sheet.frameHeight);
            // The smaller ratio keeps the whole frame inside the box, with its proportions intact.
            // A 64 by 64 frame at scale 1 has ratios 1.75 and 1.5, so it is drawn at 96 by 96.
            const float k = std::min((120 * s - 8 * s) / fh, (104 * s - 8 * s) / fw);
            const SDL_FRect src{static_cast<float>(frame) * fw, static_cast<float>(idle->second.row[facing]) * fh, fw, fh};
            const SDL_FRect dst{P.x + (P.w - fw * k) / 2, P.y + (P.h - fh * k) / 2, fw * k, fh * k};
            SDL_RenderTexture(renderer, sheet.texture.texture, &src, &dst);
        }
    }

    // A running position for the facts: a missing title or note takes no space, and the lines
    // after it move up.
    float ty = P.y + 130 * s;
    drawText("Level " + std::to_string(in.level), P.x, ty, Theme::Gold, s);
    ty += 14 * s;
    drawText(in.order == 0 ? "No order yet" : orderName(in.order), P.x, ty, Theme::TextWhite, s);
    ty += 14 * s;
    drawText(fitText(in.detailText, 110 * s, s), P.x, ty, Theme::TextGrey, s);
    ty += 13 * s;
    // The range is tested before the title is used as an index, so 0 and unknown titles show no
    // line.
    if (in.title >= 1 && in.title <= 4) {
        drawText(fitText(playerTitles[in.title].shown, 110 * s, s), P.x, ty, Theme::TitleGold, s);
        ty += 13 * s;
    }
    if (!in.noteText.empty()) {
        drawText(fitText(in.noteText, 110 * s, s), P.x, ty, kNote, s);
        ty += 12 * s;
        drawText(fitText(in.noteDetail, 110 * s, s), P.x, ty, Theme::TextGrey, s);
        ty += 13 * s;
    }
    // The two marks share one line, and Gamemaster hides Premium.
    if (in.isGamemaster) drawText("Gamemaster", P.x, ty, kGamemaster, s);
    else if (in.hasPremium) drawText("Premium", P.x, ty, Theme::Gold, s);

    const float Gx = P.x + 104 * s + 12 * s, Gy = P.y;
    std::string hover;
    for (const InspectCell& cell : kCells) {
        const SDL_FRect box{Gx + 38 * s * static_cast<float>(cell.column), Gy + 38 * s * static_cast<float>(cell.row),
                            36 * s, 36 * s};
        fillRect(box, Theme::SlotFill);
        drawBevel(box, Theme::EdgeDark, Theme::EdgeLight);
        const ItemSlot worn = in.equipment[cell.slotKind - 1];
        if (worn.item >= 1 && worn.item <= kLastItem) {
            drawItemIcon(worn.item, box.x + 2 * s, box.y + 2 * s, s);
            // The name is only remembered here and drawn once after the loop, beneath the grid.
            if (mmo::pointInRect(box, mouseX, mouseY))
                if (const ItemInfo* info = itemInfo(worn.item)) hover = info->name;
        } else if (const u16 icon = emptySlotIcon(cell.emptyName); worn.item == 0 && icon != 0 && itemsTexture) {
            // Only an empty slot shows its icon; an item of an unknown id leaves the cell blank.
            const SDL_FRect src{static_cast<float>((icon - 1) * 32), 0, 32, 32};
            const SDL_FRect dst{box.x + 2 * s, box.y + 2 * s, 32 * s, 32 * s};
            setTextureColourMod(itemsTexture.texture, 52, 56, 70);
            setTextureAlphaMod(itemsTexture.texture, 95);
            SDL_RenderTexture(renderer, itemsTexture.texture, &src, &dst);
            // The tint and alpha belong to the texture shared by the item icons, so they go back
            // to full here; otherwise later icons drawn from it would come out dark and faint.
            setTextureColourMod(itemsTexture.texture, 255, 255, 255);
            setTextureAlphaMod(itemsTexture.texture, 255);
        }
    }
    if (!hover.empty()) drawText(fitText(hover, 114 * s, s), Gx, Gy + 4 * 38 * s + 4 * s, Theme::TextWhite, s);

    drawText("Blessings", Gx, Gy + 4 * 38 * s + 18 * s, Theme::TextGrey, s);
    for (int i = 0; i < 5; ++i) {
        const SDL_FRect box{Gx + 18 * s * static_cast<float>(i), Gy + 4 * 38 * s + 31 * s, 16 * s, 16 * s};
        // Bit i stands for blessing i, counted from the lowest: a value of 5 marks the first and
        // third as held.
        const bool held = (in.blessings >> i & 1u) != 0;
        fillRect(box, Theme::SlotFill);
        drawBevel(box, Theme::EdgeDark, held ? Theme::Gold : Theme::EdgeLight);
        drawBlessingIcon(i, box, held ? 255 : 70);
    }

    // Skills start 12 units past the three grid columns, and their numbers end 12 units inside the
    // window's right edge.
    const float Sx = Gx + 3 * 38 * s + 12 * s, right = x + 380 * s - 12 * s;
    drawText("Skills", Sx, P.y, Theme::TextGrey, s);
    // The last of the fourteen lines sits 13 steps of 16 units below the first. The window height
    // above is built from the same numbers, so another skill or a different step must change both.
    for (int i = 0; i < 14; ++i) {
        const float ly = P.y + 15 * s + 16 * s * static_cast<float>(i);
        drawText(skillNames[static_cast<std::size_t>(i)], Sx, ly, Theme::TextWhite, s);
        const std::string level = std::to_string(in.skills[i]);
        // Subtracting the text's width lines the levels up on their right edge, whatever their
        // number of digits.
        drawText(level, right - textWidth(level, s), ly, Theme::Gold, s);
    }
}
