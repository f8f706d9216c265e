// The spell book: the spells open to the Warden (any Warden's, the order's and
// every one already known), and everything about the one picked: what it does,
// the words that cast it, what it asks, who teaches it and which keys cast it.
// Opened for an action key it puts the chosen spell on that key.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/key_binding.hpp"
#include "client/session/npc_table.hpp"
#include "client/ui/text.hpp"
#include "client/ui/toolkit.hpp"
#include "client/windows/character/spell_texts.hpp"
#include "shared/files.hpp"

namespace {

// No range check: n must be from 0 to kSpellCount - 1. A selection of -1 has to be caught before
// it gets here.
const SpellInfo& spell(int n) { return spellTable[static_cast<std::size_t>(n)]; }

// Compares by level alone and says false for equal levels, as a sort requires; the stable sort
// then leaves spells of one level in table order.
bool spellLevelBefore(int a, int b) { return spell(a).level < spell(b).level; }

// The cast to unsigned char matters: toupper is undefined for a negative char, which a letter
// outside ASCII may be.
std::string capitalised(std::string word) {
    if (!word.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word;
}

} // namespace

// False means nothing was drawn, which lets the caller put something else in its place or give the
// room to text. The shade darkens the icon, from 255 for full brightness downwards.
bool Client::drawSpellIcon(int n, const SDL_FRect& dest, u8 shade) {
    // The column count is tested here because the cell below divides by it.
    if (!spellsTexture || n < 0 || n >= static_cast<int>(spellIconPresent.size()) ||
        !spellIconPresent[static_cast<std::size_t>(n)] || spellIconColumns <= 0)
        return false;
    const auto size = static_cast<float>(spellIconSize);
    // Icons lie row by row. With 10 columns of 32 pixels, spell 23 is in column 3 of row 2, at 96,
    // 64.
    const SDL_FRect cell{static_cast<float>(n % spellIconColumns) * size, static_cast<float>(n / spellIconColumns) * size,
                         size, size};
    setTextureColourMod(spellsTexture.texture, shade, shade, shade);
    SDL_RenderTexture(renderer, spellsTexture.texture, &cell, &dest);
    // The colour stays with the texture, so without this the next thing drawn from it would be
    // darkened too.
    setTextureColourMod(spellsTexture.texture, 255, 255, 255);
    return true;
}

void Client::bindSpellKey(int key, int spell, u64 now) {
    // The leading :: calls the free function of the same name; without it this method would be
    // meant. That function makes the change and returns what to tell the player, or nothing, in
    // which case there is neither sound nor notice. Saving is handed in as a callback.
    const auto told = ::bindSpellKey(keyBindings, key, spell, [this] { saveSettings(); });
    if (!told) return;
    sound.play(SoundId::Click, 1.0f);
    showNotice(told->text, told->colour, now);
}

// Draws the whole book on each call: first the sorted lists, then tabs, the list and the detail of
// the selected spell. Presses are registered during drawing, and their handlers change spellBook,
// which the next call reads.
void Client::drawSpellBook(u64 now) {
    // Cleared before the test for being open, so a closed book leaves no area behind for the
    // mouse.
    spellBook.rect = spellBook.listRect = {};
    if (!spellBook.open) {
        // However the book was closed, the key it was opened for is forgotten here, and -1 stands
        // for none. Opened plainly next time, it will not offer to fill an old key.
        spellBook.keyToFill = -1;
        return;
    }
    const auto s = static_cast<float>(uiScale);
    // Wraps a handler so that the click sounds before it acts. The action is moved into the
    // returned function, which outlives this call.
    const auto clicked = [this](std::function<void()> action) {
        return [this, action = std::move(action)] {
            sound.play(SoundId::Click, 1.0f);
            action();
        };
    };
    const float W = std::min(760 * s, viewRect.w - 16 * s), H = std::min(520 * s, viewRect.h - 16 * s);
    spellBook.rect = {std::floor(viewRect.x + (viewRect.w - W) * 0.5f), std::floor(viewRect.y + (viewRect.h - H) * 0.5f),
                      W, H};
    const float x = spellBook.rect.x, y = spellBook.rect.y;
    const SDL_FRect closeBox = drawWindowFrame(spellBook.rect,
                                               spellBook.keyToFill >= 0 ? "Spellbook: choose a spell for F" +
                                                       std::to_string(spellBook.keyToFill + 1)
                                                                        : "Spellbook");
    addSocialClick(closeBox, clicked([this] { spellBook.open = 0; }));

    // The spells open to this Warden, by level.
    std::vector<int> known, toLearn, all;
    for (int n = 0; n < kSpellCount; ++n) {
        const bool isKnown = isSpellKnown(stats.knownSpells, n);
        // A known spell stays in the list even if it belongs to another order. Order 0 is open to
        // everyone.
        if (isKnown || spell(n).order == 0 || spell(n).order == stats.order) all.push_back(n);
    }
    // Sorted before the split, so Learned and To learn both inherit the order by level.
    std::stable_sort(all.begin(), all.end(), spellLevelBefore);
    for (int n : all) (isSpellKnown(stats.knownSpells, n) ? known : toLearn).push_back(n);

    const char* labels[3] = {"Learned", "To learn", "All"};
    // Same order as the labels, and k below is also the tab number stored on a press.
    const std::size_t counts[3] = {known.size(), toLearn.size(), all.size()};
    float tx = x + 10 * s;
    for (int k = 0; k < 3; ++k) {
        const std::string label = std::string(labels[k]) + "  " + std::to_string(counts[k]);
        // Its width follows the label and count, so the next tab starts from where this one ends.
        const SDL_FRect tab{tx, y + 27 * s, textWidth(label, s) + 26 * s, 20 * s};
        const bool current = spellBook.tab == k;
        const bool hovered = mmo::pointInRect(tab, mouseX, mouseY);
        if (current) {
            fillRect(tab, Theme::WellFill);
            drawBevel(tab, Theme::EdgeLight, Theme::WellFill);
            fillRect({tab.x + 1, tab.y, tab.w - 2, 2 * s}, Theme::Gold);
        } else {
            fillRect(tab, hovered ? colourOf(40, 44, 56) : colourOf(30, 33, 42));
            drawBevel(tab, Theme::EdgeLight, Theme::EdgeDark);
        }
        drawText(label, tab.x + 13 * s, tab.y + 7 * s,
                 current       ? Theme::Gold
                     : hovered ? Theme::TextWhite
                               : Theme::TextGrey,
                 s);
        // k is captured by value, since the loop is over when the press comes. The scroll goes
        // back to the top because the new list may be much shorter.
        addSocialClick(tab, clicked([this, k] {
            spellBook.tab = k;
            spellBook.scroll = 0;
        }));
        tx += tab.w + 4 * s;
    }
    const std::string sideLabel = std::string("Side list: ") + (showSpells ? "shown" : "hidden");
    const float sideW = textWidth(sideLabel, s) + 16 * s;
    // Placed from the right edge, so the button grows to the left when its label gets longer.
    const SDL_FRect sideButton{x + W - 34 * s - sideW, y + 28 * s, sideW, 18 * s};
    drawButtonFace(sideButton, sideLabel);
    addSocialClick(sideButton, clicked([this] { showSpells = !showSpells; }));

    const float x0 = x + 10 * s, y0 = y + 47 * s, W0 = W - 20 * s, H0 = H - 57 * s;
    // The list has 36% of the inner width, rounded down: 266 of 740 at scale 1 and full size.
    spellBook.listRect = {x0, y0, std::floor(W0 * 0.36f), H0};
    const SDL_FRect list = spellBook.listRect;
    const SDL_FRect pane{x0 + list.w + 6 * s, y0, W0 - list.w - 6 * s, H0};
    for (const SDL_FRect& r : {list, pane}) {
        fillRect(r, Theme::WellFill);
        drawBevel(r, Theme::EdgeDark, Theme::EdgeLight);
    }

    // A reference to one of the three vectors, not a copy; they live until the end of the call.
    const std::vector<int>& shown = spellBook.tab == LearnedSpells ? known : spellBook.tab == SpellsToLearn ? toLearn : all;
    // After a change of tab, or once a spell is learned and leaves To learn, the old selection may
    // be missing. The first spell shown takes over, or -1 if there is none, and this is settled
    // before the list and the pane use it.
    if (std::find(shown.begin(), shown.end(), spellBook.selection) == shown.end())
        spellBook.selection = shown.empty() ? -1 : shown.front();

    // The list.
    const float pitch = 22 * s;
    // The rows have a fixed pitch, so the height is known before drawing. At scale 1, 30 spells
    // need 30 * 22 + 8 = 668; in a list 463 high the scroll can go to 205.
    const float contentH = static_cast<float>(shown.size()) * pitch + 8 * s;
    spellBook.scroll = std::clamp(spellBook.scroll, 0.0f, std::max(0.0f, contentH - list.h));
    // Keeps half-scrolled rows inside the list's border.
    const SDL_Rect clip{static_cast<int>(list.x + 1), static_cast<int>(list.y + 1), static_cast<int>(list.w - 2),
                        static_cast<int>(list.h - 2)};
    SDL_SetRenderClipRect(renderer, &clip);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int n = shown[i];
        const SpellInfo& sp = spell(n);
        const SDL_FRect row{list.x + 3 * s, list.y + 4 * s - spellBook.scroll + static_cast<float>(i) * pitch,
                            list.w - 10 * s, 20 * s};
        // Rows wholly outside are skipped, and with them their handlers, so a hidden row cannot be
        // picked.
        if (row.y + row.h <= list.y || row.y >= list.y + list.h) continue;
        const bool isKnown = isSpellKnown(stats.knownSpells, n);
        const bool premiumSpell = isPremiumSpell(n);
        // Level and, for a premium spell, premium time are both met. It brightens the icon and
        // turns the name green; money is not considered.
        const bool learnable = !isKnown && stats.level >= sp.level && (!premiumSpell || isPremium);
        if (n == spellBook.selection) {
            fillRect(row, colourOf(52, 48, 40));
            fillRect({row.x, row.y, 2 * s, row.h}, Theme::Gold);
        } else if (mmo::pointInRect(row, mouseX, mouseY) && mmo::pointInRect(list, mouseX, mouseY)) {
            fillRect(row, colourOf(38, 42, 54));
        }
        // Three shades: full for a known spell, 200 for one that could be learned now, 110 for the
        // rest. A spell without an icon gets a small square in its element's colour.
        if (!drawSpellIcon(n, {row.x + 4 * s, row.y + s, row.h - 2 * s, row.h - 2 * s},
                           isKnown ? 255 : learnable ? 200 : 110))
            fillRect({row.x + 9 * s, row.y + 7 * s, 6 * s, 6 * s}, elementColour(spellElement(sp)));
        const std::string level = std::to_string(sp.level);
        const float levelW = textWidth(level, s);
        drawText(level, row.x + row.w - levelW - 4 * s, row.y + 6 * s,
                 stats.level < sp.level ? colourOf(200, 120, 110) : Theme::Bronze, s);
        if (premiumSpell) drawMarkIcon(row.x + row.w - levelW - 20 * s, row.y + 4 * s, 12 * s);
        // The name gives way to the icon at the left, the level at the right and, on a premium
        // spell, 14 units more for the mark.
        drawText(fitText(sp.name, row.w - 30 * s - levelW - (premiumSpell ? 14 * s : 0), s), row.x + 25 * s,
                 row.y + 6 * s,
                 isKnown         ? Theme::TextWhite
                     : learnable ? Theme::Good
                                 : Theme::TextGrey,
                 s);
        // A row whose middle is hidden below the list cannot be picked.
        if (row.y + row.h / 2 < list.y + list.h)
            addSocialClick(row, clicked([this, n] { spellBook.selection = n; }));
    }
    // Must come before the scroll bar and the pane, which lie partly or wholly outside the clip.
    SDL_SetRenderClipRect(renderer, nullptr);
    if (contentH > list.h) {
        const SDL_FRect track{list.x + list.w - 5 * s, list.y + 3 * s, 2 * s, list.h - 6 * s};
        fillRect(track, colourOf(40, 44, 56));
        // The pane's share of the content, applied to the track, but at least 14 units so that a
        // long list still shows a visible thumb.
        const float thumbH = std::max((list.h - 6 * s) * list.h / contentH, 14 * s);
        // At scroll 0 the thumb is at the top of the track and at the greatest scroll its lower
        // end meets the bottom. The lower bound of 1 guards the division.
        const float thumbY = list.y + 3 * s + spellBook.scroll / std::max(contentH - list.h, 1.0f) * (track.h - thumbH);
        fillRect({track.x, thumbY, track.w, thumbH}, Theme::Bronze);
    }

    // The detail pane.
    const float ix = pane.x + 14 * s, iw = pane.w - 28 * s;
    float py = pane.y + 12 * s;
    // Returns before spell(n) is called, which must not be given -1.
    if (spellBook.selection < 0) {
        const bool learnedTab = spellBook.tab == LearnedSpells;
        const std::string first = learnedTab ? "No spells learned yet." : "Nothing left to learn here.";
        const std::string second = learnedTab ? "A teacher sells them for coin: see To learn for who, and where."
                                              : "You know every spell of your road.";
        const float mid = pane.y + pane.h / 2;
        drawText(first, pane.x + (pane.w - textWidth(first, s)) / 2, mid - 10 * s, Theme::Gold, s);
        drawText(second, pane.x + (pane.w - textWidth(second, s)) / 2, mid + 6 * s, Theme::TextGrey, s);
        return;
    }
    const int n = spellBook.selection;
    const SpellInfo& sp = spell(n);
    const bool isKnown = isSpellKnown(stats.knownSpells, n);
    const bool premiumSpell = isPremiumSpell(n);
    const bool low = stats.level < sp.level;

    const SDL_FRect icon{ix + iw - 46 * s, py, 46 * s, 46 * s};
    // Whether the icon was drawn decides how wide the name may run: without one it has the full
    // line.
    const bool hasIcon = drawSpellIcon(n, icon, 255);
    if (hasIcon) drawRectOutline({icon.x - 1, icon.y - 1, icon.w + 2, icon.h + 2}, Theme::Bronze);
    drawText(fitText(sp.name, hasIcon ? iw - 46 * s - 8 * s : iw, 2 * s), ix, py, Theme::Gold, 2 * s);
    py += 24 * s;

    float tagX = ix;
    // Tags are laid from left to right, each moving tagX by its own width and 5 units. py stays
    // put until the row is finished.
    const auto drawSpellTag = [&](const std::string& text, Colour textColour, Colour background) {
        const SDL_FRect tag{tagX, py, textWidth(text, s) + 12 * s, 15 * s};
        fillRect(tag, background);
        drawBevel(tag, Theme::EdgeLight, Theme::EdgeDark);
        drawText(text, tag.x + 6 * s, tag.y + 4 * s, textColour, s);
        tagX += tag.w + 5 * s;
    };
    const std::string element = spellElement(sp);
    const Colour tagFill = colourOf(34, 36, 46);
    if (!element.empty()) drawSpellTag(capitalised(element), elementColour(element), tagFill);
    drawSpellTag(spellShapeWord(sp), Theme::TextSoft, tagFill);
    drawSpellTag(sp.order == 0 ? "Any Warden" : orderName(sp.order), Theme::TextSoft, tagFill);
    if (premiumSpell) drawSpellTag("Premium", Theme::TextWhite, colourOf(120, 84, 30));
    py += 24 * s;

    for (const std::string& line : wrapText(spellDescription(sp), iw, s)) {
        drawText(line, ix, py, Theme::TextSoft, s);
        py += 14 * s;
    }
    py += 10 * s;

    const auto heading = [&](const std::string& title) {
        drawText(title, ix, py, Theme::Gold, s);
        const float tw = textWidth(title, s);
        fillRect({ix + tw + 6 * s, py + 5 * s, iw - tw - 6 * s, 1}, colourOf(84, 68, 40));
        py += 17 * s;
    };
    heading("The words");
    const SDL_FRect wordsBox{ix, py, iw, 22 * s};
    fillRect(wordsBox, colourOf(14, 15, 20));
    drawBevel(wordsBox, Theme::EdgeDark, Theme::EdgeLight);
    drawText(std::string("\"") + sp.words + "\"", wordsBox.x + 8 * s, wordsBox.y + 7 * s, Theme::TextWhite, s);
    py += 32 * s;

    heading("What it asks");
    int facts = 0;
    // Fills two columns row by row from the running count: the fourth fact, with facts at 3, goes
    // right in the second row. A fact left out leaves no hole, as the next takes its place.
    const auto drawSpellFact = [&](const std::string& label, const std::string& value, Colour colour) {
        const float fx = ix + static_cast<float>(facts % 2) * (iw / 2);
        const float fy = py + static_cast<float>(facts / 2) * 15 * s;
        drawText(label, fx, fy, Theme::TextGrey, s);
        drawText(value, fx + 74 * s, fy, colour, s);
        ++facts;
    };
    drawSpellFact("Level", std::to_string(sp.level), low ? Theme::Bad : Theme::TextWhite);
    drawSpellFact("Mana", std::to_string(sp.mana), colourOf(130, 170, 240));
    // A reach of 0 is not shown as a fact.
    if (sp.reach > 0)
        drawSpellFact("Reach", std::to_string(sp.reach) + (sp.reach == 1 ? " tile" : " tiles"), Theme::TextWhite);
    if (!isKnown) drawSpellFact("Price", moneyText(sp.price), colourOf(230, 200, 120));
    // Rounds up to whole rows: three facts take two rows, so at scale 1 the cursor moves 2 * 15 +
    // 12 = 42.
    py += static_cast<float>((facts + 1) / 2) * 15 * s + 12 * s;

    if (!isKnown) {
        heading("Who teaches it");
        bool anyTeacher = false;
        // Stops 34 units short of the pane's bottom, which leaves room for the closing line
        // however many NPCs teach the spell.
        for (int i = 0; i < kNpcRows && py < pane.y + pane.h - 34 * s; ++i) {
            const NpcInfo& npc = npcTable[static_cast<std::size_t>(i)];
            // The NPC's spells are read by the same test as the player's own.
            if (!isSpellKnown(npc.spells.data(), n)) continue;
            anyTeacher = true;
            std::string line = npc.name;
            // Notes are keyed by the NPC's row in npcTable. Without one, or with an empty one, the
            // name stands alone.
            const auto note = spellNotes.find(static_cast<u16>(i));
            if (note != spellNotes.end() && !note->second.empty()) line += ", " + note->second;
            drawText(fitText(line, iw, s), ix, py, Theme::TextWhite, s);
            py += 15 * s;
        }
        if (!anyTeacher) {
            drawText("No one teaches this yet.", ix, py, Theme::TextGrey, s);
            py += 15 * s;
        }
        py += 4 * s;
        // One line at most, with the obstacles first: a level too low, then missing premium time.
        // The invitation comes only when neither applies and a teacher was found.
        if (low) drawText("You can learn it at level " + std::to_string(sp.level) + ".", ix, py, Theme::Bad, s);
        else if (premiumSpell && !isPremium)
            drawText("It is taught only to Wardens with premium time.", ix, py, Theme::Bad, s);
        else if (anyTeacher)
            drawText("You can learn it now: greet the teacher and ask for it by name.", ix, py, Theme::Good, s);
        // Everything below is for a spell already known.
        return;
    }

    heading("Yours");
    // The keys that cast it: bound to it, or left to cast the k-th known spell.
    std::vector<int> knownInOrder;
    // Collected in table order and not by level like the lists above, because the k-th known spell
    // in this order is what an automatic key casts.
    for (int m = 0; m < kSpellCount; ++m)
        if (isSpellKnown(stats.knownSpells, m)) knownInOrder.push_back(m);
    std::string keys;
    for (int k = 0; k < kActionKeys; ++k) {
        const HotkeyBinding b = keyBindings[k];
        // Type 1 names its spell in value. Types 0 and 2 to 4 count as automatic: with spells 2, 5
        // and 9 known, such a binding on F2, index 1, casts spell 5. An automatic key past the
        // last known spell casts none.
        const bool automatic = b.type == 0 || (b.type >= 2 && b.type <= 4);
        const bool casts = (b.type == 1 && b.value == n) ||
                           (automatic && k < static_cast<int>(knownInOrder.size()) &&
                            knownInOrder[static_cast<std::size_t>(k)] == n);
        if (casts) keys += (keys.empty() ? "F" : ", F") + std::to_string(k + 1);
    }
    drawText(keys.empty() ? "Learned. Say the words, or right-click a key to put it there."
                          : "Learned. On " + keys + ", or say the words.",
             ix, py, Theme::Good, s);
    py += 15 * s;
    if (spellBook.keyToFill >= 0) {
        const int key = spellBook.keyToFill;
        // Measured with "Put it on F10" whatever the key, so the button keeps one width.
        const SDL_FRect put{ix, py + 2 * s, textWidth("Put it on F10", s) + 24 * s, 20 * s};
        drawButtonFace(put, "Put it on F" + std::to_string(key + 1));
        // Everything is captured by value, since these locals are gone by the time of the press.
        // The member bindSpellKey makes its own click sound, so this handler is not wrapped in
        // clicked. Closing the book also clears keyToFill at the next draw.
        addSocialClick(put, [this, key, n, now] {
            bindSpellKey(key, n, now);
            spellBook.open = 0;
        });
        py += 26 * s;
    }
    // Being known is no proof of a sufficient level, so a learned spell may carry this warning,
    // and the one on premium time below it as well.
    if (low) {
        drawText("You cannot cast it until level " + std::to_string(sp.level) + ".", ix, py, Theme::Bad, s);
        py += 15 * s;
    }
    if (premiumSpell && !isPremium) drawText("It will not answer without premium time.", ix, py, Theme::Bad, s);
}
