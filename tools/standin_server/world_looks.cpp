// The scripted world's looks: the add-ons and titles owned, a change of outfit (request 19), refused for a
// premium outfit without premium time and for another order's outfit, worn in
// the character's cut and shown to everyone round it; and the description of
// another Warden in view (request 25, answered with kind 40 in full).
#include <algorithm>

#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/script_words.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

namespace {

// The outfits a Warden may ask for: the look, the look worn in the other cut,
// the order that wears it (0 anyone) and whether it needs premium time.
struct OutfitRule {
    u16 look;
    u16 otherCut;
    u8 order;
    bool premium;
    const char* orderName;
};
constexpr OutfitRule kOutfits[] = {
    {1, 66, 0, false, ""},          {82, 87, 1, false, "Bulwark"},     {83, 88, 2, false, "Strider"},
    {84, 89, 3, false, "Kindler"},  {85, 90, 4, false, "Zarvospeaker"}, {86, 91, 0, true, ""},
};
constexpr std::size_t kOutfitRows = std::size(kOutfits);

} // namespace

bool parseLooksRecord(std::istringstream& in, const std::string& record, WorldScript& w, std::string& why,
                      bool& handled) {
    handled = true;
    if (record == "titles-owned") {
        std::string name;
        u32 mask = 0;
        if (!(in >> name) || !readInt(in, mask, 0, 15)) return false;
        const auto a = std::find_if(w.accounts.begin(), w.accounts.end(), [&](const Account& x) { return x.name == name; });
        if (a == w.accounts.end()) {
            why = "titles of an account not listed before them";
            return false;
        }
        a->titles = mask;
        return true;
    }
    if (record == "addons-owned") {
        w.addonsOwned.clear();
        u8 mask = 0;
        while (w.addonsOwned.size() < kOutfitRows && readInt(in, mask, 0, 3)) w.addonsOwned.push_back(mask);
        return !w.addonsOwned.empty();
    }
    handled = false;
    return false;
}

void World::changeOutfit(Online& me, mmo::Reader& body) {
    const u16 look = body.u16();
    std::array<u8, 4> colours{};
    body.bytes(colours.data(), colours.size());
    const u8 addons = body.u8();
    if (!body.ok) return;
    const auto rule = std::find_if(std::begin(kOutfits), std::end(kOutfits), [&](const OutfitRule& r) { return r.look == look; });
    auto refuse = [&](const std::string& text) {
        mmo::Writer w = messageWithKind(3, text);
        me.peer->send(w);
        me.peer->note("refused outfit=" + std::to_string(look));
    };
    Character& ch = characterOf(me);
    const bool known = rule != std::end(kOutfits);
    if (known && rule->premium && script_.accounts[me.account].premiumDays == 0)
        return refuse("Only premium Wardens wear that outfit.");
    if (known && rule->order != 0 && rule->order != ch.summary.order)
        return refuse("Only Wardens of the " + std::string(rule->orderName) + " wear that outfit.");
    // Any other look is worn as asked, so a script can dress a Warden as anything.
    const auto row = known ? static_cast<std::size_t>(rule - std::begin(kOutfits)) : kOutfitRows;
    const u8 owned = row < script_.addonsOwned.size() ? script_.addonsOwned[row] : 0;
    Creature& c = me.creature;
    c.look = !known ? look : ch.cut ? rule->otherCut : rule->look;
    c.colours = colours;
    c.addons = static_cast<u8>(addons & owned);
    ch.look = c.look;
    ch.colours = colours;
    me.peer->note("wears look=" + std::to_string(c.look) + " addons=" + std::to_string(c.addons));
    showAt(c.pos, creatureShown(c)); // on the same tile: only the looks change
}

void World::sendInspected(Online& me, u32 id) {
    auto other = online_.find(id);
    if (other == online_.end() || !inView(me.creature.pos, other->second.creature.pos)) return;
    const Online& them = other->second;
    const Character& ch = characterOf(them);
    const Progress& p = progressOf(id);
    InspectInfo i;
    i.id = id;
    i.name = ch.summary.name;
    i.level = ch.summary.level;
    i.order = ch.summary.order;
    i.detail = ch.cut ? "Worn in the other cut" : "Of the clearing";
    i.outfit = them.creature.look;
    i.premium = script_.accounts[them.account].premiumDays > 0;
    i.worn = p.equipment;
    i.skills = p.skills;
    i.title = ch.title;
    i.blessings = p.blessings;
    u32 kills = 0;
    for (const auto& [kind, n] : p.kills) kills += n;
    i.texts = std::make_pair(std::to_string(kills) + (kills == 1 ? " creature felled" : " creatures felled"),
                             "since the lamps were lit");
    me.peer->note("inspected id=" + std::to_string(id));
    mmo::Writer w = inspected(i);
    me.peer->send(w);
}

} // namespace standin
