#pragma once
// The signed update file list: reading the list and its seal, checking the
// seal against the server's identity key, and deciding which local files differ.
#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "shared/crypto.hpp"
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
// Reads the local file once, block by block (a missing file reads as empty),
// and stops as soon as it is longer than the entry.
bool isOutdated(const RemoteFile& entry, const std::string& localPath);
// The safe entries whose local copy under root differs, in list order; an
// entry whose place on disk cannot take a file (canHoldFile) is never fetched.
std::vector<RemoteFile> filesToFetch(const std::vector<RemoteFile>& list, const std::string& root);
// False for empty, "..", ':', paths starting with a separator and paths holding
// a control byte (below 32, or 127), which the file system calls would cut or
// the log would carry raw.
bool isSafePath(const std::string& path);
// False when the local path names an existing folder (installing would move
// the whole folder aside) or one of its parents is not a folder.
bool canHoldFile(const std::string& localPath);
// A listed path with its '\' separators turned into this platform's '/'; apply
// only to a path that passed isSafePath.
std::string localPath(const std::string& listed);
// The installation's two programs (a local path relative to the installation).
bool isInstalledProgram(const std::string& localPath);
// Where entry index's download waits to be installed: beside the file, as
// path + ".new", when its folder exists; else in the nearest folder that does,
// so that no folder is made before the download checks out.
std::string stagingPath(const std::string& localPath, u16 index);
// Moves the staged file to target, making target's missing folders now. An
// existing target is kept as target + ".old" (a running program can be renamed,
// not overwritten) and its permissions pass to the new file, so an updated
// program still starts; a program arriving new is made executable. On failure
// whatever was moved goes back and the staged file is removed. Empty on
// success, else why it failed.
std::string installFile(const std::string& staged, const std::string& target, bool program);

// A file being downloaded: each chunk goes to its staging file (stagingPath)
// as it arrives and is hashed on the way, so memory holds a chunk, never the
// file. The digest is checked before anything is installed.
class IncomingFile {
public:
    IncomingFile() = default;
    IncomingFile(const IncomingFile&) = delete;
    IncomingFile& operator=(const IncomingFile&) = delete;
    ~IncomingFile() { discard(); }

    // Starts the download of path, entry index of the list: creates its
    // staging file. False when that cannot be created (or canHoldFile fails);
    // the bytes are then still counted and hashed, only not written.
    bool begin(const std::string& path, u16 index);
    bool started() const { return started_; }
    const std::string& stagedPath() const { return staged_; }
    // False once a write has failed.
    bool append(const u8* data, std::size_t n);
    u64 size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Closes the staging file and gives the BLAKE2b-256 of every byte appended;
    // false when the file could not be created or written whole. The file stays.
    bool finish(std::array<u8, 32>& digest);
    // Forgets the download and removes the staging file it made.
    void discard();
    // Forgets the download but leaves its staging file to the caller, who
    // installs (or keeps) it.
    void release();

private:
    std::string staged_;
    std::ofstream out_;
    std::optional<crypto::Blake2bStream> hash_;
    u64 size_ = 0;
    bool started_ = false;
    bool writable_ = false; // every byte so far went to the staging file
    bool created_ = false;  // the staging file is this download's to remove
};

} // namespace mmo::update
