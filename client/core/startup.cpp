/*
 * Runs the game client from its start files to its shutdown. runClient reads the server file and
 * the command line into StartupValues, tidies an installed copy, and may hand over to the launcher
 * before a window exists. Otherwise it opens the window, builds the client, connects, and passes
 * frames until the loop stops or the frame limit is reached. File names are relative, so the
 * working folder must be the game's folder.
 */
#include "client/core/startup.hpp"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "client/core/client.hpp"
#include "client/core/frame_loop.hpp"
#include "shared/crypto.hpp"
#include "shared/files.hpp"
#include "shared/platform.hpp"

namespace fs = std::filesystem;

void readServerText(std::istream& in, StartupValues& values) {
    std::string host;
    // Values are replaced one by one as they are read, so empty text keeps all the defaults.
    if (!(in >> host)) return;
    values.host = host;
    mmo::i32 port = 0;
    if (!(in >> port)) return; // a port that is no number leaves the key empty too
    // A number out of range, such as 70000, keeps the default port, and the key after it is still
    // read.
    if (port >= 1 && port <= 65535) values.port = static_cast<mmo::u16>(port);
    in >> values.serverKey;
}

void readServerFile(const std::string& path, StartupValues& values) {
    std::optional<std::string> text = mmo::readText(path, mmo::kTextFileLimit);
    if (!text) return;
    std::istringstream in(std::move(*text));
    readServerText(in, values);
}

void readCommandLine(int argc, char** argv, StartupValues& values) {
    // Unknown words are skipped together with their value, and a last word without a value is
    // ignored. One stray word therefore shifts every pair after it.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string word = argv[i];
        if (word == "--launched") {
            // strtol stops at the first non-digit and saturates a long run.
            values.launched = std::strtol(argv[i + 1], nullptr, 10) != 0;
        } else if (word == "--session") {
            values.sessionText = argv[i + 1];
        }
    }
}

void cleanInstalledCopy(const std::string& folder) {
    std::error_code ec;
    mmo::removeOldCopies(folder);
    std::vector<fs::path> doomed;

    const fs::path assets = mmo::fsPath(folder) / "assets";
    bool sealed = false;
    // A missing or unreadable folder sets ec, which ends the loop with sealed still false.
    for (fs::directory_iterator it(assets, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".dat") sealed = true;
    // Without a .dat file the plain pictures and texts may be the only assets there, so they stay.
    if (!sealed) return;
    doomed.clear();
    for (fs::directory_iterator it(assets, ec), end; !ec && it != end; it.increment(ec)) {
        const auto ext = it->path().extension();
        // Paths are collected first and removed after the loop, because deleting while iterating
        // leaves open what the iterator sees next.
        if (ext == ".png" || ext == ".txt") doomed.push_back(it->path());
    }
    for (const auto& p : doomed) fs::remove(p, ec);
}

// Asks the renderer to wait for the display's refresh at each present (SDL
// gives the software renderer a timed wait of its own); where it cannot, the
// time of one refresh, for the loop to sleep to, else zero.
static mmo::u64 pacePeriodUs(SDL_Window* window, SDL_Renderer* renderer) {
    if (SDL_SetRenderVSync(renderer, 1)) return 0;
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(window));
    return mmo::refreshPeriodUs(mode ? mode->refresh_rate : 0.0f);
}

int runClient(int argc, char** argv, const RunOptions& options) {
    StartupValues values;
    readServerFile("server.txt", values);
    serverKeyText = values.serverKey;
    installedCopy = mmo::canRead("installed.txt");
    if (installedCopy) {
        cleanInstalledCopy(".");
        if (char* pref = SDL_GetPrefPath("Fallowmere Games", "Ashes of Zarvo")) {
            userFolder = pref;
            // SDL allocates the path for the caller, who must free it; userFolder is assigned
            // before that.
            SDL_free(pref);
        }
    }
    readCommandLine(argc, argv, values);

    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    const std::string launcher = mmo::exeName("ZarvoLauncher");
    // Only a start without arguments is handed over, so one with options such as --launched
    // carries on here. If the launcher is absent or fails to start, the game also carries on.
    if (installedCopy && argc == 1 && mmo::canRead(launcher) && mmo::spawn(launcher, {}, ".")) {
        SDL_Quit();
        return 0;
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!SDL_CreateWindowAndRenderer("Ashes of Zarvo", 1280, 800, SDL_WINDOW_RESIZABLE, &window, &renderer)) {
        std::fprintf(stderr, "Could not open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 960, 600);
    const mmo::u64 pacePeriod = pacePeriodUs(window, renderer);
    setDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_StartTextInput(window);

    // Built in this frame and destroyed last, after the platform layer is down.
    Client client(renderer, "assets", false);
    client.launched = values.launched; // before connecting: a launched copy asks for no update
    client.connect(values.host, values.port);
    if (!values.sessionText.empty()) client.signInWithSession(values.sessionText);
    // Must come after the sign-in call, which needs the text intact.
    mmo::crypto::wipe(values.sessionText.data(), values.sessionText.size());

    FrameLoop<Client> loop(client, window, renderer, argc, argv);
    loop.pace.periodUs = pacePeriod;
    // A maxFrames of 0 leaves only loop.running to end the run; passes counts completed frames.
    for (int passes = 0; loop.running && (options.maxFrames == 0 || passes < options.maxFrames);) {
        loop.pass();
        if (++passes == 1 && options.onFirstFrame) options.onFirstFrame();
        if (options.afterFrame) options.afterFrame(client);
    }

    client.saveMinimap();
    // Cursors, renderer and window go in this order while SDL is still up, since SDL_Quit ends the
    // video system they belong to.
    client.freeCursors();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
