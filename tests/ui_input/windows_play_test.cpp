// The windows over the world tried as a new user would: the real client,
// driven by window events through its frame loop, against the stand-in
// server on loopback. On an empty spot of each window a left press, a right
// press, Alt and a right press, a look press, a wheel turn and a drop of a
// backpack thing reach nothing beneath: the server logs no request that acts
// on the world and the thing stays in the backpack. With a modal window open,
// an action key, a resize grip and an Alt drag of the HUD do nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "shared/files.hpp"
#include "tests/support/frame_player.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

constexpr mmo::u16 kBread = 29;
const TilePos kChest{101, 101, 0};
const TilePos kTobin{96, 102, 0};
const TilePos kAnvil{96, 97, 0};

// The requests that would mean a press, a drop or a key reached the world, a slot or the action bar.
const char* const kWorldKinds[] = {"kind=2 ", "kind=3 ", "kind=5 ", "kind=6 ", "kind=7 ", "kind=8 ",
                                   "kind=10 ", "kind=13 ", "kind=17 ", "kind=25 ", "kind=50 "};

// What a drop of a backpack thing on the window does.
enum class Drop {
    Nothing,      // the thing stays where it was
    AsksHowMany,  // the trade window offers it, the depot takes it in: how many is asked, and that is cancelled
    ClosesFirst,  // a popup: the press on the backpack slot outside it closes it, so there is no drop on it
};

struct WindowsOverTheWorld : testing::Test {
    StandIn server;
    HeadlessClient client;
    Player player{client};

    void SetUp() override {
        client->firstRun = 0;
        ASSERT_TRUE(enterWorld(client, player, server.port())) << client->lastServerText;
        ASSERT_EQ(player.carried(kBread), 3);
    }
    TilePos own() { return client->findCreature(client->ownId)->position; }
    bool until(const std::function<bool()>& done) { return player.passUntil(done, 3000); }
    // The server's requests since line from that act on the world.
    std::vector<std::string> worldRequests(std::size_t from) const {
        const std::vector<std::string> log = server.log();
        std::vector<std::string> found;
        for (std::size_t i = from; i < log.size(); ++i)
            for (const char* kind : kWorldKinds)
                if (log[i].find(kind) != std::string::npos) found.push_back(log[i]);
        return found;
    }
    // Whether the last frame left anything pressable at the point.
    bool pressable(float x, float y) const {
        const Client& c = *client.client;
        auto in = [&](const SDL_FRect& r) { return r.w > 0 && mmo::pointInRect(r, x, y); };
        auto anyIn = [&](const auto& list, auto rect) {
            return std::any_of(list.begin(), list.end(), [&](const auto& e) { return in(rect(e)); });
        };
        auto rectOf = [](const auto& e) { return e.rect; };
        if (anyIn(c.topClicks, rectOf) || anyIn(c.socialClicks, rectOf) || anyIn(c.itemSlotHits, rectOf) ||
            anyIn(c.talkButtons, rectOf) || anyIn(c.questLog.rowHits, rectOf) || anyIn(c.questLog.boxHits, rectOf) ||
            anyIn(c.craftingWindow.rowHits, rectOf) || anyIn(c.marketFieldHits, rectOf) || anyIn(c.shop.cells, rectOf))
            return true;
        const SDL_FRect singles[] = {c.talkCloseRect,
                                     c.questLog.closeRect,
                                     c.questLog.abandonRect,
                                     c.questLog.tabRects[0],
                                     c.questLog.tabRects[1],
                                     c.questLog.tabRects[2],
                                     c.craftingWindow.closeRect,
                                     c.craftingWindow.makeRect,
                                     c.depotWindow.marketButton,
                                     c.inspectInfo.closeBox,
                                     c.outfitWindow.confirm,
                                     c.outfitWindow.close,
                                     c.outfitWindow.previousOutfit,
                                     c.outfitWindow.nextOutfit,
                                     c.outfitWindow.previousMount,
                                     c.outfitWindow.nextMount,
                                     c.outfitWindow.previousTitle,
                                     c.outfitWindow.nextTitle,
                                     c.outfitWindow.addonToggles[0],
                                     c.outfitWindow.addonToggles[1],
                                     c.shop.closeRect};
        if (std::any_of(std::begin(singles), std::end(singles), in)) return true;
        return std::any_of(std::begin(c.shop.buttons), std::end(c.shop.buttons), in);
    }
    // A point of the window that nothing on it takes, over the world view.
    SDL_FPoint emptySpot(const SDL_FRect& r) const {
        for (float y = r.y + r.h - 5; y > r.y + 4; y -= 3)
            for (float x = r.x + 5; x < r.x + r.w - 4; x += 3)
                if (!pressable(x, y) && client.client->overWorld(x, y)) return {x, y};
        ADD_FAILURE() << "no empty spot on the window";
        return {r.x + 2, r.y + 2};
    }

    // Every kind of press, a wheel turn and a drop on an empty spot of the window rect gives.
    void tryEverything(const std::string& name, const std::function<SDL_FRect()>& rect,
                       const std::function<bool()>& stillOpen, Drop drop = Drop::Nothing) {
        SCOPED_TRACE(name);
        player.passes(2);
        ASSERT_GT(rect().w, 0) << "the window is drawn";
        const SDL_FPoint at = emptySpot(rect());
        const std::size_t from = server.log().size();
        client->walkGoalActive = 0; // the walk here has ended: the player stands still
        player.click(at.x, at.y);
        player.click(at.x, at.y, SDL_BUTTON_RIGHT);
        player.hold(SDL_KMOD_LALT);
        player.click(at.x, at.y, SDL_BUTTON_RIGHT);
        player.hold(SDL_KMOD_LSHIFT);
        player.click(at.x, at.y);
        player.hold(SDL_KMOD_NONE);
        player.moveTo(at.x, at.y);
        player.wheel(1);
        player.wheel(-1);
        ASSERT_TRUE(stillOpen()) << "a press on an empty spot leaves the window open";
        // A thing of the backpack let go on the window stays in the backpack.
        const ItemSlotHit* bread = player.slotHolding(2, kBread);
        ASSERT_NE(bread, nullptr) << "the bread's slot is not under the window";
        const SDL_FRect b = bread->rect;
        player.drag(b.x + b.w / 2, b.y + b.h / 2, at.x, at.y);
        if (drop == Drop::AsksHowMany) {
            EXPECT_EQ(client->amountDialog.open, 1) << "how many";
            player.key(SDL_SCANCODE_ESCAPE);
        }
        player.passes(20);
        EXPECT_EQ(worldRequests(from), std::vector<std::string>{});
        EXPECT_EQ(player.carried(kBread), 3);
        EXPECT_EQ(client->contextMenu.open, 0) << "no menu of the world beneath";
        EXPECT_EQ(client->walkGoalActive, 0) << "no walk to the world beneath";
        EXPECT_EQ(client->amountDialog.open, 0);
        EXPECT_EQ(stillOpen(), drop != Drop::ClosesFirst);
    }
};

TEST_F(WindowsOverTheWorld, AnEmptySpotOfEachWindowTakesEveryPressWheelAndDrop) {
    Client& c = *client;
    struct Opened {
        const char* name;
        std::function<void()> open;
        std::function<SDL_FRect()> rect;
        std::function<bool()> shown;
        std::function<void()> close;
        Drop drop = Drop::Nothing;
    };
    const Opened windows[] = {
        {"Quest Log", [&] { c.questLog.open = 1; }, [&] { return c.questLog.rect; }, [&] { return c.questLog.open != 0; },
         [&] { c.questLog.open = 0; }},
        {"Bestiary", [&] { c.toggleBestiary(); }, [&] { return c.bestiaryWindow.rect; },
         [&] { return c.bestiaryWindow.open != 0; }, [&] { c.bestiaryWindow.open = 0; }},
        {"Spell book", [&] { c.spellBook.open = 1; }, [&] { return c.spellBook.rect; },
         [&] { return c.spellBook.open != 0; }, [&] { c.spellBook.open = 0; }},
        {"Paths", [&] { c.togglePaths(); }, [&] { return c.pathsWindow.rect; }, [&] { return c.pathsWindow.open != 0; },
         [&] { c.pathsWindow.open = 0; }},
        {"Guild window", [&] { c.toggleGuildWindow(); }, [&] { return c.guildRect; },
         [&] { return c.guildWindow.open != 0; }, [&] { c.guildWindow.open = 0; }},
        {"Outfit", [&] { c.openOutfitWindow(); }, [&] { return c.outfitWindow.rect; },
         [&] { return c.outfitWindow.open != 0; }, [&] { c.outfitWindow.open = 0; }, Drop::ClosesFirst},
        {"Trade",
         [&] {
             c.trade.state = 3;
             c.trade.partnerName = "Bryn";
         },
         [&] { return c.tradeRect; }, [&] { return c.trade.state != 0; }, [&] { c.trade = TradeState{}; },
         Drop::AsksHowMany},
    };
    for (const Opened& w : windows) {
        w.open();
        tryEverything(w.name, w.rect, w.shown, w.drop);
        w.close();
        player.passes(2);
    }

    // The depot at the chest beside the start, and the market from its button.
    const SDL_FPoint chest = player.tileCentre(kChest.x, kChest.y);
    player.click(chest.x, chest.y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(until([&] { return c.depotWindow.open == 1 && c.depotWindow.rect.w > 0; })) << "the depot opens";
    tryEverything(
        "Depot", [&] { return c.depotWindow.rect; }, [&] { return c.depotWindow.open != 0; }, Drop::AsksHowMany);
    player.click(c.depotWindow.marketButton);
    ASSERT_TRUE(until([&] { return c.market.open == 1 && c.marketRect.w > 0; })) << "the market opens";
    tryEverything("Market", [&] { return c.marketRect; }, [&] { return c.market.open != 0; });
}

TEST_F(WindowsOverTheWorld, TheConversationTheShopAndTheAnvilTakeWhatLandsOnThem) {
    Client& c = *client;
    ASSERT_TRUE(player.walkTo({97, 101, 0}));
    const SDL_FPoint tobin = player.tileCentre(kTobin.x, kTobin.y);
    player.click(tobin.x, tobin.y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(until([&] { return c.talkRect.w > 0 && !c.talkButtons.empty(); })) << "the conversation";
    tryEverything("Conversation", [&] { return c.talkRect; }, [&] { return c.talk.isOpen != 0; });
    const auto trade = std::find_if(c.talkButtons.begin(), c.talkButtons.end(),
                                    [](const TalkButton& b) { return b.keyword == "trade"; });
    ASSERT_NE(trade, c.talkButtons.end());
    player.click(trade->rect);
    ASSERT_TRUE(until([&] { return c.shop.open == 1 && c.shop.rect.w > 0; })) << "the keeper's wares";
    tryEverything(
        "NPC shop", [&] { return c.shop.rect; }, [&] { return c.shop.open != 0; });
    c.shop.open = 0;

    ASSERT_TRUE(player.walkTo({97, 98, 0}));
    const SDL_FPoint anvil = player.tileCentre(kAnvil.x, kAnvil.y);
    player.click(anvil.x, anvil.y, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(until([&] { return c.craftingWindow.open == 1 && c.craftingWindow.rect.w > 0; })) << "the anvil";
    tryEverything("Crafting", [&] { return c.craftingWindow.rect; }, [&] { return c.craftingWindow.open != 0; });
}

} // namespace

namespace {

// With a modal window open an action key bound to a thing, a right press on a
// resize grip and an Alt drag of a HUD frame do nothing; with none open the key uses the thing.
TEST_F(WindowsOverTheWorld, ModalWindowsLeaveTheActionKeysGripsAndHudAlone) {
    Client& c = *client;
    c.keyBindings[0] = HotkeyBinding{6, kBread};
    struct Modal {
        const char* name;
        std::function<void()> open;
    };
    const Modal modals[] = {
        {"store", [&] { c.store.open = 1; }},
        {"amount dialog",
         [&] {
             const ItemSlotHit* bread = player.slotHolding(2, kBread);
             ASSERT_NE(bread, nullptr);
             ThingPlace ground;
             ground.pos = own();
             c.openAmountDialog(MoveAmount, bread->place, ground, bread->thing);
         }},
        {"market confirmation",
         [&] {
             c.depotWindow.open = 1;
             c.market.open = 1;
             c.market.confirm = MarketPlace;
         }},
        {"guild confirmation",
         [&] {
             c.guildWindow.open = 1;
             c.guildWindow.pending = PendingLeave;
         }},
        {"log-out dialog", [&] { c.logoutDialog.open = 1; }},
        {"errand offer",
         [&] {
             c.errandOffer.open = 1;
             c.errandOffer.npc = c.ownId; // a giver within reach keeps the offer open
         }},
    };
    const std::size_t from = server.log().size();
    for (const Modal& m : modals) {
        SCOPED_TRACE(m.name);
        m.open();
        player.passes(2);
        ASSERT_TRUE(c.modalWindowShown());
        player.key(SDL_SCANCODE_F1);
        EXPECT_EQ(c.useTargetPending, 0);

        // Opened again before each press: a press outside the log-out dialog closes it, as its own rule says.
        const SDL_FRect chat = c.hudFrames.drawn[ChatFrame];
        ASSERT_GT(chat.w, 0);
        m.open();
        player.passes(2);
        player.hold(SDL_KMOD_LALT);
        player.moveTo(chat.x + 10, chat.y + 10);
        player.button(true, SDL_BUTTON_LEFT, chat.x + 10, chat.y + 10);
        EXPECT_EQ(c.hudFrames.dragged, -1) << "no HUD drag behind the modal window";
        player.button(false, SDL_BUTTON_LEFT, chat.x + 10, chat.y + 10);
        player.hold(SDL_KMOD_NONE);

        if (!c.resizeGrips.empty()) {
            const ResizeGrip grip = c.resizeGrips.front();
            m.open();
            player.passes(2);
            c.panelHeightLimit[grip.panel] = 150;
            player.click(grip.rect, SDL_BUTTON_RIGHT);
            EXPECT_TRUE(c.panelHeightLimit.contains(grip.panel)) << "the grip behind the modal window keeps its limit";
        }
        c.resetWindows();
        c.depotWindow.open = 0;
        player.passes(2);
    }
    player.passes(20);
    EXPECT_EQ(worldRequests(from), std::vector<std::string>{});
    EXPECT_EQ(player.carried(kBread), 3);

    // With none of them open, F1 eats the bread.
    player.key(SDL_SCANCODE_F1);
    EXPECT_TRUE(until([&] { return !worldRequests(from).empty(); })) << "the bound key uses the bread";
}

} // namespace
