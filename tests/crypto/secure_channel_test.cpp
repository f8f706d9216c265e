#include <gtest/gtest.h>

#include <cstring>

#include "shared/crypto.hpp"
#include "shared/secure_channel.hpp"
#include "tests/crypto/vectors.hpp"

using namespace mmo;
using vectors::Bytes;
using vectors::bytes;

namespace {

bool allZero(const u8* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

// Comparing arrays directly would compare pointers; a vector compares contents and prints them on
// failure.
Bytes key(const u8 k[32]) { return Bytes(k, k + 32); }

// The client of the vectors: its ephemeral secret set as hello would have.
class Handshake : public ::testing::Test {
protected:
    // Runs before each test, so no counter or key carries over. The order matters: hello makes a
    // random key pair, which setClientSecret then overwrites.
    void SetUp() override {
        v = vectors::single("handshake.txt");
        u8 hello[36];
        client.hello(hello);
        setClientSecret(client);
        pin = bytes(v, "identity_public");
    }

    void setClientSecret(SecureChannel& c) {
        std::memcpy(c.secretKey, bytes(v, "client_secret").data(), 32);
        // The public half is computed from the new secret so the two stay a pair; finish needs
        // both, the public one because the reply's signature covers it.
        crypto::x25519PublicKey(c.publicKey, c.secretKey);
    }

    // Succeeds only for a reply signed over this client's key by the identity in pin. Tests that
    // change the pin call finish themselves.
    bool finishWith(const char* replyName) { return client.finish(bytes(v, replyName).data(), pin.data()); }

    vectors::Group v;
    SecureChannel client;
    Bytes pin;
};

// A body sealed at each counter must give the vector frame; the other side opens it back.
void expectFrames(const vectors::Group& v, SecureChannel& sender, SecureChannel& receiver, const std::string& dir) {
    Bytes wire;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(dir + " " + std::to_string(i));
        const Bytes body = bytes(v, dir + "_body_" + std::to_string(i));
        const Bytes frame = bytes(v, dir + "_frame_" + std::to_string(i));
        Bytes out;
        sender.seal(body.data(), body.size(), out);
        EXPECT_EQ(out, frame);
        wire.insert(wire.end(), out.begin(), out.end());
        Bytes opened;
        // Skips the two length bytes, which open does not take. A failed ASSERT leaves only this
        // helper; the calling test runs on.
        ASSERT_TRUE(receiver.open(frame.data() + 2, frame.size() - 2, opened));
        EXPECT_EQ(opened, body);
    }
    // One step for each frame sealed or opened.
    EXPECT_EQ(sender.sendCounter, 2u);
    EXPECT_EQ(receiver.recvCounter, 2u);
}

} // namespace

TEST_F(Handshake, HelloCarriesTheFreshKey) {
    // Not the fixture's client, whose key no longer matches the hello it wrote.
    SecureChannel c;
    u8 hello[36];
    c.hello(hello);
    EXPECT_EQ(std::memcmp(hello, "ZRV1", 4), 0);
    EXPECT_EQ(std::memcmp(hello + 4, c.publicKey, 32), 0);
    u8 pub[32];
    crypto::x25519PublicKey(pub, c.secretKey);
    EXPECT_EQ(key(pub), key(c.publicKey));
    EXPECT_FALSE(allZero(c.secretKey, 32));
    // A second hello is a new session with a new key.
    u8 again[36];
    c.hello(again);
    // The first four bytes are the same in both, so any difference lies in the key.
    EXPECT_NE(std::memcmp(hello, again, 36), 0);

    // The vectors' hello is the same layout over the vectors' key.
    u8 vecHello[36];
    std::memcpy(vecHello, "ZRV1", 4);
    std::memcpy(vecHello + 4, bytes(v, "client_public").data(), 32);
    EXPECT_EQ(Bytes(vecHello, vecHello + 36), bytes(v, "hello"));
    EXPECT_EQ(key(client.publicKey), bytes(v, "client_public"));
}

TEST_F(Handshake, FinishDerivesTheVectorKeys) {
    ASSERT_TRUE(finishWith("reply"));
    EXPECT_TRUE(client.established);
    // The client sends under the c2s key and receives under the s2c key; the server holds them the
    // other way round.
    EXPECT_EQ(key(client.sendKey), bytes(v, "key_c2s"));
    EXPECT_EQ(key(client.recvKey), bytes(v, "key_s2c"));
    EXPECT_EQ(key(client.peerKey), pin);
    // The ephemeral secret is gone once the session keys exist, so the channel cannot derive them
    // a second time.
    EXPECT_TRUE(allZero(client.secretKey, 32));
    EXPECT_EQ(client.sendCounter, 0u);
    EXPECT_EQ(client.recvCounter, 0u);
}

TEST_F(Handshake, BadRepliesFailAndWipeTheSecret) {
    struct Case {
        const char* name;
        const char* reply;
        int pinBit; // -1: the true pin
    };
    const Case cases[] = {
        {"keys signed in the other order", "reply_swapped_order", -1},
        {"another identity", "reply_other_identity", -1},
        {"pin differs in the lowest bit", "reply", 0},
        {"pin differs in the highest bit", "reply", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed finish wipes the secret, so every case needs a channel of its own.
        SecureChannel ch;
        u8 hello[36];
        ch.hello(hello);
        setClientSecret(ch);
        Bytes p = pin;
        // Bit 0 is byte 0 bit 0 and bit 255 is byte 31 bit 7, so the comparison has to cover the
        // pin from its first byte to its last.
        if (c.pinBit >= 0) p[c.pinBit / 8] ^= static_cast<u8>(1u << (c.pinBit % 8));
        EXPECT_FALSE(ch.finish(bytes(v, c.reply).data(), p.data()));
        EXPECT_FALSE(ch.established);
        EXPECT_TRUE(allZero(ch.secretKey, 32));
        // Zero keys show that a refused reply leaves no half-made session behind.
        EXPECT_TRUE(allZero(ch.sendKey, 32));
        EXPECT_TRUE(allZero(ch.recvKey, 32));
    }
}

// A reply that is signed by the pinned key, but whose ephemeral key yields an
// all-zero shared secret, must not give a channel with keys anyone can compute.
TEST_F(Handshake, LowOrderEphemeralKeyFails) {
    // A reply is the server's ephemeral key at 0, its identity key at 32 and the signature at 64.
    Bytes reply(128, 0); // server ephemeral u = 0
    std::memcpy(reply.data() + 32, pin.data(), 32);
    u8 signedKeys[64];
    std::memcpy(signedKeys, client.publicKey, 32);
    std::memcpy(signedKeys + 32, reply.data(), 32);
    // The signature is genuine, so finish cannot refuse the reply for that and has to notice the
    // shared secret itself.
    crypto::eddsaSign(reply.data() + 64, bytes(v, "identity_seed").data(), signedKeys, 64);
    EXPECT_FALSE(client.finish(reply.data(), pin.data()));
    EXPECT_FALSE(client.established);
    EXPECT_TRUE(allZero(client.secretKey, 32));
    EXPECT_TRUE(allZero(client.sendKey, 32));
}

TEST_F(Handshake, StandInServerReproducesTheReply) {
    SecureChannel server;
    std::memcpy(server.secretKey, bytes(v, "server_eph_secret").data(), 32);
    crypto::x25519PublicKey(server.publicKey, server.secretKey);
    const Bytes clientPublic = bytes(v, "client_public");
    // The last argument picks the side: with false, this end sends under key_s2c and receives
    // under key_c2s, the mirror of the client.
    ASSERT_TRUE(server.derive(clientPublic.data(), clientPublic.data(), server.publicKey, false));
    EXPECT_TRUE(server.established);
    EXPECT_TRUE(allZero(server.secretKey, 32));
    EXPECT_EQ(key(server.sendKey), bytes(v, "key_s2c"));
    EXPECT_EQ(key(server.recvKey), bytes(v, "key_c2s"));

    const Bytes seed = bytes(v, "identity_seed");
    u8 reply[128];
    std::memcpy(reply, server.publicKey, 32);
    crypto::eddsaKeyPair(reply + 32, seed.data());
    u8 signedKeys[64];
    // The signature covers the client's key first, then the server's; the swapped order is one of
    // the replies refused above.
    std::memcpy(signedKeys, clientPublic.data(), 32);
    std::memcpy(signedKeys + 32, server.publicKey, 32);
    crypto::eddsaSign(reply + 64, seed.data(), signedKeys, 64);
    // Signing is deterministic, so the whole reply can be compared, signature included.
    EXPECT_EQ(Bytes(reply, reply + 128), bytes(v, "reply"));
}

TEST_F(Handshake, SealedFramesMatchBothWays) {
    ASSERT_TRUE(finishWith("reply"));
    SecureChannel server;
    std::memcpy(server.secretKey, bytes(v, "server_eph_secret").data(), 32);
    crypto::x25519PublicKey(server.publicKey, server.secretKey);
    ASSERT_TRUE(server.derive(client.publicKey, client.publicKey, server.publicKey, false));
    expectFrames(v, client, server, "c2s");
    // The first run moved only the client's send counter and the server's receive counter. The two
    // used here are still 0, so frame 0 is again the first.
    expectFrames(v, server, client, "s2c");
}

TEST_F(Handshake, SealAppendsToWhatIsThere) {
    ASSERT_TRUE(finishWith("reply"));
    const Bytes body0 = bytes(v, "c2s_body_0");
    const Bytes body1 = bytes(v, "c2s_body_1");
    // The marker byte must survive both calls, which shows that seal neither clears nor overwrites
    // what the buffer holds.
    Bytes out = {0xee};
    client.seal(body0.data(), body0.size(), out);
    client.seal(body1.data(), body1.size(), out);
    Bytes want = {0xee};
    for (const char* f : {"c2s_frame_0", "c2s_frame_1"}) {
        const Bytes frame = bytes(v, f);
        want.insert(want.end(), frame.begin(), frame.end());
    }
    EXPECT_EQ(out, want);
}

// The link reuses its buffers: once they are big enough, no frame reallocates them.
TEST_F(Handshake, WarmBuffersAreNotReallocated) {
    ASSERT_TRUE(finishWith("reply"));
    const Bytes body(1000, 0x33);
    Bytes out;
    // Exactly the frame's size, 1018 bytes: a seal that needed even one byte more would move the
    // buffer.
    out.reserve(body.size() + 18);
    const u8* before = out.data();
    client.seal(body.data(), body.size(), out);
    EXPECT_EQ(out.data(), before);
    EXPECT_EQ(out.size(), body.size() + 18);

    const Bytes frame = bytes(v, "s2c_frame_0");
    // Starts larger than the body, so open has to shrink it, and shrinking a vector keeps its
    // storage.
    Bytes opened(4096);
    before = opened.data();
    ASSERT_TRUE(client.open(frame.data() + 2, frame.size() - 2, opened));
    EXPECT_EQ(opened.data(), before);
}

TEST_F(Handshake, EmptyBodySealsToEighteenBytes) {
    ASSERT_TRUE(finishWith("reply"));
    Bytes out;
    client.seal(nullptr, 0, out);
    ASSERT_EQ(out.size(), 18u);
    // The length is stored low byte first and counts what follows it: 0 body bytes and a 16-byte
    // tag give 0x10, 0x00.
    EXPECT_EQ(out[0], 0x10);
    EXPECT_EQ(out[1], 0x00);
}

TEST_F(Handshake, OpenRefusesShortReplayedAndDamagedFrames) {
    ASSERT_TRUE(finishWith("reply"));
    const Bytes frame0 = bytes(v, "s2c_frame_0");
    const Bytes frame1 = bytes(v, "s2c_frame_1");
    Bytes out;
    // One byte short of a tag, so there is nothing to check. Refused frames leave the counter
    // where it was.
    EXPECT_FALSE(client.open(frame0.data() + 2, 15, out));
    EXPECT_EQ(client.recvCounter, 0u);

    // Out of order: frame 1 is not the next one.
    EXPECT_FALSE(client.open(frame1.data() + 2, frame1.size() - 2, out));
    EXPECT_EQ(client.recvCounter, 0u);

    Bytes damaged = frame0;
    // The last byte belongs to the tag; the second case changes the first byte after the length.
    damaged.back() ^= 1;
    EXPECT_FALSE(client.open(damaged.data() + 2, damaged.size() - 2, out));
    damaged = frame0;
    damaged[2] ^= 1;
    EXPECT_FALSE(client.open(damaged.data() + 2, damaged.size() - 2, out));
    EXPECT_EQ(client.recvCounter, 0u);

    // The real frame still opens after four refusals, because none of them used up its counter.
    ASSERT_TRUE(client.open(frame0.data() + 2, frame0.size() - 2, out));
    EXPECT_EQ(out, bytes(v, "s2c_body_0"));
    // The counter is now 1, so the same bytes no longer match.
    EXPECT_FALSE(client.open(frame0.data() + 2, frame0.size() - 2, out)) << "replay";
    EXPECT_EQ(client.recvCounter, 1u);
    ASSERT_TRUE(client.open(frame1.data() + 2, frame1.size() - 2, out));
    EXPECT_EQ(out, bytes(v, "s2c_body_1"));

    // Our own direction's frame is under the other key.
    const Bytes mine = bytes(v, "c2s_frame_0");
    EXPECT_FALSE(client.open(mine.data() + 2, mine.size() - 2, out));
}

TEST_F(Handshake, ResetWipesEverything) {
    ASSERT_TRUE(finishWith("reply"));
    Bytes out;
    // Moves the send counter to 1, so the zero found below is the work of reset.
    client.seal(nullptr, 0, out);
    client.reset();
    EXPECT_TRUE(allZero(client.publicKey, 32));
    EXPECT_TRUE(allZero(client.peerKey, 32));
    EXPECT_TRUE(allZero(client.sendKey, 32));
    EXPECT_TRUE(allZero(client.recvKey, 32));
    EXPECT_EQ(client.sendCounter, 0u);
    EXPECT_FALSE(client.established);
}

TEST(SessionKey, IsBlake2b256OfTheHundredBytes) {
    const auto v = vectors::single("handshake.txt");
    const Bytes shared = bytes(v, "shared_secret");
    const Bytes c = bytes(v, "client_public");
    const Bytes s = bytes(v, "server_eph_public");
    u8 out[32];
    // Three 32-byte values and the four-character label make the hundred bytes. Only the label
    // differs between the two calls, which is what gives the directions separate keys.
    deriveSessionKey(shared.data(), c.data(), s.data(), "c->s", out);
    EXPECT_EQ(key(out), bytes(v, "key_c2s"));
    deriveSessionKey(shared.data(), c.data(), s.data(), "s->c", out);
    EXPECT_EQ(key(out), bytes(v, "key_s2c"));
}
