#pragma once
// Builders of the messages the client hands to its trade, market, guild and
// friends readers, in wire order, one small function per kind.
#include <optional>
#include <string>
#include <vector>

#include "tools/standin_server/messages.hpp"

namespace standin {

struct TradeThing {
    u16 item = 0;
    u16 count = 0;
    u8 place = 0;
    u8 slot = 0;
};

struct TradeOffers {
    u8 state = 1; // 1, 2 or 3
    u32 partner = 0;
    std::string name;
    u32 stamp = 0;
    u16 delayMs = 0;
    u8 ownAccepted = 0;
    std::vector<TradeThing> own;
    u8 partnerAccepted = 0;
    std::vector<TradeThing> partners;
};

struct MarketSummaryEntry {
    u16 item = 0;
    u16 sellCount = 0;
    u32 sellPrice = 0;
    u16 buyCount = 0;
    u32 buyPrice = 0;
};

struct MarketOffer {
    u32 id = 0;
    u32 left = 0;
    u32 price = 0;
    u32 ends = 0;
    u8 own = 0;
};

struct OwnOffer {
    u32 id = 0;
    u8 side = 0;
    u16 item = 0;
    u32 left = 0;
    u32 price = 0;
    u32 ends = 0;
};

struct MarketDeal {
    u8 side = 0;
    u16 item = 0;
    u32 amount = 0;
    u32 price = 0;
    u32 age = 0;
};

struct GuildMember {
    std::string name;
    u8 rank = 0;
    std::string title;
    u32 level = 1;
    u8 order = 0;
    u8 online = 0;
};

// The part of kind 70 present only while the player is in a guild.
struct Guild {
    std::string name;
    std::string motd;
    u8 rank = 0;
    u32 online = 0;
    std::vector<GuildMember> members;
    std::vector<std::string> invited;
};

struct Friend {
    std::string name;
    u8 online = 0;
};

mmo::Writer tradeEnded(bool completed, const std::string& text);                         // 55, state 0
mmo::Writer tradeState(const TradeOffers& t);                                           // 55, states 1 to 3
mmo::Writer marketSummary(u64 bank, u64 extra, u16 waiting, u8 standing,
                          const std::vector<MarketSummaryEntry>& entries);              // 56
mmo::Writer marketOffers(u16 item, u32 recentPrice, u16 recentDeals, const std::vector<MarketOffer>& sell,
                         const std::vector<MarketOffer>& buy);                          // 57
mmo::Writer marketOwn(const std::vector<OwnOffer>& offers, const std::vector<MarketDeal>& deals); // 58
mmo::Writer marketNotice(bool good, const std::string& text);                           // 59
mmo::Writer guildState(const std::optional<Guild>& guild, const std::vector<std::string>& invitations); // 70
mmo::Writer guildNotice(bool good, const std::string& text);                            // 71
mmo::Writer friendsList(const std::vector<Friend>& friends);                            // 72
mmo::Writer ignoreList(const std::vector<std::string>& names);                          // 73
// kind: 0 received from the named Warden, 1 the own message echoed, 2 a note.
mmo::Writer privateMessage(u8 kind, const std::string& name, const std::string& text);  // 74

} // namespace standin
