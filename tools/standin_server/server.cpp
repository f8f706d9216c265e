#include "tools/standin_server/server.hpp"

#include <cstdio>
#include <cstring>
#include <deque>

#include "shared/crypto.hpp"
#include "shared/files.hpp"

namespace standin {

using asio::ip::tcp;

namespace {
// A client that has not finished its hello by then is dropped.
constexpr auto kHelloTime = std::chrono::seconds(10);
// Pause between the pieces of a split frame, so they arrive as separate reads.
constexpr auto kSplitPause = std::chrono::milliseconds(1);
} // namespace

class Connection : public Peer, public std::enable_shared_from_this<Connection> {
public:
    Connection(Server& server, tcp::socket socket, u64 id)
        : server_(server), socket_(std::move(socket)), timer_(socket_.get_executor()), id_(id) {}

    void start() {
        auto self = shared_from_this();
        timer_.expires_after(kHelloTime);
        timer_.async_wait([self](const std::error_code& ec) {
            if (!ec && (self->mode_ == Mode::Sniffing || self->mode_ == Mode::Hello)) self->close();
        });
        read();
    }

    void close() {
        if (mode_ == Mode::Closed) return;
        mode_ = Mode::Closed;
        std::error_code ec;
        timer_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ec);
        socket_.close(ec);
        server_.world().leave(*this);
        mmo::crypto::wipe(opened_.data(), opened_.size());
        server_.forget(this);
    }

    void send(mmo::Writer& frame) override {
        if (mode_ != Mode::Secure && mode_ != Mode::Plain) return;
        frame.fillLength();
        std::vector<u8> wire;
        if (mode_ == Mode::Secure) {
            channel_.seal(frame.body(), frame.bodySize(), wire);
            const Faults& f = server_.faults();
            const int index = sealedSent_++;
            if (index == f.damageFrame) wire.back() ^= 0x01;
            if (index == f.shortFrame) {
                // A length of 15 with 15 bytes behind it: too short to hold a tag.
                wire.assign(17, 0);
                wire[0] = 15;
            }
        } else {
            wire = frame.data;
        }
        queue(std::move(wire));
    }

private:
    enum class Mode { Sniffing, Hello, Secure, Plain, Silent, Closed };

    void read() {
        auto self = shared_from_this();
        socket_.async_read_some(asio::buffer(block_), [self](const std::error_code& ec, std::size_t n) {
            if (self->mode_ == Mode::Closed) return;
            if (ec) {
                self->close();
                return;
            }
            self->input_.insert(self->input_.end(), self->block_, self->block_ + n);
            self->process();
            if (self->mode_ != Mode::Closed) self->read();
        });
    }

    void process() {
        if (mode_ == Mode::Silent) {
            input_.clear();
            return;
        }
        if (mode_ == Mode::Sniffing && !input_.empty()) {
            // Bytes that stop matching "ZRV1" are the start of a plain frame.
            if (!isHelloPrefix(input_.data(), input_.size())) {
                mode_ = Mode::Plain;
                timer_.cancel();
            } else if (input_.size() >= 4) {
                mode_ = Mode::Hello;
            }
        }
        if (mode_ == Mode::Hello) {
            if (input_.size() < kHelloSize) return;
            timer_.cancel();
            handshake();
            if (mode_ != Mode::Secure) return;
        }
        if (mode_ == Mode::Secure || mode_ == Mode::Plain) frames();
    }

    void handshake() {
        u8 hello[kHelloSize];
        std::memcpy(hello, input_.data(), kHelloSize);
        input_.erase(input_.begin(), input_.begin() + kHelloSize);
        const Faults& f = server_.faults();
        server_.logRequest("conn=" + std::to_string(id_) + " hello");
        if (f.closeAfterHello) {
            close();
            return;
        }
        if (f.silentAfterHello) {
            mode_ = Mode::Silent;
            input_.clear();
            return;
        }
        u8 secret[32];
        mmo::randomBytes(secret, sizeof secret);
        u8 reply[kReplySize];
        if (!answerHello(hello, server_.identity(), secret, f, reply, channel_)) {
            close(); // a client key that agrees on nothing
            return;
        }
        mode_ = Mode::Secure;
        queue(std::vector<u8>(reply, reply + kReplySize));
    }

    void frames() {
        std::size_t off = 0;
        while (mode_ != Mode::Closed && input_.size() - off >= 2) {
            const std::size_t L = input_[off] | (input_[off + 1] << 8);
            if (input_.size() - off - 2 < L) break;
            const u8* data = input_.data() + off + 2;
            off += L + 2;
            if (mode_ == Mode::Secure) {
                if (!channel_.open(data, L, opened_)) {
                    server_.logRequest("conn=" + std::to_string(id_) + " secure frame does not open");
                    close();
                    return;
                }
            } else {
                if (L == 0) {
                    server_.logRequest("conn=" + std::to_string(id_) + " plain frame of length 0");
                    close();
                    return;
                }
                opened_.assign(data, data + L);
            }
            request();
            mmo::crypto::wipe(opened_.data(), opened_.size());
        }
        if (mode_ != Mode::Closed) input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(off));
    }

    void request() {
        const bool secure = mode_ == Mode::Secure;
        server_.logRequest("conn=" + std::to_string(id_) + (secure ? " secure " : " plain ") +
                           describeRequest(opened_.data(), opened_.size()));
        if (opened_.empty()) return;
        const u8 kind = opened_[0];
        mmo::Reader body(opened_.data() + 1, opened_.size() - 1);
        if (kind == 15) update(body);
        else if (secure || kind == 30) server_.world().request(*this, kind, body);
    }

    void update(mmo::Reader& body) {
        const u8 sub = body.u8();
        if (sub == 0 && body.ok) {
            publication_ = server_.publication();
            mmo::Writer list = fileList(publication_->files);
            send(list);
            if (!server_.faults().noSeal) {
                mmo::Writer seal = fileSeal(publication_->files, publication_->signature);
                send(seal);
            }
            return;
        }
        const u16 index = body.u16();
        const u32 offset = body.u32();
        // A chunk of a list this connection was never sent, or past a file's end, is not answered.
        if (sub != 1 || !body.ok || !publication_ || index >= publication_->files.size()) return;
        const std::vector<u8>& bytes = publication_->bytes[index];
        if (offset > bytes.size()) return;
        const std::size_t n = std::min(server_.chunkSize(), bytes.size() - offset);
        mmo::Writer chunk = fileChunk(index, offset, bytes.data() + offset, static_cast<u16>(n));
        send(chunk);
    }

    void queue(std::vector<u8> bytes) {
        if (server_.faults().splitWrites) {
            // Pieces of one, two and three bytes in turn.
            for (std::size_t at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece % 3 + 1) {
                const std::size_t n = std::min(piece, bytes.size() - at);
                pending_.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
            }
        } else {
            pending_.push_back(std::move(bytes));
        }
        if (!writing_) writeNext();
    }

    void writeNext() {
        if (mode_ == Mode::Closed || pending_.empty()) {
            writing_ = false;
            return;
        }
        writing_ = true;
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(pending_.front()), [self](const std::error_code& ec, std::size_t) {
            if (self->mode_ == Mode::Closed) return;
            if (ec) {
                self->close();
                return;
            }
            self->pending_.pop_front();
            if (!self->server_.faults().splitWrites || self->pending_.empty()) {
                self->writeNext();
                return;
            }
            auto pause = std::make_shared<asio::steady_timer>(self->socket_.get_executor(), kSplitPause);
            pause->async_wait([self, pause](const std::error_code&) { self->writeNext(); });
        });
    }

    Server& server_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    u64 id_;
    Mode mode_ = Mode::Sniffing;
    u8 block_[8192];
    std::vector<u8> input_;
    std::vector<u8> opened_;
    mmo::SecureChannel channel_;
    std::deque<std::vector<u8>> pending_;
    bool writing_ = false;
    int sealedSent_ = 0;
    std::shared_ptr<const Publication> publication_;
};

Server::Server(asio::io_context& io, ServerOptions options)
    : io_(io), options_(std::move(options)), faults_(options_.world.faults), chunkSize_(options_.world.chunkSize),
      world_(options_.world), acceptor_(io) {}

Server::~Server() { stop(); }

bool Server::start(std::string& error) {
    std::error_code ec;
    asio::ip::address address = asio::ip::make_address(options_.host, ec);
    if (ec) {
        error = "not an address: " + options_.host;
        return false;
    }
    if (!address.is_loopback()) {
        error = options_.host + " is not a loopback address; the stand-in listens on loopback only";
        return false;
    }
    tcp::endpoint endpoint(address, options_.port);
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " + ec.message();
        acceptor_.close(ec);
        return false;
    }
    port_ = acceptor_.local_endpoint(ec).port();
    // Checked once at start, so a folder that cannot be published is reported at once.
    if (!publication()) {
        acceptor_.close(ec);
        error = "cannot publish " + options_.publishFolder;
        return false;
    }
    accept();
    return true;
}

void Server::accept() {
    acceptor_.async_accept([this](const std::error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return; // closed, perhaps with the server gone
        if (ec) {
            if (acceptor_.is_open()) accept();
            return;
        }
        std::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        auto c = std::make_shared<Connection>(*this, std::move(socket), nextId_++);
        connections_.insert(c);
        world_.setConnections(static_cast<u16>(std::min<std::size_t>(connections_.size(), 65535)));
        c->start();
        accept();
    });
}

void Server::stop() {
    std::error_code ec;
    acceptor_.close(ec);
    auto all = connections_;
    for (const auto& c : all) c->close();
    connections_.clear();
}

void Server::forget(Connection* c) {
    for (auto it = connections_.begin(); it != connections_.end(); ++it)
        if (it->get() == c) {
            connections_.erase(it);
            break;
        }
    world_.setConnections(static_cast<u16>(std::min<std::size_t>(connections_.size(), 65535)));
}

void Server::logRequest(const std::string& line) {
    if (options_.log) options_.log->write(line);
}

std::shared_ptr<const Publication> Server::publication() {
    auto fresh = std::make_shared<Publication>();
    std::string error;
    if (options_.publishFolder.empty()) {
        sealPublication(*fresh, options_.identity, faults_);
    } else if (!publishFolder(options_.publishFolder, options_.identity, faults_, options_.publishExclude, *fresh,
                              error)) {
        std::fprintf(stderr, "zarvo-server: %s\n", error.c_str());
        return publication_;
    }
    publication_ = fresh;
    return publication_;
}

} // namespace standin
