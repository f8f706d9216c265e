#pragma once
// The asio half of the game server link. Kept out of client.hpp so that only
// the files that touch the socket compile asio's headers.
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

struct ServerLink {
    asio::io_context ioContext;             // runs every completion of the socket; polled once a frame
    asio::ip::tcp::socket socket{ioContext}; // the one connection
};
