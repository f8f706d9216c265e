/*
 * Wraps libsodium for hashing, key exchange, authenticated encryption, random bytes and wiping,
 * and adds a portable BLAKE2b for lengths libsodium refuses. blake2b and Blake2bStream both ask
 * sodiumTakes which hash to run; the portable one goes through b2Init, b2Update and b2Final, which
 * feed 128-byte blocks to compress. A stream fixes the choice in its constructor, since its buffer
 * holds one state layout or the other. ensureSodium runs on first use, so callers need no start-up
 * step.
 */
#include "shared/crypto.hpp"

#include <sodium.h>

#include <cstring>
#include <new>

namespace mmo::crypto {
namespace {

// libsodium's BLAKE2b refuses outputs under 16 bytes, and the sealed asset
// names use 12, so the hash is our own (RFC 7693); it matches libsodium's for
// every length both accept.
struct Blake2bState {
    u64 h[8];
    // Bytes hashed so far as a 128-bit count, low word first.
    u64 t[2];
    u8 buf[128];
    std::size_t fill;
    std::size_t outLen;
};
// Blake2bStream builds this state inside its 384-byte state_ buffer.
static_assert(sizeof(Blake2bState) <= 384);

constexpr u64 kIv[8] = {0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL,
                        0xa54ff53a5f1d36f1ULL, 0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL,
                        0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL};
// The order of message words in each of the twelve rounds; the last two rows repeat the first two.
constexpr u8 kSigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3}};

// n must lie in 1 to 63, since a shift by 64 is undefined.
inline u64 rotr(u64 x, int n) { return (x >> n) | (x << (64 - n)); }

inline u64 load64(const u8* p) {
    u64 v = 0;
    // Taking the highest byte first reads the word as little-endian whatever the host's byte
    // order.
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void compress(Blake2bState& s, const u8 block[128], bool last) {
    u64 m[16];
    u64 v[16];
    for (int i = 0; i < 16; ++i) m[i] = load64(block + 8 * i);
    for (int i = 0; i < 8; ++i) {
        v[i] = s.h[i];
        v[i + 8] = kIv[i];
    }
    v[12] ^= s.t[0];
    v[13] ^= s.t[1];
    // Inverting this word marks the final block, so the same bytes hash differently in the middle
    // of a message.
    if (last) v[14] = ~v[14];
    auto g = [&](int a, int b, int c, int d, u64 x, u64 y) {
        v[a] = v[a] + v[b] + x;
        v[d] = rotr(v[d] ^ v[a], 32);
        v[c] = v[c] + v[d];
        v[b] = rotr(v[b] ^ v[c], 24);
        v[a] = v[a] + v[b] + y;
        v[d] = rotr(v[d] ^ v[a], 16);
        v[c] = v[c] + v[d];
        v[b] = rotr(v[b] ^ v[c], 63);
    };
    // The first four calls mix the columns of the 4 by 4 state, the next four its diagonals.
    for (const auto& sg : kSigma) {
        g(0, 4, 8, 12, m[sg[0]], m[sg[1]]);
        g(1, 5, 9, 13, m[sg[2]], m[sg[3]]);
        g(2, 6, 10, 14, m[sg[4]], m[sg[5]]);
        g(3, 7, 11, 15, m[sg[6]], m[sg[7]]);
        g(0, 5, 10, 15, m[sg[8]], m[sg[9]]);
        g(1, 6, 11, 12, m[sg[10]], m[sg[11]]);
        g(2, 7, 8, 13, m[sg[12]], m[sg[13]]);
        g(3, 4, 9, 14, m[sg[14]], m[sg[15]]);
    }
    for (int i = 0; i < 8; ++i) s.h[i] ^= v[i] ^ v[i + 8];
    sodium_memzero(m, sizeof m);
    sodium_memzero(v, sizeof v);
}

void counterAdd(Blake2bState& s, std::size_t n) {
    s.t[0] += n;
    // An unsigned sum smaller than what was added has wrapped, so one is carried into the high
    // word.
    if (s.t[0] < n) ++s.t[1];
}

void b2Init(Blake2bState& s, std::size_t outLen, const u8* key, std::size_t keyLen) {
    if (outLen < 1) outLen = 1;
    if (outLen > 64) outLen = 64;
    if (keyLen > 64) keyLen = 64;
    std::memcpy(s.h, kIv, sizeof s.h);
    // Output and key length enter the first word, so a short hash is not a cut-off longer one. For
    // 12 bytes under a 32-byte key: 0x01010000 ^ 0x2000 ^ 0x0c = 0x0101200c.
    s.h[0] ^= 0x01010000ULL ^ (static_cast<u64>(keyLen) << 8) ^ outLen;
    s.t[0] = s.t[1] = 0;
    s.fill = 0;
    s.outLen = outLen;
    std::memset(s.buf, 0, sizeof s.buf);
    if (key && keyLen) {
        std::memcpy(s.buf, key, keyLen);
        // The zero-padded key counts as a full first block. It waits in the buffer until data
        // arrives; with no data, b2Final compresses it as the last block.
        s.fill = 128;
    }
}

void b2Update(Blake2bState& s, const u8* data, std::size_t n) {
    while (n > 0) {
        // The last block is compressed only in final, so a full buffer waits for more input.
        if (s.fill == 128) {
            counterAdd(s, 128);
            compress(s, s.buf, false);
            s.fill = 0;
        }
        std::size_t take = 128 - s.fill;
        if (take > n) take = n;
        std::memcpy(s.buf + s.fill, data, take);
        s.fill += take;
        data += take;
        n -= take;
    }
}

void b2Final(Blake2bState& s, u8* out) {
    // Counts the real bytes, not the zero padding. For 200 unkeyed bytes, b2Update has compressed
    // 128 and kept 72, so the counter ends at 200.
    counterAdd(s, s.fill);
    std::memset(s.buf + s.fill, 0, 128 - s.fill);
    compress(s, s.buf, true);
    u8 full[64];
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) full[8 * i + j] = static_cast<u8>(s.h[i] >> (8 * j));
    // All eight words are written out first because outLen may end inside a word, as 12 does.
    std::memcpy(out, full, s.outLen);
    sodium_memzero(full, sizeof full);
    sodium_memzero(&s, sizeof s);
}

struct SodiumInit {
    SodiumInit() {
        // sodium_init returns 1 when it has already run, so only a negative result is a failure.
        if (sodium_init() < 0) std::abort();
    }
};
// A function-local static is constructed once even when several threads arrive together.
void ensureSodium() { static SodiumInit once; }

} // namespace

void randomBytes(u8* out, std::size_t n) {
    ensureSodium();
    randombytes_buf(out, n);
}

void x25519PublicKey(u8 publicKey[32], const u8 secretKey[32]) {
    ensureSodium();
    crypto_scalarmult_curve25519_base(publicKey, secretKey);
}

bool x25519(u8 shared[32], const u8 secretKey[32], const u8 peerPublic[32]) {
    ensureSodium();
    // libsodium already refuses an all-zero result; the check says so plainly.
    if (crypto_scalarmult_curve25519(shared, secretKey, peerPublic) != 0) {
        // A failed exchange leaves zeros, not a usable secret, so the caller must test the result.
        sodium_memzero(shared, 32);
        return false;
    }
    return sodium_is_zero(shared, 32) == 0;
}

namespace detail {
void blake2bPortable(u8* out, std::size_t outLen, const u8* key, std::size_t keyLen, const u8* data, std::size_t n) {
    Blake2bState s;
    b2Init(s, outLen, key, keyLen);
    b2Update(s, data, n);
    b2Final(s, out);
}
} // namespace detail

namespace {
// libsodium's vectorised hash is used wherever it accepts the lengths (it is
// the same function), the portable one for short outputs and short keys.
bool sodiumTakes(std::size_t outLen, const u8* key, std::size_t keyLen) {
    // A null key or a zero length means unkeyed. A 12-byte output or an 8-byte key is below
    // libsodium's minimum of 16 and gives false.
    bool keyOk = key == nullptr || keyLen == 0 ||
                 (keyLen >= crypto_generichash_blake2b_KEYBYTES_MIN && keyLen <= crypto_generichash_blake2b_KEYBYTES_MAX);
    return keyOk && outLen >= crypto_generichash_blake2b_BYTES_MIN && outLen <= crypto_generichash_blake2b_BYTES_MAX;
}
static_assert(sizeof(crypto_generichash_blake2b_state) <= 384);
} // namespace

void blake2b(u8* out, std::size_t outLen, const u8* key, std::size_t keyLen, const u8* data, std::size_t n) {
    if (sodiumTakes(outLen, key, keyLen)) {
        ensureSodium();
        u8 none = 0;
        // If either the pointer or the length says there is no key, libsodium gets null and 0
        // together.
        crypto_generichash_blake2b(out, outLen, n ? data : &none, n, keyLen ? key : nullptr, key ? keyLen : 0);
        return;
    }
    detail::blake2bPortable(out, outLen, key, keyLen, data, n);
}

Blake2bStream::Blake2bStream(std::size_t outLen, const u8* key, std::size_t keyLen)
    : outLen_(outLen), sodium_(sodiumTakes(outLen, key, keyLen)) {
    if (sodium_) {
        ensureSodium();
        crypto_generichash_blake2b_init(reinterpret_cast<crypto_generichash_blake2b_state*>(state_),
                                        keyLen ? key : nullptr, key ? keyLen : 0, outLen);
    } else {
        // Placement new starts the object's life in the raw buffer; later calls reach it through
        // std::launder.
        b2Init(*new (state_) Blake2bState, outLen, key, keyLen);
    }
}

// Covers a stream dropped before final, whose state may still hold key or message bytes.
Blake2bStream::~Blake2bStream() { sodium_memzero(state_, sizeof state_); }

void Blake2bStream::update(const u8* data, std::size_t n) {
    if (n == 0) return;
    if (sodium_)
        crypto_generichash_blake2b_update(reinterpret_cast<crypto_generichash_blake2b_state*>(state_), data, n);
    else
        b2Update(*std::launder(reinterpret_cast<Blake2bState*>(state_)), data, n);
}

// Ends the stream: both paths wipe the state, so another hash needs a new object.
void Blake2bStream::final(u8* out) {
    if (sodium_) {
        crypto_generichash_blake2b_final(reinterpret_cast<crypto_generichash_blake2b_state*>(state_), out, outLen_);
        sodium_memzero(state_, sizeof state_);
    } else {
        b2Final(*std::launder(reinterpret_cast<Blake2bState*>(state_)), out);
    }
}

// The caller must not repeat a nonce under one key, or both secrecy and the tag's protection
// suffer.
void aeadLock(u8* cipher, u8 tag[16], const u8 key[32], const u8 nonce[24], const u8* plain, std::size_t n) {
    ensureSodium();
    // libsodium declares the text pointers non-null even for zero bytes, and an
    // empty vector's data() may be null.
    u8 none = 0;
    if (n == 0) cipher = &none;
    unsigned long long tagLen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(cipher, tag, &tagLen, plain, n, nullptr, 0, nullptr, nonce,
                                                        key);
}

bool aeadUnlock(u8* plain, const u8 key[32], const u8 nonce[24], const u8 tag[16], const u8* cipher,
                std::size_t n) {
    ensureSodium();
    u8 none = 0;
    if (n == 0) cipher = &none;
    // The tag is verified before anything is decrypted, so false covers a wrong key or nonce as
    // well as altered data.
    return crypto_aead_xchacha20poly1305_ietf_decrypt_detached(plain, nullptr, cipher, n, tag, nullptr, 0, nonce,
                                                               key) == 0;
}

// The time taken does not depend on where the first difference lies, as it could with memcmp.
bool equal32(const u8 a[32], const u8 b[32]) { return crypto_verify_32(a, b) == 0; }

// Unlike a plain memset, sodium_memzero is not optimised away when the buffer is never read again.
void wipe(void* p, std::size_t n) { sodium_memzero(p, n); }

} // namespace mmo::crypto
