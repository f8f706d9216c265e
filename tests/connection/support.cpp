#include "support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

standin::Identity testIdentity() {
    u8 seed[32];
    for (int i = 0; i < 32; ++i) seed[i] = static_cast<u8>(0x51 + 3 * i);
    return standin::Identity::fromSeed(seed);
}

HeadlessClient::HeadlessClient() {
    if (!SDL_Init(SDL_INIT_VIDEO)) ADD_FAILURE() << SDL_GetError();
    if (!SDL_CreateWindowAndRenderer("test", 640, 480, 0, &window, &renderer)) ADD_FAILURE() << SDL_GetError();
    serverKeyText = testIdentity().publicHex();
    installedCopy = false;
    client = std::make_unique<Client>(renderer, "assets", true);
    client->requestTap = [this](const mmo::Writer& w) { sent.emplace_back(w.body(), w.body() + w.bodySize()); };
}

HeadlessClient::~HeadlessClient() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    client.reset();
}

bool HeadlessClient::frameUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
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
    thread_ = std::thread([this] { io_.run(); });
}

StandIn::~StandIn() {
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

ScratchDir::ScratchDir() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("connection_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
}

void ScratchDir::write(const std::string& relative, const std::string& contents) const {
    const fs::path p = path / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
}

std::string ScratchDir::read(const std::string& relative) const {
    std::ifstream in(path / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ScratchDir::has(const std::string& relative) const { return fs::exists(path / relative); }

u16 closedPort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const u16 port = a.local_endpoint().port();
    a.close();
    return port;
}

// The headless settings, also when the runner's environment lacks them.
namespace {
struct HeadlessEnvironment : testing::Environment {
    HeadlessEnvironment() {
        setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
        setenv("SDL_AUDIO_DRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
    }
};
const auto* const headlessEnvironment = testing::AddGlobalTestEnvironment(new HeadlessEnvironment);
} // namespace

// The platform layer keeps allocations of its drivers until the process ends.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
