#pragma once
// Small stateless helpers both programs share: whole-file readers, random
// bytes, hex, hashing, lower-casing and the click test.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "shared/types.hpp"

struct SDL_FRect;

namespace mmo {

// What a settings, layout, tracking or server file, or one of the launcher's
// own text files, can sensibly hold; a larger one counts as unreadable.
inline constexpr std::size_t kTextFileLimit = std::size_t{4} << 20;

// True when path is a regular file that opens for reading (see
// openRegularFile): what the programs mean by "the file can be opened".
bool canRead(const std::string& path);
// Every reader opens the file with openRegularFile, so anything but a regular
// file counts as unreadable at once, and takes at most limit bytes, so a huge
// file costs no more than that and counts as unreadable too.
// No value when the file cannot be opened or read, or holds more than limit
// bytes; an empty file gives an empty vector.
std::optional<std::vector<u8>> readFile(const std::string& path, std::size_t limit);
// The same as text.
std::optional<std::string> readText(const std::string& path, std::size_t limit);
// Missing, unreadable, too large and empty read alike as no bytes.
std::vector<u8> readBytes(const std::string& path, std::size_t limit);
// From the operating system's cryptographic source; true once filled.
bool randomBytes(u8* out, std::size_t n);
bool fromHex(const std::string& hex, u8* out, std::size_t n);
std::string toHex(const u8* data, std::size_t n);
std::array<u8, 32> hash256(const u8* data, std::size_t n);
std::string toLower(std::string s);
bool pointInRect(const SDL_FRect& r, float x, float y);

// Writes the whole file under a temporary name in the same folder, then renames
// it over the old one, so a crash leaves the old file or the new one.
bool writeFileAtomic(const std::string& path, const void* data, std::size_t n);
inline bool writeFileAtomic(const std::string& path, const std::string& text) {
    return writeFileAtomic(path, text.data(), text.size());
}

// Removes the ".old" copies an earlier update kept, in folder and below. A kept
// copy whose file is missing is that file itself (the update stopped between
// moving it aside and installing the new one), so it is put back, not lost.
// Only files (and links) are removed: a folder named "*.old" is no copy an
// update made, and is left with everything inside it.
void removeOldCopies(const std::string& folder);

} // namespace mmo
