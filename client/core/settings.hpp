#pragma once
// The player's preferences and the file settings.txt in the per-user folder:
// word-and-number pairs, unknown words skipped so older and newer files stay
// readable.
#include <array>
#include <functional>
#include <istream>
#include <string>

#include "shared/types.hpp"

// What action key F1 + i does: type 0..6 and its argument.
// Kept here until the key bar brings its own header; only one definition may remain.
struct HotkeyBinding {
    mmo::i32 type = 0;
    mmo::i32 value = -1;
};

// The values settings.txt holds, by their members' names. The layout choice is
// not here: the Client keeps `newLayout` and switches it through setClassic.
struct Settings {
    mmo::i32 uiScaleSetting = 0; // 0 automatic, 1, 2
    mmo::u8 showNames = 1;
    mmo::u8 showBattleList = 1;
    mmo::u8 showSkills = 1;
    mmo::u8 showSpells = 0;
    mmo::u8 showFriends = 1;
    mmo::i32 volumeSetting = 2; // 0..3, master volume = value x 0.33
    mmo::u8 guideSeen = 0;
    mmo::u8 chaseMode = 1;
    mmo::i32 fightMode = 1; // 0..2
    mmo::u8 secureMode = 1;
    mmo::i32 glassLevel = 2; // 0..3
    std::array<HotkeyBinding, 10> keyBindings{};
};

inline const char* const kSettingsFile = "settings.txt";

// Applies the words of a settings text in order; "classic" calls setClassic at
// once, so the layout switches before the remaining words are read. Reading
// ends at the first word whose number cannot be read.
void readSettings(std::istream& in, Settings& settings, const std::function<void(bool classic)>& setClassic);
std::string settingsText(const Settings& settings, bool classic);

// folder is the per-user folder (file names are appended to it). A missing file keeps every value.
void loadSettingsFile(const std::string& folder, Settings& settings,
                      const std::function<void(bool classic)>& setClassic);
// Written whole through a temporary file; false when it could not be written.
bool saveSettingsFile(const std::string& folder, const Settings& settings, bool classic);
