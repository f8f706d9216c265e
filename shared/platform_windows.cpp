#ifdef _WIN32
#include "shared/platform.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace mmo {

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n) != n) return {};
    return out;
}

std::string narrow(const NativePath& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr) != n) return {};
    return out;
}

namespace {
std::wstring moduleFileName() {
    wchar_t buf[1040];
    const DWORD n = GetModuleFileNameW(nullptr, buf, 1040);
    // A full buffer means the name was cut, which would name another file.
    if (n == 0 || n >= 1040) return {};
    return std::wstring(buf, n);
}
} // namespace

// Read once, as on the other platforms, so every caller names the file the
// program was started from even after an update renamed it to ".old".
NativePath exePath() {
    static const std::wstring startPath = moduleFileName();
    return startPath;
}

namespace {
[[maybe_unused]] const bool exePathTaken = !exePath().empty();
} // namespace

bool localTime(std::time_t t, std::tm& out) { return localtime_s(&out, &t) == 0; }

std::FILE* openFile(const std::string& utf8, const char* mode) {
    return _wfopen(widen(utf8).c_str(), widen(mode).c_str());
}

std::FILE* openRegularFile(const std::string& path) {
    // Only a file on disk is read: a pipe, a console or another device is refused.
    const HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    const bool regular = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    if (!regular) return nullptr;
    return _wfopen(widen(path).c_str(), L"rb");
}

std::optional<u64> freeDiskSpace(const std::string& folder) {
    const std::wstring wide = widen(folder);
    const wchar_t* where = folder.empty() ? nullptr : wide.c_str();
    if (where) {
        const DWORD attributes = GetFileAttributesW(where);
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    }
    ULARGE_INTEGER toCaller{}, total{}, free{};
    // What this user may still write (quotas included), as on the other platforms.
    if (!GetDiskFreeSpaceExW(where, &toCaller, &total, &free)) return std::nullopt;
    return static_cast<u64>(toCaller.QuadPart);
}

std::wstring quoteArgument(const std::wstring& arg) {
    // The rules the child's start-up code splits its command line by: inside
    // quotes, backslashes are literal except before a quote (or the closing
    // quote), where they are doubled, and a quote is written as \".
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

std::wstring spawnProgramPath(const std::string& exe, const std::string& folder) {
    const std::wstring wexe = widen(exe);
    const bool absolute = (wexe.size() >= 2 && wexe[1] == L':') || (!wexe.empty() && wexe[0] == L'\\');
    if (absolute || folder.empty()) return wexe;
    return widen(folder) + L"\\" + wexe;
}

std::wstring spawnCommandLine(const std::wstring& program, const std::vector<std::string>& args) {
    std::wstring line = quoteArgument(program);
    for (const auto& a : args) line += L" " + quoteArgument(widen(a));
    return line;
}

bool spawn(const std::string& exe, const std::vector<std::string>& args, const std::string& folder) {
    const std::wstring program = spawnProgramPath(exe, folder);
    std::wstring line = spawnCommandLine(program, args);
    const std::wstring wfolder = widen(folder);

    STARTUPINFOW startup{};
    static_assert(sizeof(STARTUPINFOW) == 104, "the start-up record of a 64-bit program");
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The command line buffer must be writable; no handle is inherited, so the
    // new program holds none of this one's files or sockets.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        wfolder.empty() ? nullptr : wfolder.c_str(), &startup, &process))
        return false;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

} // namespace mmo
#endif
