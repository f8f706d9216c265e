// The guild's two server messages: the whole guild state (kind 70), applied
// only when every field was read, and a guild notice (kind 71). The Guild
// chat tab follows membership: the message of the day goes in when it is new
// to the player, and the tab empties when the player leaves.
#include <algorithm>

#include "client/core/client.hpp"
#include "shared/message_kinds.hpp"

namespace {

constexpr int kServerLogTab = 3;
constexpr int kGuildTab = 6;
constexpr mmo::u16 kMaxGuildText = 65535;
constexpr mmo::u64 kNoticeMs = 7000;

// Reads a u8 count of strings; stops at the first that cannot be read.
void readNames(mmo::Reader& r, std::vector<std::string>& names) {
    const mmo::u8 n = r.u8();
    for (mmo::u8 i = 0; i < n && r.ok; ++i) {
        std::string name = r.str(kMaxGuildText);
        if (r.ok) names.push_back(std::move(name));
    }
}

} // namespace

bool Client::onGuildMessage(u8 kind, mmo::Reader& reader, u64 now) {
    switch (static_cast<mmo::ServerKind>(kind)) {
    case mmo::ServerKind::GuildState: readGuildState(reader); return true;
    case mmo::ServerKind::GuildNotice: readGuildNotice(reader, now); return true;
    default: return false;
    }
}

void Client::readGuildState(mmo::Reader& r) {
    GuildState next;
    next.inGuild = r.u8() != 0 ? 1 : 0;
    if (next.inGuild) {
        next.name = r.str(kMaxGuildText);
        next.motd = r.str(kMaxGuildText);
        next.rank = r.u8();
        next.online = r.u32();
        const u16 n = r.u16();
        for (u16 i = 0; i < n && r.ok; ++i) {
            GuildMember m;
            m.name = r.str(kMaxGuildText);
            m.rank = r.u8();
            m.title = r.str(kMaxGuildText);
            m.level = r.u32();
            m.order = r.u8();
            m.online = r.u8() != 0 ? 1 : 0;
            if (r.ok) next.members.push_back(std::move(m));
        }
        readNames(r, next.invited);
    }
    readNames(r, next.invitations);
    if (!r.ok) return;

    const bool sameMotd = guild.inGuild && guild.name == next.name && guild.motd == next.motd;
    if (next.inGuild && !next.motd.empty() && !sameMotd)
        addChatLine(kGuildTab, "Message of the day: " + next.motd, Theme::Parchment);
    if (!next.inGuild && guild.inGuild) {
        chatLog[kGuildTab].clear();
        chatUnread[kGuildTab] = 0;
        if (chatTab == kGuildTab) {
            chatTab = 0;
            chatScroll = 0;
        }
    } else if (next.inGuild && !guild.inGuild) {
        chatUnread[kGuildTab] = 0; // joining does not light the tab
    }
    guild = std::move(next);
    if (!guildWindow.selected.empty() &&
        std::none_of(guild.members.begin(), guild.members.end(),
                     [&](const GuildMember& m) { return m.name == guildWindow.selected; }))
        guildWindow.selected.clear();
    std::erase_if(guildLater, [&](const std::string& name) {
        return std::find(guild.invitations.begin(), guild.invitations.end(), name) == guild.invitations.end();
    });
}

void Client::readGuildNotice(mmo::Reader& r, u64 now) {
    const bool good = r.u8() != 0;
    const std::string text = r.str(kMaxGuildText);
    if (!r.ok) return;
    guildWindow.notice = text;
    guildWindow.noticeGood = good ? 1 : 0;
    guildWindow.noticeUntil = now + kNoticeMs;
    const Colour colour = good ? Theme::Good : Theme::TextWhite;
    addChatLine(kServerLogTab, text, colour);
    if (!guildWindow.open) showNotice(text, colour, now);
    if (good) sound.play(SoundId::Click, 1.0f);
}
