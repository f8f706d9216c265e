#pragma once
// Where the player put the interface's pieces: layout_hud1.txt for the new
// (HUD) layout and layout4.txt for the classic one, in the per-user folder.
// Only the file of the layout in use is read and written.
#include <SDL3/SDL_rect.h>

#include <array>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shared/types.hpp"

// The layout values both files hold, by their members' names. Section ids are
// `PanelId` values 0..8, HUD frame ids `HudFrame` values 0..5.
struct SavedLayout {
    std::map<mmo::i32, SDL_FPoint> floatingPanels;
    std::map<mmo::i32, float> panelHeightLimit;
    std::array<mmo::u8, 9> panelFolded{};
    std::array<std::vector<mmo::i32>, 2> panelColumns{{{2, 4, 3, 8}, {0, 5, 6, 7, 1}}};
    std::array<std::array<float, 2>, 6> hudFrameOffset{};
    std::array<std::array<float, 2>, 10> keyIconOffset{};
    mmo::i32 mapZoomStep = 1;
    std::array<mmo::u8, 6> hudHidden{};
    mmo::u8 trackerCollapsed = 0;
    std::set<mmo::i32> followsDefault; // not stored: such sections are not written
    mmo::u8 firstRun = 0;              // set when layout_hud1.txt cannot be opened
};

inline const char* const kHudLayoutFile = "layout_hud1.txt";
inline const char* const kClassicLayoutFile = "layout4.txt";

// Applies records up to the first one that cannot be read; out-of-range ones are skipped.
void readHudLayout(std::istream& in, SavedLayout& layout);
std::string hudLayoutText(const SavedLayout& layout);
// False when the columns are malformed: then nothing at all is taken from the file.
bool readClassicLayout(std::istream& in, SavedLayout& layout);
std::string classicLayoutText(const SavedLayout& layout);

// folder is the per-user folder. A missing file changes nothing (the HUD file also marks the first run).
void loadHudLayoutFile(const std::string& folder, SavedLayout& layout);
void loadClassicLayoutFile(const std::string& folder, SavedLayout& layout);
void loadLayoutFile(const std::string& folder, SavedLayout& layout, bool newLayout);
// Each file is written whole through a temporary file; false when it could not be written.
bool saveHudLayoutFile(const std::string& folder, const SavedLayout& layout);
bool saveClassicLayoutFile(const std::string& folder, const SavedLayout& layout);
bool saveLayoutFile(const std::string& folder, const SavedLayout& layout, bool newLayout);

// What a switch of layout forgets before the other layout's file is read.
void forgetFloatingSections(SavedLayout& layout);
