// Lines of the chat log as the server messages and the look text add them.
#include <ctime>

#include "client/core/client.hpp"

namespace {

constexpr std::size_t kChatLinesKept = 200;

std::string clockText() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    char out[8] = {};
    return std::strftime(out, sizeof out, "%H:%M", &local) ? std::string(out) : std::string();
}

} // namespace

void Client::addChatLine(int tab, const std::string& text, Colour colour) {
    if (tab < 0 || tab >= kChatTabCount) return;
    ChatLine line;
    line.text = text;
    line.colour = colour;
    line.time = clockText();
    std::deque<ChatLine>& log = chatLog[tab];
    log.push_back(std::move(line));
    if (log.size() > kChatLinesKept) log.pop_front();
    if (tab != chatTab) chatUnread[tab] = 1;
}

bool Client::channelChat(u8 channel, const std::string& speaker, const std::string& text) {
    switch (channel) {
    case 3: addChatLine(4, speaker + ": " + text, 0xff82ccf0); return true;
    case 4: addChatLine(5, speaker + ": " + text, 0xffffcc96); return true;
    case 5: addChatLine(6, speaker + ": " + text, 0xffa0e88c); return true;
    default: return false;
    }
}
