// The character, progression and account windows as the rest of the client
// calls them. They draw nothing and act on nothing until those windows join
// the client; the others have files of their own.
#include "client/core/client.hpp"

void Client::drawBench() {}
bool Client::craftingClick(float, float) { return false; }
