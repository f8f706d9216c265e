#pragma once
// The one crypto layer of the project: the operations the protocol and file
// formats are built on, on libsodium, byte-compatible with the design's library.
#include <cstddef>

#include "shared/types.hpp"

namespace mmo::crypto {

// X25519. A shared secret of all zeros (a low-order peer key) is a failure.
void x25519PublicKey(u8 publicKey[32], const u8 secretKey[32]);
bool x25519(u8 shared[32], const u8 secretKey[32], const u8 peerPublic[32]);

// BLAKE2b with any output length 1..64; key may be null (keyLen 0) or 1..64 bytes.
void blake2b(u8* out, std::size_t outLen, const u8* key, std::size_t keyLen, const u8* data, std::size_t n);

class Blake2bStream {
public:
    Blake2bStream(std::size_t outLen, const u8* key = nullptr, std::size_t keyLen = 0);
    ~Blake2bStream();
    Blake2bStream(const Blake2bStream&) = delete;
    Blake2bStream& operator=(const Blake2bStream&) = delete;
    void update(const u8* data, std::size_t n);
    void final(u8* out);

private:
    alignas(64) unsigned char state_[384];
    std::size_t outLen_;
    bool sodium_;
};

namespace detail {
// The portable hash behind every length libsodium refuses; public for the cross-check.
void blake2bPortable(u8* out, std::size_t outLen, const u8* key, std::size_t keyLen, const u8* data, std::size_t n);
} // namespace detail

// XChaCha20-Poly1305 with a detached 16-byte tag and no associated data.
// cipher and plain may be the same buffer.
void aeadLock(u8* cipher, u8 tag[16], const u8 key[32], const u8 nonce[24], const u8* plain, std::size_t n);
bool aeadUnlock(u8* plain, const u8 key[32], const u8 nonce[24], const u8 tag[16], const u8* cipher, std::size_t n);

// The operating system's cryptographic source, for every key and nonce; it
// cannot fail silently (the process ends instead).
void randomBytes(u8* out, std::size_t n);

// Constant-time comparison of 32 bytes.
bool equal32(const u8 a[32], const u8 b[32]);
void wipe(void* p, std::size_t n);

// EdDSA over edwards25519 whose hash is BLAKE2b-512.
bool eddsaCheck(const u8 signature[64], const u8 publicKey[32], const u8* message, std::size_t n);
// For the tools and stand-in servers only: key pair from a 32-byte seed, and signing.
void eddsaKeyPair(u8 publicKey[32], const u8 seed[32]);
void eddsaSign(u8 signature[64], const u8 seed[32], const u8* message, std::size_t n);

} // namespace mmo::crypto
