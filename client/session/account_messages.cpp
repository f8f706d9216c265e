// The account screens and the records behind the windows: the character
// list, party and errand offers. The windows' own readers (store, inspect,
// trade, market, social, ...) sit with their windows and are named in the
// dispatch table directly.
#include <algorithm>

#include "client/session/server_messages.hpp"

namespace {

constexpr u8 kMaxOrder = 4;
constexpr u8 kRegionCount = 14;

} // namespace

namespace messages {

// Names as read; the stage moves only when the names all arrived; each
// summary only when its three values arrived and make sense.
void characterList(Client& c, u8, mmo::Reader& r, u64) {
    c.accountName = r.str(kMaxStr);
    c.accountPremiumDays = r.u32();
    const u8 n = r.u8();
    c.characterNames.clear();
    for (int i = 0; i < n; ++i) c.characterNames.push_back(r.str(kMaxStr));
    if (r.ok) {
        if (c.accountStage != CharacterList) {
            c.selectedCharacter = 0;
            c.accountFocus = 0;
        }
        c.accountStage = CharacterList;
    }
    c.sessionPending = 0;
    c.characterSummaries.assign(n, CharacterSummary{});
    for (int i = 0; i < n; ++i) {
        CharacterSummary& row = c.characterSummaries[static_cast<std::size_t>(i)];
        row.name = c.characterNames[static_cast<std::size_t>(i)];
        const u32 level = r.u32();
        const u8 order = r.u8();
        const u8 region = r.u8();
        if (r.ok && order <= kMaxOrder && region < kRegionCount) {
            row.level = std::max<u32>(level, 1);
            row.order = order;
            row.region = region;
        }
    }
}

// Whole.
void party(Client& c, u8, mmo::Reader& r, u64) {
    PartyInfo p;
    p.leader = r.u32();
    const u8 n = r.u8();
    for (int i = 0; i < n && r.ok; ++i) {
        PartyMember m;
        m.id = r.u32();
        m.name = r.str(kMaxStr);
        m.value8 = r.u8();
        m.value32 = r.u32();
        p.members.push_back(std::move(m));
    }
    p.pendingInviter = r.u32();
    p.text = r.str(kMaxStr);
    if (r.ok) c.party = std::move(p);
}

// Whole. Context 0 withdraws the offer.
void errandOffer(Client& c, u8, mmo::Reader& r, u64) {
    ErrandOffer o;
    o.npc = r.u32();
    o.context = r.u8();
    o.heading = r.str(kMaxStr);
    o.body = r.str(kMaxStr);
    o.asked = r.str(kMaxStr);
    o.where = r.str(kMaxStr);
    o.experience = r.u32();
    o.copper = r.u32();
    o.rewardItem = r.u16();
    o.rewardCount = r.u16();
    o.thanks = r.str(kMaxStr);
    o.levelHint = r.u8();
    o.handIn = r.u8() != 0 ? 1 : 0;
    if (!r.ok) return;
    if (o.context == 0) {
        c.errandOffer.shown = 0;
        c.errandOffer.open = 0;
        return;
    }
    o.accept = c.errandOffer.accept;
    o.decline = c.errandOffer.decline;
    o.shown = 1;
    o.open = 1;
    c.errandOffer = std::move(o);
    c.sound.play(SoundId::Click, 1.0f);
}

} // namespace messages
