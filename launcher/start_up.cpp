/*
 * Reads the server's address from a file and derives the program's folder from the executable's
 * path, reporting failure through the returned value.
 */
#include "launcher/start_up.hpp"

#include <charconv>
#include <sstream>

#include "launcher/user_files.hpp"
#include "shared/platform.hpp"

ServerAddress readServerFile(const std::string& path) {
    ServerAddress out;
    std::istringstream in = openTextFile(path);
    std::string host, port, key;
    in >> host >> port >> key;
    out.keyHex = key;
    // The port must be a whole decimal word, so "71a" is refused rather than read as 71.
    unsigned long value = 0;
    const char* end = port.data() + port.size();
    auto [stop, ec] = std::from_chars(port.data(), end, value);
    // Host and port are accepted together: with port 0, the file's host is dropped too.
    if (!host.empty() && ec == std::errc() && stop == end && value >= 1 && value <= 65535) {
        out.host = host;
        out.port = static_cast<mmo::u16>(value);
    }
    return out;
}

std::string programFolder() {
    const std::string exe = mmo::narrow(mmo::exePath());
    const auto cut = exe.find_last_of("/\\");
    if (cut == std::string::npos) return {};
    // A program directly under the root keeps the slash, so "/launcher" gives "/".
    return cut == 0 ? exe.substr(0, 1) : exe.substr(0, cut);
}
