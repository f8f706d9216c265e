// The client's link against the stand-in server on loopback: the connect
// failures and their sentences, the loss rules, the sealed write queue and
// the session sign-in that start-up sends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "client/core/startup.hpp"
#include "client/session/server_link.hpp"
#include "shared/files.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"
#include "tools/standin_server/messages.hpp"

namespace {

// Compared word for word with what the client shows. It stands both for a server that fails to
// prove its identity and for a configured key that can't be used.
const std::string kNotTheServer = "That is not the server it claims to be. Check that your game is up to date.";
const std::string kBroken = "Connection lost (the server's answer did not check out).";

// A server that proves its identity, says one text and closes the connection:
// the smallest server whose last words should be what the player reads.
class TextThenClose {
public:
    // Sets up one chain of steps for one connection: accept, read the hello, write the reply and
    // the text, close. An error on the way ends the chain, and the thread then runs out of work.
    // The thread starts last, when the port is known and the accept is already waiting.
    explicit TextThenClose(std::string text) : text_(std::move(text)), acceptor_(io_) {
        using asio::ip::tcp;
        acceptor_.open(tcp::v4());
        // Port 0 lets the system pick a free one, which is read back below for the client to use.
        acceptor_.bind(tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        acceptor_.listen();
        port = acceptor_.local_endpoint().port();
        acceptor_.async_accept(socket_, [this](const std::error_code& ec) {
            if (ec) return;
            // Completes only when the whole of hello_ is filled, so a hello that arrives in pieces
            // is still answered once.
            asio::async_read(socket_, asio::buffer(hello_), [this](const std::error_code& ec2, std::size_t) {
                if (ec2) return;
                u8 secret[32];
                mmo::randomBytes(secret, sizeof secret);
                // Fills reply_ and sets up channel_, so it has to come before the text is sealed.
                standin::answerHello(hello_, testIdentity(), secret, standin::Faults{}, reply_, channel_);
                wire_.assign(reply_, reply_ + sizeof reply_);
                mmo::Writer said = standin::serverText(text_);
                said.fillLength();
                // Sealing appends to wire_, so the reply and the sealed text leave in one write,
                // with the reply in front.
                channel_.seal(said.body(), said.bodySize(), wire_);
                // wire_ is a member because the write goes on after this handler has returned.
                // Closing waits for the write to finish, otherwise the text could be cut off.
                asio::async_write(socket_, asio::buffer(wire_), [this](const std::error_code&, std::size_t) {
                    std::error_code ignored;
                    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                    socket_.close(ignored);
                });
            });
        });
        // The limit keeps a test whose client never connects from hanging in the destructor's
        // join.
        thread_ = std::thread([this] { io_.run_for(std::chrono::seconds(10)); });
    }
    // The stop is posted so that it runs on the server's own thread. The join must come before the
    // members go, because the handlers use them. If the thread has already finished, the posted
    // stop never runs and the join returns at once.
    ~TextThenClose() {
        asio::post(io_, [this] { io_.stop(); });
        thread_.join();
    }
    u16 port = 0;

private:
    std::string text_;
    // Declared before the acceptor and the socket, which are built on it and have to be destroyed
    // before it.
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    asio::ip::tcp::socket socket_{io_};
    u8 hello_[standin::kHelloSize] = {};
    u8 reply_[standin::kReplySize] = {};
    mmo::SecureChannel channel_;
    std::vector<u8> wire_;
    std::thread thread_;
};

} // namespace

// The expected reason is built from the error code instead of being written out, because its
// wording belongs to the system.
TEST(Connect, RefusedPortGivesTheSystemsReason) {
    HeadlessClient c;
    EXPECT_FALSE(c->connect("127.0.0.1", closedPort()));
    EXPECT_FALSE(c->linkAlive);
    EXPECT_EQ(c->disconnectText,
              "Could not reach the server: " + std::make_error_code(std::errc::connection_refused).message());
}

TEST(Connect, SilenceAfterTheHelloEndsAtTheBound) {
    StandIn server({"silent-after-hello"});
    HeadlessClient c;
    // Shortened to keep the test quick. The connection itself succeeds here, so the bound must
    // also cover the wait for the server's reply.
    c->connectBound = std::chrono::milliseconds(200);
    EXPECT_FALSE(c->connect("127.0.0.1", server.port()));
    EXPECT_FALSE(c->linkAlive);
    EXPECT_EQ(c->disconnectText, "Could not reach the server: " + asio::error_code(asio::error::timed_out).message());
    EXPECT_FALSE(c->link->socket.is_open());
}

// A server that answers but can't prove itself must not be reported as unreachable, so both faults
// lead to the identity sentence and a closed socket.
TEST(Connect, IdentityFailuresAreNamedAsSuch) {
    for (const char* fault : {"wrong-identity", "swapped-signature"}) {
        StandIn server({fault});
        HeadlessClient c;
        EXPECT_FALSE(c->connect("127.0.0.1", server.port())) << fault;
        EXPECT_EQ(c->disconnectText, kNotTheServer) << fault;
        EXPECT_FALSE(c->link->socket.is_open()) << fault;
    }
}

TEST(Connect, KeyThatIsNotSixtyFourHexDigitsIsNeverTried) {
    StandIn server;
    // Among these are one digit too few, the right length with a letter that is not a hex digit,
    // and two digits too many.
    for (const std::string& key : {std::string(""), std::string(63, 'a'), std::string(64, 'g'), std::string(66, 'a')}) {
        HeadlessClient c;
        serverKeyText = key;
        EXPECT_FALSE(c->connect("127.0.0.1", server.port()));
        EXPECT_EQ(c->disconnectText, kNotTheServer);
    }
    // The server outlives all the clients in the loop, so this one look at its log covers every
    // key: the client gave up before sending its hello.
    EXPECT_FALSE(server.logHas("hello"));
}

TEST(Connect, UpperCaseKeyAndRequestsArriveSealedInOrder) {
    StandIn server;
    HeadlessClient c;
    // The key must be read without regard to case, or the connect below would fail with the
    // identity sentence.
    for (char& ch : serverKeyText) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_TRUE(c->connect("127.0.0.1", server.port()));
    EXPECT_TRUE(c->channel.established);
    EXPECT_EQ(c->accountStage, SignIn); // not installed: no update check
    // Sent in one burst, they leave one at a time and in order.
    for (u8 d = 0; d < 8; ++d) {
        auto step = stepRequest(static_cast<Direction>(d));
        c->send(step);
    }
    auto look = lookRequest({100, 101, 7});
    c->send(look);
    // The look request was sent last, so once it is in the log the eight steps before it should be
    // there too.
    ASSERT_TRUE(c.frameUntil([&] { return server.logHas("kind=17"); }));
    std::vector<std::string> mine;
    // Keeps the requests that arrived sealed and cuts each line down to the part from its kind
    // onwards.
    for (const std::string& line : server.log())
        if (line.find(" secure ") != std::string::npos) mine.push_back(line.substr(line.find("kind=")));
    ASSERT_EQ(mine.size(), 9u);
    // A starts-with check. The space after the 2 keeps kinds such as 20 from matching. The
    // directions are not compared here.
    for (int d = 0; d < 8; ++d) EXPECT_EQ(mine[d].rfind("kind=2 ", 0), 0u) << mine[d];
    // One counter per request: eight steps and one look.
    EXPECT_EQ(c->channel.sendCounter, 9u);
    EXPECT_TRUE(c->linkAlive);
}

// The text and the end of the connection can arrive almost together. The text has to be handled
// first, or the player would read a general loss message.
TEST(Link, ServerTextThenCloseShowsThatText) {
    TextThenClose server("The world is closed for the night.");
    HeadlessClient c;
    ASSERT_TRUE(c->connect("127.0.0.1", server.port));
    ASSERT_TRUE(c.frameUntil([&] { return !c->linkAlive; }));
    EXPECT_EQ(c->disconnectText, "The world is closed for the night.");
}

TEST(Link, TextThenCloseAfterSignInShowsTheTextNotTheLoss) {
    TextThenClose server("You were logged out.");
    HeadlessClient c;
    c->accountName = "tester"; // the text alone does not become the disconnect text then
    ASSERT_TRUE(c->connect("127.0.0.1", server.port));
    ASSERT_TRUE(c.frameUntil([&] { return !c->linkAlive; }));
    EXPECT_EQ(c->disconnectText, "You were logged out.");
}

// The fault number counts frames from 0, so the list arrives whole and its seal is the broken one.
// One frame is too short and the other damaged, yet the player reads the same sentence.
TEST(Link, BrokenFrameEndsTheLinkAndASecondFailureKeepsTheFirstText) {
    for (const char* fault : {"short-frame:1", "damage-frame:1"}) {
        ScratchDir dir;
        StandIn server({fault});
        HeadlessClient c;
        installedCopy = true; // the update list and its seal are the first two frames
        ASSERT_TRUE(c->connect("127.0.0.1", server.port()));
        ASSERT_TRUE(c.frameUntil([&] { return !c->linkAlive; })) << fault;
        EXPECT_EQ(c->disconnectText, kBroken) << fault;
        EXPECT_TRUE(c->updateState.listReceived) << fault; // the frame before it was dispatched

        // A first loss empties the creatures, so this one is a marker: if it is still there after
        // the second call, that call returned without doing its work.
        c->creatures[7].id = 7;
        c->connectionLost("Connection lost.");
        EXPECT_EQ(c->disconnectText, kBroken) << fault;
        EXPECT_EQ(c->creatures.size(), 1u) << fault; // the second loss does nothing at all
    }
}

TEST(Link, LossClearsTheCreaturesAndLaterRequestsAreDropped) {
    StandIn server;
    HeadlessClient c;
    ASSERT_TRUE(c->connect("127.0.0.1", server.port()));
    c->creatures[5].id = 5;
    c->ownId = 5;
    c->connectionLost("Connection lost.");
    EXPECT_EQ(c->disconnectText, "Connection lost.");
    EXPECT_TRUE(c->creatures.empty());
    EXPECT_EQ(c->ownId, 0u);

    // Taken after the loss, so that whatever the connect itself sent doesn't count.
    const u64 counter = c->channel.sendCounter;
    c.sent.clear();
    auto step = stepRequest(Direction::North);
    c->send(step);
    // Gives a request that was wrongly queued time to go out, since the checks below are for
    // something that must not happen.
    c.frames(100);
    EXPECT_EQ(c->channel.sendCounter, counter);
    EXPECT_TRUE(c.sent.empty());
    EXPECT_FALSE(server.logHas("kind=2 "));
}

// No server is needed: the stored text wins over the reason passed in, whatever led to the loss.
TEST(Link, LossTakesTheServersLastWordsFirst) {
    HeadlessClient c;
    c->lastServerText = "Kicked by a gamemaster.";
    c->connectionLost("Connection lost.");
    EXPECT_EQ(c->disconnectText, "Kicked by a gamemaster.");
}

TEST(Link, ServerClosingTheConnectionIsALoss) {
    ScratchDir dir;
    StandIn server({"close-after-hello"});
    HeadlessClient c;
    // The reply never comes: the connect step itself fails with the system's reason.
    EXPECT_FALSE(c->connect("127.0.0.1", server.port()));
    // Only the fixed beginning is compared, as the reason after it depends on how the system
    // reports the closed connection.
    EXPECT_EQ(c->disconnectText.rfind("Could not reach the server: ", 0), 0u) << c->disconnectText;
}

TEST(StartUp, SessionSignInIsTheFirstRequestAfterConnecting) {
    const std::string token(64, 'c');
    // The server is told the same name and token that the command line passes below.
    StandIn server({}, "", "token tester " + token + "\n");
    ScratchDir dir;
    dir.write("server.txt", "127.0.0.1 " + std::to_string(server.port()) + " " + testIdentity().publicHex() + "\n");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The client looks for server.txt in the current folder, so the test has to move there before
    // it runs.
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    std::string session = "tester:" + token;
    // Arrays rather than literals, because argv needs writable characters. The closing null is not
    // part of the count of 5.
    char prog[] = "AshesOfZarvo", launched[] = "--launched", one[] = "1", flag[] = "--session";
    char* argv[] = {prog, launched, one, flag, session.data(), nullptr};
    RunOptions options;
    // Ends the client by itself after two frames, so the call below returns.
    options.maxFrames = 2;
    const int code = runClient(5, argv, options);
    // Goes back before the results are checked, so that a failed check can't leave the later tests
    // in the scratch folder.
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(code, 0);

    std::vector<std::string> requests;
    for (const std::string& line : server.log())
        if (line.find(" secure ") != std::string::npos) requests.push_back(line);
    ASSERT_FALSE(requests.empty());
    // Looks at the first sealed request alone: any other request sent ahead of the sign-in would
    // fail the test.
    EXPECT_NE(requests[0].find("kind=41 session constant=24 account=\"tester\""), std::string::npos) << requests[0];
}
