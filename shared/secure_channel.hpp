#pragma once
// One secure connection: pinned-identity handshake, a key per direction and
// counter-nonce sealed frames.
#include <cstddef>
#include <vector>

#include "shared/types.hpp"

namespace mmo {

struct SecureChannel {
    u8 secretKey[32] = {};
    u8 publicKey[32] = {};
    u8 peerKey[32] = {};
    u8 sendKey[32] = {};
    u8 recvKey[32] = {};
    u64 sendCounter = 0;
    u64 recvCounter = 0;
    bool established = false;

    SecureChannel() = default;
    ~SecureChannel();
    SecureChannel(const SecureChannel&) = delete;
    SecureChannel& operator=(const SecureChannel&) = delete;

    // Back to all zeros, wiping every key.
    void reset();
    void hello(u8 out[36]);
    bool finish(const u8 reply[128], const u8 pin[32]);
    // Either role; false (and no keys) when the shared secret comes out all zeros.
    bool derive(const u8 peerPublic[32], const u8 clientPublic[32], const u8 serverPublic[32], bool isClient);
    void seal(const u8* body, std::size_t n, std::vector<u8>& out);
    bool open(const u8* data, std::size_t L, std::vector<u8>& out);
};

// One labelled key of the schedule: BLAKE2b-256 over shared, client key, server key, label.
void deriveSessionKey(const u8 shared[32], const u8 clientPublic[32], const u8 serverPublic[32],
                      const char label[4], u8 out[32]);

} // namespace mmo
