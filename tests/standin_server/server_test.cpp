// The stand-in's secure channel, frames, faults, request log and its care for
// many connections at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/standin_harness.hpp"
#include "shared/crypto.hpp"
#include "shared/files.hpp"

using namespace standin;
using namespace standin::test;

namespace {

// Each line holds a name and its bytes in hex, with "-" for an empty value. A value that is not
// valid hex is left out of the map, so a later lookup with [] finds an empty vector.
std::map<std::string, std::vector<u8>> readVectors(const std::string& name) {
    std::map<std::string, std::vector<u8>> out;
    std::ifstream in(std::string(ZARVO_TEST_DATA) + "/vectors/" + name);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, hex;
        // Blank lines and names without a value fail the extraction. Only after it has succeeded
        // is key[0] looked at, so key has at least one character.
        if (!(words >> key >> hex) || key[0] == '#') continue;
        std::vector<u8> bytes(hex == "-" ? 0 : hex.size() / 2);
        if (hex == "-" || mmo::fromHex(hex, bytes.data(), bytes.size())) out[key] = bytes;
    }
    return out;
}

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

} // namespace

TEST(StandinHandshake, ServerSideReproducesTheVectors) {
    auto v = readVectors("handshake.txt");
    // This stops the test early, since looking up a missing name with [] would quietly add an
    // empty vector and the code below would read from it.
    ASSERT_FALSE(v.empty()) << "the handshake vectors are missing";
    Identity id = Identity::fromSeed(v["identity_seed"].data());
    ASSERT_EQ(id.publicHex(), mmo::toHex(v["identity_public"].data(), 32));

    u8 secret[32];
    // A fixed secret in place of a random one makes the reply repeatable byte for byte. It is
    // copied out of the map because answerHello clears the buffer it is given, as checked below.
    std::copy(v["server_eph_secret"].begin(), v["server_eph_secret"].end(), secret);
    u8 reply[kReplySize];
    mmo::SecureChannel server;
    ASSERT_TRUE(answerHello(v["hello"].data(), id, secret, Faults{}, reply, server));
    EXPECT_EQ(std::vector<u8>(reply, reply + kReplySize), v["reply"]);
    // The keys are named by direction, so what the client sends with is what the server receives
    // with.
    EXPECT_EQ(std::vector<u8>(server.recvKey, server.recvKey + 32), v["key_c2s"]);
    EXPECT_EQ(std::vector<u8>(server.sendKey, server.sendKey + 32), v["key_s2c"]);
    EXPECT_TRUE(std::all_of(secret, secret + 32, [](u8 b) { return b == 0; }));

    // Frames both ways at counters 0 and 1.
    for (const char* n : {"0", "1"}) {
        // The order of the two rounds matters: the same channel is used for both, and each frame
        // moves its counters on, so the vectors for 1 match only after those for 0.
        std::vector<u8> sealed;
        auto body = v[std::string("s2c_body_") + n];
        server.seal(body.data(), body.size(), sealed);
        EXPECT_EQ(sealed, v[std::string("s2c_frame_") + n]) << n;
        auto frame = v[std::string("c2s_frame_") + n];
        std::vector<u8> opened;
        // The first two bytes of a frame are its length and are not part of what open() takes.
        ASSERT_TRUE(server.open(frame.data() + 2, frame.size() - 2, opened)) << n;
        EXPECT_EQ(opened, v[std::string("c2s_body_") + n]) << n;
    }

    // The two faulty replies are the vectors' bad replies.
    struct Case {
        const char* fault;
        const char* vector;
    };
    for (Case c : {Case{"swapped-signature", "reply_swapped_order"}}) {
        Faults f;
        ASSERT_TRUE(setFault(f, c.fault));
        // The earlier call left the secret zeroed, so it has to be filled again. The new channel
        // likewise starts without the counters used above.
        std::copy(v["server_eph_secret"].begin(), v["server_eph_secret"].end(), secret);
        mmo::SecureChannel other;
        ASSERT_TRUE(answerHello(v["hello"].data(), id, secret, f, reply, other));
        EXPECT_EQ(std::vector<u8>(reply, reply + kReplySize), v[c.vector]) << c.fault;
    }
}

TEST(StandinHandshake, ClientChannelAgreesAndFramesFlowBothWays) {
    StandIn server;
    TestClient client(server.port());
    ASSERT_TRUE(client.handshake());
    Identity id = testIdentity();
    // The second 32 bytes of the reply are the server's public key.
    EXPECT_TRUE(std::equal(id.publicKey, id.publicKey + 32, client.reply.begin() + 32));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(client.send(bare(30)));
        auto body = client.receive();
        ASSERT_TRUE(body);
        mmo::Reader r(*body);
        EXPECT_EQ(r.u8(), 45);
        // The two u16 values are only read past, to get to the version text behind them.
        r.u16();
        r.u16();
        EXPECT_EQ(r.str(40), "1.0.0");
        EXPECT_TRUE(r.ok);
    }
    // One for each answer, so nothing else was sent in between.
    EXPECT_EQ(client.channel.recvCounter, 3u);
}

TEST(StandinHandshake, FaultsBreakTheHandshakeAsNamed) {
    struct Case {
        const char* fault;
        bool replies;
    };
    for (Case c : {Case{"wrong-identity", true}, Case{"swapped-signature", true}, Case{"close-after-hello", false},
                   Case{"silent-after-hello", false}}) {
        StandIn server({c.fault});
        TestClient client(server.port());
        u8 hello[36];
        // The client's own channel makes this hello, so a failure of finish() below is due to the
        // server's reply and not to a badly formed start.
        client.channel.hello(hello);
        ASSERT_TRUE(client.writeRaw(std::vector<u8>(hello, hello + 36)));
        // A reply is 128 bytes. Where none is expected the wait is short, because the test has to
        // sit through all of it.
        auto reply = client.readExact(128, c.replies ? 3000ms : 300ms);
        ASSERT_EQ(reply.has_value(), c.replies) << c.fault;
        if (reply) {
            Identity id = testIdentity();
            // The key passed in is the right one, so it is the altered reply that has to be turned
            // down.
            EXPECT_FALSE(client.channel.finish(reply->data(), id.publicKey)) << c.fault;
        }
    }
    // Closing and staying silent are told apart.
    StandIn closing({"close-after-hello"});
    TestClient a(closing.port());
    // A hello built by hand: the four characters ZRV1 and 32 more bytes. Its answer is never
    // looked at, only whether the connection is closed.
    std::vector<u8> hello(36, 0x11);
    std::copy_n("ZRV1", 4, hello.begin());
    a.writeRaw(hello);
    EXPECT_TRUE(a.closedByServer());
    StandIn silent({"silent-after-hello"});
    TestClient b(silent.port());
    b.writeRaw(hello);
    EXPECT_FALSE(b.closedByServer(300ms));
}

TEST(StandinHandshake, FrameFaultsHitTheChosenFrame) {
    {
        // Frames are counted from 0, so the first status answer still arrives and the one after it
        // is the damaged one.
        StandIn server({"damage-frame:1"});
        TestClient client(server.port());
        ASSERT_TRUE(client.handshake());
        EXPECT_TRUE(client.statusAnswered());
        client.send(bare(30));
        EXPECT_FALSE(client.receive()) << "the second frame must not open";
    }
    {
        StandIn server({"short-frame"});
        TestClient client(server.port());
        ASSERT_TRUE(client.handshake());
        client.send(bare(30));
        // The two length bytes are read raw, as receive() would try to open the frame. The low
        // byte comes first.
        auto head = client.readExact(2);
        ASSERT_TRUE(head);
        EXPECT_EQ((*head)[0] | ((*head)[1] << 8), 15);
    }
    {
        StandIn server({"empty-frame"});
        TestClient client(server.port());
        ASSERT_TRUE(client.handshake());
        client.send(bare(30));
        auto body = client.receive();
        ASSERT_TRUE(body) << "an empty body still opens";
        EXPECT_TRUE(body->empty());
    }
    {
        StandIn server({"text-then-close"});
        TestClient client(server.port());
        ASSERT_TRUE(client.handshake());
        // No request is sent beforehand; the server speaks as soon as the handshake is done and
        // then closes.
        auto body = client.receive();
        ASSERT_TRUE(body);
        mmo::Reader r(*body);
        EXPECT_EQ(r.u8(), 2);
        EXPECT_EQ(r.str(100), "The world is closed for maintenance.");
        EXPECT_TRUE(client.closedByServer());
    }
    {
        // Every frame sliced into tiny writes still reads whole.
        StandIn server({"split-writes"});
        TestClient client(server.port());
        ASSERT_TRUE(client.handshake());
        EXPECT_TRUE(client.statusAnswered());
        EXPECT_TRUE(client.statusAnswered());
    }
}

TEST(StandinLinks, PlainLinkServesStatusAndUpdateButNoAccounts) {
    StandIn server;
    TestClient client(server.port());
    // A request 30 frame is three bytes, shorter than a hello: sniffing must not wait for four.
    EXPECT_TRUE(client.statusAnswered());
    // No answer is expected to this request, and waiting for silence would be slow. The status
    // request behind it settles the matter: if its kind 45 is the first thing to arrive, the
    // account request got nothing.
    client.send(accountRequest(0, "tester", "lamplight"));
    client.send(bare(30));
    auto body = client.receive();
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)[0], 45) << "an account request in clear is not answered";
    mmo::Writer list(mmo::RequestKind::Update);
    list.u8(0);
    client.send(list);
    body = client.receive();
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)[0], 27);
}

TEST(StandinLinks, RequestLogDecodesEveryFieldButNoSecret) {
    StandIn server;
    TestClient client(server.port());
    ASSERT_TRUE(client.handshake());
    client.send(accountRequest(0, "tester", "lamplight"));
    ASSERT_TRUE(client.receiveKind(23));
    mmo::Writer say(mmo::RequestKind::Say);
    // The quotes inside the text test the log's escaping. They must appear as \x22, so that they
    // cannot be taken for the end of the field.
    say.u8(1).str("hello \"all\"");
    client.send(say);
    // The first byte is 7 and the rest are 0; the last check searches the log for all 32 as hex.
    u8 token[32] = {7};
    client.send(sessionRequest("tester", token));
    client.send(stepRequest(3));
    // Kind 200 is not one the log can name, so its bytes are expected in raw hex.
    mmo::Writer unknown(200);
    unknown.u8(0xab);
    client.send(unknown);
    // The direction is missing, so the body is too short for a step.
    mmo::Writer shortStep(mmo::RequestKind::Step);
    client.send(shortStep);
    // Requests on one connection are handled in turn, so this answer shows that the ones before it
    // are already in the log.
    ASSERT_TRUE(client.statusAnswered());

    auto log = server.log();
    EXPECT_TRUE(anyLineHas(log, "secure kind=14 account constant=24 mode=0 account=\"tester\" password=(set) third=\"\""));
    EXPECT_TRUE(anyLineHas(log, "kind=8 say channel=1 text=\"hello \\x22all\\x22\""));
    EXPECT_TRUE(anyLineHas(log, "kind=41 session constant=24 account=\"tester\" token=(32 bytes)"));
    EXPECT_TRUE(anyLineHas(log, "kind=2 step direction=3"));
    EXPECT_TRUE(anyLineHas(log, "kind=200 unknown bytes=ab"));
    EXPECT_TRUE(anyLineHas(log, "kind=2 step malformed"));
    EXPECT_TRUE(anyLineHas(log, "kind=30 status"));
    EXPECT_FALSE(anyLineHas(log, "lamplight"));
    EXPECT_FALSE(anyLineHas(log, mmo::toHex(token, 32)));
}

TEST(StandinLinks, TwoClientsAtOnceSeeEachOther) {
    StandIn server;
    TestClient a(server.port()), b(server.port());
    ASSERT_TRUE(a.handshake());
    ASSERT_TRUE(b.handshake());
    a.send(accountRequest(1, "tester", "lamplight", "Aldric"));
    // B may enter only after A is in the world, because A is expected to be told of the arrival.
    ASSERT_TRUE(a.receiveKind(26)); // the last of entering
    b.send(accountRequest(1, "wanderer", "firstlight", "Wanderer"));
    // If the entry were wrongly accepted, its first message would come back here instead of the
    // refusal of kind 2.
    b.send(bare(30));
    auto refused = b.receive();
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)[0], 2) << "no such character";
    b.send(accountRequest(3, "wanderer", "firstlight", "Corra"));
    // The answer is awaited before the next request tries to enter with the name Corra.
    ASSERT_TRUE(b.receiveKind(23));
    b.send(accountRequest(1, "wanderer", "firstlight", "Corra"));
    auto ownB = b.receiveKind(1);
    ASSERT_TRUE(ownB);
    mmo::Reader r(*ownB);
    r.u8();
    // The id follows the kind byte of the entering message. A must later see this same id, both
    // when B appears and when B moves.
    const u32 idB = r.u32();

    auto shown = a.receiveKind(5);
    ASSERT_TRUE(shown);
    mmo::Reader s(*shown);
    s.u8();
    EXPECT_EQ(s.u32(), idB);
    // The type and the look are stepped over to reach the name.
    s.u8();
    s.u16();
    EXPECT_EQ(s.str(100), "Corra");

    // B steps east; A, who sees B, gets the step.
    b.send(stepRequest(1));
    // B's own copy of the step comes first, so a failure here means the step was refused and not
    // that A was left out.
    ASSERT_TRUE(b.receiveKind(7));
    auto stepSeen = a.receiveKind(7);
    ASSERT_TRUE(stepSeen);
    mmo::Reader t(*stepSeen);
    t.u8();
    EXPECT_EQ(t.u32(), idB);

    // The same character cannot be in the world twice.
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    c.send(accountRequest(1, "tester", "lamplight", "Aldric"));
    auto twice = c.receive();
    ASSERT_TRUE(twice);
    EXPECT_EQ((*twice)[0], 2);
}

TEST(StandinLinks, BadInputEndsOnlyItsOwnConnection) {
    StandIn server;
    TestClient good(server.port());
    ASSERT_TRUE(good.handshake());
    good.send(accountRequest(1, "tester", "lamplight", "Aldric"));
    ASSERT_TRUE(good.receiveKind(26));

    struct Case {
        const char* what;
        std::vector<u8> bytes;
        bool secure;
        bool closes;
    };
    // A length field and L bytes counting up.
    auto frameOf = [](std::size_t L) {
        // The length goes out low byte first, so frameOf(20) is 20 0 followed by the bytes 1 to
        // 20.
        std::vector<u8> f{static_cast<u8>(L), static_cast<u8>(L >> 8)};
        for (std::size_t i = 0; i < L; ++i) f.push_back(static_cast<u8>(i + 1));
        return f;
    };
    std::vector<u8> zeroKeyHello(36, 0);
    std::copy_n("ZRV1", 4, zeroKeyHello.begin());
    const std::vector<Case> cases = {
        {"short hello, then the client goes", {'Z', 'R', 'V', '1', 1, 2, 3}, false, false},
        {"plain frame of length 0", frameOf(0), false, true},
        {"sealed frame that does not open", frameOf(20), true, true},
        {"sealed frame of L = 15", frameOf(15), true, true},
        {"hello of a key that agrees on nothing", zeroKeyHello, false, true},
    };
    for (const Case& c : cases) {
        TestClient bad(server.port());
        // The secure cases finish a proper handshake first, so that the raw bytes are taken for a
        // sealed frame and not for a hello.
        if (c.secure) {
            ASSERT_TRUE(bad.handshake()) << c.what;
        }
        ASSERT_TRUE(bad.writeRaw(c.bytes)) << c.what;
        if (c.closes) {
            EXPECT_TRUE(bad.closedByServer()) << c.what;
        }
        // The bad connection is still open at this point and ends only with the turn of the loop.
        // For the short hello this shows that a client who stops halfway does not hold up the
        // others.
        EXPECT_TRUE(good.statusAnswered()) << c.what;
    }
    // Unknown kinds and malformed bodies are ignored; the connection stays.
    TestClient odd(server.port());
    ASSERT_TRUE(odd.handshake());
    odd.send(bare(250));
    mmo::Writer cut(mmo::RequestKind::Account);
    // The text claims a length of 500 but no bytes follow it.
    cut.u16(24).u8(0).u16(500);
    odd.send(cut);
    EXPECT_TRUE(odd.statusAnswered());
    // A step needs more than an open link: it shows that the character is still in the world after
    // all the trouble on the other connections.
    good.send(stepRequest(2));
    EXPECT_TRUE(good.receiveKind(7));
}
