#pragma once
// Loopback peers for the launcher's connections, driven by callbacks on the
// test's own I/O context, and the loops that poll it.
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/crypto.hpp"
#include "shared/files.hpp"
#include "shared/secure_channel.hpp"
#include "shared/types.hpp"
#include "shared/wire.hpp"

namespace loopback {

using asio::ip::tcp;
using mmo::u8;

// Runs completions until done() holds or five seconds pass.
inline bool pump(asio::io_context& io, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        if (io.stopped()) io.restart();
        io.run_one_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Runs completions for a while, for checks that something does not happen.
inline void pumpFor(asio::io_context& io, std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        if (io.stopped()) io.restart();
        io.run_one_for(std::chrono::milliseconds(5));
    }
}

inline std::vector<u8> plainFrame(u8 kind, const std::string& text) {
    mmo::Writer w(kind);
    w.str(text);
    w.fillLength();
    return w.data;
}

// The far end of one connection, driven by callbacks on the test's context.
struct Peer {
    tcp::acceptor acceptor;
    tcp::socket sock;
    std::vector<u8> got; // everything the link sent
    u8 buf[4096];
    bool closedByLink = false;
    bool accepted = false;

    explicit Peer(asio::io_context& io) : acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), sock(io) {}
    mmo::u16 port() const { return acceptor.local_endpoint().port(); }

    void accept(std::function<void()> then = {}) {
        acceptor.async_accept(sock, [this, then](const std::error_code& ec) {
            accepted = !ec;
            if (!ec && then) then();
        });
    }
    void write(std::vector<u8> bytes, std::function<void()> then = {}) {
        auto keep = std::make_shared<std::vector<u8>>(std::move(bytes));
        asio::async_write(sock, asio::buffer(*keep), [keep, then](const std::error_code& ec, std::size_t) {
            if (!ec && then) then();
        });
    }
    void readExactly(std::size_t n, std::function<void(std::vector<u8>)> then) {
        auto into = std::make_shared<std::vector<u8>>(n);
        asio::async_read(sock, asio::buffer(*into), [into, then](const std::error_code& ec, std::size_t) {
            if (!ec) then(*into);
        });
    }
    // Collects what the link sends until it goes away.
    void collect() {
        sock.async_read_some(asio::buffer(buf), [this](const std::error_code& ec, std::size_t n) {
            if (ec) {
                closedByLink = true;
                return;
            }
            got.insert(got.end(), buf, buf + n);
            collect();
        });
    }
};

// The server side of the pinned handshake, with an identity made from a seed.
struct SecureServer {
    u8 seed[32];
    u8 identity[32];
    mmo::SecureChannel channel;

    explicit SecureServer(u8 seedByte) {
        std::memset(seed, seedByte, sizeof seed);
        mmo::crypto::eddsaKeyPair(identity, seed);
    }

    // Reads the hello and answers it; the channel then seals as the server.
    void answer(Peer& peer, std::function<void()> then) {
        peer.readExactly(36, [this, &peer, then](std::vector<u8> hello) {
            if (std::memcmp(hello.data(), "ZRV1", 4) != 0) return;
            const u8* clientKey = hello.data() + 4;
            mmo::randomBytes(channel.secretKey, 32);
            mmo::crypto::x25519PublicKey(channel.publicKey, channel.secretKey);
            u8 signedKeys[64];
            std::memcpy(signedKeys, clientKey, 32);
            std::memcpy(signedKeys + 32, channel.publicKey, 32);
            std::vector<u8> reply(128);
            std::memcpy(reply.data(), channel.publicKey, 32);
            std::memcpy(reply.data() + 32, identity, 32);
            mmo::crypto::eddsaSign(reply.data() + 64, seed, signedKeys, 64);
            if (!channel.derive(clientKey, clientKey, channel.publicKey, false)) return;
            peer.write(std::move(reply), then);
        });
    }

    std::vector<u8> seal(u8 kind, const std::string& text) {
        mmo::Writer w(kind);
        w.str(text);
        std::vector<u8> out;
        channel.seal(w.body(), w.bodySize(), out);
        return out;
    }
};

} // namespace loopback
