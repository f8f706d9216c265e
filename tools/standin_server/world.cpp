/*
 * Reads a world script into a WorldScript and then plays that world: accounts and sign-in,
 * entering, walking and leaving. World::request sorts requests by kind and hands those it does not
 * know to playRequest. Accounts and their characters live in script_, those now in the world in
 * online_ under their creature id, and a Peer carries the signed-in account name and the id that
 * link a connection to both. A character goes from pickCharacter through enter and step to leave,
 * which also runs when a connection closes. Answers are built as Writers and sent through the
 * Peer, and a change is then shown to others nearby.
 */
#include "tools/standin_server/world.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "shared/crypto.hpp"
#include "shared/files.hpp"
#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/script_words.hpp"

namespace standin {

// ---------------------------------------------------------------- the script

const char* defaultWorldText() {
    return R"(# The stand-in's own world: a clearing round the start with a path, a pond,
# a cottage with a cellar and a roof, a few animals and two townsfolk.
clock 720 0
step-ms 200
start 100 100 0

# The account to play: tester / lamplight, with Aldric (level 12) and Brenna (level 3).
account tester lamplight 30 2500
character tester Aldric 12 1 1
character tester Brenna 3 0 0
account wanderer firstlight 0 0
# A second Warden on an account of no premium, to meet, inspect and watch change
# looks, and of the level that may found a guild.
character wanderer Maelis 24 2 0

ground 82 82 118 118 0 1
ground 99 82 100 118 0 2
ground 106 92 111 96 0 4
ground 88 88 94 93 0 14
edge 88 88 94 93 0 81
object 91 93 91 93 0 15
ground 88 88 94 93 1 17
ground 89 89 93 92 -1 5
object 90 90 90 90 0 71
object 95 84 95 84 0 1
object 86 104 86 104 0 1
object 112 110 112 110 0 1
object 104 98 104 98 0 21
# A ring of lamplight two steps north of the start: using it leaves the world.
object 100 98 100 98 0 94

monster 1001 20 Sewer_rat 103 103 0 20 20
monster 1002 60 Hare 96 107 0 15 15
monster 1003 16 Grey_wolf 110 114 0 60 60
monster 1004 20 Sewer_rat 106 102 0 20 20
monster 1005 20 Sewer_rat 104 107 0 20 20
# Sister Ilva, two steps north-west of the start, teaches spells ("spells");
# Harbourmaster Orrin, north-east of it, swears Wardens to an order ("vocation").
npc 2001 13 Sister_Ilva 98 97 0
npc 2002 14 Harbourmaster_Orrin 102 96 0

# Play: how the animals fight back and what they leave, what the townsfolk say.
#   fight ID DAMAGE EXPERIENCE CORPSE-ITEM [REACH [MISSILE]]  (damage 0: it never strikes)
#   loot ID ITEM COUNT [CHANCE in tenths of a percent, for the bestiary]
#   wander ID EVERY-MS RADIUS      talk NPC-ID KEYWORD TEXT...  ("*" answers the rest)
#   item ID NAME [PLURAL]          backpack ITEM COUNT  (what every character starts with)
#   thing ITEM WEIGHT STACKS [eat SECONDS | drink HEALTH MANA]  (weight in tenths of an ounce; 1 stacks)
#   capacity BASE PER-LEVEL        (what a Warden can carry, in tenths of an ounce)
#   teach NPC-ID SPELL LEVEL NAME WORDS [PRICE]   oath NPC-ID  (it swears Wardens of no order to one)
#   mark NPC-ROW STATE (for an NPC with no errands here)   note NPC-ROW TEXT...   traits ACCOUNT CHARACTER PATH POINTS LEAVE-COST
#   (NPC rows are the client's NPC table rows: Sister Ilva is 6, Harbourmaster Orrin 2)
#   wear SLOT-KIND ITEM              (worn at the start: 1 head, 2 body, 3 hand, 4 off hand, 5 legs,
#                                     6 feet, 7 ring, 8 backpack, 9 ammunition, 10 neck)
fight-ms 1000
respawn-ms 60000
item 1 copper_coin copper_coins
item 29 loaf_of_bread loaves_of_bread
item 67 wolf_pelt wolf_pelts
item 73 rat_tail rat_tails
item 86 dead_wolf
item 90 dead_rat
item 121 dead_hare
item 128 hare's_foot hare's_feet
item 159 fallen_Warden
item 2 healing_draught healing_draughts
item 16 copper_ring
item 36 torch torches
item 196 small_bag small_bags
backpack 29 3
backpack 1 25
backpack 2 5
backpack 16 1
backpack 36 2
backpack 196 1
backpack 13 2
capacity 4000 100
thing 1 1 1
thing 13 1 1
thing 14 1 1
thing 2 35 1 drink 60 0
thing 3 350 0
thing 6 400 0
thing 7 300 0
thing 8 80 0
thing 9 220 0
thing 10 160 0
thing 15 180 0
thing 16 10 0
thing 17 30 1
thing 19 40 1
thing 29 50 1 eat 600
thing 31 120 1 eat 900
thing 32 10 1 eat 180
thing 35 7 1
thing 36 50 0
thing 67 300 1
thing 69 250 1
thing 73 10 1
thing 75 80 1
thing 76 60 1
thing 128 10 1
thing 160 400 1
thing 163 500 0
thing 164 40 1 eat 540
thing 196 80 0
thing 391 150 1
wear 1 8
wear 2 7
wear 3 3
wear 4 6
wear 5 9
wear 6 10
wear 8 15
fight 1001 4 5 90
loot 1001 1 4
loot 1001 73 1 300
fight 1004 4 5 90
loot 1004 73 1 300
fight 1005 4 5 90
loot 1005 73 1 300
fight 1002 0 2 121
wander 1002 1500 2
loot 1002 128 1 40
fight 1003 9 20 86
loot 1003 67 1 500
loot 1003 196 1 100
loot 1003 1 12
talk 2001 hi Welcome to the clearing, traveller. Ask me about the lamp or the mana, or for my spells.
talk 2001 cellar The cellar under the cottage is full of rats. Mind the stairs.
talk 2001 wolf A grey wolf prowls to the south-east. Bring it down if you can.
talk 2001 lamp The lamp keeps the dark off the clearing. Ask me for my spells, too.
talk 2001 mana Mana is the lamp's light in you. Rest, or drink, and it comes back.
talk 2001 zarvobound The zarvobound are those the briar took. Keep your lamp lit and you will not be one.
talk 2001 spina The spina is the briar's thorn. It pricks deepest in the dark.
talk 2001 bye Farewell, and keep your lamp lit.
talk 2001 * I know nothing of that. Ask me about the lamp or the mana.
teach 2001 0 1 Lamplight_Mend lume_sana 30
teach 2001 1 2 Ember_Dart lume_fera 80
teach 2001 12 3 Kindle_Light lume_lux 60
teach 2001 63 6 Hearth_Bread lume_panis_parva 60
teach 2001 62 8 Find_Warden lume_quaero 80
talk 2002 hi Ahoy. Ask me about the order, if you seek a vocation, or about the sea.
talk 2002 sea The sea is grey and cold this far north. Harrowmere lies over it.
talk 2002 harrowmere Harrowmere is the port across the water. I take Wardens there in time.
talk 2002 order Four orders keep the lamps: the Bulwark, the Strider, the Kindler and the Zarvospeaker. Which will you serve?
talk 2002 vocation Four orders keep the lamps: the Bulwark, the Strider, the Kindler and the Zarvospeaker. Which will you serve?
talk 2002 bye Fair winds.
talk 2002 barrow Say delve and the Hollow Barrow opens to you. Mind the time.
talk 2002 * Eh? Ask me about the order.
oath 2002
note 6 in the clearing by the cottage

# Errands. "mission" said to a giver offers its next errand, or asks for a
# ready one to be handed in; the marks over the givers follow.
#   errand ID GIVER-ID GIVER-ROW kill LOOK|bring ITEM COUNT EXPERIENCE COPPER [LEVEL [AFTER]]
#   errand-text ID title|story|asked|where|found-at|target|thanks TEXT...
# Harbourmaster Orrin, north-east of the start, wants three of the clearing's
# sewer rats killed; Sister Ilva, north-west of it, wants two of the rat tails
# they leave in their bodies.
errand 3 2002 2 kill 20 3 30 20 2
errand-text 3 title Rats in the Rope Store
errand-text 3 story The rats are at my ropes again, gnawing through good hemp. Put three of them down for me.
errand-text 3 asked Kill three sewer rats in the clearing.
errand-text 3 where South-east of the lamp ring.
errand-text 3 found-at east of the path, north of the lamp ring
errand-text 3 target sewer rats
errand-text 3 thanks Three fewer rats. The ropes thank you, and so do I.
errand 5 2001 6 bring 73 2 20 10
errand-text 5 title Tails for the Lamp
errand-text 5 story A rat's tail, boiled down, makes a wick that burns all night. Bring me two and the lamp will last the week.
errand-text 5 asked Bring Sister Ilva two rat tails.
errand-text 5 where The sewer rats in the clearing carry them.
errand-text 5 found-at in the clearing by the cottage
errand-text 5 target rat tails
errand-text 5 thanks Two good tails. The lamp will burn the week through.
# Brenna carries a path already, so the traits window can be tried before level 20.
traits tester Brenna 1 3 12345

# Mounts every character owns (bit k-1 for kind k), the blessings each starts
# with, the skills a death takes a level off, and the dungeon a spoken keyword starts:
#   dungeon KEYWORD NAME SECONDS HALLS HALL-MS     dungeon-member NAME HEALTH
mounts-owned 5
blessings 3
death-skill 1
death-skill 4
# Saying "delve" starts a run through the Hollow Barrow.
dungeon delve Hollow_Barrow 300 3 4000
dungeon-member Tamsin 90
dungeon-member Edric 65

# Looks: the add-ons every character owns, one mask per outfit row (bit 1 the first piece);
#   titles-owned ACCOUNT MASK (bit t-1 for title t) gives an account titles without the store.
addons-owned 1 0 0 0 0 0

# The Dazi Ziza store: store-offer ID PRICE WHAT [VALUE], in the order shown.
#   WHAT: premium DAYS, title NUMBER (2-4), rename, cut, slot, outfit, mount
#   founding-days [END]: anything bought makes the account a Founder (title 1)
store-offer 0 1000 premium 30
store-offer 1 2700 premium 90
store-offer 2 5000 premium 180
store-offer 3 9000 premium 365
store-offer 4 300 title 2
store-offer 5 300 title 3
store-offer 6 500 title 4
store-offer 7 1000 rename
store-offer 8 500 cut
store-offer 9 500 slot
store-offer 10 1200 outfit
store-offer 14 1500 mount
founding-days the_first_frost

# A keeper and a depot near the start: Tobin the Innkeeper stands four steps
# west and two south, out of earshot of the start (walk up, then say "trade" to
# him or press his Trade topic); he buys and sells for copper. The depot chest
# (object 34) one step south-east of the start opens the character's depot,
# kept for the server's run; a step away from it closes it.
#   shop NPC-ID ITEM BUY-PRICE SELL-PRICE   (copper; 0: not sold, or not bought)
npc 2003 13 Tobin_the_Innkeeper 96 102 0
talk 2003 hi Welcome, Warden. Say trade for bread, or if you have pelts to sell. Ask me for a rumour, too.
talk 2003 rumour They say a grey wolf prowls to the south-east. The cellar rats are worse.
talk 2003 bye Come back hungry.
talk 2003 * Bread and pelts are my trade. Say trade.
shop 2003 29 4 0
shop 2003 73 0 2
shop 2003 67 0 20
# The depot's Market button opens the market, one order book for every player.
object 101 101 101 101 0 34

# Crafting: an anvil, a campfire and a cauldron stand in a row four steps west
# of the start, north of Tobin (96 97, 96 98 and 96 99); using one from beside it
# opens the crafting window, and request 40 makes a recipe listed here from the
# backpack.
#   recipe NUMBER STATION LEVEL PRODUCT COUNT ITEM COUNT [ITEM COUNT [ITEM COUNT]]
#   skill ROW LEVEL  (every character starts with it: 11 Alchemy, 12 Smithing, 13 Cooking)
# Player trade: a Warden may accept the offers this long after their last change.
#   trade-delay-ms MS
object 96 97 96 97 0 46
object 96 98 96 98 0 45
object 96 99 96 99 0 68
item 6 wooden_shield wooden_shields
item 160 log logs
item 35 arrow arrows
item 31 roast_ham roast_hams
item 17 lump_of_tallow lumps_of_tallow
item 76 flask_of_lamp_oil flasks_of_lamp_oil
backpack 160 4
skill 12 15
recipe 27 46 10 35 20 160 1
recipe 28 46 10 36 2 160 1 17 1
recipe 30 46 12 6 1 160 4
recipe 31 46 12 163 1 160 1 69 2
recipe 36 45 10 31 1 391 1
recipe 38 45 10 164 1 75 1
recipe 11 68 10 2 1 19 1 32 2
recipe 14 68 10 76 1 17 3
trade-delay-ms 2000
)";
}

namespace {

bool readPos(std::istringstream& in, Pos& p) {
    // Stops at the first bad number and may leave p half filled, so callers drop it on false.
    return readInt(in, p.x, -1000000, 1000000) && readInt(in, p.y, -1000000, 1000000) && readInt(in, p.z, -8, 15);
}

// x0 y0 x1 y1 z, corners in either order; bounded so a script cannot ask for
// more tiles than a small world holds.
bool readRect(std::istringstream& in, Pos& a, Pos& b) {
    i32 x0, y0, x1, y1;
    i8 z;
    if (!readInt(in, x0, -1000000, 1000000) || !readInt(in, y0, -1000000, 1000000) ||
        !readInt(in, x1, -1000000, 1000000) || !readInt(in, y1, -1000000, 1000000) || !readInt(in, z, -8, 15))
        return false;
    // The corners 5 9 and 2 3 become a = 2,3 and b = 5,9, a rectangle of 4 by 7 or 28 tiles.
    a = {std::min(x0, x1), std::min(y0, y1), z};
    b = {std::max(x0, x1), std::max(y0, y1), z};
    // The coordinate bounds above keep b.x - a.x + 1 at 2,000,001 or less, which fits an int; the
    // product may not, so it is worked out as long long. The limit is met by 500 by 500 tiles.
    return static_cast<long long>(b.x - a.x + 1) * (b.y - a.y + 1) <= 250000;
}

// Compares without regard to case. The pointer leads into the vector and is good only until an
// account is added to it.
Account* accountNamed(std::vector<Account>& accounts, const std::string& name) {
    for (Account& a : accounts)
        if (mmo::toLower(a.name) == mmo::toLower(name)) return &a;
    return nullptr;
}

// Handles one record whose first word has been read already. False means a bad record, with why
// left empty when the general message will do. Fields go straight into w, even those of a record
// that fails later, which is harmless because parseWorld then throws w away. Words behind the last
// field of the records handled here are not looked at.
bool parseLine(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why) {
    if (record == "build") return (w.buildGiven = static_cast<bool>(in >> w.build)) && w.build.size() <= 40;
    if (record == "step-ms") return readInt(in, w.stepMs, 1, 10000);
    if (record == "clock") return readInt(in, w.clockMinute, 0, 1439) && readInt(in, w.clockDay, 0, 55);
    if (record == "start") return readPos(in, w.start);
    if (record == "no-accounts") return w.noAccounts = true;
    if (record == "chunk") return readInt(in, w.chunkSize, 1, static_cast<long long>(kMaxChunk));
    if (record == "fault") {
        std::string name;
        if (!(in >> name) || !setFault(w.faults, name)) {
            why = "unknown fault (known: " + std::string(faultNames()) + ")";
            return false;
        }
        return true;
    }
    if (record == "account") {
        Account a;
        if (!(in >> a.name >> a.password)) return false;
        in >> a.premiumDays >> a.balance; // both optional
        // The lookup ignores case, so Tester after tester counts as the same account.
        if (accountNamed(w.accounts, a.name)) {
            why = "account " + a.name + " is listed twice";
            return false;
        }
        w.accounts.push_back(a);
        return true;
    }
    if (record == "character") {
        std::string account, name;
        Character c;
        if (!(in >> account >> name)) return false;
        Account* a = accountNamed(w.accounts, account);
        if (!a) {
            why = "character of an account not listed before it";
            return false;
        }
        c.summary.name = nameWord(name);
        c.summary.level = 1;
        // The level may be left out, but once it is there the order and the region must follow.
        // "character tester Aldric 12 1 1" gives level 12, order 1 and region 1.
        if (in >> c.summary.level) {
            if (!readInt(in, c.summary.order, 0, 4) || !readInt(in, c.summary.region, 0, 13)) return false;
        }
        // Copies the start as known at this line; a start record further down does not move the
        // character.
        c.pos = w.start;
        a->characters.push_back(c);
        return true;
    }
    if (record == "token") {
        SessionToken t;
        std::string hex;
        // The token must be written as 32 bytes of hex. The account name is not looked up here, so
        // a token may come before its account.
        if (!(in >> t.account >> hex) || !mmo::fromHex(hex, t.token.data(), 32)) return false;
        w.tokens.push_back(t);
        return true;
    }
    if (record == "ground" || record == "object" || record == "edge") {
        Pos a, b;
        u16 kind = 0;
        if (!readRect(in, a, b) || !readInt(in, kind, 0, 65535)) return false;
        for (i32 y = a.y; y <= b.y; ++y)
            for (i32 x = a.x; x <= b.x; ++x) {
                // For "edge 88 88 94 93" the rectangle is 7 by 6, and of its 42 tiles the 22 on
                // the border are set; the 20 inside are skipped.
                bool onEdge = x == a.x || x == b.x || y == a.y || y == b.y;
                if (record == "edge" && !onEdge) continue;
                Pos p{x, y, a.z};
                // The tile is read first so that setting the ground keeps the object on it, and
                // the other way round. Edge writes the object layer too.
                Tile t = w.map.at(p);
                (record == "ground" ? t.ground : t.object) = kind;
                w.map.set(p, t);
            }
        return true;
    }
    if (record == "monster" || record == "npc") {
        Creature c;
        std::string name;
        c.type = record == "npc" ? 2 : 0;
        // Script ids end at 0x3FFFFFFF, below the 0x40000001 at which parseWorld starts numbering
        // characters, so the two cannot meet.
        if (!readInt(in, c.id, 1, 0x3FFFFFFF) || !readInt(in, c.look, 0, 65535) || !(in >> name) || !readPos(in, c.pos))
            return false;
        c.name = nameWord(name);
        // Health and its maximum come as a pair: the first without the second is an error, while
        // neither gives 100 of 100.
        if (in >> c.health) {
            if (!readInt(in, c.maxHealth, 1, 1000000000)) return false;
        } else {
            c.health = c.maxHealth = 100;
        }
        // Creatures are found by id later on, homes_ being keyed by it, so a repeated id is
        // refused here.
        for (const Creature& other : w.creatures)
            if (other.id == c.id) {
                why = "creature id " + std::to_string(c.id) + " is used twice";
                return false;
            }
        w.creatures.push_back(c);
        return true;
    }
    // Each parser is asked in turn and sets handled when the record is its own. From then on its
    // result is final, so a bad record of a known kind is reported as bad and not as unknown.
    bool handled = false;
    bool ok = parsePlayRecord(in, record, w, why, handled);
    if (handled) return ok;
    ok = parseRunRecord(in, record, w, why, handled);
    if (handled) return ok;
    ok = parseStoreRecord(in, record, w, why, handled);
    if (handled) return ok;
    ok = parseErrandRecord(in, record, w, why, handled);
    if (handled) return ok;
    ok = parseLooksRecord(in, record, w, why, handled);
    if (handled) return ok;
    ok = parseShopRecord(in, record, w, why, handled);
    if (handled) return ok;
    ok = parseTradeRecord(in, record, w, why, handled);
    if (handled) return ok;
    why = "unknown record \"" + record + "\"";
    return false;
}

} // namespace

bool parseWorld(const std::string& text, WorldScript& out, std::string& error) {
    // Filled apart from out, which stays untouched when a line is bad.
    WorldScript w;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counts blank lines and comments too, so the number in a message matches the line in the
        // script.
        ++number;
        std::istringstream in(line);
        std::string record;
        // A # opens a comment only as the first character of the line's first word; further along
        // it is ordinary text.
        if (!(in >> record) || record[0] == '#') continue;
        std::string why;
        if (!parseLine(in, record, w, why)) {
            error = "world line " + std::to_string(number) + ": " + (why.empty() ? "bad " + record + " record" : why);
            return false;
        }
    }
    // Player creature ids sit apart from the script's creatures.
    u32 next = 0x40000001;
    // Ids follow the order of listing: in the built-in world Aldric gets 0x40000001, Brenna
    // 0x40000002 and Maelis 0x40000003. This waits for the whole script because a character may be
    // added to any account listed above it.
    for (Account& a : w.accounts)
        for (Character& c : a.characters) c.id = next++;
    out = std::move(w);
    return true;
}

// ---------------------------------------------------------------- tiles

bool isOpenTile(const Tile& t) {
    // These grounds block whatever stands on them, so the object is looked at only for the others.
    switch (t.ground) {
    case 0: case 4: case 8: case 9: case 12: case 19: return false;
    default: break;
    }
    // Pairs of first and last object number, both included. Object 94, the ring in the built-in
    // world, falls between 92 and 95 and can be walked on; object 34, the depot chest, lies within
    // 34 to 42 and blocks.
    static const u16 solidRanges[][2] = {
        {1, 2},     {5, 6},     {12, 14},   {16, 18},   {20, 27},   {30, 32},   {34, 42},   {44, 55},
        {57, 59},   {61, 69},   {81, 92},   {95, 115},  {117, 117}, {119, 122}, {124, 127}, {129, 131},
        {133, 134}, {136, 137}, {139, 154},
    };
    for (const auto& r : solidRanges)
        if (t.object >= r[0] && t.object <= r[1]) return false;
    return true;
}

Pos stepTarget(const Pos& p, u8 d) {
    // y grows southwards. Directions 0 to 3 are north, east, south and west; 4 to 7 are
    // north-east, south-east, south-west and north-west.
    static const int dx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
    static const int dy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    // Must come before the tables are indexed; the caller gets the tile it started from.
    if (d > 7) return p;
    return {p.x + dx[d], p.y + dy[d], p.z};
}

u8 facingTowards(const Pos& from, const Pos& to) {
    int dx = to.x - from.x, dy = to.y - from.y;
    // Takes the longer axis, and an exact diagonal counts as sideways: from 5,5 to 6,4 faces east,
    // 1. With no distance at all the result is 0, north.
    if (std::abs(dx) < std::abs(dy) || dx == 0) return dy > 0 ? 2 : 0;
    return dx > 0 ? 1 : 3;
}

bool inView(const Pos& viewer, const Pos& p) {
    // A square of 19 by 19 tiles with the viewer in the middle, on one floor. step sends strips of
    // 19 tiles at a distance of 9, so the numbers there must change together with these.
    return viewer.z == p.z && std::abs(viewer.x - p.x) <= 9 && std::abs(viewer.y - p.y) <= 9;
}

namespace {

bool validAccountName(const std::string& s) {
    return s.size() >= 3 && s.size() <= 20 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

void wipeText(std::string& s) {
    // Overwritten before the clear, since clear only shortens the string and leaves its bytes in
    // memory.
    mmo::crypto::wipe(s.data(), s.size());
    s.clear();
}

constexpr std::size_t kCharactersPerAccount = 10;

} // namespace

bool validCharacterName(const std::string& s) {
    // The length is tested first because front and back must not be called on an empty string.
    // Spaces inside the name are allowed.
    if (s.size() < 3 || s.size() > 20 || s.front() == ' ' || s.back() == ' ') return false;
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c) || c == ' '; });
}

// ---------------------------------------------------------------- requests

World::World(WorldScript script) : script_(std::move(script)) {
    // Notes where each monster started, and keeps the first monster of each look as the example of
    // its kind. The built-in world gives five homes but three kinds, as its three rats share look
    // 20.
    for (const Creature& c : script_.creatures) {
        if (c.type == 1 || c.type == 2) continue;
        homes_[c.id] = c.pos;
        if (std::none_of(kinds_.begin(), kinds_.end(), [&](const Creature& k) { return k.look == c.look; }))
            kinds_.push_back(c);
    }
}

void World::setClock(std::function<Clock::time_point()> now) {
    clockNow_ = std::move(now);
    // Restarted from the new source, because the difference between readings of two clocks would
    // mean nothing.
    clockStart_ = clockNow_();
}

void World::setPublishedBuild(const std::string& build) {
    // A build named in the script wins over the published one. The cut at 40 is the limit the
    // script's build record has.
    if (!script_.buildGiven && !build.empty()) script_.build = build.substr(0, 40);
}

// True for the kinds handled here, even when the body was unreadable or the request was refused;
// for the rest the answer is playRequest's.
bool World::request(Peer& peer, u8 kind, mmo::Reader& body) {
    switch (static_cast<RequestKind>(kind)) {
    case RequestKind::Account: accountRequest(peer, body); return true;
    case RequestKind::SessionSignIn: sessionSignIn(peer, body); return true;
    case RequestKind::Step: {
        u8 d = body.u8();
        if (body.ok) step(peer, d);
        return true;
    }
    case RequestKind::LogOut: logOut(peer); return true;
    case RequestKind::Status: {
        // What the store held back goes out first (the hold-store-answer fault).
        if (auto held = online_.find(peer.creatureId); held != online_.end()) {
            for (mmo::Writer& answer : held->second.heldStore) peer.send(answer);
            // Emptied after sending, so a held answer goes out once.
            held->second.heldStore.clear();
        }
        mmo::Writer w = worldStatus(playersOnline(), connections_, script_.build);
        peer.send(w);
        return true;
    }
    default: return playRequest(peer, kind, body);
    }
}

Account* World::findAccount(const std::string& name) { return accountNamed(script_.accounts, name); }

bool World::authorised(const Peer& peer, const Account* account, const std::string& password) const {
    if (!account) return false;
    // After a token sign-in the client knows no password and sends an empty one.
    if (password.empty()) return !peer.account.empty() && peer.account == account->name;
    return password == account->password;
}

void World::signIn(Peer& peer, Account& account, const char* how) {
    peer.note("signed-in account=" + quoted(account.name) + " by=" + how);
    // Set before the list goes out. Later requests on this connection rely on it: asking for a
    // session token, and those that come with an empty password.
    peer.account = account.name;
    sendCharacters(peer, account);
}

void World::sendCharacters(Peer& peer, const Account& account) {
    std::vector<CharacterSummary> list;
    for (const Character& c : account.characters) list.push_back(c.summary);
    mmo::Writer w = characterList(account.name, account.premiumDays, list, &account.balance);
    peer.send(w);
}

namespace {
void say(Peer& peer, const std::string& text) {
    mmo::Writer w = serverText(text);
    peer.send(w);
}

// Tells the client and the log alike. It returns nothing, so a handler can write "return
// refuse(...)" and end there.
void refuse(Peer& peer, const std::string& text) {
    say(peer, text);
    peer.note("refused text=" + quoted(text));
}
} // namespace

void World::accountRequest(Peer& peer, mmo::Reader& body) {
    const u16 constant = body.u16();
    const u8 mode = body.u8();
    const std::string name = body.str(65535);
    std::string second = body.str(65535);
    std::string third = body.str(65535);
    // The wipes stand behind this call and not inside it, so none of accountMode's early returns
    // can skip them.
    if (body.ok && constant == 24) accountMode(peer, mode, name, second, third);
    wipeText(second);
    wipeText(third);
}

void World::accountMode(Peer& peer, u8 mode, const std::string& name, const std::string& second,
                        const std::string& third) {
    // Order matters here. Creating an account, asking for a session, and both recovery steps
    // cannot show the current password, so they branch off before the check; a mode above 9 gets
    // no answer. Behind the check a is known to be non-null, which the cases of the switch depend
    // on.
    if (script_.noAccounts) return refuse(peer, "This server does not use accounts.");
    if (mode == 2) return createAccount(peer, name, second);
    if (mode == 4) {
        Account* a = findAccount(name);
        // Asks for no password: being signed in to this account on this connection is the
        // condition.
        if (a && peer.account == a->name) return grantSession(peer, *a);
        return refuse(peer, "Please sign in first.");
    }
    if (mode == 8) return sendRecoveryCode(peer, name, third);
    if (mode == 9) return resetPassword(peer, name, second, third);
    if (mode > 9) return;
    Account* a = findAccount(name);
    // An unknown account and a wrong password get the same words.
    if (!authorised(peer, a, second)) return refuse(peer, "The account name or password is not correct.");
    switch (mode) {
    case 0: signIn(peer, *a, "password"); break;
    case 1: pickCharacter(peer, *a, third); break;
    case 3: createCharacter(peer, *a, third); break;
    case 5: deleteCharacter(peer, *a, third); break;
    case 6:
        // The old password must be typed; an empty one only proves a token sign-in.
        if (second.empty()) refuse(peer, "The account name or password is not correct.");
        else if (third.size() < 4) refuse(peer, "Passwords need at least 4 characters.");
        else {
            a->password = third;
            peer.note("password-changed account=" + quoted(a->name));
            say(peer, "Your password has been changed.");
        }
        break;
    case 7:
        if (second.empty()) refuse(peer, "The account name or password is not correct.");
        else saveRecoveryEmail(peer, *a, third);
        break;
    default: break;
    }
}

void World::saveRecoveryEmail(Peer& peer, Account& a, const std::string& address) {
    if (address.find('@') == std::string::npos) return refuse(peer, "That is not an email address.");
    a.recoveryEmail = address;
    peer.note("recovery-email account=" + quoted(a.name));
    say(peer, "Your recovery email is saved.");
}

void World::sendRecoveryCode(Peer& peer, const std::string& name, const std::string& address) {
    Account* a = findAccount(name);
    // The same answer whether or not the address belongs to the account, so
    // nobody learns a stranger's address by guessing.
    if (a && !a->recoveryEmail.empty() && mmo::toLower(a->recoveryEmail) == mmo::toLower(address)) {
        u8 random[4];
        mmo::randomBytes(random, sizeof random);
        // The last byte is widened to u32 first, since as a plain int the shift by 24 could reach
        // the sign bit.
        const u32 n = random[0] | (random[1] << 8) | (random[2] << 16) | (static_cast<u32>(random[3]) << 24);
        // The previous code is replaced, so only the newest one works.
        wipeText(a->recoveryCode);
        // Always gives six digits, from 100000 to 999999. For n = 1234567 the remainder is 334567
        // and the code 434567.
        a->recoveryCode = std::to_string(100000 + n % 900000);
        // The stand-in has no mail: the code goes to its console and its log instead.
        std::fprintf(stderr, "zarvo-server: recovery code for %s: %s\n", a->name.c_str(), a->recoveryCode.c_str());
        peer.note("recovery-code account=" + quoted(a->name) + " code=" + a->recoveryCode);
    } else {
        peer.note("recovery-code account=" + quoted(name) + " not-sent");
    }
    say(peer, "If that address belongs to the account, a code is on its way.");
}

void World::resetPassword(Peer& peer, const std::string& name, const std::string& code, const std::string& password) {
    Account* a = findAccount(name);
    // The test for an empty stored code matters: without it an empty code would match an account
    // for which none was made.
    if (!a || a->recoveryCode.empty() || code != a->recoveryCode) return refuse(peer, "That code is not right.");
    // Tested before the code is wiped, so after too short a password the same code can be used
    // again.
    if (password.size() < 4) return refuse(peer, "Passwords need at least 4 characters.");
    wipeText(a->recoveryCode); // a code sets one password
    wipeText(a->password);
    a->password = password;
    peer.note("password-reset account=" + quoted(a->name));
    say(peer, "Your new password is set. Log in with it.");
}

void World::createAccount(Peer& peer, const std::string& name, const std::string& password) {
    if (!validAccountName(name)) return refuse(peer, "Account names are 3 to 20 letters or digits.");
    if (findAccount(name)) return refuse(peer, "That account name is taken.");
    if (password.size() < 4) return refuse(peer, "Passwords need at least 4 characters.");
    Account a;
    a.name = name;
    a.password = password;
    // May move the whole vector, so pointers and references to accounts taken before this are
    // dead. Online entries hold an index instead, which stays right because accounts are added at
    // the end. The new account is then taken from back() for the same reason.
    script_.accounts.push_back(std::move(a));
    signIn(peer, script_.accounts.back(), "new-account");
}

void World::pickCharacter(Peer& peer, Account& a, const std::string& character) {
    // The name must match exactly, case included, as the client picks it from the list it was
    // sent.
    auto it = std::find_if(a.characters.begin(), a.characters.end(),
                           [&](const Character& c) { return c.summary.name == character; });
    if (it == a.characters.end()) return refuse(peer, "There is no character of that name on this account.");
    // One character per connection, and below it one connection per character: online_ has a
    // single entry for an id, so a second entry would replace the first.
    if (peer.creatureId) return refuse(peer, "You are already in the world.");
    if (online_.count(it->id)) return refuse(peer, "That character is already in the world.");
    // A client may pick a character with its password without signing in first, so the account is
    // set here as well.
    peer.account = a.name;
    // Both differences are indexes, which requires a to be an element of script_.accounts and not
    // a copy.
    enter(peer, static_cast<std::size_t>(&a - script_.accounts.data()),
          static_cast<std::size_t>(it - a.characters.begin()));
}

void World::createCharacter(Peer& peer, Account& a, const std::string& character) {
    if (!validCharacterName(character)) return refuse(peer, "Character names are 3 to 20 letters.");
    // One pass does two jobs: it makes sure no account has the name in any spelling of case, and
    // it finds the highest id in use. Starting from 0x40000000 gives the first character of an
    // empty world the id 0x40000001.
    u32 top = 0x40000000;
    for (const Account& other : script_.accounts)
        for (const Character& c : other.characters) {
            if (mmo::toLower(c.summary.name) == mmo::toLower(character)) return refuse(peer, "That name is taken.");
            top = std::max(top, c.id);
        }
    if (a.characters.size() >= kCharactersPerAccount)
        return refuse(peer, "This account holds as many characters as it may.");
    Character c;
    c.summary.name = character;
    c.pos = script_.start;
    c.id = top + 1;
    a.characters.push_back(c);
    sendCharacters(peer, a);
}

void World::deleteCharacter(Peer& peer, Account& a, const std::string& character) {
    auto it = std::find_if(a.characters.begin(), a.characters.end(),
                           [&](const Character& c) { return c.summary.name == character; });
    if (it == a.characters.end()) return refuse(peer, "There is no character of that name on this account.");
    // A character in the world still needs its record, for instance where step saves its place.
    if (online_.count(it->id)) return refuse(peer, "That character is in the world.");
    // Moves the characters behind it up by one, so positions in this list must not be kept across
    // requests.
    a.characters.erase(it);
    sendCharacters(peer, a);
}

void World::grantSession(Peer& peer, const Account& account) {
    auto now = std::chrono::steady_clock::now();
    // Expired tokens are dropped whenever a new one is made, so the list does not grow with those
    // that were never used.
    std::erase_if(granted_, [&](const Granted& g) { return g.expires <= now; });
    Granted g{account.name, {}, now + kTokenLife};
    mmo::randomBytes(g.token.data(), g.token.size());
    granted_.push_back(g);
    peer.note("granted-session account=" + quoted(account.name));
    mmo::Writer w = gameSession(account.name, g.token.data());
    peer.send(w);
    // The frame holds the token too. Connection::send has copied or sealed it by now, so the
    // buffer can be overwritten.
    mmo::crypto::wipe(w.data.data(), w.data.size());
}

void World::sessionSignIn(Peer& peer, mmo::Reader& body) {
    u16 constant = body.u16();
    std::string name = body.str(65535);
    u8 token[32];
    // The token is read before the checks so that one test of ok covers the whole body.
    body.bytes(token, sizeof token);
    if (!body.ok || constant != 24) return;
    // Without accounts the lookup is skipped, and the client gets the same refusal as for a wrong
    // token.
    Account* a = script_.noAccounts ? nullptr : findAccount(name);
    // Stays null until a token matches and then names the kind of token for the log. It is set
    // only when a was found, so signIn below can dereference a.
    const char* how = nullptr;
    if (a) {
        for (const SessionToken& t : script_.tokens)
            if (mmo::toLower(t.account) == mmo::toLower(a->name) && mmo::crypto::equal32(t.token.data(), token))
                how = "test-token";
        auto now = std::chrono::steady_clock::now();
        // Skipped once a script token has matched, so that sign-in does not use up a granted one.
        // Script tokens are not erased and can be used again.
        for (auto it = granted_.begin(); !how && it != granted_.end(); ++it) {
            if (it->account == a->name && it->expires > now && mmo::crypto::equal32(it->token.data(), token)) {
                how = "granted-token";
                granted_.erase(it); // a granted token signs in once
                break;
            }
        }
    }
    mmo::crypto::wipe(token, sizeof token);
    if (how) {
        signIn(peer, *a, how);
    } else {
        say(peer, "Your sign-in has expired. Please log in again.");
        peer.note("refused session account=" + quoted(name));
    }
}

void World::forEachCreature(const std::function<void(const Creature&)>& f) const {
    // Script creatures come first, then the players. f must not add to or remove from either
    // container while the walk is on.
    for (const Creature& c : script_.creatures) f(c);
    for (const auto& [id, o] : online_) f(o.creature);
}

bool World::occupied(const Pos& p) const {
    bool taken = false;
    forEachCreature([&](const Creature& c) { taken = taken || c.pos == p; });
    return taken;
}

void World::enter(Peer& peer, std::size_t accountIndex, std::size_t characterIndex) {
    Account& account = script_.accounts[accountIndex];
    Character& ch = account.characters[characterIndex];
    // The saved place, or the nearest free open tile round it.
    const Pos at = freeTileNear(ch.pos);
    Creature me;
    me.id = ch.id;
    me.type = 1;
    me.look = ch.look;
    me.name = ch.summary.name;
    me.pos = at;
    me.colours = ch.colours;
    // Level 12 gives 220 health and level 3 gives 130; each entry starts at full health.
    me.health = me.maxHealth = 100 + 10 * static_cast<i32>(ch.summary.level);
    me.light = 2;
    const Progress& progress = progressOf(me.id);
    me.mount = progress.riding ? progress.mountKind : 0;
    me.title = ch.title;

    peer.creatureId = me.id;
    peer.note("entered character=" + quoted(me.name) + " id=" + std::to_string(me.id));
    mmo::Writer entered = enteredWorld(me.id, account.premiumDays > 0, 0, 0);
    peer.send(entered);
    showSurroundings(peer, me);
    // The character joins online_ between the two groups of sends: the surroundings were shown
    // while it was not yet listed, whereas what follows looks up its record. The record holds a
    // copy, so later changes to it do not reach the local me.
    online_[me.id] = Online{&peer, me, accountIndex};
    sendInventory(peer, me.id);
    sendStatistics(peer, online_[me.id]);
    sendMountsAndBlessings(online_[me.id]);
    mmo::Writer addons = ownedAddons(script_.addonsOwned);
    peer.send(addons);
    // Errands take the place of the script's own marks; those are sent only in a world without
    // errands.
    if (!script_.errands.empty()) {
        sendErrands(peer, me.id); // the list, then the marks with the work on offer
    } else if (!script_.marks.empty()) {
        mmo::Writer marks = npcMarks(script_.marks);
        peer.send(marks);
    }
    if (!script_.notes.empty()) {
        mmo::Writer notes = spellNotes(script_.notes);
        peer.send(notes);
    }
    sendFriends(online_[me.id]);
    sendIgnored(online_[me.id]);
    // One game minute every 2.5 s since the server started, a day every hour.
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(clockNow_() - clockStart_).count();
    // From minute 720, an hour of running is 3,600,000 ms or 1440 game minutes, making 2160. The
    // remainder by 1440 is 720 again and the day goes up by one, returning to 0 after day 55. A
    // clock that runs backwards counts as no time passed.
    const u64 minutes = script_.clockMinute + static_cast<u64>(std::max<long long>(ran, 0)) / 2500;
    mmo::Writer clock = gameClock(static_cast<u16>(minutes % 1440), static_cast<u8>((script_.clockDay + minutes / 1440) % 56));
    peer.send(clock);
    showAt(at, creatureShown(me), me.id);
    announceFriend(me.name);
    // The guild and the invitations held come without asking; the members see one more online.
    if (guildOf(me.name)) guildPresence(me.name);
    else if (std::any_of(guilds_.begin(), guilds_.end(), [&](const GuildRecord& g) {
                 return std::any_of(g.invited.begin(), g.invited.end(),
                                    [&](const std::string& n) { return mmo::toLower(n) == mmo::toLower(me.name); });
             }))
        sendGuildState(me.name);
    if (script_.faults.longTexts) sendLongTexts(online_[me.id]);
}

void World::step(Peer& peer, u8 direction) {
    auto self = online_.find(peer.creatureId);
    // A step that cannot be taken is ignored without an answer, here and below; the client hears
    // of a step only when it happened.
    if (self == online_.end() || direction > 7) return;
    Creature& me = self->second.creature;
    // A copy, because the position is overwritten below while the old view is still needed to tell
    // what is new.
    const Pos from = me.pos;
    const Pos to = stepTarget(from, direction);
    // A place absent from the map is refused first, so the map ends where the script's tiles end.
    if (!script_.map.find(to) || !isOpenTile(script_.map.at(to)) || occupied(to)) return;
    me.pos = to;
    me.facing = facingTowards(from, to);
    // By id: deleting another character of the account moves this one in the list.
    for (Character& c : script_.accounts[self->second.account].characters)
        if (c.id == me.id) c.pos = to;

    mmo::Writer moved = creatureStep(me.id, to, me.facing, script_.stepMs);
    peer.send(moved);
    leaveDepot(self->second);
    // The row and column that came into view, then what stands on them.
    const int dx = to.x - from.x, dy = to.y - from.y;
    // From 100,100 one step east to 101,100 sends the column x = 110 for y 91 to 109, the edge of
    // the new view. A diagonal step sends a column and a row, which share one corner tile.
    if (dx != 0) {
        mmo::Writer w = mapPart({to.x + 9 * dx, to.y - 9, to.z}, 1, 19, script_.map);
        peer.send(w);
    }
    if (dy != 0) {
        mmo::Writer w = mapPart({to.x - 9, to.y + 9 * dy, to.z}, 19, 1, script_.map);
        peer.send(w);
    }
    forEachCreature([&](const Creature& c) {
        // Passes over the walker, whoever was in view already and whoever still is not, so a
        // creature is sent just as it comes into sight.
        if (c.id == me.id || inView(from, c.pos) || !inView(to, c.pos)) return;
        mmo::Writer w = creatureShown(c);
        peer.send(w);
    });
    for (const auto& [pos, things] : things_)
        if (!inView(from, pos) && inView(to, pos)) sendThings(peer, pos);
    showMoved(me, from);
}

void World::leave(Peer& peer) {
    auto self = online_.find(peer.creatureId);
    // Cleared first and kept cleared even when the peer was not in the world. A second call, such
    // as a close after a log-out, then finds nothing and returns.
    peer.creatureId = 0;
    if (self == online_.end()) return;
    // Copied because erasing the entry below destroys the creature they come from, and they are
    // still needed afterwards.
    const Pos at = self->second.creature.pos;
    const u32 id = self->first;
    const std::string name = self->second.creature.name;
    // tradeOf gives an index, and one past the end means there is no trade. The trade is ended
    // while the leaver is still in online_.
    if (const std::size_t t = tradeOf(id); t < trades_.size()) {
        const std::string gone = name + " has left.";
        endTrade(t, false, gone, gone, id);
    }
    leaveParty(id); // told while still in the world: the others see the party without it
    online_.erase(self);
    peer.note("left-world id=" + std::to_string(id));
    // Told after the erase, so friends and guild find the character no longer in the world.
    announceFriend(name);
    guildPresence(name);
    // The leaver is gone from the map by now, so only those who could see the place are told.
    for (auto& [other, o] : online_) {
        if (!inView(o.creature.pos, at)) continue;
        mmo::Writer w = creatureGone(id);
        o.peer->send(w);
    }
}

void World::logOut(Peer& peer) {
    // Leaves peer.account as it is, so the client can pick another character without signing in
    // again.
    if (!peer.creatureId) return;
    leave(peer);
    mmo::Writer w = backToCharacters();
    peer.send(w);
}

} // namespace standin
