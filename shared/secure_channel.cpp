/*
 * Agrees on keys with a peer and then encrypts each message under them. The client calls hello,
 * sends its 36 bytes and passes the reply to finish, which checks it and calls derive; the server
 * role can call derive directly once secretKey is set. derive leaves one key per direction, and
 * seal and open each step their own counter, so both ends must handle frames in the same order
 * with none lost.
 */
#include "shared/secure_channel.hpp"

#include <cstring>

#include "shared/crypto.hpp"
#include "shared/files.hpp"

namespace mmo {
namespace {

constexpr std::size_t kTag = 16;

// The direction's counter, little-endian, then 16 zero bytes.
void counterNonce(u8 nonce[24], u64 counter) {
    for (int i = 0; i < 8; ++i) nonce[i] = static_cast<u8>(counter >> (8 * i));
    std::memset(nonce + 8, 0, 16);
}

// Drops the session keys and counters, keeping the handshake's own keys.
void dropSession(SecureChannel& ch) {
    crypto::wipe(ch.sendKey, sizeof ch.sendKey);
    crypto::wipe(ch.recvKey, sizeof ch.recvKey);
    ch.sendCounter = 0;
    ch.recvCounter = 0;
    ch.established = false;
}

} // namespace

// Both session keys come from the same shared secret; only the label sets them apart. The client
// key goes before the server key on either side, or the two ends would get different results.
void deriveSessionKey(const u8 shared[32], const u8 clientPublic[32], const u8 serverPublic[32],
                      const char label[4], u8 out[32]) {
    u8 input[100];
    std::memcpy(input, shared, 32);
    std::memcpy(input + 32, clientPublic, 32);
    std::memcpy(input + 64, serverPublic, 32);
    std::memcpy(input + 96, label, 4);
    crypto::blake2b(out, 32, nullptr, 0, input, sizeof input);
    crypto::wipe(input, sizeof input);
}

SecureChannel::~SecureChannel() { reset(); }

void SecureChannel::reset() {
    crypto::wipe(secretKey, sizeof secretKey);
    crypto::wipe(publicKey, sizeof publicKey);
    crypto::wipe(peerKey, sizeof peerKey);
    dropSession(*this);
}

void SecureChannel::hello(u8 out[36]) {
    // A new hello starts a new session: nothing of an old one survives.
    reset();
    randomBytes(secretKey, sizeof secretKey);
    crypto::x25519PublicKey(publicKey, secretKey);
    std::memcpy(out, "ZRV1", 4);
    std::memcpy(out + 4, publicKey, 32);
}

bool SecureChannel::finish(const u8 reply[128], const u8 pin[32]) {
    const u8* serverEph = reply;
    const u8* serverIdentity = reply + 32;
    const u8* signature = reply + 64;
    u8 signedKeys[64];
    // The signature must cover this hello's public key followed by the server's fresh key, so a
    // reply signed for another hello fails.
    std::memcpy(signedKeys, publicKey, 32);
    std::memcpy(signedKeys + 32, serverEph, 32);
    if (!crypto::equal32(serverIdentity, pin) || !crypto::eddsaCheck(signature, serverIdentity, signedKeys, 64)) {
        // The connection is abandoned; its secret must not outlive it.
        crypto::wipe(secretKey, sizeof secretKey);
        return false;
    }
    std::memcpy(peerKey, serverIdentity, 32);
    if (!derive(serverEph, publicKey, serverEph, true)) {
        crypto::wipe(peerKey, sizeof peerKey);
        return false;
    }
    return true;
}

bool SecureChannel::derive(const u8 peerPublic[32], const u8 clientPublic[32], const u8 serverPublic[32],
                           bool isClient) {
    u8 shared[32];
    const bool agreed = crypto::x25519(shared, secretKey, peerPublic);
    crypto::wipe(secretKey, sizeof secretKey);
    dropSession(*this);
    if (!agreed) {
        crypto::wipe(shared, sizeof shared);
        return false;
    }
    // What the client sends with, the server receives with, so the roles swap the two keys.
    deriveSessionKey(shared, clientPublic, serverPublic, "c->s", isClient ? sendKey : recvKey);
    deriveSessionKey(shared, clientPublic, serverPublic, "s->c", isClient ? recvKey : sendKey);
    crypto::wipe(shared, sizeof shared);
    established = true;
    return true;
}

void SecureChannel::seal(const u8* body, std::size_t n, std::vector<u8>& out) {
    // Appends after what out already holds; body must not point into out, since resize may move
    // it. A 300-byte body has length 316 with its tag, written as 60, 1.
    const std::size_t at = out.size();
    out.resize(at + 2 + n + kTag);
    u8* frame = out.data() + at;
    const std::size_t L = n + kTag;
    frame[0] = static_cast<u8>(L);
    frame[1] = static_cast<u8>(L >> 8);
    u8 nonce[24];
    counterNonce(nonce, sendCounter);
    ++sendCounter;
    // Encrypted straight from the body into the frame: no staging copy.
    crypto::aeadLock(frame + 2, frame + 2 + n, sendKey, nonce, body, n);
}

// Takes a frame without its two length bytes: the ciphertext, then the tag.
bool SecureChannel::open(const u8* data, std::size_t L, std::vector<u8>& out) {
    if (L < kTag) return false;
    const std::size_t n = L - kTag;
    out.resize(n);
    u8 nonce[24];
    counterNonce(nonce, recvCounter);
    if (!crypto::aeadUnlock(out.data(), recvKey, nonce, data + n, data, n)) {
        out.clear();
        return false;
    }
    // Steps only on success, so a rejected frame does not put the receiver out of step with the
    // sender.
    ++recvCounter;
    return true;
}

} // namespace mmo
