#include "client/core/asset_store.hpp"

#include <cstdio>

#include "shared/files.hpp"

// Plain files only until the sealed store is in the shared library.
std::optional<std::vector<mmo::u8>> readAsset(const std::string& path) { return mmo::readFile(path); }

bool assetExists(const std::string& path) {
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

std::istringstream openAssetText(const std::string& path) {
    auto bytes = readAsset(path);
    if (!bytes) return std::istringstream();
    return std::istringstream(std::string(bytes->begin(), bytes->end()));
}
