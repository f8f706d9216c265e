/*
 * Looks up a creature kind's name, empty past the table's end.
 */
#include "client/session/creature_kinds.hpp"

std::string_view creatureKindName(mmo::u16 look) {
  return look < creatureKindNames.size() ? creatureKindNames[look] : "";
}
