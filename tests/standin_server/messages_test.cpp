// The builders of the server messages: each writes its kind's fields in wire
// order, with optional tails cut at the first field left out. A few kinds are
// checked against bytes written out by hand, where a builder and a reader
// written from the same idea could agree on a wrong layout.
#include <gtest/gtest.h>

#include <functional>

#include "tools/standin_server/messages_play.hpp"
#include "tools/standin_server/messages_social.hpp"

using namespace standin;

namespace {

// The result is a copy that starts at the kind byte, so it stays usable after the temporary writer
// of a call such as bodyOf(missile(...)) is gone.
std::vector<u8> bodyOf(const mmo::Writer& w) { return std::vector<u8>(w.body(), w.body() + w.bodySize()); }

// Each byte becomes two lower-case digits and a space, the high half first, so 0xE2 gives "e2 ".
// Comparing these strings instead of the vectors makes a failed check print both bodies in a form
// that can be lined up byte by byte.
std::string hex(const std::vector<u8>& v) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (u8 b : v) {
        s += digits[b >> 4];
        s += digits[b & 15];
        s += ' ';
    }
    return s;
}

// The byte list is variadic because its commas would otherwise split it into separate macro
// arguments; commas inside the writer's own call are held together by its parentheses. Filling a
// vector of u8 with braces also makes the compiler reject a constant above 255. As this is a macro
// and not a function, a failure is reported at the line that uses it.
#define EXPECT_BYTES(writer, ...)                                          \
    do {                                                                   \
        const std::vector<u8> expected{__VA_ARGS__};                       \
        EXPECT_EQ(hex(bodyOf(writer)), hex(expected));                     \
    } while (0)

// A reader over a message body past its kind byte, which must be `kind`.
mmo::Reader after(const mmo::Writer& w, u8 kind, std::vector<u8>& keep) {
    // The bytes are stored in the caller's vector because the reader is built from a pointer into
    // them, and a local vector would be destroyed on return. The caller must therefore keep that
    // vector alive, and unchanged, for as long as it reads.
    keep = bodyOf(w);
    EXPECT_FALSE(keep.empty());
    EXPECT_EQ(keep[0], kind);
    return mmo::Reader(keep.data() + 1, keep.size() - 1);
}

} // namespace

TEST(StandinMessages, HandWrittenBytesOfTheKindsMostEasilyMisread) {
    // Kind 1: the tail stops at the first field left out.
    EXPECT_BYTES(enteredWorld(0x01020304, true), 1, 4, 3, 2, 1, 1, 0, 0);
    // The third argument is given and the fourth left out, so exactly one byte follows the flag.
    // The call before this one passed neither and got two zero bytes, so leaving an argument to
    // its default is not the same as passing nullopt.
    EXPECT_BYTES(enteredWorld(7, false, 1, std::nullopt), 1, 7, 0, 0, 0, 0, 1);
    // Here the fourth argument has a value but the third has none. Writing the 1 anyway would put
    // it where a reader expects the third field, so neither is written.
    EXPECT_BYTES(enteredWorld(7, false, std::nullopt, 1), 1, 7, 0, 0, 0, 0);

    // Kind 5 with its whole tail: weapon, mount, flags, held item, title, guild.
    Creature c;
    // All four bytes differ, so any mistake in byte order shows up. The expected order is lowest
    // byte first: 0D 0C 0B 0A.
    c.id = 0x0A0B0C0D;
    c.type = 2;
    c.look = 0x0102;
    c.name = "Mo";
    // The -1 must come out as four FF bytes, which fixes x as a signed 32-bit field. The 2 takes
    // four bytes as well, while the 3 takes only one.
    c.pos = {-1, 2, 3};
    c.facing = 1;
    c.health = 5;
    // 0x100 has its only set bit in the second byte, giving 0 1 0 0. Next to the 5 0 0 0 of the
    // health, a field that is too narrow or one byte off cannot pass unnoticed.
    c.maxHealth = 0x100;
    c.addons = 3;
    c.colours = {9, 8, 7, 6};
    c.light = 4;
    // Texts carry a u16 length before their characters, so "Mo" is 2 0 'M' 'o'. The list stops at
    // the light value 4, the last field written when no tail is passed, and the two checks further
    // down extend this same head.
    const std::vector<u8> head{5, 0x0D, 0x0C, 0x0B, 0x0A, 2, 0x02, 0x01, 2, 0, 'M', 'o',
                               0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 3, 1, 5, 0, 0, 0, 0, 1, 0, 0, 3, 9, 8, 7, 6, 4};
    EXPECT_EQ(hex(bodyOf(creatureShown(c))), hex(head));
    std::vector<u8> full = head;
    full.insert(full.end(), {8, 2, 1, 0x34, 0x12, 4, 1, 0, 'G'});
    // All six tail fields are set, so the whole tail follows the head: one byte each for 8, 2 and
    // 1, then 0x1234 as 34 12, the byte 4, and "G" behind its u16 length.
    EXPECT_EQ(hex(bodyOf(creatureShown(c, {8, 2, 1, 0x1234, 4, "G"}))), hex(full));
    std::vector<u8> cut = head;
    // Only the fields ahead of the gap survive, 8 and 2. The item, title and guild are passed to
    // the builder too but must all vanish, since a reader knows a tail field only by its place.
    cut.insert(cut.end(), {8, 2});
    EXPECT_EQ(hex(bodyOf(creatureShown(c, {8, 2, std::nullopt, 0x1234, 4, "G"}))), hex(cut))
        << "the held item cannot come without the flags before it";

    // Kind 9: a heal is a negative amount.
    EXPECT_BYTES(hitOrHeal(1, 2, -30), 9, 1, 0, 0, 0, 2, 0, 0, 0, 0xE2, 0xFF, 0xFF, 0xFF);
    // Kind 22: from, to, then the missile kind.
    EXPECT_BYTES(missile({1, 2, 0}, {4, 2, 0}, 20), 22, 1, 0, 0, 0, 2, 0, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0, 20);
    // Kind 46: signed offsets after the count.
    EXPECT_BYTES(areaSpell(11, {0, 0, 1}, 100, {{-1, 0}, {2, -2}}), 46, 11, 0, 0, 0, 0, 0, 0, 0, 0, 1, 100, 0, 2,
                 0xFF, 0, 2, 0xFE);
    // 1500 is 0x05DC and goes out as DC 05. The nine zeros after the 2 are the position, four
    // bytes for x, four for y and one for z; then comes the count 1 and the single offset pair 0,
    // 1.
    EXPECT_BYTES(tileMarks(1500, 2, {0, 0, 0}, {{0, 1}}), 43, 0xDC, 0x05, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1);

    // Kind 62: levels, u64 loss, kept share, flags, blessings, slayer, lost items, items left.
    DeathReport d;
    d.levelBefore = 8;
    d.levelAfter = 7;
    // One bit is set in each half of the 64-bit value, giving 1 0 0 0 1 0 0 0. A field cut to 32
    // bits would lose the second 1 and shift everything behind it.
    d.experienceLost = 0x100000001ull;
    d.flags = 4;
    d.blessingsSpent = 2;
    d.slayer = "Wolf";
    // In the expected bytes the skill number 3 takes one byte and both levels two, so the entry is
    // 3, 51 0, 50 0 behind its count of 1. The 100 that stands before the flags is set nowhere in
    // this test; it is the default of the report.
    d.skillLosses = {{3, 51, 50}}; // Club 51 to 50
    d.dropped = {{1, 40}};
    EXPECT_BYTES(deathReport(d), 62, 8, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 100, 4, 2, 4, 0, 'W', 'o', 'l',
                 'f', 1, 3, 51, 0, 50, 0, 1, 1, 0, 40, 0);

    // Kind 76: u16 count and total, then each entry with its loot.
    BestiaryEntry e;
    // One entry is sent while the caller passes a total of 2, so the body opens with 1 0 2 0. With
    // two equal numbers, a swap of count and total would go unseen.
    e.name = "Rat";
    e.kind = 20;
    e.killed = 3;
    e.knowledge = 1;
    e.nextBounty = 10;
    e.health = 20;
    e.experience = 5;
    // The 0, 50 and 150 sit among values of 100 so that a change in the order of the seven bytes
    // shows. Each value takes one byte, so 150 also checks that the upper half of the byte range
    // is kept.
    e.elements = {100, 0, 50, 150, 100, 100, 100};
    // 300 does not fit in one byte and must appear as 2C 01 after the name of the loot.
    e.loot = {{"tail", 300}};
    EXPECT_BYTES(bestiary(2, {e}), 76, 1, 0, 2, 0, 3, 0, 'R', 'a', 't', 20, 0, 3, 0, 0, 0, 1, 10, 0, 0, 0, 20, 0, 0, 0,
                 5, 0, 0, 0, 100, 0, 50, 150, 100, 100, 100, 1, 4, 0, 't', 'a', 'i', 'l', 0x2C, 0x01);

    // Kind 29: the last errand may end without its reward text.
    ErrandEntry q{"Ma", "", "rat", 5, 1, 0, "Go", 20, "Ta"};
    // These are the bytes of one entry without its last text, "Ta", so the loop below can add that
    // text to the first entry alone. The second text of the entry is empty and still takes its two
    // length bytes, 0 0.
    const std::vector<u8> one{2, 0, 'M', 'a', 0, 0, 3, 0, 'r', 'a', 't', 5, 0, 1, 0, 0, 2, 0, 'G', 'o', 20};
    std::vector<u8> both{29, 2};
    for (int i = 0; i < 2; ++i) {
        both.insert(both.end(), one.begin(), one.end());
        // Only the last entry may lack this text. If an earlier one did, the reader would take the
        // start of the next entry for the missing length.
        if (i == 0) both.insert(both.end(), {2, 0, 'T', 'a'});
    }
    // The false asks for the last reward text to be left out, although q holds one. Using the same
    // entry twice shows that the place in the list decides, not the content.
    EXPECT_EQ(hex(bodyOf(errandList({q, q}, false))), hex(both));

    // Kind 79: the count says 25, but no more than 20 entries follow.
    std::vector<Slot> many(25, Slot{1, 1});
    // The header holds 3, then the full count 25 in one byte, then 15 as a u16. With 20 slots of
    // four bytes each, the whole body is 85 bytes long.
    std::vector<u8> bag{79, 3, 25, 15, 0};
    for (int i = 0; i < 20; ++i) bag.insert(bag.end(), {1, 0, 1, 0});
    EXPECT_EQ(hex(bodyOf(bagContents(3, 15, many))), hex(bag));

    // Kind 15: the slots shown only after a title.
    EXPECT_BYTES(containerOpened(90, {{1, 4}}), 15, 90, 0, 1, 1, 0, 4, 0);
    // With a title present, the 20 follows it as a single byte after the empty slot list and the
    // text.
    EXPECT_BYTES(containerOpened(90, {}, "Rat", 20), 15, 90, 0, 0, 3, 0, 'R', 'a', 't', 20);
    // The 20 is passed again but there is no title, so the body must end at the count 0. A lone 20
    // there would be read as the start of the title's length.
    EXPECT_BYTES(containerOpened(90, {}, std::nullopt, 20), 15, 90, 0, 0);

    // Kind 65: a position, two texts, the outfit and four colours.
    EXPECT_BYTES(figureLabel({1, 1, 0}, "A", "B", 300, {1, 2, 3, 4}), 65, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 'A', 1, 0,
                 'B', 0x2C, 0x01, 1, 2, 3, 4);
    // With no second argument the body ends after the marks, without even a count byte for the
    // offers.
    EXPECT_BYTES(npcMarks({1, 2}), 44, 2, 1, 2);
    // An empty mark list still writes its count 0, which keeps the offers at a place the reader
    // can find. The offer's empty last text likewise still costs two length bytes.
    EXPECT_BYTES(npcMarks({}, std::vector<WorkOnOffer>{{5, "a", ""}}), 44, 0, 1, 5, 1, 0, 'a', 0, 0);
    EXPECT_BYTES(spellNotes({{0x0102, "x"}}), 91, 1, 0x02, 0x01, 1, 0, 'x');
    // Only the highest byte of the id is set, so it must be the last one written.
    EXPECT_BYTES(attackTarget(0x01000000), 66, 0, 0, 0, 1);
}

// Every other builder, walked field by field with the reader the client uses:
// each field in order, nothing left over.
TEST(StandinMessages, EveryBuilderWritesItsFieldsInOrder) {
    // Each case pairs a finished message with a function that reads it back. That function gets a
    // reader already past the kind byte, so it starts at the first real field.
    struct Case {
        const char* name;
        mmo::Writer message;
        u8 kind;
        // The checks inside these functions are EXPECT and not ASSERT, so one wrong field does not
        // stop the rest of the walk from being compared.
        std::function<void(mmo::Reader&)> check;
    };
    std::array<Slot, 10> worn{};
    // Only the last of the ten slots is filled. The backpack's first slot, filled just below,
    // comes right after it on the wire, so a slot too many or too few on either side breaks the
    // check at that border.
    worn[9] = {7, 1};
    std::array<Slot, 20> pack{};
    pack[0] = {29, 3};
    std::array<Slot, 40> depot{};
    // Filling the last of the 40 slots shows that the builder writes the empty slots before it
    // rather than skipping them.
    depot[39] = {1, 99};
    std::array<LightTimer, 10> lights{};
    lights[3] = {36, 600};
    Statistics stats;
    stats.level = 7;
    // 2 to the power 40 lies beyond 32 bits, so a field written too narrow reads back as another
    // number.
    stats.experience = 1ull << 40;
    // Index 13 is the last of fourteen skills; the thirteen before it keep their defaults, which
    // the reading side also checks.
    stats.skills[13] = {55, 9};
    // The top bit alone is set, which shows that the full width of the word survives. The word
    // before it stays 0, so exchanging the two would be caught.
    stats.spellsHigh = 1ull << 63;
    stats.order = 2;
    stats.conditions = 6;
    Traits tr{3, {1, 2, 3, 4, 5, 6}, 7, 80000, 1};
    InspectInfo ins;
    ins.id = 9;
    ins.name = "Ann";
    ins.worn[0] = {8, 1};
    ins.skills[13] = 44;
    // Neighbouring byte fields get different numbers, here 0, 1, 2 and 4, so two of them cannot
    // trade places unnoticed.
    PremiumState prem{500, 30, 1, "soon", 0b101, 0, 1, 2, 4, {{3, 120, 1}}};
    ErrandOffer offer{2001, 4, "H", "B", "A", "W", 100, 50, 29, 2, "T", 3, 1};

    std::vector<Case> cases;
    // A negative health must survive as -3, which is why the two amounts are read as signed while
    // the id is not.
    cases.push_back({"health", creatureHealth(5, -3, 20), 8, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u32(), 5u);
                         EXPECT_EQ(r.i32(), -3);
                         EXPECT_EQ(r.i32(), 20);
                     }});
    cases.push_back({"things", thingsOnTile({3, 4, 1}, {{90, 1}, {1, 4}}), 12, [](mmo::Reader& r) {
                         // The position is nine bytes, x and y of four each and z of one. After it
                         // come a one-byte count and, for each thing, two u16 values in the order
                         // given.
                         EXPECT_EQ(r.i32(), 3);
                         EXPECT_EQ(r.i32(), 4);
                         EXPECT_EQ(r.u8(), 1);
                         EXPECT_EQ(r.u8(), 2);
                         EXPECT_EQ(r.u16(), 90);
                         EXPECT_EQ(r.u16(), 1);
                         EXPECT_EQ(r.u16(), 1);
                         EXPECT_EQ(r.u16(), 4);
                     }});
    cases.push_back({"turns", creatureTurns(6, 3), 18, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u32(), 6u);
                         EXPECT_EQ(r.u8(), 3);
                     }});
    cases.push_back({"effect", visualEffect(18, {1, 2, 0}), 20, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u8(), 18);
                         EXPECT_EQ(r.i32(), 1);
                         EXPECT_EQ(r.i32(), 2);
                         EXPECT_EQ(r.u8(), 0);
                     }});
    cases.push_back({"tile", oneTile({1, 2, 0}, {4, 71}), 21, [](mmo::Reader& r) {
                         // The position is only read past here, since the same three fields are
                         // compared in other cases. What matters is that the two u16 values follow
                         // it directly, with no count before them.
                         r.i32();
                         r.i32();
                         r.u8();
                         EXPECT_EQ(r.u16(), 4);
                         EXPECT_EQ(r.u16(), 71);
                     }});
    cases.push_back({"message", messageWithKind(2, "Rat dropped nothing."), 10, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u8(), 2);
                         EXPECT_EQ(r.str(100), "Rat dropped nothing.");
                     }});
    cases.push_back({"equipment", equipmentAndBackpack(worn, pack, 3, 400), 13, [](mmo::Reader& r) {
                         // An empty slot is two u16 zeros, so one u32 read checks both halves at
                         // once. Nine of them lead up to the filled slot at index 9.
                         for (int i = 0; i < 9; ++i) EXPECT_EQ(r.u32(), 0u);
                         EXPECT_EQ(r.u16(), 7);
                         EXPECT_EQ(r.u16(), 1);
                         EXPECT_EQ(r.u16(), 29);
                         EXPECT_EQ(r.u16(), 3);
                         // Starting at 1 leaves nineteen slots, because the backpack's first has
                         // just been read as 29 and 3.
                         for (int i = 1; i < 20; ++i) EXPECT_EQ(r.u32(), 0u);
                         EXPECT_EQ(r.i32(), 3);
                         EXPECT_EQ(r.i32(), 400);
                     }});
    cases.push_back({"statistics", statistics(stats), 14, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u32(), 7u);
                         EXPECT_EQ(r.u64(), 1ull << 40);
                         EXPECT_EQ(r.u64(), 0u);
                         // This 100 and the 10 of each untouched skill below are defaults of
                         // Statistics that the test never sets. Changing those defaults means
                         // changing these lines too.
                         EXPECT_EQ(r.u64(), 100u);
                         EXPECT_EQ(r.i32(), 0);
                         EXPECT_EQ(r.i32(), 0);
                         for (int i = 0; i < 13; ++i) {
                             EXPECT_EQ(r.u16(), 10);
                             EXPECT_EQ(r.u8(), 0);
                         }
                         EXPECT_EQ(r.u16(), 55);
                         EXPECT_EQ(r.u8(), 9);
                         EXPECT_EQ(r.u64(), 0u);
                         EXPECT_EQ(r.u64(), 1ull << 63);
                         EXPECT_EQ(r.u16(), 0);
                         EXPECT_EQ(r.u8(), 2);
                         EXPECT_EQ(r.u8(), 6);
                     }});
    // The function is empty because the message is nothing but its kind byte. The check after the
    // loop's call, that no bytes remain, is what proves it.
    cases.push_back({"closed", containerClosed(), 16, [](mmo::Reader&) {}});
    cases.push_back({"spoken", spokenText(2001, 0, "Mara", "Hello."), 17, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u32(), 2001u);
                         EXPECT_EQ(r.u8(), 0);
                         EXPECT_EQ(r.str(100), "Mara");
                         EXPECT_EQ(r.str(100), "Hello.");
                     }});
    cases.push_back({"shop", npcShop(3, "Wares", {{29, 4, 1}}), 19, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u32(), 3u);
                         EXPECT_EQ(r.str(100), "Wares");
                         EXPECT_EQ(r.u8(), 1);
                         EXPECT_EQ(r.u16(), 29);
                         // The item is a u16 but the two numbers behind it are u32, so an entry
                         // takes ten bytes.
                         EXPECT_EQ(r.u32(), 4u);
                         EXPECT_EQ(r.u32(), 1u);
                     }});
    cases.push_back({"depot", depotOpened(depot), 24, [](mmo::Reader& r) {
                         for (int i = 0; i < 39; ++i) EXPECT_EQ(r.u32(), 0u);
                         EXPECT_EQ(r.u16(), 1);
                         EXPECT_EQ(r.u16(), 99);
                     }});
    cases.push_back({"depot closed", depotClosed(), 25, [](mmo::Reader&) {}});
    cases.push_back({"mounts", mounts(0b100, 3, true), 30, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u32(), 4u);
                         EXPECT_EQ(r.u8(), 3);
                         EXPECT_EQ(r.u8(), 1);
                     }});
    cases.push_back({"addons", ownedAddons({1, 2, 3}), 31, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u8(), 3);
                         EXPECT_EQ(r.u8(), 1);
                         EXPECT_EQ(r.u8(), 2);
                         EXPECT_EQ(r.u8(), 3);
                     }});
    cases.push_back({"blessings", blessings(0x1F, 77), 63, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u8(), 0x1F);
                         EXPECT_EQ(r.u32(), 77u);
                     }});
    cases.push_back({"protection", protection(1, true, 60, {1, 2, 3, 4}), 64, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u8(), 1);
                         EXPECT_EQ(r.u8(), 1);
                         EXPECT_EQ(r.u16(), 60);
                         for (u32 i = 1; i <= 4; ++i) EXPECT_EQ(r.u32(), i);
                     }});
    cases.push_back({"traits", traits(tr), 75, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u8(), 3);
                         for (int i = 1; i <= 6; ++i) EXPECT_EQ(r.u8(), i);
                         EXPECT_EQ(r.u8(), 7);
                         EXPECT_EQ(r.u32(), 80000u);
                         EXPECT_EQ(r.u8(), 1);
                     }});
    cases.push_back({"lights", lightTimers(lights), 78, [](mmo::Reader& r) {
                         // All ten timers are written, including the nine at zero, at six bytes
                         // apiece. The one at index 3 shows that the place in the array is also
                         // the place on the wire.
                         for (int i = 0; i < 10; ++i) {
                             EXPECT_EQ(r.u16(), i == 3 ? 36 : 0);
                             EXPECT_EQ(r.u32(), i == 3 ? 600u : 0u);
                         }
                     }});
    cases.push_back({"inspect", inspected(ins), 40, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u32(), 9u);
                         EXPECT_EQ(r.str(100), "Ann");
                         // This u32 is 1 although the test leaves it alone, so it comes from the
                         // defaults of InspectInfo, as do the zeros and the empty text after it.
                         EXPECT_EQ(r.u32(), 1u);
                         EXPECT_EQ(r.u8(), 0);
                         EXPECT_EQ(r.str(100), "");
                         EXPECT_EQ(r.u16(), 0);
                         EXPECT_EQ(r.u8(), 0);
                         EXPECT_EQ(r.u8(), 0);
                         EXPECT_EQ(r.u16(), 8);
                         EXPECT_EQ(r.u16(), 1);
                         for (int i = 1; i < 10; ++i) EXPECT_EQ(r.u32(), 0u);
                         for (int i = 0; i < 13; ++i) EXPECT_EQ(r.u16(), 0);
                         // The last skill is also the last field here. No title, blessings or
                         // texts have been set yet, so the body has to end at this point.
                         EXPECT_EQ(r.u16(), 44);
                     }});
    // These lines must stay below the case above, whose message was built from ins while it had no
    // tail. Moved up, they would give that message extra bytes and its check for leftovers would
    // fail.
    ins.title = 2;
    ins.blessings = 3;
    ins.texts = std::make_pair(std::string("a"), std::string("b"));
    cases.push_back({"inspect with its tail", inspected(ins), 40, [](mmo::Reader& r) {
                         // The fields the previous case already compared are only stepped over,
                         // but the types and counts must still match the layout exactly. One read
                         // too many or too few would make the four tail checks look at the wrong
                         // bytes.
                         r.u32();
                         r.str(100);
                         r.u32();
                         r.u8();
                         r.str(100);
                         r.u16();
                         r.u8();
                         r.u8();
                         for (int i = 0; i < 10; ++i) r.u32();
                         for (int i = 0; i < 14; ++i) r.u16();
                         EXPECT_EQ(r.u8(), 2);
                         EXPECT_EQ(r.u8(), 3);
                         EXPECT_EQ(r.str(10), "a");
                         EXPECT_EQ(r.str(10), "b");
                     }});
    cases.push_back({"party", party(9, {{9, "Ann", 1, 2}}, 11, "x"), 42, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u32(), 9u);
                         EXPECT_EQ(r.u8(), 1);
                         // The 9 appears twice on purpose of the input: first as the party's own
                         // leading field, then as the id of its single member, with the count
                         // between them.
                         EXPECT_EQ(r.u32(), 9u);
                         EXPECT_EQ(r.str(100), "Ann");
                         EXPECT_EQ(r.u8(), 1);
                         EXPECT_EQ(r.u32(), 2u);
                         EXPECT_EQ(r.u32(), 11u);
                         EXPECT_EQ(r.str(100), "x");
                     }});
    cases.push_back({"dungeon", dungeonRun(1, "Crypt", 900, 1, 3, {{"Wren", 1, 0}}), 47, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u8(), 1);
                         EXPECT_EQ(r.str(100), "Crypt");
                         EXPECT_EQ(r.u32(), 900u);
                         EXPECT_EQ(r.u8(), 1);
                         EXPECT_EQ(r.u8(), 3);
                         EXPECT_EQ(r.u8(), 1);
                         EXPECT_EQ(r.str(100), "Wren");
                         EXPECT_EQ(r.u8(), 1);
                         EXPECT_EQ(r.u8(), 0);
                     }});
    cases.push_back({"premium", premiumState(prem), 49, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u32(), 500u);
                         EXPECT_EQ(r.u32(), 30u);
                         EXPECT_EQ(r.u8(), 1);
                         EXPECT_EQ(r.str(100), "soon");
                         // The binary 101 comes back as 5 from a field of four bytes, not one.
                         EXPECT_EQ(r.u32(), 5u);
                         for (int i : {0, 1, 2, 4}) EXPECT_EQ(r.u8(), i);
                         EXPECT_EQ(r.u8(), 1);
                         EXPECT_EQ(r.u8(), 3);
                         EXPECT_EQ(r.u32(), 120u);
                         EXPECT_EQ(r.u8(), 1);
                     }});
    cases.push_back({"store result", storeResult(false, "Store", "No.", 12), 50, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u8(), 0);
                         EXPECT_EQ(r.str(100), "Store");
                         EXPECT_EQ(r.str(100), "No.");
                         EXPECT_EQ(r.u32(), 12u);
                     }});
    cases.push_back({"errand offer", errandOffer(offer), 90, [](mmo::Reader& r) {
                         EXPECT_EQ(r.u32(), 2001u);
                         EXPECT_EQ(r.u8(), 4);
                         // The four texts are one letter each and all different, so their order is
                         // checked along with their content.
                         for (const char* s : {"H", "B", "A", "W"}) EXPECT_EQ(r.str(10), s);
                         EXPECT_EQ(r.u32(), 100u);
                         EXPECT_EQ(r.u32(), 50u);
                         EXPECT_EQ(r.u16(), 29);
                         EXPECT_EQ(r.u16(), 2);
                         EXPECT_EQ(r.str(10), "T");
                         EXPECT_EQ(r.u8(), 3);
                         EXPECT_EQ(r.u8(), 1);
                     }});
    for (Case& k : cases) {
        // All cases share the checks below, so without the name a failure inside them would not
        // say which message it belongs to.
        SCOPED_TRACE(k.name);
        // Made anew for each case and declared before the reader, because the reader works on
        // these bytes for the whole turn of the loop.
        std::vector<u8> keep;
        mmo::Reader r = after(k.message, k.kind, keep);
        k.check(r);
        // The two checks close in on the length from both sides: the first is for a walk that
        // wanted more bytes than there were, the second for one that left some unread.
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.remaining(), 0u) << "nothing after the last field";
    }
}

TEST(StandinMessages, ListsLongerThanTheirCountByteAreCut) {
    // 300 is more than the one-byte count can hold. Simply cut to a byte it would become 44, with
    // 300 entries still following, and the reader would lose its place.
    std::vector<Slot> things(300, Slot{1, 1});
    const std::vector<u8> body = bodyOf(thingsOnTile({0, 0, 0}, things));
    // This one is an ASSERT because the next line indexes into the body.
    ASSERT_GT(body.size(), 11u);
    // The count stands at index 10, after one kind byte and nine bytes of position. It must be 255
    // and not 44.
    EXPECT_EQ(body[10], 255);
    // Eleven bytes up to and including the count, then 255 entries of four bytes, make 1031. The
    // 45 entries beyond the limit must not be there.
    EXPECT_EQ(body.size(), 11u + 255u * 4u);
}

TEST(StandinMessages, TradeMarketGuildAndFriendsKinds) {
    // Kind 55 has two forms, chosen by its first byte.
    EXPECT_BYTES(tradeEnded(true, "Done"), 55, 0, 1, 4, 0, 'D', 'o', 'n', 'e');
    TradeOffers t;
    // This lands in the byte where the ended form above wrote 0, so a state of 2 tells the reader
    // that the long form follows.
    t.state = 2;
    t.partner = 7;
    t.name = "Bo";
    t.stamp = 9;
    // 3000 is 0x0BB8, sent as the u16 B8 0B.
    t.delayMs = 3000;
    t.own = {{29, 2, 2, 5}};
    // Set on the partner's side alone, so the expected end is 1 0: the partner has accepted and
    // offers nothing. The own side reads 0 and then a count of 1, which would reveal the two sides
    // being exchanged.
    t.partnerAccepted = 1;
    EXPECT_BYTES(tradeState(t), 55, 2, 7, 0, 0, 0, 2, 0, 'B', 'o', 9, 0, 0, 0, 0xB8, 0x0B, 0, 1, 29, 0, 2, 0, 2, 5, 1, 0);

    // Kind 70: the guild's part only while in a guild; the invitations always.
    EXPECT_BYTES(guildState(std::nullopt, {"Ash"}), 70, 0, 1, 3, 0, 'A', 's', 'h');
    Guild g;
    g.name = "G";
    g.rank = 3;
    g.online = 1;
    g.members = {{"A", 3, "T", 9, 1, 1}};
    // These invited names belong to the guild's part, where they follow the members. The separate
    // list in the builder's second argument closes the message, and being empty it is the final 0.
    g.invited = {"B"};
    EXPECT_BYTES(guildState(g, {}), 70, 1, 1, 0, 'G', 0, 0, 3, 1, 0, 0, 0, 1, 0, 1, 0, 'A', 3, 1, 0, 'T', 9, 0, 0, 0, 1,
                 1, 1, 1, 0, 'B', 0);

    // The widths change within one entry: 29, 5 and 7 are u16, while 6 and 8 are u32. The two
    // leading totals take eight bytes each.
    EXPECT_BYTES(marketSummary(1, 2, 3, 4, {{29, 5, 6, 7, 8}}), 56, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0,
                 4, 1, 0, 29, 0, 5, 0, 6, 0, 0, 0, 7, 0, 8, 0, 0, 0);
    // The first list holds one entry of four u32 values and a byte. The second list is empty, and
    // its count 0 is still written as the last byte.
    EXPECT_BYTES(marketOffers(29, 100, 2, {{1, 2, 3, 4, 1}}, {}), 57, 29, 0, 100, 0, 0, 0, 2, 0, 1, 1, 0, 0, 0, 2, 0, 0,
                 0, 3, 0, 0, 0, 4, 0, 0, 0, 1, 0);
    // The two lists differ in layout. An entry of the first opens with a u32 id, here 1, while an
    // entry of the second has no id and starts at its one-byte 0.
    EXPECT_BYTES(marketOwn({{1, 1, 29, 2, 3, 4}}, {{0, 29, 5, 6, 7}}), 58, 1, 1, 0, 0, 0, 1, 29, 0, 2, 0, 0, 0, 3, 0, 0,
                 0, 4, 0, 0, 0, 1, 0, 29, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0);
    EXPECT_BYTES(marketNotice(false, "No"), 59, 0, 2, 0, 'N', 'o');
    EXPECT_BYTES(guildNotice(true, "Ok"), 71, 1, 2, 0, 'O', 'k');
    EXPECT_BYTES(friendsList({{"Al", 1}}), 72, 1, 2, 0, 'A', 'l', 1);
    // The empty name keeps its length bytes 0 0, because the count has already promised two names.
    EXPECT_BYTES(ignoreList({"Al", ""}), 73, 2, 2, 0, 'A', 'l', 0, 0);
    EXPECT_BYTES(privateMessage(1, "Al", "hi"), 74, 1, 2, 0, 'A', 'l', 2, 0, 'h', 'i');
}
