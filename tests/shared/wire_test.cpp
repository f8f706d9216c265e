/*
 * Checks the byte format in both directions. Reader takes little-endian numbers and
 * length-prefixed strings out of a body, moving cur forward and clearing ok for good once a read
 * fails. Writer puts a two-byte length and a kind byte in front of its fields. The last case feeds
 * a Writer's body to a Reader, so the two must agree on the string limit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/wire.hpp"

using namespace mmo;

TEST(Reader, EmptyBodyFailsFirstRead) {
    Reader r(nullptr, 0);
    EXPECT_EQ(r.u8(), 0);
    EXPECT_FALSE(r.ok);
}

TEST(Reader, OkFlagIsSticky) {
    const u8 body[] = {0x34, 0x12, 0x56};
    Reader r(body, sizeof body);
    EXPECT_EQ(r.u16(), 0x1234);
    // Only 0x56 is left, so a two-byte read fails, returns 0 and leaves cur where it was.
    EXPECT_EQ(r.u16(), 0);
    EXPECT_FALSE(r.ok);
    // One byte is left, but a failed reader yields nothing more.
    EXPECT_EQ(r.u8(), 0);
    EXPECT_EQ(r.cur, body + 2);
}

TEST(Reader, LittleEndianValues) {
    const u8 body[] = {0xff, 0x80, 0x78, 0x56, 0x34, 0x12, 0xfe, 0xff, 0xff, 0xff,
                       1,    2,    3,    4,    5,    6,    7,    8};
    Reader r(body, sizeof body);
    EXPECT_EQ(r.u8(), 0xff);
    EXPECT_EQ(r.i8(), -128);
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_EQ(r.i32(), -2);
    EXPECT_EQ(r.u64(), 0x0807060504030201ull);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.remaining(), 0u);
}

// length is what the prefix claims, present how many bytes really follow it, and max the limit
// given to str.
struct StrCase {
    std::size_t length;
    std::size_t present;
    std::size_t max;
    bool ok;
};

class ReaderStr : public ::testing::TestWithParam<StrCase> {};

TEST_P(ReaderStr, ConsumesLengthAndEnforcesMax) {
    const StrCase c = GetParam();
    std::vector<u8> body{static_cast<u8>(c.length), static_cast<u8>(c.length >> 8)};
    for (std::size_t i = 0; i < c.present; ++i) body.push_back(static_cast<u8>('a' + i % 26));
    Reader r(body);
    std::string s = r.str(c.max);
    EXPECT_EQ(r.ok, c.ok);
    if (c.ok) {
        EXPECT_EQ(s.size(), c.length);
        EXPECT_EQ(r.cur, body.data() + 2 + c.length);
    } else {
        EXPECT_EQ(s, "");
        // The length field stays consumed.
        EXPECT_EQ(r.cur, body.data() + 2);
    }
}

// The failures differ: 21 is whole but over its limit of 20, while 10 has only 9 bytes behind it.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderStr,
                         ::testing::Values(StrCase{21, 21, 20, false}, StrCase{20, 20, 20, true},
                                           StrCase{0, 0, 20, true}, StrCase{10, 9, 65535, false},
                                           StrCase{65535, 65535, 65535, true}));

TEST(Reader, ShortBytesLeaveOutputUntouched) {
    std::vector<u8> body(31, 0xab);
    u8 out[32];
    std::memset(out, 0x11, sizeof out);
    Reader r(body);
    r.bytes(out, 32);
    EXPECT_FALSE(r.ok);
    for (u8 b : out) EXPECT_EQ(b, 0x11);
}

TEST(Writer, KindAndLength) {
    Writer w(15);
    w.u8(0);
    // The length stays 0 until fillLength, which counts the kind and the fields but not itself: 1
    // + 1 = 2.
    EXPECT_EQ(w.data, (std::vector<u8>{0, 0, 0x0f, 0}));
    w.fillLength();
    EXPECT_EQ(w.data, (std::vector<u8>{2, 0, 0x0f, 0}));
}

TEST(Writer, FieldsLittleEndian) {
    Writer w(1);
    w.u16(0x1234).u32(0xdeadbeef).i32(-1).str("hi");
    EXPECT_EQ(w.data, (std::vector<u8>{0, 0, 1, 0x34, 0x12, 0xef, 0xbe, 0xad, 0xde, 0xff, 0xff, 0xff, 0xff, 2, 0,
                                       'h', 'i'}));
}

TEST(Writer, LongStringIsCutAt65535) {
    std::string s(70000, 'x');
    // Index 65534 is the last byte that fits a two-byte length, so y must survive and z must not.
    s[65534] = 'y';
    s[65535] = 'z';
    Writer w(1);
    w.str(s);
    ASSERT_EQ(w.data.size(), 3u + 2u + 65535u);
    EXPECT_EQ(w.data[3], 0xff);
    EXPECT_EQ(w.data[4], 0xff);
    EXPECT_EQ(w.data.back(), 'y');
    // What the writer cut, a reader takes back whole.
    Reader r(w.body(), w.bodySize());
    EXPECT_EQ(r.u8(), 1);
    EXPECT_EQ(r.str(65535), s.substr(0, 65535));
}
