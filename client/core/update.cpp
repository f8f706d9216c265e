// The per-frame update. Until walking and the world join the client it runs
// the network's ready completions and the sounds that have come due.
#include "client/core/client.hpp"

void Client::update(u64 now, const bool* /*keyboard*/) {
    ioContext.poll();
    ioContext.restart();
    playDueSounds(now);
}
