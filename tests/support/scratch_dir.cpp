#include "scratch_dir.hpp"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& tag) {
    static std::atomic<unsigned> serial{0};
    std::random_device rd;
    path = fs::temp_directory_path() / ("zarvo_" + tag + "_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(serial++) + "_" + std::to_string(rd()));
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::create_directories(path);
}

ScratchDir::~ScratchDir() {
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
