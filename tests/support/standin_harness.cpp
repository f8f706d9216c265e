#include "standin_harness.hpp"

#include <future>
#include <stdexcept>

// The seed is fixed, 0xa0 to 0xbf, so the server in start and the pin in handshake come from the
// same bytes.
standin::Identity testIdentity() {
    mmo::u8 seed[32];
    for (int i = 0; i < 32; ++i) seed[i] = static_cast<mmo::u8>(0xa0 + i);
    return standin::Identity::fromSeed(seed);
}

StandIn::StandIn(const std::vector<std::string>& faults, const std::string& publishFolder,
                 const std::string& extraWorld) {
    start(std::string(standin::defaultWorldText()) + extraWorld, faults, publishFolder);
}

StandIn::StandIn(OwnWorld, const std::string& world, const std::vector<std::string>& faults,
                 const std::string& publishFolder) {
    start(world.empty() ? std::string(standin::defaultWorldText()) : world, faults, publishFolder);
}

void StandIn::start(const std::string& world, const std::vector<std::string>& faults,
                    const std::string& publishFolder) {
    standin::ServerOptions options;
    // Port 0 lets the system pick a free one; port_ takes the real number once the server has
    // started.
    options.port = 0;
    options.identity = testIdentity();
    std::string error;
    if (!standin::parseWorld(world, options.world, error)) throw std::runtime_error(error);
    for (const std::string& f : faults)
        if (!standin::setFault(options.world.faults, f)) throw std::runtime_error("fault " + f);
    options.publishFolder = publishFolder;
    log_.keepLines(true);
    // The server gets a pointer to log_, which is declared before server_ and so outlives it.
    options.log = &log_;
    server_ = std::make_unique<standin::Server>(io_, std::move(options));
    if (!server_->start(error)) throw std::runtime_error(error);
    port_ = server_->port();
    // Comes last: whatever throws above does so before there is a thread to join, and run() would
    // return at once on a context without work.
    thread_ = std::thread([this] { io_.run(); });
}

// The server is stopped on its own thread and destroyed only after the join, when no handler can
// still be using it.
StandIn::~StandIn() {
    asio::post(io_, [this] {
        server_->stop();
        io_.stop();
    });
    thread_.join();
    server_.reset();
}

void StandIn::setClock(std::function<std::chrono::steady_clock::time_point()> now) {
    std::promise<void> set;
    asio::post(io_, [&] {
        server_->world().setClock(std::move(now));
        set.set_value();
    });
    // The handler refers to locals of this call, so the wait keeps them alive. Calling this from
    // the server's thread would block the very thread that has to run the handler.
    set.get_future().wait();
}

bool StandIn::logHas(const std::string& text) const {
    for (const std::string& line : log())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

namespace standin::test {

using asio::ip::tcp;

TestClient::TestClient(u16 port) : socket_(io_) {
    std::error_code ec;
    socket_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
    // A failed connect can leave the socket open, and connected() goes by is_open().
    if (ec) socket_.close();
}

bool TestClient::writeRaw(const std::vector<u8>& bytes) {
    std::error_code ec;
    asio::write(socket_, asio::buffer(bytes), ec);
    return !ec;
}

// Callers must check result as well as the return value: after a time-out the cancelled read still
// runs its callback, which sets done and leaves an error such as operation_aborted in result.
bool TestClient::awaitRead(const std::function<void(std::function<void(const std::error_code&)>)>& start,
                           std::chrono::milliseconds limit, std::error_code& result) {
    bool done = false;
    // A context that ran out of work in an earlier read stays stopped, and run_for would return
    // immediately.
    io_.restart();
    start([&](const std::error_code& ec) {
        done = true;
        result = ec;
    });
    io_.run_for(limit);
    if (!done) {
        // Cancelled and run out, so the buffer is not written after it is gone.
        socket_.cancel();
        io_.restart();
        io_.run();
    }
    return done;
}

std::optional<std::vector<u8>> TestClient::readExact(std::size_t n, std::chrono::milliseconds limit) {
    std::vector<u8> out(n);
    std::error_code result;
    auto start = [&](auto done) {
        asio::async_read(socket_, asio::buffer(out), [done](const std::error_code& ec, std::size_t) { done(ec); });
    };
    if (!awaitRead(start, limit, result) || result) return std::nullopt;
    return out;
}

// Waits for one byte. A byte that does arrive is consumed and gives false, as does a time-out,
// since only end of file or a reset counts as closed.
bool TestClient::closedByServer(std::chrono::milliseconds limit) {
    u8 byte;
    std::error_code result;
    auto start = [&](auto done) {
        socket_.async_read_some(asio::buffer(&byte, 1), [done](const std::error_code& ec, std::size_t) { done(ec); });
    };
    return awaitRead(start, limit, result) &&
           (result == asio::error::eof || result == asio::error::connection_reset);
}

bool TestClient::handshake(const u8 pin[32]) {
    channel.reset();
    u8 hello[36];
    channel.hello(hello);
    if (!writeRaw(std::vector<u8>(hello, hello + 36))) return false;
    auto r = readExact(128);
    if (!r) return false;
    // Kept in the member before finish judges it, so a test can look at a refused reply too.
    reply = *r;
    return channel.finish(reply.data(), pin);
}

bool TestClient::handshake() { return handshake(testIdentity().publicKey); }

bool TestClient::send(mmo::Writer w) {
    w.fillLength();
    if (!channel.established) return writeRaw(w.data);
    std::vector<u8> sealed;
    // Sealing takes the body without its length prefix; the plain path above sends the whole
    // buffer, prefix included.
    channel.seal(w.body(), w.bodySize(), sealed);
    return writeRaw(sealed);
}

// The limit applies to the length and to the body separately, so one call can take up to twice as
// long.
std::optional<std::vector<u8>> TestClient::receive(std::chrono::milliseconds limit) {
    auto head = readExact(2, limit);
    if (!head) return std::nullopt;
    // Low byte first: 0x2c 0x01 gives 0x2c + 0x01 * 256 = 300 bytes to follow.
    const std::size_t L = (*head)[0] | ((*head)[1] << 8);
    auto data = readExact(L, limit);
    if (!data) return std::nullopt;
    if (!channel.established) return data;
    std::vector<u8> body;
    if (!channel.open(data->data(), L, body)) return std::nullopt;
    return body;
}

// The limit starts anew with each message, and an empty body is dropped like one of another kind.
std::optional<std::vector<u8>> TestClient::receiveKind(u8 kind, std::chrono::milliseconds limit) {
    for (;;) {
        auto body = receive(limit);
        if (!body || (!body->empty() && (*body)[0] == kind)) return body;
    }
}

bool TestClient::statusAnswered() {
    if (!send(mmo::Writer(mmo::RequestKind::Status))) return false;
    auto body = receiveKind(mmo::kindByte(mmo::ServerKind::WorldStatus));
    return body.has_value();
}

// All three strings are written whatever the mode, an empty one included, so the layout stays the
// same.
mmo::Writer accountRequest(u8 mode, const std::string& account, const std::string& second,
                           const std::string& third) {
    mmo::Writer w(mmo::RequestKind::Account);
    w.u16(24).u8(mode).str(account).str(second).str(third);
    return w;
}

// token must point to 32 readable bytes; they go in raw, without the string encoding used for
// account.
mmo::Writer sessionRequest(const std::string& account, const u8 token[32]) {
    mmo::Writer w(mmo::RequestKind::SessionSignIn);
    w.u16(24).str(account).bytes(token, 32);
    return w;
}

mmo::Writer stepRequest(u8 direction) {
    mmo::Writer w(mmo::RequestKind::Step);
    w.u8(direction);
    return w;
}

mmo::Writer bare(u8 kind) { return mmo::Writer(kind); }

} // namespace standin::test
