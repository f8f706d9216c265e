#include "shared/files.hpp"

#include <SDL3/SDL_rect.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "shared/crypto.hpp"

namespace mmo {

std::optional<std::vector<u8>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<u8> out;
    // The size is only a hint: a folder opens too but reports a huge end offset,
    // so the bytes are read until the stream ends and a read error is no value.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size <= (std::uintmax_t{1} << 30)) out.reserve(static_cast<std::size_t>(size));
    char block[65536];
    while (in) {
        in.read(block, sizeof block);
        out.insert(out.end(), block, block + in.gcount());
    }
    if (in.bad()) return std::nullopt;
    return out;
}

std::vector<u8> readBytes(const std::string& path) {
    std::vector<u8> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    u8 block[65536];
    for (;;) {
        std::size_t got = std::fread(block, 1, sizeof block, f);
        if (got == 0) break;
        out.insert(out.end(), block, block + got);
    }
    std::fclose(f);
    return out;
}

bool randomBytes(u8* out, std::size_t n) {
    std::random_device rd;
    for (std::size_t i = 0; i < n; i += 4) {
        u32 v = rd();
        for (std::size_t j = 0; j < 4 && i + j < n; ++j) out[i + j] = static_cast<u8>(v >> (8 * j));
    }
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
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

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
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".old") old.push_back(it->path());
    for (const auto& path : old) {
        fs::path file = path;
        file.replace_extension();
        if (fs::is_regular_file(path, ec) && !fs::exists(fs::symlink_status(file, ec)))
            fs::rename(path, file, ec);
        else
            fs::remove_all(path, ec);
    }
}

} // namespace mmo
