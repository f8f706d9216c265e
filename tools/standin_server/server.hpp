#pragma once
// The stand-in game server: one loopback port, many connections on one I/O
// context. A connection that opens with "ZRV1" gets the secure channel and
// the whole game; any other is a plain framed link that gets only the update
// service and the world status (nothing secret travels in clear).
#include <asio.hpp>

#include <memory>
#include <set>
#include <string>

#include "tools/standin_server/faults.hpp"
#include "tools/standin_server/identity.hpp"
#include "tools/standin_server/publish.hpp"
#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

struct ServerOptions {
    std::string host = "127.0.0.1";
    u16 port = 7171; // 0 chooses a free one
    Identity identity;
    WorldScript world;           // with the fault switches in force
    std::string publishFolder;   // empty publishes an empty list
    std::vector<std::string> publishExclude;
    RequestLog* log = nullptr;   // not owned
};

class Connection;

class Server {
public:
    Server(asio::io_context& io, ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts accepting. Refuses an address that is not loopback.
    bool start(std::string& error);
    u16 port() const { return port_; }
    // Closes the port and every connection; run it on the I/O context's thread.
    void stop();

    // Internals the connections share.
    World& world() { return world_; }
    const Identity& identity() const { return options_.identity; }
    const Faults& faults() const { return faults_; }
    std::size_t chunkSize() const { return chunkSize_; }
    void logRequest(const std::string& line);
    // The folder as it is now (read again for every list), or the last good one.
    std::shared_ptr<const Publication> publication();
    void forget(Connection* c);
    // Sets the world's clock for its next due fight round or return.
    void armTick();

private:
    void accept();
    bool republish(std::string& error);

    asio::io_context& io_;
    ServerOptions options_;
    Faults faults_;
    std::size_t chunkSize_;
    World world_;
    asio::ip::tcp::acceptor acceptor_;
    u16 port_ = 0;
    u64 nextId_ = 1;
    std::set<std::shared_ptr<Connection>> connections_;
    std::shared_ptr<const Publication> publication_;
    asio::steady_timer tick_;
    bool tickArmed_ = false;
    std::chrono::steady_clock::time_point tickAt_{};
};

} // namespace standin
