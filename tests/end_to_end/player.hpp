#pragma once
// A player at the keyboard and mouse of a running game client: SDL key, text
// and mouse events pushed into the platform's queue for the frame loop to
// route, what each frame drew as text, and a script of steps, each waiting
// for something to show before it acts.
#include <SDL3/SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "client/core/client.hpp"

namespace e2e {

struct SeenText {
    std::string text;
    float x = 0, y = 0;
};

class Player {
public:
    // Called after every frame the client presents; the first call starts watching its draws.
    void afterFrame(Client& client);

    // What the last whole frame drew.
    bool drawn(const std::string& text) const;
    const SeenText* find(const std::string& text) const;
    std::string screenText() const; // every text of the last frame, for failure messages

    void key(SDL_Scancode scancode);
    void type(const std::string& text);
    void click(float x, float y, Uint8 button = SDL_BUTTON_LEFT);
    void click(const SDL_FRect& r, Uint8 button = SDL_BUTTON_LEFT) { click(r.x + r.w / 2, r.y + r.h / 2, button); }
    // A left press held from one point to another, with the motion between.
    void drag(float x0, float y0, float x1, float y1);
    // A press on a text the last frame drew (a button's label), or below it
    // (into the box under a field's label); false when it was not drawn.
    bool clickText(const std::string& text, float below = 0);

    struct Step {
        std::string what;
        std::function<bool()> ready; // shown yet?
        std::function<void()> act;   // then this, once
    };
    void then(std::string what, std::function<bool()> ready, std::function<void()> act = {});
    bool finished() const { return next_ >= steps_.size(); }
    // The step still waiting, for the failure message.
    std::string waitingFor() const { return finished() ? "" : steps_[next_].what; }

    Client* client = nullptr;

private:
    std::vector<SeenText> drawing_, last_;
    std::deque<std::string> texts_; // kept until the frame loop has read the events pointing at them
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int framesSinceAct_ = 0;
};

} // namespace e2e
