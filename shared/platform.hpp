#pragma once
// The only place that knows which operating system the programs run on.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "shared/types.hpp"

namespace mmo {

#ifdef _WIN32
using NativePath = std::wstring;
inline constexpr const char* kExeSuffix = ".exe";
// UTF-16 of UTF-8 text, for the Windows calls.
std::wstring widen(const std::string& utf8);
#else
using NativePath = std::string;
inline constexpr const char* kExeSuffix = "";
#endif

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
