/*
 * Pushes a player's input into SDL's queue and runs a script of steps against what the frames
 * drew. A text hook on the client fills drawing_; afterFrame moves that into last_, which the text
 * lookups read, then tries the waiting step. Input is only queued here, so its effect shows in
 * later frames.
 */
#include "player.hpp"

namespace e2e {

namespace {
// A step acts only after the frame its events were routed in has been drawn again.
constexpr int kSettleFrames = 2;
} // namespace

void Player::afterFrame(Client& c) {
    if (client != &c) {
        client = &c;
        // The hook captures this, so the Player must stay at its address while the client still
        // draws.
        c.textTap = [this](const std::string& text, float x, float y, Colour) { drawing_.push_back({text, x, y}); };
        drawing_.clear();
        return;
    }
    last_ = std::move(drawing_);
    drawing_.clear();
    // Past 64 strings only the newest 16 stay; erasing at a deque's front does not move the rest,
    // so queued events still point at valid text.
    if (texts_.size() > 64) texts_.erase(texts_.begin(), texts_.end() - 16);
    // After an act the count is 0: the next frame makes it 1 and returns, the one after makes it 2
    // and asks the next step's ready.
    if (++framesSinceAct_ < kSettleFrames || finished()) return;
    Step& step = steps_[next_];
    if (step.ready && !step.ready()) return;
    ++next_;
    framesSinceAct_ = 0;
    if (step.act) step.act();
}

bool Player::drawn(const std::string& text) const { return find(text) != nullptr; }

// Matches the whole text, first drawn first; the pointer holds only until the next afterFrame
// replaces last_.
const SeenText* Player::find(const std::string& text) const {
    for (const SeenText& t : last_)
        if (t.text == text) return &t;
    return nullptr;
}

std::string Player::screenText() const {
    std::string all;
    for (const SeenText& t : last_) all += "[" + t.text + "] ";
    return all;
}

void Player::key(SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.scancode = scancode;
    e.key.down = true;
    SDL_PushEvent(&e);
    e.type = SDL_EVENT_KEY_UP;
    e.key.down = false;
    SDL_PushEvent(&e);
}

void Player::type(const std::string& text) {
    texts_.push_back(text);
    SDL_Event e{};
    e.type = SDL_EVENT_TEXT_INPUT;
    e.text.text = texts_.back().c_str();
    SDL_PushEvent(&e);
}

namespace {
void pushMotion(float x, float y) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}
void pushButton(bool down, Uint8 button, float x, float y) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    e.button.button = button;
    e.button.down = down;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}
} // namespace

void Player::click(float x, float y, Uint8 button) {
    pushMotion(x, y);
    pushButton(true, button, x, y);
    pushButton(false, button, x, y);
}

void Player::drag(float x0, float y0, float x1, float y1) {
    pushMotion(x0, y0);
    pushButton(true, SDL_BUTTON_LEFT, x0, y0);
    pushMotion((x0 + x1) / 2, (y0 + y1) / 2);
    pushMotion(x1, y1);
    pushButton(false, SDL_BUTTON_LEFT, x1, y1);
}

bool Player::clickText(const std::string& text, float below) {
    const SeenText* t = find(text);
    if (!t) return false;
    // A label at 10,20 with below 18 is pressed at 12,42.
    click(t->x + 2, t->y + 4 + below);
    return true;
}

void Player::then(std::string what, std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(what), std::move(ready), std::move(act)});
}

} // namespace e2e
