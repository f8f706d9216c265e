// The launcher's whole screen on the software renderer with the stand-in art:
// what it says where, the colours of its controls at sample points, and the
// input that reaches it through the Launcher.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
// Static, so it cannot clash with the art generator's own copy.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "generate.hpp"
#include "tests/support/launcher_fixture.hpp"
#include "launcher/launcher.hpp"
#include "shared/platform.hpp"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

bool isGold(Rgb c) { return c.r > 180 && c.g > 120 && c.b < 130 && c.r > c.b + 80; }
bool isSlateGrey(Rgb c) { return c.r < 80 && c.g < 80 && c.b < 95 && c.b >= c.r; }
bool near(Rgb c, Colour want, int tolerance = 6) {
    return std::abs(c.r - redOf(want)) <= tolerance && std::abs(c.g - greenOf(want)) <= tolerance &&
           std::abs(c.b - blueOf(want)) <= tolerance;
}

class Screen : public LauncherFixture {
protected:
    SDL_Surface* picture = nullptr; // the last frame read back

    void SetUp() override {
        LauncherFixture::SetUp();
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND); // as main sets it
        // Only the pictures and the launcher's own art: the screen needs nothing else.
        artgen::Options options;
        options.outDir = folder.path.string();
        artgen::Output out(options);
        artgen::writePictures(out);
        artgen::writeLauncher(out);
        ASSERT_TRUE(out.ok()) << out.error();
        folder.write("version.txt", "0.9.4\n");
        folder.write(mmo::exeName("AshesOfZarvo"), "stand-in");
        build({});
        // Nothing is really started, whatever a click reaches.
        launcher->spawnProgram = [](const std::string&, const std::vector<std::string>&, const std::string&) {
            return true;
        };
        launcher->restartProgram = [](int, char**) { return false; };
        launcher->configure("127.0.0.1", closedPort(), "");
        // A known world and update state; tick is not run, so nothing changes them.
        launcher->worldState = 1;
        launcher->updateState = UpdateState::Ready;
        launcher->now = 100000;
        launcher->loadShot(launcher->shotIndex);
        launcher->shotShownAt = launcher->now;
    }
    void TearDown() override {
        if (picture) SDL_DestroySurface(picture);
        LauncherFixture::TearDown();
    }

    // Frames a tenth of a second apart, so every animation has settled; then the
    // last one is read back.
    void frames(int count = 25) {
        for (int i = 0; i < count; ++i) {
            launcher->frameSeconds = 0.1f;
            launcher->draw();
        }
        if (picture) SDL_DestroySurface(picture);
        picture = SDL_RenderReadPixels(renderer, nullptr);
        ASSERT_NE(picture, nullptr) << SDL_GetError();
    }
    Rgb at(int x, int y) const {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        EXPECT_TRUE(SDL_ReadSurfacePixel(picture, x, y, &r, &g, &b, &a));
        return {r, g, b};
    }
    const DrawnText* text(const std::string& t) const {
        for (const DrawnText& d : launcher->drawnTexts)
            if (d.text == t) return &d;
        return nullptr;
    }
    ::testing::AssertionResult drawnAt(const std::string& t, float x, float y) const {
        const DrawnText* d = text(t);
        if (!d) return ::testing::AssertionFailure() << '"' << t << "\" not drawn";
        if (std::abs(d->x - x) > 0.51f || std::abs(d->y - y) > 0.51f)
            return ::testing::AssertionFailure() << '"' << t << "\" at " << d->x << "," << d->y;
        return ::testing::AssertionSuccess();
    }
    // The texts inside a rectangle, as one line.
    std::string textsIn(const SDL_FRect& r) const {
        std::string all;
        for (const DrawnText& d : launcher->drawnTexts)
            if (d.x >= r.x && d.x < r.x + r.w && d.y >= r.y && d.y < r.y + r.h) all += (all.empty() ? "" : "|") + d.text;
        return all;
    }
    void click(float x, float y) {
        launcher->mouseMove(x, y);
        launcher->mouseDown(x, y);
        launcher->mouseUp(x, y);
        launcher->draw();
    }
    void save(const std::string& name) const {
        SDL_Surface* rgba = SDL_ConvertSurface(picture, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(rgba, nullptr);
        const fs::path out = fs::path(ZARVO_BIN_DIR).parent_path() / "launcher_screen";
        fs::create_directories(out);
        EXPECT_NE(stbi_write_png((out / name).c_str(), rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch), 0);
        SDL_DestroySurface(rgba);
    }
};

constexpr SDL_FRect kPlay{820, 562, 256, 60};
constexpr SDL_FRect kProgressTitle{300, 560, 471, 10};

TEST_F(Screen, SignedOut) {
    frames();
    save("signed_out.png");

    EXPECT_TRUE(drawnAt("ASHES OF ZARVO", 18, 9));
    // Signed out with the world online: PLAY greyed but labelled PLAY, and the progress asks for a sign-in.
    EXPECT_EQ(textsIn(kPlay), "PLAY");
    EXPECT_TRUE(near(at(823, 564), rgba(58, 64, 78), 8));
    EXPECT_TRUE(drawnAt("Sign in to play", 300, 564));
    EXPECT_TRUE(drawnAt("WORLD ONLINE", 60, 566));
    EXPECT_TRUE(drawnAt("Build 0.9.4", 60, 608));
    EXPECT_TRUE(near(at(45, 575), Palette::Green, 3));

    // The form: tabs, the focused name field with its label lifted, the gold button.
    const DrawnText* signInTab = text("SIGN IN");
    ASSERT_NE(signInTab, nullptr);
    EXPECT_EQ(signInTab->colour, Palette::Gold);
    EXPECT_FLOAT_EQ(signInTab->y, 216);
    // The selected tab is underlined in full, the other not at all.
    EXPECT_TRUE(near(at(static_cast<int>(signInTab->x) + 2, 236), Palette::Gold, 2));
    const DrawnText* createTab = text("CREATE ACCOUNT");
    ASSERT_NE(createTab, nullptr);
    const int middle = static_cast<int>(createTab->x + launcher->fonts[4].measure("CREATE ACCOUNT") / 2);
    for (int x = middle - 2; x <= middle + 2; ++x) EXPECT_FALSE(near(at(x, 236), Palette::Gold, 40)) << x;
    EXPECT_TRUE(drawnAt("ACCOUNT NAME", 78, 260));
    EXPECT_TRUE(drawnAt("Password", 78, 306 + 11));
    EXPECT_TRUE(near(at(200, 256), Palette::Gold, 2)); // focused border
    EXPECT_TRUE(isGold(at(70, 396)));                 // button top, panel y 196 + 160 + 38
    EXPECT_FLOAT_EQ(launcher->panelBottom, 196 + 258);

    // News panel and the screenshot caption below the panel.
    EXPECT_EQ(text("NEWS")->colour, Palette::Gold);
    EXPECT_TRUE(drawnAt("PATCH NOTES", 782 + launcher->fonts[4].measure("NEWS") + 28, 78));
    ASSERT_FALSE(launcher->shots.empty());
    EXPECT_TRUE(drawnAt(launcher->shots[0].caption, 40, 470));
    EXPECT_TRUE(near(at(42, 503), Palette::Gold, 2)); // the shown screenshot's bar
}

TEST_F(Screen, SignedInAndReady) {
    launcher->signIn = SignInState::SignedIn;
    launcher->accountName = "Wren";
    launcher->premiumDays = 12;
    launcher->characterCount = 3;
    launcher->lampMarks = 1234567;
    frames();
    save("signed_in.png");

    EXPECT_EQ(textsIn(kPlay), "PLAY");
    EXPECT_EQ(text("PLAY")->colour, rgba(44, 26, 8));
    EXPECT_TRUE(isGold(at(823, 566)));
    EXPECT_TRUE(drawnAt("Ready to play", 300, 564));
    EXPECT_TRUE(isGold(at(760, 596))); // full bar

    EXPECT_FLOAT_EQ(launcher->panelBottom, 196 + 178);
    EXPECT_TRUE(drawnAt("SIGNED IN", 64, 218));
    EXPECT_TRUE(drawnAt("Wren", 64, 240));
    EXPECT_TRUE(drawnAt("Premium  \xC2\xB7  12 days left", 64, 284));
    EXPECT_TRUE(drawnAt("3 Wardens", 64, 306));
    EXPECT_TRUE(drawnAt("1,234,567", 86, 332));
    EXPECT_TRUE(drawnAt("Dazi Zizas", 92 + launcher->fonts[1].measure("1,234,567"), 334));
    EXPECT_TRUE(near(at(341, 227), Palette::Green, 3));
    EXPECT_EQ(text("SIGN IN"), nullptr);
}

TEST_F(Screen, Updating) {
    launcher->updateState = UpdateState::Downloading;
    launcher->filesTotal = 4;
    launcher->bytesTotal = 6 * 1048576;
    launcher->bytesDone = 3 * 1048576;
    launcher->speedSamples = {{1000, 0}, {3000, 2 * 1048576}};
    mmo::update::RemoteFile next;
    next.path = "assets/terrain/grass.png";
    launcher->toFetch = {next, next, next};
    frames();
    save("updating.png");

    EXPECT_EQ(textsIn(kPlay), "UPDATING");
    EXPECT_TRUE(drawnAt("Updating  grass.png", 300, 564));
    EXPECT_TRUE(isSlateGrey(at(823, 566)));
    EXPECT_TRUE(drawnAt("50%", 770 - launcher->fonts[1].measure("50%"), 564));
    EXPECT_EQ(text("50%")->colour, Palette::Gold);
    const DrawnText* detail = text("File 2 of 4   \xC2\xB7   3.0 MB of 6.0 MB   \xC2\xB7   1.0 MB/s");
    ASSERT_NE(detail, nullptr);
    EXPECT_FLOAT_EQ(detail->y, 610);
    EXPECT_TRUE(isGold(at(320, 597)));  // filled half
    EXPECT_FALSE(isGold(at(700, 597))); // the rest of the track
}

// Every PLAY state through the drawn screen: the label, the look and whether a click reaches PLAY.
TEST_F(Screen, PlayButtonInEveryState) {
    const struct {
        UpdateState state;
        bool pending, exe, signedIn;
        const char* label;
        bool gold;
    } rows[] = {
        {UpdateState::Ready, false, true, true, "PLAY", true},
        {UpdateState::Ready, false, true, false, "PLAY", false}, // only the sign-in is missing
        {UpdateState::NotInstalled, false, true, true, "PLAY", true},
        {UpdateState::Offline, false, true, true, "PLAY", true},
        {UpdateState::WriteFailed, false, true, true, "PLAY", true},
        {UpdateState::Connecting, false, true, true, "CHECKING", false},
        {UpdateState::Comparing, false, true, true, "CHECKING", false},
        {UpdateState::Downloading, false, true, true, "UPDATING", false},
        {UpdateState::Restarting, false, true, true, "RESTARTING", false},
        {UpdateState::Ready, true, true, true, "STARTING", false},
        {UpdateState::Offline, false, false, true, "OFFLINE", false},
        {UpdateState::Ready, false, false, true, "NOT INSTALLED", false},
        {UpdateState::NotInstalled, false, false, true, "NOT INSTALLED", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        std::error_code ec;
        if (row.exe)
            std::ofstream(mmo::exeName("AshesOfZarvo")) << "stand-in";
        else
            fs::remove(mmo::exeName("AshesOfZarvo"), ec);
        launcher->updateState = row.state;
        launcher->startPendingUntil = row.pending ? launcher->now + 1000 : 0;
        launcher->signIn = row.signedIn ? SignInState::SignedIn : SignInState::SignedOut;
        frames(2);
        EXPECT_EQ(textsIn(kPlay), row.label);
        const Rgb top = at(823, 566);
        EXPECT_EQ(isGold(top), row.gold) << top.r << "," << top.g << "," << top.b;
        EXPECT_EQ(isSlateGrey(top), !row.gold);
        // The long label takes the heading font, centred.
        const DrawnText* label = text(row.label);
        ASSERT_NE(label, nullptr);
        const int font = std::string(row.label).size() <= 6 ? 6 : 5;
        EXPECT_NEAR(label->x, 820 + (256 - launcher->fonts[font].measure(row.label)) / 2, 0.01);
        // A greyed button still asks for the sign-in when that is all that is missing.
        if (!row.gold) {
            launcher->setFormMessage("", false);
            click(900, 590);
            EXPECT_EQ(launcher->formMessage, row.signedIn ? "" : "Sign in to play.");
        }
    }
}

// Every progress state through the drawn screen: title, detail and the bar.
TEST_F(Screen, ProgressInEveryState) {
    launcher->signIn = SignInState::SignedIn;
    launcher->statusText = "All files are up to date.";
    const struct {
        UpdateState state;
        bool pending;
        const char* title;
        const char* detail;
        bool full;
    } rows[] = {
        {UpdateState::NotInstalled, false, "Ready to play", "Development copy: files are not updated from the server.",
         true},
        {UpdateState::Connecting, false, "Connecting to the world", "Looking for updates...", false},
        {UpdateState::Comparing, false, "Checking your files", "Comparing every file with the server's copy...", false},
        {UpdateState::Ready, false, "Ready to play", "All files are up to date.", true},
        {UpdateState::Ready, true, "Starting the game", "All files are up to date.", true},
        {UpdateState::Offline, false, "Playing offline", "All files are up to date.", false},
        {UpdateState::WriteFailed, false, "Update interrupted", "All files are up to date.", false},
        {UpdateState::Restarting, false, "Restarting the launcher", "All files are up to date.", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        launcher->updateState = row.state;
        launcher->startPendingUntil = row.pending ? launcher->now + 1000 : 0;
        frames();
        EXPECT_EQ(textsIn(kProgressTitle), row.title);
        EXPECT_TRUE(drawnAt(row.detail, 300, 610));
        EXPECT_EQ(isGold(at(760, 597)), row.full);
    }
    // The shimmer sweeps the empty bar while connecting.
    launcher->updateState = UpdateState::Connecting;
    launcher->barFill = 0;
    launcher->now = 100000; // s = 800 / 1600 x 590 + 240 = 535
    frames(1);
    const Rgb shine = at(534, 596);
    const Rgb dark = at(400, 596);
    EXPECT_GT(shine.r, dark.r + 40);
    // Signed out with the world online the ready title asks for the sign-in.
    launcher->signIn = SignInState::SignedOut;
    launcher->updateState = UpdateState::Ready;
    frames(1);
    EXPECT_EQ(textsIn(kProgressTitle), "Sign in to play");
}

TEST_F(Screen, CreateFormHidesTheCaptionAndNoAccountsHidesThePanel) {
    frames(1);
    const DrawnText* tab = text("CREATE ACCOUNT");
    ASSERT_NE(tab, nullptr);
    launcher->repeatField = "left over";
    click(tab->x + 5, tab->y + 5);
    EXPECT_TRUE(launcher->createMode);
    EXPECT_EQ(launcher->repeatField, "");
    EXPECT_EQ(launcher->focus, 0);
    frames();
    EXPECT_FLOAT_EQ(launcher->panelBottom, 196 + 310);
    EXPECT_EQ(text(launcher->shots[0].caption), nullptr);
    EXPECT_TRUE(drawnAt("Account names: 3 to 20 letters or digits.", 64, 406));
    EXPECT_TRUE(drawnAt("Password again", 78, 406 - 50 + 11));

    // Back to sign-in with a name typed: the focus goes to the password.
    launcher->nameField = "wren";
    frames(1);
    click(text("SIGN IN")->x + 5, 221);
    EXPECT_FALSE(launcher->createMode);
    EXPECT_EQ(launcher->focus, 1);

    launcher->noAccounts = true;
    frames(1);
    EXPECT_EQ(launcher->panelBottom, 0);
    EXPECT_EQ(text("SIGN IN"), nullptr);
    EXPECT_NE(text(launcher->shots[0].caption), nullptr);
}

TEST_F(Screen, PasswordsShowAsDotsOnly) {
    launcher->nameField = "wren";
    launcher->passwordField = "hunter";
    launcher->focus = 1;
    frames();
    EXPECT_TRUE(drawnAt("wren", 78, 275));
    for (const DrawnText& d : launcher->drawnTexts) EXPECT_EQ(d.text.find("hunter"), std::string::npos);
    // Six dots 11 pixels apart on the password line (field y 306, value y 325, dots at y + 9).
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(near(at(82 + 11 * k, 334), Palette::Parchment, 40)) << k;
    EXPECT_FALSE(near(at(82 + 11 * 6 + 5, 334), Palette::Parchment, 40));
}

// ---- input through the Launcher

TEST_F(Screen, ReleaseSixPixelsAwayIsNoClick) {
    frames(1);
    const DrawnText* value = text("Minimise launcher");
    ASSERT_NE(value, nullptr);
    const float x = value->x + 10, y = 640;
    launcher->mouseMove(x, y);
    launcher->mouseDown(x, y);
    launcher->mouseUp(x + 6, y);
    EXPECT_FALSE(launcher->clicked);
    launcher->draw();
    EXPECT_EQ(launcher->afterPlay, AfterPlay::Minimise);

    launcher->mouseDown(x, y);
    launcher->mouseUp(x + 5, y - 5);
    EXPECT_TRUE(launcher->clicked);
    launcher->draw();
    EXPECT_FALSE(launcher->clicked);
    EXPECT_EQ(launcher->afterPlay, AfterPlay::Close);

    // A click that no control takes is dropped with its frame.
    launcher->mouseDown(600, 300);
    launcher->mouseUp(600, 300);
    launcher->draw();
    EXPECT_FALSE(launcher->clicked);
}

TEST_F(Screen, PastedPasswordIsCutTo32) {
    launcher->focus = 1;
    const std::string pasted(40, 'p');
    if (!SDL_SetClipboardText(pasted.c_str())) GTEST_SKIP() << "no clipboard: " << SDL_GetError();
    launcher->keyDown(SDLK_V, SDL_KMOD_LCTRL);
    EXPECT_EQ(launcher->passwordField, std::string(32, 'p'));
    // V without Ctrl pastes nothing; the letter comes as text input instead.
    launcher->keyDown(SDLK_V, SDL_KMOD_NONE);
    EXPECT_EQ(launcher->passwordField.size(), 32u);
}

TEST_F(Screen, InputIgnoredWhileSigningIn) {
    launcher->nameField = "wren";
    launcher->passwordField = "secret";
    launcher->focus = 1;
    launcher->signIn = SignInState::SigningIn;
    launcher->lastKeyAt = 7;
    frames(1);
    EXPECT_NE(text("SIGNING IN..."), nullptr);
    launcher->textInput("abc");
    launcher->keyDown(SDLK_BACKSPACE, SDL_KMOD_LCTRL);
    launcher->keyDown(SDLK_TAB, SDL_KMOD_NONE);
    launcher->keyDown(SDLK_RETURN, SDL_KMOD_NONE);
    // Nor do the fields or the tabs take clicks.
    click(100, 280);
    click(text("CREATE ACCOUNT")->x + 5, 221);
    EXPECT_EQ(launcher->passwordField, "secret");
    EXPECT_EQ(launcher->focus, 1);
    EXPECT_FALSE(launcher->createMode);
    EXPECT_EQ(launcher->lastKeyAt, 7u);

    launcher->signIn = SignInState::SignedOut;
    launcher->textInput("x-y z");
    EXPECT_EQ(launcher->passwordField, "secretx-y z");
    launcher->keyDown(SDLK_BACKSPACE, SDL_KMOD_NONE);
    EXPECT_EQ(launcher->passwordField, "secretx-y ");
    launcher->keyDown(SDLK_TAB, SDL_KMOD_LSHIFT);
    EXPECT_EQ(launcher->focus, 0);
    launcher->now = 123456;
    click(100, 330); // the password field
    EXPECT_EQ(launcher->focus, 1);
    EXPECT_EQ(launcher->lastKeyAt, 123456u);
}

TEST_F(Screen, WheelScrollsOnlyOverTheNews) {
    launcher->newsTab = 1;
    frames(1);
    launcher->mouseMove(200, 300);
    launcher->scrollNews(-1);
    EXPECT_EQ(launcher->newsScrollTarget, 0);
    launcher->mouseMove(900, 300);
    launcher->scrollNews(-1);
    EXPECT_EQ(launcher->newsScrollTarget, 60);
    launcher->scrollNews(-100);
    frames(1);
    // Clamped to the content.
    EXPECT_FLOAT_EQ(launcher->newsScrollTarget, std::max(launcher->newsLayout[1].height - 386, 0.0f));
}

TEST_F(Screen, TopStripDragsLeftOfTheLinks) {
    frames(1);
    const DrawnText* website = text("WEBSITE");
    ASSERT_NE(website, nullptr);
    EXPECT_FLOAT_EQ(launcher->dragLimit, website->x - 24);
    const auto test = [&](int x, int y) {
        const SDL_Point p{x, y};
        return hitTest(window, &p, launcher.get());
    };
    EXPECT_EQ(test(5, 5), SDL_HITTEST_DRAGGABLE);
    EXPECT_EQ(test(static_cast<int>(launcher->dragLimit) - 1, 35), SDL_HITTEST_DRAGGABLE);
    EXPECT_EQ(test(static_cast<int>(launcher->dragLimit) + 1, 10), SDL_HITTEST_NORMAL);
    EXPECT_EQ(test(100, 36), SDL_HITTEST_NORMAL);

    launcher->websiteUrl.clear();
    launcher->discordUrl.clear();
    frames(1);
    EXPECT_EQ(launcher->dragLimit, 1014);
    EXPECT_EQ(text("WEBSITE"), nullptr);
}

TEST_F(Screen, ScreenshotBarsSwitchThePicture) {
    ASSERT_GE(launcher->shots.size(), 2u);
    frames();
    click(40 + 26 + 7 + 4, 504); // the second bar: the first is 26 wide, then a 7-pixel gap
    EXPECT_EQ(launcher->shotIndex, 1u);
    EXPECT_EQ(launcher->prevShotIndex, 0);
    EXPECT_EQ(launcher->fadeStartAt, launcher->now);
}

TEST_F(Screen, SignOutAndCloseTakeTheirClicks) {
    launcher->signIn = SignInState::SignedIn;
    launcher->accountName = "Wren";
    launcher->nameField = "Wren";
    launcher->lampMarks = -1; // no balance: the card is shorter and shows no coin
    frames();
    EXPECT_FLOAT_EQ(launcher->panelBottom, 196 + 150);
    EXPECT_EQ(text("Dazi Zizas"), nullptr);
    const DrawnText* link = text("Sign out");
    ASSERT_NE(link, nullptr);
    EXPECT_FLOAT_EQ(link->x + launcher->fonts[3].measure("Sign out"), 40 + 330 - 24);
    click(link->x + 5, link->y + 5);
    EXPECT_EQ(launcher->signIn, SignInState::SignedOut);
    EXPECT_EQ(launcher->accountName, "");
    EXPECT_EQ(launcher->focus, 1);

    EXPECT_TRUE(launcher->isRunning());
    click(1097, 18);
    EXPECT_FALSE(launcher->isRunning());
}

} // namespace
