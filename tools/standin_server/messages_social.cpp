/*
 * Builds trade, market, guild and friends messages as byte sequences, with no state kept between
 * calls. Each builder opens a Writer with its message kind, appends fields in the order the reader
 * takes them, and returns it. A list goes out as a count followed by that many entries, and the
 * count helpers return the number actually announced, so a loop must run to that result and not to
 * the vector's size.
 */
#include "tools/standin_server/messages_social.hpp"

#include <algorithm>

#include "tools/standin_server/messages_play.hpp"

namespace standin {

namespace {

// Clamps before the cast, because 65536 would otherwise wrap to a written count of 0 while the
// caller's loop still appended entries the reader does not expect.
std::size_t count16(mmo::Writer& w, std::size_t n) {
    n = std::min<std::size_t>(n, 65535);
    w.u16(static_cast<u16>(n));
    return n;
}

// Each thing takes six bytes. An empty list is still sent as its zero count, which keeps the
// fields after it in place.
void writeThings(mmo::Writer& w, const std::vector<TradeThing>& things) {
    const std::size_t n = writeCount8(w, things.size());
    for (std::size_t i = 0; i < n; ++i) w.u16(things[i].item).u16(things[i].count).u8(things[i].place).u8(things[i].slot);
}

void writeOffers(mmo::Writer& w, const std::vector<MarketOffer>& offers) {
    const std::size_t n = writeCount8(w, offers.size());
    for (std::size_t i = 0; i < n; ++i) {
        const MarketOffer& o = offers[i];
        w.u32(o.id).u32(o.left).u32(o.price).u32(o.ends).u8(o.own);
    }
}

void writeNames(mmo::Writer& w, const std::vector<std::string>& names) {
    const std::size_t n = writeCount8(w, names.size());
    for (std::size_t i = 0; i < n; ++i) w.str(names[i]);
}

} // namespace

// The leading 0 fills the same position as t.state in tradeState. Both layouts share one kind, so
// this byte is what tells them apart.
mmo::Writer tradeEnded(bool completed, const std::string& text) {
    mmo::Writer w(ServerKind::PlayerTrade);
    w.u8(0).u8(completed ? 1 : 0).str(text);
    return w;
}

// t.state must not be 0 here, as that value announces the shorter layout of tradeEnded. The
// partner's accepted flag sits between the two lists, not beside the own flag.
mmo::Writer tradeState(const TradeOffers& t) {
    mmo::Writer w(ServerKind::PlayerTrade);
    w.u8(t.state).u32(t.partner).str(t.name).u32(t.stamp).u16(t.delayMs).u8(t.ownAccepted);
    writeThings(w, t.own);
    w.u8(t.partnerAccepted);
    writeThings(w, t.partners);
    return w;
}

mmo::Writer marketSummary(u64 bank, u64 extra, u16 waiting, u8 standing,
                          const std::vector<MarketSummaryEntry>& entries) {
    mmo::Writer w(ServerKind::MarketSummary);
    writeU64(w, bank);
    writeU64(w, extra);
    w.u16(waiting).u8(standing);
    const std::size_t n = count16(w, entries.size());
    for (std::size_t i = 0; i < n; ++i) {
        const MarketSummaryEntry& e = entries[i];
        w.u16(e.item).u16(e.sellCount).u32(e.sellPrice).u16(e.buyCount).u32(e.buyPrice);
    }
    return w;
}

// Nothing in the bytes marks an offer as sell or buy; only the order of the two lists does.
mmo::Writer marketOffers(u16 item, u32 recentPrice, u16 recentDeals, const std::vector<MarketOffer>& sell,
                         const std::vector<MarketOffer>& buy) {
    mmo::Writer w(ServerKind::MarketOffers);
    w.u16(item).u32(recentPrice).u16(recentDeals);
    writeOffers(w, sell);
    writeOffers(w, buy);
    return w;
}

// Both sides share one list here, so each entry carries its own side byte.
mmo::Writer marketOwn(const std::vector<OwnOffer>& offers, const std::vector<MarketDeal>& deals) {
    mmo::Writer w(ServerKind::MarketOwnOffers);
    const std::size_t n = writeCount8(w, offers.size());
    for (std::size_t i = 0; i < n; ++i) {
        const OwnOffer& o = offers[i];
        w.u32(o.id).u8(o.side).u16(o.item).u32(o.left).u32(o.price).u32(o.ends);
    }
    const std::size_t m = writeCount8(w, deals.size());
    for (std::size_t i = 0; i < m; ++i) {
        const MarketDeal& d = deals[i];
        w.u8(d.side).u16(d.item).u32(d.amount).u32(d.price).u32(d.age);
    }
    return w;
}

mmo::Writer marketNotice(bool good, const std::string& text) {
    mmo::Writer w(ServerKind::MarketNotice);
    w.u8(good ? 1 : 0).str(text);
    return w;
}

// The first byte says whether the guild block follows. Without a guild, the invitations come
// directly after it, and they are written in both cases. guild->online is sent as given, not
// counted from the members.
mmo::Writer guildState(const std::optional<Guild>& guild, const std::vector<std::string>& invitations) {
    mmo::Writer w(ServerKind::GuildState);
    w.u8(guild ? 1 : 0);
    if (guild) {
        w.str(guild->name).str(guild->motd).u8(guild->rank).u32(guild->online);
        const std::size_t n = count16(w, guild->members.size());
        for (std::size_t i = 0; i < n; ++i) {
            const GuildMember& m = guild->members[i];
            w.str(m.name).u8(m.rank).str(m.title).u32(m.level).u8(m.order).u8(m.online);
        }
        writeNames(w, guild->invited);
    }
    writeNames(w, invitations);
    return w;
}

mmo::Writer guildNotice(bool good, const std::string& text) {
    mmo::Writer w(ServerKind::GuildNotice);
    w.u8(good ? 1 : 0).str(text);
    return w;
}

mmo::Writer friendsList(const std::vector<Friend>& friends) {
    mmo::Writer w(ServerKind::FriendsList);
    const std::size_t n = writeCount8(w, friends.size());
    for (std::size_t i = 0; i < n; ++i) w.str(friends[i].name).u8(friends[i].online);
    return w;
}

mmo::Writer ignoreList(const std::vector<std::string>& names) {
    mmo::Writer w(ServerKind::IgnoreList);
    writeNames(w, names);
    return w;
}

mmo::Writer privateMessage(u8 kind, const std::string& name, const std::string& text) {
    mmo::Writer w(ServerKind::PrivateMessage);
    w.u8(kind).str(name).str(text);
    return w;
}

} // namespace standin
