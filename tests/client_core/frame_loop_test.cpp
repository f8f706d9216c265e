#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "client/core/frame_loop.hpp"
#include "tests/support/headless.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// Stands where the Client stands and writes down every call.
struct Recorder {
    std::vector<std::string> calls;
    // The three request flags are raised by the client's side, and the loop reads and clears them.
    // fullscreenOn goes the other way: the recorder never sets it, so its value comes from the
    // loop.
    bool fullscreenRequested = false;
    bool quitRequested = false;
    bool restartRequested = false;
    bool fullscreenOn = false;
    struct Sound {
        // Points back at the recorder so that "pump" lands in the same ordered list. A copied
        // Recorder would still write into the list of the original.
        Recorder* owner;
        void pump() { owner->calls.push_back("pump"); }
    } sound{this};

    void keyDown(int scancode, bool ctrl) {
        calls.push_back("key " + std::to_string(scancode) + (ctrl ? " ctrl" : ""));
    }
    void textInput(const char* utf8) { calls.push_back(std::string("text ") + utf8); }
    void mouseMove(float x, float y) { calls.push_back("move " + std::to_string(int(x)) + "," + std::to_string(int(y))); }
    // The position is left out of the text; tests compare the button, the look flag and the time.
    void mouseDown(mmo::u8 button, float, float, mmo::u64 now, bool look) {
        calls.push_back("down " + std::to_string(button) + (look ? " look" : "") + " @" + std::to_string(now));
    }
    void mouseUp(mmo::u8 button, float, float, bool ctrl) {
        calls.push_back("up " + std::to_string(button) + (ctrl ? " ctrl" : ""));
    }
    void mouseWheel(float dy) { calls.push_back("wheel " + std::to_string(int(dy))); }
    // A null key state would show as " no keys", so each expected "update @5000" also proves that
    // the loop handed one over.
    void update(mmo::u64 now, const bool* keyboard) {
        calls.push_back("update @" + std::to_string(now) + (keyboard ? "" : " no keys"));
    }
    void draw(mmo::u64 now) { calls.push_back("draw @" + std::to_string(now)); }
};

struct LoopTest : testing::Test {
    Headless sdl;
    Recorder client;
    // The loop takes the arguments as main does, as writable strings with a null pointer after the
    // last, which the count of 3 leaves out. They are declared before the loop because members are
    // built in order and the loop receives them.
    char arg0[8] = "client", arg1[16] = "--launched", arg2[4] = "1";
    char* argv[4] = {arg0, arg1, arg2, nullptr};
    FrameLoop<Recorder> loop{client, sdl.window, sdl.renderer, 3, argv};
    std::vector<std::string> platform;
    SDL_MouseButtonFlags buttons = 0;
    SDL_Keymod mods = SDL_KMOD_NONE;

    void SetUp() override {
        // SDL's event queue is shared by the whole process, so anything left by an earlier test or
        // by the set-up would otherwise be handled in the first pass.
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        // The clock stands still, which is why expected calls carry @5000.
        loop.platform.ticks = [] { return mmo::u64{5000}; };
        loop.platform.mouseButtons = [this] { return buttons; };
        loop.platform.modState = [this] { return mods; };
        loop.platform.setFullscreen = [this](bool on) { platform.push_back(on ? "fullscreen on" : "fullscreen off"); };
        // Written to both lists: one shows its place among the full screen switches, the other its
        // place within the frame.
        loop.platform.present = [this] {
            platform.push_back("present");
            client.calls.push_back("present");
        };
        loop.platform.delay = [this](mmo::u32 ms) { client.calls.push_back("delay " + std::to_string(ms)); };
        // The program name is left out of the text. Returning false reports that no new process
        // was started, so the test can see what the loop does next.
        loop.platform.relaunch = [this](int argc, char** args) {
            std::string call = "relaunch";
            for (int i = 1; i < argc; ++i) call += std::string(" ") + args[i];
            client.calls.push_back(call);
            return false;
        };
    }

    // SDL_PushEvent copies the event, so the local one may go. A key carries its modifiers in the
    // event, while a button press has none and gets them from mods.
    static void pushKey(SDL_Scancode code, SDL_Keymod mod) {
        SDL_Event e{};
        e.type = SDL_EVENT_KEY_DOWN;
        e.key.scancode = code;
        e.key.mod = mod;
        e.key.down = true;
        SDL_PushEvent(&e);
    }
    static void pushButton(SDL_EventType type, mmo::u8 button) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = 10;
        e.button.y = 20;
        SDL_PushEvent(&e);
    }
    // What reached the handlers before the frame's own calls.
    std::vector<std::string> routed() {
        // Events are handled before the update, so the list is cut at the first one. A test with
        // several passes must clear the calls in between, or it sees the first pass again.
        std::vector<std::string> out;
        for (const auto& c : client.calls) {
            if (c.rfind("update", 0) == 0) break;
            out.push_back(c);
        }
        return out;
    }
};

} // namespace

// F11 and Alt+Enter with either Alt switch the mode, and three switches starting from off give on,
// off, on. Enter without Alt and other keys go through, and the right Ctrl counts as Ctrl.
TEST_F(LoopTest, FullScreenKeysNeverReachTheKeyboardHandler) {
    pushKey(SDL_SCANCODE_F11, SDL_KMOD_NONE);
    pushKey(SDL_SCANCODE_RETURN, SDL_KMOD_LALT);
    pushKey(SDL_SCANCODE_RETURN, SDL_KMOD_RALT);
    pushKey(SDL_SCANCODE_RETURN, SDL_KMOD_NONE);
    pushKey(SDL_SCANCODE_A, SDL_KMOD_RCTRL);
    loop.pass();
    EXPECT_EQ(routed(), (std::vector<std::string>{"key " + std::to_string(SDL_SCANCODE_RETURN),
                                                  "key " + std::to_string(SDL_SCANCODE_A) + " ctrl"}));
    EXPECT_EQ(platform, (std::vector<std::string>{"fullscreen on", "fullscreen off", "fullscreen on", "present"}));
    EXPECT_TRUE(client.fullscreenOn);
}

TEST_F(LoopTest, LookPresses) {
    struct Case {
        SDL_MouseButtonFlags held;
        SDL_Keymod mods;
        mmo::u8 button;
        bool look;
    };
    // The held mask already contains the button being pressed, as SDL's state does by the time the
    // event is handled. A press is a look when the right button joins a held left one, or when the
    // left is pressed with Shift.
    const Case cases[] = {
        {SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, SDL_KMOD_NONE, SDL_BUTTON_RIGHT, true}, // right while left is held
        {SDL_BUTTON_RMASK, SDL_KMOD_NONE, SDL_BUTTON_RIGHT, false},
        {SDL_BUTTON_RMASK, SDL_KMOD_LSHIFT, SDL_BUTTON_RIGHT, false}, // Shift counts with the left button only
        {SDL_BUTTON_LMASK, SDL_KMOD_RSHIFT, SDL_BUTTON_LEFT, true},
        {SDL_BUTTON_LMASK, SDL_KMOD_NONE, SDL_BUTTON_LEFT, false},
    };
    for (const Case& c : cases) {
        client.calls.clear();
        buttons = c.held;
        mods = c.mods;
        pushButton(SDL_EVENT_MOUSE_BUTTON_DOWN, c.button);
        loop.pass();
        const std::string want = "down " + std::to_string(c.button) + (c.look ? " look" : "") + " @5000";
        EXPECT_EQ(routed(), std::vector<std::string>{want});
    }
}

TEST_F(LoopTest, OtherEventsGoToTheirHandlers) {
    SDL_Event e{};
    e.type = SDL_EVENT_TEXT_INPUT;
    // Pushing copies only the pointer to the text, so the text must live until the pass; a literal
    // does.
    e.text.text = "é";
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.x = 30;
    e.motion.y = 40;
    SDL_PushEvent(&e);
    mods = SDL_KMOD_LCTRL;
    pushButton(SDL_EVENT_MOUSE_BUTTON_UP, SDL_BUTTON_LEFT);
    e = {};
    e.type = SDL_EVENT_MOUSE_WHEEL;
    e.wheel.y = -1;
    SDL_PushEvent(&e);
    // Has no handler on the client, so it must leave no trace in the list.
    e = {};
    e.type = SDL_EVENT_WINDOW_RESIZED;
    SDL_PushEvent(&e);
    loop.pass();
    EXPECT_EQ(routed(), (std::vector<std::string>{"text é", "move 30,40", "up 1 ctrl", "wheel -1"}));
}

// A quit only marks the loop as finished: the pass goes on through update, sound, draw and
// present, and run() returns after that single frame.
TEST_F(LoopTest, QuitStillCompletesItsFrame) {
    SDL_Event e{};
    e.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&e);
    pushKey(SDL_SCANCODE_B, SDL_KMOD_NONE); // events after the quit are still handled
    loop.run();
    EXPECT_FALSE(loop.running);
    EXPECT_EQ(client.calls, (std::vector<std::string>{"key " + std::to_string(SDL_SCANCODE_B), "update @5000",
                                                      "pump", "draw @5000", "present"}));
}

// Clearing matters because a flag left standing would switch the mode again on every pass. The
// full screen request leaves the loop running, the quit request ends it.
TEST_F(LoopTest, RequestFlagsAreReadAndCleared) {
    client.fullscreenRequested = true;
    loop.pass();
    EXPECT_FALSE(client.fullscreenRequested);
    EXPECT_TRUE(loop.running);
    EXPECT_TRUE(client.fullscreenOn);
    client.quitRequested = true;
    loop.run();
    EXPECT_FALSE(client.quitRequested);
    EXPECT_FALSE(loop.running);
}

// A frame is drawn and presented before the wait, without an update. The relaunch fails here, so
// an ordinary frame follows, and run() still returns without any quit having been asked for.
TEST_F(LoopTest, RestartPresentsOneFrameWaitsAndRelaunchesWithTheSameArguments) {
    client.restartRequested = true;
    loop.run();
    EXPECT_FALSE(client.restartRequested);
    EXPECT_EQ(client.calls, (std::vector<std::string>{"draw @5000", "present", "delay 600", "relaunch --launched 1",
                                                      "update @5000", "pump", "draw @5000", "present"}));
}

// Update and sound go on while the window is unseen; only draw and present give way to a wait that
// an event can end. The next pass after it is seen again draws at once and does not wait.
TEST_F(LoopTest, AnUnseenWindowIsServedButNotDrawnAndTheLoopWaitsForAnEvent) {
    bool unseen = true;
    loop.platform.unseen = [&] { return unseen; };
    loop.platform.waitForEvent = [this](mmo::u32 ms) { client.calls.push_back("wait " + std::to_string(ms)); };
    pushKey(SDL_SCANCODE_B, SDL_KMOD_NONE); // still handled: a key can reach a covered window
    loop.pass();
    EXPECT_EQ(client.calls, (std::vector<std::string>{"key " + std::to_string(SDL_SCANCODE_B), "update @5000", "pump",
                                                      "wait " + std::to_string(mmo::kUnseenWaitMs)}));
    unseen = false;
    client.calls.clear();
    loop.pass();
    EXPECT_EQ(client.calls, (std::vector<std::string>{"update @5000", "pump", "draw @5000", "present"}));
}

TEST_F(LoopTest, WithoutVsyncEachFrameSleepsToTheNextRefresh) {
    mmo::u64 clock = 1000000;
    std::vector<mmo::u64> sleeps;
    loop.platform.microseconds = [&] { return clock; };
    loop.platform.sleepMicroseconds = [&](mmo::u64 us) {
        sleeps.push_back(us);
        clock += us;
    };
    // A million microseconds over 60 is 16666.7, rounded to 16667.
    loop.pace.periodUs = mmo::refreshPeriodUs(60.0f);
    EXPECT_EQ(loop.pace.periodUs, 16667u);
    loop.pass(); // the first frame sets the beat
    clock += 4000;
    loop.pass(); // a quick frame sleeps out the rest of its refresh
    clock += 16667 - 100;
    loop.pass();
    clock += 50000; // a stall: no rush of frames to catch up
    loop.pass();
    clock += 1000;
    loop.pass();
    // From 1000000 the next beat is 1016667; the frame is ready at 1004000 and sleeps 12667. The
    // following one is ready 100 early. The stall overshoots its beat, so it does not sleep and
    // the beat starts afresh from there, leaving 15667 after the last 1000.
    EXPECT_EQ(sleeps, (std::vector<mmo::u64>{16667 - 4000, 100, 16667 - 1000}));

    // Tests and vsync leave the period at zero: passes run back to back.
    sleeps.clear();
    loop.pace = {};
    loop.pass();
    loop.pass();
    EXPECT_TRUE(sleeps.empty());
}

TEST(FramePace, ADisplayThatGivesNoRateCountsAsSixtyHertz) {
    // Rates are rounded to whole microseconds: 144 Hz gives 6944.4 and so 6944. Zero, negative and
    // absurdly high rates fall back to 60 Hz. NaN needs its own case because every ordered
    // comparison with it is false, so a test for "too low or too high" would let it pass.
    const std::pair<float, mmo::u64> cases[] = {{60.0f, 16667}, {144.0f, 6944}, {59.94f, 16683}, {0.0f, 16667},
                                                {-5.0f, 16667}, {1.0e9f, 16667}, {std::nanf(""), 16667}};
    for (const auto& [hz, us] : cases) EXPECT_EQ(mmo::refreshPeriodUs(hz), us) << hz;
}

TEST(ClientLoop, QuitEndsTheRealClientsLoopAfterItsFrame) {
    Headless sdl;
    ScratchDir dir;
    // The assets folder does not exist, so the Client reports its missing pictures; capturing them
    // keeps the test log readable.
    testing::internal::CaptureStderr();
    Client client(sdl.renderer, (dir.path / "assets").string(), true);
    testing::internal::GetCapturedStderr();
    char arg0[] = "client";
    char* argv[] = {arg0, nullptr};
    FrameLoop<Client> loop(client, sdl.window, sdl.renderer, 1, argv);
    int presents = 0;
    // Only presenting is replaced here; the clock and the rest of the platform are the loop's own.
    loop.platform.present = [&] { ++presents; };
    client.scheduledSounds.push_back({0, 10, 1.0f}); // due at once: played and gone in the update
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    SDL_Event e{};
    e.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&e);
    loop.run();
    EXPECT_EQ(presents, 1);
    EXPECT_TRUE(client.scheduledSounds.empty());
}
