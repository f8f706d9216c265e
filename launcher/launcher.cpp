#include "launcher/launcher.hpp"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "shared/files.hpp"
#include "shared/platform.hpp"
#include "shared/wire.hpp"

using mmo::i64;
using mmo::u64;

namespace {

// Decimal prefix of an option value, with an optional sign; 0 when there is none.
// Saturates on a long run of digits.
i64 leadingInteger(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    u64 value = 0;
    const u64 most = negative ? u64(INT64_MAX) + 1 : u64(INT64_MAX);
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const u64 digit = u64(text[i] - '0');
        value = value > (most - digit) / 10 ? most : value * 10 + digit;
    }
    if (!negative) return static_cast<i64>(value);
    return value == most ? INT64_MIN : -static_cast<i64>(value);
}

constexpr const char* kFontStyles[7] = {"body", "body_bold", "small", "small_bold", "label", "heading", "title"};

} // namespace

Launcher::Launcher(SDL_Window* window_, SDL_Renderer* renderer_, int argc_, char** argv_)
    : window(window_), renderer(renderer_), argc(argc_), argv(argv_), updateLink(io), statusLink(io),
      accountLink(io), spawnProgram(mmo::spawn), restartProgram(restartLauncher),
      diskFree(mmo::freeDiskSpace) {}

void Launcher::configure(const std::string& host_, unsigned short port_, const std::string& keyHex) {
    host = host_;
    port = port_;
    serverKeyHex = keyHex;

    std::string signInValue = readOptions();

    if (char* pref = SDL_GetPrefPath("Fallowmere Games", "Ashes of Zarvo")) {
        prefPath = pref;
        SDL_free(pref);
    }

    openLog();
    std::error_code ec;
    log("---- launcher started in " + mmo::pathText(std::filesystem::current_path(ec)));

    installed = std::filesystem::exists("installed.txt", ec);
    if (installed) removeOldFiles();

    loadSettings();
    focus = (nameField.empty() || createMode) ? 0 : 1;
    wireAccountLink();

    // --sign-in is for automation: the password came on the command line and is
    // never written anywhere.
    if (!signInValue.empty()) {
        const auto colon = signInValue.find(':');
        nameField = signInValue.substr(0, colon);
        wipe(passwordField);
        if (colon != std::string::npos) passwordField.assign(signInValue, colon + 1);
        repeatField = passwordField;
        autoSubmitAt = 1200;
        autoSignIn = true;
    }
    wipe(signInValue);

    for (int i = 0; i < 7; ++i) fonts[i].load(renderer, std::string("launcher/fonts/") + kFontStyles[i]);
    logo = loadImage(renderer, "assets/logo.png", 1);
    frameImage = loadImage(renderer, "assets/ui_frame.png", 1);
    panelImage = loadImage(renderer, "assets/ui_panel.png", 1);
    if (panelImage.texture) SDL_SetTextureScaleMode(panelImage.texture, SDL_SCALEMODE_NEAREST);
    loadConfig();
    shotIndex = 0;

    updateLink.onConnected = [this] { onUpdateConnected(); };
    updateLink.onFrame = [this](mmo::u8 kind, mmo::Reader& body) { patchFrame(kind, body); };
    updateLink.onClosed = [this](const std::string& reason) { onUpdateClosed(reason); };
    statusLink.onConnected = [this] { onStatusConnected(); };
    statusLink.onFrame = [this](mmo::u8 kind, mmo::Reader& body) { onStatusFrame(kind, body); };
    statusLink.onClosed = [this](const std::string& reason) { onStatusClosed(reason); };

    if (installed) {
        startUpdate();
    } else {
        updateState = UpdateState::NotInstalled;
        log("not an installed copy (no installed.txt): files are not updated");
    }
}

std::string Launcher::readOptions() {
    std::string signInValue;
    // Words go in pairs after the program name; a last word without its value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1]; // no copy: it may be a password
        if (option == "--play-after") {
            playAfterAt = static_cast<u64>(std::max<i64>(leadingInteger(value), 0));
        } else if (option == "--sign-in") {
            wipe(signInValue);
            signInValue = value;
        } else if (option == "--create") {
            createMode = leadingInteger(value) != 0;
        } else if (option == "--game-args") {
            const std::string words = value;
            std::size_t at = 0;
            while (at <= words.size()) {
                const auto space = std::min(words.find(' ', at), words.size());
                if (space > at) gameArgs.push_back(words.substr(at, space - at));
                at = space + 1;
            }
        }
    }
    return signInValue;
}

// The copies an earlier update kept; a file that cannot be removed stays.
void Launcher::removeOldFiles() { mmo::removeOldCopies("."); }

// A frame nobody looks at only takes the machine from the game, so once the game
// runs the launcher draws for a short while after each touch and otherwise once
// a second, which keeps its status line true where it stays open.
bool Launcher::drawsFrames() const {
    constexpr u64 kDrawAfterTouchMs = 2000;
    constexpr u64 kRestingFrameMs = 1000;
    return !gameStarted || now < touchedAt + kDrawAfterTouchMs || now >= drawnAt + kRestingFrameMs;
}

void Launcher::tick(u64 nowMs) {
    // 1. Frame time, capped so animations do not jump after a stall.
    frameSeconds = lastTickAt == 0 ? 0.016f
                                   : std::min(0.1f, static_cast<float>(nowMs > lastTickAt ? nowMs - lastTickAt : 0) / 1000.0f);
    lastTickAt = now = nowMs;

    // 2. Every connection completion runs here, on the main thread, without waiting.
    io.poll();
    io.restart();

    // 3. World-status query.
    if (now >= nextStatusAt && !statusLink.connecting && !statusLink.ready) {
        statusReached = false;
        statusLink.open(host, port, 3000, false, nullptr);
        nextStatusAt = now + (worldState == 0 ? 4000 : 10000);
    }

    // 4. Update retry.
    if ((updateState == UpdateState::Offline || updateState == UpdateState::WriteFailed) && now >= retryAt)
        startUpdate();

    // 5. Comparison result.
    if (compareReady()) onCompareDone();

    // 6. Seal time-out.
    if (listReceived && !sealReceived && sealDeadline != 0 && now > sealDeadline) {
        sealDeadline = 0;
        refuseUpdate("the server sent no seal for its file list");
    }

    // A server that stopped answering the update is treated like a lost link.
    if (updateServerSilent()) onUpdateClosed("the server stopped answering");

    // 7. Self-restart.
    if (updateState == UpdateState::Restarting && now >= restartAt) {
        if (restartProgram(argc, argv)) {
            running = false;
        } else {
            updateState = UpdateState::Ready;
            statusText = "Restart the launcher to finish the update.";
        }
    }

    // 8. Screenshot carousel.
    carouselStep();

    // 9. PLAY hold.
    if (startPendingUntil != 0 && now >= startPendingUntil) startPendingUntil = 0;

    // 10. Automatic sign-in.
    if (autoSubmitAt != 0 && now >= autoSubmitAt) {
        autoSubmitAt = 0;
        submitForm();
    }

    // A sign-in the server took but never answered ends like an unreachable world.
    if (signIn == SignInState::SigningIn && accountLink.ready && now >= signInSentAt + kSignInAnswerMs)
        accountLink.fail("timed out");

    // 11. Keep-alive.
    if (signIn == SignInState::SignedIn && accountLink.ready && now >= nextKeepAliveAt) {
        accountLink.send(mmo::Writer(mmo::RequestKind::Status).data);
        nextKeepAliveAt = now + 25000;
    }

    // 12. Game-session time-out.
    if (awaitingSession && now >= sessionAskedAt + 8000) {
        awaitingSession = false;
        startPendingUntil = 0;
        statusText = "The world did not answer. Try again.";
    }

    // 13. --play-after, which waits for an automatic sign-in to succeed or fail.
    if (playAfterAt != 0 && now >= playAfterAt && signIn != SignInState::SigningIn &&
        (!autoSignIn || signIn == SignInState::SignedIn || (signIn == SignInState::SignedOut && autoSubmitAt == 0)) &&
        canPlay()) {
        playAfterAt = 0;
        pressPlay();
    }
}

void Launcher::carouselStep() {
    if (shots.empty()) return;
    const u64 count = shots.size();
    if (shotIndex >= count) shotIndex = 0;
    if (shotShownAt == 0) shotShownAt = now;
    const u64 shown = now > shotShownAt ? now - shotShownAt : 0;
    if (static_cast<double>(shown) >= shotSeconds * 1000.0 && count >= 2) {
        const u64 next = (shotIndex + 1) % count;
        if (next != shotIndex) {
            prevShotIndex = static_cast<i64>(shotIndex);
            prevShotShownAt = shotShownAt;
            shotIndex = next;
            shotShownAt = fadeStartAt = now;
        }
    }
    loadShot(shotIndex);
    // One picture ahead, so it is ready before it is shown.
    Shot& ahead = shots[(shotIndex + 1) % count];
    if (!ahead.tried) {
        ahead.tried = true;
        ahead.image = loadImage(renderer, ahead.path, 1);
    }
}

bool Launcher::takeClick(const SDL_FRect& r) {
    if (!clicked || !mmo::pointInRect(r, clickX, clickY)) return false;
    clicked = false;
    return true;
}

void Launcher::setFormMessage(const std::string& text, bool isError) {
    formMessage = text;
    formError = isError;
}
