// Where the ground and object drawers hand a tile to the wall and roof
// drawers. Those have no art path yet: nothing is drawn, a wall foot reports
// that it drew nothing, no roof tile has a piece and a run keeps its tile.
#include "client/core/client.hpp"

bool Client::drawWallFoot(const TilePos&) { return false; }

int Client::roofPiece(const TilePos&) { return -1; }

void Client::drawRoofTile(const TilePos&, int) {}

void Client::drawLeanWall(const TilePos&, u16, u8) {}

void Client::drawWall(const TilePos&, u16, u8) {}

void Client::groundRun(const TilePos&, u16, SDL_FRect&) {}
