#pragma once
// Records of the character, progression and account windows that the rest
// of the client reads or writes. The windows themselves fill in the rest.
#include <SDL3/SDL_rect.h>

#include <optional>
#include <string>
#include <vector>

#include "client/session/world.hpp"
#include "client/ui/ui_state.hpp"

// AccountStage values.
enum AccountStage : mmo::i32 { SignIn = 0, CharacterList = 1, EnteringWorld = 2, InWorld = 3, SigningIn = 4 };

// AccountMode: the mode byte of the account request.
enum class AccountMode : mmo::u8 {
    LogIn = 0,
    PickCharacter = 1,
    CreateAccount = 2,
    CreateCharacter = 3,
    RequestSession = 4,
    DeleteCharacter = 5,
    ChangePassword = 6,
    SetRecoveryEmail = 7,
    SendRecoveryCode = 8,
    ResetPassword = 9,
};

// The action codes of Client::accountAction, as the fields and buttons of the
// account screens register them in fieldHits and the keys pass them. Kept as
// plain codes (in their own namespace) because a hit carries an int.
namespace account_actions {
enum AccountAction : mmo::i32 {
    FocusAccount = 0,
    FocusPassword = 1, // also the "Old password" field of the character list
    LogIn = 2,
    CreateAccount = 3,
    CreateCharacter = 4,
    LogOut = 5,
    OpenWebsite = 6,
    OpenDiscord = 7,
    FocusNewPassword = 8,
    DeleteCharacter = 9,
    ChangePassword = 10,
    ForgotPassword = 11,
    BackToSignIn = 12,
    FocusRecoveryEmail = 13,
    FocusCode = 14,
    EmailCode = 15,
    SetPassword = 16,
    SaveRecoveryEmail = 17,
    FirstCharacter = 18, // 18 + n picks character n
};
} // namespace account_actions
using account_actions::AccountAction;

struct CharacterSummary {
    std::string name;
    mmo::u32 level = 1;
    mmo::u16 outfit = 0;
    mmo::u8 order = 0;  // 0..4
    mmo::u8 region = 0; // 0..13
};

// Where the Warden stands on its order's paths, as server kind 75 tells it.
struct PathTraits {
    mmo::u8 path = 0;                       // 0 none, 1..8 a path
    mmo::u8 ranks[6] = {0, 0, 0, 0, 0, 0}; // of the path's six traits
    mmo::u8 points = 0;                     // trait points not yet spent
    mmo::u32 leaveCost = 0;                 // copper
    mmo::u8 capstone = 0;                   // 1 when the level-60 capstone is the Warden's
};

struct PathsWindow {
    mmo::u8 open = 0;
    SDL_FRect rect{}; // zero in a frame without the window
};

// The world map over the view; opened by its menu action, and only
// while its picture is loaded.
struct WorldMapWindow {
    mmo::u8 open = 0;
    SDL_FRect rect{}; // the picture as drawn in the last frame; zero when it was not
};

struct BestiaryLoot {
    std::string item;
    mmo::u16 chance = 0; // tenths of a percent; 0 shows no odds
};

// One creature kind met. Elements are damage taken in percent (blades, ember,
// zarvo, the light, storm, rime, gloom); 100 is plain harm.
struct BestiaryEntry {
    std::string name;
    mmo::u16 kind = 0;
    mmo::u32 killed = 0;
    mmo::u32 nextBounty = 0; // 0: every bounty paid
    mmo::u32 health = 0;
    mmo::u32 experience = 0;
    mmo::u8 knowledge = 0;   // marks reached, 0..3
    mmo::u8 elements[7] = {100, 100, 100, 100, 100, 100, 100};
    std::vector<BestiaryLoot> loot;
};

struct Bestiary {
    std::vector<BestiaryEntry> entries;
    mmo::u16 totalKinds = 0;
    mmo::i32 selected = 0;
};

// A bestiary page's element lines, each list joined by ", "; empty lists are not shown.
struct BestiaryElementLists {
    std::string untouched, shrugsOff, weakTo;
};
BestiaryElementLists bestiaryElementLists(const BestiaryEntry& entry);

struct BestiaryWindow {
    mmo::u8 open = 0;
    SDL_FRect listRect{};
    mmo::i32 scroll = 0;
    mmo::u8 showPage = 0;
    SDL_FRect rect{};
};

// SpellBookTab: which of the book's lists is shown.
enum SpellBookTab : mmo::i32 { LearnedSpells = 0, SpellsToLearn = 1, AllSpells = 2 };

// The spell book; tab, selection and scroll survive closing, the key slot does not.
struct SpellBookState {
    mmo::u8 open = 0;
    mmo::i32 tab = LearnedSpells;
    float scroll = 0;          // of the list, in pixels
    mmo::i32 selection = -1;   // spell row in the detail pane, -1 none
    mmo::i32 keyToFill = -1;   // action key 0..9 a spell is being chosen for, -1 none
    SDL_FRect rect{};          // both zero in a frame without the book
    SDL_FRect listRect{};
};

// QuestLogTab: the Quest Log's three tabs.
enum QuestLogTab : mmo::i32 { CurrentTab = 0, AvailableTab = 1, CompletedTab = 2 };
// A Quest Log selection of 1000 or more is an NPC with work on offer (1000 + its row).
inline constexpr mmo::u16 kOfferSelection = 1000;

struct QuestLogRowHit {
    SDL_FRect rect{};
    mmo::u16 id = 0; // an errand id, or kOfferSelection + NPC row
};
struct QuestLogBoxHit {
    SDL_FRect rect{};
    mmo::u8 id = 0;
};

struct QuestLog {
    mmo::u8 open = 0;
    mmo::i32 tab = CurrentTab;
    mmo::u16 selection = 0;   // 0: none
    mmo::u8 abandonArmed = 0; // the errand Abandon was pressed on once; 0: none
    float scroll = 0;
    std::string hint; // of this frame only
    SDL_FRect rect{}, closeRect{}, listRect{}, abandonRect{};
    SDL_FRect tabRects[3]{};
    std::vector<QuestLogRowHit> rowHits;
    std::vector<QuestLogBoxHit> boxHits;
    SDL_FRect trackerRect{};     // the errand tracker's panel
    SDL_FRect trackerFoldRect{}; // its fold button, new layout only
};

struct OutfitWindow {
    mmo::u8 open = 0;
    mmo::i32 outfit = 0;
    mmo::u8 colours[4] = {0, 0, 0, 0};
    mmo::u8 mount = 0;
    mmo::u8 addons = 0;
    mmo::u8 title = 0;
    SDL_FRect rect{};
    // The buttons drawn last frame: previous and next outfit, mount and title, the two add-ons.
    SDL_FRect previousOutfit{}, nextOutfit{}, previousMount{}, nextMount{}, previousTitle{}, nextTitle{};
    SDL_FRect addonToggles[2]{};
    SDL_FRect confirm{}, close{};
};

// The outfit row of a look, -1 for a look that is none of them.
int outfitIndexOfLook(mmo::u16 look);

// Another Warden as server kind 40 describes them; the inspect window shows it while open.
struct InspectInfo {
    mmo::u8 open = 0;
    mmo::u32 id = 0;
    std::string name;
    std::string detailText; // a line under the order name, the server's to choose
    mmo::u32 level = 0;
    mmo::u8 order = 0;
    mmo::u16 look = 0;
    bool hasPremium = false;
    bool isGamemaster = false;
    mmo::u8 title = 0;      // 0..4, 0 when absent
    ItemSlot equipment[10]; // slot kinds 1..10 at index kind - 1
    mmo::u16 skills[14] = {};
    mmo::u8 blessings = 0;  // bit i: blessing i held
    std::string noteText, noteDetail;
    // As last drawn; zeroed at the start of every draw.
    SDL_FRect closeBox{};
    SDL_FRect rect{};
};

// The log-out dialog: its confirm and Stay buttons and itself as last drawn
// (empty while it is closed).
struct LogoutDialog {
    mmo::u8 open = 0;
    SDL_FRect confirm{}, cancel{}, rect{};
    std::optional<TilePos> lampExit; // the ring of lamplight that opened the leave form
};

// One fighting or trade skill that fell a level on a death.
struct SkillLoss {
    mmo::u8 skill = 0; // 0..13
    mmo::u16 before = 0;
    mmo::u16 after = 0;
};

// The last death as the server reported it (kind 62); the panel shows while shown is set.
struct DeathReport {
    mmo::u8 shown = 0;
    mmo::u64 receivedAt = 0;
    mmo::u32 levelBefore = 0;
    mmo::u32 levelAfter = 0;
    mmo::u64 experienceLost = 0;
    mmo::u8 percent = 100; // the server's; never shown
    mmo::u8 flags = 0;     // DeathFlag bits
    mmo::u8 blessingsSpent = 0; // bits 0..4
    std::string slayer;
    std::vector<SkillLoss> skillLosses;
    std::vector<ItemSlot> dropped;
};

namespace death_flags {
enum DeathFlag : mmo::u8 {
    PremiumSoftened = 1,
    BlessingsKeptAll = 2,
    SlayerOnlyCorpse = 4,
};
} // namespace death_flags

// One member of the party in a dungeon run.
struct DungeonMember {
    std::string name;
    mmo::u8 status = 0; // 0 still inside, 1 fallen, 2 left, 3 climbed out (above 3 reads as 3)
    mmo::u8 health = 0; // percent of full health
};

// The timed dungeon the party runs (kind 47); no panel while state is 0.
struct DungeonRun {
    mmo::u8 state = 0; // 0 no run, 1 running, 2 the master has fallen
    std::string name;
    mmo::u32 secondsLeft = 0; // when this update was read
    mmo::u8 hallsCleared = 0;
    mmo::u8 hallsTotal = 0;
    std::vector<DungeonMember> members;
    mmo::u64 updatedAt = 0;
    mmo::u64 startedAt = 0; // kept while state and name stay the same
};

struct ErrandOffer {
    mmo::u8 open = 0;
    mmo::u8 context = 0;
    SDL_FRect accept{}, decline{};
    mmo::u8 shown = 0;
    mmo::u8 handIn = 0;
    mmo::u32 npc = 0;
    mmo::u8 levelHint = 0;
    std::string heading, body, asked, where;
    mmo::u32 experience = 0;
    mmo::u32 copper = 0;
    mmo::u16 rewardItem = 0;
    mmo::u16 rewardCount = 0;
    std::string thanks;
};

struct TalkTopic {
    std::string label;
    std::string keyword;
};

// One pressable area of the conversation window: what a press says or does.
struct TalkButton {
    SDL_FRect rect{};
    std::string keyword;
};

// The conversation with one NPC, written by server kind 17.
struct TalkState {
    std::string npcName; // as the NPC's lines name it; the key into the NPC table
    std::string npcText; // the NPC's last line
    mmo::u32 npcId = 0;
    mmo::u8 isOpen = 0;
};

// The crafting window at a work station (client/windows/character/crafting.cpp).
struct CraftingWindow {
    mmo::u8 open = 0;
    TilePos pos;              // the station's tile
    mmo::i32 selection = -1;  // the chosen recipe's table index; -1 none
    float scroll = 0;         // the recipe list's offset in pixels
    // As the last frame drew them; zeroed at the start of every frame.
    SDL_FRect rect{}, closeRect{}, makeRect{}, listRect{};
    std::vector<CodeHit> rowHits; // code: the recipe's table index
};

// The options window's action codes: its settings rows, the outfit (no row)
// and the two buttons at the bottom.
inline constexpr int kOptionCount = 16;
namespace option_codes {
enum OptionCode : mmo::i32 {
    FullScreen = 0,
    InterfaceSize = 1,
    Names = 2,
    BattleList = 3,
    SeeThrough = 4,
    Sound = 5,
    Chase = 6,
    Outfit = 7,
    Mount = 8,
    Layout = 9,
    ResetLayout = 10,
    RoundMap = 11,
    ErrandsList = 12,
    KeysBar = 13,
    ExitGame = 14,
    BackToGame = 15,
};
} // namespace option_codes
using option_codes::OptionCode;

// OptionsTab: the options window's three tabs.
enum OptionsTab : mmo::i32 { SettingsTab = 0, ControlsTab = 1, GuideTab = 2 };
