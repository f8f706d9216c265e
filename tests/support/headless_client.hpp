#pragma once
// The headless Client of the tests: an offscreen window, a scratch folder as
// its user folder (unless the test set one first), and every request it sends
// kept in sent (the body, kind byte first). Used as an object (several to a test) or as a fixture's base
// next to testing::Test.
#include <SDL3/SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "tests/support/headless.hpp"
#include "tests/support/scratch_dir.hpp"

class HeadlessClient {
public:
    // assets: the folder the client loads its art from; an empty folder in the
    // scratch folder when none is given. The client pins the stand-in harness's
    // test identity and counts as not installed.
    explicit HeadlessClient(const std::string& assets = "");
    ~HeadlessClient();
    HeadlessClient(const HeadlessClient&) = delete;
    HeadlessClient& operator=(const HeadlessClient&) = delete;
    Client& operator*() { return *client; }
    Client* operator->() { return client.get(); }
    // Runs frames (clock advancing by 1 ms a frame, real time 1 ms) until done()
    // or about five seconds have passed. False on the time-out.
    bool frameUntil(const std::function<bool()>& done);
    void frames(int n);

    std::unique_ptr<Client> client; // destroyed after the platform layer, as in the program
    Headless sdl;
    ScratchDir dir{"client"};
    std::vector<std::vector<mmo::u8>> sent;
    bool keys[SDL_SCANCODE_COUNT] = {};
    mmo::u64 clock = 1000; // the time of the last frame run

private:
    bool ownsUserFolder_ = false; // userFolder points into dir
};
