#pragma once
// The scripted world: accounts with their characters, the map round the start,
// the creatures standing in it, and the answers to the account, session, step
// and log-out requests.
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shared/crypto.hpp"
#include "shared/wire.hpp"
#include "tools/standin_server/faults.hpp"
#include "tools/standin_server/messages.hpp"

namespace standin {

struct Character {
    CharacterSummary summary;
    u32 id = 0; // the creature id while in the world
    u16 look = 1;
    std::array<u8, 4> colours{78, 69, 58, 76};
    Pos pos;
};

struct Account {
    std::string name;
    std::string password;
    u32 premiumDays = 0;
    u32 balance = 0; // Dazi Zizas
    std::vector<Character> characters;
};

struct SessionToken {
    std::string account;
    std::array<u8, 32> token{};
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
};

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

// Walkable ground that no solid object stands on.
bool isOpenTile(const Tile& t);
// The neighbour in a step direction 0..7; the position itself for any other.
Pos stepTarget(const Pos& p, u8 direction);

class World {
public:
    explicit World(WorldScript script);

    // The requests the world answers: 14 account, 41 session sign-in, 2 step,
    // 26 log out, 30 world status. False for any other kind; a malformed body
    // is ignored.
    bool request(Peer& peer, u8 kind, mmo::Reader& body);
    // The connection has ended: its creature leaves the world.
    void leave(Peer& peer);

    u16 playersOnline() const { return static_cast<u16>(online_.size()); }
    void setConnections(u16 n) { connections_ = n; }
    const WorldScript& script() const { return script_; }
    // The build the world status reports, unless the script names one.
    void setPublishedBuild(const std::string& build);
    // Token sign-in accepts a granted token for this long, once.
    static constexpr std::chrono::minutes kTokenLife{10};

private:
    struct Online {
        Peer* peer;
        Creature creature;
        std::size_t account; // accounts are never removed, so the index stays good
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
    void step(Peer& peer, u8 direction);
    void logOut(Peer& peer);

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
};

} // namespace standin
