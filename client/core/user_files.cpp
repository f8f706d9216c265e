// The Client's per-user files: layout, settings, the tracking line and the
// explored minimap, in the per-user folder of an installed copy (else the
// working folder).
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

void Client::saveMinimap() { saveMinimapFile(userFolder, groundMap); }

void Client::loadTracking(const std::string& name) {
    loadTrackingFile(userFolder, name, trackingOwner, untrackedErrands);
}

void Client::saveTracking() { saveTrackingFile(userFolder, trackingOwner, untrackedErrands); }
