// EdDSA over edwards25519 with BLAKE2b-512 as its hash, built from libsodium's
// group and scalar primitives (its own signer only knows SHA-512).
#include <sodium.h>

#include <cstdlib>
#include <cstring>

#include "shared/crypto.hpp"

namespace mmo::crypto {
namespace {

// The group order L, little-endian.
constexpr u8 kOrder[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                           0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                           0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
// Encoding of the neutral element (0, 1).
constexpr u8 kIdentity[32] = {1};

void sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) std::abort();
}

// S is public, so a plain comparison is fine.
bool belowOrder(const u8 s[32]) {
    for (int i = 31; i >= 0; --i) {
        if (s[i] != kOrder[i]) return s[i] < kOrder[i];
    }
    return false;
}

// h = BLAKE2b-512(R || A || M) mod L.
void challenge(u8 h[32], const u8 r[32], const u8 a[32], const u8* message, std::size_t n) {
    u8 wide[64];
    Blake2bStream hash(64);
    hash.update(r, 32);
    hash.update(a, 32);
    hash.update(message, n);
    hash.final(wide);
    crypto_core_ed25519_scalar_reduce(h, wide);
}

// [k]B for a reduced scalar. libsodium refuses a zero scalar because the
// result is the identity; here that is a valid (if unlikely) outcome.
void baseTimes(u8 out[32], const u8 k[32]) {
    if (crypto_scalarmult_ed25519_base_noclamp(out, k) != 0) std::memcpy(out, kIdentity, 32);
}

// The clamped secret scalar (reduced mod L) and the nonce prefix of a seed.
void expandSeed(u8 scalar[32], u8 prefix[32], const u8 seed[32]) {
    u8 az[64];
    blake2b(az, 64, nullptr, 0, seed, 32);
    az[0] &= 248;
    az[31] &= 127;
    az[31] |= 64;
    std::memcpy(prefix, az + 32, 32);
    std::memset(az + 32, 0, 32);
    crypto_core_ed25519_scalar_reduce(scalar, az);
    sodium_memzero(az, sizeof az);
}

} // namespace

bool eddsaCheck(const u8 signature[64], const u8 publicKey[32], const u8* message, std::size_t n) {
    sodiumReady();
    const u8* r = signature;
    const u8* s = signature + 32;
    if (!belowOrder(s)) return false;
    // Canonical, on the curve, in the prime-order subgroup and not of small
    // order; every key made from a seed is.
    if (crypto_core_ed25519_is_valid_point(publicKey) != 1) return false;

    u8 h[32];
    challenge(h, r, publicKey, message, n);
    u8 hA[32];
    // A is of order L, so [h]A is the identity only for h = 0, which libsodium refuses.
    if (crypto_scalarmult_ed25519_noclamp(hA, h, publicKey) != 0) {
        if (sodium_is_zero(h, 32) != 1) return false;
        std::memcpy(hA, kIdentity, 32);
    }
    u8 sB[32];
    baseTimes(sB, s);
    u8 check[32];
    if (crypto_core_ed25519_sub(check, sB, hA) != 0) return false;
    // Both sides are encodings: a non-canonical R never matches.
    return std::memcmp(check, r, 32) == 0;
}

void eddsaKeyPair(u8 publicKey[32], const u8 seed[32]) {
    sodiumReady();
    u8 scalar[32];
    u8 prefix[32];
    expandSeed(scalar, prefix, seed);
    baseTimes(publicKey, scalar);
    sodium_memzero(scalar, sizeof scalar);
    sodium_memzero(prefix, sizeof prefix);
}

void eddsaSign(u8 signature[64], const u8 seed[32], const u8* message, std::size_t n) {
    sodiumReady();
    u8 scalar[32];
    u8 prefix[32];
    expandSeed(scalar, prefix, seed);
    u8 publicKey[32];
    baseTimes(publicKey, scalar);

    u8 wide[64];
    Blake2bStream nonceHash(64);
    nonceHash.update(prefix, 32);
    nonceHash.update(message, n);
    nonceHash.final(wide);
    u8 nonce[32];
    crypto_core_ed25519_scalar_reduce(nonce, wide);

    u8 r[32];
    baseTimes(r, nonce);
    u8 h[32];
    challenge(h, r, publicKey, message, n);
    u8 ha[32];
    crypto_core_ed25519_scalar_mul(ha, h, scalar);
    std::memcpy(signature, r, 32);
    crypto_core_ed25519_scalar_add(signature + 32, nonce, ha);

    sodium_memzero(scalar, sizeof scalar);
    sodium_memzero(prefix, sizeof prefix);
    sodium_memzero(wide, sizeof wide);
    sodium_memzero(nonce, sizeof nonce);
    sodium_memzero(ha, sizeof ha);
}

} // namespace mmo::crypto
