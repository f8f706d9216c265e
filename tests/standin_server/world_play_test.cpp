// The scripted world at play over a real loopback link: a fight to the
// monster's death with its loot and corpse, the player's own death, talk with
// NPCs in and out of earshot, looking, and the bestiary.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <thread>
#include <tuple>

#include "tests/support/standin_harness.hpp"

using namespace standin;
using namespace standin::test;

namespace {

// Ann stands at (10, 10); the rat two tiles east, Mara two tiles west, Toma
// five tiles north, and the wolf three tiles south with a reach of three.
const char* kPlayWorld = R"(start 10 10 0
ground 4 4 20 20 0 1
account ann secret
character ann Ann 7 2 3
monster 500 20 Rat 12 10 0 20 20
monster 501 16 Wolf 10 13 0 500 500
npc 600 10 Mara 8 10 0
npc 601 31 Toma 10 5 0
fight-ms 20
respawn-ms 0
item 1 copper_coin copper_coins
item 73 rat_tail rat_tails
item 90 dead_rat
backpack 29 3
fight 500 4 5 90
loot 500 1 4
loot 500 73 1 300
fight 501 400 20 86 3 20
talk 600 hi Hello there.
talk 600 cellar Rats, rats everywhere.
talk 600 * I know nothing of that.
talk 601 hi Eh?
)";

using Body = std::vector<u8>;

// Messages until one matches, or nothing when the link goes quiet first.
std::vector<Body> until(TestClient& c, const std::function<bool(const Body&)>& last) {
    // Collects everything up to and including the match, so the match is got.back(). A link that
    // goes quiet gives an empty vector and drops what had come, which is why callers check for
    // empty first.
    std::vector<Body> got;
    for (;;) {
        auto body = c.receive();
        if (!body) return {};
        got.push_back(*body);
        if (!body->empty() && last(*body)) return got;
    }
}

// Captures the kind by value, so the predicate may outlive this call. It reads b[0] unchecked and
// relies on until() to pass it no empty body.
std::function<bool(const Body&)> kind(u8 k) {
    return [k](const Body& b) { return b[0] == k; };
}

// Everything that arrives before the world status answers.
std::vector<Body> settle(TestClient& c) {
    // Request 30 asks for the world status and 45 answers it. As the answer comes after those to
    // earlier requests on this link, it marks the end of what they caused. The status is taken
    // off, and a link gone quiet gives an empty result too.
    c.send(bare(30));
    std::vector<Body> got = until(c, kind(45));
    if (!got.empty()) got.pop_back();
    return got;
}

// Returns the creature id from kind 1, or 0 when the entry did not finish. Reading up to kind 26
// takes the whole entry off the link, so later waits do not meet its messages.
u32 enter(TestClient& c, const std::string& account = "ann", const std::string& password = "secret",
          const std::string& name = "Ann") {
    c.send(accountRequest(1, account, password, name));
    std::vector<Body> got = until(c, kind(26));
    for (const Body& b : got)
        if (b[0] == 1) {
            mmo::Reader r(b.data() + 1, b.size() - 1);
            return r.u32();
        }
    return 0;
}

mmo::Writer attackRequest(u32 id) {
    mmo::Writer w(mmo::RequestKind::Attack);
    w.u32(id);
    return w;
}

mmo::Writer sayRequest(u8 channel, const std::string& text) {
    mmo::Writer w(mmo::RequestKind::Say);
    w.u8(channel).str(text);
    return w;
}

// Takes a bare kind byte for requests that consist of a position and nothing else.
mmo::Writer atPosition(u8 kind, const Pos& p) {
    mmo::Writer w(kind);
    w.i32(p.x).i32(p.y).u8(static_cast<u8>(p.z));
    return w;
}

mmo::Writer useOnMap(const Pos& p) {
    mmo::Writer w(mmo::RequestKind::Use);
    // Place 0 is a tile of the map and is followed by its position. A backpack place would be
    // followed by a slot instead.
    w.u8(0).i32(p.x).i32(p.y).u8(static_cast<u8>(p.z));
    return w;
}

// Serves moves between slots, where both ends are a place and a slot: 2 is the backpack and 3 the
// open container. Slot 255 as the goal leaves the choice to the server. A tile needs a position,
// so moves to and from tiles are built elsewhere.
mmo::Writer moveRequest(u8 fromPlace, u8 fromSlot, u8 toPlace, u8 toSlot, u16 count) {
    mmo::Writer w(mmo::RequestKind::Move);
    w.u8(fromPlace).u8(fromSlot).u8(toPlace).u8(toSlot).u16(count);
    return w;
}

mmo::Reader fields(const Body& b) { return mmo::Reader(b.data() + 1, b.size() - 1); }

// Reads the text that follows the given number of single bytes. For kind 10, with its one byte of
// message kind, skip is 1.
std::string textOf(const Body& b, u8 skip) {
    mmo::Reader r = fields(b);
    for (u8 i = 0; i < skip; ++i) r.u8();
    return r.str(65535);
}

struct Hit {
    u32 attacker, target;
    i32 amount;
};

// Picks out the blows, kind 9, in the order they came, so that a fight can be compared blow by
// blow. An amount of 0 is a blow that did not land.
std::vector<Hit> hitsIn(const std::vector<Body>& got) {
    std::vector<Hit> hits;
    for (const Body& b : got)
        if (b[0] == 9) {
            mmo::Reader r = fields(b);
            Hit h{r.u32(), r.u32(), r.i32()};
            hits.push_back(h);
        }
    return hits;
}

struct Spoken {
    u32 speaker;
    std::string name, text;
};

// Picks out spoken lines, kind 17, in order. The player's own line is among them, so a single
// answer makes two.
std::vector<Spoken> spokenIn(const std::vector<Body>& got) {
    std::vector<Spoken> lines;
    for (const Body& b : got)
        if (b[0] == 17) {
            mmo::Reader r = fields(b);
            Spoken s;
            s.speaker = r.u32();
            r.u8();
            s.name = r.str(100);
            s.text = r.str(1000);
            lines.push_back(s);
        }
    return lines;
}

} // namespace

TEST(StandinWorldPlay, ScriptRecordsOfPlayAndTheirErrors) {
    WorldScript w;
    std::string error;
    ASSERT_TRUE(parseWorld(kPlayWorld, w, error)) << error;
    EXPECT_EQ(w.fightMs, 20);
    // The last two numbers of a fight record are optional: the reach, then the missile that is
    // shown.
    EXPECT_EQ(w.fights[501].range, 3);
    EXPECT_EQ(w.fights[501].missileKind, 20);
    EXPECT_EQ(w.fights[500].range, 1) << "melee unless a reach is given";
    ASSERT_EQ(w.loot[500].size(), 2u);
    // Chances are out of 1000. The coins' loot record leaves the chance out and so always drops,
    // while the tail's gives 300.
    EXPECT_EQ(w.loot[500][0].chance, 1000);
    EXPECT_EQ(w.loot[500][1].chance, 300);
    // Underscores stand for spaces, since the fields of a record are split at spaces.
    EXPECT_EQ(w.items[1].many, "copper coins");
    EXPECT_EQ(w.items[90].many, "dead rat") << "one name serves for both";
    ASSERT_EQ(w.talk[600].size(), 3u);
    EXPECT_EQ(w.talk[600][0].text, "Hello there.");
    ASSERT_TRUE(parseWorld(defaultWorldText(), w, error)) << error;
    EXPECT_FALSE(w.talk.empty());
    EXPECT_FALSE(w.fights.empty());
    ASSERT_TRUE(w.dungeon);
    EXPECT_EQ(w.dungeon->keyword, "delve");
    EXPECT_EQ(w.dungeon->companions.size(), 2u);
    EXPECT_NE(w.mountsOwned, 0u);

    struct Bad {
        const char* text;
        const char* error;
        bool alone = false; // without the creatures the others follow
    };
    const std::string creatures = "monster 5 20 Rat 0 0 0\nnpc 6 10 Mo 1 1 0\n";
    for (Bad b : {Bad{"fight 5 1 1 90\n", "world line 1: a monster 5 is not listed before it", true},
                  Bad{"talk 5 hi Hello.\n", "world line 3: an NPC 5 is not listed before it"},
                  Bad{"talk 6 hi\n", "world line 3: bad talk record"},
                  Bad{"fight 5 1 1 90 9\n", "world line 3: bad fight record"},
                  Bad{"fight 5 1 1 90 2 x\n", "world line 3: bad fight record"},
                  Bad{"loot 5 1 0\n", "world line 3: bad loot record"},
                  Bad{"loot 5 1 1 2000\n", "world line 3: bad loot record"},
                  Bad{"item 0 nothing\n", "world line 3: bad item record"},
                  Bad{"fight-ms 0\n", "world line 3: bad fight-ms record"},
                  Bad{"dungeon-member Tamsin 90\n", "world line 3: a dungeon member before its dungeon"},
                  Bad{"dungeon delve Crypt 60 0 100\n", "world line 3: bad dungeon record"},
                  Bad{"mounts-owned 16\n", "world line 3: bad mounts-owned record"},
                  Bad{"death-skill 14\n", "world line 3: bad death-skill record"},
                  Bad{"blessings 32\n", "world line 3: bad blessings record"}}) {
        WorldScript x;
        const std::string text = b.alone ? b.text : creatures + b.text;
        EXPECT_FALSE(parseWorld(text, x, error)) << b.text;
        // Compares only as much of the message as is listed, so the parser may add details after
        // it.
        EXPECT_EQ(error.substr(0, std::string(b.error).size()), b.error) << b.text;
    }
    std::string full = creatures;
    for (int i = 0; i < 21; ++i) full += "backpack 1 1\n";
    WorldScript x;
    EXPECT_FALSE(parseWorld(full, x, error));
    EXPECT_EQ(error, "world line 23: a backpack holds 20 things");
}

TEST(StandinWorldPlay, EnteringBringsTheBackpackAndTheStatistics) {
    StandIn server(ownWorld, kPlayWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    c.send(accountRequest(1, "ann", "secret", "Ann"));
    std::vector<Body> got = until(c, kind(26));
    ASSERT_FALSE(got.empty());
    std::vector<u8> kinds;
    for (const Body& b : got) kinds.push_back(b[0]);
    ASSERT_NE(std::find(kinds.begin(), kinds.end(), 13), kinds.end());
    ASSERT_NE(std::find(kinds.begin(), kinds.end(), 14), kinds.end());
    for (const Body& b : got) {
        mmo::Reader r = fields(b);
        if (b[0] == 13) {
            // The ten worn slots come before the backpack, four bytes each, so the next two reads
            // are the item and count of its first slot.
            for (int i = 0; i < 10; ++i) r.u32();
            EXPECT_EQ(r.u16(), 29) << "the script's backpack";
            EXPECT_EQ(r.u16(), 3);
        }
        if (b[0] == 14) {
            EXPECT_EQ(r.u32(), 7u) << "the character's level";
        }
    }
}

TEST(StandinWorldPlay, AFightToTheMonstersDeathLeavesACorpseWithLoot) {
    StandIn server(ownWorld, kPlayWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    const u32 me = enter(c);
    ASSERT_NE(me, 0u);

    c.send(attackRequest(500));
    // Kind 10 with message kind 2 is the loot text, the last thing the fight sends, so the vector
    // holds the whole fight. The size is checked before the second byte is read.
    std::vector<Body> fight = until(c, [](const Body& b) { return b[0] == 10 && b.size() > 1 && b[1] == 2; });
    ASSERT_FALSE(fight.empty()) << "no loot text";
    ASSERT_EQ(fight[0][0], 66) << "the attack target is confirmed first";
    EXPECT_EQ(fields(fight[0]).u32(), 500u);
    ASSERT_EQ(fight[1][0], 14);
    // The fight flag lies near the end of the statistics, so everything before it is read in
    // order: level, three u64, two i32, fourteen skills, two u64, the food and one more byte.
    mmo::Reader stats = fields(fight[1]);
    stats.u32();
    for (int i = 0; i < 3; ++i) stats.u64();
    stats.i32();
    stats.i32();
    for (int i = 0; i < 14; ++i) {
        stats.u16();
        stats.u8();
    }
    stats.u64();
    stats.u64();
    stats.u16();
    stats.u8();
    EXPECT_EQ(stats.u8(), 2) << "in a fight";

    // The rat comes one tile closer, then blows are exchanged until it falls.
    const auto step = std::find_if(fight.begin(), fight.end(), [](const Body& b) { return b[0] == 7; });
    ASSERT_NE(step, fight.end());
    mmo::Reader s = fields(*step);
    EXPECT_EQ(s.u32(), 500u);
    // The rat stood at x 12 and Ann at 10. One step west brings it to 11, next to her, which is
    // where it dies and leaves its corpse.
    EXPECT_EQ(s.i32(), 11);
    const std::vector<Hit> hits = hitsIn(fight);
    // Must stop the test on failure, because the loop below indexes five hits.
    ASSERT_EQ(hits.size(), 5u);
    // The landed blows of 9 and 11 make up the rat's 20 health, and its one landed bite costs Ann
    // 6. Exact amounts can be expected only while the server's rolls come out the same in every
    // run; the tail, with its chance of 300, depends on that too.
    const Hit expected[] = {{me, 500, 0}, {500, me, 0}, {me, 500, 9}, {500, me, 6}, {me, 500, 11}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hits[i].attacker, expected[i].attacker) << i;
        EXPECT_EQ(hits[i].target, expected[i].target) << i;
        EXPECT_EQ(hits[i].amount, expected[i].amount) << i;
    }
    // Starting at -1 tells a creature whose health was never sent from one that reached 0. Each
    // later message overwrites the earlier, so the last health of both is kept.
    int effects = 0, lastRatHealth = -1, ownHealth = -1;
    for (const Body& b : fight) {
        if (b[0] == 20) ++effects;
        if (b[0] != 8) continue;
        mmo::Reader r = fields(b);
        const u32 id = r.u32();
        (id == 500 ? lastRatHealth : ownHealth) = r.i32();
    }
    EXPECT_GE(effects, 3) << "blood on every blow that landed, and the death";
    EXPECT_EQ(lastRatHealth, 0);
    // Ann enters with 170 health and loses the single bite of 6, which leaves 164.
    EXPECT_EQ(ownHealth, 170 - 6);
    const auto gone = std::find_if(fight.begin(), fight.end(), [](const Body& b) { return b[0] == 6; });
    ASSERT_NE(gone, fight.end());
    // Kind 12 lists the things on a tile: the position, a count, then an item for each. The
    // position must be where the rat fell and not its home at x 12.
    const auto corpse = std::find_if(fight.begin(), fight.end(), [](const Body& b) { return b[0] == 12; });
    ASSERT_NE(corpse, fight.end());
    mmo::Reader t = fields(*corpse);
    EXPECT_EQ(t.i32(), 11);
    EXPECT_EQ(t.i32(), 10);
    EXPECT_EQ(t.u8(), 0);
    ASSERT_EQ(t.u8(), 1);
    EXPECT_EQ(t.u16(), 90) << "the dead rat";
    // The coins use the plural name of their item record because there are four. The single tail
    // gets its singular name with an article.
    EXPECT_EQ(textOf(fight.back(), 1), "Rat dropped 4 copper coins, a rat tail.");

    // Nothing more comes of the fight once the rat is dead.
    std::vector<Body> after = settle(c);
    EXPECT_TRUE(hitsIn(after).empty());

    // The corpse opens as a container titled with the rat's name.
    c.send(useOnMap({11, 10, 0}));
    // An opened container is sent as its item, the number of slots, an (item, count) pair for
    // each, and the title.
    auto opened = c.receiveKind(15);
    ASSERT_TRUE(opened);
    mmo::Reader o = fields(*opened);
    EXPECT_EQ(o.u16(), 90);
    ASSERT_EQ(o.u8(), 2);
    EXPECT_EQ(o.u16(), 1);
    EXPECT_EQ(o.u16(), 4);
    EXPECT_EQ(o.u16(), 73);
    EXPECT_EQ(o.u16(), 1);
    EXPECT_EQ(o.str(100), "Rat");

    // The coins go into the backpack's first free slot.
    c.send(moveRequest(3, 0, 2, 255, 4));
    std::vector<Body> moved = settle(c);
    bool packed = false, shrunk = false;
    for (const Body& b : moved) {
        mmo::Reader r = fields(b);
        if (b[0] == 13) {
            // Eleven reads and not ten: the ten worn slots and then the bread in the first
            // backpack slot, whose item and count together fill one u32. The coins must lie in the
            // second slot.
            for (int i = 0; i < 11; ++i) r.u32();
            packed = r.u16() == 1 && r.u16() == 4;
        }
        if (b[0] == 15) {
            r.u16();
            // With the coins gone the container holds one slot, and the rat tail has moved up to
            // be the first.
            shrunk = r.u8() == 1 && r.u16() == 73;
        }
    }
    EXPECT_TRUE(packed);
    EXPECT_TRUE(shrunk);
    // The container has one slot left, so slot 5 is empty and the request is refused with a notice
    // instead of being dropped silently.
    c.send(moveRequest(3, 5, 2, 255, 1));
    auto refused = c.receiveKind(10);
    ASSERT_TRUE(refused);
    EXPECT_EQ(textOf(*refused, 1), "There is nothing to move.");

    // Request 17 looks at a tile. The notice that answers has message kind 4, unlike the 2 of the
    // loot text.
    c.send(atPosition(17, {11, 10, 0}));
    auto seen = c.receiveKind(10);
    ASSERT_TRUE(seen);
    EXPECT_EQ((*seen)[1], 4);
    EXPECT_EQ(textOf(*seen, 1), "You see a dead rat.");
    c.send(atPosition(17, {8, 10, 0}));
    seen = c.receiveKind(10);
    ASSERT_TRUE(seen);
    EXPECT_EQ(textOf(*seen, 1), "You see Mara.");
}

TEST(StandinWorldPlay, TheBestiaryCountsWhatThePlayerKilled) {
    StandIn server(ownWorld, kPlayWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    ASSERT_NE(enter(c), 0u);
    c.send(bare(62));
    auto empty = c.receiveKind(76);
    ASSERT_TRUE(empty);
    mmo::Reader e = fields(*empty);
    // A list with nothing in it is two counts: the kinds of monster killed and the kinds there
    // are. The second is 2 for the rat and the wolf; the NPCs are not counted.
    EXPECT_EQ(e.u16(), 0);
    EXPECT_EQ(e.u16(), 2) << "two kinds of monster live here";
    EXPECT_EQ(e.remaining(), 0u);

    c.send(attackRequest(500));
    ASSERT_FALSE(until(c, [](const Body& b) { return b[0] == 10 && b[1] == 2; }).empty());
    c.send(bare(62));
    auto list = c.receiveKind(76);
    ASSERT_TRUE(list);
    mmo::Reader r = fields(*list);
    ASSERT_EQ(r.u16(), 1);
    EXPECT_EQ(r.u16(), 2);
    EXPECT_EQ(r.str(100), "Rat");
    EXPECT_EQ(r.u16(), 20);
    EXPECT_EQ(r.u32(), 1u) << "killed";
    EXPECT_EQ(r.u8(), 1) << "the first mark";
    EXPECT_EQ(r.u32(), 10u) << "next bounty";
    EXPECT_EQ(r.u32(), 20u) << "health";
    // The experience is the third number of the rat's fight record, 5, and the health above it is
    // the 20 of its monster record.
    EXPECT_EQ(r.u32(), 5u) << "experience";
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r.u8(), 100);
    // The loot is listed with the chances of the script out of 1000, whether or not this rat
    // dropped it, and under the singular names.
    ASSERT_EQ(r.u8(), 2);
    EXPECT_EQ(r.str(100), "copper coin");
    EXPECT_EQ(r.u16(), 1000);
    EXPECT_EQ(r.str(100), "rat tail");
    EXPECT_EQ(r.u16(), 300);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(StandinWorldPlay, AMonsterThatShootsKillsThePlayerWhoWakesAtTheStart) {
    StandIn server(ownWorld, kPlayWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    const u32 me = enter(c);
    c.send(attackRequest(501));
    // Kind 62 is the death report. It ends the fight, so it is got.back() and the notice of the
    // death stands right before it.
    std::vector<Body> got = until(c, kind(62));
    ASSERT_FALSE(got.empty()) << "no death report";
    const auto shot = std::find_if(got.begin(), got.end(), [](const Body& b) { return b[0] == 22; });
    ASSERT_NE(shot, got.end()) << "the wolf shoots from three tiles";
    mmo::Reader m = fields(*shot);
    // The missile's flight goes from the wolf's tile (10, 13) to Ann's (10, 10), followed by the
    // missile kind 20 of the fight record.
    EXPECT_EQ(m.i32(), 10);
    EXPECT_EQ(m.i32(), 13);
    m.u8();
    EXPECT_EQ(m.i32(), 10);
    EXPECT_EQ(m.i32(), 10);
    m.u8();
    EXPECT_EQ(m.u8(), 20);
    // Starts at the shot, so an effect from before it cannot be taken for the burst.
    const auto burst = std::find_if(shot, got.end(), [](const Body& b) { return b[0] == 20; });
    ASSERT_NE(burst, got.end());
    EXPECT_EQ((*burst)[1], 4) << "the spell missile's own effect where it lands";
    const std::vector<Hit> hits = hitsIn(got);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back().target, me);
    // Ann has 170 health and the wolf's record allows far more. The blow reported is cut to what
    // she had, so the hits add up to her health.
    EXPECT_EQ(hits.back().amount, 170) << "no more than the health left";
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[got.size() - 2][0], 10);
    EXPECT_EQ(textOf(got[got.size() - 2], 1), "You are dead.");
    mmo::Reader d = fields(got.back());
    // The level before and after the death are the same here, and the experience lost is 0.
    EXPECT_EQ(d.u32(), 7u);
    EXPECT_EQ(d.u32(), 7u);
    EXPECT_EQ(d.u64(), 0u);
    EXPECT_EQ(d.u8(), 100);
    EXPECT_EQ(d.u8(), 0);
    EXPECT_EQ(d.u8(), 0);
    EXPECT_EQ(d.str(100), "Wolf");
    // From here on come two counted lists: the skills that fell and the things left behind. The
    // first is empty, and the second holds the three loaves.
    EXPECT_EQ(d.u8(), 0) << "no skill falls a level in this world";
    EXPECT_EQ(d.u8(), 1) << "what the Warden carried is left on the body";
    EXPECT_EQ(d.u16(), 29);
    EXPECT_EQ(d.u16(), 3);
    EXPECT_EQ(d.remaining(), 0u);

    // The fallen Warden with its label, then the world round the start again.
    std::vector<Body> after = settle(c);
    // kinds runs parallel to after: position n in one is message n in the other. That is how a
    // position found by kind leads back to the body below.
    std::vector<u8> kinds;
    for (const Body& b : after) kinds.push_back(b[0]);
    const auto label = std::find(kinds.begin(), kinds.end(), 65);
    ASSERT_NE(label, kinds.end());
    // The search ends at the label, so getting the label back would mean that no list of things
    // came before it.
    EXPECT_NE(std::find(kinds.begin(), label, 12), label) << "the things of the tile before its label";
    mmo::Reader l = fields(after[static_cast<std::size_t>(label - kinds.begin())]);
    l.i32();
    l.i32();
    l.u8();
    EXPECT_EQ(l.str(100), "Ann");
    EXPECT_EQ(l.str(100), "Wolf");
    // Searches on from the label, since the area that matters is the one sent when Ann wakes at
    // the start.
    const auto area = std::find(label, kinds.end(), 3);
    ASSERT_NE(area, kinds.end());
    bool whole = false;
    for (auto k = area; k != kinds.end(); ++k) {
        if (*k != 5) continue;
        mmo::Reader r = fields(after[static_cast<std::size_t>(k - kinds.begin())]);
        // Other creatures round the start are sent with kind 5 as well, so only Ann's own id is
        // read further, up to the health behind her position.
        if (r.u32() != me) continue;
        r.u8();
        r.u16();
        r.str(100);
        r.i32();
        r.i32();
        r.u8();
        r.u8();
        whole = r.i32() == 170;
    }
    EXPECT_TRUE(whole) << "back with full health";
    // Kind 12 erases a tile's label, so every kind 12 of the fallen Warden's tile is followed by its label.
    const auto lastThings = std::find(kinds.rbegin(), kinds.rend(), 12);
    ASSERT_NE(lastThings, kinds.rend());
    // Both searches run from the end. Stopping short of the last kind 12 means a label was sent
    // after it, so the client's last word on the tile includes the label.
    EXPECT_NE(std::find(kinds.rbegin(), lastThings, 65), lastThings) << "the label again after the area is sent";
    EXPECT_TRUE(hitsIn(settle(c)).empty()) << "the fight ended with the death";
}

TEST(StandinWorldPlay, NpcsAnswerLocalChatWithinThreeTiles) {
    StandIn server(ownWorld, kPlayWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    const u32 me = enter(c);
    struct Case {
        const char* said;
        const char* answer; // from Mara, or none
    };
    // Keywords match whole words and ignore case and punctuation: "Cellar?" finds cellar, while
    // "cellars" does not and falls to the catch-all line.
    for (Case k : {Case{"hi", "Hello there."}, Case{"What about the Cellar?", "Rats, rats everywhere."},
                   Case{"the weather", "I know nothing of that."}, Case{"cellars", "I know nothing of that."}}) {
        c.send(sayRequest(0, k.said));
        const std::vector<Spoken> lines = spokenIn(settle(c));
        // The echo of Ann's line and one answer. A second NPC joining in, or a second matching
        // line, would make three.
        ASSERT_EQ(lines.size(), 2u) << k.said;
        EXPECT_EQ(lines[0].speaker, me) << "the player's own line comes back";
        EXPECT_EQ(lines[0].text, k.said);
        EXPECT_EQ(lines[1].speaker, 600u);
        EXPECT_EQ(lines[1].name, "Mara");
        EXPECT_EQ(lines[1].text, k.answer);
    }
    // Toma is five tiles away: greeting him gets no answer.
    mmo::Writer greet(mmo::RequestKind::Greet);
    greet.u32(601);
    c.send(greet);
    EXPECT_TRUE(spokenIn(settle(c)).empty());
    // A step east and one north-east put Mara four tiles away.
    c.send(stepRequest(1));
    c.send(stepRequest(4));
    settle(c);
    c.send(sayRequest(0, "hi"));
    const std::vector<Spoken> far = spokenIn(settle(c));
    // The one line left is Ann's own echo, which shows that the chat still works and only the
    // answer is missing.
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0].speaker, me);
}

TEST(StandinWorldPlay, PlayRequestsOutsideTheWorldOrMalformedAreIgnored) {
    StandIn server(ownWorld, kPlayWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    c.send(attackRequest(500));
    c.send(bare(62));
    c.send(sayRequest(0, "hi"));
    // The status request inside settle() is served before entering, so the link is in use while
    // the play requests get nothing back.
    EXPECT_TRUE(settle(c).empty()) << "nothing before entering the world";
    ASSERT_NE(enter(c), 0u);
    // Requests 3 and 8 without their fields, and below a move cut off after its first coordinate.
    // None of the three may bring an answer, which the count of one message checks.
    c.send(bare(3));
    c.send(bare(8));
    mmo::Writer cut(mmo::RequestKind::Move);
    cut.u8(0).i32(11);
    c.send(cut);
    c.send(useOnMap({10, 10, 0}));
    std::vector<Body> got = settle(c);
    ASSERT_EQ(got.size(), 1u) << "only the use is answered";
    EXPECT_EQ(textOf(got[0], 1), "You cannot use that.");
    c.send(attackRequest(600));
    got = settle(c);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(textOf(got[0], 1), "You may not attack this creature.");
    // A refused attack is answered twice: with the notice, and with target 0, so that the client
    // does not go on showing a target the server did not accept.
    EXPECT_EQ(got[1][0], 66);
    EXPECT_EQ(fields(got[1]).u32(), 0u);
}

TEST(StandinWorldPlay, AWanderingMonsterStrollsRoundItsHome) {
    // The wander record makes the rat stroll every 50 ms, at most one tile from its home at (12,
    // 10).
    StandIn server(ownWorld, std::string(kPlayWorld) + "wander 500 50 1\n");
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    ASSERT_NE(enter(c), 0u);
    std::vector<Pos> seen;
    // Counts steps of the rat alone; a step of another creature is read and skipped. The assertion
    // inside ends the loop if the steps stop coming.
    while (seen.size() < 4) {
        auto step = c.receiveKind(7);
        ASSERT_TRUE(step) << "the rat stopped after " << seen.size() << " steps";
        mmo::Reader r = fields(*step);
        if (r.u32() != 500) continue;
        Pos p;
        p.x = r.i32();
        p.y = r.i32();
        // The floor travels as an unsigned byte but is signed in Pos, hence the cast.
        p.z = static_cast<i8>(r.u8());
        seen.push_back(p);
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_LE(std::abs(seen[i].x - 12), 1) << i;
        EXPECT_LE(std::abs(seen[i].y - 10), 1) << i;
        // The first step is measured from the home tile, the later ones from the step before. A
        // sum of 1 over both axes rules out diagonals, jumps and standing still.
        const Pos before = i ? seen[i - 1] : Pos{12, 10, 0};
        EXPECT_EQ(std::abs(seen[i].x - before.x) + std::abs(seen[i].y - before.y), 1) << "one straight step at a time";
    }
}

TEST(StandinWorldPlay, AKilledMonsterReturnsHomeWithFullHealth) {
    // The base script already says respawn-ms 0. The record added at the end comes later and has
    // to win.
    StandIn server(ownWorld, std::string(kPlayWorld) + "respawn-ms 50\n");
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    ASSERT_NE(enter(c), 0u);
    c.send(attackRequest(500));
    // Waits until the dead rat is taken away, kind 6, so the appearance awaited next can only be
    // its return.
    ASSERT_FALSE(until(c, kind(6)).empty());
    std::vector<Body> back = until(c, [](const Body& b) { return b[0] == 5 && fields(b).u32() == 500; });
    ASSERT_FALSE(back.empty());
    mmo::Reader r = fields(back.back());
    r.u32();
    r.u8();
    r.u16();
    EXPECT_EQ(r.str(100), "Rat");
    EXPECT_EQ(r.i32(), 12) << "where it first stood, not where it fell";
    EXPECT_EQ(r.i32(), 10);
    r.u8();
    r.u8();
    // The health behind the position is the full 20 of the monster record, not the 0 it died with.
    EXPECT_EQ(r.i32(), 20);
}

TEST(StandinWorldPlay, TwoPlayersTalkInspectAndSeeNewClothes) {
    // Bob's character record gives no numbers, which makes him level 1, as the inspection below
    // shows.
    StandIn server(ownWorld, std::string(kPlayWorld) + "account bob pass\ncharacter bob Bob\n");
    TestClient ann(server.port()), bob(server.port());
    ASSERT_TRUE(ann.handshake());
    ASSERT_TRUE(bob.handshake());
    const u32 annId = enter(ann);
    const u32 bobId = enter(bob, "bob", "pass", "Bob");
    ASSERT_NE(bobId, 0u);
    // Clears what Bob's arrival sent to Ann, so the waits below meet only what the test causes.
    settle(ann);

    ann.send(sayRequest(0, "morning"));
    // Order matters with two links: once Ann's own status has answered, her line has been handled,
    // and whatever Bob was to hear comes before the status he asks for next.
    settle(ann);
    std::vector<Spoken> heard = spokenIn(settle(bob));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].speaker, annId);
    EXPECT_EQ(heard[0].text, "morning");

    mmo::Writer whisper(mmo::RequestKind::PrivateMessage);
    whisper.str("BOB").str("psst");
    ann.send(whisper);
    auto echo = ann.receiveKind(74);
    ASSERT_TRUE(echo);
    mmo::Reader e = fields(*echo);
    // The first byte of kind 74 says what it is: 1 the sender's echo, 0 a message received, 2 a
    // note that it could not be delivered.
    EXPECT_EQ(e.u8(), 1);
    // The name was typed as BOB; the echo gives the spelling of the character.
    EXPECT_EQ(e.str(100), "Bob");
    EXPECT_EQ(e.str(100), "psst");
    auto got = bob.receiveKind(74);
    ASSERT_TRUE(got);
    mmo::Reader g = fields(*got);
    EXPECT_EQ(g.u8(), 0);
    EXPECT_EQ(g.str(100), "Ann");
    mmo::Writer nobody(mmo::RequestKind::PrivateMessage);
    nobody.str("Cid").str("hello?");
    ann.send(nobody);
    auto note = ann.receiveKind(74);
    ASSERT_TRUE(note);
    EXPECT_EQ((*note)[1], 2);

    mmo::Writer inspect(mmo::RequestKind::Inspect);
    inspect.u32(bobId);
    ann.send(inspect);
    auto card = ann.receiveKind(40);
    ASSERT_TRUE(card);
    mmo::Reader i = fields(*card);
    EXPECT_EQ(i.u32(), bobId);
    EXPECT_EQ(i.str(100), "Bob");
    EXPECT_EQ(i.u32(), 1u);

    mmo::Writer dress(mmo::RequestKind::Outfit);
    // The look, four colours and the add-ons.
    dress.u16(7).u8(1).u8(2).u8(3).u8(4).u8(1);
    ann.send(dress);
    auto looks = bob.receiveKind(5);
    ASSERT_TRUE(looks);
    mmo::Reader l = fields(*looks);
    EXPECT_EQ(l.u32(), annId);
    l.u8();
    EXPECT_EQ(l.u16(), 7);
}

TEST(StandinWorldPlay, ThingsMoveBetweenTheBackpackAndTheTilesNearby) {
    StandIn server(ownWorld, kPlayWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    ASSERT_NE(enter(c), 0u);
    auto toTile = [](u8 slot, const Pos& p, u16 count) {
        mmo::Writer w(mmo::RequestKind::Move);
        // A tile as the goal takes place 0 and a position where a slot would stand, so the two
        // kinds of end differ in length.
        w.u8(2).u8(slot).u8(0).i32(p.x).i32(p.y).u8(static_cast<u8>(p.z)).u16(count);
        return w;
    };
    auto fromTile = [](const Pos& p, u8 slot, u16 count) {
        mmo::Writer w(mmo::RequestKind::Move);
        // From a tile no slot is named, only the position. The request goes on with the backpack,
        // place 2, and its slot.
        w.u8(0).i32(p.x).i32(p.y).u8(static_cast<u8>(p.z)).u8(2).u8(slot).u16(count);
        return w;
    };
    // What the backpack's first slot and the tile (10, 11) hold after each request, or the refusal.
    auto state = [&](std::vector<Body> got, Slot& pack, std::vector<Slot>& tile, std::string& refusal) {
        // The values passed in are changed only by messages that came. After a refusal pack and
        // tile keep what the step before left, which is how the steps show that nothing moved.
        for (const Body& b : got) {
            mmo::Reader r = fields(b);
            if (b[0] == 13) {
                for (int i = 0; i < 10; ++i) r.u32();
                pack.item = r.u16();
                pack.count = r.u16();
            } else if (b[0] == 12 && r.i32() == 10 && r.i32() == 11) {
                r.u8();
                // Sizes the list by the count byte and then fills it. A count of 0 leaves it
                // empty, as after the last loaf is picked up.
                tile.assign(r.u8(), Slot{});
                for (Slot& s : tile) s = {r.u16(), r.u16()};
            } else if (b[0] == 10) {
                r.u8();
                refusal = r.str(100);
            }
        }
    };
    struct Step {
        mmo::Writer request;
        Slot pack;
        std::vector<Slot> tile;
        const char* refusal;
    };
    const Pos below{10, 11, 0};
    std::vector<Step> steps;
    // Two of three loaves go down to the tile south of Ann: one is left in the slot and two lie on
    // the tile.
    steps.push_back({toTile(0, below, 2), {29, 1}, {{29, 2}}, ""});
    // The wolf's tile, three south of Ann, is refused. The pack and the tile must then read as in
    // the step before.
    steps.push_back({toTile(0, {10, 13, 0}, 1), {29, 1}, {{29, 2}}, "You cannot throw it there."});
    steps.push_back({toTile(7, below, 1), {29, 1}, {{29, 2}}, "There is nothing to move."});
    // Asks for five where two lie: the server gives what there is, and with slot 255 they join the
    // one loaf in the pack to make three again.
    steps.push_back({fromTile(below, 255, 5), {29, 3}, {}, ""});
    steps.push_back({fromTile(below, 255, 1), {29, 3}, {}, "There is nothing to move."});
    Slot pack{29, 3};
    std::vector<Slot> tile;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        c.send(steps[i].request);
        // Fresh for each step, so that a refusal from an earlier step cannot satisfy a later one.
        std::string refusal;
        state(settle(c), pack, tile, refusal);
        EXPECT_EQ(pack, steps[i].pack) << i;
        EXPECT_EQ(tile, steps[i].tile) << i;
        EXPECT_EQ(refusal, steps[i].refusal) << i;
    }
}

TEST(StandinWorldPlay, TheOpenCorpseClosesAndACorpseCannotBeCarried) {
    StandIn server(ownWorld, kPlayWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    ASSERT_NE(enter(c), 0u);
    c.send(attackRequest(500));
    ASSERT_FALSE(until(c, [](const Body& b) { return b[0] == 10 && b[1] == 2; }).empty());
    settle(c);
    // Request 7 closes the open container. With none open it must be ignored rather than answered
    // with a closing message.
    c.send(bare(7));
    EXPECT_TRUE(settle(c).empty()) << "nothing is open yet";
    c.send(useOnMap({11, 10, 0}));
    ASSERT_TRUE(c.receiveKind(15));
    c.send(bare(7));
    // Takes the very next message whatever its kind, so the closing must be the first answer. It
    // is the kind byte 16 alone.
    auto closed = c.receive();
    ASSERT_TRUE(closed);
    EXPECT_EQ(*closed, Body{16});
    mmo::Writer take(mmo::RequestKind::Move);
    // Asks to lift the corpse itself from its tile into the backpack, which is refused although
    // loot from inside it may be taken.
    take.u8(0).i32(11).i32(10).u8(0).u8(2).u8(255).u16(1);
    c.send(take);
    auto refused = c.receiveKind(10);
    ASSERT_TRUE(refused);
    EXPECT_EQ(textOf(*refused, 1), "You cannot carry that.");
    c.send(useOnMap({13, 13, 0}));
    refused = c.receiveKind(10);
    ASSERT_TRUE(refused);
    EXPECT_EQ(textOf(*refused, 1), "You cannot use that.");
}

TEST(StandinWorldPlay, TheBuiltInWorldGreetsANewcomer) {
    // Without arguments the server runs its built-in world, so the texts below are those of the
    // default script and change with it.
    StandIn server;
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    ASSERT_NE(enter(c, "tester", "lamplight", "Aldric"), 0u);
    c.send(sayRequest(0, "Hi there"));
    const std::vector<Spoken> lines = spokenIn(settle(c));
    // The echo and one answer: of the NPCs in this world, a single one replies to the greeting.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].name, "Sister Ilva");
    EXPECT_EQ(lines[1].text, "Welcome to the clearing, traveller. Ask me about the lamp or the mana, or for my spells.");
    c.send(bare(62));
    auto bestiary = c.receiveKind(76);
    ASSERT_TRUE(bestiary);
    mmo::Reader r = fields(*bestiary);
    EXPECT_EQ(r.u16(), 0);
    EXPECT_EQ(r.u16(), 3) << "rat, hare and wolf";
}

TEST(StandinWorldPlay, RandomAndTruncatedPlayRequestsLeaveTheWorldServing) {
    StandIn server(ownWorld, kPlayWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    ASSERT_NE(enter(c), 0u);
    // A fixed seed makes the bytes the same in every run, so a failure can be repeated.
    std::mt19937 random(20261221);
    // Sixteen kinds, each with fifteen lengths in three rounds, make 720 requests on one link. The
    // link has to last through them all, so bad requests may not close it.
    for (u8 kind : {3, 5, 6, 7, 8, 9, 10, 17, 19, 25, 42, 55, 60, 62, 70, 73}) {
        for (int length = 0; length <= 14; ++length)
            for (int round = 0; round < 3; ++round) {
                mmo::Writer w(kind);
                // The first round draws bytes from 0 to 2, which more often form a valid place or
                // operation and get past the first checks. The other two rounds use the full
                // range.
                for (int i = 0; i < length; ++i) w.u8(static_cast<u8>(random() % (round == 0 ? 3 : 256)));
                ASSERT_TRUE(c.send(w));
            }
        // Asked once for each kind, so a server that has stopped answering is traced to the kind
        // sent just before.
        ASSERT_TRUE(c.statusAnswered()) << "after kind " << int(kind);
    }
}

namespace {

// The last spoken line in what arrived, or an empty one.
Spoken lastSpoken(const std::vector<Body>& got) {
    const std::vector<Spoken> lines = spokenIn(got);
    // With no line spoken the result has an empty name and text, so a comparison fails with a
    // readable message instead of reading past the end.
    return lines.empty() ? Spoken{} : lines.back();
}

// The pointer leads into got, so the vector must be kept in a variable for as long as the result
// is used.
const Body* firstOf(const std::vector<Body>& got, u8 k) {
    for (const Body& b : got)
        if (b[0] == k) return &b;
    return nullptr;
}

mmo::Writer pathsRequest(u8 sub, u8 value) {
    mmo::Writer w(mmo::RequestKind::Paths);
    w.u8(sub).u8(value);
    return w;
}

// Kind 47 as read: state, name, seconds left, halls cleared of total, and the members' names.
struct RunUpdate {
    u8 state = 0;
    std::string name;
    u32 seconds = 0;
    u8 cleared = 0, total = 0;
    std::vector<std::string> members;
};

RunUpdate runOf(const Body& b) {
    mmo::Reader r = fields(b);
    RunUpdate u;
    u.state = r.u8();
    u.name = r.str(100);
    u.seconds = r.u32();
    u.cleared = r.u8();
    u.total = r.u8();
    const u8 n = r.u8();
    for (u8 i = 0; i < n; ++i) {
        u.members.push_back(r.str(100));
        r.u8();
        r.u8();
    }
    // Checks that nothing is left over as well, so a field added to the message fails here and not
    // unnoticed.
    EXPECT_TRUE(r.ok && r.remaining() == 0);
    return u;
}

} // namespace

TEST(StandinWorldPlay, TheBuiltInTeacherTeachesByNameAndTheWordsCastWhatWasLearned) {
    StandIn server;
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    c.send(accountRequest(1, "tester", "lamplight", "Brenna"));
    // Keeps the whole entry rather than calling enter(), because the marks and notes are sent with
    // it.
    const std::vector<Body> entering = until(c, kind(26));
    // Harbourmaster Orrin (NPC row 2) and Sister Ilva (row 6) have errands on
    // offer, and her note says where she stands.
    const Body* marks = firstOf(entering, 44);
    ASSERT_NE(marks, nullptr);
    mmo::Reader m = fields(*marks);
    // One mark for each row of the NPC table, up to the last row with an errand. Row 6 is the last
    // here, so there are seven.
    ASSERT_EQ(m.u8(), 7);
    for (int row = 0; row < 7; ++row) EXPECT_EQ(m.u8(), row == 2 || row == 6 ? 1 : 0) << row;
    const Body* notes = firstOf(entering, 91);
    ASSERT_NE(notes, nullptr);
    mmo::Reader n = fields(*notes);
    EXPECT_EQ(n.u8(), 1);
    EXPECT_EQ(n.u16(), 6);
    EXPECT_EQ(n.str(100), "in the clearing by the cottage");

    // The word spells inside a sentence is enough to bring the list of what she teaches.
    c.send(sayRequest(0, "What spells do you teach?"));
    Spoken line = lastSpoken(settle(c));
    EXPECT_EQ(line.name, "Sister Ilva");
    EXPECT_EQ(line.text, "I teach Lamplight Mend, Ember Dart, Kindle Light, Hearth Bread and Find Warden.");

    c.send(sayRequest(0, "hearth bread"));
    // The level is checked before anything is learned: Brenna is below 6 and is told when to come
    // back.
    EXPECT_EQ(lastSpoken(settle(c)).text, "Come back for Hearth Bread at level 6.");

    c.send(sayRequest(0, "ember dart"));
    std::vector<Body> got = settle(c);
    EXPECT_EQ(lastSpoken(got).text, "You have learned Ember Dart. Say lume fera to cast it.");
    const Body* stats = firstOf(got, 14);
    ASSERT_NE(stats, nullptr);
    mmo::Reader s = fields(*stats);
    s.u32();
    for (int i = 0; i < 3; ++i) s.u64();
    s.i32();
    s.i32();
    for (int i = 0; i < 14; ++i) s.u16(), s.u8();
    // Bit 1 alone is set, so the refused Hearth Bread left no trace in the spells known.
    EXPECT_EQ(s.u64(), u64{1} << 1) << "Ember Dart is spell 1";

    c.send(sayRequest(0, "Ember Dart"));
    EXPECT_EQ(lastSpoken(settle(c)).text, "You know Ember Dart already.");
    c.send(sayRequest(0, "lume fera"));
    got = settle(c);
    // Besides showing that no NPC answered, this makes sure a spoken line exists before the next
    // statement follows the pointer.
    ASSERT_EQ(spokenIn(got).size(), 1u) << "no NPC answers a cast";
    mmo::Reader cast = fields(*firstOf(got, 17));
    cast.u32();
    // The server puts the spoken words of a spell on channel 2, although they were said on channel
    // 0.
    EXPECT_EQ(cast.u8(), 2) << "spell words";
}

TEST(StandinWorldPlay, TheHarbourmasterSwearsAWardenOfNoOrderAndTraitsAreSpent) {
    StandIn server;
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    ASSERT_NE(enter(c, "tester", "lamplight", "Brenna"), 0u);
    c.send(pathsRequest(0, 0));
    auto record = c.receiveKind(75);
    ASSERT_TRUE(record);
    // Flattens the record into ten numbers: one byte, six traits, the points left, a u32 and a
    // last byte. Two states can then be compared as whole lists.
    const auto traitsOf = [&](const Body& b) {
        mmo::Reader r = fields(b);
        std::vector<u32> t{r.u8()};
        for (int i = 0; i < 7; ++i) t.push_back(r.u8());
        t.push_back(r.u32());
        t.push_back(r.u8());
        return t;
    };
    EXPECT_EQ(traitsOf(*record), (std::vector<u32>{1, 0, 0, 0, 0, 0, 0, 3, 12345, 0}));
    // Spends a point on trait 4, counted from 0. That trait goes from 0 to 1, the points go from 3
    // to 2, and nothing else may change.
    c.send(pathsRequest(2, 4));
    record = c.receiveKind(75);
    ASSERT_TRUE(record);
    EXPECT_EQ(traitsOf(*record), (std::vector<u32>{1, 0, 0, 0, 0, 1, 0, 2, 12345, 0}));

    // Two steps north-east put the harbourmaster nearest.
    c.send(stepRequest(4));
    c.send(stepRequest(4));
    settle(c);
    c.send(sayRequest(0, "I seek a vocation"));
    EXPECT_EQ(lastSpoken(settle(c)).text, "Four orders keep the lamps: the Bulwark, the Strider, the Kindler and the "
                                          "Zarvospeaker. Which will you serve?");
    c.send(sayRequest(0, "bulwark"));
    std::vector<Body> got = settle(c);
    EXPECT_EQ(lastSpoken(got).text, "Then you are of the Bulwark now. Serve it well.");
    // Joining an order sends the statistics again along with the spoken line.
    ASSERT_NE(firstOf(got, 14), nullptr);
    // Naming another order after the oath changes nothing and gets the order already sworn to.
    c.send(sayRequest(0, "kindler"));
    EXPECT_EQ(lastSpoken(settle(c)).text, "You are sworn to the Bulwark already.");
}

TEST(StandinWorldPlay, MountsAreRiddenOnlyWhenOwned) {
    // The number is a bit set in which mount n is bit n - 1: 4 has bit 2 set, so mount 3 is owned
    // and mount 1 is not.
    StandIn server(ownWorld, std::string(kPlayWorld) + "mounts-owned 4\n");
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    c.send(accountRequest(1, "ann", "secret", "Ann"));
    const std::vector<Body> entry = until(c, kind(26));
    const auto owned = std::find_if(entry.begin(), entry.end(), kind(30));
    ASSERT_NE(owned, entry.end()) << "the mounts come with the entry";
    // The kind, the owned set as four bytes with the lowest first, the mount chosen and whether it
    // is ridden.
    EXPECT_EQ(*owned, (Body{30, 4, 0, 0, 0, 0, 0}));

    auto ride = [](u8 mount) {
        mmo::Writer w(mmo::RequestKind::Mount);
        w.u8(mount);
        return w;
    };
    c.send(ride(1));
    std::vector<Body> got = settle(c);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(textOf(got[0], 1), "You do not own that mount.");
    c.send(ride(3));
    got = settle(c);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Body{30, 4, 0, 0, 0, 3, 1}));
    ASSERT_EQ(got[1][0], 5);
    // The mount is the last byte of the creature message and the weapon the one before it, so both
    // are read from the end.
    EXPECT_EQ(got[1].back(), 3) << "the rider is shown on the mount";
    EXPECT_EQ(got[1][got[1].size() - 2], 0) << "no weapon before the mount";
    // Mount 0 means getting off. The mount stays chosen as 3 and only the riding byte falls to 0,
    // while the creature message tells those around.
    c.send(ride(0));
    got = settle(c);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Body{30, 4, 0, 0, 0, 3, 0})) << "the mount is kept for the next ride";
    EXPECT_TRUE(server.logHas("on-foot"));
}

TEST(StandinWorldPlay, ASpokenKeywordRunsTheDungeonHallByHallToItsMaster) {
    StandIn server(ownWorld, std::string(kPlayWorld) + "dungeon delve Crypt 60 2 60\ndungeon-member Tamsin 90\n");
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    enter(c);
    // The keyword is found within a sentence and in capitals, like those of the NPCs.
    c.send(sayRequest(0, "Shall we DELVE?"));
    std::vector<RunUpdate> runs;
    // Four updates make the whole run of two halls: the start, the first hall cleared, the last
    // one with its master, and the end.
    for (int i = 0; i < 4; ++i) {
        const std::vector<Body> got = until(c, kind(47));
        ASSERT_FALSE(got.empty());
        runs.push_back(runOf(got.back()));
    }
    EXPECT_EQ(runs[0].state, 1);
    EXPECT_EQ(runs[0].name, "Crypt");
    EXPECT_EQ(runs[0].seconds, 60u);
    EXPECT_EQ(runs[0].total, 2);
    // Ann is in no party, so the scripted companion fills the list behind her.
    EXPECT_EQ(runs[0].members, (std::vector<std::string>{"Ann", "Tamsin"}));
    EXPECT_EQ(runs[1].state, 1);
    EXPECT_EQ(runs[1].cleared, 1);
    EXPECT_EQ(runs[2].state, 2) << "the master falls with the last hall";
    EXPECT_EQ(runs[2].cleared, 2);
    EXPECT_EQ(runs[3].state, 0) << "then the panel goes";
    EXPECT_TRUE(runs[3].members.empty());
    EXPECT_TRUE(server.logHas("dungeon-master-fallen name=\"Crypt\""));
}

TEST(StandinWorldPlay, ADeathWithAllFiveBlessingsKeepsTheBackpackButCostsSkills) {
    // 31 has all five blessing bits set, and skill 1 is the one that falls at a death.
    StandIn server(ownWorld, std::string(kPlayWorld) + "blessings 31\ndeath-skill 1\n");
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    enter(c);
    c.send(attackRequest(501));
    const std::vector<Body> got = until(c, kind(62));
    ASSERT_FALSE(got.empty());
    mmo::Reader d = fields(got.back());
    d.u32();
    d.u32();
    d.u64();
    d.u8();
    // This byte was 0 for the death without blessings, where the backpack was left on the body.
    EXPECT_EQ(d.u8(), 2) << "the five blessings kept everything";
    EXPECT_EQ(d.u8(), 31);
    EXPECT_EQ(d.str(100), "Wolf");
    EXPECT_EQ(d.u8(), 1);
    // One fallen skill is listed as its number, the level before and the level after: skill 1 from
    // 10 to 9.
    EXPECT_EQ(d.u8(), 1) << "Sword";
    EXPECT_EQ(d.u16(), 10);
    EXPECT_EQ(d.u16(), 9);
    EXPECT_EQ(d.u8(), 0) << "nothing left on the body";
    // The new blessings come after the death report that ended the first wait, so a second wait is
    // needed to reach them.
    const auto rest = until(c, kind(63));
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.back(), (Body{63, 0, 0, 0, 0, 0})) << "the blessings are spent";
}

// ---------------------------------------------------------------- the store

namespace {

// Ann's account has no premium days, a balance of 1200 and two characters, so the tests can name a
// character of her own account. Cal's account holds 5. Each offer gives an id and a price, then
// what is sold and how much of it or which one.
const char* kStoreWorld = R"(start 10 10 0
ground 4 4 20 20 0 1
account ann secret 0 1200
character ann Ann
character ann Bea
account cal other 0 5
character cal Cal
store-offer 0 1000 premium 30
store-offer 4 300 title 2
store-offer 7 100 rename
store-offer 10 50 outfit
founding-days the_frost
)";

// All store requests share one kind, and the sub-kind tells them apart: 0 asks for the record, 1
// buys, 2 sends marks and 3 wears a title.
mmo::Writer storeRequest(u8 sub) {
    mmo::Writer w(mmo::RequestKind::Store);
    w.u8(sub);
    return w;
}

mmo::Writer buyRequest(u8 id, u32 price, const std::string& text = "") {
    mmo::Writer w = storeRequest(1);
    // The price the buyer saw goes along, so the server can refuse when its own differs. The text
    // is for offers that need one, such as the new name of a rename.
    w.u8(id).u32(price).str(text);
    return w;
}

mmo::Writer wearRequest(u8 title) {
    mmo::Writer w = storeRequest(3);
    w.u8(title);
    return w;
}

mmo::Writer marksRequest(u32 amount, const std::string& name) {
    mmo::Writer w = storeRequest(2);
    w.u32(amount).str(name);
    return w;
}

// Kind 49 as read. titles is a bit set in which title n is bit n - 1, and each listing is id,
// price and whether it is owned already.
struct Premium {
    u32 balance, days, titles;
    u8 founding, worn, cut, used, total;
    std::string foundingEnd;
    std::vector<std::array<u32, 3>> listings;
};

Premium readPremium(const Body& b) {
    mmo::Reader r(b.data() + 1, b.size() - 1);
    Premium p{};
    p.balance = r.u32();
    p.days = r.u32();
    p.founding = r.u8();
    p.foundingEnd = r.str(100);
    p.titles = r.u32();
    p.worn = r.u8();
    p.cut = r.u8();
    p.used = r.u8();
    p.total = r.u8();
    const u8 n = r.u8();
    for (int i = 0; i < n; ++i) {
        // Each listing takes six bytes, read in the order id, price, owned.
        const u32 id = r.u8();
        const u32 price = r.u32();
        p.listings.push_back({id, price, r.u8()});
    }
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.remaining(), 0u);
    return p;
}

// Kind 50 as read: whether the request was done, a title and a text to show, and the balance
// afterwards.
struct Result {
    bool ok;
    std::string title, text;
    u32 balance;
};

Result readResult(const Body& b) {
    mmo::Reader r(b.data() + 1, b.size() - 1);
    Result x{r.u8() != 0, r.str(200), r.str(200), r.u32()};
    EXPECT_TRUE(r.ok);
    return x;
}

constexpr u8 k49 = mmo::kindByte(mmo::ServerKind::PremiumState);
constexpr u8 k50 = mmo::kindByte(mmo::ServerKind::StoreResult);

} // namespace

TEST(StandinStore, TheRecordListsWhatTheAccountMayBuy) {
    StandIn server(ownWorld, kStoreWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    ASSERT_NE(enter(c), 0u);
    c.send(storeRequest(0));
    auto b = c.receiveKind(k49);
    ASSERT_TRUE(b);
    const Premium p = readPremium(*b);
    EXPECT_EQ(p.balance, 1200u);
    EXPECT_EQ(p.founding, 1);
    EXPECT_EQ(p.foundingEnd, "the frost");
    // Ann and Bea take two of the account's five character places.
    EXPECT_EQ(p.used, 2);
    EXPECT_EQ(p.total, 5);
    ASSERT_EQ(p.listings.size(), 4u);
    // The second offer of the script, id 4 at 300. The 0 says it is not owned yet.
    EXPECT_EQ(p.listings[1], (std::array<u32, 3>{4, 300, 0}));
}

TEST(StandinStore, PurchasesAreRefusedOrDoneAndAnsweredWithTheRecord) {
    StandIn server(ownWorld, kStoreWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    ASSERT_NE(enter(c), 0u);
    // In turn: an id that is not offered, a price of 900 against the listed 1000, a name with an
    // underscore, and a name another character bears.
    const struct {
        mmo::Writer request;
        const char* title;
    } refusals[] = {
        {buyRequest(3, 9000), "Not for sale"},
        {buyRequest(0, 900), "Price changed"},
        {buyRequest(7, 100, "A_b"), "Name refused"},
        {buyRequest(7, 100, "cal"), "Name refused"},
        {storeRequest(9), nullptr}, // unknown sub-kinds are ignored
    };
    for (const auto& r : refusals) {
        c.send(r.request);
        // The unknown sub-kind is last in the table. If it were answered after all, that answer
        // would be read in place of the first purchase's result and fail the check there.
        if (r.title == nullptr) continue;
        auto b = c.receiveKind(k50);
        ASSERT_TRUE(b) << r.title;
        const Result x = readResult(*b);
        EXPECT_FALSE(x.ok);
        EXPECT_EQ(x.title, r.title);
        EXPECT_EQ(x.balance, 1200u);
    }

    // The price agrees and the balance covers it: 1200 less 1000 leaves 200. The result comes
    // first, then the changed record.
    c.send(buyRequest(0, 1000));
    auto done = c.receiveKind(k50);
    ASSERT_TRUE(done);
    EXPECT_TRUE(readResult(*done).ok);
    EXPECT_EQ(readResult(*done).balance, 200u);
    auto after = c.receiveKind(k49);
    ASSERT_TRUE(after);
    Premium p = readPremium(*after);
    EXPECT_EQ(p.days, 30u);
    EXPECT_EQ(p.titles, 1u) << "bought in the founding days: a Founder";
    EXPECT_TRUE(server.logHas("store bought id=0 price=1000"));

    // The same offer may be bought again, but 200 does not cover another 1000.
    c.send(buyRequest(0, 1000));
    auto poor = c.receiveKind(k50);
    ASSERT_TRUE(poor);
    EXPECT_EQ(readResult(*poor).title, "Not enough Dazi Zizas");

    c.send(buyRequest(10, 50));
    ASSERT_TRUE(c.receiveKind(k50));
    after = c.receiveKind(k49);
    ASSERT_TRUE(after);
    p = readPremium(*after);
    // The outfit is the fourth offer, and its last number has turned to 1 with the purchase.
    EXPECT_EQ(p.listings[3], (std::array<u32, 3>{10, 50, 1}));
    c.send(buyRequest(10, 50));
    auto again = c.receiveKind(k50);
    ASSERT_TRUE(again);
    // An outfit is bought once. The 150 left would cover its price of 50, so the refusal is not
    // for want of money.
    EXPECT_EQ(readResult(*again).title, "Already yours");

    // Wearing: only owned titles; 0 always.
    c.send(wearRequest(2));
    auto notWorn = c.receiveKind(k50);
    ASSERT_TRUE(notWorn);
    EXPECT_EQ(readResult(*notWorn).title, "Not worn");
    c.send(wearRequest(1));
    after = c.receiveKind(k49);
    ASSERT_TRUE(after);
    EXPECT_EQ(readPremium(*after).worn, 1);
}

TEST(StandinStore, MarksGoToTheAccountOfTheNamedCharacter) {
    StandIn server(ownWorld, kStoreWorld);
    TestClient ann(server.port()), cal(server.port());
    ASSERT_TRUE(ann.handshake());
    ASSERT_TRUE(cal.handshake());
    ASSERT_NE(enter(ann), 0u);
    ASSERT_NE(enter(cal, "cal", "other", "Cal"), 0u);
    // The four refusals: a name nobody bears, a character of the sender's own account, an amount
    // below 25, and one above the balance of 1200.
    const struct {
        u32 amount;
        const char* name;
        const char* text;
    } refusals[] = {
        {30, "Nobody", "No Warden is called Nobody."},
        {30, "bea", "Bea is on your own account."},
        {24, "Cal", "Send at least 25 Dazi Zizas."},
        {1201, "Cal", "Your account has 1200 Dazi Zizas."},
    };
    for (const auto& r : refusals) {
        ann.send(marksRequest(r.amount, r.name));
        auto b = ann.receiveKind(k50);
        ASSERT_TRUE(b) << r.text;
        EXPECT_FALSE(readResult(*b).ok);
        // The text names the character in its own spelling although the request said bea.
        EXPECT_EQ(readResult(*b).text, r.text);
    }
    // 25 is the smallest amount that is accepted, and the name is found whatever its capitals.
    ann.send(marksRequest(25, "cAL"));
    auto b = ann.receiveKind(k50);
    ASSERT_TRUE(b);
    EXPECT_TRUE(readResult(*b).ok);
    EXPECT_EQ(readResult(*b).balance, 1175u);
    EXPECT_EQ(readResult(*b).text, "25 Dazi Zizas went to Cal's account.");
    // Cal asked for nothing: the record is sent to him because he is in the world, with his 5 and
    // the 25 received.
    auto theirs = cal.receiveKind(k49);
    ASSERT_TRUE(theirs) << "the receiver in the world sees the new balance";
    // The 5 of Cal's account record and the 25 sent to him.
    EXPECT_EQ(readPremium(*theirs).balance, 30u);
    EXPECT_TRUE(server.logHas("store sent amount=25 to=\"cal\""));
}

// ---------------------------------------------------------------- friends, ignoring and private messages

namespace {

const char* kSocialWorld = R"(start 10 10 0
ground 4 4 20 20 0 1
account ann secret
character ann Ann 7 2 3
account bob hidden
character bob Bob_Stone 3 0 0
)";

// Friends and ignoring take the same fields and differ in the kind. Operation 1 adds the name and
// 2 removes it.
mmo::Writer listRequest(mmo::RequestKind kind, u8 operation, const std::string& name) {
    mmo::Writer w(kind);
    w.u8(operation).str(name);
    return w;
}

mmo::Writer privateRequest(const std::string& to, const std::string& text) {
    mmo::Writer w(mmo::RequestKind::PrivateMessage);
    w.str(to).str(text);
    return w;
}

// Kind 72 as (name, online) pairs.
std::vector<std::pair<std::string, int>> friendsOf(const Body& b) {
    mmo::Reader r = fields(b);
    std::vector<std::pair<std::string, int>> out;
    for (u8 n = r.u8(); n > 0 && r.ok; --n) {
        std::string name = r.str(65535);
        // The name is read before the call because the order in which arguments are evaluated is
        // not fixed.
        out.emplace_back(name, r.u8());
    }
    // A message cut short or with bytes left over becomes a pair that matches no expected list. An
    // empty list would not do, as some tests expect exactly that.
    return r.ok && r.remaining() == 0 ? out : std::vector<std::pair<std::string, int>>{{"(bad)", -1}};
}

// Kind 74 as read. The kind starts at -1, which no byte from the wire can give, so an unreadable
// message is equal to none that is expected.
struct Private {
    int kind = -1;
    std::string name, text;
    bool operator==(const Private&) const = default;
};

// gtest finds this by the type's namespace and prints it when a comparison fails, in place of a
// dump of the bytes.
void PrintTo(const Private& p, std::ostream* os) { *os << p.kind << " " << p.name << ": " << p.text; }

Private privateOf(const Body& b) {
    mmo::Reader r = fields(b);
    Private p;
    p.kind = r.u8();
    p.name = r.str(65535);
    p.text = r.str(65535);
    return r.ok ? p : Private{};
}

using Friends = std::vector<std::pair<std::string, int>>;

} // namespace

TEST(StandinWorldSocial, FriendsListsAnswerEveryChangeAndFollowWhoComesAndGoes) {
    StandIn server(ownWorld, kSocialWorld);
    TestClient ann(server.port());
    ASSERT_TRUE(ann.handshake());
    ann.send(accountRequest(1, "ann", "secret", "Ann"));
    std::vector<Body> entry = until(ann, kind(26));
    ASSERT_FALSE(entry.empty());
    // Counts rather than finds, so that a list sent twice on entering is noticed.
    auto sent = [&](u8 k) { return std::count_if(entry.begin(), entry.end(), kind(k)); };
    EXPECT_EQ(sent(72), 1) << "the friends list comes with the entry";
    EXPECT_EQ(sent(73), 1) << "and the ignore list";

    ann.send(listRequest(mmo::RequestKind::Friends, 1, "bob stone"));
    auto list = ann.receiveKind(72);
    ASSERT_TRUE(list);
    // The list tells at once whether the friend is in the world; 0 here, as Bob has not entered
    // yet.
    EXPECT_EQ(friendsOf(*list), (Friends{{"Bob Stone", 0}})) << "the character's own spelling, not in the world";
    EXPECT_TRUE(server.logHas("friends added name=\"bob stone\" now=1"));

    TestClient bob(server.port());
    ASSERT_TRUE(bob.handshake());
    bob.send(accountRequest(1, "bob", "hidden", "Bob Stone"));
    ASSERT_FALSE(until(bob, kind(26)).empty());
    // Ann sends nothing between adding Bob and this: the server sends the whole list again when a
    // friend enters, and once more when he leaves.
    list = ann.receiveKind(72);
    ASSERT_TRUE(list) << "the friend's arrival";
    EXPECT_EQ(friendsOf(*list), (Friends{{"Bob Stone", 1}}));
    // Request 26 leaves the world while the link stays open, so the friend's leaving does not
    // depend on a closed link.
    bob.send(bare(26));
    list = ann.receiveKind(72);
    ASSERT_TRUE(list) << "the friend's leaving";
    EXPECT_EQ(friendsOf(*list), (Friends{{"Bob Stone", 0}}));

    // Names nobody bears, the own name and names too long for the lists.
    ann.send(listRequest(mmo::RequestKind::Friends, 1, "Nobody"));
    auto note = ann.receiveKind(74);
    ASSERT_TRUE(note);
    EXPECT_EQ(privateOf(*note), (Private{2, "Nobody", "There is no Warden called Nobody."}));
    ann.send(listRequest(mmo::RequestKind::Ignore, 1, "ANN"));
    note = ann.receiveKind(74);
    ASSERT_TRUE(note);
    EXPECT_EQ(privateOf(*note).text, "You cannot ignore yourself.");
    // 25 bytes, five more than a name may have. The request after it uses operation 3, which does
    // not exist.
    ann.send(listRequest(mmo::RequestKind::Friends, 1, "Bob Stone and twelve more"));
    ann.send(listRequest(mmo::RequestKind::Friends, 3, "Bob Stone"));
    EXPECT_TRUE(settle(ann).empty()) << "a name over 20 bytes or an unknown operation is not answered";

    ann.send(listRequest(mmo::RequestKind::Friends, 2, "BOB STONE"));
    list = ann.receiveKind(72);
    ASSERT_TRUE(list);
    EXPECT_TRUE(friendsOf(*list).empty());
}

TEST(StandinWorldSocial, PrivateMessagesReachTheirWardenUnlessTheSenderIsIgnored) {
    StandIn server(ownWorld, kSocialWorld);
    TestClient ann(server.port()), bob(server.port());
    ASSERT_TRUE(ann.handshake());
    ASSERT_TRUE(bob.handshake());
    ASSERT_NE(enter(ann), 0u);
    ASSERT_NE(enter(bob, "bob", "hidden", "Bob Stone"), 0u);
    // Takes the messages of Bob's arrival off Ann's link before her private messages are looked
    // at.
    settle(ann);

    ann.send(privateRequest("bob stone", "hello"));
    auto echo = ann.receiveKind(74);
    auto got = bob.receiveKind(74);
    ASSERT_TRUE(echo && got);
    EXPECT_EQ(privateOf(*echo), (Private{1, "Bob Stone", "hello"}));
    EXPECT_EQ(privateOf(*got), (Private{0, "Ann", "hello"}));

    // With no recipient the Warden is the one whose name starts the text.
    ann.send(privateRequest("", "Bob Stone   how are you"));
    // The name may be more than one word and is cut from the text together with the spaces behind
    // it.
    got = bob.receiveKind(74);
    ASSERT_TRUE(got);
    EXPECT_EQ(privateOf(*got), (Private{0, "Ann", "how are you"}));
    echo = ann.receiveKind(74);
    ASSERT_TRUE(echo);
    EXPECT_EQ(privateOf(*echo), (Private{1, "Bob Stone", "how are you"})) << "the echo names the partner";
    // Bobby only begins like Bob, and no Warden's full name starts this text, so a note comes back
    // to the sender.
    ann.send(privateRequest("", "Bobby hi"));
    auto note = ann.receiveKind(74);
    ASSERT_TRUE(note);
    EXPECT_EQ(privateOf(*note).kind, 2);
    ann.send(privateRequest("Cleo", "hi"));
    note = ann.receiveKind(74);
    ASSERT_TRUE(note);
    EXPECT_EQ(privateOf(*note), (Private{2, "Cleo", "Cleo is not in the world."}));

    bob.send(listRequest(mmo::RequestKind::Ignore, 1, "ann"));
    // The ignore list is sent as a count and the names, without the online byte of the friends
    // list.
    auto ignored = bob.receiveKind(73);
    ASSERT_TRUE(ignored);
    mmo::Reader r = fields(*ignored);
    EXPECT_EQ(r.u8(), 1);
    EXPECT_EQ(r.str(65535), "Ann");
    // Empties Bob's link, so the loop below sees only what arrived after he began to ignore Ann.
    settle(bob);
    ann.send(privateRequest("Bob Stone", "are you there?"));
    // The ignoring is tried on the world channel as well, which would reach Bob as kind 17 and not
    // 74.
    ann.send(sayRequest(1, "anyone on the world channel?"));
    note = ann.receiveKind(74);
    ASSERT_TRUE(note);
    EXPECT_EQ(privateOf(*note), (Private{2, "Bob Stone", "Bob Stone is not taking your messages."}));
    // Ann's status answer shows that both her lines were handled. Only then does an empty link on
    // Bob's side prove that they were held back.
    settle(ann);
    for (const Body& b : settle(bob)) EXPECT_TRUE(b[0] != 74 && b[0] != 17) << "kind " << int(b[0]) << " reached Bob";

    bob.send(listRequest(mmo::RequestKind::Ignore, 2, "Ann"));
    ASSERT_TRUE(bob.receiveKind(73));
    // Sent after Bob's changed list has come, so Ann is off it by the time this message is
    // handled.
    ann.send(privateRequest("Bob Stone", "now?"));
    got = bob.receiveKind(74);
    ASSERT_TRUE(got);
    EXPECT_EQ(privateOf(*got).text, "now?");
}

// ---------------------------------------------------------------- errands

namespace {

// Mara, two tiles west of Ann, wants two rats killed, then a rat tail
// brought; she also wants two loaves of bread, which Ann carries already.
const std::string kErrandWorld = std::string(kPlayWorld) + R"(respawn-ms 30
errand 7 600 12 kill 20 2 50 30 4
errand-text 7 title Rats in the Cellar
errand-text 7 story They are everywhere.
errand-text 7 asked Kill two rats.
errand-text 7 where Just east of here.
errand-text 7 found-at by the well
errand-text 7 target rats
errand-text 7 thanks That is better.
errand 8 600 12 bring 73 1 10 0 0 7
errand-text 8 asked Bring me a rat tail.
errand-text 8 target rat tails
errand 9 601 40 bring 29 2 10 0
errand-text 9 asked Two loaves, please.
errand-text 9 target loaves of bread
)";

// One line of the errand list. state is 0 under way, 1 ready to hand in and 2 completed, and words
// holds the story until it becomes the thanks.
struct ListedErrand {
    std::string giver, foundAt, words;
    u16 needed = 0, done = 0;
    u8 state = 0;
    std::string target;
    u8 id = 0;
    std::string rewardText;
};

// Kind 29 as its description gives it.
std::vector<ListedErrand> errandsIn(const Body& b) {
    mmo::Reader r = fields(b);
    // The count byte sizes the list, and the loop then reads exactly that many errands.
    std::vector<ListedErrand> list(r.u8());
    for (ListedErrand& e : list) {
        e.giver = r.str(1000);
        e.foundAt = r.str(1000);
        e.words = r.str(1000);
        e.needed = r.u16();
        e.done = r.u16();
        e.state = r.u8();
        e.target = r.str(1000);
        e.id = r.u8();
        e.rewardText = r.str(1000);
    }
    EXPECT_TRUE(r.ok && r.remaining() == 0);
    return list;
}

// An offer as the client's dialog gets it. The answer has to send back context, and handIn tells a
// finished errand from a new one.
struct Offered {
    u32 giver = 0;
    u8 context = 0;
    std::string title, story, asked, where;
    u32 experience = 0, copper = 0;
    u8 level = 0, handIn = 0;
};

Offered offerIn(const Body& b) {
    mmo::Reader r = fields(b);
    Offered o;
    o.giver = r.u32();
    o.context = r.u8();
    o.title = r.str(1000);
    o.story = r.str(1000);
    o.asked = r.str(1000);
    o.where = r.str(1000);
    o.experience = r.u32();
    o.copper = r.u32();
    // None of the test errands gives an item, so the item, its count and its name must be empty.
    // An errand with such a reward would need this helper changed.
    EXPECT_EQ(r.u16(), 0) << "no reward item";
    EXPECT_EQ(r.u16(), 0);
    EXPECT_EQ(r.str(1000), "");
    o.level = r.u8();
    o.handIn = r.u8();
    EXPECT_TRUE(r.ok && r.remaining() == 0);
    return o;
}

// One mark for each NPC row (1 work on offer, 2 ready to hand in, 3 under way), and the list of
// work on offer as row, place and what is asked.
struct MarksAndWork {
    std::vector<u8> marks;
    std::vector<std::tuple<u8, std::string, std::string>> work;
};

MarksAndWork marksIn(const Body& b) {
    mmo::Reader r = fields(b);
    MarksAndWork m;
    m.marks.resize(r.u8());
    for (u8& v : m.marks) v = r.u8();
    const u8 n = r.u8();
    for (u8 i = 0; i < n; ++i) {
        const u8 npc = r.u8();
        // Read into a local so that the place is taken before the text; as two arguments of one
        // call their order would not be fixed.
        std::string foundAt = r.str(1000);
        m.work.emplace_back(npc, foundAt, r.str(1000));
    }
    EXPECT_TRUE(r.ok && r.remaining() == 0);
    return m;
}

mmo::Writer errandAnswer(u8 context, u8 choice) {
    mmo::Writer w(mmo::RequestKind::ErrandAnswer);
    w.u8(context).u8(choice);
    return w;
}

mmo::Writer giveUp(u8 id) {
    mmo::Writer w(mmo::RequestKind::GiveUpErrand);
    w.u8(id);
    return w;
}

// The newest of its kind, for answers that send the same state more than once. The pointer is
// valid only while got is.
const Body* lastOf(const std::vector<Body>& got, u8 k) {
    for (auto it = got.rbegin(); it != got.rend(); ++it)
        if ((*it)[0] == k) return &*it;
    return nullptr;
}

} // namespace

TEST(StandinErrands, ScriptRecordsAndTheirErrors) {
    WorldScript w;
    std::string error;
    ASSERT_TRUE(parseWorld(kErrandWorld, w, error)) << error;
    ASSERT_EQ(w.errands.size(), 3u);
    EXPECT_TRUE(w.errands[0].kill);
    // The optional number after the reward is the level needed; errand 8 has one more, the errand
    // that must be done before it.
    EXPECT_EQ(w.errands[0].level, 4);
    EXPECT_EQ(w.errands[0].title, "Rats in the Cellar");
    EXPECT_EQ(w.errands[1].after, 7);
    EXPECT_FALSE(w.errands[2].kill);
    ASSERT_TRUE(parseWorld(defaultWorldText(), w, error)) << error;
    EXPECT_EQ(w.errands.size(), 2u) << "the built-in world has errands to try";

    const std::string npc = "npc 6 10 Mo 1 1 0\n";
    struct Bad {
        const char* text;
        const char* error;
    };
    for (Bad b : {Bad{"errand 1 7 3 kill 20 1 0 0\n", "world line 2: an NPC 7 is not listed before its errand"},
                  Bad{"errand 1 6 3 fetch 20 1 0 0\n", "world line 2: bad errand record"},
                  Bad{"errand 1 6 119 kill 20 1 0 0\n", "world line 2: bad errand record"},
                  Bad{"errand 1 6 3 kill 20 0 0 0\n", "world line 2: bad errand record"},
                  Bad{"errand 1 6 3 kill 20 1 0 0 x\n", "world line 2: bad errand record"},
                  Bad{"errand 1 6 3 kill 20 1 0 0\nerrand 1 6 3 kill 20 1 0 0\n", "world line 3: errand 1 is listed twice"},
                  Bad{"errand-text 1 title T\n", "world line 2: text of an errand not listed before it"},
                  Bad{"errand 1 6 3 kill 20 1 0 0\nerrand-text 1 motto T\n", "world line 3: unknown errand text"}}) {
        WorldScript x;
        EXPECT_FALSE(parseWorld(npc + b.text, x, error)) << b.text;
        // As in the test of the play records, only the start of the message has to agree.
        EXPECT_EQ(error.substr(0, std::string(b.error).size()), b.error) << b.text;
    }
}

TEST(StandinErrands, AKillErrandIsOfferedTakenKilledForAndHandedIn) {
    StandIn server(ownWorld, kErrandWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    c.send(accountRequest(1, "ann", "secret", "Ann"));
    std::vector<Body> got = until(c, kind(26));
    // The list comes on entering even while empty, so the first errand taken is news.
    ASSERT_NE(firstOf(got, 29), nullptr);
    EXPECT_TRUE(errandsIn(*firstOf(got, 29)).empty());
    ASSERT_NE(firstOf(got, 44), nullptr);
    MarksAndWork m = marksIn(*firstOf(got, 44));
    // The marks reach up to the highest NPC row with an errand. That is Toma's row 40, which makes
    // 41.
    ASSERT_EQ(m.marks.size(), 41u);
    EXPECT_EQ(m.marks[12], 1) << "Mara has work";
    EXPECT_EQ(m.marks[40], 1);
    // Three errands exist but two are on offer, because errand 8 waits until errand 7 is done.
    ASSERT_EQ(m.work.size(), 2u);
    EXPECT_EQ(m.work[0], std::make_tuple(u8{12}, std::string("by the well"), std::string("Kill two rats.")));

    // "mission" brings the offer; an answer with another context is not taken.
    c.send(sayRequest(0, "Any mission for me?"));
    got = settle(c);
    ASSERT_NE(firstOf(got, 90), nullptr);
    Offered o = offerIn(*firstOf(got, 90));
    EXPECT_EQ(o.giver, 600u);
    EXPECT_NE(o.context, 0);
    EXPECT_EQ(o.title, "Rats in the Cellar");
    EXPECT_EQ(o.story, "They are everywhere.");
    EXPECT_EQ(o.asked, "Kill two rats.");
    EXPECT_EQ(o.where, "Just east of here.");
    EXPECT_EQ(o.experience, 50u);
    EXPECT_EQ(o.copper, 30u);
    EXPECT_EQ(o.level, 4);
    EXPECT_EQ(o.handIn, 0);
    // A context one higher than the one offered. The cast makes 255 go round to 0, so the value
    // always differs from the right one.
    c.send(errandAnswer(static_cast<u8>(o.context + 1), 1));
    // Choice 0 declines. That the server still knows this context shows that the wrong answer
    // before it did not use up the offer.
    c.send(errandAnswer(o.context, 0));
    got = settle(c);
    EXPECT_EQ(firstOf(got, 29), nullptr) << "declined: nothing changes";
    EXPECT_TRUE(server.logHas("errand-answer not-asked"));
    EXPECT_TRUE(server.logHas("errand-declined id=7"));

    c.send(sayRequest(0, "mission"));
    got = settle(c);
    ASSERT_NE(firstOf(got, 90), nullptr);
    const Offered again = offerIn(*firstOf(got, 90));
    EXPECT_NE(again.context, o.context) << "every offer has its own context";
    c.send(errandAnswer(again.context, 1));
    got = settle(c);
    ASSERT_NE(firstOf(got, 29), nullptr);
    std::vector<ListedErrand> list = errandsIn(*firstOf(got, 29));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].giver, "Mara");
    EXPECT_EQ(list[0].foundAt, "by the well");
    EXPECT_EQ(list[0].words, "They are everywhere.");
    EXPECT_EQ(list[0].needed, 2);
    EXPECT_EQ(list[0].done, 0);
    EXPECT_EQ(list[0].state, 0);
    EXPECT_EQ(list[0].target, "rats");
    EXPECT_EQ(list[0].id, 7);
    EXPECT_EQ(list[0].rewardText, "50 experience and 30 copper");
    m = marksIn(*firstOf(got, 44));
    EXPECT_EQ(m.marks[12], 3) << "under way: a grey ?";
    // What is left on offer is Toma's errand.
    EXPECT_EQ(m.work.size(), 1u) << "the next errand waits for this one";
    c.send(sayRequest(0, "mission"));
    EXPECT_EQ(lastSpoken(settle(c)).text, "You have not finished what I asked of you yet.");

    // Each rat killed counts; the second makes it ready.
    for (u16 kills = 1; kills <= 2; ++kills) {
        SCOPED_TRACE(kills);
        std::vector<Body> fight;
        // The rat is back 30 ms after its death, and an attack before that is refused. Up to fifty
        // tries 10 ms apart leave ample time without waiting for ever.
        for (int tries = 0; tries < 50 && fight.empty(); ++tries) {
            c.send(attackRequest(500)); // the rat may not be back yet
            // Ends either with a new errand list, when the rat fell and was counted, or with
            // target 0, when there was no rat to attack.
            fight = until(c, [](const Body& b) { return b[0] == 29 || (b[0] == 66 && fields(b).u32() == 0); });
            if (!fight.empty() && fight.back()[0] != 29) {
                fight.clear();
                std::this_thread::sleep_for(10ms);
            }
        }
        ASSERT_FALSE(fight.empty());
        list = errandsIn(fight.back());
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].done, kills);
        EXPECT_EQ(list[0].state, kills == 2 ? 1 : 0);
        // The marks are sent after the list that ended the wait above, so they are still on the
        // link.
        m = marksIn(*until(c, kind(44)).rbegin());
        EXPECT_EQ(m.marks[12], kills == 2 ? 2 : 3);
    }

    // Handing in: the thanks, the reward in copper and experience, the next errand on offer.
    c.send(sayRequest(0, "mission"));
    // The same word that brought the offer now brings the hand-in, since the errand is ready. The
    // reward is given only after the answer.
    got = settle(c);
    ASSERT_NE(firstOf(got, 90), nullptr);
    o = offerIn(*firstOf(got, 90));
    EXPECT_EQ(o.handIn, 1);
    // The dialog of a hand-in carries the thanks in place of the story, with no directions and no
    // level.
    EXPECT_EQ(o.story, "That is better.");
    EXPECT_EQ(o.where, "");
    EXPECT_EQ(o.level, 0);
    c.send(errandAnswer(o.context, 1));
    got = settle(c);
    EXPECT_TRUE(server.logHas("errand-completed id=7"));
    EXPECT_EQ(lastSpoken(got).text, "That is better.");
    ASSERT_NE(lastOf(got, 13), nullptr);
    mmo::Reader pack = fields(*lastOf(got, 13));
    // Behind the ten worn slots lies the bread, and then the second slot with the copper. The
    // rats' coins stayed in their corpses, so the 30 are the reward alone.
    for (int i = 0; i < 10; ++i) pack.u32();
    pack.u32(); // the bread
    EXPECT_EQ(pack.u16(), 1) << "copper coins";
    EXPECT_EQ(pack.u16(), 30);
    list = errandsIn(*lastOf(got, 29));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].state, 2);
    EXPECT_EQ(list[0].words, "That is better.") << "what the giver said afterwards";
    m = marksIn(*lastOf(got, 44));
    // Back to 1 and not to nothing, because errand 8 has been waiting for this one and is now on
    // offer.
    EXPECT_EQ(m.marks[12], 1);
    ASSERT_EQ(m.work.size(), 2u);
    EXPECT_EQ(std::get<2>(m.work[0]), "Bring me a rat tail.");

    // A completed errand cannot be given up, nor answered twice.
    c.send(giveUp(7));
    // Repeats the answer that was accepted before. The context is spent, so no second reward and
    // no new list may come.
    c.send(errandAnswer(o.context, 1));
    got = settle(c);
    EXPECT_EQ(firstOf(got, 29), nullptr);
    EXPECT_TRUE(server.logHas("give-up-errand not-held id=7"));
}

TEST(StandinErrands, ABringErrandCountsTheBackpackIsGivenUpAndNeedsTheGiverNearby) {
    StandIn server(ownWorld, kErrandWorld);
    TestClient c(server.port());
    ASSERT_TRUE(c.handshake());
    ASSERT_NE(enter(c), 0u);
    // Two steps north bring Toma into earshot, with Mara nearer still: greeted, Toma answers.
    for (int i = 0; i < 2; ++i) c.send(stepRequest(0));
    mmo::Writer greet(mmo::RequestKind::Greet);
    greet.u32(601);
    c.send(greet);
    EXPECT_EQ(lastSpoken(settle(c)).name, "Toma");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        c.send(sayRequest(0, "mission"));
        std::vector<Body> got = settle(c);
        ASSERT_NE(firstOf(got, 90), nullptr);
        const Offered o = offerIn(*firstOf(got, 90));
        // Plain speech would go to Mara as the nearest. It goes to Toma because the greeting began
        // a talk with him, and it still does so in the second round.
        EXPECT_EQ(o.giver, 601u);
        c.send(errandAnswer(o.context, 1));
        got = settle(c);
        const std::vector<ListedErrand> list = errandsIn(*lastOf(got, 29));
        ASSERT_EQ(list.size(), 1u);
        // Ann carries three loaves and two are asked for: the count stops at what is needed, so
        // the errand is ready the moment it is taken.
        EXPECT_EQ(list[0].done, 2) << "the bread Ann carries counts";
        EXPECT_EQ(list[0].state, 1);
        EXPECT_EQ(marksIn(*lastOf(got, 44)).marks[40], 2);
        // The first round gives the errand up to show that it can be taken again; the second keeps
        // it for the steps below.
        if (round == 1) break;
        c.send(giveUp(9));
        got = settle(c);
        EXPECT_TRUE(server.logHas("errand-abandoned id=9"));
        EXPECT_TRUE(errandsIn(*lastOf(got, 29)).empty());
        EXPECT_EQ(marksIn(*lastOf(got, 44)).marks[40], 1) << "on offer again";
    }

    // The hand-in is asked for near Toma but answered six tiles away.
    c.send(sayRequest(0, "mission"));
    std::vector<Body> got = settle(c);
    ASSERT_NE(firstOf(got, 90), nullptr);
    const Offered handIn = offerIn(*firstOf(got, 90));
    EXPECT_EQ(handIn.handIn, 1);
    // From (10, 8) to (10, 11), six tiles from Toma. The offer was made in earshot, but the
    // distance is checked again when the answer comes.
    for (int i = 0; i < 3; ++i) c.send(stepRequest(2));
    c.send(errandAnswer(handIn.context, 1));
    got = settle(c);
    EXPECT_TRUE(server.logHas("errand-answer too-far id=9"));
    EXPECT_EQ(lastOf(got, 29), nullptr);

    // Dropping two of the three loaves puts the errand back under way.
    mmo::Writer drop(mmo::RequestKind::Move);
    // From backpack slot 0 to the tile (10, 12) next to Ann, two loaves.
    drop.u8(2).u8(0).u8(0).i32(10).i32(12).u8(0).u16(2);
    c.send(drop);
    got = settle(c);
    ASSERT_NE(lastOf(got, 29), nullptr);
    const std::vector<ListedErrand> list = errandsIn(*lastOf(got, 29));
    ASSERT_EQ(list.size(), 1u);
    // One loaf is left of the two needed. The count follows the backpack down as well as up, and a
    // ready errand goes back to state 0.
    EXPECT_EQ(list[0].done, 1);
    EXPECT_EQ(list[0].state, 0);
}

namespace {

// The parts of the creature message that show how a Warden looks. Mount and title stay 0 when the
// message ends before them.
struct Shown {
    u32 id = 0;
    u16 look = 0;
    u8 addons = 0;
    u8 mount = 0;
    u8 title = 0;
};

// Kind 5 as far as the looks go; the tail only when it came.
Shown shownOf(const Body& b) {
    mmo::Reader r = fields(b);
    Shown s;
    s.id = r.u32();
    r.u8();
    s.look = r.u16();
    r.str(100);
    r.i32();
    r.i32();
    r.u8();
    r.u8();
    r.i32();
    r.i32();
    s.addons = r.u8();
    // Four colours of one byte each, skipped as a single u32.
    r.u32(); // the colours
    r.u8();
    // The message may end here, or go on with the weapon and mount, and after them with a further
    // part that holds the title. What is left decides, so the two parts must be read in this
    // order.
    if (r.remaining()) {
        r.u8();
        s.mount = r.u8();
    }
    if (r.remaining()) {
        r.u8();
        r.u16();
        s.title = r.u8();
    }
    return s;
}

TEST(StandinLooks, OutfitsAreCheckedMaskedAndShownWithTheTitleAndInspectTellsAll) {
    StandIn server(ownWorld, std::string(kPlayWorld) +
                                 "account bob pass 30\ncharacter bob Bob\naddons-owned 1 0 2\ntitles-owned ann 2\n"
                                 "blessings 5\nstore-offer 8 0 cut\n");
    TestClient ann(server.port()), bob(server.port());
    ASSERT_TRUE(ann.handshake());
    ASSERT_TRUE(bob.handshake());
    ann.send(accountRequest(1, "ann", "secret", "Ann"));
    const std::vector<Body> entering = until(ann, kind(26));
    const auto addons = std::find_if(entering.begin(), entering.end(), kind(31));
    ASSERT_NE(addons, entering.end()) << "the add-ons owned come on entering";
    // A count of three and then the owned add-ons as bits, in the order of the addons-owned
    // record.
    EXPECT_EQ(*addons, (Body{31, 3, 1, 0, 2}));
    u32 annId = 0;
    for (const Body& b : entering)
        if (b[0] == 1) annId = fields(b).u32();
    ASSERT_NE(enter(bob, "bob", "pass", "Bob"), 0u);
    // Both links are emptied first, so the creature messages Bob gets below come from Ann's change
    // of clothes and not from someone entering.
    settle(ann);
    settle(bob);

    // Ann is a Strider without premium time.
    struct Case {
        u16 look;
        u8 addons;
        bool worn;
        u8 addonsShown;
    };
    // Refused looks are asked for without add-ons, the worn ones with both, 3. What is shown is
    // what is asked and owned: 3 with 2 owned gives 2 for look 83, 3 with 1 gives 1 for look 1,
    // and look 7 shows 0.
    for (const Case c : {Case{86, 0, false, 0}, Case{82, 0, false, 0}, Case{83, 3, true, 2}, Case{1, 3, true, 1},
                         Case{84, 0, false, 0}, Case{7, 3, true, 0}}) {
        SCOPED_TRACE(c.look);
        mmo::Writer dress(mmo::RequestKind::Outfit);
        dress.u16(c.look).u8(0).u8(0).u8(0).u8(0).u8(c.addons);
        ann.send(dress);
        const std::vector<Body> toAnn = settle(ann);
        // After Ann's settle, so her request has been handled before Bob asks for his status; if
        // nothing is shown by then, nothing was sent.
        const std::vector<Body> toBob = settle(bob);
        const auto shown = std::find_if(toBob.begin(), toBob.end(), kind(5));
        EXPECT_EQ(shown != toBob.end(), c.worn);
        // Either Bob sees the new look or Ann gets a notice; both together or neither would fail.
        EXPECT_EQ(std::any_of(toAnn.begin(), toAnn.end(), kind(10)), !c.worn) << "a refusal says why";
        if (shown == toBob.end()) continue;
        const Shown s = shownOf(*shown);
        EXPECT_EQ(s.id, annId);
        EXPECT_EQ(s.look, c.look);
        EXPECT_EQ(s.addons, c.addonsShown) << "only owned add-ons are worn";
    }
    EXPECT_TRUE(server.logHas("refused outfit=86"));

    // A title owned is worn, answered with the premium record and seen by Bob.
    mmo::Writer title(mmo::RequestKind::Store);
    // Sub-kind 3 wears a title, here 2, which the titles-owned record gave to Ann's account.
    title.u8(3).u8(2);
    ann.send(title);
    const std::vector<Body> answer = settle(ann);
    EXPECT_TRUE(std::any_of(answer.begin(), answer.end(), kind(49)));
    const std::vector<Body> toBob = settle(bob);
    const auto shown = std::find_if(toBob.begin(), toBob.end(), kind(5));
    ASSERT_NE(shown, toBob.end());
    EXPECT_EQ(shownOf(*shown).title, 2);

    // Bob inspects Ann: everything, to the last note.
    mmo::Writer inspect(mmo::RequestKind::Inspect);
    inspect.u32(annId);
    bob.send(inspect);
    auto card = bob.receiveKind(40);
    ASSERT_TRUE(card);
    mmo::Reader i = fields(*card);
    EXPECT_EQ(i.u32(), annId);
    EXPECT_EQ(i.str(100), "Ann");
    EXPECT_EQ(i.u32(), 7u);
    EXPECT_EQ(i.u8(), 2);
    EXPECT_FALSE(i.str(100).empty());
    // Look 7 was the last case that was accepted.
    EXPECT_EQ(i.u16(), 7) << "the look worn now";
    EXPECT_EQ(i.u8(), 0) << "no premium";
    EXPECT_EQ(i.u8(), 0);
    for (int n = 0; n < 10; ++n) i.u32(); // the worn items
    for (int n = 0; n < 14; ++n) EXPECT_EQ(i.u16(), 10) << "skill " << n;
    EXPECT_EQ(i.u8(), 2) << "the title";
    EXPECT_EQ(i.u8(), 5) << "the blessings";
    EXPECT_EQ(i.str(100), "0 creatures felled");
    EXPECT_FALSE(i.str(100).empty());
    EXPECT_TRUE(i.ok);
    // The card has to be read to its last byte, so a field added at the end shows up here.
    EXPECT_EQ(i.remaining(), 0u);

    // After the change of cut the same outfit is worn in its other look.
    mmo::Writer cut(mmo::RequestKind::Store);
    // Buys offer 8, the change of cut, at the price of 0 that the script lists and with no text.
    cut.u8(1).u8(8).u32(0).str("");
    ann.send(cut);
    settle(ann);
    mmo::Writer dress(mmo::RequestKind::Outfit);
    dress.u16(83).u8(0).u8(0).u8(0).u8(0).u8(0);
    ann.send(dress);
    settle(ann);
    const std::vector<Body> later = settle(bob);
    const auto again = std::find_if(later.begin(), later.end(), kind(5));
    ASSERT_NE(again, later.end());
    // Ann asks for 83 as before, but with the other cut the server shows the same outfit as 88.
    EXPECT_EQ(shownOf(*again).look, 88);
}

} // namespace
