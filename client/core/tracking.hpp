#pragma once
// tracking.txt in the per-user folder: per character name, the errands the
// player took off the errand tracker (so new errands are tracked). One line per
// character: the name, a TAB, then each id followed by a space. Other
// characters' lines are kept as they are. The two values are the Client's
// `trackingOwner` (whose line is loaded) and `untrackedErrands`.
#include <set>
#include <string>

#include "shared/types.hpp"

inline const char* const kTrackingFile = "tracking.txt";

// Makes name the owner and loads its ids (from every line with exactly that
// name before its TAB). Called whenever the own character changes, so a later
// save never lands on another character's line.
void loadTrackingFile(const std::string& folder, const std::string& name, std::string& trackingOwner,
                      std::set<mmo::u8>& untrackedErrands);
// Rewrites the file whole with the owner's line last; nothing while no owner is loaded.
bool saveTrackingFile(const std::string& folder, const std::string& trackingOwner,
                      const std::set<mmo::u8>& untrackedErrands);
