#ifndef _WIN32
#include "shared/platform.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace mmo {

namespace {
std::string readSelfLink() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<std::size_t>(n));
}
} // namespace

// The path the program was started from, read once: the link follows the file,
// so after an update renames the running program to its ".old" name it would
// name the old copy, and a restart must start the new one.
NativePath exePath() {
    static const std::string startPath = readSelfLink();
    return startPath;
}

namespace {
// Taken as the program loads, before any update can rename the file.
[[maybe_unused]] const bool exePathTaken = !exePath().empty();
} // namespace

std::FILE* openRegularFile(const std::string& path) {
    // Without O_NONBLOCK the open of a pipe would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    // Reads of a regular file never wait anyway; the stream expects blocking reads.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}

std::optional<u64> freeDiskSpace(const std::string& folder) {
    struct statvfs fs {};
    if (statvfs(folder.empty() ? "." : folder.c_str(), &fs) != 0) return std::nullopt;
    // Blocks left to unprivileged users, so the answer is what an update may use.
    const u64 blocks = fs.f_bavail;
    const u64 size = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    if (size != 0 && blocks > UINT64_MAX / size) return UINT64_MAX;
    return blocks * size;
}

bool spawn(const std::string& exe, const std::vector<std::string>& args, const std::string& folder) {
    std::string program = (!exe.empty() && exe[0] == '/') ? exe : (folder.empty() ? exe : folder + "/" + exe);
    // Resolved once, here: the child changes to folder before exec, and a path
    // relative to this program's folder would then name another file.
    if (!program.empty() && program[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr) return false;
        program = std::string(cwd) + "/" + program;
    }
    // The check that the program can start happens before the fork, so a missing
    // file is reported as a failure rather than a child that dies at once.
    if (access(program.c_str(), X_OK) != 0) return false;

    // Built before the fork: between fork and exec the child of a threaded
    // program may only make calls that take no locks, so no allocation.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) return false;

    // A double fork: the middle child exits at once and is reaped here, the
    // grandchild is adopted by init, so nothing is waited for later or left a zombie.
    pid_t middle = fork();
    if (middle < 0) {
        close(status[0]);
        close(status[1]);
        return false;
    }
    if (middle == 0) {
        pid_t child = fork();
        if (child != 0) _exit(child < 0 ? 1 : 0);
        setsid();
        if (!folder.empty() && chdir(folder.c_str()) != 0) {
            char fail = 1;
            (void)!write(status[1], &fail, 1);
            _exit(127);
        }
        // Close every inherited descriptor but the standard three and the status pipe.
        long maxFd = sysconf(_SC_OPEN_MAX);
        if (maxFd < 0 || maxFd > 65536) maxFd = 65536;
        for (int fd = 3; fd < maxFd; ++fd)
            if (fd != status[1]) close(fd);
        execv(program.c_str(), argv.data());
        char fail = 1;
        (void)!write(status[1], &fail, 1);
        _exit(127);
    }
    close(status[1]);
    int ws = 0;
    while (waitpid(middle, &ws, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec (close-on-exec) or carries one byte on failure.
    char fail = 0;
    ssize_t got;
    do {
        got = read(status[0], &fail, 1);
    } while (got < 0 && errno == EINTR);
    close(status[0]);
    return WIFEXITED(ws) && WEXITSTATUS(ws) == 0 && got == 0;
}

} // namespace mmo
#endif
