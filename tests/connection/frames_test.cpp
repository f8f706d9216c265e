// The frame splitter: whole frames out in order, partial ones kept, a broken
// sealed frame ending the link.
#include <gtest/gtest.h>

#include <functional>

#include "client/session/frames.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"

using mmo::u8;

namespace {

using Bytes = std::vector<u8>;

// A sender and a receiver sharing one key, both established.
struct ChannelPair {
    // One direction only: what out seals, in can open. The opposite keys are never set, so this
    // pair can't carry an answer back.
    mmo::SecureChannel out, in;
    ChannelPair() {
        for (int i = 0; i < 32; ++i) out.sendKey[i] = in.recvKey[i] = static_cast<u8>(i * 7 + 1);
        out.established = in.established = true;
    }
    // Uses up one send counter of out per call, so frames have to reach the receiver in the order
    // they were sealed here, not in the order they are put on the wire.
    Bytes seal(const Bytes& body) {
        Bytes frame;
        out.seal(body.data(), body.size(), frame);
        return frame;
    }
};

// An unsealed frame is a two-byte length, low byte first, and then the body. The length does not
// count its own two bytes: the body 27, 0, 0 becomes 3, 0, 27, 0, 0.
Bytes plainFrame(const Bytes& body) {
    Bytes f{static_cast<u8>(body.size()), static_cast<u8>(body.size() >> 8)};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

// Keeps the unread bytes and the channel between reads, as a link has to. The channel is held by
// reference, so its receive counter moves on in the caller's ChannelPair.
struct Splitter {
    explicit Splitter(mmo::SecureChannel& c) : channel(c) {}
    mmo::SecureChannel& channel;
    Bytes buffer, plain;
    std::vector<Bytes> delivered;
    bool feed(const Bytes& bytes) {
        buffer.insert(buffer.end(), bytes.begin(), bytes.end());
        // The callback copies each body, so the tests can compare them after the splitter has gone
        // on to later frames.
        return takeFrames(buffer, channel, plain,
                          [this](const u8* b, std::size_t n) { delivered.emplace_back(b, b + n); });
    }
};

} // namespace

TEST(FrameSplitter, TwoAndAHalfFramesInOneRead) {
    ChannelPair c;
    const Bytes a{8, 1, 2, 3}, b{2, 0, 0}, third{17, 9, 9, 9, 9};
    Bytes wire = c.seal(a);
    const Bytes fb = c.seal(b), fc = c.seal(third);
    // The read ends 10 bytes into the third frame: its length is there, but not all that the
    // length promises, so it has to wait.
    wire.insert(wire.end(), fb.begin(), fb.end());
    wire.insert(wire.end(), fc.begin(), fc.begin() + 10);

    Splitter s(c.in);
    ASSERT_TRUE(s.feed(wire));
    ASSERT_EQ(s.delivered.size(), 2u);
    EXPECT_EQ(s.delivered[0], a);
    EXPECT_EQ(s.delivered[1], b);
    EXPECT_EQ(s.buffer, Bytes(fc.begin(), fc.begin() + 10)); // the half frame moved to the front

    // The rest of the third frame alone completes it. This works only if the first 10 bytes were
    // kept unchanged and no receive counter was spent on the incomplete frame.
    ASSERT_TRUE(s.feed(Bytes(fc.begin() + 10, fc.end())));
    ASSERT_EQ(s.delivered.size(), 3u);
    EXPECT_EQ(s.delivered[2], third);
    EXPECT_TRUE(s.buffer.empty());
}

TEST(FrameSplitter, LengthSplitAcrossReads) {
    ChannelPair c;
    const Bytes body{8, 0x2a, 0, 0, 0, 50, 0, 0, 0};
    const Bytes f = c.seal(body);
    Splitter s(c.in);
    // With one byte, even the two-byte length is incomplete, so the splitter must wait rather than
    // read past the end. The second read then stops one byte short of a whole frame, and the third
    // brings that last byte.
    ASSERT_TRUE(s.feed(Bytes(f.begin(), f.begin() + 1)));
    EXPECT_TRUE(s.delivered.empty());
    ASSERT_TRUE(s.feed(Bytes(f.begin() + 1, f.end() - 1)));
    EXPECT_TRUE(s.delivered.empty());
    ASSERT_TRUE(s.feed(Bytes(f.end() - 1, f.end())));
    ASSERT_EQ(s.delivered.size(), 1u);
    EXPECT_EQ(s.delivered[0], body);
}

// Each case puts two good frames, a broken one and another good one into a single read. The broken
// frame is complete by its own length, so the splitter can't mistake it for one that is still
// arriving. The length 15 case, for example, has 2 + 15 = 17 bytes. Length 0 is also broken here,
// although an unsealed link accepts it as an empty body.
TEST(FrameSplitter, BrokenSealedFrameAfterGoodOnesEndsTheLink) {
    struct Case {
        const char* name;
        std::function<Bytes(ChannelPair&)> broken;
    };
    const Case cases[] = {
        {"L = 15", [](ChannelPair&) { Bytes f(17, 0); f[0] = 15; return f; }},
        {"L = 0", [](ChannelPair&) { return Bytes{0, 0}; }},
        {"a flipped bit", [](ChannelPair& c) { Bytes f = c.seal({2, 1, 0}); f.back() ^= 1; return f; }},
        {"a replayed counter", [](ChannelPair& c) { c.out.sendCounter = 0; return c.seal({2, 1, 0}); }},
    };
    for (const Case& k : cases) {
        // A fresh pair for each case, because sealing and opening move the counters and the replay
        // case sets one back.
        ChannelPair c;
        Bytes wire = c.seal({8, 1});
        const Bytes second = c.seal({8, 2});
        wire.insert(wire.end(), second.begin(), second.end());
        // Made only after the two good frames, which used counters 0 and 1. The replay case goes
        // back to 0 while the receiver is waiting for 2, so a frame that is sound in itself still
        // fails to open.
        const Bytes bad = k.broken(c);
        wire.insert(wire.end(), bad.begin(), bad.end());
        const Bytes after = c.seal({8, 3});
        wire.insert(wire.end(), after.begin(), after.end());

        Splitter s(c.in);
        // The good frames are delivered before the failure is found, so a caller can get bodies
        // and a false result from the same call. On failure the delivered frames also stay in the
        // buffer, so it is no starting point for another read.
        EXPECT_FALSE(s.feed(wire)) << k.name;
        EXPECT_EQ(s.delivered.size(), 2u) << k.name; // nothing at or after the broken frame
        EXPECT_EQ(s.buffer.size(), wire.size()) << k.name; // left as it was
    }
}

// Without an established channel no key or counter takes part. The wire is 3, 0, 27, 0, 0 and then
// 0, 0, so the second frame is nothing but a length of zero.
TEST(FrameSplitter, PlainLinkDeliversBodiesAsTheyAre) {
    mmo::SecureChannel notEstablished;
    Splitter s(notEstablished);
    Bytes wire = plainFrame({27, 0, 0});
    const Bytes empty = plainFrame({});
    wire.insert(wire.end(), empty.begin(), empty.end());
    ASSERT_TRUE(s.feed(wire));
    ASSERT_EQ(s.delivered.size(), 2u);
    EXPECT_EQ(s.delivered[0], (Bytes{27, 0, 0}));
    EXPECT_TRUE(s.delivered[1].empty()); // reaches the dispatcher as an empty body
}

// A sealed frame with an empty body still has a length above zero, since the seal itself takes up
// bytes. That is what sets it apart from the broken length 0 frame.
TEST(FrameSplitter, EmptySealedBodyIsDelivered) {
    ChannelPair c;
    Splitter s(c.in);
    ASSERT_TRUE(s.feed(c.seal({})));
    ASSERT_EQ(s.delivered.size(), 1u);
    EXPECT_TRUE(s.delivered[0].empty());
}

TEST(ReceivePath, WarmBuffersAreReusedAndHalfFramesCarryOver) {
    HeadlessClient c;
    ChannelPair pair;
    // The client gets only the receive key, as nothing is sent back in this test.
    for (int i = 0; i < 32; ++i) c->channel.recvKey[i] = pair.in.recvKey[i];
    c->channel.established = true;
    // A stream of kind 8 frames cut into reads that split frames anywhere.
    Bytes stream;
    // The id byte wraps after 255, which does no harm: the test counts opened frames and does not
    // look at the creatures.
    for (u32 id = 0; id < 3000; ++id) {
        const Bytes f = pair.seal({8, static_cast<u8>(id), 0, 0, 0, 50});
        stream.insert(stream.end(), f.begin(), f.end());
    }
    const u8* warmReceive = nullptr;
    const u8* warmPlain = nullptr;
    std::size_t at = 0;
    for (int read = 0; at < stream.size(); ++read) {
        // Sizes run from 1000 to 1006 so that the cuts fall at changing places within the frames.
        // The last read takes what is left.
        const std::size_t n = std::min<std::size_t>(1000 + read % 7, stream.size() - at);
        std::copy(stream.begin() + at, stream.begin() + at + n, c->receiveBlock.begin());
        at += n;
        ASSERT_TRUE(c->takeReceived(n));
        // The first three reads let the buffers grow. Reserving may move the receive buffer, so
        // its address is taken afterwards. Room for two blocks holds a leftover part of a small
        // frame plus a whole read, so from here on no read should allocate.
        if (read == 2) {
            c->receiveBuffer.reserve(2 * c->receiveBlock.size());
            warmReceive = c->receiveBuffer.data();
            warmPlain = c->plainBuffer.data();
        } else if (read > 2) {
            EXPECT_EQ(c->receiveBuffer.data(), warmReceive);
            EXPECT_EQ(c->plainBuffer.data(), warmPlain);
        }
    }
    // The stream ends on a frame boundary, so nothing may be left over, and the counter shows that
    // each of the 3000 frames was opened once.
    EXPECT_TRUE(c->receiveBuffer.empty());
    EXPECT_EQ(c->channel.recvCounter, 3000u);
}
