#pragma once
// One framed TCP connection of the launcher, plain or secure (pinned handshake,
// sealed frames). It reports through three callbacks and never retries itself.
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <functional>
#include <string>
#include <vector>

#include "shared/secure_channel.hpp"
#include "shared/types.hpp"
#include "shared/wire.hpp"

struct FrameLink {
    // Once the link can carry frames (plain: connected; secure: handshake done).
    std::function<void()> onConnected;
    // Every complete frame; body reads the bytes after the kind byte.
    std::function<void(mmo::u8 kind, mmo::Reader& body)> onFrame;
    // The link ended by an error, a time-out, a bad frame or the peer; never by close.
    std::function<void(const std::string& reason)> onClosed;

    asio::ip::tcp::socket socket;
    asio::ip::tcp::resolver resolver;
    asio::steady_timer deadline;
    // Number of the current opening; a completion started under another number is stale.
    mmo::u64 generation = 0;
    bool connecting = false;
    bool ready = false;
    bool writing = false;
    bool secure = false;
    bool hasPin = false;
    mmo::u8 pin[32] = {};
    mmo::SecureChannel channel;
    mmo::u8 helloBytes[36] = {};
    mmo::u8 replyBytes[128] = {};
    mmo::u8 readBuffer[65536];
    std::vector<mmo::u8> received;
    std::vector<mmo::u8> pending;
    std::vector<mmo::u8> inFlight;
    std::vector<mmo::u8> opened;

    explicit FrameLink(asio::io_context& io);
    ~FrameLink();
    // Completions refer to the link by address.
    FrameLink(const FrameLink&) = delete;
    FrameLink& operator=(const FrameLink&) = delete;

    // Ends any earlier connection silently, then starts resolving; the time-out
    // covers resolving, connecting and the handshake only. pin: 32 bytes or null.
    void open(const std::string& host, mmo::u16 port, int timeoutMs, bool secure, const mmo::u8* pin);
    void close();
    // frame: two placeholder bytes, the kind, the fields. Dropped unless ready.
    void send(std::vector<mmo::u8> frame);
    void fail(const std::string& reason);

private:
    void connectTo(mmo::u64 g, asio::ip::tcp::resolver::results_type endpoints,
                   asio::ip::tcp::resolver::results_type::const_iterator at);
    void sendHello(mmo::u64 g);
    void readReply(mmo::u64 g);
    void startReading(mmo::u64 g);
    void readMore(mmo::u64 g);
    void cutFrames(mmo::u64 g, std::size_t n);
    void flush();
};
