/*
 * Keeps a signing identity as a 32-byte seed with its derived public key, moves the seed to and
 * from a key file, and answers a client's hello. Loading and creating a key both end in fromSeed,
 * so the public half is recomputed from the seed and never read from disk. answerHello signs the
 * two fresh public keys with that identity and leaves the session in the caller's channel. On
 * Windows the two key file functions only report an error.
 */
#include "tools/standin_server/identity.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <fstream>

#include "shared/crypto.hpp"
#include "shared/files.hpp"

namespace standin {

namespace crypto = mmo::crypto;

// Every copy clears its own seed when it goes, including temporaries such as the signer in
// answerHello.
Identity::~Identity() { crypto::wipe(seed, sizeof seed); }

Identity::Identity(const Identity& other) { *this = other; }

Identity& Identity::operator=(const Identity& other) {
    // memcpy must not be given overlapping ranges, so self-assignment is skipped.
    if (this != &other) {
        std::memcpy(seed, other.seed, sizeof seed);
        std::memcpy(publicKey, other.publicKey, sizeof publicKey);
    }
    return *this;
}

Identity Identity::fromSeed(const u8 s[32]) {
    Identity id;
    std::memcpy(id.seed, s, 32);
    // Works from the member copy of the seed. The caller still owns s and has to wipe it, as
    // random and loadKeyFile do.
    crypto::eddsaKeyPair(id.publicKey, id.seed);
    return id;
}

Identity Identity::random() {
    u8 s[32];
    mmo::randomBytes(s, sizeof s);
    Identity id = fromSeed(s);
    crypto::wipe(s, sizeof s);
    return id;
}

std::string Identity::publicHex() const { return mmo::toHex(publicKey, sizeof publicKey); }

void Identity::sign(u8 signature[64], const u8* message, std::size_t n) const {
    crypto::eddsaSign(signature, seed, message, n);
}

#ifdef _WIN32
// The server runs on the build machine; a Windows build links the stand-in only
// into tests, which make their keys in memory.
bool keygen(const std::string& path, Identity&, std::string& error) {
    error = "cannot create " + path + ": key files are made on the build machine";
    return false;
}

bool loadKeyFile(const std::string& path, Identity&, std::string& error) {
    error = "cannot read key file " + path + ": key files are read on the build machine";
    return false;
}
#else
bool keygen(const std::string& path, Identity& out, std::string& error) {
    // A temporary name in the same folder, then a link: the key appears whole or
    // not at all, and an existing key is never replaced.
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    // O_EXCL fails if the name is taken, even by a symbolic link. Mode 0600 applies from the
    // moment of creation, so the seed is at no time readable by others, and loadKeyFile later
    // insists on it.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    // out changes before the write is known to succeed: after a later failure it holds an identity
    // that no file stores.
    out = Identity::random();
    std::string text = mmo::toHex(out.seed, sizeof out.seed) + "\n";
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    crypto::wipe(text.data(), text.size());
    // fsync and close stand on the left of && so that they run even after a failed write; swapped,
    // a failed write would leave the descriptor open.
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written) {
        error = "cannot write " + tmp;
        ::unlink(tmp.c_str());
        return false;
    }
    // link fails with EEXIST when the path is taken, where rename would silently replace the old
    // key.
    if (::link(tmp.c_str(), path.c_str()) != 0) {
        // Saved first, because unlink may overwrite errno.
        int e = errno;
        ::unlink(tmp.c_str());
        error = e == EEXIST ? path + " already exists; a key file is never replaced"
                            : "cannot create " + path + ": " + std::strerror(e);
        return false;
    }
    ::unlink(tmp.c_str());
    return true;
}

bool loadKeyFile(const std::string& path, Identity& out, std::string& error) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot read key file " + path + ": " + std::strerror(errno) +
                " (create one with: zarvo-server keygen " + path + ")";
        return false;
    }
    // Any group or other permission bit is refused: 0640 fails, 0600 and 0400 pass.
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        error = "key file " + path + " is readable by others; make it owner-only (chmod 600)";
        return false;
    }
    std::ifstream in(path);
    std::string word;
    in >> word;
    u8 s[32];
    bool ok = mmo::fromHex(word, s, sizeof s);
    crypto::wipe(word.data(), word.size());
    if (!ok) {
        error = "key file " + path + " does not hold a key";
        return false;
    }
    out = Identity::fromSeed(s);
    crypto::wipe(s, sizeof s);
    return true;
}
#endif

bool isHelloPrefix(const u8* data, std::size_t n) {
    static const char magic[4] = {'Z', 'R', 'V', '1'};
    // Compares only the bytes present, so a partial hello passes: "ZR" with n = 2 is true, and so
    // is n = 0. A caller needs n >= 4 to be sure of the whole magic.
    for (std::size_t i = 0; i < n && i < 4; ++i)
        if (data[i] != static_cast<u8>(magic[i])) return false;
    return true;
}

bool answerHello(const u8 hello[kHelloSize], const Identity& identity, u8 ephemeralSecret[32],
                 const Faults& faults, u8 reply[kReplySize], mmo::SecureChannel& channel) {
    const u8* clientPublic = hello + 4;
    u8 serverPublic[32];
    crypto::x25519PublicKey(serverPublic, ephemeralSecret);

    // A stranger's key signs for itself: the signature checks, the pin does not.
    Identity signer = faults.wrongIdentity ? Identity::random() : identity;
    u8 signedKeys[64];
    const u8* first = faults.swappedSignature ? serverPublic : clientPublic;
    const u8* second = faults.swappedSignature ? clientPublic : serverPublic;
    std::memcpy(signedKeys, first, 32);
    std::memcpy(signedKeys + 32, second, 32);
    // Reply layout: fresh key at 0, identity key at 32, signature at 64, 128 bytes in all.
    std::memcpy(reply, serverPublic, 32);
    std::memcpy(reply + 32, signer.publicKey, 32);
    signer.sign(reply + 64, signedKeys, sizeof signedKeys);

    channel.reset();
    std::memcpy(channel.secretKey, ephemeralSecret, 32);
    std::memcpy(channel.publicKey, serverPublic, 32);
    // The channel has its own copy by now. derive is not handed the secret, so channel.secretKey
    // must be set before that call.
    crypto::wipe(ephemeralSecret, 32);
    // A client key of low order agrees on nothing; derive then leaves no keys.
    const bool agreed = channel.derive(clientPublic, clientPublic, serverPublic, false);
    std::memcpy(channel.peerKey, clientPublic, 32);
    // The reply is already filled in when this is false, so the caller must look at the result
    // before sending it.
    return agreed && channel.established;
}

} // namespace standin
