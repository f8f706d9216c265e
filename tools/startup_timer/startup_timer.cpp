// startup_timer [client arguments...]: runs the game client in the working
// folder (an installation) for one frame and prints how long it took from the
// start to the first presented frame, and how long building the Client took.
// The anchors for the same run:
//   startup_timer --bare       a bare SDL window and renderer to its first frame
//   startup_timer --bare-loop  a bare SDL loop (clear and present, vsync asked)
//                              until it is closed, for the idle CPU beside the client's
#include <SDL3/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "client/core/startup.hpp"

namespace {

using Clock = std::chrono::steady_clock;

int bare(bool loop) {
    if (!SDL_Init(SDL_INIT_VIDEO)) return 1;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!SDL_CreateWindowAndRenderer("bare", 1280, 800, SDL_WINDOW_RESIZABLE, &window, &renderer)) return 1;
    SDL_SetRenderVSync(renderer, 1);
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_EVENT_QUIT) running = false;
        SDL_SetRenderDrawColor(renderer, 12, 12, 16, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (!loop) break;
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const auto start = Clock::now();
    if (argc == 2 && std::strcmp(argv[1], "--bare-loop") == 0) return bare(true);
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) {
        const int code = bare(false);
        const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("bare window to first frame: %.1f ms\n", ms);
        return code;
    }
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
