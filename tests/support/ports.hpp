#pragma once
// Loopback ports for tests that need one where nothing listens.
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "shared/types.hpp"

// A loopback port where nothing listens (bound, then released), so a
// connection to it fails fast and harmlessly.
inline mmo::u16 closedPort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const mmo::u16 port = a.local_endpoint().port();
    a.close();
    return port;
}
