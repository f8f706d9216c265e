// The drawers of cliff faces and upper floor edges still to come. The world
// frame already calls each in its place; until one gets its art it draws nothing.
#include "client/core/client.hpp"

void Client::drawCliffFaces(const TilePos&) {}

void Client::drawFloorEdges(const TilePos&) {}
