// The server message dispatcher. It routes the kinds the link and the update
// need: the server's text and the update exchange; the other kinds are
// ignored until their handlers join.
#include "client/core/client.hpp"

void Client::dispatch(const u8* body, std::size_t n) {
    if (n == 0) return; // an empty body has kind 0
    mmo::Reader reader(body + 1, n - 1);
    switch (body[0]) {
    case 2: { // server text, applied as read
        lastServerText = reader.str(65535);
        if (sessionPending) {
            sessionPending = 0;
            accountStage = SignIn;
        } else if (accountName.empty()) {
            disconnectText = lastServerText;
        } else if (accountStage == EnteringWorld) {
            accountStage = CharacterList;
        }
        break;
    }
    case 27:
        readUpdateList(reader, networkNow);
        break;
    case 77:
        readUpdateSeal(reader);
        break;
    case 28:
        readUpdateChunk(reader);
        break;
    default:
        break;
    }
}
