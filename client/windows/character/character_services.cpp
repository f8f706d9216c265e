// The character, progression and account windows as the rest of the client
// calls them. They draw nothing and act on nothing until those windows join
// the client; the account screens and the log-out dialog have files of their own.
#include "client/core/client.hpp"

void Client::drawOutfit(u64) {}
void Client::drawInspect(u64) {}
