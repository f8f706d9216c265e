/*
 * Feeds name-and-token texts to signInWithSession and looks at what goes out and what the player
 * sees. A tap on the client's requests collects each frame in sent, so no server is needed. A good
 * text sends one frame and starts signing in; a malformed one or a failed link sends nothing.
 */
#include <gtest/gtest.h>

#include "client/core/client.hpp"
#include "tests/support/headless_client.hpp"

namespace {

struct SignInTest : testing::Test, HeadlessClient {
    void SetUp() override {
        // Whole frames here, the length first.
        client->requestTap = [this](const mmo::Writer& w) { sent.push_back(w.data); };
        // Filled beforehand, so an empty password after the sign-in shows that it was cleared.
        client->password = "typed before";
    }
};

// The bytes 00 to FF in steps of 0x11, twice: lower case, then upper case, so both must decode
// alike.
const std::string kHex = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";

} // namespace

TEST_F(SignInTest, SendsTheTokenSignIn) {
    client->signInWithSession("wren:" + kHex);
    ASSERT_EQ(sent.size(), 1u);
    std::vector<mmo::u8> want = {0, 0, 41, 24, 0, 4, 0, 'w', 'r', 'e', 'n'};
    want[0] = 0; // length filled below
    for (int i = 0; i < 2; ++i)
        for (int b = 0; b < 16; ++b) want.push_back(static_cast<mmo::u8>(b * 0x11));
    // The length leaves out its own two bytes: 11 + 32 - 2 = 41, low byte first.
    const auto len = static_cast<mmo::u16>(want.size() - 2);
    want[0] = static_cast<mmo::u8>(len);
    want[1] = static_cast<mmo::u8>(len >> 8);
    EXPECT_EQ(sent[0], want);
    EXPECT_EQ(client->accountName, "wren");
    EXPECT_EQ(client->password, "");
    EXPECT_EQ(client->accountFocus, 1);
    EXPECT_EQ(client->sessionPending, 1);
    EXPECT_EQ(client->accountStage, SigningIn);
    EXPECT_EQ(client->statusText, "Signing in...");
    EXPECT_EQ(client->accountMessage, "");
}

TEST_F(SignInTest, MalformedSessionsSendNothing) {
    const std::string cases[] = {
        "wren:" + kHex.substr(1),      // 63 digits
        "wren:" + kHex + "0",          // 65 digits
        "wren:g" + kHex.substr(1),     // not a hexadecimal digit
        "wren:",
        "wren",
    };
    for (const std::string& text : cases) {
        // One client serves all the cases, so each must set the message anew.
        client->accountMessage.clear();
        client->signInWithSession(text);
        EXPECT_TRUE(sent.empty()) << text;
        EXPECT_EQ(client->accountName, "wren") << text;
        EXPECT_EQ(client->accountStage, SignIn) << text;
        EXPECT_EQ(client->sessionPending, 0) << text;
        EXPECT_EQ(client->accountMessage, "Your sign-in has expired. Please log in again.") << text;
    }
}

TEST_F(SignInTest, ALinkThatFailedSendsNothing) {
    client->disconnectText = "Could not reach the server: refused";
    client->signInWithSession("wren:" + kHex);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(client->accountMessage, "Your sign-in has expired. Please log in again.");
    client->accountMessage.clear();
    client->linkAlive = false;
    client->signInWithSession("wren:" + kHex);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(client->accountMessage, ""); // shown only while the link is up
    EXPECT_EQ(client->accountName, "wren");
}
