/*
 * Checks the crypto primitives against stored vectors and, for BLAKE2b, against libsodium as a
 * second reference. The vector tests read a named file into groups, turn the hex values into bytes
 * and compare whole outputs, so one wrong byte fails. The signature, unlock and key exchange tests
 * also feed altered or degenerate input and expect a refusal. The tests share no state: each loads
 * what it needs, and the local helpers only wrap the hash calls and make input.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>
#include <string>

#include "shared/crypto.hpp"
#include "tests/crypto/vectors.hpp"

using namespace mmo;
using vectors::Bytes;
using vectors::bytes;

namespace {

// An empty key means a plain, unkeyed hash. The output length is itself an input of BLAKE2b, so a
// 32-byte hash is not the start of the 64-byte one.
Bytes blake(std::size_t outLen, const Bytes& key, const Bytes& input) {
    Bytes out(outLen);
    crypto::blake2b(out.data(), outLen, key.data(), key.size(), input.data(), input.size());
    return out;
}

// Fed in pieces of 1, 2, 3, ... bytes, so pieces straddle every block edge.
Bytes blakeStreamed(std::size_t outLen, const Bytes& key, const Bytes& input) {
    crypto::Blake2bStream s(outLen, key.data(), key.size());
    std::size_t at = 0;
    for (std::size_t piece = 1; at < input.size(); ++piece) {
        // The last piece is cut to what is left: 7 bytes go in as 1, 2, 3, 1. The first 15 pieces
        // make 120 bytes, so the 16th crosses the edge at 128. Empty input skips the loop and goes
        // straight to final.
        const std::size_t take = std::min(piece, input.size() - at);
        s.update(input.data() + at, take);
        at += take;
    }
    Bytes out(outLen);
    s.final(out.data());
    return out;
}

// The values wrap at 256, and since 7 is odd they repeat only after 256 bytes, so two neighbouring
// 128-byte blocks differ. Seed 11 starts 11, 18, 25.
Bytes pattern(std::size_t n, unsigned seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<u8>(i * 7 + seed);
    return b;
}

} // namespace

TEST(Blake2b, MatchesVectorsOneShotAndStreamed) {
    const auto groups = vectors::groups("blake2b.txt", "key");
    // The loop below would pass on an empty list, so the count is pinned first.
    ASSERT_EQ(groups.size(), 6u);
    for (const auto& g : groups) {
        const Bytes key = bytes(g, "key");
        const Bytes input = bytes(g, "input");
        for (std::size_t len : {12u, 32u, 64u}) {
            const std::string name = "hash" + std::to_string(len);
            // A group may hold only some of the three lengths; those it lacks are skipped.
            if (!g.count(name)) continue;
            SCOPED_TRACE(g.at("input") + " " + name);
            EXPECT_EQ(blake(len, key, input), bytes(g, name));
            EXPECT_EQ(blakeStreamed(len, key, input), bytes(g, name));
        }
    }
}

// Our hash against libsodium's where both are defined, over the block edges
// that the short vectors do not reach.
TEST(Blake2b, AgreesWithLibsodiumAcrossBlockEdges) {
    const Bytes key = pattern(32, 3);
    // A BLAKE2b block is 128 bytes, and the last one is compressed with a final flag. An input of
    // exactly 128 or 256 bytes must therefore hold its full last block back until the end, which
    // the neighbours on both sides help to pin down.
    for (std::size_t n : {0u, 1u, 127u, 128u, 129u, 255u, 256u, 257u, 1000u}) {
        const Bytes input = pattern(n, 11);
        // libsodium's generic hash takes no output shorter than 16 bytes, so length 12 is covered
        // by the vectors alone.
        for (std::size_t outLen : {16u, 32u, 64u}) {
            for (bool keyed : {false, true}) {
                SCOPED_TRACE(std::to_string(n) + " bytes, out " + std::to_string(outLen) + (keyed ? " keyed" : ""));
                const Bytes k = keyed ? key : Bytes{};
                Bytes ref(outLen);
                // ASSERT, because without a good reference the comparisons below mean nothing.
                ASSERT_EQ(crypto_generichash(ref.data(), outLen, input.data(), n, k.empty() ? nullptr : k.data(),
                                             k.size()),
                          0);
                EXPECT_EQ(blake(outLen, k, input), ref);
                EXPECT_EQ(blakeStreamed(outLen, k, input), ref);
                Bytes portable(outLen);
                // Called directly, so the portable code is compared whichever path blake2b itself
                // takes.
                mmo::crypto::detail::blake2bPortable(portable.data(), outLen, k.empty() ? nullptr : k.data(), k.size(),
                                                     input.data(), n);
                EXPECT_EQ(portable, ref);
            }
        }
    }
}

TEST(EdDsa, KeyPairSignAndCheckMatchVectors) {
    const auto groups = vectors::groups("eddsa.txt", "seed");
    ASSERT_EQ(groups.size(), 6u);
    for (const auto& g : groups) {
        SCOPED_TRACE(g.at("seed"));
        const Bytes seed = bytes(g, "seed");
        const Bytes message = bytes(g, "message");
        const Bytes want = bytes(g, "signature");
        const Bytes publicKey = bytes(g, "public");
        Bytes pub(32);
        crypto::eddsaKeyPair(pub.data(), seed.data());
        EXPECT_EQ(pub, publicKey);
        Bytes sig(64);
        // Ed25519 signing is deterministic: the same seed and message give the same 64 bytes, so
        // the signature can be compared with the vector.
        crypto::eddsaSign(sig.data(), seed.data(), message.data(), message.size());
        EXPECT_EQ(sig, want);
        // The check gets the vector's key and signature, not the ones made above, so errors in
        // signing and checking cannot cancel out.
        EXPECT_TRUE(crypto::eddsaCheck(want.data(), publicKey.data(), message.data(), message.size()));
    }
}

TEST(EdDsa, AnyFlippedBitFails) {
    for (const auto& g : vectors::groups("eddsa.txt", "seed")) {
        SCOPED_TRACE(g.at("seed"));
        const Bytes message = bytes(g, "message");
        const Bytes sig = bytes(g, "signature");
        const Bytes pub = bytes(g, "public");
        // The step of 13 shares no factor with 8, so the flips move through the bit positions: bit
        // 0 is byte 0 bit 0, bit 13 is byte 1 bit 5, bit 26 is byte 3 bit 2. An empty message has
        // no bits to flip, and the loop does not run.
        for (std::size_t bit = 0; bit < 8 * message.size(); bit += 13) {
            // A new copy for each flip keeps the difference to one bit.
            Bytes m = message;
            m[bit / 8] ^= static_cast<u8>(1u << (bit % 8));
            EXPECT_FALSE(crypto::eddsaCheck(sig.data(), pub.data(), m.data(), m.size())) << "message bit " << bit;
        }
        // Bits below 256 fall in R, the rest in S, so both halves of the signature are covered.
        for (std::size_t bit = 0; bit < 512; bit += 7) {
            Bytes s = sig;
            s[bit / 8] ^= static_cast<u8>(1u << (bit % 8));
            EXPECT_FALSE(crypto::eddsaCheck(s.data(), pub.data(), message.data(), message.size()))
                << "signature bit " << bit;
        }
        for (std::size_t bit = 0; bit < 256; bit += 5) {
            Bytes k = pub;
            k[bit / 8] ^= static_cast<u8>(1u << (bit % 8));
            EXPECT_FALSE(crypto::eddsaCheck(sig.data(), k.data(), message.data(), message.size())) << "key bit " << bit;
        }
        // One byte more or less is another message.
        Bytes longer = message;
        longer.push_back(0);
        EXPECT_FALSE(crypto::eddsaCheck(sig.data(), pub.data(), longer.data(), longer.size()));
    }
}

// S + L is the same scalar mod L, so only the canonical-S rule refuses it.
TEST(EdDsa, NonCanonicalSFails) {
    // Lowest byte first, the order in which the loop below carries.
    const u8 order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                          0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                          0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
    int tried = 0;
    for (const auto& g : vectors::groups("eddsa.txt", "seed")) {
        const Bytes message = bytes(g, "message");
        const Bytes pub = bytes(g, "public");
        Bytes sig = bytes(g, "signature");
        unsigned carry = 0;
        for (int i = 0; i < 32; ++i) {
            // Schoolbook addition in bytes: 0x20 + 0xed is 0x10d, so 0x0d is stored and 1 carries
            // into the next byte. R, the first 32 bytes, stays as it was.
            const unsigned v = sig[32 + i] + order[i] + carry;
            sig[32 + i] = static_cast<u8>(v);
            carry = v >> 8;
        }
        if (carry) continue; // S + L does not fit in 32 bytes
        ++tried;
        EXPECT_FALSE(crypto::eddsaCheck(sig.data(), pub.data(), message.data(), message.size())) << g.at("seed");
    }
    // Without this the test would pass even if every group had been skipped.
    EXPECT_GT(tried, 0);
}

// A key of small order (here the identity) would let one signature pass for
// many messages; it is refused outright.
TEST(EdDsa, SmallOrderKeyFails) {
    // A point is encoded by its y coordinate, lowest byte first. The identity has y = 1, hence a
    // one and 31 zeros.
    u8 identity[32] = {1};
    u8 sig[64] = {1}; // R = identity, S = 0: [0]B - [h]identity = identity
    const u8 message[3] = {1, 2, 3};
    EXPECT_FALSE(crypto::eddsaCheck(sig, identity, message, sizeof message));
}

TEST(EdDsa, UpdateListSignatureChecks) {
    // Read as a flat list, since only two names are wanted; if a name came twice, the later value
    // would win.
    const auto entries = vectors::load("update_seal.txt");
    Bytes digest, sig;
    for (const auto& [name, value] : entries) {
        if (name == "list_digest") digest = vectors::hexBytes(value);
        if (name == "signature") sig = vectors::hexBytes(value);
    }
    const auto hs = vectors::single("handshake.txt");
    const Bytes identity = bytes(hs, "identity_public");
    // A missing entry leaves its vector empty, and eddsaCheck gets only a pointer to the
    // signature, so the sizes must hold before the calls.
    ASSERT_EQ(digest.size(), 32u);
    ASSERT_EQ(sig.size(), 64u);
    EXPECT_TRUE(crypto::eddsaCheck(sig.data(), identity.data(), digest.data(), digest.size()));
    Bytes made(64);
    // The signature covers the 32-byte digest, under the same identity seed as the handshake
    // replies.
    crypto::eddsaSign(made.data(), bytes(hs, "identity_seed").data(), digest.data(), digest.size());
    EXPECT_EQ(made, sig);
    digest[0] ^= 1;
    EXPECT_FALSE(crypto::eddsaCheck(sig.data(), identity.data(), digest.data(), digest.size()));
}

// A blob is a 24-byte nonce, a 16-byte tag and then the cipher text, which is as long as the plain
// bytes. The empty case is therefore exactly 40 bytes, and its tag must still check.
TEST(Aead, AssetBlobsUnlock) {
    const auto g = vectors::single("asset_blob.txt");
    const Bytes key = bytes(g, "key");
    struct Case {
        const char* plain;
        const char* blob;
    };
    for (const Case c : {Case{"plain", "blob"}, Case{"empty_plain", "empty_blob"}}) {
        SCOPED_TRACE(c.blob);
        const Bytes plain = bytes(g, c.plain);
        Bytes blob = bytes(g, c.blob);
        ASSERT_EQ(blob.size(), 40 + plain.size());
        EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 24), bytes(g, "nonce"));
        Bytes out(plain.size());
        EXPECT_TRUE(crypto::aeadUnlock(out.data(), key.data(), blob.data(), blob.data() + 24, blob.data() + 40,
                                       plain.size()));
        EXPECT_EQ(out, plain);

        // Locking the plain bytes again gives the same tag and cipher text.
        Bytes again(plain.size());
        u8 tag[16];
        crypto::aeadLock(again.data(), tag, key.data(), blob.data(), plain.data(), plain.size());
        EXPECT_EQ(Bytes(tag, tag + 16), Bytes(blob.begin() + 24, blob.begin() + 40));
        EXPECT_EQ(again, Bytes(blob.begin() + 40, blob.end()));

        // One bit of the tag changes while key, nonce and cipher text stay, so the refusal can
        // only come from the tag comparison.
        blob[24] ^= 0x80;
        EXPECT_FALSE(crypto::aeadUnlock(out.data(), key.data(), blob.data(), blob.data() + 24, blob.data() + 40,
                                        plain.size()));
    }
}

TEST(X25519, AllZeroSharedSecretFails) {
    const auto g = vectors::single("handshake.txt");
    const Bytes secret = bytes(g, "client_secret");
    const u8 lowOrder[32] = {}; // u = 0 is a low-order point: every multiple of it is 0
    u8 shared[32];
    // Filled with another value first, so the zeros found below must have been written by the
    // call.
    std::memset(shared, 0xaa, sizeof shared);
    EXPECT_FALSE(crypto::x25519(shared, secret.data(), lowOrder));
    for (u8 b : shared) EXPECT_EQ(b, 0);
}

TEST(X25519, VectorKeysAgree) {
    const auto g = vectors::single("handshake.txt");
    u8 pub[32];
    crypto::x25519PublicKey(pub, bytes(g, "client_secret").data());
    EXPECT_EQ(Bytes(pub, pub + 32), bytes(g, "client_public"));
    crypto::x25519PublicKey(pub, bytes(g, "server_eph_secret").data());
    EXPECT_EQ(Bytes(pub, pub + 32), bytes(g, "server_eph_public"));
    u8 shared[32];
    // Each side combines its own secret with the other's public key, and both must reach the same
    // shared secret.
    ASSERT_TRUE(crypto::x25519(shared, bytes(g, "client_secret").data(), bytes(g, "server_eph_public").data()));
    EXPECT_EQ(Bytes(shared, shared + 32), bytes(g, "shared_secret"));
    ASSERT_TRUE(crypto::x25519(shared, bytes(g, "server_eph_secret").data(), bytes(g, "client_public").data()));
    EXPECT_EQ(Bytes(shared, shared + 32), bytes(g, "shared_secret"));
}
