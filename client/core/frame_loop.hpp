#pragma once
// The frame loop: one pass drains the platform's events into the client's
// handlers, acts on the requests the interface raised, updates, draws and
// presents. It is written over the client type so its routing can be checked
// against a recorder.
#include <SDL3/SDL.h>

#include <functional>

#include "shared/frame_pace.hpp"
#include "shared/types.hpp"

bool relaunch(int argc, char** argv);

// The platform calls the loop makes; a test replaces the ones it must control.
struct FramePlatform {
    std::function<mmo::u64()> ticks = [] { return static_cast<mmo::u64>(SDL_GetTicks()); };
    std::function<SDL_MouseButtonFlags()> mouseButtons = [] { return SDL_GetMouseState(nullptr, nullptr); };
    std::function<SDL_Keymod()> modState = [] { return SDL_GetModState(); };
    std::function<void(bool)> setFullscreen;
    std::function<void()> present;
    std::function<void(mmo::u32)> delay = [](mmo::u32 ms) { SDL_Delay(ms); };
    // Minimised, hidden or covered: nothing of a frame would be seen.
    std::function<bool()> unseen;
    // Returns at the first event or after the time, leaving the event queued.
    std::function<void(mmo::u32)> waitForEvent = [](mmo::u32 ms) { SDL_WaitEventTimeout(nullptr, static_cast<mmo::i32>(ms)); };
    std::function<mmo::u64()> microseconds = [] { return static_cast<mmo::u64>(SDL_GetTicksNS() / 1000); };
    std::function<void(mmo::u64)> sleepMicroseconds = [](mmo::u64 us) { SDL_DelayNS(us * 1000); };
    std::function<bool(int, char**)> relaunch = ::relaunch;
};

template <class Target>
class FrameLoop {
public:
    FrameLoop(Target& client, SDL_Window* window, SDL_Renderer* renderer, int argc, char** argv)
        : client_(client), argc_(argc), argv_(argv) {
        platform.setFullscreen = [window](bool on) { SDL_SetWindowFullscreen(window, on); };
        platform.present = [renderer] { SDL_RenderPresent(renderer); };
        platform.unseen = [window] {
            return (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_OCCLUDED)) != 0;
        };
    }

    FramePlatform platform;
    // Set by the program, not by tests, so a test's passes run back to back.
    mmo::FramePace pace;
    bool running = true;
    bool fullscreen = false;

    void toggleFullscreen() {
        fullscreen = !fullscreen;
        platform.setFullscreen(fullscreen);
    }

    void routeEvent(const SDL_Event& e, mmo::u64 now) {
        switch (e.type) {
        case SDL_EVENT_QUIT:
            running = false; // the pass still completes
            break;
        case SDL_EVENT_KEY_DOWN: {
            const bool alt = (e.key.mod & SDL_KMOD_ALT) != 0;
            if (e.key.scancode == SDL_SCANCODE_F11 || (e.key.scancode == SDL_SCANCODE_RETURN && alt))
                toggleFullscreen();
            else
                client_.keyDown(static_cast<int>(e.key.scancode), (e.key.mod & SDL_KMOD_CTRL) != 0);
            break;
        }
        case SDL_EVENT_TEXT_INPUT:
            client_.textInput(e.text.text);
            break;
        case SDL_EVENT_MOUSE_MOTION:
            client_.mouseMove(e.motion.x, e.motion.y);
            break;
        case SDL_EVENT_MOUSE_BUTTON_DOWN: {
            const SDL_MouseButtonFlags held = platform.mouseButtons();
            const bool both = (held & SDL_BUTTON_LMASK) && (held & SDL_BUTTON_RMASK);
            const bool shiftLeft = (platform.modState() & SDL_KMOD_SHIFT) && e.button.button == SDL_BUTTON_LEFT;
            client_.mouseDown(e.button.button, e.button.x, e.button.y, now, both || shiftLeft);
            break;
        }
        case SDL_EVENT_MOUSE_BUTTON_UP:
            client_.mouseUp(e.button.button, e.button.x, e.button.y, (platform.modState() & SDL_KMOD_CTRL) != 0);
            break;
        case SDL_EVENT_MOUSE_WHEEL:
            client_.mouseWheel(e.wheel.y);
            break;
        default:
            break; // the draw reads the output size itself
        }
    }

    void pass() {
        const mmo::u64 now = platform.ticks();
        SDL_Event e;
        while (SDL_PollEvent(&e)) routeEvent(e, now);
        if (client_.fullscreenRequested) {
            client_.fullscreenRequested = false;
            toggleFullscreen();
        }
        if (client_.quitRequested) {
            client_.quitRequested = false;
            running = false;
        }
        if (client_.restartRequested) {
            client_.restartRequested = false;
            client_.draw(now);
            platform.present();
            platform.delay(600);
            platform.relaunch(argc_, argv_); // a failed restart simply quits
            running = false;
        }
        client_.fullscreenOn = fullscreen;
        client_.update(now, SDL_GetKeyboardState(nullptr));
        client_.sound.pump();
        if (platform.unseen()) {
            platform.waitForEvent(mmo::kUnseenWaitMs);
            return;
        }
        client_.draw(now);
        platform.present();
        // The next pass reads its time and events after the sleep.
        if (const mmo::u64 wait = pace.sleepBefore(platform.microseconds())) platform.sleepMicroseconds(wait);
    }

    // maxPasses 0 runs until the loop ends.
    void run(int maxPasses = 0) {
        for (int n = 0; running && (maxPasses == 0 || n < maxPasses); ++n) pass();
    }

private:
    Target& client_;
    int argc_;
    char** argv_;
};
