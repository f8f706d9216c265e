#pragma once
// The signed update file list: reading the list and its seal, checking the
// seal against the server's identity key, and deciding which local files differ.
#include <array>
#include <string>
#include <vector>

#include "shared/types.hpp"
#include "shared/wire.hpp"

namespace mmo::update {

struct RemoteFile {
    std::string path; // relative, as sent
    u32 size = 0;
    u64 hash = 0;   // fileHash of the file's bytes
    u16 index = 0;  // position in the list as received; names the file in chunk requests
};

struct Seal {
    std::vector<std::array<u8, 32>> digests; // BLAKE2b-256 of each listed file, in list order
    u8 signature[64] = {};
};

inline constexpr u64 kHashBasis = 0x14650fb0739d0383ull;
inline constexpr u64 kHashPrime = 0x100000001b3ull;
inline constexpr std::size_t kMaxFiles = 199;

// Reads a file-list body into out, which is emptied first so an earlier or
// partial list never leaves entries behind. False for 200 or more entries or a
// short body; entries read before the failure stay in out, but only a true
// result may be acted on.
bool readList(Reader& r, std::vector<RemoteFile>& out);
// Reads a seal body; returns the reader's ok flag.
bool readSeal(Reader& r, Seal& out);

// BLAKE2b-256 over path bytes, 0x00, u32 LE size and the 32-byte digest of each
// entry, over the first min(paths, sizes, digests) entries.
std::array<u8, 32> listDigest(const std::vector<std::string>& paths, const std::vector<u32>& sizes,
                              const std::vector<std::array<u8, 32>>& digests);
// True when the seal holds one digest per entry and its signature over the
// 32-byte list digest checks out with publicKey.
bool verifySeal(const std::vector<RemoteFile>& list, const Seal& seal, const u8 publicKey[32]);

// 64-bit FNV-1a with the project's own offset basis.
u64 fileHash(const u8* data, std::size_t n);
// Reads the local file once; a missing file reads as empty.
bool isOutdated(const RemoteFile& entry, const std::string& localPath);
// The safe entries whose local copy under root differs, in list order.
std::vector<RemoteFile> filesToFetch(const std::vector<RemoteFile>& list, const std::string& root);
// False for empty, "..", ':' and paths starting with a separator.
bool isSafePath(const std::string& path);
// A listed path with its '\' separators turned into this platform's '/'; apply
// only to a path that passed isSafePath.
std::string localPath(const std::string& listed);

} // namespace mmo::update
