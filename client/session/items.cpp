/*
 * Answers questions about items from constant tables: what an id is called, where it belongs on
 * the market, how it is drawn in the hand, what it turns aside when worn, and whether the backpack
 * holds enough of it. Lookups of an item's row go through itemInfo, which yields null for an id
 * outside the table, so its callers test the pointer before reading a field. itemDescription is
 * the widest user: it splits a slot word and joins the row's fields with the resistance, wick and
 * order texts. No function here changes shared state, so calls may come in any order.
 */
#include "client/session/items.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "client/session/game_tables.hpp"

// Positions matter: craftSkill returns 11, 12 and 13 for Alchemy, Smithing and Cooking, and
// heldItemStyle relies on 1 to 3 being Sword, Axe and Club.
const std::array<const char*, 14> skillNames = {
    "Fist", "Sword", "Axe", "Club", "Shielding", "Magic", "Distance",
    "Fishing", "Mining", "Woodcutting", "Herbalism", "Alchemy", "Smithing", "Cooking"};

const std::array<const char*, 11> wornSlotNames = {
    "", "Head", "Body", "Weapon", "Shield", "Legs", "Feet", "Ring", "Backpack", "Ammunition", "Neck"};

const std::array<const char*, 10> wickSlotWords = {
    "", "helmet", "armour", "weapon", "shield", "legs", "boots", "ring", "backpack", "ammunition"};

const std::array<const char*, 7> elementWords = {"blade", "ember", "zarvo", "light", "storm", "rime", "gloom"};

// The formats of rows 1 to 6 reach snprintf with a single int, so each needs exactly one %d and a
// doubled %% for a printed percent sign. A tier 3 wick of kind 3 gives 3 x 3, shown as "your
// shield stops 9% more".
const std::array<WickInfo, 7> wickTable = {{
    {0, 0, "", ""},
    {3, 1, "%d%% more damage", "ember"},
    {2, 1, "%d%% less damage taken", "hearth"},
    {4, 3, "your shield stops %d%% more", "warding"},
    {1, 2, "spells cost %d%% less mana", "still"},
    {6, 2, "you walk %d%% faster", "wayfarer"},
    {7, 3, "mining, woodcutting, fishing and picking land %d points more", "gleaner"},
}};

// Whole hours, because the tooltip divides by 3600 in integers: 5400 would show as 1.
const std::array<i32, 4> wickBurnSeconds = {0, 3600, 7200, 10800};

// Searched in this order: the first row whose name part occurs in an item's name counts.
const std::array<ResistanceRow, 50> resistanceTable = {{
    {"crown of the lampless king", {0, 0, -8, 0, 0, 8}, 0},
    {"grave-helm of the prior", {0, 0, -5, 0, 0, 5}, 0},
    {"prior's tidemail", {0, 0, 0, -8, 8, 0}, 0},
    {"road-warden's shield", {0, 0, 5, 0, 0, 0}, 0},
    {"road-warden's plate", {0, 0, 8, 0, 0, 0}, 0},
    {"road-warden's helm", {0, 0, 4, 0, 0, 0}, 0},
    {"emberforged plate", {10, 0, 0, 0, -10, 0}, 0},
    {"forgeheart shield", {6, 0, 0, 0, -6, 0}, 0},
    {"drakeplate", {8, 0, 0, 0, -8, 0}, 0},
    {"heartwood shield", {-6, 6, 0, 0, 0, 0}, 0},
    {"marrowlight shield", {0, 0, 0, 0, 0, 5}, 0},
    {"barrow-bronze shield", {0, 0, 0, 0, 0, 3}, 0},
    {"bearhide cloak", {-5, 0, 0, 0, 5, 0}, 0},
    {"seer's orb", {0, 0, 0, 3, 0, 0}, 0},
    {"emberstone ring", {3, 0, 0, 0, 0, 0}, 0},
    {"zarvoband ring", {0, 3, 0, 0, 0, 0}, 0},
    {"bloodstone ring", {0, 0, 0, 0, 0, 3}, 0},
    {"tidewater ring", {0, 0, 0, 0, 3, 0}, 0},
    {"warden's signet", {0, 0, 3, 0, 0, 0}, 0},
    {"lampwarden's amulet", {0, 0, 4, 0, 0, 0}, 0},
    {"Fen Mother's veil", {-6, 6, 0, 0, 0, 0}, 0},
    {"Ashmother's ember", {6, 0, 0, 0, -6, 0}, 0},
    {"widowsilk robe", {0, 0, -8, 0, 0, 8}, 0},
    {"stormfeather cloak", {0, 0, 0, 10, -10, 0}, 0},
    {"Chancellor's seal", {0, 0, 5, 0, 0, -5}, 0},
    {"last lantern", {0, 0, 8, 0, 0, -8}, 0},
    {"gravecaller's talisman", {0, 0, -6, 0, 0, 6}, 0},
    {"stormcoil ring", {0, 0, 0, 3, 0, 0}, 0},
    {"pallid band", {0, 0, -4, 0, 0, 4}, 0},
    {"drakebone ring", {4, 0, 0, 0, -4, 0}, 0},
    {"marrowlight ring", {0, 0, 4, 0, 0, 0}, 0},
    {"emberglass pendant", {4, 0, 0, 0, -4, 0}, 0},
    {"briarknot charm", {-4, 4, 0, 0, 0, 0}, 0},
    {"frostfang necklace", {-5, 0, 0, 0, 5, 0}, 0},
    {"stormeye amulet", {0, 0, 0, 5, 0, 0}, 0},
    {"rimeforged", {-8, 0, 0, 0, 8, 0}, 1},
    {"zarvohide", {-10, 10, 0, 0, 0, 0}, 1},
    {"dawnweave", {0, 0, 10, 0, 0, -10}, 1},
    {"frostfern", {-10, 0, 0, 0, 10, 0}, 1},
    {"sunsteel", {0, 0, 6, 0, 0, -6}, 1},
    {"rimescale", {-8, 0, 0, 0, 8, 0}, 1},
    {"stormweave", {0, 0, 0, 8, -8, 0}, 1},
    {"nightbloom", {0, 0, -8, 0, 0, 8}, 1},
    {"sunfire", {8, 0, 0, 0, -8, 0}, 1},
    {"moonsilk", {0, 0, -10, 0, 0, 10}, 1},
    {"elderroot", {-8, 8, 0, 0, 0, 0}, 1},
    {"briarbound", {-10, 10, 0, 0, 0, 0}, 1},
    {"wyrmscale", {8, 0, 0, 0, -8, 0}, 1},
    {"duskhide", {0, 0, -10, 0, 0, 10}, 1},
    {"marrowsteel", {0, 0, -6, 0, 0, 6}, 1},
}};

const std::array<ShieldTint, 4> shieldTints = {{
    {61, {176, 128, 78}},
    {62, {168, 176, 190}},
    {63, {232, 200, 120}},
    {133, {206, 92, 60}},
}};

// Ids count from 1 while the array counts from 0, so id 490 reads row 489. Id 0, the empty slot,
// gives null. The pointer leads into the constant table and stays valid for the whole run.
const ItemInfo* itemInfo(u16 id) {
    if (id < 1 || id > kItemCount) return nullptr;
    return &itemTable[id - 1];
}

std::string itemTitle(u16 id) {
    const ItemInfo* info = itemInfo(id);
    if (!info) return "?";
    std::string title = info->name;
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<char>(title[0] - 'a' + 'A');
    return title;
}

bool isCoin(u16 id) { return id == kCopperCoin || id == kSilverCoin || id == kGoldCoin; }

bool isFigureItem(u16 id) { return id == 159 || (id >= 188 && id <= 192); }

bool isTradeableItem(u16 id) {
    const ItemInfo* info = itemInfo(id);
    // A corpse is told by a column of 0 or higher, since 0 is a real column and -1 means none; a
    // plain truth test would get both wrong.
    return info && info->corpse < 0 && !isCoin(id);
}

// The first hit decides, so the order of the tests carries meaning. An off-hand light has slot 4
// but ends in 7 with the tools, not in 3 with the shields, because light is looked at before the
// slot.
int marketCategory(u16 id) {
    const ItemInfo* info = itemInfo(id);
    if (!info) return 8;
    if (info->ammo) return 4;
    if (info->health || info->mana || info->food) return 5;
    if (info->tool || info->light) return 7;
    switch (info->slot) {
    case 8: return 7;
    case 1: case 2: case 5: case 6: case 7: return 2;
    case 3: return 1;
    case 4: return 3;
    case 9: return 4;
    default: break;
    }
    if (info->object) return 8;
    return info->stackable ? 6 : 8;
}

int countCarried(std::span<const ItemSlot> backpack, u16 item) {
    int total = 0;
    for (const ItemSlot& slot : backpack)
        if (slot.item == item) total += slot.count;
    return total;
}

u64 carriedCoin(std::span<const ItemSlot> backpack) {
    u64 copper = 0;
    for (const ItemSlot& slot : backpack) {
        // Two gold, three silver and five copper make 20000 + 300 + 5 = 20305. The sum needs 64
        // bits: 20 gold stacks of 65535 would be worth 13,107,000,000.
        const u64 worth = slot.item == kCopperCoin ? 1 : slot.item == kSilverCoin ? 100 : slot.item == kGoldCoin ? 10000 : 0;
        copper += worth * slot.count;
    }
    return copper;
}

bool hasMakings(std::span<const ItemSlot> backpack, std::span<const ItemSlot> makings) {
    // Stacks of one item in several slots are added up before the comparison, and empty making
    // slots are passed over.
    for (const ItemSlot& making : makings)
        if (making.item != 0 && countCarried(backpack, making.item) < making.count) return false;
    return true;
}

int craftSkill(u32 station) {
    if (station == 68) return 11;
    if (station == 45) return 13;
    return 12;
}

bool craftSkillReached(u32 station, u32 level, const std::function<u32(int skill)>& ownLevel) {
    // An empty ownLevel counts as not reached; calling it would throw.
    return ownLevel && ownLevel(craftSkill(station)) >= level;
}

u32 parseAmount(const std::string& text) {
    constexpr unsigned long long kCap = 4000000000ULL;
    if (text.empty()) return 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // The cap comes before the cast, which keeps just the low 32 bits: 5,000,000,000 would
    // otherwise turn into 705,032,704. Digits too large for strtoull come back as its maximum and
    // are capped too.
    return static_cast<u32>(value > kCap ? kCap : value);
}

int heldItemStyle(const ItemInfo* info) {
    if (!info) return 0;
    // Skills 1 to 3 shift by two onto styles 3 to 5; a slot 3 item with another skill, such as 6
    // for Distance, has no held piece.
    if (info->slot == 3) return info->skill >= 1 && info->skill <= 3 ? info->skill + 2 : 0;
    if (info->slot == 4) return info->light ? 2 : info->defence ? 1 : 0;
    return 0;
}

Rgb shieldTint(u16 id) {
    for (const ShieldTint& tint : shieldTints)
        if (tint.item == id) return tint.rgb;
    return kDefaultShieldTint;
}

// Walks resistanceTable to the first row whose part occurs in the name, case included, and stops
// there even when that row holds 0 for the element. Unscaled rows give their value as it stands.
// Scaled rows give it in full on the body, three quarters on the legs and half elsewhere:
// dawnweave's 10 for light becomes 10, 7 and 5.
int itemResistance(const ItemInfo& info, int element) {
    if (element < 1 || element > 6) return 0;
    if (info.slot == 0 || info.slot == 3 || info.slot == 8 || info.slot == 9) return 0;
    const std::string_view name = info.name;
    for (const ResistanceRow& row : resistanceTable) {
        if (name.find(row.namePart) == std::string_view::npos) continue;
        const int v = row.percent[static_cast<std::size_t>(element - 1)];
        if (!row.scaled || info.slot == 2) return v;
        // Multiplying first keeps the fraction, as 3 / 4 alone is 0 in integers. Division cuts
        // towards zero, so -10 becomes -7 on the legs.
        return info.slot == 5 ? v * 3 / 4 : v / 2;
    }
    return 0;
}

namespace {

std::string formatted(const char* format, int value) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

std::vector<std::string> itemDescription(u32 itemWord) {
    const u16 id = static_cast<u16>(itemWord & 0xFFFF);
    const u16 count = static_cast<u16>(itemWord >> 16);
    std::vector<std::string> lines;
    std::string title = itemTitle(id);
    if (count >= 2) title += " x" + std::to_string(count);
    lines.push_back(title);
    const ItemInfo* info = itemInfo(id);
    if (!info) return lines;
    const ItemInfo& it = *info;
    const auto num = [](i64 v) { return std::to_string(v); };

    if (it.attack)
        lines.push_back("Attack " + num(it.attack) + "  (" +
                        (it.skill < skillNames.size() ? skillNames[it.skill] : "?") + " skill)");
    if (it.twoHanded) lines.push_back("Two-handed: no shield with it");
    if (it.light) lines.push_back("Lights the dark while held in the off hand");
    if (it.range)
        lines.push_back(std::string(it.shooter || it.boltMana ? "Shoots" : "Thrown") + " up to " + num(it.range) +
                        " steps");
    if (it.defence) lines.push_back("Defense " + num(it.defence));
    if (it.armour) lines.push_back("Armor " + num(it.armour));
    for (int e = 1; e <= 6; ++e) {
        const int v = itemResistance(it, e);
        if (v > 0) lines.push_back("Turns aside " + num(v) + "% of " + elementWords[e]);
        if (v < 0) lines.push_back("Lets through " + num(-static_cast<i64>(v)) + "% more " + elementWords[e]);
    }
    if (it.health) lines.push_back("Restores about " + num(it.health) + " health");
    if (it.mana) lines.push_back("Restores about " + num(it.mana) + " mana");
    if (it.magic) lines.push_back("Magic +" + num(it.magic) + " while worn");
    if (it.boltMana) {
        // Element 0 is allowed here and falls back on the order: zarvo for order 4, ember for the
        // rest.
        const char* element = it.boltElement >= 1 && it.boltElement <= 6 ? elementWords[it.boltElement]
                              : it.order == 4                          ? "zarvo"
                                                                       : "ember";
        lines.push_back(std::string("Throws a bolt of ") + element + " for " + num(it.boltMana) + " mana a time");
    }
    if (it.order) lines.push_back(std::string("Only for a sworn ") + orderName(it.order));
    if (it.capacity) lines.push_back("Holds " + num(it.capacity) + " items");
    if (it.food) lines.push_back("Food: keeps you fed for " + num(it.food) + " seconds");
    if (it.slot >= 1 && it.slot <= 10) lines.push_back(std::string("Worn: ") + wornSlotNames[it.slot]);
    if (it.corpse >= 0) lines.push_back("Right click to open");
    if (id == 196 || it.bag)
        lines.push_back(it.bag ? "It holds things: right click to open or shut it"
                               : "Right click it in your backpack to keep 8 things in it");
    else if (id == 15)
        lines.push_back("In your backpack or depot: right click to keep 20 things in it");
    if (it.tool) lines.push_back("Right click, then click where to use it");
    // Kind and tier index fixed arrays, so both are bounded before either is used.
    if (it.wickKind >= 1 && it.wickKind <= 6 && it.wickTier >= 1 && it.wickTier <= 3) {
        const WickInfo& wick = wickTable[it.wickKind];
        lines.push_back(std::string("Wick for your ") + wickSlotWords[wick.slot] + ": " +
                        formatted(wick.format, it.wickTier * wick.amount));
        lines.push_back("Burns for " + num(wickBurnSeconds[it.wickTier] / 3600) +
                        (it.wickTier == 1 ? " hour" : " hours") + " of fighting or gathering");
        lines.push_back("Right click, then click a temple brazier to set it");
    }
    if (it.object) lines.push_back("Furniture: put it down where you want it");
    if (it.weight) {
        // A slot of one thing may carry count 0; it still weighs one thing.
        const i64 things = count ? count : 1;
        char buffer[64];
        // Weight is in tenths of an ounce: three things of 35 give 105, printed as 10.5 oz.
        std::snprintf(buffer, sizeof buffer, "Weighs %.1f oz", static_cast<double>(it.weight * things) / 10.0);
        lines.push_back(buffer);
    }
    return lines;
}
