#pragma once
// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes. Named by process and serial too, since CTest
// runs the cases of one program side by side.
#include <filesystem>
#include <string>
#include <vector>

#include "shared/types.hpp"

struct ScratchDir {
    // tag: a word in the folder's name, to tell whose folder a leftover is.
    explicit ScratchDir(const std::string& tag = "scratch");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path path;

    // The folder with a trailing separator, as the programs hold their folders.
    std::string root() const { return path.string() + "/"; }
    std::string file(const std::string& relative) const { return (path / relative).string(); }
    // Writes a file below the folder, making the folders on the way.
    void write(const std::string& relative, const std::string& contents) const;
    void write(const std::string& relative, const std::vector<mmo::u8>& bytes) const;
    // A file's bytes; empty when it is missing.
    std::string read(const std::string& relative) const;
    bool has(const std::string& relative) const;
};

// What stands in a file's place when a test makes it unreadable: a named pipe
// nobody writes to, a folder, or a link to an endless device.
enum class NoFile { Pipe, Folder, Device };
const char* noFileName(NoFile kind);
// Puts kind at relative below root (making the folders on the way), in place
// of whatever was there.
void putNoFile(const std::filesystem::path& root, const std::string& relative, NoFile kind);
// The files below root (relative, sorted), to put kind in their places elsewhere.
std::vector<std::string> filesBelow(const std::filesystem::path& root);
