// The stand-in's numbers over real loopback links, as a tour shows them: the
// weight carried, the time of day kept from the server's start, the price of a
// spell, food and draughts used up, greetings that name topics the NPC has,
// and parties of two Wardens.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "client/session/npc_table.hpp"
#include "shared/message_kinds.hpp"
#include "tests/support/standin_harness.hpp"

using namespace standin;
using namespace standin::test;

namespace {

using Body = std::vector<u8>;
using mmo::RequestKind;
using mmo::ServerKind;

// Ann and Bo at the start; a teacher beside them; a boar that bites and never dies.
const char* kNumbersWorld = R"(start 10 10 0
clock 1430 55
ground 4 4 20 20 0 1
account ann secret
character ann Ann 5 0 0
account bo secret
character bo Bo 2 0 0
npc 600 10 Mara 11 11 0
monster 500 30 Boar 9 10 0 100000 100000
fight-ms 20
fight 500 30 0 0
capacity 3000 50
thing 1 1 1
thing 13 1 1
thing 29 50 1 eat 600
thing 2 35 1 drink 60 0
thing 3 350 0
thing 36 50 0
backpack 29 3
backpack 2 2
backpack 1 25
backpack 13 1
backpack 36 2
backpack 99 4
wear 3 3
teach 600 0 1 Mend lume_sana 100
teach 600 1 1 Dart lume_fera 30
)";

// Turns the enum into the wire's kind byte. An empty optional means that no such message came, so
// callers test the result before they read it.
std::optional<Body> next(TestClient& c, ServerKind k) { return c.receiveKind(mmo::kindByte(k)); }
// Starts reading after the kind byte. The body must hold at least that byte, because size() - 1 is
// unsigned and would wrap on an empty one.
mmo::Reader fields(const Body& b) { return mmo::Reader(b.data() + 1, b.size() - 1); }

// Enters and reads up to the backpack; the own creature id, 0 when it did not come.
u32 enter(TestClient& c, const std::string& account, const std::string& name) {
    // Failure is reported as id 0 rather than by a gtest assertion, so each caller checks the
    // result with ASSERT_NE.
    if (!c.handshake()) return 0;
    c.send(accountRequest(1, account, "secret", name));
    const auto entered = next(c, ServerKind::EnteredWorld);
    // Reading stops at the backpack on purpose: the statistics that follow it stay unread, and the
    // food test takes them as its starting value.
    if (!entered || !next(c, ServerKind::EquipmentAndBackpack)) return 0;
    mmo::Reader r(entered->data() + 1, entered->size() - 1);
    return r.u32();
}

// The text of a message with a kind (kind 10): its u8 kind, then the text.
std::string noticeText(const Body& b) {
    // Steps over the message's own kind, a second byte after the wire's kind byte.
    mmo::Reader r(b.data() + 1, b.size() - 1);
    r.u8();
    return r.str(1000);
}

// The readable part of the backpack message: twenty (item, count) slots, then the weight carried
// and the most that can be carried.
struct Inventory {
    std::array<std::pair<u16, u16>, 20> pack{};
    i32 carried = 0, capacity = 0;
    // Sums over the whole pack, since one thing may lie in several slots. An item that is not
    // there counts 0.
    u16 count(u16 item) const {
        u16 n = 0;
        // The addition is done in int after promotion, so the cast brings the sum back to u16.
        for (const auto& [i, c] : pack) n = static_cast<u16>(n + (i == item ? c : 0));
        return n;
    }
};
Inventory inventoryOf(const Body& b) {
    mmo::Reader r = fields(b);
    // Skips the ten worn slots of four bytes each. The pack therefore starts 40 bytes into the
    // fields, and the weight 80 bytes further on, at 120.
    for (int i = 0; i < 10; ++i) r.u32();
    Inventory inv;
    // Reads inside braces run from left to right, so the item is taken before its count. As
    // arguments of an ordinary function call they would have no fixed order.
    for (auto& s : inv.pack) s = {r.u16(), r.u16()};
    inv.carried = r.i32();
    inv.capacity = r.i32();
    EXPECT_TRUE(r.ok);
    return inv;
}

// The three values of the statistics message that these tests compare; spells is a bit set in
// which spell n is bit n.
struct Stats {
    i32 mana = 0;
    u64 spells = 0;
    u16 food = 0;
};
// Walks the message field by field, because nothing in it can be reached without reading what
// comes before. After the kind byte mana lies at 28, the spells at 78 and the food at 94.
Stats statsOf(const Body& b) {
    mmo::Reader r = fields(b);
    r.u32();
    for (int i = 0; i < 3; ++i) r.u64();
    Stats s;
    s.mana = r.i32();
    r.i32();
    // Fourteen skills, a u16 and a u8 each, make 42 bytes. The comma keeps both reads in the one
    // loop body.
    for (int i = 0; i < 14; ++i) r.u16(), r.u8();
    s.spells = r.u64();
    r.u64();
    s.food = r.u16();
    EXPECT_TRUE(r.ok);
    return s;
}

// Skips the speaker's id, the channel and the name to reach the line itself. The name must be read
// as a string, since its length decides where the text starts.
std::string spoken(const Body& b) {
    mmo::Reader r = fields(b);
    r.u32();
    r.u8();
    r.str(100);
    return r.str(1000);
}

// The NPC's answer to a line said beside it; before it, in got, what came with it.
std::string answerTo(TestClient& c, const std::string& text, std::vector<Body>* got = nullptr) {
    // Channel 0 is local chat, which an NPC nearby hears.
    c.send(mmo::Writer(RequestKind::Say).u8(0).str(text));
    for (;;) {
        auto body = c.receive();
        if (!body || body->empty()) return "";
        // Other messages are kept in the order they came. A caller can thus find the payment and
        // the new statistics in got only if the server sends them before the NPC speaks.
        if ((*body)[0] != mmo::kindByte(ServerKind::SpokenText)) {
            if (got) got->push_back(*body);
            continue;
        }
        mmo::Reader r = fields(*body);
        r.u32();
        r.u8();
        // The player's own line comes back as spoken text too and must be passed over. The test is
        // on the name Ann, so this helper serves her link alone; a name that could not be read is
        // not taken for an answer.
        if (r.str(100) != "Ann" && r.ok) return spoken(*body);
    }
}

// Searches from the end, so that when a state was sent more than once the newest is compared. The
// pointer leads into got and is valid only while that vector is unchanged.
const Body* lastOf(const std::vector<Body>& got, ServerKind k) {
    for (auto b = got.rbegin(); b != got.rend(); ++b)
        if ((*b)[0] == mmo::kindByte(k)) return &*b;
    return nullptr;
}

// Place 2 is the backpack. The chained calls work on a temporary, and the move carries its bytes
// into the returned writer.
mmo::Writer useSlot(u8 slot) { return std::move(mmo::Writer(RequestKind::Use).u8(2).u8(slot)); }

} // namespace

TEST(StandinNumbers, TheWeightCarriedIsWhatTheThingsWeigh) {
    StandIn server(ownWorld, kNumbersWorld);
    TestClient ann(server.port());
    // Enters by hand instead of through enter(), which reads the backpack message and throws it
    // away.
    ASSERT_TRUE(ann.handshake());
    ann.send(accountRequest(1, "ann", "secret", "Ann"));
    const auto first = next(ann, ServerKind::EquipmentAndBackpack);
    ASSERT_TRUE(first);
    const Inventory inv = inventoryOf(*first);
    // 3 loaves, 2 draughts, 25 copper, 1 silver, 2 torches, a sword worn; the four unlisted things weigh nothing.
    EXPECT_EQ(inv.carried, 3 * 50 + 2 * 35 + 25 + 1 + 2 * 50 + 350);
    // The capacity record gives 3000 and 50 for each level, and Ann is level 5, so 3250 is
    // expected.
    EXPECT_EQ(inv.capacity, 3000 + 5 * 50) << "by the level";
}

TEST(StandinNumbers, TheTimeOfDayRunsFromTheServersStartForEveryEntry) {
    StandIn server(ownWorld, kNumbersWorld);
    // Atomic because the server may read the clock through the lambda while the test moves it
    // forward.
    std::atomic<long long> ms{0};
    const auto origin = std::chrono::steady_clock::now();
    server.setClock([&] { return origin + std::chrono::milliseconds(ms.load()); });
    // Opens a link of its own for each reading, since the clock is sent on entering. The link
    // closes when the lambda returns, which lets the same character enter again later.
    auto clockOnEntering = [&](const std::string& account, const std::string& name) {
        TestClient c(server.port());
        EXPECT_TRUE(c.handshake());
        c.send(accountRequest(1, account, "secret", name));
        const Body clock = next(c, ServerKind::GameClock).value_or(Body{0, 0, 0, 0});
        mmo::Reader r = fields(clock);
        const u16 minute = r.u16();
        return std::pair<u16, u8>{minute, r.u8()};
    };
    EXPECT_EQ(clockOnEntering("ann", "Ann"), (std::pair<u16, u8>{1430, 55}));
    // One millisecond short of a game minute: the minutes are rounded down, so the clock still
    // shows 1430.
    ms = 2499;
    EXPECT_EQ(clockOnEntering("bo", "Bo"), (std::pair<u16, u8>{1430, 55})) << "a game minute is 2.5 s";
    ms = 2500 * 9;
    EXPECT_EQ(clockOnEntering("bo", "Bo"), (std::pair<u16, u8>{1439, 55}));
    ms = 2500 * 10;
    // Ten minutes after 1430 make 1440, which wraps to minute 0. Day 55 is the last of the year,
    // so the day wraps to 0 along with it.
    EXPECT_EQ(clockOnEntering("ann", "Ann"), (std::pair<u16, u8>{0, 0})) << "midnight of a new year";
    // Ten minutes to midnight, one whole day of 1440 and 61 more: the day goes from 0 to 1 and the
    // minute stands at 61.
    ms = 2500 * (10 + 1440 + 61);
    EXPECT_EQ(clockOnEntering("ann", "Ann"), (std::pair<u16, u8>{61, 1}));
}

TEST(StandinNumbers, TeachingChargesThePriceAndRefusesWithoutTheCoin) {
    StandIn server(ownWorld, kNumbersWorld);
    TestClient ann(server.port());
    ASSERT_NE(enter(ann, "ann", "Ann"), 0u);
    std::vector<Body> got;
    EXPECT_EQ(answerTo(ann, "mend", &got), "You have learned Mend. Say lume sana to cast it.");
    const Body* paid = lastOf(got, ServerKind::EquipmentAndBackpack);
    ASSERT_TRUE(paid);
    const Inventory inv = inventoryOf(*paid);
    // Item 1 is copper and item 13 silver, worth 100. The weighted sum holds whichever coins were
    // taken: 25 + 100 before, 25 after.
    EXPECT_EQ(inv.count(1) + 100 * inv.count(13), 25) << "125 copper less 100";
    const Body* stats = lastOf(got, ServerKind::Statistics);
    ASSERT_TRUE(stats);
    // Mend is spell 0, so bit 0 is set and the whole set reads 1.
    EXPECT_EQ(statsOf(*stats).spells, 1u);
    EXPECT_TRUE(server.logHas("learned spell=0 price=100"));

    // The first lesson left 25 copper, five short of the price of 30.
    EXPECT_EQ(answerTo(ann, "dart"), "Dart costs 30 copper. Come back with the coin.");
    EXPECT_TRUE(server.logHas("teach-refused spell=1 price=30"));
    EXPECT_FALSE(server.logHas("learned spell=1"));
}

TEST(StandinNumbers, FoodAndDraughtsAreUsedUpFeedingAndHealing) {
    StandIn server(ownWorld, kNumbersWorld);
    TestClient ann(server.port());
    const u32 self = enter(ann, "ann", "Ann");
    ASSERT_NE(self, 0u);
    // enter() stopped at the backpack, so this is the statistics message of the entry, with the
    // food before anything is eaten.
    auto stats = next(ann, ServerKind::Statistics);
    ASSERT_TRUE(stats);
    const u16 fedAtFirst = statsOf(*stats).food;
    EXPECT_GT(fedAtFirst, 590);

    // A loaf eaten: one fewer, and ten minutes more of feeding.
    ann.send(useSlot(0));
    // The backpack is awaited before the statistics, in the order the server answers a meal.
    auto inv = next(ann, ServerKind::EquipmentAndBackpack);
    ASSERT_TRUE(inv);
    EXPECT_EQ(inventoryOf(*inv).count(29), 2);
    stats = next(ann, ServerKind::Statistics);
    ASSERT_TRUE(stats);
    // The loaf's record says eat 600. The ten below that leave room for feeding time that runs off
    // between the two messages.
    EXPECT_GE(statsOf(*stats).food, fedAtFirst + 590);
    EXPECT_TRUE(server.logHas("ate item=29"));

    // Bitten by the boar, then a draught drunk on her own tile: health comes back, one draught fewer.
    ann.send(mmo::Writer(RequestKind::Attack).u32(500));
    // Waits for Ann's own health and passes over that of others, such as the boar she strikes. The
    // pair is (health, most health), and {0, 0} when none came, which the check on the second
    // number catches.
    auto ownHealth = [&]() -> std::pair<i32, i32> {
        for (;;) {
            auto h = next(ann, ServerKind::CreatureHealth);
            if (!h) return {0, 0};
            mmo::Reader r = fields(*h);
            if (r.u32() != self) continue;
            const i32 health = r.i32();
            return {health, r.i32()};
        }
    };
    std::pair<i32, i32> bitten = ownHealth();
    ASSERT_GT(bitten.second, 0);
    ASSERT_LT(bitten.first, bitten.second) << "the boar bit";
    // Target 0 ends the attack, so that Ann stops fighting before she drinks.
    ann.send(mmo::Writer(RequestKind::Attack).u32(0));
    // Uses backpack slot 1, the draughts, on the tile (10, 10, 0) where Ann stands.
    ann.send(std::move(mmo::Writer(RequestKind::UseOn).u8(2).u8(1).i32(10).i32(10).u8(0)));
    inv = next(ann, ServerKind::EquipmentAndBackpack);
    ASSERT_TRUE(inv);
    EXPECT_EQ(inventoryOf(*inv).count(2), 1);
    EXPECT_TRUE(server.logHas("drank item=2 by=\"Ann\""));

    // Neither food nor a draught: it cannot be used.
    ann.send(useSlot(4));
    // Slot 4 holds item 36: the backpack records fill the slots in the order of the script, and
    // its thing record has neither eat nor drink.
    auto refused = next(ann, ServerKind::MessageWithKind);
    ASSERT_TRUE(refused);
    EXPECT_EQ(noticeText(*refused), "You cannot use that.");
}

namespace {

// What a client is told of its party. Leader 0 means no party, and inviter 0 means that no
// invitation is waiting.
struct PartyView {
    u32 leader = 0, inviter = 0;
    std::vector<std::pair<std::string, u32>> members; // name, level
};
PartyView partyOf(const Body& b) {
    mmo::Reader r = fields(b);
    PartyView p;
    p.leader = r.u32();
    const u8 n = r.u8();
    for (u8 i = 0; i < n; ++i) {
        r.u32();
        // The name is read into a local first because a byte lies between it and the level, and
        // because the order in which call arguments are evaluated is not fixed.
        const std::string name = r.str(100);
        r.u8();
        p.members.emplace_back(name, r.u32());
    }
    p.inviter = r.u32();
    r.str(100);
    EXPECT_TRUE(r.ok);
    return p;
}
// A missing message fails the test here but still returns an empty view, so the comparisons that
// follow have something to work on.
PartyView nextParty(TestClient& c) {
    const auto b = next(c, ServerKind::Party);
    EXPECT_TRUE(b);
    return b ? partyOf(*b) : PartyView{};
}
std::string nextNotice(TestClient& c) {
    const auto b = next(c, ServerKind::MessageWithKind);
    return b ? noticeText(*b) : "";
}

} // namespace

TEST(StandinParty, AnInvitationIsAnsweredAndLeavingEndsAPartyOfTwo) {
    StandIn server(ownWorld, kNumbersWorld);
    TestClient ann(server.port()), bo(server.port());
    const u32 annId = enter(ann, "ann", "Ann"), boId = enter(bo, "bo", "Bo");
    ASSERT_NE(annId, 0u);
    ASSERT_NE(boId, 0u);
    using Members = std::vector<std::pair<std::string, u32>>;

    // Joining without an invitation is refused; Ann invites, Bo sees who asks.
    bo.send(mmo::Writer(RequestKind::PartyJoin).u32(annId));
    // The join names the leader to be joined, and Ann is told nothing of this attempt: her first
    // notice below is the one for her own invitation.
    EXPECT_EQ(nextNotice(bo), "Ann has not invited you.");
    ann.send(mmo::Writer(RequestKind::PartyInvite).u32(boId));
    EXPECT_EQ(nextNotice(ann), "You invited Bo to your party.");
    // The invitation reaches Bo as a party message with no leader and only the inviter set, the
    // same kind that later carries the party itself.
    PartyView seen = nextParty(bo);
    EXPECT_EQ(seen.inviter, annId);
    EXPECT_EQ(seen.leader, 0u) << "in no party yet";
    EXPECT_TRUE(server.logHas("party-invited by=\"Ann\" whom=\"Bo\""));

    // Bo joins: both see the party of two, Ann leading, each with the level.
    bo.send(mmo::Writer(RequestKind::PartyJoin).u32(annId));
    // The new party is sent to both links, and Bo's accepted invitation is cleared with it.
    for (TestClient* c : {&ann, &bo}) {
        seen = nextParty(*c);
        EXPECT_EQ(seen.leader, annId);
        EXPECT_EQ(seen.members, (Members{{"Ann", 5}, {"Bo", 2}}));
        EXPECT_EQ(seen.inviter, 0u);
    }
    ann.send(mmo::Writer(RequestKind::PartyInvite).u32(boId));
    EXPECT_EQ(nextNotice(ann), "Bo is in a party already.");
    bo.send(mmo::Writer(RequestKind::PartyInvite).u32(annId));
    EXPECT_EQ(nextNotice(bo), "Only the party's leader invites.");

    // Bo leaves: a party of one is none, and both are told.
    bo.send(mmo::Writer(RequestKind::PartyLeave));
    for (TestClient* c : {&bo, &ann}) {
        seen = nextParty(*c);
        // Ann led the party, yet she too gets leader 0, because a single member left over does not
        // stay a party.
        EXPECT_EQ(seen.leader, 0u);
        EXPECT_TRUE(seen.members.empty());
    }
    EXPECT_EQ(nextNotice(bo), "You left the party.");
    bo.send(mmo::Writer(RequestKind::PartyLeave));
    EXPECT_EQ(nextNotice(bo), "You are in no party.");
}

TEST(StandinParty, LeavingTheWorldLeavesThePartyAndTheRunListsItsMembers) {
    // Tamsin is scripted as a companion so that the list of names below would show her if the
    // party were not used instead.
    StandIn server(ownWorld, std::string(kNumbersWorld) + "dungeon delve Barrow 300 3 60000\ndungeon-member Tamsin 90\n");
    TestClient ann(server.port());
    const u32 annId = enter(ann, "ann", "Ann");
    u32 boId = 0;
    {
        TestClient bo(server.port());
        boId = enter(bo, "bo", "Bo");
        ASSERT_NE(boId, 0u);
        ann.send(mmo::Writer(RequestKind::PartyInvite).u32(boId));
        // Takes the invitation off Bo's link. Without this the next party message read there would
        // be the invitation and not the party of two.
        ASSERT_TRUE(next(bo, ServerKind::Party));
        bo.send(mmo::Writer(RequestKind::PartyJoin).u32(annId));
        ASSERT_EQ(nextParty(bo).members.size(), 2u);
        ASSERT_EQ(nextParty(ann).members.size(), 2u);

        // A run started in a party lists the party, not the scripted companions.
        ann.send(mmo::Writer(RequestKind::Say).u8(0).str("delve"));
        const auto run = next(ann, ServerKind::DungeonRun);
        ASSERT_TRUE(run);
        mmo::Reader r = fields(*run);
        // The fields before the members are state, name, seconds left, halls cleared and halls in
        // total.
        r.u8();
        r.str(100);
        r.u32();
        r.u8();
        r.u8();
        // The count byte sizes the vector, and the loop then fills exactly that many names,
        // passing over two bytes after each.
        std::vector<std::string> names(r.u8());
        for (std::string& n : names) {
            n = r.str(100);
            r.u8();
            r.u8();
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bo"}));
    } // Bo's link ends

    // Bo sent no PartyLeave: his link was closed by the end of the scope, and the server has to
    // take him out of the party by itself.
    const PartyView after = nextParty(ann);
    EXPECT_EQ(after.leader, 0u) << "the party of one is gone";
    EXPECT_TRUE(after.members.empty());
}

// Every NPC of the built-in world names in its greeting only topics that it
// has: a button of its conversation (from the client's NPC table), answered
// with a line of its own rather than its answer to anything else.
TEST(StandinNumbers, TheBuiltInGreetingsNameTopicsTheNpcsHave) {
    struct Npc {
        const char* name;
        std::vector<std::string> named; // the topics its greeting names
    };
    // This list is kept by hand. When a greeting in the built-in world is given a new topic, the
    // topic has to be added here to be checked.
    const Npc npcs[] = {{"Sister Ilva", {"lamp", "mana", "spells"}},
                        {"Harbourmaster Orrin", {"order", "vocation", "sea"}},
                        {"Tobin the Innkeeper", {"trade", "rumour"}}};
    WorldScript world;
    std::string error;
    ASSERT_TRUE(parseWorld(defaultWorldText(), world, error)) << error;
    for (const Npc& n : npcs) {
        SCOPED_TRACE(n.name);
        // The row comes from the client's table and the creature below from the server's script.
        // They are joined by name alone, so the two spellings must agree.
        const NpcInfo* row = npcRow(n.name);
        ASSERT_NE(row, nullptr);
        std::vector<std::string> topics;
        for (const char* k : row->keywords)
            if (k) topics.emplace_back(k);
        // Trade, errands and spells are not keywords in the table. Their buttons follow from the
        // row having goods, an errand or something to teach.
        if (row->trade[0].item != 0) topics.emplace_back("trade");
        if (row->errands[0].id != 0) topics.emplace_back("mission");
        if (teachesAnything(*row)) topics.emplace_back("spells");

        const auto npc = std::find_if(world.creatures.begin(), world.creatures.end(),
                                      [&](const Creature& c) { return c.name == n.name; });
        ASSERT_NE(npc, world.creatures.end());
        const std::vector<TalkLine>& lines = world.talk[npc->id];
        // Takes the first line whose keyword is exactly this one. The catch-all line * is
        // therefore not found for a topic, which is what tells an answer of its own from the
        // general one.
        auto answer = [&](const std::string& keyword) {
            for (const TalkLine& t : lines)
                if (t.keyword == keyword) return t.text;
            return std::string();
        };
        const std::string greeting = answer("hi");
        for (const std::string& topic : n.named) {
            SCOPED_TRACE(topic);
            EXPECT_NE(greeting.find(topic), std::string::npos) << greeting;
            EXPECT_NE(std::find(topics.begin(), topics.end(), topic), topics.end()) << "a topic of its conversation";
            // A shop or a teacher answers trade or spells without a talk line, so a record of that
            // sort counts as an answer as well.
            const bool ownAnswer = !answer(topic).empty() || (topic == "trade" && world.shops.contains(npc->id)) ||
                                   (topic == "spells" && world.teaches.contains(npc->id));
            EXPECT_TRUE(ownAnswer) << "it answers the topic";
        }
    }
}
