// The game program with a player at its keyboard and mouse: the program's own
// start-up and frame loop, and SDL events pushed after each frame that walk
// the road a new player walks, each step waiting for what a person would wait
// for on the screen. Built only with the tests; the road test installs it as
// the game the launcher starts. Each step is written to standard error as it
// begins; a road not walked to its end within its time ends the program with 3.
#include <SDL3/SDL_main.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "client/core/startup.hpp"
#include "player.hpp"

namespace {

using e2e::Player;
using Clock = std::chrono::steady_clock;

// Creatures of the road's own, added to the stand-in's world by the road test:
// a rat beside the start that falls to the first blow and leaves a tail.
constexpr u32 kRat = 1009;
constexpr u16 kRatTail = 73;
const TilePos kRatTile{99, 101, 0};
const TilePos kNearIlva{99, 98, 0};
const TilePos kNearTobin{97, 101, 0};
const TilePos kEastOfStart{102, 100, 0};
const TilePos kDepotChest{101, 101, 0};
constexpr u16 kBread = 29;

SDL_FPoint tileCentre(Client& c, const TilePos& t) {
    const SDL_FPoint p = c.tileToScreen(static_cast<float>(t.x), static_cast<float>(t.y));
    return {p.x + 16 * c.viewZoom, p.y + 16 * c.viewZoom};
}

const CodeHit* menuButton(Client& c, MenuAction action) {
    for (const CodeHit& h : c.menuButtonHits)
        if (h.code == action) return &h;
    return nullptr;
}

const ItemSlotHit* slotAt(Client& c, u8 place, u8 index) {
    for (const ItemSlotHit& h : c.itemSlotHits)
        if (h.place.place == place && h.place.slot == index) return &h;
    return nullptr;
}

int carried(Client& c, u16 item) {
    int n = 0;
    for (const ItemSlot& s : c.backpack)
        if (s.item == item) n += s.count;
    return n;
}

const CreatureView* named(Client& c, const std::string& name) {
    for (auto& [id, creature] : c.creatures)
        if (creature.name == name) return &creature;
    return nullptr;
}

const TalkButton* topic(Client& c, const std::string& keyword) {
    for (const TalkButton& b : c.talkButtons)
        if (b.keyword == keyword) return &b;
    return nullptr;
}

// The road, one step after another.
void walkTheRoad(Player& p) {
    Client*& c = p.client;
    p.then("the account's characters", [&] { return c->accountStage == CharacterList && p.drawn("Aldric"); },
           [&] { p.key(SDL_SCANCODE_RETURN); });
    p.then("in the world", [&] {
        return c->accountStage == InWorld && c->findCreature(c->ownId) && c->equipment[7].item != 0 &&
               !c->menuButtonHits.empty();
    });
    // The guide opens on a first entry; Escape puts it away.
    p.then(
        "the guide, then the world alone", [&] { return true; },
        [&] {
            if (c->optionsWindow.open) p.key(SDL_SCANCODE_ESCAPE);
        });
    static TilePos start;
    p.then(
        "a step east", [&] { return c->optionsWindow.open == 0; },
        [&] {
            start = c->findCreature(c->ownId)->position;
            const SDL_FPoint east = tileCentre(*c, {start.x + 1, start.y, start.z});
            p.click(east.x, east.y);
        });
    p.then("walked there", [&] { return c->findCreature(c->ownId)->position == TilePos{start.x + 1, start.y, start.z}; });
    p.then("the rat in the battle list", [&] {
        for (const BattleRow& row : c->battleRows)
            if (row.creature == kRat) return true;
        return false;
    },
           [&] {
               for (const BattleRow& row : c->battleRows)
                   if (row.creature == kRat) p.click(row.rect);
           });
    p.then("the rat's body", [&] { return c->findCreature(kRat) == nullptr && c->topThingAt(kRatTile) != 0; },
           [&] {
               const SDL_FPoint body = tileCentre(*c, kRatTile);
               p.click(body.x, body.y, SDL_BUTTON_RIGHT);
           });
    p.then("the body open with its loot", [&] { return c->container.open && slotAt(*c, 3, 0) != nullptr; },
           [&] {
               const SDL_FRect loot = slotAt(*c, 3, 0)->rect;
               const SDL_FRect pack = c->backpackSectionRect;
               p.drag(loot.x + loot.w / 2, loot.y + loot.h / 2, pack.x + pack.w / 2, pack.y + pack.h - 4);
           });
    // Sister Ilva stands north-west of the start; a greeting carries three tiles.
    p.then("the tail in the backpack", [&] { return carried(*c, kRatTail) >= 1; },
           [&] {
               const SDL_FPoint near = tileCentre(*c, kNearIlva);
               p.click(near.x, near.y);
           });
    p.then("beside Sister Ilva", [&] { return c->findCreature(c->ownId)->position == kNearIlva && named(*c, "Sister Ilva"); },
           [&] {
               const SDL_FPoint ilva = tileCentre(*c, named(*c, "Sister Ilva")->position);
               p.click(ilva.x, ilva.y, SDL_BUTTON_RIGHT);
           });
    p.then("talking with Sister Ilva", [&] { return c->talk.isOpen != 0; },
           [&] {
               p.type("bye");
               p.key(SDL_SCANCODE_RETURN);
           });
    // Tobin the Innkeeper, south-west of the start, sells bread.
    p.then("the talk ended", [&] { return c->talk.isOpen == 0; },
           [&] {
               const SDL_FPoint near = tileCentre(*c, kNearTobin);
               p.click(near.x, near.y);
           });
    p.then("beside Tobin", [&] { return c->findCreature(c->ownId)->position == kNearTobin && named(*c, "Tobin the Innkeeper"); },
           [&] {
               const SDL_FPoint tobin = tileCentre(*c, named(*c, "Tobin the Innkeeper")->position);
               p.click(tobin.x, tobin.y, SDL_BUTTON_RIGHT);
           });
    p.then("Tobin's topics", [&] { return topic(*c, "trade") != nullptr; }, [&] { p.click(topic(*c, "trade")->rect); });
    static int breadBefore = 0;
    p.then(
        "Tobin's wares", [&] { return c->shop.open == 1 && c->shop.selected == kBread && c->shop.buttons[7].w > 0; },
        [&] {
            breadBefore = carried(*c, kBread);
            p.click(c->shop.buttons[7]); // "Buy", one loaf
        });
    // The shop covers the middle of the view: the player walks off by a spot east of the start it leaves free.
    p.then("a loaf bought", [&] { return carried(*c, kBread) == breadBefore + 1; },
           [&] {
               const SDL_FPoint away = tileCentre(*c, kEastOfStart);
               p.click(away.x, away.y);
           });
    // The depot chest stands beside that spot; its Market button opens the market.
    p.then(
        "out of Tobin's reach, the shop closed",
        [&] { return c->findCreature(c->ownId)->position == kEastOfStart && c->shop.open == 0; },
        [&] {
            const SDL_FPoint chest = tileCentre(*c, kDepotChest);
            p.click(chest.x, chest.y, SDL_BUTTON_RIGHT);
        });
    p.then(
        "the depot with its Market button",
        [&] { return c->depotWindow.open != 0 && c->depotWindow.marketButton.w > 0; },
        [&] { p.click(c->depotWindow.marketButton); });
    p.then("the market", [&] { return c->market.open != 0 && c->marketRect.w > 0; });
    // Escape closes the market, a field's focus first when one has it.
    p.then("the market closed", [&] {
        if (c->market.open) p.key(SDL_SCANCODE_ESCAPE);
        return c->market.open == 0 && menuButton(*c, menu_actions::Options);
    },
           [&] { p.click(menuButton(*c, menu_actions::Options)->rect); });
    p.then(
        "the options", [&] { return c->optionsWindow.open != 0; }, [&] { p.key(SDL_SCANCODE_ESCAPE); });
    p.then(
        "the options closed", [&] { return c->optionsWindow.open == 0; },
        [&] { p.click(menuButton(*c, menu_actions::Quests)->rect); });
    p.then("the Quest Log", [&] { return c->questLog.open != 0; },
           [&] { p.click(menuButton(*c, menu_actions::Quests)->rect); });
    // Logging out is refused for a while after a fight: the player asks again until the question comes.
    static Clock::time_point asked;
    p.then("the Quest Log closed", [&] { return c->questLog.open == 0; },
           [&] {
               asked = Clock::now();
               p.click(menuButton(*c, menu_actions::LogOut)->rect);
           });
    p.then("the log-out question", [&] {
        if (c->logoutDialog.open) return true;
        if (Clock::now() - asked > std::chrono::seconds(2)) {
            asked = Clock::now();
            p.click(menuButton(*c, menu_actions::LogOut)->rect);
        }
        return false;
    },
           [&] { p.click(c->logoutDialog.confirm); });
    p.then("back at the characters", [&] { return c->accountStage == CharacterList && p.drawn("Aldric"); },
           [&] {
               SDL_Event quit{};
               quit.type = SDL_EVENT_QUIT;
               SDL_PushEvent(&quit);
           });
}

} // namespace

int main(int argc, char** argv) {
    Player p;
    walkTheRoad(p);
    const Clock::time_point began = Clock::now();
    std::string shown;
    bool stuck = false;
    RunOptions options;
    options.afterFrame = [&](Client& c) {
        p.afterFrame(c);
        if (p.waitingFor() != shown) {
            shown = p.waitingFor();
            std::fprintf(stderr, "road: %s\n", p.finished() ? "walked to its end" : shown.c_str());
        }
        if (!p.finished() && Clock::now() - began > std::chrono::minutes(3)) {
            const CreatureView* own = c.findCreature(c.ownId);
            std::fprintf(stderr, "road: stuck waiting for %s at %d,%d,%d; the screen shows %s\n", shown.c_str(),
                         own ? own->position.x : -1, own ? own->position.y : -1, own ? own->position.z : -1,
                         p.screenText().c_str());
            stuck = true;
            c.quitRequested = true;
        }
    };
    const int code = runClient(argc, argv, options);
    return stuck || !p.finished() ? 3 : code;
}
