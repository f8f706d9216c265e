#pragma once
// Number reading and writing for the per-user text files: stream extraction in
// the "C" locale, whatever locale the player's system uses.
#include <istream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <utility>

// Reads one number by stream extraction. A run of digits too long for T
// saturates at T's limit and the reading goes on; anything that is not a
// number fails the stream as usual.
template <class T>
bool readNumber(std::istream& in, T& out) {
    T v{};
    in >> v;
    if (!in.fail()) {
        out = v;
        return true;
    }
    // On overflow extraction stores the limit and sets failbit; a non-number stores 0.
    if (v == std::numeric_limits<T>::max() || v == std::numeric_limits<T>::lowest()) {
        in.clear(in.rdstate() & ~std::ios::failbit);
        out = v;
        return true;
    }
    return false;
}

inline std::istringstream classicReader(std::string text) {
    std::istringstream in(std::move(text));
    in.imbue(std::locale::classic());
    return in;
}

inline std::ostringstream classicWriter() {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}
