// The two small guild windows of the social layer: the invitation card that
// offers Join, Decline and Later at the top of the world view while the player,
// in no guild and with the guild window closed, holds an invitation; and the
// confirm dialog over the guild window that asks before an action that cannot
// be taken back.
#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"

namespace {

constexpr mmo::u8 kAnswer = 4, kLeave = 5, kRemove = 6, kHandOver = 8, kDisband = 9;
constexpr float kCardWidth = 300, kCardHeight = 62, kAskWidth = 320;
// The card sits below the trade prompt while that is up.
constexpr mmo::u8 kTradePrompt = 1;

struct GuildAsk {
    std::string title, body, confirm;
};

GuildAsk askFor(mmo::i32 pending, const GuildState& guild, const std::string& n) {
    const std::string& g = guild.name;
    switch (pending) {
    case PendingDisband:
        return {"Disband the guild?", g + " will be gone for good, for every member. This cannot be undone.", "Disband"};
    case PendingLeave:
        return {"Leave the guild?",
                guild.members.size() < 2 ? "You are its last member: " + g + " will be disbanded."
                                         : "You will need a new invitation to come back to " + g + ".",
                "Leave"};
    case PendingRemove: return {"Remove " + n + "?", n + " will no longer be a member of " + g + ".", "Remove"};
    default: return {"Hand over the guild?", n + " will lead " + g + ", and you will be an Officer.", "Make leader"};
    }
}

} // namespace

void Client::drawGuildCard() {
    guildCardRect = {};
    if (guild.inGuild || guildWindow.open) return;
    const auto held = std::find_if(guild.invitations.begin(), guild.invitations.end(), [&](const std::string& name) {
        return std::find(guildLater.begin(), guildLater.end(), name) == guildLater.end();
    });
    if (held == guild.invitations.end()) return;
    const std::string name = *held;
    const auto s = static_cast<float>(uiScale);
    const float W = kCardWidth * s, H = kCardHeight * s;
    const float x = std::floor(viewRect.x + (viewRect.w - W) / 2);
    float y = std::floor(std::max(0.0f, viewRect.y) + (newLayout && privileged ? 22 * s : 14 * s));
    // Below the trade prompt as drawn this frame (it is drawn first), which
    // grows with the counts it shows.
    if (trade.state == kTradePrompt && tradeRect.h > 0) y = std::max(y, tradeRect.y + tradeRect.h + 8 * s);
    guildCardRect = {x, y, W, H};
    fillRect({x + 3 * s, y + 3 * s, W, H}, colourOf(0, 0, 0, 110));
    drawPanel(guildCardRect, true);
    drawWindowHeader(guildCardRect, y + 6 * s, fitText(name + " invites you to join", 276 * s, s));
    const float bw = (W - 24 * s - 8 * s) / 3, by = y + 34 * s, bh = 20 * s;
    addButton({x + 12 * s, by, bw, bh}, "Join", true, [this, name] { sendGuild(kAnswer, name, 1, nullptr); });
    addButton({x + 12 * s + bw + 4 * s, by, bw, bh}, "Decline", true,
              [this, name] { sendGuild(kAnswer, name, 0, nullptr); });
    addButton({x + 12 * s + 2 * (bw + 4 * s), by, bw, bh}, "Later", true, [this, name] {
        guildLater.push_back(name);
        sound.play(SoundId::Click, 1.0f);
    });
}

void Client::drawGuildAsk() {
    const auto s = static_cast<float>(uiScale);
    const GuildAsk ask = askFor(guildWindow.pending, guild, guildWindow.selected);
    const std::vector<std::string> lines = wrapText(ask.body, 296 * s, s);
    const float W = kAskWidth * s, H = (13 * static_cast<float>(lines.size()) + 66) * s;
    const float x = std::floor(guildRect.x + (guildRect.w - W) / 2), y = std::floor(guildRect.y + (guildRect.h - H) / 2);
    const SDL_FRect frame{x, y, W, H};
    fillRect({x + 4 * s, y + 4 * s, W, H}, colourOf(0, 0, 0, 120));
    drawPanel(frame, true);
    drawWindowHeader(frame, y + 6 * s, fitText(ask.title, 296 * s, s));
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(lines[i], x + 12 * s, y + 28 * s + 13 * s * static_cast<float>(i), colourOf(214, 216, 222), s);
    // The window under the dialog blocked its own buttons; these two must register.
    socialClicksBlocked = false;
    const float by = y + H - 30 * s;
    addButton({x + 12 * s, by, 140 * s, 20 * s}, ask.confirm + "  (Enter)", true, [this] { guildConfirm(); });
    addButton({x + 168 * s, by, 140 * s, 20 * s}, "Back  (Esc)", true, [this] {
        guildWindow.pending = NothingPending;
        sound.play(SoundId::Click, 1.0f);
    });
}

void Client::guildConfirm() {
    const i32 pending = guildWindow.pending;
    guildWindow.pending = NothingPending;
    const GuildMember* member = guildSelectedMember();
    const std::string name = member ? member->name : std::string();
    switch (pending) {
    case PendingDisband: sendGuild(kDisband, guild.name, -1, nullptr); break;
    case PendingLeave: sendGuild(kLeave, {}, -1, nullptr); break;
    case PendingRemove:
        if (member) sendGuild(kRemove, name, -1, nullptr);
        break;
    case PendingHandOver:
        if (member) sendGuild(kHandOver, name, -1, nullptr);
        break;
    default: break;
    }
}
