// Lines of the chat log as the server messages and the look text add them.
#include <algorithm>
#include <ctime>
#include <string_view>

#include "client/core/client.hpp"
#include "client/session/items.hpp"
#include "shared/platform.hpp"

namespace {

constexpr std::size_t kChatLinesKept = 200;
constexpr int kLootTab = 2;

std::string clockText() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    if (!mmo::localTime(t, local)) return {};
    char out[8] = {};
    // Five characters and the end mark fit in 8; a failure gives an empty text, and the line
    // simply shows no time.
    return std::strftime(out, sizeof out, "%H:%M", &local) ? std::string(out) : std::string();
}

constexpr std::size_t kLootIcons = 6;

// The first item that is no corpse and bears exactly this name; 0 for none.
u16 lootItem(std::string_view name) {
    for (u16 id = 1; id <= kItemCount; ++id) {
        const ItemInfo* info = itemInfo(id);
        if (info->corpse < 0 && name == info->name) return id;
    }
    return 0;
}

// One part of a loot list: "3x arrow", "a rat tail", "an apple".
void addLootIcon(std::string_view part, std::vector<ItemSlot>& icons) {
    u32 count = 1;
    const std::size_t p = part.find("x ");
    // Only digits before the x make a count: in "fox tail" the part before "x " is "fo", so the
    // name stays whole.
    if (p != std::string_view::npos && p >= 1 &&
        part.substr(0, p).find_first_not_of("0123456789") == std::string_view::npos) {
        count = 0;
        // Capping after every digit keeps u32 from overflowing and the count within u16: 70000
        // ends as 65535.
        for (const char digit : part.substr(0, p)) count = std::min<u32>(count * 10 + static_cast<u32>(digit - '0'), 0xFFFF);
        part.remove_prefix(p + 2);
    }
    if (part.starts_with("a "))
        part.remove_prefix(2);
    else if (part.starts_with("an "))
        part.remove_prefix(3);
    // Names that match no item are left out without a sign.
    if (const u16 item = lootItem(part)) icons.push_back({item, static_cast<u16>(count)});
}

// The item icons of a Loot line: the things named after its last marker.
std::vector<ItemSlot> lootLine(std::string_view text) {
    std::vector<ItemSlot> icons;
    std::string_view rest;
    bool found = false;
    // No break here: a marker later in this list replaces the rest found by an earlier one,
    // wherever the two stand in the text.
    for (const std::string_view marker : {"dropped ", "You found ", "Reward: "}) {
        if (const std::size_t at = text.find(marker); at != std::string_view::npos) {
            rest = text.substr(at + marker.size());
            found = true;
        }
    }
    if (!found) return icons;
    if (rest.size() > 12)
        if (const std::size_t chest = rest.find(" in the chest"); chest != std::string_view::npos) rest = rest.substr(0, chest);
    while (!rest.empty() && (rest.back() == '.' || rest.back() == ' ')) rest.remove_suffix(1);
    // The limit counts icons, not parts, so an unknown name does not use up one of the six.
    while (icons.size() < kLootIcons) {
        const std::size_t comma = rest.find(", ");
        addLootIcon(rest.substr(0, comma), icons);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 2);
    }
    return icons;
}

} // namespace

void Client::addChatLine(int tab, const std::string& text, Colour colour) {
    if (tab < 0 || tab >= kChatTabCount) return;
    ChatLine line;
    line.text = text;
    line.colour = colour;
    line.time = clockText();
    // Worked out once, when the line is added, so drawing needs no search through the items.
    if (tab == kLootTab) line.loot = lootLine(text);
    std::deque<ChatLine>& log = chatLog[tab];
    log.push_back(std::move(line));
    if (log.size() > kChatLinesKept) log.pop_front();
    if (tab != chatTab) chatUnread[tab] = 1;
}

// Channels 3, 4 and 5 go to tabs 4, 5 and 6, the reverse of tabChannel in the chat window, so both
// must change together. False leaves the line to the caller.
bool Client::channelChat(u8 chatChannel, const std::string& speaker, const std::string& text) {
    switch (chatChannel) {
    case 3: addChatLine(4, speaker + ": " + text, 0xff82ccf0); return true;
    case 4: addChatLine(5, speaker + ": " + text, 0xffffcc96); return true;
    case 5: addChatLine(6, speaker + ": " + text, 0xffa0e88c); return true;
    default: return false;
    }
}
