// The menu of a right press with Alt on the world: what can be done with the
// tile, the creature on it and the thing lying there.
#include <SDL3/SDL_clipboard.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "client/core/client.hpp"
#include "shared/files.hpp"
#include "client/session/items.hpp"

namespace {

// Builds a list of labelled actions once, at the press, and runs one of them at a later press.
// openContextMenu picks the tile, a creature and the top thing there, and turns each into entries
// whose lambdas capture ids, names and positions by value. contextMenuRect derives the box from
// those entries, so it is asked only after they are filled in. contextMenuClick measures the same
// box again, closes the menu and runs the entry under the pointer.
constexpr Colour kNoticeColour = 0xfff0f0f0;

bool sameTile(const TilePos& a, const TilePos& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Diagonals count as one step, and z is not compared. The subtraction runs in i64 so that far
// apart coordinates cannot overflow. From (10,10), the tile (11,11) passes with 1 and (12,10)
// fails with 2.
bool withinOneStep(const TilePos& a, const TilePos& b) {
    return std::max(std::abs(i64{a.x} - b.x), std::abs(i64{a.y} - b.y)) <= 1;
}

} // namespace

void Client::openContextMenu(float x, float y, u64 now, const CreatureView& self) {
    contextMenu = ContextMenu{};
    contextMenu.open = 1;
    contextMenu.x = x;
    contextMenu.y = y;
    auto add = [this](const std::string& label, std::function<void()> action) {
        contextMenu.entries.push_back({label, std::move(action)});
    };
    const TilePos tile = screenToTile(x, y, self.position.z);
    // The action runs after this call has returned, so it keeps its own copy instead of the
    // caller's reference.
    const CreatureView selfCopy = self;
    add("Look", [this, x, y, now, selfCopy] { lookAt(nullptr, x, y, now, selfCopy); });

    if (sameTile(tile, self.position)) {
        add("Set outfit", [this] { openOutfitWindow(); });
        if (party.leader != 0) add("Leave party", [this] { sendPartyRequest(29, 0); });
        if (mounts.owned != 0) add(mounts.riding ? "Get down" : "Ride", [this] { toggleMount(); });
    }

    // The last one standing there in id order, so the choice does not hang on the map's hashing.
    const CreatureView* found = nullptr;
    std::vector<u32> ids;
    for (const auto& [id, c] : creatures) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    for (u32 id : ids) {
        const CreatureView& c = creatures.at(id);
        if (id != self.id && sameTile(c.position, tile)) found = &c;
    }
    // Nobody else stands on the tile itself, so the creature drawn under the pointer is taken, if
    // there is one.
    if (!found) found = findCreature(creatureAt(x, y, now, false, false));
    if (found) {
        // Only the id and the name go into the actions. The pointer leads into the creatures map
        // and may be stale by the time an entry is chosen.
        const u32 k = found->id;
        const std::string name = found->name;
        auto addAttack = [&] {
            // The label is fixed when the menu opens, but the comparison in the action runs again
            // at the press and goes by the attack target of that moment.
            add(k == attackTarget ? "Stop attacking" : "Attack", [this, k] { attack(k == attackTarget ? 0 : k); });
        };
        if (!found->player && !found->npc) {
            addAttack();
        } else if (found->npc) {
            add("Talk", [this, k] { sendTalk(k); });
        } else {
            if (!protection.protectedFlag && !found->gm) addAttack();
            add("Inspect", [this, k] { inspect(k); });
            add("Trade with " + name, [this, k] { pickTradeItem(k); });
            // The add function is handed on, so the social entries land between trading and the
            // party entries.
            socialMenu(name, found->guildName, add);
            if (k == party.pendingInviter && party.leader == 0)
                add("Join party", [this, k] { sendPartyRequest(28, k); });
            else if (!isPartyMember(k) && (party.leader == 0 || party.leader == ownId))
                add("Invite to party", [this, k] { sendPartyRequest(27, k); });
        }
        // Giving up the follow also drops the walk goal; otherwise walkGoalActive would stay set
        // with nobody to follow.
        add(k == followTarget ? "Stop following" : "Follow", [this, k] {
            followTarget = followTarget == k ? 0 : k;
            if (followTarget == 0) walkGoalActive = 0;
        });
        add("Copy name", [this, name, now] {
            SDL_SetClipboardText(name.c_str());
            showNotice("Copied " + name + ".", kNoticeColour, now);
        });
    }

    // The item sits in the low 16 bits and the count in the next 16: 0x00050064 gives item 100,
    // count 5. Item 0 means nothing lies there.
    const u64 top = topThingAt(tile);
    const ItemSlot thing{static_cast<u16>(top & 0xFFFF), static_cast<u16>(top >> 16)};
    ThingPlace ground;
    ground.place = 0;
    ground.pos = tile;
    if (thing.item != 0 && withinOneStep(tile, self.position)) {
        const ItemInfo* info = itemInfo(thing.item);
        const bool corpse = info && info->corpse >= 0;
        add(corpse ? "Open" : "Use", [this, ground] { sendUse(ground); });
        if (info && !corpse) {
            ThingPlace pack;
            pack.place = 2;
            pack.slot = 255;
            add("Pick up", [this, ground, pack, thing] { moveItem(ground, pack, thing.count); });
        }
    } else if (lookTarget(tile).z == tile.z) {
        // The target is looked up again at the press, because it may have changed while the menu
        // was open.
        add("Read", [this, tile] {
            const TilePos sign = lookTarget(tile);
            if (sign.z == tile.z) sendLook(sign);
        });
    }
    contextMenu.rect = contextMenuRect();
}

// At scale 1, five entries make a box 96 high. A box that would cross the right or bottom edge
// flips to the other side of the press: x 750 with width 120 in an 800 wide window starts at 630.
SDL_FRect Client::contextMenuRect() const {
    const auto s = static_cast<float>(uiScale);
    float widest = 0;
    for (const MenuEntry& e : contextMenu.entries) widest = std::max(widest, textWidth(e.label, s));
    SDL_FRect r{contextMenu.x, contextMenu.y, 24 * s + widest,
                static_cast<float>(contextMenu.entries.size()) * 18 * s + 6 * s};
    if (r.x + r.w > static_cast<float>(windowWidth)) r.x -= r.w;
    if (r.y + r.h > static_cast<float>(windowHeight)) r.y -= r.h;
    return r;
}

// Returns true whenever a menu was open, even for a press outside it, which then just closes the
// menu.
bool Client::contextMenuClick(float x, float y) {
    if (!contextMenu.open) return false;
    const SDL_FRect r = contextMenuRect();
    // The chosen action may install another menu; the copy keeps it alive while it runs.
    const ContextMenu menu = contextMenu;
    // Closed before the action runs, so that a menu opened by the action stays open.
    contextMenu.open = 0;
    if (mmo::pointInRect(r, x, y)) {
        const auto s = static_cast<float>(uiScale);
        // At scale 1, a press 40 below the top gives 37 / 18, entry 2. Truncation toward zero lets
        // the top padding count as the first entry, while the bottom padding yields an index past
        // the end and runs nothing.
        const auto index = static_cast<long>(std::trunc((y - r.y - 3 * s) / (18 * s)));
        if (index >= 0 && static_cast<std::size_t>(index) < menu.entries.size()) {
            sound.play(SoundId::Click, 1.0f);
            if (menu.entries[static_cast<std::size_t>(index)].action) menu.entries[static_cast<std::size_t>(index)].action();
        }
    }
    return true;
}
