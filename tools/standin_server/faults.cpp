/*
 * Turns fault words into settings of one Faults value. setFault takes a single word and either
 * switches a flag on or lets frameIndex store a frame number, so repeated calls add up. An unknown
 * or malformed word returns false and changes nothing. A new fault has to be added by hand to any,
 * setFault and faultNames.
 */
#include "tools/standin_server/faults.hpp"

#include <charconv>

namespace standin {

// Frame faults count as set from 0 upwards, because 0 is a real frame number and a negative one
// means off.
bool Faults::any() const {
    return wrongIdentity || swappedSignature || silentAfterHello || closeAfterHello || damageFrame >= 0 ||
           shortFrame >= 0 || emptyFrame >= 0 || textThenClose || splitWrites || noSeal || badSeal || wrongDigest ||
           holdStoreAnswer || longTexts;
}

namespace {
// "name" gives 0, "name:N" gives N; false for anything else.
bool frameIndex(const std::string& word, const std::string& name, int& out) {
    if (word == name) {
        out = 0;
        return true;
    }
    // The word must be longer than the name plus its colon, so "damage-frame:" with no number is
    // refused.
    if (word.size() <= name.size() + 1 || word.compare(0, name.size(), name) != 0 || word[name.size()] != ':')
        return false;
    const char* first = word.data() + name.size() + 1;
    const char* last = word.data() + word.size();
    int n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    // Digits must fill the rest of the word, so "3x" fails, as does a number too big for int. out
    // is written only after these checks.
    if (ec != std::errc() || end != last || n < 0) return false;
    out = n;
    return true;
}
} // namespace

bool setFault(Faults& f, const std::string& word) {
    if (word == "wrong-identity") f.wrongIdentity = true;
    else if (word == "swapped-signature") f.swappedSignature = true;
    else if (word == "silent-after-hello") f.silentAfterHello = true;
    else if (word == "close-after-hello") f.closeAfterHello = true;
    else if (word == "split-writes") f.splitWrites = true;
    else if (word == "text-then-close") f.textThenClose = true;
    else if (word == "no-seal") f.noSeal = true;
    else if (word == "bad-seal") f.badSeal = true;
    else if (word == "wrong-digest") f.wrongDigest = true;
    else if (word == "hold-store-answer") f.holdStoreAnswer = true;
    else if (word == "long-texts") f.longTexts = true;
    else if (frameIndex(word, "damage-frame", f.damageFrame)) return true;
    else if (frameIndex(word, "short-frame", f.shortFrame)) return true;
    else if (frameIndex(word, "empty-frame", f.emptyFrame)) return true;
    else return false;
    return true;
}

const char* faultNames() {
    return "wrong-identity, swapped-signature, silent-after-hello, close-after-hello, "
           "damage-frame[:N], short-frame[:N], empty-frame[:N], text-then-close, split-writes, no-seal, bad-seal, "
           "wrong-digest, hold-store-answer, long-texts";
}

} // namespace standin
