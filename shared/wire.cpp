/*
 * Turns integers, byte runs and strings into little-endian message bytes and back. Reads go
 * through take before touching cur, so a short body clears ok and yields zero, nullptr or an empty
 * string instead of running past end. Writer appends to data and returns itself for chaining;
 * fillLength comes last, once the body has its final size.
 */
#include "shared/wire.hpp"

#include <cstring>

namespace mmo {

// Only checks; the caller advances cur. Comparing n with the bytes left avoids forming cur + n,
// which a huge n would carry past the body.
bool Reader::take(std::size_t n) {
    if (!ok || static_cast<std::size_t>(end - cur) < n) {
        ok = false;
        return false;
    }
    return true;
}

u8 Reader::u8() {
    if (!take(1)) return 0;
    return *cur++;
}

i8 Reader::i8() { return static_cast<mmo::i8>(u8()); }

u16 Reader::u16() {
    if (!take(2)) return 0;
    mmo::u16 v = static_cast<mmo::u16>(cur[0] | (cur[1] << 8));
    cur += 2;
    return v;
}

u32 Reader::u32() {
    if (!take(4)) return 0;
    mmo::u32 v = 0;
    // Highest byte first: 01 02 00 00 gives 0x0201, 513.
    for (int i = 3; i >= 0; --i) v = (v << 8) | cur[i];
    cur += 4;
    return v;
}

i32 Reader::i32() { return static_cast<mmo::i32>(u32()); }

u64 Reader::u64() {
    if (!take(8)) return 0;
    mmo::u64 v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | cur[i];
    cur += 8;
    return v;
}

// On failure out is left untouched, so check ok before using it.
void Reader::bytes(void* out, std::size_t n) {
    if (!take(n)) return;
    if (n) std::memcpy(out, cur, n);
    cur += n;
}

const u8* Reader::view(std::size_t n) {
    if (!take(n)) return nullptr;
    const mmo::u8* at = cur;
    cur += n;
    return at;
}

std::string Reader::str(std::size_t max) {
    if (!take(2)) return {};
    std::size_t n = static_cast<std::size_t>(cur[0] | (cur[1] << 8));
    cur += 2;
    if (n > max || !take(n)) {
        ok = false;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(cur), n);
    cur += n;
    return s;
}

Writer& Writer::u8(mmo::u8 v) {
    data.push_back(v);
    return *this;
}

Writer& Writer::u16(mmo::u16 v) {
    data.push_back(static_cast<mmo::u8>(v));
    data.push_back(static_cast<mmo::u8>(v >> 8));
    return *this;
}

Writer& Writer::u32(mmo::u32 v) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<mmo::u8>(v >> (8 * i)));
    return *this;
}

Writer& Writer::i32(mmo::i32 v) { return u32(static_cast<mmo::u32>(v)); }

Writer& Writer::bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const mmo::u8*>(p);
    data.insert(data.end(), b, b + n);
    return *this;
}

Writer& Writer::str(const std::string& s) {
    std::size_t m = s.size() < 65535 ? s.size() : 65535;
    u16(static_cast<mmo::u16>(m));
    return bytes(s.data(), m);
}

// The two placeholder bytes are not counted: a kind and one u32 make 5, stored as 05 00.
void Writer::fillLength() {
    std::size_t n = bodySize();
    data[0] = static_cast<mmo::u8>(n);
    data[1] = static_cast<mmo::u8>(n >> 8);
}

} // namespace mmo
