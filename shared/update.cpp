#include "shared/update.hpp"

#include <algorithm>

#include "shared/crypto.hpp"
#include "shared/files.hpp"

namespace mmo::update {

bool readList(Reader& r, std::vector<RemoteFile>& out) {
    out.clear();
    u16 count = r.u16();
    if (count == 0) return true;
    for (u32 i = 0; i < count && r.ok; ++i) {
        RemoteFile f;
        f.path = r.str(0xffff);
        f.size = r.u32();
        f.hash = r.u64();
        if (!r.ok) break;
        f.index = static_cast<u16>(out.size());
        out.push_back(std::move(f));
    }
    return count <= kMaxFiles && r.ok;
}

bool readSeal(Reader& r, Seal& out) {
    u16 n = r.u16();
    out.digests.assign(n, std::array<u8, 32>{});
    for (auto& d : out.digests) r.bytes(d.data(), d.size());
    r.bytes(out.signature, sizeof out.signature);
    return r.ok;
}

std::array<u8, 32> listDigest(const std::vector<std::string>& paths, const std::vector<u32>& sizes,
                              const std::vector<std::array<u8, 32>>& digests) {
    std::size_t n = std::min({paths.size(), sizes.size(), digests.size()});
    crypto::Blake2bStream h(32);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& p = paths[i];
        h.update(reinterpret_cast<const u8*>(p.data()), p.size());
        u8 tail[5] = {0, static_cast<u8>(sizes[i]), static_cast<u8>(sizes[i] >> 8), static_cast<u8>(sizes[i] >> 16),
                      static_cast<u8>(sizes[i] >> 24)};
        h.update(tail, sizeof tail);
        h.update(digests[i].data(), digests[i].size());
    }
    std::array<u8, 32> out{};
    h.final(out.data());
    return out;
}

bool verifySeal(const std::vector<RemoteFile>& list, const Seal& seal, const u8 publicKey[32]) {
    if (seal.digests.size() != list.size()) return false;
    std::vector<std::string> paths;
    std::vector<u32> sizes;
    paths.reserve(list.size());
    sizes.reserve(list.size());
    for (const RemoteFile& f : list) {
        paths.push_back(f.path);
        sizes.push_back(f.size);
    }
    std::array<u8, 32> d = listDigest(paths, sizes, seal.digests);
    return crypto::eddsaCheck(seal.signature, publicKey, d.data(), d.size());
}

u64 fileHash(const u8* data, std::size_t n) {
    u64 h = kHashBasis;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ data[i]) * kHashPrime;
    return h;
}

bool isOutdated(const RemoteFile& entry, const std::string& localPath) {
    std::vector<u8> bytes = readBytes(localPath);
    if (bytes.size() != entry.size) return true;
    return fileHash(bytes.data(), bytes.size()) != entry.hash;
}

std::vector<RemoteFile> filesToFetch(const std::vector<RemoteFile>& list, const std::string& root) {
    std::vector<RemoteFile> out;
    for (const RemoteFile& f : list) {
        if (!isSafePath(f.path)) continue;
        if (isOutdated(f, root + localPath(f.path))) out.push_back(f);
    }
    return out;
}

bool isSafePath(const std::string& path) {
    if (path.empty()) return false;
    if (path.find("..") != std::string::npos) return false;
    if (path.find(':') != std::string::npos) return false;
    return path[0] != '/' && path[0] != '\\';
}

std::string localPath(const std::string& listed) {
    std::string s = listed;
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

} // namespace mmo::update
