// The one game server link: connect with a bounded handshake, sealed frames
// out through a queue (one write at a time, so frames never interleave), and
// the read loop that cuts frames and hands them to the dispatcher.
#include <asio/connect.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "client/core/client.hpp"
#include "client/session/frames.hpp"
#include "client/session/server_link.hpp"
#include "shared/files.hpp"

using asio::ip::tcp;

namespace {

const char* const kNotTheServer = "That is not the server it claims to be. Check that your game is up to date.";
const char* const kCouldNotReach = "Could not reach the server: ";
const char* const kLost = "Connection lost.";
const char* const kBroken = "Connection lost (the server's answer did not check out).";

// A sealed frame's length field holds body + tag in 16 bits.
constexpr std::size_t kMaxSealedBody = 65535 - kSealTag;

} // namespace

bool Client::connect(const std::string& host, u16 port) {
    u8 pin[32];
    auto fail = [this](const std::string& text) {
        std::error_code ignored;
        link->socket.close(ignored);
        disconnectText = text;
        linkAlive = false;
        return false;
    };
    if (!mmo::fromHex(serverKeyText, pin, sizeof pin)) return fail(kNotTheServer);

    // The steps run on the I/O context so that one deadline bounds them all.
    tcp::resolver resolver(link->ioContext);
    u8 hello[36];
    u8 reply[128];
    std::error_code result;
    bool done = false;
    auto finishWith = [&](const std::error_code& ec) {
        result = ec;
        done = true;
    };
    channel.reset();
    link->ioContext.restart();
    resolver.async_resolve(host, std::to_string(port), [&](const std::error_code& ec, tcp::resolver::results_type found) {
        if (ec) return finishWith(ec);
        asio::async_connect(link->socket, found, [&](const std::error_code& ec2, const tcp::endpoint&) {
            if (ec2) return finishWith(ec2);
            std::error_code ignored;
            link->socket.set_option(tcp::no_delay(true), ignored);
            channel.hello(hello);
            asio::async_write(link->socket, asio::buffer(hello), [&](const std::error_code& ec3, std::size_t) {
                if (ec3) return finishWith(ec3);
                asio::async_read(link->socket, asio::buffer(reply),
                                 [&](const std::error_code& ec4, std::size_t) { finishWith(ec4); });
            });
        });
    });
    link->ioContext.run_for(connectBound);
    if (!done) {
        // The aborted steps still complete, and must before their buffers go.
        resolver.cancel();
        std::error_code ignored;
        link->socket.close(ignored);
        link->ioContext.restart();
        link->ioContext.run();
        result = asio::error::timed_out;
    }
    link->ioContext.restart();
    if (result) {
        channel.reset();
        return fail(kCouldNotReach + result.message());
    }
    if (!channel.finish(reply, pin)) {
        channel.reset();
        return fail(kNotTheServer);
    }

    if (installedCopy && !launched) {
        accountStage = SigningIn;
        statusText = "Checking for updates...";
        updateState.listRequested = true;
        auto request = updateListRequest();
        send(request);
    }
    startReceive();
    return true;
}

void Client::send(mmo::Writer& request) {
    request.fillLength();
    // Nothing can reach a lost link; a dropped request leaves the counters alone.
    if (!linkAlive) return;
    if (request.bodySize() > (channel.established ? kMaxSealedBody : 65535)) return;
    if (requestTap) requestTap(request);
    if (!link->socket.is_open()) return;
    std::vector<u8> frame;
    if (channel.established) {
        frame.reserve(request.bodySize() + 2 + kSealTag);
        channel.seal(request.body(), request.bodySize(), frame);
    } else {
        frame = request.data;
    }
    writeQueue.push_back(std::move(frame));
    if (writeQueue.size() == 1)
        asio::async_write(link->socket, asio::buffer(writeQueue.front()),
                          [this](const std::error_code& ec, std::size_t total) { onWriteComplete(ec, total); });
}

void Client::onWriteComplete(const std::error_code& error, std::size_t /*total*/) {
    writeQueue.pop_front();
    if (error) connectionLost(kLost);
    if (!linkAlive) {
        writeQueue.clear();
        return;
    }
    if (!writeQueue.empty())
        asio::async_write(link->socket, asio::buffer(writeQueue.front()),
                          [this](const std::error_code& ec, std::size_t total) { onWriteComplete(ec, total); });
}

void Client::startReceive() {
    link->socket.async_read_some(asio::buffer(receiveBlock),
                                 [this](const std::error_code& ec, std::size_t n) { onReceive(ec, n); });
}

void Client::onReceive(const std::error_code& error, std::size_t n) {
    if (error) {
        connectionLost(kLost);
        return;
    }
    if (!linkAlive) return; // lost through a write: no more reading
    if (!takeReceived(n)) {
        connectionLost(kBroken);
        return;
    }
    startReceive();
}

bool Client::takeReceived(std::size_t n) {
    receiveBuffer.insert(receiveBuffer.end(), receiveBlock.begin(), receiveBlock.begin() + static_cast<std::ptrdiff_t>(n));
    return takeFrames(receiveBuffer, channel, plainBuffer, [this](const u8* body, std::size_t size) {
        // A message the client cannot apply is dropped like any other bad message;
        // the frames after it still arrive.
        try {
            dispatch(body, size);
        } catch (const std::exception&) {
        }
    });
}

void Client::connectionLost(const std::string& text) {
    if (!linkAlive) return;
    linkAlive = false;
    // The server's own last words (why it closed the session) before the generic sentence.
    if (disconnectText.empty())
        disconnectText = !serverWords.empty() ? serverWords : !lastServerText.empty() ? lastServerText : text;
    creatures.clear();
    ownId = 0;
    resetWindows(); // the windows belong to the world the link served
    store.busy = 0; // no answer comes over a lost link
}

void Client::pollNetwork() {
    // Restarted first: a context that ran out of work stays stopped until then.
    link->ioContext.restart();
    try {
        link->ioContext.poll();
    } catch (const std::exception&) {
        // Only the link's own handlers run here; whichever failed, the link
        // can no longer be trusted to be in step.
        connectionLost(kLost);
    }
}
