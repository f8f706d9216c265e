#pragma once
// tracking.txt in the per-user folder: per character name, the errands the
// player took off the errand tracker (so new errands are tracked). One line per
// character: the name, a TAB, then each id followed by a space. Other
// characters' lines are kept as they are.
#include <set>
#include <string>

#include "shared/types.hpp"

struct TrackingList {
    std::string trackingOwner;             // whose line is loaded; empty until the first load
    std::set<mmo::u8> untrackedErrands;    // ascending
};

inline const char* const kTrackingFile = "tracking.txt";

// Loads name's line (every line with exactly that name before its TAB). Called
// whenever the own character changes, so a later save never lands on another
// character's line.
void loadTrackingFile(const std::string& folder, TrackingList& list, const std::string& name);
// Rewrites the file whole with the owner's line last; nothing while no owner is loaded.
bool saveTrackingFile(const std::string& folder, const TrackingList& list);
