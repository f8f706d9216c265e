#pragma once
// The kind byte that opens every message of the game protocol, named once for
// both programs and the stand-in servers. Only the numbers are shared: each
// side writes and reads the fields of a kind by itself, so that a misreading
// on one side still shows against the other.
#include "shared/types.hpp"

namespace mmo {

// The byte after the length of every request a program sends.
enum class RequestKind : u8 {
    Step = 2,
    Attack = 3,
    Move = 5,
    Use = 6,
    CloseContainer = 7,
    Say = 8,
    Turn = 9,
    Greet = 10,
    Buy = 11,
    Sell = 12,
    UseOn = 13,
    Account = 14,
    Update = 15,
    FightMode = 16,
    Look = 17,
    GiveUpErrand = 18,
    Outfit = 19,
    Mount = 20,
    Inspect = 25,
    LogOut = 26,
    PartyInvite = 27,
    PartyJoin = 28,
    PartyLeave = 29,
    Status = 30, // the launcher's world-status poll and account keep-alive
    Craft = 40,
    SessionSignIn = 41,
    Store = 42,
    TradeOffer = 50,
    TradeAccept = 51,
    TradeChange = 52,
    TradeConfirm = 53,
    TradeCancel = 54,
    MarketSummary = 55,
    MarketItem = 56,
    MarketPlace = 57,
    MarketTake = 58,
    MarketCancel = 59,
    SecureMode = 60,
    Paths = 61,
    Bestiary = 62,
    Guild = 70,
    Friends = 71,
    Ignore = 72,
    PrivateMessage = 73,
    ErrandAnswer = 90,
};

// The first byte of every message body a server sends. The game client reads
// 1 to 91 except WorldStatus and GameSession, which only the launcher reads.
enum class ServerKind : u8 {
    EnteredWorld = 1,
    ServerText = 2,
    MapArea = 3,
    PartialMapArea = 4,
    CreatureAppears = 5,
    CreatureGone = 6,
    CreatureStep = 7,
    CreatureHealth = 8,
    HitOrHeal = 9,
    MessageWithKind = 10,
    ThingsOnTile = 12,
    EquipmentAndBackpack = 13,
    Statistics = 14,
    ContainerOpened = 15,
    ContainerClosed = 16,
    SpokenText = 17,
    CreatureTurns = 18,
    NpcShop = 19,
    VisualEffect = 20,
    OneTile = 21,
    Missile = 22,
    CharacterList = 23,
    DepotOpened = 24,
    DepotClosed = 25,
    GameClock = 26,
    UpdateList = 27,
    UpdateChunk = 28,
    ErrandList = 29,
    Mounts = 30,
    OwnedAddons = 31,
    Inspected = 40,
    BackToCharacters = 41,
    Party = 42,
    TileMarks = 43,
    NpcMarks = 44, // and the finished errands
    WorldStatus = 45,
    AreaSpell = 46,
    DungeonRun = 47,
    GameSession = 48,
    PremiumState = 49,
    StoreResult = 50,
    PlayerTrade = 55,
    MarketSummary = 56,
    MarketOffers = 57, // the offers on one item
    MarketOwnOffers = 58, // the player's offers and deals
    MarketNotice = 59,
    DeathReport = 62,
    Blessings = 63,
    Protection = 64,
    FigureLabel = 65,
    AttackTarget = 66,
    GuildState = 70,
    GuildNotice = 71,
    FriendsList = 72,
    IgnoreList = 73,
    PrivateMessage = 74,
    Traits = 75, // traits and paths
    Bestiary = 76,
    UpdateSeal = 77,
    LightTimers = 78,
    BagContents = 79,
    ErrandOffer = 90,
    SpellNotes = 91,
};

constexpr u8 kindByte(RequestKind k) { return static_cast<u8>(k); }
constexpr u8 kindByte(ServerKind k) { return static_cast<u8>(k); }

} // namespace mmo
