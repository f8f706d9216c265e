// The "You see ..." sentence for an item slot, a creature, a body, a thing
// on the ground or the tile itself.
#include <algorithm>
#include <vector>

#include "client/core/client.hpp"
#include "shared/files.hpp"
#include "client/session/game_tables.hpp"
#include "client/session/items.hpp"
#include "client/ui/look_names.hpp"

namespace {

// Finds what is under the pointer or in an item slot and words it as one sentence, shown for a
// while through lookText and added to the chat. lookAt() takes the first match: a filled slot, a
// creature, the top item on the tile, a sign, the tile's object, then its ground. A sign is left
// wholly to sendLook(), while a door gets the local sentence and a sendLook() as well.
constexpr Colour kServerLogColour = 0xff96e696;
constexpr int kServerLogTab = 3;
constexpr u16 kFallenWardens[] = {159, 188, 189, 190, 191, 192};

// Counts of 0 and 1 both read as a single thing; 3 of "sword" gives "3 swords".
std::string countedName(const std::string& name, u16 count) {
    return count < 2 ? withArticle(name) : std::to_string(count) + " " + name + "s";
}

bool isDoor(u16 object) { return object == ObjectKind::ClosedDoor || object == ObjectKind::OpenDoor; }

} // namespace

std::string withArticle(const std::string& noun) {
    // The empty test must come first, because front() on an empty string is undefined.
    const bool vowel = !noun.empty() && std::string_view("aeiou").find(noun.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + noun;
}

void Client::lookAt(const ItemSlotHit* slot, float x, float y, u64 now, const CreatureView& self) {
    std::string what;
    // An empty slot counts as no slot, and the look falls through to the world at x, y.
    if (slot && slot->thing.item != 0) {
        const ItemInfo* info = itemInfo(slot->thing.item);
        what = countedName(info ? info->name : "", slot->thing.count);
        const std::vector<std::string> lines = itemDescription(slot->thing.word());
        if (lines.size() >= 2) {
            what += " (";
            // The first description line is left out: lines A, B and C add " (B, C)".
            for (std::size_t i = 1; i < lines.size(); ++i) what += (i > 1 ? ", " : "") + lines[i];
            what += ")";
        }
    } else {
        if (!overWorld(x, y)) return;
        // The creature map has no order of its own; id order keeps "the last" stable.
        std::vector<u32> ids;
        for (const auto& [id, c] : creatures) ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        const CreatureView* seen = nullptr;
        for (u32 id : ids) {
            CreatureView& c = creatures.at(id);
            // No break here: where creatures overlap, the highest id wins.
            if (mmo::pointInRect(creatureRect(c, now), x, y)) seen = &c;
        }
        const TilePos tile = screenToTile(x, y, self.position.z);
        const u64 top = topThingAt(tile);
        // The item is in the low 16 bits and the count in the next 16, so 0x0003009F is item 159
        // with count 3.
        const ItemSlot thing{static_cast<u16>(top & 0xFFFF), static_cast<u16>(top >> 16)};
        if (seen) {
            if (seen->id == self.id) what = "yourself";
            else if (seen->player || seen->npc) what = seen->name;
            else what = withArticle(seen->name);
        } else if (thing.item != 0) {
            auto body = figureLabels.find(positionKey(tile));
            const bool fallen = std::find(std::begin(kFallenWardens), std::end(kFallenWardens), thing.item) !=
                                std::end(kFallenWardens);
            // A listed body without a label on this tile is named like any other item.
            if (fallen && body != figureLabels.end()) {
                what = "the body of " + body->second.name + ", slain by " + body->second.second;
            } else {
                const ItemInfo* info = itemInfo(thing.item);
                what = countedName(info ? info->name : "", thing.count);
            }
        } else {
            const TilePos sign = lookTarget(tile);
            // A target on the tile's own floor means there is something to read.
            if (sign.z == tile.z) {
                sendLook(sign);
                return;
            }
            const u32 word = tileAt(tile);
            const u16 ground = static_cast<u16>(word & 0xFFFF);
            const u16 object = static_cast<u16>(word >> 16);
            // The bounds keep the index inside objectNames; 0 means no object, and the ground is
            // named instead.
            if (object >= 1 && object < kObjectNameCount) {
                what = objectNames[object];
                if (isDoor(object)) sendLook(tile);
            } else if (const char* name = groundName(ground)) {
                what = name;
            } else {
                return;
            }
        }
    }
    lookText.text = "You see " + what + ".";
    lookText.until = now + 4000;
    addChatLine(kServerLogTab, lookText.text, kServerLogColour);
}
