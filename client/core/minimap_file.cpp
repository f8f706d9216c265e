/*
 * Turns minimap records into fixed 16-byte little-endian blocks and back, and tests whether a
 * packed position key lies in a map area. Reading and writing share the two byte helpers, so their
 * field offsets must change together.
 */
#include "client/core/minimap_file.hpp"

#include "shared/files.hpp"

using mmo::i32;
using mmo::i64;
using mmo::u64;
using mmo::u8;

namespace {

constexpr std::size_t kRecordSize = 16;

// Goes from the last byte down, so the bytes 34 12 (hex) give 0x1234.
u64 readLe(const u8* p, int bytes) {
    u64 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void writeLe(std::vector<u8>& out, u64 v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
}

} // namespace

std::vector<MinimapRecord> readMinimapRecords(const std::string& path) {
    // A short last record may follow the whole ones.
    const std::vector<u8> bytes = mmo::readBytes(path, kMinimapRecordLimit * kRecordSize + kRecordSize - 1);
    std::vector<MinimapRecord> records;
    records.reserve(bytes.size() / kRecordSize);
    for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        const u8* p = bytes.data() + at;
        records.push_back({readLe(p, 8), static_cast<mmo::u16>(readLe(p + 8, 2)),
                           static_cast<mmo::u16>(readLe(p + 10, 2))});
    }
    return records;
}

bool writeMinimapRecords(const std::string& path, const std::vector<MinimapRecord>& records) {
    std::vector<u8> bytes;
    bytes.reserve(records.size() * kRecordSize);
    for (const MinimapRecord& r : records) {
        writeLe(bytes, r.key, 8);
        writeLe(bytes, r.ground, 2);
        writeLe(bytes, r.object, 2);
        // Fills the record from 12 to 16 bytes; the reader skips these four.
        writeLe(bytes, 0, 4);
    }
    return mmo::writeFileAtomic(path, bytes.data(), bytes.size());
}

bool keyInArea(u64 key, i32 x, i32 y, i32 columns, i32 rows, i32 floor) {
    if (static_cast<u8>(key & 0xFF) != static_cast<u8>(floor)) return false;
    // x is the top 28 bits, y bits 8..35, both signed.
    const i64 kx = static_cast<i64>(key) >> 36;
    // The left shift drops x, and the signed right shift then extends y's sign: 28 set bits give
    // -1.
    const i64 ky = static_cast<i64>(key << 28) >> 36;
    // The sums are 64-bit so they cannot overflow; the far edges are outside the area.
    return kx >= x && kx < i64{x} + columns && ky >= y && ky < i64{y} + rows;
}
