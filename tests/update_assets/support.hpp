#pragma once
// Test helpers of this area: the crypto vector files and a scratch folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "shared/files.hpp"

// A fresh folder under the system's temporary folder, removed with everything in it.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        static std::atomic<int> serial{0};
        path = std::filesystem::temp_directory_path() /
               ("zarvo-ua-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string at(const std::string& name) const { return (path / name).string(); }
    void put(const std::string& name, const std::vector<mmo::u8>& bytes) const {
        ASSERT_TRUE(mmo::writeFileAtomic(at(name), bytes.data(), bytes.size()));
    }
    void put(const std::string& name, const std::string& text) const { ASSERT_TRUE(mmo::writeFileAtomic(at(name), text)); }
};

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
