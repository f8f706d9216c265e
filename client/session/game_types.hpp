#pragma once
// The few world records the game tables' helpers take: a stack of things and
// an action key's binding, as the world and interface records define them.
#include "client/session/world.hpp"
#include "client/ui/ui_state.hpp"
#include "shared/types.hpp"

using mmo::i16;
using mmo::i32;
using mmo::i64;
using mmo::i8;
using mmo::u16;
using mmo::u32;
using mmo::u64;
using mmo::u8;
