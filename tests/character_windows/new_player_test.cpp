// The character windows tried as a new player would: the real Client in its
// frame loop, fed SDL key, text and mouse events, against the stand-in server
// on loopback. The guide opens on the first entry and pages through, an
// option set in the options window outlives a restart, a monster kills the
// Warden, who reads the report and wakes at the start, a dungeon run counts
// down and ends with its banner, and the mount is ridden and left.
#include <SDL3/SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/core/client.hpp"
#include "client/core/frame_loop.hpp"
#include "client/session/requests.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

using namespace option_codes;

// A bear beside the start that kills in one blow, and a quick dungeon.
const char* const kWorld = R"(
monster 1009 16 Cave_bear 101 100 0 50 50
fight 1009 3000 0 0
dungeon delve Quick_Crypt 120 2 1500
dungeon-member Tamsin 90
)";

const char* const kGuide = "# Welcome, Warden\nThe world waits.\n# Moving\nArrows walk.\n# Fighting\nRight click.\n";

struct Drawn {
    std::string text;
    float x = 0, y = 0;
};

// One run of the program: the headless Client in its frame loop, and what it drew last.
struct Program {
    HeadlessClient host;
    Client* client = nullptr;
    std::unique_ptr<FrameLoop<Client>> loop;
    std::vector<Drawn> frame; // the texts of the last frame drawn
    std::vector<Drawn> building;
    u64 now = 1000;
    SDL_Keymod mods = SDL_KMOD_NONE;
    char arg0[16] = "AshesOfZarvo";
    char* argv[2] = {arg0, nullptr};

    explicit Program(const std::string& assets) : host(assets), client(host.client.get()) {
        for (auto& g : client->glyphs) g = Glyph{0, 5, 6};
        client->textTap = [this](const std::string& t, float x, float y, Colour) { building.push_back({t, x, y}); };
        loop = std::make_unique<FrameLoop<Client>>(*client, host.sdl.window, host.sdl.renderer, 1, argv);
        loop->platform.ticks = [this] { return now; };
        loop->platform.mouseButtons = [] { return SDL_MouseButtonFlags{0}; };
        loop->platform.modState = [this] { return mods; };
        loop->platform.setFullscreen = [](bool) {};
        loop->platform.present = [] {};
        loop->platform.delay = [](mmo::u32) {};
    }

    void pass() {
        building.clear();
        loop->pass();
        frame = building;
    }
    // Frames until done() holds, the clock following the real one; false after ten seconds.
    bool until(const std::function<bool()>& done) {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            const auto before = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            pass();
            now += static_cast<u64>(std::max<long long>(
                1, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count()));
            if (done()) return true;
        }
        return false;
    }
    const Drawn* find(const std::string& text) const {
        for (const Drawn& d : frame)
            if (d.text == text) return &d;
        return nullptr;
    }
    bool shows(const std::string& text) const { return find(text) != nullptr; }
    bool showsStart(const std::string& prefix) const {
        for (const Drawn& d : frame)
            if (d.text.rfind(prefix, 0) == 0) return true;
        return false;
    }

    // Events as the window system delivers them; the next pass handles them.
    void click(float x, float y, u8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = SDL_EVENT_MOUSE_MOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        e = {};
        e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.down = true;
        SDL_PushEvent(&e);
        e.type = SDL_EVENT_MOUSE_BUTTON_UP;
        e.button.down = false;
        SDL_PushEvent(&e);
        pass();
    }
    void click(const SDL_FRect& r, u8 button = SDL_BUTTON_LEFT) { click(r.x + r.w / 2, r.y + r.h / 2, button); }
    void key(SDL_Scancode code, SDL_Keymod mod = SDL_KMOD_NONE) {
        mods = mod;
        SDL_Event e{};
        e.type = SDL_EVENT_KEY_DOWN;
        e.key.scancode = code;
        e.key.mod = mod;
        e.key.down = true;
        SDL_PushEvent(&e);
        pass();
        mods = SDL_KMOD_NONE;
    }
    void type(const char* text) {
        SDL_Event e{};
        e.type = SDL_EVENT_TEXT_INPUT;
        e.text.text = text; // a literal: it outlives the pass that reads it
        SDL_PushEvent(&e);
        pass();
    }

    bool enterWorld(u16 port, const std::string& character) {
        if (!client->connect("127.0.0.1", port)) return false;
        auto signIn = accountRequest(0, "tester", "lamplight", "");
        client->send(signIn);
        if (!until([&] { return client->accountStage == CharacterList; })) return false;
        auto pick = accountRequest(1, "tester", "lamplight", character);
        client->send(pick);
        return until([&] { return client->ownId != 0 && client->findCreature(client->ownId) != nullptr; });
    }
};

// Both runs of the program share this folder as their user folder and art folder.
struct NewPlayer : testing::Test {
    ScratchDir dir{"new-player"};
    std::string savedUserFolder;

    void SetUp() override {
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        savedUserFolder = userFolder;
        userFolder = dir.root();
        dir.write("assets/guide.txt", kGuide);
    }
    void TearDown() override { userFolder = savedUserFolder; }
    std::string assets() const { return dir.file("assets"); }
    std::string settings() const { return dir.read("settings.txt"); }
};

TEST_F(NewPlayer, GuideOptionsDeathDungeonAndMount) {
    StandIn server({}, "", kWorld);
    {
        Program game(assets());
        ASSERT_TRUE(game.enterWorld(server.port(), "Aldric")) << game.client->lastServerText;
        Client& c = *game.client;

        // The first entry opens the guide on its first page; Next turns it.
        ASSERT_TRUE(game.until([&] { return game.shows("Welcome, Warden"); }));
        EXPECT_EQ(c.optionsWindow.tab, GuideTab);
        EXPECT_TRUE(game.shows("1 of 3"));
        game.click(c.optionsWindow.guideNextRect);
        game.pass();
        EXPECT_TRUE(game.shows("Moving"));
        EXPECT_TRUE(game.shows("2 of 3"));
        EXPECT_NE(settings().find("guide 1\n"), std::string::npos);

        // An option changed on the Settings tab is saved at once.
        game.click(c.optionsWindow.tabRects[SettingsTab]);
        game.pass();
        ASSERT_TRUE(game.shows("See-through windows"));
        game.click(c.optionsWindow.optionRects[SeeThrough]);
        game.pass();
        EXPECT_TRUE(game.shows("Nearly clear"));
        EXPECT_NE(settings().find("glass 3\n"), std::string::npos) << settings();
        game.click(c.optionsWindow.optionRects[BackToGame]);
        ASSERT_EQ(c.optionsWindow.open, 0);

        // The bear beside the start kills the Warden, who reads the report.
        EXPECT_EQ(c.protection.blessings, 3) << "the blessings held on entry";
        const CreatureView* bear = nullptr;
        ASSERT_TRUE(game.until([&] {
            for (const auto& [id, cr] : c.creatures)
                if (cr.name == "Cave bear") bear = &cr;
            return bear != nullptr;
        }));
        const SDL_FPoint at = c.tileToScreen(static_cast<float>(bear->position.x), static_cast<float>(bear->position.y));
        game.click(at.x + 16 * c.viewZoom, at.y + 16 * c.viewZoom, SDL_BUTTON_RIGHT);
        ASSERT_TRUE(game.until([&] { return c.deathReport.shown != 0; })) << "the bear did not strike";
        game.pass();
        EXPECT_TRUE(game.shows("You are dead"));
        EXPECT_TRUE(game.shows("Slain by Cave bear."));
        EXPECT_TRUE(game.shows("Sword 10 to 9"));
        EXPECT_TRUE(game.shows("Shielding 10 to 9"));
        EXPECT_TRUE(game.showsStart("2 blessings softened it by 16%, and are now spent."));
        EXPECT_TRUE(game.shows("Left on your body, where you fell:"));
        EXPECT_TRUE(server.logHas("died slayer=\"Cave bear\" skills-lost=2 dropped=8"));
        game.key(SDL_SCANCODE_A);
        EXPECT_EQ(c.deathReport.shown, 1) << "only Continue and its keys end the report";
        game.click(c.deathContinueRect);
        EXPECT_EQ(c.deathReport.shown, 0);
        EXPECT_GT(c.deathPictureUntil, game.now);
        EXPECT_EQ(c.protection.blessings, 0) << "spent on the death";
        ASSERT_TRUE(game.until([&] {
            const CreatureView* me = c.findCreature(c.ownId);
            return me && chebyshevDistance(me->position, TilePos{100, 100, 0}) <= 1 && me->health == me->maxHealth;
        }));

        // Saying the keyword starts the dungeon run; its panel counts down and lists the party.
        game.type("delve");
        game.key(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(game.until([&] { return c.dungeonRun.state == 1; }));
        EXPECT_TRUE(server.logHas("dungeon-started name=\"Quick Crypt\""));
        const u64 first = c.dungeonRun.updatedAt;
        game.now = first + 1100;
        game.pass();
        EXPECT_TRUE(game.shows("Quick Crypt"));
        EXPECT_TRUE(game.shows("1:59"));
        EXPECT_TRUE(game.shows("Halls 0 / 2"));
        EXPECT_TRUE(game.shows("Aldric"));
        EXPECT_TRUE(game.shows("Tamsin"));
        ASSERT_TRUE(game.until([&] { return c.dungeonRun.state == 2; }));
        game.pass();
        EXPECT_TRUE(game.shows("The master has fallen"));
        EXPECT_EQ(c.banner.title, "Dungeon complete");
        EXPECT_EQ(c.banner.subtitle, "Quick Crypt");
        EXPECT_GT(c.banner.end, game.now);

        // Ctrl+R rides the first mount owned; the options row names it and gets down.
        game.key(SDL_SCANCODE_R, SDL_KMOD_CTRL);
        ASSERT_TRUE(game.until([&] { return c.mounts.riding != 0; }));
        EXPECT_TRUE(server.logHas("rides mount=1"));
        ASSERT_TRUE(game.until([&] { return c.findCreature(c.ownId)->mount == 1; }));
        c.optionsWindow.open = 1; // as the side panel's Options button opens it
        game.pass();
        game.click(c.optionsWindow.tabRects[SettingsTab]);
        game.pass();
        EXPECT_TRUE(game.shows("Draft Pony"));
        game.click(c.optionsWindow.optionRects[Mount]);
        ASSERT_TRUE(game.until([&] { return c.mounts.riding == 0; }));
        EXPECT_TRUE(server.logHas("on-foot"));
        game.pass();
        EXPECT_TRUE(game.shows("On foot"));
        game.key(SDL_SCANCODE_ESCAPE);
        EXPECT_EQ(c.optionsWindow.open, 0);
    }

    // The program started again keeps the option and does not open the guide again.
    Program again(assets());
    EXPECT_EQ(again.client->glassLevel, 3);
    // Another character of the account: the first may still be leaving the world.
    ASSERT_TRUE(again.enterWorld(server.port(), "Brenna")) << again.client->lastServerText;
    again.pass();
    EXPECT_EQ(again.client->optionsWindow.open, 0);
    EXPECT_FALSE(again.shows("Welcome, Warden"));
}

} // namespace

// The options window in the size the player gave the game window: the large
// scale is not offered where the window would not hold it, and the window's
// tabs and buttons stay on screen whatever the size.
TEST_F(NewPlayer, TheOptionsWindowOffersOnlyTheScalesTheGameWindowHolds) {
    StandIn server({}, "", kWorld);
    Program game(assets());
    SDL_SetWindowSize(game.host.sdl.window, 1600, 1000);
    ASSERT_TRUE(game.enterWorld(server.port(), "Aldric")) << game.client->lastServerText;
    Client& c = *game.client;
    ASSERT_TRUE(game.until([&] { return game.shows("Welcome, Warden"); }));
    ASSERT_EQ(c.windowHeight, 1000);
    auto onScreen = [&] {
        for (const SDL_FRect& r :
             {c.optionsWindow.tabRects[0], c.optionsWindow.tabRects[2], c.optionsWindow.optionRects[InterfaceSize],
              c.optionsWindow.optionRects[ExitGame], c.optionsWindow.optionRects[BackToGame]})
            if (r.w <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > static_cast<float>(c.windowWidth) ||
                r.y + r.h > static_cast<float>(c.windowHeight))
                return false;
        return true;
    };
    game.click(c.optionsWindow.tabRects[SettingsTab]);
    game.pass();
    for (int press = 0; press < 3; ++press) {
        game.click(c.optionsWindow.optionRects[InterfaceSize]);
        game.pass();
        EXPECT_FALSE(game.shows("Large")) << "offered after press " << press;
        EXPECT_EQ(c.uiScale, 1);
        EXPECT_TRUE(onScreen()) << "after press " << press;
    }

    // A window that holds it offers it; made smaller again, the window keeps the setting but not the scale.
    SDL_SetWindowSize(game.host.sdl.window, 1920, 1200);
    game.pass();
    for (int press = 0; press < 3 && !game.shows("Large"); ++press) {
        game.click(c.optionsWindow.optionRects[InterfaceSize]);
        game.pass();
    }
    ASSERT_TRUE(game.shows("Large"));
    EXPECT_EQ(c.uiScale, 2);
    EXPECT_TRUE(onScreen());
    SDL_SetWindowSize(game.host.sdl.window, 960, 600);
    game.pass();
    game.pass();
    EXPECT_EQ(c.uiScale, 1);
    EXPECT_TRUE(onScreen());
    EXPECT_NE(settings().find("ui 2\n"), std::string::npos) << settings();
}
