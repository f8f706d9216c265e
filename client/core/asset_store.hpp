#pragma once
// The client's one door to its art and data files: a sealed copy when the
// installation has one, else the plain file.
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shared/types.hpp"

std::optional<std::vector<mmo::u8>> readAsset(const std::string& path);
bool assetExists(const std::string& path);
// Empty when the asset cannot be read.
std::istringstream openAssetText(const std::string& path);
