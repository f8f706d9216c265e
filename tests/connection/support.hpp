#pragma once
// Helpers of the connection tests: a headless Client whose requests are
// recorded, a stand-in server on an ephemeral loopback port in its own thread,
// and scratch folders.
#include <SDL3/SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../client_core/support.hpp" // ScratchDir, Headless and the headless environment
#include "client/core/client.hpp"
#include "tools/standin_server/server.hpp"

// The identity every test server proves and every test client pins.
standin::Identity testIdentity();

// A Client on an offscreen window; every request it sends is kept in sent
// (the body: kind byte first).
class HeadlessClient {
public:
    HeadlessClient();
    ~HeadlessClient();
    Client& operator*() { return *client; }
    Client* operator->() { return client.get(); }
    // Runs frames (now advancing by 1 ms a frame, real time 1 ms) until done()
    // or about five seconds have passed. False on the time-out.
    bool frameUntil(const std::function<bool()>& done);
    void frames(int n);

    std::unique_ptr<Client> client; // destroyed after the platform layer, as in the program
    Headless platform;
    std::vector<std::vector<u8>> sent;
    bool keys[SDL_SCANCODE_COUNT] = {};
    u64 now = 1000;
};

// The stand-in game server in a thread of its own.
class StandIn {
public:
    // extraWorld: script lines added to the built-in world.
    explicit StandIn(const std::vector<std::string>& faults = {}, const std::string& publishFolder = "",
                     const std::string& extraWorld = "");
    ~StandIn();
    u16 port() const { return port_; }
    std::vector<std::string> log() const { return log_.lines(); }
    bool logHas(const std::string& text) const;

private:
    asio::io_context io_;
    standin::RequestLog log_;
    std::unique_ptr<standin::Server> server_;
    std::thread thread_;
    u16 port_ = 0;
};

// A scratch folder's path with the separator the update's root wants, and a file's bytes.
std::string rootOf(const ScratchDir& dir);
std::string readIn(const ScratchDir& dir, const std::string& relative);

// A loopback port where nothing listens (bound, then released).
u16 closedPort();
