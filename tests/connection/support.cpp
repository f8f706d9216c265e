/*
 * Runs real client code against a real server inside one test process. The client is driven frame
 * by frame on the test's thread and its requests are copied aside, while the server works on its
 * own thread and is reached over loopback. Both take their key from the same fixed identity, so
 * the client accepts the server's proof.
 */
#include "support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// The seed is fixed, so every call gives the same key pair. Its bytes run from 81 to 81 + 93 = 174
// and fit a u8.
standin::Identity testIdentity() {
    u8 seed[32];
    for (int i = 0; i < 32; ++i) seed[i] = static_cast<u8>(0x51 + 3 * i);
    return standin::Identity::fromSeed(seed);
}

HeadlessClient::HeadlessClient() {
    // These globals are set before the Client is built, so its constructor already sees them.
    serverKeyText = testIdentity().publicHex();
    installedCopy = false;
    client = std::make_unique<Client>(platform.renderer, "assets", true);
    // Copies the body, since the Writer need not outlive the call.
    client->requestTap = [this](const mmo::Writer& w) { sent.emplace_back(w.body(), w.body() + w.bodySize()); };
}

HeadlessClient::~HeadlessClient() = default;

bool HeadlessClient::frameUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
        // The condition is tested after the frame, so at least one frame runs. The short sleep
        // gives the server's thread time to answer.
        client->update(++now, keys);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void HeadlessClient::frames(int n) {
    for (int i = 0; i < n; ++i) {
        client->update(++now, keys);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

StandIn::StandIn(const std::vector<std::string>& faults, const std::string& publishFolder,
                 const std::string& extraWorld) {
    standin::ServerOptions options;
    // Port 0 lets the system choose a free port; the real number is known only after start.
    options.port = 0;
    options.identity = testIdentity();
    std::string error;
    if (!standin::parseWorld(std::string(standin::defaultWorldText()) + extraWorld, options.world, error)) throw std::runtime_error(error);
    for (const std::string& f : faults)
        if (!standin::setFault(options.world.faults, f)) throw std::runtime_error("fault " + f);
    options.publishFolder = publishFolder;
    log_.keepLines(true);
    options.log = &log_;
    server_ = std::make_unique<standin::Server>(io_, std::move(options));
    if (!server_->start(error)) throw std::runtime_error(error);
    port_ = server_->port();
    // Started last, when the port is stored and the constructor no longer touches the server.
    thread_ = std::thread([this] { io_.run(); });
}

StandIn::~StandIn() {
    // Stopping is posted so that it runs on the server's own thread. The join must come before the
    // reset, or the server would be destroyed while its handlers may still run.
    asio::post(io_, [this] {
        server_->stop();
        io_.stop();
    });
    thread_.join();
    server_.reset();
}

bool StandIn::logHas(const std::string& text) const {
    for (const std::string& line : log())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

std::string rootOf(const ScratchDir& dir) { return dir.path.string() + "/"; }

std::string readIn(const ScratchDir& dir, const std::string& relative) {
    std::ifstream in(dir.path / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

u16 closedPort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const u16 port = a.local_endpoint().port();
    a.close();
    return port;
}
