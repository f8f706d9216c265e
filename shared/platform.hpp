#pragma once
// The only place that knows which operating system the programs run on.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shared/types.hpp"

namespace mmo {

#ifdef _WIN32
using NativePath = std::wstring;
inline constexpr const char* kExeSuffix = ".exe";
// UTF-16 of UTF-8 text, for the Windows calls (bytes that are no UTF-8 become U+FFFD).
std::wstring widen(const std::string& utf8);
// The program path and the command line spawn hands to the system: every word
// quoted so the child's start-up code splits out exactly the words given.
std::wstring quoteArgument(const std::wstring& arg);
std::wstring spawnProgramPath(const std::string& exe, const std::string& folder);
std::wstring spawnCommandLine(const std::wstring& program, const std::vector<std::string>& args);
#else
using NativePath = std::string;
inline constexpr const char* kExeSuffix = "";
#endif

// UTF-8 of a native path (unchanged where paths are already UTF-8 bytes).
#ifdef _WIN32
std::string narrow(const NativePath& text);
#else
inline std::string narrow(const NativePath& text) { return text; }
#endif

// A file-system path of UTF-8 text. Windows would read a plain string in the
// local code page, so every path made from UTF-8 goes through here and reaches
// the system in its wide form. Never throws: bytes that are no UTF-8 become
// U+FFFD on Windows.
inline std::filesystem::path fsPath(const std::string& utf8) {
#ifdef _WIN32
    return std::filesystem::path(widen(utf8));
#else
    return std::filesystem::path(utf8);
#endif
}

// The C run time's fopen for a UTF-8 path (its wide form on Windows).
std::FILE* openFile(const std::string& utf8, const char* mode);

// The UTF-8 text of a file-system path (the inverse of fsPath); never throws.
inline std::string pathText(const std::filesystem::path& path) { return narrow(path.native()); }

// The local time of t, from the thread-safe form each system has; false when it cannot be had.
bool localTime(std::time_t t, std::tm& out);

// The running program's full path; empty when it cannot be found.
NativePath exePath();

// Starts a program with an argument vector in the given working folder: no
// shell and no quoting, so no argument can change what runs; no descriptors are
// inherited and the child is never waited for nor left as a zombie. A relative
// exe is taken relative to folder. True when the program started.
bool spawn(const std::string& exe, const std::vector<std::string>& args, const std::string& folder);

// Bytes this user may still write on the disk that holds folder (an existing
// folder; empty means the working folder). No value when the system cannot tell.
std::optional<u64> freeDiskSpace(const std::string& folder);

// Opens a file to read it in binary only when it is a regular file (links
// followed): a folder, a named pipe, a device or a socket is refused at once,
// without waiting for a writer or reading endless bytes. Null when refused or
// when it cannot be opened; the caller closes it with std::fclose.
std::FILE* openRegularFile(const std::string& path);

// A program's file name on this platform ("ZarvoLauncher" here, with ".exe" on Windows).
inline std::string exeName(const std::string& base) { return base + kExeSuffix; }

} // namespace mmo
