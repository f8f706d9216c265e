#pragma once
// Every request the client sends: one builder per kind, so the byte layout of
// each request is written in exactly one place. A builder returns the frame
// under construction; Client::send fills the length.
#include <array>
#include <string>

#include "client/session/world.hpp"
#include "shared/message_kinds.hpp"
#include "shared/wire.hpp"

using mmo::RequestKind;

// Requests 71 and 72 send at most this many bytes of a name.
inline constexpr std::size_t kListNameBytes = 20;

// The account requests open with this constant.
inline constexpr u16 kAccountConstant = 24;

// Field helpers: pos is i32 x, i32 y, u8 z; a place is u8 place, then the
// position for the map (place 0), else the u8 slot.
void writePosition(mmo::Writer& w, const TilePos& p);
void writeThingPlace(mmo::Writer& w, const ThingPlace& t);

mmo::Writer requestOf(RequestKind kind);

mmo::Writer stepRequest(Direction direction);                                     // 2
mmo::Writer attackRequest(u32 creature);                                          // 3, 0 stops
mmo::Writer moveRequest(const ThingPlace& from, const ThingPlace& to, u16 count); // 5
mmo::Writer useRequest(const ThingPlace& thing);                                  // 6
mmo::Writer closeContainerRequest();                                              // 7
mmo::Writer sayRequest(u8 channel, const std::string& text);                      // 8
mmo::Writer turnRequest(Direction direction);                                     // 9
mmo::Writer greetRequest(u32 npc);                                                // 10
mmo::Writer buyRequest(u32 keeper, u16 item, u16 count);                          // 11
mmo::Writer sellRequest(u32 keeper, u16 item, u16 count);                         // 12
mmo::Writer useOnRequest(const ThingPlace& thing, const TilePos& target);         // 13
mmo::Writer accountRequest(u8 mode, const std::string& account, const std::string& password,
                           const std::string& third);                             // 14
mmo::Writer updateListRequest();                                                  // 15, 0
mmo::Writer updateChunkRequest(u16 fileIndex, u32 offset);                        // 15, 1
mmo::Writer fightModeRequest(u8 mode);                                            // 16
mmo::Writer lookRequest(const TilePos& p);                                        // 17
mmo::Writer giveUpErrandRequest(u8 errand);                                       // 18
mmo::Writer outfitRequest(u16 outfit, const std::array<u8, 4>& colours, u8 addons); // 19
mmo::Writer mountRequest(u8 mount);                                               // 20, 0 gets down
mmo::Writer inspectRequest(u32 creature);                                         // 25
mmo::Writer logOutRequest();                                                      // 26
mmo::Writer partyRequest(RequestKind kind, u32 creature);                         // 27, 28, 29
mmo::Writer craftRequest(u8 recipe);                                              // 40
mmo::Writer sessionRequest(const std::string& account, const u8 token[32]);       // 41
mmo::Writer storeStateRequest();                                                  // 42, 0
mmo::Writer storeBuyRequest(u8 storeItem, u32 price, const std::string& text);    // 42, 1
mmo::Writer storeSendRequest(u32 amount, const std::string& name);                // 42, 2
mmo::Writer storeTitleRequest(u8 title);                                          // 42, 3
mmo::Writer tradeOfferRequest(u32 warden, u8 place, u8 slot, u16 count);          // 50
mmo::Writer tradeAcceptRequest();                                                 // 51
mmo::Writer tradeChangeRequest(u8 place, u8 slot, u16 count);                     // 52, 0 takes back
mmo::Writer tradeConfirmRequest(bool accept, u32 stamp);                          // 53
mmo::Writer tradeCancelRequest();                                                 // 54
mmo::Writer marketSummaryRequest();                                               // 55
mmo::Writer marketItemRequest(u16 item);                                          // 56
mmo::Writer marketPlaceRequest(u8 side, u16 item, u32 amount, u32 price);         // 57
mmo::Writer marketTakeRequest(u32 offer, u32 amount, u32 price);                  // 58
mmo::Writer marketCancelRequest(u32 offer);                                       // 59
mmo::Writer secureModeRequest(bool on);                                           // 60
mmo::Writer pathsRequest(u8 subKind, u8 value);                                   // 61
mmo::Writer bestiaryRequest();                                                    // 62
mmo::Writer guildRequest(u8 subKind); // 70; the sub-kind's own fields are appended by the guild window
mmo::Writer friendsRequest(bool add, const std::string& name);                    // 71
mmo::Writer ignoreRequest(bool add, const std::string& name);                     // 72
mmo::Writer privateMessageRequest(const std::string& recipient, const std::string& text); // 73
mmo::Writer errandAnswerRequest(u8 context, u8 choice);                           // 90
