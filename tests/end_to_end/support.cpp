/*
 * Starts child programs with posix_spawn, reads their output through a pipe or log files, and
 * finds and stops processes by the executable that /proc shows for them. A Program owns one child:
 * the constructor spawns it, firstLine reads its pipe, and waitExit or stop reaps it and resets
 * pid_, so a reaped pid is not signalled later. Processes that are not children cannot be reaped
 * here, so runningFrom looks them up afresh on each poll, and waitForRunning and stopAllRunning
 * build on it. Waits poll every 20 ms against a steady clock and return what they last saw instead
 * of throwing.
 */
#include "support.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

// POSIX leaves it to the program to declare this variable itself.
extern char** environ;

namespace e2e {

namespace {

void pause20() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// The size test has to come first: with a shorter s the unsigned subtraction would wrap round and
// compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// A file that cannot be opened reads as an empty string, so callers may poll for one that has yet
// to be created.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file is read once before the clock matters, so even a wait of zero seconds gets one look.
std::string waitForText(const fs::path& path, const std::string& needle, seconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    std::string text = readAll(path);
    while (text.find(needle) == std::string::npos && std::chrono::steady_clock::now() < until) {
        pause20();
        text = readAll(path);
    }
    return text;
}

std::vector<std::string> headlessEnvironment(const std::vector<std::string>& words) {
    // The first of a name wins, so the given words go first.
    std::vector<std::string> env = words;
    for (const char* w : {"SDL_VIDEO_DRIVER=offscreen", "SDL_AUDIO_DRIVER=dummy", "SDL_RENDER_DRIVER=software",
                          "ASAN_OPTIONS=detect_leaks=0"})
        env.emplace_back(w);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    return env;
}

Program::Program(const std::vector<std::string>& argv, const fs::path& folder, const std::vector<std::string>& env,
                 const std::string& logPath, bool pipeOutput) {
    // args and envp hold bare pointers into argv and envText, so both must stay alive and
    // unchanged until posix_spawn returns. Each array ends in the null pointer that exec needs.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // An empty env stands for the headless default, not for an empty environment.
    std::vector<std::string> envText = env.empty() ? headlessEnvironment({}) : env;
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy that adddup2 puts
    // on descriptor 1 does not inherit the flag. If no pipe can be made, the output goes to the
    // log and out_ stays -1.
    if (pipeOutput && pipe2(fds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // File actions run in the order they were added: a relative logPath is opened from the
    // parent's folder, while a relative args[0] is looked up from the new one.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end, or firstLine would never see the end of the stream
    // when the child exits without printing a line.
    if (fds[1] >= 0) close(fds[1]);
    out_ = fds[0];
}

Program::~Program() {
    stop();
    if (out_ >= 0) close(out_);
}

// Reads one byte at a time so that nothing after the newline is taken from the pipe. It blocks
// without a time limit until a newline or the end of the output, and returns an empty string at
// once when there is no pipe.
std::string Program::firstLine() {
    std::string line;
    char c;
    while (out_ >= 0 && read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// Also false when there is no child left to wait for, whether it failed to start or was reaped
// before.
bool Program::waitExit(seconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    while (pid_ > 0) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= until) return false;
        pause20();
    }
    return false;
}

void Program::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!waitExit(seconds(5))) {
        kill(pid_, SIGKILL);
        // SIGKILL cannot be caught, so this wait needs no time limit.
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

// If keygen does not start or prints nothing, the pipe ends and the result is an empty string.
std::string makeServerKey(const std::string& keyFile, const std::string& logPath) {
    Program keygen({std::string(ZARVO_BIN_DIR) + "/zarvo-server", "keygen", keyFile}, fs::path(keyFile).parent_path(),
                   {}, logPath, true);
    std::string hex = keygen.firstLine();
    keygen.waitExit(seconds(10));
    return hex;
}

static std::vector<std::string> serverArgs(const std::string& keyFile, const std::vector<std::string>& options) {
    std::vector<std::string> argv = {std::string(ZARVO_BIN_DIR) + "/zarvo-server", "--port", "0", "--key", keyFile};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

ServerProgram::ServerProgram(const std::string& keyFile, const std::vector<std::string>& options,
                             const std::string& logPath)
    : program(serverArgs(keyFile, options), fs::path(keyFile).parent_path(), {}, logPath, true) {
    // The constructor blocks here until the server has printed its port. Output that is no number,
    // or none, leaves port 0.
    port = std::atoi(program.firstLine().c_str());
}

std::vector<pid_t> runningFrom(const fs::path& path) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code linkError;
        std::string exe = fs::read_symlink(it->path() / "exe", linkError).string();
        if (linkError) continue; // gone, a zombie, or not ours to read
        // A program replaced by its update runs on from the moved or removed file.
        for (const char* tail : {" (deleted)", ".old", ".new"})
            if (endsWith(exe, tail)) exe.resize(exe.size() - std::string(tail).size());
        // Tails come off in list order, so "/opt/app.old (deleted)" becomes "/opt/app.old" and
        // then "/opt/app". The comparison is of plain text, so path must be absolute and free of
        // symbolic links, as the kernel writes it.
        if (exe == path.string()) found.push_back(static_cast<pid_t>(std::atoi(name.c_str())));
    }
    return found;
}

// Every argument in cmdline ends in a NUL, so "a\0b\0" gives two words and the loop stops when at
// reaches the size. Empty arguments are kept.
std::vector<std::string> commandLine(pid_t pid) {
    const std::string text = readAll("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\0', at);
        words.push_back(text.substr(at, end - at));
        // Adding one to npos would wrap to 0 and start again from the first word.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return words;
}

std::vector<pid_t> waitForRunning(const fs::path& path, std::size_t n, seconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    std::vector<pid_t> found = runningFrom(path);
    while (found.size() < n && std::chrono::steady_clock::now() < until) {
        pause20();
        found = runningFrom(path);
    }
    return found;
}

bool stopAllRunning(const fs::path& path) {
    for (pid_t pid : runningFrom(path)) kill(pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + seconds(5);
    while (!runningFrom(path).empty() && std::chrono::steady_clock::now() < until) pause20();
    // Looked up anew, so that processes which ended on the SIGTERM are not sent a SIGKILL.
    const std::vector<pid_t> left = runningFrom(path);
    for (pid_t pid : left) kill(pid, SIGKILL);
    return left.empty();
}

} // namespace e2e
