#include "headless.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

#ifdef _WIN32
// The C run time of Windows has no setenv; the same rule: a name already set stays.
static int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name)) return 0;
    return _putenv_s(name, value);
}
#endif

Headless::Headless(int width, int height) {
    setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIO_DRIVER", "dummy", 0);
    if (!SDL_Init(SDL_INIT_VIDEO)) ADD_FAILURE() << SDL_GetError();
    if (!SDL_CreateWindowAndRenderer("test", width, height, 0, &window, &renderer)) ADD_FAILURE() << SDL_GetError();
}

Headless::~Headless() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}
