#include "client/core/frame_loop.hpp"
#include "shared/platform.hpp"

// The platform layer names the program as it was started, so after an update
// moved the running file aside this is the newly installed one.
bool relaunch(int argc, char** argv) {
    const std::string path = mmo::narrow(mmo::exePath());
    if (path.empty()) return false;
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? path : path.substr(0, slash);
    return mmo::spawn(path, args, folder);
}
