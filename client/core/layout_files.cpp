/*
 * Turns a SavedLayout into the text of its two files and back. Loading reads a whole file into
 * memory and parses it over the layout passed in, so whatever the file does not mention keeps its
 * earlier value. The HUD file is a plain run of records, while the classic file starts with two
 * columns of section ids and nine fold flags and has records after them. Saving builds the full
 * text first and hands it to an atomic write. Reader and writer of a format must change together,
 * since the classic header is recognised by position alone.
 */
#include "client/core/layout_files.hpp"

#include <algorithm>
#include <cmath>

#include "client/core/text_numbers.hpp"
#include "shared/files.hpp"

using mmo::i32;

namespace {

// These counts must equal the array sizes in SavedLayout, because they are the bounds checked
// before a number from a file is used as an index.
constexpr i32 kPanels = 9;
constexpr i32 kHudFrames = 6;
constexpr i32 kKeys = 10;

bool within(i32 n, i32 count) { return n >= 0 && n < count; }
// A NaN fails these comparisons too, so it is refused like a value out of range.
bool offsetInBounds(float a, float b) { return std::fabs(a) < 8000.0f && std::fabs(b) < 8000.0f; }
bool heightInBounds(float h) { return h >= 34.0f && h < 2000.0f; }

// One record of a word, an integer and two numbers; false ends the reading.
struct Record {
    std::string word;
    i32 n = 0;
    float a = 0, b = 0;
};
bool readRecord(std::istream& in, Record& r) {
    // All four fields are required, which is why the writers pad with zeros, as in "folded 3 1 0".
    // A record with an unknown word but valid numbers is read whole and passed over.
    return static_cast<bool>(in >> r.word) && readNumber(in, r.n) && readNumber(in, r.a) && readNumber(in, r.b);
}

// The records both files share; true when the record was one of them.
bool applySectionRecord(const Record& r, SavedLayout& layout) {
    if (r.word == "float") {
        if (within(r.n, kPanels)) layout.floatingPanels[r.n] = SDL_FPoint{r.a, r.b};
        // Also true for an id out of range: the record is dropped, but the caller need not try its
        // word further.
        return true;
    }
    if (r.word == "height") {
        if (within(r.n, kPanels) && heightInBounds(r.a)) layout.panelHeightLimit[r.n] = r.a;
        return true;
    }
    return false;
}

void writeHeights(std::ostream& out, const SavedLayout& layout) {
    for (const auto& [id, h] : layout.panelHeightLimit) out << "height " << id << ' ' << h << " 0\n";
}

void loadText(const std::string& path, SavedLayout& layout, bool hud) {
    const auto bytes = mmo::readFile(path);
    // Set before the early return, so that a missing file still marks the first run.
    if (hud) layout.firstRun = bytes ? 0 : 1;
    if (!bytes) return;
    auto in = classicReader(std::string(bytes->begin(), bytes->end()));
    if (hud)
        readHudLayout(in, layout);
    else
        readClassicLayout(in, layout);
}

} // namespace

void readHudLayout(std::istream& in, SavedLayout& layout) {
    Record r;
    while (readRecord(in, r)) {
        if (applySectionRecord(r, layout)) continue;
        if (r.word == "frame") {
            if (within(r.n, kHudFrames) && offsetInBounds(r.a, r.b)) layout.hudFrameOffset[r.n] = {r.a, r.b};
        } else if (r.word == "folded") {
            // Records here can set a flag but not clear it, so flags left from earlier survive the
            // load unless they are reset first.
            if (within(r.n, kPanels)) layout.panelFolded[r.n] = 1;
        } else if (r.word == "hidden") {
            if (within(r.n, kHudFrames)) layout.hudHidden[r.n] = 1;
        } else if (r.word == "key") {
            if (within(r.n, kKeys) && offsetInBounds(r.a, r.b)) layout.keyIconOffset[r.n] = {r.a, r.b};
        } else if (r.word == "zoom") {
            // A step of 7 becomes 4 and one of -2 becomes 0.
            layout.mapZoomStep = std::clamp(r.n, 0, 4);
        } else if (r.word == "tracker") {
            layout.trackerCollapsed = r.n != 0 ? 1 : 0;
        }
    }
}

std::string hudLayoutText(const SavedLayout& layout) {
    auto out = classicWriter();
    for (const auto& [id, p] : layout.floatingPanels)
        if (!layout.followsDefault.contains(id)) out << "float " << id << ' ' << p.x << ' ' << p.y << '\n';
    writeHeights(out, layout);
    for (i32 i = 0; i < kHudFrames; ++i) {
        const auto& o = layout.hudFrameOffset[static_cast<std::size_t>(i)];
        // A zero offset is left out, and reads back as zero into a fresh layout.
        if (o[0] != 0.0f || o[1] != 0.0f) out << "frame " << i << ' ' << o[0] << ' ' << o[1] << '\n';
    }
    for (i32 i = 0; i < kPanels; ++i)
        if (layout.panelFolded[static_cast<std::size_t>(i)]) out << "folded " << i << " 1 0\n";
    out << "zoom " << layout.mapZoomStep << " 0 0\n";
    for (i32 i = 0; i < kKeys; ++i) {
        const auto& o = layout.keyIconOffset[static_cast<std::size_t>(i)];
        if (o[0] != 0.0f || o[1] != 0.0f) out << "key " << i << ' ' << o[0] << ' ' << o[1] << '\n';
    }
    for (i32 i = 0; i < kHudFrames; ++i)
        if (layout.hudHidden[static_cast<std::size_t>(i)]) out << "hidden " << i << " 1 0\n";
    out << "tracker " << (layout.trackerCollapsed ? 1 : 0) << " 0 0\n";
    return out.str();
}

bool readClassicLayout(std::istream& in, SavedLayout& layout) {
    std::array<std::vector<i32>, 2> columns;
    std::array<bool, kPanels> seen{};
    i32 count = 0;
    for (auto& column : columns) {
        for (;;) {
            i32 id = 0;
            if (!readNumber(in, id)) return false;
            // A negative number closes the column, so an empty column is just "-1".
            if (id < 0) break;
            // A repeated id would put one section in two places, so it spoils the whole file.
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
    // Assigned only after both columns have passed, so a false return leaves the layout untouched.
    layout.panelColumns = columns;

    // As many flags as ids were listed: with "2 4 3 -1 0 5 6 7 1 -1" the count is 8, section 8
    // joins the left column, and flags are read for 0 to 7.
    for (i32 id = 0; id < count; ++id) {
        i32 folded = 0;
        if (!readNumber(in, folded)) break;
        layout.panelFolded[static_cast<std::size_t>(id)] = folded != 0 ? 1 : 0;
    }
    Record r;
    while (readRecord(in, r)) applySectionRecord(r, layout);
    return true;
}

std::string classicLayoutText(const SavedLayout& layout) {
    auto out = classicWriter();
    for (const auto& column : layout.panelColumns) {
        // The default left column comes out as "2 4 3 8 -1".
        for (i32 id : column) out << id << ' ';
        out << "-1\n";
    }
    for (auto folded : layout.panelFolded) out << (folded ? 1 : 0) << ' ';
    out << '\n';
    for (const auto& [id, p] : layout.floatingPanels) out << "float " << id << ' ' << p.x << ' ' << p.y << '\n';
    writeHeights(out, layout);
    return out.str();
}

void loadHudLayoutFile(const std::string& folder, SavedLayout& layout) {
    loadText(folder + kHudLayoutFile, layout, true);
}

void loadClassicLayoutFile(const std::string& folder, SavedLayout& layout) {
    loadText(folder + kClassicLayoutFile, layout, false);
}

void loadLayoutFile(const std::string& folder, SavedLayout& layout, bool newLayout) {
    if (newLayout)
        loadHudLayoutFile(folder, layout);
    else
        loadClassicLayoutFile(folder, layout);
}

bool saveHudLayoutFile(const std::string& folder, const SavedLayout& layout) {
    return mmo::writeFileAtomic(folder + kHudLayoutFile, hudLayoutText(layout));
}

bool saveClassicLayoutFile(const std::string& folder, const SavedLayout& layout) {
    return mmo::writeFileAtomic(folder + kClassicLayoutFile, classicLayoutText(layout));
}

bool saveLayoutFile(const std::string& folder, const SavedLayout& layout, bool newLayout) {
    return newLayout ? saveHudLayoutFile(folder, layout) : saveClassicLayoutFile(folder, layout);
}

// Column order, HUD offsets, hidden frames and map zoom are kept.
void forgetFloatingSections(SavedLayout& layout) {
    layout.floatingPanels.clear();
    layout.followsDefault.clear();
    layout.panelHeightLimit.clear();
    layout.panelFolded.fill(0);
}
