// The options window: a modal window over the whole client with the
// one-click settings, the reference of keys and mouse actions and the pages
// of guide.txt. Every settings button changes its value at once and saves
// settings.txt; the window's presses and its wheel live here too.
#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "client/core/client_guards.hpp"
#include "client/session/game_tables.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

namespace {

using namespace option_codes;

// The size of kRows, and also the divisor that shares the Settings box among the rows in
// drawOptions. A new row needs this raised with it: too small a number does not compile, and too
// large a one leaves a row with a null label.
constexpr int kSettingsRows = 13;

// One line of the Settings tab. The code ties the row together: it picks the value and the hint in
// drawOptions, the slot in optionRects and the case in optionsAction.
struct SettingsRow {
    OptionCode code;
    const char* label;
};

// In the order the rows are drawn; the outfit (7) has no row of its own.
constexpr SettingsRow kRows[kSettingsRows] = {
    {FullScreen, "Full screen"},      {InterfaceSize, "Interface size"}, {Names, "Names over creatures"},
    {BattleList, "Battle list"},      {SeeThrough, "See-through windows"}, {Sound, "Sound"},
    {Chase, "Chase your target"},     {Mount, "Mount"},                  {Layout, "Layout"},
    {ResetLayout, "Reset the layout"}, {RoundMap, "Round map"},           {ErrandsList, "Errands list"},
    {KeysBar, "Keys bar"},
};

// One entry of the Controls tab. Several keys stand for a combination and are drawn as caps joined
// by "+"; the description wraps beside them. The pointers are to string literals, so nothing here
// owns text.
struct ControlRow {
    std::vector<const char*> keys;
    const char* description;
};

// A gold heading and the rows under it, drawn in the order they are listed.
struct ControlSection {
    const char* title;
    std::vector<ControlRow> rows;
};

// The table is built on the first call and kept, so drawOptions can walk it twice in a draw, once
// to measure and once to paint, without building the vectors again. It is text only: changing a
// key here changes no binding.
const std::vector<ControlSection>& controlSections() {
    static const std::vector<ControlSection> sections = {
        {"Moving",
         {{{"Arrows"}, "Walk. Two at once walks diagonally (or the number pad's corners)."},
          {{"Ctrl", "Arrow"}, "Turn on the spot"},
          {{"Left click"}, "Walk to the place, on the world or on the round map"},
          {{"Ctrl", "R"}, "Ride your mount, or get down"}}},
        {"Fighting",
         {{{"Right click"}, "On a creature: attack it, or stop"},
          {{"Left click"}, "A name in the Battle list: attack it"},
          {{"Shift", "Right click"}, "Open a body, never attack"},
          {{"Esc"}, "Stop attacking; close the window on top"}}},
        {"Action keys",
         {{{"F1 - F10"}, "Use what is on the key: a spell, or a draught, food or rune"},
          {{"Right click"},
           "On a key: Assign a spell (pick it in the spellbook), Assign an item (crosshair, then click it in your "
           "backpack), Automatic (your spells in the order learned), or Clear"},
          {{"Drag"},
           "An item from your backpack onto a key puts that kind of item there. It stays when you run out, "
           "showing 0."}}},
        {"Things",
         {{{"Right click"},
           "Use, open or eat; a draught brings up the crosshair: click yourself or a Warden beside you; wear gear "
           "from the backpack; talk; read signs"},
          {{"Right click"}, "A rope, pickaxe or rune: then click where to use it"},
          {{"Shift", "Left click"}, "Look at anything, signs too"},
          {{"Ctrl", "Right click"}, "On yourself: outfit. On a Warden: look them over"},
          {{"Alt", "Right click"}, "On the world: everything you can do there"},
          {{"Drag"}, "Move items; Ctrl: a whole stack without asking"}}},
        {"Talking", {{{"Enter"}, "Send what you have typed"}, {{"hi"}, "Greet the person nearest, then ask"}}},
        {"Window",
         {{{"F11"}, "Full screen (or Alt + Enter)"},
          {{"Wheel"}, "Over the round map: zoom"},
          {{"Alt", "Drag"}, "Move a frame (bars, map, keys)"},
          {{"Alt", "Right click"}, "On a frame or key: put it back"},
          {{"Drag"}, "A heading: moves its panel"}}},
    };
    return sections;
}

const char* shownText(bool shown) { return shown ? "Shown" : "Hidden"; }
const char* onText(bool on) { return on ? "On" : "Off"; }

} // namespace

// Runs one button of the window by its option code. Settings step or flip in place, some codes
// only raise a request flag, and a code without a case of its own closes the window.
void Client::optionsAction(int code) {
    // The file is written however the action ends, a failure part way included.
    const SettingsSaver saver(*this);
    // Played before the volume can change, so the click itself is heard at the old setting.
    sound.play(SoundId::Click, 1.0f);
    // Steps Off, Quiet, Normal, Loud and round again: 3 becomes (3 + 1) % 4 = 0. applyVolume has
    // to come before the second sound, or the sample would play at the volume just left.
    if (code == Sound) {
        volumeSetting = (volumeSetting + 1) % 4;
        applyVolume();
        sound.play(SoundId::Confirm, 1.0f); // a sample at the new volume; silent at "Off"
    }
    switch (code) {
    // Only asks for the switch. The row's On or Off is read from fullscreenOn, which this press
    // does not touch.
    case FullScreen: fullscreenRequested = true; break;
    case InterfaceSize:
        // Goes 0, 1, 2 and back to 0. Where the second test finds no room for Large, a press on
        // Small goes to 2 and straight on to 0, so the button alternates between Automatic and
        // Small.
        uiScaleSetting = (uiScaleSetting + 1) % 3;
        // Large is offered only where this window fits at that size; elsewhere it would do nothing.
        if (uiScaleSetting == 2 && interfaceScale(2, windowWidth, windowHeight) != 2) uiScaleSetting = 0;
        break;
    case Names: showNames = showNames ? 0 : 1; break;
    case BattleList: showBattleList = showBattleList ? 0 : 1; break;
    case SeeThrough: glassLevel = (glassLevel + 1) % 4; break;
    // The work was done above the switch. Without this empty case the code would fall to default
    // and close the window.
    case Sound: break;
    case Chase: chaseMode = chaseMode ? 0 : 1; break;
    // openOutfitWindow closes this window itself, so the two are not left open together.
    case Outfit: openOutfitWindow(); break;
    case Mount: toggleMount(); break;
    case Layout:
        // newLayout is true when the classic layout is the one to go to, so passing it as it
        // stands flips between the two. layout runs after the flip, so that it works from the new
        // choice.
        setClassic(newLayout);
        layout(windowWidth, windowHeight);
        break;
    case ResetLayout: resetLayout(); break;
    case RoundMap: toggleHudPanel(RoundMapFrame); break;
    case ErrandsList: toggleHudPanel(ErrandsFrame); break;
    case KeysBar: toggleHudPanel(ActionBarFrame); break;
    case ExitGame: quitRequested = true; break;
    // BackToGame has no case and ends here on purpose, as does any code the switch does not know.
    default: optionsWindow.open = 0; break;
    }
}

// Tests the press against the rectangles the last drawOptions stored, so what can be pressed is
// what was drawn. Tabs come first, then the guide's page buttons, then the option buttons.
void Client::optionsClick(u8 button, float x, float y) {
    if (button != SDL_BUTTON_LEFT) return;
    // The index is cast straight to OptionsTab, so the enum's values, tabRects and the tabNames in
    // drawOptions must keep the same order.
    for (int t = 0; t < 3; ++t)
        if (mmo::pointInRect(optionsWindow.tabRects[t], x, y)) {
            optionsWindow.tab = static_cast<OptionsTab>(t);
            sound.play(SoundId::Click, 1.0f);
            return;
        }
    // No lower bound is needed here: drawOptions gives this button a rectangle only when there is
    // a page before the current one, and it clamps guidePage before using it.
    if (mmo::pointInRect(optionsWindow.guidePrevRect, x, y)) {
        --optionsWindow.guidePage;
        sound.play(SoundId::Click, 1.0f);
        return;
    }
    // The upper end works the same way. Two presses before the next draw may step past the last
    // page, and the clamp in drawOptions brings the number back.
    if (mmo::pointInRect(optionsWindow.guideNextRect, x, y)) {
        ++optionsWindow.guidePage;
        sound.play(SoundId::Click, 1.0f);
        return;
    }
    // The index is the option code itself. The loop goes on after a hit, so one press runs one
    // action only while the drawn buttons do not overlap.
    for (int code = 0; code < kOptionCount; ++code)
        if (mmo::pointInRect(optionsWindow.optionRects[code], x, y)) optionsAction(code);
}

// Returns true when the wheel was used here and false when the window is closed, another tab is up
// or the mouse is off the list, which leaves the notches to the caller.
bool Client::scrollControls(float notches) {
    if (!optionsWindow.open || optionsWindow.tab != ControlsTab ||
        !mmo::pointInRect(optionsWindow.controlsRect, mouseX, mouseY))
        return false;
    // A positive notch moves towards the top, by 30 units times the interface scale: at scale 2
    // one notch down adds 60 pixels. Only the top is limited here, because the height of the list
    // is not known until drawOptions has wrapped its text.
    optionsWindow.controlsScroll =
        std::max(0.0f, optionsWindow.controlsScroll - notches * 30 * static_cast<float>(uiScale));
    return true;
}

// Paints the window and, in the same pass, stores the rectangles that optionsClick and
// scrollControls test. Lengths are written in units and multiplied by s, so drawing and pressing
// scale together.
void Client::drawOptions(float W, float H) {
    const auto s = static_cast<float>(uiScale);
    fillRect({0, 0, W, H}, colourOf(0, 0, 0, 160));
    const SDL_FRect P = placeInside(kOptionsWidth * s, kOptionsHeight * s, {0, 0, W, H}, W, H);
    drawPanel(P, true);

    static constexpr const char* tabNames[3] = {"Settings", "Controls", "Guide"};
    for (int i = 0; i < 3; ++i) {
        // Tabs are 108 units wide at steps of 112, which leaves a gap of 4 between them.
        const SDL_FRect t{P.x + 14 * s + 112 * s * static_cast<float>(i), P.y + 12 * s, 108 * s, 22 * s};
        optionsWindow.tabRects[i] = t;
        const bool selected = optionsWindow.tab == i;
        if (selected) {
            fillRect(t, colourOf(54, 60, 74));
            drawBevel(t, colourOf(74, 80, 94), colourOf(54, 60, 74));
            fillRect({t.x + 6 * s, t.y + 22 * s - 3 * s, 108 * s - 12 * s, 2 * s}, Theme::Gold);
        } else {
            fillRect(t, colourOf(24, 26, 32));
            drawBevel(t, colourOf(12, 13, 17), colourOf(74, 80, 94));
        }
        drawText(tabNames[i], t.x + (t.w - textWidth(tabNames[i], s)) / 2, t.y + 7 * s,
                 selected ? Theme::Gold : Theme::TextGrey, s);
    }

    // The box the tabs share. It starts 4 units under the tab row, which ends at 34, and leaves 52
    // units below it for the two bottom buttons and the Esc line.
    const SDL_FRect C{P.x + 14 * s, P.y + 38 * s, P.w - 28 * s, P.h - 90 * s};
    fillRect(C, colourOf(12, 14, 20, 140));
    drawBevel(C, colourOf(12, 13, 17), colourOf(74, 80, 94));
    // Everything a tab may fill in is emptied first. Otherwise the buttons of the tab shown before
    // would go on taking presses under the new one.
    std::fill(std::begin(optionsWindow.optionRects), std::end(optionsWindow.optionRects), SDL_FRect{});
    optionsWindow.guidePrevRect = {};
    optionsWindow.guideNextRect = {};
    optionsWindow.controlsRect = {};
    const float Lx = C.x + 16 * s, Rx = C.x + C.w - 16 * s;

    if (optionsWindow.tab == SettingsTab) {
        static constexpr const char* sizes[3] = {"Automatic", "Small", "Large"};
        static constexpr const char* glass[4] = {"Off", "A little", "On", "Nearly clear"};
        static constexpr const char* volumes[4] = {"Off", "Quiet", "Normal", "Loud"};
        // The text on a row's button, read from the live state at each draw, so a change shows
        // without being passed on. The clamps keep a number outside the range from indexing past
        // its table.
        auto value = [&](OptionCode code) -> std::string {
            switch (code) {
            case FullScreen: return onText(fullscreenOn);
            case InterfaceSize: return sizes[std::clamp(uiScaleSetting, 0, 2)];
            case Names: return shownText(showNames != 0);
            case BattleList: return shownText(showBattleList != 0);
            case SeeThrough: return glass[std::clamp(glassLevel, 0, 3)];
            case Sound: return volumes[std::clamp(volumeSetting, 0, 3)];
            case Chase: return onText(chaseMode != 0);
            case Mount: return mountText(mounts.riding != 0, mounts.kind, mounts.owned);
            case Layout: return newLayout ? "New" : "Classic";
            case ResetLayout: return "Reset";
            case RoundMap: return shownText(!hudHidden[RoundMapFrame]);
            case ErrandsList: return shownText(!hudHidden[ErrandsFrame]);
            case KeysBar: return shownText(!hudHidden[ActionBarFrame]);
            default: return "";
            }
        };
        auto hint = [&](OptionCode code) -> const char* {
            switch (code) {
            case FullScreen: return "F11 also switches it";
            case InterfaceSize: return "Large needs a big window";
            case Names: return "Your target's name always shows";
            case BattleList: return "What is near you, nearest first";
            case SeeThrough: return "The world shows through your panels";
            case Sound: return "Effects for fights, spells and loot";
            case Chase: return "Walk after what you hit in close combat";
            case Mount: return "Ctrl+R rides; pick one in your outfit";
            case Layout: return newLayout ? "Alt+drag moves any frame or key" : "The world beside its side panels";
            case ResetLayout: return "Frames and panels back in place";
            case RoundMap: case ErrandsList: return "New layout only";
            case KeysBar: return "New layout only; F1 to F10 still work";
            default: return "";
            }
        };
        // The rows share the box height less 20 units, rounded down to whole pixels and held to 42
        // units. At scale 1 a box 500 high gives 480 / 13, so 36; one 600 high gives 44, cut to
        // 42.
        const float pitch = std::min(std::floor((C.h - 20 * s) / kSettingsRows), 42 * s);
        for (int i = 0; i < kSettingsRows; ++i) {
            const SettingsRow& row = kRows[i];
            const float y = C.y + 10 * s + pitch * static_cast<float>(i);
            drawText(row.label, Lx, y + s, Theme::TextWhite, s);
            // The width ends 8 units short of the button, so a long hint is fitted and does not
            // run under it.
            drawText(fitText(hint(row.code), Rx - 128 * s - Lx, s), Lx, y + 15 * s, Theme::TextGrey, s);
            const SDL_FRect button{Rx - 120 * s, y + 2 * s, 120 * s, 22 * s};
            drawButtonFace(button, value(row.code));
            // Stored under the option code and not under i, since optionsClick passes the index on
            // as the code.
            optionsWindow.optionRects[row.code] = button;
            if (i + 1 < kSettingsRows) fillRect({Lx, y + pitch - 6 * s, Rx - Lx, 1}, colourOf(60, 66, 80));
        }
    } else if (optionsWindow.tab == ControlsTab) {
        // A cap is its text plus 12 units, but at least 22, so a single letter still looks like a
        // key.
        auto capWidth = [&](const char* key) { return std::max(12 * s + textWidth(key, s), 22 * s); };
        // Measures the widest run of caps over all sections first, so that every description can
        // start in one column.
        float K = 0;
        for (const ControlSection& section : controlSections())
            for (const ControlRow& row : section.rows) {
                float total = 0;
                // This sum must match the steps the painting loop takes. At scale 1, caps of 40
                // and 22 give 42 + 36 = 78: each has a gap of 2 and the second adds 12 for its
                // "+".
                for (std::size_t k = 0; k < row.keys.size(); ++k)
                    total += capWidth(row.keys[k]) + 2 * s + (k > 0 ? 12 * s : 0);
                K = std::max(K, total);
            }
        const float Dx = Lx + K + 16 * s;
        optionsWindow.controlsRect = C;
        // Scrolled rows would otherwise paint over the tabs and the bottom buttons. One pixel is
        // left on each side for the bevel.
        const SDL_Rect clip{static_cast<int>(C.x) + 1, static_cast<int>(C.y) + 1, static_cast<int>(C.w) - 2,
                            static_cast<int>(C.h) - 2};
        SDL_SetRenderClipRect(renderer, &clip);
        const float top = C.y + 14 * s - optionsWindow.controlsScroll;
        float y = top;
        for (const ControlSection& section : controlSections()) {
            drawText(section.title, Lx, y, Theme::Gold, s);
            y += 14 * s;
            for (const ControlRow& row : section.rows) {
                float x = Lx + 6 * s;
                for (std::size_t k = 0; k < row.keys.size(); ++k) {
                    if (k > 0) {
                        drawText("+", x + 2 * s, y + 4 * s, Theme::TextGrey, s);
                        x += 12 * s;
                    }
                    const float w = capWidth(row.keys[k]);
                    const SDL_FRect cap{x, y, w, 17 * s};
                    fillRect(cap, colourOf(58, 62, 76));
                    drawBevel(cap, colourOf(120, 126, 142), colourOf(20, 22, 28));
                    fillRect({x + 1, y + 14 * s, w - 2, 2 * s}, colourOf(38, 40, 50));
                    drawText(row.keys[k], x + (w - textWidth(row.keys[k], s)) / 2, y + 4 * s, Theme::TextWhite, s);
                    x += w + 2 * s;
                }
                const std::vector<std::string> lines = wrapText(row.description, Rx - 8 * s - Dx, s);
                for (std::size_t k = 0; k < lines.size(); ++k)
                    drawText(lines[k], Dx, y + 4 * s + 13 * s * static_cast<float>(k), colourOf(206, 208, 216), s);
                // One line takes 19 units and each further one 13, so three lines take 45. There
                // must be at least one line, because size() - 1 is unsigned.
                y += 19 * s + 13 * s * static_cast<float>(lines.size() - 1);
            }
            y += 3 * s;
        }
        // The clip belongs to the renderer and stays until it is lifted; the bottom buttons lie
        // outside it and would not appear.
        SDL_SetRenderClipRect(renderer, nullptr);
        // The scroll offset cancels out in y - top, so this is the full height of the list
        // wherever it stands.
        const float total = (y - top) + 14 * s;
        const float visible = C.h - 4 * s;
        // Now the height is known, the lower end can be limited, and the rows follow it from the
        // next draw. A list that fits gets 0.
        optionsWindow.controlsScroll = std::clamp(optionsWindow.controlsScroll, 0.0f, std::max(0.0f, total - visible));
        if (total > visible) {
            const SDL_FRect track{C.x + C.w - 7 * s, C.y + 4 * s, 3 * s, C.h - 8 * s};
            fillRect(track, colourOf(40, 44, 56));
            // The thumb is to the track as the visible part is to the whole, but no shorter than
            // 20 units. With 400 of 800 visible and a track of 396 it is 198 long, and a scroll of
            // 200 puts it 99 down.
            const float thumb = std::max(track.h * visible / total, 20 * s);
            const float at =
                track.y + optionsWindow.controlsScroll / std::max(total - visible, 1.0f) * (track.h - thumb);
            fillRect({track.x, at, track.w, thumb}, colourOf(150, 128, 82));
        }
    } else {
        const int n = static_cast<int>(optionsWindow.guidePages.size());
        // With no pages this gives 0, so the footer below still works and reads "1 of 1".
        optionsWindow.guidePage = std::clamp(optionsWindow.guidePage, 0, std::max(n - 1, 0));
        if (n == 0) {
            drawText("The guide is missing from this copy of the game.", Lx, C.y + 14 * s, Theme::TextGrey, s);
        } else {
            const GuidePage& page = optionsWindow.guidePages[static_cast<std::size_t>(optionsWindow.guidePage)];
            drawText(page.title, Lx, C.y + 14 * s, Theme::Gold, 2 * s);
            float y = C.y + 40 * s;
            for (const std::string& line : page.lines) {
                // An empty line in the text is a paragraph gap of 6 units, less than the 13 of a
                // written line. Nothing clips or scrolls here, so a page has to be short enough to
                // end above the footer.
                if (line.empty()) {
                    y += 6 * s;
                    continue;
                }
                for (const std::string& piece : wrapText(line, Rx - Lx, s)) {
                    drawText(piece, Lx, y, colourOf(214, 216, 222), s);
                    y += 13 * s;
                }
            }
        }
        const int pages = std::max(n, 1);
        const std::string count = std::to_string(optionsWindow.guidePage + 1) + " of " + std::to_string(pages);
        drawText(count, C.x + (C.w - textWidth(count, s)) / 2, C.y + C.h - 22 * s, Theme::TextGrey, s);
        // On the first page the rectangle stays empty, as cleared above; optionsClick relies on
        // that for its lower limit.
        if (optionsWindow.guidePage > 0) {
            optionsWindow.guidePrevRect = {C.x + 14 * s, C.y + C.h - 28 * s, 90 * s, 20 * s};
            drawButtonFace(optionsWindow.guidePrevRect, "Previous");
        }
        // With 3 pages, index 2 reads "3 of 3" and 2 + 1 < 3 fails, so the last page has no Next.
        if (optionsWindow.guidePage + 1 < pages) {
            optionsWindow.guideNextRect = {C.x + C.w - 104 * s, C.y + C.h - 28 * s, 90 * s, 20 * s};
            drawButtonFace(optionsWindow.guideNextRect, "Next");
        }
    }

    // These two are set on all three tabs and must come after the rectangles are cleared at the
    // top.
    optionsWindow.optionRects[ExitGame] = {P.x + 14 * s, P.y + P.h - 34 * s, 130 * s, 22 * s};
    drawButtonFace(optionsWindow.optionRects[ExitGame], "Exit game");
    optionsWindow.optionRects[BackToGame] = {P.x + P.w - 144 * s, P.y + P.h - 34 * s, 130 * s, 22 * s};
    drawButtonFace(optionsWindow.optionRects[BackToGame], "Back to game");
    const std::string esc = "Esc closes this window";
    drawText(esc, P.x + (P.w - textWidth(esc, s)) / 2, P.y + P.h - 27 * s, Theme::TextGrey, s);
}
