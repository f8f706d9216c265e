#pragma once
// The byte builder for message bodies as a server sends them.
#include <cstddef>
#include <string>
#include <vector>

#include "shared/message_kinds.hpp"
#include "shared/types.hpp"

// A message body: the kind byte, then little-endian fields.
struct Body {
    std::vector<mmo::u8> bytes;
    explicit Body(mmo::u8 kind) : bytes{kind} {}
    explicit Body(mmo::ServerKind kind) : bytes{mmo::kindByte(kind)} {}
    Body& u8(mmo::u64 v) { return raw(v, 1); }
    Body& i8(mmo::i64 v) { return raw(static_cast<mmo::u64>(v), 1); }
    Body& u16(mmo::u64 v) { return raw(v, 2); }
    Body& u32(mmo::u64 v) { return raw(v, 4); }
    Body& i32(mmo::i64 v) { return raw(static_cast<mmo::u64>(v), 4); }
    Body& u64(mmo::u64 v) { return raw(v, 8); }
    Body& str(const std::string& s) {
        u16(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Body& pos(mmo::i32 x, mmo::i32 y, mmo::u8 z) { return i32(x).i32(y).u8(z); }
    // The body without its last n bytes.
    Body cut(std::size_t n) const {
        Body b = *this;
        b.bytes.resize(bytes.size() - n);
        return b;
    }
    // The low n bytes of v, lowest first.
    Body& raw(mmo::u64 v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<mmo::u8>(v >> (8 * i)));
        return *this;
    }
};
