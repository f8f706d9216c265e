#pragma once
// The scripted world: accounts with their characters, the map round the start,
// the creatures standing in it, and the answers to the account, session, step
// and log-out requests and to those of play (world_play.cpp).
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shared/crypto.hpp"
#include "shared/wire.hpp"
#include "tools/standin_server/faults.hpp"
#include "tools/standin_server/messages.hpp"
#include "tools/standin_server/messages_play.hpp"

namespace standin {

struct Character {
    CharacterSummary summary;
    u32 id = 0; // the creature id while in the world
    u16 look = 1;
    std::array<u8, 4> colours{78, 69, 58, 76};
    Pos pos;
    std::array<u64, 2> spells{}; // known spells, bit n of word n / 64
    Traits traits;               // the path and its trait ranks
    u8 title = 0; // the title worn, 0 none
    u8 cut = 0;   // 1 after a sex change
};

struct Account {
    std::string name;
    std::string password;
    u32 premiumDays = 0;
    u32 balance = 0;    // Dazi Zizas
    u32 titles = 0;     // bit n - 1: title n owned
    u8 extraSlots = 0;  // character slots bought beyond the five
    std::set<u8> owned; // store listings bought for good (outfits, mounts)
    std::vector<Character> characters;
    std::string recoveryEmail;
    std::string recoveryCode; // the last code "mailed"; empty when none is waiting
};

// One listing of the store and what buying it does: "premium" adds value
// days, "title" gives title number value, "rename" renames the character,
// "cut" switches its cut, "slot" adds a character slot, "outfit" and "mount"
// are owned for good.
struct StoreOffer {
    u8 id = 0;
    u32 price = 0;
    std::string what;
    u32 value = 0;
};

struct SessionToken {
    std::string account;
    std::array<u8, 32> token{};
};

// How a monster fights back and what it is worth; one without fights back with 0 damage.
struct MonsterFight {
    u16 damage = 0;
    u32 experience = 0;
    u16 corpse = 0;      // the item it leaves; 0 leaves nothing
    u8 range = 1;        // above 1 it shoots from up to this many tiles
    u8 missileKind = 3;
};

struct LootDrop {
    u16 item = 0;
    u16 count = 1;
    u16 chance = 1000; // tenths of a percent, as the bestiary shows it; the stand-in always drops it
};

struct TalkLine {
    std::string keyword; // lower case; "*" answers anything else
    std::string text;
};

// A spell an NPC teaches: its row, the level it asks, the words that cast it and its price.
struct TaughtSpell {
    u8 spell = 0;
    u32 level = 1;
    std::string name;  // as the Warden asks for it
    std::string words; // lower case
    u32 price = 0;     // copper
};

// What a thing weighs, whether it stacks, and what eating or drinking one does.
struct ThingKind {
    u32 weight = 0; // tenths of an ounce
    bool stacks = false;
    u16 food = 0;   // seconds of feeding it gives when eaten
    i32 health = 0; // restored when drunk
    i32 mana = 0;
};

struct ItemName {
    std::string one;
    std::string many;
};

// A monster that strolls round where it stands while nobody fights it.
struct Wander {
    u16 everyMs = 1000;
    u8 radius = 2;
};

// A companion the scripted dungeon run lists beside the player.
struct RunCompanion {
    std::string name;
    u8 health = 100; // percent
};

// A timed dungeon a player starts by saying its keyword: one hall falls every
// hallMs, the master with the last one; the panel goes hallMs x 5 later.
struct DungeonScript {
    std::string keyword; // lower case
    std::string name;
    u32 seconds = 600;
    u8 halls = 3;
    u32 hallMs = 5000;
    std::vector<RunCompanion> companions;
};

// A crafting recipe by its number: the station's object kind, what it makes and uses up, the skill level it needs.
struct CraftRecipe {
    u16 station = 0;
    Slot product;
    std::vector<Slot> makings;
    u8 skill = 0; // the skill row 0..13 the level is of
    u16 level = 0;
};

// An errand an NPC gives: kill `count` monsters of a look, or bring `count`
// of an item. The texts are what the offer, the Quest Log and the tracker show.
struct ErrandScript {
    u8 id = 0;
    u32 npc = 0; // the giver's creature id
    u8 row = 0;  // the giver's NPC table row: its mark and its line under Available
    bool kill = true;
    u16 what = 0; // the monster look to kill, or the item to bring
    u16 count = 1;
    u32 experience = 0;
    u32 copper = 0;
    u8 level = 0; // the Warden level it suits; 0 says nothing
    u8 after = 0; // the errand to finish first; 0 none
    std::string title;   // of the offer window
    std::string story;   // the giver's words
    std::string asked;   // what is asked, in a sentence
    std::string where;   // where to go; empty leaves it out
    std::string foundAt; // where the giver is found
    std::string target;  // what is killed or brought, as the tracker lists it ("sewer rats")
    std::string thanks;  // what the giver says when it is handed in
};

struct WorldScript {
    std::string build = "1.0.0";
    u16 stepMs = 200;
    u16 clockMinute = 720;
    u8 clockDay = 0;
    Pos start{100, 100, 0};
    bool buildGiven = false; // else the world reports the build its update folder publishes
    bool noAccounts = false; // every account request is answered "This server does not use accounts."
    std::size_t chunkSize = kMaxChunk;
    std::vector<Account> accounts;
    std::vector<SessionToken> tokens; // sign in whenever they are shown
    TileMap map;
    std::vector<Creature> creatures;
    Faults faults;
    // Play: fights, loot, talk, item names and what every character starts with.
    u16 fightMs = 1000;
    u32 respawnMs = 60000; // 0: the dead stay dead
    std::map<u32, MonsterFight> fights; // by creature id
    std::map<u32, std::vector<LootDrop>> loot;
    std::map<u32, std::vector<TalkLine>> talk;
    std::map<u16, ItemName> items;
    std::map<u16, ThingKind> things; // a thing not listed weighs nothing and does not stack
    u32 capacityBase = 4000;         // tenths of an ounce, and as much again per level below
    u32 capacityPerLevel = 100;
    std::vector<Slot> backpack;
    std::array<Slot, 10> equipment{}; // worn at the start, by slot kind - 1
    std::map<u32, Wander> wanders;
    // Teaching, oaths, errand marks and teachers' notes.
    std::map<u32, std::vector<TaughtSpell>> teaches; // by NPC id
    std::vector<u32> oathTakers;                     // NPCs that swear Wardens to an order
    std::vector<u8> marks;                           // one errand mark per NPC table row
    std::vector<std::pair<u16, std::string>> notes;  // teacher notes by NPC table row
    std::vector<ErrandScript> errands;               // in the order each giver offers them
    // Mounts, blessings and death (world_runs.cpp): what every character owns
    // and holds at first, and the skills each death takes a level off.
    u32 mountsOwned = 0; // bit k - 1 for mount kind k, 1..4
    u8 blessings = 0;    // bits 0..4
    std::vector<u8> deathSkills;
    std::optional<DungeonScript> dungeon;
    // The store: its listings in order, and the founding days while foundingDays is set.
    std::vector<StoreOffer> storeOffers;
    bool foundingDays = false;
    std::string foundingEnd;
    // Keepers' wares by NPC id (world_shop.cpp), in the order they are listed.
    std::map<u32, std::vector<ShopItem>> shops;
    // Looks (world_looks.cpp): the add-ons every character owns, one mask per outfit row.
    std::vector<u8> addonsOwned;
    // Crafting and player trade (world_trade.cpp): the recipes by number, the
    // skill levels every character starts with, and how long both must wait
    // after any change to the offers before accepting.
    std::map<u8, CraftRecipe> recipes;
    std::array<u16, 14> skills{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
    u16 tradeDelayMs = 2000;
};

// The records of mounts, blessings, death and the dungeon run; handled is
// false for any other record.
bool parseRunRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                    bool& handled);

// The records of looks (addons-owned MASK..., titles-owned ACCOUNT MASK); handled is false for any other.
bool parseLooksRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                      bool& handled);

// The records of crafting and trade (recipe, skill, trade-delay-ms); handled is false for any other.
bool parseTradeRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                      bool& handled);

// The store's records (store-offer, founding-days); handled is false for any other.
bool parseStoreRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                      bool& handled);

// The keepers' wares (shop); handled is false for any other record.
bool parseShopRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                     bool& handled);

// The errand records (errand, errand-text); handled is false for any other.
bool parseErrandRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                       bool& handled);

// The records of play (fights, loot, talk, items, backpack); handled is false
// for any other record.
bool parsePlayRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                     bool& handled);

// Reads a world script: one record per line, words separated by white space,
// '#' starts a comment; in names '_' stands for a space. Unknown records and
// bad values are errors naming the line.
bool parseWorld(const std::string& text, WorldScript& out, std::string& error);
// The world the server plays when no script is given.
const char* defaultWorldText();

// One connection as the world sees it.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void send(mmo::Writer& frame) = 0;
    // A line for the request log about what the world made of a request.
    virtual void note(const std::string& line) = 0;
    std::string account; // signed in to this account; empty before
    u32 creatureId = 0;  // in the world with this creature; 0 outside
};

// Puts a stack into the backpack or the depot: into the given slot when it is
// empty or holds the same item, else onto the same item, else the first free slot.
template <std::size_t N>
inline bool store(std::array<Slot, N>& pack, Slot thing, u8 slot = 255) {
    if (slot < N && (pack[slot].item == 0 || pack[slot].item == thing.item) && pack[slot].count + thing.count <= 65535) {
        pack[slot] = {thing.item, static_cast<u16>(pack[slot].count + thing.count)};
        return true;
    }
    for (Slot& s : pack)
        if (s.item == thing.item && s.count + thing.count <= 65535) {
            s.count = static_cast<u16>(s.count + thing.count);
            return true;
        }
    for (Slot& s : pack)
        if (s.item == 0) {
            s = thing;
            return true;
        }
    return false;
}

// 3 to 20 letters and spaces, no space at either end.
bool validCharacterName(const std::string& s);

// Walkable ground that no solid object stands on.
bool isOpenTile(const Tile& t);
// The neighbour in a step direction 0..7; the position itself for any other.
Pos stepTarget(const Pos& p, u8 direction);
// The facing 0..3 from one tile towards another, the longer axis winning.
u8 facingTowards(const Pos& from, const Pos& to);
// Tiles apart along the longer axis; floors are not compared.
int distance(const Pos& a, const Pos& b);
// True when the keyword stands in the lower-case text as whole words.
bool mentions(const std::string& text, const std::string& keyword);
// What one creature at `viewer` sees: the 19 x 19 tiles round it on its floor.
bool inView(const Pos& viewer, const Pos& p);

class World {
public:
    explicit World(WorldScript script);

    // The requests the world answers: 14 account, 41 session sign-in, 2 step,
    // 26 log out, 30 world status, and the play requests below. False for any
    // other kind; a malformed body is ignored.
    bool request(Peer& peer, u8 kind, mmo::Reader& body);
    // The connection has ended: its creature leaves the world.
    void leave(Peer& peer);

    // Fight rounds and returns of the fallen that are due by now.
    void tick(std::chrono::steady_clock::time_point now);
    // When tick next has work; none while nothing is pending.
    std::optional<std::chrono::steady_clock::time_point> nextDue() const;

    u16 playersOnline() const { return static_cast<u16>(online_.size()); }
    void setConnections(u16 n) { connections_ = n; }
    const WorldScript& script() const { return script_; }
    // The clock the world's time of day runs by, started again from this moment; tests set their own.
    void setClock(std::function<std::chrono::steady_clock::time_point()> now);
    // The build the world status reports, unless the script names one.
    void setPublishedBuild(const std::string& build);
    // Token sign-in accepts a granted token for this long, once.
    static constexpr std::chrono::minutes kTokenLife{10};

private:
    using Clock = std::chrono::steady_clock;
    struct Fight {
        u32 target = 0;
        Clock::time_point next;
        u32 round = 0;
    };
    struct Online {
        Peer* peer;
        Creature creature;
        std::size_t account; // accounts are never removed, so the index stays good
        Fight fight{};
        std::optional<Pos> container{}; // the corpse whose contents are open
        std::optional<Pos> depotChest{}; // the depot chest whose depot is open
        // The dungeon run under way; state 0 when there is none.
        struct Run {
            u8 state = 0;
            u8 cleared = 0;
            Clock::time_point started{};
            Clock::time_point next{};
        } run{};
        // The errand offer or hand-in question waiting for its answer; context 0 when none.
        struct Offer {
            u8 context = 0;
            u8 errand = 0;
            bool handIn = false;
        } offer{};
        u8 lastContext = 0;
        u32 greeted = 0; // the NPC greeted last: it answers what is said near it
        std::vector<mmo::Writer> heldStore{}; // the store's answers the hold-store-answer fault keeps back
    };
    // An errand a character took: under way (0), ready to hand in (1) or completed (2).
    struct HeldErrand {
        u8 id = 0;
        u16 done = 0;
        u8 state = 0;
    };
    // What a character carries and has done, kept across log-outs.
    struct Progress {
        std::array<Slot, 20> backpack{};
        std::array<Slot, 10> equipment{};
        std::array<Slot, 40> depot{};
        u64 experience = 0;
        std::map<u16, u32> kills; // by creature kind
        std::array<u16, 14> skills{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
        u8 blessings = 0;
        u8 mountKind = 0; // the mount last ridden
        bool riding = false;
        std::optional<Clock::time_point> fedUntil; // fed for ten minutes on the first entry
        i32 manaSpent = 0;
        std::vector<HeldErrand> errands; // in the order taken
    };
    struct Corpse {
        u16 item = 0;
        std::string title;
        std::vector<Slot> contents;
    };
    struct FallenLabel {
        std::string name;
        std::string slayer;
        u16 outfit = 0;
        std::array<u8, 4> colours{};
    };
    struct Respawn {
        Creature creature;
        Clock::time_point due;
    };
    struct Granted {
        std::string account;
        std::array<u8, 32> token;
        std::chrono::steady_clock::time_point expires;
        // Used, expired or copied away: no token outlives its record.
        ~Granted() { mmo::crypto::wipe(token.data(), token.size()); }
    };

    void accountRequest(Peer& peer, mmo::Reader& body);
    void accountMode(Peer& peer, u8 mode, const std::string& name, const std::string& second,
                     const std::string& third);
    void createAccount(Peer& peer, const std::string& name, const std::string& password);
    void pickCharacter(Peer& peer, Account& account, const std::string& character);
    void createCharacter(Peer& peer, Account& account, const std::string& character);
    void deleteCharacter(Peer& peer, Account& account, const std::string& character);
    void sessionSignIn(Peer& peer, mmo::Reader& body);
    // The lost-password road: the address saved, a code sent, a new password set with it.
    void saveRecoveryEmail(Peer& peer, Account& account, const std::string& address);
    void sendRecoveryCode(Peer& peer, const std::string& name, const std::string& address);
    void resetPassword(Peer& peer, const std::string& name, const std::string& code, const std::string& password);
    void step(Peer& peer, u8 direction);
    void logOut(Peer& peer);

    // Play requests: attack, move, use, close, say, turn, greet, look, bestiary,
    // store state, secure mode.
    bool playRequest(Peer& peer, u8 kind, mmo::Reader& body);
    void attack(Online& me, u32 target, Clock::time_point now);
    void fightRound(Online& me, Clock::time_point now);
    void monsterStrikes(Online& me, const Creature& monster, const MonsterFight& f, u32 round);
    void monsterDies(Online& me, std::size_t monster, Clock::time_point now);
    void playerDies(Online& me, const std::string& slayer);
    void approach(Creature& monster, const Pos& goal);
    void stroll(Creature& monster, const Wander& how);
    bool fought(u32 monster) const;
    void speak(Online& me, u8 channel, const std::string& text);
    void npcAnswers(Online& me, const Creature& npc, const std::string& heard);
    bool teach(Online& me, const Creature& npc, const std::string& heard);
    bool swear(Online& me, const Creature& npc, const std::string& heard);
    bool castSpell(Online& me, const std::string& text);
    void pathsRequest(Online& me, u8 sub, u8 value);
    void look(Online& me, const Pos& at);
    void use(Online& me, mmo::Reader& body);
    // A ring of lamplight beside the player carries the character out of the world.
    bool leaveByLamp(Online& me, const Pos& at);
    void move(Online& me, mmo::Reader& body);
    // The keepers and the depot (world_shop.cpp): "trade" shows a keeper's
    // wares, requests 11 and 12 buy and sell for coin, a depot chest opens the
    // character's depot and walking away from it closes it.
    bool offerWares(Online& me, const Creature& npc, const std::string& heard);
    void shopRequest(Online& me, bool sell, mmo::Reader& body);
    bool openDepot(Online& me, const Pos& chest);
    void leaveDepot(Online& me);
    void sendBestiary(Online& me);
    // The long-texts fault (world_long_texts.cpp).
    void sendLongTexts(Online& me);
    void sendLongGuild(Online& me);
    void sendLongBestiary(Online& me);
    // Mounts, blessings and the dungeon run (world_runs.cpp).
    void ride(Online& me, u8 mount);
    void sendMountsAndBlessings(Online& me);
    void startRun(Online& me, const std::string& heard, Clock::time_point now);
    void advanceRun(Online& me, Clock::time_point now);
    void sendRun(Online& me, Clock::time_point now);
    void runTick(Clock::time_point now);
    void considerRuns(const std::function<void(Clock::time_point)>& consider) const;
    void sendInventory(Peer& peer, u32 characterId);
    // Eats or drinks a thing from the backpack slot (a draught may go to another
    // Warden, the drinker); false when it is neither food nor a draught.
    bool consume(Online& me, u8 slot, Online* drinker = nullptr);
    // Request 13: a thing of the backpack used on a tile, a draught on the Warden standing there.
    void useOn(Online& me, mmo::Reader& body);
    void sendStatistics(Peer& peer, const Online& me);
    // Looks (world_looks.cpp): outfits (request 19) and another Warden inspected (request 25).
    void changeOutfit(Online& me, mmo::Reader& body);
    void sendInspected(Online& me, u32 id);
    // The store (world_store.cpp): request 42 and the premium record it answers with.
    void storeRequest(Online& me, mmo::Reader& body);
    void storeAnswer(Online& me, bool ok, const std::string& title, const std::string& text);
    void sendPremium(const Online& o);
    mmo::Writer premiumOf(const Online& o);
    void buy(Online& me, u8 id, u32 price, const std::string& text);
    void sendMarks(Online& me, u32 amount, const std::string& name);
    // The market (world_market.cpp): requests 55 to 59 on the one order book of the server's run.
    bool marketRequest(Online& me, u8 kind, mmo::Reader& body);
    void sendMarketState(Online& me);
    void sendMarketOffers(Online& me, u16 item);
    void placeOffer(Online& me, u8 side, u16 item, u32 amount, u32 price, Clock::time_point now);
    void takeOffer(Online& me, u32 id, u32 amount, u32 price, Clock::time_point now);
    void cancelOffer(Online& me, u32 id);
    void marketNoticeTo(Online& me, bool good, const std::string& text);
    u64 coinOf(u32 characterId);
    void payCoin(u32 characterId, u64 copper);
    u32 storedOf(u32 characterId, u16 item);
    void takeStored(u32 characterId, u16 item, u32 count);
    void giveToDepot(u32 characterId, u16 item, u32 count);
    void recordDeal(u32 characterId, u8 side, u16 item, u32 amount, u32 price, Clock::time_point now);
    void marketChanged(u32 characterId, bool inventory);
    // Errands (world_errands.cpp): "mission" asks a giver for work or hands it
    // in, request 90 answers the offer, request 18 gives an errand up; kills
    // and the backpack move them on.
    bool errandTalk(Online& me, const Creature& npc, const std::string& heard);
    void offerErrand(Online& me, const Creature& npc, const ErrandScript& e, bool handIn);
    void answerErrand(Online& me, u8 context, u8 choice);
    void completeErrand(Online& me, const Creature& npc, const ErrandScript& e);
    void giveUpErrand(Online& me, u8 id);
    void errandKill(Online& me, u16 look);
    // Recounts what the bring errands hold; true when one moved.
    bool countBrought(u32 characterId);
    // Kind 29 with the character's errands, then kind 44 with the marks and the work on offer.
    void sendErrands(Peer& peer, u32 characterId);
    const ErrandScript* errandScript(u8 id) const;
    const Creature* npcOf(u32 id) const;
    // Friends and ignore lists and private messages (world_social.cpp).
    struct SocialLists {
        std::vector<std::string> friends; // names as the characters spell them
        std::vector<std::string> ignored;
    };
    void socialRequest(Online& me, u8 kind, mmo::Reader& body);
    void listChange(Online& me, bool friends, u8 operation, const std::string& name);
    void relayPrivate(Online& me, std::string to, std::string text);
    void sendFriends(const Online& o);
    void sendIgnored(const Online& o);
    // A fresh friends list to everyone in the world who lists the name.
    void announceFriend(const std::string& name);
    bool ignores(u32 listener, const std::string& name) const;
    const Character* characterNamed(const std::string& name) const;
    Online* onlineNamed(const std::string& name);
    // Guilds (world_guilds.cpp): request 70 and the states and notices it answers with.
    struct GuildSeat {
        std::string name; // the character's
        u8 rank = 0;      // 0 member, 1 officer, 2 leader
        std::string title;
    };
    struct GuildRecord {
        std::string name;
        std::string motd;
        std::vector<GuildSeat> members;
        std::vector<std::string> invited; // character names
    };
    void guildRequest(Online& me, mmo::Reader& body);
    void guildAction(Online& me, u8 sub, mmo::Reader& body);
    GuildRecord* guildOf(const std::string& character);
    void sendGuildState(const std::string& character);
    void sendGuildStates(const std::vector<std::string>& characters);
    void guildNoticeTo(const std::string& character, bool good, const std::string& text);
    void guildNoticeToAll(const GuildRecord& g, const std::string& text);
    // A member came into the world or left it: the others' counts change.
    void guildPresence(const std::string& character);
    // Crafting at a station and trade between two players (world_trade.cpp).
    struct Offered {
        u8 place = 2; // 1 worn, 2 carried
        u8 slot = 0;
        Slot thing;
    };
    struct Trade {
        u32 ids[2]{};   // [0] asked first, [1] was asked
        bool open = false; // the one asked has agreed
        std::vector<Offered> offers[2];
        bool accepted[2]{};
        u32 stamp = 0;
        Clock::time_point acceptFrom{};
    };
    void craft(Online& me, u8 number);
    void tradeRequest(Online& me, u8 kind, mmo::Reader& body);
    void offerToTrade(Online& me, Trade& t, u8 place, u8 slot, u16 count);
    void sendTrade(const Trade& t);
    // Tells both sides the trade is over, each in its own words, except the creature `silent` (it is leaving).
    void endTrade(std::size_t trade, bool completed, const std::string& toFirst, const std::string& toSecond,
                  u32 silent = 0);
    void carryOutTrade(std::size_t trade);
    // The trade a creature takes part in; trades_.size() when none.
    std::size_t tradeOf(u32 creature) const;
    Progress& progressOf(u32 characterId);
    Character& characterOf(const Online& o);
    void showAt(const Pos& at, const mmo::Writer& w, u32 except = 0);
    void showTile(const Pos& at);
    // Kind 12 of a tile, then the label of a fallen Warden lying there, which kind 12 erases.
    void sendThings(Peer& peer, const Pos& at);
    void showMoved(const Creature& c, const Pos& from);
    // The map round a creature that arrives, itself, what stands and lies in view.
    void showSurroundings(Peer& peer, const Creature& me);
    Pos freeTileNear(const Pos& p) const;
    std::string itemText(u16 item, u16 count) const;

    Account* findAccount(const std::string& name);
    bool authorised(const Peer& peer, const Account* account, const std::string& password) const;
    void signIn(Peer& peer, Account& account, const char* how);
    void sendCharacters(Peer& peer, const Account& account);
    void enter(Peer& peer, std::size_t account, std::size_t character);
    void grantSession(Peer& peer, const Account& account);
    bool occupied(const Pos& p) const;
    void forEachCreature(const std::function<void(const Creature&)>& f) const;

    WorldScript script_;
    std::map<u32, Online> online_; // by creature id
    std::vector<Granted> granted_;
    u16 connections_ = 0;
    std::map<u32, Progress> progress_; // by character creature id
    std::map<u32, SocialLists> social_; // by character creature id
    std::map<Pos, std::vector<Slot>> things_;
    std::map<Pos, Corpse> corpses_;
    std::map<Pos, FallenLabel> labels_;
    std::vector<Respawn> respawns_;
    std::vector<Creature> kinds_; // the first monster of each kind, for the bestiary
    std::map<u32, Pos> homes_;    // where each monster stood at the start
    std::map<u32, Clock::time_point> strollAt_;
    u32 strolls_ = 0; // turns the strolling walkers' first direction

    // The market's order book, the market banks and the deals, for the server's run.
    struct BookOffer {
        u32 id = 0;
        u32 owner = 0; // character creature id
        u8 side = 0;   // 0 sell, 1 buy
        u16 item = 0;
        u32 left = 0;
        u32 price = 0;
        Clock::time_point ends{};
    };
    struct BookDeal {
        u8 side = 0; // 0 bought, 1 sold
        u16 item = 0;
        u32 amount = 0;
        u32 price = 0;
        Clock::time_point when{};
    };
    std::vector<BookOffer> book_;                   // in the order placed
    u32 nextOfferId_ = 1;
    std::map<u32, u64> marketBank_;                 // by character creature id, copper
    std::map<u32, std::vector<BookDeal>> deals_;    // by character creature id, newest first
    std::map<u32, std::vector<Slot>> waiting_;      // bought things with no room in the depot yet
    std::map<u16, std::vector<u32>> recentPrices_;  // by item, the prices of one of its last deals
    std::vector<GuildRecord> guilds_; // kept for the server's run
    // Parties (world_party.cpp): requests 27 invite, 28 join, 29 leave, answered with kind 42.
    struct Party {
        u32 leader = 0;            // creature id
        std::vector<u32> members;  // creature ids, the leader first
    };
    void partyRequest(Online& me, u8 kind, mmo::Reader& body);
    void leaveParty(u32 creature);
    void sendParty(u32 creature);
    Party* partyOf(u32 creature);
    std::vector<Party> parties_;
    std::map<u32, u32> partyInvites_; // invited creature -> the inviter
    // The time of day runs from the server's start, whoever enters when.
    std::function<Clock::time_point()> clockNow_ = [] { return Clock::now(); };
    Clock::time_point clockStart_ = Clock::now();
    std::vector<Trade> trades_;
    u32 tradeStamps_ = 0; // the last stamp handed out
};


} // namespace standin
