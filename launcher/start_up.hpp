#pragma once
// What the launcher reads before its window exists.
#include <string>

#include "shared/types.hpp"

struct ServerAddress {
    std::string host = "127.0.0.1";
    mmo::u16 port = 7171;
    std::string keyHex; // not checked here; empty when missing
};

// server.txt: host, port and key as white-space separated words. A missing file,
// a missing word or a port outside 1..65535 gives 127.0.0.1:7171; the key is
// taken in any case.
ServerAddress readServerFile(const std::string& path);

// The folder of the running program, empty when the platform cannot tell.
std::string programFolder();
