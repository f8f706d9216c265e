// Stand-ins for the in-client update's messages until the update joins the
// client: they leave their message unread.
#include "client/core/client.hpp"

void Client::onUpdateList(mmo::Reader&, u64) {}
void Client::onUpdateSeal(mmo::Reader&, u64) {}
void Client::onUpdateChunk(mmo::Reader&, u64) {}
