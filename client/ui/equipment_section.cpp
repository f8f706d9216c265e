// The Equipment section: the ten worn slots with the marks of burning
// lights, the fight buttons, the condition icons, in the new layout the
// totals and resistances of the worn gear, one tooltip line and the menu
// buttons that open the game's windows. It only draws and records; the press
// handler acts on the codes it records.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/items.hpp"
#include "client/ui/panel_sections.hpp"
#include "client/ui/text.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

namespace {

// Draws the section from top to bottom in one pass, moving a running y past each block and
// returning where the next section may start. Slots fill the left, and the fight buttons and
// condition icons share the column to their right. HUD mode adds totals and resistances below.
// Each drawn button also records its rectangle and code in fightButtonHits or menuButtonHits, so
// what is seen and what can be pressed come from the same numbers. Hovering fills panelHint,
// statusTip or secureTip, and the tip line is drawn after the icons and the secure button have had
// their say.
struct GearSlot {
    u8 kind;
    u8 column, row;
    const char* label;
};
// The kind counts from 1, and kind - 1 indexes both equipment and lightTimers. The body entry,
// kind 2, reads equipment[1] and sits in column 1, row 1 of a grid three wide and four high.
constexpr GearSlot kGearSlots[10] = {{10, 0, 0, "neck"}, {1, 1, 0, "head"}, {8, 2, 0, "pack"}, {3, 0, 1, "hand"},
                                     {2, 1, 1, "body"},  {4, 2, 1, "off"},  {7, 0, 2, "ring"}, {5, 1, 2, "legs"},
                                     {9, 2, 2, "ammo"},  {6, 1, 3, "feet"}};

// The numbers carry meaning beyond this enum: the first three are compared with fightMode, and the
// first five pick the frame in the modes picture. Reordering them would light or draw the wrong
// button.
enum FightCode : i32 { Attack = 0, Balanced = 1, Defend = 2, Chase = 3, Stand = 4, SecureButton = 5 };

struct Element {
    const char* name;
    Colour colour;
};
// Indexed by element number minus one, so the order must agree with the numbers 1 to 6 that
// itemResistance takes.
constexpr Element kElements[6] = {{"Ember", 0xff488eec}, {"Zarvo", 0xff60c47e}, {"Light", 0xff96def0},
                                  {"Storm", 0xfffaaa96}, {"Rime", 0xffecdc96},  {"Gloom", 0xffd684b0}};

constexpr Colour kRule = colourOf(104, 86, 50, 120);

// The default lets most entries give just a label and a code; Map is the one that passes its own
// state.
struct MenuButton {
    const char* label;
    MenuAction code;
    bool enabled = true; // a greyed button registers no press
};

} // namespace

// Only the x and width of rect are used; the vertical start is y0. The result lies below the last
// row of menu buttons, with that row's gap included.
float Client::drawEquipmentSection(const SDL_FRect& rect, float y0) {
    const auto s = static_cast<float>(uiScale);
    const float Z = rect.x + 6 * s;
    const u64 now = worldNow;
    auto hovered = [&](const SDL_FRect& r) { return mmo::pointInRect(r, mouseX, mouseY); };

    // The worn slots, and a flame on each light that still burns.
    for (const GearSlot& g : kGearSlots) {
        // Slots stand 38 units apart and the hover test below covers 36 of them, leaving a gap of
        // 2. At scale 1, column 2, row 1 starts at Z + 76 and y0 + 38.
        const float cx = Z + g.column * 38 * s, cy = y0 + g.row * 38 * s;
        ThingPlace worn;
        worn.place = 1;
        worn.slot = static_cast<u8>(g.kind - 1);
        const ItemSlot& slot = equipment[g.kind - 1];
        drawGearSlots(cx, cy, slot, worn, g.label);
        const u32 seconds = lightTimers[g.kind - 1].seconds;
        const ItemInfo* info = itemInfo(slot.item);
        // A flame needs time left on the timer, a known item and an item that counts as a burning
        // light. An empty slot or a spent light ends here.
        if (seconds == 0 || !info || !isBurningLight(*info)) continue;
        fillRect({cx + 29 * s, cy + 4 * s, 4 * s, 5 * s}, 0xff1e6ee2);
        fillRect({cx + 30 * s, cy + 2 * s, 2 * s, 3 * s}, 0xff3cbefa);
        fillRect({cx + 30 * s, cy + 6 * s, 2 * s, 2 * s}, 0xff96ecff);
        if (hovered({cx, cy, 36 * s, 36 * s})) {
            // Both values round up to the next full minute, so they agree at the hour: 61 seconds
            // read 2m, and 3599 seconds read 1h 0m instead of 60m. Widening to u64 keeps the added
            // 59 from wrapping.
            const u64 m = (u64{seconds} + 59) / 60, h = (u64{seconds} + 59) / 3600;
            panelHint = capitalize(info->name) + ": " + (m >= 60 ? std::to_string(h) + "h " : "") +
                        std::to_string(m % 60) + "m of use left";
            panelHintPoint = {cx, cy + 38 * s};
        }
    }

    // Fight buttons beside the slots: stances on the left, chase, stand and secure mode on the right.
    const float g = Z + 3 * 38 * s + 3 * s;
    // What remains right of the slots is split into two columns with a gap of 2. With a section
    // 200 wide at scale 1 and x 0, g is 123, a is 71 and b is 34.5, which is also the buttons'
    // height.
    const float a = rect.x + rect.w - 6 * s - g;
    const float b = (a - 2 * s) / 2;
    // Emptied here too, so that drawing the section twice in a frame replaces the hits instead of
    // doubling them.
    fightButtonHits.clear();
    auto button = [&](int column, int row) {
        return SDL_FRect{g + static_cast<float>(column) * (b + 2 * s), y0 + static_cast<float>(row) * (b + 2 * s), b, b};
    };
    // Stands in for the modes picture when that is not loaded. Every shape is built from boxes
    // around the centre cx, cy; the offset d moves a sword or shield sideways so that Balanced can
    // show both.
    auto glyph = [&](i32 code, float cx, float cy, Colour c) {
        auto box = [&](float x, float y, float w, float h, Colour colour) { fillRect({x, y, w, h}, colour); };
        auto sword = [&](float d) {
            box(cx + d - s, cy - 7 * s, 2 * s, 10 * s, c);
            box(cx + d - 4 * s, cy + 2 * s, 8 * s, 2 * s, c);
            box(cx + d - s, cy + 4 * s, 2 * s, 3 * s, colourOf(150, 110, 70));
        };
        auto shield = [&](float d) {
            box(cx + d - 5 * s, cy - 6 * s, 10 * s, 8 * s, c);
            box(cx + d - 3 * s, cy + 2 * s, 6 * s, 3 * s, c);
            box(cx + d - s, cy + 5 * s, 2 * s, 2 * s, c);
        };
        auto figure = [&] {
            box(cx - 2 * s, cy - 8 * s, 4 * s, 4 * s, c);
            box(cx - 2 * s, cy - 3 * s, 4 * s, 6 * s, c);
        };
        switch (code) {
        case Attack: sword(0); break;
        case Balanced:
            sword(-3 * s);
            shield(4 * s);
            break;
        case Defend: shield(0); break;
        case Chase:
            figure();
            box(cx - 6 * s, cy + 3 * s, 4 * s, 2 * s, c);
            box(cx + 2 * s, cy + 3 * s, 4 * s, 2 * s, c);
            box(cx + 6 * s, cy - s, 4 * s, s, c);
            box(cx + 8 * s, cy - 3 * s, s, 5 * s, c);
            break;
        // Only Stand arrives here, since the secure button draws its own icon.
        default:
            figure();
            box(cx - 2 * s, cy + 3 * s, s, 5 * s, c);
            box(cx + s, cy + 3 * s, s, 5 * s, c);
            break;
        }
    };
    // The two chase tests are opposites, so exactly one of Chase and Stand is lit.
    const struct {
        i32 code;
        int column, row;
        bool lit;
    } modes[5] = {{Attack, 0, 0, fightMode == Attack},  {Balanced, 0, 1, fightMode == Balanced},
                  {Defend, 0, 2, fightMode == Defend},  {Chase, 1, 0, chaseMode != 0},
                  {Stand, 1, 1, chaseMode == 0}};
    for (const auto& m : modes) {
        const SDL_FRect r = button(m.column, m.row);
        const bool over = hovered(r);
        // Lit wins over hovered, so the active mode keeps its look under the pointer.
        fillRect(r, m.lit ? 0xff284660 : over ? Theme::ButtonFace : Theme::EdgeMid);
        drawBevel(r, m.lit ? Theme::Gold : Theme::EdgeLight, Theme::EdgeDark);
        if (modesTexture) {
            // Size and position are floored to whole pixels: a button of 34.5 at scale 1 gets a
            // picture 30 wide.
            const float side = std::floor(b - 4 * s);
            // The frames lie side by side in code order, 24 pixels each, so Chase starts at x 72.
            const SDL_FRect src{static_cast<float>(24 * m.code), 0, 24, 24};
            const SDL_FRect dst{std::floor(r.x + (b - side) / 2), std::floor(r.y + (b - side) / 2), side, side};
            const u8 tint = m.lit ? 255 : over ? 230 : 165;
            setTextureColourMod(modesTexture.texture, tint, tint, tint);
            SDL_RenderTexture(renderer, modesTexture.texture, &src, &dst);
        } else {
            glyph(m.code, r.x + b / 2, r.y + b / 2, m.lit ? Theme::Gold : 0xffd6ccc8);
        }
        fightButtonHits.push_back({r, m.code});
    }
    {
        const SDL_FRect r = button(1, 2);
        const bool over = hovered(r);
        // The off state is the one made to stand out: it has its own fill and border, ignores
        // hovering in the fill, and gives the icon the full 255.
        const bool on = secureMode != 0;
        fillRect(r, !on ? 0xff262c6e : over ? Theme::ButtonFace : Theme::EdgeMid);
        drawBevel(r, on ? colourOf(74, 80, 94) : colourOf(230, 120, 100), Theme::EdgeDark);
        drawBlessingIcon(on ? 5 : 6, r, over || !on ? 255 : 200);
        fightButtonHits.push_back({r, SecureButton});
        // The tip is kept in a member, so it must be cleared when the pointer is elsewhere or it
        // would linger.
        if (over)
            secureTip = on ? "Secure mode: you never strike a Warden first" : "Secure mode off: you may strike first";
        else
            secureTip.clear();
    }

    // Free capacity (classic) and the condition icons, two to a row under the buttons.
    float y1 = y0 + 3 * (b + 2 * s) + 4 * s;
    // Worked out for both layouts: the classic one prints it just below, HUD mode in its table of
    // totals.
    const i32 free = freeCapacity(stats);
    auto centredInSide = [&](const std::string& text, float ty, Colour c) {
        drawText(text, g + (a - textWidth(text, s)) / 2, ty, c, s);
    };
    if (!hudMode()) {
        centredInSide("Cap", y1 + s, Theme::TextGrey);
        centredInSide(std::to_string(free), y1 + 14 * s, heavyLoad(stats) ? kHeavyLoad : Theme::TextWhite);
        y1 += 27 * s;
    } else {
        y1 += 2 * s;
    }
    // Emptied before the icons are drawn; a hovered icon fills it again.
    statusTip.clear();
    const bool fed = foodSecondsLeft(stats, now) > 0;
    std::string lockText = "PZ-locked: no protected ground, no logging out";
    if (protection.lockEnd != 0) {
        // Subtracted as signed values, because an end already past would wrap to a huge unsigned
        // number. Milliseconds then round up to seconds: 1500 left shows 0:02, and a past end
        // gives 0 and keeps the text without a time.
        const i64 left = static_cast<i64>(protection.lockEnd) - static_cast<i64>(now);
        const i64 secondsLeft = std::max<i64>(0, (left + 999) / 1000);
        if (secondsLeft > 0)
            lockText = printed("PZ-locked %d:%02d: no protected ground, no logging out", static_cast<int>(secondsLeft / 60),
                               static_cast<int>(secondsLeft % 60));
    }
    const u8 flags = stats.conditions;
    // Each row pairs an item picture with the condition that shows it. The food icon is always
    // there and merely dims when hungry; the next six follow single bits of flags, and the last
    // follows isPremium.
    const struct {
        u16 item;
        bool shown;
        bool dim;
        std::string text;
    } icons[] = {
        {29, true, !fed, fed ? "Fed: health and mana come back quickly" : "Hungry: eat something"},
        {6, (flags & 1) != 0, false, "Protected ground: nobody fights here"},
        {3, (flags & 2) != 0, false, "In a fight: no logging out"},
        {71, (flags & 4) != 0, false, lockText},
        {68, (flags & 8) != 0, false, "Slowed: webbed, rooted or dazed; your steps drag"},
        {100, (flags & 16) != 0, false,
         "Poisoned: it takes a little health every two seconds until it wears off. A cleansing spell ends it"},
        {112, (flags & 32) != 0, false,
         "Burning: it takes health every two seconds for a short while. A cleansing spell ends it"},
        {14, isPremium != 0, false, "Premium time"},
    };
    // Counts only the icons actually drawn, so hidden ones leave no gap. The third visible icon,
    // with shown at 2, goes to the left column of the second row.
    int shown = 0;
    for (const auto& icon : icons) {
        if (!icon.shown) continue;
        const SDL_FRect cell{g + static_cast<float>(shown % 2) * (b + 2 * s) + (b - 16 * s) / 2,
                             y1 + static_cast<float>(shown / 2) * 18 * s, 16 * s, 16 * s};
        ++shown;
        fillRect(cell, Theme::FieldFill);
        drawBevel(cell, Theme::EdgeDark, Theme::EdgeLight);
        if (itemsTexture) {
            const u8 tint = icon.dim ? 90 : 255;
            // Frames are 32 pixels wide and items count from 1, so item 6 starts at x 160.
            const SDL_FRect src{static_cast<float>((icon.item - 1) * 32), 0, 32, 32};
            const SDL_FRect dst{cell.x, cell.y, 16 * s, 16 * s};
            setTextureColourMod(itemsTexture.texture, tint, tint, tint);
            setTextureAlphaMod(itemsTexture.texture, 255);
            SDL_RenderTexture(renderer, itemsTexture.texture, &src, &dst);
            // Other drawing uses this texture too, so the tint goes back to full; a dimmed food
            // icon would otherwise darken whatever is drawn next.
            setTextureColourMod(itemsTexture.texture, 255, 255, 255);
        }
        if (hovered(cell)) statusTip = icon.text;
    }
    // Continues under the four rows of slots, 154 below y0 at scale 1, whatever y1 has reached.
    float y = y0 + 4 * 38 * s + 2 * s;

    if (hudMode()) {
        const WornTotals worn = wornTotals(equipment);
        // Two columns with 10 between them: a section 200 wide at scale 1 gives 89 each. Even
        // entries go left and odd ones right.
        const float c = (rect.w - 12 * s - 10 * s) / 2;
        auto columnX = [&](int i) { return i % 2 == 0 ? Z : Z + c + 10 * s; };
        // Magic shows the skill level plus what the worn gear adds, and turns green when the gear
        // changes it.
        const struct {
            const char* label;
            std::string value;
            Colour colour;
        } entries[6] = {
            {"Armour", std::to_string(worn.armour), Theme::TextWhite},
            {"Defence", std::to_string(worn.defence), Theme::TextWhite},
            {"Speed", std::to_string(stepSpeed(ownStepDuration)), Theme::TextWhite},
            {"Capacity", std::to_string(free), heavyLoad(stats) ? kHeavyLoad : Theme::TextWhite},
            {"Magic", std::to_string(stats.skills[5].level + worn.magic),
             worn.magic != 0 ? colourOf(130, 220, 130) : Theme::TextWhite},
            {"Level", std::to_string(stats.level), Theme::Gold},
        };
        for (int i = 0; i < 6; ++i) {
            const auto& e = entries[i];
            const float x = columnX(i), ry = y + static_cast<float>(i / 2) * 14 * s;
            std::string label = e.label;
            // A label that would come closer than 4 units to its value is cut to three letters and
            // a dot, so Capacity becomes "Cap." and the number stays whole.
            if (c < textWidth(label, s) + textWidth(e.value, s) + 4 * s) label = label.substr(0, 3) + ".";
            drawText(label, x, ry, Theme::TextGrey, s);
            drawText(e.value, x + c - textWidth(e.value, s), ry, e.colour, s);
        }
        y += 3 * 14 * s;
        fillRect({Z, y + s, rect.w - 12 * s, 1}, kRule);
        y += 5 * s;
        for (int e = 1; e <= 6; ++e) {
            int total = 0;
            for (const ItemSlot& slot : equipment)
                if (const ItemInfo* info = itemInfo(slot.item)) total += itemResistance(*info, e);
            // The sum over all worn items is limited to 40 either way, so pieces adding up to 55
            // show as +40%.
            total = std::clamp(total, -40, 40);
            const float x = columnX(e - 1), ry = y + static_cast<float>((e - 1) / 2) * 14 * s;
            fillRect({x, ry + 3 * s, 3 * s, 8 * s}, kElements[e - 1].colour);
            drawText(kElements[e - 1].name, x + 5 * s, ry, total != 0 ? colourOf(206, 204, 196) : colourOf(160, 156, 150),
                     s);
            // Only a gain needs its sign added; to_string already writes the minus, and zero stays
            // plain.
            const std::string value = (total > 0 ? "+" : "") + std::to_string(total) + "%";
            drawText(value, x + c - textWidth(value, s), ry,
                     total > 0   ? colourOf(130, 220, 130)
                     : total < 0 ? kHeavyLoad
                                 : colourOf(160, 156, 150),
                     s);
        }
        // Three rows of 14, the same step the loop used for ry.
        y += 42 * s;
        fillRect({Z, y, rect.w - 12 * s, 1}, kRule);
        y += 5 * s;
    }

    // A condition icon's tip comes first; the secure button's fills the line only when no icon is
    // hovered.
    if (statusTip.empty() && !secureTip.empty()) statusTip = secureTip;
    if (!statusTip.empty()) {
        drawText(fitText(statusTip, rect.w - 12 * s, s), Z, y, Theme::TextGrey, s);
        // The line takes room only while there is a tip, so the menu buttons below sit 13 units
        // lower then.
        y += 13 * s;
    }

    // Menu buttons, two to a row; an odd last one spans both columns.
    menuButtonHits.clear();
    // Members see the Guild button at any level, others from level 20. Traits needs both level 20
    // and an order.
    const bool guildShown = stats.level > 19 || guild.inGuild != 0;
    const bool traitsShown = stats.level > 19 && stats.order != 0;
    // The flag beside each button says whether its window is open, which lights the button.
    std::vector<std::pair<MenuButton, bool>> list;
    list.push_back({{"Skills", menu_actions::Skills}, showSkills != 0});
    list.push_back({{"Battle", menu_actions::Battle}, showBattleList != 0});
    list.push_back({{"Spells", menu_actions::Spells}, spellBook.open != 0});
    // The world map has nothing to show without its picture.
    list.push_back({{"Map", menu_actions::WorldMap, static_cast<bool>(worldMapImage)}, worldMap.open != 0});
    list.push_back({{"Quests", menu_actions::Quests}, questLog.open != 0});
    list.push_back({{"Friends", menu_actions::Friends}, showFriends != 0});
    if (guildShown) list.push_back({{"Guild", menu_actions::Guild}, guildWindow.open != 0});
    if (traitsShown) list.push_back({{"Traits", menu_actions::Traits}, pathsWindow.open != 0});
    list.push_back({{"Bestiary", menu_actions::Bestiary}, bestiaryWindow.open != 0});
    list.push_back({{"Store", menu_actions::Store}, store.open != 0});
    list.push_back({{"Options", menu_actions::Options}, optionsWindow.open != 0});
    // Stop and Log out pass false because they have no open state to show.
    list.push_back({{"Stop", menu_actions::Stop}, false});
    list.push_back({{"Log out", menu_actions::LogOut}, false});
    const float c = (rect.w - 12 * s - 3 * s) / 2, h = 18 * s;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto& [entry, lit] = list[i];
        // Without Guild and Traits there are 11 buttons, so the one at index 10 is alone in its
        // row and takes both columns and the gap. With Guild there are 12 and none spans.
        const bool spans = count % 2 == 1 && i == count - 1;
        const SDL_FRect cell{Z + static_cast<float>(i % 2) * (c + 3 * s), y + static_cast<float>(i / 2) * (h + 3 * s),
                             spans ? 2 * c + 3 * s : c, h};
        if (hudMode()) {
            drawPillButton(cell, entry.label, lit, entry.enabled);
        } else {
            const bool over = entry.enabled && hovered(cell);
            // The menu's borders follow the picture's height, the other buttons' its width.
            const float border = 0.32f * static_cast<float>(uiButton.height);
            // Without a button picture, or with one of no height, a flat bevelled face is drawn
            // instead.
            if (uiButton && border > 0) {
                drawButtonPicture(renderer, uiButton, cell, over, border);
            } else {
                fillRect(cell, over ? Theme::ButtonFace : Theme::EdgeMid);
                drawBevel(cell, Theme::EdgeLight, Theme::EdgeDark);
            }
            drawText(entry.label, cell.x + (cell.w - textWidth(entry.label, s)) / 2, labelTop({cell.x, cell.y, cell.w, h}, s),
                     !entry.enabled ? Theme::TextGrey : over ? Theme::TextWhite : Theme::Gold, s);
            // The classic faces look the same open or closed, so a small mark at the left edge
            // shows an open window.
            if (lit) fillRect({cell.x + 4 * s, cell.y + (h - 4 * s) / 2, 3 * s, 4 * s}, colourOf(150, 230, 140));
        }
        if (entry.enabled) menuButtonHits.push_back({cell, entry.code});
    }
    // Rows are rounded up, each 18 high plus a gap of 3: 11 or 12 buttons make 6 rows, 126 at
    // scale 1.
    return y + static_cast<float>((count + 1) / 2) * 21 * s;
}
