#pragma once
// The ground and object classes the world drawers sort tiles by.
#include "client/session/passability.hpp"
#include "shared/types.hpp"

// Any ground but none (0), water (4), solid earth (8), mountain rock (9),
// mountain peak (12) and molten rock (19).
bool isWalkableGround(mmo::u16 ground);
// Objects drawn flat with the ground, before anything stands on the tile.
bool isFlatObject(mmo::u16 object);
// Any non-zero object that is not flat stands up and is depth sorted.
bool isTallObject(mmo::u16 object);
// Any ground but none and the open mountain kinds 9, 12 and 15.
bool hidesFloorBelow(mmo::u16 ground);
// Stone wall, timber wall, closed and open door.
bool isWallOrDoor(mmo::u16 object);
// An item that lies on its tile as a big picture (a corpse and no furniture).
bool isLargeItem(mmo::u16 item);
