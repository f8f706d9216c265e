// The zarvo-server program as a person or a test script starts it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/scratch_dir.hpp"
#include "tests/support/standin_harness.hpp"
#include "shared/files.hpp"

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// child runs with the same environment as the test.
extern char** environ;

using namespace standin;
using namespace standin::test;

namespace {

const std::string kProgram = std::string(ZARVO_BIN_DIR) + "/zarvo-server";

// The program with its standard output on a pipe; killed and reaped at the end.
struct Child {
    // Above zero only while there is a child to reap. Both wait and the destructor rely on -1
    // meaning that there is none.
    pid_t pid = -1;
    int out = -1;

    explicit Child(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe; its standard error is
        // left as the test's own, so messages there do not reach line().
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // By convention the first argument is the program itself. The casts are needed because the
        // call takes pointers to non-const characters, and the strings only have to live until it
        // returns.
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // posix_spawn returns an error number instead of setting errno, and after a failure the
        // pid has no defined value, so it is put back to -1.
        if (posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The test's own copy of the write end is closed by now. If it stayed open, reading would
        // never see the end of the output after the child exits.
        out = fds[0];
    }
    ~Child() {
        // The guard matters: kill with a pid of -1 would signal every process the user may signal.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            wait();
        }
        if (out >= 0) ::close(out);
    }
    // Output up to the first line end, waiting at most the limit.
    std::string line(int limitMs = 5000) {
        std::string text;
        char c;
        pollfd p{out, POLLIN, 0};
        // Reading one byte at a time leaves everything after the line end in the pipe for the next
        // call. At the end of the output read gives 0, and whatever was collected is returned.
        while (::poll(&p, 1, limitMs) == 1 && ::read(out, &c, 1) == 1) {
            if (c == '\n') return text;
            text += c;
        }
        return text;
    }
    std::string all() {
        std::string text;
        // An empty string from line() stands for the end of the output, so an empty line within
        // the text ends the collection as well.
        for (std::string l = line(); !l.empty(); l = line()) text += l + "\n";
        return text;
    }
    int wait() {
        int status = 0;
        // Once reaped, the number may be given to another process, so it is cleared and the
        // destructor leaves it alone.
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid) pid = -1;
        // A child ended by a signal gives -1, which no exit status can be, as those run from 0 to
        // 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

} // namespace

TEST(StandinProgram, KeygenServeAndPublish) {
    ScratchDir folder{"standin"};
    const std::string key = folder.file("server.key");
    std::string publicHex;
    {
        Child keygen({"keygen", key});
        publicHex = keygen.line();
        EXPECT_EQ(keygen.wait(), 0);
    }
    // 64 hex digits are the 32 bytes that fromHex is to write into pin below.
    ASSERT_EQ(publicHex.size(), 64u);
    u8 pin[32];
    ASSERT_TRUE(mmo::fromHex(publicHex, pin, 32));
    struct stat st{};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    // The mask drops the file type bits. What remains must let the owner read and write and nobody
    // else do anything.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        std::ifstream in(key);
        std::string seed;
        in >> seed;
        EXPECT_EQ(seed.size(), 64u);
        EXPECT_NE(seed, publicHex) << "the secret is never what is printed";
    }
    {
        Child pubkey({"pubkey", key});
        EXPECT_EQ(pubkey.line(), publicHex);
    }
    {
        Child again({"keygen", key});
        EXPECT_EQ(again.line(), "");
        EXPECT_NE(again.wait(), 0) << "an existing key is never replaced";
    }

    folder.write("game/version.txt", "2.0\n");
    const std::string log = folder.file("requests.log");
    Child server({"--port", "0", "--key", key, "--log", log, "--publish", folder.file("game")});
    // Port 0 lets the system pick a free port, so the test has to learn the number from the first
    // line the server prints.
    const std::string port = server.line();
    ASSERT_FALSE(port.empty());
    TestClient c(static_cast<u16>(std::stoi(port)));
    // The client is given the key that keygen printed, so this passes only if the server really
    // answers with the identity stored in that file.
    ASSERT_TRUE(c.handshake(pin));
    EXPECT_TRUE(c.statusAnswered());
    std::stringstream text;
    // The server is still running here, so the request must reach the log file without waiting for
    // the program to exit.
    text << std::ifstream(log).rdbuf();
    EXPECT_NE(text.str().find("secure kind=30 status"), std::string::npos) << text.str();

    Child publish({"publish", folder.file("game"), "--key", key});
    std::vector<ListedFile> files;
    u8 signature[64];
    // The output is read to its end before wait() is called, so the child cannot get stuck on a
    // full pipe.
    ASSERT_TRUE(readManifest(publish.all(), files, signature));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path, "version.txt");
    EXPECT_EQ(publish.wait(), 0);
}

TEST(StandinProgram, RefusesWhatItCannotServe) {
    ScratchDir folder{"standin"};
    const std::string key = folder.file("k");
    {
        Child keygen({"keygen", key});
        // The key must be on disk before the cases start, or they would fail for the lack of it
        // rather than for their own fault.
        keygen.wait();
    }
    const std::vector<std::vector<std::string>> cases = {
        {"--key", key, "--host", "0.0.0.0"},
        {"--key", key, "--port", "0", "--fault", "melt"},
        {"--key", folder.file("missing")},
        {"--key", key, "--world", folder.file("missing.txt")},
        {"--key", key, "--port", "70000"},
        {"--key", key, "--port", "0", "--publish", folder.file("missing")},
        {"--key", key, "--port", "0", "--verbose"},
    };
    // Each case ends with the argument that is at fault, which is why args.back() serves as its
    // label. The port 70000, for one, is above the 65535 a u16 can hold.
    for (const auto& args : cases) {
        Child c(args);
        // A server that started would print its port here. An empty line means it gave up first.
        EXPECT_EQ(c.line(), "") << args.back();
        EXPECT_EQ(c.wait(), 1) << args.back();
    }
    ::chmod(key.c_str(), 0644);
    // This comes last because the cases above share the key file; with its mode already loosened,
    // they could be refused for that instead.
    Child open({"--key", key, "--port", "0"});
    EXPECT_EQ(open.wait(), 1) << "a key others can read is refused";
}
