#pragma once
// Deliberate misbehaviour of the stand-in, switched on by tests so that the
// programs' handling of a broken or hostile server can be exercised.
#include <string>

namespace standin {

struct Faults {
    bool wrongIdentity = false;    // the reply carries (and is signed by) another identity key
    bool swappedSignature = false; // the reply's signature covers the two fresh keys in the wrong order
    bool silentAfterHello = false; // the hello is read and never answered
    bool closeAfterHello = false;  // the connection is closed right after the hello
    int damageFrame = -1;          // index of the sealed frame (per connection) sent with a flipped bit
    int shortFrame = -1;           // index of the sealed frame replaced by one of L = 15
    int emptyFrame = -1;           // index of the sealed frame whose body is left out (L = 16)
    bool textThenClose = false;    // right after the handshake: a server text, then the connection ends
    bool splitWrites = false;      // every frame leaves in writes of one to three bytes
    bool noSeal = false;           // the file list is sent without its seal
    bool badSeal = false;          // the seal's signature is damaged
    bool wrongDigest = false;      // the first file's signed digest is not the file's
    bool holdStoreAnswer = false;  // the store answers a purchase or transfer only at the player's next status request
    // On entering the world, and in the guild and bestiary answers: the longest
    // names and texts a frame holds, to every window that shows one, and 200
    // chat lines as long.
    bool longTexts = false;

    bool any() const;
};

// One switch by name ("wrong-identity", "damage-frame" or "damage-frame:2", ...).
// False for a name it does not know.
bool setFault(Faults& faults, const std::string& word);
// The names setFault knows, for the usage text.
const char* faultNames();

} // namespace standin
