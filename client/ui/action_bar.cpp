// The ten action keys F1-F10: the classic strip under the world view, the new
// layout's free-standing keys, the spell tooltip, and the key menu through
// which a key is bound. The presses on them are the mouse handler's.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "client/core/client.hpp"
#include "shared/files.hpp"
#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"
#include "client/session/key_binding.hpp"
#include "client/world_view/effect_table.hpp"

namespace {

constexpr Colour kLabelDim = 0xff528096;
constexpr Colour kLabelBright = 0xff78dcff;
constexpr Colour kTipGrey = 0xff969ca0;
constexpr Colour kMenuText = 0xfff0f0f0;
constexpr Colour kShortOf = colourOf(230, 110, 110);

// A row of the key menu with the binding that choosing it stands for. Types kAssignSpell and
// kAssignItem are only orders to keyMenuPress, which never stores them in keyBindings; the other
// two are stored as they are.
struct KeyMenuEntry {
    const char* label;
    HotkeyBinding binding;
};
// Array order is row order. The row count 4 is written out again in drawKeyBar, in the box height
// and in the loop, so a fifth entry must change all three places.
constexpr KeyMenuEntry kKeyMenu[4] = {{"Assign a spell...", {kAssignSpell, -1}},
                                      {"Assign an item...", {kAssignItem, -1}},
                                      {"Automatic", {0, -1}},
                                      {"Clear the key", {5, -1}}};

bool hovered(const SDL_FRect& r, float x, float y) { return r.w > 0 && mmo::pointInRect(r, x, y); }

// The spell's element word decides the colour of its key.
Colour elementColour(const SpellInfo& spell) {
    if (spell.shape < 1 || spell.shape > 5) return colourOf(196, 198, 206);
    switch (spell.effect) {
    case 4:
    case 5: return colourOf(150, 214, 130);  // zarvo
    case 7:
    case 8: return colourOf(246, 226, 150);  // light
    case 15: return colourOf(150, 190, 255); // storm
    case 30: return colourOf(160, 226, 240); // rime
    case 31: return colourOf(186, 150, 230); // gloom
    default: return colourOf(250, 150, 80);  // ember
    }
}

// Divides each channel in whole numbers and drops the old top byte; d must not be 0. The storm
// colour 150, 190, 255 divided by 6 gives 25, 31, 42.
Colour dividedBy(Colour c, u32 d) {
    return colourOf((c & 0xff) / d, ((c >> 8) & 0xff) / d, ((c >> 16) & 0xff) / d);
}

std::string spellTipLine(int spell, int line) {
    // The index is used unchecked, so spell must be a real one: the tooltip may be measured or
    // drawn only while hoveredSpellKey is 0 or more.
    const SpellInfo& info = spellTable[static_cast<std::size_t>(spell)];
    if (line == 0) return std::string(info.name) + "   \"" + info.words + "\"";
    return "Level " + std::to_string(info.level) + ", " + std::to_string(info.mana) + " mana";
}

} // namespace

// Adds up stack counts, not slots, over the worn backpack alone; what lies in bags is held apart
// and is not counted.
int Client::backpackCount(u16 item) const {
    int n = 0;
    for (const ItemSlot& slot : backpack)
        if (slot.item == item) n += slot.count;
    return n;
}

void Client::drawDimmableItem(u16 item, float x, float y, float k, bool dim) {
    drawItemIcon(item, x, y, k);
    // Item ids start at 1 and the sheet at column 0, hence item - 1 below: item 3 is cut from x
    // 64.
    if (!dim || !itemsTexture || item < 1 || item > kItemCount) return;
    // Drawn again darkened over itself: the icon helper always draws at full light.
    const SDL_FRect src{static_cast<float>((item - 1) * 32), 0, 32, 32};
    const SDL_FRect dst{x, y, 32 * k, 32 * k};
    setTextureColourMod(itemsTexture.texture, 80, 80, 80);
    SDL_RenderTexture(renderer, itemsTexture.texture, &src, &dst);
    // The colour mod stays on the shared texture, so without this reset later item icons would
    // come out dark as well.
    setTextureColourMod(itemsTexture.texture, 255, 255, 255);
}

// Tests level, mana and, on request, premium, but not the cooldown, which is drawn separately. The
// classic strip leaves premium out, the new layout asks for it.
bool Client::spellCastable(int spell, bool checkPremium) const {
    const SpellInfo& info = spellTable[static_cast<std::size_t>(spell)];
    if (stats.level < info.level || stats.mana < static_cast<i64>(info.mana)) return false;
    return !(checkPremium && isPremiumSpell(spell) && !isPremium);
}

// Gives the shade's size from 0 to 1, counting only the last 1000 ticks: 250 left gives 0.25,
// while 3000 left stays at 1 until the final thousand begins. The early return keeps the
// subtraction from running below zero.
float Client::cooldownShare() const {
    if (worldNow >= spellCooldownUntil) return 0;
    return std::min(static_cast<float>(spellCooldownUntil - worldNow) / 1000.0f, 1.0f);
}

float Client::spellTipWidth() const {
    const auto s = static_cast<float>(uiScale);
    return std::max(textWidth(spellTipLine(hoveredSpellKey, 0), 1), textWidth(spellTipLine(hoveredSpellKey, 1), 1)) * s +
           16 * s;
}

void Client::drawSpellTooltip(float x, float y) {
    const auto s = static_cast<float>(uiScale);
    drawPanel({x, y, spellTipWidth(), 30 * s}, true);
    drawText(spellTipLine(hoveredSpellKey, 0), x + 8 * s, y + 5 * s, kLabelBright, s);
    drawText(spellTipLine(hoveredSpellKey, 1), x + 8 * s, y + 17 * s, kTipGrey, s);
}

// Draws the classic strip, or hands over to drawActionBar. Either way the frame renews keyRects
// and hoveredSpellKey, and the menu comes last because it is placed by keyRects and must cover the
// keys.
void Client::drawHudBars(const CreatureView&) {
    if (newLayout) {
        drawActionBar();
        return;
    }
    const auto s = static_cast<float>(uiScale);
    hoveredSpellKey = -1;
    drawPanel(barsRect, true);
    // Ten keys share the width left by two margins of 4 * s and nine gaps of 3 * s. At scale 1 a
    // strip 800 wide gives keys of 76.5; from 995 on they stop at 96.
    const float e = std::min((barsRect.w - 8 * s - 27 * s) / 10, 96 * s);
    const float cool = cooldownShare();
    for (int i = 0; i < kActionKeys; ++i) {
        const SDL_FRect r{barsRect.x + 4 * s + static_cast<float>(i) * (e + 3 * s), barsRect.y + 4 * s, e,
                          barsRect.h - 8 * s};
        keyRects[i] = r;
        const bool over = hovered(r, mouseX, mouseY);
        fillRect(r, over || keyMenuKey == i ? Theme::RowLit : colourOf(24, 26, 32));
        fillRect({r.x, r.y, r.w, 1}, 0xff110d0c);
        fillRect({r.x, r.y, 1, r.h}, 0xff110d0c);
        fillRect({r.x, r.y + r.h - 1, r.w, 1}, 0xff5e504a);
        fillRect({r.x + r.w - 1, r.y, 1, r.h}, 0xff5e504a);
        drawText("F" + std::to_string(i + 1), r.x + 3 * s, r.y + 2 * s, kLabelDim, s);
        const HotkeyBinding b = actionKeyBinding(i);
        if (b.type == 1) {
            const SpellInfo& spell = spellTable[static_cast<std::size_t>(b.value)];
            const std::string mana = std::to_string(spell.mana);
            drawText(mana, r.x + r.w - 3 * s - textWidth(mana, s), r.y + 2 * s, 0xffe6966e, s);
            drawText(abbreviateToFit(spell.name, r.w - 6 * s), r.x + 3 * s, r.y + 14 * s,
                     spellCastable(b.value, false) ? Theme::TextWhite : colourOf(150, 150, 190), s);
            if (cool > 0) {
                // The shade lies inside the one-pixel edges and shrinks towards the left: with 500
                // ticks left it covers the left half, ending in a thin line.
                const float w = (r.w - 2) * cool;
                fillRect({r.x + 1, r.y + 1, w, r.h - 2}, 0x96100a08);
                fillRect({r.x + 1 + w - s, r.y + 1, s, r.h - 2}, kLabelDim);
            }
            if (over) hoveredSpellKey = b.value;
        } else if (b.type == 6) {
            const u16 item = static_cast<u16>(b.value);
            const int n = backpackCount(item);
            drawDimmableItem(item, r.x + r.w - 20 * s, r.y + s, 0.5f * s, n == 0);
            const ItemInfo* info = itemInfo(item);
            drawText(abbreviateToFit(std::to_string(n) + " " + (info ? info->name : ""), r.w - 6 * s), r.x + 3 * s,
                     r.y + 14 * s, n == 0 ? kShortOf : Theme::TextWhite, s);
        }
    }
    // The open menu takes the place above the strip, so the tip waits. The tip follows the pointer
    // but stops 4 * s short of the strip's right end.
    if (hoveredSpellKey >= 0 && keyMenuKey < 0)
        drawSpellTooltip(std::min(barsRect.x + barsRect.w - spellTipWidth() - 4 * s, mouseX), barsRect.y - 34 * s);
    drawKeyBar();
}

// A spell without its own picture shows a still of its effect: the frame two
// fifths into the effect's run. False when the effect has no sheet either.
bool Client::drawSpellEffectFrame(int spell, const SDL_FRect& dest, u8 tint) {
    if (!effectsTexture || spell < 0 || spell >= kSpellCount) return false;
    const EffectInfo info = effectInfo(static_cast<u8>(spell + 64), spellHasSheet.data());
    const auto sheet = effectSheets.find(info.sheet);
    if (sheet == effectSheets.end()) return false;
    // Whole-number division: 10 frames give frame 4, 4 frames give frame 1, a single one gives
    // frame 0.
    const int frame = std::max(2 * sheet->second.frames / 5, 0);
    const SDL_FRect src{48.0f * static_cast<float>(frame), 48.0f * static_cast<float>(sheet->second.row), 48, 48};
    setTextureColourMod(effectsTexture.texture, tint, tint, tint);
    SDL_RenderTexture(renderer, effectsTexture.texture, &src, &dest);
    setTextureColourMod(effectsTexture.texture, 255, 255, 255);
    return true;
}

void Client::drawActionBar() {
    const auto s = static_cast<float>(uiScale);
    hoveredSpellKey = -1;
    const float k = 42 * s;
    const float W = static_cast<float>(windowWidth), H = static_cast<float>(windowHeight);
    const float cool = cooldownShare();
    SDL_FRect tipKey{};
    for (int m = 0; m < kActionKeys; ++m) {
        const auto& offset = keyIconOffset[static_cast<std::size_t>(m)];
        // Keys step 45 units from barsRect, each shifted by its own offset: at scale 1 with
        // barsRect.x 100 and offset 10, the third key lands at 200. The inner max keeps the upper
        // bound from falling below 0 in a window narrower than a key, which std::clamp does not
        // allow.
        const float x = std::floor(std::clamp((45 * static_cast<float>(m) + offset[0]) * s + barsRect.x, 0.0f,
                                              std::max(W - k, 0.0f)));
        const float y = std::floor(std::clamp(offset[1] * s + barsRect.y, 0.0f, std::max(H - k, 0.0f)));
        const SDL_FRect r{x, y, k, k};
        keyRects[m] = r;
        const HotkeyBinding b = actionKeyBinding(m);
        const bool cleared = b.type != 1 && b.type != 6;
        const bool over = hovered(r, mouseX, mouseY);
        fillRect({x + 2 * s, y + 3 * s, k, k}, colourOf(0, 0, 0, 60));
        fillRect(r, colourOf(14, 16, 23, cleared ? 170 : 236));
        const SDL_FRect well{x + 3 * s, y + 3 * s, k - 6 * s, k - 6 * s};
        fillRect(well, colourOf(7, 8, 12, cleared ? 120 : 255));
        std::string corner;
        Colour cornerColour = Theme::TextWhite;
        if (b.type == 1) {
            const SpellInfo& spell = spellTable[static_cast<std::size_t>(b.value)];
            const bool castable = spellCastable(b.value, true);
            const Colour element = elementColour(spell);
            fillRect(well, dividedBy(element, 6));
            const u8 tint = castable ? 255 : 110;
            // Tries the spell's own icon, then the effect still; the letter is drawn only when
            // both return false.
            if (!drawSpellIcon(b.value, well, tint) && !drawSpellEffectFrame(b.value, well, tint)) {
                const std::string letter(1, spell.name[0]);
                drawText(letter, x + (k - textWidth(letter, 2 * s)) / 2, y + 13 * s,
                         castable ? element : colourOf(160, 156, 150), 2 * s);
            }
            corner = std::to_string(spell.mana);
            // The number turns red for lack of mana alone, so a dimmed icon with a blue number
            // means level or premium is what is missing.
            cornerColour = stats.mana < static_cast<i64>(spell.mana) ? kShortOf : colourOf(130, 170, 255);
            if (cool > 0)
                fillRect({well.x, well.y + (1 - cool) * well.h, well.w, cool * well.h}, colourOf(4, 5, 9, 170));
            if (over) {
                hoveredSpellKey = b.value;
                tipKey = r;
            }
        } else if (b.type == 6) {
            const u16 item = static_cast<u16>(b.value);
            const int n = backpackCount(item);
            drawDimmableItem(item, std::floor(x + (k - 32 * s) / 2), std::floor(y + (k - 32 * s) / 2), s, n == 0);
            corner = std::to_string(n);
            cornerColour = n == 0 ? kShortOf : Theme::TextWhite;
        }
        drawRectOutline(r, colourOf(6, 7, 10));
        drawRectOutline({x + 1, y + 1, k - 2, k - 2}, over || keyMenuKey == m ? colourOf(255, 220, 120)
                                                      : cleared                ? colourOf(60, 54, 42)
                                                                               : colourOf(118, 96, 54));
        drawText("F" + std::to_string(m + 1), x + 4 * s, y + 4 * s, cleared ? kLabelDim : kLabelBright, s);
        if (!corner.empty()) drawText(corner, x + k - 4 * s - textWidth(corner, s), y + k - 13 * s, cornerColour, s);
    }
    if (hoveredSpellKey >= 0 && keyMenuKey < 0) {
        const float tw = spellTipWidth();
        const float tx = std::clamp(tipKey.x, 2 * s, std::max(W - tw - 2 * s, 2 * s));
        // A key less than 40 * s from the top gets its tip beneath: at scale 1, y 30 puts it at
        // 76, while y 100 puts it at 66, above the key.
        const float ty = tipKey.y < 40 * s ? tipKey.y + tipKey.h + 4 * s : tipKey.y - 34 * s;
        drawSpellTooltip(tx, ty);
    }
    drawKeyBar();
}

// Describes the stored binding, checking its value first: a spell index out of range reads as
// automatic, an unknown item as empty text.
std::string Client::keyMenuNowText(int key) const {
    const HotkeyBinding b = keyBindings[key];
    if (b.type == 1) return b.value >= 0 && b.value < kSpellCount ? spellTable[static_cast<std::size_t>(b.value)].name
                                                                   : "automatic";
    if (b.type == 6) {
        // The range is checked before narrowing to u16, since 65537 would otherwise turn into item
        // 1.
        const ItemInfo* info = b.value >= 1 && b.value <= kItemCount ? itemInfo(static_cast<u16>(b.value)) : nullptr;
        return info ? info->name : "";
    }
    if (b.type == 5) return "nothing";
    return "automatic";
}

void Client::drawKeyBar() {
    const int key = keyMenuKey;
    if (key < 0 || key >= kActionKeys) return;
    const auto s = static_cast<float>(uiScale);
    const std::string now = "Now: " + keyMenuNowText(key);
    const float W = std::max(16 * s + textWidth(now, 1) * s, 130 * s);
    const float H = 4 * 14 * s + 38 * s;
    const SDL_FRect& keyRect = keyRects[key];
    float x = 0, y = 0;
    if (newLayout) {
        x = std::clamp(keyRect.x, 2 * s, std::max(static_cast<float>(windowWidth) - W - 2 * s, 2 * s));
        y = keyRect.y - H - 2 * s;
        if (y < 0) y = keyRect.y + keyRect.h + 2 * s;
    } else {
        x = std::min(barsRect.x + barsRect.w - W - 4 * s, keyRect.x);
        y = barsRect.y - 2 * s - H;
    }
    const SDL_FRect box{x, y, W, H};
    drawPanel(box, true);
    const float y2 = drawWindowHeader(box, y + 3 * s, "F" + std::to_string(key + 1));
    drawText(now, x + 8 * s, y2, kTipGrey, s);
    const i32 stored = keyBindings[key].type;
    for (int i = 0; i < 4; ++i) {
        const KeyMenuEntry& entry = kKeyMenu[i];
        // The Now line takes the first row, hence i + 1. Rows are as tall as their pitch, so no
        // gap between them swallows a press.
        const float rowY = y2 + 14 * s * static_cast<float>(i + 1);
        const SDL_FRect row{x + 4 * s, rowY - s, W - 8 * s, 14 * s};
        if (hovered(row, mouseX, mouseY)) fillRect(row, Theme::RowLit);
        const i32 type = entry.binding.type;
        // The assign entries carry order types, not the stored 1 or 6, so they are matched to
        // those by hand.
        const bool current = stored == type || (stored == 1 && type == kAssignSpell) ||
                             (stored == 6 && type == kAssignItem);
        drawText(entry.label, x + 8 * s, rowY + s, current ? kLabelBright : kMenuText, s);
        keyMenuHits.push_back({row, entry.binding});
    }
}

// Every press while the menu is open closes it; a left press on an entry acts first.
void Client::keyMenuPress(u8 button, float x, float y, u64 now) {
    // The key is copied and the menu closed before anything else, so every way out, including a
    // right press or a miss, leaves it closed.
    const int key = keyMenuKey;
    keyMenuKey = -1;
    if (button != SDL_BUTTON_LEFT || key < 0 || key >= kActionKeys) return;
    for (const KeyMenuHit& hit : keyMenuHits) {
        if (!mmo::pointInRect(hit.rect, x, y)) continue;
        sound.play(SoundId::Click, 1.0f);
        if (hit.binding.type == kAssignSpell) {
            openSpellBookToFill(key);
        } else if (hit.binding.type == kAssignItem) {
            // Nothing is bound yet: the key is only remembered until an item is picked, whereas
            // clearing or automatic is stored and saved at once.
            itemKeyPending = key;
            showNotice("Click an item in your backpack to put it on F" + std::to_string(key + 1) + ".", kMenuText, now);
        } else {
            keyBindings[key] = hit.binding;
            saveSettings();
        }
        return;
    }
}

void Client::openSpellBookToFill(int key) {
    spellBook.open = 1;
    spellBook.tab = 0;
    spellBook.scroll = 0;
    spellBook.keyToFill = key;
}

void Client::bindItemKey(int key, u16 item) {
    // The leading :: picks the free function; without it the name would find this method. Saving
    // is passed in as a callback. An empty result means there is nothing to play or show.
    const auto told = ::bindItemKey(keyBindings, key, item, [this] { saveSettings(); });
    if (!told) return;
    if (told->bound) sound.play(SoundId::Click, 1.0f);
    if (!told->text.empty()) showNotice(told->text, told->colour, networkNow);
}
