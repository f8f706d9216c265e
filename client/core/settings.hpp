#pragma once
// The player's preferences in settings.txt in the per-user folder:
// word-and-number pairs, unknown words skipped so older and newer files stay
// readable.
//
// The values live in the Client under their own names; these functions take
// any holder with those members: i32 uiScaleSetting, volumeSetting, fightMode,
// glassLevel; u8 showNames, showBattleList, showSkills, showSpells,
// showFriends, guideSeen, chaseMode, secureMode; and keyBindings, ten records
// {i32 type, i32 value}. The layout choice is the Client's `newLayout`,
// switched through setClassic.
#include <algorithm>
#include <functional>
#include <istream>
#include <string>
#include <type_traits>

#include "client/core/text_numbers.hpp"
#include "shared/files.hpp"
#include "shared/types.hpp"

inline const char* const kSettingsFile = "settings.txt";

namespace settings_detail {

inline mmo::u8 flag(mmo::i32 n) { return n != 0 ? 1 : 0; }

// Stands for the "classic" word, whose value is the layout choice, not a member.
struct ClassicWord {};

// Every setting but "key" in file order, applied to or read from the holder.
// "classic" sits between secure and glass.
template <class S, class Visit>
void eachSetting(S& s, Visit&& visit) {
    visit("ui", s.uiScaleSetting, 0, 2);
    visit("names", s.showNames, 0, 1);
    visit("battle", s.showBattleList, 0, 1);
    visit("skills", s.showSkills, 0, 1);
    visit("spells", s.showSpells, 0, 1);
    visit("friends", s.showFriends, 0, 1);
    visit("volume", s.volumeSetting, 0, 3);
    visit("guide", s.guideSeen, 0, 1);
    visit("chase", s.chaseMode, 0, 1);
    visit("fight", s.fightMode, 0, 2);
    visit("secure", s.secureMode, 0, 1);
    ClassicWord classic;
    visit("classic", classic, 0, 1);
    visit("glass", s.glassLevel, 0, 3);
}

} // namespace settings_detail

// Applies the words of a settings text in order. "classic" calls setClassic at
// once, so the layout switches before the remaining words are read. Numbers
// are clamped to their range, flags become 0 or 1, key lines out of range are
// ignored; reading ends at the first word whose number cannot be read.
template <class S>
void readSettings(std::istream& in, S& s, const std::function<void(bool classic)>& setClassic) {
    std::string word;
    while (in >> word) {
        if (word == "key") {
            mmo::i32 i = 0, type = 0, value = 0;
            if (readNumber(in, i) && readNumber(in, type) && readNumber(in, value) && i >= 0 && i <= 9 &&
                type >= 0 && type <= 6) {
                s.keyBindings[i].type = type;
                s.keyBindings[i].value = value;
            }
            continue; // a failed read ends the loop at the next word
        }
        mmo::i32 n = 0;
        if (!readNumber(in, n)) return;
        settings_detail::eachSetting(s, [&](const char* name, auto& member, mmo::i32 low, mmo::i32 high) {
            if (word != name) return;
            using T = std::remove_cvref_t<decltype(member)>;
            if constexpr (std::is_same_v<T, settings_detail::ClassicWord>) {
                if (setClassic) setClassic(n != 0);
            } else if constexpr (std::is_same_v<T, mmo::u8>) {
                member = settings_detail::flag(n);
            } else {
                member = std::clamp(n, low, high);
            }
        });
    }
}

template <class S>
std::string settingsText(const S& s, bool classic) {
    auto out = classicWriter();
    settings_detail::eachSetting(s, [&](const char* name, const auto& member, mmo::i32, mmo::i32) {
        using T = std::remove_cvref_t<decltype(member)>;
        out << name << ' ';
        if constexpr (std::is_same_v<T, settings_detail::ClassicWord>)
            out << (classic ? 1 : 0);
        else if constexpr (std::is_same_v<T, mmo::u8>)
            out << static_cast<int>(settings_detail::flag(member));
        else
            out << member;
        out << '\n';
    });
    for (int i = 0; i < 10; ++i)
        out << "key " << i << ' ' << s.keyBindings[i].type << ' ' << s.keyBindings[i].value << '\n';
    return out.str();
}

// folder is the per-user folder (file names are appended to it). A missing
// file keeps every value.
template <class S>
void loadSettingsFile(const std::string& folder, S& s, const std::function<void(bool classic)>& setClassic) {
    const auto bytes = mmo::readText(folder + kSettingsFile, mmo::kTextFileLimit);
    if (!bytes) return;
    auto in = classicReader(std::move(*bytes));
    readSettings(in, s, setClassic);
}

// Written whole through a temporary file; false when it could not be written.
template <class S>
bool saveSettingsFile(const std::string& folder, const S& s, bool classic) {
    return mmo::writeFileAtomic(folder + kSettingsFile, settingsText(s, classic));
}
