#pragma once
// The asset store: every art and data file is read here, from its sealed copy
// when one lies beside the plain file, else from the plain file.
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shared/types.hpp"

namespace mmo::assets {

inline constexpr std::size_t kNonceSize = 24;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kHeaderSize = kNonceSize + kTagSize;
// The most an asset may hold; a larger one (or its larger sealed copy) reads
// as no value, like a damaged one. The largest art of the game fits many times.
inline constexpr std::size_t kAssetLimit = std::size_t{32} << 20;

// The 32-byte asset key; the caller wipes it right after its one operation.
void makeKey(u8 out[32]);
// 24 lower-case hex digits of the 12-byte keyed hash of the name, then ".dat".
std::string cacheName(const std::string& fileName);
// The folder part of path (through its last '/' or '\') and the sealed name of the rest.
std::string cachePath(const std::string& path);
// The sealed copy's contents when it exists (no value when it is damaged or
// too large: the plain file is then not consulted), else the plain file's bytes.
std::optional<std::vector<u8>> read(const std::string& path);
std::optional<std::vector<u8>> openBlob(const std::vector<u8>& blob);
// True when the sealed copy or else the plain file can be opened; contents unchecked.
bool exists(const std::string& path);
// A text stream over the asset, empty when it cannot be read.
std::istringstream openText(const std::string& path);
// For the packing step: the blob of plain under a fresh random nonce.
std::vector<u8> sealBlob(const std::vector<u8>& plain);

namespace detail {
std::string cacheNameWithKey(const std::string& fileName, const u8 key[32]);
std::optional<std::vector<u8>> openBlobWithKey(const std::vector<u8>& blob, const u8 key[32]);
std::vector<u8> sealBlobWithKey(const std::vector<u8>& plain, const u8 key[32], const u8 nonce[kNonceSize]);
} // namespace detail

} // namespace mmo::assets
