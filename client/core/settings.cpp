/*
 * Reads and writes the settings as pairs of a word and a number, driven by one table that ties
 * each word to a Settings member and its range. Loading parses the file's text through
 * readSettings, and saving writes what settingsText builds. The layout choice and the key bindings
 * are not in the table and are handled separately in both directions.
 */
#include "client/core/settings.hpp"

#include <algorithm>
#include <cstring>

#include "client/core/text_numbers.hpp"
#include "shared/files.hpp"

using mmo::i32;
using mmo::u8;

namespace {

u8 flag(i32 n) { return n != 0 ? 1 : 0; }

// Exactly one of the two member pointers is set, and it decides how the value is stored. The range
// is applied to numbers only.
struct Field {
    const char* word;
    i32 Settings::*number;
    u8 Settings::*flag;
    i32 low, high;
};

// The file order; "classic" is written between secure and glass.
constexpr Field kFields[] = {
    {"ui", &Settings::uiScaleSetting, nullptr, 0, 2},
    {"names", nullptr, &Settings::showNames, 0, 1},
    {"battle", nullptr, &Settings::showBattleList, 0, 1},
    {"skills", nullptr, &Settings::showSkills, 0, 1},
    {"spells", nullptr, &Settings::showSpells, 0, 1},
    {"friends", nullptr, &Settings::showFriends, 0, 1},
    {"volume", &Settings::volumeSetting, nullptr, 0, 3},
    {"guide", nullptr, &Settings::guideSeen, 0, 1},
    {"chase", nullptr, &Settings::chaseMode, 0, 1},
    {"fight", &Settings::fightMode, nullptr, 0, 2},
    {"secure", nullptr, &Settings::secureMode, 0, 1},
    {"glass", &Settings::glassLevel, nullptr, 0, 3},
};

} // namespace

void readSettings(std::istream& in, Settings& settings, const std::function<void(bool classic)>& setClassic) {
    std::string word;
    while (in >> word) {
        if (word == "key") {
            i32 i = 0, type = 0, value = 0;
            // The checks run left to right, so the ranges are tested only after all three numbers
            // were read. "key 3 1 65" sets binding 3 to type 1, value 65, while index 10 is
            // dropped.
            if (readNumber(in, i) && readNumber(in, type) && readNumber(in, value) && i >= 0 && i <= 9 &&
                type >= 0 && type <= 6)
                settings.keyBindings[static_cast<std::size_t>(i)] = {type, value};
            continue; // a failed read ends the loop at the next word
        }
        // The number is read before the word is looked up, so an unknown word is skipped together
        // with its value.
        i32 n = 0;
        if (!readNumber(in, n)) return;
        if (word == "classic") {
            if (setClassic) setClassic(n != 0);
            continue;
        }
        for (const Field& f : kFields) {
            if (word != f.word) continue;
            if (f.number)
                settings.*f.number = std::clamp(n, f.low, f.high);
            else
                settings.*f.flag = flag(n);
            break;
        }
    }
}

std::string settingsText(const Settings& settings, bool classic) {
    auto out = classicWriter();
    for (const Field& f : kFields) {
        // The layout choice has no member in Settings, so its line is slipped in when the loop
        // reaches "glass".
        if (std::strcmp(f.word, "glass") == 0) out << "classic " << (classic ? 1 : 0) << '\n';
        out << f.word << ' ' << (f.number ? settings.*f.number : static_cast<i32>(flag(settings.*f.flag))) << '\n';
    }
    for (std::size_t i = 0; i < settings.keyBindings.size(); ++i)
        out << "key " << i << ' ' << settings.keyBindings[i].type << ' ' << settings.keyBindings[i].value << '\n';
    return out.str();
}

void loadSettingsFile(const std::string& folder, Settings& settings,
                      const std::function<void(bool classic)>& setClassic) {
    const auto bytes = mmo::readFile(folder + kSettingsFile);
    // Without a file the settings keep their present values and setClassic is not called.
    if (!bytes) return;
    auto in = classicReader(std::string(bytes->begin(), bytes->end()));
    readSettings(in, settings, setClassic);
}

bool saveSettingsFile(const std::string& folder, const Settings& settings, bool classic) {
    return mmo::writeFileAtomic(folder + kSettingsFile, settingsText(settings, classic));
}
