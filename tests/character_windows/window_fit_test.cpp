// Windows, panels and texts in the game window as the stand-in font draws
// them: every window stays inside the game window at every size and scale the
// options allow, the floating sections' first spots keep off each other and
// off the HUD, and the texts that used to crowd keep off frames and each other.
#include <SDL3/SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "client/core/client.hpp"
#include "client/ui/toolkit.hpp"
#include "tests/support/headless_client.hpp"
#include "tools/art_gen/generate.hpp"

namespace {

struct Drawn {
    std::string text;
    float x = 0, y = 0;
    Colour colour = 0;
};

// Which pixels of a part of the picture are set; the part's top left is (x0, y0).
struct Mask {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<bool> on;
    bool at(int x, int y) const {
        x -= x0;
        y -= y0;
        return x >= 0 && y >= 0 && x < w && y < h && on[static_cast<std::size_t>(y * w + x)];
    }
};

bool inside(const SDL_FRect& r, float W, float H) {
    return r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= W && r.y + r.h <= H;
}
bool overlap(const SDL_FRect& a, const SDL_FRect& b) {
    const SDL_FRect o = intersectRect(a, b);
    return o.w > 0 && o.h > 0;
}
std::string str(const SDL_FRect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.w)) + ", " +
           std::to_string(int(r.h)) + ")";
}

// A headless Client in the world with the stand-in art's font, drawing into a
// target as large as the game window it is laid out for.
struct FitTest : testing::Test {
    // Rasterising the font takes a moment: once for every case.
    static inline ScratchDir* art = nullptr;
    static inline bool made = false;
    static void SetUpTestSuite() {
        art = new ScratchDir("fit_font");
        artgen::Options options;
        options.outDir = art->path.string();
        artgen::Output out(options);
        artgen::writeGameFont(out);
        made = out.ok();
    }
    static void TearDownTestSuite() {
        delete art;
        art = nullptr;
    }

    std::unique_ptr<HeadlessClient> host;
    Client* c = nullptr;
    SDL_Texture* target = nullptr;
    std::vector<Drawn> drawn;
    float W = 0, H = 0;
    mmo::u64 now = 5000;

    void SetUp() override {
        ASSERT_TRUE(made);
        host = std::make_unique<HeadlessClient>(art->file("assets"));
        c = host->client.get();
        ASSERT_GT(c->fontHeight, 0) << "the font was not loaded";
        c->textTap = [this](const std::string& t, float x, float y, Colour colour) { drawn.push_back({t, x, y, colour}); };
        c->requestTap = [](const mmo::Writer&) {};
        c->accountStage = InWorld;
        c->ownId = 1;
        CreatureView& self = c->creatures[1];
        self.id = 1;
        self.player = 1;
        self.name = "Wren";
        self.position = self.previousPosition = {100, 100, 7};
    }
    void TearDown() override {
        if (target) SDL_DestroyTexture(target);
    }

    // Lays the client out for a W x H game window with the "ui" setting given.
    void windowOf(int width, int height, int setting) {
        W = static_cast<float>(width);
        H = static_cast<float>(height);
        c->uiScaleSetting = setting;
        c->layout(width, height);
        if (target) SDL_DestroyTexture(target);
        target = SDL_CreateTexture(host->sdl.renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, width, height);
        ASSERT_NE(target, nullptr);
        SDL_SetRenderTarget(host->sdl.renderer, target);
    }

    // The pixels of a part of the target: set where alpha is not 0, or (edges)
    // where a pixel differs clearly from the one right of it or below it.
    Mask read(bool alpha, SDL_Rect part) {
        const SDL_Rect whole{0, 0, int(W), int(H)};
        SDL_GetRectIntersection(&part, &whole, &part);
        Mask m;
        m.x0 = part.x;
        m.y0 = part.y;
        SDL_Surface* raw = SDL_RenderReadPixels(host->sdl.renderer, &part);
        if (!raw) return m;
        SDL_Surface* shot = SDL_ConvertSurface(raw, SDL_PIXELFORMAT_RGBA32);
        SDL_DestroySurface(raw);
        if (!shot) return m;
        m.w = shot->w;
        m.h = shot->h;
        m.on.assign(static_cast<std::size_t>(m.w * m.h), false);
        auto px = [&](int x, int y) { return static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4; };
        auto differs = [&](const Uint8* a, const Uint8* b) {
            for (int k = 0; k < 3; ++k)
                if (std::abs(int(a[k]) - int(b[k])) > 24) return true;
            return false;
        };
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * m.w + x);
                if (alpha) {
                    m.on[i] = px(x, y)[3] != 0;
                    continue;
                }
                if (x + 1 < m.w && differs(px(x, y), px(x + 1, y))) m.on[i] = m.on[i + 1] = true;
                if (y + 1 < m.h && differs(px(x, y), px(x, y + 1))) m.on[i] = m.on[i + static_cast<std::size_t>(m.w)] = true;
            }
        SDL_DestroySurface(shot);
        return m;
    }

    // The frames and fills of a drawing without its texts: the edges between them.
    Mask edgesOf(const std::function<void()>& draw) {
        Texture sheets[3];
        for (int k = 0; k < 3; ++k) std::swap(sheets[k], c->fontSheets[k]);
        SDL_SetRenderDrawColor(host->sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(host->sdl.renderer);
        drawn.clear();
        draw();
        for (int k = 0; k < 3; ++k) std::swap(sheets[k], c->fontSheets[k]);
        return read(false, {0, 0, int(W), int(H)});
    }
    // The pixels one drawn text sets, its shadow included.
    Mask inkOf(const Drawn& d) {
        SDL_SetRenderDrawColor(host->sdl.renderer, 0, 0, 0, 0);
        SDL_RenderClear(host->sdl.renderer);
        auto tap = std::move(c->textTap);
        c->textTap = nullptr;
        c->drawText(d.text, d.x, d.y, d.colour | 0xff000000u, static_cast<float>(c->uiScale));
        c->textTap = std::move(tap);
        const auto k = static_cast<float>(c->uiScale);
        return read(true, {int(d.x - 4 * k), int(d.y - 8 * k), int(c->textWidth(d.text, k) + 10 * k), int(24 * k)});
    }

    // Fails for each watched text that has a pixel on an edge of the drawing
    // or on a pixel of another text.
    void expectClear(const std::function<void()>& draw, const std::vector<std::string>& watched, const std::string& what) {
        const Mask edges = edgesOf(draw);
        const std::vector<Drawn> texts = drawn;
        // Only the texts near a watched one can touch it.
        const auto s = static_cast<float>(c->uiScale);
        auto near = [&](const Drawn& d) { return SDL_FRect{d.x - 4 * s, d.y - 8 * s, c->textWidth(d.text, s) + 10 * s, 24 * s}; };
        std::vector<Mask> inks(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (const std::string& name : watched)
                for (const Drawn& w : texts)
                    if (w.text == name && overlap(near(w), near(texts[i])) && inks[i].w == 0) inks[i] = inkOf(texts[i]);
        for (const std::string& name : watched) {
            const auto it = std::find_if(texts.begin(), texts.end(), [&](const Drawn& d) { return d.text == name; });
            ASSERT_NE(it, texts.end()) << what << ": \"" << name << "\" was not drawn";
            const auto i = static_cast<std::size_t>(it - texts.begin());
            int onEdge = 0;
            std::vector<std::string> touching;
            for (int y = inks[i].y0; y < inks[i].y0 + inks[i].h; ++y)
                for (int x = inks[i].x0; x < inks[i].x0 + inks[i].w; ++x) {
                    if (!inks[i].at(x, y)) continue;
                    onEdge += edges.at(x, y);
                    for (std::size_t j = 0; j < inks.size(); ++j)
                        if (j != i && inks[j].at(x, y) &&
                            std::find(touching.begin(), touching.end(), texts[j].text) == touching.end())
                            touching.push_back(texts[j].text);
                }
            EXPECT_EQ(onEdge, 0) << what << ": \"" << name << "\" lies on a frame";
            for (const std::string& other : touching) ADD_FAILURE() << what << ": \"" << name << "\" touches \"" << other << "\"";
        }
    }

    // Fails where a floating section covers the character frame, the round map, the chat or the action bar.
    void expectOffTheHud(const SDL_FRect& panel) {
        const struct {
            int frame;
            const char* name;
        } frames[] = {{CharacterFrame, "character frame"}, {RoundMapFrame, "round map"}, {ChatFrame, "chat"},
                      {ActionBarFrame, "action bar"}};
        for (const auto& f : frames)
            EXPECT_FALSE(overlap(panel, c->hudFrames.placed[f.frame])) << str(panel) << " covers the " << f.name;
    }

    CreatureView& place(mmo::u32 id, mmo::i32 dx, mmo::i32 dy, bool npc) {
        CreatureView& k = c->creatures[id];
        k.id = id;
        k.position = k.previousPosition = {100 + dx, 100 + dy, 7};
        k.npc = npc;
        k.player = npc ? 0 : 1;
        k.name = npc ? "Tobin the Innkeeper" : "Maelis";
        return k;
    }
};

// The two scales the options allow, each in the smallest window that has it.
struct Scale {
    int width, height, setting, expected;
};
constexpr Scale kScales[] = {{960, 600, 1, 1}, {1920, 1200, 2, 2}};

} // namespace

TEST_F(FitTest, CrowdedTextsKeepOffFramesAndEachOtherAtBothScales) {
    struct Case {
        const char* what;
        std::function<void()> open;
        std::function<void()> draw;
        std::vector<std::string> watched;
    };
    const std::vector<Case> cases = {
        {"the leave dialog",
         [&] {
             c->logoutDialog.open = 1;
             c->logoutDialog.lampExit = TilePos{100, 98, 7};
         },
         [&] { c->drawLogout(); },
         {"Step into the lamplight and leave this place?"}},
        {"the shop's amount buttons",
         [&] {
             place(5, -2, 0, true);
             c->shop.open = 1;
             c->shop.keeper = c->shop.lastKeeper = 5;
             c->shop.keeperName = "Tobin";
             c->shop.items = {{7, 400, 0}, {12, 90, 0}};
             c->shop.selected = 7;
             c->shop.amount = 12;
         },
         [&] { c->drawShop(); },
         {"-10", "+10", "-", "+", "Max"}},
        {"the outfit window's add-ons and title",
         [&] {
             c->creatures[1].look = 1;
             c->openOutfitWindow();
         },
         [&] { c->drawOutfit(now); },
         {"Greyed pieces are earned on errands.", "Title"}},
        {"the trade prompt's counts",
         [&] {
             place(6, 1, 0, false);
             c->trade.state = 1;
             c->trade.partnerName = "Maelis";
             c->trade.partnerItems = {{ItemSlot{3, 25}, {}}, {ItemSlot{4, 100}, {}}};
         },
         [&] { c->drawTradePrompt(); },
         {"25", "100"}},
        {"the inspect window's skills",
         [&] {
             place(6, 1, 0, false);
             c->inspectInfo.open = 1;
             c->inspectInfo.id = 6;
             c->inspectInfo.name = "Maelis";
             c->inspectInfo.level = 20;
             for (auto& k : c->inspectInfo.skills) k = 100;
         },
         [&] { c->drawInspect(now); },
         {"Smithing", "Cooking"}},
        {"the sign-in form's focused field and a button, both with descenders",
         [&] {
             c->accountName = "jumping quickly";
             c->accountFocus = 0;
         },
         [&] { c->drawLogin(W, H, now + 500); }, // the caret's half second
         {"jumping quickly_", "Forgot password?"}},
    };
    for (const Scale& scale : kScales) {
        windowOf(scale.width, scale.height, scale.setting);
        ASSERT_EQ(c->uiScale, scale.expected);
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + " at scale " + std::to_string(scale.expected));
            k.open();
            expectClear(k.draw, k.watched, k.what);
        }
    }
}

// Every size the player may give the game window, with each "ui" setting; the
// setting that cannot be had there falls back to the small scale.
TEST_F(FitTest, EveryWindowStaysInsideTheGameWindowAtEverySizeAndScale) {
    const std::string story(1500, 'a');
    std::string longStory;
    for (int i = 0; i < 40; ++i) longStory += "The rats came up from the old cellar again tonight. ";
    struct Window {
        const char* what;
        std::function<void()> open;
        std::function<void()> draw;
        std::function<std::vector<SDL_FRect>()> rects; // the window and the buttons that must stay pressable
        bool textsOnScreen = false; // no rectangle to check: every line it draws starts on screen
    };
    const std::vector<Window> windows = {
        {"options", [&] { c->optionsWindow.open = 1; }, [&] { c->drawOptions(W, H); },
         [&] {
             return std::vector<SDL_FRect>{c->optionsWindow.tabRects[0], c->optionsWindow.tabRects[2],
                                           c->optionsWindow.optionRects[14], c->optionsWindow.optionRects[15]};
         }},
        {"log-out dialog", [&] { c->logoutDialog.open = 1; }, [&] { c->drawLogout(); },
         [&] {
             return std::vector<SDL_FRect>{c->logoutDialog.rect, c->logoutDialog.confirm, c->logoutDialog.cancel};
         }},
        {"outfit window", [&] { c->openOutfitWindow(); }, [&] { c->drawOutfit(now); },
         [&] {
             return std::vector<SDL_FRect>{c->outfitWindow.rect, c->outfitWindow.confirm, c->outfitWindow.close};
         }},
        {"inspect window",
         [&] {
             place(6, 1, 0, false);
             c->inspectInfo.open = 1;
             c->inspectInfo.id = 6;
         },
         [&] { c->drawInspect(now); },
         [&] {
             return std::vector<SDL_FRect>{c->inspectInfo.rect, c->inspectInfo.closeBox};
         }},
        {"death report with a long list",
         [&] {
             DeathReport& d = c->deathReport;
             d.shown = 1;
             d.slayer = longStory;
             d.levelBefore = 20;
             d.levelAfter = 19;
             for (mmo::u8 k = 0; k < 14; ++k) d.skillLosses.push_back({k, 50, 49});
             d.dropped.assign(40, ItemSlot{3, 2});
         },
         [&] { c->drawDeath(now); },
         [&] {
             return std::vector<SDL_FRect>{c->deathRect, c->deathContinueRect};
         }},
        {"errand offer with a long story",
         [&] {
             place(5, -1, 0, true);
             ErrandOffer& o = c->errandOffer;
             o.open = 1;
             o.npc = 5;
             o.heading = "Rats";
             o.body = longStory;
             o.asked = story;
             o.where = "The cellar";
             o.experience = 100;
         },
         [&] { c->drawErrandOffer(); },
         [&] {
             return std::vector<SDL_FRect>{c->offerRect, c->errandOffer.accept, c->errandOffer.decline};
         }},
        {"dungeon run panel of a large party",
         [&] {
             DungeonRun& run = c->dungeonRun;
             run.state = 1;
             run.name = std::string(300, 'N');
             run.secondsLeft = 600;
             run.updatedAt = now;
             run.hallsTotal = 3;
             run.members.assign(120, DungeonMember{"Tamsin", 0, 80});
         },
         [&] { c->drawDungeon(now, static_cast<float>(c->uiScale)); }, [&] { return std::vector<SDL_FRect>{}; }, true},
        {"trade prompt with many things",
         [&] {
             place(6, 1, 0, false);
             c->trade.state = 1;
             c->trade.partnerName = "Maelis";
             c->trade.partnerItems.assign(30, TradeItem{ItemSlot{3, 65535}, {}});
         },
         [&] { c->drawTradePrompt(); }, [&] { return std::vector<SDL_FRect>{c->tradeRect}; }},
    };
    const struct {
        int width, height;
    } sizes[] = {{960, 600}, {1280, 800}, {1600, 1000}, {1920, 1200}, {2560, 1440}};
    for (const bool newLayout : {true, false}) {
        c->newLayout = newLayout;
        for (const auto& size : sizes)
            for (const int setting : {1, 2}) {
                windowOf(size.width, size.height, setting);
                for (const Window& w : windows) {
                    SCOPED_TRACE(std::string(w.what) + " in " + std::to_string(size.width) + " x " +
                                 std::to_string(size.height) + (newLayout ? " new" : " classic") + ", setting " +
                                 std::to_string(setting) + ", scale " + std::to_string(c->uiScale));
                    w.open();
                    drawn.clear();
                    w.draw();
                    for (const SDL_FRect& r : w.rects()) EXPECT_TRUE(inside(r, W, H)) << str(r);
                    if (!w.textsOnScreen) continue;
                    for (const Drawn& d : drawn)
                        ASSERT_TRUE(d.x >= -1 && d.y >= 0 && d.x < W && d.y < H)
                            << "\"" << d.text.substr(0, 20) << "\" at " << d.x << ", " << d.y;
                }
            }
    }
    // The scale follows the options window: Large only where it fits whole.
    windowOf(1600, 1000, 2);
    EXPECT_EQ(c->uiScale, 1);
    windowOf(1920, 1200, 2);
    EXPECT_EQ(c->uiScale, 2);
}

// The floating sections' first spots in the new layout, as drawn with their
// measured heights: apart from each other and off the HUD frames.
TEST_F(FitTest, FloatingSectionsStartApartAndOffTheHud) {
    c->newLayout = true;
    // The sections shown at first, and the spells, which used to cover the round map at the large scale.
    c->showBattleList = 1;
    c->showSkills = 0;
    c->showSpells = 1;
    c->showFriends = 0;
    place(7, 2, 1, false).npc = 0;
    c->creatures[7].player = 0;
    c->creatures[7].name = "Sewer rat";
    const struct {
        int width, height, setting;
    } sizes[] = {{960, 600, 1}, {1280, 800, 1}, {1600, 1000, 1}, {1920, 1200, 2}, {2560, 1440, 2}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + " setting " +
                     std::to_string(size.setting));
        c->floatingPanels.clear();
        c->followsDefault.clear();
        std::fill(std::begin(c->floatingHeights), std::end(c->floatingHeights), 0.0f);
        windowOf(size.width, size.height, size.setting);
        // The first frame measures the sections, the second places them by what it measured.
        for (int frame = 0; frame < 3; ++frame) c->drawFloatingPanels(c->creatures[1]);
        const std::vector<SDL_FRect> panels = c->floatingPanelRects;
        ASSERT_EQ(panels.size(), 4u);
        for (std::size_t i = 0; i < panels.size(); ++i) {
            EXPECT_TRUE(inside(panels[i], W, H)) << str(panels[i]);
            for (std::size_t j = i + 1; j < panels.size(); ++j)
                EXPECT_FALSE(overlap(panels[i], panels[j])) << str(panels[i]) << " covers " << str(panels[j]);
            expectOffTheHud(panels[i]);
        }
    }
    // A spot the player chose stays as chosen, over the others or not.
    c->followsDefault.erase(BackpackPanel);
    c->floatingPanels[BackpackPanel] = {300, 300};
    c->drawFloatingPanels(c->creatures[1]);
    EXPECT_FLOAT_EQ(c->floatingPanels[BackpackPanel].x, 300);
    EXPECT_FLOAT_EQ(c->floatingPanels[BackpackPanel].y, 300);
}

// In the smallest window the Skills section is taller than any spot left free
// by the HUD, the own character and the sections before it: it and every other
// section the player shows still keep off the chat, the action bar, the round
// map and the character frame, covering the world instead.
TEST_F(FitTest, SectionsWithNoFreeSpotStillKeepOffTheHud) {
    c->newLayout = true;
    c->showBattleList = c->showSkills = c->showSpells = c->showFriends = 1;
    windowOf(960, 600, 1);
    for (int frame = 0; frame < 3; ++frame) c->drawFloatingPanels(c->creatures[1]);
    const std::vector<SDL_FRect> panels = c->floatingPanelRects;
    ASSERT_EQ(panels.size(), 6u);
    for (const SDL_FRect& panel : panels) {
        EXPECT_TRUE(inside(panel, W, H)) << str(panel);
        expectOffTheHud(panel);
    }
}

// The classic status line beside the side panels: in the smallest window what
// does not fit is left out from the right instead of running into the panel;
// a wider window still shows it all.
TEST_F(FitTest, TheClassicStatusLineKeepsOutOfTheSidePanel) {
    c->newLayout = false;
    c->isPremium = 1;
    c->creatures[1].name = "Wendeline Ashcombe";
    c->stats.level = 12;
    c->stats.order = 1;
    c->stats.capacity = 5200;
    c->stats.carried = 3830;
    c->stats.foodSeconds = 600;
    c->worldNow = 1000;
    for (const auto& [width, height, allShown] : {std::tuple{960, 600, false}, std::tuple{1280, 800, true}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        windowOf(width, height, 1);
        drawn.clear();
        c->drawStatusBar(c->creatures[1]);
        const SDL_FRect line = c->statusRect;
        ASSERT_GT(line.w, 0);
        bool premium = false;
        for (const Drawn& d : drawn) {
            EXPECT_LE(d.x + c->textWidth(d.text, 1), line.x + line.w) << "\"" << d.text << "\" runs past the line";
            premium = premium || d.text == "Premium";
        }
        EXPECT_TRUE(premium || !allShown) << "\"Premium\" is left out where there is room for it";
    }
}

// The chat's tab row in the chat's own width: with the guild's tab and every
// private conversation open the tabs share the width, each label inside its
// tab, where a wider window keeps every label whole.
TEST_F(FitTest, TheChatTabsStayInsideTheChat) {
    c->newLayout = true;
    c->guild.inGuild = 1;
    const struct {
        int width, height, privates;
        bool whole;
    } cases[] = {{960, 600, 0, false}, {960, 600, 6, false}, {1280, 800, 0, true}, {1920, 1200, 6, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.width) + " x " + std::to_string(k.height) + ", " + std::to_string(k.privates) +
                     " private tabs");
        constexpr int firstPrivate = 7; // the private tabs follow the seven fixed ones
        for (int i = 0; i < kChatTabCount - firstPrivate; ++i)
            c->privateNames[firstPrivate + i] = i < k.privates ? "Wendeline Ashcombe " + std::to_string(i) : "";
        windowOf(k.width, k.height, k.width >= 1920 ? 2 : 1);
        drawn.clear();
        c->drawChat(now);
        const SDL_FRect chat = c->chatRect;
        std::vector<SDL_FRect> tabs;
        for (const SDL_FRect& tab : c->chatTabRects)
            if (tab.w > 0) tabs.push_back(tab);
        ASSERT_EQ(tabs.size(), 7u + static_cast<std::size_t>(k.privates));
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            EXPECT_TRUE(tabs[i].x >= chat.x && tabs[i].x + tabs[i].w <= chat.x + chat.w) << str(tabs[i]) << " in " << str(chat);
            for (std::size_t j = i + 1; j < tabs.size(); ++j) EXPECT_FALSE(overlap(tabs[i], tabs[j])) << str(tabs[i]);
        }
        const auto s = static_cast<float>(c->uiScale);
        for (const Drawn& d : drawn) {
            if (d.y >= chat.y + 19 * s) continue; // the log below the tab row
            const auto tab = std::find_if(tabs.begin(), tabs.end(), [&](const SDL_FRect& t) { return d.x >= t.x && d.x < t.x + t.w; });
            ASSERT_NE(tab, tabs.end()) << "\"" << d.text << "\" lies on no tab";
            EXPECT_LE(d.x + c->textWidth(d.text, s), tab->x + tab->w) << "\"" << d.text << "\" passes its tab";
        }
        const bool whole = std::any_of(drawn.begin(), drawn.end(), [](const Drawn& d) { return d.text == "Server Log"; });
        EXPECT_TRUE(whole || !k.whole) << "a label is cut where the row has room";
    }
}

// A guild's invitation card sits below the trade prompt, however far the
// prompt grows for the counts it shows, drawn in the window list's order.
TEST_F(FitTest, TheGuildCardKeepsBelowAGrownTradePrompt) {
    place(6, 1, 0, false);
    c->guild.inGuild = 0;
    c->guild.invitations = {"Lampwardens"};
    c->trade.state = 1;
    c->trade.partnerName = "Maelis";
    for (const mmo::u16 count : {1, 100, 65535}) {
        c->trade.partnerItems = {{ItemSlot{3, count}, {}}};
        for (const Scale& scale : kScales) {
            SCOPED_TRACE(std::to_string(count) + " at scale " + std::to_string(scale.expected));
            windowOf(scale.width, scale.height, scale.setting);
            c->draw(now);
            const SDL_FRect prompt = c->tradeRect, card = c->guildCardRect;
            ASSERT_GT(prompt.h, 0);
            ASSERT_GT(card.h, 0);
            EXPECT_FALSE(overlap(prompt, card)) << str(prompt) << " and " << str(card);
            EXPECT_TRUE(inside(card, W, H)) << str(card);
        }
    }
}
