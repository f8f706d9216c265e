#pragma once
// Which grounds and objects stop a walker: one table for the path search and
// the world view.
#include "shared/types.hpp"

// Unknown (0), water, solid earth, mountain rock, mountain peak, molten rock.
bool isBlockingGround(mmo::u16 ground);
// Objects a walker cannot enter; the chair (19) is never one.
bool isSolidObject(mmo::u16 object);
// Ground | object << 16: neither blocks.
bool isWalkableTile(mmo::u32 tile);
