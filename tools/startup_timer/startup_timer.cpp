// startup_timer [client arguments...]: runs the game client in the working
// folder (an installation) for one frame and prints how long it took from the
// start to the first presented frame, and how long building the Client took.
#include <chrono>
#include <cstdio>

#include "client/core/startup.hpp"

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Clock::time_point firstFrame{};
    RunOptions options;
    options.maxFrames = 1;
    options.onFirstFrame = [&] { firstFrame = Clock::now(); };
    const int code = runClient(argc, argv, options);
    if (firstFrame == Clock::time_point{}) {
        std::fprintf(stderr, "startup_timer: the client ended (%d) before its first frame\n", code);
        return 1;
    }
    const auto ms = std::chrono::duration<double, std::milli>(firstFrame - start).count();
    std::printf("start to first frame: %.1f ms\n", ms);
    return code;
}
