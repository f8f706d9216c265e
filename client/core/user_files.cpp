// The per-user files (layout, settings, minimap). Until their readers and
// writers join the client, the defaults stay and nothing is written.
#include "client/core/client.hpp"

void Client::loadLayout() {}
void Client::loadSettings() {}
void Client::saveSettings() {}
void Client::loadMinimap() {}
void Client::saveMinimap() {}
