#pragma once
// The stand-in's long-term identity (an EdDSA key pair from a 32-byte seed),
// its key file, and the server side of the secure-channel handshake.
#include <string>

#include "shared/secure_channel.hpp"
#include "shared/types.hpp"
#include "tools/standin_server/faults.hpp"

namespace standin {

using mmo::u8;

struct Identity {
    u8 seed[32] = {};
    u8 publicKey[32] = {};

    Identity() = default;
    ~Identity();
    Identity(const Identity& other);
    Identity& operator=(const Identity& other);

    static Identity fromSeed(const u8 seed[32]);
    static Identity random();
    std::string publicHex() const;
    void sign(u8 signature[64], const u8* message, std::size_t n) const;
};

// The key file holds the seed as 64 hex digits on one line. keygen refuses to
// replace an existing file (a server.txt may already pin it) and creates the
// file readable by its owner only.
bool keygen(const std::string& path, Identity& out, std::string& error);
bool loadKeyFile(const std::string& path, Identity& out, std::string& error);

inline constexpr std::size_t kHelloSize = 36;
inline constexpr std::size_t kReplySize = 128;

// True when the bytes start a hello ("ZRV1").
bool isHelloPrefix(const u8* data, std::size_t n);

// Answers a client's hello: the reply (fresh key, identity key, signature over
// the client's key then the fresh key) and the channel in the server role.
// ephemeralSecret is the fresh X25519 secret (random in service, fixed in
// tests); it is wiped. False when the client's key is unusable.
bool answerHello(const u8 hello[kHelloSize], const Identity& identity, u8 ephemeralSecret[32],
                 const Faults& faults, u8 reply[kReplySize], mmo::SecureChannel& channel);

} // namespace standin
