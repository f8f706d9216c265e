#pragma once
// Test helpers of this area: the crypto vector files.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "shared/files.hpp"
#include "tests/support/scratch_dir.hpp"

// Vector files: "name hex" lines ('-' for no bytes), '#' comments.
namespace vectors {

struct Line {
    std::string name;
    std::vector<mmo::u8> bytes;
    std::string text; // the value as written, for the decimal fields
};

inline std::vector<Line> load(const std::string& file) {
    std::vector<Line> out;
    std::ifstream in(std::string(ZARVO_TEST_DATA) + "/vectors/" + file);
    EXPECT_TRUE(in) << file;
    std::string name, value;
    while (in >> name) {
        if (name[0] == '#') {
            std::getline(in, value);
            continue;
        }
        in >> value;
        Line l{name, {}, value};
        if (value != "-") {
            l.bytes.resize(value.size() / 2);
            if (!mmo::fromHex(value, l.bytes.data(), l.bytes.size())) l.bytes.clear();
        }
        out.push_back(std::move(l));
    }
    return out;
}

// The first value of that name.
inline std::vector<mmo::u8> first(const std::vector<Line>& lines, const std::string& name) {
    for (const Line& l : lines)
        if (l.name == name) return l.bytes;
    ADD_FAILURE() << "no " << name;
    return {};
}

inline std::string text(const std::vector<mmo::u8>& b) { return std::string(b.begin(), b.end()); }

} // namespace vectors
