#pragma once
// The launcher's one central object: it owns every piece of launcher state by
// value, from the window handles to the three connections and the screen.
#include <SDL3/SDL_keycode.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>
#include <asio/io_context.hpp>

#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "launcher/draw_kit.hpp"
#include "launcher/frame_link.hpp"
#include "launcher/news.hpp"
#include "shared/types.hpp"
#include "shared/update.hpp"

enum class UpdateState : int {
    NotInstalled = 0, // no installed.txt: files are never updated
    Connecting = 1,
    Comparing = 2,
    Downloading = 3,
    Ready = 4,
    Offline = 5,     // retried at retryAt
    WriteFailed = 6, // retried at retryAt
    Restarting = 7,  // the launcher replaced itself and restarts at restartAt
};

inline constexpr mmo::u64 kUpdateSilenceMs = 20000;
inline constexpr mmo::u64 kSignInAnswerMs = 8000;

enum class SignInState : int { SignedOut = 0, SigningIn = 1, SignedIn = 2 };

// Stored in launcher.txt under "afterplay".
enum class AfterPlay : int { KeepOpen = 0, Minimise = 1, Close = 2 };

// A text the screen drew in its last frame, kept so tests can read what the
// screen says where without decoding pixels.
struct DrawnText {
    std::string text;
    float x = 0;
    float y = 0;
    Colour colour = 0;
};

struct SpeedSample {
    mmo::u64 atMs = 0;
    mmo::u64 bytesDone = 0;
};

class Launcher {
public:
    float panelBottom = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    int argc = 0;
    char** argv = nullptr; // kept whole for the self-restart
    asio::io_context io;
    FrameLink updateLink;
    FrameLink statusLink;
    FrameLink accountLink;
    std::string host = "127.0.0.1";
    std::string prefPath; // ends with a separator; empty: the working folder
    std::string serverKeyHex;
    SignInState signIn = SignInState::SignedOut;
    bool createMode = false;
    bool formError = false;
    bool noAccounts = false;
    bool awaitingSession = false;
    bool autoSignIn = false;
    int focus = 0; // 0 account name, 1 password, 2 repeated password
    std::string nameField;
    std::string passwordField;
    std::string repeatField;
    std::string accountName;
    std::string formMessage;
    mmo::u32 premiumDays = 0;
    mmo::u32 characterCount = 0;
    mmo::i64 lampMarks = -1;
    mmo::u64 nextKeepAliveAt = 0;
    mmo::u64 sessionAskedAt = 0;
    // When the sign-in or creation request went out; unanswered for kSignInAnswerMs
    // the attempt ends as if the world could not be reached.
    mmo::u64 signInSentAt = 0;
    mmo::u64 lastKeyAt = 0;
    mmo::u64 autoSubmitAt = 0;
    float panelHeight = 0;
    mmo::u16 port = 7171;
    bool installed = false;
    bool running = true;
    std::ofstream logFile;
    BitmapFont fonts[7]; // body, body_bold, small, small_bold, label, heading, title
    Image logo;
    Image frameImage;
    Image panelImage;
    std::vector<Shot> shots;
    mmo::u64 shotIndex = 0;
    mmo::i64 prevShotIndex = -1;
    mmo::u64 shotShownAt = 0;
    mmo::u64 prevShotShownAt = 0;
    mmo::u64 fadeStartAt = 0;
    double shotSeconds = 7.0;
    NewsLayout newsLayout[2];
    int newsTab = 0;
    float newsScroll = 0;
    float newsScrollTarget = 0;
    SDL_FRect newsView{};
    float dragLimit = 1000; // the top strip left of this x drags the window
    std::string websiteUrl;
    std::string discordUrl;
    std::string installedBuild;
    std::string worldBuild;
    std::string statusText;
    int worldState = -1; // -1 not yet known, 0 unreachable, 1 online
    bool statusReached = false;
    bool playersKnown = false;
    mmo::u16 playersOnline = 0;
    mmo::u64 nextStatusAt = 0;
    UpdateState updateState = UpdateState::Connecting;
    std::vector<mmo::update::RemoteFile> remoteFiles;
    std::vector<mmo::update::RemoteFile> toFetch; // front first, in list order
    mmo::update::IncomingFile download;           // the front file, written to its ".new" name as it comes
    std::future<std::vector<mmo::update::RemoteFile>> compareTask;
    mmo::update::Seal seal;
    bool sealReceived = false;
    mmo::u64 sealDeadline = 0;
    bool listReceived = false;
    // When the update last moved on (link ready, list or seal accepted, a chunk
    // taken or asked for); a server that makes no progress for kUpdateSilenceMs
    // while the update waits for it counts as lost, whatever else it sends, so
    // it never holds PLAY for good.
    mmo::u64 updateActiveAt = 0;
    bool installedAny = false;
    bool selfUpdated = false;
    bool launcherFilesChanged = false;
    mmo::u64 bytesTotal = 0;
    mmo::u64 bytesDone = 0;
    mmo::u64 retryAt = 0;
    mmo::u64 restartAt = 0;
    mmo::u64 filesTotal = 0;
    std::deque<SpeedSample> speedSamples;
    float barFill = 0;
    AfterPlay afterPlay = AfterPlay::Minimise;
    mmo::u64 startPendingUntil = 0;
    bool gameStarted = false;  // once the game runs, frames are drawn only while the player uses the launcher
    mmo::u64 touchedAt = 0;    // the last event of the window or its input
    mmo::u64 drawnAt = 0;      // the tick of the last frame drawn
    mmo::u64 playAfterAt = 0;
    std::vector<std::string> gameArgs;
    float mouseX = -1;
    float mouseY = -1;
    float pressX = 0;
    float pressY = 0;
    float clickX = 0;
    float clickY = 0;
    float frameSeconds = 0.016f;
    bool pressed = false;
    bool clicked = false;
    mmo::u64 now = 0;
    mmo::u64 lastTickAt = 0;
    std::unordered_map<std::string, float> anim;
    // How programs are started; tests put stand-ins here so nothing real runs.
    std::function<bool(const std::string& exe, const std::vector<std::string>& args, const std::string& folder)>
        spawnProgram;
    std::function<bool(int argc, char** argv)> restartProgram;
    // Free bytes on the installation's disk; tests put a stand-in here.
    std::function<std::optional<mmo::u64>(const std::string& folder)> diskFree;
    std::vector<DrawnText> drawnTexts; // emptied at the start of every frame

    Launcher(SDL_Window* window, SDL_Renderer* renderer, int argc, char** argv);
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Start-up and frame loop.
    void configure(const std::string& host, unsigned short port, const std::string& keyHex);
    void tick(mmo::u64 nowMs);
    void quit() { running = false; }
    bool isRunning() const { return running; }
    void touch(mmo::u64 at) { touchedAt = at; }
    bool drawsFrames() const;
    bool takeClick(const SDL_FRect& r);
    int fieldCount() const { return createMode ? 3 : 2; }
    void setFormMessage(const std::string& text, bool isError);

    // Per-user files and the log.
    void openLog();
    void log(const std::string& text);
    void loadSettings();
    void saveSettings();

    // Account link, sign-in and game start.
    void wireAccountLink();
    void onAccountConnected();
    void onAccountFrame(mmo::u8 kind, mmo::Reader& body);
    void onAccountClosed(const std::string& reason);
    void submitForm();
    void sendAccountRequest(mmo::u8 mode, const std::string& password);
    void pressPlay();
    void startGame(const std::vector<std::string>& extra);
    void signOut();
    bool needsSignIn() const;

    // Update, installation and self-restart.
    void startUpdate();
    void onUpdateConnected();
    void patchFrame(mmo::u8 kind, mmo::Reader& body);
    void onUpdateClosed(const std::string& reason);
    bool compareReady();
    bool updateServerSilent() const;
    void onCompareDone();
    void requestChunk();
    void storeFile();
    void finishUpdate();
    void refuseUpdate(const std::string& reason);
    void goOffline();
    bool canPlay() const;

    // World-status poll.
    void onStatusConnected();
    void onStatusFrame(mmo::u8 kind, mmo::Reader& body);
    void onStatusClosed(const std::string& reason);

    // Screen, news, screenshots and input.
    void draw();
    void loadConfig();
    void loadShot(mmo::u64 index);
    void loadNews();
    void showShot(mmo::u64 index);
    void keyDown(SDL_Keycode key, SDL_Keymod mods);
    void textInput(const char* text);
    void mouseMove(float x, float y);
    void mouseDown(float x, float y);
    void mouseUp(float x, float y);
    void scrollNews(float wheelY);

    // Drawing kit on the launcher's renderer, fonts and animation values.
    float hover(const std::string& key, bool hovered);
    void drawText(int font, const std::string& text, float x, float y, Colour colour, bool shadow);
    void fillRect(const SDL_FRect& r, Colour c);
    void fillCircle(float cx, float cy, float radius, Colour c);
    void gradientRect(const SDL_FRect& r, Colour a, Colour b, bool horizontal);
    void drawImageCover(const Image& image, const SDL_FRect& r, float zoom, float alpha);
    void drawFrame(const SDL_FRect& r);
    // Clips drawing to r in whole pixels (truncated); nullptr removes the clip.
    void clipTo(const SDL_FRect* r);

    // The parts of the screen, in drawing order.
    void drawTitleBar();
    void drawHeading();
    void drawAccountPanel();
    void drawForm(const SDL_FRect& panel);
    void drawField(int index, const SDL_FRect& r, const std::string& label, bool dots, bool disabled);
    void drawAccountCard(const SDL_FRect& panel);
    void drawNews();
    void drawShotCaption();
    void drawStatus();
    void drawProgress();
    void drawPlay();

private:
    void takeChunk(mmo::Reader& body);
    void continueDownload();
    bool beginFile(const mmo::update::RemoteFile& file);
    void writeFailed(const std::string& path, const std::string& detail);
    // Draws one text with a font of `fonts` and records it in drawnTexts.
    void putText(int font, const std::string& text, float x, float y, Colour colour);
    std::string readOptions(); // returns the --sign-in value, which the caller wipes
    void removeOldFiles();
    void carouselStep();
};

// The body of server kind 45.
struct WorldStatus {
    mmo::u16 players = 0;
    mmo::u16 secondCount = 0; // read and kept, not used
    std::string build;
};
bool readWorldStatus(mmo::Reader& body, WorldStatus& out);

// 3 to 20 ASCII letters or digits.
bool isValidAccountName(const std::string& name);
// Overwrites the text's bytes with zeros and empties it.
void wipe(std::string& text);
bool gameExeExists();

// The running executable's file name, characters above 127 as '?'.
std::string selfExeName();
struct RestartCommand {
    std::string exe;
    std::vector<std::string> args; // argv[1] .. argv[argc - 1], unchanged
    std::string folder;            // the executable's folder
};
// Empty exe when the platform cannot name the running executable.
RestartCommand restartCommand(int argc, char** argv);
bool restartLauncher(int argc, char** argv);
SDL_HitTestResult SDLCALL hitTest(SDL_Window* window, const SDL_Point* point, void* data);
