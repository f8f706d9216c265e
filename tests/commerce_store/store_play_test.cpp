// The store tried as a new user would: the real Client against the stand-in
// server on loopback, driven by the platform's key, text and mouse events
// through the frame loop, checked by what was drawn and what the server logged.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "client/core/frame_loop.hpp"
#include "client/session/requests.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

const char* const kWorld = R"(start 100 100 0
ground 90 90 110 110 0 1
account wren lamplight 0 1500
character wren Wren
account mara firstlight 0 10
character mara Mara
store-offer 0 1000 premium 30
store-offer 1 2700 premium 90
store-offer 4 300 title 2
store-offer 7 1000 rename
)";

struct StorePlay : testing::Test {
    std::unique_ptr<StandIn> server = std::make_unique<StandIn>(ownWorld, kWorld);
    HeadlessClient client;
    FrameLoop<Client> loop{*client, client.sdl.window, client.sdl.renderer, 0, nullptr};
    std::vector<std::string> drawn; // the texts of the last frame

    void SetUp() override {
        loop.platform.ticks = [this] { return ++client.clock; };
        loop.platform.present = [] {};
        client->textTap = [this](const std::string& t, float, float, Colour) { drawn.push_back(t); };
    }

    void pass() {
        drawn.clear();
        loop.pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool passUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            pass();
            if (done()) return true;
        }
        return false;
    }
    bool shown(const std::string& text) const { return std::find(drawn.begin(), drawn.end(), text) != drawn.end(); }
    // A window title, which the new layout draws one spaced capital at a time.
    bool titled(const std::string& upper) const {
        std::string letters;
        for (const std::string& t : drawn)
            if (t.size() == 1) letters += t;
        return letters.find(upper) != std::string::npos;
    }

    void push(SDL_Event e) { SDL_PushEvent(&e); }
    void key(SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_EVENT_KEY_DOWN;
        e.key.scancode = code;
        e.key.down = true;
        push(e);
        pass();
    }
    void type(const char* text) {
        SDL_Event e{};
        e.type = SDL_EVENT_TEXT_INPUT;
        e.text.text = text;
        push(e);
        pass();
    }
    // Points at the middle of r, presses and lets go, as the last frame drew it.
    void click(const SDL_FRect& r) {
        ASSERT_GT(r.w, 0) << "not drawn";
        const float x = r.x + r.w / 2, y = r.y + r.h / 2;
        SDL_Event e{};
        e.type = SDL_EVENT_MOUSE_MOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
        for (const SDL_EventType type : {SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_EVENT_MOUSE_BUTTON_UP}) {
            e = {};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
            e.button.x = x;
            e.button.y = y;
            push(e);
        }
        pass();
    }
    // Wren in the world with the store open on its first page.
    void enterAndOpenTheStore() {
        ASSERT_TRUE(client->connect("127.0.0.1", server->port())) << client->disconnectText;
        auto signIn = accountRequest(0, "wren", "lamplight", "");
        client->send(signIn);
        ASSERT_TRUE(passUntil([&] { return client->accountStage == CharacterList; })) << client->lastServerText;
        auto enter = accountRequest(1, "wren", "lamplight", "Wren");
        client->send(enter);
        ASSERT_TRUE(passUntil([&] { return client->findCreature(client->ownId) && client->premium.received; }));
        pass();
        SDL_FRect storeButton{};
        for (const CodeHit& h : client->menuButtonHits)
            if (h.code == menu_actions::Store) storeButton = h.rect;
        click(storeButton);
        ASSERT_EQ(client->store.open, 1);
        ASSERT_TRUE(passUntil([&] { return shown("30 days of premium"); }));
    }
    SDL_FRect hit(const std::vector<StoreHit>& hits, int value) const {
        for (const StoreHit& h : hits)
            if (h.value == value) return h.rect;
        return {};
    }
};

// The balance an account's sign-in reports, as the launcher's card reads it.
mmo::u32 balanceAtSignIn(mmo::u16 port, const std::string& account, const std::string& password) {
    standin::test::TestClient c(port);
    if (!c.handshake() || !c.send(standin::test::accountRequest(0, account, password))) return 0xFFFFFFFF;
    const auto list = c.receiveKind(mmo::kindByte(mmo::ServerKind::CharacterList));
    if (!list) return 0xFFFFFFFF;
    mmo::Reader r(list->data() + 1, list->size() - 1);
    r.str(20);
    r.u32();
    const mmo::u8 n = r.u8();
    for (int i = 0; i < n; ++i) r.str(20);
    for (int i = 0; i < n; ++i) {
        r.u32();
        r.u8();
        r.u8();
    }
    const mmo::u32 balance = r.u32();
    return r.ok ? balance : 0xFFFFFFFF;
}

} // namespace

TEST_F(StorePlay, BuyPremiumAndATitleWearItSendMarksAndMeetAPriceTooHigh) {
    ASSERT_TRUE(client->connect("127.0.0.1", server->port())) << client->disconnectText;
    auto signIn = accountRequest(0, "wren", "lamplight", "");
    client->send(signIn);
    ASSERT_TRUE(passUntil([&] { return client->accountStage == CharacterList; })) << client->lastServerText;
    auto enter = accountRequest(1, "wren", "lamplight", "Wren");
    client->send(enter);
    // Entering the world asks for the premium record on its own.
    ASSERT_TRUE(passUntil([&] { return client->findCreature(client->ownId) && client->premium.received; }));
    EXPECT_EQ(client->premium.marks, 1500u);
    EXPECT_EQ(client->isPremium, 0);

    // The side panel's Store button opens it on the premium page.
    pass();
    SDL_FRect storeButton{};
    for (const CodeHit& h : client->menuButtonHits)
        if (h.code == menu_actions::Store) storeButton = h.rect;
    click(storeButton);
    ASSERT_EQ(client->store.open, 1);
    EXPECT_EQ(client->store.page, PremiumPage);
    ASSERT_TRUE(passUntil([&] { return shown("30 days of premium"); }));
    EXPECT_TRUE(shown("1,500"));
    EXPECT_TRUE(shown("Free account"));
    EXPECT_TRUE(shown("Save 10%"));

    // 30 days of premium: Buy, then Buy in the dialog; "Done" and the balance drops.
    click(hit(client->store.buyHits, 0));
    ASSERT_EQ(client->store.selected, 0);
    pass();
    EXPECT_TRUE(shown("Your account keeps 500 Dazi Zizas."));
    click(client->store.okRect);
    ASSERT_TRUE(passUntil([&] { return client->store.notice.shown && client->premium.premiumDays == 30; }));
    pass();
    EXPECT_TRUE(titled("DONE"));
    EXPECT_TRUE(shown("500 Dazi Zizas left"));
    EXPECT_TRUE(shown("Premium: 30 days left"));
    EXPECT_EQ(client->premium.marks, 500u);
    EXPECT_EQ(client->isPremium, 1);
    EXPECT_TRUE(server->logHas("store bought id=0 price=1000"));
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(client->store.notice.shown, 0);

    // A title, then worn from the titles row.
    click(hit(client->store.tabHits, TitlesPage));
    ASSERT_EQ(client->store.page, TitlesPage);
    pass();
    EXPECT_TRUE(shown("Title: Lampbearer"));
    click(hit(client->store.buyHits, 4));
    pass();
    click(client->store.okRect);
    ASSERT_TRUE(passUntil([&] { return client->store.notice.shown && (client->premium.ownedTitles & 2) != 0; }));
    EXPECT_EQ(client->premium.marks, 200u);
    pass();
    EXPECT_TRUE(titled("DONE"));
    click(client->store.okRect);
    EXPECT_EQ(client->store.notice.shown, 0);
    pass();
    EXPECT_TRUE(shown("Owned"));
    click(hit(client->store.titleHits, 2));
    ASSERT_TRUE(passUntil([&] { return client->premium.wornTitle == 2; }));
    EXPECT_TRUE(server->logHas("store wears title=2"));

    // Dearer than the balance: the dialog says what is missing and offers no Buy.
    click(hit(client->store.tabHits, PremiumPage));
    pass();
    click(hit(client->store.buyHits, 1));
    pass();
    EXPECT_TRUE(shown("You need 2,500 Dazi Zizas more."));
    EXPECT_TRUE(shown("Close"));
    EXPECT_EQ(client->store.okRect.w, 0);
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(client->store.selected, 1) << "Return does nothing";
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(client->store.selected, -1);

    // 25 marks to a character on another account.
    click(hit(client->store.tabHits, SendMarksPage));
    ASSERT_EQ(client->store.focus, AmountField);
    type("25");
    key(SDL_SCANCODE_TAB);
    type("Mara");
    pass();
    EXPECT_TRUE(shown("After sending, your account keeps 175 Dazi Zizas."));
    click(client->store.sendRect);
    ASSERT_EQ(client->store.confirmSend, 1);
    pass();
    EXPECT_TRUE(shown("Send 25 Dazi Zizas to Mara's account?"));
    click(client->store.okRect);
    ASSERT_TRUE(passUntil([&] { return client->store.notice.shown != 0; }));
    pass();
    EXPECT_TRUE(titled("DONE"));
    EXPECT_TRUE(shown("175 Dazi Zizas left"));
    EXPECT_EQ(client->premium.marks, 175u);
    EXPECT_TRUE(client->store.amountText.empty());
    EXPECT_TRUE(server->logHas("store sent amount=25 to=\"mara\""));

    key(SDL_SCANCODE_ESCAPE); // the result dialog
    key(SDL_SCANCODE_ESCAPE); // the store
    EXPECT_EQ(client->store.open, 0);
    pass();
    click(storeButton);
    ASSERT_EQ(client->store.open, 1);
    EXPECT_EQ(client->store.page, PremiumPage) << "the button opens the first page again";
    EXPECT_EQ(client->store.recipient, "") << "emptied by the transfer's success";
    EXPECT_TRUE(client->linkAlive);

    // The balances hold for the server's run: the next sign-ins report them.
    EXPECT_EQ(balanceAtSignIn(server->port(), "wren", "lamplight"), 175u);
    EXPECT_EQ(balanceAtSignIn(server->port(), "mara", "firstlight"), 35u);
}

// A slow store: the answer to a purchase is held back until the player's link
// asks for the world's status. Until it comes, or the link is lost, nothing
// can buy or send again.
TEST_F(StorePlay, OnePurchaseAtATimeUntilTheStoreAnswersOrTheLinkIsLost) {
    server = std::make_unique<StandIn>(ownWorld, std::string(kWorld) + "fault hold-store-answer\n");
    enterAndOpenTheStore();
    auto storeRequests = [&] {
        std::size_t n = 0;
        for (const std::string& line : server->log())
            if (line.find("kind=42 store sub=1") != std::string::npos || line.find("kind=42 store sub=2") != std::string::npos)
                ++n;
        return n;
    };

    const SDL_FRect buy = hit(client->store.buyHits, 0);
    click(buy);
    ASSERT_EQ(client->store.selected, 0);
    pass();
    click(client->store.okRect);
    ASSERT_TRUE(passUntil([&] { return server->logHas("store answer held"); }));
    pass();
    EXPECT_TRUE(shown("Waiting for the store..."));
    EXPECT_TRUE(shown("Buy")) << "the buttons stay, greyed";
    EXPECT_TRUE(client->store.buyHits.empty());
    click(buy);
    EXPECT_EQ(client->store.selected, -1) << "no second buy dialog";
    key(SDL_SCANCODE_RETURN);

    // Nor can marks be sent meanwhile.
    click(hit(client->store.tabHits, SendMarksPage));
    type("25");
    key(SDL_SCANCODE_TAB);
    type("Mara");
    pass();
    EXPECT_TRUE(shown("Send"));
    EXPECT_EQ(client->store.sendRect.w, 0);
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(client->store.confirmSend, 0);
    pass();
    EXPECT_EQ(storeRequests(), 1u);

    // The answer comes: the store takes presses again.
    mmo::Writer status(mmo::RequestKind::Status);
    client->send(status);
    ASSERT_TRUE(passUntil([&] { return client->store.notice.shown != 0; }));
    EXPECT_EQ(client->premium.marks, 500u);
    key(SDL_SCANCODE_RETURN);
    pass();
    EXPECT_FALSE(shown("Waiting for the store..."));
    click(client->store.fieldRects[AmountField]); // emptied by the purchase's success
    type("25");
    key(SDL_SCANCODE_TAB);
    type("Mara");
    pass();
    ASSERT_GT(client->store.sendRect.w, 0);
    click(client->store.sendRect);
    ASSERT_EQ(client->store.confirmSend, 1);
    pass();
    click(client->store.okRect);
    ASSERT_TRUE(passUntil([&] { return storeRequests() == 2; }));
    ASSERT_TRUE(passUntil([&] { return server->logHas("store sent amount=25"); }));
    pass();
    EXPECT_TRUE(shown("Waiting for the store..."));

    // The link is lost with the transfer's answer held: nothing waits for it any more.
    server.reset();
    ASSERT_TRUE(passUntil([&] { return !client->linkAlive; }));
    EXPECT_EQ(client->store.busy, 0);
}
