#pragma once
// The stand-in game server on an ephemeral loopback port in its own thread,
// and a client that talks to it the way the programs do, every wait bounded.
#include <asio.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shared/secure_channel.hpp"
#include "shared/wire.hpp"
#include "tests/support/ports.hpp"
#include "tools/standin_server/server.hpp"

// The identity every in-process test server proves and every test client pins.
standin::Identity testIdentity();

// Picks the constructor that takes a whole world script of its own.
// No default constructor, so that {} stays an empty list of faults.
struct OwnWorld {
    struct Tag {};
    constexpr explicit OwnWorld(Tag) {}
};
inline constexpr OwnWorld ownWorld{OwnWorld::Tag{}};

// The stand-in game server in a thread of its own, its request log kept.
class StandIn {
public:
    // The built-in world with extraWorld's script lines added; faults by name;
    // publishFolder: the folder whose files the update serves.
    explicit StandIn(const std::vector<std::string>& faults = {}, const std::string& publishFolder = "",
                     const std::string& extraWorld = "");
    // A world of its own instead of the built-in one (the built-in one when empty).
    StandIn(OwnWorld, const std::string& world, const std::vector<std::string>& faults = {},
            const std::string& publishFolder = "");
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
    mmo::u16 port() const { return port_; }
    std::vector<std::string> log() const { return log_.lines(); }
    bool logHas(const std::string& text) const;
    // The world keeps its time of day by this clock from now on (called on the server's thread).
    void setClock(std::function<std::chrono::steady_clock::time_point()> now);

private:
    void start(const std::string& world, const std::vector<std::string>& faults, const std::string& publishFolder);

    asio::io_context io_;
    standin::RequestLog log_;
    std::unique_ptr<standin::Server> server_;
    std::thread thread_;
    mmo::u16 port_ = 0;
};

namespace standin::test {

using namespace std::chrono_literals;

class TestClient {
public:
    explicit TestClient(u16 port);
    bool connected() const { return socket_.is_open(); }

    // The whole handshake against the pin; false when the server fails it.
    bool handshake(const u8 pin[32]);
    bool handshake();
    // Raw bytes, for hellos and broken input.
    bool writeRaw(const std::vector<u8>& bytes);
    // Exactly n bytes, or nothing when they do not come in time or the link ends.
    std::optional<std::vector<u8>> readExact(std::size_t n, std::chrono::milliseconds limit = 3000ms);
    // True when the server closes the connection within the limit.
    bool closedByServer(std::chrono::milliseconds limit = 3000ms);

    // Sealed once the handshake is done, plain before.
    bool send(mmo::Writer w);
    // The next message body (kind first), opened when sealed; none on a time-out,
    // a closed link or a frame that does not open.
    std::optional<std::vector<u8>> receive(std::chrono::milliseconds limit = 3000ms);
    // Messages until one of this kind arrives; the others are dropped.
    std::optional<std::vector<u8>> receiveKind(u8 kind, std::chrono::milliseconds limit = 3000ms);
    // The world status round trip: proves the connection is still served and
    // that everything sent before it was handled.
    bool statusAnswered();

    mmo::SecureChannel channel;
    std::vector<u8> reply; // the handshake reply as received

private:
    // Runs one read started by start until it completes or the limit passes.
    bool awaitRead(const std::function<void(std::function<void(const std::error_code&)>)>& start,
                   std::chrono::milliseconds limit, std::error_code& result);

    asio::io_context io_;
    asio::ip::tcp::socket socket_;
};

// Request builders, as the programs send them.
mmo::Writer accountRequest(u8 mode, const std::string& account, const std::string& second,
                           const std::string& third = "");
mmo::Writer sessionRequest(const std::string& account, const u8 token[32]);
mmo::Writer stepRequest(u8 direction);
mmo::Writer bare(u8 kind);

} // namespace standin::test
