#pragma once
// Where the player put the interface's pieces: layout_hud1.txt for the new
// (HUD) layout and layout4.txt for the classic one, in the per-user folder.
// Only the file of the layout in use is read and written.
//
// The functions take any holder with the members of SavedLayout below, under
// the same names (the Client, or a SavedLayout it owns): maps keyed by the
// section id in ascending order, fixed arrays indexed by id.
#include <SDL3/SDL_rect.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/core/text_numbers.hpp"
#include "shared/files.hpp"
#include "shared/types.hpp"

// Section ids are `PanelId` values 0..8, HUD frame ids `HudFrame` values 0..5.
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
    std::set<mmo::i32> followsDefault; // not stored: such floating sections are not written
    mmo::u8 firstRun = 0;              // set when layout_hud1.txt cannot be opened
};

inline const char* const kHudLayoutFile = "layout_hud1.txt";
inline const char* const kClassicLayoutFile = "layout4.txt";

namespace layout_detail {

inline constexpr mmo::i32 kPanels = 9;
inline constexpr mmo::i32 kHudFrames = 6;
inline constexpr mmo::i32 kKeys = 10;

inline bool within(mmo::i32 n, mmo::i32 count) { return n >= 0 && n < count; }
inline bool offsetInBounds(float a, float b) { return std::fabs(a) < 8000.0f && std::fabs(b) < 8000.0f; }
inline bool heightInBounds(float h) { return h >= 34.0f && h < 2000.0f; }

// One record of a word, an integer and two numbers; false ends the reading.
struct Record {
    std::string word;
    mmo::i32 n = 0;
    float a = 0, b = 0;
};
inline bool readRecord(std::istream& in, Record& r) {
    return static_cast<bool>(in >> r.word) && readNumber(in, r.n) && readNumber(in, r.a) && readNumber(in, r.b);
}

// The records both files share; true when the record was one of them.
template <class L>
bool applySectionRecord(const Record& r, L& layout) {
    if (r.word == "float") {
        if (within(r.n, kPanels)) {
            auto& p = layout.floatingPanels[r.n];
            p.x = r.a;
            p.y = r.b;
        }
        return true;
    }
    if (r.word == "height") {
        if (within(r.n, kPanels) && heightInBounds(r.a)) layout.panelHeightLimit[r.n] = r.a;
        return true;
    }
    return false;
}

template <class L>
void writeHeights(std::ostream& out, const L& layout) {
    for (const auto& [id, h] : layout.panelHeightLimit) out << "height " << id << ' ' << h << " 0\n";
}

template <class Offsets>
void writeOffsets(std::ostream& out, const char* word, const Offsets& offsets, mmo::i32 count) {
    for (mmo::i32 i = 0; i < count; ++i)
        if (offsets[i][0] != 0.0f || offsets[i][1] != 0.0f)
            out << word << ' ' << i << ' ' << offsets[i][0] << ' ' << offsets[i][1] << '\n';
}

} // namespace layout_detail

// Applies records up to the first one that cannot be read; out-of-range ones are skipped.
template <class L>
void readHudLayout(std::istream& in, L& layout) {
    using namespace layout_detail;
    Record r;
    while (readRecord(in, r)) {
        if (applySectionRecord(r, layout)) continue;
        if (r.word == "frame") {
            if (within(r.n, kHudFrames) && offsetInBounds(r.a, r.b)) {
                layout.hudFrameOffset[r.n][0] = r.a;
                layout.hudFrameOffset[r.n][1] = r.b;
            }
        } else if (r.word == "folded") {
            if (within(r.n, kPanels)) layout.panelFolded[r.n] = 1;
        } else if (r.word == "hidden") {
            if (within(r.n, kHudFrames)) layout.hudHidden[r.n] = 1;
        } else if (r.word == "key") {
            if (within(r.n, kKeys) && offsetInBounds(r.a, r.b)) {
                layout.keyIconOffset[r.n][0] = r.a;
                layout.keyIconOffset[r.n][1] = r.b;
            }
        } else if (r.word == "zoom") {
            layout.mapZoomStep = std::clamp(r.n, 0, 4);
        } else if (r.word == "tracker") {
            layout.trackerCollapsed = r.n != 0 ? 1 : 0;
        }
    }
}

template <class L>
std::string hudLayoutText(const L& layout) {
    using namespace layout_detail;
    auto out = classicWriter();
    for (const auto& [id, p] : layout.floatingPanels) {
        const auto& follows = layout.followsDefault;
        if (std::find(std::begin(follows), std::end(follows), id) == std::end(follows))
            out << "float " << id << ' ' << p.x << ' ' << p.y << '\n';
    }
    writeHeights(out, layout);
    writeOffsets(out, "frame", layout.hudFrameOffset, kHudFrames);
    for (mmo::i32 i = 0; i < kPanels; ++i)
        if (layout.panelFolded[i]) out << "folded " << i << " 1 0\n";
    out << "zoom " << layout.mapZoomStep << " 0 0\n";
    writeOffsets(out, "key", layout.keyIconOffset, kKeys);
    for (mmo::i32 i = 0; i < kHudFrames; ++i)
        if (layout.hudHidden[i]) out << "hidden " << i << " 1 0\n";
    out << "tracker " << (layout.trackerCollapsed ? 1 : 0) << " 0 0\n";
    return out.str();
}

// False when the columns are malformed: then nothing at all is taken from the file.
template <class L>
bool readClassicLayout(std::istream& in, L& layout) {
    using namespace layout_detail;
    std::array<std::vector<mmo::i32>, 2> columns;
    std::array<bool, kPanels> seen{};
    mmo::i32 count = 0;
    for (auto& column : columns) {
        for (;;) {
            mmo::i32 id = 0;
            if (!readNumber(in, id)) return false;
            if (id < 0) break;
            if (id >= kPanels || seen[static_cast<std::size_t>(id)]) return false;
            seen[static_cast<std::size_t>(id)] = true;
            column.push_back(id);
            ++count;
        }
    }
    // A file may list every section but 8; it then goes to the end of the left column.
    if (count == kPanels - 1 && !seen[kPanels - 1])
        columns[0].push_back(kPanels - 1);
    else if (count != kPanels)
        return false;
    layout.panelColumns[0] = columns[0];
    layout.panelColumns[1] = columns[1];

    for (mmo::i32 id = 0; id < count; ++id) {
        mmo::i32 folded = 0;
        if (!readNumber(in, folded)) break;
        layout.panelFolded[id] = folded != 0 ? 1 : 0;
    }
    Record r;
    while (readRecord(in, r)) applySectionRecord(r, layout);
    return true;
}

template <class L>
std::string classicLayoutText(const L& layout) {
    auto out = classicWriter();
    for (int c = 0; c < 2; ++c) {
        for (mmo::i32 id : layout.panelColumns[c]) out << id << ' ';
        out << "-1\n";
    }
    for (mmo::i32 i = 0; i < layout_detail::kPanels; ++i) out << (layout.panelFolded[i] ? 1 : 0) << ' ';
    out << '\n';
    for (const auto& [id, p] : layout.floatingPanels) out << "float " << id << ' ' << p.x << ' ' << p.y << '\n';
    layout_detail::writeHeights(out, layout);
    return out.str();
}

// folder is the per-user folder. A missing file changes nothing; a missing HUD
// file also marks the first run.
template <class L>
void loadHudLayoutFile(const std::string& folder, L& layout) {
    const auto bytes = mmo::readText(folder + kHudLayoutFile, mmo::kTextFileLimit);
    layout.firstRun = bytes ? 0 : 1;
    if (!bytes) return;
    auto in = classicReader(std::move(*bytes));
    readHudLayout(in, layout);
}

template <class L>
void loadClassicLayoutFile(const std::string& folder, L& layout) {
    const auto bytes = mmo::readText(folder + kClassicLayoutFile, mmo::kTextFileLimit);
    if (!bytes) return;
    auto in = classicReader(std::move(*bytes));
    readClassicLayout(in, layout);
}

template <class L>
void loadLayoutFile(const std::string& folder, L& layout, bool newLayout) {
    if (newLayout)
        loadHudLayoutFile(folder, layout);
    else
        loadClassicLayoutFile(folder, layout);
}

// Each file is written whole through a temporary file; false when it could not be written.
template <class L>
bool saveHudLayoutFile(const std::string& folder, const L& layout) {
    return mmo::writeFileAtomic(folder + kHudLayoutFile, hudLayoutText(layout));
}

template <class L>
bool saveClassicLayoutFile(const std::string& folder, const L& layout) {
    return mmo::writeFileAtomic(folder + kClassicLayoutFile, classicLayoutText(layout));
}

template <class L>
bool saveLayoutFile(const std::string& folder, const L& layout, bool newLayout) {
    return newLayout ? saveHudLayoutFile(folder, layout) : saveClassicLayoutFile(folder, layout);
}

// What a switch of layout forgets before the other layout's file is read.
template <class L>
void forgetFloatingSections(L& layout) {
    layout.floatingPanels.clear();
    layout.followsDefault.clear();
    layout.panelHeightLimit.clear();
    for (mmo::i32 i = 0; i < layout_detail::kPanels; ++i) layout.panelFolded[i] = 0;
}
