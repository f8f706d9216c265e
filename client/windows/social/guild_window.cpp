// The guild window and the social layer it is drawn in. Without a guild the
// window lists the invitations the player holds and offers to found one; in a
// guild it shows the rank, the message of the day, the member table and the
// buttons of every guild action, each enabled only for the ranks the server
// allows. Every action is one request (kind 70) which the server answers with
// a fresh guild state; what cannot be taken back waits for the confirm dialog
// (guild_card.cpp). One text field takes the guild name, an invitee, the
// message of the day or a rank title.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"
#include "client/session/requests.hpp"
#include "client/ui/text.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

namespace {

// Each frame the window is drawn from the stored guild state, and every button or press area is
// registered with its action while it is drawn. The actions change the window's own state or send
// a request; none writes to the guild record. fieldMode and pending steer drawing and input alike:
// a waiting confirmation takes the keys first, then an open field, then the window itself. The
// selection is held as a name and looked up afresh, because a new guild state replaces the member
// list.
constexpr Colour kOfficerBlue = colourOf(190, 210, 240);
constexpr Colour kInvitedName = colourOf(190, 170, 220);

constexpr mmo::u8 kAskState = 0, kFound = 1, kInvite = 2, kWithdraw = 3, kAnswer = 4, kPromote = 7, kMotdSub = 10,
                  kTitleSub = 11;
constexpr mmo::u8 kLeaveSub = 5;
constexpr mmo::u32 kFoundingLevel = 20;
// Used for the explaining text only; the button that starts founding tests the level and not the
// money.
constexpr mmo::u64 kFoundingFee = 20000; // copper
constexpr float kWindowWidth = 470, kInGuildHeight = 322, kNoGuildHeight = 228;
constexpr float kListHeight = 110, kRowHeight = 14;

// Ranks above leader count as member, so 7 becomes 0. This also keeps the index in rankName within
// its three names.
mmo::u8 shownRank(mmo::u8 rank) { return rank > kGuildLeader ? kGuildMember : rank; }

const char* rankName(mmo::u8 rank) {
    static const char* const names[3] = {"Member", "Officer", "Leader"};
    return names[shownRank(rank)];
}

// Only 1 to 4 index the table; 0 and anything higher show a dash.
const char* orderText(mmo::u8 order) { return order >= 1 && order <= 4 ? orderNames[order] : "-"; }

// Limits in bytes, which are characters here since guildType lets in printable ASCII only. The
// default serves the invitee's name.
std::size_t fieldLimit(mmo::i32 mode) {
    switch (mode) {
    case GuildNameField: return 24;
    case MotdField: return 100;
    case TitleField: return 16;
    default: return 20;
    }
}

// Strips spaces at both ends and keeps those inside: in "  Ann Lee " the first letter is at 2 and
// the last at 8, so 7 characters remain. Text of spaces alone must return early, since substr
// throws on a start of npos.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The clip stays in force for all later drawing until it is reset with a null rectangle, which the
// caller must do.
void clipTo(SDL_Renderer* renderer, const SDL_FRect& r) {
    const SDL_Rect box{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
    SDL_SetRenderClipRect(renderer, &box);
}

} // namespace

// Opening and closing both drop a half-typed field and a waiting confirmation. Opening also asks
// the server for the state; until it answers, the window draws the one it has.
void Client::toggleGuildWindow() {
    guildWindow.open = guildWindow.open ? 0 : 1;
    guildWindow.fieldMode = NoGuildField;
    guildWindow.pending = NothingPending;
    guildWindow.fieldText.clear();
    if (guildWindow.open) sendGuild(kAskState, {}, -1, nullptr);
}

// Writes the fields in a fixed order: the text, then one byte, then a second text. A negative
// byteValue or a null text2 leaves that field out. Asking for the state and leaving carry no text
// at all. Promoting Ann thus sends "Ann" and 1, while a rank title sends the member's name and
// then the title, even an empty one.
void Client::sendGuild(u8 subKind, const std::string& text, i32 byteValue, const std::string* text2) {
    auto request = guildRequest(subKind);
    if (subKind != kAskState && subKind != kLeaveSub) request.str(text);
    if (byteValue >= 0) request.u8(static_cast<u8>(byteValue));
    if (text2 != nullptr) request.str(*text2);
    send(request);
}

// The pointer leads into guild.members and holds only until the next guild state replaces that
// list, so actions that run later must look it up again or keep a copy of the name.
const GuildMember* Client::guildSelectedMember() const {
    if (guildWindow.selected.empty()) return nullptr;
    for (const GuildMember& m : guild.members)
        if (m.name == guildWindow.selected) return &m;
    return nullptr;
}

// A title given by the leader replaces the rank's own name in the table, but colours and
// permissions still follow the rank.
std::string Client::guildRankName(const GuildMember& member) const {
    return member.title.empty() ? rankName(member.rank) : member.title;
}

void Client::drawGuildWindow(u64 now) {
    const auto s = static_cast<float>(uiScale);
    GuildWindowState& gw = guildWindow;
    const bool inGuild = guild.inGuild != 0;
    const float W = kWindowWidth * s, H = (inGuild ? kInGuildHeight : kNoGuildHeight) * s;
    const float x = std::floor(viewRect.x + (viewRect.w - W) / 2), y = std::floor(viewRect.y + (viewRect.h - H) / 2);
    // Kept for guildWheel, which tests the pointer against it, and for the confirm dialog, which
    // centres itself on it.
    guildRect = {x, y, W, H};
    drawPanel(guildRect, true);
    drawWindowHeader(guildRect, y + 6 * s, inGuild ? fitText(guild.name, 430 * s, s) : "Guild");

    // The close box stays pressable under the confirm dialog.
    const SDL_FRect close{x + 448 * s, y + 6 * s, 14 * s, 15 * s};
    drawCloseButton(close);
    socialClicksBlocked = false;
    addSocialClick(close, [this] {
        sound.play(SoundId::Click, 1.0f);
        guildWindow.open = 0;
        guildWindow.fieldMode = NoGuildField;
        guildWindow.pending = NothingPending;
        guildWindow.fieldText.clear();
    });
    // From here on the window's press areas are held back while a confirmation waits. The close
    // box had to be registered before this line, and drawGuildAsk lifts the block again for its
    // own buttons, so it must be drawn afterwards.
    socialClicksBlocked = gw.pending != NothingPending;

    const float m = x + 12 * s, w = 446 * s;
    float t = y + 28 * s;
    // The notice sits at the bottom edge until its time runs out. One line is centred in that
    // strip; of a longer text the first two lines are shown.
    if (now < gw.noticeUntil && !gw.notice.empty()) {
        const std::vector<std::string> lines = wrapText(gw.notice, w, s);
        const Colour colour = gw.noticeGood ? colourOf(150, 230, 150) : colourOf(255, 170, 140);
        if (lines.size() == 1) {
            drawText(lines[0], m, y + H - 24 * s, colour, s);
        } else {
            drawText(lines[0], m, y + H - 29 * s, colour, s);
            drawText(lines[1], m, y + H - 19 * s, colour, s);
        }
    }
    // Most buttons below are disabled while a field is open, so they cannot switch its mode and
    // replace text that is being typed.
    const bool fieldOpen = gw.fieldMode != NoGuildField;

    if (!inGuild) {
        if (guild.invitations.empty()) {
            drawText("You belong to no guild.", m, t, Theme::TextWhite, s);
            t += 16 * s;
        }
        // At most three invitations fit above the founding text; a fourth shows once an earlier
        // one has left the list.
        const std::size_t shown = std::min<std::size_t>(guild.invitations.size(), 3);
        for (std::size_t i = 0; i < shown; ++i) {
            // Copied for the two actions, which run after drawing, when the invitations may
            // already have been replaced.
            const std::string name = guild.invitations[i];
            const float row = t + 22 * s * static_cast<float>(i);
            drawText(fitText(name + " has invited you.", w - 150 * s, s), m, row + 5 * s, Theme::Gold, s);
            addButton({m + w - 144 * s, row, 70 * s, 18 * s}, "Join", true, [this, name] { sendGuild(kAnswer, name, 1, nullptr); });
            addButton({m + w - 70 * s, row, 70 * s, 18 * s}, "Decline", true,
                      [this, name] { sendGuild(kAnswer, name, 0, nullptr); });
        }
        t += 22 * s * static_cast<float>(shown);
        fillRect({m, t + 6 * s, w, 1}, colourOf(60, 66, 80));
        drawText("Found a guild", m, t + 14 * s, Theme::Gold, s);
        const std::string about = "A Warden of level " + std::to_string(kFoundingLevel) +
                                  " or more may found a guild. The fee is " + moneyText(kFoundingFee) +
                                  ", taken from your bank first, then from your purse. The name is 3 to 24 "
                                  "letters and begins with a capital.";
        float line = t + 29 * s;
        for (const std::string& l : wrapText(about, w, s)) {
            drawText(l, m, line, Theme::TextPale, s);
            line += 14 * s;
        }
        const float by = y + H - 48 * s;
        if (gw.fieldMode == GuildNameField) {
            gwField({m, by, w, 18 * s}, "Name", now);
        } else {
            // The field takes this button's place once pressed. The level test here only decides
            // whether it can be pressed; the request itself goes out from guildFieldCommit.
            addButton({m, by, 150 * s, 18 * s}, "Found a guild...", stats.level >= kFoundingLevel, [this] {
                guildWindow.fieldMode = GuildNameField;
                guildWindow.fieldText.clear();
                guildWindow.pending = NothingPending;
            });
            if (stats.level < kFoundingLevel)
                drawText("You are level " + std::to_string(stats.level) + ".", m + 158 * s, by + 5 * s, Theme::TextGrey,
                         s);
        }
        // Everything below may rely on the player being in a guild.
        return;
    }

    const u8 rank = shownRank(guild.rank);
    const bool leader = rank == kGuildLeader, officer = rank == kGuildOfficer;
    const bool manages = leader || officer;
    char heading[160];
    std::snprintf(heading, sizeof heading, "Your rank: %s      Members: %zu (%u in the world)", rankName(rank),
                  guild.members.size(), guild.online);
    drawText(heading, m, t, Theme::TextGrey, s);

    const bool noMotd = guild.motd.empty();
    // Officers and the leader get 64 scaled pixels less for the text, room for the Edit button of
    // 58 and a gap of 6. Only the first two lines are drawn.
    const std::vector<std::string> motd = wrapText(noMotd ? "No message of the day." : guild.motd,
                                                   manages ? w - 64 * s : w, s);
    for (std::size_t i = 0; i < std::min<std::size_t>(motd.size(), 2); ++i)
        drawText(motd[i], m, t + 14 * s + 11 * s * static_cast<float>(i), noMotd ? Theme::TextGrey : Theme::Parchment,
                 s);
    if (manages)
        addButton({m + w - 58 * s, t + 10 * s, 58 * s, 18 * s}, "Edit", !fieldOpen, [this] {
            guildWindow.fieldMode = MotdField;
            // Editing starts from the present message rather than an empty field.
            guildWindow.fieldText = guild.motd;
            guildWindow.pending = NothingPending;
        });

    drawText("Name", m + 14 * s, t + 40 * s, Theme::Bronze, s);
    drawText("Rank", m + 152 * s, t + 40 * s, Theme::Bronze, s);
    drawText("Level", m + 292 * s, t + 40 * s, Theme::Bronze, s);
    drawText("Order", m + 338 * s, t + 40 * s, Theme::Bronze, s);
    const SDL_FRect box{m, t + 52 * s, w, kListHeight * s};
    // Remembered so that the wheel scrolls only while the pointer is over the list.
    guildListRect = box;
    drawGuildMembers(box, m, w);

    // Invited names, each withdrawn by a press on it.
    const float b = box.y + box.h + 5 * s;
    if (manages && !guild.invited.empty()) {
        drawText("Invited:", m, b, Theme::TextGrey, s);
        float ix = m + textWidth("Invited: ", s);
        for (const std::string& name : guild.invited) {
            // The " x" after the name lies inside its press area.
            const float nw = textWidth(name, s);
            // The names stay on one line; the first that would pass the right edge ends the loop,
            // so those after it are not shown.
            if (ix + nw + 14 * s > m + w) break;
            const SDL_FRect hit{ix, b - 2 * s, nw + 10 * s, 12 * s};
            const bool hover = !socialClicksBlocked && mmo::pointInRect(hit, mouseX, mouseY);
            drawText(name + " x", ix, b, hover ? Theme::TextWhite : kInvitedName, s);
            addSocialClick(hit, [this, name] { sendGuild(kWithdraw, name, -1, nullptr); });
            ix += nw + 18 * s;
        }
    }

    const GuildMember* selected = guildSelectedMember();
    // True only for a selected member other than the player. It guards the actions that make no
    // sense on oneself, and since it implies a selection, selected may be read after it.
    const bool another = selected != nullptr && selected->name != ownName();
    // Name and rank are copied because the button actions outlive this frame's pointer. With
    // nobody selected the rank falls back to member, so the label reads "Promote" on a disabled
    // button.
    const std::string chosen = selected ? selected->name : std::string();
    const u8 chosenRank = selected ? shownRank(selected->rank) : kGuildMember;
    const float row1 = b + 14 * s, row2 = b + 36 * s, bw = 146 * s, bh = 18 * s;
    // One button serves both directions: the byte is 0 to demote an officer and 1 to promote a
    // member.
    addButton({m, row1, bw, bh}, chosenRank == kGuildOfficer ? "Demote" : "Promote", !fieldOpen && leader && another,
              [this, chosen, chosenRank] { sendGuild(kPromote, chosen, chosenRank == kGuildOfficer ? 0 : 1, nullptr); });
    // Asks only for a selection, so the leader may set a title of their own. The action looks the
    // member up again and starts from the present title.
    addButton({m + 150 * s, row1, bw, bh}, "Rank title", !fieldOpen && leader && selected != nullptr, [this] {
        const GuildMember* member = guildSelectedMember();
        guildWindow.fieldMode = TitleField;
        guildWindow.fieldText = member ? member->title : std::string();
        guildWindow.pending = NothingPending;
    });
    // This and the other buttons with dots for removing, leaving and disbanding only set pending;
    // guildConfirm sends the request after the player agrees.
    addButton({m + 300 * s, row1, bw, bh}, "Make leader...", !fieldOpen && leader && another,
              [this] { guildWindow.pending = PendingHandOver; });
    // The leader may remove anyone else, an officer only plain members.
    addButton({m, row2, bw, bh}, "Remove...", !fieldOpen && another && (leader || (officer && chosenRank == kGuildMember)),
              [this] { guildWindow.pending = PendingRemove; });
    // The test of another comes before selected->online and keeps a null pointer from being read.
    addButton({m + 150 * s, row2, bw, bh}, "Message", !fieldOpen && another && selected->online, [this, chosen] {
        openPrivateChat(chosen);
        guildWindow.open = 0;
        guildWindow.fieldMode = NoGuildField;
        guildWindow.pending = NothingPending;
        guildWindow.fieldText.clear();
    });
    if (selected == nullptr) drawText("Choose a member.", m + 306 * s, b + 41 * s, Theme::TextGrey, s);

    const float by = y + kInGuildHeight * s - 48 * s;
    // The field is drawn where the Invite and Leave buttons would be, so the method ends here.
    if (fieldOpen) {
        std::string label = "Name";
        if (gw.fieldMode == InviteField) label = "Invite";
        else if (gw.fieldMode == MotdField) label = "Message";
        else if (gw.fieldMode == TitleField) label = "Title for " + fitText(gw.selected, 90 * s, s);
        gwField({m, by, w, 18 * s}, label, now);
        return;
    }
    addButton({m, by, bw, bh}, "Invite...", manages, [this] {
        guildWindow.fieldMode = InviteField;
        guildWindow.fieldText.clear();
        guildWindow.pending = NothingPending;
    });
    // A leader with other members is offered Disband in place of Leave. A leader who is the last
    // member gets Leave, and the confirm dialog then says that the guild will be disbanded.
    if (leader && guild.members.size() > 1)
        addButton({m + w - bw, by, bw, bh}, "Disband...", true, [this] { guildWindow.pending = PendingDisband; });
    else
        addButton({m + w - bw, by, bw, bh}, "Leave...", true, [this] { guildWindow.pending = PendingLeave; });
}

// The digest covers everything the order reads (FNV-1a over each member's
// online flag, rank and name), so a frame that finds it unchanged keeps the
// order without lowering a single name.
const std::vector<u32>& Client::sortedGuildMembers() {
    u64 h = 0xcbf29ce484222325ull;
    auto mix = [&h](u64 v) { h = (h ^ v) * 0x100000001b3ull; };
    mix(guild.members.size());
    for (const GuildMember& m : guild.members) {
        mix(m.online);
        // Mixes the rank as the sort sees it, so a change between two values that both read as
        // member does not cause a new sort.
        mix(shownRank(m.rank));
        for (const char ch : m.name) mix(static_cast<u8>(ch));
        // No single byte can equal 0x100, so this marks the end of a name and keeps its last
        // letters apart from the next member's flags.
        mix(0x100);
    }
    std::vector<u32>& order = guildWindow.order;
    // The size test also keeps every index within the member list, whatever the digests say.
    if (h == guildWindow.orderDigest && order.size() == guild.members.size()) return order;
    guildWindow.orderDigest = h;
    // Each name is lowered once here instead of twice in every comparison. The table is indexed by
    // the member's place in guild.members, not by its place in the sorted order.
    std::vector<std::string> lowered;
    lowered.reserve(guild.members.size());
    for (const GuildMember& m : guild.members) lowered.push_back(mmo::toLower(m.name));
    order.resize(guild.members.size());
    for (u32 i = 0; i < order.size(); ++i) order[i] = i;
    // Online members first, then the higher rank, then the name in lower case.
    std::stable_sort(order.begin(), order.end(), [&](u32 x, u32 y) {
        const GuildMember &a = guild.members[x], &b = guild.members[y];
        if (a.online != b.online) return a.online > b.online;
        if (shownRank(a.rank) != shownRank(b.rank)) return shownRank(a.rank) > shownRank(b.rank);
        return lowered[x] < lowered[y];
    });
    return order;
}

void Client::drawGuildMembers(const SDL_FRect& box, float m, float /*w*/) {
    const auto s = static_cast<float>(uiScale);
    fillRect(box, colourOf(22, 25, 32));
    drawBevel(box, Theme::EdgeDark, Theme::EdgeLight);
    std::vector<const GuildMember*> order;
    for (u32 i : sortedGuildMembers()) order.push_back(&guild.members[i]);
    // At scale 1, ten members need 10 * 14 + 4 = 144 pixels; a box of 110 then allows a scroll of
    // 0 to 34.
    const float content = static_cast<float>(order.size()) * kRowHeight * s + 4 * s;
    // Limited on every draw, because the list may have shrunk since the last frame and guildWheel
    // checks only the lower end.
    guildWindow.scroll = std::clamp(guildWindow.scroll, 0.0f, std::max(0.0f, content - box.h));
    const std::string me = ownName();
    // One pixel is left out at the top and bottom so that scrolled rows do not paint over the
    // bevel.
    clipTo(renderer, {box.x, box.y + 1, box.w, box.h - 2});
    for (std::size_t i = 0; i < order.size(); ++i) {
        const GuildMember& member = *order[i];
        const SDL_FRect row{box.x + 1, box.y + 2 * s - guildWindow.scroll + kRowHeight * s * static_cast<float>(i),
                            box.w - 8 * s, kRowHeight * s};
        if (row.y + row.h <= box.y || row.y >= box.y + box.h) continue;
        // The clip cuts only the drawing. A half-hidden row must have its press area cut as well,
        // or it would reach over the headings above or the buttons below.
        const SDL_FRect part = intersectRect(row, box);
        const bool isSelected = member.name == guildWindow.selected;
        if (isSelected) fillRect(row, Theme::SelectedFill);
        else if (!socialClicksBlocked && mmo::pointInRect(part, mouseX, mouseY)) fillRect(row, Theme::TabFill);
        fillRect({row.x + 5 * s, row.y + 5 * s, 4 * s, 4 * s},
                 member.online ? colourOf(120, 220, 120) : colourOf(90, 92, 100));
        // Being offline outweighs being oneself: the player's own row is gold only while it is
        // marked online.
        const Colour text = !member.online ? Theme::Offline : member.name == me ? Theme::Gold : Theme::TextWhite;
        const float ty = row.y + 3 * s;
        drawText(fitText(member.name, 132 * s, s), m + 14 * s, ty, text, s);
        const u8 rank = shownRank(member.rank);
        drawText(fitText(guildRankName(member), 134 * s, s), m + 152 * s, ty,
                 rank == kGuildLeader        ? Theme::Gold
                     : rank == kGuildOfficer ? kOfficerBlue
                                             : text,
                 s);
        drawText(fitText(std::to_string(member.level), 42 * s, s), m + 292 * s, ty, text, s);
        drawText(orderText(member.order), m + 338 * s, ty, text, s);
        const std::string name = member.name;
        // A second press on the selected member clears the selection.
        addSocialClick(part, [this, name] {
            sound.play(SoundId::Click, 1.0f);
            guildWindow.selected = guildWindow.selected == name ? std::string() : name;
        });
    }
    SDL_SetRenderClipRect(renderer, nullptr);
    if (content > box.h) {
        const SDL_FRect track{box.x + box.w - 5 * s, box.y + 2 * s, 2 * s, box.h - 4 * s};
        fillRect(track, Theme::TabFill);
        // The thumb's share of the track is the box's share of the content, never under 12 scaled
        // pixels. With a box of 110, a track of 106 and content of 144 it is about 81 long, and a
        // full scroll of 34 moves it the remaining 25.
        const float thumb = std::max(box.h * track.h / content, 12 * s);
        const float at = track.y + guildWindow.scroll / std::max(content - box.h, 1.0f) * (track.h - thumb);
        fillRect({track.x, at, track.w, thumb}, Theme::Bronze);
    }
}

// The text box fills the space between the label and the buttons. The 116 kept free on the right
// are two buttons of 54 and two gaps of 4.
void Client::gwField(const SDL_FRect& r, const std::string& label, u64 now) {
    const auto s = static_cast<float>(uiScale);
    drawText(label, r.x, r.y + 5 * s, Theme::TextGrey, s);
    const float left = r.x + textWidth(label, s) + 6 * s;
    const SDL_FRect box{left, r.y, r.x + r.w - 116 * s - left, r.h};
    fillRect(box, colourOf(18, 20, 26));
    drawRectOutline(box, Theme::Bronze);
    // When the text is too wide, characters are dropped from the front of this copy, so the end
    // being typed stays in view and fieldText is untouched.
    std::string shown = guildWindow.fieldText + ((now / 500) % 2 == 1 ? "_" : "");
    while (textWidth(shown, s) > box.w - 8 * s && shown.size() > 2) shown.erase(0, 1);
    drawText(shown, box.x + 4 * s, r.y + 5 * s, Theme::TextWhite, s);
    addButton({r.x + r.w - 112 * s, r.y, 54 * s, r.h}, "OK", true, [this] { guildFieldCommit(); });
    addButton({r.x + r.w - 54 * s, r.y, 54 * s, r.h}, "Cancel", true, [this] {
        guildWindow.fieldMode = NoGuildField;
        guildWindow.fieldText.clear();
    });
}

void Client::guildFieldCommit() {
    // Text and mode are copied before the field closes, since the steps below still need both.
    const std::string text = trimmed(guildWindow.fieldText);
    const i32 mode = guildWindow.fieldMode;
    guildWindow.fieldMode = NoGuildField;
    guildWindow.fieldText.clear();
    switch (mode) {
    case GuildNameField:
        if (!text.empty()) sendGuild(kFound, text, -1, nullptr);
        break;
    case InviteField:
        if (!text.empty()) sendGuild(kInvite, text, -1, nullptr);
        break;
    // An empty message is sent too, because it stands for having none; the guild name and the
    // invitee must not be empty.
    case MotdField: sendGuild(kMotdSub, text, -1, nullptr); break;
    case TitleField:
        // The member may have left the guild while the title was typed; then nothing is sent.
        if (const GuildMember* member = guildSelectedMember()) {
            const std::string name = member->name;
            sendGuild(kTitleSub, name, -1, &text);
        }
        break;
    default: break;
    }
}

// A waiting confirmation counts as taking text although it has no field, which lets guildType
// swallow what is typed.
bool Client::guildTakesText() const {
    return guildWindow.open && (guildWindow.pending != NothingPending || guildWindow.fieldMode != NoGuildField);
}

bool Client::guildType(const char* text) {
    if (!guildTakesText()) return false;
    // Typed text is used up without effect while the dialog waits, so it cannot land in the field
    // or go elsewhere.
    if (guildWindow.pending != NothingPending) return true;
    const std::size_t limit = fieldLimit(guildWindow.fieldMode);
    for (const char* p = text; *p != '\0'; ++p)
        if (*p >= 32 && *p <= 126 && guildWindow.fieldText.size() < limit) guildWindow.fieldText += *p;
    return true;
}

// Returns true when the key was used. With a confirmation waiting that is every key, though only
// Enter and Escape do something.
bool Client::guildFieldKey(int scancode) {
    if (!guildWindow.open) return false;
    const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
    if (guildWindow.pending != NothingPending) {
        if (enter) guildConfirm();
        else if (scancode == SDL_SCANCODE_ESCAPE) guildWindow.pending = NothingPending;
        return true;
    }
    if (guildWindow.fieldMode == NoGuildField) {
        // Escape closes the log-out dialog before anything else.
        if (scancode != SDL_SCANCODE_ESCAPE || logoutDialog.open) return false;
        guildWindow.open = 0;
        return true;
    }
    if (enter) {
        guildFieldCommit();
    } else if (scancode == SDL_SCANCODE_ESCAPE) {
        guildWindow.fieldMode = NoGuildField;
        guildWindow.fieldText.clear();
    } else if (scancode == SDL_SCANCODE_BACKSPACE) {
        if (!guildWindow.fieldText.empty()) guildWindow.fieldText.pop_back();
    } else {
        // Keys that type a character are reported as unused here; their text arrives through
        // guildType.
        return false;
    }
    return true;
}

// The wheel is taken anywhere over the window, so nothing beneath it scrolls, but the list moves
// only when the pointer is on it and no confirmation waits. A notch is 28 scaled pixels, two rows,
// and a positive one moves towards the top.
bool Client::guildWheel(float notches) {
    if (!guildWindow.open || !mmo::pointInRect(guildRect, mouseX, mouseY)) return false;
    if (guildWindow.pending == NothingPending && mmo::pointInRect(guildListRect, mouseX, mouseY))
        guildWindow.scroll = std::max(0.0f, guildWindow.scroll - notches * 28 * static_cast<float>(uiScale));
    return true;
}
