/*
 * Reads and writes whole files, and turns bytes into hex, digests or random fill. The readers
 * share one bounded loop, so an oversized or broken file ends as no value instead of a partial
 * one; readBytes then flattens that to an empty vector. Writing goes through a temporary file and
 * a rename, and removeOldCopies clears or restores ".old" files. Nothing is kept between calls.
 */
#include "shared/files.hpp"

#include <SDL3/SDL_rect.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shared/crypto.hpp"
#include "shared/platform.hpp"

namespace mmo {

namespace {

// Reads at most limit + 1 bytes, so a larger file is known without reading it all.
template <class Bytes>
std::optional<Bytes> readBounded(const std::string& path, std::size_t limit) {
    std::FILE* f = openRegularFile(path);
    if (!f) return std::nullopt;
    Bytes out;
    // The size is only a hint: the bytes are read until the file ends.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size <= limit && size <= (std::uintmax_t{1} << 30)) out.reserve(static_cast<std::size_t>(size));
    char block[65536];
    bool tooLarge = false;
    for (;;) {
        // Never wraps: a block is appended only when it fits in room, so out.size() stays at or
        // below limit.
        const std::size_t room = limit - out.size();
        // The extra byte tells a full file from an oversized one. With a limit of 100000 the first
        // pass asks for 65536, the second for 34465 with room for 34464; getting all 34465 means
        // too large.
        const std::size_t want = room < sizeof block ? room + 1 : sizeof block;
        const std::size_t got = std::fread(block, 1, want, f);
        if (got > room) {
            tooLarge = true;
            break;
        }
        out.insert(out.end(), block, block + got);
        if (got < want) break;
    }
    const bool failed = tooLarge || std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return out;
}

} // namespace

bool canRead(const std::string& path) {
    std::FILE* f = openRegularFile(path);
    if (f) std::fclose(f);
    return f != nullptr;
}

std::optional<std::vector<u8>> readFile(const std::string& path, std::size_t limit) {
    return readBounded<std::vector<u8>>(path, limit);
}

std::optional<std::string> readText(const std::string& path, std::size_t limit) {
    return readBounded<std::string>(path, limit);
}

std::vector<u8> readBytes(const std::string& path, std::size_t limit) {
    std::optional<std::vector<u8>> bytes = readFile(path, limit);
    return bytes ? std::move(*bytes) : std::vector<u8>{};
}

bool randomBytes(u8* out, std::size_t n) {
    crypto::randomBytes(out, n);
    return true;
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

// Needs exactly two digits per byte, in either case: "1f" gives 1 * 16 + 15 = 31. A bad digit
// stops the loop with the earlier bytes of out already overwritten, so use out only on true.
bool fromHex(const std::string& hex, u8* out, std::size_t n) {
    if (hex.size() != 2 * n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        int hi = hexDigit(hex[2 * i]);
        int lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<u8>((hi << 4) | lo);
    }
    return true;
}

std::string toHex(const u8* data, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s(2 * n, '0');
    for (std::size_t i = 0; i < n; ++i) {
        s[2 * i] = digits[data[i] >> 4];
        s[2 * i + 1] = digits[data[i] & 15];
    }
    return s;
}

std::array<u8, 32> hash256(const u8* data, std::size_t n) {
    std::array<u8, 32> out{};
    crypto::blake2b(out.data(), 32, nullptr, 0, data, n);
    return out;
}

std::string toLower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for most negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Left and top edges count, right and bottom do not: x 10 with w 5 takes 10 up to but not
// including 15, so a neighbour starting at 15 never claims the same point.
bool pointInRect(const SDL_FRect& r, float x, float y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

bool writeFileAtomic(const std::string& path, const void* data, std::size_t n) {
    namespace fs = std::filesystem;
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        // The new file takes the permissions of the one it replaces, set before
        // anything is written: a program stays runnable, a private file private.
        std::error_code ec;
        const fs::file_status old = fs::status(path, ec);
        if (!ec && fs::is_regular_file(old)) fs::permissions(tmp, old.permissions(), ec);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
        // Closing writes the last buffered bytes, so its failure counts too.
        out.close();
        if (!out) {
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

void removeOldCopies(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Renaming while walking would upset the iterator: collect first.
    std::vector<fs::path> old;
    // An error ends the walk, but the copies found before it are still handled.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".old") old.push_back(it->path());
    for (const auto& path : old) {
        fs::path file = path;
        // Drops only the last extension: "map.dat.old" becomes "map.dat".
        file.replace_extension();
        // Looks at a link itself, not its target, so a dangling link is still seen and removed.
        const fs::file_status self = fs::symlink_status(path, ec);
        if (ec || fs::is_directory(self)) continue;
        // A copy goes back only when nothing, not even a dangling link, holds the original name;
        // links are removed, never restored.
        if (fs::is_regular_file(self) && !fs::exists(fs::symlink_status(file, ec)))
            fs::rename(path, file, ec);
        else
            fs::remove(path, ec);
    }
}

} // namespace mmo
