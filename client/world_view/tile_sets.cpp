/*
 * Sorts ground, object and item numbers into drawing classes by fixed lists and table lookups. A
 * non-zero object is either flat or tall, since isTallObject negates isFlatObject: a kind added to
 * the flat tests leaves the tall class without further change.
 */
#include "client/world_view/tile_sets.hpp"

#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"

bool isWalkableGround(mmo::u16 ground) { return !isBlockingGround(ground); }

bool isFlatObject(mmo::u16 object) {
    switch (object) {
    case 3: case 7: case 8: case 9: case 10: case 11: case 28: case 29:
    case 33: case 80: case 93: case 94: case 116: case 118:
        return true;
    default:
        break;
    }
    if (object >= 300 && object <= 699) return true;
    // Every way down but the barrow's portal lies flat in the ground.
    return object != ObjectKind::BarrowPortal && floorChange(object) < 0;
}

bool isTallObject(mmo::u16 object) { return object != 0 && !isFlatObject(object); }

bool hidesFloorBelow(mmo::u16 ground) {
    using namespace ground_kinds;
    return ground != 0 && ground != MountainRock && ground != MountainPeak && ground != MountainLedge;
}

bool isWallOrDoor(mmo::u16 object) {
    using namespace object_kinds;
    return object == StoneWall || object == TimberWall || object == ClosedDoor || object == OpenDoor;
}

bool isLargeItem(mmo::u16 item) {
    const ItemInfo* info = itemInfo(item);
    // An item without a table row is not large, and corpse 0 counts as a corpse.
    return info != nullptr && info->corpse >= 0 && info->object == 0;
}
