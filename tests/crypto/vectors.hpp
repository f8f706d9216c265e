#pragma once
// Reader of the crypto vector files: '#' lines are comments, every other line
// is a name, one space and a value, mostly lower-case hex ('-' for no bytes);
// groups repeat.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shared/files.hpp"
#include "shared/types.hpp"

namespace vectors {

using Bytes = std::vector<mmo::u8>;
using Group = std::map<std::string, std::string>;

inline Bytes hexBytes(const std::string& hex) {
    if (hex == "-") return {};
    Bytes out(hex.size() / 2);
    if (hex.size() % 2 != 0 || !mmo::fromHex(hex, out.data(), out.size())) ADD_FAILURE() << "bad hex: " << hex;
    return out;
}

// Every entry in file order; an unreadable file fails the test that asked.
inline std::vector<std::pair<std::string, std::string>> load(const std::string& name) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::ifstream in(std::string(ZARVO_TEST_DATA) + "/vectors/" + name);
    if (!in) ADD_FAILURE() << "cannot read " << name;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto space = line.find(' ');
        if (space == std::string::npos) {
            ADD_FAILURE() << name << ": bad line " << line;
            continue;
        }
        entries.emplace_back(line.substr(0, space), line.substr(space + 1));
    }
    return entries;
}

// The file cut into groups, each starting at a line named `first`.
inline std::vector<Group> groups(const std::string& name, const std::string& first) {
    std::vector<Group> out;
    for (auto& [key, value] : load(name)) {
        if (key == first || out.empty()) out.emplace_back();
        out.back()[key] = std::move(value);
    }
    return out;
}

// A file of unique names as one group.
inline Group single(const std::string& name) {
    Group g;
    for (auto& [key, value] : load(name)) g[key] = std::move(value);
    return g;
}

// The named value of a group as bytes.
inline Bytes bytes(const Group& g, const std::string& key) {
    const auto it = g.find(key);
    if (it == g.end()) {
        ADD_FAILURE() << "no vector named " << key;
        return {};
    }
    return hexBytes(it->second);
}

} // namespace vectors
