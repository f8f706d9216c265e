// The chat window: its tab row, the scrollable log of the current tab and the
// input line, the private conversations and sending the typed line to the
// channel or partner of the current tab.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/core/client.hpp"
#include "client/session/requests.hpp"
#include "shared/files.hpp"

namespace {

constexpr int kFirstPrivateTab = 7;
constexpr int kPrivateSlots = 6;
constexpr int kServerLogTab = 3;
constexpr int kGuildTab = 6;

// The fixed tabs as the row shows them: Local, World, Trade, Help, Guild, Loot, Server Log.
constexpr int kTabOrder[kChatTabCount] = {0, 1, 4, 5, 6, 2, 3, 7, 8, 9, 10, 11, 12};

// Unlisted tabs, Loot and Server Log among them, speak on channel 0, the local one.
u8 tabChannel(int tab) {
    switch (tab) {
    case 1: return 1;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    default: return 0;
    }
}

bool isPrivateTab(int tab) { return tab >= kFirstPrivateTab && tab < kChatTabCount; }

} // namespace

std::string Client::chatTabName(int tab) const {
    static const char* const kNames[kFirstPrivateTab] = {"Local", "World", "Loot", "Server Log",
                                                         "Trade", "Help",  "Guild"};
    if (tab >= 0 && tab < kFirstPrivateTab) return kNames[tab];
    if (isPrivateTab(tab)) return privateNames[tab];
    return {};
}

// Tabs 0 to 5 are always shown, Guild only while in a guild, and a private one only while it has a
// name; an empty name marks a free slot.
bool Client::chatTabShown(int tab) const {
    if (tab >= 0 && tab < kGuildTab) return true;
    if (tab == kGuildTab) return guild.inGuild != 0;
    return isPrivateTab(tab) && !privateNames[tab].empty();
}

// Finds a partner's tab whatever the letter case, or with create takes the first free slot, then
// the least recently active one. Gives -1 when nothing is found and create is off or the name is
// empty.
int Client::findChatTab(const std::string& name, bool create) {
    const std::string wanted = mmo::toLower(name);
    for (int slot = 0; slot < kPrivateSlots; ++slot) {
        std::string& stored = privateNames[kFirstPrivateTab + slot];
        if (!stored.empty() && mmo::toLower(stored) == wanted) {
            stored = name; // the latest spelling
            return kFirstPrivateTab + slot;
        }
    }
    if (!create || name.empty()) return -1;
    int chosen = -1;
    for (int slot = 0; slot < kPrivateSlots && chosen < 0; ++slot)
        if (privateNames[kFirstPrivateTab + slot].empty()) chosen = slot;
    if (chosen < 0) {
        // All six in use: the least recently active one, never the tab being read.
        for (int slot = 0; slot < kPrivateSlots; ++slot) {
            if (kFirstPrivateTab + slot == chatTab) continue;
            if (chosen < 0 || privateActive[slot] < privateActive[chosen]) chosen = slot;
        }
        if (chosen < 0) return -1;
        // Otherwise the earlier partner's lines would appear under the new name.
        chatLog[kFirstPrivateTab + chosen].clear();
    }
    const int tab = kFirstPrivateTab + chosen;
    privateNames[tab] = name;
    // The frame's tick: messages stamp their slots with the same clock, so the
    // oldest is found by comparing like with like.
    privateActive[chosen] = networkNow;
    chatUnread[tab] = 0;
    return tab;
}

void Client::openPrivateChat(const std::string& name) {
    const int tab = findChatTab(name, true);
    if (tab < 0) return;
    chatTab = tab;
    chatScroll = 0;
    chatUnread[tab] = 0;
    // Greets only an empty log, so reopening a conversation does not repeat it. chatTab is already
    // set, so addChatLine does not mark the tab unread.
    if (chatLog[tab].empty())
        addChatLine(tab, "A private conversation with " + name + ". Only the two of you see it.", Theme::TextGrey);
}

void Client::say(const std::string& line) {
    if (ownId == 0) return;
    if (privileged) {
        // Without a space find gives npos and the whole line is the first word, so a bare "/gm"
        // matches and "/gmx" does not. The line is still sent after the tab switch.
        const std::string first = line.substr(0, line.find(' '));
        if (first == "/gm" || first == "/help" || first == "/where") {
            chatTab = kServerLogTab;
            chatUnread[kServerLogTab] = 0;
        }
    }
    auto request = sayRequest(0, line);
    send(request);
}

// A line goes one of three ways: an @ line to the named partner, a line typed in a private tab to
// that tab's partner, and the rest to the tab's channel. The @ test comes first, so it works from
// every tab.
void Client::sendChatLine() {
    const std::string& line = chatLine;
    if (!line.empty() && line[0] == '@') {
        const std::size_t start = line.find_first_not_of(' ', 1);
        if (start == std::string::npos) return;
        const std::string rest = line.substr(start);
        // One word of up to 20 characters opens that partner's tab and sends nothing; "@name
        // hello" has a space and goes out as a message.
        if (rest.find(' ') == std::string::npos && rest.size() <= 20) {
            openPrivateChat(rest);
            return;
        }
        // The server takes the partner's name from the front of the text.
        auto request = privateMessageRequest("", rest);
        send(request);
        privatePending = 1;
        return;
    }
    if (isPrivateTab(chatTab)) {
        auto request = privateMessageRequest(privateNames[chatTab], line);
        send(request);
        return;
    }
    auto request = sayRequest(tabChannel(chatTab), line);
    send(request);
}

// Must agree with sendChatLine: the Loot and Server Log tabs fall through to Say because
// tabChannel gives them the local channel.
std::string Client::chatPrompt() const {
    switch (chatTab) {
    case 1: return "World> ";
    case 4: return "Trade> ";
    case 5: return "Help> ";
    case 6: return "Guild> ";
    default: break;
    }
    if (isPrivateTab(chatTab)) return "To " + privateNames[chatTab] + "> ";
    return "Say> ";
}

bool Client::chatTabClick(u8 button, float x, float y) {
    // Closing is tried first because the close mark lies inside its tab; otherwise a left press on
    // it would select the tab instead. A right press anywhere on a private tab closes it too. True
    // means the press was used.
    for (int slot = 0; slot < kPrivateSlots; ++slot) {
        const int tab = kFirstPrivateTab + slot;
        if (privateNames[tab].empty()) continue;
        if (mmo::pointInRect(privateCloseRects[slot], x, y) ||
            (button == SDL_BUTTON_RIGHT && mmo::pointInRect(chatTabRects[tab], x, y))) {
            closePrivateTab(slot);
            return true;
        }
    }
    if (button != SDL_BUTTON_LEFT) return false;
    for (int tab = 0; tab < kChatTabCount; ++tab) {
        if (!chatTabShown(tab) || !mmo::pointInRect(chatTabRects[tab], x, y)) continue;
        chatTab = tab;
        chatScroll = 0;
        chatUnread[tab] = 0;
        return true;
    }
    return false;
}

float Client::drawChatTabs(float x, float y) {
    const auto s = static_cast<float>(uiScale);
    // Hidden tabs get no rect below; clearing first keeps places from an earlier frame from
    // lingering.
    for (SDL_FRect& r : chatTabRects) r = {};
    for (SDL_FRect& r : privateCloseRects) r = {};
    auto padding = [&](int tab) { return isPrivateTab(tab) ? 26 * s : 14 * s; };
    auto fullLabel = [&](int tab) { return isPrivateTab(tab) ? fitText(chatTabName(tab), 74 * s, s) : chatTabName(tab); };
    // Tabs that would pass the chat's right edge share its width: the narrow
    // ones keep their width, the wider ones are cut to one common width.
    std::vector<float> widths;
    for (const int tab : kTabOrder)
        if (chatTabShown(tab)) widths.push_back(padding(tab) + textWidth(fullLabel(tab), s));
    // Takes off the gaps of 2 * s between tabs. Six tabs are always shown, so size() - 1 cannot
    // wrap.
    float room = chatRect.x + chatRect.w - 4 * s - x - 2 * s * static_cast<float>(widths.size() - 1);
    float cap = room;
    std::sort(widths.begin(), widths.end());
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const float left = static_cast<float>(widths.size() - i);
        // Going from the narrowest, asks whether all remaining tabs could be this wide. With room
        // 300 and widths 40, 60, 120, 180 the first two fit and leave 200; 120 twice does not, so
        // cap is 100. If none fails, cap stays at the full room and nothing is cut.
        if (widths[i] * left > room) {
            cap = std::floor(room / left);
            break;
        }
        room -= widths[i];
    }
    for (const int tab : kTabOrder) {
        if (!chatTabShown(tab)) continue;
        const bool priv = isPrivateTab(tab);
        std::string label = fullLabel(tab);
        float w = padding(tab) + textWidth(label, s);
        if (w > cap) {
            w = cap;
            label = fitText(label, w - padding(tab), s);
            // When even the fitted label is too wide, the tab stays blank rather than spilling
            // over its neighbour.
            if (textWidth(label, s) > w - padding(tab)) label.clear();
        }
        const SDL_FRect header{x, y, w, 16 * s};
        chatTabRects[tab] = header;
        const bool current = tab == chatTab;
        fillRect(header, current ? Theme::FieldFill : Theme::EdgeMid);
        drawBevel(header, Theme::EdgeLight, current ? Theme::FieldFill : Theme::EdgeDark);
        const Colour text = current             ? Theme::Gold
                            : chatUnread[tab]   ? colourOf(255, 150, 110)
                            : priv              ? colourOf(190, 170, 220)
                                                : colourOf(160, 156, 150);
        drawText(label, x + 7 * s, y + 3 * s, text, s);
        if (priv) {
            const SDL_FRect close{x + w - 14 * s, y + 2 * s, 12 * s, 12 * s};
            privateCloseRects[tab - kFirstPrivateTab] = close;
            drawText("x", close.x + 3 * s, close.y + 2 * s,
                     mmo::pointInRect(close, mouseX, mouseY) ? Theme::TextWhite : Theme::TextGrey, s);
        }
        x += w + 2 * s;
    }
    // The tab being read can vanish, as Guild does on leaving the guild. Falling back to Local
    // must happen here, before drawChat picks its log.
    if (!chatTabShown(chatTab)) chatTab = 0;
    return x;
}

void Client::drawChat(u64 now) {
    const auto s = static_cast<float>(uiScale);
    const float cx = chatRect.x, cy = chatRect.y, cw = chatRect.w, ch = chatRect.h;
    drawPanel(chatRect, true);
    drawChatTabs(cx + 4 * s, cy + 3 * s);

    const SDL_FRect area{cx + 4 * s, cy + 19 * s, cw - 8 * s, ch - 23 * s};
    fillRect(area, Theme::FieldFill);
    drawBevel(area, Theme::EdgeDark, Theme::EdgeLight);
    chatLogRect = area;
    const float textW = area.w - 10 * s;
    const float timeW = 6 * s + textWidth("00:00", s);
    const float rowH = 14 * s;

    std::deque<ChatLine>& log = chatLog[chatTab];
    auto iconsWidth = [&](const ChatLine& line) {
        return line.loot.empty() ? 0.0f : static_cast<float>(line.loot.size()) * 17 * s + 4 * s;
    };
    int total = 0;
    for (ChatLine& line : log) {
        const float width = textW - timeW - iconsWidth(line);
        // Wrapped rows are kept with the line and redone only when the width or scale changes, so
        // drawing an unchanged window wraps nothing anew.
        if (line.rowsWidth != width || line.rowsScale != s) {
            line.rows = wrapText(line.text, width, s);
            line.rowsWidth = width;
            line.rowsScale = s;
        }
        total += static_cast<int>(line.rows.size());
    }

    const float bottom = area.y + area.h - 13 * s;
    const float lowest = bottom - 16 * s;
    // Rows that fit from lowest up, at least 1. At scale 1 with area.y 0 and height 200, lowest is
    // 171, and 169 / 14 gives 12, plus 1 makes 13.
    const int visible = std::max(static_cast<int>((lowest - (area.y + 2 * s)) / rowH) + 1, 1);
    const int most = std::max(total - visible, 0);
    // chatScroll counts wrapped rows up from the newest, 0 being the end; it is limited here, once
    // total is known.
    chatScroll = std::clamp(chatScroll, 0, most);

    float y = lowest;
    if (total > visible) {
        const SDL_FRect track{area.x + area.w - 5 * s, area.y + 2 * s, 2 * s, bottom - 4 * s - area.y};
        fillRect(track, colourOf(50, 54, 66));
        const float thumbH = std::max(static_cast<float>(visible) * track.h / static_cast<float>(total), 10 * s);
        // Scroll 0 puts the thumb at the foot of the track, the largest scroll at its head.
        const float thumbY =
            track.y + (track.h - thumbH) *
                          (1 - static_cast<float>(chatScroll) / static_cast<float>(std::max(most, 1)));
        fillRect({area.x + area.w - 6 * s, thumbY, 4 * s, thumbH}, Theme::Bronze);
        // The hint takes the lowest row, so the text starts one row higher.
        if (chatScroll > 0) {
            const std::string more = "more below: scroll down";
            drawText(more, area.x + area.w - 12 * s - textWidth(more, s), lowest, Theme::Gold, s);
            y -= rowH;
        }
    }

    int skip = chatScroll;
    // Draws from the newest line upwards and stops at the area's top; skip drops rows, not lines,
    // so a long line can be scrolled partly out.
    for (std::size_t i = log.size(); i-- > 0 && y >= area.y + 2 * s;) {
        const ChatLine& line = log[i];
        const std::vector<std::string>& rows = line.rows;
        const float textX = cx + 8 * s + timeW + iconsWidth(line);
        for (std::size_t r = rows.size(); r-- > 0;) {
            if (skip > 0) {
                --skip;
                continue;
            }
            if (y < area.y + 2 * s) break;
            drawText(rows[r], textX, y, line.colour, s);
            // Time and icons belong to a line's first row, and are missing when that row is out of
            // view.
            if (r == 0) {
                drawText(line.time, cx + 8 * s, y, 0xff84746e, s);
                for (std::size_t k = 0; k < line.loot.size(); ++k)
                    drawItemIcon(line.loot[k].item, cx + 8 * s + timeW + static_cast<float>(k) * 17 * s, y - 4 * s,
                                 s / 2);
            }
            y -= rowH;
        }
    }

    fillRect({cx + 1, bottom - 2 * s, cw - 2, 1}, Theme::EdgeFaint);
    const std::string prompt = chatPrompt();
    // One caret on the screen: only the field that takes typed text blinks.
    std::string typed = chatLine + (chatLineFocused() && (now / 500) % 2 == 1 ? "_" : "");
    // A long line scrolls left: its oldest characters give way, the prompt stays.
    while (textWidth(prompt + typed, s) > textW && typed.size() > 1) typed.erase(0, 1);
    drawText(prompt + typed, cx + 8 * s, bottom + 2 * s, Theme::TextWhite, s);
}
