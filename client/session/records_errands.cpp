// The readers of the errand list, the NPC marks, the bestiary and the spell
// teachers' notes, and the banners a changed errand list raises.
#include <algorithm>
#include <cstdio>

#include "client/core/client.hpp"

namespace {

constexpr size_t kMaxText = 65535;
constexpr i32 kNewErrandColour = static_cast<i32>(0xff78dcffu);
constexpr i32 kDoneErrandColour = static_cast<i32>(0xff8ce68cu);

} // namespace

std::string errandGoalText(const Errand& errand, const std::vector<ErrandDef>& defs) {
    auto def = std::find_if(defs.begin(), defs.end(), [&](const ErrandDef& d) { return d.id != 0 && d.id == errand.id; });
    const bool kill = def != defs.end() && def->killKind != 0;
    return (kill ? "Kill " : "Bring ") + std::to_string(errand.needed) + " x " + errand.target;
}

std::string lootChanceText(u16 chance) {
    if (chance == 0) return {};
    char text[16];
    if (chance < 100)
        std::snprintf(text, sizeof text, "%.1f%%", chance / 10.0);
    else
        std::snprintf(text, sizeof text, "%d%%", chance / 10);
    return text;
}

// Kind 29: only whole entries are kept; the first cut one ends the list.
void Client::onErrandList(mmo::Reader& r, u64 now) {
    std::vector<Errand> previous = std::move(errands);
    errands.clear();
    const int n = r.u8();
    for (int i = 0; i < n && r.ok; ++i) {
        Errand e;
        e.giver = r.str(kMaxText);
        e.foundAt = r.str(kMaxText);
        e.words = r.str(kMaxText);
        e.needed = r.u16();
        e.done = r.u16();
        e.state = r.u8();
        e.target = r.str(kMaxText);
        e.id = r.u8();
        if (r.ok && r.remaining() > 0) e.rewardText = r.str(kMaxText); // a last errand may come without
        if (r.ok) errands.push_back(std::move(e));
    }
    onErrands(previous, now);
}

void Client::onErrands(const std::vector<Errand>& previous, u64 now) {
    if (!errandListSeen) {
        // The first list of a session is what the player already has: only
        // the very first errand gets a welcome.
        errandListSeen = true;
        for (const Errand& q : errands)
            if (q.id == 20 && q.state == 0 && q.done == 0)
                showBanner("Your first errand", q.giver, errandGoalText(q, errandDefs) + " in the inn cellar",
                           kNewErrandColour, now);
        return;
    }
    for (const Errand& q : errands) {
        auto before = std::find_if(previous.rbegin(), previous.rend(), [&](const Errand& p) { return p.id == q.id; });
        if (before == previous.rend()) {
            if (q.state != 2) showBanner("New errand", q.giver, errandGoalText(q, errandDefs), kNewErrandColour, now);
        } else if (before->state == 0 && q.state == 1) {
            const std::string count = std::to_string(q.needed);
            showBanner("Errand ready", q.target + ": " + count + " of " + count, "Return to " + q.giver,
                       kDoneErrandColour, now);
        } else if (before->state != 2 && q.state == 2) {
            showBanner("Errand complete", q.giver, q.rewardText.empty() ? "Their thanks" : q.rewardText, kDoneErrandColour, now);
        }
    }
}

// Kind 44: the marks are all or nothing; finished errands are kept whole and
// only for rows the NPC table has.
void Client::onNpcMarks(mmo::Reader& r) {
    const size_t n = r.u8();
    npcMarkStates.assign(n, 0);
    if (n > 0) r.bytes(npcMarkStates.data(), n);
    if (!r.ok) npcMarkStates.clear();
    errandLog.clear();
    if (!r.ok || r.remaining() == 0) return;
    const int m = r.u8();
    for (int i = 0; i < m && r.ok; ++i) {
        ErrandLogEntry entry;
        entry.npc = r.u8();
        entry.foundAt = r.str(kMaxText);
        entry.wants = r.str(kMaxText);
        if (r.ok && entry.npc < kNpcRows) errandLog.push_back(std::move(entry));
    }
}

// Kind 76: an entry cut short, even before its name, is kept with what was
// read (the rest at its defaults) and ends the list.
void Client::onBestiary(mmo::Reader& r) {
    const int n = r.u16();
    bestiary.totalKinds = r.u16();
    bestiary.entries.clear();
    for (int i = 0; i < n && r.ok; ++i) {
        BestiaryEntry e;
        e.name = r.str(kMaxText);
        e.kind = r.u16();
        e.killed = r.u32();
        e.knowledge = r.u8();
        e.nextBounty = r.u32();
        e.health = r.u32();
        e.experience = r.u32();
        for (u8& element : e.elements) {
            const u8 value = r.u8();
            if (r.ok) element = value;
        }
        const int lootCount = r.u8();
        for (int j = 0; j < lootCount && r.ok; ++j) {
            BestiaryLoot loot;
            loot.item = r.str(kMaxText);
            loot.chance = r.u16();
            if (r.ok) e.loot.push_back(std::move(loot));
        }
        bestiary.entries.push_back(std::move(e));
    }
    const i32 last = std::max(static_cast<i32>(bestiary.entries.size()) - 1, 0);
    bestiary.selected = std::clamp(bestiary.selected, 0, last);
}

// Kind 91: a repeated row keeps its last note.
void Client::onSpellNotes(mmo::Reader& r) {
    spellNotes.clear();
    const int n = r.u8();
    for (int i = 0; i < n && r.ok; ++i) {
        const u16 row = r.u16();
        std::string note = r.str(kMaxText);
        if (r.ok) spellNotes[row] = std::move(note);
    }
}
