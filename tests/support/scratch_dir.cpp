/*
 * Creates and removes the scratch folders of the tests, and reads, writes and lists files below
 * them. Failures to write or to place a pipe, folder or link are reported to GoogleTest as
 * non-fatal, so the running test goes on and is marked failed.
 */
#include "scratch_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& tag) {
    static std::atomic<unsigned> serial{0};
    std::random_device rd;
    // For the tag "client" this gives zarvo_client_, then process id, serial and random number;
    // the atomic serial keeps objects made on several threads apart.
    path = fs::temp_directory_path() / ("zarvo_" + tag + "_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(serial++) + "_" + std::to_string(rd()));
    std::error_code ec;
    fs::remove_all(path, ec);
    // Throws on failure, unlike the removal above it, so no test runs without its folder.
    fs::create_directories(path);
}

ScratchDir::~ScratchDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
}

void ScratchDir::write(const std::string& relative, const std::string& contents) const {
    const fs::path p = path / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << contents;
    if (!out) ADD_FAILURE() << "cannot write " << p;
}

void ScratchDir::write(const std::string& relative, const std::vector<mmo::u8>& bytes) const {
    write(relative, std::string(bytes.begin(), bytes.end()));
}

std::string ScratchDir::read(const std::string& relative) const {
    std::ifstream in(path / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ScratchDir::has(const std::string& relative) const { return fs::exists(path / relative); }

const char* noFileName(NoFile kind) {
    switch (kind) {
    case NoFile::Pipe: return "a named pipe";
    case NoFile::Folder: return "a folder";
    case NoFile::Device: return "a link to /dev/zero";
    }
    return "";
}

void putNoFile(const fs::path& root, const std::string& relative, NoFile kind) {
    const fs::path at = root / relative;
    std::error_code ec;
    fs::create_directories(at.parent_path(), ec);
    // mkfifo and create_directory both fail to make anything where a name is taken, so the old
    // entry goes first.
    fs::remove_all(at, ec);
    switch (kind) {
    case NoFile::Pipe: EXPECT_EQ(::mkfifo(at.c_str(), 0600), 0) << at; break;
    case NoFile::Folder: EXPECT_TRUE(fs::create_directory(at, ec)) << at; break;
    case NoFile::Device: fs::create_symlink("/dev/zero", at, ec); EXPECT_FALSE(ec) << at; break;
    }
}

std::vector<std::string> filesBelow(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    // An error ends the walk, so a missing root gives an empty list.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}
