// Sending typed lines, until the chat window takes them over: everything goes
// out on the local channel.
#include "client/core/client.hpp"

void Client::say(const std::string& line) {
    if (ownId == 0) return;
    auto request = sayRequest(0, line);
    send(request);
}

void Client::sendChatLine() { say(chatLine); }
