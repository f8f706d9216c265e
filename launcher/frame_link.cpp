/*
 * Carries length-prefixed frames over one TCP connection through a chain of asio completions.
 * Opening runs from resolving through connecting to an optional handshake, after which reading and
 * cutting frames take turns until the link ends. Outgoing frames gather in pending while a single
 * write sends inFlight. Each completion compares the generation it was started under with the
 * current one, so closing or reopening turns late completions into no-ops. Errors pass through
 * fail, which closes the link before it reports.
 */
#include "launcher/frame_link.hpp"

#include <asio/connect.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "shared/crypto.hpp"

using mmo::u16;
using mmo::u64;
using mmo::u8;

namespace {

// Room set aside for sealing: a sealed body shorter than this is refused, and send lowers its size
// limit by as much.
constexpr std::size_t kTag = 16;

std::string readFailure(const std::error_code& ec) {
    return ec == asio::error::eof ? "closed by the server" : ec.message();
}

// Clearing alone would leave the old bytes in the vector's buffer.
void wipeBytes(std::vector<u8>& bytes) {
    mmo::crypto::wipe(bytes.data(), bytes.size());
    bytes.clear();
}

} // namespace

// All three objects complete on io and no lock guards the members, so calls to the link belong on
// the thread that runs io.
FrameLink::FrameLink(asio::io_context& io) : socket(io), resolver(io), deadline(io) {}

FrameLink::~FrameLink() { close(); }

void FrameLink::open(const std::string& host, u16 port, int timeoutMs, bool secureLink, const u8* pinKey) {
    close();
    const u64 g = ++generation;
    connecting = true;
    secure = secureLink;
    hasPin = pinKey != nullptr;
    // The key is copied, so the caller's buffer need not outlast this call.
    if (hasPin) std::memcpy(pin, pinKey, sizeof pin);
    else std::memset(pin, 0, sizeof pin);
    channel.reset();

    using Clock = asio::steady_timer::clock_type;
    const auto start = Clock::now();
    const auto span = std::chrono::milliseconds(std::max(timeoutMs, 0));
    // Compared before adding, because start + span could overflow the clock's range. A negative
    // time-out was already raised to 0.
    deadline.expires_at(span > Clock::time_point::max() - start ? Clock::time_point::max() : start + span);
    deadline.async_wait([this, g](const std::error_code& ec) {
        // Cancelling cannot recall a completion that is already queued, so an expiry without an
        // error must also match the generation and find the link still connecting.
        if (ec == asio::error::operation_aborted || g != generation || !connecting) return;
        fail("timed out");
    });

    resolver.async_resolve(host, std::to_string(port),
                           [this, g](const std::error_code& ec, asio::ip::tcp::resolver::results_type results) {
                               if (g != generation) return;
                               if (ec) return fail(ec.message());
                               if (results.empty()) return fail(make_error_code(asio::error::host_not_found).message());
                               connectTo(g, results, results.begin());
                           });
}

void FrameLink::connectTo(u64 g, asio::ip::tcp::resolver::results_type endpoints,
                          asio::ip::tcp::resolver::results_type::const_iterator at) {
    // The handler keeps the result list along with the position in it, so the next address is at
    // hand if this one fails. One deadline covers all the attempts together.
    socket.async_connect(at->endpoint(), [this, g, endpoints, at](const std::error_code& ec) {
        if (g != generation) return;
        if (ec) {
            auto next = std::next(at);
            if (next == endpoints.end()) return fail(ec.message());
            std::error_code ignored;
            // The socket has to be closed first: async_connect then reopens it for the next
            // address, which may be IPv6 after IPv4.
            socket.close(ignored);
            return connectTo(g, endpoints, next);
        }
        if (secure) sendHello(g);
        else startReading(g);
    });
}

void FrameLink::sendHello(u64 g) {
    channel.hello(helloBytes);
    // The bytes live in a member because the write reads them after this method has returned.
    asio::async_write(socket, asio::buffer(helloBytes), [this, g](const std::error_code& ec, std::size_t) {
        if (g != generation) return;
        if (ec) return fail(ec.message());
        readReply(g);
    });
}

void FrameLink::readReply(u64 g) {
    // Completes only when the whole of replyBytes is filled or an error occurs, so finish does not
    // see a partial reply.
    asio::async_read(socket, asio::buffer(replyBytes), [this, g](const std::error_code& ec, std::size_t) {
        if (g != generation) return;
        if (ec) return fail(readFailure(ec));
        // Without a pin no server can prove who it is, so there is no unpinned link.
        if (!hasPin || !channel.finish(replyBytes, pin)) return fail("identity");
        startReading(g);
    });
}

void FrameLink::startReading(u64 g) {
    connecting = false;
    deadline.cancel();
    std::error_code ignored;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    ready = true;
    // The read starts before the callback because onConnected may close or reopen the link, and a
    // read begun afterwards would land on the wrong connection. ready is already set, so the
    // callback can send.
    readMore(g);
    if (onConnected) onConnected();
}

void FrameLink::readMore(u64 g) {
    socket.async_read_some(asio::buffer(readBuffer), [this, g](const std::error_code& ec, std::size_t n) {
        if (g != generation) return;
        if (ec) return fail(readFailure(ec));
        cutFrames(g, n);
    });
}

// A read can end anywhere in a frame, so the bytes collect in received and an incomplete tail
// waits for the next read. With 03 00 k a b 05, one frame of length 3 is cut and the 05 stays.
void FrameLink::cutFrames(u64 g, std::size_t n) {
    received.insert(received.end(), readBuffer, readBuffer + n);
    std::size_t at = 0;
    for (;;) {
        const std::size_t left = received.size() - at;
        if (left < 2) break;
        const std::size_t L = received[at] | (static_cast<std::size_t>(received[at + 1]) << 8);
        if (left < L + 2) break;
        // A frame needs at least its kind byte; a length of 0 would leave frame[0] outside the
        // body.
        if (L == 0) return fail("bad frame");
        const u8* frame = received.data() + at + 2;
        std::size_t size = L;
        at += 2 + L;
        if (secure) {
            if (L < kTag || !channel.open(frame, L, opened) || opened.empty()) return fail("bad frame");
            frame = opened.data();
            size = opened.size();
        }
        mmo::Reader body(frame + 1, size - 1);
        const u64 before = generation;
        if (onFrame) onFrame(frame[0], body);
        // The callback closed or reopened the link: what is left was the old connection's.
        if (generation != before) return;
        if (secure) wipeBytes(opened);
    }
    // Handled frames are removed together after the loop; erasing earlier would move the bytes
    // that frame and at refer to.
    received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(at));
    readMore(g);
}

void FrameLink::send(std::vector<u8> frame) {
    // n counts the kind and fields without the two length bytes; a vector too short to hold those
    // counts as 0 and is dropped.
    const std::size_t n = frame.size() < 2 ? 0 : frame.size() - 2;
    // A body the length field cannot hold would desynchronise the stream for good.
    const std::size_t most = secure ? 65535 - kTag : 65535;
    if (ready && n >= 1 && n <= most) {
        frame[0] = static_cast<u8>(n);
        frame[1] = static_cast<u8>(n >> 8);
        if (secure) channel.seal(frame.data() + 2, n, pending);
        else pending.insert(pending.end(), frame.begin(), frame.end());
    }
    // Requests may carry a password; this copy must not outlive the call.
    mmo::crypto::wipe(frame.data(), frame.size());
    flush();
}

void FrameLink::flush() {
    if (writing || pending.empty()) return;
    writing = true;
    // The running write needs a buffer that stays put, while send may grow pending at any time.
    // inFlight is empty here, so the swap also leaves pending empty.
    inFlight.swap(pending);
    const u64 g = generation;
    asio::async_write(socket, asio::buffer(inFlight), [this, g](const std::error_code& ec, std::size_t) {
        if (g != generation) return;
        writing = false;
        wipeBytes(inFlight);
        if (ec) return fail(ec.message());
        flush();
    });
}

void FrameLink::close() {
    // Raised first, so completions of the old connection are stale whatever the cancellations
    // below manage to stop.
    ++generation;
    ready = false;
    writing = false;
    connecting = false;
    deadline.cancel();
    resolver.cancel();
    std::error_code ignored;
    socket.close(ignored);
    received.clear();
    wipeBytes(pending);
    wipeBytes(inFlight);
    wipeBytes(opened);
    // The session keys are of no use once the connection is gone.
    channel.reset();
}

void FrameLink::fail(const std::string& reason) {
    // Closing before the callback leaves the link reset, so onClosed may call open straight away.
    close();
    if (onClosed) onClosed(reason);
}
