// The friends and ignore lists the server keeps for the Warden, the Friends
// section of the side panel with its add field, private messages in the
// chat's private tabs, and the press routine of the chat tabs and the social
// layer's windows.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/requests.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

namespace {

// The server's lists are stored whole, the section is drawn from them each frame, and its presses
// send requests without touching the stored copies, so a row comes or goes only when the next list
// arrives. Drawing also records the rows in friendRows, which socialClick tests later. The add
// field is one flag and one text shared by drawing, keys, typing and presses; a commit closes it
// and sends the name through sendListChange. Private messages pick their chat tab by name.
constexpr int kFirstPrivateTab = 7;
// Counted in bytes, which equals characters here because fieldCharacter admits single-byte ones
// only.
constexpr std::size_t kFriendFieldLimit = 20;
constexpr Colour kNoteColour = colourOf(200, 200, 206);
constexpr Colour kOwnLineColour = colourOf(176, 190, 235);
constexpr Colour kHeardColour = colourOf(214, 170, 255);
constexpr Colour kOnlineDot = colourOf(120, 220, 120);
constexpr Colour kOfflineDot = colourOf(90, 92, 100);

// The server's u8 count and that many entries; false when the list ends early.
bool readFriends(mmo::Reader& r, std::vector<Friend>& out) {
    // The entry whose read failed is still appended, so a caller may use out only when the result
    // is true.
    const u8 n = r.u8();
    for (u8 i = 0; i < n && r.ok; ++i) {
        Friend f;
        f.name = r.str(65535);
        f.online = r.u8();
        out.push_back(std::move(f));
    }
    return r.ok;
}

bool readNames(mmo::Reader& r, std::vector<std::string>& out) {
    const u8 n = r.u8();
    for (u8 i = 0; i < n && r.ok; ++i) out.push_back(r.str(65535));
    return r.ok;
}

// Plain ASCII only: the bytes of a multi-byte UTF-8 character all lie outside these ranges and are
// dropped one by one.
bool fieldCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

} // namespace

// The flags are compared as zero or non-zero, so two different non-zero values still rank alike.
// Names that differ only in case tie, and the stable sort in drawFriends then leaves them in the
// server's order.
bool friendOrder(const Friend& a, const Friend& b) {
    if ((a.online != 0) != (b.online != 0)) return a.online != 0;
    return mmo::toLower(a.name) < mmo::toLower(b.name);
}

// ---------------------------------------------------------------- messages

void Client::onSocialMessage(u8 kind, mmo::Reader& reader, u64 now) {
    switch (static_cast<mmo::ServerKind>(kind)) {
    case mmo::ServerKind::FriendsList: {
        // Read into a local list first, so a message that ends early leaves the previous list in
        // place.
        std::vector<Friend> list;
        if (readFriends(reader, list)) friendsList = std::move(list);
        return;
    }
    case mmo::ServerKind::IgnoreList: {
        std::vector<std::string> list;
        if (readNames(reader, list)) ignoreList = std::move(list);
        return;
    }
    case mmo::ServerKind::PrivateMessage: break;
    default: onGuildMessage(kind, reader, now); return; // kinds 70 and 71
    }
    // 0 is a line heard from the named Warden, 1 the player's own line to that Warden, 2 a note
    // about the conversation. All fields are read before the one check below.
    const u8 what = reader.u8();
    const std::string name = reader.str(65535);
    const std::string text = reader.str(65535);
    if (!reader.ok || what > 2) return;
    if (what == 2) {
        // A note goes to that name's tab if there is one, otherwise to the tab being read. It also
        // ends the pending switch, so a later line of the player's own does not pull the view
        // away.
        const int tab = findChatTab(name, false);
        addChatLine(tab >= 0 ? tab : chatTab, text, kNoteColour);
        privatePending = 0;
        return;
    }
    const int tab = findChatTab(name, true);
    if (tab < 0) return; // all six conversations in use and the one read now cannot give way
    // Private tabs start at 7 but this array starts at 0, so tab 9 uses slot 2.
    privateActive[tab - kFirstPrivateTab] = now;
    if (what == 1) {
        const CreatureView* own = findCreature(ownId);
        addChatLine(tab, (own ? own->name : std::string("You")) + ": " + text, kOwnLineColour);
        // Only a pending conversation brings its tab to the front, and only once; other lines of
        // the player's own are added without moving the view.
        if (privatePending) {
            privatePending = 0;
            chatTab = tab;
            chatScroll = 0;
            chatUnread[tab] = 0;
        }
        return;
    }
    addChatLine(tab, name + ": " + text, kHeardColour);
    if (tab != chatTab) sound.play(SoundId::Click, 0.6f);
}

// List 1 is the friends list and any other value the ignore list; operation 1 adds and any other
// removes.
void Client::sendListChange(u8 list, u8 operation, const std::string& name) {
    auto request = list == 1 ? friendsRequest(operation == 1, name) : ignoreRequest(operation == 1, name);
    send(request);
}

void Client::resetFriends() {
    friendsList.clear();
    ignoreList.clear();
    friendFieldFocus = 0;
    friendFieldText.clear();
    friendRows.clear();
    friendsBoxRect = {};
    friendsScroll = 0;
    privatePending = 0;
}

// ---------------------------------------------------------------- the Friends section

std::string Client::friendsTitle() {
    if (friendsList.empty()) return "Friends";
    const auto online = std::count_if(friendsList.begin(), friendsList.end(), [](const Friend& f) { return f.online != 0; });
    return "Friends  " + std::to_string(online) + "/" + std::to_string(friendsList.size());
}

// Returns the y where the drawn content ends, at most the box's lower edge. The box keeps a height
// of 30 scaled pixels even when bottom leaves less: at scale 1, y 100 and bottom 110 still give
// 30.
float Client::drawFriends(const SDL_FRect& section, float x, float y, float width, float bottom) {
    const auto s = static_cast<float>(uiScale);
    const float h = std::max(bottom - y - 2 * s, 30 * s);
    friendsBoxRect = {section.x, y, section.w, h};
    const SDL_Rect clip{static_cast<int>(section.x), static_cast<int>(y), static_cast<int>(section.w),
                        static_cast<int>(h)};
    SDL_SetRenderClipRect(renderer, &clip);
    // A row counts as visible when its middle is inside the box. Rows that fail this are still
    // drawn, cut by the clip, but take no press.
    auto visible = [&](const SDL_FRect& row) {
        const float middle = row.y + row.h / 2;
        return middle >= y && middle < y + h;
    };
    const float top = y - friendsScroll;
    float at = top;

    if (friendsList.empty()) {
        for (const std::string& line :
             // A plain right press attacks; the menu behind Alt adds.
             wrapText("Nobody yet. Alt + right-click a Warden and choose \"Add to friends\", or type a name below.",
                      width, s)) {
            drawText(line, x, at + 2 * s, Theme::TextGrey, s);
            at += 14 * s;
        }
        at += 2 * s;
    } else {
        // Sorting a copy keeps friendsList in the server's order, which settles ties in every
        // frame alike.
        std::vector<Friend> shown = friendsList;
        std::stable_sort(shown.begin(), shown.end(), friendOrder);
        for (const Friend& f : shown) {
            const SDL_FRect row{x - 2 * s, at, width + 4 * s, 13 * s};
            if (visible(row)) {
                if (mmo::pointInRect(row, mouseX, mouseY)) fillRect(row, Theme::RowLit);
                friendRows.push_back({row, f.name, f.online});
            }
            fillRect({x + 2 * s, at + 5 * s, 4 * s, 4 * s}, f.online ? kOnlineDot : kOfflineDot);
            drawText(fitText(f.name, width - 14 * s, s), x + 11 * s, at + 3 * s,
                     f.online ? Theme::TextWhite : Theme::Offline, s);
            at += 14 * s;
        }
    }

    const SDL_FRect add{x - 2 * s, at + s, width + 4 * s, 14 * s};
    const bool addVisible = visible(add);
    if (friendFieldFocus) {
        fillRect(add, Theme::DeepFill);
        drawRectOutline(add, Theme::Bronze);
        // The cursor changes every half second: at 700 ms the quotient is 1 and it shows, at 1200
        // ms it is 2 and it is hidden.
        const std::string typed = friendFieldText + ((worldNow / 500) % 2 == 1 ? "_" : "");
        drawText(fitText(typed, width - 4 * s, s), x + 2 * s, at + 4 * s, Theme::TextWhite, s);
    } else {
        const bool hover = addVisible && mmo::pointInRect(add, mouseX, mouseY);
        drawText("+ Add a friend", x + 2 * s, at + 4 * s, hover ? Theme::TextWhite : Theme::Bronze, s);
    }
    if (addVisible) friendRows.push_back({add, std::string(), 0});

    const float content = add.y + add.h - top + 3 * s;
    // The content height is known only after the rows are laid out, so the offset is limited here,
    // for the scroll bar and the next frame. Content of 400 in a box of 298 allows 0 to 102.
    friendsScroll = std::clamp(friendsScroll, 0.0f, std::max(0.0f, content - h));
    SDL_SetRenderClipRect(renderer, nullptr);
    if (content > h) {
        const SDL_FRect track{section.x + section.w - 4 * s, y + 2 * s, 2 * s, h - 4 * s};
        fillRect(track, Theme::TabFill);
        const float thumb = std::max(track.h * h / content, 12 * s);
        // Runs from 0 at the top to 1 at the end; the lower limit of 1 keeps the divisor from
        // nearing zero when the content barely overflows.
        const float share = friendsScroll / std::max(content - h, 1.0f);
        fillRect({track.x, track.y + (track.h - thumb) * share, track.w, thumb}, Theme::Bronze);
    }
    return y + std::min(h, content);
}

// ---------------------------------------------------------------- keys and typing

void Client::commitFriendField() {
    std::string name = friendFieldText;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The name was copied above because the field closes first. A field of spaces alone closes
    // too, but sends nothing.
    friendFieldFocus = 0;
    friendFieldText.clear();
    if (!name.empty()) sendListChange(1, 1, name);
}

// While the friend field has the focus the guild window sees no key, not even one the field leaves
// unused.
bool Client::textFieldKey(int scancode) {
    return friendFieldFocus ? friendFieldKey(scancode) : guildFieldKey(scancode);
}

bool Client::friendFieldKey(int scancode) {
    if (!friendFieldFocus) return false;
    switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
        friendFieldFocus = 0;
        friendFieldText.clear();
        return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: commitFriendField(); return true;
    case SDL_SCANCODE_BACKSPACE:
        // Backspace in an empty field is reported as unused, unlike in the guild window's field.
        if (friendFieldText.empty()) return false;
        friendFieldText.pop_back();
        return true;
    default: return false;
    }
}

bool Client::friendFieldType(const char* text) {
    if (!friendFieldFocus) return false;
    for (const char* p = text; *p != '\0'; ++p)
        if (fieldCharacter(*p) && friendFieldText.size() < kFriendFieldLimit) friendFieldText += *p;
    // The text counts as taken even if every character was refused, so it does not reach another
    // reader.
    return true;
}

// ---------------------------------------------------------------- presses

namespace {

// The row lies under another floating section. Floating sections are drawn in
// the order of their ids and the Friends section's is the last, so a floating
// Friends section lies over every other one.
bool rowCovered(const Client& c, float x, float y) {
    return !c.floatingPanels.contains(FriendsPanel) && c.overFloatingPanel(x, y);
}

} // namespace

bool Client::socialClick(u8 button, float x, float y) {
    if (chatTabClick(button, x, y)) return true;

    for (const FriendRow& row : friendRows) {
        if (!mmo::pointInRect(row.rect, x, y) || rowCovered(*this, x, y)) continue;
        if (row.name.empty()) {
            // Leaving the loop, not the method, lets the code below close an open field.
            if (button != SDL_BUTTON_LEFT) break;
            friendFieldFocus = 1;
            friendFieldText.clear();
            sound.play(SoundId::Click, 1.0f);
            return true;
        }
        // The menu entries run long after this press, so they carry their own copy of the name
        // instead of a reference into friendRows.
        const std::string name = row.name;
        if (button == SDL_BUTTON_LEFT) {
            sound.play(SoundId::Click, 1.0f);
            openPrivateChat(name);
            return true;
        }
        contextMenu = ContextMenu{};
        contextMenu.open = 1;
        contextMenu.x = x;
        contextMenu.y = y;
        contextMenu.entries.push_back({"Message", [this, name] { openPrivateChat(name); }});
        contextMenu.entries.push_back({"Copy name", [this, name] {
                                           SDL_SetClipboardText(name.c_str());
                                           showNotice("Copied " + name + ".", Theme::TextWhite, networkNow);
                                       }});
        contextMenu.entries.push_back({"Remove from friends", [this, name] { sendListChange(1, 2, name); }});
        contextMenu.rect = contextMenuRect();
        return true;
    }

    // A press that hit no row closes the field and throws its text away, yet returns false so that
    // it can still act elsewhere.
    if (friendFieldFocus) {
        friendFieldFocus = 0;
        friendFieldText.clear();
    }
    return false;
}
