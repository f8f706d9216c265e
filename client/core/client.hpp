#pragma once
// The game client's one central object. It owns every piece of client state
// by value; each subsystem's methods live in that subsystem's source files.
// Every `// ---` group of methods names the files under client/ that define
// them. Members are declared in the order they are built.
//
// Index of the windows of the world, in the window list's draw order (bottom
// first; client/ui/window_list.cpp holds the rows and both orders). Each: its
// files under client/windows/ (record header first), then its record member.
//   Quest Log       character/quest_log.cpp (QuestLog in character_state.hpp)  questLog
//   Outfit          character/outfit_window.cpp                                 outfitWindow
//   Inspect         character/inspect_window.cpp                                inspectInfo
//   Context menu    client/ui/context_menu.cpp                                  contextMenu
//   World map       character/world_map.cpp                                     worldMap
//   Dungeon run     character/dungeon_run.cpp                                   dungeonRun
//   Banner          client/ui/status_lines.cpp                                  banner
//   Conversation    character/talk.cpp                                          talk, talkRect, talkButtons
//   NPC shop        commerce/shop.hpp, shop.cpp                                 shop
//   Crafting        character/crafting.cpp                                      craftingWindow
//   Depot           commerce/depot.hpp, depot.cpp                               depotWindow, depot[]
//   Market          commerce/market_state.hpp, market.cpp, market_window.cpp    market
//   Trade           commerce/trade.cpp                                          trade, tradeRect
//   Guild card      social/guild_card.cpp                                       guildWindow, guildLater
//   Guild window    social/guild_state.hpp, guild_window.cpp, guild_messages.cpp
//                                                                               guild, guildWindow
//   Paths           character/paths.cpp                                         pathsWindow
//   Bestiary        character/bestiary.cpp                                      bestiaryWindow
//   Spell book      character/spell_book.cpp                                    spellBook
//   Errand offer    character/errand_offer.cpp                                  errandOffer, offerRect
//   Log-out dialog  character/logout_dialog.cpp                                 logoutDialog
//   Store           commerce/store.hpp, store_state.hpp, store.cpp, store_pages.cpp, store_dialogs.cpp
//                                                                               store, premium
//   Amount dialog   commerce/amount_dialog.hpp, amount_dialog.cpp               amountDialog
//   Options         character/options.hpp, options.cpp                          optionsWindow
//   Death report    character/death_screen.cpp                                  deathReport, deathRect
// (The market and guild confirmations are rows of their windows' records.)
//
// The member names the game's design gives, as fields of the records:
//   shopOpen shop.open, shopKeeper shop.keeper, shopKeeperName shop.keeperName, shopItems shop.items,
//   shopLastKeeper shop.lastKeeper, shopMode shop.mode, shopSelected shop.selected, shopAmount shop.amount,
//   shopScroll shop.scroll, shopRect shop.rect, shopCloseRect shop.closeRect, shopListRect shop.listRect,
//   shopButtons shop.buttons, shopCells shop.cells;
//   depotOpen depotWindow.open, depotRect depotWindow.rect, depotMarketButton depotWindow.marketButton;
//   storeX store.x with the first letter lowered (storeOpen store.open, storeNotice store.notice, ...);
//   amountX amountDialog.x likewise (amountOpen amountDialog.open, amountOkRect amountDialog.okRect, ...);
//   optionsOpen optionsWindow.open, optionsTab optionsWindow.tab, optionsTabRects optionsWindow.tabRects,
//   and guidePage, guidePages, optionRects, guidePrevRect, guideNextRect, controlsRect, controlsScroll under
//   optionsWindow with their own names;
//   marketRect market.rect, marketListRects market.listRects, marketFieldHits market.fieldHits;
//   guildRect guildWindow.rect, guildListRect guildWindow.listRect, guildCardRect guildWindow.cardRect.
#include <SDL3/SDL_rect.h>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/core/asset_texts.hpp"
#include "client/core/render_state.hpp"
#include "client/core/sound.hpp"
#include "client/core/texture.hpp"
#include "client/session/requests.hpp"
#include "client/session/session_state.hpp"
#include "client/session/world.hpp"
#include "client/session/world_state.hpp"
#include "client/ui/ui_state.hpp"
#include "client/ui/window_list.hpp"
#include "client/windows/character/character_state.hpp"
#include "client/windows/character/options.hpp"
#include "client/windows/commerce/amount_dialog.hpp"
#include "client/windows/commerce/commerce_state.hpp"
#include "client/windows/commerce/depot.hpp"
#include "client/windows/commerce/shop.hpp"
#include "client/windows/commerce/store.hpp"
#include "client/windows/social/friends_state.hpp"
#include "client/world_view/creature_art.hpp"
#include "client/world_view/sprite_sheet.hpp"
#include "client/world_view/view_state.hpp"
#include "shared/secure_channel.hpp"
#include "shared/wire.hpp"

struct SDL_Renderer;
struct ServerLink;

// Process-wide start-up values (set by main before the Client is built).
extern std::string serverKeyText;
extern bool installedCopy;
extern std::string userFolder;

// Where a position lies, in words: the nearest place, a region, or a direction from the place.
std::string compassWords(const TilePos& p);

// The step direction of the held arrow and keypad keys, if they give one.
std::optional<Direction> keyDirection(const bool* keyboard);

// Effect names of every spell, and whether effects.txt has them.
extern std::array<std::string, kSpellCount> spellEffectNames;
extern std::array<std::string, kSpellCount> spellBoltNames;
extern std::array<bool, kSpellCount> spellHasSheet;
extern std::array<bool, kSpellCount> spellHasBolt;

inline constexpr int kCreatureKindCount = 239; // kinds 0..238; 0 is none
inline constexpr int kPanelCount = 9;
inline constexpr int kActionKeys = 10;
// The longest the connect steps (resolve, connect, hello, reply) may block start-up.
inline constexpr int kConnectBoundMs = 10000;

class Client {
public:
    Client(SDL_Renderer* renderer, const std::string& assetsFolder, bool noAudio);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // --- frame loop entry points: ui/input.cpp, ui/text_input.cpp, core/update.cpp, ui/frame_draw.cpp ---
    void keyDown(int scancode, bool ctrl);
    void textInput(const char* utf8);
    bool chatLineFocused() const; // typed text would go to the chat line: only then its caret shows
    void mouseMove(float x, float y);
    void mouseDown(u8 button, float x, float y, u64 now, bool look);
    void mouseUp(u8 button, float x, float y, bool ctrl);
    void mouseWheel(float dy);
    void update(u64 now, const bool* keyboard);
    void draw(u64 now);
    void drawWorldAndHud(u64 now, const CreatureView& own, int width);
    void setCursor();
    void freeCursors(); // before the platform layer goes down

    // --- connection and requests: session/connection.cpp, the senders session/senders.cpp ---
    bool connect(const std::string& host, u16 port);
    void send(mmo::Writer& request);
    void startReceive();
    void onReceive(const std::error_code& error, std::size_t n);
    // The n bytes just read into receiveBlock, cut into frames and dispatched; false when the link broke.
    bool takeReceived(std::size_t n);
    void onWriteComplete(const std::error_code& error, std::size_t total);
    void connectionLost(const std::string& text);
    void pollNetwork();
    // Applies one opened message body (kind byte first) at the frame's tick (session/dispatch.cpp).
    void dispatch(const u8* body, std::size_t n);
    void sendUse(const ThingPlace& thing);
    void sendLook(const TilePos& p);
    void castSpell(int spell);
    void sendPartyRequest(u8 kind, u32 creature);
    void sendPathChoice(u8 subKind, u8 value);
    void toggleMount();
    void askLogOut();
    void logOut();

    // --- keyboard and mouse input, the context menu and look text:
    //     ui/input.cpp, ui/context_menu.cpp, ui/look_text.cpp ---
    void useActionKey(int key);
    HotkeyBinding actionKeyBinding(int key) const;
    void attack(u32 creature);
    void moveItem(const ThingPlace& from, const ThingPlace& to, u16 count);
    void sendTalk(u32 creature);
    bool overWorld(float x, float y) const;
    bool overFloatingPanel(float x, float y) const;
    bool inRoundMap(float x, float y) const;
    void openContextMenu(float x, float y, u64 now, const CreatureView& self);
    SDL_FRect contextMenuRect() const;
    bool contextMenuClick(float x, float y);
    void lookAt(const ItemSlotHit* slot, float x, float y, u64 now, const CreatureView& self);
    bool commerceClick(u8 button, float x, float y); // a press while a trade waits for the thing to offer
    void leftPress(const ItemSlotHit* slot, float x, float y, u64 now, const CreatureView& self);
    void rightPressOnItem(const ItemSlotHit& slot, u64 now);
    void rightPressOnWorld(float x, float y, u64 now, const CreatureView& self);
    bool attackOrTalkAt(float x, float y, u64 now, bool exactTile);

    // --- the windows of the world, their draw and event orders and the loops over them:
    //     ui/window_list.cpp (the rows' hooks call into each window's own file) ---
    void drawWindows(u64 now);
    bool modalWindowShown() const;
    bool windowsTakePress(const WindowPress& press);
    bool windowsTakeOutsidePress(const WindowPress& press, OutsidePress step);
    bool windowsTakeDrop(const ItemDrag& drag, float x, float y, bool ctrl);
    bool windowsTakeKey(int scancode, bool ctrl);
    bool windowsTakeEscape();
    bool windowsTakeTyping(const char* text);
    bool windowsTakeWheel(float dy);
    // Entering the world, returning to the character list and losing the link.
    void resetWindows();
    void pressWindowSlot(const WindowPress& press);
    // Moves the dragged thing, or asks how many of a stack first (Ctrl moves it all).
    void dropThing(const ItemDrag& drag, const ThingPlace& to, bool ctrl);
    bool runTopClick(float x, float y);
    // The interface's part of the per-frame update, in the world, before the
    // draw: the first frame of a new layout, then each window row's update.
    void updateInterface(u64 now);
    void updateWindows(u64 now); // each row's, closing windows whose reason went away

    // --- the in-client update: core/install_update.cpp ---
    void readUpdateList(mmo::Reader& reader, u64 now);
    void readUpdateSeal(mmo::Reader& reader);
    void readUpdateChunk(mmo::Reader& reader);
    void checkUpdateWait(u64 now);
    void waitForUpdateExchange(u64 now);
    void startUpdateDownload();
    void requestNextUpdateFile();
    void requestUpdateChunk();
    void installUpdateFile();
    void refuseUpdate(const char* sentence);

    // --- server messages: session/dispatch.cpp (the table), the readers in session/*_messages.cpp ---
    // Applies one opened message body (kind byte first); now is the tick it arrived.
    void dispatch(std::span<const u8> body, u64 now);

    // --- short-lived world pictures, chat and notices:
    //     world_view/splats.cpp, ui/chat_lines.cpp and the files named below ---
    void addSplat(const CreatureView& hit, u64 now);
    void addChatLine(int tab, const std::string& text, Colour colour);
    bool channelChat(u8 chatChannel, const std::string& speaker, const std::string& text);
    // The chat window: tab names, private conversations, sending and drawing (ui/chat_window.cpp).
    void say(const std::string& line);
    void sendChatLine();
    std::string chatTabName(int tab) const;
    bool chatTabShown(int tab) const;
    int findChatTab(const std::string& name, bool create);
    void openPrivateChat(const std::string& name);
    std::string chatPrompt() const;
    bool chatTabClick(u8 button, float x, float y);
    float drawChatTabs(float x, float y);
    void drawChat(u64 now);
    // The status elements around the world view (ui/status_lines.cpp).
    void drawBanner(u64 now);
    void drawGmLine(const CreatureView& own, float s);
    // The new layout's character and target frames (ui/hud_frames.cpp).
    void drawCharacterFrame(const CreatureView& me);
    void drawTargetFrame();
    // "Fed m:ss" while food lasts at now, else "Hungry".
    std::string foodText(u64 now) const;
    // The side-panel sections in the classic columns and as floating panels (ui/panel_columns.cpp;
    // drawSidePanel in ui/side_panel.cpp).
    bool sectionShown(i32 panel) const;
    float drawSidePanel(i32 panel, const CreatureView& me, const SDL_FRect& rect, float y, float bottom);
    void drawClassicColumns(const CreatureView& own);
    void drawFloatingPanels(const CreatureView& own);
    float drawBattleList(float x, float y, float width, float bottom);
    bool headingDropSlot(float x, float y, int& column, std::size_t& index, float& markerY);
    void dropHeading(float x, float y);
    // The classic status strip (ui/status_lines.cpp).
    void drawStatusBar(const CreatureView& own);
    // The action keys and their key menu (ui/action_bar.cpp).
    void drawHudBars(const CreatureView& me);
    void drawActionBar();
    bool drawSpellEffectFrame(int spell, const SDL_FRect& dest, u8 tint);
    void drawKeyBar();
    void keyMenuPress(u8 button, float x, float y, u64 now);
    void openSpellBookToFill(int key);
    void bindItemKey(int key, u16 item);
    std::string keyMenuNowText(int key) const;
    int backpackCount(u16 item) const;
    bool spellCastable(int spell, bool checkPremium) const;
    float cooldownShare() const;
    float spellTipWidth() const;
    void drawSpellTooltip(float x, float y);
    void drawDimmableItem(u16 item, float x, float y, float k, bool dim);
    // The section bodies drawSidePanel hands over to, each returning the y below it (ui/side_panel.cpp,
    // ui/skills_section.cpp, ui/equipment_section.cpp, ui/carried_sections.cpp).
    float drawCharacterSheet(const CreatureView& me, float x, float y, float width);
    float drawSpellsSection(const SDL_FRect& rect, float y, float bottom);
    float drawSkillsSection(const CreatureView& me, const SDL_FRect& rect, float y, float bottom);
    float drawEquipmentSection(const SDL_FRect& rect, float y);
    float drawBackpackSection(const SDL_FRect& rect, float y);
    float drawContainerSection(const SDL_FRect& rect, float y);
    float drawMapBox(const CreatureView& me, float x, float y, float width);
    // The round map and the map box (ui/round_map.cpp).
    void drawRoundMap(const CreatureView& player);
    SDL_FRect roundMapButton(double angle, const char* label, bool enabled);
    std::optional<Colour> mapTileColour(const TilePos& p) const;
    void stepMapZoom(int delta);
    bool mapBoxPress(float x, float y, bool ctrl);
    void goToTile(const TilePos& tile, bool ctrl);
    // Presses on the side panel's lists and buttons (left-press steps of the mouse handler; ui/panel_presses.cpp).
    bool sidePanelPress(float x, float y, u64 now);
    bool panelButtonPress(float x, float y, u64 now);
    void fightButton(int code, u64 now);
    void menuAction(int code, u64 now);
    void sendSecureMode();
    void togglePaths();
    void toggleBestiary();

    // --- layout, settings and per-user files: core/user_files.cpp, core/sound_schedule.cpp, core/client.cpp ---
    void setClassic(bool classic);
    void loadLayout();
    void saveLayout();
    void loadSettings();
    void saveSettings();
    void applyVolume();
    void loadMinimap();
    void saveMinimap();
    void saveMinimapInBackground();
    // Makes name the owner of the tracking line and loads its errand ids.
    void loadTracking(const std::string& name);
    void saveTracking();
    void playDueSounds(u64 now);

    // --- art: core/loading.cpp, world_view/sheet_cache.cpp, world_view/sprite_caches.cpp ---
    SpriteSheet* loadSheet(const std::string& name);
    TintSprite* tintSprite(const std::string& name);
    OutfitLayers* outfitLayers(const SpriteSheet& sheet, const std::string& name);
    void drawOutfitLayers(const SpriteSheet& sheet, const std::string& name, const uint8_t* colours,
                          const SDL_FRect* src, const SDL_FRect* dst, bool warm, double angle, float brightness);

    // --- the world frame and the pieces it draws: world_view/world_frame.cpp; the pieces in world_view/
    //     ground.cpp, objects.cpp, creatures.cpp, world_drawers.cpp, walls_roofs.cpp, highlights.cpp ---
    void makeWorldTargets();
    void drawWorld(u64 now, const CreatureView& player);
    int tileToScreenX(float x) const;
    int tileToScreenY(float y) const;
    int topVisibleFloor(const TilePos& p) const;
    void drawGround(i32 x, i32 y, i32 floor, u64 now); // now: the frame's tick, for molten rock
    void drawObject(const TilePos& pos, u16 kind);
    void drawTileItems(const TilePos& pos);
    void drawCreature(const CreatureView& c, u64 now, bool shadow);
    void drawCliffFaces(const TilePos& p);
    void drawFloorEdges(const TilePos& p);
    int upperFloorEdges(const TilePos& p) const;
    void drawHighlights(u64 now, u8 floor);

    // --- ground, terrain borders, and the cliff and wall tests they read:
    //     world_view/ground.cpp, world_view/terrain_tests.cpp ---
    bool isEarthByWall(const TilePos& p) const;
    bool slopeAgainstCliff(const TilePos& p) const;
    bool isCliffAt(const TilePos& p) const;
    bool wallOrDoorAt(const TilePos& p) const;
    bool builtWallAt(const TilePos& p) const;
    bool wallBlockAt(const TilePos& p) const;
    bool wallBlockInterior(const TilePos& p) const;
    bool thickWallAt(const TilePos& p) const;
    bool doorInWallAt(const TilePos& p) const;
    int cliffMask(const TilePos& p, int cliffClass) const;
    int diagonalCliffPiece(const TilePos& p, int cliffClass, int mask) const;
    void drawGroundCell(u16 kind, int variant, const SDL_FRect& dst);
    void drawMoltenRock(const TilePos& p, const SDL_FRect& dst, u64 ticks);
    void drawGroundEdges(const TilePos& p, u16 ground, const SDL_FRect& dst);
    void drawCliffShadows(const TilePos& p, u16 ground, const SDL_FRect& dst);
    // Handed over to the wall and roof drawers (world_view/walls_roofs.cpp).
    bool drawWallFoot(const TilePos& p);
    int roofPiece(const TilePos& p);
    // Forgets the cached pieces a change of the rectangle on floor `lowest`
    // and above can have reshaped (client/world_view/walls_roofs.cpp).
    void forgetRoofPieces(i32 x, i32 y, i32 columns, i32 rows, int lowest);
    void drawRoofTile(const TilePos& p, int piece);
    void drawLeanWall(const TilePos& p, u16 kind, u8 alpha);
    void drawWall(const TilePos& p, u16 kind, u8 alpha);
    void groundRun(const TilePos& p, u16 kind, SDL_FRect& rect);
    // --- walls, doors and roofs: world_view/walls_roofs.cpp ---
    int wallHeight(const TilePos& p, u16 kind) const;
    bool openWallBlockAt(const TilePos& p) const;
    void drawWallBlock(const TilePos& p, u16 kind, u8 alpha);
    void drawWallFootPiece(const TilePos& p, int cliffClass, int quarter, int column);
    bool roofContinues(i32 x, i32 y, u8 z, u16 kind) const;
    std::pair<int, u8> roofEdgeDistance(i32 x, i32 y, u8 z, u16 kind) const;
    // reach, when given, receives the box round p that the code read.
    u64 roofShapeCode(const TilePos& p, u16 kind, RoofReach* reach = nullptr) const;
    bool groundRegion(const TilePos& p, u16 kind) const;

    // --- objects and items on tiles: world_view/objects.cpp ---
    bool drawFigure(const TilePos& pos, const SDL_FRect& cell);

    // --- creatures, outfits and mounts: world_view/creatures.cpp ---
    bool drawOutfitCreature(const CreatureView& c, u64 now);
    MountedOutfit mountedOutfit(const CreatureView& c);
    void drawMountedOutfit(const MountedOutfit& m, const uint8_t* colours, Direction facing,
                           const SheetAnimation& mountAnimation, int frame, bool walking, u64 now, float x, float y,
                           float scale);
    void drawGearLayers(int variant, uint8_t mask, const uint8_t* colours, const char* animation, int frame,
                        Direction facing, float x, float y, float scale);
    void drawHeldItem(const std::string& sheetName, u16 item, const char* animation, int frame, Direction facing,
                      float x, float y, float scale);
    void drawAddonPiece(const std::string& pieceName, const uint8_t* rgb, const char* animation, int frame,
                        Direction facing, float x, float y, float scale);

    // --- effects, missiles, splats and floating texts: world_view/effects.cpp, world_view/splats.cpp ---
    u64 effectDuration(const VisualEffect& effect) const;
    void drawEffects(u64 now);
    void drawEffectFrame(const EffectSheet& sheet, float x, float y, u64 elapsed, float angle, bool loop, float size,
                         uint8_t flip);
    void drawMissiles(u64 now);
    void drawSplats(u64 now, uint8_t floor);
    void drawFloatingTexts(u64 now);

    // --- daylight, seasons, light and mist: world_view/lighting.cpp; creature overlays: world_view/overlays.cpp ---
    float daylight(int minute) const;
    static Colour darknessColour(float daylight, bool underground);
    void drawSeasonWeather(u64 now, const CreatureView& player);
    void drawLighting(u64 now, const CreatureView& player);
    void drawLightBlob(float x, float y, float radius, Colour colour);
    void drawMist(u64 now, const CreatureView& player);
    void drawImageCover(const Texture& texture, const SDL_FRect& destination);
    void drawCreatureOverlay(const CreatureView& c, u64 now);
    float placeNameLabel(const std::string& text, float cx, float scale, float top, float lift);
    void drawOutlinedText(const std::string& text, float cx, float y, float scale, Colour colour);
    void drawNpcMark(const CreatureView& c, float x, float y, float scale);

    // --- text and filled boxes: ui/text.cpp, ui/widgets.cpp ---
    void fillRect(const SDL_FRect& rect, Colour colour);
    void drawText(const std::string& text, float x, float y, Colour colour, float scale);
    float textWidth(const std::string& text, float scale) const;
    // How far below the y it is drawn at a line of text reaches with the loaded font, shadow included.
    float textDepth(float scale) const;
    float labelTop(const SDL_FRect& box, float scale) const; // a one-line label's y, clear of the box's bottom edge

    // --- the session: session/sign_in.cpp ---
    // Signs in with the launcher's game session instead of the form.
    void signInWithSession(const std::string& text);
    // Server kind 41: back from the world to the character list, the windows reset.
    void leaveWorldToCharacters();

    // --- character, progression and account windows: windows/character/,
    //     account_screens.cpp, character_list.cpp, logout_dialog.cpp ---
    void drawLogin(float W, float H, u64 now);
    void drawCharacters(float W, float H, u64 now);
    // The background, title bar, links, panel and account message; returns the panel.
    SDL_FRect drawTitle(float W, float H, float panelMaxHeight, const std::string& title, float panelWidth);
    void drawAccountButton(const SDL_FRect& rect, const std::string& label, AccountAction action);
    void drawCharacterCard(const SDL_FRect& row, const CharacterSummary& who, const std::string& name, bool tall,
                           u64 now);
    std::string& focusedAccountField();
    void accountAction(int code);
    // Request 14 with the account name, the kept password and third.
    void sendAccountRequest(AccountMode mode, const std::string& third);
    void sendAccountForm(AccountMode mode, const std::string& second, const std::string& third);
    // Opens http:// and https:// addresses in the browser; anything else is ignored.
    void openLink(const std::string& address);
    void openLampExit(const TilePos& ring);
    void closeLogOut();
    // The Quest Log (quest_log.cpp).
    void drawQuestLog();
    void drawQuestLogList(const SDL_FRect& pane);
    void drawQuestLogDetail(const SDL_FRect& pane);
    bool questLogClick(float x, float y);
    std::vector<u16> questLogEntries(i32 tab) const;
    const Errand* questLogErrand(u16 id) const;
    void drawQuestTracker();
    // The outfit window (outfit_window.cpp): its drawing, opening and presses.
    void drawOutfit(u64 now);
    void drawOutfitPreview(const SDL_FRect& box, int row, bool wearable, u64 now);
    void openOutfitWindow();
    void outfitClick(float x, float y);
    // The inspect window (inspect_window.cpp): request 25 and the window kind 40 opens.
    void inspect(u32 creature);
    void drawInspect(u64 now);
    void onInspected(mmo::Reader& reader);
    void drawLogout();
    // The death report (death_screen.cpp) and the dungeon run panel (dungeon_run.cpp).
    void drawDeath(u64 now);
    void dismissDeathPicture(u64 now);
    void onDeathReport(mmo::Reader& reader, u64 now);
    void drawDungeon(u64 now, float scale);
    void onDungeonRun(mmo::Reader& reader, u64 now);
    void updateErrandOffer(); // per-frame: declines once the giver is out of reach
    void drawErrandOffer();
    void answerErrandOffer(u8 choice);
    // The NPC conversation window (windows/character/talk.cpp).
    void drawTalk(u64 now, float s);
    void endTalk(u64 now, bool sayBye);
    bool talkInRange(u64 now);
    bool talkCovered() const;
    std::vector<TalkTopic> talkTopics();
    bool talkClick(float x, float y, u64 now);
    // A local line of kind 17 as the conversation takes it; false when it
    // belongs to no conversation and becomes a speech bubble.
    bool talkHeard(u32 speaker, u8 chatChannel, const std::string& name, const std::string& text, u64 now);
    // The crafting window at a work station (crafting.cpp); the mouse handler opens it.
    void openBench(const TilePos& station);
    void updateBench(); // per-frame: closes once out of reach
    void drawBench();
    bool craftingClick(float x, float y);
    bool scrollBench(float steps);
    void resetBench();
    void drawPaths(u64 now);
    // The bestiary window (bestiary.cpp).
    void drawBestiary(u64 now);
    void drawBestiaryGrid(float x0, float y0, float W, float H, u64 now);
    void drawBestiaryPage(float x0, float y0, float left, float top, float W, float H, u64 now);
    // The portrait's idle frame follows now, the frame's tick.
    void drawBeast(const BestiaryEntry& entry, const SDL_FRect& box, float largest, u64 now);
    // The spell book (windows/character/spell_book.cpp).
    void drawSpellBook(u64 now);
    bool drawSpellIcon(int spell, const SDL_FRect& dest, u8 shade);
    void bindSpellKey(int key, int spell, u64 now);
    // The paths and traits window (windows/character/paths.cpp); togglePaths above opens it.
    // The world map (world_map.cpp).
    void drawWorldMap();
    void toggleWorldMap();
    // The options window and the guide (options.cpp).
    void drawOptions(float width, float height);
    void optionsAction(int code);
    void optionsClick(u8 button, float x, float y);
    bool scrollControls(float notches);

    // --- the NPC shop: windows/commerce/shop.cpp ---
    void updateShop(); // per-frame: closes once the keeper is out of reach
    void drawShop();
    bool shopClick(float x, float y);
    const ShopItem* shopRow(u16 item) const;
    int shopMaxAmount() const;
    void sendShopRequest(bool sell, u16 item, u16 count);
    void scrollShop(float steps);
    void onShop(mmo::Reader& reader); // kind 19
    void resetShop();

    // --- the depot window: windows/commerce/depot.cpp ---
    void drawDepot();
    void drawDepotMarketButton(const SDL_FRect& rect);
    void onDepotOpened(mmo::Reader& reader); // kind 24
    void onDepotClosed();                    // kind 25
    void resetDepot();

    // --- the top layer, market over the depot then the trade: windows/commerce/trade.cpp ---
    // --- the market: its record, messages, checks and keys (windows/commerce/market.cpp),
    //     its window and pages (windows/commerce/market_window.cpp) ---
    void openMarket();
    void onMarketMessage(u8 kind, mmo::Reader& reader, u64 now);
    bool marketKey(int scancode);
    void sendMarketRequest(u8 kind, u16 item);
    void marketSelectItem(u16 item);
    void marketNotice(const std::string& text, bool good);
    u64 totalCoin() const;
    u32 countStored(u16 item) const;
    u32 marketPrice() const;
    const MarketOffer* marketSelectedOffer() const;
    u32 marketTakeLimit() const;
    std::string marketOfferError() const;
    void marketAskPlace();
    void marketAskTake();
    void marketCommit();
    bool marketType(const char* text);
    bool marketTakesText() const; // a field of the market (or its confirm box) has the keyboard
    bool marketWheel(float notches);
    const std::vector<u16>& marketItemList();
    bool marketHover(const SDL_FRect& row, const SDL_FRect& box) const;
    void drawMarket(u64 now);
    void drawMarketBrowse(const SDL_FRect& page, u64 now);
    void drawMarketMine(const SDL_FRect& page);
    void drawMarketHistory(const SDL_FRect& page);
    void drawMarketConfirm();
    void marketField(const SDL_FRect& rect, int field, const char* placeholder, u64 now, bool rightAligned);
    // The scrolled list every market list uses; row(index, rowRect) draws one visible row.
    template <class Row>
    void drawList(const SDL_FRect& box, float rowHeight, std::size_t count, float& scroll, Row& row);
    // Player trade and the top layer it is drawn in (windows/commerce/trade.cpp). pickTradeItem is
    // how a menu starts a trade with a Warden: the next press on a thing worn or carried offers it.
    void onTradeMessage(mmo::Reader& reader, u64 now);
    void pickTradeItem(u32 creature);
    void offerItem(u32 partner, const ThingPlace& from, ItemSlot thing, bool wholeStack);
    // Request 50 to a Warden (warden != 0) or 52 into the open trade.
    void sendTradeOffer(u32 warden, const ThingPlace& from, u16 count);
    void sendTradeAnswer(RequestKind kind); // 51 or 54, the kind alone
    bool dropForTrade(const ThingPlace& from, ItemSlot thing, float x, float y, bool wholeStack);
    void drawTradePrompt();
    void drawTradeWindow(u64 now);
    bool tradeKey(int scancode); // Escape: ends the pick, else cancels the trade
    void resetTrade();
    // The amount dialog (windows/commerce/amount_dialog.cpp): both openers, its
    // drawing over the whole output, its presses, keys and slider.
    void openAmountDialog(i32 kind, const ThingPlace& from, const ThingPlace& to, ItemSlot thing);
    void drawAmountDialog(float width, float height);
    void confirmAmount(bool ok);
    void amountPress(u8 button, float x, float y);
    void amountKey(int scancode);
    void stepAmount(int delta);
    int amountFromSlider(float x);
    int amountCount() const; // the most that can be chosen, at least 1
    // The Dazi Ziza Store: its state, opening and typing (client/windows/commerce/store.cpp), its
    // window and pages (store_pages.cpp), its dialogs, presses, keys and requests (store_dialogs.cpp).
    void drawStore(u64 now);
    void openStore(int page);
    bool storeHasPage(i32 page);
    void storeTextInput(const char* text);
    std::string* storeFocusedText();
    void resetStore();
    void drawStoreItems(const SDL_FRect& area, u64 now);
    void drawOutfitPreview(const SDL_FRect& box, u16 look, u8 mount, const u8 colours[4], const std::string& caption,
                           u64 now);
    float drawMarkPrice(u32 price, float x, float y, float scale);
    void drawStoreSend(const SDL_FRect& area, u64 now);
    void drawStoreConfirm(u64 now);
    void drawStoreNotice();
    SDL_FRect storeDialogFrame(float height, const std::string& title);
    void storeField(const SDL_FRect& box, const std::string& label, const std::string& text, i32 field, u64 now);
    void storeKey(int scancode);
    void storeClick(float x, float y);
    u32 storeAmount() const;
    u32 storePrice(int id) const;
    std::string checkMarkTransfer() const;
    void buyStoreItem(int id);
    void sendMarks();
    void wearTitle(int title);
    // --- friends and ignore lists, private messages, the social presses and the social menu:
    //     windows/social/friends.cpp, windows/social/social_menu.cpp ---
    // Server kinds 70 to 74; the friends list, the ignore list and private messages are read here,
    // the guild's kinds handed on to onGuildMessage.
    void onSocialMessage(u8 kind, mmo::Reader& reader, u64 now);
    std::string friendsTitle();
    float drawFriends(const SDL_FRect& rect, float x, float y, float width, float bottom);
    bool textFieldKey(int scancode); // the friend field when it has the focus, else the guild window's
    bool friendFieldKey(int scancode);
    bool friendFieldType(const char* text);
    void commitFriendField();
    // list 1 the friends list (request 71), 0 the ignore list (request 72); operation 1 add, 2 remove.
    void sendListChange(u8 list, u8 operation, const std::string& name);
    bool socialClick(u8 button, float x, float y);
    void socialMenu(const std::string& name, const std::string& guildOfThatWarden,
                    const std::function<void(const std::string&, std::function<void()>)>& add);
    // The lists, the add field and the Friends section's scroll, as on entering the world.
    void resetFriends();

    // --- the guild: its state and messages windows/social/guild_messages.cpp, its window and the
    //     social layer windows/social/guild_window.cpp, the invitation card and the confirm dialog
    //     windows/social/guild_card.cpp ---
    // Kinds 70 (the guild state) and 71 (a guild notice); false for any other kind.
    bool onGuildMessage(u8 kind, mmo::Reader& reader, u64 now);
    void readGuildState(mmo::Reader& reader);
    void readGuildNotice(mmo::Reader& reader, u64 now);
    void toggleGuildWindow();
    void drawGuildWindow(u64 now);
    const std::vector<u32>& sortedGuildMembers();
    void drawGuildMembers(const SDL_FRect& box, float m, float w);
    void gwField(const SDL_FRect& rect, const std::string& label, u64 now);
    const GuildMember* guildSelectedMember() const;
    std::string guildRankName(const GuildMember& member) const;
    void guildFieldCommit();
    // Request 70: the sub-kind, then text unless the sub-kind is 0 or 5, byteValue when not
    // negative, then text2 when given. The social menu's "Invite to guild" sends sub-kind 2.
    void sendGuild(u8 subKind, const std::string& text, i32 byteValue, const std::string* text2);
    // The guild field's keys and typing, after the friend field; true when used.
    bool guildFieldKey(int scancode);
    bool guildType(const char* text);
    bool guildTakesText() const; // a guild field (or a confirm box) has the keyboard
    // True for a press the guild windows take (inside them, or anywhere while a confirmation waits).
    bool guildWheel(float notches);
    void drawGuildCard();
    void drawGuildAsk();
    void guildConfirm();

    // --- interface toolkit (text fitting, shapes, click lists, widgets, layout):
    //     ui/text_fit.cpp, ui/shapes.cpp, ui/click_lists.cpp, ui/widget_kit.cpp, ui/frame_draw.cpp, ui/layout.cpp ---
    std::string fitText(const std::string& text, float width, float scale) const;
    std::string abbreviateToFit(std::string text, float width) const;
    std::vector<std::string> wrapText(const std::string& text, float width, float scale) const;
    float drawSpacedText(const std::string& text, float x, float y, Colour colour, float scale, float spacing);
    void drawBevel(const SDL_FRect& rect, Colour first, Colour second);
    void fillCircle(float cx, float cy, float r, Colour colour);
    void drawLightDisc(float cx, float cy, float inner, float r, Colour topColour, Colour bottomColour);
    const ItemSlotHit* rectAt(float x, float y) const;
    void addTopClick(const SDL_FRect& rect, std::function<void()> action);
    void addSocialClick(const SDL_FRect& rect, std::function<void()> action);
    void addTopButton(const SDL_FRect& rect, const std::string& label, bool enabled, std::function<void()> action);
    void addButton(const SDL_FRect& rect, const std::string& label, bool enabled, std::function<void()> action);
    void addTab(const SDL_FRect& rect, const std::string& label, bool selected, std::function<void()> action);
    void drawPanel(const SDL_FRect& rect, bool framed);
    float drawWindowHeader(const SDL_FRect& rect, float y, const std::string& title);
    bool drawSectionHeading(const SDL_FRect& rect, float& y, const std::string& title, i32 panel);
    void drawCloseButton(const SDL_FRect& rect);
    // A window's frame: its panel, its title and the close box at its top right, which it returns.
    SDL_FRect drawWindowFrame(const SDL_FRect& rect, const std::string& title);
    void drawButtonFace(const SDL_FRect& rect, const std::string& label, bool enabled = true);
    void drawDisabledFace(const SDL_FRect& rect, const std::string& label);
    void drawPillButton(const SDL_FRect& rect, const std::string& label, bool active, bool enabled = true);
    void drawTextField(const SDL_FRect& rect, const std::string& label, const std::string& text, bool focused,
                       bool masked, u64 now, i32 fieldId);
    void drawBar(const SDL_FRect& rect, float fraction, Colour colour);
    void drawInsetBar(const SDL_FRect& rect);
    void drawItemIcon(u16 item, float x, float y, float k);
    void drawGearSlots(float x, float y, ItemSlot slot, const ThingPlace& place, const std::string& emptySlotName);
    // The frame's own tooltip draws at alpha 235, the widget's at 240.
    void drawItemTooltip(ItemSlot slot, u8 alpha = 240);
    // The slot box of the market and trade windows.
    void drawItemSlot(const SDL_FRect& box, ItemSlot slot);
    void drawRectOutline(const SDL_FRect& box, Colour colour);
    void drawWaiting(int W, int H, u64 now);
    void drawOverlays(u64 now, const CreatureView& own);
    void drawCentredLines(const std::vector<std::string>& lines, float firstY, float spacing, Colour colour,
                          float scale, bool outlined);
    void drawMarkIcon(float x, float y, float size);
    void drawBlessingIcon(int index, const SDL_FRect& rect, u8 brightness);
    void drawContextMenu();
    void closePrivateTab(int slot);
    // Empties the lists a frame fills while it draws, so nothing that is not
    // drawn this frame can be pressed.
    void clearFrameHits();
    void layout(int W, int H);
    void placeHudFrames(float W, float H, float chatHeight, float barsHeight);
    SDL_FPoint floatingDefault(i32 panel) const;
    bool hudMode() const;
    void toggleHudPanel(int i);
    void resetLayout();
    bool hudClick(u8 button, float x, float y);
    bool hudDragStart(u8 button, float x, float y);
    void hudDrag(float x, float y);
    bool hudRelease(float x, float y, bool ctrl);
    bool releaseMapPan(float x, float y, bool ctrl);

    // --- world state, walking, path finding and picking:
    //     session/world_state.cpp, session/walking.cpp, session/path_finding.cpp, ui/timed_texts.cpp ---
    void loadMapArea(mmo::Reader& r, i32 x, i32 y, i32 columns, i32 rows, u8 floor, bool partial);
    void onMapArea(mmo::Reader& r);        // kind 3
    void onPartialMapArea(mmo::Reader& r); // kind 4
    void cullCreatures(const TilePos& centre);
    void resetTradeAndMarket();
    void resetGuild();
    void resetOnEnteringWorld();
    CreatureView* findCreature(u32 id);
    CreatureView* findCreatureByName(const std::string& name);
    std::string ownName();
    bool isPartyMember(u32 id) const;
    bool isFriend(const std::string& name) const;
    bool isIgnored(const std::string& name) const;
    u32 tileAt(const TilePos& p) const;
    void readTileWindow(i64 px, i64 py, int z, int lowest, int top);
    u64 topThingAt(const TilePos& p) const;
    bool corpseOnTile(const TilePos& p) const; // any thing of the tile, not only the top one
    TilePos lookTarget(const TilePos& p) const;
    bool groundAbove(const TilePos& p, int top) const;
    bool isRockWallAt(const TilePos& p) const;
    bool isMidStep(const CreatureView& c, u64 now) const;
    int minuteOfDay(u64 now) const;
    void onCreatureStep(mmo::Reader& r, u64 now);
    void onGameClock(mmo::Reader& r, u64 now);
    int pathStep(const CreatureView& self, u64 now);
    bool isPathPassable(const TilePos& p) const;
    bool groundLetsPass(const TilePos& p) const;
    void stopWalk(const char* text, u64 now);
    TilePos screenToTile(float sx, float sy, u8 z) const;
    SDL_FPoint tileToScreen(float x, float y) const;
    SDL_FRect creatureRect(const CreatureView& c, u64 now);
    u32 creatureAt(float sx, float sy, u64 now, bool exactTile, bool npcs);
    void showNotice(const std::string& text, Colour colour, u64 now);
    void showBanner(std::string title, std::string subtitle, std::string body, i32 colour, u64 now);

    // --- errand, bestiary and spell-note records: session/records_errands.cpp ---
    void onErrandList(mmo::Reader& r, u64 now);
    void onErrands(const std::vector<Errand>& previous, u64 now);
    void onNpcMarks(mmo::Reader& r);
    void onBestiary(mmo::Reader& reader);
    void onSpellNotes(mmo::Reader& reader);

    // ================= state, in order of construction =================

    // player trade (client/windows/commerce/trade.cpp) and market
    TradeState trade;
    SDL_FRect tradeRect{};   // the prompt or the window as last drawn; zero without a trade
    u32 tradePickTarget = 0; // the Warden whose trade waits for a press on a thing; 0 not picking
    MarketState market; // the market and its window (windows/commerce/market_state.hpp)

    // the guild (windows/social/guild_state.hpp); the window and card rectangles are the last frame's
    GuildState guild;
    GuildWindowState guildWindow;
    std::vector<std::string> guildLater; // invitations put aside with "Later"

    // friends and the social windows' click list
    std::vector<Friend> friendsList;     // in the server's order (kind 72)
    std::vector<std::string> ignoreList; // kind 73
    u8 friendFieldFocus = 0;             // the "+ Add a friend" row is an open field taking the keyboard
    std::string friendFieldText;         // at most 20 letters, digits and spaces
    std::vector<FriendRow> friendRows;   // the Friends section's rows of the last frame
    SDL_FRect friendsBoxRect{};          // the Friends section's visible area of the last frame (the wheel)
    float friendsScroll = 0;             // the Friends section's scroll in pixels
    std::vector<ClickTarget> socialClicks;
    bool socialClicksBlocked = false; // while set, no social click is registered

    // traits and paths, bestiary, world map, spell book
    PathsWindow pathsWindow;
    PathTraits pathTraits;
    Bestiary bestiary;
    BestiaryWindow bestiaryWindow;
    WorldMapWindow worldMap;
    SpellBookState spellBook;

    // interface rectangles, drags, the round map, floating sections
    SDL_FRect viewRect{};
    SDL_FRect offerRect{}; // the errand offer window of the last frame
    SDL_FRect statusRect{};
    SDL_FRect chatRect{};
    SDL_FRect barsRect{};
    SDL_FRect leftColumnRect{};
    SDL_FRect rightColumnRect{};
    HeadingDrag headingDrag;
    PointerCursors cursors;
    HudFrameState hudFrames;
    std::array<std::array<float, 2>, kHudFrameCount> hudFrameOffset{}; // each HUD frame's move from its default place
    std::array<u8, kHudFrameCount> hudHidden{}; // HUD frames the player has hidden
    std::array<std::array<float, 2>, kActionKeys> keyIconOffset{}; // each action key's move from its place
    u8 trackerCollapsed = 0; // the errand tracker folded to its title ("tracker" of the HUD file)
    u8 firstRun = 0; // layout_hud1.txt was missing; the first frame in the world consumes it
    mmo::i32 mapZoomStep = 1; // the round map's zoom index, 0..4
    SDL_FPoint mapPan{}; // the round map's pan from the own position, in tiles
    RoundMapState roundMap;
    std::map<mmo::i32, SDL_FPoint> floatingPanels; // section id -> its top left corner
    std::set<mmo::i32> followsDefault; // floating sections still at their default place (not written to the file)
    std::vector<ClickTarget> topClicks;
    bool topClicksBlocked = false; // while set, no top click is registered
    std::vector<ItemSlotHit> itemSlotHits; // this frame's item slots, for presses, drags and tooltips
    std::vector<SDL_FRect> floatingPanelRects; // this frame's floating sections
    std::vector<CodeHit> sectionHeadings; // code: the section's PanelId

    float glassFactor = 1.0f; // panel opacity of the draw in progress (the glass guard sets it)
    mmo::i32 glassLevel = 2; // the "glass" setting, 0..3: how see-through panels are

    // splats, cloud sprite, sheet caches, wanderer gear sheets, tint caches
    std::deque<Splat> splats;
    Texture splatSheet; // the cloud sprite splats are drawn from
    std::map<std::string, std::unique_ptr<SpriteSheet>> sheetCache; // sheets loaded on first use, by name
    std::string gearSheetNames[10][2]; // the wanderer gear sheets' names: [variant][layer]
    SpriteSheet gearSheets[10][2]; // [variant][layer]
    std::map<std::string, TintSprite> tintSprites; // by sheet name, made on first use
    std::map<std::string, OutfitLayers> outfitLayerCache; // by sheet name, made on first use

    std::string assetsFolder; // always "assets"; the asset store is read from it

    // context menu, follow target, tile marks, party, inspect, log-out,
    // errand offer, dungeon run
    ContextMenu contextMenu;
    u32 followTarget = 0; // creature id followed; 0 none
    std::vector<TileMarks> tileMarks; // marked tiles, each with its own duration
    PartyInfo party;
    InspectInfo inspectInfo; // the inspect window (windows/character/inspect_window.cpp)
    LogoutDialog logoutDialog;
    ErrandOffer errandOffer;
    DungeonRun dungeonRun;

    ShopWindow shop; // the NPC shop (client/windows/commerce/shop.hpp)

    // the Dazi Ziza Store (client/windows/commerce/store*.cpp)
    PremiumState premium;
    StoreWindow store; // its window (client/windows/commerce/store.hpp)

    CraftingWindow craftingWindow; // the bench at a work station (client/windows/character/crafting.cpp)

    // the connection
    mmo::SecureChannel channel{}; // the link's keys and counters; all zero until the handshake
    SDL_Renderer* renderer = nullptr; // not owned; main destroys it after the Client
    std::unique_ptr<ServerLink> link; // the I/O context and socket (client/session/server_link.hpp)
    bool linkAlive = true; // cleared once the link has failed; never set again
    std::string disconnectText; // why the link failed or could not be made; the waiting screen shows it
    std::array<u8, 8192> receiveBlock{}; // target of each socket read
    std::vector<u8> receiveBuffer; // bytes read but not yet whole frames
    std::vector<u8> plainBuffer; // the opened body of the frame being dispatched
    // Sealed frames not yet written; the front one is being written.
    std::deque<std::vector<u8>> writeQueue;
    std::chrono::milliseconds connectBound{kConnectBoundMs}; // the bound on the connect steps; tests shorten it
    // The frame's tick while this frame's network completions run.
    u64 networkNow = 0;
    // Every request passes here before it is sealed and written, so tests
    // see what the client sends.
    std::function<void(const mmo::Writer&)> requestTap;
    // Sees every text drawn, with its place and colour, so tests can read a frame without pixels.
    std::function<void(const std::string&, float, float, Colour)> textTap;

    // the world as the server describes it
    GroundMap groundMap; // ground and object kind of every known tile, by position
    TileWindow tileWindow; // the tiles round the player, read once for the frames that draw them
    std::vector<ReceivedArea> receivedAreas; // map areas received while minimapPending (fresher than minimap.bin)
    u8 minimapPending = 0; // entered the world; minimap.bin is read once the own creature exists
    u64 nextMinimapSave = 0; // tick of the next minimap.bin save
    std::future<bool> minimapWriting; // the writer of the last timed minimap.bin save, while it runs
    PositionMap<std::vector<ItemSlot>> thingsOnTiles; // the items on each tile, bottom first
    std::unordered_map<u32, CreatureView> creatures;
    u32 attackTarget = 0; // creature id attacked; 0 none
    ItemSlot equipment[10]; // slot n at index n - 1
    ItemSlot backpack[20];
    ItemSlot depot[40];
    OpenContainer container; // the one open container
    PlayerStats stats;
    MountState mounts;
    DepotWindow depotWindow; // the depot window (client/windows/commerce/depot.hpp); depot[] above is its contents
    BagContents bags[kBagCount]; // bag n at index n - 1
    LightTimer lightTimers[10]; // item and seconds left, slot kinds 1..10
    u8 addonMasks[kOutfitAddonMasks] = {0, 0, 0, 0, 0, 0}; // add-ons owned of each of the six outfits, one bit each
    ProtectionState protection;
    u8 isPremium = 0; // the character has premium time (kinds 1 and 49)
    u8 otherCut = 0;  // 1: outfits are worn in the other cut (kinds 1 and 49)
    OutfitWindow outfitWindow;

    // the short-lived pictures of the world
    std::vector<VisualEffect> effects;
    std::vector<Missile> missiles;
    std::vector<FloatingText> floatingTexts;
    std::unordered_map<u32, SpeechBubble> speechBubbles;

    // the account
    u32 ownId = 0; // the own creature's id; 0 outside the world
    mmo::i32 accountStage = SignIn; // an AccountStage: which screen the account steps are at
    std::string accountName;
    std::string password; // kept after signing in
    std::string newCharacterName;
    std::string oldPassword;
    std::string newPassword;
    std::string recoveryEmail;
    std::string recoveryCode;
    std::string accountMessage; // the one message under the account panel
    std::string lastServerText; // the update's own sentences, shown on the title background
    u8 lostPasswordOpen = 0; // the sign-in screen shows the lost-password form
    mmo::i32 accountFocus = 0; // which account field has the keyboard (focusedAccountField)
    u8 sessionPending = 0; // a session sign-in waits for its answer
    mmo::i32 loadingPicture = -1; // loading picture 0..4 chosen with the character; -1 none yet
    mmo::i32 titleScale = 1; // the layout's uiScale, kept while the account screens raise it
    std::vector<std::string> characterNames;
    std::vector<CharacterSummary> characterSummaries;
    u32 accountPremiumDays = 0; // as the character list gives it
    mmo::i32 selectedCharacter = 0;
    std::vector<FieldHit> fieldHits; // this frame's account fields and buttons, with their action codes
    u64 deleteArmedUntil = 0; // a Delete press before this tick deletes
    // The last text of server kind 2: the server's own last words when the link then drops.
    std::string serverWords;
    // Sees every address handed to the browser; unset, SDL opens it.
    std::function<void(const std::string&)> linkOpener;
    std::string trackingOwner;        // whose line of tracking.txt is loaded
    std::set<u8> untrackedErrands;    // errands taken off the tracker
    QuestLog questLog;

    // the in-client update
    UpdateState updateState;
    bool restartRequested = false; // an update was installed; the frame loop restarts the program
    std::string statusText; // the line the signing-in screen shows ("Checking for updates...")

    // loading, character-select, level-up and conversation pictures, faces,
    // title pictures and cards
    Texture loadingImages[5]; // one per region, indexed by loadingPicture
    Texture characterSelectImage;
    Texture levelUpImage;
    Texture talkParchment;
    Texture talkCorner;
    Texture talkDivider;
    std::map<std::string, Texture> faceImages; // NPC faces, by name
    TalkState talk;
    SDL_FRect talkRect{};      // the window as drawn in the last frame; zero when it was not
    SDL_FRect talkCloseRect{};
    std::vector<TalkButton> talkButtons; // in drawing order
    u32 talkBlockedNpc = 0;    // its lines may not reopen the conversation before talkBlockedUntil
    u64 talkBlockedUntil = 0;
    mmo::i32 talkTab = -1;     // teacher view: -1 the spell kinds, 0..2 the spells of one kind
    mmo::i32 talkPage = 0;     // teacher view: page of the spell list
    Texture frontBackground;
    Texture logoImage;
    Texture cardCandlewick;
    Texture cardBrannoch;
    Texture loadingImage; // loading.png
    Texture deathImage;
    Texture deathIcons;
    Texture crests[4]; // by the player's order 1..4
    Texture markLarge;
    Texture founderBadge;
    Texture worldMapImage;
    Texture uiPanel;
    Texture uiFrame;
    Texture uiButton;

    // the death report (client/windows/character/death_screen.cpp)
    DeathReport deathReport;
    u64 deathPictureUntil = 0; // death.png covers the view until then while no report is shown
    SDL_FRect deathRect{};     // the report panel as last drawn
    SDL_FRect deathContinueRect{};

    // figure labels, side panel, links, privileges
    PositionMap<FigureLabel> figureLabels; // labels of figures on tiles, by position (look text)
    std::string sidePanelText; // a text of the side panel
    u8 sidePanelSelection = 0xFF; // selected side-panel row; 0xFF none
    std::string websiteLink;
    std::string discordLink;
    u8 privileged = 0; // a game master: faster steps, the position line, "/goto"

    // the font
    Texture fontSheets[3]; // the font at scales 1, 2 and 3; a missing one falls back to a smaller
    mmo::i32 fontHeight = 0;
    mmo::i32 fontTop = 0; // text at y has its glyph tops at floor(y) - (fontTop + 1) * scale
    std::array<Glyph, 128> glyphs{};

    // roofs, terrain and object textures, light, mist, the clock
    std::map<u64, mmo::i32> roofPieces; // roof shape code -> piece in roofs.png
    mmo::i32 roofRows = 0; // piece rows of one roof set in roofs.png
    // position key -> roof piece with the box its code read; a map change
    // forgets the pieces whose box it meets
    std::unordered_map<u64, CachedRoofPiece> roofPieceCache;
    Texture roofsTexture;
    Texture groundTexture;
    Texture bordersTexture;
    Texture cliffsTexture;
    Texture wallsTexture;
    Texture wallsLeanTexture;
    Texture lavaTexture;
    Texture objectsTexture;
    Texture shadowTexture;
    Texture lightBlob;
    Texture mistSprite;
    Texture lightMap; // multiplied over the world view by the light pass
    GameClock clock; // the game's minute and day
    float snowLevel = 0.0f; // eased towards the weather every frame
    float mistLevel = 0.0f;
    std::vector<SDL_FRect> placedLabels; // name labels placed this frame
    std::vector<std::pair<u32, const CreatureView*>> overlayOrder; // this frame's creatures by id

    // object pieces, creature and weapon sheets
    std::map<u16, ObjectArt> objectArt; // by object kind
    std::map<u16, SpriteSheet> creatureSheets; // by creature kind
    std::map<u16, std::array<SpriteSheet, 10>> weaponSheets; // by creature kind, one sheet per weapon variant

    // interface scale, zoom, section heights, resizing
    mmo::i32 uiScale = 1; // the interface scale of this frame (1 or 2)
    float viewZoom = 1.0f; // world pixels to window pixels
    std::map<mmo::i32, float> panelHeightLimit; // section id -> the height the player resized it to, unscaled
    mmo::i32 resizingPanel = -1; // the section whose grip is held; -1 none
    float resizeTop = 0; // the top of that section

    // effects and spell icons, scheduled sounds
    Texture effectsTexture;
    Texture spellsTexture;
    Texture itemsTexture;
    Texture modesTexture;
    Texture marksTexture;
    Texture corpsesTexture;
    mmo::i32 spellIconSize = 64;
    mmo::i32 spellIconColumns = 16;
    std::array<bool, kSpellCount> spellIconPresent{}; // whether spells.png has each spell's icon
    std::map<std::string, EffectSheet> effectSheets; // by sheet name (effects.txt)
    std::vector<ScheduledSound> scheduledSounds; // sounds due at a later tick

    // chat
    std::deque<ChatLine> chatLog[kChatTabCount]; // each chat tab's lines
    mmo::i32 chatTab = 0; // the tab shown
    Banner banner;
    std::string statusLine;
    Colour statusColour = 0xFFF0F0F0;
    TimedText centreMessage; // the notice in the middle of the world view
    TimedText lookText; // the last "You see ..." line
    TimedText lootPopup; // what the last loot gave
    u64 levelUpUntil = 0; // the level-up picture shows until this tick
    u64 spellCooldownUntil = 0; // the own last spell's cooldown ends at this tick
    std::string chatLine; // the chat input being typed

    OptionsWindow optionsWindow; // the options window and the guide (client/windows/character/options.hpp)
    // the frame loop's requests
    bool fullscreenRequested = false; // the frame loop toggles full screen and clears it
    bool quitRequested = false; // the frame loop ends the program
    bool fullscreenOn = false;

    // settings values
    mmo::i32 uiScaleSetting = 0; // the "ui" setting: 0 from the window size, else 1 or 2
    u8 showNames = 1;
    u8 showBattleList = 1;
    u8 showSkills = 1;
    u8 showSpells = 0;
    u8 showFriends = 1;
    u8 guideSeen = 0; // the first-time guide was shown
    u8 chaseMode = 1; // walk after the attack target
    mmo::i32 fightMode = 1; // the "fight" setting, 0..2
    u8 secureMode = 1; // the "secure" setting: secure mode on
    bool chasing = false; // walking after the attack target now
    TilePos walkGoal; // where the path finder walks to while walkGoalActive
    u8 walkGoalActive = 0;
    // An item waiting for the press that says where to use it.
    ThingPlace useTarget;
    u8 useTargetPending = 0; // set while useTarget waits for its press

    // pointer, item drag, map box zoom
    float mouseX = 0;
    float mouseY = 0;
    ItemDrag itemDrag; // the item being dragged, if any
    u8 worldPressed = 0; // the left button went down on the world view
    AmountDialogState amountDialog; // the amount dialog (client/windows/commerce/amount_dialog.hpp)
    u32 tradeOfferTarget = 0; // the Warden a trade offer of the dialog goes to; 0 the open trade
    float mapBoxZoom = 2.0f;
    SDL_FRect mapBoxRect{}; // the classic map box drawn this frame and its cell size
    float mapBoxCell = 0;

    // side-panel columns
    std::array<std::vector<mmo::i32>, 2> panelColumns{{{2, 4, 3, 8}, {0, 5, 6, 7, 1}}}; // PanelIds, top first
    std::array<u8, kPanelCount> panelFolded{}; // sections folded to their heading

    // action key bar
    SDL_FRect keyRects[kActionKeys]{}; // this frame's action key boxes
    HotkeyBinding keyBindings[kActionKeys];
    mmo::i32 keyDragSource = -1; // the action key being dragged; -1 none
    mmo::i32 keyMenuKey = -1;              // the key whose menu is open
    std::vector<KeyMenuHit> keyMenuHits;   // this frame's key menu rows
    mmo::i32 itemKeyPending = -1;          // the key the next backpack item goes on

    SoundPlayer sound;
    mmo::i32 volumeSetting = 2; // the "volume" setting, 0..3

    mmo::i32 sidePanelCounter = 200;
    mmo::i32 hoveredSpellKey = -1; // the spell of the key under the pointer this frame; -1 none
    float floatingHeights[kPanelCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0}; // as last drawn; 0 not yet
    mmo::i32 windowWidth = 1280; // the window size the last layout was made for
    mmo::i32 windowHeight = 800;

    // walking, path search, picking and the records of the errand windows
    // (client/session/world_state.hpp); the camera is the world frame's
    u32 ownStepDuration = 200; // ms the own creature's last step took
    PathSearch pathSearch;
    SDL_FPoint camera{};
    Notice notice;
    std::vector<Errand> errands;
    bool errandListSeen = false;
    std::vector<ErrandLogEntry> errandLog;
    std::vector<u8> npcMarkStates; // one mark per NPC table row: 0 none, 1 and 4 "!", else "?"
    std::map<u16, std::string> spellNotes; // NPC table row -> the teacher's note (kind 91)
    std::vector<ErrandDef> errandDefs = npcErrandDefs(); // the NPC rows' definitions, two a row
    // private chat partners (tabs 7..12), unread marks, the log's scroll
    std::string privateNames[kChatTabCount];
    u8 chatUnread[kChatTabCount] = {}; // tabs with lines not yet seen
    mmo::i32 chatScroll = 0; // lines scrolled back in the chat log

    // the world frame: its render targets, camera and floor being drawn
    mmo::i32 worldRenderScale = 1; // target pixels per world pixel
    Texture worldTarget; // the world frame is drawn here, then copied into viewRect
    Texture silhouetteTarget; // the own creature's outline when a tall object hides it
    mmo::i32 worldTargetBaseWidth = 0; // the view width the targets were made for
    WorldPixel cameraPixel{}; // the camera in target pixels, rounded once a frame; 64-bit, as tiles reach 2^31
    mmo::i32 floorOffset = 0; // floor being drawn minus the player's; 0 outside drawWorld
    mmo::i32 topFloor = 0; // the top visible floor of the last frame
    u8 playerHidden = 0; // a tall object drawn on the own floor covers the own creature
    // The tick of the world frame being drawn, for drawers that are not handed it.
    u64 worldNow = 0;
    // Sees every piece the world frame hands to a drawer, in drawing order, so
    // tests can check the order without reading pixels.
    std::function<void(const WorldPiece&)> worldDrawTap;

    u64 nextStepAt = 0; // no step request from held keys before this tick
    bool noAudio = false; // the sound output is not opened
    bool launched = false; // started by the launcher (--launched 1)
    bool newLayout = true; // the HUD layout; false is the classic columns
    mmo::i32 viewBaseWidth = 480; // the world view in art pixels before zoom
    mmo::i32 viewBaseHeight = 352;

    // private conversations and the "Skills" menu button
    u64 privateActive[6] = {0, 0, 0, 0, 0, 0}; // tick each conversation slot was last used; the oldest is reused
    u8 privatePending = 0; // an "@name" line was sent; its echo selects that tab
    // this frame's chat tab headers (zero when not shown), private close boxes, log area
    SDL_FRect chatTabRects[kChatTabCount]{};
    SDL_FRect privateCloseRects[6]{};
    SDL_FRect chatLogRect{};
    // this frame's column sections and resize grips
    std::vector<PanelDropSlot> panelDropSlots;
    std::vector<ResizeGrip> resizeGrips;
    std::vector<BattleRow> battleRows; // this frame's battle list rows
    u8 skillsWindowOpen = 0; // lights the "Skills" menu button

    // the side-panel sections' scrolls, tips and hit lists (client/ui/side_panel.cpp,
    // skills_section.cpp, equipment_section.cpp, carried_sections.cpp)
    float spellsScroll = 0;
    SDL_FRect spellsListRect{};
    std::vector<CodeHit> spellRowHits; // code: spell index
    float skillsScroll = 0;
    SDL_FRect skillsListRect{};
    std::string blessingTip;
    std::vector<CodeHit> fightButtonHits; // code: 0-2 stances, 3 chase, 4 stand, 5 secure mode
    std::vector<CodeHit> menuButtonHits;  // code: MenuAction
    std::string statusTip;
    std::string secureTip;
    std::string panelHint; // a burning light's time left, shown and emptied by the frame draw
    SDL_FPoint panelHintPoint{};
    SDL_FRect backpackSectionRect{}; // a drop there goes into the backpack
    SDL_FRect containerCloseRect{};
    ItemSlot hoveredItem{}; // the market or trade slot under the pointer this frame

    // The windows of the world, their draw and event orders (ui/window_list.cpp).
    WindowList windows = worldWindows();

private:
    void loadAssets();
};
