// ZarvoLauncher: signs in, keeps the installation up to date and starts the game.
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include <filesystem>

#include "launcher/launcher.hpp"
#include "launcher/start_up.hpp"
#include "shared/frame_pace.hpp"
#include "shared/platform.hpp"

namespace {

void handleEvent(Launcher& launcher, const SDL_Event& e) {
    switch (e.type) {
    case SDL_EVENT_QUIT:
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED: launcher.quit(); break;
    case SDL_EVENT_WINDOW_MOUSE_LEAVE:
        launcher.mouseX = -1;
        launcher.mouseY = -1;
        break;
    case SDL_EVENT_KEY_DOWN: launcher.keyDown(e.key.key, e.key.mod); break;
    case SDL_EVENT_TEXT_INPUT: launcher.textInput(e.text.text); break;
    case SDL_EVENT_MOUSE_MOTION: launcher.mouseMove(e.motion.x, e.motion.y); break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
        if (e.button.button == SDL_BUTTON_LEFT) launcher.mouseDown(e.button.x, e.button.y);
        break;
    case SDL_EVENT_MOUSE_BUTTON_UP:
        if (e.button.button == SDL_BUTTON_LEFT) launcher.mouseUp(e.button.x, e.button.y);
        break;
    case SDL_EVENT_MOUSE_WHEEL: launcher.scrollNews(e.wheel.y); break;
    default: break;
    }
}

bool unseen(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_OCCLUDED)) != 0;
}

// Asks the renderer to wait for the display's refresh at each present (SDL
// gives the software renderer a timed wait of its own); where it cannot, the
// time of one refresh, for the loop to sleep to, else zero.
mmo::u64 pacePeriodUs(SDL_Window* window, SDL_Renderer* renderer) {
    if (SDL_SetRenderVSync(renderer, 1)) return 0;
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(window));
    return mmo::refreshPeriodUs(mode ? mode->refresh_rate : 0.0f);
}

} // namespace

int main(int argc, char** argv) {
    // Every relative path of the launcher is relative to its own folder.
    const std::string folder = programFolder();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::current_path(mmo::fsPath(folder), ec);

    const ServerAddress server = readServerFile("server.txt");

    if (!SDL_Init(SDL_INIT_VIDEO)) return 1;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!SDL_CreateWindowAndRenderer("Ashes of Zarvo", 1120, 660, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS, &window,
                                     &renderer)) {
        SDL_Quit();
        return 1;
    }
    mmo::FramePace pace;
    pace.periodUs = pacePeriodUs(window, renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    // Textures belong to the renderer, so the Launcher outlives it without freeing any.
    Launcher launcher(window, renderer, argc, argv);
    SDL_SetWindowHitTest(window, hitTest, &launcher);
    launcher.configure(server.host, server.port, server.keyHex);

    // The window appears with its first picture complete.
    SDL_StartTextInput(window);
    launcher.tick(SDL_GetTicks());
    launcher.draw();
    SDL_RenderPresent(renderer);
    SDL_ShowWindow(window);

    while (launcher.isRunning()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            handleEvent(launcher, e);
            launcher.touch(SDL_GetTicks());
        }
        launcher.tick(SDL_GetTicks());
        if (unseen(window) || !launcher.drawsFrames()) {
            // The links and timers are still served at every event or time-out.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(mmo::kUnseenWaitMs));
            continue;
        }
        launcher.draw();
        SDL_RenderPresent(renderer);
        if (const mmo::u64 wait = pace.sleepBefore(SDL_GetTicksNS() / 1000)) SDL_DelayNS(wait * 1000);
    }

    SDL_SetWindowHitTest(window, nullptr, nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
