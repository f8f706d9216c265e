// The stand-in's guilds over real loopback links: founding from level 20 with
// a proper name, invitations and answers, what each rank may do, leaving,
// handing over and disbanding, each answered by a notice and fresh states to
// everyone it touches.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

#include "tests/support/standin_harness.hpp"

using namespace standin;
using namespace standin::test;

namespace {

const char* kGuildWorld = R"(start 10 10 0
ground 4 4 20 20 0 1
account lead one
character lead Leda 25 1 0
account low two
character low Pim 5 2 0
account tall three
character tall Orla 30 3 0
)";

using Body = std::vector<u8>;

struct Member {
    std::string name;
    u8 rank = 0;
    std::string title;
    u8 online = 0;
};

// Kind 70 read field by field.
struct Seen {
    bool in = false;
    std::string name, motd;
    u8 rank = 0;
    u32 online = 0;
    std::vector<Member> members;
    std::vector<std::string> invited, invitations;
};

Seen readState(const Body& b) {
    mmo::Reader r(b.data() + 1, b.size() - 1);
    Seen s;
    s.in = r.u8() != 0;
    auto names = [&](std::vector<std::string>& out) {
        const u8 n = r.u8();
        for (u8 i = 0; i < n; ++i) out.push_back(r.str(65535));
    };
    if (s.in) {
        s.name = r.str(65535);
        s.motd = r.str(65535);
        s.rank = r.u8();
        s.online = r.u32();
        const u16 n = r.u16();
        for (u16 i = 0; i < n; ++i) {
            Member m;
            m.name = r.str(65535);
            m.rank = r.u8();
            m.title = r.str(65535);
            r.u32();
            r.u8();
            m.online = r.u8();
            s.members.push_back(m);
        }
        names(s.invited);
    }
    names(s.invitations);
    EXPECT_TRUE(r.ok && r.remaining() == 0) << "a whole kind 70";
    return s;
}

// Everything that arrives before the world status answers.
std::vector<Body> settle(TestClient& c) {
    std::vector<Body> got;
    c.send(bare(30));
    for (;;) {
        auto body = c.receive();
        if (!body || body->empty() || (*body)[0] == 45) return got;
        got.push_back(*body);
    }
}

std::optional<Seen> lastState(const std::vector<Body>& got) {
    std::optional<Seen> s;
    for (const Body& b : got)
        if (b[0] == 70) s = readState(b);
    return s;
}

// The last guild notice: its text, with "!" in front when it reported a refusal.
std::string lastNotice(const std::vector<Body>& got) {
    std::string text;
    for (const Body& b : got)
        if (b[0] == 71) {
            mmo::Reader r(b.data() + 1, b.size() - 1);
            const bool good = r.u8() != 0;
            text = (good ? "" : "!") + r.str(65535);
        }
    return text;
}

struct Player {
    TestClient link;
    std::vector<Body> entered; // what came with entering the world
    explicit Player(u16 port, const std::string& account, const std::string& password, const std::string& name)
        : link(port) {
        EXPECT_TRUE(link.handshake());
        link.send(accountRequest(1, account, password, name));
        entered = settle(link);
    }
    // Request 70 with the sub-kind and whatever fields add writes; what came back.
    std::vector<Body> guild(u8 sub, const std::function<void(mmo::Writer&)>& add = {}) {
        mmo::Writer w(mmo::RequestKind::Guild);
        w.u8(sub);
        if (add) add(w);
        link.send(std::move(w));
        return settle(link);
    }
    std::vector<Body> named(u8 sub, const std::string& name) {
        return guild(sub, [&](mmo::Writer& w) { w.str(name); });
    }
    std::vector<Body> namedByte(u8 sub, const std::string& name, u8 value) {
        return guild(sub, [&](mmo::Writer& w) { w.str(name).u8(value); });
    }
};

TEST(StandinGuilds, FoundingWantsLevelTwentyAndAProperName) {
    StandIn server(ownWorld, kGuildWorld);
    Player leda(server.port(), "lead", "one", "Leda");
    Player pim(server.port(), "low", "two", "Pim");

    EXPECT_EQ(lastNotice(pim.named(1, "Small Folk")), "!You need level 20 to found a guild.");
    for (const char* bad : {"lanterns", "Ab", "Lantern 7", "Lanterns of the Far Deep Wood"})
        EXPECT_EQ(lastNotice(leda.named(1, bad)), "!A guild name is 3 to 24 letters and begins with a capital.") << bad;
    std::vector<Body> got = leda.named(1, "Lanterns");
    EXPECT_EQ(lastNotice(got), "You founded Lanterns.");
    const std::optional<Seen> s = lastState(got);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->in);
    EXPECT_EQ(s->name, "Lanterns");
    EXPECT_EQ(s->rank, 2);
    EXPECT_EQ(s->online, 1u);
    ASSERT_EQ(s->members.size(), 1u);
    EXPECT_EQ(s->members[0].name, "Leda");
    EXPECT_EQ(lastNotice(leda.named(1, "Other")), "!You already belong to a guild.");
    EXPECT_TRUE(server.logHas("guild-founded guild=\"Lanterns\" by=\"Leda\""));

    Player orla(server.port(), "tall", "three", "Orla");
    EXPECT_EQ(lastNotice(orla.named(1, "LANTERNS")), "!There is already a guild of that name.");
    // Asking for the state answers it alone.
    got = orla.guild(0);
    ASSERT_TRUE(lastState(got));
    EXPECT_FALSE(lastState(got)->in);
    EXPECT_EQ(lastNotice(got), "");
}

TEST(StandinGuilds, InvitationsRanksAndWhoMayDoWhat) {
    StandIn server(ownWorld, kGuildWorld);
    Player leda(server.port(), "lead", "one", "Leda");
    Player pim(server.port(), "low", "two", "Pim");
    Player orla(server.port(), "tall", "three", "Orla");
    leda.named(1, "Lanterns");

    // An invitation reaches the invitee at once, under the guild's name.
    EXPECT_EQ(lastNotice(leda.named(2, "nobody")), "!There is no Warden of that name.");
    std::vector<Body> got = leda.named(2, "pim");
    EXPECT_EQ(lastNotice(got), "You invited Pim to join Lanterns.");
    EXPECT_EQ(lastState(got)->invited, std::vector<std::string>{"Pim"});
    got = settle(pim.link);
    EXPECT_EQ(lastState(got)->invitations, std::vector<std::string>{"Lanterns"});
    EXPECT_EQ(lastNotice(got), "Leda invites you to join Lanterns.");
    EXPECT_EQ(lastNotice(leda.named(2, "Pim")), "!Pim is invited already.");
    EXPECT_EQ(lastNotice(pim.namedByte(4, "Other Guild", 1)), "!That invitation is no longer open.");

    // Pim joins; Leda hears of it. Orla declines hers.
    leda.named(2, "Orla");
    settle(orla.link);
    got = pim.namedByte(4, "Lanterns", 1);
    ASSERT_TRUE(lastState(got));
    EXPECT_TRUE(lastState(got)->in);
    EXPECT_EQ(lastState(got)->rank, 0);
    EXPECT_TRUE(lastState(got)->invitations.empty());
    got = settle(leda.link);
    EXPECT_EQ(lastNotice(got), "Pim joined Lanterns.");
    EXPECT_EQ(lastState(got)->members.size(), 2u);
    EXPECT_EQ(lastState(got)->invited, std::vector<std::string>{"Orla"});
    got = orla.namedByte(4, "Lanterns", 0);
    EXPECT_EQ(lastNotice(got), "You declined the invitation of Lanterns.");
    EXPECT_TRUE(lastState(got)->invitations.empty());
    EXPECT_EQ(lastNotice(settle(leda.link)), "!Orla declined the invitation.");

    // A Member may not invite, promote or set the message of the day.
    EXPECT_EQ(lastNotice(pim.named(2, "Orla")), "!Only officers and the leader may invite.");
    EXPECT_EQ(lastNotice(pim.namedByte(7, "Leda", 0)), "!Only the leader may promote or demote.");
    EXPECT_EQ(lastNotice(pim.named(10, "Hi")), "!Only officers and the leader may set the message of the day.");

    // Promoted to Officer, Pim sets the message of the day for everyone.
    got = leda.namedByte(7, "pim", 1);
    EXPECT_EQ(lastNotice(got), "Pim is an Officer now.");
    EXPECT_EQ(lastNotice(leda.namedByte(7, "Pim", 1)), "!Pim is an Officer already.");
    got = pim.named(10, "Meet at the well");
    EXPECT_EQ(lastState(got)->motd, "Meet at the well");
    EXPECT_EQ(lastState(settle(leda.link))->motd, "Meet at the well");
    EXPECT_EQ(lastNotice(pim.named(10, std::string(101, 'a'))), "!The message of the day is 100 letters at most.");

    // An Officer may not remove the Leader; the Leader may not leave while others stay.
    EXPECT_EQ(lastNotice(pim.named(6, "Leda")), "!You may not remove Leda.");
    EXPECT_EQ(lastNotice(leda.guild(5)), "!Hand the leadership to another member before you leave.");
    got = leda.guild(11, [](mmo::Writer& w) { w.str("Pim").str("Torchbearer"); });
    EXPECT_EQ(lastState(got)->members[1].title, "Torchbearer");

    // Handing over swaps the two ranks; the new Leader may disband only by the right name.
    got = leda.named(8, "Pim");
    EXPECT_EQ(lastNotice(got), "Pim leads Lanterns now.");
    EXPECT_EQ(lastState(got)->rank, 1);
    settle(pim.link);
    EXPECT_EQ(lastNotice(pim.named(9, "Lantern")), "!That is not your guild's name.");
    leda.named(2, "Orla");
    settle(orla.link);
    got = pim.named(9, "Lanterns");
    EXPECT_EQ(lastNotice(got), "Lanterns is disbanded.");
    EXPECT_FALSE(lastState(got)->in);
    EXPECT_FALSE(lastState(settle(leda.link))->in);
    EXPECT_TRUE(lastState(settle(orla.link))->invitations.empty()) << "its invitations go with it";
    EXPECT_TRUE(server.logHas("guild-disbanded guild=\"Lanterns\""));
}

TEST(StandinGuilds, MembersComingAndGoingChangeTheOnlineCountAndInvitationsWaitForEntry) {
    StandIn server(ownWorld, kGuildWorld);
    Player leda(server.port(), "lead", "one", "Leda");
    leda.named(1, "Lanterns");
    leda.named(2, "Pim"); // Pim is not in the world yet
    {
        Player pim(server.port(), "low", "two", "Pim");
        ASSERT_TRUE(lastState(pim.entered)) << "entering brings the invitation without asking";
        EXPECT_EQ(lastState(pim.entered)->invitations, std::vector<std::string>{"Lanterns"});
        pim.namedByte(4, "Lanterns", 1);
        EXPECT_EQ(lastState(settle(leda.link))->online, 2u);
    }
    // The link closed: the leader sees one online, and Pim still a member.
    std::optional<Seen> s;
    for (int i = 0; i < 50 && (!s || s->online != 1); ++i) {
        s = lastState(settle(leda.link));
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(s);
    EXPECT_EQ(s->online, 1u);
    ASSERT_EQ(s->members.size(), 2u);
    EXPECT_EQ(s->members[1].online, 0);
    EXPECT_TRUE(server.logHas("guild-joined guild=\"Lanterns\" warden=\"Pim\""));
}

} // namespace
