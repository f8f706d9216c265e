/*
 * Turns a folder into a signed file list with the contents held in memory, and converts that list
 * to and from text. publishFolder collects and sorts the paths, reads and hashes each file, then
 * has sealPublication apply the requested faults around the call to signList. manifestText copies
 * the stored signature, so the publication must be sealed first and sealed again after a change to
 * its list.
 */
#include "tools/standin_server/publish.hpp"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "shared/files.hpp"
#include "shared/update.hpp"

namespace standin {

namespace fs = std::filesystem;

// The three vectors are parallel: index i describes one file in all of them. The change hash is
// not passed on, so the signature covers path, size and digest only.
void signList(const std::vector<ListedFile>& files, const Identity& identity, u8 signature[64]) {
    std::vector<std::string> paths;
    std::vector<u32> sizes;
    std::vector<std::array<u8, 32>> digests;
    for (const ListedFile& f : files) {
        paths.push_back(f.path);
        sizes.push_back(f.size);
        digests.push_back(f.digest);
    }
    std::array<u8, 32> d = mmo::update::listDigest(paths, sizes, digests);
    identity.sign(signature, d.data(), d.size());
}

void sealPublication(Publication& pub, const Identity& identity, const Faults& faults) {
    // Flipped before signing, so the signature matches the list while the first file's content
    // does not match its digest. A second call on the same publication would flip the bit back.
    if (faults.wrongDigest && !pub.files.empty()) pub.files[0].digest[0] ^= 0x01;
    signList(pub.files, identity, pub.signature);
    // Flipped after signing, so the list stays intact and only the signature is wrong.
    if (faults.badSeal) pub.signature[10] ^= 0x40;
}

bool publishFolder(const std::string& folder, const Identity& identity, const Faults& faults,
                   const std::vector<std::string>& exclude, Publication& out, std::string& error) {
    std::error_code ec;
    fs::path root = fs::weakly_canonical(folder, ec);
    if (ec || !fs::is_directory(root, ec)) {
        error = "cannot publish " + folder + ": not a folder";
        return false;
    }
    std::vector<fs::path> skip;
    // Excluded paths are resolved the same way as the files found below, so different spellings of
    // one path compare equal. They need not exist.
    for (const std::string& e : exclude) skip.push_back(fs::weakly_canonical(e, ec));

    std::vector<std::pair<std::string, fs::path>> found;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        fs::path full = fs::weakly_canonical(it->path(), ec);
        if (std::find(skip.begin(), skip.end(), full) != skip.end()) continue;
        // The listed name comes from the path as walked, not the resolved one, so a linked file
        // keeps its name inside the folder. generic_string gives forward slashes on every
        // platform.
        found.emplace_back(it->path().lexically_relative(root).generic_string(), it->path());
    }
    // A failed step of the walk ends the loop, and the whole call fails instead of publishing a
    // partial list.
    if (ec) {
        error = "cannot list " + folder + ": " + ec.message();
        return false;
    }
    if (found.size() > kMaxListedFiles) {
        error = folder + " holds " + std::to_string(found.size()) + " files; a file list carries at most " +
                std::to_string(kMaxListedFiles);
        return false;
    }
    // Directory order is unspecified; sorting by relative path makes the same folder give the same
    // list to sign.
    std::sort(found.begin(), found.end());

    Publication pub;
    for (const auto& [relative, path] : found) {
        // One byte past what a u32 size can list, so a larger file is told apart.
        auto bytes = mmo::readFile(path.string(), std::size_t{0xFFFFFFFFu} + 1);
        if (!bytes) {
            error = "cannot read " + path.string();
            return false;
        }
        // A file of exactly 0xFFFFFFFF bytes still passes, so the cast below loses nothing.
        if (bytes->size() > 0xFFFFFFFFu || relative.size() > 0xFFFF) {
            error = relative + " is too large to list";
            return false;
        }
        ListedFile f;
        f.path = relative;
        f.size = static_cast<u32>(bytes->size());
        f.hash = mmo::update::fileHash(bytes->data(), bytes->size());
        f.digest = mmo::hash256(bytes->data(), bytes->size());
        pub.files.push_back(f);
        pub.bytes.push_back(std::move(*bytes));
    }
    sealPublication(pub, identity, faults);
    // Assigned only after everything succeeded; a failed call leaves out as it was and sets error.
    out = std::move(pub);
    return true;
}

std::string manifestText(const Publication& publication, const Identity& identity) {
    std::string text = "key " + identity.publicHex() + "\n";
    for (const ListedFile& f : publication.files) {
        u8 hash[8];
        // Most significant byte first, with shifts 56, 48 and so on down to 0: 0x0102030405060708
        // becomes the text 0102030405060708.
        for (int i = 0; i < 8; ++i) hash[i] = static_cast<u8>(f.hash >> (56 - 8 * i));
        text += "file " + std::to_string(f.size) + " " + mmo::toHex(hash, 8) + " " +
                mmo::toHex(f.digest.data(), f.digest.size()) + " " + f.path + "\n";
    }
    text += "signature " + mmo::toHex(publication.signature, 64) + "\n";
    return text;
}

// True means that the text parsed, had a signature line and kept to the file limit; the signature
// is not checked against the list here. Lines starting with other words, such as the key line, are
// skipped. On false, files and signature may be partly filled.
bool readManifest(const std::string& text, std::vector<ListedFile>& files, u8 signature[64]) {
    std::istringstream in(text);
    std::string line;
    bool signed_ = false;
    files.clear();
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "file") {
            ListedFile f;
            std::string hash, digest;
            u64 size = 0;
            // Read as u64 so that 4294967296 is seen and refused before the cast to u32.
            if (!(words >> size >> hash >> digest) || size > 0xFFFFFFFFu) return false;
            words.get(); // the one space before the path
            // Takes the rest of the line, so a path may contain spaces; this is why manifestText
            // writes it last.
            std::getline(words, f.path);
            u8 h[8];
            if (f.path.empty() || !mmo::fromHex(hash, h, 8) || !mmo::fromHex(digest, f.digest.data(), 32))
                return false;
            // Reverses the byte order of manifestText: bytes 01 then 02 give 0x0102 after two
            // rounds.
            for (int i = 0; i < 8; ++i) f.hash = (f.hash << 8) | h[i];
            f.size = static_cast<u32>(size);
            files.push_back(f);
        } else if (word == "signature") {
            std::string hex;
            words >> hex;
            if (!mmo::fromHex(hex, signature, 64)) return false;
            signed_ = true;
        }
    }
    return signed_ && files.size() <= kMaxListedFiles;
}

} // namespace standin
