// What a new player trips over, tried as one would: the real client driven by
// window events through its frame loop against the stand-in on loopback. The
// Spells list names the key a spell is on; the Friends hint names the control
// that adds; Escape closes a shop and then the conversation it came from; only
// the focused field blinks a caret; tracking follows the character entering.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/support/frame_player.hpp"
#include "client/session/game_tables.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

constexpr u16 kBread = 29;

// The texts of the frames drawn since the last forget, with their places.
struct Seen {
    struct Text {
        std::string text;
        float x, y;
    };
    std::vector<Text> texts;
    explicit Seen(Client& c) {
        c.textTap = [this](const std::string& t, float x, float y, Colour) { texts.push_back({t, x, y}); };
    }
    void forget() { texts.clear(); }
    std::optional<Text> find(const std::string& t) const {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            if (it->text == t) return *it;
        return std::nullopt;
    }
    bool has(const std::string& t) const { return find(t).has_value(); }
    std::vector<std::string> inside(const SDL_FRect& r) const {
        std::vector<std::string> out;
        for (const Text& t : texts)
            if (mmo::pointInRect(r, t.x + 1, t.y + 1)) out.push_back(t.text);
        return out;
    }
    std::string all() const {
        std::string out;
        for (const Text& t : texts) out += "[" + t.text + "] ";
        return out;
    }
};

SDL_FRect spellRow(Client& c, int spell) {
    for (const CodeHit& h : c.spellRowHits)
        if (h.code == spell) return h.rect;
    return {};
}

// A click on a tile and the steps there; false when the player did not arrive.
bool walkTo(HeadlessClient& client, Player& player, i32 x, i32 y) {
    const SDL_FPoint at = player.tileCentre(x, y);
    player.click(at.x, at.y);
    return player.passUntil([&] {
        const CreatureView* own = client->findCreature(client->ownId);
        return own && own->position.x == x && own->position.y == y;
    });
}

} // namespace

TEST(FirstSteps, TheSpellsListNamesTheActionKeyThatHoldsEachSpell) {
    StandIn server;
    HeadlessClient client;
    Seen seen(*client);
    Player player(client);
    ASSERT_TRUE(enterWorld(client, player, server.port())) << client->lastServerText;
    player.type("Lamplight Mend");
    player.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.passUntil([&] { return isSpellKnown(client->stats.knownSpells, 0); }));

    // Bread dragged onto F1; the spell put on F2 from the key menu and the book.
    const ItemSlotHit bread = *player.slotHolding(2, kBread);
    const SDL_FRect f1 = client->keyRects[0];
    player.drag(bread.rect.x + 18, bread.rect.y + 18, f1.x + f1.w / 2, f1.y + f1.h / 2);
    ASSERT_EQ(client->keyBindings[0].type, 6);
    player.click(client->keyRects[1], SDL_BUTTON_RIGHT);
    player.click(player.keyMenuRow(kAssignSpell));
    seen.forget();
    player.passes(2);
    const auto put = seen.find("Put it on F2");
    ASSERT_TRUE(put) << seen.all();
    player.click(put->x + 2, put->y + 2);
    ASSERT_EQ(client->keyBindings[1].type, 1);

    // The book's "Side list" button shows the Spells section: it labels the row
    // F2, not by the order the spell was learned in.
    player.press(client->menuButtonHits, menu_actions::Spells);
    seen.forget();
    player.passes(2);
    const auto side = seen.find("Side list: hidden");
    ASSERT_TRUE(side) << seen.all();
    player.click(side->x + 4, side->y + 3);
    ASSERT_EQ(client->showSpells, 1);
    player.key(SDL_SCANCODE_ESCAPE);
    if (client->panelFolded[SpellsPanel]) player.click(player.code(client->sectionHeadings, SpellsPanel));
    seen.forget();
    player.passes(2);
    const SDL_FRect row = spellRow(*client, 0);
    ASSERT_GT(row.w, 0) << "the Spells section lists the spell";
    const std::vector<std::string> labels = seen.inside(row);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "F2"), labels.end()) << seen.all();
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "F1"), labels.end());

    // Cleared from F2, the spell is on no key: its row carries no label.
    player.click(client->keyRects[1], SDL_BUTTON_RIGHT);
    player.click(player.keyMenuRow(5));
    seen.forget();
    player.passes(2);
    for (const std::string& t : seen.inside(spellRow(*client, 0))) EXPECT_NE(t.front(), 'F') << t;
}

TEST(FirstSteps, TheFriendsHintNamesTheMenuThatAddsAndItAdds) {
    StandIn server;
    HeadlessClient first, second;
    Player aldric(first), maelis(second);
    Seen seen(*first);
    auto both = [&](const std::function<bool()>& done, int most = 4000) {
        for (int i = 0; i < most; ++i) {
            seen.forget();
            aldric.pass();
            maelis.pass();
            if (done()) return true;
        }
        return false;
    };
    ASSERT_TRUE(enterWorld(first, aldric, server.port())) << first->lastServerText;
    ASSERT_TRUE(enterWorld(second, maelis, server.port(), "wanderer", "firstlight", "Maelis"));
    const u32 maelisId = second->ownId;
    ASSERT_TRUE(both([&] { return first->findCreature(maelisId) != nullptr; }));

    // The empty Friends section tells how to add: Alt and a right press, then "Add to friends".
    aldric.press(first->menuButtonHits, menu_actions::Friends);
    ASSERT_TRUE(both([&] { return seen.has("+ Add a friend"); }));
    std::string hint; // the frame's texts in drawing order: the wrapped lines join up again
    for (const auto& t : seen.texts) hint += t.text + " ";
    EXPECT_NE(hint.find("Alt + right-click a Warden"), std::string::npos) << hint;
    EXPECT_NE(hint.find("\"Add to friends\""), std::string::npos) << hint;

    // Doing as it says adds Maelis.
    const TilePos p = first->findCreature(maelisId)->position;
    const SDL_FPoint at = aldric.tileCentre(p.x, p.y);
    aldric.hold(SDL_KMOD_LALT);
    aldric.click(at.x, at.y, SDL_BUTTON_RIGHT);
    aldric.hold(SDL_KMOD_NONE);
    ASSERT_EQ(first->contextMenu.open, 1);
    const auto& entries = first->contextMenu.entries;
    const auto add = std::find_if(entries.begin(), entries.end(), [](const MenuEntry& e) { return e.label == "Add to friends"; });
    ASSERT_NE(add, entries.end());
    const float s = static_cast<float>(first->uiScale);
    const SDL_FRect menu = first->contextMenu.rect;
    aldric.click(menu.x + menu.w / 2, menu.y + 3 * s + 18 * s * static_cast<float>(add - entries.begin()) + 9 * s);
    ASSERT_TRUE(both([&] { return first->friendsList.size() == 1; }));
    EXPECT_TRUE(server.logHas("kind=71 friends op=1 name=\"Maelis\""));
}

TEST(FirstSteps, EscapeClosesTheShopThenTheConversationItCameFrom) {
    StandIn server;
    HeadlessClient client;
    Seen seen(*client);
    Player player(client);
    ASSERT_TRUE(enterWorld(client, player, server.port())) << client->lastServerText;

    // Up to Tobin, a greeting, and his wares from the conversation.
    ASSERT_TRUE(walkTo(client, player, 97, 101));
    player.type("hi");
    player.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.passUntil([&] { return client->talk.isOpen && client->talkRect.w > 0; }));
    player.type("trade");
    player.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.passUntil([&] { return client->shop.open != 0; }));

    // The first Escape closes the shop; the conversation comes back.
    player.key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->shop.open, 0);
    EXPECT_EQ(client->talk.isOpen, 1);
    player.passes(2);
    EXPECT_GT(client->talkRect.w, 0) << "the conversation is shown again";

    // The next closes the conversation with a farewell, as its close box does.
    player.key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->talk.isOpen, 0);
    ASSERT_TRUE(player.passUntil([&] { return server.logHas("say channel=0 text=\"bye\""); }));
    player.passes(2);
    EXPECT_EQ(client->talkRect.w, 0);
    EXPECT_FALSE(server.logHas("kind=3 attack")) << "no Escape fell through to the fight";

    // With nothing left open, Escape stops the fight as before.
    player.key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(player.passUntil([&] { return server.logHas("kind=3 attack creature=0"); }));
}

TEST(FirstSteps, OnlyTheFocusedFieldBlinksACaret) {
    StandIn server;
    HeadlessClient client;
    Seen seen(*client);
    Player player(client);
    ASSERT_TRUE(enterWorld(client, player, server.port(), "wanderer", "firstlight", "Maelis"));
    const std::string caretLine = client->chatPrompt() + "_";
    // Frames across two blinks: whether the chat line showed its caret, and the guild field its own.
    auto blinks = [&](const std::string& text) {
        bool shown = false;
        for (int i = 0; i < 4; ++i) {
            client.clock += 250;
            seen.forget();
            player.pass();
            shown = shown || seen.has(text);
        }
        return shown;
    };
    EXPECT_TRUE(blinks(caretLine)) << "the chat line has the focus at first";

    player.press(client->menuButtonHits, menu_actions::Guild);
    ASSERT_TRUE(player.passUntil([&] { return seen.has("Found a guild..."); }));
    const auto found = seen.find("Found a guild...");
    player.click(found->x + 4, found->y + 3);
    ASSERT_NE(client->guildWindow.fieldMode, NoGuildField) << "the guild name field has the focus";
    player.type("Lantern");
    EXPECT_TRUE(blinks("Lantern_")) << "the guild field blinks";
    EXPECT_FALSE(blinks(caretLine)) << "the chat line does not";
    EXPECT_TRUE(client->chatLine.empty());

    player.key(SDL_SCANCODE_ESCAPE); // leaves the field
    ASSERT_EQ(client->guildWindow.fieldMode, NoGuildField);
    EXPECT_TRUE(blinks(caretLine)) << "the chat line has it back";
}

TEST(FirstSteps, TrackingIsTheEnteringCharactersReadAfreshOnEveryEntry) {
    StandIn server;
    HeadlessClient client;
    client.dir.write("tracking.txt", "Aldric\t5 \nBrenna\t3 \n");
    Player player(client);
    auto enter = [&](const std::string& name) {
        auto pick = accountRequest(1, "tester", "lamplight", name);
        client->send(pick);
        return player.passUntil([&] {
            const CreatureView* own = client->findCreature(client->ownId);
            return own && own->name == name && client->trackingOwner == name;
        });
    };
    auto leave = [&] {
        player.press(client->menuButtonHits, menu_actions::LogOut);
        if (!player.passUntil([&] { return client->logoutDialog.confirm.w > 0; })) return false;
        player.click(client->logoutDialog.confirm);
        return player.passUntil([&] { return client->accountStage == CharacterList; });
    };
    ASSERT_TRUE(enterWorld(client, player, server.port())) << client->lastServerText;
    EXPECT_EQ(client->untrackedErrands, std::set<u8>{5});
    ASSERT_TRUE(leave());
    ASSERT_TRUE(enter("Brenna"));
    EXPECT_EQ(client->untrackedErrands, std::set<u8>{3}) << "Brenna's own line";
    ASSERT_TRUE(leave());

    // Another run on the same folder changed Aldric's line meanwhile: entering reads it again.
    client.dir.write("tracking.txt", "Brenna\t3 \nAldric\t5 7 \n");
    ASSERT_TRUE(enter("Aldric"));
    EXPECT_EQ(client->untrackedErrands, (std::set<u8>{5, 7}));
    ASSERT_TRUE(leave());
    client.dir.write("tracking.txt", "Brenna\t3 \nAldric\t7 \n");
    ASSERT_TRUE(enter("Aldric"));
    EXPECT_EQ(client->untrackedErrands, std::set<u8>{7}) << "the same character entering again reads afresh";
    client->saveTracking();
    EXPECT_EQ(client.dir.read("tracking.txt"), "Brenna\t3 \nAldric\t7 \n");
}

namespace {

// Alt and a right press on a tile, then a press on the entry of the menu it opens; false without that entry.
bool menuEntry(HeadlessClient& client, Player& player, const TilePos& at, const std::string& label) {
    const SDL_FPoint p = player.tileCentre(at.x, at.y);
    player.hold(SDL_KMOD_LALT);
    player.click(p.x, p.y, SDL_BUTTON_RIGHT);
    player.hold(SDL_KMOD_NONE);
    const auto& entries = client->contextMenu.entries;
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const MenuEntry& e) { return e.label == label; });
    if (!client->contextMenu.open || entry == entries.end()) {
        client->contextMenu.open = 0;
        return false;
    }
    const float s = static_cast<float>(client->uiScale);
    const SDL_FRect menu = client->contextMenu.rect;
    player.click(menu.x + menu.w / 2, menu.y + 3 * s + 18 * s * static_cast<float>(entry - entries.begin()) + 9 * s);
    return true;
}

} // namespace

TEST(FirstSteps, TwoWardensMakeAPartyRunTheBarrowTogetherAndLeave) {
    StandIn server;
    HeadlessClient first, second;
    Player aldric(first), maelis(second);
    Seen seen(*second);
    auto both = [&](const std::function<bool()>& done, int most = 4000) {
        for (int i = 0; i < most; ++i) {
            aldric.pass();
            seen.forget();
            maelis.pass();
            if (done()) return true;
        }
        return false;
    };
    ASSERT_TRUE(enterWorld(first, aldric, server.port())) << first->lastServerText;
    ASSERT_TRUE(enterWorld(second, maelis, server.port(), "wanderer", "firstlight", "Maelis"));
    const u32 aldricId = first->ownId, maelisId = second->ownId;
    ASSERT_TRUE(both([&] { return first->findCreature(maelisId) && second->findCreature(aldricId); }));

    // Aldric invites; Maelis finds "Join party" on him and joins.
    ASSERT_TRUE(menuEntry(first, aldric, first->findCreature(maelisId)->position, "Invite to party"));
    ASSERT_TRUE(both([&] { return second->party.pendingInviter == aldricId; }));
    ASSERT_TRUE(menuEntry(second, maelis, second->findCreature(aldricId)->position, "Join party"));
    ASSERT_TRUE(both([&] { return first->party.members.size() == 2 && second->party.members.size() == 2; }));
    EXPECT_EQ(first->party.leader, aldricId);
    EXPECT_TRUE(first->isPartyMember(maelisId));
    ASSERT_TRUE(both([&] { return seen.has("* Aldric"); })) << "Maelis's battle list heads with the party, its leader starred";
    EXPECT_TRUE(seen.has("Party"));

    // Maelis starts the barrow: its panel lists the party, not the stand-in's companions.
    maelis.type("delve");
    maelis.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(both([&] { return second->dungeonRun.members.size() == 2; }));
    EXPECT_EQ(second->dungeonRun.members[0].name, "Maelis");
    EXPECT_EQ(second->dungeonRun.members[1].name, "Aldric");

    // "Leave party" on her own tile ends the party of two for both.
    ASSERT_TRUE(menuEntry(second, maelis, second->findCreature(maelisId)->position, "Leave party"));
    ASSERT_TRUE(both([&] { return first->party.leader == 0 && second->party.leader == 0; }));
    EXPECT_TRUE(first->party.members.empty());
    EXPECT_TRUE(server.logHas("party-left"));
}
