// The drawers still to come of the ground and terrain borders, cliffs, walls
// and doors, objects and items on tiles, and creatures. The world frame
// already calls each in its place; until one gets its art it draws nothing.
#include "client/core/client.hpp"

void Client::drawGround(i32, i32, i32) {}

void Client::drawObject(const TilePos&, u16) {}

void Client::drawTileItems(const TilePos&) {}

void Client::drawCreature(const CreatureView&, u64, bool) {}

void Client::drawCliffFaces(const TilePos&) {}

void Client::drawFloorEdges(const TilePos&) {}
