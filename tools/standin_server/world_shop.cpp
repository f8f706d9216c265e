// The stand-in's keepers and depots. A keeper listed with shop records shows
// its wares (kind 19) to a Warden who says "trade" nearby, and buys and sells
// for the coin in the backpack (requests 11 and 12); the coin left is counted
// out again as gold, silver and copper. A depot chest (object 34) beside the
// Warden opens the character's 40 depot places (kind 24), kept for the
// server's run; a step away from the chest closes them (kind 25).
#include <algorithm>

#include "shared/files.hpp"
#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/script_words.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

namespace {

// These are item kinds, not values; coinValue gives what one of each is worth.
constexpr u16 kCopper = 1, kSilver = 13, kGold = 14;
constexpr u16 kDepotChest = 34; // the object kind of a depot chest
constexpr int kKeeperReach = 3;

// In copper: a silver is 100 and a gold 10000. Zero doubles as the test for "not a coin" in
// countOut.
u64 coinValue(u16 item) {
    switch (item) {
    case kCopper: return 1;
    case kSilver: return 100;
    case kGold: return 10000;
    default: return 0;
    }
}

// Summed in 64 bits because a full pack overflows 32: 20 slots of 65535 gold come to
// 13,107,000,000 copper.
u64 coinCarried(const std::array<Slot, 20>& pack) {
    u64 total = 0;
    for (const Slot& s : pack) total += coinValue(s.item) * s.count;
    return total;
}

// Takes every coin out and puts `total` back in the fewest coins; false when it does not fit.
bool countOut(std::array<Slot, 20>& pack, u64 total) {
    // Old coins go first so that their slots are free for the new ones. A later failure leaves the
    // pack without them, so callers pass a copy.
    for (Slot& s : pack)
        if (coinValue(s.item)) s = {};
    // Largest coin first gives the fewest coins: 12345 becomes 1 gold, 23 silver and 45 copper.
    for (const u16 coin : {kGold, kSilver, kCopper}) {
        // A slot's count is 16 bits wide, so a larger number is stored in portions: 70000 of one
        // coin goes in as 65535 and then 4465.
        u64 n = total / coinValue(coin);
        total %= coinValue(coin);
        for (; n > 0; n -= std::min<u64>(n, 65535))
            if (!store(pack, {coin, static_cast<u16>(std::min<u64>(n, 65535))}, 255)) return false;
    }
    return true;
}

} // namespace

bool parseShopRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                     bool& handled) {
    handled = record == "shop";
    if (!handled) return false;
    u32 npc = 0;
    ShopItem item;
    // A price of 0 is accepted and means the keeper does not trade the item in that direction;
    // shopRequest refuses on it.
    if (!readInt(in, npc, 1, 0x3FFFFFFF) || !readInt(in, item.item, 1, 65535) ||
        !readInt(in, item.buyPrice, 0, 4000000000LL) || !readInt(in, item.sellPrice, 0, 4000000000LL))
        return false;
    // The keeper must already be among the creatures, with type 2, so shop records have to come
    // after the creature they name.
    const bool listed = std::any_of(w.creatures.begin(), w.creatures.end(),
                                    [&](const Creature& c) { return c.id == npc && c.type == 2; });
    if (!listed) {
        why = "an NPC " + std::to_string(npc) + " is not listed before it";
        return false;
    }
    std::vector<ShopItem>& wares = w.shops[npc];
    if (wares.size() >= 255) {
        why = "a keeper lists 255 wares at most";
        return false;
    }
    wares.push_back(item);
    return true;
}

// Returns true only when the wares were shown. "trade" may stand anywhere in the speech and in any
// case. Distance is not measured here; shopRequest measures it for each purchase or sale.
bool World::offerWares(Online& me, const Creature& npc, const std::string& heard) {
    auto wares = script_.shops.find(npc.id);
    if (wares == script_.shops.end() || mmo::toLower(heard).find("trade") == std::string::npos) return false;
    mmo::Writer list = npcShop(npc.id, npc.name, wares->second);
    me.peer->send(list);
    showAt(npc.pos, spokenText(npc.id, 0, npc.name, "Have a look at my wares."));
    me.peer->note("shop keeper=" + std::to_string(npc.id));
    return true;
}

// Buying and selling share one path. The exchange is worked out on a copy of the backpack and
// written back at the end, so a refusal at any step leaves the character's things as they were.
void World::shopRequest(Online& me, bool sell, mmo::Reader& body) {
    const u32 keeper = body.u32();
    const u16 item = body.u16();
    const u16 count = body.u16();
    if (!body.ok || count == 0) return;
    auto refuse = [&](const char* text) {
        mmo::Writer w = messageWithKind(3, text);
        me.peer->send(w);
        me.peer->note(std::string(sell ? "sell" : "buy") + "-refused text=" + quoted(text));
    };
    auto npc = std::find_if(script_.creatures.begin(), script_.creatures.end(),
                            [&](const Creature& c) { return c.id == keeper && c.type == 2; });
    auto wares = script_.shops.find(keeper);
    if (npc == script_.creatures.end() || wares == script_.shops.end()) return refuse("Nobody here trades.");
    if (npc->pos.z != me.creature.pos.z || distance(npc->pos, me.creature.pos) > kKeeperReach)
        return refuse("You are too far away.");
    auto row = std::find_if(wares->second.begin(), wares->second.end(), [&](const ShopItem& s) { return s.item == item; });
    // An item the keeper doesn't list and one not traded in this direction both end as price 0, so
    // a single test refuses either.
    const u32 price = row == wares->second.end() ? 0 : sell ? row->sellPrice : row->buyPrice;
    if (price == 0) return refuse(sell ? "I do not buy that." : "I do not sell that.");

    Progress& p = progressOf(me.creature.id);
    std::array<Slot, 20> pack = p.backpack;
    const u64 coin = coinCarried(pack);
    // Widened before multiplying: a price of 4,000,000,000 times 65535 is far beyond 32 bits.
    const u64 total = static_cast<u64>(price) * count;
    if (sell) {
        // Drains matching stacks from the first slot on: selling 5 from stacks of 3 and 4 empties
        // the first and leaves 2 in the second.
        u32 left = count;
        for (Slot& s : pack)
            if (s.item == item && left > 0) {
                const u16 taken = static_cast<u16>(std::min<u32>(left, s.count));
                s.count = static_cast<u16>(s.count - taken);
                left -= taken;
                if (!s.count) s = {};
            }
        if (left > 0) return refuse("You do not have that many.");
        if (!countOut(pack, coin + total)) return refuse("There is no room in your backpack.");
    } else {
        // Tested before the subtraction below, which is unsigned and would wrap round to an
        // enormous sum.
        if (coin < total) return refuse("You cannot afford that.");
        // The change is counted out before the goods are stored, so slots freed by spent coins can
        // take them. With 250 copper's worth and a cost of 120, the 130 left comes back as 1
        // silver and 30 copper.
        if (!countOut(pack, coin - total) || !store(pack, {item, count}, 255))
            return refuse("There is no room in your backpack.");
    }
    p.backpack = pack;
    me.peer->note(std::string(sell ? "sold" : "bought") + " item=" + std::to_string(item) +
                  " count=" + std::to_string(count) + " price=" + std::to_string(total));
    sendInventory(*me.peer, me.creature.id);
}

// False means the tile holds no depot chest and nothing was sent. A chest out of reach still
// returns true, because the player has been answered.
bool World::openDepot(Online& me, const Pos& chest) {
    const Tile* tile = script_.map.find(chest);
    if (!tile || tile->object != kDepotChest) return false;
    if (chest.z != me.creature.pos.z || distance(chest, me.creature.pos) > 1) {
        mmo::Writer w = messageWithKind(3, "You are too far away.");
        me.peer->send(w);
        return true;
    }
    // Remembered so that leaveDepot can measure from this chest after later steps.
    me.depotChest = chest;
    mmo::Writer w = depotOpened(progressOf(me.creature.id).depot);
    me.peer->send(w);
    me.peer->note("depot-opened");
    return true;
}

// Does nothing while no depot is open or the character is still within one tile on the same floor.
// It reads the creature's position, so it has to run after a move has been applied.
void World::leaveDepot(Online& me) {
    if (!me.depotChest || (me.depotChest->z == me.creature.pos.z && distance(*me.depotChest, me.creature.pos) <= 1))
        return;
    me.depotChest.reset();
    mmo::Writer w = depotClosed();
    me.peer->send(w);
    me.peer->note("depot-closed");
}

} // namespace standin
