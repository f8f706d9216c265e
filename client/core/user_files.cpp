// The Client's per-user files: layout, settings, the tracking line and the
// explored minimap, in the per-user folder of an installed copy (else the
// working folder).
#include <future>

#include "client/core/client.hpp"
#include "client/core/layout_files.hpp"
#include "client/core/minimap_file.hpp"
#include "client/core/settings.hpp"
#include "client/core/tracking.hpp"

void Client::loadLayout() { loadLayoutFile(userFolder, *this, newLayout); }

void Client::saveLayout() { saveLayoutFile(userFolder, *this, newLayout); }

void Client::loadSettings() {
    loadSettingsFile(userFolder, *this, [this](bool classic) { setClassic(classic); });
}

void Client::saveSettings() { saveSettingsFile(userFolder, *this, !newLayout); }

void Client::loadMinimap() { loadMinimapFile(userFolder, groundMap, receivedAreas); }

void Client::saveMinimap() {
    if (minimapWriting.valid()) minimapWriting.wait();
    saveMinimapFile(userFolder, groundMap);
}

// Encoding and writing a million tiles takes longer than a frame: the frame
// only copies the records, and a writer thread writes them (through a
// temporary file, as every save). A save still running is waited for first,
// so two writers never race for the file.
void Client::saveMinimapInBackground() {
    if (minimapWriting.valid()) minimapWriting.wait();
    if (groundMap.empty()) return;
    minimapWriting = std::async(std::launch::async, [path = minimapPath(userFolder), records = minimapRecords(groundMap)] {
        return writeMinimapRecords(path, records);
    });
}

void Client::loadTracking(const std::string& name) {
    loadTrackingFile(userFolder, name, trackingOwner, untrackedErrands);
}

void Client::saveTracking() { saveTrackingFile(userFolder, trackingOwner, untrackedErrands); }
