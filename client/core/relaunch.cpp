#include "client/core/frame_loop.hpp"
#include "shared/platform.hpp"

namespace {
// Taken at start: an update moves the running program aside as ".old" before
// the restart, and from then on the system names the running one by that name.
const std::string startedAs = mmo::exePath();
} // namespace

bool relaunch(int argc, char** argv) {
    const std::string& path = startedAs;
    if (path.empty()) return false;
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? path : path.substr(0, slash);
    return mmo::spawn(path, args, folder);
}
