/*
 * Finds and opens assets that may lie on disk encrypted under a hashed name. read asks cachePath
 * for the sealed name, loads that file if it can be opened and hands it to openBlob, which returns
 * bytes only when the tag verifies. A blob is nonce, tag and ciphertext in that order, and
 * sealBlob writes the same layout. Names and contents share one key, rebuilt for each operation.
 */
#include "shared/assets.hpp"

#include <cstring>

#include "shared/asset_key_block.hpp"
#include "shared/crypto.hpp"
#include "shared/files.hpp"

namespace mmo::assets {

namespace {
// Holds the asset key for one operation and wipes it however the scope ends.
struct Key {
    u8 bytes[32];
    Key() { makeKey(bytes); }
    ~Key() { crypto::wipe(bytes, sizeof bytes); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
};
} // namespace

void makeKey(u8 out[32]) {
    u8 block[sizeof detail::kKeyBlock];
    for (std::size_t i = 0; i < sizeof block; ++i) block[i] = detail::kKeyBlock[i];
    crypto::blake2b(out, 32, nullptr, 0, block, sizeof block);
    // The local copy of the key block yields the key to whoever hashes it, so it is cleared too.
    crypto::wipe(block, sizeof block);
}

namespace detail {

std::string cacheNameWithKey(const std::string& fileName, const u8 key[32]) {
    u8 name[12];
    crypto::blake2b(name, sizeof name, key, 32, reinterpret_cast<const u8*>(fileName.data()), fileName.size());
    return toHex(name, sizeof name) + ".dat";
}

std::optional<std::vector<u8>> openBlobWithKey(const std::vector<u8>& blob, const u8 key[32]) {
    // Guards the subtraction below, which would wrap for a blob shorter than its 40-byte header. A
    // 100-byte blob leaves 60 bytes of content, and one of exactly 40 is an empty asset.
    if (blob.size() < kHeaderSize) return std::nullopt;
    const u8* nonce = blob.data();
    const u8* tag = blob.data() + kNonceSize;
    std::vector<u8> plain(blob.size() - kHeaderSize);
    u8 none = 0; // libsodium wants a real pointer even for an empty asset
    if (!crypto::aeadUnlock(plain.empty() ? &none : plain.data(), key, nonce, tag, blob.data() + kHeaderSize,
                            plain.size()))
        return std::nullopt;
    return plain;
}

std::vector<u8> sealBlobWithKey(const std::vector<u8>& plain, const u8 key[32], const u8 nonce[kNonceSize]) {
    std::vector<u8> blob(kHeaderSize + plain.size());
    std::memcpy(blob.data(), nonce, kNonceSize);
    u8 none = 0;
    crypto::aeadLock(blob.data() + kHeaderSize, blob.data() + kNonceSize, key, nonce,
                     plain.empty() ? &none : plain.data(), plain.size());
    return blob;
}

} // namespace detail

std::string cacheName(const std::string& fileName) {
    Key key;
    return detail::cacheNameWithKey(fileName, key.bytes);
}

std::string cachePath(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    // For "art/a.png" the cut is 3 and start is 4, so "art/" is kept and only "a.png" is hashed.
    // Without a separator the whole path is the name.
    std::size_t start = cut == std::string::npos ? 0 : cut + 1;
    return path.substr(0, start) + cacheName(path.substr(start));
}

std::optional<std::vector<u8>> openBlob(const std::vector<u8>& blob) {
    if (blob.size() < kHeaderSize) return std::nullopt;
    Key key;
    return detail::openBlobWithKey(blob, key.bytes);
}

std::optional<std::vector<u8>> read(const std::string& path) {
    const std::string sealed = cachePath(path);
    if (!canRead(sealed)) return readFile(path, kAssetLimit);
    // The header is added to the limit so that an asset of the largest allowed size still loads
    // from its sealed copy.
    std::optional<std::vector<u8>> blob = readFile(sealed, kHeaderSize + kAssetLimit);
    if (!blob) return std::nullopt;
    return openBlob(*blob);
}

bool exists(const std::string& path) {
    return canRead(cachePath(path)) || canRead(path);
}

std::istringstream openText(const std::string& path) {
    std::optional<std::vector<u8>> bytes = read(path);
    if (!bytes) return std::istringstream{};
    return std::istringstream(std::string(bytes->begin(), bytes->end()));
}

std::vector<u8> sealBlob(const std::vector<u8>& plain) {
    u8 nonce[kNonceSize];
    // The key is the same for every blob, so the nonce must differ each time: a repeat would
    // expose how two contents relate.
    randomBytes(nonce, sizeof nonce);
    Key key;
    return detail::sealBlobWithKey(plain, key.bytes, nonce);
}

} // namespace mmo::assets
