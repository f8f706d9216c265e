#pragma once
// Loopback servers that answer the launcher's requests frame by frame, and a
// launcher whose program starts are recorded instead of made.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/launcher_fixture.hpp"
#include "tests/support/loopback_peer.hpp"
#include "launcher/launcher.hpp"

namespace fixture {

using mmo::u8;
namespace fs = std::filesystem;

// One request as the server got it: the kind and the fields after it.
struct Request {
    u8 kind = 0;
    std::vector<u8> body;
    mmo::Reader reader() const { return mmo::Reader(body); }
};

// Serves one connection at a time, plain or behind the pinned handshake.
struct FakeServer {
    loopback::Peer peer;
    std::optional<loopback::SecureServer> secure;
    std::vector<Request> requests;
    std::function<void(const Request&)> onRequest;
    int accepted = 0;
    bool closedByLauncher = false;
    std::vector<u8> inbox;
    std::vector<u8> outbox;
    std::vector<u8> inFlight;
    bool writing = false;

    FakeServer(asio::io_context& io, bool secureLink, u8 seedByte = 1) : peer(io) {
        if (secureLink) secure.emplace(seedByte);
    }
    mmo::u16 port() const { return peer.port(); }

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
    void sendRaw(const std::vector<u8>& bytes) {
        outbox.insert(outbox.end(), bytes.begin(), bytes.end());
        flush();
    }

private:
    void flush() {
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
                closedByLauncher = ec != asio::error::operation_aborted;
                return;
            }
            inbox.insert(inbox.end(), peer.buf, peer.buf + n);
            std::size_t at = 0;
            while (inbox.size() - at >= 2) {
                const std::size_t L = inbox[at] | (inbox[at + 1] << 8);
                if (inbox.size() - at < 2 + L) break;
                std::vector<u8> plain;
                if (secure) {
                    if (!secure->channel.open(inbox.data() + at + 2, L, plain)) return;
                } else {
                    plain.assign(inbox.begin() + at + 2, inbox.begin() + at + 2 + L);
                }
                at += 2 + L;
                if (plain.empty()) continue;
                Request r{plain[0], std::vector<u8>(plain.begin() + 1, plain.end())};
                requests.push_back(r);
                if (onRequest) onRequest(requests.back());
            }
            inbox.erase(inbox.begin(), inbox.begin() + at);
            readFrames();
        });
    }
};

// The hex of the identity key that a server made from this seed byte holds.
inline std::string keyHexFor(u8 seedByte) {
    loopback::SecureServer s(seedByte);
    return mmo::toHex(s.identity, sizeof s.identity);
}

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shared launcher fixture with stand-ins for starting programs, and
// loopback servers on their own I/O context.
class StubbedLauncher : public LauncherFixture {
protected:
    asio::io_context serverIo;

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

    // Builds and configures the launcher; no status query goes out unless a test
    // asks for one.
    Launcher& start(mmo::u16 port, const std::string& keyHex, std::vector<std::string> options = {}) {
        Launcher& l = build(std::move(options));
        l.spawnProgram = [this](const std::string& exe, const std::vector<std::string>& args,
                                const std::string& where) {
            started.push_back({exe, args, where});
            return spawnWorks;
        };
        l.restartProgram = [this](int argc, char** args) {
            restarts.emplace_back(args, args + argc);
            return restartWorks;
        };
        l.configure("127.0.0.1", port, keyHex);
        l.nextStatusAt = UINT64_MAX;
        return l;
    }

    // Frames of the launcher at the given time until done holds (five seconds at most).
    bool drive(const std::function<bool()>& done, mmo::u64 atMs = 1000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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
        drive([&] { return std::chrono::steady_clock::now() > until; }, atMs);
    }
};

} // namespace fixture
