/*
 * Works out which files of a received list differ from the local ones, checks the list's
 * signature, and puts downloaded files in place. readList and readSeal parse the two inputs,
 * verifySeal ties them together, and filesToFetch picks the entries to download. IncomingFile
 * writes one download to a staging name while hashing it, so its digest can be compared with the
 * seal's before installFile swaps it in, keeping the replaced file as ".old".
 */
#include "shared/update.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "shared/crypto.hpp"
#include "shared/files.hpp"
#include "shared/platform.hpp"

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
        // The position in the whole list; filesToFetch copies entries unchanged, so skipped files
        // do not shift it.
        f.index = static_cast<u16>(out.size());
        out.push_back(std::move(f));
    }
    // A list over the limit is still read through before it is refused. On false, out may hold the
    // entries already read.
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
        // A zero byte ends the path, then comes the size, low byte first: 258 gives 0, 2, 1, 0, 0.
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
    // listDigest stops at the shortest of its vectors, so unequal counts would leave entries
    // outside the signed digest.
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

// Runs the same steps as fileHash block by block, so both give one result for the same bytes.
// After an early break the hash is incomplete, but the size alone already decides.
bool isOutdated(const RemoteFile& entry, const std::string& localPath) {
    u64 h = kHashBasis;
    u64 size = 0;
    if (std::FILE* f = openRegularFile(localPath)) {
        u8 block[65536];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;) {
            size += got;
            // Longer than listed is outdated whatever follows, so an endless
            // file (a link to a device) ends the read here.
            if (size > entry.size) break;
            for (std::size_t i = 0; i < got; ++i) h = (h ^ block[i]) * kHashPrime;
        }
        std::fclose(f);
    }
    return size != entry.size || h != entry.hash;
}

// root is joined as it stands, so it must be empty or end in a separator. Entries that fail a
// check are left out without failing the rest.
std::vector<RemoteFile> filesToFetch(const std::vector<RemoteFile>& list, const std::string& root) {
    std::vector<RemoteFile> out;
    for (const RemoteFile& f : list) {
        if (!isSafePath(f.path)) continue;
        const std::string local = root + localPath(f.path);
        if (canHoldFile(local) && isOutdated(f, local)) out.push_back(f);
    }
    return out;
}

bool isSafePath(const std::string& path) {
    if (path.empty()) return false;
    if (path.find("..") != std::string::npos) return false;
    if (path.find(':') != std::string::npos) return false;
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
    return path[0] != '/' && path[0] != '\\';
}

// Missing parents are fine, as installFile creates them; a parent that exists but is no folder is
// not. With a regular file named "a", "a/b/c.dat" is refused.
bool canHoldFile(const std::string& localPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fsPath(localPath);
    if (fs::is_directory(fs::status(target, ec))) return false;
    for (fs::path parent = target.parent_path(); !parent.empty(); parent = parent.parent_path()) {
        const fs::file_status st = fs::status(parent, ec);
        if (fs::exists(st) && !fs::is_directory(st)) return false;
        if (parent == parent.parent_path()) break; // the root
    }
    return true;
}

std::string localPath(const std::string& listed) {
    std::string s = listed;
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

bool isInstalledProgram(const std::string& path) {
    return path == exeName("AshesOfZarvo") || path == exeName("ZarvoLauncher");
}

// Picks a name in a folder that exists already, so staging creates none. For "maps/new/x.dat" with
// index 7 and only "maps" present, the result is "maps/x.dat..7.new"; the index keeps files of
// equal name apart.
std::string stagingPath(const std::string& path, u16 index) {
    namespace fs = std::filesystem;
    const fs::path target = fsPath(path);
    fs::path folder = target.parent_path();
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec)) return path + ".new";
    while (!folder.empty() && !fs::is_directory(folder, ec)) folder = folder.parent_path();
    // A listed path never holds "..", so no listed file, nor its ".new" copy,
    // bears a name of this form.
    const std::string name = pathText(target.filename()) + ".." + std::to_string(index) + ".new";
    return folder.empty() ? name : pathText(folder / fsPath(name));
}

std::string installFile(const std::string& stagedText, const std::string& targetText, bool program) {
    namespace fs = std::filesystem;
    // The paths arrive as UTF-8 and reach the system in their wide form on Windows.
    const fs::path staged = fsPath(stagedText), target = fsPath(targetText), kept = fsPath(targetText + ".old");
    // Failures to create folders or set permissions do not return here; the renames below
    // overwrite ec and decide the result.
    std::error_code ec;
    const fs::path parent = target.parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    const fs::file_status old = fs::status(target, ec);
    const bool replacing = fs::exists(old);
    if (replacing)
        fs::permissions(staged, old.permissions(), ec);
    else if (program)
        fs::permissions(staged, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add, ec);
    // Clean-up errors go here, so the message returned is that of the failed rename.
    std::error_code ignored;
    if (replacing) {
        fs::remove(kept, ignored);
        fs::rename(target, kept, ec);
        if (ec) {
            fs::remove(staged, ignored);
            return ec.message();
        }
    }
    fs::rename(staged, target, ec);
    if (!ec) return "";
    const std::string why = ec.message();
    // The kept copy goes back, so a failed install leaves the file it found.
    if (replacing) fs::rename(kept, target, ignored);
    fs::remove(staged, ignored);
    return why;
}

bool IncomingFile::begin(const std::string& path, u16 index) {
    discard();
    staged_ = stagingPath(path, index);
    hash_.emplace(32);
    size_ = 0;
    // Set before the checks that can fail, so append and finish still hash a download that cannot
    // be written.
    started_ = true;
    if (!canHoldFile(path)) return false;
    out_.open(fsPath(staged_), std::ios::binary | std::ios::trunc);
    // created_ stays true when a later write fails, so discard still removes the partial file; it
    // is false when the open failed, so discard deletes nothing.
    writable_ = created_ = out_.is_open();
    return writable_;
}

bool IncomingFile::append(const u8* data, std::size_t n) {
    if (!started_) return false;
    hash_->update(data, n);
    size_ += n;
    if (!writable_) return false;
    // Each chunk reaches the file before the next is asked for.
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
    out_.flush();
    if (!out_) writable_ = false;
    return writable_;
}

bool IncomingFile::finish(std::array<u8, 32>& digest) {
    if (!started_) return false;
    hash_->final(digest.data());
    // The hash is spent: append or finish needs a new begin first.
    hash_.reset();
    if (out_.is_open()) {
        // Closing writes the last buffered bytes, so its failure counts too.
        out_.close();
        if (out_.fail()) writable_ = false;
    }
    return writable_;
}

void IncomingFile::discard() {
    if (out_.is_open()) out_.close();
    if (created_) {
        std::error_code ec;
        std::filesystem::remove(fsPath(staged_), ec);
    }
    release();
}

// Forgets the staged file without deleting it, unlike discard, so whatever is on disk stays there.
void IncomingFile::release() {
    hash_.reset();
    staged_.clear();
    size_ = 0;
    started_ = writable_ = created_ = false;
}

} // namespace mmo::update
