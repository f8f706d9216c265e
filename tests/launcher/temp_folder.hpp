/*
 * Gives a test an empty folder of its own for as long as the object lives. The process id and test
 * name keep folders apart, and leftovers under the same name are cleared first. Names passed to
 * the helpers are relative to that folder.
 */
#pragma once
// A fresh folder per test under the system's temporary folder, removed afterwards.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

struct TempFolder {
    std::filesystem::path path;

    TempFolder() {
        // Null outside a running test, so construct this only within one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("zarvo_launcher_") + std::to_string(getpid()) + "_" + info->name();
        // Parameterised test names contain slashes, which would otherwise create nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error code keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path, ec);
    }
    // The folder's path with a trailing separator, as prefPath holds it.
    std::string prefix() const { return path.string() + "/"; }
    std::string file(const std::string& name) const { return (path / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((path / name).parent_path());
        std::ofstream(path / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};
