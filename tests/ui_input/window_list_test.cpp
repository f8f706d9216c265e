// The window list: the draw order and the event order spelled out, so a row
// that moves fails here; the rules a row follows (a window takes what lands
// on it, a modal window takes everything, a popup every press); and a window
// added through the list alone, as a new window would be.
#include <gtest/gtest.h>

#include <SDL3/SDL_keyboard.h>

#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "shared/files.hpp"
#include "tests/ui_input/input_fixture.hpp"

namespace {

const std::vector<std::string> kDrawn = {
    "Quest Log",     "Outfit",   "Inspect", "Context menu", "World map",    "Dungeon run",
    "Banner",        "Conversation", "NPC shop", "Crafting", "Depot",       "Market",
    "Trade",         "Guild card",   "Guild window", "Paths", "Bestiary",   "Spell book",
    "Market confirmation", "Guild confirmation", "Errand offer", "Log-out dialog", "Store", "Amount dialog",
    "Options",       "Death report",
};

const std::vector<std::string> kEvents = {
    "Death report",  "Options",   "Amount dialog", "Store",    "Log-out dialog", "Errand offer",
    "Guild confirmation", "Market confirmation", "Key choice", "Key menu", "Friends field",
    "Spell book",    "Bestiary",  "Paths",  "Guild window", "Guild card", "Trade",  "Market",
    "Depot",         "Crafting",  "NPC shop", "Conversation", "Banner", "Dungeon run", "World map",
    "Context menu",  "Inspect",   "Outfit", "Quest Log",
};

// The rows that take events without being drawn: the modes of the action bar and the focused field.
const std::vector<std::string> kModes = {"Key choice", "Key menu", "Friends field"};

TEST(WindowList, DrawOrderAndEventOrderAreTheDeclaredOnes) {
    const WindowList list = worldWindows();
    EXPECT_EQ(list.drawNames(), kDrawn);
    EXPECT_EQ(list.eventNames(), kEvents);
    EXPECT_EQ(list.escapeNames(), (std::vector<std::string>{"Context menu", "Spell book", "Inspect", "Outfit", "NPC shop",
                                                           "Conversation"}));

    // Every drawn window takes events in the reverse of its draw order, the modes sitting after the modal windows.
    std::vector<std::string> reversed(kDrawn.rbegin(), kDrawn.rend());
    std::vector<std::string> events = list.eventNames();
    std::erase_if(events, [](const std::string& n) { return std::find(kModes.begin(), kModes.end(), n) != kModes.end(); });
    EXPECT_EQ(events, reversed);

    // Each row is in both orders once, or only in the event order when it draws nothing.
    for (const WindowRow& r : list.rows) {
        const auto inDraw = std::count(kDrawn.begin(), kDrawn.end(), r.name);
        EXPECT_EQ(std::count(kEvents.begin(), kEvents.end(), r.name), 1) << r.name;
        EXPECT_EQ(inDraw, r.draw ? 1 : 0) << r.name;
        EXPECT_TRUE(r.shown) << r.name << " says when it is shown";
    }
}

// The press order of the layers that used to be hand-written: the social
// windows lie over the commerce windows, a modal confirmation over both, and
// the context menu under every window the interface opens later.
TEST(WindowList, TheLayersTakePressesInTheirPlaces) {
    const std::vector<std::string> e = worldWindows().eventNames();
    auto at = [&](const std::string& n) { return std::find(e.begin(), e.end(), n) - e.begin(); };
    struct Above {
        const char* upper;
        const char* lower;
    };
    const Above cases[] = {
        {"Spell book", "Trade"},          {"Guild window", "Market"},   {"Guild card", "Depot"},
        {"Market confirmation", "Spell book"}, {"Guild confirmation", "Spell book"}, {"Store", "Guild confirmation"},
        {"Amount dialog", "Key choice"},  {"Key menu", "Spell book"},   {"NPC shop", "Context menu"},
        {"Context menu", "Inspect"},      {"Inspect", "Outfit"},        {"Death report", "Options"},
    };
    for (const Above& c : cases) EXPECT_LT(at(c.upper), at(c.lower)) << c.upper << " over " << c.lower;
}

struct WindowRules : InputTest {
    void SetUp() override {
        InputTest::SetUp();
        client->newLayout = 0;
    }
    // A test window at a fixed spot, added through the list as a new window would be.
    struct Seen {
        int presses = 0, drops = 0, keys = 0, texts = 0, wheels = 0, resets = 0, draws = 0;
    };
    Seen seen;
    bool shown = true, modal = false;
    SDL_FRect rect{50, 50, 100, 80};

    void addTestWindow(const std::string& drawnAfter, const std::string& takesBefore) {
        WindowRow r;
        r.name = "Test window";
        r.shown = [this](const Client&) { return shown; };
        r.modal = [this](const Client&) { return shown && modal; };
        r.covers = [this](const Client&, float x, float y) { return mmo::pointInRect(rect, x, y); };
        r.draw = [this](Client& c, mmo::u64) {
            if (!shown) return;
            ++seen.draws;
            c.fillRect(rect, 0xff202020);
        };
        r.press = [this](Client&, const WindowPress&) { ++seen.presses; };
        r.drop = [this](Client&, const ItemDrag&, float, float, bool) { ++seen.drops; };
        r.key = [this](Client&, int scancode, bool) {
            ++seen.keys;
            return scancode == SDL_SCANCODE_RETURN;
        };
        r.typing = [this](Client&, const char*) {
            ++seen.texts;
            return false;
        };
        r.wheel = [this](Client&, float) { ++seen.wheels; };
        r.reset = [this](Client&) {
            ++seen.resets;
            shown = false;
        };
        client->windows.add(std::move(r), drawnAfter, takesBefore);
    }
};

TEST_F(WindowRules, AWindowAddedThroughTheListIsDrawnTakesWhatLandsOnItAndIsReset) {
    addTestWindow("Spell book", "Spell book");
    const std::vector<std::string> drawn = client->windows.drawNames(), events = client->windows.eventNames();
    EXPECT_EQ(*(std::find(drawn.begin(), drawn.end(), "Spell book") + 1), "Test window");
    EXPECT_EQ(*(std::find(events.begin(), events.end(), "Spell book") - 1), "Test window");

    client->draw(1000);
    EXPECT_EQ(seen.draws, 1);

    // Presses of every kind on it reach it and nothing beneath: no request, no walk, no look.
    thing(100, 100, 29);
    for (mmo::u8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
        client->mouseDown(button, 60, 60, 1000, false);
        client->mouseUp(button, 60, 60, false);
    }
    client->mouseDown(SDL_BUTTON_LEFT, 60, 60, 1000, true);
    EXPECT_EQ(seen.presses, 4);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(client->walkGoalActive, 0);
    EXPECT_EQ(client->lookText.until, 0u);
    client->mouseMove(60, 60);
    client->mouseWheel(1);
    EXPECT_EQ(seen.wheels, 1);

    // A press beside it goes on to the world as before.
    client->mouseDown(SDL_BUTTON_LEFT, sx(103), sy(100), 1000, false);
    client->mouseUp(SDL_BUTTON_LEFT, sx(103), sy(100), false);
    EXPECT_EQ(seen.presses, 4);
    EXPECT_EQ(client->walkGoalActive, 1);

    // Not modal: a key it leaves goes on (Backspace deletes from the chat line), one it takes ends there.
    client->chatLine = "ab";
    client->keyDown(SDL_SCANCODE_BACKSPACE, false);
    EXPECT_EQ(client->chatLine, "a");
    client->keyDown(SDL_SCANCODE_RETURN, false);
    EXPECT_EQ(client->chatLine, "a") << "the window took Return: nothing was said";
    client->textInput("x");
    EXPECT_EQ(seen.texts, 1);
    EXPECT_EQ(client->chatLine, "ax");

    // One reset over the list closes it with the rest.
    client->resetWindows();
    EXPECT_EQ(seen.resets, 1);
    EXPECT_FALSE(shown);
}

TEST_F(WindowRules, AModalWindowTakesEveryPressKeyAndTextWhereverTheyLand) {
    addTestWindow("Store", "Store");
    modal = true;
    client->draw(1000);
    client->chatLine = "ab";
    client->mouseDown(SDL_BUTTON_LEFT, sx(103), sy(100), 1000, false);
    client->mouseUp(SDL_BUTTON_LEFT, sx(103), sy(100), false);
    client->mouseDown(SDL_BUTTON_RIGHT, sx(101), sy(100), 1000, false);
    EXPECT_EQ(seen.presses, 2);
    EXPECT_EQ(client->walkGoalActive, 0);
    client->keyDown(SDL_SCANCODE_BACKSPACE, false);
    client->keyDown(SDL_SCANCODE_F1, false);
    client->keyDown(SDL_SCANCODE_UP, true);
    client->textInput("x");
    EXPECT_EQ(client->chatLine, "ab");
    EXPECT_TRUE(sent.empty()) << "no turn, no action key";
    EXPECT_TRUE(client->modalWindowShown());
}

} // namespace
