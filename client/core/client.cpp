#include "client/core/client.hpp"
#include "client/core/layout_files.hpp"
#include "client/session/server_link.hpp"

std::string serverKeyText;
bool installedCopy = false;
std::string userFolder;

Client::Client(SDL_Renderer* renderer_, const std::string& assetsFolder_, bool noAudio_)
    : assetsFolder(assetsFolder_), renderer(renderer_), link(std::make_unique<ServerLink>()), noAudio(noAudio_) {
    if (!noAudio) sound.buildBankAhead();
    loadAssets();
    if (!noAudio) sound.open(); // a silent client is not an error
    applyVolume();
}

// Textures go with the renderer, which main destroys first: nothing here may
// call the platform.
Client::~Client() = default;

void Client::setClassic(bool classic) {
    const bool wanted = !classic;
    if (wanted == newLayout) return;
    newLayout = wanted;
    forgetFloatingSections(*this);
    loadLayout();
}
