// FrameLink against small peers on loopback, all on one I/O context that the
// test polls, so every completion runs on this thread.
#include <gtest/gtest.h>

#include <asio/read.hpp>
#include <asio/write.hpp>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/frame_link.hpp"
#include "tests/support/loopback_peer.hpp"
#include "shared/crypto.hpp"
#include "shared/files.hpp"
#include "shared/wire.hpp"

using asio::ip::tcp;
using mmo::u8;
using namespace loopback;

namespace {

// A copy of one frame as onFrame received it, kept so that tests can check it after the callback
// has returned.
struct Delivered {
    u8 kind;
    std::string text;
};

// Records what the link reports: a count of connections, the frames in order and the closing
// reasons in order. Tests pump io until these records show the awaited state, then check that
// nothing more was reported.
class FrameLinkTest : public ::testing::Test {
protected:
    // Declared before link, which is built on it, so that it is also destroyed after it.
    asio::io_context io;
    FrameLink link{io};
    int connected = 0;
    std::vector<Delivered> frames;
    std::vector<std::string> closes;

    void SetUp() override {
        link.onConnected = [this] { ++connected; };
        link.onFrame = [this](u8 kind, mmo::Reader& body) {
            // The limit is the largest length a 16-bit field can hold, so no string is refused for
            // its size. A body that fails to parse is recorded as "<unreadable>", which keeps it
            // apart from an empty string.
            std::string text = body.str(65535);
            frames.push_back({kind, body.ok ? text : std::string("<unreadable>")});
        };
        link.onClosed = [this](const std::string& reason) { closes.push_back(reason); };
    }

    // Opens without the secure handshake, so no pin is needed.
    void openPlain(Peer& peer, int timeoutMs = 3000) { link.open("127.0.0.1", peer.port(), timeoutMs, false, nullptr); }
};

TEST_F(FrameLinkTest, FrameSplitAcrossReadsIsDeliveredOnceComplete) {
    Peer peer(io);
    peer.accept();
    openPlain(peer);
    // The two ends of a connection complete separately, so both are awaited before the peer
    // writes.
    ASSERT_TRUE(pump(io, [&] { return connected == 1 && peer.accepted; }));

    const std::vector<u8> first = plainFrame(7, "split in two");
    // The frame has 17 bytes: two of length, one of kind, two of string length and 12 of text. The
    // first five hold everything but the text, so the link knows the frame's size and must still
    // wait.
    peer.write({first.begin(), first.begin() + 5});
    ASSERT_TRUE(pump(io, [&] { return link.received.size() == 5; }));
    EXPECT_TRUE(frames.empty());

    peer.write({first.begin() + 5, first.end()});
    ASSERT_TRUE(pump(io, [&] { return frames.size() == 1; }));
    EXPECT_EQ(7, frames[0].kind);
    EXPECT_EQ("split in two", frames[0].text);
    // A delivered frame has to leave the buffer, or its bytes would be taken for the start of the
    // next one.
    EXPECT_TRUE(link.received.empty());
    EXPECT_TRUE(closes.empty());
}

TEST_F(FrameLinkTest, TwoFramesInOneReadAreBothDelivered) {
    Peer peer(io);
    std::vector<u8> both = plainFrame(1, "one");
    const std::vector<u8> second = plainFrame(2, "two");
    both.insert(both.end(), second.begin(), second.end());
    // A third frame's first byte only: kept for the next read.
    both.push_back(9);
    peer.accept([&] { peer.write(both); });
    openPlain(peer);
    // Waiting for the one leftover byte as well shows that both whole frames were taken out and
    // the unfinished one was kept.
    ASSERT_TRUE(pump(io, [&] { return frames.size() == 2 && link.received.size() == 1; }));
    EXPECT_EQ(1, frames[0].kind);
    EXPECT_EQ("one", frames[0].text);
    EXPECT_EQ(2, frames[1].kind);
    EXPECT_EQ("two", frames[1].text);
}

// The same link is opened again for each case, so this also shows that a closed link can be
// reused.
TEST_F(FrameLinkTest, PeerEndingTheLinkGivesItsReason) {
    struct Case {
        const char* name;
        std::vector<u8> bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"closes", {}, "closed by the server"},
        {"frame of length 0", {0, 0, 5}, "bad frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closes.clear();
        Peer peer(io);
        peer.accept([&] {
            // The sending side is shut down after the write has completed, so the end of the
            // stream arrives behind the bytes. In the second case the zero length is met first,
            // and the end that follows must not add another reason.
            peer.write(c.bytes, [&] {
                std::error_code ignored;
                peer.sock.shutdown(tcp::socket::shutdown_send, ignored);
            });
        });
        openPlain(peer);
        ASSERT_TRUE(pump(io, [&] { return !closes.empty(); }));
        // Compares the whole list, so a second report of the same closing would fail too.
        EXPECT_EQ(std::vector<std::string>{c.reason}, closes);
        EXPECT_FALSE(link.ready);
        EXPECT_FALSE(link.connecting);
        EXPECT_TRUE(link.received.empty());
    }
}

// The port comes from a listener that has just gone, so the connection is refused at once instead
// of running into the time limit.
TEST_F(FrameLinkTest, RefusedConnectionGivesTheSystemsText) {
    mmo::u16 port;
    {
        Peer gone(io);
        port = gone.port();
    }
    link.open("127.0.0.1", port, 3000, false, nullptr);
    ASSERT_TRUE(pump(io, [&] { return !closes.empty(); }));
    ASSERT_EQ(1u, closes.size());
    // The system's wording differs between platforms, so the test asks just for some text that is
    // not the link's own timeout reason.
    EXPECT_FALSE(closes[0].empty());
    EXPECT_NE("timed out", closes[0]);
    EXPECT_EQ(0, connected);
}

TEST_F(FrameLinkTest, FramesSentBeforeReadyAreDroppedAndLaterOnesKeepTheirOrder) {
    Peer peer(io);
    peer.accept([&] { peer.collect(); });
    openPlain(peer);
    // Nothing has pumped io since open, so the link cannot be ready yet and this frame is dropped,
    // not queued.
    link.send(plainFrame(50, "too early"));
    ASSERT_TRUE(pump(io, [&] { return connected == 1; }));

    for (const char* text : {"a", "bb", "ccc"}) {
        mmo::Writer w(60);
        w.str(text);
        link.send(w.data); // the link fills the length itself
    }
    // The first write is in flight; the other two wait behind it for one write.
    EXPECT_TRUE(link.writing);
    // Holds the three later frames back to back, without the early one. Comparing all the bytes
    // catches a wrong order, a wrong length field and an early frame that was sent after all.
    std::vector<u8> expected;
    for (const char* text : {"a", "bb", "ccc"}) {
        const std::vector<u8> f = plainFrame(60, text);
        expected.insert(expected.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(pump(io, [&] { return peer.got.size() >= expected.size(); }));
    EXPECT_EQ(expected, peer.got);
    EXPECT_FALSE(link.writing);
    EXPECT_TRUE(link.pending.empty());
}

// The three frames arrive together, so the link may already hold the second and third when the
// first callback closes it. It has to notice the close before it delivers another.
TEST_F(FrameLinkTest, CallbackClosingTheLinkStopsDelivery) {
    Peer peer(io);
    std::vector<u8> three;
    for (u8 kind : {1, 2, 3}) {
        const std::vector<u8> f = plainFrame(kind, "x");
        three.insert(three.end(), f.begin(), f.end());
    }
    peer.accept([&] { peer.write(three); });
    // Replaces the recorder from SetUp; the text does not matter here.
    link.onFrame = [this](u8 kind, mmo::Reader&) {
        frames.push_back({kind, ""});
        link.close();
    };
    openPlain(peer);
    ASSERT_TRUE(pump(io, [&] { return !frames.empty(); }));
    // Gives the other two frames time to turn up wrongly. The wait above ends at the first one and
    // would not notice them.
    pumpFor(io, std::chrono::milliseconds(100));
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(1, frames[0].kind);
    EXPECT_TRUE(closes.empty()); // close is silent
    EXPECT_TRUE(link.received.empty());
}

TEST_F(FrameLinkTest, ReopeningDropsEverythingOfThePreviousConnection) {
    Peer first(io);
    Peer second(io);
    first.accept();
    second.accept([&] { second.write(plainFrame(2, "second")); });

    openPlain(first);
    ASSERT_TRUE(pump(io, [&] { return connected == 1 && first.accepted; }));
    // The first connection's read is outstanding while the link moves on.
    openPlain(second);
    // Goes out on the connection the link has left. If its old read were still acted on, this
    // frame would be recorded beside the one from the second peer.
    first.write(plainFrame(1, "first"));
    ASSERT_TRUE(pump(io, [&] { return frames.size() == 1; }));
    pumpFor(io, std::chrono::milliseconds(100));
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ("second", frames[0].text);
    // One for each peer so far; the third opening below brings the count to 3.
    EXPECT_EQ(2, connected);
    EXPECT_TRUE(closes.empty()); // the cancelled read of the first connection reports nothing

    // Reopening while the previous opening is still resolving: one connection only.
    Peer third(io);
    third.accept();
    openPlain(first);
    openPlain(third);
    ASSERT_TRUE(pump(io, [&] { return connected == 3; }));
    // A late completion of the abandoned opening would raise the count to 4 during this time.
    pumpFor(io, std::chrono::milliseconds(100));
    EXPECT_EQ(3, connected);
    EXPECT_TRUE(closes.empty());
}

TEST_F(FrameLinkTest, SilentPeerTimesOutOnlyWhileOpening) {
    // Accepts and reads the hello, never answers.
    Peer silent(io);
    silent.accept([&] { silent.collect(); });
    const SecureServer server(3);
    link.open("127.0.0.1", silent.port(), 300, true, server.identity);
    // Waits for the peer to see the connection end as well, so a timeout that reported its reason
    // but left the socket open would fail.
    ASSERT_TRUE(pump(io, [&] { return !closes.empty() && silent.closedByLink; }));
    EXPECT_EQ(std::vector<std::string>{"timed out"}, closes);
    EXPECT_EQ(0, connected);
    EXPECT_EQ(36u, silent.got.size()); // the hello went out; the reply never came

    // Once connected, a peer that says nothing is never timed out.
    closes.clear();
    Peer quiet(io);
    quiet.accept();
    link.open("127.0.0.1", quiet.port(), 300, false, nullptr);
    ASSERT_TRUE(pump(io, [&] { return connected == 1; }));
    // Twice the opening limit of 300 ms, so a timer left running after the connection was made
    // would have fired by now.
    pumpFor(io, std::chrono::milliseconds(600));
    EXPECT_TRUE(closes.empty());
    EXPECT_TRUE(link.ready);
}

// Sends two sealed frames to the client and one back. Both ends must seal and open in the same
// order, so the server seals 23 before 24 and writes them in that order.
TEST_F(FrameLinkTest, SecureLinkCarriesSealedFramesBothWays) {
    Peer peer(io);
    SecureServer server(7);
    peer.accept([&] {
        server.answer(peer, [&] {
            std::vector<u8> two = server.seal(23, "hello");
            const std::vector<u8> more = server.seal(24, "again");
            two.insert(two.end(), more.begin(), more.end());
            // Collecting starts after the handshake and the write, so peer.got holds the client's
            // request alone.
            peer.write(two, [&] { peer.collect(); });
        });
    });
    link.open("127.0.0.1", peer.port(), 3000, true, server.identity);
    ASSERT_TRUE(pump(io, [&] { return connected == 1 && frames.size() == 2; }));
    EXPECT_EQ(23, frames[0].kind);
    EXPECT_EQ("hello", frames[0].text);
    EXPECT_EQ(24, frames[1].kind);
    EXPECT_EQ("again", frames[1].text);
    EXPECT_TRUE(link.opened.empty()); // the plaintext does not stay behind

    mmo::Writer request(mmo::RequestKind::Account);
    request.str("secret words");
    link.send(request.data);
    // Two bytes of length, one of kind, two of string length, 12 of text and a 16-byte tag: 33 in
    // all.
    ASSERT_TRUE(pump(io, [&] { return peer.got.size() >= 2 + 1 + 2 + 12 + 16; }));
    ASSERT_EQ(2u + 1 + 2 + 12 + 16, peer.got.size());
    // The length has its low byte first and does not count itself, so the 33 bytes begin with 31,
    // 0.
    const std::size_t L = peer.got[0] | (peer.got[1] << 8);
    ASSERT_EQ(peer.got.size() - 2, L);
    std::vector<u8> body;
    // Opens the sealed part behind the length with the server's end of the channel, which shows
    // that the client sealed it under the keys both agreed on.
    ASSERT_TRUE(server.channel.open(peer.got.data() + 2, L, body));
    mmo::Reader r(body);
    // The value that RequestKind::Account has on the wire.
    EXPECT_EQ(14, r.u8());
    EXPECT_EQ("secret words", r.str(100));
    EXPECT_TRUE(closes.empty());
}

// The seal itself is good, so the frame passes the channel and fails later, because there is no
// kind byte inside.
TEST_F(FrameLinkTest, SecureFrameOfLength16IsABadFrame) {
    Peer peer(io);
    SecureServer server(7);
    peer.accept([&] {
        server.answer(peer, [&] {
            std::vector<u8> empty;
            server.channel.seal(nullptr, 0, empty); // a valid seal of nothing
            // Two bytes of length and the 16-byte tag, with nothing between them.
            ASSERT_EQ(18u, empty.size());
            peer.write(empty);
        });
    });
    link.open("127.0.0.1", peer.port(), 3000, true, server.identity);
    ASSERT_TRUE(pump(io, [&] { return !closes.empty(); }));
    // The handshake had succeeded: the link reported its connection first and closed on the frame
    // afterwards.
    EXPECT_EQ(1, connected);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(std::vector<std::string>{"bad frame"}, closes);
}

TEST_F(FrameLinkTest, SecureFrameThatDoesNotOpenIsABadFrame) {
    struct Case {
        const char* name;
        // A function instead of fixed bytes, because a frame can be sealed only once the handshake
        // has given the server its channel.
        std::function<std::vector<u8>(SecureServer&)> bytes;
    };
    // The first case announces 15 bytes, one fewer than a tag. The second flips one bit in the
    // third byte behind the length of a good frame. The third is an unsealed frame of 8 bytes: one
    // of kind, two of string length and five of text.
    const std::vector<Case> cases = {
        {"shorter than its tag", [](SecureServer&) { return std::vector<u8>{15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}; }},
        {"damaged", [](SecureServer& s) { auto f = s.seal(23, "hello"); f[4] ^= 1; return f; }},
        {"plain", [](SecureServer&) { return plainFrame(23, "hello"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closes.clear();
        frames.clear();
        Peer peer(io);
        SecureServer server(9);
        // The bytes are made inside the callback, when the handshake is done and server can seal.
        peer.accept([&] { server.answer(peer, [&] { peer.write(c.bytes(server)); }); });
        link.open("127.0.0.1", peer.port(), 3000, true, server.identity);
        ASSERT_TRUE(pump(io, [&] { return !closes.empty(); }));
        EXPECT_TRUE(frames.empty());
        EXPECT_EQ(std::vector<std::string>{"bad frame"}, closes);
    }
}

// The peer completes its side of the handshake with a key other than the pinned one. A missing pin
// must end the same way, not count as leave to accept any server.
TEST_F(FrameLinkTest, ServerThatCannotProveThePinIsRefused) {
    const SecureServer pinned(1);
    struct Case {
        const char* name;
        const u8* pin;
    };
    const std::vector<Case> cases = {
        {"another server's key", pinned.identity},
        {"no pin at all", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closes.clear();
        Peer peer(io);
        // Built from another number than pinned, so its identity differs from the pin.
        SecureServer impostor(2);
        peer.accept([&] { impostor.answer(peer, {}); });
        link.open("127.0.0.1", peer.port(), 3000, true, c.pin);
        ASSERT_TRUE(pump(io, [&] { return !closes.empty(); }));
        EXPECT_EQ(std::vector<std::string>{"identity"}, closes);
        EXPECT_EQ(0, connected);
        // No channel may be left standing after the refusal, or later frames could be sealed for
        // the wrong server.
        EXPECT_FALSE(link.channel.established);
    }
}

TEST_F(FrameLinkTest, ServerClosingDuringTheHandshake) {
    Peer peer(io);
    peer.accept([&] {
        // Reads the whole hello of 36 bytes before closing. Closing a TCP socket with unread data
        // usually resets the connection, and the link would then see an error instead of an
        // orderly end.
        peer.readExactly(36, [&](std::vector<u8>) {
            std::error_code ignored;
            peer.sock.close(ignored);
        });
    });
    const SecureServer server(4);
    link.open("127.0.0.1", peer.port(), 3000, true, server.identity);
    ASSERT_TRUE(pump(io, [&] { return !closes.empty(); }));
    // The same reason as for a close after connecting, so callers need not tell the two stages
    // apart by text.
    EXPECT_EQ(std::vector<std::string>{"closed by the server"}, closes);
}

} // namespace
