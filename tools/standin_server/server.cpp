/*
 * Accepts connections on a loopback port, sorts each by its first bytes into a secure channel or a
 * plain link, and cuts what arrives into length-prefixed frames. Each frame is logged and then
 * goes to the update service here or to the world, whose answers come back through send into a
 * queue with one write under way at a time. A connection stays alive through the shared pointers
 * its callbacks hold, besides the one in the server's set. There are no locks, so handlers, stop
 * and the world must all run on one thread. A single timer drives whatever the world has due and
 * is looked at again after each request.
 */
#include "tools/standin_server/server.hpp"

#include <algorithm>
#include <cctype>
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
// Pause between the writes of a split frame, so they arrive as separate reads.
constexpr auto kSplitPause = std::chrono::milliseconds(1);
} // namespace

// One client's state machine. It starts in Sniffing, goes to Plain, or through Hello to Secure or
// Silent, and ends in Closed, which it does not leave. After close has taken it out of the
// server's set, the object lives on until the last pending callback has run and seen that mode.
class Connection : public Peer, public std::enable_shared_from_this<Connection> {
public:
    // timer_ is built from socket_, so socket_ must stay declared before it.
    Connection(Server& server, tcp::socket socket, u64 id)
        : server_(server), socket_(std::move(socket)), timer_(socket_.get_executor()), id_(id) {}

    void start() {
        // Needs an owning shared pointer to exist already, which is why this work is not done in
        // the constructor.
        auto self = shared_from_this();
        timer_.expires_after(kHelloTime);
        timer_.async_wait([self](const std::error_code& ec) {
            // A cancelled wait arrives with an error. The mode is tested as well because a wait
            // that had already expired when cancel was called still arrives without one.
            if (!ec && (self->mode_ == Mode::Sniffing || self->mode_ == Mode::Hello)) self->close();
        });
        read();
    }

    void close() {
        if (mode_ == Mode::Closed) return;
        // Set before anything else: a nested close returns at once, and whatever the world sends
        // to this peer while it leaves is dropped by send.
        mode_ = Mode::Closed;
        std::error_code ec;
        timer_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ec);
        socket_.close(ec);
        server_.world().leave(*this);
        mmo::crypto::wipe(opened_.data(), opened_.size());
        // Comes last because it drops the server's reference; the caller must hold another one, as
        // the callbacks and Server::stop do.
        server_.forget(this);
    }

    void note(const std::string& line) override { server_.logRequest("conn=" + std::to_string(id_) + " " + line); }

    void send(mmo::Writer& frame) override {
        // Sealing happens here, in the order of the calls, so the queue must keep that order. In
        // the other modes there is no agreed framing and the frame is dropped.
        if (mode_ != Mode::Secure && mode_ != Mode::Plain) return;
        frame.fillLength();
        std::vector<u8> wire;
        if (mode_ == Mode::Secure) {
            const Faults& f = server_.faults();
            // Counts sealed frames from 0, and the fault switches name a frame by this number. The
            // hello reply goes straight to queue and is not counted, so the first frame after it
            // is 0.
            const int index = sealedSent_++;
            channel_.seal(frame.body(), index == f.emptyFrame ? 0 : frame.bodySize(), wire);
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
        // One read is outstanding at a time, since the next starts after process has returned;
        // block_ can therefore be reused.
        socket_.async_read_some(asio::buffer(block_), [self](const std::error_code& ec, std::size_t n) {
            if (self->mode_ == Mode::Closed) return;
            if (ec) {
                self->close();
                return;
            }
            // Bytes are collected because a read may end in the middle of a hello or a frame, or
            // hold several frames.
            self->input_.insert(self->input_.end(), self->block_, self->block_ + n);
            self->process();
            if (self->mode_ != Mode::Closed) self->read();
        });
    }

    void process() {
        // The stages below fall through on purpose: a single read may bring the hello and the
        // first frames behind it, and both are handled in one pass.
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
                // With one to three matching bytes the mode stays as it is and the next read
                // decides, still under the hello timer.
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
        // Taken out of the input at once, so what is left starts at the first frame's length.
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
        // The mode changes first because send drops frames in Hello. The reply is queued unsealed
        // ahead of everything sealed, since the client needs it to open the rest.
        mode_ = Mode::Secure;
        queue(std::vector<u8>(reply, reply + kReplySize));
        if (f.textThenClose) {
            mmo::Writer w = serverText("The world is closed for maintenance.");
            send(w);
            // The close waits for writeNext to find the queue empty; closing here would lose the
            // text.
            closeWhenWritten_ = true;
        }
    }

    void frames() {
        // Counts the bytes used so far, so the input is erased once at the end and not after each
        // frame. With 03 00, three bytes and then a lone 02, off ends at 5 and the 02 waits for
        // the next read. The input must not change inside the loop, because data points into it.
        std::size_t off = 0;
        while (mode_ != Mode::Closed && input_.size() - off >= 2) {
            const std::size_t L = input_[off] | (input_[off + 1] << 8);
            // The rest of this frame has not arrived; its length bytes stay in the input and are
            // read again next time.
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
                // A plain frame needs at least its kind byte. An empty secure frame is let through
                // and is merely logged by request.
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
        // The line is written before this, so empty frames and kinds that a plain link may not use
        // still show in the log. On a plain link, kinds other than Update and Status go no
        // further.
        if (opened_.empty()) return;
        const u8 kind = opened_[0];
        mmo::Reader body(opened_.data() + 1, opened_.size() - 1);
        if (kind == mmo::kindByte(RequestKind::Update)) update(body);
        else if (secure || kind == mmo::kindByte(RequestKind::Status)) server_.world().request(*this, kind, body);
        // The request may have made something due earlier than the timer is set for.
        server_.armTick();
    }

    void update(mmo::Reader& body) {
        const u8 sub = body.u8();
        if (sub == 0 && body.ok) {
            // Keeps the list the client is about to see. Later chunks are cut from this snapshot,
            // so a folder that changes meanwhile cannot mix old and new bytes in one download.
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
        // An offset equal to the size is allowed and gives an empty chunk. With chunks of 1000 and
        // a file of 2500 bytes, offset 2000 gives 500 bytes and offset 2500 gives none.
        if (offset > bytes.size()) return;
        const std::size_t n = std::min(server_.chunkSize(), bytes.size() - offset);
        mmo::Writer chunk = fileChunk(index, offset, bytes.data() + offset, static_cast<u16>(n));
        send(chunk);
    }

    void queue(std::vector<u8> bytes) {
        // Ten bytes leave as slices of 1, 2, 3, 1, 2 and 1, the last cut to what is left.
        if (server_.faults().splitWrites) {
            // Slices of one, two and three bytes in turn.
            for (std::size_t at = 0, slice = 1; at < bytes.size(); at += slice, slice = slice % 3 + 1) {
                const std::size_t n = std::min(slice, bytes.size() - at);
                pending_.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
            }
        } else {
            pending_.push_back(std::move(bytes));
        }
        // While a write is under way its handler picks up what was added here; starting a second
        // one would mix the bytes of two frames.
        if (!writing_) writeNext();
    }

    void writeNext() {
        if (mode_ == Mode::Closed) return;
        if (pending_.empty()) {
            // The queue has run dry, so the next call of queue must start the writing again.
            writing_ = false;
            if (closeWhenWritten_) close();
            return;
        }
        writing_ = true;
        const bool split = server_.faults().splitWrites;
        // Frames queued meanwhile leave together, so a reader also meets several in one read.
        inFlight_ = std::move(pending_.front());
        pending_.pop_front();
        while (!split && !pending_.empty()) {
            inFlight_.insert(inFlight_.end(), pending_.front().begin(), pending_.front().end());
            pending_.pop_front();
        }
        auto self = shared_from_this();
        // The buffer refers to inFlight_ without copying it, so that vector must stay untouched
        // until the handler runs.
        asio::async_write(socket_, asio::buffer(inFlight_), [self, split](const std::error_code& ec, std::size_t) {
            if (self->mode_ == Mode::Closed) return;
            if (ec) {
                self->close();
                return;
            }
            if (!split || self->pending_.empty()) {
                self->writeNext();
                return;
            }
            // The timer is captured by its own handler, which keeps it alive until it fires.
            // writing_ stays true during the pause, so queue cannot slip a write in between.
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
    std::vector<u8> inFlight_;
    bool writing_ = false;
    bool closeWhenWritten_ = false;
    int sealedSent_ = 0;
    // Null until the client has asked for a list.
    std::shared_ptr<const Publication> publication_;
};

// Members are set up in the order the header declares them, so options_ must stay ahead of the
// three that read it. The world gets its own copy of the script, and play does not change the one
// in the options.
Server::Server(asio::io_context& io, ServerOptions options)
    : io_(io), options_(std::move(options)), faults_(options_.world.faults), chunkSize_(options_.world.chunkSize),
      world_(options_.world), acceptor_(io), tick_(io) {}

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
    // Each step above runs only while ec is clear, so the first failure is the one reported. The
    // message is built before close, which overwrites ec.
    if (ec) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " + ec.message();
        acceptor_.close(ec);
        return false;
    }
    // Asked of the socket because port 0 in the options lets the system choose.
    port_ = acceptor_.local_endpoint(ec).port();
    // Published once at start, so a folder that cannot be published is reported at once.
    if (!republish(error)) {
        acceptor_.close(ec);
        return false;
    }
    accept();
    return true;
}

void Server::accept() {
    acceptor_.async_accept([this](const std::error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return; // closed, perhaps with the server gone
        if (ec) {
            // A failed accept concerns one client, so the server goes on listening for the next.
            if (acceptor_.is_open()) accept();
            return;
        }
        std::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // The connection is put into the set before it starts, so a close can find and remove it.
        auto c = std::make_shared<Connection>(*this, std::move(socket), nextId_++);
        connections_.insert(c);
        world_.setConnections(static_cast<u16>(std::min<std::size_t>(connections_.size(), 65535)));
        c->start();
        accept();
    });
}

void Server::armTick() {
    const auto due = world_.nextDue();
    // An earlier or equal wait is left alone because its handler arms the next one. Armed for 500
    // with something due at 700, nothing changes; due at 300, the timer moves forward.
    if (!due || (tickArmed_ && tickAt_ <= *due)) return;
    tickArmed_ = true;
    tickAt_ = *due;
    // Setting a new expiry cancels the wait under way, whose handler then returns without touching
    // tickArmed_.
    tick_.expires_at(*due);
    tick_.async_wait([this](const std::error_code& ec) {
        if (ec) return; // re-armed for an earlier time, or stopped
        // Cleared before the armTick below, which would otherwise compare the next due time with
        // the one that has just passed.
        tickArmed_ = false;
        world_.tick(std::chrono::steady_clock::now());
        armTick();
    });
}

void Server::stop() {
    std::error_code ec;
    tick_.cancel();
    tickArmed_ = false;
    acceptor_.close(ec);
    // A copy, because each close calls forget, which erases from connections_ during the loop. The
    // copy also keeps the connections alive until the loop ends.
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
    std::string error;
    // start does not accept anyone before the first publication has succeeded, so there is an
    // earlier list to fall back on here.
    if (!republish(error)) std::fprintf(stderr, "zarvo-server: %s; the last list stays\n", error.c_str());
    return publication_;
}

bool Server::republish(std::string& error) {
    // Built apart and put in place only on success. Connections that hold the previous publication
    // keep it through their own pointer.
    auto fresh = std::make_shared<Publication>();
    if (options_.publishFolder.empty()) {
        sealPublication(*fresh, options_.identity, faults_);
    } else if (!publishFolder(options_.publishFolder, options_.identity, faults_, options_.publishExclude, *fresh,
                              error)) {
        return false;
    }
    publication_ = fresh;
    for (std::size_t i = 0; i < fresh->files.size(); ++i) {
        if (fresh->files[i].path != "version.txt") continue;
        const std::vector<u8>& bytes = fresh->bytes[i];
        // The first line without surrounding white space becomes the build, so a file that ends
        // its lines with \r\n leaves no \r in it.
        std::string first(bytes.begin(), std::find(bytes.begin(), bytes.end(), '\n'));
        while (!first.empty() && std::isspace(static_cast<unsigned char>(first.back()))) first.pop_back();
        while (!first.empty() && std::isspace(static_cast<unsigned char>(first.front()))) first.erase(first.begin());
        world_.setPublishedBuild(first);
    }
    return true;
}

} // namespace standin
