// The game server link. Until the connection joins the client, nothing is
// opened and requests go no further than the tap.
#include "client/core/client.hpp"

bool Client::connect(const std::string& /*host*/, u16 /*port*/) { return false; }

void Client::send(mmo::Writer& request) {
    request.fillLength();
    if (requestTap) requestTap(request);
}
