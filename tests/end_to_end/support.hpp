#pragma once
// Helpers of the end-to-end tests: the programs as child processes, with their
// output in files, and the programs they start themselves found and stopped by
// the file they run from.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.hpp"

namespace e2e {

namespace fs = std::filesystem;
using std::chrono::seconds;

std::string readAll(const fs::path& path);

// Waits until the file holds the text; the file's text at the end either way.
std::string waitForText(const fs::path& path, const std::string& needle, seconds most = seconds(60));

// The environment the programs run headless in: the given words, then the
// platform drivers of the tests, then the inherited rest.
std::vector<std::string> headlessEnvironment(const std::vector<std::string>& words);

// A program started with an argument vector in a folder, its standard error
// (and its output, unless read through a pipe) appended to logPath. Stopped
// and reaped when it goes.
class Program {
public:
    Program(const std::vector<std::string>& argv, const fs::path& folder, const std::vector<std::string>& env,
            const std::string& logPath, bool pipeOutput = false);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    bool started() const { return pid_ > 0; }
    // The first line it prints (pipeOutput only).
    std::string firstLine();
    // True when it ended by itself within the time.
    bool waitExit(seconds most);
    // SIGTERM, then SIGKILL after five seconds.
    void stop();

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// The zarvo-server key file made with keygen; its public key in hex.
std::string makeServerKey(const std::string& keyFile, const std::string& logPath);

// The stand-in server as a program on a port of its own choosing.
struct ServerProgram {
    ServerProgram(const std::string& keyFile, const std::vector<std::string>& options, const std::string& logPath);
    Program program;
    int port = 0;
};

// Processes that run the program file at path (also after it was replaced on
// disk), found through /proc. The programs under test start one another in a
// session of their own, so they are not this process's children.
std::vector<pid_t> runningFrom(const fs::path& path);
// A process's argument words, the program's own first; empty once it is gone.
std::vector<std::string> commandLine(pid_t pid);
// Waits until n or more processes run from path; those found at the end.
std::vector<pid_t> waitForRunning(const fs::path& path, std::size_t n, seconds most = seconds(60));
// SIGTERM to every process running from path, SIGKILL to those left after
// five seconds. True when all ended on the SIGTERM.
bool stopAllRunning(const fs::path& path);

// Stops what still runs from path when the test leaves, on a failed assertion too.
struct StopAllOnExit {
    fs::path path;
    ~StopAllOnExit() { stopAllRunning(path); }
};

} // namespace e2e
