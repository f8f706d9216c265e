#pragma once
// The words of a world script line: names with '_' for spaces, bounded numbers.
#include <algorithm>
#include <sstream>
#include <string>

namespace standin {

inline std::string nameWord(std::string w) {
    std::replace(w.begin(), w.end(), '_', ' ');
    return w;
}

// False for a missing word, one that is not a number, or one out of [low, high].
template <typename T>
bool readInt(std::istringstream& in, T& out, long long low, long long high) {
    long long v = 0;
    if (!(in >> v) || v < low || v > high) return false;
    out = static_cast<T>(v);
    return true;
}

} // namespace standin
