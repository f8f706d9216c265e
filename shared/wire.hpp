#pragma once
// Frame primitives: every message either program exchanges is built with Writer
// and read with Reader.
#include <string>
#include <vector>

#include "shared/message_kinds.hpp"
#include "shared/types.hpp"

namespace mmo {

// Bounds-checked little-endian reader over one message body the caller owns.
// A failed read clears ok for good; every later read yields its empty value.
struct Reader {
    const mmo::u8* cur = nullptr;
    const mmo::u8* end = nullptr;
    bool ok = true;

    Reader() = default;
    Reader(const mmo::u8* data, std::size_t n) : cur(data), end(data + n) {}
    explicit Reader(const std::vector<mmo::u8>& body) : Reader(body.data(), body.size()) {}

    std::size_t remaining() const { return ok ? static_cast<std::size_t>(end - cur) : 0; }

    mmo::u8 u8();
    mmo::i8 i8();
    mmo::u16 u16();
    mmo::u32 u32();
    mmo::i32 i32();
    mmo::u64 u64();
    void bytes(void* out, std::size_t n);
    // The next n bytes where they lie in the body, consumed without a copy;
    // nullptr (ok cleared) when fewer are left.
    const mmo::u8* view(std::size_t n);
    // Consumes the 2-byte length even when the string then fails.
    std::string str(std::size_t max);

private:
    bool take(std::size_t n);
};

// A frame under construction: two length placeholder bytes, the kind, the fields.
struct Writer {
    std::vector<mmo::u8> data;

    explicit Writer(mmo::u8 kind) : data{0, 0, kind} {}
    explicit Writer(RequestKind kind) : Writer(kindByte(kind)) {}
    explicit Writer(ServerKind kind) : Writer(kindByte(kind)) {}

    Writer& u8(mmo::u8 v);
    Writer& u16(mmo::u16 v);
    Writer& u32(mmo::u32 v);
    Writer& i32(mmo::i32 v);
    Writer& bytes(const void* p, std::size_t n);
    // Cut at 65535 bytes so the frame stays well-formed.
    Writer& str(const std::string& s);

    // The body: kind byte and fields, without the length placeholder.
    const mmo::u8* body() const { return data.data() + 2; }
    std::size_t bodySize() const { return data.size() - 2; }
    // Writes the body length into the placeholder (the plain-link sender's step).
    void fillLength();
};

} // namespace mmo
