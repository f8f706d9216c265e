/*
 * Runs a real Launcher and its servers on one thread, so a test decides when anything happens.
 * SetUp prepares the folder and SDL, start builds the launcher with its program starts replaced by
 * recordings, and drive then alternates launcher ticks with polls of the servers' context. A
 * FakeServer gathers the bytes of its connection, cuts them into frames, opens them when the link
 * is secure, stores them as requests and hands them to onRequest, which answers through send. The
 * launcher's clock is the number given to drive, while real time only limits how long a test
 * waits.
 */
#pragma once
// A Launcher in a fresh working folder with a hidden window, and loopback
// servers on their own I/O context that answer its requests frame by frame.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../launcher/loopback_peer.hpp"
#include "../launcher/temp_folder.hpp"
#include "launcher/launcher.hpp"

namespace fixture {

using mmo::u8;
namespace fs = std::filesystem;

// One request as the server got it: the kind and the fields after it.
struct Request {
    // The kind byte is taken off before body is filled, so a reader starts at the first field.
    u8 kind = 0;
    std::vector<u8> body;
    mmo::Reader reader() const { return mmo::Reader(body); }
};

// Serves one connection at a time, plain or behind the pinned handshake.
struct FakeServer {
    loopback::Peer peer;
    // Empty for a plain link; listen, send and readFrames go by its presence.
    std::optional<loopback::SecureServer> secure;
    std::vector<Request> requests;
    std::function<void(const Request&)> onRequest;
    int accepted = 0;
    bool closedByLauncher = false;
    // inbox keeps a frame that has not fully come. outbox gathers what is to be sent while
    // inFlight is being written, since asio does not copy the buffer and it must stay unchanged
    // until the handler runs.
    std::vector<u8> inbox;
    std::vector<u8> outbox;
    std::vector<u8> inFlight;
    bool writing = false;

    FakeServer(asio::io_context& io, bool secureLink, u8 seedByte = 1) : peer(io) {
        if (secureLink) secure.emplace(seedByte);
    }
    mmo::u16 port() const { return peer.port(); }

    // Takes a single connection; another one needs hangUp, which calls this again. requests and
    // accepted carry on across connections, but half a frame left from the last one must go, or it
    // would be read as the start of the new stream.
    void listen() {
        peer.accept([this] {
            ++accepted;
            closedByLauncher = false;
            inbox.clear();
            if (secure) secure->answer(peer, [this] { readFrames(); });
            else readFrames();
        });
    }
    // Ends the connection and waits for the next one.
    void hangUp() {
        // Closing cancels the pending read with operation_aborted, so closedByLauncher stays
        // false. Unsent bytes belong to the old link and are dropped.
        std::error_code ignored;
        peer.sock.close(ignored);
        outbox.clear();
        listen();
    }

    void send(mmo::Writer w) {
        if (secure) {
            secure->channel.seal(w.body(), w.bodySize(), outbox);
        } else {
            w.fillLength();
            outbox.insert(outbox.end(), w.data.begin(), w.data.end());
        }
        flush();
    }
    // Adds neither length nor seal, so a test can send frames that are malformed.
    void sendRaw(const std::vector<u8>& bytes) {
        outbox.insert(outbox.end(), bytes.begin(), bytes.end());
        flush();
    }

private:
    void flush() {
        // One write at a time, as two on the same socket could mix their bytes. Whatever is queued
        // meanwhile goes out together when the handler calls flush again; after an error nothing
        // more is written.
        if (writing || outbox.empty()) return;
        writing = true;
        inFlight.swap(outbox);
        asio::async_write(peer.sock, asio::buffer(inFlight), [this](const std::error_code& ec, std::size_t) {
            writing = false;
            inFlight.clear();
            if (!ec) flush();
        });
    }
    void readFrames() {
        peer.sock.async_read_some(asio::buffer(peer.buf), [this](const std::error_code& ec, std::size_t n) {
            if (ec) {
                // An aborted read comes from this side closing the socket. An end of file or a
                // reset is the launcher's doing.
                closedByLauncher = ec != asio::error::operation_aborted;
                return;
            }
            inbox.insert(inbox.end(), peer.buf, peer.buf + n);
            std::size_t at = 0;
            while (inbox.size() - at >= 2) {
                // The length is two bytes, low one first: 2C 01 is 300, so the frame takes 302
                // bytes. An incomplete one waits in inbox for the next read.
                const std::size_t L = inbox[at] | (inbox[at + 1] << 8);
                if (inbox.size() - at < 2 + L) break;
                std::vector<u8> plain;
                if (secure) {
                    // A frame that does not open ends the reading for this connection: no next
                    // read is started.
                    if (!secure->channel.open(inbox.data() + at + 2, L, plain)) return;
                } else {
                    plain.assign(inbox.begin() + at + 2, inbox.begin() + at + 2 + L);
                }
                at += 2 + L;
                // An empty frame has no kind byte to read.
                if (plain.empty()) continue;
                Request r{plain[0], std::vector<u8>(plain.begin() + 1, plain.end())};
                requests.push_back(r);
                // The reference points into requests, so a handler must not clear or grow that
                // vector while using it.
                if (onRequest) onRequest(requests.back());
            }
            inbox.erase(inbox.begin(), inbox.begin() + at);
            readFrames();
        });
    }
};

// The hex of the identity key that a server made from this seed byte holds.
inline std::string keyHexFor(u8 seedByte) {
    // A throwaway server derives the key, so the hex fits a FakeServer or a signature made from
    // the same byte.
    loopback::SecureServer s(seedByte);
    return mmo::toHex(s.identity, sizeof s.identity);
}

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A loopback port nothing listens on.
inline mmo::u16 deadPort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    // The acceptor closes on return, which frees the port, so a connection to it is refused.
    return a.local_endpoint().port();
}

class LauncherFixture : public ::testing::Test {
protected:
    TempFolder folder;
    fs::path oldFolder;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // argv points into words; both are members so that the pointers stay good for the launcher's
    // whole life.
    std::vector<std::string> words;
    std::vector<char*> argv;
    asio::io_context serverIo;
    std::unique_ptr<Launcher> launcher;

    // Programs the launcher asked to start, instead of starting them.
    struct Started {
        std::string exe;
        std::vector<std::string> args;
        std::string folder;
    };
    std::vector<Started> started;
    bool spawnWorks = true;
    std::vector<std::vector<std::string>> restarts;
    bool restartWorks = true;

    void SetUp() override {
        oldFolder = fs::current_path();
        // The folder and XDG_DATA_HOME are set before SDL and the launcher start, as both decide
        // where files are looked for.
        fs::current_path(folder.path);
        setenv("XDG_DATA_HOME", folder.file("data").c_str(), 1);
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_TRUE(SDL_CreateWindowAndRenderer("test", 1120, 660, SDL_WINDOW_HIDDEN, &window, &renderer));
    }
    void TearDown() override {
        // The launcher goes before the window and renderer it was given, and the working folder is
        // left before its destructor runs.
        launcher.reset();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        fs::current_path(oldFolder);
    }

    std::string prefFolder() const { return folder.file("data/Fallowmere Games/Ashes of Zarvo") + "/"; }

    // Builds and configures the launcher; no status query goes out unless a test
    // asks for one.
    Launcher& start(mmo::u16 port, const std::string& keyHex, std::vector<std::string> options = {}) {
        words = {"ZarvoLauncher"};
        words.insert(words.end(), options.begin(), options.end());
        argv.clear();
        // Taken after words is complete, because inserting could move the strings.
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        launcher = std::make_unique<Launcher>(window, renderer, static_cast<int>(words.size()), argv.data());
        launcher->spawnProgram = [this](const std::string& exe, const std::vector<std::string>& args,
                                        const std::string& where) {
            started.push_back({exe, args, where});
            return spawnWorks;
        };
        launcher->restartProgram = [this](int argc, char** args) {
            restarts.emplace_back(args, args + argc);
            return restartWorks;
        };
        // The replacements are in place before configure begins connecting, so no real program can
        // be started.
        launcher->configure("127.0.0.1", port, keyHex);
        launcher->nextStatusAt = UINT64_MAX;
        return *launcher;
    }

    // Frames of the launcher at the given time until done holds (five seconds at most).
    bool drive(const std::function<bool()>& done, mmo::u64 atMs = 1000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // done is asked before the first tick. atMs stays the same in every round, so deadlines
        // are exact: a five-second retry set at 1000 reads 6000. restart is needed because a
        // context that ran out of work stops, and poll would then do nothing.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            launcher->tick(atMs);
            serverIo.poll();
            serverIo.restart();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Frames for a while, for checks that something does not happen.
    void driveFor(std::chrono::milliseconds span, mmo::u64 atMs = 1000) {
        const auto until = std::chrono::steady_clock::now() + span;
        // The span must stay below drive's own limit of five seconds.
        drive([&] { return std::chrono::steady_clock::now() > until; }, atMs);
    }

    void writeGame() {
        folder.write("AshesOfZarvo", "#!/bin/sh\nexit 0\n");
        fs::permissions(folder.path / "AshesOfZarvo", fs::perms::owner_all);
    }
};

} // namespace fixture
